// Every file operation of a run made to fail, one at a time, with each of
// the errors a laboratory machine meets (full disk, failing device, no
// permission), and the run killed just before every one of them: the data
// file must come through each time.

// These runs use fork, signals and LD_PRELOAD: POSIX systems only (the build
// leaves this file out on Windows).

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fault_support.h"
#include "test_support.h"

namespace pelotran {
namespace {

using fault_testing::ErrorLine;
using fault_testing::FaultShim;
using fault_testing::MakeExampleSession;
using fault_testing::ReportsError;
using fault_testing::TemporaryFiles;
using testing_support::ReadBytes;
using testing_support::RunOptions;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::vector<std::string> kArgs = {"med/*.*", "DADOS.TXT"};

// One operation as the fault library logged it.
struct Operation {
  long number = 0;
  std::string name;
  bool writing = false;
  bool failed = false;
  std::string path;
  std::string Describe() const {
    return "operation " + std::to_string(number) + " (" + name + (writing ? " w " : " r ") + path +
           ")";
  }
};

std::vector<Operation> ReadLog(const std::string& path) {
  std::vector<Operation> ops;
  std::istringstream in(ReadBytes(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Operation op;
    std::string flags;
    fields >> op.number >> op.name >> flags;
    std::getline(fields, op.path);
    if (!op.path.empty() && op.path[0] == ' ') op.path.erase(0, 1);
    op.writing = flags.find('w') != std::string::npos;
    op.failed = flags.find('!') != std::string::npos;
    ops.push_back(op);
  }
  return ops;
}

// A session directory with the data file as it was before the run and as a
// complete run leaves it.
class Session {
 public:
  explicit Session(bool large) {
    MakeExampleSession(dir_.path());
    if (large) {
      // Enough lines that reading and writing the data file take many calls.
      std::string text = ReadBytes(dir_ / "DADOS.TXT");
      for (int i = 0; i < 40000; ++i) {
        text += "\"LAV\" \"AF" + std::to_string(i % 90) + "\" 123.4,-45.6 0.00" +
                std::to_string(i) + "\n";
      }
      text += "col ZZ \"fim\"\nblo 1\namo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\n";
      WriteBytes(dir_ / "DADOS.TXT", text);
    }
    old_ = ReadBytes(dir_ / "DADOS.TXT");
    RunResult clean = RunPelotran(kArgs, dir_.path());
    EXPECT_EQ(clean.exit_code, 0) << clean.err;
    merged_ = ReadBytes(dir_ / "DADOS.TXT");
    EXPECT_NE(merged_, old_);
    // Susceptibility and anisotropy files add their lines to every sample
    // line they find, so a second run over the merged file adds them again.
    RunResult again = RunPelotran(kArgs, dir_.path());
    EXPECT_EQ(again.exit_code, 0) << again.err;
    merged_twice_ = ReadBytes(dir_ / "DADOS.TXT");
    Reset();
  }

  const std::string& dir() const { return dir_.path(); }
  const std::string& old_contents() const { return old_; }
  const std::string& merged() const { return merged_; }
  const std::string& merged_twice() const { return merged_twice_; }
  std::string data() const { return ReadBytes(dir_ / "DADOS.TXT"); }
  std::string log() const { return log_.path() + "/ops"; }

  void Reset() {
    WriteBytes(dir_ / "DADOS.TXT", old_);
    std::filesystem::remove(log());
    for (const std::string& t : TemporaryFiles(dir())) std::filesystem::remove(dir_ / t);
  }

  RunResult Run(const std::string& mode, long at, int err) {
    RunOptions options;
    options.env = {"LD_PRELOAD=" + FaultShim(), "PELOTRAN_FAULT_LOG=" + log(),
                   "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    if (at > 0) {
      options.env.push_back("PELOTRAN_FAULT_AT=" + std::to_string(at));
      options.env.push_back("PELOTRAN_FAULT_ERRNO=" + std::to_string(err));
      options.env.push_back("PELOTRAN_FAULT_MODE=" + mode);
    }
    options.timeout_seconds = 60;
    return RunPelotran(kArgs, dir(), options);
  }

  // The file an error about `op` must name: the data file as the user typed
  // it for the data file, its directory and the new file beside it; the
  // measurement file or directory as the mask gives it; standard output.
  std::string ShownName(const Operation& op) const {
    if (op.path == "<stdout>") return "saida padrao";
    // The mask's directory is named by the mask, and the directory after it.
    if (op.path == "med/") return kArgs[0];
    if (op.path.rfind("med/", 0) == 0) return op.path;
    return "DADOS.TXT";
  }

  // Operations whose failure a run may ride over: it has already what it
  // needs (closing a file it only read, a size hint, the owner of the new
  // file, removing a file after an error), or it read the file again (a
  // measurement file read ahead is read afresh when that reading failed).
  bool MayRideOver(const Operation& op, const std::vector<Operation>& run) const {
    if (op.name == "fchown" || op.name == "unlink" || op.name == "closedir") return true;
    if (!op.writing && (op.name == "close" || op.name == "fstat")) return true;
    if (op.writing || op.path.rfind("med/", 0) != 0) return false;
    for (const Operation& later : run) {
      if (later.number > op.number && later.name == "open" && later.path == op.path &&
          !later.failed) {
        return true;
      }
    }
    return false;
  }

 private:
  TempDir dir_;
  TempDir log_;
  std::string old_, merged_, merged_twice_;
};

// The documented numbers: access denied for a permission the system
// refuses; otherwise a read error while reading and a write error while
// creating or writing (standard output included, whatever its error).
int ExpectedNumber(int err, const Operation& op) {
  if (op.path == "<stdout>") return 101;
  if (err == EACCES) return 5;
  return op.writing ? 101 : 100;
}

const char* ErrnoName(int err) {
  switch (err) {
    case ENOSPC:
      return "ENOSPC";
    case EACCES:
      return "EACCES";
    default:
      return "EIO";
  }
}

std::vector<Operation> CountOperations(Session& session) {
  session.Reset();
  RunResult counted = session.Run("fail", 0, 0);
  EXPECT_EQ(counted.exit_code, 0) << counted.err;
  EXPECT_EQ(session.data(), session.merged()) << "the fault library changed the run";
  std::vector<Operation> ops = ReadLog(session.log());
  std::set<std::string> names;
  for (const Operation& op : ops) names.insert(op.name);
  // The run must go through every kind of operation the harness can fail.
  for (const char* name :
       {"realpath", "open", "fstat", "flock", "read", "opendir", "readdir", "mkstemp", "fchmod",
        "writev", "fsync", "close", "rename", "fwrite", "fflush"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  return ops;
}

class FaultInjectionTest : public ::testing::TestWithParam<bool> {};

TEST_P(FaultInjectionTest, EveryFailingOperationLeavesTheDataFileAsItWas) {
  Session session(GetParam());
  const std::vector<Operation> ops = CountOperations(session);
  ASSERT_GT(ops.size(), 20u);
  // The number of the rename that puts the new data file in place.
  long commit = 0;
  for (const Operation& op : ops) {
    if (op.name == "rename") commit = op.number;
  }
  ASSERT_GT(commit, 0);
  int failed = 0, survived = 0;
  for (int err : {ENOSPC, EIO, EACCES}) {
    for (long n = 1; n <= static_cast<long>(ops.size()); ++n) {
      session.Reset();
      RunResult run = session.Run("fail", n, err);
      Operation op;
      const std::vector<Operation> run_ops = ReadLog(session.log());
      for (const Operation& o : run_ops) {
        if (o.failed) op = o;
      }
      ++failed;
      const std::string what = std::string(ErrnoName(err)) + " at " + op.Describe();
      ASSERT_TRUE(op.failed) << "no operation " << n << " in the run";
      ASSERT_FALSE(run.timed_out) << what;
      ASSERT_EQ(run.signal, 0) << what << "\n" << run.err;
      std::vector<std::string> wrong;
      if (!TemporaryFiles(session.dir()).empty()) wrong.push_back("a temporary file is left");
      const std::string data = session.data();
      if (n > commit) {
        // The data file is replaced already; that cannot be undone, so the
        // run must not report a failure (at most warn).
        if (run.exit_code != 0) wrong.push_back("an error after the data file was replaced");
        if (data != session.merged()) wrong.push_back("the data file is not the merged one");
        // The only sync after the rename is the directory's: its failure
        // is told, naming the directory as the data file's path does.
        if (op.name == "fsync" &&
            run.err.find("PELOTRAN: aviso: DADOS.TXT foi substituido, mas o diretorio atual nao "
                         "confirmou a gravacao") == std::string::npos) {
          wrong.push_back("no notice that the directory did not confirm the write");
        }
      } else if (run.exit_code == 0 && session.MayRideOver(op, run_ops)) {
        if (data != session.merged()) wrong.push_back("exit 0 but the data file is not merged");
      } else {
        const int number = ExpectedNumber(err, op);
        if (run.exit_code != number) {
          wrong.push_back("exit code " + std::to_string(run.exit_code) + ", not " +
                          std::to_string(number));
        }
        if (!ReportsError(run.err, number, session.ShownName(op))) {
          wrong.push_back("no error " + std::to_string(number) + " naming " +
                          session.ShownName(op));
        }
        if (data != session.old_contents()) wrong.push_back("the data file changed");
      }
      if (wrong.empty()) {
        ++survived;
      } else {
        std::string all;
        for (const std::string& w : wrong) all += "\n  " + w;
        ADD_FAILURE() << what << ":" << all << "\n" << run.err;
      }
    }
  }
  std::printf("fault injection (%s session): %zu operations, %d failed runs, %d survived\n",
              GetParam() ? "large" : "example", ops.size(), failed, survived);
}

// The system may store less than a write asks for: every write that does
// must be carried on from where it stopped.
TEST_P(FaultInjectionTest, ShortWritesStillGiveTheWholeDataFile) {
  Session session(GetParam());
  RunResult run = session.Run("short", 1, 0);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(session.data() == session.merged()) << "the data file is not the merged one";
  EXPECT_EQ(TemporaryFiles(session.dir()), std::vector<std::string>{});
}

// A device that goes away: from operation N on, every operation fails.
TEST_P(FaultInjectionTest, FailingFromAnyOperationOnNeverLosesTheDataFile) {
  Session session(GetParam());
  const std::vector<Operation> ops = CountOperations(session);
  for (long n = 1; n <= static_cast<long>(ops.size()); ++n) {
    session.Reset();
    RunResult run = session.Run("persist", n, EIO);
    const std::string what = "from " + ops[n - 1].Describe() + " on";
    ASSERT_FALSE(run.timed_out) << what;
    ASSERT_EQ(run.signal, 0) << what << "\n" << run.err;
    bool unlink_failed = false;
    for (const Operation& o : ReadLog(session.log())) {
      unlink_failed |= o.failed && o.name == "unlink";
    }
    if (run.exit_code == 0) {
      EXPECT_EQ(session.data(), session.merged()) << what;
    } else {
      EXPECT_TRUE(run.exit_code == 100 || run.exit_code == 101) << what << "\n" << run.err;
      EXPECT_NE(ErrorLine(run.err), "") << what << "\n" << run.err;
      EXPECT_TRUE(session.data() == session.old_contents()) << what << ": data file changed";
    }
    if (!unlink_failed) {
      EXPECT_EQ(TemporaryFiles(session.dir()), std::vector<std::string>{}) << what;
    }
  }
}

// SIGKILL just before every operation: the data file is the old one or the
// new one, and the next run goes through (the lock dies with the process).
TEST_P(FaultInjectionTest, KilledBeforeAnyOperationTheDataFileIsOldOrNew) {
  Session session(GetParam());
  const std::vector<Operation> ops = CountOperations(session);
  int old_seen = 0, new_seen = 0;
  for (long n = 1; n <= static_cast<long>(ops.size()); ++n) {
    session.Reset();
    RunResult run = session.Run("kill", n, 0);
    const std::string what = "killed before " + ops[n - 1].Describe();
    ASSERT_EQ(run.signal, SIGKILL) << what;
    const std::string data = session.data();
    const bool was_old = data == session.old_contents();
    if (was_old) {
      ++old_seen;
    } else {
      EXPECT_TRUE(data == session.merged()) << what << ": data file is neither old nor new";
      ++new_seen;
    }
    RunResult again = RunPelotran(kArgs, session.dir());
    EXPECT_EQ(again.exit_code, 0) << what << "\n" << again.err;
    EXPECT_TRUE(session.data() == (was_old ? session.merged() : session.merged_twice())) << what;
    // What the killed run left beside the data file is gone with the next.
    EXPECT_EQ(TemporaryFiles(session.dir()), std::vector<std::string>{}) << what;
  }
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
  std::printf("kills before each operation: %zu survived (%d old, %d new)\n", ops.size(), old_seen,
              new_seen);
}

// Another program (an editor, a script) writes the data file while a run
// works on it, at the moment the run creates the new file: the run stops
// with error 5 and the other program's change stays, whether it appended a
// line to the file or saved a new file in its place.
// The two system errors whose numbers a technician must read apart from a
// plain read or write error: too many open files (4) at the data file's
// opening, and a rename across devices (17) when the new file is put in
// place. Both name the data file and leave it as it was.
TEST(FaultInjectionNumbersTest, TooManyOpenFilesIs4AndRenameAcrossDevicesIs17) {
  Session session(false);
  const std::vector<Operation> ops = CountOperations(session);
  // The failed run's own log says which operation failed.
  auto run_failing = [&](long at, int err, Operation* failed) {
    session.Reset();
    RunResult run = session.Run("fail", at, err);
    for (const Operation& op : ReadLog(session.log())) {
      if (op.failed) *failed = op;
    }
    return run;
  };
  auto expect_stopped = [&](const RunResult& run, const Operation& failed, int number) {
    EXPECT_EQ(run.exit_code, number) << failed.Describe() << "\n" << run.err;
    EXPECT_TRUE(ReportsError(run.err, number, "DADOS.TXT")) << failed.Describe() << "\n" << run.err;
    EXPECT_EQ(session.data(), session.old_contents());
    EXPECT_TRUE(TemporaryFiles(session.dir()).empty());
  };
  // Every operation fails from the first on, as when the process has used
  // up its files: the run meets the data file first, whatever the threads
  // that read ahead did meanwhile.
  {
    session.Reset();
    RunResult run = session.Run("persist", 1, EMFILE);
    Operation none;
    none.name = "every operation";
    expect_stopped(run, none, 4);
  }
  // Everything read ahead is done before the new file is renamed into
  // place: the rename's number is the same in every run.
  long rename = 0;
  for (const Operation& op : ops) {
    if (op.name == "rename") rename = op.number;
  }
  ASSERT_GT(rename, 0);
  Operation failed;
  RunResult run = run_failing(rename, EXDEV, &failed);
  ASSERT_EQ(failed.name, "rename");
  expect_stopped(run, failed, 17);
}

TEST_P(FaultInjectionTest, AnotherProgramsChangeDuringTheRunIsKept) {
  Session session(GetParam());
  const std::string line = "amo 9Z 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n";
  for (const std::string mode : {"append", "replace"}) {
    session.Reset();
    const std::string changed = mode == "append" ? session.old_contents() + line : line;
    RunOptions options;
    options.env = {"LD_PRELOAD=" + FaultShim(), "PELOTRAN_FAULT_MODE=" + mode,
                   "PELOTRAN_FAULT_CHANGE_FILE=" + session.dir() + "/DADOS.TXT",
                   "PELOTRAN_FAULT_CHANGE_TEXT=" + line,
                   "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    options.timeout_seconds = 60;
    RunResult run = RunPelotran(kArgs, session.dir(), options);
    EXPECT_EQ(run.exit_code, 5) << mode << "\n" << run.err;
    EXPECT_TRUE(ReportsError(run.err, 5, "DADOS.TXT")) << mode << "\n" << run.err;
    EXPECT_NE(run.err.find("(alterado por outro programa durante a execucao)"), std::string::npos)
        << run.err;
    EXPECT_TRUE(session.data() == changed) << mode << ": the other program's change is lost";
    EXPECT_EQ(TemporaryFiles(session.dir()), std::vector<std::string>{}) << mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, FaultInjectionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Large" : "Example"; });

}  // namespace
}  // namespace pelotran
