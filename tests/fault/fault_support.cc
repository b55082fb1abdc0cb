#include "fault_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "datafile/record.h"
#include "test_support.h"
#include "text/fields.h"

namespace pelotran::fault_testing {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

double Now() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void MakeExampleSession(const std::string& dir) {
  const fs::path examples = PELOTRAN_EXAMPLES_DIR;
  fs::create_directories(fs::path(dir) / "med");
  fs::copy_file(examples / "DADOS.TXT", fs::path(dir) / "DADOS.TXT",
                fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(examples / "med")) {
    fs::copy_file(e.path(), fs::path(dir) / "med" / e.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  for (const char* tool : {PELOTRAN_SPINNER_TOOL, PELOTRAN_DIGICO_TOOL}) {
    std::string command = std::string("'") + tool + "' '" + dir + "/med' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + command);
  }
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file() || e.is_symlink()) continue;
    files[fs::relative(e.path(), dir).string()] = ReadBytes(e.path().string());
  }
  return files;
}

std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind(".pelotran-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FaultShim() { return PELOTRAN_FAULT_SHIM; }

Program::Program(const std::vector<std::string>& args, const std::string& cwd,
                 const ProgramOptions& options)
    : timeout_(options.timeout_seconds) {
  std::string pattern = (fs::temp_directory_path() / "pelotran-run-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  capture_dir_ = pattern;
  const std::string out_path = capture_dir_ + "/out";
  const std::string err_path = capture_dir_ + "/err";
  int gate[2];
  if (::pipe2(gate, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  started_ = Now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Nothing of the parent's stays open here: above all not the start
    // barriers of other programs, which would then wait for this one.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != gate[0]) ::close(fd);
    }
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.max_memory_bytes > 0) {
      rlimit limit{static_cast<rlim_t>(options.max_memory_bytes),
                   static_cast<rlim_t>(options.max_memory_bytes)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    for (const std::string& e : options.env) ::putenv(const_cast<char*>(e.c_str()));
    char byte;
    while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::vector<char*> argv;
    std::string binary = PELOTRAN_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(gate[0]);
  gate_ = gate[1];
}

void Program::Release() {
  if (gate_ >= 0) ::close(gate_);
  gate_ = -1;
}

ProgramRun Program::Wait() {
  Release();
  ProgramRun run;
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (Now() - started_ > timeout_ && !run.timed_out) {
      run.timed_out = true;
      ::kill(pid_, SIGKILL);
    }
    ::usleep(200);
  }
  pid_ = -1;
  run.seconds = Now() - started_;
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = ReadBytes(capture_dir_ + "/out");
  run.err = ReadBytes(capture_dir_ + "/err");
  return run;
}

Program::~Program() {
  Release();
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  fs::remove_all(capture_dir_, ec);
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                      const ProgramOptions& options) {
  Program program(args, cwd, options);
  return program.Wait();
}

std::string ErrorLine(const std::string& err) {
  std::vector<std::string> lines = SplitLines(err);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->rfind("PELOTRAN: erro de E/S ", 0) == 0) return *it;
  }
  return "";
}

bool ReportsError(const std::string& err, int number, const std::string& file) {
  const std::string line = ErrorLine(err);
  const std::string head = "PELOTRAN: erro de E/S " + std::to_string(number) + " (";
  if (line.rfind(head, 0) != 0) return false;
  std::size_t at = line.find("): " + file);
  if (at == std::string::npos) return false;
  std::size_t end = at + 3 + file.size();
  return end == line.size() || line.compare(end, 2, " (") == 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(begin, i - begin));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

bool KeepsEveryLine(const std::string& before, const std::string& after) {
  // Only what precedes a Ctrl-Z is split into lines; the rest is kept as it stands.
  auto text_of = [](const std::string& s) { return s.substr(0, s.find('\x1a')); };
  std::vector<std::string> old_lines = SplitLines(text_of(before));
  std::vector<std::string> new_lines = SplitLines(text_of(after));
  std::size_t j = 0;
  for (const std::string& line : old_lines) {
    if (ClassifyRecord(ExtractField(1, line).substr(0, kCompareLength)) == RecordKind::kSample) {
      continue;
    }
    while (j < new_lines.size() && new_lines[j] != line) ++j;
    if (j == new_lines.size()) return false;
    ++j;
  }
  return true;
}

}  // namespace pelotran::fault_testing
