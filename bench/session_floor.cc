// The floor of an archiving run: the least work any program that archives a
// session must do. It reads every measurement file in MEDDIR once, reads the
// data file, writes its copy to a new file beside OUTFILE, syncs it, renames
// it to OUTFILE and syncs the directory - the same I/O pelotran's run does
// around its merging, without the merging.
//
// Usage: session_floor MEDDIR DATAFILE OUTFILE

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Fail(const std::string& what) {
  std::fprintf(stderr, "session_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  return false;
}

bool ReadWhole(const std::string& path, std::string* contents) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(path);
  struct stat st;
  contents->clear();
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // One byte more than the file holds, so that the end shows without a
    // second buffer.
    contents->resize(static_cast<std::size_t>(st.st_size) + 1);
  }
  std::size_t filled = 0;
  for (;;) {
    if (filled == contents->size()) contents->resize(filled + (1 << 16));
    ssize_t n = ::read(fd, contents->data() + filled, contents->size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Fail(path);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  contents->resize(filled);
  ::close(fd);
  return true;
}

bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::write(fd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Uso: session_floor DIRETORIO-DE-MEDIDAS ARQUIVO-DE-DADOS SAIDA\n");
    return 2;
  }
  const std::string med = argv[1], data_file = argv[2], out_file = argv[3];

  DIR* d = ::opendir(med.c_str());
  if (!d) return Fail(med) ? 0 : 1;
  std::string contents;
  std::size_t files = 0, bytes = 0;
  while (struct dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    if (!ReadWhole(med + "/" + e->d_name, &contents)) return 1;
    ++files;
    bytes += contents.size();
  }
  ::closedir(d);

  if (!ReadWhole(data_file, &contents)) return 1;
  const std::size_t slash = out_file.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : out_file.substr(0, slash);
  std::string temp = directory + "/.floor-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(temp) ? 0 : 1;
  if (!WriteWhole(fd, contents) || ::fsync(fd) != 0 || ::close(fd) != 0) {
    Fail(temp);
    ::unlink(temp.c_str());
    return 1;
  }
  if (::rename(temp.c_str(), out_file.c_str()) != 0) return Fail(out_file) ? 0 : 1;
  int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  std::printf("%zu arquivos de medida (%zu bytes), arquivo de dados %zu bytes\n", files, bytes,
              contents.size());
  return 0;
}
