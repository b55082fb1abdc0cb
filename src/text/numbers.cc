#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace pelotran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "00", "01", ... "99": the digits of a number are written two at a time.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// The common case of AppendFormattedReal, in whole numbers: when a * 10^decimals
// stays below 2^52 its exact value is the rounded product y plus the
// product's rounding error (which fma gives exactly), and that error is
// smaller than the distance of y from any half other than y itself, so it
// settles only an exact tie of y. Writes the text of the non-negative `a`
// (trailing zeros of the fraction already dropped) backwards so that it
// ends just before `end`, and returns where it starts; nullptr when the
// value is out of that range.
char* FastFormat(double a, int decimals, char* end) {
  if (decimals > 15) return nullptr;
  const double scale = kExactPowersOfTen[decimals];
  const double y = a * scale;
  if (!(y < 4503599627370496.0)) return nullptr;  // 2^52
  const double error = std::fma(a, scale, -y);
  const double whole = std::floor(y);
  const double above_half = (y - whole) - 0.5;
  const bool up = above_half > 0 || (above_half == 0 && error >= 0);
  std::uint64_t n = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
  int fraction = decimals;
  while (fraction > 0 && n % 10 == 0) {
    n /= 10;
    --fraction;
  }
  char* p = end;
  auto put_pair = [&p](std::uint64_t pair) {
    p -= 2;
    p[0] = kDigitPairs.text[2 * pair];
    p[1] = kDigitPairs.text[2 * pair + 1];
  };
  if (fraction > 0) {
    int left = fraction;
    for (; left >= 2; left -= 2) {
      put_pair(n % 100);
      n /= 100;
    }
    if (left == 1) {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    }
    *--p = '.';
  }
  // At least one digit before the point.
  for (; n >= 100; n /= 100) put_pair(n % 100);
  if (n >= 10) {
    put_pair(n);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  return p;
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
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* const whole = p;
  while (p < end && IsDigit(*p)) ++p;
  const char* const whole_end = p;
  const char* fraction = p;
  if (p < end && *p == '.') {
    fraction = ++p;
    while (p < end && IsDigit(*p)) ++p;
  }
  const char* const fraction_end = p;
  const std::size_t digits = static_cast<std::size_t>((whole_end - whole) + (p - fraction));
  if (digits == 0) return std::nullopt;
  int exponent = 0;  // of ten, as written (capped: beyond 1000 strtod decides)
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool minus = false;
    if (p < end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    const char* const exponent_digits = p;
    for (; p < end && IsDigit(*p); ++p) {
      if (exponent <= 1000) exponent = exponent * 10 + (*p - '0');
    }
    if (p == exponent_digits) return std::nullopt;
    if (minus) exponent = -exponent;
  }
  if (p != end) return std::nullopt;
  // The common case without a copy and a library call: at most 19 digits,
  // whose value a double holds exactly when it is at most 2^53, scaled by a
  // power of ten that it holds exactly too. One multiplication or division
  // then rounds correctly, so the value is the one strtod gives.
  if (digits <= 19 && exponent >= -1000 && exponent <= 1000) {
    std::uint64_t mantissa = 0;
    for (const char* d = whole; d < whole_end; ++d) mantissa = mantissa * 10 + (*d - '0');
    for (const char* d = fraction; d < fraction_end; ++d) mantissa = mantissa * 10 + (*d - '0');
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    const int scale = exponent - static_cast<int>(fraction_end - fraction);
    if (mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
      const double m = static_cast<double>(mantissa);
      const double v = scale >= 0 ? m * kExactPowersOfTen[scale] : m / kExactPowersOfTen[-scale];
      return negative ? -v : v;
    }
  }
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

namespace {

// The number LeadingNumber reads, or nothing when the text up to its last
// digit is not one.
std::optional<double> ParseLeading(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && !IsDigit(text[length - 1])) --length;
  if (length == 0) length = 1;  // no digit: the first character alone is read
  std::string_view head = text.substr(0, length);
  std::size_t first = head.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  return ParseDecimal(head.substr(first));
}

}  // namespace

double LeadingNumber(std::string_view text) { return ParseLeading(text).value_or(0.0); }

LeadingReading ReadLeadingNumber(std::string_view text) {
  if (std::optional<double> value = ParseLeading(text)) return {*value, false};
  return {0.0, text.find_first_not_of(' ') != std::string_view::npos};
}

namespace {

// AppendFormattedReal's text beyond the fast case.
std::string FormatRealExactly(double x, int decimals) {
  std::string text = RoundedDigits(std::fabs(x), decimals);
  if (decimals > 0) {
    std::size_t keep = text.find_last_not_of('0');
    text.resize(keep + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (x < 0) text.insert(text.begin(), '-');
  return text;
}

}  // namespace

void AppendFormattedReal(std::string* out, double x, int decimals) {
  if (decimals < 0) decimals = 0;
  char buffer[48];
  char* const end = buffer + sizeof buffer;
  if (char* p = FastFormat(std::fabs(x), decimals, end)) {
    if (x < 0) *--p = '-';  // false for negative zero
    out->append(p, end);
    return;
  }
  out->append(FormatRealExactly(x, decimals));
}

}  // namespace pelotran
