// The tests' own reading of a data file's lines, which the fuzz targets and
// the fault tests check the program's results against.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_file_lines.h"

namespace pelotran {
namespace {

struct SplitCase {
  std::string contents;
  std::vector<std::string> lines;
  std::string trailer;
};

TEST(DataFileLinesTest, LineEndsAndCtrlZ) {
  const SplitCase cases[] = {
      {"", {}, ""},
      {"a", {"a"}, ""},  // a last line without line end is still a line
      {"a\r\nb\r\n", {"a", "b"}, ""},
      {"a\nb\n", {"a", "b"}, ""},                // edited on Linux
      {"a\rb\r\n\nc", {"a", "b", "", "c"}, ""},  // mixed
      {"\r\n", {""}, ""},
      {"\n\r", {"", ""}, ""},                      // LF then a lone CR: two empty lines
      {"a\r\n\x1a", {"a"}, ""},                    // one Ctrl-Z at the very end is dropped
      {"a\r\n\x1axyz\r\n", {"a"}, "\x1axyz\r\n"},  // text after it is kept as it stands
      {"a\x1a\x1a", {"a"}, "\x1a\x1a"},
      {"\x1a", {}, ""},
  };
  for (const SplitCase& c : cases) {
    testing_support::DataFileLines text = testing_support::SplitDataFileLines(c.contents);
    std::vector<std::string> lines(text.lines.begin(), text.lines.end());
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.contents);
    EXPECT_EQ(std::string(text.trailer), c.trailer) << testing::PrintToString(c.contents);
  }
}

TEST(DataFileLinesTest, LongLinesAreKeptWhole) {
  std::string line(100000, 'x');
  testing_support::DataFileLines text = testing_support::SplitDataFileLines(line + "\r\n" + line);
  ASSERT_EQ(text.lines.size(), 2u);
  EXPECT_EQ(text.lines[0].size(), 100000u);
  EXPECT_EQ(text.lines[1].size(), 100000u);
}

}  // namespace
}  // namespace pelotran
