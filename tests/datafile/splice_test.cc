#include "datafile/splice.h"

#include <gtest/gtest.h>

#include <string>

#include "datafile/measurement_lines.h"

namespace pelotran {
namespace {

std::string Splice(const std::string& line, const std::string& instrument) {
  std::optional<Field6Layout> layout = FindField6Layout(line);
  if (!layout) return "<not merged>";
  return SpliceField6(line, *layout, instrument);
}

TEST(SpliceField6Test, Layouts) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      // The laboratory's complete sample line.
      {R"(amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0)",
       R"(amo 07 12.5 33.0 "xxx" "MOLSPIN",45,30 "xxx",0,0)"},
      // An older line that ends with the two values after field 6.
      {R"(amo 07 12.5 33.0 "xxx" "xxx",0,0)", R"(amo 07 12.5 33.0 "xxx" "MOLSPIN",45,30)"},
      {R"(amo 07 12.5 33.0 "xxx" "xxx",0,0  )", R"(amo 07 12.5 33.0 "xxx" "MOLSPIN",45,30)"},
      // Blanks inside the placeholder's quotes: the whole quoted text goes.
      {R"(amo 07 12.5 33.0 "xxx" " xxx ",0,0 "xxx",0,0)",
       R"(amo 07 12.5 33.0 "xxx" "MOLSPIN",45,30 "xxx",0,0)"},
      // Whatever stood between the values and the blank before field 9 goes too.
      {R"(amo 07 1 2 "SI" "XXX",1.5,2.5 "MINISEP",3,4 "obs")",
       R"(amo 07 1 2 "SI" "MOLSPIN",45,30 "MINISEP",3,4 "obs")"},
      // Not the layout: the line is left alone.
      {R"(amo 07 1 2 "x" xxx,0,0 "xxx",0,0)", "<not merged>"},      // field 6 unquoted
      {R"(amo 07 1 2 "x" "xxx" 0 0 "xxx",0,0)", "<not merged>"},    // no comma after it
      {R"(amo 07 "1",2 "x" "xxx",0,0 "xxx",0,0)", "<not merged>"},  // an earlier quote-comma
      {R"(amo 07 1 2 "x" "xxx",0,0,junk)", "<not merged>"},         // no field 9, not 2 values
      {R"(amo 07 1 2 "x" "xxx",0)", "<not merged>"},                // one value only
      {R"(amo 07 1 2 "x" "xxx",)", "<not merged>"},
      {R"(amo 07 1 2 "x")", "<not merged>"},  // no field 6
  };
  for (const Case& c : cases) EXPECT_EQ(Splice(c.line, "MOLSPIN\",45,30"), c.expected) << c.line;
}

TEST(MeasurementLinesTest, LavAndInstrumentText) {
  std::string line;
  ASSERT_TRUE(BuildLavLine("NRM", 123.44, -45.6, 1.23449, 3, &line));
  EXPECT_EQ(line, R"("LAV" "NRM" 123.4,-45.6 1.234)");
  ASSERT_TRUE(BuildLavLine("", 0, 0, 0, 5, &line));
  EXPECT_EQ(line, R"("LAV" "" 0,0 0)");
  // Bytes that would break the data file's line or end its text become blanks.
  ASSERT_TRUE(BuildLavLine("\rNR\nM\x1a", 1, 2, 3, 0, &line));
  EXPECT_EQ(line, "\"LAV\" \" NR M \" 1,2 3");
  std::string text;
  ASSERT_TRUE(BuildInstrumentText("SCHONSTEDT", 123.25, -7.75, &text));
  EXPECT_EQ(text, "SCHONSTEDT\",123.3,-7.8");
}

TEST(MeasurementLinesTest, NonFiniteValuesAreRefused) {
  std::string line = "unchanged";
  EXPECT_FALSE(BuildLavLine("NRM", std::numeric_limits<double>::quiet_NaN(), 0, 0, 3, &line));
  EXPECT_FALSE(BuildLavLine("NRM", 0, 0, std::numeric_limits<double>::infinity(), 3, &line));
  EXPECT_FALSE(BuildInstrumentText("X", 0, -std::numeric_limits<double>::infinity(), &line));
  EXPECT_EQ(line, "unchanged");
}

}  // namespace
}  // namespace pelotran
