// pelotran MASK DATAFILE: archives a measuring session's files into the
// laboratory's data file.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/run.h"

#ifdef _WIN32
#include "platform/windows_api.h"
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

// Standard output through stdio's buffer; every write and the flush are checked.
// On Windows the stream is in text mode, so each line break goes out as the
// system's CR LF and every other byte as on Linux.
class StdoutStream : public pelotran::OutputStream {
 public:
  pelotran::Status Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return Failed();
    if (!bytes.empty()) line_open_ = bytes.back() != '\n';
    return pelotran::Status::Ok();
  }
  pelotran::Status Flush() override {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Failed();
    return pelotran::Status::Ok();
  }
  /// True while the last line written has no line break yet (the screen
  /// line of the file names a run writes as it goes).
  bool line_open() const { return line_open_; }

 private:
  static pelotran::Status Failed() {
    return pelotran::Status::Error(pelotran::kErrWrite, std::string(pelotran::kStandardOutputName));
  }
  bool line_open_ = false;
};

#ifdef _WIN32

std::string Utf8(const wchar_t* wide) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(n - 1));
  return text;
}

// The arguments as the user typed them, in UTF-8 whatever the code page, so
// that a folder with accents in its name reaches the file system intact.
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

// One line for standard error. A console shows the UTF-8 text through its
// own code page, so a console gets the text as UTF-16; a file or pipe gets
// the bytes.
void StderrLine(const std::string& line) {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err != INVALID_HANDLE_VALUE && err != nullptr && ::GetConsoleMode(err, &mode)) {
    std::string text = line + "\r\n";
    int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n > 0) {
      std::wstring wide(static_cast<std::size_t>(n), L'\0');
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
      DWORD written = 0;
      if (::WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
        return;
      }
    }
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

#else

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void StderrLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

#endif

// Writes `text` to standard output; the exit code: 0, or the error's.
int Show(StdoutStream& out, const std::string& text, int code) {
  pelotran::Status s = out.Write(text);
  if (s.ok()) s = out.Flush();
  return s.ok() ? code : s.number();
}

// The usage line on standard output, the reason on standard error, exit 1:
// a script can tell that nothing was done.
int Usage(StdoutStream& out, const std::string& reason) {
  const int code = Show(out, std::string(pelotran::kUsage) + "\n", 1);
  StderrLine(reason);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  StdoutStream out;
  // Options come only as the first argument, so that a mask or a data file
  // whose name begins with '-' is still taken as one (after "--" too).
  pelotran::RunOptions options;
  std::size_t first = 1;
  if (args.size() > 1) {
    const std::string& option = args[1];
    if (option == "--help") return Show(out, pelotran::HelpText(), 0);
    if (option == "--version") return Show(out, pelotran::VersionLine() + "\n", 0);
    if (option == "-n" || option == "--dry-run") {
      options.dry_run = true;
      first = 2;
    } else if (option == "--") {
      first = 2;
    } else if (option.size() > 1 && option[0] == '-') {
      return Usage(out, pelotran::UnknownOptionLine(option));
    }
  }
  if (args.size() != first + 2) return Usage(out, pelotran::ArgumentCountLine(args.size() - first));
  const std::string& mask = args[first];
  const std::string& data_file = args[first + 1];

  std::vector<pelotran::Notice> notices;
  pelotran::RunTally tally;
  pelotran::Status status;
  try {
    status = pelotran::RunArchive(pelotran::RealFileSystem(), mask, data_file, out, &notices,
                                  &tally, options);
  } catch (const std::bad_alloc&) {
    // Everything the run held is given back on the way here: the data file
    // was not replaced and the new file beside it is removed.
    status = pelotran::Status::Error(pelotran::kErrOutOfMemory, data_file);
  }
  // The screen line a stopped run left open is ended, so that the error
  // line stands on a line of its own on a terminal; progress written so far
  // goes out before it.
  if (!status.ok() && out.line_open()) (void)out.Write("\n");
  (void)out.Flush();
  for (const pelotran::Notice& notice : notices) StderrLine(pelotran::NoticeLine(notice));
  if (!status.ok()) StderrLine(pelotran::ErrorLine(status));
  StderrLine(
      pelotran::SummaryLine(tally, data_file, notices.size(), !status.ok(), options.dry_run));
  return status.ok() ? 0 : status.number();
}
