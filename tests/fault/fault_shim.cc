// A library loaded into the pelotran program with LD_PRELOAD that counts the
// program's file operations and makes one of them fail, or kills the program
// just before it, so that the tests can prove what every single failure and
// every crash does to the data file.
//
// Environment (all optional):
//   PELOTRAN_FAULT_AT     the number (from 1) of the operation to act on;
//                         without it the operations are only counted
//   PELOTRAN_FAULT_ERRNO  the error that operation fails with (default EIO)
//   PELOTRAN_FAULT_MODE   "fail" (only that operation fails), "persist"
//                         (that one and every later one fails, as when a disk
//                         goes away), "kill" (SIGKILL just before it) or
//                         "short" (nothing fails, but every write to a file
//                         stores at most 777 bytes, as the system may),
//                         "append" or "replace" (nothing fails, but at the
//                         moment the new data file is created another
//                         program changes the data file, see below)
//   PELOTRAN_FAULT_CHANGE_FILE  the data file that "append" and "replace"
//                         change, as the test names it
//   PELOTRAN_FAULT_CHANGE_TEXT  what "append" adds to its end, or what
//                         "replace" saves in a new file renamed over it (as
//                         an editor saves)
//   PELOTRAN_FAULT_LOG    a file that receives one line per operation:
//                         "N OP FLAGS PATH", where FLAGS is "w" for an
//                         operation on a file opened for writing (or one
//                         that creates or renames), "r" otherwise, and "!"
//                         is appended to the operation that was failed.
//
// Operations are the program's own calls into the C library (the calls
// stdio and the C library make internally are not seen). Writes to standard
// error are never counted: the error report must always get out.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

constexpr int kMaxFds = 1024;
constexpr int kPathMax = 4096;

struct FdInfo {
  bool writing = false;
  char path[kPathMax] = {};
};

FdInfo g_fds[kMaxFds];
// The program reads its measurement files on a second thread: the count is
// shared by both.
std::atomic<long> g_count{0};
long g_fault_at = 0;
int g_fault_errno = EIO;
enum class Mode { kFail, kPersist, kKill, kShort, kAppend, kReplace } g_mode = Mode::kFail;
constexpr size_t kShortWrite = 777;
int g_log_fd = -1;
bool g_ready = false;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

ssize_t RealWrite(int fd, const void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  return real(fd, buf, n);
}

void Init() {
  if (g_ready) return;
  g_ready = true;
  if (const char* at = getenv("PELOTRAN_FAULT_AT")) g_fault_at = atol(at);
  if (const char* e = getenv("PELOTRAN_FAULT_ERRNO")) g_fault_errno = atoi(e);
  if (const char* m = getenv("PELOTRAN_FAULT_MODE")) {
    if (strcmp(m, "persist") == 0) g_mode = Mode::kPersist;
    if (strcmp(m, "kill") == 0) g_mode = Mode::kKill;
    if (strcmp(m, "short") == 0) g_mode = Mode::kShort;
    if (strcmp(m, "append") == 0) g_mode = Mode::kAppend;
    if (strcmp(m, "replace") == 0) g_mode = Mode::kReplace;
  }
  if (const char* log = getenv("PELOTRAN_FAULT_LOG")) {
    static auto real_open = Real<int (*)(const char*, int, ...)>("open");
    g_log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

// Read before the program starts its threads.
__attribute__((constructor)) void InitAtLoad() { Init(); }

void SetPath(int fd, const char* path, bool writing) {
  if (fd < 0 || fd >= kMaxFds) return;
  g_fds[fd].writing = writing;
  snprintf(g_fds[fd].path, sizeof g_fds[fd].path, "%s", path ? path : "?");
}

const char* PathOf(int fd) {
  if (fd == 0) return "<stdin>";
  if (fd == 1) return "<stdout>";
  if (fd < 0 || fd >= kMaxFds || g_fds[fd].path[0] == 0) return "?";
  return g_fds[fd].path;
}

// Another program's change to the data file, made once, with the real
// calls (they are not the program's and are not counted).
void ChangeDataFile() {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  const char* file = getenv("PELOTRAN_FAULT_CHANGE_FILE");
  const char* text = getenv("PELOTRAN_FAULT_CHANGE_TEXT");
  if (!file || !text) return;
  static auto real_open = Real<int (*)(const char*, int, ...)>("open");
  static auto real_close = Real<int (*)(int)>("close");
  static auto real_rename = Real<int (*)(const char*, const char*)>("rename");
  char saved[kPathMax];
  snprintf(saved, sizeof saved, "%s.saved-by-editor", file);
  const bool append = g_mode == Mode::kAppend;
  int fd = append ? real_open(file, O_WRONLY | O_APPEND | O_CLOEXEC)
                  : real_open(saved, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  RealWrite(fd, text, strlen(text));
  real_close(fd);
  if (!append) real_rename(saved, file);
}

bool Writing(int fd) { return fd >= 0 && fd < kMaxFds && g_fds[fd].writing; }

// Counts one operation; true when it is to fail (errno is then set).
bool Fault(const char* op, const char* path, bool writing) {
  Init();
  const long count = ++g_count;
  bool fail = g_mode != Mode::kShort && g_fault_at > 0 &&
              (count == g_fault_at || (g_mode == Mode::kPersist && count > g_fault_at));
  if (g_log_fd >= 0) {
    char line[kPathMax + 64];
    int n = snprintf(line, sizeof line, "%ld %s %s%s %s\n", count, op, writing ? "w" : "r",
                     fail && g_mode != Mode::kKill ? "!" : "", path);
    if (n > 0) RealWrite(g_log_fd, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line);
  }
  if (!fail) return false;
  if (g_mode == Mode::kKill) kill(getpid(), SIGKILL);
  errno = g_fault_errno;
  return true;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT);
  if (Fault("open", path, writing)) return -1;
  int fd = real(path, flags, mode);
  SetPath(fd, path, writing);
  return fd;
}

int mkstemp(char* pattern) {
  static auto real = Real<int (*)(char*)>("mkstemp");
  if (Fault("mkstemp", pattern, true)) return -1;
  if (g_mode == Mode::kAppend || g_mode == Mode::kReplace) ChangeDataFile();
  int fd = real(pattern);
  SetPath(fd, pattern, true);
  return fd;
}

ssize_t read(int fd, void* buf, size_t n) {
  static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  if (fd != g_log_fd && Fault("read", PathOf(fd), Writing(fd))) return -1;
  return real(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (fd != 2 && fd != g_log_fd && Fault("write", PathOf(fd), true)) return -1;
  if (g_mode == Mode::kShort && fd > 2 && fd != g_log_fd && n > kShortWrite) n = kShortWrite;
  return RealWrite(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (fd != 2 && fd != g_log_fd && Fault("writev", PathOf(fd), true)) return -1;
  if (g_mode == Mode::kShort && fd > 2 && fd != g_log_fd) {
    // The first pieces up to kShortWrite bytes, the last of them cut.
    struct iovec part[16];
    int parts = 0;
    size_t room = kShortWrite;
    for (int i = 0; i < count && parts < 16 && room > 0; ++i) {
      part[parts] = iov[i];
      if (part[parts].iov_len > room) part[parts].iov_len = room;
      room -= part[parts].iov_len;
      ++parts;
    }
    return real(fd, part, parts);
  }
  return real(fd, iov, count);
}

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Fault("fsync", PathOf(fd), Writing(fd))) return -1;
  return real(fd);
}

int close(int fd) {
  static auto real = Real<int (*)(int)>("close");
  if (fd == g_log_fd || fd == 2) return real(fd);
  bool fail = Fault("close", PathOf(fd), Writing(fd));
  if (fd >= 0 && fd < kMaxFds) g_fds[fd] = FdInfo{};
  // A close that fails still releases the descriptor, as on Linux.
  int rc = real(fd);
  if (fail) {
    errno = g_fault_errno;
    return -1;
  }
  return rc;
}

int fstat(int fd, struct stat* st) {
  static auto real = Real<int (*)(int, struct stat*)>("fstat");
  if (Fault("fstat", PathOf(fd), Writing(fd))) return -1;
  return real(fd, st);
}

int stat(const char* path, struct stat* st) {
  static auto real = Real<int (*)(const char*, struct stat*)>("stat");
  if (Fault("stat", path, false)) return -1;
  return real(path, st);
}

int flock(int fd, int op) {
  static auto real = Real<int (*)(int, int)>("flock");
  if (Fault("flock", PathOf(fd), Writing(fd))) return -1;
  return real(fd, op);
}

int access(const char* path, int mode) {
  static auto real = Real<int (*)(const char*, int)>("access");
  if (Fault("access", path, false)) return -1;
  return real(path, mode);
}

char* realpath(const char* path, char* resolved) {
  static auto real = Real<char* (*)(const char*, char*)>("realpath");
  if (Fault("realpath", path, false)) return nullptr;
  return real(path, resolved);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (Fault("rename", to, true)) return -1;
  return real(from, to);
}

int unlink(const char* path) {
  static auto real = Real<int (*)(const char*)>("unlink");
  if (Fault("unlink", path, true)) return -1;
  return real(path);
}

int fchmod(int fd, mode_t mode) {
  static auto real = Real<int (*)(int, mode_t)>("fchmod");
  if (Fault("fchmod", PathOf(fd), true)) return -1;
  return real(fd, mode);
}

int fchown(int fd, uid_t uid, gid_t gid) {
  static auto real = Real<int (*)(int, uid_t, gid_t)>("fchown");
  if (Fault("fchown", PathOf(fd), true)) return -1;
  return real(fd, uid, gid);
}

DIR* opendir(const char* path) {
  static auto real = Real<DIR* (*)(const char*)>("opendir");
  if (Fault("opendir", path, false)) return nullptr;
  DIR* d = real(path);
  if (d) SetPath(dirfd(d), path, false);
  return d;
}

struct dirent* readdir(DIR* d) {
  static auto real = Real<struct dirent* (*)(DIR*)>("readdir");
  if (Fault("readdir", PathOf(dirfd(d)), false)) return nullptr;
  return real(d);
}

int closedir(DIR* d) {
  static auto real = Real<int (*)(DIR*)>("closedir");
  int fd = dirfd(d);
  bool fail = Fault("closedir", PathOf(fd), false);
  if (fd >= 0 && fd < kMaxFds) g_fds[fd] = FdInfo{};
  int rc = real(d);
  if (fail) {
    errno = g_fault_errno;
    return -1;
  }
  return rc;
}

size_t fwrite(const void* buf, size_t size, size_t n, FILE* stream) {
  static auto real = Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (stream == stdout && Fault("fwrite", "<stdout>", true)) return 0;
  return real(buf, size, n, stream);
}

int fflush(FILE* stream) {
  static auto real = Real<int (*)(FILE*)>("fflush");
  if (stream == stdout && Fault("fflush", "<stdout>", true)) return EOF;
  return real(stream);
}

}  // extern "C"
