#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace pelotran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool HasDecimalForm(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == t.size();
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case of reading a number, without a copy and a library call:
// at most 19 significant digits whose value a double holds exactly, scaled
// by a power of ten that it holds exactly too. One multiplication or
// division then rounds correctly, so the value is the one strtod gives.
// `t` has the decimal form already. False for any other number.
bool ParseSimpleDecimal(std::string_view t, double* value) {
  std::size_t i = 0;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;    // significant digits in the mantissa
  int exponent = 0;  // of ten, applied to the mantissa
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    if (mantissa != 0 || c != '0') {
      if (++digits > 19) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    }
    if (point) --exponent;
  }
  if (i < t.size()) {  // the exponent
    ++i;
    bool minus = false;
    if (t[i] == '+' || t[i] == '-') minus = t[i++] == '-';
    int e = 0;
    for (; i < t.size(); ++i) {
      e = e * 10 + (t[i] - '0');
      if (e > 1000) return false;
    }
    exponent += minus ? -e : e;
  }
  double v;
  if (mantissa == 0) {
    v = 0.0;
  } else {
    if (mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
    const double m = static_cast<double>(mantissa);
    v = exponent >= 0 ? m * kExactPowersOfTen[exponent] : m / kExactPowersOfTen[-exponent];
  }
  *value = negative ? -v : v;
  return true;
}

// The common case of FormatReal's rounding, in whole numbers: when
// a * 10^decimals stays below 2^52 its exact value is the rounded product y
// plus the product's rounding error (which fma gives exactly), and that
// error is smaller than the distance of y from any half other than y
// itself, so it settles only an exact tie of y. Writes the fixed-point text
// (digits, and the point and `decimals` digits when decimals > 0) to `out`
// and returns its length, or 0 when the value is out of that range.
std::size_t FastRoundedDigits(double a, int decimals, char* out) {
  if (decimals > 15) return 0;
  const double scale = kExactPowersOfTen[decimals];
  const double y = a * scale;
  if (!(y < 4503599627370496.0)) return 0;  // 2^52
  const double error = std::fma(a, scale, -y);
  const double whole = std::floor(y);
  const double above_half = (y - whole) - 0.5;
  const bool up = above_half > 0 || (above_half == 0 && error >= 0);
  std::uint64_t n = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count <= decimals) digits[count++] = '0';  // at least one digit before the point
  std::size_t length = 0;
  for (int i = count - 1; i >= 0; --i) {
    out[length++] = digits[i];
    if (i == decimals && decimals > 0) out[length++] = '.';
  }
  return length;
}

// Rounds the non-negative value `a` to `decimals` digits, half away from
// zero on its exact binary value, and returns its fixed-point digits.
std::string RoundedDigits(double a, int decimals) {
  // 20 guard digits settle every case except a value whose guard digits read
  // exactly "5000...": then the exact expansion decides (a double's exact
  // decimal expansion has at most 1074 digits after the point).
  constexpr int kGuard = 20;
  std::string buf(400 + decimals + kGuard, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed,
                         decimals + kGuard);
  std::string text(buf.data(), r.ptr);
  std::string guard = text.substr(text.size() - kGuard);
  text.resize(text.size() - kGuard);
  bool up;
  if (guard[0] > '5') {
    up = true;
  } else if (guard[0] < '5') {
    up = false;
  } else if (guard.find_first_not_of('0', 1) != std::string::npos) {
    up = true;
  } else {
    std::string exact(2000, '\0');
    auto e =
        std::to_chars(exact.data(), exact.data() + exact.size(), a, std::chars_format::fixed, 1100);
    std::string_view digits(exact.data(), e.ptr - exact.data());
    std::size_t point = digits.find('.');
    std::string_view after = digits.substr(point + 1 + decimals);  // starts with the '5'
    // A tie (nothing but zeros after the 5) rounds away from zero as well.
    up = after[0] >= '5';
  }
  if (text.back() == '.') text.pop_back();
  if (up) {
    // Add one unit in the last place, carrying through the digits.
    int i = static_cast<int>(text.size()) - 1;
    for (; i >= 0; --i) {
      if (text[i] == '.') continue;
      if (text[i] == '9') {
        text[i] = '0';
      } else {
        ++text[i];
        break;
      }
    }
    if (i < 0) text.insert(text.begin(), '1');
  }
  return text;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  if (!HasDecimalForm(text)) return std::nullopt;
  double value;
  if (ParseSimpleDecimal(text, &value)) return value;
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

double LeadingNumber(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && !IsDigit(text[length - 1])) --length;
  if (length == 0) length = 1;  // no digit: the first character alone is read
  std::string_view head = text.substr(0, length);
  std::size_t first = head.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0;
  std::optional<double> value = ParseDecimal(head.substr(first));
  return value ? *value : 0.0;
}

std::string FormatReal(double x, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = x < 0;  // false for negative zero
  char fast[48];
  fast[0] = '-';
  if (std::size_t n = FastRoundedDigits(std::fabs(x), decimals, fast + 1)) {
    if (decimals > 0) {
      while (fast[n] == '0') --n;
      if (fast[n] == '.') --n;
    }
    return negative ? std::string(fast, n + 1) : std::string(fast + 1, n);
  }
  std::string text = RoundedDigits(std::fabs(x), decimals);
  if (decimals > 0) {
    std::size_t keep = text.find_last_not_of('0');
    text.resize(keep + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (negative) text.insert(text.begin(), '-');
  return text;
}

}  // namespace pelotran
