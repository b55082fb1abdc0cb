#include "text/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelotran {
namespace {

// Lines as LineEndFinder and LineEndLength step through them, the way the
// data file is read.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  LineEndFinder finder(text, 0, text.size());
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = finder.Next(begin);
    lines.emplace_back(text.substr(begin, end - begin));
    begin = end + LineEndLength(text, end);
  }
  return lines;
}

TEST(LineEndsTest, CrLfCrAndLfEachEndOneLine) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"\n\r", {"", ""}},    // LF then a lone CR: two lines, not one CR LF
      {"\r\r\n", {"", ""}},  // a lone CR, then CR LF
      {"a\r", {"a"}},        // a CR as the very last byte
      {"\r\n\r\n\n", {"", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.text), c.lines) << testing::PrintToString(c.text);
    // The one-line helpers agree with the finder.
    std::vector<std::string> slow;
    for (std::size_t begin = 0; begin < c.text.size();) {
      const std::size_t end = NextLineEnd(c.text, begin);
      slow.push_back(c.text.substr(begin, end - begin));
      begin = end + LineEndLength(c.text, end);
    }
    EXPECT_EQ(slow, c.lines) << testing::PrintToString(c.text);
  }
  EXPECT_EQ(LineEndLength("ab", 0), 0u);
  EXPECT_EQ(LineEndLength("ab", 2), 0u);
}

TEST(LineEndsTest, FinderStopsAtItsLimit) {
  const std::string text = "ab\r\ncd\nef";
  LineEndFinder finder(text, 4, 6);  // "cd" only: its LF lies past the limit
  EXPECT_EQ(finder.Next(4), 6u);
}

TEST(LineEndsTest, TextEndsAtTheFirstCtrlZ) {
  const struct {
    std::string contents;
    std::string text;
    std::string trailer;
  } cases[] = {
      {"ab", "ab", ""},
      {"ab\x1a", "ab", ""},  // a lone Ctrl-Z at the very end is dropped
      {"ab\x1a\x1a", "ab", "\x1a\x1a"},
      {"ab\x1axy\r\n", "ab", "\x1axy\r\n"},
      {"\x1a", "", ""},
  };
  for (const auto& c : cases) {
    const TextAndTrailer split = SplitAtCtrlZ(c.contents);
    EXPECT_EQ(split.text, c.text) << testing::PrintToString(c.contents);
    EXPECT_EQ(split.trailer, c.trailer) << testing::PrintToString(c.contents);
    EXPECT_EQ(TextBeforeCtrlZ(c.contents), c.text) << testing::PrintToString(c.contents);
  }
}

}  // namespace
}  // namespace pelotran
