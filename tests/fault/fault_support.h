#pragma once

// Runs of the built program for the fault, crash, concurrency and damaged
// input tests: a session directory made from the examples, runs with an
// environment, a time limit and a start barrier, and the checks every such
// run must pass.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace pelotran::fault_testing {

/// The example session (the data file DADOS.TXT and the measurement files of
/// every importer in med/, the binary ones written from readable values)
/// written into `dir`.
void MakeExampleSession(const std::string& dir);

/// Every file of `dir` (recursively, relative names) with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);

/// Names in `dir` that are the program's temporary files (.pelotran-XXXXXX).
std::vector<std::string> TemporaryFiles(const std::string& dir);

struct ProgramRun {
  int exit_code = -1;      ///< when the program exited
  int signal = 0;          ///< when a signal ended it
  bool timed_out = false;  ///< killed for running past the time limit
  double seconds = 0;      ///< wall time
  std::string out;
  std::string err;
};

struct ProgramOptions {
  std::vector<std::string> env;  ///< NAME=VALUE added to the environment
  double timeout_seconds = 60;
  long max_memory_bytes = 0;  ///< address-space limit, 0 for none
};

/// Starts pelotran with `args` in `cwd`; Wait() collects it. Several can be
/// started before any is waited for; Release() lets all started ones go at
/// the same moment (each waits for it before it executes the program).
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& cwd,
          const ProgramOptions& options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  pid_t pid() const { return pid_; }
  void Release();
  ProgramRun Wait();

 private:
  pid_t pid_ = -1;
  int gate_ = -1;  // write end of the start barrier
  std::string capture_dir_;
  double timeout_ = 60;
  double started_ = 0;
};

/// Runs pelotran to the end.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                      const ProgramOptions& options = {});

/// The path of the fault-injection library.
std::string FaultShim();

/// The error line a failed run ends with, or "" when there is none.
std::string ErrorLine(const std::string& err);

/// True when `err` holds the error line for `number` naming `file`.
bool ReportsError(const std::string& err, int number, const std::string& file);

/// Seconds since an arbitrary start.
double Now();

/// Lines of a data file's text (CR LF, CR or LF line ends).
std::vector<std::string> SplitLines(const std::string& text);

/// True when every line of `before` that is not a sample line appears in
/// `after`, in the same order: no line of the data file was lost.
bool KeepsEveryLine(const std::string& before, const std::string& after);

}  // namespace pelotran::fault_testing
