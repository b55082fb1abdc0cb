// MOLSPIN (.sfm) and SCHONSTEDT (.sch) spinner files: the byte layout, the
// reduction of the six spin positions, and the merge into the data file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "formatted_real.h"
#include "importer_test_support.h"
#include "importers/importers.h"
#include "importers/spinner_reduction.h"
#include "test_support.h"
#include "text/numbers.h"

namespace pelotran {
namespace {

using testing_support::DataFileOf;
using testing_support::FormattedReal;
using testing_support::ImportFile;
using testing_support::ImportRun;
using testing_support::MemoryFileSystem;
using testing_support::Place;
using testing_support::PutChars;
using testing_support::PutI16;
using testing_support::PutSingle;
using testing_support::PutU8;
using testing_support::RunImporter;
using testing_support::WaitingSample;

// Marks an angle or a reading that was not taken. The number is exact in single precision, so it
// can be recognised by plain equality.
constexpr float kNoValue = 65535.0f;

// The four angles in the order the head stores them. The zeros make Head({}) a head without any
// rotation, which differs in the bytes, though not in the result, from one whose angles are all
// kNoValue.
struct Angles {
  float azimuth = 0, dip = 0, strike = 0, bedding_dip = 0;
};

// Lays out the 25 bytes of the head: a length byte, eight characters of name, then four singles.
// The angles therefore begin at bytes 9, 13, 17 and 21, the positions the errors for bad angles
// name. Changing the order here moves those expectations.
std::string Head(const Angles& a) {
  std::string out;
  PutU8(&out, 7);
  PutChars(&out, "AMOSTRA", 8);
  PutSingle(&out, a.azimuth);
  PutSingle(&out, a.dip);
  PutSingle(&out, a.strike);
  PutSingle(&out, a.bedding_dip);
  return out;
}

// The two readings of each spin position: a[i] and b[i] belong to position i+1, and a position
// counts as missing when its first reading is kNoValue.
struct Readings {
  float a[6];
  float b[6];
};

// Readings of a sample whose components (north, east, down) are x, y, z, as
// every spin position would see them.
Readings ReadingsOf(float x, float y, float z) {
  // Each component is seen four times, with signs that cancel when averaged: z in the first
  // readings of positions 1 to 4, x in the second of 2 and 4 and the first of 5 and 6, y in the
  // second of 1, 3, 5 and 6. The reduction has to undo exactly this table, for example x = (-b2 +
  // b4 + a5 - a6) / 4.
  return {{z, z, -z, -z, x, -x}, {-y, -x, y, x, y, -y}};
}

// One record is 61 bytes: a length byte, eight name bytes, two 16-bit integers and twelve singles.
// A negative `length` stands for the size of the name; passing another value lets the length byte
// disagree with the characters, which the step text test relies on.
std::string Record(const std::string& name, const Readings& r, int scale = 1, int length = -1) {
  std::string out;
  PutU8(&out, length < 0 ? static_cast<unsigned>(name.size()) : static_cast<unsigned>(length));
  PutChars(&out, name, 8);
  PutI16(&out, 12345);  // the instrument's own value, not used
  PutI16(&out, scale);
  for (float v : r.a) PutSingle(&out, v);
  for (float v : r.b) PutSingle(&out, v);
  return out;
}

// The data file of the laboratory's layout, sample 07 of block 12.
const std::string kWaiting = WaitingSample("07");

std::string DataFile(const std::vector<std::string>& samples) {
  return DataFileOf({"col AB \"colecao\"", "blo 12 \"bloco\""}, samples, {"blo 13"});
}

ImportRun Import(const std::string& name, const std::string& bytes, const std::string& data) {
  return ImportFile(SpinnerImporter(), name, bytes, data);
}

// The components (north, east, down) that, with orientation azimuth 45 and
// dip 30, come out as D = 123.44, I = -45.6, F = 1.23449.
Readings WorkedExampleNrm() { return ReadingsOf(0.5909014f, 0.8462070f, -0.6772996f); }

// The file carries raw components, so the expected numbers check averaging, orientation and
// rounding in one pass. The intensity 1.23449 must be rounded once, to 1.234; going through four
// decimals first would give 1.2345 and then 1.235. Sample 08 also waits and must stay untouched.
TEST(SpinnerImportTest, WorkedExampleFillsTheSampleLineAndWritesTheLavLine) {
  std::string file = Head({45, 30, 0, 0}) + Record("NRM", WorkedExampleNrm());
  ImportRun run =
      Import("AB12-07.SFM", file, DataFile({kWaiting, "amo 08 1 2 \"xxx\" \"xxx\",0,0"}));
  ASSERT_TRUE(run.status.ok()) << run.status.number();
  EXPECT_EQ(run.data_file,
            DataFile({"amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",45,30 \"xxx\",0,0",
                      "\"LAV\" \"NRM\" 123.4,-45.6 1.234", "amo 08 1 2 \"xxx\" \"xxx\",0,0"}));
  EXPECT_EQ(run.screen, "AB12-07.SFM \t");
  EXPECT_TRUE(run.notices.empty());
  EXPECT_EQ(run.reads["med/AB12-07.SFM"], 1);
}

TEST(SpinnerImportTest, InstrumentTextByExtensionAndHeadAngles) {
  struct Case {
    const char* name;
    Angles angles;
    const char* instrument_text;
  } cases[] = {
      {"AB12-07.SFM", {45, 30, 0, 0}, "MOLSPIN\",45,30"},
      {"AB12-07.sfm", {45, 30, 0, 0}, "MOLSPIN\",45,30"},
      // Halves are rounded away from zero (both angles exact in single precision).
      {"AB12-07.SCH", {123.25f, -7.75f, 0, 0}, "SCHONSTEDT\",123.3,-7.8"},
      {"AB12-07.sch", {1.5f, 2, 0, 0}, "SCHONSTEDT\",1.5,2"},
      // The single nearest 0.15 lies just above it (the double, just below).
      {"AB12-07.SCH", {0.15f, 0.25f, 0, 0}, "SCHONSTEDT\",0.2,0.3"},
      {"AB12-07.SFM", {kNoValue, kNoValue, kNoValue, kNoValue}, "MOLSPIN\",0,0"},
  };
  // The files are a head without records, so the sample line is the whole effect. The extension
  // picks the instrument name in either case, the screen repeats the file name as given, and
  // missing angles are written as 0 and not as 65535.
  for (const Case& c : cases) {
    ImportRun run = Import(c.name, Head(c.angles), DataFile({kWaiting}));
    ASSERT_TRUE(run.status.ok()) << c.name;
    EXPECT_EQ(run.data_file, DataFile({"amo 07 12.5 33.0 \"xxx\" \"" +
                                       std::string(c.instrument_text) + " \"xxx\",0,0"}))
        << c.name << " " << c.instrument_text;
    EXPECT_EQ(run.screen, std::string(c.name) + " \t");
  }
}

// Each record gives its own line, in file order, below the sample line. The last has the vector
// (0.5, 0, 0.5), of length 0.7071, and a scale of 10, which makes the intensity 7.071 and leaves
// the direction 0,45 alone.
TEST(SpinnerImportTest, OneLavLinePerRecordInFileOrder) {
  // No angles at all (all four missing): the readings are taken as they are.
  std::string file = Head({kNoValue, kNoValue, kNoValue, kNoValue}) +
                     Record("NRM", ReadingsOf(1, -1, 0)) + Record("AF5", ReadingsOf(-1, 0, 0)) +
                     Record("AF10", ReadingsOf(0.5f, 0, 0.5f), 10);
  ImportRun run = Import("AB12-07.SFM", file, DataFile({kWaiting}));
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file, DataFile({"amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",0,0 \"xxx\",0,0",
                                     "\"LAV\" \"NRM\" 315,0 1.414", "\"LAV\" \"AF5\" 180,0 1",
                                     "\"LAV\" \"AF10\" 0,45 7.071"}));
}

// A file of exactly 25 bytes is complete, not truncated. Of the four angles the first two go into
// the sample line; the bedding angles 30 and 40 are used in the reduction and leave no trace
// there.
TEST(SpinnerImportTest, HeadWithoutRecordsFillsOnlyTheSampleLine) {
  ImportRun run = Import("AB12-07.SFM", Head({10, 20, 30, 40}), DataFile({kWaiting}));
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file, DataFile({"amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",10,20 \"xxx\",0,0"}));
}

// The length byte decides how many of the eight name bytes are used, not the padding: 5 keeps two
// blanks after AF5 and 0 gives an empty text. Carriage return, line feed and Ctrl-Z become blanks
// one for one, since the first two would break the LAV line in two and the last ends a text.
TEST(SpinnerImportTest, StepTextIsTheNameAsReadWithoutLineBreakingBytes) {
  struct Case {
    std::string bytes;  // the 8 name bytes
    int length;
    const char* step;
  } cases[] = {
      {"NRM", 3, "NRM"},
      {"AF5", 5, "AF5  "},           // padding counted by the length byte is kept
      {"AF100mT9", 12, "AF100mT9"},  // a length above 8 counts as 8
      {"AF100mT9", 0, ""},
      {"A\rB\nC\x1a", 6, "A B C "},
  };
  for (const Case& c : cases) {
    std::string file = Head({}) + Record(c.bytes, ReadingsOf(1, 0, 0), 1, c.length);
    ImportRun run = Import("AB12-07.SFM", file, DataFile({kWaiting}));
    ASSERT_TRUE(run.status.ok()) << c.step;
    EXPECT_EQ(run.data_file, DataFile({"amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",0,0 \"xxx\",0,0",
                                       "\"LAV\" \"" + std::string(c.step) + "\" 0,0 1"}))
        << c.step;
  }
}

// Both lines with code 07 wait in field 6, so both are filled and followed by both LAV lines,
// while the file is opened once. On the second line the numbers 5,5 give way to the angles, and
// the text "x" in field 9 is left alone. The reading (1, 0, 0) comes out as 45,-30: azimuth and
// dip of the head, the dip with its sign turned.
TEST(SpinnerImportTest, EveryWaitingLineOfTheSampleGetsTheFullSetFromOneReading) {
  std::string file =
      Head({45, 30, 0, 0}) + Record("NRM", WorkedExampleNrm()) + Record("AF5", ReadingsOf(1, 0, 0));
  MemoryFileSystem fs;
  fs.AddFile("med/AB12-07.SFM", file);
  ImportRun run = RunImporter(SpinnerImporter(), "med/", "AB12-07.SFM",
                              DataFile({kWaiting, "amo 07 1 2 \"SI\" \"xxx\",5,5 \"x\""}), fs);
  ASSERT_TRUE(run.status.ok());
  EXPECT_EQ(run.data_file,
            DataFile({"amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",45,30 \"xxx\",0,0",
                      "\"LAV\" \"NRM\" 123.4,-45.6 1.234", "\"LAV\" \"AF5\" 45,-30 1",
                      "amo 07 1 2 \"SI\" \"MOLSPIN\",45,30 \"x\"",
                      "\"LAV\" \"NRM\" 123.4,-45.6 1.234", "\"LAV\" \"AF5\" 45,-30 1"}));
  EXPECT_EQ(run.screen, "AB12-07.SFM \tAB12-07.SFM \t");
  EXPECT_EQ(run.reads["med/AB12-07.SFM"], 1);
}

// The first merge puts MOLSPIN into field 6, and without the placeholder there the sample no
// longer waits. The second run sees this from the data file alone, so it does not open the spinner
// file, and running the same command twice adds no duplicate LAV lines.
TEST(SpinnerImportTest, SecondMergeOfTheSameFileChangesNothing) {
  MemoryFileSystem fs;
  fs.AddFile("med/AB12-07.SFM", Head({45, 30, 0, 0}) + Record("NRM", WorkedExampleNrm()));
  ImportRun first = RunImporter(SpinnerImporter(), "med/", "AB12-07.SFM", DataFile({kWaiting}), fs);
  ASSERT_TRUE(first.status.ok());
  ImportRun second = RunImporter(SpinnerImporter(), "med/", "AB12-07.SFM", first.data_file, fs);
  ASSERT_TRUE(second.status.ok());
  EXPECT_EQ(second.data_file, first.data_file);
  EXPECT_EQ(second.screen, "");
  EXPECT_TRUE(second.reads.empty());
  EXPECT_EQ(second.notices,
            std::vector<std::string>{"PELOTRAN: aviso: nada arquivado de AB12-07.SFM: amostra ja "
                                     "medida (linha 3 de dados.txt sem xxx no campo 6)"});
}

TEST(SpinnerImportTest, FileOfASampleNotFoundIsNeverRead) {
  const std::string data = DataFile({kWaiting});
  // Another sample, a sample of another block, and a file that does not
  // even exist: none of them is opened, and the missing file is no error.
  const struct {
    const char* name;
    const char* key;  // as the notice shows how the name was read
  } cases[] = {{"AB12-08.SFM", "AB, bloco 12, amostra 08"},
               {"AB13-07.SCH", "AB, bloco 13, amostra 07"},
               {"AB12-3a.SFM", "AB, bloco 12, amostra 3a"}};
  // Two of the files exist with no bytes, which would be a read error if they were opened, and the
  // third is absent, which would be a missing file error. A successful status therefore confirms,
  // besides the read counts, that the sample is looked up before the file is touched.
  for (const auto& [name, key] : cases) {
    MemoryFileSystem fs;
    if (std::string(name) != "AB12-3a.SFM") fs.AddFile(std::string("med/") + name, "");
    ImportRun run = RunImporter(SpinnerImporter(), "med/", name, data, fs);
    ASSERT_TRUE(run.status.ok()) << name;
    EXPECT_EQ(run.data_file, data) << name;
    EXPECT_EQ(run.screen, "") << name;
    EXPECT_TRUE(run.reads.empty()) << name;
    EXPECT_EQ(run.notices, std::vector<std::string>{
                               "PELOTRAN: aviso: nada arquivado de " + std::string(name) +
                               ": amostra nao encontrada em dados.txt (colecao " + key + ")"});
  }
}

// Offsets count from 0, so the second record starts at 25+61 = 86. A file with 60 of its bytes
// ends at 146 and one with a single extra byte at 87. A bad angle is named by its own byte, but a
// bad reading by the first byte of its record.
TEST(SpinnerImportTest, ShortFilesAndBadValuesStopTheRun) {
  const std::string head = Head({45, 30, 0, 0});
  const std::string nrm = Record("NRM", WorkedExampleNrm());
  Readings nan_reading = ReadingsOf(1, 0, 0);
  nan_reading.b[3] = std::numeric_limits<float>::quiet_NaN();
  Readings infinite_reading = ReadingsOf(1, 0, 0);
  infinite_reading.a[4] = std::numeric_limits<float>::infinity();
  const float inf = std::numeric_limits<float>::infinity();
  // The error names the byte where the cut record (head 25 bytes, records
  // 61 from byte 25) or the bad value begins.
  struct Case {
    const char* what;
    std::string bytes;
    int error;
    const char* place;
  } cases[] = {
      {"empty file", "", kErrRead, "byte 0 cut: file 0, record 25"},
      {"head one byte short", head.substr(0, 24), kErrRead, "byte 0 cut: file 24, record 25"},
      {"partial record", head + nrm + nrm.substr(0, 60), kErrRead,
       "byte 86 cut: file 146, record 61"},
      {"one byte after a record", head + nrm + "x", kErrRead, "byte 86 cut: file 87, record 61"},
      {"NaN in a valid position", head + nrm + Record("AF5", nan_reading), kErrBadNumber,
       "byte 86 not finite"},
      {"infinite reading", head + Record("AF5", infinite_reading), kErrBadNumber,
       "byte 25 not finite"},
      {"infinite azimuth", Head({inf, 0, 0, 0}), kErrBadNumber, "byte 9 not finite"},
      {"infinite dip", Head({0, -inf, 0, 0}), kErrBadNumber, "byte 13 not finite"},
      {"infinite strike", Head({0, 0, inf, 0}) + nrm, kErrBadNumber, "byte 17 not finite"},
      {"NaN bedding dip", Head({0, 0, 0, std::nanf("")}) + nrm, kErrBadNumber,
       "byte 21 not finite"},
      // A bad number is met before the truncated record that follows it.
      {"NaN before a partial record", head + Record("AF5", nan_reading) + "x", kErrBadNumber,
       "byte 25 not finite"},
  };
  for (const Case& c : cases) {
    // The sample is waiting, so the file is really read; with a sample that is not found these
    // bytes would go unnoticed and the run would succeed.
    ImportRun run = Import("AB12-07.SFM", c.bytes, DataFile({kWaiting}));
    EXPECT_EQ(run.status.number(), c.error) << c.what;
    EXPECT_EQ(run.status.file(), "med/AB12-07.SFM") << c.what;
    EXPECT_EQ(Place(run.status), c.place) << c.what;
  }
  // A NaN second reading of a position that is not measured is never looked at.
  Readings ignored = ReadingsOf(1, 0, 0);
  // The first reading marks position 3 as not measured, so its second reading must be left out
  // before the check for finite numbers. Checking all twelve values up front would reject this
  // file.
  ignored.a[2] = kNoValue;
  ignored.b[2] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(
      Import("AB12-07.SFM", head + Record("AF5", ignored), DataFile({kWaiting})).status.ok());
}

// Absence is an error here because a waiting line needs the file, whereas for a sample that is not
// found the same absence passes unnoticed.
TEST(SpinnerImportTest, MissingFileAtATargetLineStopsTheRunWithItsError) {
  MemoryFileSystem fs;
  ImportRun run = RunImporter(SpinnerImporter(), "med/", "AB12-07.SFM", DataFile({kWaiting}), fs);
  EXPECT_EQ(run.status.number(), kErrFileNotFound);
  EXPECT_EQ(run.status.file(), "med/AB12-07.SFM");
}

// --- The reduction on its own ---

std::string Written(const spinner::Direction& d) {
  // Rounds as the data file does, one decimal for the angles and three for the intensity, so the
  // tables below can be compared as text. Trailing zeros are dropped, which is why 180.0 appears
  // as 180.
  return FormattedReal(d.declination, 1) + "," + FormattedReal(d.inclination, 1) + " " +
         FormattedReal(d.intensity, 3);
}

// The ratio y/x alone cannot tell (1, -1) from (-1, 1), both -1, yet the declinations are 315 and
// 135, so the signs of both components must count. Where x is 0 the ratio does not exist and the
// result is set by the sign of y.
TEST(SpinnerReductionTest, DeclinationByQuadrantAndTheLimitsOnTheAxes) {
  // 359.96 degrees lies inside the range, but rounding to one decimal lifts it to 360. The
  // expected text keeps 360: the angle is brought into range before rounding and is not wrapped to
  // 0 afterwards.
  const double a = 359.96 * std::numbers::pi / 180;
  struct Case {
    double x, y, z;
    const char* written;
  } cases[] = {
      {-1, 0, 0, "180,0 1"},
      {1, -1, 0, "315,0 1.414"},
      {0.5, 0, 0.5, "0,45 0.707"},
      {-1, 1, 0, "135,0 1.414"},
      {-1, -1, 0, "225,0 1.414"},
      {1, 1, -1, "45,-35.3 1.732"},
      {std::cos(a), std::sin(a), 0, "360,0 1"},
      // No north component: due east or west; no horizontal component:
      // straight down or up; the zero vector reads 0,0.
      {0, 1, 1, "90,45 1.414"},
      {0, -1, 0, "270,0 1"},
      {0, 0, 2, "0,90 2"},
      {0, 0, -2, "0,-90 2"},
      {0, 0, 0, "0,0 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(spinner::DirectionOf(c.x, c.y, c.z)), c.written)
        << c.x << " " << c.y << " " << c.z;
  }
}

// Builds the record in memory, bypassing the byte layout, so these tests exercise the arithmetic
// alone. The cast gives the scale the 16-bit width it has in the file.
spinner::Record RecordOf(const Readings& r, int scale = 1) {
  spinner::Record record;
  record.scale = static_cast<std::int16_t>(scale);
  for (int i = 0; i < 6; ++i) {
    record.first[i] = r.a[i];
    record.second[i] = r.b[i];
  }
  return record;
}

TEST(SpinnerReductionTest, OrientationAndBeddingCorrections) {
  // The vector has length sqrt(0.09 + 0.64 + 0.25) = 0.99, and rotations do not change length, so
  // each case that uses it must show 0.99. With dip 30 its down component becomes 0.5 cos 30 - 0.3
  // sin 30 = 0.283, an inclination of 16.6.
  const Readings sample = ReadingsOf(0.3f, -0.8f, 0.5f);
  struct Case {
    const char* what;
    spinner::Head head;
    Readings readings;
    const char* written;
  } cases[] = {
      {"no correction", {0, 0, 0, 0}, sample, "290.6,30.3 0.99"},
      {"orientation only", {45, 30, 0, 0}, sample, "347.5,16.6 0.99"},
      {"bedding only", {0, 0, 30, 10}, sample, "289.3,40.2 0.99"},
      {"bedding only, north vector", {0, 0, 30, 10}, ReadingsOf(1, 0, 0), "0.4,5 1"},
      {"orientation then bedding", {45, 30, 30, 10}, sample, "350.2,23.2 0.99"},
  };
  // The north vector fixes the sense of the bedding rotation. Against strike 30 it has 0.5 on the
  // up-dip side; laying a bed of dip 10 flat turns that part downwards by 0.5 sin 10 = 0.087, an
  // inclination of +5. A rotation the other way would give -5. The combined case applies the
  // orientation first, since the bedding angles refer to the oriented sample.
  for (const Case& c : cases) {
    EXPECT_EQ(Written(spinner::ReduceRecord(RecordOf(c.readings), c.head)), c.written) << c.what;
  }
}

// Each component is averaged over the positions that were measured, with its own divisor. Without
// position 3, z is (3.3 + 2.7 + 3) / 3 = 3 and y is (2 + 2.6 + 1.4) / 3 = 2, while x keeps four
// readings and is 1. A component with no readings is 0, not a division by zero.
TEST(SpinnerReductionTest, AveragingOverTheValidSpinPositions) {
  struct Case {
    const char* what;
    Readings readings;
    int scale;
    const char* written;
  } cases[] = {
      // Position 3 not measured: Y and Z over 3 readings, X over 4; b3 ignored.
      {"position 3 missing",
       {{3.3f, 2.7f, kNoValue, -3, 1, -1}, {-2, -1, 99, 1, 2.6f, -1.4f}},
       1,
       "63.4,53.3 3.742"},
      // The readings of one position differ from the others': a plain mean.
      {"mean of four", {{1, 1, -1, -3, 2, 0}, {0, 0, 0, 0, 0, 0}}, 1, "0,71.6 1.581"},
      // No position that measures X (2, 4, 5, 6): X is 0.
      {"no X readings",
       {{1, kNoValue, -1, kNoValue, kNoValue, kNoValue}, {-2, 7, 2, 7, 7, 7}},
       1,
       "90,26.6 2.236"},
      // Nothing measured at all.
      {"no valid position",
       {{kNoValue, kNoValue, kNoValue, kNoValue, kNoValue, kNoValue}, {}},
       1,
       "0,0 0"},
      {"scale factor", ReadingsOf(1, -1, 0), 10, "315,0 14.142"},
      {"negative scale factor", ReadingsOf(1, -1, 0), -1, "135,0 1.414"},
      {"scale factor 0", ReadingsOf(1, -1, 0), 0, "0,0 0"},
  };
  for (const Case& c : cases) {
    // The empty head applies no rotation, so the written direction is that of the averaged vector.
    // The scale multiplies the vector before the direction is taken: -1 turns 315 into 135 and
    // keeps the intensity positive, and 0 gives the zero vector, written 0,0 0.
    EXPECT_EQ(Written(spinner::ReduceRecord(RecordOf(c.readings, c.scale), {})), c.written)
        << c.what;
  }
}

// --- The built program ---

using testing_support::ReadBytes;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(SpinnerProgramTest, GoodFileIsMergedByteForByte) {
  TempDir dir;
  const std::string data = DataFile({kWaiting});
  WriteBytes(dir / "dados.txt", data);
  std::filesystem::create_directory(dir / "med");
  WriteBytes(dir / "med/AB12-07.SFM", Head({45, 30, 0, 0}) + Record("NRM", WorkedExampleNrm()));
  RunResult r = RunPelotran({"med/*.SFM", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "AB12-07.SFM \t\n");
  EXPECT_EQ(r.err, "");
  // The expected file is spelled out byte by byte here, without the helpers that built the input,
  // so a fault shared by the helpers and the program cannot hide.
  EXPECT_EQ(ReadBytes(dir / "dados.txt"),
            "col AB \"colecao\"\r\nblo 12 \"bloco\"\r\n"
            "amo 07 12.5 33.0 \"xxx\" \"MOLSPIN\",45,30 \"xxx\",0,0\r\n"
            "\"LAV\" \"NRM\" 123.4,-45.6 1.234\r\n"
            "blo 13\r\n");
}

TEST(SpinnerProgramTest, TruncatedFileStopsTheRunAndLeavesTheDataFileUnchanged) {
  TempDir dir;
  const std::string data = DataFile({kWaiting});
  WriteBytes(dir / "dados.txt", data);
  std::filesystem::create_directory(dir / "med");
  const std::string nrm = Record("NRM", WorkedExampleNrm());
  // The first record is whole and could be filed, but 30 bytes of a second follow, 25+61+30 = 116
  // in all. The error names byte 86, where the incomplete record begins, and not the end of the
  // file; the good record must not reach the data file either.
  WriteBytes(dir / "med/AB12-07.SFM", Head({45, 30, 0, 0}) + nrm + nrm.substr(0, 30));
  RunResult r = RunPelotran({"med/*.SFM", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 100 (erro de leitura): med/AB12-07.SFM, byte 86: o arquivo tem "
            "116 bytes e termina antes do fim do registro de 61 bytes\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), data);
}

// The example session: the files the example tool writes merge into the
// example data file.
TEST(SpinnerProgramTest, ExampleFilesMergeIntoTheExampleDataFile) {
  const std::filesystem::path binary(PELOTRAN_BINARY);
  // The tool is looked for beside the program under test and borrows its extension, which is empty
  // on some platforms and .exe on Windows.
  const std::filesystem::path tool =
      binary.parent_path() / ("make_spinner_examples" + binary.extension().string());
  // Three steps up from this source file lead through importers and tests to the directory that
  // holds examples.
  const std::filesystem::path examples =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
  // Skipping reports the test as not run, so a build without the tool neither fails nor passes for
  // a checked session.
  if (!std::filesystem::exists(tool) || !std::filesystem::exists(examples / "DADOS.TXT")) {
    GTEST_SKIP() << "example tool or example data file not available";
  }
  TempDir dir;
  std::filesystem::create_directory(dir / "med");
  ASSERT_EQ(std::system((tool.string() + " " + (dir / "med")).c_str()), 0);
  const std::string before = ReadBytes((examples / "DADOS.TXT").string());
  // The session works on a copy, so the example data file itself stays as it is and `before` can
  // serve as the basis of the expected result.
  WriteBytes(dir / "DADOS.TXT", before);
  RunResult r = RunPelotran({"med/*.SFM", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "PA12-1A.SFM \t\n");
  // The second run reads the file the first one rewrote. Each pattern picks up its own extension,
  // and the two samples, 1A and 1B, stand on neighbouring lines of the same block.
  r = RunPelotran({"med/*.SCH", "DADOS.TXT"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "PA12-1B.SCH \t\n");

  const std::string waiting_1a = "amo 1A 12.5 33.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n";
  const std::string waiting_1b = "amo 1B 10.0 41.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n";
  const std::string merged =
      "amo 1A 12.5 33.0 \"xxx\" \"MOLSPIN\",45,30 \"xxx\",0,0\r\n"
      "\"LAV\" \"NRM\" 23.4,25.1 4.059\r\n"
      "\"LAV\" \"AF5\" 23.7,25.1 3.242\r\n"
      "\"LAV\" \"AF10\" 23.6,25.3 2.225\r\n"
      "\"LAV\" \"AF20\" 23.5,25.7 1.013\r\n"
      "amo 1B 10.0 41.0 \"xxx\" \"SCHONSTEDT\",120,15 \"xxx\",0,0\r\n"
      "\"LAV\" \"NRM\" 284.6,-33.3 19.141\r\n"
      "\"LAV\" \"AF5\" 284.7,-33.3 13.355\r\n"
      "\"LAV\" \"AF10\" 284.6,-33.5 8.574\r\n";
  // Only the first block 12 (collection PA) holds the two samples; the
  // samples 1A and 1B of other blocks and collections stay waiting.
  std::string expected = before;
  // The search takes the first place where both waiting lines stand together, and the replacement
  // changes that place alone. If the same pair occurs again further down, it stays waiting in
  // `expected`, so a merge into the wrong block fails the comparison.
  const std::size_t at = expected.find(waiting_1a + waiting_1b);
  // This has to be fatal: replace() throws when given npos as a position, which would hide the
  // real cause, an example file without the two waiting lines.
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, waiting_1a.size() + waiting_1b.size(), merged);
  EXPECT_EQ(ReadBytes(dir / "DADOS.TXT"), expected);
}

}  // namespace
}  // namespace pelotran
