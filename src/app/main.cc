// pelotran MASK DATAFILE: archives a measuring session's files into the
// laboratory's data file.

#include <cstdio>
#include <string>
#include <vector>

#include "app/run.h"

namespace {

// Standard output through stdio's buffer; every write and the flush are checked.
class StdoutStream : public pelotran::OutputStream {
 public:
  pelotran::Status Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return Failed();
    return pelotran::Status::Ok();
  }
  pelotran::Status Flush() override {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Failed();
    return pelotran::Status::Ok();
  }

 private:
  static pelotran::Status Failed() {
    return pelotran::Status::Error(pelotran::kErrWrite, "saida padrao");
  }
};

}  // namespace

int main(int argc, char** argv) {
  StdoutStream out;
  if (argc != 3) {
    pelotran::Status s = out.Write(std::string(pelotran::kUsage) + "\n");
    if (s.ok()) s = out.Flush();
    return s.ok() ? 0 : s.number();
  }
  std::vector<std::string> notices;
  pelotran::Status status =
      pelotran::RunArchive(pelotran::RealFileSystem(), argv[1], argv[2], out, &notices);
  // Progress written so far goes out before the error line.
  (void)out.Flush();
  for (const std::string& notice : notices) std::fprintf(stderr, "%s\n", notice.c_str());
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", pelotran::FormatError(status).c_str());
    return status.number();
  }
  return 0;
}
