// .dim listings merged into a data file.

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

// ImportFile stores a listing under "med/" plus its name, so this path is both the key to look up
// in run.reads and the file that an error must name.
const char kPath[] = "med/PA12-3B.DIM";
const char kWorkedLine1[] = "PA12-3B  Magnetometro: LAB1 Correcao: 12.5 45.5";

std::vector<std::string> DataLines() {
  return {
      "col PA \"Pantano Grande\"",
      "blo 12 \"afloramento 1\"",
      "amo 3A 14.0 35.0 \"SI\" \"MOLSPIN\",45,30 \"SI\",999,999",
      WaitingSample("3B"),
      "\"SUS\" \"000\" 77.1",
      WaitingSample("4A"),
  };
}

std::string DataFile() { return CrLf(DataLines()); }

// The data file after 3B received `instrument` and `lav_lines`, which stand
// above the older measurement line.
std::string MergedDataFile(const std::string& instrument,
                           const std::vector<std::string>& lav_lines) {
  // The 4 is the place of 3B in DataLines(), counted from 1. A line added above 3B there means
  // changing this number, and also the line number in the expected notice of a second merge.
  return CrLf(Merged(DataLines(), 4, MeasuredSample("3B", instrument), lav_lines));
}

// The file name picks the sample: PA12-3B leads to col PA, blo 12, amo 3B. The listing's own first
// line may say something else, as the header cases show.
ImportRun Import(const std::string& listing) {
  return ImportFile(DimImporter(), "PA12-3B.DIM", listing, DataFile());
}

TEST(DimListingTest, WorkedExample) {
  // Each step line turns into one "LAV" line with the name moved to the front: 350.1 58.0 1.2 AF10
  // gives "AF10" 350.1,58 1.2, without the trailing zero of 58.0. The steps keep their file order
  // under the sample line.
  ImportRun run = Import(CrLf({kWorkedLine1, "354.2 61.7 2.345 NRM", "350.1 58.0 1.2 AF10"}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile("LAB1\",12.5,45.5", {"\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                                               "\"LAV\" \"AF10\" 350.1,58 1.2"}));
  EXPECT_EQ(run.screen, "PA12-3B.DIM \t");
  EXPECT_TRUE(run.notices.empty());
  EXPECT_EQ(run.reads[kPath], 1);
}

// The header is read as in a printer listing, but line 1 keeps its last character.
TEST(DimListingTest, HeaderLineKeepsItsLastCharacter) {
  struct Case {
    const char* line1;
    const char* instrument;
  };
  // Without the correction the two values are 999,999, and without the instrument label the name
  // becomes MAGNETOMETRO. A comma before the name is passed over, quotes keep a blank inside it,
  // and a name of 26 letters is cut to 20. Values are rounded to one decimal, with 0.15 going to
  // 0.2 and 1.45 to 1.5, although the nearest doubles lie just below those halves.
  const Case cases[] = {
      {"X Magnetometro: LAB1 Correcao: 12 45", "LAB1\",12,45"},
      {"X Magnetometro: LAB1 Correcao: 12 45 ", "LAB1\",12,45"},
      {"X Magnetometro: LAB1", "LAB1\",999,999"},
      {"Magnetometro:,LAB1 Correcao: 12 45", "LAB1\",12,45"},
      {"X Magnetometro: \"LAB 1\" Correcao: 0.15 1.45", "LAB 1\",0.2,1.5"},
      {"Magnetometro: ABCDEFGHIJKLMNOPQRSTUVWXYZ Correcao: 1 2", "ABCDEFGHIJKLMNOPQRST\",1,2"},
      {"PA12-3B lista", "MAGNETOMETRO\",999,999"},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(CrLf({c.line1, "1 2 3 NRM"}));
    ASSERT_TRUE(run.status.ok()) << c.line1;
    EXPECT_EQ(run.data_file, MergedDataFile(c.instrument, {"\"LAV\" \"NRM\" 1,2 3"})) << c.line1;
  }
}

TEST(DimListingTest, StepTokens) {
  struct Case {
    const char* what;
    std::string steps;  // everything after line 1
    std::vector<std::string> lav_lines;
  };
  // Three numbers are taken as tokens, across line ends if need be, and the rest of the line
  // holding the third gives the name. So 354.2 61.7 on one line and 2.345 NRM on the next make one
  // step, and the step after it starts on a fresh line. Numbers that the text no longer supplies
  // count as 0. The first two are written to one decimal and the third to three, hence 359.96 as
  // 360, -0.04 as -0 and 2.345E-05 as 0. The literal is split after \x1a because the hex escape
  // would otherwise take in the digit that follows.
  const Case cases[] = {
      {"an empty line between steps is passed over",
       "354.2 61.7 2.345 NRM\r\n\r\n350.1 58.0 1.2 AF10\r\n",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345", "\"LAV\" \"AF10\" 350.1,58 1.2"}},
      {"a trailing empty line gives one more step",
       "354.2 61.7 2.345 NRM\r\n350.1 58.0 1.2 AF10\r\n\r\n",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345", "\"LAV\" \"AF10\" 350.1,58 1.2", "\"LAV\" \"\" 0,0 0"}},
      {"two numbers take the third from the next line",
       "354.2 61.7\r\n2.345 NRM\r\n1 2 3 AF5\r\n",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345", "\"LAV\" \"AF5\" 1,2 3"}},
      {"numbers only", "354.2 61.7 2.345\r\n", {"\"LAV\" \"\" 354.2,61.7 2.345"}},
      {"several blanks before the name",
       "354.2 61.7 2.345   NRM\r\n",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345"}},
      {"further text after the name",
       "354.2 61.7 2.345 AF10,mT 99 \"x\"\r\n",
       {"\"LAV\" \"AF10\" 354.2,61.7 2.345"}},
      {"quoted name", "1 2 3 \"AF 10\" mT\r\n", {"\"LAV\" \"AF 10\" 1,2 3"}},
      {"name over 12 characters", "1 2 3 TERMICO-0550C\r\n", {"\"LAV\" \"TERMICO-0550\" 1,2 3"}},
      // Tabs separate the numbers but not the fields of the step part,
      // which begins with the tab that ended the third number.
      {"tabs", "1\t2\t3\tNRM\r\n", {"\"LAV\" \"\tNRM\" 1,2 3"}},
      {"leading blanks, signs, exponents",
       "  -12.5 +3 .5 A\r\n1 2 2.345E-05 B\r\n",
       {"\"LAV\" \"A\" -12.5,3 0.5", "\"LAV\" \"B\" 1,2 0"}},
      {"rounding", "359.96 -0.04 12.3456 T100\r\n", {"\"LAV\" \"T100\" 360,-0 12.346"}},
      {"no line end after the last step",
       "354.2 61.7 2.345 NRM",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345"}},
      {"the text ends within a step", "354.2 61.7", {"\"LAV\" \"\" 354.2,61.7 0"}},
      {"Ctrl-Z ends the text",
       "354.2 61.7 2.345 NRM\r\n\x1a"
       "1 2 3 AF5\r\n",
       {"\"LAV\" \"NRM\" 354.2,61.7 2.345"}},
      {"a step line beyond 255 characters",
       "1 2 3" + std::string(300, ' ') + "NRM\r\n",
       {"\"LAV\" \"NRM\" 1,2 3"}},
      {"no steps", "", {}},
  };
  for (const Case& c : cases) {
    // The steps are joined on as they stand, not through CrLf, since several cases depend on how,
    // or whether, the last line ends.
    ImportRun run = Import(std::string(kWorkedLine1) + "\r\n" + c.steps);
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.data_file, MergedDataFile("LAB1\",12.5,45.5", c.lav_lines)) << c.what;
  }
}

TEST(DimListingTest, BadTokenStopsTheRunBeforeTheLineIsWritten) {
  // The error names the line (the header is line 1) and the token.
  struct Case {
    const char* steps;
    const char* place;
  };
  const Case cases[] = {
      // commas do not separate numbers
      {"354.2,61.7,2.345 NRM\r\n", "line 2 \"354.2,61.7,2.345\""},
      // third number missing: the step name of the next line is read
      {"354.2 61.7 2.345 NRM\r\n350.1 58.0\r\nAF10 1.2\r\n", "line 4 \"AF10\""},
      // a printer listing's step line
      {"NRM 354.2 61.7 2.345\r\n", "line 2 \"NRM\""},
      // decimal comma, after lines ended by LF alone and by CR alone
      {"1 2 3 A\n1 2 3 B\r354.2 61,7 2.345 NRM\r\n", "line 4 \"61,7\""},
      // beyond every range
      {"1 2 3 A\r\n1 1e999 0 B\r\n", "line 3 \"1e999\" not finite"},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(std::string(kWorkedLine1) + "\r\n" + c.steps);
    EXPECT_EQ(run.status.number(), kErrBadNumber) << c.steps;
    EXPECT_EQ(run.status.file(), kPath) << c.steps;
    EXPECT_EQ(Place(run.status), c.place) << c.steps;
    // RunImporter writes out the working copy even after an error, so this shows that nothing of
    // the listing went in, not even the good steps that came before the bad token.
    EXPECT_EQ(run.data_file, DataFile()) << c.steps;
  }
}

TEST(DimListingTest, LineEnds) {
  const std::vector<std::string> two_steps = {"\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                              "\"LAV\" \"AF10\" 350.1,58 1.2"};
  const std::string line1 = kWorkedLine1;
  // The first listing also has an empty line between its steps, which adds no step. The single
  // line end after the last step adds none either, whichever character it is.
  for (const std::string& listing : {line1 + "\n354.2 61.7 2.345 NRM\n\n350.1 58.0 1.2 AF10\n",
                                     line1 + "\r354.2 61.7 2.345 NRM\r350.1 58.0 1.2 AF10\r"}) {
    ImportRun run = Import(listing);
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(run.data_file, MergedDataFile("LAB1\",12.5,45.5", two_steps));
  }
}

TEST(DimListingTest, SecondMergeNotFoundAndTwoTargets) {
  const std::string listing = CrLf({kWorkedLine1, "1 2 3 NRM"});
  {
    SCOPED_TRACE("second merge of the same file");
    // Both runs share this file system. RunImporter clears the read counts at its start, so
    // second.reads tells of the second run alone.
    MemoryFileSystem fs;
    fs.AddFile(kPath, listing);
    ImportRun first = RunImporter(DimImporter(), "med/", "PA12-3B.DIM", DataFile(), fs);
    ASSERT_TRUE(first.status.ok());
    ImportRun second = RunImporter(DimImporter(), "med/", "PA12-3B.DIM", first.data_file, fs);
    ASSERT_TRUE(second.status.ok());
    EXPECT_EQ(second.data_file, first.data_file);
    EXPECT_EQ(second.screen, "");
    EXPECT_TRUE(second.reads.empty());
    EXPECT_EQ(second.notices, std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de "
                                                       "PA12-3B.DIM: amostra ja medida (linha 4 "
                                                       "de dados.txt sem xxx no campo 6)"});
  }
  {
    SCOPED_TRACE("sample not found: the file is never read");
    MemoryFileSystem fs;
    // No file is added to fs, so an attempt to read PA12-9Z.DIM could not pass unseen; the lookup
    // alone has to settle the matter.
    ImportRun run = RunImporter(DimImporter(), "med/", "PA12-9Z.DIM", DataFile(), fs);
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(run.data_file, DataFile());
    EXPECT_TRUE(run.reads.empty());
    EXPECT_EQ(run.notices.size(), 1u);
  }
  {
    SCOPED_TRACE("two identical target lines");
    const std::string sample = WaitingSample("3B");
    // Both copies of the sample line must take the full result: the instrument with its values in
    // field 6, and a "LAV" line of their own beneath.
    const std::string merged = "amo 3B 12.5 33.0 \"xxx\" \"LAB1\",12.5,45.5 \"xxx\",0,0";
    MemoryFileSystem fs;
    fs.AddFile(kPath, listing);
    ImportRun run = RunImporter(DimImporter(), "med/", "PA12-3B.DIM",
                                CrLf({"col PA", "blo 12", sample, sample}), fs);
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(run.data_file, CrLf({"col PA", "blo 12", merged, "\"LAV\" \"NRM\" 1,2 3", merged,
                                   "\"LAV\" \"NRM\" 1,2 3"}));
    // The name is shown once per line merged, while the listing is read only once for both.
    EXPECT_EQ(run.screen, "PA12-3B.DIM \tPA12-3B.DIM \t");
    EXPECT_EQ(run.reads[kPath], 1);
  }
}

// Step values are tokens (a bad one stops the run); only line 1's
// correction values can hold no number, and they are told with line 1.
TEST(DimListingTest, CorrectionValuesThatHoldNoNumberAreTold) {
  ImportRun run =
      ImportFile(DimImporter(), "PA12-3B.DIM",
                 CrLf({"PA12-3B  Magnetometro: LAB1 Correcao: 12.5 -", "1 2 3 NRM"}), DataFile());
  // A correction value without a number does not stop the run as a bad step token would; it is
  // stored as 0 and one notice is given.
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.notices, std::vector<std::string>{"PELOTRAN: aviso: med/PA12-3B.DIM, linha 1: "
                                                  "\"-\" nao e um numero; arquivado como 0"});
}

// Runs the built program on real files in a temporary directory. The two parts depend on their
// order: the first must leave dados.txt as it was, because the second merges into the same file
// after putting a good listing in place of the bad one.
TEST(DimListingTest, BuiltProgram) {
  testing_support::TempDir dir;
  testing_support::WriteBytes(dir / "dados.txt", DataFile());
  testing_support::MakeDirectory(dir / "med");
  {
    SCOPED_TRACE("a comma-separated step line: error 106, data file unchanged");
    testing_support::WriteBytes(dir / "med/PA12-3B.DIM",
                                CrLf({kWorkedLine1, "354.2,61.7,2.345 NRM"}));
    testing_support::RunResult r =
        testing_support::RunPelotran({"med/*.DIM", "dados.txt"}, dir.path());
    // The exit code is the error number that the message on standard error also shows.
    EXPECT_EQ(r.exit_code, 106);
    EXPECT_EQ(r.out, "PA12-3B.DIM \t\n");  // the line the error cut short is ended
    EXPECT_EQ(r.err,
              "PELOTRAN: erro de E/S 106 (formato numerico invalido): med/PA12-3B.DIM, linha 2: "
              "\"354.2,61.7,2.345\" nao e um numero\n");
    EXPECT_EQ(testing_support::ReadBytes(dir / "dados.txt"), DataFile());
  }
  {
    SCOPED_TRACE("the worked example");
    testing_support::WriteBytes(dir / "med/PA12-3B.DIM", CrLf({kWorkedLine1, "354.2 61.7 2.345 NRM",
                                                               "350.1 58.0 1.2 AF10"}));
    testing_support::RunResult r =
        testing_support::RunPelotran({"med/*.DIM", "dados.txt"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The program ends the screen line itself; the importer's own output in the worked example
    // above stops at the tab.
    EXPECT_EQ(r.out, "PA12-3B.DIM \t\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testing_support::ReadBytes(dir / "dados.txt"),
              MergedDataFile("LAB1\",12.5,45.5", {"\"LAV\" \"NRM\" 354.2,61.7 2.345",
                                                  "\"LAV\" \"AF10\" 350.1,58 1.2"}));
  }
}

}  // namespace
}  // namespace pelotran
