#include "datafile/splice.h"

#include <gtest/gtest.h>

#include <string>

#include "datafile/measurement_lines.h"

namespace pelotran {
namespace {

std::string Splice(const std::string& line, const std::string& instrument) {
  std::optional<Field6Layout> layout = FindField6Layout(line, ScanLineFields(line, 6));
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

// The susceptibility splices: field 5 takes the instrument name, fields 9 to
// 11 the anisotropy instrument and its two values; everything else stays.
TEST(SpliceField5And9Test, Layouts) {
  struct Case {
    int field;
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {5, R"(amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0)",
       R"(amo 07 12.5 33.0 "MINISEP" "xxx",0,0 "xxx",0,0)"},
      // The separators between fields 5 and 6 become one blank.
      {5, R"(amo 07 1 2 " xxx ",, "MOLSPIN",1,2)", R"(amo 07 1 2 "MINISEP" "MOLSPIN",1,2)"},
      {5, R"(amo 07 1 2 xxx "xxx",0,0)", "<not merged>"},      // field 5 unquoted
      {5, R"(amo 07 1 2 "xxx" x "xxx",0,0)", "<not merged>"},  // text between 5 and 6
      {5, R"(amo 07 1 2 "xxx" xxx,0,0)", "<not merged>"},      // field 6 unquoted
      {9, R"(amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0)",
       R"(amo 07 12.5 33.0 "xxx" "xxx",0,0 "SI",1.5,2)"},
      // What follows field 11 is kept; missing values are simply added.
      {9, R"(amo 07 1 2 "x" "xxx",0,0 "xxx",7,8 "obs")",
       R"(amo 07 1 2 "x" "xxx",0,0 "SI",1.5,2 "obs")"},
      {9, R"(amo 07 1 2 "x" "xxx",0,0 "xxx",)", R"(amo 07 1 2 "x" "xxx",0,0 "SI",1.5,2)"},
      {9, R"(amo 07 1 2 "x" "xxx",0,0 "xxx",0,"nota")", "<not merged>"},  // field 11 is text
      {9, R"(amo 07 1 2 "x" "xxx" 0,0 "xxx",0,0)", "<not merged>"},       // no comma after field 6
  };
  for (const Case& c : cases) {
    const LineFields fields = ScanLineFields(c.line, c.field == 5 ? 6 : LineFields::kMax);
    std::string result = "<not merged>";
    if (c.field == 5) {
      if (std::optional<Field5Layout> layout = FindField5Layout(c.line, fields)) {
        result = SpliceField5(c.line, *layout, "MINISEP");
      }
    } else if (std::optional<Field9Layout> layout = FindField9Layout(c.line, fields)) {
      result = SpliceField9(c.line, *layout, "SI\",1.5,2");
    }
    EXPECT_EQ(result, c.expected) << c.line;
  }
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
