#pragma once

#include <filesystem>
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

struct RunOptions {
  bool as_nobody = false;   ///< drop to the unprivileged user "nobody" (POSIX, when run as root)
  std::string stdout_path;  ///< send standard output to this file (e.g. /dev/full)
  bool failing_stdout = false;  ///< standard output fails at the first write (a full
                                ///< device on Linux, a pipe no one reads on Windows)
};

struct RunResult {
  int exit_code = -1;
  /// Standard output and error with the system's line break turned into
  /// "\n": on Windows every "\r\n" of the program's text-mode streams (a lone
  /// "\n" there fails the test), elsewhere the bytes as written.
  std::string out;
  std::string err;
  std::string raw_out;  ///< standard output byte for byte
};

/// True where the program is a Windows program (the tests then run under
/// Windows or wine).
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

/// Runs the built pelotran program with `args` (UTF-8) in directory `cwd`.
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
/// Lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace pelotran::testing_support
