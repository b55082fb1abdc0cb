/*
 * Starts the built program as a child process, holds it at a start barrier, and collects its exit
 * code, output and run time, with temporary directories and UTF-8 file access for the tests around
 * it. The Program constructor prepares redirections and creates the child, Release() opens the
 * barrier, and Wait() releases, watches the time limit, reads the captured files and splits off
 * the closing summary. Windows and POSIX have separate versions of TempDir and Program behind the
 * same interface: a suspended thread is the barrier on one, a pipe on the other. The state in
 * Process also tells the destructor whether a child is left to kill.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pelotran::testing_support {

namespace {

// Moves the last line of standard error into `summary` if it starts with the summary's prefix.
// With "x\nPELOTRAN: resumo 3\n" (21 bytes) the search starts at 19, before the final break, and
// finds the break at 1; so `begin` is 2, the summary is the 18 bytes from there, and `err` keeps
// "x\n". Text without a final line break is left whole.
void SplitOffSummary(RunResult* result) {
  constexpr std::string_view kSummary = "PELOTRAN: resumo";
  std::string& err = result->err;
  if (err.empty() || err.back() != '\n') return;
  // For a lone "\n" the subtraction wraps round to a huge position, so the whole string is
  // searched: the break at 0 gives `begin` 1, an empty last line and no match.
  const std::size_t start = err.rfind('\n', err.size() - 2);
  const std::size_t begin = start == std::string::npos ? 0 : start + 1;
  if (std::string_view(err).substr(begin).starts_with(kSummary)) {
    result->summary = err.substr(begin, err.size() - 1 - begin);
    err.erase(begin);
  }
}

namespace fs = std::filesystem;

// A steady clock, so that setting the system time during a run cannot disturb time limits. Only
// differences between two calls mean anything.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Utf8Of(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A file that cannot be opened gives an empty string, not an exception, so a caller cannot tell it
// from an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a file that did not open, since writing to such a stream sets its error state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeDirectory(const std::string& path) {
  std::error_code ec;
  // create_directory returns false without an error code when the directory is already there, so
  // that case throws too.
  if (!fs::create_directory(PathOf(path), ec) || ec) {
    throw std::runtime_error("cannot create directory " + path);
  }
}

std::vector<std::string> ListNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(PathOf(dir))) {
    names.push_back(Utf8Of(e.path().filename()));
  }
  // Directory iteration has no specified order; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::string CrLf(const std::vector<std::string>& lines) { return Joined(lines, "\r\n"); }

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }

// The program beside this test program: the build's own path for it is a
// Linux path when the tests were cross-built and run under wine.
std::wstring ProgramPath() {
  std::wstring self(32768, L'\0');
  DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  self.resize(n);
  return (fs::path(self).parent_path() / fs::path(PELOTRAN_BINARY).filename()).wstring();
}

// One argument quoted so that the program's command-line parsing gives it
// back unchanged: backslashes are literal except before a quote.
std::wstring Quote(const std::wstring& arg) {
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Backslashes before a quote are doubled and one more escapes the quote itself: one
      // backslash and a quote become three backslashes and a quote.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows, so trailing backslashes are doubled; otherwise the last one would
  // escape that quote and the argument would run on into the next.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

// CreateProcessW passes on only handles marked inheritable, and the child needs these as its
// standard streams.
HANDLE Inheritable(HANDLE h) {
  ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return h;
}

HANDLE CreateForWriting(const std::string& path) {
  HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  return Inheritable(h);
}

// The program's text-mode line breaks back to "\n".
std::string FromTextMode(const std::string& bytes, const char* stream) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Drops a CR only when LF follows; a lone CR stays in the text. The check below looks at the
    // input, not at `text`, so it still sees the dropped CR.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      ADD_FAILURE() << stream << " holds a line break without CR at byte " << i;
    }
    text += bytes[i];
  }
  return text;
}

}  // namespace

TempDir::TempDir() {
  std::wstring base(MAX_PATH + 1, L'\0');
  base.resize(::GetTempPathW(static_cast<DWORD>(base.size()), base.data()));
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::wstring name = L"pelotran-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++counter) + L"-" + std::to_wstring(::GetTickCount64());
    fs::path candidate = fs::path(base) / name;
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = Utf8Of(candidate);
      return;
    }
    // Another name helps only when this one is taken; any other error would come back on each
    // attempt.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Clear read-only, hidden and system marks first, in case a test set them.
  for (auto it = fs::recursive_directory_iterator(PathOf(path_), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(PathOf(path_), ec);
}

struct Program::Process {
  TempDir capture;  // outside `cwd`, so that the run's directory holds only its own files
  std::string out_path;
  bool captures_out = false;
  double timeout = 60;
  double started = 0;
  bool released = false;
  // A null hProcess means there is no child to end: none was started, or Wait() has collected it.
  PROCESS_INFORMATION info = {};
};

Program::Program(const std::vector<std::string>& args, const std::string& cwd,
                 const RunOptions& options)
    : process_(std::make_unique<Process>()) {
  if (!options.env.empty() || options.max_memory_bytes > 0) {
    throw std::logic_error("no environment or memory limit for a Windows run");
  }
  Process& p = *process_;
  p.timeout = options.timeout_seconds;
  p.out_path = options.stdout_path.empty() ? p.capture / "out" : options.stdout_path;
  p.captures_out = options.stdout_path.empty() && !options.failing_stdout;

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                            OPEN_EXISTING, 0, nullptr);
  HANDLE out = INVALID_HANDLE_VALUE;
  if (options.failing_stdout) {
    // A pipe whose reading end is gone: every write to it fails.
    HANDLE reader = nullptr;
    // Both ends are created inheritable, so the reader has to be closed before CreateProcessW, or
    // the child would hold a copy and its writes would not fail.
    if (!::CreatePipe(&reader, &out, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    ::CloseHandle(reader);
  } else {
    out = CreateForWriting(p.out_path);
  }
  HANDLE err = CreateForWriting(p.capture / "err");

  const std::wstring program = ProgramPath();
  // Not const, because CreateProcessW may write into the command line buffer it is given.
  std::wstring command = Quote(program);
  for (const std::string& a : args) command += L" " + Quote(Wide(a));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  const std::wstring directory = Wide(cwd);
  // The clock starts here and not at Release(), so time spent held at the barrier counts towards
  // both the time limit and the reported seconds.
  p.started = Seconds();
  // Started suspended: Release() lets it run.
  BOOL started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                  CREATE_SUSPENDED, nullptr, directory.c_str(), &startup, &p.info);
  ::CloseHandle(in);
  ::CloseHandle(out);
  ::CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + Utf8Of(fs::path(program)));
}

int Program::pid() const { return static_cast<int>(process_->info.dwProcessId); }

void Program::Release() {
  if (process_->released) return;
  process_->released = true;
  ::ResumeThread(process_->info.hThread);
}

RunResult Program::Wait() {
  Release();
  Process& p = *process_;
  RunResult result;
  // With a limit of 60 and 10 seconds gone since the start, 50 are left and the wait is 50000 ms.
  // Once the limit has passed, the wait is 0 and only checks whether the program has ended.
  const double left = p.timeout - (Seconds() - p.started);
  const DWORD wait = left > 0 ? static_cast<DWORD>(left * 1000) : 0;
  if (::WaitForSingleObject(p.info.hProcess, wait) == WAIT_TIMEOUT) {
    result.timed_out = true;
    ::TerminateProcess(p.info.hProcess, 137);
    ::WaitForSingleObject(p.info.hProcess, INFINITE);
  }
  result.seconds = Seconds() - p.started;
  DWORD code = 0;
  ::GetExitCodeProcess(p.info.hProcess, &code);
  ::CloseHandle(p.info.hThread);
  ::CloseHandle(p.info.hProcess);
  // Tells the destructor that the process is finished and its handles are closed.
  p.info = {};
  result.exit_code = static_cast<int>(code);
  if (p.captures_out) {
    result.raw_out = ReadBytes(p.out_path);
    result.out = FromTextMode(result.raw_out, "standard output");
  }
  result.err = FromTextMode(ReadBytes(p.capture / "err"), "standard error");
  // Comes after the conversion, because the summary is found by its "\n" line breaks.
  SplitOffSummary(&result);
  return result;
}

Program::~Program() {
  if (process_->info.hProcess) {
    ::TerminateProcess(process_->info.hProcess, 137);
    ::WaitForSingleObject(process_->info.hProcess, INFINITE);
    ::CloseHandle(process_->info.hThread);
    ::CloseHandle(process_->info.hProcess);
  }
}

#else

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so `pattern` then holds
  // the real name.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelotran-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);  // so that a run as "nobody" can work here too
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give write access back first, in case a test took it away.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a directory only at the next increment, so access is back before its
    // contents are read.
    if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0777);
  }
  ::chmod(path_.c_str(), 0777);
  fs::remove_all(path_, ec);
}

struct Program::Process {
  TempDir capture;  // outside `cwd`, so that the run's directory holds only its own files
  std::string out_path;
  bool captures_out = false;
  pid_t pid = -1;
  int gate = -1;  // write end of the start barrier
  double timeout = 60;
  double started = 0;
};

Program::Program(const std::vector<std::string>& args, const std::string& cwd,
                 const RunOptions& options)
    : process_(std::make_unique<Process>()) {
  Process& p = *process_;
  p.timeout = options.timeout_seconds;
  p.out_path = options.stdout_path.empty() ? p.capture / "out" : options.stdout_path;
  // Opening this device succeeds and each write to it fails for lack of space. It takes precedence
  // over stdout_path.
  if (options.failing_stdout) p.out_path = "/dev/full";
  p.captures_out = options.stdout_path.empty() && !options.failing_stdout;
  const std::string err_path = p.capture / "err";
  // Everything the child needs is made before the fork.
  std::string binary = PELOTRAN_BINARY;
  // execv wants writable char pointers. `argv` points into these strings, so `copy` must not
  // change once it is filled.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // putenv keeps the pointer it is given instead of copying, so the strings must live until the
  // child executes the program.
  std::vector<std::string> env = options.env;
  int gate[2];
  if (::pipe2(gate, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  p.started = Seconds();
  p.pid = ::fork();
  if (p.pid < 0) throw std::runtime_error("fork failed");
  if (p.pid == 0) {
    // Nothing of the parent's stays open here: above all not the start
    // barriers of other programs, which would then wait for this one.
    for (int fd = 3; fd < 1024; ++fd) {
      // This also closes the child's own copy of the write end; with that open, its read below
      // would never see the end of the pipe.
      if (fd != gate[0]) ::close(fd);
    }
    // Done before the files are opened, so a relative stdout_path is taken from `cwd`. Exit code
    // 126 stands for a failed preparation, 127 for a program that could not be executed.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    int out = ::open(p.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
    for (std::string& e : env) ::putenv(e.data());
    if (options.as_nobody && ::geteuid() == 0) {
      // The order matters: after setuid the process no longer has the right to change its groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(126);
      }
    }
    char byte;
    // No byte is ever sent. The read returns 0 when Release() closes the write end, and is
    // repeated only when a signal interrupts it.
    while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(gate[0]);
  p.gate = gate[1];
}

int Program::pid() const { return process_->pid; }

void Program::Release() {
  if (process_->gate >= 0) ::close(process_->gate);
  // Makes a second call do nothing, as when Wait() or the destructor follows an explicit
  // Release(); the number might belong to another file by then.
  process_->gate = -1;
}

RunResult Program::Wait() {
  Release();
  Process& p = *process_;
  RunResult result;
  int status = 0;
  // Polls, so that the time limit can be checked between looks. After the kill the loop goes on
  // until waitpid has collected the child, and `timed_out` keeps the signal from being sent again.
  for (;;) {
    pid_t done = ::waitpid(p.pid, &status, WNOHANG);
    if (done == p.pid) break;
    if (Seconds() - p.started > p.timeout && !result.timed_out) {
      result.timed_out = true;
      ::kill(p.pid, SIGKILL);
    }
    ::usleep(200);
  }
  // The child is collected and the system may reuse its number, so the destructor must not signal
  // it.
  p.pid = -1;
  result.seconds = Seconds() - p.started;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    // A program killed at the time limit gets 128 + 9 = 137, the code the Windows version passes
    // to TerminateProcess.
    result.exit_code = 128 + result.signal;
  }
  if (p.captures_out) {
    result.raw_out = ReadBytes(p.out_path);
    result.out = result.raw_out;
  }
  result.err = ReadBytes(p.capture / "err");
  SplitOffSummary(&result);
  return result;
}

// Runs before `process_` is destroyed, so the child has ended by the time its capture directory is
// removed.
Program::~Program() {
  Release();
  if (process_->pid > 0) {
    ::kill(process_->pid, SIGKILL);
    int status;
    ::waitpid(process_->pid, &status, 0);
  }
}

#endif

RunResult RunPelotran(const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options) {
  Program program(args, cwd, options);
  // Wait() opens the start barrier itself, so no Release() is needed here.
  return program.Wait();
}

}  // namespace pelotran::testing_support
