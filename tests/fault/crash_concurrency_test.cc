// Runs killed at arbitrary moments, and pairs of runs on one data file
// started together: the data file is always a complete result.

// These runs use fork, signals and LD_PRELOAD: POSIX systems only (the build
// leaves this file out on Windows).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fault_support.h"
#include "test_support.h"

namespace pelotran {
namespace {

using fault_testing::MakeExampleSession;
using fault_testing::ReportsError;
using fault_testing::TemporaryFiles;
using testing_support::Program;
using testing_support::ReadBytes;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The example data file with `lines` measurement lines more under its last
// sample, so that a run spends a while reading and writing it.
void Enlarge(const std::string& path, int lines) {
  std::string text = ReadBytes(path);
  text.reserve(text.size() + static_cast<std::size_t>(lines) * 40);
  for (int i = 0; i < lines; ++i) {
    text += "\"LAV\" \"TT" + std::to_string(100 + i % 500) + "\" 12.3,-4.5 0.0" +
            std::to_string(i) + "\r\n";
  }
  WriteBytes(path, text);
}

TEST(CrashTest, KilledAtAnyMomentTheDataFileIsOldOrNew) {
  TempDir dir;
  MakeExampleSession(dir.path());
  Enlarge(dir / "DADOS.TXT", 400000);
  const std::string old = ReadBytes(dir / "DADOS.TXT");
  const std::vector<std::string> args = {"med/*.*", "DADOS.TXT"};
  RunResult clean = RunPelotran(args, dir.path());
  ASSERT_EQ(clean.exit_code, 0) << clean.err;
  const std::string merged = ReadBytes(dir / "DADOS.TXT");
  ASSERT_NE(merged, old);
  const double duration = clean.seconds;

  // Kill moments spread over the whole run and a little past it, each
  // shifted by a random part of a step so that repeated runs of the test
  // meet other moments.
  constexpr int kKills = 60;
  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> jitter(0, 1);
  int old_seen = 0, new_seen = 0;
  for (int k = 0; k < kKills; ++k) {
    WriteBytes(dir / "DADOS.TXT", old);
    const double delay = duration * 1.2 * (k + jitter(random)) / kKills;
    Program run(args, dir.path());
    run.Release();
    ::usleep(static_cast<useconds_t>(delay * 1e6));
    ::kill(run.pid(), SIGKILL);
    RunResult result = run.Wait();
    const std::string data = ReadBytes(dir / "DADOS.TXT");
    if (data == old) {
      ++old_seen;
    } else if (data == merged) {
      ++new_seen;
    } else {
      ADD_FAILURE() << "killed after " << delay << " s: the data file is neither old nor new";
    }
    // A killed run leaves at most its unfinished new file, never in the way
    // of the next run, which removes it: they do not pile up.
    EXPECT_LE(TemporaryFiles(dir.path()).size(), 1u);
    (void)result;
  }
  EXPECT_GT(old_seen, 0);
  // The last killed run's leftover goes with the next complete run, which
  // says so.
  const std::vector<std::string> left = TemporaryFiles(dir.path());
  WriteBytes(dir / "DADOS.TXT", old);
  RunResult after = RunPelotran(args, dir.path());
  ASSERT_EQ(after.exit_code, 0) << after.err;
  EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(dir / "DADOS.TXT"), merged);
  for (const std::string& name : left) {
    EXPECT_NE(after.err.find("removido o arquivo temporario " + name), std::string::npos)
        << after.err;
  }
  std::printf("timed kills: %d survived (%d old, %d new; a run takes %.3f s)\n", kKills, old_seen,
              new_seen, duration);
}

// Two sets of measurement files of different samples, merged by two runs
// started together on the same data file.
class ConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeExampleSession(dir_.path());
    Enlarge(dir_ / "DADOS.TXT", 100000);
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "med")) {
      const std::string name = e.path().filename().string();
      const bool first = name.rfind("PA12-1", 0) == 0 || name == "PA12-2A.PRN" || name == "PA13.1B";
      std::filesystem::rename(e.path(), dir_ / ((first ? "a/" : "b/") + name));
    }
    old_ = ReadBytes(dir_ / "DADOS.TXT");
    a_ = Sequential({"a/*.*"});
    b_ = Sequential({"b/*.*"});
    ab_ = Sequential({"a/*.*", "b/*.*"});
    const std::string ba = Sequential({"b/*.*", "a/*.*"});
    ASSERT_NE(a_, old_);
    ASSERT_NE(b_, old_);
    // The two sets touch different samples: their order does not matter.
    ASSERT_EQ(ab_, ba);
  }

  std::string Sequential(const std::vector<std::string>& masks) {
    WriteBytes(dir_ / "DADOS.TXT", old_);
    for (const std::string& mask : masks) {
      RunResult run = RunPelotran({mask, "DADOS.TXT"}, dir_.path());
      EXPECT_EQ(run.exit_code, 0) << run.err;
    }
    return ReadBytes(dir_ / "DADOS.TXT");
  }

  TempDir dir_;
  std::string old_, a_, b_, ab_;
};

TEST_F(ConcurrencyTest, RunsStartedTogetherMergeBothOrStopWithTheLockError) {
  WriteBytes(dir_ / "DADOS.TXT", old_);
  RunResult timing = RunPelotran({"a/*.*", "DADOS.TXT"}, dir_.path());
  ASSERT_EQ(timing.exit_code, 0);
  const double duration = timing.seconds;

  constexpr int kPairs = 150;
  int both = 0, one = 0;
  for (int k = 0; k < kPairs; ++k) {
    WriteBytes(dir_ / "DADOS.TXT", old_);
    // Most pairs start at the same moment; some with the second run a
    // little later, up to the length of a run, so that it meets every
    // stage of the first one.
    const double stagger = k % 3 == 0 ? 0 : duration * 1.3 * (k % 50) / 50;
    const bool a_first = k % 2 == 0;
    Program first(a_first ? std::vector<std::string>{"a/*.*", "DADOS.TXT"}
                          : std::vector<std::string>{"b/*.*", "DADOS.TXT"},
                  dir_.path());
    Program second(a_first ? std::vector<std::string>{"b/*.*", "DADOS.TXT"}
                           : std::vector<std::string>{"a/*.*", "DADOS.TXT"},
                   dir_.path());
    first.Release();
    if (stagger > 0) ::usleep(static_cast<useconds_t>(stagger * 1e6));
    second.Release();
    RunResult r1 = first.Wait();
    RunResult r2 = second.Wait();
    const RunResult& ra = a_first ? r1 : r2;
    const RunResult& rb = a_first ? r2 : r1;
    const std::string data = ReadBytes(dir_ / "DADOS.TXT");
    const std::string what = "pair " + std::to_string(k) + " (exit codes a " +
                             std::to_string(ra.exit_code) + ", b " + std::to_string(rb.exit_code) +
                             ")";
    for (const RunResult* r : {&ra, &rb}) {
      ASSERT_TRUE(r->exit_code == 0 || r->exit_code == 5) << what << "\n" << r->err;
      if (r->exit_code == 5) {
        EXPECT_TRUE(ReportsError(r->err, 5, "DADOS.TXT")) << what << "\n" << r->err;
        EXPECT_NE(r->err.find("em uso por outra execucao"), std::string::npos) << r->err;
        EXPECT_EQ(r->out, "") << what;  // stopped before any merge
      }
    }
    ASSERT_FALSE(ra.exit_code == 5 && rb.exit_code == 5) << what << ": both runs refused";
    if (ra.exit_code == 0 && rb.exit_code == 0) {
      ++both;
      EXPECT_TRUE(data == ab_) << what << ": a merge is missing";
    } else {
      ++one;
      EXPECT_TRUE(data == (ra.exit_code == 0 ? a_ : b_)) << what << ": the data file is wrong";
    }
    EXPECT_EQ(TemporaryFiles(dir_.path()), std::vector<std::string>{}) << what;
  }
  std::printf("concurrent pairs: %d (%d both merged, %d one refused with the lock error)\n", kPairs,
              both, one);
}

}  // namespace
}  // namespace pelotran
