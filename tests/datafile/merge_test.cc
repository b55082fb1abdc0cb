/*
 * Checks Merger by building a small data file as text in memory, running passes over it and
 * comparing the written text, the outcome, the notices and the counters. A pass pairs a request
 * (key, rule, placeholder field) with an action, which reads a MergeTarget and fills a MergeResult
 * with the new sample line and the lines to go under it. Changes stay in the Merger, so passes
 * build on one another and their order counts. Random files also go through Reference, a plain
 * rewrite of the whole file per pass, which must give the same text and counts.
 */
#include "datafile/merge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "datafile/record.h"
#include "text/fields.h"
#include "text/numbers.h"

namespace pelotran {
namespace {

// Puts CR LF after the last line too. That is the form the write-back gives, so one helper serves
// for inputs and for expected outputs.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A failed write is recorded as a test failure, but the text gathered so far is still returned.
// Writing leaves the merger usable: a test may take the output between two passes.
std::string Output(const Merger& merger) {
  StringOutput out;
  EXPECT_TRUE(merger.WriteTo(out).ok());
  return out.text();
}

// An action that splices `name` into field 6 and adds the given lines.
MergeAction Splicing(std::string name, std::vector<std::string> lines, int* calls = nullptr) {
  // The lambda captures by copy, because it is called long after the parameters of this function
  // are gone.
  return [=](const MergeTarget& t, MergeResult* r) {
    if (calls) ++*calls;
    // The spliced text starts after the opening quote of field 6 and has to bring its own closing
    // quote and the two numbers: with name MOLSPIN, "xxx",0,0 becomes "MOLSPIN",1,2. Leaving out
    // the quote or the numbers would break the line's layout.
    r->sample_line = SpliceField6(t.line, t.field6, name + "\",1,2");
    r->measurement_lines = lines;
    return Status::Ok();
  };
}

// An action that keeps the sample line and adds one line (rule B).
MergeAction Adding(std::string line) {
  return [=](const MergeTarget& t, MergeResult* r) {
    r->sample_line = std::string(t.line);
    r->measurement_lines = {line};
    return Status::Ok();
  };
}

// The defaults describe a rule A pass, which looks for its placeholder in field 6. The rule B
// tests name their field themselves, mostly 5.
PassRequest Request(const std::string& name, TargetRule rule = TargetRule::kA, int field = 6) {
  PassRequest request;
  request.key = DecodeSampleName(name);
  request.rule = rule;
  request.placeholder_field = field;
  return request;
}

// Sample 3A with its placeholders still waiting. Counting amo as field 1, the first "xxx" is field
// 5 and the second is field 6, so the line qualifies under rule A and also reports a waiting
// placeholder to a rule B pass on field 5.
const std::string kWaiting = R"(amo 3A 1 2 "xxx" "xxx",0,0 "xxx",0,0)";

// Sample 3B waits as well and stands in the same block, so it shows that the sample code decides.
// It also shows that L1 and L2 go directly under their target and not at the end of the block.
TEST(MergerTest, ReplacesTheTargetAndInsertsLinesUnderIt) {
  Merger merger(Join({"col AB", "blo 12", kWaiting, "amo 3B 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0"}),
                "dados");
  PassOutcome outcome;
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("MOLSPIN", {"L1", "L2"}), &outcome).ok());
  EXPECT_EQ(outcome.merged, 1);
  EXPECT_EQ(Output(merger), Join({"col AB", "blo 12", R"(amo 3A 1 2 "xxx" "MOLSPIN",1,2 "xxx",0,0)",
                                  "L1", "L2", "amo 3B 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0"}));
}

// The first pass puts A into field 6, so the second pass with the same key finds nothing waiting
// there. It must succeed with a count of 0, which also replaces the 1 left in the reused outcome,
// and must add no line.
TEST(MergerTest, RuleAFindsNoTargetOnceThePlaceholderIsFilled) {
  Merger merger(Join({"col AB", "blo 12", kWaiting}), "dados");
  PassOutcome outcome;
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("A", {"first"}), &outcome).ok());
  std::string once = Output(merger);
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("B", {"second"}), &outcome).ok());
  EXPECT_EQ(outcome.merged, 0);
  EXPECT_EQ(Output(merger), once);
}

// Rule B does not need a waiting placeholder, so both passes reach the same line. Each inserts
// directly under the sample line: new2 lands above new1, and both land above the line that was
// there before.
TEST(MergerTest, RuleBMatchesAgainAndPutsTheNewestLinesFirst) {
  Merger merger(Join({"col AB", "blo 12", kWaiting, "\"SUS\" \"old\" 1"}), "dados");
  PassOutcome outcome;
  for (const char* line : {"new1", "new2"}) {
    ASSERT_TRUE(merger.RunPass(Request("AB12-3A", TargetRule::kB, 5), Adding(line), &outcome).ok());
    EXPECT_EQ(outcome.merged, 1);
  }
  EXPECT_EQ(Output(merger),
            Join({"col AB", "blo 12", kWaiting, "new2", "new1", "\"SUS\" \"old\" 1"}));
}

// Both lines have the key AB12-3A, but field 5 holds xxx in the first and SI in the second. Rule B
// hands both to the action and leaves it to the action to look at the flag.
TEST(MergerTest, RuleBTellsTheActionWhetherThePlaceholderWaits) {
  std::string filled = R"(amo 3A 1 2 "SI" "xxx",0,0 "xxx",0,0)";
  Merger merger(Join({"col AB", "blo 12", kWaiting, filled}), "dados");
  std::vector<bool> seen;
  PassOutcome outcome;
  ASSERT_TRUE(merger
                  .RunPass(
                      Request("AB12-3A", TargetRule::kB, 5),
                      [&](const MergeTarget& t, MergeResult* r) {
                        seen.push_back(t.placeholder);
                        r->sample_line = std::string(t.line);
                        return Status::Ok();
                      },
                      &outcome)
                  .ok());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(MergerTest, IdenticalTargetsBothReceiveTheActionInFileOrder) {
  Merger merger(Join({"col AB", "blo 12", kWaiting, "x", kWaiting}), "dados");
  PassOutcome outcome;
  std::vector<std::size_t> numbers;
  ASSERT_TRUE(merger
                  .RunPass(
                      Request("AB12-3A"),
                      [&](const MergeTarget& t, MergeResult* r) {
                        numbers.push_back(t.line_number);
                        r->sample_line = "S" + std::to_string(t.line_number);
                        r->measurement_lines = {"M"};
                        return Status::Ok();
                      },
                      &outcome)
                  .ok());
  EXPECT_EQ(outcome.merged, 2);
  EXPECT_EQ(numbers, (std::vector<std::size_t>{3, 5}));
  EXPECT_EQ(Output(merger), Join({"col AB", "blo 12", "S3", "M", "x", "S5", "M"}));
}

// One input file and the number of lines a single rule A pass for `name` has to merge in it.
struct LocatorCase {
  const char* what;
  std::vector<std::string> lines;
  std::string name;
  int expected;
};

// A sample line belongs to the last collection line and the last block line above it, and both
// must have been seen. The name AB12-3A asks for collection AB, block 12 and sample 3A. A new
// collection line does not reset the block, so a block line may stand before its collection line.
TEST(MergerTest, CollectionAndBlockTracking) {
  // Some values sit on an edge. 65548 is 65536 + 12 and would pass for block 12 if cut to 16 bits.
  // 7.9 counts as block 7, and a block without leading digits as 0. The file's -12 stays negative,
  // while the name AB-12-3A asks for block 12, so the two do not meet. Collection codes are
  // compared by two characters, which makes ABC and ABX equal to AB.
  const LocatorCase cases[] = {
      {"two collections with one code",
       {"col AB", "blo 12", kWaiting, "col ABX", "blo 12", kWaiting},
       "AB12-3A",
       2},
      {"block of another collection",
       {"col AB", "blo 13", kWaiting, "col XY", "blo 12", kWaiting},
       "AB12-3A",
       0},
      {"sample above every collection line", {"blo 12", kWaiting, "col AB"}, "AB12-3A", 0},
      {"sample above every block line", {"col AB", kWaiting, "blo 12"}, "AB12-3A", 0},
      {"block line before the collection line", {"blo 12", "col AB", kWaiting}, "AB12-3A", 1},
      {"other block kinds", {"col AB", "BPC 12", kWaiting}, "AB12-3A", 1},
      {"mixed-case kinds are other lines", {"col AB", "blo 12", "Blo 13", kWaiting}, "AB12-3A", 1},
      {"Col opens no collection", {"col XY", "Col AB", "blo 12", kWaiting}, "AB12-3A", 0},
      {"Amo is no sample",
       {"col AB", "blo 12", R"(Amo 3A 1 2 "xxx" "xxx",0,0 "xxx",0,0)"},
       "AB12-3A",
       0},
      {"no 16-bit wrap-around", {"col AB", "blo 65548", kWaiting}, "AB12-3A", 0},
      {"block 12A", {"col AB", "blo 12A", kWaiting}, "AB12-3A", 1},
      {"block 7.9", {"col AB", "blo 7.9", kWaiting}, "AB7-3A", 1},
      {"block A12 is 0", {"col AB", "blo A12", kWaiting}, "AB0-3A", 1},
      {"block -12 never matches a name", {"col AB", "blo -12", kWaiting}, "AB-12-3A", 0},
      {"name with -12 matches block 12", {"col AB", "blo 12", kWaiting}, "AB-12-3A", 1},
      {"block beyond 32 bits", {"col AB", "blo 99999999999", kWaiting}, "AB12-3A", 0},
      {"sample code case counts",
       {"col AB", "blo 12", R"(amo 3a 1 2 "x" "xxx",0,0 "x",0,0)"},
       "AB12-3A",
       0},
      {"Xxx is no placeholder",
       {"col AB", "blo 12", R"(amo 3A 1 2 "x" "Xxx",0,0 "x",0,0)"},
       "AB12-3A",
       0},
      {"XXX is a placeholder",
       {"col AB", "blo 12", R"(amo 3A 1 2 "x" "XXX",0,0 "x",0,0)"},
       "AB12-3A",
       1},
      {"sample code 1AB",
       {"col AB", "blo 12", R"(amo 1AB 1 2 "x" "xxx",0,0 "x",0,0)"},
       "AB12-1AB",
       0},
      {"collection ABC is AB", {"col ABC", "blo 12", kWaiting}, "AB12-3A", 1},
  };
  for (const LocatorCase& c : cases) {
    // A fresh merger for each case, since a pass changes the lines it holds. The count is checked
    // with EXPECT, so a wrong one does not stop the later cases, and `what` names the case that
    // failed.
    Merger merger(Join(c.lines), "dados");
    PassOutcome outcome;
    ASSERT_TRUE(merger.RunPass(Request(c.name), Splicing("M", {"L"}), &outcome).ok());
    EXPECT_EQ(outcome.merged, c.expected) << c.what;
  }
}

TEST(MergerTest, LineOutsideTheLayoutIsLeftAloneAndReported) {
  // Field 6 is followed by spaces where the layout has commas, so there is no place to splice
  // into, although the placeholder itself still waits.
  std::string odd = R"(amo 3A 1 2 "xxx" "xxx" 0 0 "xxx",0,0)";
  Merger merger(Join({"col AB", "blo 12", odd, kWaiting}), "dados.txt");
  PassOutcome outcome;
  std::vector<bool> seen;  // out_of_layout of every target the action saw
  ASSERT_TRUE(merger
                  .RunPass(
                      Request("AB12-3A"),
                      [&](const MergeTarget& t, MergeResult* r) {
                        seen.push_back(t.out_of_layout);
                        // Whatever the action gives for the odd line is not used.
                        r->sample_line = "damaged";
                        r->measurement_lines = {"L"};
                        return Status::Ok();
                      },
                      &outcome)
                  .ok());
  // The action is called for both lines, but only the result for the well-formed one is taken. The
  // odd line stays as it was, gets no line under it and is listed by its number, 3.
  EXPECT_EQ(outcome.merged, 1);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(Output(merger), Join({"col AB", "blo 12", odd, "damaged", "L"}));
  EXPECT_EQ(outcome.out_of_layout_lines, (std::vector<std::size_t>{3}));
  // The pass itself gives no notice: the importer tells the cause.
  EXPECT_TRUE(merger.notices().empty());
}

// What a pass tells of the lines with its key, for the notice that says why
// a measurement was not archived: the lines it merged, those measured
// already (rule A: the placeholder field no longer waits) and those left
// for their layout.
TEST(MergerTest, OutcomeTellsWhyLinesWereNotMerged) {
  const std::string odd = R"(amo 3A 1 2 "xxx" "xxx" 0 0 "xxx",0,0)";
  const std::string measured = R"(amo 3A 1 2 "xxx" "MOLSPIN",1,2 "xxx",0,0)";
  // Mixed case is no placeholder, so this line counts as measured in spite of its letters.
  const std::string measured_upper = R"(amo 3A 1 2 "xxx" "Xxx",1,2 "xxx",0,0)";
  struct Case {
    const char* what;
    std::vector<std::string> samples;  // under col AB, blo 12: lines 3 on
    TargetRule rule;
    int merged;
    std::vector<std::size_t> measured;
    std::vector<std::size_t> out_of_layout;
  };
  const Case cases[] = {
      {"not in the file", {R"(amo 3B 1 2 "xxx" "xxx",0,0 "xxx",0,0)"}, TargetRule::kA, 0, {}, {}},
      {"other block", {"blo 13", kWaiting}, TargetRule::kA, 0, {}, {}},
      {"measured already",
       {measured, R"("LAV" "NRM" 1,2 3)", measured_upper},
       TargetRule::kA,
       0,
       {3, 5},
       {}},
      {"out of layout only", {odd, "x", odd}, TargetRule::kA, 0, {}, {3, 5}},
      {"merged and out of layout", {odd, kWaiting}, TargetRule::kA, 1, {}, {3}},
      {"merged and measured", {measured, kWaiting}, TargetRule::kA, 1, {3}, {}},
      {"measured and out of layout", {measured, odd}, TargetRule::kA, 0, {3}, {4}},
      // Rule B takes every line with the key, measured or not, whatever its layout.
      {"rule B", {measured, odd}, TargetRule::kB, 2, {}, {}},
      {"rule B, not in the file", {"blo 13", kWaiting}, TargetRule::kB, 0, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"col AB", "blo 12"};
    lines.insert(lines.end(), c.samples.begin(), c.samples.end());
    Merger merger(Join(lines), "dados");
    // An outcome left from another pass is cleared.
    PassOutcome outcome{7, {1}, {2}};
    // Each rule gets the field and the kind of action that suit it: rule A fills field 6, while
    // rule B looks at field 5 and keeps the sample line.
    const int field = c.rule == TargetRule::kA ? 6 : 5;
    ASSERT_TRUE(merger
                    .RunPass(Request("AB12-3A", c.rule, field),
                             c.rule == TargetRule::kA ? Splicing("M", {"L"}) : Adding("L"),
                             &outcome)
                    .ok());
    EXPECT_EQ(outcome.merged, c.merged) << c.what;
    EXPECT_EQ(outcome.measured_lines, c.measured) << c.what;
    EXPECT_EQ(outcome.out_of_layout_lines, c.out_of_layout) << c.what;
  }
}

// Two lines match, but the error returned for the first must end the pass at once: the second line
// is not offered to the action, and the caller gets the action's own error number.
TEST(MergerTest, ActionErrorEndsThePass) {
  Merger merger(Join({"col AB", "blo 12", kWaiting, kWaiting}), "dados");
  PassOutcome outcome;
  int calls = 0;
  Status s = merger.RunPass(
      Request("AB12-3A"),
      [&](const MergeTarget&, MergeResult*) {
        ++calls;
        return Status::Error(kErrRead, "x.sfm");
      },
      &outcome);
  EXPECT_EQ(s.number(), kErrRead);
  EXPECT_EQ(calls, 1);
}

TEST(MergerTest, EveryOtherLineComesBackByteForByte) {
  // An empty line, blanks, a line of 300 characters and bytes outside ASCII: nothing here may be
  // trimmed, cut or converted. No pass is run, so the output shows reading and writing alone.
  std::vector<std::string> lines = {"",       "  ",
                                    "col AB", "\"LAV\" \"NRM\" 1,2 3",
                                    "blo 12", std::string(300, 'z'),
                                    kWaiting, "\t\xff\x01 odd"};
  // The text ends at the Ctrl-Z. What follows is not split into lines and gets no CR LF of its
  // own, but it must come back along with the Ctrl-Z.
  Merger merger(Join(lines) + "\x1atrailer", "dados");
  EXPECT_EQ(Output(merger), Join(lines) + "\x1atrailer");
}

// Whether the write-back would change the data file is judged by the lines'
// bytes: a rewrite that gives the line back unchanged is no change, and
// line ends or a Ctrl-Z the write-back would normalise are none either.
TEST(MergerTest, ChangedOnlyWhenALineDiffersOrIsInserted) {
  const std::string measured = R"(amo 3A 1 2 "xxx" "MOLSPIN",1,2 "xxx",0,0)";
  MergeAction same = [](const MergeTarget& t, MergeResult* r) {
    r->sample_line = std::string(t.line);
    return Status::Ok();
  };
  // The splice that writes back what field 6 already holds.
  MergeAction same_splice = [](const MergeTarget& t, MergeResult* r) {
    r->sample_line = SpliceField6(t.line, t.field6, "xxx\",0,0");
    return Status::Ok();
  };
  struct Case {
    const char* what;
    std::string data;
    PassRequest request;
    MergeAction action;
    bool changed;
  };
  // Two of the cases use lone LF or CR line ends, which the write-back would turn into CR LF, and
  // still expect no change. In "line inserted" the sample line itself comes back byte for byte, so
  // the added line alone must count as a change.
  const Case cases[] = {
      {"no target", Join({"col AB", "blo 12", kWaiting}), Request("AB12-3B"), Adding("L"), false},
      {"rule B gives the line back", "col AB\nblo 12\n" + measured + "\n\x1a",
       Request("AB12-3A", TargetRule::kB, 5), same, false},
      {"splice gives the line back", "col AB\rblo 12\r" + kWaiting, Request("AB12-3A"), same_splice,
       false},
      {"line inserted", Join({"col AB", "blo 12", measured}), Request("AB12-3A", TargetRule::kB, 5),
       Adding("L"), true},
      {"line rewritten", Join({"col AB", "blo 12", kWaiting}), Request("AB12-3A"),
       Splicing("M", {}), true},
  };
  for (const Case& c : cases) {
    Merger merger(c.data, "dados");
    PassOutcome outcome;
    ASSERT_TRUE(merger.RunPass(c.request, c.action, &outcome).ok()) << c.what;
    EXPECT_EQ(merger.changed(), c.changed) << c.what;
  }
  // A line changed and then given back by a later pass is no change.
  Merger merger(Join({"col AB", "blo 12", kWaiting}), "dados");
  PassOutcome outcome;
  ASSERT_TRUE(merger
                  .RunPass(
                      Request("AB12-3A", TargetRule::kB, 5),
                      [](const MergeTarget& t, MergeResult* r) {
                        // Rule B is used here since it reaches the line again whatever its fields
                        // hold by then.
                        r->sample_line = std::string(t.line) + "*";
                        return Status::Ok();
                      },
                      &outcome)
                  .ok());
  EXPECT_TRUE(merger.changed());
  ASSERT_TRUE(merger
                  .RunPass(
                      Request("AB12-3A", TargetRule::kB, 5),
                      [](const MergeTarget& t, MergeResult* r) {
                        // The action is given the line as the previous pass left it, with the "*"
                        // at its end, so dropping one character restores the text that was read.
                        // This shows that the comparison is with the file as read and not with the
                        // state before the latest pass.
                        r->sample_line = std::string(t.line.substr(0, t.line.size() - 1));
                        return Status::Ok();
                      },
                      &outcome)
                  .ok());
  EXPECT_FALSE(merger.changed());
}

TEST(MergerTest, FileWithoutAnyRecordGetsANotice) {
  // A literal is split where a c follows a hex escape, because c is itself a hex digit and would
  // be taken into the escape. The UTF-16 text gives its length, 8 (two mark bytes and three
  // letters of two bytes), since it holds NUL bytes at which a plain literal would be cut. The col
  // line behind the Ctrl-Z does not count as a record.
  const struct {
    std::string data;
    bool notice;
  } cases[] = {
      {"", true},
      {"a\r\n\"LAV\" \"NRM\" 1,2 3\r\nCol AB\r\nAmo 1\r\n\x1a"
       "col AB\r\n",
       true},
      {std::string("\xff\xfe"
                   "c\0o\0l\0",
                   8),
       true},  // UTF-16
      {"\xEF\xBB\xBF", true},
      {"amo 123 1 2", false},  // a sample line of no key is a record all the same
      {"x\nblo 12", false},
      {"\xEF\xBB\xBF"
       "col AB",
       false},
  };
  for (const auto& c : cases) {
    // No pass is run: the notice has to be there as soon as the merger is built.
    Merger merger(c.data, "dados.txt");
    std::vector<Notice> expected;
    if (c.notice) expected.push_back(NotADataFile{"dados.txt"});
    EXPECT_EQ(merger.notices(), expected) << c.data;
    EXPECT_FALSE(merger.changed());
  }
}

// A UTF-8 byte order mark is no part of the first line: "col AB" after it
// is a collection line. The write-back gives the mark back as it was.
TEST(MergerTest, ByteOrderMarkIsKeptOutsideTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  // With pieces of one byte the three bytes of the mark could fall into different pieces, so this
  // checks that the mark is recognised apart from the cutting.
  for (std::size_t piece : {Merger::kScanPiece, std::size_t{1}}) {
    Merger merger(bom + Join({"col AB", "blo 12", kWaiting}), "dados", piece);
    PassOutcome outcome;
    ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("M", {"L"}), &outcome).ok());
    EXPECT_EQ(outcome.merged, 1);
    EXPECT_EQ(Output(merger),
              bom + Join({"col AB", "blo 12", R"(amo 3A 1 2 "xxx" "M",1,2 "xxx",0,0)", "L"}));
  }
  // Only the three bytes at the very start are the mark.
  const std::string late = "x\r\n" + bom + "col AB\r\nblo 12\r\n" + kWaiting;
  Merger merger(late, "dados");
  PassOutcome outcome;
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("M", {"L"}), &outcome).ok());
  EXPECT_EQ(outcome.merged, 0);  // the collection line is not one
  // The last line of `late` has no line end, and the write-back gives it one. Apart from that the
  // text is unchanged, the mark in the middle included.
  EXPECT_EQ(Output(merger), late + "\r\n");
}

// The lines under a rule-B target as they stood when the file was read:
// up to the next col, block or amo record (of any key, and in either
// case), not counting what this run inserted, their line ends aside.
TEST(MergerTest, RuleBSeesTheLinesThatStoodUnderTheSampleLine) {
  // Under the first target stand five lines, up to "amo 123". Amo 3A and Col AB are among them,
  // since mixed-case codes open no record. Under the second target stands the "d" line alone, as
  // BPC 13 ends its stretch. The lines "c" and "e" belong to neither.
  const std::string text = "col AB\nblo 12\n" + kWaiting +
                           "\n\"SUS\" \"a\" 1\r\n\r\nAmo 3A\rCol AB\n\"SUS\" \"b\" 2\r\n"
                           "amo 123 1 2\n\"SUS\" \"c\" 3\n"
                           "blo 12\n" +
                           kWaiting + "\r\n\"SUS\" \"d\" 4\r\nBPC 13\n\"SUS\" \"e\" 5\n";
  for (std::size_t piece : {Merger::kScanPiece, std::size_t{1}, std::size_t{40}}) {
    Merger merger(text, "dados", piece);
    std::vector<std::vector<bool>> seen;
    auto probe = [&](const MergeTarget& t, MergeResult* r) {
      std::vector<bool> holds;
      // The last two entries must be found nowhere: "new" is what the probe itself inserts, and
      // the other is the "a" line with a CR that belongs to its line end.
      for (const char* line :
           {"\"SUS\" \"a\" 1", "", "Amo 3A", "Col AB", "\"SUS\" \"b\" 2", "\"SUS\" \"c\" 3",
            "\"SUS\" \"d\" 4", "\"SUS\" \"e\" 5", "\"SUS\" \"new\" 0", "\"SUS\" \"a\" 1\r"}) {
        holds.push_back(t.lines_under.Holds(line));
      }
      seen.push_back(holds);
      r->sample_line = std::string(t.line);
      r->measurement_lines = {"\"SUS\" \"new\" 0"};
      return Status::Ok();
    };
    PassOutcome outcome;
    // The second pass comes after "new" has been inserted under both targets and must still see
    // the same lines as the first.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(merger.RunPass(Request("AB12-3A", TargetRule::kB, 5), probe, &outcome).ok());
      ASSERT_EQ(outcome.merged, 2);
    }
    const std::vector<bool> first = {true,  true,  true,  true,  true,
                                     false, false, false, false, false};
    const std::vector<bool> second = {false, false, false, false, false,
                                      false, true,  false, false, false};
    // Two targets in file order, visited by two passes, give four entries.
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{first, second, first, second}))
        << "pieces of " << piece;
  }
}

// ---------------------------------------------------------------------------
// The merger against a direct rewrite of the whole file once per pass.

// Field n by the general scan alone, without the shortcuts the engine and
// ExtractField take for common line shapes.
std::string ScannedField(int n, std::string_view line) {
  std::string field;
  ScanFields(line, [&](std::size_t number, const FieldSpan& span) {
    // Returning true asks for the next field, false ends the scan. If the line has fewer than n
    // fields the result stays empty, which the callers treat like an empty field.
    if (number != static_cast<std::size_t>(n)) return true;
    field = std::string(line.substr(span.begin, span.end - span.begin));
    return false;
  });
  return field;
}

// The closing summary counts what the passes changed: a sample line two
// passes reach is one sample but two changed targets, and a pass that gives
// a line back as it was and adds nothing (a measurement archived before)
// changes nothing.
TEST(MergerTest, CountsChangedTargetsSamplesAndAddedLines) {
  Merger merger(Join({"col AB", "blo 12", kWaiting, "amo 3B 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0"}),
                "dados");
  PassOutcome outcome;
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A"), Splicing("M", {"L1", "L2"}), &outcome).ok());
  ASSERT_TRUE(merger.RunPass(Request("AB12-3A", TargetRule::kB, 5), Adding("S"), &outcome).ok());
  // Sample 3A was reached by both passes: two targets, one sample. The added lines are L1, L2 and
  // S.
  EXPECT_EQ(merger.targets_changed(), 2u);
  EXPECT_EQ(merger.samples_changed(), 1u);
  EXPECT_EQ(merger.lines_added(), 3u);

  auto unchanged = [](const MergeTarget& t, MergeResult* r) {
    r->sample_line = std::string(t.line);
    return Status::Ok();
  };
  ASSERT_TRUE(merger.RunPass(Request("AB12-3B", TargetRule::kB, 5), unchanged, &outcome).ok());
  // The pass does find sample 3B, so it counts as merged in the outcome, yet the three totals stay
  // where they were because the line came back unchanged.
  EXPECT_EQ(outcome.merged, 1);
  EXPECT_EQ(merger.targets_changed(), 2u);
  EXPECT_EQ(merger.samples_changed(), 1u);
  EXPECT_EQ(merger.lines_added(), 3u);
}

// The model the merger is compared with. It holds the lines without their line ends, and a pass
// replaces the whole list, so inserted lines are ordinary lines for the next pass. It keeps no
// index that could go stale.
struct Reference {
  std::vector<std::string> lines;

  int Pass(const PassRequest& request, const MergeAction& action) {
    std::vector<std::string> next;
    // Collection and block start out unknown in each pass and are learned again from the top.
    // Samples above the first collection or block line are thereby no targets.
    std::string collection;
    bool have_collection = false;
    std::optional<std::int32_t> block;
    int merged = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Fields are compared by their first 20 characters at most.
      std::string f1 = ScannedField(1, line).substr(0, 20);
      std::string f2 = ScannedField(2, line).substr(0, 20);
      RecordKind kind = ClassifyRecord(f1);
      if (kind == RecordKind::kCollection) {
        collection = f2.substr(0, 2);
        // Kept apart from the code because a col line without a second field still opens a
        // collection, whose code is then empty.
        have_collection = true;
      }
      if (kind == RecordKind::kBlock) block = BlockNumber(LeadingNumber(f2));
      bool placeholder = IsPlaceholder(ScannedField(request.placeholder_field, line).substr(0, 20));
      // The order of the tests matters: `block` and `request.key.block` are checked for a value
      // before they are dereferenced further on.
      bool target = kind == RecordKind::kSample &&
                    (request.rule == TargetRule::kB || placeholder) && have_collection && block &&
                    request.key.block && request.key.collection == collection &&
                    *request.key.block == *block && request.key.sample == f2;
      std::optional<Field6Layout> layout;
      // Under rule A a line without the field 6 layout is kept as it is and not counted, which
      // matches `merged` in the outcome. Rule B needs no layout.
      if (target && request.rule == TargetRule::kA) {
        layout = FindField6Layout(line, ScanLineFields(line, 6));
        target = layout.has_value();
      }
      if (!target) {
        next.push_back(line);
        continue;
      }
      MergeTarget t;
      // `line` refers into `lines`, which stays untouched until the loop is done, since results
      // are gathered in `next`. Line number, layout flag and lines under the target are not filled
      // in, so an action run against this model may rely on the line, the placeholder flag and,
      // for rule A, the field 6 layout.
      t.line = line;
      t.placeholder = placeholder;
      if (layout) t.field6 = *layout;
      MergeResult r;
      EXPECT_TRUE(action(t, &r).ok());
      next.push_back(r.sample_line);
      next.insert(next.end(), r.measurement_lines.begin(), r.measurement_lines.end());
      ++merged;
    }
    lines = next;
    return merged;
  }
};

// The index is built from pieces of the text scanned on their own; small
// pieces put boundaries everywhere (within CR LF pairs, before the first
// collection or block line of a piece).
class MergerPiecesTest : public ::testing::TestWithParam<std::size_t> {};

// The size is handed to the Merger constructor as its third argument, and each TEST_P below runs
// once per size.
INSTANTIATE_TEST_SUITE_P(ScanPieces, MergerPiecesTest,
                         ::testing::Values(Merger::kScanPiece, 1, 7, 50, 150, 500));

TEST_P(MergerPiecesTest, AgreesWithRewritingTheWholeFileForEveryPass) {
  // The fixed seed repeats the same draws on each run, so a round reported as failing can be run
  // again.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  const char* collections[] = {"AB", "XY", "ABC"};
  const char* codes[] = {"1", "2", "3A", "3a", ""};
  const char* placeholders[] = {"xxx", "XXX", "Xxx", "SI"};
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) {
      // Half of the draws (3, 4 and 5) give sample lines. With few collections, blocks and codes
      // to choose from, many keys occur several times and many passes find a target.
      switch (pick(6)) {
        case 0:
          lines.push_back(std::string("col ") + collections[pick(3)]);
          break;
        case 1:
          lines.push_back("blo " + std::to_string(pick(3) + 11));
          break;
        case 2:
          lines.push_back("\"LAV\" \"x\" 1,2 3");
          break;
        default:
          lines.push_back(std::string("amo ") + codes[pick(5)] + " 1 2 \"" + placeholders[pick(4)] +
                          "\" \"" + placeholders[pick(4)] + "\",0,0 \"" + placeholders[pick(4)] +
                          "\",0,0");
      }
    }
    Reference reference{lines};
    // Files edited on other systems: any mix of line ends, sometimes no
    // line end after the last line, sometimes old text after a Ctrl-Z.
    const char* ends[] = {"\r\n", "\n", "\r"};
    std::string input;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      input += lines[i];
      // Even rounds use CR LF throughout, odd rounds mix the three kinds. None of these lines is
      // empty, so a lone CR is not followed directly by the LF of the next line; the two would be
      // read as one line end and a line would be lost.
      if (i + 1 < lines.size() || pick(4) != 0) input += ends[round % 2 ? pick(3) : 0];
    }
    const std::string trailer = pick(3) == 0 ? "\x1a"
                                               "old \r\n text"
                                             : "";
    Merger merger(input + trailer, "dados", GetParam());
    for (int pass = 0; pass < 30; ++pass) {
      // pick(4) leaves out the last code, the empty one, so each name asked for has a sample code.
      std::string name =
          std::string(pick(2) ? "AB" : "XY") + std::to_string(pick(3) + 11) + "-" + codes[pick(4)];
      TargetRule rule = pick(2) ? TargetRule::kA : TargetRule::kB;
      int field = rule == TargetRule::kA ? 6 : (pick(2) ? 5 : 9);
      // The pass number goes into the written text, so lines put in by different passes can be
      // told apart and a wrong order shows in the output.
      std::string tag = std::to_string(pass);
      MergeAction action = [&, tag, rule](const MergeTarget& t, MergeResult* r) {
        // Under rule B the "*" records the placeholder flag in the text, so a wrong flag makes the
        // outputs differ as well.
        r->sample_line = rule == TargetRule::kA
                             ? SpliceField6(t.line, t.field6, "P" + tag + "\",1,2")
                             : std::string(t.line) + (t.placeholder ? "*" : "");
        r->measurement_lines = {"\"SUS\" \"" + tag + "a\" 1", "\"SUS\" \"" + tag + "b\" 2"};
        return Status::Ok();
      };
      PassOutcome outcome;
      ASSERT_TRUE(merger.RunPass(Request(name, rule, field), action, &outcome).ok());
      ASSERT_EQ(outcome.merged, reference.Pass(Request(name, rule, field), action))
          << "pass " << pass;
    }
    // Compared once after all 30 passes: the counts are checked pass by pass, the text as the sum
    // of them.
    ASSERT_EQ(Output(merger), Join(reference.lines) + trailer) << "round " << round;
  }
}

TEST_P(MergerPiecesTest, LineNumbersAndLineEndsAreThoseOfTheWholeFile) {
  // Sample line k names sample code k; line numbers as a text editor counts them.
  const std::string text =
      "head\r\namo 1 x\r\ncol AB\r\namo 2 1 2 \"xxx\" \"xxx\",0,0\r\nblo 12\n"
      "amo 3 1 2 \"xxx\" \"xxx\",0,0\r\r\n\"LAV\" 1\ramo 4 1 2 \"xxx\" \"xxx\",0,0\n\n"
      "col XY\r\namo 5 1 2 \"xxx\" \"xxx\",0,0\r\nblo 12\r\namo 6 1 2 \"xxx\" \"xxx\",0,0";
  Merger merger(text, "dados", GetParam());
  EXPECT_EQ(merger.line_count(), 14u);
  // Unchanged, every line comes back with CR LF, the last one too.
  std::string expected;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    expected += text.substr(at, end - at) + "\r\n";
    // CR LF is skipped as one line end. For the last line `end` is the size of the text; compare
    // accepts that position and finds nothing, so `at` moves past the end and the loop stops.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  EXPECT_EQ(Output(merger), expected);
  struct Case {
    const char* name;
    std::vector<std::size_t> lines;  // the target lines' numbers; none for no target
  };
  // Sample 1 stands before any collection, 2 before any block; a new
  // collection keeps the block it follows (sample 5).
  const Case cases[] = {{"AB12-1", {}},  {"AB12-2", {}},   {"AB12-3", {6}},
                        {"AB12-4", {9}}, {"XY12-5", {12}}, {"XY12-6", {14}}};
  // The cases share one merger. That works because the action gives each line back and inserts
  // nothing.
  for (const Case& c : cases) {
    std::vector<std::size_t> seen;
    PassOutcome outcome;
    ASSERT_TRUE(merger
                    .RunPass(
                        Request(c.name, TargetRule::kB, 5),
                        [&](const MergeTarget& t, MergeResult* r) {
                          seen.push_back(t.line_number);
                          r->sample_line = std::string(t.line);
                          return Status::Ok();
                        },
                        &outcome)
                    .ok());
    EXPECT_EQ(seen, c.lines) << c.name << " with pieces of " << GetParam();
  }
}

// Lines of unusual shapes (leading separators, quotes in the first fields,
// codes glued to other text): the shortcuts for common shapes must read
// them exactly as the general scan does.
TEST(MergerTest, OddLineShapesAreReadAsTheGeneralScanReadsThem) {
  std::mt19937 rng(11);
  auto pick = [&](std::size_t n) { return rng() % n; };
  const char* pieces[] = {"amo", "AMO", "col",         "COL", "blo", "bpc", "cil",
                          "BPB", "AB",  "12",          "3A",  " ",   ",",   "\"",
                          "x",   "xxx", "\"xxx\",0,0", "-",   "1e3", "\t"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
      std::string line;
      // Joins 0 to 6 pieces without anything between them, so codes run into quotes, numbers and
      // separators. The line can also come out empty.
      for (std::size_t k = pick(7); k-- > 0;) line += pieces[pick(std::size(pieces))];
      // Keep some lines in the shapes that can become targets.
      if (pick(3) == 0) line = std::string(pick(2) ? "col AB" : "blo 12") + line;
      // This may be added to a line that already got a col or blo prefix. The prefix then ends up
      // glued behind the last 0 of field 6, in the place where the splice has to find the end.
      if (pick(3) == 0) line = "amo 3A 1 2 \"xxx\" \"xxx\",0,0" + line;
      lines.push_back(line);
      // The first three fields are compared directly, so a misread field is reported with its line
      // before it shows up as a wrong merge.
      for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(std::string(ExtractField(n, line)), ScannedField(n, line)) << "[" << line << "]";
      }
    }
    Reference reference{lines};
    Merger merger(Join(lines), "dados");
    // Besides the usual key there is one without a sample code and one for block 0, the number a
    // block line gets when its second field does not start with digits.
    for (const char* name : {"AB12-3A", "AB12-", "AB0-3A"}) {
      for (TargetRule rule : {TargetRule::kA, TargetRule::kB}) {
        MergeAction action = [rule](const MergeTarget& t, MergeResult* r) {
          r->sample_line = rule == TargetRule::kA ? SpliceField6(t.line, t.field6, "M\",1,2")
                                                  : std::string(t.line);
          r->measurement_lines = {"\"SUS\" \"x\" 1"};
          return Status::Ok();
        };
        PassOutcome outcome;
        ASSERT_TRUE(
            merger.RunPass(Request(name, rule, rule == TargetRule::kA ? 6 : 5), action, &outcome)
                .ok());
        ASSERT_EQ(outcome.merged,
                  reference.Pass(Request(name, rule, rule == TargetRule::kA ? 6 : 5), action))
            << "round " << round << " " << name;
      }
    }
    // Join ends each line with CR LF here; with lone CR or LF ends, the empty lines this test
    // makes could merge with a neighbour.
    ASSERT_EQ(Output(merger), Join(reference.lines)) << "round " << round;
  }
}

}  // namespace
}  // namespace pelotran
