// Anisotropy series of the laboratory's susceptibility meter (names beginning
// AMS). The head is that of the susceptibility series; then eleven lines per
// sample: block number, sample number and three principal axes A, B, C
// (declination, inclination, principal susceptibility). The data file holds
// the axes in the reverse of the meter's order: the ANI line writes C, B, A.

#include <array>
#include <string>

#include "importers/importers.h"
#include "importers/susceptibility_lines.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

Status ImportAnisotropySeries(const FoundFile& file, ImportContext& context) {
  const std::string collection(Substring(file.name, 4, 2));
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
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &block));
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &number));
    std::array<AxisGroup, 3> groups;  // in the order of the line: C, B, A
    for (int g = 2; g >= 0; --g) {
      PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].declination));
      PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].inclination));
      PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].susceptibility));
      groups[g].susceptibility *= head.unit_factor;
    }
    SeriesSample sample = MakeSeriesSample(collection, block, number);
    SusceptibilityMerge merge;
    merge.key = sample.key;
    merge.sample_name = sample.sample_name;
    merge.screen_entry = sample.sample_name + " \t";
    merge.field = 9;
    // The meter gives no sample-line values; 999 marks them as not measured.
    merge.field9_text = [](std::string* out) {
      *out = "SI\",999,999";
      return true;
    };
    merge.measurement_line = [&](std::string* out) { return BuildAniLine(label, groups, out); };
    PELOTRAN_RETURN_IF_ERROR(MergeSusceptibility(file, context, merge));
  }
  return Status::Ok();
}

}  // namespace pelotran
