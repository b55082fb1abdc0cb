// Reading and preparing the measurement files ahead, on other threads, must
// change nothing but the time a run takes: the same data file, screen,
// notices and error as a run that does one thing after the other, for the
// example session and for damaged copies of every one of its files.

// The session's binary files are written by the example tools, run as
// programs: POSIX systems only (the build leaves this file out on Windows).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/run.h"
#include "fault_support.h"
#include "platform/output.h"
#include "platform/status.h"
#include "test_support.h"

namespace pelotran {
namespace {

namespace fs = std::filesystem;
using fault_testing::MakeExampleSession;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

struct Outcome {
  int number = 0;
  std::string error;
  std::string screen;
  std::vector<Notice> notices;
  std::string data;
};

Outcome RunOnce(const std::string& dir, const std::string& original, int threads) {
  WriteBytes(dir + "/DADOS.TXT", original);
  StringOutput screen;
  Outcome outcome;
  RunTally tally;
  RunOptions options;
  options.read_ahead_threads = threads;
  const Status status = RunArchive(RealFileSystem(), dir + "/med/*.*", dir + "/DADOS.TXT", screen,
                                   &outcome.notices, &tally, options);
  outcome.number = status.number();
  if (!status.ok()) outcome.error = ErrorLine(status);
  outcome.screen = screen.text();
  outcome.data = ReadBytes(dir + "/DADOS.TXT");
  return outcome;
}

// Returns the error number of the runs.
int ExpectSameRuns(const std::string& dir, const std::string& what) {
  const std::string original = ReadBytes(dir + "/DADOS.TXT");
  const Outcome in_order = RunOnce(dir, original, 0);
  for (int threads : {1, 4}) {
    const Outcome ahead = RunOnce(dir, original, threads);
    EXPECT_EQ(ahead.number, in_order.number) << what;
    EXPECT_EQ(ahead.error, in_order.error) << what;
    EXPECT_EQ(ahead.screen, in_order.screen) << what;
    EXPECT_EQ(ahead.notices, in_order.notices) << what;
    EXPECT_TRUE(ahead.data == in_order.data) << what << ": the data files differ";
  }
  WriteBytes(dir + "/DADOS.TXT", original);
  return in_order.number;
}

TEST(ReadAheadEquivalenceTest, ExampleSessionAndDamagedFilesGiveTheSameRun) {
  TempDir session;
  MakeExampleSession(session.path());
  EXPECT_EQ(ExpectSameRuns(session.path(), "example session"), 0);

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(session / "med")) {
    names.push_back(e.path().filename().string());
  }
  ASSERT_GE(names.size(), 8u);
  int errors = 0;
  for (const std::string& name : names) {
    const std::string path = session / ("med/" + name);
    const std::string bytes = ReadBytes(path);
    // Cut short in the middle and just before the end, and with a byte that
    // is no number's in the middle.
    std::string garbled = bytes;
    garbled[bytes.size() / 2] = '?';
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"one byte short", bytes.substr(0, bytes.size() - 1)},
        {"garbled", garbled}};
    for (const auto& [how, contents] : damaged) {
      WriteBytes(path, contents);
      errors += ExpectSameRuns(session.path(), name + " " + how) != 0;
    }
    WriteBytes(path, bytes);
  }
  // The damage must reach the error paths, or the test shows little.
  EXPECT_GE(errors, 8);
}

}  // namespace
}  // namespace pelotran
