// MINISEP files (.sus): one susceptibility or anisotropy result per line,
// each merged into every sample line of its sample.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importer_test_support.h"
#include "importers/importers.h"
#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::DataFileOf;
using testing_support::ImportFile;
using testing_support::ImportRun;
using testing_support::MemoryFileSystem;
using testing_support::Place;
using testing_support::RunImporter;
using testing_support::WaitingSample;

const char kHeader[] = "MINISEP  Lote 01  Laboratorio de Paleomagnetismo";
const std::string kWaiting = WaitingSample("1A", "20.0 15.0");

std::string Data(const std::vector<std::string>& samples) {
  return DataFileOf({"col PA \"Pantano Grande\"", "blo 15 \"afloramento 3\""}, samples, {"blo 16"});
}

// Puts the header in front of the records, because the first line of a file is passed over and
// never read as a record.
ImportRun RunMinisep(const std::vector<std::string>& records, const std::string& data,
                     const std::string& name = "LOTE01.SUS") {
  std::vector<std::string> lines = {kHeader};
  lines.insert(lines.end(), records.begin(), records.end());
  return ImportFile(MinisepImporter(), name, CrLf(lines), data);
}

TEST(MinisepTest, SusceptibilityThenAnisotropyFillBothFields) {
  ImportRun r =
      RunMinisep({"sus PA15-1A NRM 0.0012345",
                  "ani PA15-1A AMS 1.012 0.15 350.0 10.0 1.0234 80 5 0.998 170 -78.94 0.9786"},
                 Data({kWaiting, "\"LAV\" \"NRM\" 1,2 3"}));
  ASSERT_TRUE(r.status.ok()) << r.status.number();
  // Each record is inserted directly under the sample line, so the later "ANI" line stands above
  // "SUS", and both above the "LAV" line that was there before.
  EXPECT_EQ(r.data_file, Data({"amo 1A 20.0 15.0 \"MINISEP\" \"xxx\",0,0 \"MINISEP\",1,0.2",
                               "\"ANI\" \"AMS\" 350,10,1.023 80,5,0.998 170,-78.9,0.979",
                               "\"SUS\" \"NRM\" 0.001", "\"LAV\" \"NRM\" 1,2 3"}));
  EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\tPA15-1A(S)\tPA15-1A(A)\t");
  EXPECT_TRUE(r.notices.empty());
  EXPECT_EQ(r.reads["med/LOTE01.SUS"], 1);
}

TEST(MinisepTest, ScreenLineOfTwoRecordsForOneSample) {
  MemoryFileSystem fs;
  fs.AddFile("med/LOTE.SUS", CrLf({"cabecalho", "sus AB12-3A NRM 0.5", "ani AB12-3A AMS 1 1"}));
  ImportRun r = RunImporter(MinisepImporter(), "med/", "LOTE.SUS",
                            CrLf({"col AB", "blo 12", WaitingSample("3A", "1 2")}), fs);
  // The file name opens the line and each merged record adds its sample with (S) for sus or (A)
  // for ani, even when the sample is the same.
  EXPECT_EQ(r.screen, "\nLOTE.SUS, contendo:\t\tAB12-3A(S)\tAB12-3A(A)\t");
}

TEST(MinisepTest, LaterRecordsOfOneSampleGoAboveEarlierOnes) {
  ImportRun r =
      RunMinisep({"sus PA15-1A NRM 0.0012345", "sus PA15-1A AF10 0.0011", "sus PA15-1B NRM 2"},
                 Data({kWaiting, "amo 1B 21.0 16.0 \"SI\" \"xxx\",0,0 \"xxx\",0,0"}));
  ASSERT_TRUE(r.status.ok());
  // The order is turned round within a sample: AF10 comes second in the file and ends up on top.
  // Each of the two records is named on the screen, in file order.
  EXPECT_EQ(r.data_file,
            Data({"amo 1A 20.0 15.0 \"MINISEP\" \"xxx\",0,0 \"xxx\",0,0", "\"SUS\" \"AF10\" 0.001",
                  "\"SUS\" \"NRM\" 0.001",
                  // field 5 names an instrument already: kept
                  "amo 1B 21.0 16.0 \"SI\" \"xxx\",0,0 \"xxx\",0,0", "\"SUS\" \"NRM\" 2"}));
  EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\tPA15-1A(S)\tPA15-1A(S)\tPA15-1B(S)\t");
}

// A file merged a second time finds its lines under the sample line already:
// they are not inserted again, each with a notice. The placeholder is still
// rewritten and the screen is as for any merge. Only the lines that stood
// under that sample line when the run began count: equal records of one run
// both go in, and an equal line under another sample line does not block.
TEST(MinisepTest, LineAlreadyArchivedUnderItsSampleIsNotInsertedAgain) {
  // Both susceptibilities of 1A, 0.0012345 and 0.0011, round to this same text. What is compared
  // is therefore the line as it would be written, not the value in the record.
  const std::string sus = "\"SUS\" \"NRM\" 0.001";
  const std::string other = "amo 1B 21.0 16.0 \"SI\" \"xxx\",0,0 \"xxx\",0,0";
  ImportRun r = RunMinisep({"sus PA15-1A NRM 0.0012345", "sus PA15-1A NRM 0.0011",
                            "sus PA15-1B NRM 0.001", "sus PA15-1B NRM 0.001"},
                           Data({kWaiting, "\"LAV\" \"NRM\" 1,2 3", "Amo x", sus, other}));
  ASSERT_TRUE(r.status.ok());
  // 1A gains nothing but its field 5. 1B takes both of its equal records, because no such line
  // stood under it when the run began, and the one under 1A does not count for it.
  EXPECT_EQ(r.data_file, Data({"amo 1A 20.0 15.0 \"MINISEP\" \"xxx\",0,0 \"xxx\",0,0",
                               "\"LAV\" \"NRM\" 1,2 3", "Amo x", sus, other, sus, sus}));
  EXPECT_EQ(r.screen,
            "\nLOTE01.SUS, contendo:\t\tPA15-1A(S)\tPA15-1A(S)\tPA15-1B(S)\tPA15-1B(S)\t");
  const std::string notice =
      "PELOTRAN: aviso: linha SUS de PA15-1A em LOTE01.SUS ja arquivada sob a linha 3 de "
      "dados.txt; nao foi repetida";
  // Two records were held back, so the same notice comes twice; they are not joined into one.
  EXPECT_EQ(r.notices, (std::vector<std::string>{notice, notice}));
}

TEST(MinisepTest, OnlyFieldFiveIsReplaced) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The placeholder counts when written all in small or all in capital letters, with blanks
  // allowed inside the quotes; "Xxx" is left alone like an instrument's name. Whatever separated
  // fields 5 and 6, several blanks or a comma, becomes one blank when field 5 is rewritten.
  // Placeholders in fields 6 and 9 stay as they are, since a sus record fills field 5 only.
  const Case cases[] = {
      // sample code X1 and placeholders in fields 6 and 9, in either case
      {"amo X1 1 2 \"XXX\" \"XXX\",0,0 \"xxx\",0,0",
       "amo X1 1 2 \"MINISEP\" \"XXX\",0,0 \"xxx\",0,0"},
      {"amo X1 1 2 \"SI\" \"XXX\",0,0 \"XXX\",0,0", "amo X1 1 2 \"SI\" \"XXX\",0,0 \"XXX\",0,0"},
      {"amo X1 1 2 \"Xxx\" \"xxx\",0,0 \"xxx\",0,0", "amo X1 1 2 \"Xxx\" \"xxx\",0,0 \"xxx\",0,0"},
      // blanks inside the quotes and between the fields
      {"amo X1 1 2 \"  xxx \"   \"xxx\",0,0", "amo X1 1 2 \"MINISEP\" \"xxx\",0,0"},
      {"amo X1 1 2 \"xxx\",\"xxx\",0,0", "amo X1 1 2 \"MINISEP\" \"xxx\",0,0"},
      {"amo X1 1 2 \"xxx\" \"MOLSPIN\",45,30 \"SI\",999,999 \"nota\"",
       "amo X1 1 2 \"MINISEP\" \"MOLSPIN\",45,30 \"SI\",999,999 \"nota\""},
  };
  for (const Case& c : cases) {
    ImportRun r = RunMinisep({"sus PA15-X1 NRM 1.5"}, Data({c.before}));
    ASSERT_TRUE(r.status.ok()) << c.before;
    EXPECT_EQ(r.data_file, Data({c.after, "\"SUS\" \"NRM\" 1.5"})) << c.before;
    // A field 5 that is kept because it holds some other text is no cause for a notice.
    EXPECT_TRUE(r.notices.empty()) << c.before;
  }
}

TEST(MinisepTest, SampleLineValuesAreSinglePrecision) {
  struct Case {
    const char* values;
    const char* field9;
  };
  // In single precision 0.15 lies just above the half and gives 0.2, while 0.45 lies just below it
  // and gives 0.4. Exact halves go away from zero, 1.25 to 1.3 and -2.25 to -2.3. Text after a
  // leading number is dropped, so 12mm is 12.
  const Case cases[] = {
      {"0.15 0.45", "\"MINISEP\",0.2,0.4"},  // as doubles these would be 0.1 and 0.5
      {"1.25 -2.25", "\"MINISEP\",1.3,-2.3"},
      {"abc 12mm", "\"MINISEP\",0,12"},  // a field without a number counts as 0
  };
  for (const Case& c : cases) {
    ImportRun r = RunMinisep({std::string("ani PA15-1A AMS ") + c.values}, Data({kWaiting}));
    ASSERT_TRUE(r.status.ok()) << c.values;
    // An ani record leaves field 5 at its placeholder, and the nine axis values missing from these
    // short records are written as 0.
    EXPECT_EQ(r.data_file, Data({std::string("amo 1A 20.0 15.0 \"xxx\" \"xxx\",0,0 ") + c.field9,
                                 "\"ANI\" \"AMS\" 0,0,0 0,0,0 0,0,0"}))
        << c.values;
  }
}

TEST(MinisepTest, FieldNineRewriteKeepsWhatFollowsFieldEleven) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Only fields 9 to 11 are replaced, so a quoted note or a further ,7 stays behind them. A line
  // that ends after field 10 gets its missing field 11. The last line has MINISEP with the same
  // two values already and comes out unchanged.
  const Case cases[] = {
      {"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0 \"fragil\"",
       "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"MINISEP\",1,2 \"fragil\""},
      {"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0,7",
       "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"MINISEP\",1,2,7"},
      {"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \" XXX \",0",
       "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"MINISEP\",1,2"},
      {"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"MINISEP\",1,2",
       "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"MINISEP\",1,2"},
  };
  for (const Case& c : cases) {
    // The first 1 2 go into fields 10 and 11, and 1 to 9 are the three axes.
    ImportRun r = RunMinisep({"ani PA15-1A AMS 1 2 1 2 3 4 5 6 7 8 9"}, Data({c.before}));
    ASSERT_TRUE(r.status.ok()) << c.before;
    EXPECT_EQ(r.data_file, Data({c.after, "\"ANI\" \"AMS\" 1,2,3 4,5,6 7,8,9"})) << c.before;
    EXPECT_TRUE(r.notices.empty()) << c.before;
  }
}

TEST(MinisepTest, PlaceholderOutsideTheLayoutIsKeptWithANotice) {
  struct Case {
    // Chooses the record sent and with it the field tested: a sus record rewrites field 5, an ani
    // record field 9.
    bool sus;
    const char* line;
  };
  // A rewrite has to know where the field ends and the next begins. Where a quote or comma it
  // relies on is missing the field is left as found, even though a placeholder can be seen there.
  const Case cases[] = {
      {true, "amo 1A 1 2 xxx \"xxx\",0,0 \"xxx\",0,0"},              // field 5 not quoted
      {true, "amo 1A 1 2 \"xxx\""},                                  // no field after it
      {true, "amo 1A 1 2 \"xxx"},                                    // quote never closed
      {true, "amo 1A 1 2 \"xxx\" MOLSPIN,45,30 \"xxx\",0,0"},        // field 6 not quoted
      {false, "amo 1A 1 2 \"xxx\" \"xxx\",0,0 xxx,0,0"},             // field 9 not quoted
      {false, "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\" 0 0"},         // no comma after field 9
      {false, "amo 1A 1 2 \"xxx\" \"xxx\" 0,0 \"xxx\",0,0"},         // no comma after field 6
      {false, "amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",\"nota\" 5"},  // field 10 is text
  };
  for (const Case& c : cases) {
    ImportRun r = RunMinisep(
        {c.sus ? "sus PA15-1A NRM 1" : "ani PA15-1A AMS 1 2 1 2 3 4 5 6 7 8 9"}, Data({c.line}));
    ASSERT_TRUE(r.status.ok()) << c.line;
    // Only the rewrite is given up. The sample line stays as it was, the measurement still goes in
    // below it, and the screen names the record as for any merge.
    EXPECT_EQ(r.data_file,
              Data({c.line, c.sus ? "\"SUS\" \"NRM\" 1" : "\"ANI\" \"AMS\" 1,2,3 4,5,6 7,8,9"}))
        << c.line;
    EXPECT_EQ(r.screen, c.sus ? "\nLOTE01.SUS, contendo:\t\tPA15-1A(S)\t"
                              : "\nLOTE01.SUS, contendo:\t\tPA15-1A(A)\t")
        << c.line;
    const std::string notice =
        c.sus ? "PELOTRAN: aviso: linha 3 de dados.txt fora do formato do campo 5; campo 5 "
                "mantido, linha SUS de PA15-1A em LOTE01.SUS arquivada"
              : "PELOTRAN: aviso: linha 3 de dados.txt fora do formato do campo 9; campo 9 "
                "mantido, linha ANI de PA15-1A em LOTE01.SUS arquivada";
    EXPECT_EQ(r.notices, std::vector<std::string>{notice}) << c.line;
  }
}

TEST(MinisepTest, OtherKindsMergeNothing) {
  const std::string data = Data({kWaiting});
  ImportRun r =
      RunMinisep({"Sus PA15-1A NRM 1", "aNI PA15-1A AMS 1 2", "", "   ", "sus", "fim"}, data);
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, data);
  EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\t");
  // Records that name a sample are reported, with their line and kind;
  // empty lines and bare words are not.
  EXPECT_EQ(r.notices,
            (std::vector<std::string>{
                "PELOTRAN: aviso: med/LOTE01.SUS, linha 2: tipo de registro \"Sus\" desconhecido "
                "(sao sus, SUS, ani e ANI); nada arquivado de PA15-1A",
                "PELOTRAN: aviso: med/LOTE01.SUS, linha 3: tipo de registro \"aNI\" desconhecido "
                "(sao sus, SUS, ani e ANI); nada arquivado de PA15-1A"}));
}

TEST(MinisepTest, SampleNotInTheDataFileIsReported) {
  const std::string data = Data({kWaiting});
  ImportRun r = RunMinisep({"sus PA15-9Z NRM 1", "ani PA99-1A AMS 1 2"}, data);
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, data);
  // The file's heading is written before any sample is looked up; a sample's name follows only
  // when its record is merged, so here none does.
  EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\t");
  // The name is split for the lookup, PA15-9Z into collection PA, block 15 and sample 9Z. The
  // first record fails on the sample and the second on the block, and both give the same kind of
  // notice.
  EXPECT_EQ(r.notices,
            (std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de PA15-9Z em LOTE01.SUS: "
                                      "amostra nao encontrada em dados.txt (colecao PA, bloco 15, "
                                      "amostra 9Z)",
                                      "PELOTRAN: aviso: nada arquivado de PA99-1A em LOTE01.SUS: "
                                      "amostra nao encontrada em dados.txt (colecao PA, bloco 99, "
                                      "amostra 1A)"}));
}

// A value that holds no number is archived as 0, as MINISEP files have
// always been read, and told with its line: once per value, and only when
// the text it went into (the measurement line, or field 9's values) was
// written.
TEST(MinisepTest, ValuesThatHoldNoNumberAreToldWhenArchived) {
  auto notice = [](int line, const std::string& text) {
    return "PELOTRAN: aviso: med/LOTE01.SUS, linha " + std::to_string(line) + ": \"" + text +
           "\" nao e um numero; arquivado como 0";
  };
  // Field 9 names an instrument already, so an ani record writes its "ANI" line but leaves fields
  // 9 to 11 alone.
  const std::string field9_filled = "amo 1A 20.0 15.0 \"xxx\" \"xxx\",0,0 \"SI\",1,2";
  struct Case {
    const char* what;
    std::vector<std::string> records;
    std::vector<std::string> samples;
    std::vector<std::string> notices;
  };
  // In the anisotropy case x is a field 9 value, while a and b sit in the first and last axis, so
  // all three are written and told. With field 9 filled, x and y go nowhere and only c is told.
  // The text 1e starts with a number and counts as 1, without a notice. In the case archived
  // before, abc would give the "SUS" line with 0 that is there already, so only the repetition is
  // told. Two sample lines taking one record still give one notice.
  const Case cases[] = {
      {"susceptibility", {"sus PA15-1A NRM abc"}, {kWaiting}, {notice(2, "abc")}},
      {"fields a sus record does not use", {"sus PA15-1A NRM 0 abc def"}, {kWaiting}, {}},
      {"a value left out, or one that starts with a number",
       {"sus PA15-1A NRM", "sus PA15-1A AF 1e"},
       {kWaiting},
       {}},
      {"anisotropy, in file order",
       {"ani PA15-1A AMS x 1 a 2 3 4 5 6 7 8 b"},
       {kWaiting},
       {notice(2, "x"), notice(2, "a"), notice(2, "b")}},
      {"field 9 filled already: its values are not written",
       {"ani PA15-1A AMS x y 1 2 3 4 5 6 7 8 c"},
       {field9_filled},
       {notice(2, "c")}},
      {"sample not in the data file",
       {"sus PA15-9Z NRM abc"},
       {kWaiting},
       {"PELOTRAN: aviso: nada arquivado de PA15-9Z em LOTE01.SUS: amostra nao encontrada em "
        "dados.txt (colecao PA, bloco 15, amostra 9Z)"}},
      {"line archived before",
       {"sus PA15-1A NRM abc"},
       {kWaiting, "\"SUS\" \"NRM\" 0"},
       {"PELOTRAN: aviso: linha SUS de PA15-1A em LOTE01.SUS ja arquivada sob a linha 3 de "
        "dados.txt; nao foi repetida"}},
      {"two sample lines take it",
       {"sus PA15-1A NRM abc"},
       {kWaiting, kWaiting},
       {notice(2, "abc")}},
  };
  for (const Case& c : cases) {
    ImportRun r = RunMinisep(c.records, Data(c.samples));
    ASSERT_TRUE(r.status.ok()) << c.what;
    EXPECT_EQ(r.notices, c.notices) << c.what;
  }
}

TEST(MinisepTest, HeaderOnlyAndEmptyFiles) {
  // A header without a line end and a file of no bytes are both valid and hold no records. In the
  // last text Ctrl-Z ends the file, so the sus record behind it is never seen although its sample
  // is waiting.
  for (const std::string& contents :
       {std::string("MINISEP\r\n"), std::string("MINISEP"), std::string(""),
        std::string("MINISEP\r\n\x1asus PA15-1A N 1")}) {
    MemoryFileSystem fs;
    fs.AddFile("med/LOTE.SUS", contents);
    const std::string data = Data({kWaiting});
    ImportRun r = RunImporter(MinisepImporter(), "med/", "LOTE.SUS", data, fs);
    ASSERT_TRUE(r.status.ok());
    EXPECT_EQ(r.data_file, data);
    // The heading is written even for a file that has no records, or no bytes at all.
    EXPECT_EQ(r.screen, "\nLOTE.SUS, contendo:\t\t");
    EXPECT_TRUE(r.notices.empty());
  }
}

TEST(MinisepTest, ValueBeyondCharacter255IsNotCutOffAndAnyLineEndEndsARecord) {
  // The susceptibility starts at character 256, and an anisotropy record
  // holds its last axis beyond it: once cut there, they were archived as 0.
  std::string sus = "sus PA15-1A NRM";
  // Pads the record to 255 characters, so the 0.5 added below begins at character 256.
  sus.resize(255, ' ');
  std::string ani = "ani PA15-1A AMS 1.012 0.15 352.4 12.1 1.0234 84.0 -3.5 0.9981 170.2";
  // The text is shorter than 300 characters, so this pads and cuts nothing; -77.3 then begins at
  // character 301.
  ani.resize(300, ' ');
  MemoryFileSystem fs;
  // The lines end in turn with LF, CR, CR LF and LF. Were CR alone not a line end, the AF5 record
  // would be lost in the one before it.
  fs.AddFile("med/LOTE.SUS",
             "MINISEP\n" + sus + "0.5\r" + "sus PA15-1A AF5 0.25\r\n" + ani + "-77.3 0.9786\n");
  ImportRun r = RunImporter(MinisepImporter(), "med/", "LOTE.SUS", Data({kWaiting}), fs);
  ASSERT_TRUE(r.status.ok());
  // Reads upwards in file order: NRM was merged first, then AF5, then the anisotropy.
  EXPECT_EQ(r.data_file, Data({"amo 1A 20.0 15.0 \"MINISEP\" \"xxx\",0,0 \"MINISEP\",1,0.2",
                               "\"ANI\" \"AMS\" 352.4,12.1,1.023 84,-3.5,0.998 170.2,-77.3,0.979",
                               "\"SUS\" \"AF5\" 0.25", "\"SUS\" \"NRM\" 0.5"}));
}

TEST(MinisepTest, NameAndLabelAreCut) {
  ImportRun r = RunMinisep({"sus PA15-1AXYZ CURVA-TERMICA 0.5"}, Data({kWaiting}));
  ASSERT_TRUE(r.status.ok());
  // The name on the screen is cut to 8 characters, PA15-1AXYZ to PA15-1AX. The lookup uses two
  // characters of the code, 1A, and so finds the waiting sample.
  EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\tPA15-1AX(S)\t");
  // The label is cut to 12 characters, which costs CURVA-TERMICA its last letter.
  EXPECT_EQ(r.data_file, Data({"amo 1A 20.0 15.0 \"MINISEP\" \"xxx\",0,0 \"xxx\",0,0",
                               "\"SUS\" \"CURVA-TERMIC\" 0.5"}));
}

TEST(MinisepTest, ValueThatIsNotFiniteStopsTheRunOnlyWhenWritten) {
  // The error names the record's line (the header is line 1) and the field.
  struct Case {
    const char* record;
    bool stops;
    const char* place;
  };
  // The first two ani numbers are held in single precision, which ends near 3.4e38, so 1e39 is too
  // large there. 1e999 is too large for a double as well, and stops the run from an axis or a
  // susceptibility.
  const Case cases[] = {
      {"sus PA15-1A NRM 1e999", true, "line 2 \"1e999\" not finite"},
      {"ani PA15-1A AMS 1 2 1e999 0 0 0 0 0 0 0 0", true, "line 2 \"1e999\" not finite"},
      {"ani PA15-1A AMS 1 2 0 0 0 0 0 0 0 0 -1e999", true, "line 2 \"-1e999\" not finite"},
      {"ani PA15-1A AMS 1e39 2", true, "line 2 \"1e39\" not finite"},  // beyond single precision
      {"ani PA15-1A AMS 1 1e39", true, "line 2 \"1e39\" not finite"},
      {"sus PA15-9Z NRM 1e999", false, ""},  // no sample line: nothing written
  };
  for (const Case& c : cases) {
    ImportRun r = RunMinisep({c.record}, Data({kWaiting}));
    // Place gives an empty text for a good status, which is what the case that does not stop
    // expects.
    EXPECT_EQ(Place(r.status), c.place) << c.record;
    if (c.stops) {
      EXPECT_EQ(r.status.number(), kErrBadNumber) << c.record;
      EXPECT_EQ(r.status.file(), "med/LOTE01.SUS") << c.record;
      // The record that fails is not named on the screen; only the heading was written by then.
      EXPECT_EQ(r.screen, "\nLOTE01.SUS, contendo:\t\t") << c.record;
    } else {
      EXPECT_TRUE(r.status.ok()) << c.record;
    }
  }
  // A filled field 9 takes no values, so they need not be finite.
  ImportRun r = RunMinisep({"ani PA15-1A AMS 1e39 2"},
                           Data({"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"SI\",999,999"}));
  ASSERT_TRUE(r.status.ok());
  EXPECT_EQ(r.data_file, Data({"amo 1A 1 2 \"xxx\" \"xxx\",0,0 \"SI\",999,999",
                               "\"ANI\" \"AMS\" 0,0,0 0,0,0 0,0,0"}));
}

// The samples are named inside the file, so it must be read before any lookup, and a missing one
// is an error whatever the data file holds.
TEST(MinisepTest, MissingFileStopsTheRun) {
  MemoryFileSystem fs;
  ImportRun r = RunImporter(MinisepImporter(), "med/", "LOTE.SUS", Data({kWaiting}), fs);
  EXPECT_EQ(r.status.number(), kErrFileNotFound);
  EXPECT_EQ(r.status.file(), "med/LOTE.SUS");
}

TEST(MinisepTest, ManyRecordsAgainstALargeDataFile) {
  // 10,000 records against 1,000,000 lines: one pass per record must not
  // rescan the data file.
  std::vector<std::string> data;
  std::vector<std::string> records = {kHeader};
  // 250 collections of 1000 blocks with 4 lines each, plus the "col" lines, make 1,000,250 lines.
  // Every 25th block gets a record, 40 per collection, which makes 10,000.
  for (int c = 0; c < 250; ++c) {
    // Two letters counted in base 26, from AA for 0 to JP for 249, so that no collection occurs
    // twice and each record has a single target.
    const std::string collection = {static_cast<char>('A' + c / 26),
                                    static_cast<char>('A' + c % 26)};
    data.push_back("col " + collection);
    for (int b = 0; b < 1000; ++b) {
      data.push_back("blo " + std::to_string(b));
      data.push_back(WaitingSample("1A", "0 0"));
      data.push_back(WaitingSample("1B", "0 0"));
      data.push_back("\"LAV\" \"NRM\" 1,2 3");
      // The record is for 1B, the second sample of its block, so a merge into the first sample
      // line it met would be wrong.
      if (b % 25 == 0) records.push_back("sus " + collection + std::to_string(b) + "-1B NRM 0.5");
    }
  }
  MemoryFileSystem fs;
  fs.AddFile("med/LOTE.SUS", CrLf(records));
  ImportRun r = RunImporter(MinisepImporter(), "med/", "LOTE.SUS", CrLf(data), fs);
  ASSERT_TRUE(r.status.ok());
  // No notice means that every record found its sample and none was taken for a repetition.
  EXPECT_TRUE(r.notices.empty());
  std::size_t count = 0;
  // The line end is part of the text sought, so a longer value that starts with 0.5 is not
  // counted.
  for (std::size_t at = r.data_file.find("\"SUS\" \"NRM\" 0.5\r\n"); at != std::string::npos;
       at = r.data_file.find("\"SUS\" \"NRM\" 0.5\r\n", at + 1)) {
    ++count;
  }
  // One line per record: a lower count means a lost record, a higher one a record merged twice.
  EXPECT_EQ(count, 10'000u);
}

}  // namespace
}  // namespace pelotran
