// Susceptibility series of the laboratory's susceptibility meter (names
// beginning MS). The file holds the sample count, a unit line, then three
// lines per sample: block number, sample number and volume susceptibility.
// The collection comes from the file name (MSPA.001 is collection PA), the
// measurement label from its extension.

#include <string>

#include "importers/importers.h"
#include "importers/number_errors.h"
#include "importers/susceptibility_lines.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

Status ReadSusceptibilitySample(const FoundFile& file, TextReader& reader, double unit_factor,
                                SusceptibilityMerge* merge) {
  double value = 0;
  std::string_view token;
  PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &value, &token));
  merge->field = 5;
  merge->instrument = "SI";
  std::string line;
  if (BuildSusLine(Substring(file.extension, 2, 3), value * unit_factor, &line)) {
    merge->measurement_line = std::move(line);
  } else {
    merge->measurement_error = TooLargeToken(file, reader, token);
  }
  return Status::Ok();
}

PreparedSusceptibilityFile PrepareSusceptibilitySeries(const FoundFile& file,
                                                       std::string contents) {
  return PrepareSeries(file, contents, Substring(file.name, 3, 2), ReadSusceptibilitySample);
}

}  // namespace

const Importer& SusceptibilitySeriesImporter() {
  static const ImporterOf<SusceptibilityFormat<PrepareSusceptibilitySeries>> importer;
  return importer;
}

}  // namespace pelotran
