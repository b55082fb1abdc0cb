// Susceptibility series (MS...) and anisotropy series (AMS...) of the
// laboratory's susceptibility meter, and the sample codes of its numbers.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "importer_test_support.h"
#include "importers/importers.h"
#include "importers/susceptibility_lines.h"
#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::DataFileOf;
using testing_support::ImportFile;
using testing_support::ImportRun;
using testing_support::MemoryFileSystem;
using testing_support::Place;
using testing_support::ReadBytes;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The word amo, the code and the two fixed numbers are fields 1 to 4, so `fields` begins at field
// 5. Left to its default, fields 5, 6 and 9 hold the placeholder xxx. A test passes its own text
// to spell a line already filled in, or the line expected after the merge.
std::string Amo(const std::string& code,
                const std::string& fields = testing_support::kWaitingFields) {
  return "amo " + code + " 5.0 10.0 " + fields;
}

std::string Data(const std::vector<std::string>& block16) {
  return DataFileOf({"col PA \"Pantano Grande\"", "blo 15", Amo("A1"), "blo 16 \"afloramento 4\""},
                    block16, {"col RS", "blo 16", Amo("A1")});
}

// Passes its arguments on unchanged, so `contents` must already carry its line ends. The name is
// input too: the importers take the collection and the series number from it, so MSPA.001 gives PA
// and "001", and AMSPA.002 gives PA and "002".
ImportRun RunSeries(const Importer& import, const std::string& name, const std::string& contents,
                    const std::string& data) {
  return ImportFile(import, name, contents, data);
}

// The notice of a sample no line of the data file has; `key` is how the
// notice shows the sample's key, when it has one.
std::string NotInDataFile(const std::string& what, const std::string& data_file,
                          const std::string& key = "") {
  // An empty `key` drops the whole parenthesis, which is the form expected for a sample number
  // that has no code and so no key to show.
  return "PELOTRAN: aviso: nada arquivado de " + what + ": amostra nao encontrada em " + data_file +
         (key.empty() ? "" : " (colecao " + key + ")");
}

// The code is the character n/10 places after '@', followed by the digit n%10. For 35 that is
// '@'+3 = 'C' and 5, giving C5; below 10 the letter stays '@', so 7 gives @7. The letters run on
// past Z: 639 needs 64+63 = 127 and 1919 needs 64+191 = 255.
TEST(DecodeSampleNumberTest, TensBecomeALetter) {
  struct Case {
    int number;
    std::string code;
  };
  // The last two codes are written as two adjacent literals because a hex escape takes in every
  // hex digit after it: "\x7f9" would be one escape, not the character 7f followed by a 9.
  const Case cases[] = {
      {12, "A2"},
      {35, "C5"},
      {10, "A0"},
      {120, "L0"},
      {269, "Z9"},
      {7, "@7"},
      {0, "@0"},
      {20, "B0"},
      {100, "J0"},
      {241, "X1"},
      {639,
       "\x7f"
       "9"},
      {1919,
       "\xff"
       "9"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> code = DecodeSampleNumber(c.number);
    ASSERT_TRUE(code.has_value()) << c.number;
    EXPECT_EQ(*code, c.code) << c.number;
  }
  // Numbers whose letter would leave the 8-bit characters, and negative ones
  // (which would take the code of their absolute value), have no code.
  for (int number : {-1, -5, -12, 1920, 9999, 32767, 65548, -2147483647 - 1, 2147483647}) {
    // 1920 is the first number too large, since 64+192 = 256 no longer fits in 8 bits. The lowest
    // 32-bit integer is tried as well because its absolute value does not fit in the same type.
    EXPECT_FALSE(DecodeSampleNumber(number).has_value()) << number;
  }
}

TEST(SusceptibilitySeriesTest, MergesEverySampleOfTheFile) {
  // The file is a count, a unit line, then block, sample number and susceptibility for each
  // sample. Numbers 11 and 12 decode to A1 and A2, and the SI values are scaled on the way: 0.001
  // becomes 79.577 and 0.00012 becomes 9.549.
  ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                          CrLf({"2", "SI", "16", "11", "0.001", "16", "12", "0.00012"}),
                          Data({Amo("A1"), Amo("A2"), "\"SUS\" \"000\" 77.1"}));
  ASSERT_TRUE(r.status.ok()) << r.status.number();
  // Each new SUS line goes directly under its sample line, so on A2 it lands above the SUS line
  // that was there already. The older line is neither replaced nor moved, and its "000" keeps it
  // apart from the "001" of this file.
  EXPECT_EQ(r.data_file,
            Data({Amo("A1", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"), "\"SUS\" \"001\" 79.577",
                  Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"), "\"SUS\" \"001\" 9.549",
                  "\"SUS\" \"000\" 77.1"}));
  EXPECT_EQ(r.screen, "\nMSPA.001, contendo:\t\tPA16-A1 \tPA16-A2 \t");
  EXPECT_TRUE(r.notices.empty());
  // Two samples are merged from a single read of the series file.
  EXPECT_EQ(r.reads["med/MSPA.001"], 1);
}

// SI counts as a whole word in one case, SI or si; blanks, a quote or a comma may border it, while
// SIU and the mixed Si do not match. Anything else, an empty line included, selects the plain
// factor of a million, so 0.001 is written as 1000 instead of 79.577.
TEST(SusceptibilitySeriesTest, UnitLineChoosesTheFactor) {
  struct Case {
    std::string unit;
    double value;
    const char* written;
  };
  const Case cases[] = {
      {"SI", 0.001, "79.577"},
      {"si", 0.001, "79.577"},
      {"SI extra text", 0.001, "79.577"},
      {"  SI,cgs", 0.001, "79.577"},
      {"\"SI\"", 0.001, "79.577"},
      {"Si", 0.001, "1000"},
      {"sI", 0.001, "1000"},
      {"cgs", 0.00015, "150"},
      {"", 0.00015, "150"},
      {"SIU", 0.001, "1000"},
      // only the first 20 characters of the unit line count
      {std::string(20, ' ') + "SI", 0.001, "1000"},
      {std::string(18, ' ') + "SI", 0.001, "79.577"},
  };
  // Eighteen blanks put SI at characters 19 and 20, the last that count; twenty blanks push it
  // past the limit. The comparison with 0.001 is exact because both sides come from the same
  // literal, and a case with a third value would need its own text here.
  for (const Case& c : cases) {
    // An empty unit line is the line after the count, not skipped.
    std::string file = "1 amostra\r\n" + c.unit + "\r\n16\r\n12\r\n" +
                       (c.value == 0.001 ? "0.001" : "0.00015") + "\r\n";
    ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001", file, Data({Amo("A2")}));
    ASSERT_TRUE(r.status.ok()) << c.unit;
    EXPECT_EQ(r.data_file, Data({Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"),
                                 std::string("\"SUS\" \"001\" ") + c.written}))
        << c.unit;
  }
}

TEST(SusceptibilitySeriesTest, NumbersAreTokensOnTheirOwnLines) {
  // Blank lines before a number are passed over, text after a token on its
  // line is ignored, any line end will do, and a Ctrl-Z ends the text.
  const std::string contents =
      "\r\n  1  amostras\n SI (volume)\r\n\r\n $10 bloco\r12 x\r\n"
      "1E-3 ignorado\r\n\x1a"
      "lixo";
  // The tokens read are 1, SI, $10, 12 and 1E-3. The dollar sign marks hexadecimal, so the block
  // is 16, and a lone carriage return separates it from the sample number 12. The blank line
  // between unit and block is skipped, though an empty line in the place of the unit would itself
  // be the unit.
  ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001", contents, Data({Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file,
            Data({Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"), "\"SUS\" \"001\" 79.577"}));
}

// The heading still reaches the screen, but the sample present in the file is neither filed nor
// reported. A negative count must behave like zero and must not wrap round to a large number of
// passes.
TEST(SusceptibilitySeriesTest, CountOfZeroOrLessRunsNoPass) {
  for (const char* count : {"0", "-3", "-32768"}) {
    const std::string data = Data({Amo("A2")});
    ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                            CrLf({count, "SI", "16", "12", "0.001"}), data);
    ASSERT_TRUE(r.status.ok()) << count;
    EXPECT_EQ(r.data_file, data) << count;
    EXPECT_EQ(r.screen, "\nMSPA.001, contendo:\t\t") << count;
    EXPECT_TRUE(r.notices.empty()) << count;
  }
}

// A placeholder is xxx or XXX inside quotes, with blanks around it allowed; xxX is taken for a
// name and kept. The SUS line is filed whether or not field 5 changes. In the third case the two
// blanks after the field also come out as one.
TEST(SusceptibilitySeriesTest, FieldFiveRewrite) {
  struct Case {
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {Amo("A2", "\"XXX\" \"xxx\",0,0 \"xxx\",0,0"), Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0")},
      // an instrument already named: kept, the SUS line still goes in
      {Amo("A2", "\"MINISEP\" \"xxx\",0,0 \"xxx\",0,0"),
       Amo("A2", "\"MINISEP\" \"xxx\",0,0 \"xxx\",0,0")},
      {Amo("A2", "\" xxx  \"  \"MOLSPIN\",45,30 \"xxx\",0,0"),
       Amo("A2", "\"SI\" \"MOLSPIN\",45,30 \"xxx\",0,0")},
      {Amo("A2", "\"xxX\" \"XXX\",0,0 \"XXX\",0,0"), Amo("A2", "\"xxX\" \"XXX\",0,0 \"XXX\",0,0")},
  };
  for (const Case& c : cases) {
    // A value of 1 shows the SI factor to three decimals, 79577.285. One million divided by 4 pi
    // at full precision would give 79577.472, so changing the constant breaks this line even where
    // smaller values still round alike.
    ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                            CrLf({"1", "SI", "16", "12", "1"}), Data({c.before}));
    ASSERT_TRUE(r.status.ok()) << c.before;
    EXPECT_EQ(r.data_file, Data({c.after, "\"SUS\" \"001\" 79577.285"})) << c.before;
    EXPECT_TRUE(r.notices.empty());
  }
  // Only field 5: not a sample code X1, nor placeholders in fields 6 and 9.
  for (const char* field5 : {"xxx", "SI"}) {
    // Number 241 decodes to X1, so the line has capital X in its code and in field 6, and a search
    // for the placeholder over the whole line could hit the wrong place. With field 5 already SI
    // the sample line comes back as it was.
    const std::string before = "amo X1 1 2 \"" + std::string(field5) + "\" \"XXX\",0,0 \"xxx\",0,0";
    ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                            CrLf({"1", "cgs", "16", "241", "2"}), Data({before}));
    ASSERT_TRUE(r.status.ok());
    EXPECT_EQ(r.data_file,
              Data({"amo X1 1 2 \"SI\" \"XXX\",0,0 \"xxx\",0,0", "\"SUS\" \"001\" 2000000"}))
        << before;
  }
  // A field 5 placeholder outside the layout is kept, with a notice.
  const std::string odd = "amo A2 1 2 xxx \"xxx\",0,0";
  ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                          CrLf({"1", "cgs", "16", "12", "2"}), Data({odd}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, Data({odd, "\"SUS\" \"001\" 2000000"}));
  EXPECT_EQ(r.notices, std::vector<std::string>{
                           "PELOTRAN: aviso: linha 5 de dados.txt fora do formato do campo "
                           "5; campo 5 mantido, linha SUS de PA16-A2 em MSPA.001 arquivada"});
}

// One record of the series serves both lines coded A2, and the name appears on the screen once for
// each line filled. The second SUS line goes under the second sample line, after the LAV line that
// belongs to the first.
TEST(SusceptibilitySeriesTest, TwoLinesWithOneCodeBothReceiveLines) {
  ImportRun r =
      RunSeries(SusceptibilitySeriesImporter(), "MSPA.001", CrLf({"1", "cgs", "16", "12", "2"}),
                Data({Amo("A2"), "\"LAV\" \"NRM\" 1,2 3", Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  const std::string filled = Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0");
  EXPECT_EQ(r.data_file, Data({filled, "\"SUS\" \"001\" 2000000", "\"LAV\" \"NRM\" 1,2 3", filled,
                               "\"SUS\" \"001\" 2000000"}));
  EXPECT_EQ(r.screen, "\nMSPA.001, contendo:\t\tPA16-A2 \tPA16-A2 \t");
}

// The wide numbers show that keys are compared at full width: 65548 is 65536+12 and 65552 is
// 65536+16, so a cut to 16 bits would find sample A2 of block 16. The four misses come first, and
// the fifth sample, in block 15, is still filed after them.
TEST(SusceptibilitySeriesTest, SamplesThatMatchNothingAreReported) {
  // Sample 13 is not in the data file; -2 and 65548 have no code (65548
  // would be 12 if cut to 16 bits); block 65552 is not block 16.
  ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                          CrLf({"5", "cgs", "16", "13", "1", "16", "-2", "1", "16", "65548", "1",
                                "65552", "12", "1", "15", "11", "1"}),
                          Data({Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file,
            CrLf({"col PA \"Pantano Grande\"", "blo 15",
                  Amo("A1", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"), "\"SUS\" \"001\" 1000000",
                  "blo 16 \"afloramento 4\"", Amo("A2"), "col RS", "blo 16", Amo("A1")}));
  EXPECT_EQ(r.screen, "\nMSPA.001, contendo:\t\tPA15-A1 \t");
  // Notices follow the order of the samples in the file. The short name cuts block 65552 to 6555
  // and then the whole name to eight characters, losing the 2 of A2; the key in parentheses keeps
  // both in full.
  EXPECT_EQ(
      r.notices,
      (std::vector<std::string>{
          NotInDataFile("PA16-A3 em MSPA.001", "dados.txt", "PA, bloco 16, amostra A3"),
          // A number without a code has no key: the notice names the number.
          NotInDataFile("PA16--2 em MSPA.001", "dados.txt"),
          NotInDataFile("PA16-65548 em MSPA.001", "dados.txt"),
          NotInDataFile("PA6555-A em MSPA.001", "dados.txt", "PA, bloco 65552, amostra A2")}));
}

// AB1234-A2 has nine characters and the screen shows eight. The cut affects the display alone,
// since the sample is still found by its full code A2. A susceptibility of zero is filed like any
// other, written as 0.
TEST(SusceptibilitySeriesTest, FourDigitBlockNameIsCutOnScreen) {
  ImportRun r =
      RunSeries(SusceptibilitySeriesImporter(), "MSAB.001", CrLf({"1", "SI", "1234", "12", "0"}),
                CrLf({"col AB", "blo 1234", Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.screen, "\nMSAB.001, contendo:\t\tAB1234-A \t");
  EXPECT_EQ(r.data_file, CrLf({"col AB", "blo 1234", Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"),
                               "\"SUS\" \"001\" 0"}));
}

TEST(SusceptibilitySeriesTest, FileEndingEarly) {
  // Sample 2 stops after its block number: its sample number reads 0 (code
  // @0, which no sample line carries). Sample 3 is not in the file at all.
  ImportRun r =
      RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                CrLf({"3", "cgs", "16", "12", "0.00015", "16"}) + "\r\n\r\n", Data({Amo("A2")}));
  // An early end is not an error: sample 1 stays filed and the run succeeds. Sample 2 has at least
  // its block, so it gets a pass of its own with zero for the missing numbers, while sample 3 has
  // nothing left and ends the loop.
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file,
            Data({Amo("A2", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"), "\"SUS\" \"001\" 150"}));
  EXPECT_EQ(r.screen, "\nMSPA.001, contendo:\t\tPA16-A2 \t");
  EXPECT_EQ(r.notices,
            (std::vector<std::string>{
                NotInDataFile("PA16-@0 em MSPA.001", "dados.txt", "PA, bloco 16, amostra @0"),
                "PELOTRAN: aviso: MSPA.001 termina antes da amostra 3 de 3; nada arquivado das "
                "amostras que faltam"}));
  // A huge count with one sample costs one pass, not two billion.
  r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                CrLf({"2147483647", "cgs", "16", "12", "1"}), Data({Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.notices, std::vector<std::string>{"PELOTRAN: aviso: MSPA.001 termina antes da "
                                                "amostra 2 de 2147483647; nada arquivado das "
                                                "amostras que faltam"});
}

TEST(SusceptibilitySeriesTest, BadTokenStopsTheRun) {
  // The error names the line and the token, and whether a whole number
  // was due (no decimal-comma hint for those).
  struct Case {
    const char* what;
    std::string contents;
    const char* place;
    NumberKind kind;
  };
  const Case cases[] = {
      {"count", CrLf({"dois", "SI"}), "line 1 \"dois\"", NumberKind::kWhole},
      {"block", CrLf({"1", "SI", "16a", "12", "1"}), "line 3 \"16a\"", NumberKind::kWhole},
      {"sample number", CrLf({"1", "SI", "16", "1,5", "1"}), "line 4 \"1,5\"", NumberKind::kWhole},
      {"value", CrLf({"1", "SI", "16", "12", "0,001"}), "line 5 \"0,001\"", NumberKind::kReal},
      {"second sample", CrLf({"2", "SI", "16", "11", "1", "16", "12", "1..2"}), "line 8 \"1..2\"",
       NumberKind::kReal},
      {"number beyond 32 bits", CrLf({"1", "SI", "4294967296", "12", "1"}), "line 3 \"4294967296\"",
       NumberKind::kWhole},
      // The rest of a value's line is skipped and an empty line passed over:
      // the value is four lines on from the block.
      {"after a block with a comment and an empty line",
       CrLf({"1", "SI", "16 bloco", "", "12", "x"}), "line 6 \"x\"", NumberKind::kReal},
  };
  for (const Case& c : cases) {
    ImportRun r =
        RunSeries(SusceptibilitySeriesImporter(), "MSPA.001", c.contents, Data({Amo("A2")}));
    EXPECT_EQ(r.status.number(), kErrBadNumber) << c.what;
    // The status carries the path with its directory, unlike the screen and the notices, which
    // show the bare name.
    EXPECT_EQ(r.status.file(), "med/MSPA.001") << c.what;
    EXPECT_EQ(Place(r.status), c.place) << c.what;
    EXPECT_EQ(r.status.token_kind(), c.kind) << c.what;
  }
  // A value too large to write stops it only when written, and names its
  // line.
  ImportRun r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001",
                          CrLf({"1", "SI", "16", "12", "1e999"}), Data({Amo("A2")}));
  EXPECT_EQ(r.status.number(), kErrBadNumber);
  EXPECT_EQ(Place(r.status), "line 5 \"1e999\" not finite");
  // The same 1e999 under number 13, which no line of the data file matches, passes without error:
  // the value is checked for being finite when it is written, not when it is read.
  r = RunSeries(SusceptibilitySeriesImporter(), "MSPA.001", CrLf({"1", "SI", "16", "13", "1e999"}),
                Data({Amo("A2")}));
  EXPECT_TRUE(r.status.ok());
}

TEST(SusceptibilitySeriesTest, MissingFileStopsTheRun) {
  MemoryFileSystem fs;
  // Goes to RunImporter with an empty file system, because ImportFile would supply the very file
  // that has to be absent.
  ImportRun r = RunImporter(SusceptibilitySeriesImporter(), "med/", "MSPA.001", Data({}), fs);
  EXPECT_EQ(r.status.number(), kErrFileNotFound);
  EXPECT_EQ(r.status.file(), "med/MSPA.001");
}

// A sample takes eleven numbers: block, sample number and three groups of three. The count line is
// derived from that, so 22 numbers give "2". The list must be a multiple of eleven; integer
// division would drop a remainder from the count. Files that end early are therefore written out
// by hand in their test.
std::string AmsFile(const std::string& unit, const std::vector<std::string>& samples) {
  std::vector<std::string> lines = {std::to_string(samples.size() / 11), unit};
  lines.insert(lines.end(), samples.begin(), samples.end());
  return CrLf(lines);
}

// The third group read is the first one written. The first two numbers of a group keep one decimal
// and the susceptibility three, with trailing zeros dropped: 12.34 becomes 12.3, and 0.0009 in SI
// becomes 71.62. The smallest value, 0.0000001, still leaves 0.008.
TEST(AnisotropySeriesTest, GroupsAreWrittenInReverseOrder) {
  ImportRun r = RunSeries(
      AnisotropySeriesImporter(), "AMSPA.002",
      AmsFile("SI", {"16",  "11",  "12.34",  "-5.67", "0.00123", "100",      "20", "0.001",
                     "200", "-30", "0.0009", "16",    "12",      "1",        "2",  "0",
                     "3",   "4",   "0",      "5",     "6",       "0.0000001"}),
      Data({Amo("A1"), Amo("A2", "\"xxx\" \"xxx\",0,0 \"MINISEP\",1,0.2")}));
  ASSERT_TRUE(r.status.ok()) << r.status.number();
  EXPECT_EQ(r.data_file, Data({Amo("A1", "\"xxx\" \"xxx\",0,0 \"SI\",999,999"),
                               "\"ANI\" \"002\" 200,-30,71.62 100,20,79.577 12.3,-5.7,97.88",
                               // field 9 filled: kept; field 5 keeps its placeholder
                               Amo("A2", "\"xxx\" \"xxx\",0,0 \"MINISEP\",1,0.2"),
                               "\"ANI\" \"002\" 5,6,0.008 3,4,0 1,2,0"}));
  EXPECT_EQ(r.screen, "\nAMSPA.002, contendo:\t\tPA16-A1 \tPA16-A2 \t");
  EXPECT_TRUE(r.notices.empty());
}

// With the cgs factor of a million, 0.000123 is written as 123, while the 350.0 beside it only
// loses its empty decimal. The factor must reach the third number of each group and no other.
TEST(AnisotropySeriesTest, OnlyTheSusceptibilitiesAreScaled) {
  ImportRun r = RunSeries(
      AnisotropySeriesImporter(), "AMSPA.002",
      AmsFile("cgs", {"16", "12", "350.0", "10.0", "0.000123", "1", "2", "0.5", "3", "4", "1.5"}),
      Data({Amo("A2")}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, Data({Amo("A2", "\"xxx\" \"xxx\",0,0 \"SI\",999,999"),
                               "\"ANI\" \"002\" 3,4,1500000 1,2,500000 350,10,123"}));
}

// Field 9 is replaced together with its two numbers, which become 999,999, and text after it such
// as "fragil" survives. The other cases leave the layout, one by a missing quote and one by blanks
// where field 6 needs commas; their line stays as it was while the ANI line is still filed.
TEST(AnisotropySeriesTest, FieldNineRewrite) {
  struct Case {
    std::string before;
    std::string after;
    bool notice;
  };
  const Case cases[] = {
      {"amo A2 1 2 \"SI\" \"MOLSPIN\",45,30 \" XXX\",0,0 \"fragil\"",
       "amo A2 1 2 \"SI\" \"MOLSPIN\",45,30 \"SI\",999,999 \"fragil\"", false},
      {"amo A2 1 2 \"xxx\" \"xxx\",0,0 xxx,0,0", "amo A2 1 2 \"xxx\" \"xxx\",0,0 xxx,0,0", true},
      {"amo A2 1 2 \"xxx\" \"xxx\" 0 0 \"xxx\",0,0", "amo A2 1 2 \"xxx\" \"xxx\" 0 0 \"xxx\",0,0",
       true},
  };
  for (const Case& c : cases) {
    ImportRun r =
        RunSeries(AnisotropySeriesImporter(), "AMSPA.002",
                  AmsFile("cgs", {"16", "12", "1", "2", "0", "3", "4", "0", "5", "6", "0"}),
                  Data({c.before}));
    ASSERT_TRUE(r.status.ok()) << c.before;
    EXPECT_EQ(r.data_file, Data({c.after, "\"ANI\" \"002\" 5,6,0 3,4,0 1,2,0"})) << c.before;
    EXPECT_EQ(r.notices.size(), c.notice ? 1u : 0u) << c.before;
    if (c.notice) {
      EXPECT_EQ(r.notices[0],
                "PELOTRAN: aviso: linha 5 de dados.txt fora do formato do campo 9; campo 9 "
                "mantido, linha ANI de PA16-A2 em AMSPA.002 arquivada");
    }
  }
}

TEST(AnisotropySeriesTest, FileEndingEarlyAndBadToken) {
  const std::string data = Data({Amo("A2")});
  // The file stops after two numbers of the first group. That sample is still filed, with zeros
  // for what is missing, and the reversed order puts the partial group 1,2,0 last. The notice
  // concerns sample 2, of which nothing was read.
  ImportRun r = RunSeries(AnisotropySeriesImporter(), "AMSPA.002",
                          CrLf({"2", "SI", "16", "12", "1", "2"}), data);
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, Data({Amo("A2", "\"xxx\" \"xxx\",0,0 \"SI\",999,999"),
                               "\"ANI\" \"002\" 0,0,0 0,0,0 1,2,0"}));
  EXPECT_EQ(r.notices, std::vector<std::string>{"PELOTRAN: aviso: AMSPA.002 termina antes da "
                                                "amostra 2 de 2; nada arquivado das amostras que "
                                                "faltam"});
  r = RunSeries(AnisotropySeriesImporter(), "AMSPA.002",
                CrLf({"1", "SI", "16", "12", "1", "2", "3", "4", "5", "6", "7", "8", "nove"}),
                data);
  EXPECT_EQ(r.status.number(), kErrBadNumber);
  EXPECT_EQ(r.status.file(), "med/AMSPA.002");
  EXPECT_EQ(Place(r.status), "line 13 \"nove\"");
  // A susceptibility too large once in the unit of the data file (SI
  // values are multiplied by about 80000) names its own line.
  r = RunSeries(AnisotropySeriesImporter(), "AMSPA.002",
                CrLf({"1", "SI", "16", "12", "1", "2", "3", "4", "5", "1e308", "7", "8", "9"}),
                data);
  EXPECT_EQ(r.status.number(), kErrBadNumber);
  EXPECT_EQ(Place(r.status), "line 10 \"1e308\" not finite");
}

TEST(AnisotropySeriesTest, OnlyNamesBeginningAmsAreAnisotropySeries) {
  const DispatchRow* row = ChooseImporter(MakeFoundFile("med/", "AMXY.003"));
  EXPECT_EQ(row, nullptr);
  row = ChooseImporter(MakeFoundFile("med/", "AMSPA.002"));
  ASSERT_NE(row, nullptr);
  // Compares addresses, which requires the accessor to return a reference to the same object at
  // each call.
  EXPECT_EQ(&row->importer, &AnisotropySeriesImporter());
}

// The built program, as the technician runs it after a session.
TEST(SusceptibilityProgramTest, SessionOfThreeFiles) {
  // The three runs build on one another: each reads the DADOS.TXT the run before it left behind,
  // so their order decides the order of the lines expected at the end.
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  WriteBytes(dir / "DADOS.TXT", CrLf({"col PA \"Pantano Grande\"", "blo 15", Amo("1A"), Amo("1B"),
                                      "blo 16", Amo("A1"), Amo("A2"), "\"SUS\" \"000\" 77.1"}));
  WriteBytes(dir / "med/LOTE01.SUS",
             CrLf({"MINISEP lote 01", "sus PA15-1A NRM 0.0012345",
                   "ani PA15-1A AMS 1.012 0.15 350 10 1.0234 80 5 0.998 170 -78.9 0.9786",
                   "sus PA15-1B NRM 0.0009", "sus PA15-9C NRM 0.0011"}));
  WriteBytes(dir / "med/MSPA.001", CrLf({"2", "SI", "16", "11", "0.001", "16", "12", "0.0021"}));
  WriteBytes(dir / "med/AMSPA.002", CrLf({"1", "cgs", "16", "12", "12.34", "-5.67", "0.000123",
                                          "100", "20", "0.0001", "200", "-30", "0.00009"}));

  RunResult r = RunPelotran({"med/LOTE01.SUS", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nLOTE01.SUS, contendo:\t\tPA15-1A(S)\tPA15-1A(A)\tPA15-1B(S)\t\n");
  EXPECT_EQ(r.err,
            NotInDataFile("PA15-9C em LOTE01.SUS", "DADOS.TXT", "PA, bloco 15, amostra 9C") + "\n");
  // MS*.* must match from the start of the name. AMSPA.002 lies in the same directory and contains
  // MS, but the output lists MSPA.001 alone.
  r = RunPelotran({"med/MS*.*", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nMSPA.001, contendo:\t\tPA16-A1 \tPA16-A2 \t\n");
  EXPECT_EQ(r.err, "");
  r = RunPelotran({"med/AMS*.*", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nAMSPA.002, contendo:\t\tPA16-A2 \t\n");
  EXPECT_EQ(r.err, "");

  // New lines go directly under the sample line, so the latest stands on top: on 1A the ANI line
  // filed after the SUS line is above it, and on A2 the anisotropy run comes before the
  // susceptibility run. Sample A2 also shows fields 5 and 9 being filled by separate runs without
  // disturbing each other.
  EXPECT_EQ(ReadBytes(dir / "DADOS.TXT"),
            CrLf({"col PA \"Pantano Grande\"", "blo 15",
                  Amo("1A", "\"MINISEP\" \"xxx\",0,0 \"MINISEP\",1,0.2"),
                  "\"ANI\" \"AMS\" 350,10,1.023 80,5,0.998 170,-78.9,0.979",
                  "\"SUS\" \"NRM\" 0.001", Amo("1B", "\"MINISEP\" \"xxx\",0,0 \"xxx\",0,0"),
                  "\"SUS\" \"NRM\" 0.001", "blo 16", Amo("A1", "\"SI\" \"xxx\",0,0 \"xxx\",0,0"),
                  "\"SUS\" \"001\" 79.577", Amo("A2", "\"SI\" \"xxx\",0,0 \"SI\",999,999"),
                  "\"ANI\" \"002\" 200,-30,90 100,20,100 12.3,-5.7,123", "\"SUS\" \"001\" 167.112",
                  "\"SUS\" \"000\" 77.1"}));
}

TEST(SusceptibilityProgramTest, BadTokenLeavesTheDataFileUnchanged) {
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  const std::string data = CrLf({"col PA", "blo 16", Amo("A1"), Amo("A2")});
  WriteBytes(dir / "DADOS.TXT", data);
  WriteBytes(dir / "med/MSPA.001", CrLf({"2", "SI", "16", "11", "0.001", "16", "12", "0.00x"}));
  RunResult r = RunPelotran({"med/MSPA.001", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.out,
            "\nMSPA.001, contendo:\t\tPA16-A1 \t\n");  // the line the error cut short is ended
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 106 (formato numerico invalido): med/MSPA.001, linha 8: "
            "\"0.00x\" nao e um numero\n");
  EXPECT_EQ(ReadBytes(dir / "DADOS.TXT"), data);
}

}  // namespace
}  // namespace pelotran
