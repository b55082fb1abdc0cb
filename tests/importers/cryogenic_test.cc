// Cryogenic magnetometer files: codes from the name, the header values on
// the sample line, one "LAV" line per step, and how the token reading of
// these files treats short lines, empty lines and the end of the file.

#include <gtest/gtest.h>

#include <filesystem>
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
using testing_support::Joined;
using testing_support::MeasuredSample;
using testing_support::MemoryFileSystem;
using testing_support::Merged;
using testing_support::Place;
using testing_support::ReadBytes;
using testing_support::RunImporter;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WaitingSample;
using testing_support::WriteBytes;

const std::string kWaiting = WaitingSample("3B");

// Sample 3B waiting in collection PA, block 12, between lines that must come
// through untouched.
std::vector<std::string> DataLines(const std::string& sample_line = kWaiting) {
  return {"col PA \"Pantano\"",
          "blo 12 \"afloramento\"",
          sample_line,
          WaitingSample("3C", "1.0 2.0"),
          "blo 13",
          WaitingSample("3B", "1.0 2.0")};
}

std::string DataFile(const std::string& sample_line = kWaiting) {
  return CrLf(DataLines(sample_line));
}

// The data file above after sample 3B of block 12 was merged.
std::string MergedDataFile(const std::string& instrument,
                           const std::vector<std::string>& lav_lines) {
  return CrLf(Merged(DataLines(), 3, MeasuredSample("3B", instrument), lav_lines));
}

// The worked example of the laboratory's format.
const std::vector<std::string> kExampleLines = {
    "PA00012.3B  magnetometro criogenico  amostra 3B",
    "   1   120.0   35.5   0   0   1",
    "NRM        0     0   354.2   61.7   2.345E-05",
    "AF100      0     0   350.1   58.0   1.2E-05",
};
const std::vector<std::string> kExampleLav = {
    R"("LAV" "NRM" 354.2,61.7 2.345)",
    R"("LAV" "100" 350.1,58 1.2)",
};
const char kExampleInstrument[] = R"(CRIOGENICO",120,35.5)";

const char kPath[] = "med/PA00012.3B";

ImportRun Import(const std::string& contents, const std::string& data = DataFile(),
                 const std::string& name = "PA00012.3B") {
  return ImportFile(CryogenicImporter(), name, contents, data);
}

// A file with the example's heading and line 2 and the given step lines.
std::string WithSteps(const std::vector<std::string>& steps) {
  std::vector<std::string> lines = {kExampleLines[0], kExampleLines[1]};
  lines.insert(lines.end(), steps.begin(), steps.end());
  return CrLf(lines);
}

TEST(CryogenicTest, WorkedExample) {
  ImportRun run = Import(CrLf(kExampleLines));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, kExampleLav));
  EXPECT_EQ(run.screen, "PA00012.3B \t");
  EXPECT_TRUE(run.notices.empty());
  EXPECT_EQ(run.reads[kPath], 1);
}

TEST(CryogenicTest, LineEndsOfEveryKindReadAlike) {
  const std::string expected = MergedDataFile(kExampleInstrument, kExampleLav);
  for (const char* end : {"\n", "\r", "\r\n"}) {
    ImportRun run = Import(Joined(kExampleLines, end));
    ASSERT_TRUE(run.status.ok()) << run.status.number();
    EXPECT_EQ(run.data_file, expected) << "line end " << static_cast<int>(end[0]);
  }
  // Mixed within one file.
  ImportRun run = Import(kExampleLines[0] + "\n" + kExampleLines[1] + "\r" + kExampleLines[2] +
                         "\r\n" + kExampleLines[3] + "\n");
  EXPECT_EQ(run.data_file, expected);
}

TEST(CryogenicTest, StepText) {
  struct Case {
    const char* step_name;  // columns 1 to 7 of the step line
    const char* step_text;
  };
  const Case cases[] = {
      {"NRM    ", "NRM"},     {"AF100  ", "100"},
      {"AF10000", "10000AF"}, {"TT 0600", "0600TT"},
      {"TT300  ", "300"},     {"af100  ", "af100"},
      {"  AF100", "AF100"},   {"tt300  ", "tt300"},
      {"AF50   ", "50"},      {"AF     ", "AF"},
      {"TT600XY", "600XYTT"}, {"TT,600 ", "600"},  // a comma separates like a blank
  };
  for (const Case& c : cases) {
    ImportRun run = Import(WithSteps({std::string(c.step_name) + " 0 0 1.5 -2.5 1E-05"}));
    ASSERT_TRUE(run.status.ok()) << c.step_name;
    const std::string lav = std::string(R"("LAV" ")") + c.step_text + R"(" 1.5,-2.5 1)";
    EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, {lav})) << c.step_name;
  }
}

TEST(CryogenicTest, StepNameIsSevenColumnsWhateverFollows) {
  // The first number is looked for from column 8 on, even without a blank
  // before it, and a blank inside the name is part of it.
  ImportRun run = Import(WithSteps({"AF10000-1 2 3.5 4.5 5E-05", "TT 0600 0 0 9 8 7E-05"}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, {R"("LAV" "10000AF" 3.5,4.5 5)",
                                                               R"("LAV" "0600TT" 9,8 7)"}));
}

TEST(CryogenicTest, EndOfFile) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::string> lav;
  };
  const std::string body = Joined(kExampleLines, "\r\n");
  const std::string no_end = body.substr(0, body.size() - 2);
  const std::vector<std::string> extra = {kExampleLav[0], kExampleLav[1], R"("LAV" "" 0,0 0)"};
  const Case cases[] = {
      {"last line with its line end", body, kExampleLav},
      {"last line without line end", no_end, kExampleLav},
      {"line end then Ctrl-Z", body + "\x1a", kExampleLav},
      {"Ctrl-Z right after the last number", no_end + "\x1a\r\ngarbage\r\n", kExampleLav},
      {"Ctrl-Z hides later lines",
       body + "\x1a"
              "AF200 0 0 1 1 1E-05\r\n",
       kExampleLav},
      {"trailing empty line", body + "\r\n", extra},
      {"trailing empty line, LF only", Joined(kExampleLines, "\n") + "\n", extra},
      {"trailing empty line then Ctrl-Z", body + "\r\n\x1a", extra},
      {"trailing blanks on a last line", body + "   ", extra},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(c.contents);
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, c.lav)) << c.what;
  }
}

TEST(CryogenicTest, EmptyOrShortFileReadsZeros) {
  struct Case {
    const char* what;
    std::string contents;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"only Ctrl-Z", "\x1a"},
      {"heading only", "CABECALHO"},
      {"heading and line end", "CABECALHO\r\n"},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(c.contents);
    ASSERT_TRUE(run.status.ok()) << c.what;
    EXPECT_EQ(run.data_file, MergedDataFile(R"(CRIOGENICO",0,0)", {})) << c.what;
    EXPECT_EQ(run.screen, "PA00012.3B \t") << c.what;
  }
  // Line 2 cut short by the end of the file: the missing numbers read as 0.
  ImportRun run = Import(CrLf({"CABECALHO", "1 120.0"}));
  EXPECT_EQ(run.data_file, MergedDataFile(R"(CRIOGENICO",120,0)", {}));
}

TEST(CryogenicTest, NumbersAreTokensAcrossLines) {
  // A step line with four numbers takes its intensity from the next line,
  // whose rest is then skipped; what follows the fifth number is ignored.
  ImportRun run = Import(WithSteps({"NRM        0 0 354.2 61.7", "2.345E-05 resto ignorado",
                                    "AF100      0 0 350.1 58.0 1.2E-05 comentario, 12,5 x"}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, kExampleLav));

  // Line 2 spread over two lines; the rest of the line of number 6 is skipped.
  run = Import(
      CrLf({"CABECALHO", "1 120.0", "35.5 0 0 1 nao lido", kExampleLines[2], kExampleLines[3]}));
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, kExampleLav));

  // Tabs and other control characters separate like blanks.
  run = Import(
      CrLf({"CABECALHO", "1\t120.0\x01 35.5 0 0 1", "NRM    \t0\t0\t354.2\t61.7\t2.345E-05"}));
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, {kExampleLav[0]}));
}

TEST(CryogenicTest, LongLinesAreSkippedWhole) {
  const std::string heading(400, 'H');
  const std::string tail(400, 'T');
  ImportRun run = Import(CrLf(
      {heading, kExampleLines[1], kExampleLines[2] + " " + tail, kExampleLines[3] + " " + tail}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file, MergedDataFile(kExampleInstrument, kExampleLav));
}

TEST(CryogenicTest, ValuesAndDecimals) {
  struct Case {
    const char* line2;
    const char* step;
    const char* instrument;
    const char* lav;
  };
  const Case cases[] = {
      {"1 120.0 35.5 0 0 1", "NRM    0 0 354.2 61.7 1.2E-05", R"(CRIOGENICO",120,35.5)",
       R"("LAV" "NRM" 354.2,61.7 1.2)"},
      {"1 120.0 35.5 0 0 1", "NRM    0 0 354.2 61.7 3.4567891E-04", R"(CRIOGENICO",120,35.5)",
       R"("LAV" "NRM" 354.2,61.7 34.56789)"},
      // The sample-line values are single precision: 0.15 is held as
      // 0.150000006 and written 0.2; 0.25 rounds half away from zero.
      {"0 0.15 -0.25 0 0 0", "NRM    0 0 359.96 -0.04 -2.5e-6", R"(CRIOGENICO",0.2,-0.3)",
       R"("LAV" "NRM" 360,-0 -0.25)"},
      {"0 +7 1.5E+1 0 0 0", "NRM    9 9 +10. .5 1e-10", R"(CRIOGENICO",7,15)",
       R"("LAV" "NRM" 10,0.5 0.00001)"},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(CrLf({"CABECALHO", c.line2, c.step}));
    ASSERT_TRUE(run.status.ok()) << c.step;
    EXPECT_EQ(run.data_file, MergedDataFile(c.instrument, {c.lav})) << c.step;
  }
}

TEST(CryogenicTest, BadTokenStopsTheRunBeforeTheLineIsWritten) {
  // The error names the line and the token as it stands.
  struct Case {
    const char* what;
    std::string contents;
    const char* place;
  };
  const Case cases[] = {
      {"empty line between steps: AF100 read as a number",
       WithSteps({kExampleLines[2], "", kExampleLines[3]}), "line 5 \"AF100\""},
      {"line 2 with five numbers: NRM read as a number",
       CrLf({kExampleLines[0], "1 120.0 35.5 0 0", kExampleLines[2], kExampleLines[3]}),
       "line 3 \"NRM\""},
      {"a comma does not end a token", WithSteps({"NRM    0,0 1 354.2 61.7 2.345E-05"}),
       "line 3 \"0,0\""},
      {"comma on line 2", CrLf({"CABECALHO", "1 120.0, 35.5 0 0 1"}), "line 2 \"120.0,\""},
      {"bad intensity on the last step", WithSteps({kExampleLines[2], "AF100  0 0 1 2 1.2E-05x"}),
       "line 4 \"1.2E-05x\""},
      {"intensity beyond a double", WithSteps({"NRM    0 0 1 2 1E999"}),
       "line 3 \"1E999\" not finite"},
      // The instrument's unit is 100000 times the data file's.
      {"intensity beyond a double once scaled", WithSteps({"NRM    0 0 1 2 1E305"}),
       "line 3 \"1E305\" not finite"},
      {"inclination beyond a double", WithSteps({"NRM    0 0 1 -1e400 1"}),
       "line 3 \"-1e400\" not finite"},
      {"sample-line value beyond single precision", CrLf({"CABECALHO", "1 1E39 0 0 0 0"}),
       "line 2 \"1E39\" not finite"},
      {"second sample-line value beyond single precision", CrLf({"CABECALHO", "1 0 -1E39 0 0 0"}),
       "line 2 \"-1E39\" not finite"},
      {"bad sixth number on line 2", CrLf({"CABECALHO", "1 2 3 4 5 -", kExampleLines[2]}),
       "line 2 \"-\""},
  };
  for (const Case& c : cases) {
    ImportRun run = Import(c.contents);
    EXPECT_EQ(run.status.number(), 106) << c.what;
    EXPECT_EQ(run.status.file(), kPath) << c.what;
    EXPECT_EQ(Place(run.status), c.place) << c.what;
    EXPECT_EQ(run.data_file, DataFile()) << c.what;
  }
}

TEST(CryogenicTest, CodesFromFixedPositionsOfTheName) {
  struct Case {
    const char* name;
    std::vector<std::string> data;  // the file is merged into the line marked 1A
    bool merges;
  };
  const std::string waiting = std::string(" 0 0 ") + testing_support::kWaitingFields;
  const Case cases[] = {
      {"PA00012.1A", {"col PA", "blo 12", "amo 1A" + waiting}, true},
      {"PA12.1A", {"col PA", "blo 12", "amo 1A" + waiting}, true},
      {"PA12X.1A", {"col PA", "blo 12", "amo 1A" + waiting}, true},  // 12X reads 12
      {"PA-12.1A", {"col PA", "blo 12", "amo 1A" + waiting}, true},  // sign dropped
      {"PA-12.1A", {"col PA", "blo -12", "amo 1A" + waiting}, false},
      {"PAXY12.1A", {"col PA", "blo 0", "amo 1A" + waiting}, true},           // XY12 is no number
      {"PA12345678.1A", {"col PA", "blo 123456", "amo 1A" + waiting}, true},  // columns 3 to 8
      {"PA12.7", {"col PA", "blo 12", "amo 7" + waiting}, true},
      {"PA12.1a", {"col PA", "blo 12", "amo 1A" + waiting}, false},  // case counts
      {"pa12.1A", {"col PA", "blo 12", "amo 1A" + waiting}, false},
      {"PABC12.1A", {"col PABC", "blo 0", "amo 1A" + waiting}, true},  // collection PA
      // Blocks compare as whole numbers: 70000 is not 4464 (its low 16 bits).
      {"PA70000.1A", {"col PA", "blo 70000", "amo 1A" + waiting}, true},
      {"PA70000.1A", {"col PA", "blo 4464", "amo 1A" + waiting}, false},
      {"PA4464.1A", {"col PA", "blo 70000", "amo 1A" + waiting}, false},
      // No sample code: never a match, whatever field 2 holds.
      {"PA00012", {"col PA", "blo 12", "amo 1A" + waiting}, false},
      {"PA00012.", {"col PA", "blo 12", "amo 1A" + waiting}, false},
      {"PA00012.", {"col PA", "blo 12", "amo 1" + waiting}, false},
      // Only a sample line whose field 2 is empty too (a quoted blank) matches.
      {"PA00012", {"col PA", "blo 12", "amo \" \"" + waiting}, true},
  };
  for (const Case& c : cases) {
    const std::string data = CrLf(c.data);
    ImportRun run = Import(CrLf(kExampleLines), data, c.name);
    ASSERT_TRUE(run.status.ok()) << c.name;
    EXPECT_EQ(run.data_file != data, c.merges) << c.name << " / " << c.data[1];
    EXPECT_EQ(run.reads["med/" + std::string(c.name)], c.merges ? 1 : 0) << c.name;
    EXPECT_EQ(run.screen, c.merges ? std::string(c.name) + " \t" : "") << c.name;
  }
}

TEST(CryogenicTest, EveryTargetLineGetsTheFullSet) {
  const std::string data = CrLf({"col PA", "blo 12", kWaiting, "\"LAV\" \"OLD\" 1,2 3", kWaiting});
  ImportRun run = Import(CrLf(kExampleLines), data);
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  const std::string merged = R"(amo 3B 12.5 33.0 "xxx" "CRIOGENICO",120,35.5 "xxx",0,0)";
  EXPECT_EQ(run.data_file, CrLf({"col PA", "blo 12", merged, kExampleLav[0], kExampleLav[1],
                                 "\"LAV\" \"OLD\" 1,2 3", merged, kExampleLav[0], kExampleLav[1]}));
  EXPECT_EQ(run.screen, "PA00012.3B \tPA00012.3B \t");
  EXPECT_EQ(run.reads[kPath], 1);  // one reading serves every target line
}

TEST(CryogenicTest, SecondMergeChangesNothing) {
  ImportRun first = Import(CrLf(kExampleLines));
  ASSERT_TRUE(first.status.ok());
  ImportRun second = Import(CrLf(kExampleLines), first.data_file);
  ASSERT_TRUE(second.status.ok());
  EXPECT_EQ(second.data_file, first.data_file);
  EXPECT_EQ(second.screen, "");
  EXPECT_EQ(second.reads[kPath], 0);
  EXPECT_EQ(second.notices,
            std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de PA00012.3B: amostra ja "
                                     "medida (linha 3 de dados.txt sem xxx no campo 6)"});
}

TEST(CryogenicTest, FileOfAnUnknownSampleIsNeverRead) {
  MemoryFileSystem fs;  // the file does not even exist
  ImportRun run = RunImporter(CryogenicImporter(), "med/", "PA00012.3D", DataFile(), fs);
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file, DataFile());
  EXPECT_EQ(run.screen, "");
  EXPECT_TRUE(run.reads.empty());
  // The notice shows how the name was read, so that a mistyped name shows itself.
  EXPECT_EQ(run.notices, std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de PA00012.3D: "
                                                  "amostra nao encontrada em dados.txt (colecao "
                                                  "PA, bloco 12, amostra 3D)"});
}

TEST(CryogenicTest, UnreadableFileAtATargetStopsTheRun) {
  MemoryFileSystem fs;
  ImportRun missing = RunImporter(CryogenicImporter(), "med/", "PA00012.3B", DataFile(), fs);
  EXPECT_EQ(missing.status.number(), 2);
  EXPECT_EQ(missing.status.file(), kPath);
  EXPECT_EQ(missing.data_file, DataFile());

  fs.FailReads(kPath, kErrAccessDenied);
  ImportRun denied = RunImporter(CryogenicImporter(), "med/", "PA00012.3B", DataFile(), fs);
  EXPECT_EQ(denied.status.number(), 5);
  EXPECT_EQ(denied.status.file(), kPath);
  EXPECT_EQ(denied.data_file, DataFile());
}

TEST(CryogenicTest, SampleLineOutsideTheField6LayoutIsLeftAlone) {
  const std::string odd = R"(amo 3B 12.5 33.0 "xxx" "xxx" 0 0)";
  ImportRun run = Import(CrLf(kExampleLines), CrLf({"col PA", "blo 12", odd}));
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file, CrLf({"col PA", "blo 12", odd}));
  // The file is not read for a line it cannot fill, but the screen shows
  // the target as it shows any, and the one notice says what became of it.
  EXPECT_EQ(run.reads[kPath], 0);
  EXPECT_EQ(run.screen, "PA00012.3B \t");
  EXPECT_EQ(run.notices,
            (std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de PA00012.3B: linha 3 de "
                                      "dados.txt fora do formato do campo 6"}));
}

// The built program, as the technician runs it.

TEST(CryogenicProgramTest, WorkedExampleMergesByteForByte) {
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  WriteBytes(dir / "med/PA00012.3B", CrLf(kExampleLines));
  WriteBytes(dir / "dados.txt", DataFile());
  RunResult r = RunPelotran({"med/*.3B", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "PA00012.3B \t\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), MergedDataFile(kExampleInstrument, kExampleLav));
}

TEST(CryogenicProgramTest, FiveNumberLine2StopsTheRunWithDataFileUnchanged) {
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  WriteBytes(dir / "med/PA00012.3B",
             CrLf({kExampleLines[0], "1 120.0 35.5 0 0", kExampleLines[2], kExampleLines[3]}));
  WriteBytes(dir / "dados.txt", DataFile());
  RunResult r = RunPelotran({"med/*.3B", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.out, "PA00012.3B \t\n");  // the line the error cut short is ended
  // The sixth number is taken from the first step line.
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 106 (formato numerico invalido): med/PA00012.3B, linha 3: "
            "\"NRM\" nao e um numero\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), DataFile());
}

TEST(CryogenicProgramTest, ExampleSessionFilesMerge) {
  const std::filesystem::path examples =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  for (const char* name : {"PA00013.1A", "PA13.1B"}) {
    WriteBytes(dir / (std::string("med/") + name), ReadBytes((examples / "med" / name).string()));
  }
  const std::string before = ReadBytes((examples / "DADOS.TXT").string());
  ASSERT_NE(before.find("blo 13 "), std::string::npos);
  WriteBytes(dir / "DADOS.TXT", before);
  RunResult r = RunPelotran({"med/PA*.1?", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string after = ReadBytes(dir / "DADOS.TXT");
  const std::string block13 = after.substr(after.find("blo 13 "));
  EXPECT_EQ(
      block13.substr(0, block13.find("blo 140")),
      CrLf({R"(blo 13 "afloramento 2")", R"(amo 1A 8.0 12.0 "xxx" "CRIOGENICO",1.5,2.3 "xxx",0,0)",
            R"("LAV" "NRM" 352.4,-58.3 4.21873)", R"("LAV" "50" 350.9,-57.6 3.9825)",
            R"("LAV" "100" 349.7,-56.8 3.41078)", R"("LAV" "200" 348.1,-55.2 2.40066)",
            R"("LAV" "400" 347.6,-54.9 1.21842)", R"("LAV" "10000AF" 346.3,-53.4 0.35472)",
            R"(amo 1B 8.5 12.5 "xxx" "CRIOGENICO",1.6,2.4 "xxx",0,0)",
            R"("LAV" "NRM" 10.2,-62.1 6.10345)", R"("LAV" "300" 11.8,-61.4 5.83217)",
            R"("LAV" "0600TT" 13.5,-60.2 2.91054)", R"("LAV" "0650TT" 14.9,-59.7 0.8731)"}));
}

}  // namespace
}  // namespace pelotran
