#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelotran {

/// Reads `text` as a decimal number when the whole of it has the form:
/// optional sign, digits with an optional point (at least one digit on either
/// side of the point), optional exponent (E or e, optional sign, digits).
/// No blanks are allowed. Returns nothing when the text has another form.
/// Values beyond the range of a double give an infinity.
std::optional<double> ParseDecimal(std::string_view text);

/// The number at the start of a text that may be followed by anything that
/// is not a digit (units, letters): "12cm" is 12, "  7.5x" is 7.5, "1e3mm" is
/// 1000. Gives 0 when anything but leading blanks and the number precedes the
/// text's last digit ("12-3", "B12") or when there is no number.
double LeadingNumber(std::string_view text);

/// LeadingNumber's reading of a text, and whether its 0 is the reading of a
/// text that holds no number there ("abc", "12-3", "-"), not a written 0
/// ("0", "0cm"). A text of blanks alone, or an empty one, is a value left
/// out, not one that is no number.
struct LeadingReading {
  double value = 0;
  bool no_number = false;
};
LeadingReading ReadLeadingNumber(std::string_view text);

/// Writes `x` in fixed point with `decimals` digits after the point, rounded half
/// away from zero on the exact value of the double, then with trailing zeros
/// (and a bare point) removed when decimals > 0. A negative value that rounds
/// to zero keeps its sign ("-0"); negative zero is written "0". The text is
/// never cut, however long. `x` must be finite. Appended to `out`, without
/// a text of its own in the common case.
void AppendFormattedReal(std::string* out, double x, int decimals);

/// Rounds to IEEE single precision, as the instruments store their values.
inline double ToSingle(double x) { return static_cast<double>(static_cast<float>(x)); }

}  // namespace pelotran
