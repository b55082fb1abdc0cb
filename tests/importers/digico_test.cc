// DIGICO magnetometer files: byte records built here from readable values,
// merged against small data files.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/messages.h"
#include "importer_test_support.h"
#include "importers/importers.h"
#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::ImportFile;
using testing_support::ImportRun;
using testing_support::MemoryFileSystem;
using testing_support::Merged;
using testing_support::Place;
using testing_support::PutChars;
using testing_support::PutI16;
using testing_support::PutI32;
using testing_support::PutSingle;
using testing_support::RunImporter;
using testing_support::WaitingSample;

const char kPath[] = "med/LOTE.REM";
const char kHeading[] = "\nLOTE.REM, contendo:\t\t";

// The 512-byte file head: the head prefix, then bytes the importer ignores.
std::string FileHead(const std::string& prefix) {
  std::string head;
  PutChars(&head, prefix, 2);
  PutChars(&head, "not used", 510, '\x1a');
  return head;
}

struct Pair {
  float first;
  float second;
};

// A sample head holding `stored` pairs (the instrument stores at most two),
// with its filler of 109 - 4 * stored bytes. `name` is padded to 8 bytes.
std::string SampleHead(int step_count, const std::string& name, long pair_count,
                       const std::vector<Pair>& stored) {
  std::string head;
  PutI16(&head, step_count);
  PutChars(&head, name, 8);
  head.push_back('#');  // the unused ninth byte of the name field
  PutI32(&head, pair_count);
  for (const Pair& p : stored) {
    PutSingle(&head, p.first);
    PutSingle(&head, p.second);
  }
  PutChars(&head, "", 109 - 4 * stored.size(), '\x7f');
  return head;
}

struct StepValues {
  std::string name;  // padded to 6 bytes
  float declination;
  float inclination;
  float intensity;
};

std::string StepRecord(const StepValues& s, int unused = 0x0a0d) {
  std::string record;
  PutI16(&record, unused);  // line-end bytes by default: they must not leak anywhere
  PutChars(&record, s.name, 6);
  PutSingle(&record, s.declination);
  PutSingle(&record, s.inclination);
  PutSingle(&record, s.intensity);
  for (int i = 0; i < 3; ++i) PutSingle(&record, 999.0f);
  PutChars(&record, "", 96, '\r');
  return record;
}

// A complete record with pair count 1, the given pair and steps.
std::string Record(const std::string& name, Pair pair, const std::vector<StepValues>& steps) {
  std::string record = SampleHead(static_cast<int>(steps.size()), name, 1, {pair});
  for (const StepValues& s : steps) record += StepRecord(s);
  return record;
}

const StepValues kNrm{"NRM", 123.4f, -12.0f, 0.0123f};
const StepValues kAf5{"AF5", 120.0f, -10.5f, 0.01f};
const std::string kNrmLine = "\"LAV\" \"NRM\" 123.4,-12 0.012";
const std::string kAf5Line = "\"LAV\" \"AF5\" 120,-10.5 0.01";

// Collection AB with samples waiting under blocks 0, 12 and 123, and
// collection 12 block 0 sample 34 for names that keep no prefix.
std::vector<std::string> DataLines() {
  return {
      "col AB \"colecao AB\"",                            // 1
      "blo 0",                                            // 2
      WaitingSample("3", "0 0"),                          // 3
      "blo 12",                                           // 4
      WaitingSample("3A", "0 0"),                         // 5
      "blo 123",                                          // 6
      WaitingSample("4A"),                                // 7
      WaitingSample("4B", "0 0"),                         // 8
      "amo 4C 1 2 \"SI\" \"MOLSPIN\",45,30 \"xxx\",0,0",  // 9: already measured
      "col 12",                                           // 10
      "blo 0",                                            // 11
      WaitingSample("34", "0 0"),                         // 12
  };
}

ImportRun RunDigico(const std::string& file_bytes, const std::string& data = CrLf(DataLines())) {
  return ImportFile(DigicoImporter(), "LOTE.REM", file_bytes, data);
}

TEST(DigicoTest, WorkedExamplesOfSampleLineAndLavLine) {
  // Value pair 10 and 45.5; step NRM with 123.4, -12.0 and 0.0123.
  ImportRun run = RunDigico(FileHead("AB") + Record("123-4A", {10.0f, 45.5f}, {kNrm, kAf5}));
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\t");
  EXPECT_EQ(run.data_file,
            CrLf(Merged(DataLines(), 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0",
                        {kNrmLine, kAf5Line})));
  EXPECT_TRUE(run.notices.empty());
  EXPECT_EQ(run.reads.at(kPath), 1);
}

TEST(DigicoTest, PairCountSetsHeadLengthAndLastPairGoesOnSampleLine) {
  struct Case {
    long pair_count;
    std::vector<Pair> stored;
    std::size_t head_size;
    std::string values;  // fields 7 and 8 of the rewritten line
  };
  const Case cases[] = {
      {0, {}, 124, "0,0"},
      {1, {{10.0f, 45.5f}}, 128, "10,45.5"},
      {2, {{1.0f, 2.0f}, {10.0f, 45.5f}}, 132, "10,45.5"},
      {5, {{1.0f, 2.0f}, {-3.25f, 0.15f}}, 132, "-3.3,0.2"},  // single 0.15 is 0.1500000059
  };
  for (const Case& c : cases) {
    std::string head = SampleHead(1, "123-4A", c.pair_count, c.stored);
    ASSERT_EQ(head.size(), c.head_size) << c.pair_count;
    // A second record right after the first shows where the importer thinks
    // the first one ended.
    std::string file =
        FileHead("AB") + head + StepRecord(kNrm) + Record("123-4B", {7.0f, 8.0f}, {kAf5});
    ImportRun run = RunDigico(file);
    ASSERT_TRUE(run.status.ok()) << c.pair_count << ": " << ErrorLine(run.status);
    std::vector<std::string> expected =
        Merged(DataLines(), 8, "amo 4B 0 0 \"xxx\" \"DIGICO\",7,8 \"xxx\",0,0", {kAf5Line});
    expected =
        Merged(expected, 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\"," + c.values + " \"xxx\",0,0",
               {kNrmLine});
    EXPECT_EQ(run.data_file, CrLf(expected)) << c.pair_count;
    EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\tAB123-4B\t") << c.pair_count;
  }
}

TEST(DigicoTest, HeadPrefixGoesInFrontOfNamesThatAreNoNumber) {
  struct Case {
    std::string name;       // as stored, padded to 8 bytes
    std::string shown;      // the name after the prefix rule
    std::size_t line;       // the data line it merges into, 0 for none
    std::string rewritten;  // that line afterwards
  };
  const Case cases[] = {
      // 123-4 is no number: AB123-4A, block 123, sample 4A.
      {"123-4A", "AB123-4A", 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",1,2 \"xxx\",0,0"},
      // AB12-3A and a blank: the blank is the separator, block 0, no sample code.
      {"12-3A", "AB12-3A ", 0, ""},
      // Letters first are prefixed as well: ABAB12-3, block 0, sample 3.
      {"AB12-3AX", "ABAB12-3", 3, "amo 3 0 0 \"xxx\" \"DIGICO\",1,2 \"xxx\",0,0"},
      // A name that reads as a number keeps no prefix: collection 12, block 0, sample 34.
      {"12345678", "12345678", 12, "amo 34 0 0 \"xxx\" \"DIGICO\",1,2 \"xxx\",0,0"},
  };
  for (const Case& c : cases) {
    ImportRun run = RunDigico(FileHead("AB") + Record(c.name, {1.0f, 2.0f}, {kNrm}));
    ASSERT_TRUE(run.status.ok()) << c.name << ": " << ErrorLine(run.status);
    if (c.line == 0) {
      EXPECT_EQ(run.screen, kHeading) << c.name;
      EXPECT_EQ(run.data_file, CrLf(DataLines())) << c.name;
      EXPECT_EQ(run.notices,
                std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de " + c.shown +
                                         " em LOTE.REM: amostra nao encontrada em dados.txt "
                                         "(colecao AB, bloco 0, sem codigo de amostra)"})
          << c.name;
    } else {
      EXPECT_EQ(run.screen, kHeading + c.shown + "\t") << c.name;
      EXPECT_EQ(run.data_file, CrLf(Merged(DataLines(), c.line, c.rewritten, {kNrmLine})))
          << c.name;
      EXPECT_TRUE(run.notices.empty()) << c.name;
    }
  }
}

TEST(DigicoTest, ErrorRecordsAndAbsentSamplesAreSkippedWithTheirSteps) {
  // An error record, a sample not in the data file, an already measured
  // sample, then one that merges: each skipped record's steps must be passed
  // over exactly for the last record to be found.
  std::string file = FileHead("AB") + Record("ERR", {5.0f, 6.0f}, {kAf5, kAf5, kAf5}) +
                     Record("140-9Z", {5.0f, 6.0f}, {kAf5, kAf5}) +
                     Record("123-4C", {5.0f, 6.0f}, {kAf5}) +
                     Record("123-4B", {10.0f, 45.5f}, {kNrm, kAf5});
  ImportRun run = RunDigico(file);
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4B\t");
  EXPECT_EQ(run.data_file,
            CrLf(Merged(DataLines(), 8, "amo 4B 0 0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0",
                        {kNrmLine, kAf5Line})));
  EXPECT_EQ(run.notices, (std::vector<std::string>{
                             "PELOTRAN: aviso: nada arquivado de AB140-9Z em LOTE.REM: amostra nao "
                             "encontrada em dados.txt (colecao AB, bloco 140, amostra 9Z)",
                             "PELOTRAN: aviso: nada arquivado de AB123-4C em LOTE.REM: amostra ja "
                             "medida (linha 9 de dados.txt sem xxx no campo 6)"}));
  EXPECT_EQ(run.reads.at(kPath), 1);
}

TEST(DigicoTest, StepCountOfZeroOrLessWritesSampleLineOnly) {
  for (int step_count : {0, -1, -32768}) {
    // No step record follows; the next head comes directly after this one.
    std::string file = FileHead("AB") + SampleHead(step_count, "123-4A", 1, {{10.0f, 45.5f}}) +
                       Record("123-4B", {7.0f, 8.0f}, {kNrm});
    ImportRun run = RunDigico(file);
    ASSERT_TRUE(run.status.ok()) << step_count << ": " << ErrorLine(run.status);
    std::vector<std::string> expected =
        Merged(DataLines(), 8, "amo 4B 0 0 \"xxx\" \"DIGICO\",7,8 \"xxx\",0,0", {kNrmLine});
    expected[6] = "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0";
    EXPECT_EQ(run.data_file, CrLf(expected)) << step_count;
    EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\tAB123-4B\t") << step_count;
  }
}

TEST(DigicoTest, RecordMeetingTwoTargetLinesFillsBothCompletely) {
  std::vector<std::string> data = {
      "col AB",
      "blo 123",
      WaitingSample("4A", "0 0"),
      "\"LAV\" \"OLD\" 1,2 3",
      WaitingSample("4A", "0 0"),
  };
  ImportRun run =
      RunDigico(FileHead("AB") + Record("123-4A", {10.0f, 45.5f}, {kNrm, kAf5}), CrLf(data));
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  const std::string filled = "amo 4A 0 0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0";
  EXPECT_EQ(run.data_file, CrLf({"col AB", "blo 123", filled, kNrmLine, kAf5Line,
                                 "\"LAV\" \"OLD\" 1,2 3", filled, kNrmLine, kAf5Line}));
  EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\tAB123-4A\t");
}

// A target line out of the field-6 layout is left as it stands, and the
// screen still shows its sample as for any target; a record cut short
// still stops the run at it.
TEST(DigicoTest, TargetOutOfTheLayoutIsShownAndLeftAlone) {
  const std::string odd = "amo 4A 0 0 \"xxx\" \"xxx\" 0,0 \"xxx\",0,0";
  const std::vector<std::string> data = {"col AB", "blo 123", odd, WaitingSample("4A", "0 0")};
  ImportRun run = RunDigico(FileHead("AB") + Record("123-4A", {10.0f, 45.5f}, {kNrm}), CrLf(data));
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  EXPECT_EQ(run.data_file, CrLf({"col AB", "blo 123", odd,
                                 "amo 4A 0 0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0", kNrmLine}));
  EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\tAB123-4A\t");
  EXPECT_EQ(run.notices, std::vector<std::string>{
                             "PELOTRAN: aviso: AB123-4A em LOTE.REM arquivado, mas a linha 3 de "
                             "dados.txt ficou como estava (fora do formato do campo 6)"});

  const std::string cut = FileHead("AB") + Record("123-4A", {10.0f, 45.5f}, {kNrm});
  ImportRun stopped = RunDigico(cut.substr(0, cut.size() - 1), CrLf({"col AB", "blo 123", odd}));
  EXPECT_EQ(stopped.status.number(), kErrRead);
  EXPECT_EQ(stopped.screen, std::string(kHeading) + "AB123-4A\t");
  EXPECT_EQ(stopped.data_file, CrLf({"col AB", "blo 123", odd}));
}

TEST(DigicoTest, StepNameBecomesItsFirstFieldWithoutLineEndBytes) {
  struct Case {
    std::string name;  // the 6 bytes as stored (shorter ones padded with blanks)
    std::string text;  // the step text of the LAV line
  };
  // Field 1 is taken from the bytes as stored (only blanks and commas
  // separate), and then its CR, LF and Ctrl-Z bytes are written as blanks.
  const Case cases[] = {
      {"NRM", "NRM"},          {"AF1000", "AF1000"}, {"  T100", "T100"},
      {"AF,5", "AF"},          {"AF 5", "AF"},       {"\rAF10\x1a", " AF10 "},
      {"A\nF\r\x1a", "A F  "}, {"A\r F", "A "},      {"", ""},
  };
  for (const Case& c : cases) {
    ImportRun run =
        RunDigico(FileHead("AB") + Record("123-4A", {1.0f, 2.0f}, {{c.name, 1.0f, 2.0f, 3.0f}}));
    ASSERT_TRUE(run.status.ok()) << c.text << ": " << ErrorLine(run.status);
    EXPECT_EQ(run.data_file,
              CrLf(Merged(DataLines(), 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",1,2 \"xxx\",0,0",
                          {"\"LAV\" \"" + c.text + "\" 1,2 3"})))
        << c.text;
  }
}

// A step name with a CR inside once lost what followed the CR (NR<CR>M gave
// NR): the bytes were blanked before field 1 was taken, so the blank split the
// name. The spinner's files give NR M for the same bytes, and so does DIGICO.
TEST(DigicoTest, DigicoStepNameWithLineEndKeepsBothParts) {
  for (const char* name : {"NR\rM", "NR\nM", "NR\x1aM"}) {
    ImportRun run =
        RunDigico(FileHead("AB") + Record("123-4A", {1.0f, 2.0f}, {{name, 1.0f, 2.0f, 3.0f}}));
    ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
    EXPECT_EQ(run.data_file,
              CrLf(Merged(DataLines(), 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",1,2 \"xxx\",0,0",
                          {"\"LAV\" \"NR M\" 1,2 3"})))
        << testing::PrintToString(std::string(name));
  }
}

TEST(DigicoTest, FileOfOnlyItsHeadPrintsTheHeadingAndMergesNothing) {
  ImportRun run = RunDigico(FileHead("AB"));
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  EXPECT_EQ(run.screen, kHeading);
  EXPECT_EQ(run.data_file, CrLf(DataLines()));
  EXPECT_TRUE(run.notices.empty());
}

TEST(DigicoTest, FileEndingEarlyAnywhereStopsWithReadError) {
  const std::string head = FileHead("AB");
  const std::string good = Record("123-4A", {1.0f, 2.0f}, {kNrm, kAf5});
  const std::string zero_step = StepRecord({"NRM", 0.0f, 0.0f, 0.0f}, 0);
  const std::string two_pairs = SampleHead(1, "123-4A", 2, {{1.0f, 2.0f}, {3.0f, 4.0f}});
  // The error names the byte where the cut record begins: the file head
  // (512 bytes), a sample head (124 bytes and 4 per pair; its size is not
  // known before its pair count is) or a step record (128 bytes).
  struct Case {
    const char* what;
    std::string bytes;
    const char* place;
  };
  const Case cases[] = {
      {"empty file", "", "byte 0 cut: file 0, record 512"},
      {"file head of 511 bytes", head.substr(0, 511), "byte 0 cut: file 511, record 512"},
      {"sample head cut in its fixed part", head + good.substr(0, 14),
       "byte 512 cut: file 526, record 0"},
      {"sample head cut inside its pairs", head + two_pairs.substr(0, 30),
       "byte 512 cut: file 542, record 132"},
      {"sample head cut inside its filler", head + two_pairs.substr(0, 131),
       "byte 512 cut: file 643, record 132"},
      {"step record of a target cut short", head + good.substr(0, good.size() - 1),
       "byte 768 cut: file 895, record 128"},
      {"second step record of a target missing", head + good.substr(0, good.size() - 128),
       "byte 768 cut: file 768, record 128"},
      // Skipped step records cut to 124 bytes that would read as a sample
      // head with no pairs and no steps if the short read went unnoticed.
      {"skipped step record of an absent sample cut short",
       head + SampleHead(1, "140-9Z", 1, {{1.0f, 2.0f}}) + zero_step.substr(0, 124),
       "byte 640 cut: file 764, record 128"},
      {"skipped step record of an error record cut short",
       head + SampleHead(2, "ERR", 1, {{1.0f, 2.0f}}) + zero_step + zero_step.substr(0, 124),
       "byte 768 cut: file 892, record 128"},
      {"remainder after the last record", head + good + std::string(10, '\0'),
       "byte 896 cut: file 906, record 0"},
  };
  for (const Case& c : cases) {
    ImportRun run = RunDigico(c.bytes);
    EXPECT_EQ(run.status.number(), kErrRead) << c.what;
    EXPECT_EQ(run.status.file(), kPath) << c.what;
    EXPECT_EQ(Place(run.status), c.place) << c.what;
  }
}

TEST(DigicoTest, TargetWithTruncatedStepsIsNotWritten) {
  const std::string good = Record("123-4A", {1.0f, 2.0f}, {kNrm, kAf5});
  ImportRun run = RunDigico(FileHead("AB") + good.substr(0, good.size() - 1));
  EXPECT_EQ(run.status.number(), kErrRead);
  EXPECT_EQ(run.data_file, CrLf(DataLines()));
  // The name is shown as the target line is met, before its steps are read.
  EXPECT_EQ(run.screen, std::string(kHeading) + "AB123-4A\t");
}

TEST(DigicoTest, DamagedValuesStopWithBadNumberAndWriteNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The sample head begins at byte 512, its pair count at 523, its pair at
  // 527; its steps at 640 and 768, their values 8 bytes into them.
  struct Case {
    const char* what;
    std::string record;
    const char* place;
  };
  const Case cases[] = {
      {"negative pair count", SampleHead(1, "123-4A", -1, {}) + StepRecord(kNrm),
       "byte 523 negative count"},
      {"negative pair count, the most negative", SampleHead(0, "123-4A", -2147483647L - 1, {}),
       "byte 523 negative count"},
      {"pair value NaN", Record("123-4A", {nan, 1.0f}, {kNrm}), "byte 527 not finite"},
      {"pair value infinite", Record("123-4A", {1.0f, -inf}, {kNrm}), "byte 531 not finite"},
      {"declination NaN", Record("123-4A", {1.0f, 2.0f}, {kNrm, {"AF5", nan, 1.0f, 1.0f}}),
       "byte 776 not finite"},
      {"inclination infinite", Record("123-4A", {1.0f, 2.0f}, {{"AF5", 1.0f, inf, 1.0f}}),
       "byte 652 not finite"},
      {"intensity NaN", Record("123-4A", {1.0f, 2.0f}, {{"AF5", 1.0f, 1.0f, nan}}),
       "byte 656 not finite"},
  };
  for (const Case& c : cases) {
    ImportRun run = RunDigico(FileHead("AB") + c.record);
    EXPECT_EQ(run.status.number(), kErrBadNumber) << c.what;
    EXPECT_EQ(run.status.file(), kPath) << c.what;
    EXPECT_EQ(Place(run.status), c.place) << c.what;
    EXPECT_EQ(run.data_file, CrLf(DataLines())) << c.what;
  }
}

TEST(DigicoTest, DamagedValuesOfSkippedRecordsAreNeverWrittenAndHarmless) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string file = FileHead("AB") + Record("ERR", {nan, nan}, {{"AF5", nan, nan, nan}}) +
                     Record("140-9Z", {nan, nan}, {{"AF5", nan, nan, nan}}) +
                     Record("123-4A", {10.0f, 45.5f}, {kNrm});
  ImportRun run = RunDigico(file);
  ASSERT_TRUE(run.status.ok()) << ErrorLine(run.status);
  EXPECT_EQ(run.data_file,
            CrLf(Merged(DataLines(), 7, "amo 4A 12.5 33.0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0",
                        {kNrmLine})));
}

TEST(DigicoTest, MissingFileStopsWithItsError) {
  MemoryFileSystem fs;
  ImportRun run = RunImporter(DigicoImporter(), "med/", "LOTE.REM", CrLf(DataLines()), fs);
  EXPECT_EQ(run.status.number(), kErrFileNotFound);
  EXPECT_EQ(run.status.file(), kPath);
  EXPECT_EQ(run.data_file, CrLf(DataLines()));
}

// The built program, as a technician runs it on a session directory.
class DigicoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "med");
    testing_support::WriteBytes(dir_ / "dados.txt", data_);
  }

  testing_support::TempDir dir_;
  const std::string data_ = CrLf({"col PA \"Pantano Grande\"", "blo 140",
                                  WaitingSample("1A", "0 0"), WaitingSample("1B", "0 0")});
  const std::string file_ = FileHead("PA") + Record("140-1A", {10.0f, 45.5f}, {kNrm, kAf5}) +
                            Record("ERR", {0.0f, 0.0f}, {kNrm}) +
                            Record("140-9Z", {1.0f, 2.0f}, {kNrm}) +
                            Record("140-1B", {-3.0f, 0.15f}, {kAf5});
};

TEST_F(DigicoProgramTest, MergesGoodFileByteForByte) {
  testing_support::WriteBytes(dir_ / "med/LOTE01.REM", file_);
  testing_support::RunResult r =
      testing_support::RunPelotran({"med/*.REM", "dados.txt"}, dir_.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nLOTE01.REM, contendo:\t\tPA140-1A\tPA140-1B\t\n");
  EXPECT_EQ(r.err,
            "PELOTRAN: aviso: nada arquivado de PA140-9Z em LOTE01.REM: amostra nao encontrada "
            "em dados.txt (colecao PA, bloco 140, amostra 9Z)\n");
  EXPECT_EQ(testing_support::ReadBytes(dir_ / "dados.txt"),
            CrLf({"col PA \"Pantano Grande\"", "blo 140",
                  "amo 1A 0 0 \"xxx\" \"DIGICO\",10,45.5 \"xxx\",0,0", kNrmLine, kAf5Line,
                  "amo 1B 0 0 \"xxx\" \"DIGICO\",-3,0.2 \"xxx\",0,0", kAf5Line}));
}

TEST_F(DigicoProgramTest, TruncatedFileStopsRunAndLeavesDataFileUnchanged) {
  // The first sample merges in the working copy before the last record is
  // found cut short; the data file must not see any of it.
  testing_support::WriteBytes(dir_ / "med/LOTE01.REM", file_.substr(0, file_.size() - 1));
  testing_support::RunResult r =
      testing_support::RunPelotran({"med/*.REM", "dados.txt"}, dir_.path());
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_EQ(r.out, "\nLOTE01.REM, contendo:\t\tPA140-1A\tPA140-1B\t\n");  // the line the error cut
                                                                          // short is ended
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 100 (erro de leitura): med/LOTE01.REM, byte 1536: o arquivo "
            "tem 1663 bytes e termina antes do fim do registro de 128 bytes\n");
  EXPECT_EQ(testing_support::ReadBytes(dir_ / "dados.txt"), data_);
}

}  // namespace
}  // namespace pelotran
