// Printer listings (.prn) merged into a data file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "importer_test_support.h"
#include "importers/importers.h"
#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::ImportFile;
using testing_support::ImportRun;
using testing_support::MeasuredSample;
using testing_support::MemoryFileSystem;
using testing_support::Merged;
using testing_support::Place;
using testing_support::RunImporter;
using testing_support::WaitingSample;

const char kPath[] = "med/PA12-3B.PRN";
const char kWorkedLine1[] = "PA12-3B  Magnetometro: LAB1 Correcao: 12.5 45.0 ";
const char kHeadings[] = "Passo     Dec    Inc    Int";

// The sample 3B of block 12 waits for a magnetometer; 3A has been measured.
std::vector<std::string> DataLines() {
  return {
      "col PA \"Pantano Grande\"",
      "blo 12 \"afloramento 1\"",
      "amo 3A 14.0 35.0 \"SI\" \"MOLSPIN\",45,30 \"SI\",999,999",
      "\"LAV\" \"NRM\" 123.4,-45.6 1.234",
      WaitingSample("3B"),
      "blo 13",
      WaitingSample("3B", "1.0 2.0"),
  };
}

std::string DataFile() { return CrLf(DataLines()); }

// The data file after 3B of block 12 received `instrument` and `lav_lines`.
std::string MergedDataFile(const std::string& instrument,
                           const std::vector<std::string>& lav_lines) {
  // The 5 counts lines from 1, as the notices do. `instrument` begins after the opening quote of
  // its field and carries the closing one itself, as in LAB1",12.5,45.
  return CrLf(Merged(DataLines(), 5, MeasuredSample("3B", instrument), lav_lines));
}

// The default data file is built anew on each call, so no case sees the merge of an earlier one.
// The name is passed without a directory, yet the listing is read, and named in errors, as kPath
// with its "med/".
ImportRun Import(const std::string& listing, const std::string& data = DataFile()) {
  return ImportFile(PrnImporter(), "PA12-3B.PRN", listing, data);
}

TEST(PrnListingTest, WorkedExample) {
  // One step is separated by blanks and the other by commas, since both forms may occur in one
  // listing. Decimals that are zero disappear: 45.0 is archived as 45 and 58.0 as 58.
  ImportRun run =
      Import(CrLf({kWorkedLine1, kHeadings, "NRM 354.2 61.7 2.345", "AF10,350.1,58.0,1.2"}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile("LAB1\",12.5,45", {"\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                                             "\"LAV\" \"AF10\" 350.1,58 1.2"}));
  // The screen text is the file name, a blank and a tab, written once for each target line that is
  // filled.
  EXPECT_EQ(run.screen, "PA12-3B.PRN \t");
  EXPECT_TRUE(run.notices.empty());
  EXPECT_EQ(run.reads[kPath], 1);
}

TEST(PrnListingTest, HeaderLine) {
  struct Case {
    const char* what;
    std::string line1;
    const char* instrument;
  };
  // The corrections count only if "Correcao:" is the field right after the name. In "LAB 1
  // Correcao: 12 45" that field is "1", so both stay 999, while the quoted "LAB 1" is one field
  // and gives 12 and 45. With the keyword present, a missing or unreadable value gives 0 instead
  // of 999. MAGNETOMETRO stands in when no name is found, and the corrections are still read then.
  const Case cases[] = {
      {"a blank at the end", "X Magnetometro: LAB1 Correcao: 12 45 ", "LAB1\",12,45"},
      {"further text after the values", "Magnetometro: LAB1 Correcao: 12 45 mT ok", "LAB1\",12,45"},
      // The last character of line 1 is never part of the header text.
      {"ends in the second value", "X Magnetometro: LAB1 Correcao: 12 45", "LAB1\",12,4"},
      {"ends in a decimal value", "X Magnetometro: LAB1 Correcao: 12.5 45.5", "LAB1\",12.5,45"},
      {"name only", "X Magnetometro: LAB1 ", "LAB1\",999,999"},
      {"name at the very end loses a letter", "X Magnetometro: LAB1", "LAB\",999,999"},
      {"corrections without a name", "Instrumento: LAB1 Correcao: 12.5 45 ",
       "MAGNETOMETRO\",12.5,45"},
      // Without the marker the whole line counts, its last character included.
      {"no marker, comma after the keyword", "Magnetometro:,LAB1 Correcao: 12 45", "LAB1\",12,45"},
      {"no marker at all", "PA12-3B lista de passos", "MAGNETOMETRO\",999,999"},
      {"empty line 1", "", "MAGNETOMETRO\",999,999"},
      {"marker of another case", "magnetometro: LAB1 Correcao: 1 2 ", "MAGNETOMETRO\",1,2"},
      {"only the first marker counts", "Magnetometro: A Magnetometro: B Correcao: 1 2 ",
       "A\",999,999"},
      {"a name with a blank", "X Magnetometro: LAB 1 Correcao: 12 45 ", "LAB\",999,999"},
      {"a quoted name with a blank", "X Magnetometro: \"LAB 1\" Correcao: 12 45 ", "LAB 1\",12,45"},
      {"a name over 20 characters", "Magnetometro: ABCDEFGHIJKLMNOPQRSTUVWXYZ Correcao: 1 2 ",
       "ABCDEFGHIJKLMNOPQRST\",1,2"},
      {"values with units", "Magnetometro: LAB1 Correcao: 12.5graus 3mT ", "LAB1\",12.5,3"},
      {"values that are no numbers", "Magnetometro: LAB1 Correcao: abc 1-2 ", "LAB1\",0,0"},
      {"missing values", "Magnetometro: LAB1 Correcao: ", "LAB1\",0,0"},
      {"negative values", "Magnetometro: LAB1 Correcao: -12.5 -0.04 ", "LAB1\",-12.5,-0"},
      // Single precision shows: 0.15 is a little above 0.15 there, 1.45 too.
      {"single precision", "Magnetometro: LAB1 Correcao: 0.15 1.45 ", "LAB1\",0.2,1.5"},
      {"marker beyond 255 characters", std::string(270, '-') + " Magnetometro: LAB1 Correcao: 7 8 ",
       "LAB1\",7,8"},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(CrLf({c.line1, kHeadings, "NRM 1 2 3"}));
    // ASSERT leaves the whole test at the first failed status, so later cases do not run; the
    // EXPECT below lets the loop go on.
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.data_file, MergedDataFile(c.instrument, {"\"LAV\" \"NRM\" 1,2 3"})) << c.what;
  }
}

TEST(PrnListingTest, StepLines) {
  struct Case {
    const char* what;
    std::string line;
    const char* lav;
  };
  // Fields are a step name of up to 12 characters, two angles with one decimal and an intensity
  // with three. Angles are rounded but not wrapped: 359.96 becomes 360, not 0. A number may have
  // letters directly after it, so 12.5g gives 12.5, but 12-3 is no number and gives 0.
  const Case cases[] = {
      {"blanks", "NRM 354.2 61.7 2.345", "\"LAV\" \"NRM\" 354.2,61.7 2.345"},
      {"commas", "AF10,350.1,58.0,1.2", "\"LAV\" \"AF10\" 350.1,58 1.2"},
      {"runs of separators", "  AF20 ,  351.04   -57.56 ,, 0.0009",
       "\"LAV\" \"AF20\" 351,-57.6 0.001"},
      {"further fields ignored", "AF30 1 2 3 4 5", "\"LAV\" \"AF30\" 1,2 3"},
      {"rounding", "T100 359.96 -0.04 12.3456", "\"LAV\" \"T100\" 360,-0 12.346"},
      {"units after the numbers", "AF40 12.5g 33deg 1.5mA/m", "\"LAV\" \"AF40\" 12.5,33 1.5"},
      // The intensity keeps 3 decimals and is never scaled.
      {"exponent intensity", "AF50 10 20 2.345E-05", "\"LAV\" \"AF50\" 10,20 0"},
      {"large intensity", "NRM 10 20 12345.6789", "\"LAV\" \"NRM\" 10,20 12345.679"},
      {"step name over 12 characters", "TERMICO-0550C 1 2 3", "\"LAV\" \"TERMICO-0550\" 1,2 3"},
      {"quoted step name", "\"AF 60\" 1 2 3", "\"LAV\" \"AF 60\" 1,2 3"},
      // Tabs do not separate fields: the whole line is the step name.
      {"tabs", "AF20\t351.0\t57.5\t0.9", "\"LAV\" \"AF20\t351.0\t5\" 0,0 0"},
      {"empty line", "", "\"LAV\" \"\" 0,0 0"},
      {"a trailer of text", "Fim da listagem", "\"LAV\" \"Fim\" 0,0 0"},
      {"fields that are no numbers", "NRM a12 12-3 B", "\"LAV\" \"NRM\" 0,0 0"},
      {"a step line beyond 255 characters", "NRM " + std::string(260, ' ') + "1 2 3",
       "\"LAV\" \"NRM\" 1,2 3"},
  };
  for (const Case& c : cases) {
    // The AF99 step after the tested line shows that odd content, even an empty line, neither ends
    // the listing nor swallows the next step.
    ImportRun run = Import(CrLf({kWorkedLine1, kHeadings, c.line, "AF99 1 1 1"}));
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.data_file, MergedDataFile("LAB1\",12.5,45", {c.lav, "\"LAV\" \"AF99\" 1,1 1"}))
        << c.what;
  }
}

TEST(PrnListingTest, LineEndsAndEndOfText) {
  const std::vector<std::string> two_steps = {"\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                              "\"LAV\" \"AF10\" 350.1,58 1.2"};
  struct Case {
    const char* what;
    std::string listing;
    std::vector<std::string> lav_lines;
  };
  const std::string head = std::string(kWorkedLine1);
  // A line end closes a line and opens no new one, so the usual final CR LF adds no step, but a
  // second one makes an empty step. The Ctrl-Z literal must stay apart from "AF20": written as one
  // literal, the hex escape would take in the A, F, 2 and 0 as further digits.
  const Case cases[] = {
      {"LF only", head + "\n" + kHeadings + "\nNRM 354.2 61.7 2.345\nAF10,350.1,58.0,1.2\n",
       two_steps},
      {"CR only", head + "\r" + kHeadings + "\rNRM 354.2 61.7 2.345\rAF10,350.1,58.0,1.2\r",
       two_steps},
      {"no line end after the last step",
       head + "\r\n" + kHeadings + "\r\nNRM 354.2 61.7 2.345\r\nAF10,350.1,58.0,1.2", two_steps},
      {"Ctrl-Z ends the text",
       head + "\r\n" + kHeadings + "\r\nNRM 354.2 61.7 2.345\r\nAF10,350.1,58.0,1.2\r\n\x1a" +
           "AF20 1 2 3\r\n",
       two_steps},
      {"a trailing empty line is a step",
       head + "\r\n" + kHeadings + "\r\nNRM 354.2 61.7 2.345\r\nAF10,350.1,58.0,1.2\r\n\r\n",
       {two_steps[0], two_steps[1], "\"LAV\" \"\" 0,0 0"}},
      {"headings only", head + "\r\n" + kHeadings + "\r\n", {}},
      {"line 1 only", head + "\r\n", {}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(c.listing);
    ASSERT_TRUE(run.status.ok()) << c.what;
    const char* instrument = c.listing.empty() ? "MAGNETOMETRO\",999,999" : "LAB1\",12.5,45";
    EXPECT_EQ(run.data_file, MergedDataFile(instrument, c.lav_lines)) << c.what;
  }
}

TEST(PrnListingTest, SecondMergeOfTheSameFileChangesNothing) {
  MemoryFileSystem fs;
  fs.AddFile(kPath, CrLf({kWorkedLine1, kHeadings, "NRM 354.2 61.7 2.345"}));
  // Both runs share `fs`, so the listing is still there for the second; only the data file
  // differs, being the output of the first.
  ImportRun first = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN", DataFile(), fs);
  ASSERT_TRUE(first.status.ok());
  ImportRun second = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN", first.data_file, fs);
  ASSERT_TRUE(second.status.ok());
  EXPECT_EQ(second.data_file, first.data_file);
  EXPECT_EQ(second.screen, "");
  // The measured sample is recognised from the data file alone, so the listing is not opened
  // again.
  EXPECT_EQ(second.reads[kPath], 0);
  EXPECT_EQ(second.notices, std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de "
                                                     "PA12-3B.PRN: amostra ja medida (linha 5 de "
                                                     "dados.txt sem xxx no campo 6)"});
}

TEST(PrnListingTest, SampleNotFoundNeverReadsTheFile) {
  MemoryFileSystem fs;  // the listing does not even exist
  const struct {
    const char* name;
    const char* key;  // as the notice shows how the name was read
  } cases[] = {{"PA12-9Z.PRN", "PA, bloco 12, amostra 9Z"},
               {"PA14-3B.PRN", "PA, bloco 14, amostra 3B"},
               {"RS12-3B.PRN", "RS, bloco 12, amostra 3B"},
               {"PA12-3b.PRN", "PA, bloco 12, amostra 3b"}};
  for (const auto& [name, key] : cases) {
    ImportRun run = RunImporter(PrnImporter(), "med/", name, DataFile(), fs);
    // An unmatched name gives a notice and not an error, although the listing is absent. The same
    // absence stops the run once a target line exists, as ErrorsStopTheRun shows.
    ASSERT_TRUE(run.status.ok()) << name;
    EXPECT_EQ(run.data_file, DataFile()) << name;
    EXPECT_EQ(run.screen, "") << name;
    EXPECT_TRUE(run.reads.empty()) << name;
    EXPECT_EQ(run.notices, std::vector<std::string>{
                               "PELOTRAN: aviso: nada arquivado de " + std::string(name) +
                               ": amostra nao encontrada em dados.txt (colecao " + key + ")"});
  }
}

TEST(PrnListingTest, TwoIdenticalTargetLinesEachGetTheWholeListing) {
  const std::string sample = WaitingSample("3B");
  // Field 6, the instrument, decides whether a sample waits. The "xxx" left in field 5 and in the
  // last group does not make this line a target again.
  const std::string merged = "amo 3B 12.5 33.0 \"xxx\" \"LAB1\",12.5,45 \"xxx\",0,0";
  MemoryFileSystem fs;
  fs.AddFile(kPath, CrLf({kWorkedLine1, kHeadings, "NRM 354.2 61.7 2.345", "AF10 1 2 3"}));
  ImportRun run = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN",
                              CrLf({"col PA", "blo 12", sample, "amo 4A", sample}), fs);
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file, CrLf({"col PA", "blo 12", merged, "\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                 "\"LAV\" \"AF10\" 1,2 3", "amo 4A", merged,
                                 "\"LAV\" \"NRM\" 354.2,61.7 2.345", "\"LAV\" \"AF10\" 1,2 3"}));
  // Two lines are filled from a single read, so the name appears twice on the screen while the
  // read count stays 1.
  EXPECT_EQ(run.screen, "PA12-3B.PRN \tPA12-3B.PRN \t");
  EXPECT_EQ(run.reads[kPath], 1);
  EXPECT_TRUE(run.notices.empty());
}

// A value that holds no number is archived as 0, as listings have always
// been read, and told with its line: once per value, and only when the
// listing was archived.
TEST(PrnListingTest, ValuesThatHoldNoNumberAreToldWhenArchived) {
  auto notice = [](int line, const std::string& text) {
    return "PELOTRAN: aviso: med/PA12-3B.PRN, linha " + std::to_string(line) + ": \"" + text +
           "\" nao e um numero; arquivado como 0";
  };
  const std::string sample = WaitingSample("3B");
  struct Case {
    const char* what;
    std::vector<std::string> listing;
    std::vector<std::string> data;
    std::vector<std::string> notices;
  };
  // Zeros that were really written, as 0 and 0.0, bring no notice, nor does 12cm, which is read as
  // 12. In "AF10 1 -" the dash is told but the absent third value is not.
  const Case cases[] = {
      {"step values",
       {kWorkedLine1, kHeadings, "NRM abc 61.7 2.3.4", "AF10 1 -", "AF20 12cm 0 0.0"},
       {"col PA", "blo 12", sample},
       {notice(3, "abc"), notice(3, "2.3.4"), notice(4, "-")}},
      // Missing fields and the headings line are no values.
      {"fields left out",
       {kWorkedLine1, "Passo Dec abc", "NRM", "", "AF10 1"},
       {"col PA", "blo 12", sample},
       {}},
      {"correction values",
       {"PA12-3B  Magnetometro: LAB1 Correcao: x12 4-5 ", kHeadings, "NRM 1 2 3"},
       {"col PA", "blo 12", sample},
       {notice(1, "x12"), notice(1, "4-5")}},
      // Without "Correcao:" the values are 999, not read at all.
      {"no corrections",
       {"PA12-3B  Magnetometro: LAB1 abc def ", kHeadings},
       {"col PA", "blo 12", sample},
       {}},
      {"two target lines",
       {kWorkedLine1, kHeadings, "NRM abc 1 2"},
       {"col PA", "blo 12", sample, "amo 4A", sample},
       {notice(3, "abc")}},
  };
  // The comparison is of whole lists, so the order of the notices counts too: by line, and from
  // left to right within a line.
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.AddFile(kPath, CrLf(c.listing));
    ImportRun run = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN", CrLf(c.data), fs);
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.notices, c.notices) << c.what;
  }
  // Not archived (the sample measured already): not told.
  MemoryFileSystem fs;
  // "abc" would bring a notice if this listing were archived; the expected list holds only the one
  // about the measured sample.
  fs.AddFile(kPath, CrLf({kWorkedLine1, kHeadings, "NRM abc 1 2"}));
  ImportRun run = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN",
                              CrLf({"col PA", "blo 12", MeasuredSample("3B", "LAB1\",1,2")}), fs);
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.notices, std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de "
                                                  "PA12-3B.PRN: amostra ja medida (linha 3 de "
                                                  "dados.txt sem xxx no campo 6)"});
}

TEST(PrnListingTest, ErrorsStopTheRun) {
  {
    SCOPED_TRACE("missing listing at a target line");
    MemoryFileSystem fs;
    ImportRun run = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN", DataFile(), fs);
    EXPECT_EQ(run.status.number(), kErrFileNotFound);
    EXPECT_EQ(run.status.file(), kPath);
    // The data file comes back as it went in, without a half-filled sample.
    EXPECT_EQ(run.data_file, DataFile());
  }
  {
    SCOPED_TRACE("failing read");
    MemoryFileSystem fs;
    // The listing exists here, so the expected error comes from the failing read and not from a
    // missing file.
    fs.AddFile(kPath, CrLf({kWorkedLine1, kHeadings}));
    fs.FailReads(kPath, kErrRead);
    ImportRun run = RunImporter(PrnImporter(), "med/", "PA12-3B.PRN", DataFile(), fs);
    EXPECT_EQ(run.status.number(), kErrRead);
    EXPECT_EQ(run.data_file, DataFile());
  }
  // A value beyond every range never reaches the data file.
  // The error names the line and, on a step line, the field.
  struct Case {
    const char* listing;
    const char* place;
  };
  const Case cases[] = {
      // infinite in single precision
      {"Magnetometro: LAB1 Correcao: 1e39 2 \r\nh\r\n", "line 1 \"1e39\" not finite"},
      {"Magnetometro: LAB1 Correcao: 2 -1e39 \r\nh\r\n", "line 1 \"-1e39\" not finite"},
      {"Magnetometro: LAB1 Correcao: 1 2 \r\nh\r\nNRM 1e999 0 0\r\n",
       "line 3 \"1e999\" not finite"},
      {"Magnetometro: LAB1 Correcao: 1 2 \r\nh\r\nNRM 1 2 3\r\nAF5 1 2 -1e400cm\r\n",
       "line 4 \"-1e400cm\" not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    ImportRun run = Import(c.listing);
    EXPECT_EQ(run.status.number(), kErrBadNumber);
    EXPECT_EQ(run.status.file(), kPath);
    // The place quotes the field as it stands in the listing, unit included, as in "-1e400cm".
    EXPECT_EQ(Place(run.status), c.place);
    EXPECT_EQ(run.data_file, DataFile());
  }
}

TEST(PrnListingTest, BuiltProgramMergesTheWorkedExample) {
  testing_support::TempDir dir;
  const std::string data = DataFile();
  testing_support::WriteBytes(dir / "dados.txt", data);
  testing_support::MakeDirectory(dir / "med");
  testing_support::WriteBytes(
      dir / "med/PA12-3B.PRN",
      CrLf({kWorkedLine1, kHeadings, "NRM 354.2 61.7 2.345", "AF10,350.1,58.0,1.2"}));
  // Covers what the in-memory runs leave out: expanding the wildcard, the exit code, and writing
  // dados.txt back in place.
  testing_support::RunResult r =
      testing_support::RunPelotran({"med/*.PRN", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The program ends its output with a line feed, which `run.screen` in the other tests does not
  // contain.
  EXPECT_EQ(r.out, "PA12-3B.PRN \t\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(testing_support::ReadBytes(dir / "dados.txt"),
            MergedDataFile("LAB1\",12.5,45",
                           {"\"LAV\" \"NRM\" 354.2,61.7 2.345", "\"LAV\" \"AF10\" 350.1,58 1.2"}));
}

}  // namespace
}  // namespace pelotran
