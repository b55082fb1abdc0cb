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
  const std::string collection(Substring(file.name, 3, 2));
  const std::string label(Substring(file.extension, 2, 3));
  context.Print(ManySamplesHeading(file.name));
  std::string contents;
  PELOTRAN_RETURN_IF_ERROR(context.fs().ReadFile(file.path(), &contents));
  TextReader reader(contents);
  SeriesHead head;
  PELOTRAN_RETURN_IF_ERROR(ReadSeriesHead(file, reader, &head));
  for (std::int32_t k = 1; k <= head.count; ++k) {
    if (NoNumberLeft(reader)) {
      context.Notice(SeriesEndsEarly(file, k, head.count));
      break;
    }
    std::int32_t block = 0, number = 0;
    double value = 0;
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &block));
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &number));
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &value));
    SeriesSample sample = MakeSeriesSample(collection, block, number);
    const double susceptibility = value * head.unit_factor;
    SusceptibilityMerge merge;
    merge.key = sample.key;
    merge.sample_name = sample.sample_name;
    merge.screen_entry = sample.sample_name + " \t";
    merge.field = 5;
    merge.instrument = "SI";
    merge.measurement_line = [&](std::string* out) {
      return BuildSusLine(label, susceptibility, out);
    };
    PELOTRAN_RETURN_IF_ERROR(MergeSusceptibility(file, context, merge));
  }
  return Status::Ok();
}

}  // namespace pelotran
