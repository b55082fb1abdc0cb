#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelotran::testing_support {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/// How a run of the built program is made. The environment, the memory
/// limit and the run as "nobody" are for POSIX systems only.
struct RunOptions {
  bool as_nobody = false;        ///< drop to the unprivileged user "nobody" (when run as root)
  std::string stdout_path;       ///< send standard output to this file (e.g. /dev/full)
  bool failing_stdout = false;   ///< standard output fails at the first write (a full
                                 ///< device on Linux, a pipe no one reads on Windows)
  std::vector<std::string> env;  ///< NAME=VALUE added to the environment (e.g. LD_PRELOAD)
  double timeout_seconds = 60;   ///< killed when it runs longer
  long max_memory_bytes = 0;     ///< address-space limit, 0 for none
};

struct RunResult {
  /// The exit code, or 128 + the signal's number when a signal ended it.
  int exit_code = -1;
  int signal = 0;          ///< the signal that ended it, 0 when it exited
  bool timed_out = false;  ///< killed for running past the time limit
  double seconds = 0;      ///< wall time
  /// Standard output and error with the system's line break turned into
  /// "\n": on Windows every "\r\n" of the program's text-mode streams (a lone
  /// "\n" there fails the test), elsewhere the bytes as written.
  std::string out;
  /// Standard error without the closing summary line.
  std::string err;
  std::string raw_out;  ///< standard output byte for byte
  /// The closing summary ("PELOTRAN: resumo..."), the last line of
  /// standard error, without its line break; empty when there was none. The
  /// command-line cases pin its text; these tests look at the rest.
  std::string summary;
};

/// True where the program is a Windows program (the tests then run under
/// Windows or wine).
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

/// The built pelotran program started with `args` (UTF-8) in directory
/// `cwd`, standard input empty; Wait() collects it. Several can be started
/// before any is waited for: each waits before it executes the program
/// until Release() (or Wait()) lets it go, so that runs can start at the
/// same moment.
class Program {
 public:
  Program(const std::vector<std::string>& args, const std::string& cwd,
          const RunOptions& options = {});
  ~Program();  ///< kills the program when it was not waited for
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  int pid() const;
  void Release();
  RunResult Wait();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

/// Runs the built pelotran program to the end.
RunResult RunPelotran(const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options = {});

/// File access by UTF-8 path names on every system (on Windows the narrow
/// standard library functions would take the ANSI code page).
std::filesystem::path PathOf(const std::string& utf8);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
/// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListNames(const std::string& dir);
/// Creates a directory (its parent must exist).
void MakeDirectory(const std::string& path);
/// Lines joined with `end` after each.
std::string Joined(const std::vector<std::string>& lines, const std::string& end);
/// Lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace pelotran::testing_support
