#include "text/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "formatted_real.h"

namespace pelotran {
namespace {

using testing_support::FormattedReal;

struct LeadingCase {
  std::string text;
  double expected;
};

TEST(LeadingNumberTest, Table) {
  const LeadingCase cases[] = {
      {"", 0},        {"abc", 0},      {"B12", 0},      {"12cm", 12},    {"12-3", 0},
      {"-12", -12},   {"  7.5x", 7.5}, {"1e3mm", 1000}, {"12A", 12},     {"A12", 0},
      {"7.9", 7.9},   {"-3", -3},      {"+3", 3},       {".5", 0.5},     {"5.", 5},
      {"5.e3", 5000}, {".", 0},        {"-", 0},        {"e5", 0},       {"1e", 1},
      {"1.5.2", 0},   {"12 3", 0},     {"0x1A", 0},     {"1E-2x", 0.01}, {"  ", 0},
  };
  for (const LeadingCase& c : cases) {
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << "[" << c.text << "]";
  }
}

// A value LeadingNumber reads as 0 is told to the technician only when the
// text holds no number: a written 0 is a measurement, and a value left out
// is no slip.
TEST(LeadingNumberTest, ReadingTellsAMisreadFromAZero) {
  const struct {
    const char* text;
    bool no_number;
  } cases[] = {
      {"abc", true},   {"B12", true},     {"12-3", true},   {"-", true},    {".", true},
      {"e5", true},    {"1.5.2", true},   {"0x1A", true},   {" x", true},   {"0,00123", true},
      {"", false},     {"  ", false},     {"0", false},     {"-0", false},  {"0cm", false},
      {"12cm", false}, {"  7.5x", false}, {"1e3mm", false}, {"12A", false}, {".5", false},
  };
  for (const auto& c : cases) {
    const LeadingReading reading = ReadLeadingNumber(c.text);
    EXPECT_EQ(reading.no_number, c.no_number) << "[" << c.text << "]";
    // Whatever it tells, the value read stays LeadingNumber's.
    if (c.no_number) {
      EXPECT_EQ(LeadingNumber(c.text), 0.0) << "[" << c.text << "]";
    }
    EXPECT_EQ(reading.value, LeadingNumber(c.text)) << "[" << c.text << "]";
  }
}

// GCC 12.2 at -O2 dropped both roundings to single precision of two values
// stored side by side (its basic-block vectorizer merged the two stores and
// lost the conversions): a listing's correction 0.15 was archived as 0.1
// instead of 0.2. The build turns that vectorizer off; this pins it, in the
// shape that was miscompiled.
struct RoundedPair {
  double first = 999;
  double second = 999;
};
[[gnu::noinline]] RoundedPair RoundBoth(std::string_view a, std::string_view b) {
  RoundedPair pair;
  const LeadingReading x = ReadLeadingNumber(a);
  const LeadingReading y = ReadLeadingNumber(b);
  pair.first = ToSingle(x.value);
  pair.second = ToSingle(y.value);
  return pair;
}

TEST(ToSingleTest, TwoValuesStoredSideBySideAreBothRounded) {
  const RoundedPair pair = RoundBoth("0.15", "1.45");
  EXPECT_EQ(pair.first, static_cast<double>(0.15f));
  EXPECT_EQ(pair.second, static_cast<double>(1.45f));
}

TEST(LeadingNumberTest, HugeExponentIsInfiniteNotAnError) {
  EXPECT_TRUE(std::isinf(LeadingNumber("9e999")));
}

struct FormatCase {
  double x;
  int decimals;
  std::string expected;
};

TEST(FormatRealTest, Table) {
  const FormatCase cases[] = {
      {123.0, 1, "123"},
      {12.34, 1, "12.3"},
      {2.25, 1, "2.3"},  // an exact half goes away from zero, not to even
      {-2.25, 1, "-2.3"},
      {0.5, 3, "0.5"},
      {0.0, 3, "0"},
      {-0.04, 1, "-0"},  // a negative value that rounds to zero keeps its sign
      {-0.0, 1, "0"},    // negative zero is not negative
      {-0.0, 0, "0"},
      {120.0, 0, "120"},  // no trailing zeros are removed with 0 decimals
      {7.0, 0, "7"},
      {359.96, 1, "360"},
      {0.15, 1, "0.1"},            // the double nearest 0.15 lies below it
      {ToSingle(0.15), 1, "0.2"},  // the single nearest 0.15 lies above it
      {ToSingle(123.25), 1, "123.3"},
      {ToSingle(-7.75), 1, "-7.8"},
      {0.125, 2, "0.13"},
      {1.005, 2, "1"},  // 1.005 is held as 1.00499999999999989...
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {99.95, 1, "100"},  // held as 99.9500000000000028...
      {9.995, 2, "9.99"},
      {0.0012345, 3, "0.001"},
      {2.345e-05, 3, "0"},
      {1.2, 5, "1.2"},
      {34.567891, 5, "34.56789"},
      {79.5772854596, 3, "79.577"},
      {1e-320, 1, "0"},
      {-1e-320, 1, "-0"},
      {1e12, 3, "1000000000000"},
      {1e20, 3, "100000000000000000000"},  // longer than 16 characters: never cut
      {-123456789012345.6, 1, "-123456789012345.6"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormattedReal(c.x, c.decimals), c.expected) << c.x << " with " << c.decimals;
  }
}

// Reference: round the exact decimal expansion of the double by hand.
std::string ReferenceFormat(double x, int d) {
  char buf[2000];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 1100);
  std::string exact(buf, r.ptr);
  std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, d);
  bool up = exact[point + 1 + d] >= '5';
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i];
    }
  }
  std::string text = digits.substr(0, digits.size() - d);
  if (d > 0) {
    std::string frac = digits.substr(digits.size() - d);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) text += "." + frac;
  }
  if (x < 0) text = "-" + text;
  return text;
}

TEST(FormatRealTest, AgreesWithExactRoundingOnRandomValues) {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 15);
  std::uniform_int_distribution<int> decimals(0, 6);
  for (int i = 0; i < 20000; ++i) {
    double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    // Values on a grid of halves hit exact ties.
    if (i % 4 == 0) x = std::round(x * 8) / 8;
    int d = decimals(rng);
    ASSERT_EQ(FormattedReal(x, d), ReferenceFormat(x, d)) << x << " with " << d;
  }
}

TEST(ParseDecimalTest, WholeTextMustBeANumber) {
  EXPECT_EQ(ParseDecimal("2.345E-05").value(), 2.345e-05);
  EXPECT_EQ(ParseDecimal("-61.7").value(), -61.7);
  EXPECT_FALSE(ParseDecimal("12.5,").has_value());
  EXPECT_FALSE(ParseDecimal(" 1").has_value());
  EXPECT_FALSE(ParseDecimal("nan").has_value());
  EXPECT_FALSE(ParseDecimal("inf").has_value());
  EXPECT_FALSE(ParseDecimal("1e+").has_value());
}

}  // namespace
}  // namespace pelotran
