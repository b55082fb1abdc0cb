#include "text/text_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pelotran {
namespace {

TEST(TextReaderTest, RealTokensSkipBlanksAndLineEnds) {
  TextReader r("  12.5\t-3e2\r\n\r\n7 .5 5.\n");
  double v;
  for (double expected : {12.5, -300.0, 7.0, 0.5, 5.0}) {
    ASSERT_TRUE(r.ReadReal(&v));
    EXPECT_EQ(v, expected);
  }
  // At the end of the text a number reads as 0 without error, again and again.
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(v, 0.0);
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(v, 0.0);
}

TEST(TextReaderTest, BadRealTokens) {
  for (const char* text : {"12.5,", "abc", ".", "-", "e5", "1e", "1,5", "NRM"}) {
    TextReader r(text);
    double v;
    EXPECT_FALSE(r.ReadReal(&v)) << text;
  }
}

TEST(TextReaderTest, CtrlZEndsTheText) {
  TextReader r("1\x1a 2");
  double v;
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(v, 1.0);
  EXPECT_TRUE(r.AtEnd());
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(v, 0.0);
}

TEST(TextReaderTest, WholeTokens) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {
      {"12", true, 12},
      {"-5", true, -5},
      {"+7", true, 7},
      {"$1F", true, 31},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"+", false, 0},
      {"$", false, 0},
      {"-$1", false, 0},
      {"1.5", false, 0},
      {"12,", false, 0},
      {"", true, 0},
  };
  for (const Case& c : cases) {
    TextReader r(c.text);
    std::int32_t v = -99;
    EXPECT_EQ(r.ReadWhole(&v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(TextReaderTest, LinesEndAtCrLfCrOrLf) {
  TextReader r("a\r\n\nb\rc\r\n");
  EXPECT_EQ(r.ReadLine(), "a");
  EXPECT_EQ(r.ReadLine(), "");
  EXPECT_EQ(r.ReadLine(), "b");
  EXPECT_EQ(r.ReadLine(), "c");
  EXPECT_TRUE(r.AtEnd());
}

TEST(TextReaderTest, ReadCharsStopsAtLimitOrLineEnd) {
  TextReader r("NRM    0 0 1\nAF\n");
  EXPECT_EQ(r.ReadChars(7), "NRM    ");
  EXPECT_EQ(r.ReadRestOfLine(), "0 0 1");
  r.SkipLine();
  EXPECT_EQ(r.ReadChars(7), "AF");
  // The token after a number starts with the character that ended it.
  TextReader t("1 2 3  NRM x\n");
  double v;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(t.ReadReal(&v));
  EXPECT_EQ(t.ReadRestOfLine(), "  NRM x");
}

}  // namespace
}  // namespace pelotran
