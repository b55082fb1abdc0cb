/*
 * Checks how a record line's head is read. ClassifyRecord is tested against a table of codes;
 * ReadRecordHead, the quick reading, is then compared with ByScan, which gets kind and field 2
 * through ExtractField, on chosen lines and on random ones.
 */
#include "datafile/record.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "text/fields.h"

namespace pelotran {
namespace {

// The kind and field 2 as the general field scan reads them.
RecordKind ByScan(std::string_view line, std::string* field2) {
  // Both fields are cut to kCompareLength, as the quick reading has to do for long ones.
  const RecordKind kind = ClassifyRecord(ExtractField(1, line).substr(0, kCompareLength));
  field2->assign(kind == RecordKind::kOther ? std::string_view()
                                            : ExtractField(2, line).substr(0, kCompareLength));
  return kind;
}

void ExpectSameAsScan(const std::string& line) {
  std::string expected2;
  const RecordKind expected = ByScan(line, &expected2);
  std::string_view field2;
  const RecordKind kind = ReadRecordHead(line, &field2);
  EXPECT_EQ(kind, expected) << testing::PrintToString(line);
  // Field 2 is compared for records alone; for other lines the test asks nothing of it.
  if (kind != RecordKind::kOther) {
    EXPECT_EQ(field2, expected2) << testing::PrintToString(line);
  }
}

TEST(RecordTest, CodesInEitherCaseButNotMixed) {
  // The whole field has to be the code: "am" is too short and "amos" too long.
  const struct {
    const char* field1;
    RecordKind kind;
  } cases[] = {
      {"col", RecordKind::kCollection}, {"COL", RecordKind::kCollection},
      {"blo", RecordKind::kBlock},      {"BPB", RecordKind::kBlock},
      {"cil", RecordKind::kBlock},      {"BPC", RecordKind::kBlock},
      {"amo", RecordKind::kSample},     {"AMO", RecordKind::kSample},
      {"Amo", RecordKind::kOther},      {"coL", RecordKind::kOther},
      {"amos", RecordKind::kOther},     {"am", RecordKind::kOther},
      {"bpa", RecordKind::kOther},      {"", RecordKind::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyRecord(c.field1), c.kind) << c.field1;
}

// The quick reading of a line's head gives what the general scan gives, for
// the shapes it reads itself and for those it hands on.
TEST(RecordTest, QuickHeadReadsAsTheScan) {
  // Quotes, commas, tabs and missing second fields stand at or near the end of the code, where a
  // shortcut could go wrong.
  for (const char* line : {
           "amo 3A 12.5 33.0 \"xxx\"",
           "AMO,3A",
           "amo  ,, 3A",
           "amo",
           "amo ",
           "amo3A",
           "amo\"3A\"",
           "amo 3\"A\"",
           "\"amo\" 3A",
           "\" amo\" 3A",
           "\"\"amo 3A",
           "\"LAV\" \"NRM\" 1,2 3",
           "  amo 3A",
           ",col PA",
           "col PA \"nome\"",
           "blo 12",
           "bpc",
           "cil 0012x",
           "x\"amo\" 3A",
           "xyz\"amo 3A",
           "\"amo",
           "\"am",
           "ab",
           "amo 123456789012345678901234",
           "col\t1",
           "\"col",
           "\"bpb\"",
           "\"bpbx\" 1",
       }) {
    ExpectSameAsScan(line);
  }
  // Lines made of the pieces that matter to either reading.
  std::mt19937 random(11);
  const char* const pieces[] = {
      "amo", "AMO", "Amo", "col", "bpc", "blo", "CIL", "am",
      "a",   " ",   ",",   "\"",  "3A",  "x",   "\t",  "123456789012345678901"};
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    // Joins 0 to 5 pieces, so empty lines and lines of separators alone occur too. The fixed seed
    // makes a failing line come up again.
    for (unsigned k = random() % 6; k > 0; --k) line += pieces[random() % std::size(pieces)];
    ExpectSameAsScan(line);
  }
}

}  // namespace
}  // namespace pelotran
