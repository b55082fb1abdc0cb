#include "text/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace pelotran {
namespace {

struct FieldCase {
  std::string line;
  int n;
  std::string expected;
};

const char kSample[] = R"(amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0)";

TEST(ExtractFieldTest, Table) {
  const FieldCase cases[] = {// The sample line that waits for all three kinds of measurement.
                             {kSample, 1, "amo"},
                             {kSample, 2, "07"},
                             {kSample, 3, "12.5"},
                             {kSample, 4, "33.0"},
                             {kSample, 5, "xxx"},
                             {kSample, 6, "xxx"},
                             {kSample, 7, "0"},
                             {kSample, 8, "0"},
                             {kSample, 9, "xxx"},
                             {kSample, 10, "0"},
                             {kSample, 11, "0"},
                             {kSample, 12, ""},
                             // A trailing separator does not make an empty field.
                             {"a b ", 2, "b"},
                             {"a b ", 3, ""},
                             {"a,b,", 3, ""},
                             // A line that ends with a closing quote right after field 2.
                             {"a \"b\"", 2, "b"},
                             {"a \"b\"", 3, ""},
                             // One character, no character.
                             {"x", 1, "x"},
                             {"x", 2, ""},
                             {"", 1, ""},
                             {" ", 1, ""},
                             {",", 1, ","},
                             // Quoted text keeps blanks and commas; quotes are not part of it.
                             {"a \"b c\" d", 2, "b c"},
                             {"a \"b, c\" d", 3, "d"},
                             {"\" xxx \",1", 1, "xxx"},
                             // Leading separators and runs of separators count once.
                             {" ,a", 1, "a"},
                             {"a , ,b", 2, "b"},
                             {",,a,,b", 2, "b"},
                             // A quote inside an unquoted field starts quoted reading there.
                             {"ab\"cd\" e", 1, "cd"},
                             {"ab\"cd\" e", 2, "e"},
                             // An empty quoted field is not a field.
                             {"x \"\"y\" z", 2, "y"},
                             {"x \"\"y\" z", 3, "z"},
                             // An unclosed quote runs to the end of the line.
                             {"a \"b c", 2, "b c"},
                             // Tabs are ordinary characters.
                             {"a\tb c", 1, "a\tb"},
                             // No field 0.
                             {"a b", 0, ""}};
  for (const FieldCase& c : cases) {
    EXPECT_EQ(ExtractField(c.n, c.line), c.expected) << "line [" << c.line << "] field " << c.n;
  }
}

TEST(FindFieldTest, MarksQuotedFieldsAndTheirQuotes) {
  std::string line = R"(amo 07 1 2 "x" " xxx ",0,0 "y",0,0)";
  FieldSpan span;
  ASSERT_TRUE(FindField(6, line, &span));
  EXPECT_TRUE(span.opened_by_quote);
  EXPECT_TRUE(span.closed_by_quote);
  EXPECT_EQ(line[span.raw_begin - 1], '"');
  EXPECT_EQ(line[span.raw_end], '"');
  EXPECT_EQ(line.substr(span.begin, span.end - span.begin), "xxx");
  ASSERT_TRUE(FindField(2, line, &span));
  EXPECT_FALSE(span.opened_by_quote);
  EXPECT_FALSE(FindField(12, line, &span));
}

}  // namespace
}  // namespace pelotran
