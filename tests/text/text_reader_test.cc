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

TEST(TextReaderTest, BadTokenIsNamedWithItsLine) {
  // Reads numbers up to the first bad token; its line counts the line ends
  // before it as the reader does: CR LF as one, a lone CR or LF as one each
  // (LF CR is two).
  struct Case {
    const char* what;
    std::string text;
    bool whole;
    std::string token;
    std::size_t line;
  };
  const Case cases[] = {
      {"first line", "  0,00123 1", false, "0,00123", 1},
      {"CR LF", "1\r\n2\r\n3 x4", false, "x4", 3},
      {"lone LF", "1\n2\n3\nNRM", false, "NRM", 4},
      {"lone CR", "1\r2\r-", false, "-", 3},
      {"LF CR is two line ends", "1\n\r2 abc", false, "abc", 3},
      {"empty lines between", "1\r\n\r\n\n\r\r\n1.5.2", false, "1.5.2", 6},
      {"other control characters are blanks", "1\t\f\v2\x01y", false, "y", 1},
      {"whole number with a point", "7\r\n1.5", true, "1.5", 2},
      {"whole number beyond 32 bits", "7\n\n$100000000", true, "$100000000", 3},
  };
  for (const Case& c : cases) {
    TextReader r(c.text);
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i) {
      double real;
      std::int32_t whole;
      ok = c.whole ? r.ReadWhole(&whole) : r.ReadReal(&real);
    }
    ASSERT_FALSE(ok) << c.what;
    EXPECT_EQ(r.last_token(), c.token) << c.what;
    EXPECT_EQ(r.LastTokenLine(), c.line) << c.what;
  }
}

TEST(TextReaderTest, GoodTokensAndLinesAreNamedToo) {
  // A value read well may still be too large to write; its token and line
  // are known as well.
  TextReader r("1\r\n  1e999 2\n");
  double v;
  ASSERT_TRUE(r.ReadReal(&v));
  ASSERT_TRUE(r.ReadReal(&v));
  const std::string_view too_large = r.last_token();
  EXPECT_EQ(too_large, "1e999");
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(r.last_token(), "2");
  EXPECT_EQ(r.LineOf(too_large), 2u);
  // At the end of the text the token is empty and the line is the last one.
  ASSERT_TRUE(r.ReadReal(&v));
  EXPECT_EQ(r.last_token(), "");
  EXPECT_EQ(r.LastTokenLine(), 3u);
}

TEST(TextReaderTest, LineOfAgreesWithReadLine) {
  // Every line ReadLine returns, even an empty one, is found on the line
  // it was read as; a lone CR before the LF of a CR LF counts once.
  for (const char* text : {"a\r\n\nb\rc\r\n", "\r\r\n\n\n\rx", "x", "", "a\n\r\nb\r\r"}) {
    TextReader r(text);
    std::size_t number = 0;
    while (!r.AtEnd()) {
      ++number;
      const std::string_view line = r.ReadLine();
      EXPECT_EQ(r.LineOf(line), number) << testing::PrintToString(std::string(text));
    }
  }
  // After the last line end the position stands on a line of its own.
  TextReader ended("a\r\nb\r\n");
  TextReader open("a\r\nb");
  for (TextReader* r : {&ended, &open}) {
    while (!r->AtEnd()) r->SkipLine();
  }
  EXPECT_EQ(ended.CurrentLine(), 3u);
  EXPECT_EQ(open.CurrentLine(), 2u);
}

}  // namespace
}  // namespace pelotran
