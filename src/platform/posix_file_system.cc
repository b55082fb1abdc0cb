// File access on POSIX systems: error numbers, the directory listing, the
// data file's lock and its atomic replacement.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file_system.h"

namespace pelotran {

namespace {

// What the program was doing when an operation failed: opening or reading a
// file it reads, or creating or writing one. An error the system reports
// without a more telling cause (a failing device, a full disk) is a read
// error or a write error by that.
enum class Op { kOpen, kRead, kCreate, kWrite };

std::string ParentDirectory(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The last component of a path.
std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The new file of a run is named after its data file, ".DADOS.TXT.pelotran-"
// and six characters mkstemp chooses, so that whoever finds one left behind
// knows whose it is, and a later run on that data file can tell its own
// leftovers from anyone else's.
std::string TemporaryPrefix(const std::string& data_file) {
  return "." + BaseName(data_file) + ".pelotran-";
}

constexpr std::size_t kTemporarySuffix = 6;

bool IsTemporaryOf(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix)) {
    return false;
  }
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      });
}

FileId IdOf(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Still the same file with the same content as far as the system tells:
// same file, same size, same time of the last change.
bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The laboratory's error numbers for an operating-system error.
int ErrorNumberFor(int err, Op op, const std::string& path) {
  switch (err) {
    case ENOENT:
      return op == Op::kOpen && !IsDirectory(ParentDirectory(path)) ? kErrPathNotFound
                                                                    : kErrFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
      return kErrAccessDenied;
    case EXDEV:
      return kErrNotSameDevice;
    default:
      break;
  }
  switch (op) {
    case Op::kOpen:
    case Op::kRead:
      return kErrRead;
    case Op::kCreate:
    case Op::kWrite:
      break;
  }
  return kErrWrite;
}

// A few words for the causes a technician can act on; the error number
// already says the rest.
Cause CauseFor(int err) {
  switch (err) {
    case ENOSPC:
      return Cause::kDiskFull;
    case EDQUOT:
      return Cause::kQuotaExceeded;
    case EIO:
      return Cause::kDeviceFailure;
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EMFILE:
    case ENFILE:
      return Cause::kNone;
    default:
      return Cause::kPosixError;
  }
}

Status ErrnoStatus(Op op, const std::string& path, const std::string& shown) {
  int err = errno;
  return Status::Error(ErrorNumberFor(err, op, path), shown, CauseFor(err), static_cast<long>(err));
}

// The directory part of a path as the user gave it, with its slash ("" for
// the current directory).
std::string GivenDirectory(const std::string& shown) {
  const std::size_t slash = shown.find_last_of('/');
  return slash == std::string::npos ? std::string() : shown.substr(0, slash + 1);
}

// The error of opening `shown` (the data file as named): when its
// directory does not exist, the error names it, since that is what the
// technician mistyped.
Status OpenStatus(const std::string& path, const std::string& shown) {
  const int err = errno;
  Status status = ErrnoStatus(Op::kOpen, path, shown);
  const std::string directory = GivenDirectory(shown);
  if (status.number() == kErrPathNotFound && (err == ENOENT || err == ENOTDIR) &&
      !directory.empty()) {
    return std::move(status).InDirectory(directory);
  }
  return status;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A data file of many megabytes is read into fresh memory, page by page:
// with large pages the system maps it in a few hundred steps instead of
// thousands. Only a hint; where the system has no such pages nothing changes.
void AskForLargePages(char* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  if (size < 4 * kLarge) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLarge - 1);
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

Status ReadAll(int fd, const std::string& path, std::string* contents) {
  contents->clear();
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    contents->reserve(static_cast<std::size_t>(st.st_size));
    AskForLargePages(contents->data(), contents->capacity());
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoStatus(Op::kRead, path, path);
    }
    if (n == 0) return Status::Ok();
    contents->append(buffer, static_cast<std::size_t>(n));
  }
}

// Buffered writes to a file descriptor; every write is checked and a write
// that stores less than asked is retried until it fails.
class FdOutput : public OutputStream {
 public:
  // The least limit on the pieces of one writev that POSIX allows.
  static constexpr std::size_t kMaxPiecesPerWrite = 1024;

  FdOutput(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}

  /// Whether a write failed (the error came from the file written).
  bool failed() const { return failed_; }

  // A write that failed (n < 0, errno set) or stored nothing (n == 0).
  Status WriteFailed(ssize_t n) {
    failed_ = true;
    if (n == 0) return Status::Error(kErrWrite, shown_, Cause::kNothingWritten);
    const int err = errno;
    return Status::Error(ErrorNumberFor(err, Op::kWrite, shown_), shown_, CauseFor(err),
                         static_cast<long>(err));
  }

  Status Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return WriteFailed(n);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::Ok();
  }

  // The pieces go to the system as they stand, many at a time, without
  // being copied together first.
  Status WritePieces(const std::string_view* pieces, std::size_t count) override {
    std::vector<iovec> iov(count);
    for (std::size_t i = 0; i < count; ++i) {
      iov[i].iov_base = const_cast<char*>(pieces[i].data());
      iov[i].iov_len = pieces[i].size();
    }
    std::size_t at = 0;
    while (at < count && iov[at].iov_len == 0) ++at;
    while (at < count) {
      const int n_iov = static_cast<int>(std::min<std::size_t>(count - at, kMaxPiecesPerWrite));
      ssize_t n = ::writev(fd_, &iov[at], n_iov);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return WriteFailed(n);
      // Past what was written; a piece written in part goes again from there.
      std::size_t done = static_cast<std::size_t>(n);
      while (at < count && done >= iov[at].iov_len) done -= iov[at++].iov_len;
      if (done > 0) {
        iov[at].iov_base = static_cast<char*>(iov[at].iov_base) + done;
        iov[at].iov_len -= done;
      }
      while (at < count && iov[at].iov_len == 0) ++at;
      written_ += static_cast<std::size_t>(n);
      StartWriteBack();
    }
    return Status::Ok();
  }

 private:
  // The disk starts on what is written while the rest is still being
  // written, so that the sync at the end has less left to wait for. Only
  // a hint: the sync still makes sure of everything.
  void StartWriteBack() {
#ifdef __linux__
    constexpr std::size_t kStep = std::size_t{2} << 20;
    if (written_ - started_ < kStep) return;
    (void)::sync_file_range(fd_, static_cast<off_t>(started_),
                            static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
    started_ = written_;
#endif
  }

  int fd_;
  std::string shown_;
  bool failed_ = false;
  std::size_t written_ = 0;  ///< bytes written so far
  std::size_t started_ = 0;  ///< bytes whose write-back has been started
};

// A new file beside the data file that is removed on destruction unless it
// was committed by renaming it over the data file.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !committed_) ::unlink(path_.c_str());
  }
  Status Create(const std::string& directory, const std::string& prefix, const std::string& shown) {
    std::string pattern = directory + "/" + prefix + std::string(kTemporarySuffix, 'X');
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) return ErrnoStatus(Op::kCreate, pattern, shown);
    path_ = pattern;
    return Status::Ok();
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  Status Close(const std::string& shown) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return ErrnoStatus(Op::kWrite, path_, shown);
    return Status::Ok();
  }
  void Committed() { committed_ = true; }

 private:
  int fd_ = -1;
  std::string path_;
  bool committed_ = false;
};

class PosixLockedDataFile : public LockedDataFile {
 public:
  PosixLockedDataFile(int fd, std::string target, std::string shown, struct stat st,
                      std::string contents)
      : fd_(fd),
        target_(std::move(target)),
        shown_(std::move(shown)),
        st_(st),
        contents_(std::move(contents)) {}

  std::string TakeContents() override { return std::move(contents_); }

  FileId Identity() const override { return IdOf(st_); }

  Status RemoveLeftovers(std::vector<Notice>* notices) override {
    const std::string directory = ParentDirectory(target_);
    const std::string prefix = TemporaryPrefix(target_);
    DIR* d = ::opendir(directory.c_str());
    if (!d) return ErrnoStatus(Op::kOpen, directory, shown_).InDirectory(ShownDirectory(directory));
    std::vector<std::string> names;
    for (;;) {
      errno = 0;
      struct dirent* e = ::readdir(d);
      if (!e) break;
      if (IsTemporaryOf(e->d_name, prefix)) names.push_back(e->d_name);
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0) {
      errno = err;
      return ErrnoStatus(Op::kRead, directory, shown_).InDirectory(ShownDirectory(directory));
    }
    if (names.empty()) return Status::Ok();
    std::sort(names.begin(), names.end());
    const std::string shown_directory = ShownDirectory(directory);
    for (const std::string& name : names) {
      const std::string path = directory + "/" + name;
      struct stat st;
      // Only a file; a link or a directory of that name is none of ours.
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (::unlink(path.c_str()) == 0) notices->push_back(LeftoverRemoved{shown_directory + name});
    }
    return Status::Ok();
  }

  Status Replace(const std::function<Status(OutputStream&)>& produce,
                 std::vector<Notice>* notices) override {
    const std::string directory = ParentDirectory(target_);
    // The new file is made, written and renamed in the data file's
    // directory: its errors name that directory, which is where a full
    // disk or a refusal must be looked for. (Worked out only then: it asks
    // the system.)
    auto in_directory = [&](Status status) {
      return std::move(status).InDirectory(ShownDirectory(directory));
    };
    TemporaryFile temp;
    if (Status created = temp.Create(directory, TemporaryPrefix(target_), shown_); !created.ok()) {
      return in_directory(std::move(created));
    }
    if (::fchmod(temp.fd(), st_.st_mode & 07777) != 0) {
      return in_directory(ErrnoStatus(Op::kWrite, temp.path(), shown_));
    }
    // Keep the owner when we may (a run as administrator on a technician's
    // file); an ordinary user creates files it owns anyway.
    if (st_.st_uid != ::geteuid() || st_.st_gid != ::getegid()) {
      (void)!::fchown(temp.fd(), st_.st_uid, st_.st_gid);
    }
    FdOutput out(temp.fd(), shown_);
    try {
      if (Status produced = produce(out); !produced.ok()) {
        return out.failed() ? in_directory(std::move(produced)) : produced;
      }
    } catch (const std::bad_alloc&) {
      // The new file is removed on the way out; the data file is untouched.
      return Status::Error(kErrOutOfMemory, shown_);
    }
    if (::fsync(temp.fd()) != 0) return in_directory(ErrnoStatus(Op::kWrite, temp.path(), shown_));
    if (Status closed = temp.Close(shown_); !closed.ok()) return in_directory(std::move(closed));
    // An editor or a script may have written the data file during the run
    // (the lock only keeps other runs out), or saved a new file in its
    // place: renaming now would lose that change. As late as can be, so
    // that the moment in which a change could still slip through is short.
    struct stat now;
    if (::stat(target_.c_str(), &now) != 0) {
      if (errno != ENOENT) return ErrnoStatus(Op::kOpen, target_, shown_);
      return Status::Error(kErrAccessDenied, shown_, Cause::kChangedByAnotherProgram);
    }
    if (!Unchanged(now, st_)) {
      return Status::Error(kErrAccessDenied, shown_, Cause::kChangedByAnotherProgram);
    }
    if (::rename(temp.path().c_str(), target_.c_str()) != 0) {
      return in_directory(ErrnoStatus(Op::kWrite, target_, shown_));
    }
    temp.Committed();
    // The data file is replaced now, and that cannot be taken back: a failure
    // to sync the directory is no reason to report the run as failed (the
    // technician would think nothing was archived and run it again). It
    // only means the new name may not yet be on the disk, which is worth a
    // warning.
    Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) {
      const int err = errno;
      notices->push_back(
          DirectoryNotConfirmed{shown_, ShownDirectory(directory), CauseFor(err), err});
    }
    return Status::Ok();
  }

 private:
  // The directory as the technician named the data file's ("" for the
  // current one), when that is where the data file lies; otherwise (the
  // data file is reached through a link) the directory it lies in.
  std::string ShownDirectory(const std::string& directory) const {
    const std::string given = GivenDirectory(shown_);
    char resolved[PATH_MAX];
    if (::realpath(given.empty() ? "." : given.c_str(), resolved) && directory == resolved) {
      return given;
    }
    return directory + "/";
  }

  Fd fd_;  // holds the lock
  std::string target_;
  std::string shown_;
  struct stat st_;
  std::string contents_;
};

class PosixFileSystem : public FileSystem {
 public:
  Status ReadFile(const std::string& path, std::string* contents) override {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return ErrnoStatus(Op::kOpen, path, path);
    return ReadAll(fd.get(), path, contents);
  }

  Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) override {
    entries->clear();
    const std::string opened = dir.empty() ? "." : dir;
    DIR* d = ::opendir(opened.c_str());
    if (!d) {
      int err = errno;
      // A missing directory in a mask is a path that does not exist.
      int number = err == ENOENT ? kErrPathNotFound : ErrorNumberFor(err, Op::kOpen, opened);
      return Status::Error(number, dir.empty() ? "." : dir, CauseFor(err), static_cast<long>(err))
          .InDirectory(dir);
    }
    for (;;) {
      errno = 0;
      struct dirent* e = ::readdir(d);
      if (!e) {
        int err = errno;
        ::closedir(d);
        if (err != 0) {
          return Status::Error(ErrorNumberFor(err, Op::kRead, opened), opened, CauseFor(err),
                               static_cast<long>(err))
              .InDirectory(dir);
        }
        return Status::Ok();
      }
      DirEntry entry;
      entry.name = e->d_name;
      if (e->d_type == DT_REG) {
        entry.regular_file = true;
      } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st;
        std::string path = dir + entry.name;
        if (::stat(path.c_str(), &st) == 0) {
          entry.regular_file = S_ISREG(st.st_mode);
        } else if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR) {
          // A link that leads nowhere is no measurement file; one that cannot
          // be followed for another reason may be one, and is not skipped
          // in silence.
          const int err = errno;
          ::closedir(d);
          return Status::Error(ErrorNumberFor(err, Op::kRead, path), path, CauseFor(err),
                               static_cast<long>(err));
        }
      }
      entries->push_back(std::move(entry));
    }
  }

  Status Identity(const std::string& path, FileId* id) override {
    // The path is a measurement file's: an error names it, as its
    // importer's open would.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return ErrnoStatus(Op::kOpen, path, path);
    *id = IdOf(st);
    return Status::Ok();
  }

  Status OpenDataFile(const std::string& path,
                      std::unique_ptr<LockedDataFile>* data_file) override {
    // Another run may replace the file between our open and our lock; then
    // the path names a newer file than the one locked, and we start again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      char resolved[PATH_MAX];
      if (!::realpath(path.c_str(), resolved)) return OpenStatus(path, path);
      std::string target = resolved;
      Fd fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
      if (fd.get() < 0) return OpenStatus(target, path);
      struct stat st;
      if (::fstat(fd.get(), &st) != 0) return ErrnoStatus(Op::kRead, target, path);
      if (!S_ISREG(st.st_mode)) {
        return Status::Error(kErrAccessDenied, path, Cause::kNotRegularFile);
      }
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
          return Status::Error(kErrAccessDenied, path, Cause::kInUseByAnotherRun);
        }
        return ErrnoStatus(Op::kOpen, target, path);
      }
      struct stat now;
      if (::stat(target.c_str(), &now) != 0) {
        // Gone: another run renamed its new file over it just now.
        if (errno == ENOENT) continue;
        return ErrnoStatus(Op::kOpen, target, path);
      }
      if (now.st_ino != st.st_ino || now.st_dev != st.st_dev) continue;
      // A file that no one may write is read-only for the administrator
      // too, who may otherwise write any file: a technician or the lab
      // protects a finished data file so.
      if ((st.st_mode & 0222) == 0) {
        return Status::Error(kErrAccessDenied, path, Cause::kReadOnly);
      }
      if (::access(target.c_str(), W_OK) != 0) {
        if (errno == EACCES || errno == EROFS || errno == EPERM) {
          return Status::Error(kErrAccessDenied, path, Cause::kReadOnly);
        }
        return ErrnoStatus(Op::kOpen, target, path);
      }
      std::string contents;
      try {
        PELOTRAN_RETURN_IF_ERROR(ReadAll(fd.get(), path, &contents));
      } catch (const std::bad_alloc&) {
        return Status::Error(kErrOutOfMemory, path);
      }
      *data_file = std::make_unique<PosixLockedDataFile>(fd.release(), target, path, st,
                                                         std::move(contents));
      return Status::Ok();
    }
    return Status::Error(kErrAccessDenied, path, Cause::kInUseByAnotherRun);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace pelotran
