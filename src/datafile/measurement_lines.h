#pragma once

#include <string>
#include <string_view>

namespace pelotran {

/// AppendFormattedReal(out, x, decimals). Returns false, appending
/// nothing, when `x` is not finite: a damaged binary file can hold NaN or an
/// infinity, and such a value must never reach the data file.
[[nodiscard]] bool AppendReal(std::string* out, double x, int decimals);

/// Instrument text for a field-6 splice: NAME",v1,v2 with both values to 1
/// decimal. False when a value is not finite.
[[nodiscard]] bool BuildInstrumentText(std::string_view name, double v1, double v2,
                                       std::string* out);

/// A demagnetisation step line: "LAV" "step" D,I F with D and I to 1 decimal
/// and F to `intensity_decimals`. The step text is written with its CR, LF
/// and Ctrl-Z bytes as blanks. False when a value is not finite.
[[nodiscard]] bool BuildLavLine(std::string_view step, double declination, double inclination,
                                double intensity, int intensity_decimals, std::string* out);

}  // namespace pelotran
