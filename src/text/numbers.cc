#include "text/numbers.h"

#include <charconv>
#include <cmath>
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
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

double LeadingNumber(std::string_view text) {
  std::size_t last = text.find_last_of("0123456789");
  std::size_t length = last == std::string_view::npos ? 1 : last + 1;
  std::string_view head = text.substr(0, length);
  std::size_t first = head.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0;
  std::optional<double> value = ParseDecimal(head.substr(first));
  return value ? *value : 0.0;
}

std::string FormatReal(double x, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = x < 0;  // false for negative zero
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
