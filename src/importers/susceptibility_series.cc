// Susceptibility series of the laboratory's susceptibility meter (names
// beginning MS). The file holds the sample count, a unit line, then three
// lines per sample: block number, sample number and volume susceptibility.
// The collection comes from the file name (MSPA.001 is collection PA), the
// measurement label from its extension.

#include <string>

#include "importers/importers.h"
#include "importers/susceptibility_lines.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

Status ImportSusceptibilitySeries(const FoundFile& file, ImportContext& context) {
  const std::string label(Substring(file.extension, 2, 3));
  return ImportSeries(file, context, Substring(file.name, 3, 2),
                      [&](TextReader& reader, double unit_factor, SusceptibilityMerge* merge) {
                        double value = 0;
                        PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &value));
                        const double susceptibility = value * unit_factor;
                        merge->field = 5;
                        merge->instrument = "SI";
                        merge->measurement_line = [label, susceptibility](std::string* out) {
                          return BuildSusLine(label, susceptibility, out);
                        };
                        return Status::Ok();
                      });
}

}  // namespace pelotran
