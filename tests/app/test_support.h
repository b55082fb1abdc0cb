#pragma once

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
  bool as_nobody = false;   ///< drop to the unprivileged user "nobody" (when run as root)
  std::string stdout_path;  ///< send standard output to this file (e.g. /dev/full)
};

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

/// Runs the built pelotran program with `args` in directory `cwd`.
RunResult RunPelotran(const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options = {});

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
/// Names in a directory, sorted, without "." and "..".
std::vector<std::string> ListNames(const std::string& dir);
/// Lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace pelotran::testing_support
