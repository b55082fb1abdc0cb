// Anisotropy series of the laboratory's susceptibility meter (names beginning
// AMS). The head is that of the susceptibility series; then eleven lines per
// sample: block number, sample number and three principal axes A, B, C
// (declination, inclination, principal susceptibility). The data file holds
// the axes in the reverse of the meter's order: the ANI line writes C, B, A.

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "importers/importers.h"
#include "importers/number_errors.h"
#include "importers/susceptibility_lines.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

Status ReadAnisotropySample(const FoundFile& file, TextReader& reader, double unit_factor,
                            SusceptibilityMerge* merge) {
  std::array<AxisGroup, 3> groups;  // in the order of the line: C, B, A
  // The first value that is not finite, with its token, in file order.
  std::optional<std::string_view> too_large;
  auto check = [&](double value, std::string_view token) {
    if (!too_large && !std::isfinite(value)) too_large = token;
  };
  for (int g = 2; g >= 0; --g) {
    std::string_view tokens[3];
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].declination, &tokens[0]));
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].inclination, &tokens[1]));
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesReal(file, reader, &groups[g].susceptibility, &tokens[2]));
    groups[g].susceptibility *= unit_factor;
    check(groups[g].declination, tokens[0]);
    check(groups[g].inclination, tokens[1]);
    check(groups[g].susceptibility, tokens[2]);
  }
  if (too_large) merge->measurement_error = TooLargeToken(file, reader, *too_large);
  merge->field = 9;
  // The meter gives no sample-line values; 999 marks them as not measured.
  merge->field9_text = "SI\",999,999";
  std::string line;
  if (BuildAniLine(Substring(file.extension, 2, 3), groups, &line)) {
    merge->measurement_line = std::move(line);
  }
  return Status::Ok();
}

PreparedSusceptibilityFile PrepareAnisotropySeries(const FoundFile& file, std::string contents) {
  return PrepareSeries(file, contents, Substring(file.name, 4, 2), ReadAnisotropySample);
}

}  // namespace

const Importer& AnisotropySeriesImporter() {
  static const ImporterOf<SusceptibilityFormat<PrepareAnisotropySeries>> importer;
  return importer;
}

}  // namespace pelotran
