// File access on Windows: error numbers, the directory search, the data
// file's lock and its atomic replacement. The program keeps every path in
// UTF-8; the system is always called with UTF-16, so that a folder such as
// "Medicoes" spelt with its accents works whatever the console's code page.

#include "platform/windows_api.h"
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelotran {

namespace {

enum class Op { kOpen, kRead, kWrite };

// Runs of PELOTRAN on one data file exclude each other by an exclusive lock
// on this one byte, far beyond the end of any data file. Windows locks are
// mandatory for the bytes they cover, so locking a byte no one reads keeps
// the lock between runs only: a technician can still view the file.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers define.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

bool Widen(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  if (utf8.empty()) return true;
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<std::size_t>(n));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide->data(), n);
  return true;
}

std::string Narrow(const wchar_t* wide, std::size_t size) {
  if (size == 0) return {};
  int n =
      ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(size), utf8.data(), n, nullptr,
                          nullptr);
  }
  return utf8;
}

// The laboratory's error numbers for a Windows error. The low Windows
// numbers are the file-service numbers of old (2, 3, 4, 5, 17); the others
// are folded into them the same way as on Linux, so that a script sees the
// same exit code on both systems.
int ErrorNumberFor(DWORD err, Op op) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return kErrFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME:
      return kErrPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kErrTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CURRENT_DIRECTORY:
      return kErrAccessDenied;
    case ERROR_NOT_SAME_DEVICE:
      return kErrNotSameDevice;
    default:
      break;
  }
  switch (op) {
    case Op::kRead:
      return kErrRead;
    case Op::kWrite:
      return kErrWrite;
    case Op::kOpen:
      break;
  }
  return kErrAccessDenied;
}

// A few words for the causes a technician can act on; the error number
// already says the rest.
Cause CauseFor(DWORD err) {
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Cause::kDiskFull;
    case kErrorDiskQuotaExceeded:
      return Cause::kQuotaExceeded;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
      return Cause::kDeviceFailure;
    case ERROR_SHARING_VIOLATION:
      return Cause::kInUseByAnotherProgram;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_ACCESS_DENIED:
    case ERROR_TOO_MANY_OPEN_FILES:
      return Cause::kNone;
    default:
      return Cause::kWindowsError;
  }
}

Status ErrorStatus(DWORD err, Op op, const std::string& shown) {
  return Status::Error(ErrorNumberFor(err, op), shown, CauseFor(err), static_cast<long>(err));
}

Status LastErrorStatus(Op op, const std::string& shown) {
  return ErrorStatus(::GetLastError(), op, shown);
}

// The directory part of a path with its separator ("" for a bare name);
// a drive-relative "C:dados.txt" keeps "C:".
std::wstring DirectoryPart(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

// A file that cannot be opened because its directory does not exist is a
// path not found (3), whichever of the two errors the system reports (a
// missing drive gives 2 on some systems).
Status OpenErrorStatus(DWORD err, const std::wstring& path, const std::string& shown) {
  if (err == ERROR_FILE_NOT_FOUND) {
    std::wstring directory = DirectoryPart(path);
    if (!directory.empty()) {
      DWORD attributes = ::GetFileAttributesW(directory.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        err = ERROR_PATH_NOT_FOUND;
      }
    }
  }
  return ErrorStatus(err, Op::kOpen, shown);
}

// The directory part of a path as the user gave it, with its separator (""
// for a bare name).
std::string GivenDirectory(const std::string& shown) {
  const std::size_t end = shown.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : shown.substr(0, end + 1);
}

Status BadName(const std::string& shown) {
  return Status::Error(kErrPathNotFound, shown, Cause::kInvalidName);
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  HANDLE Release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  bool Close() {
    bool ok = true;
    if (valid()) ok = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

Status ReadAll(HANDLE h, const std::string& shown, std::string* contents) {
  contents->clear();
  LARGE_INTEGER size;
  if (::GetFileSizeEx(h, &size) && size.QuadPart > 0) {
    contents->reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      DWORD err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF) return Status::Ok();
      return ErrorStatus(err, Op::kRead, shown);
    }
    if (n == 0) return Status::Ok();
    contents->append(buffer, n);
  }
}

// Writes to a file handle; every write is checked and a write that stores
// less than asked is retried until it fails.
class HandleOutput : public OutputStream {
 public:
  HandleOutput(HANDLE h, std::string shown) : h_(h), shown_(std::move(shown)) {}
  Status Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD want = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
      DWORD n = 0;
      if (!::WriteFile(h_, bytes.data(), want, &n, nullptr)) {
        const DWORD err = ::GetLastError();
        failed_ = true;
        return Status::Error(kErrWrite, shown_, CauseFor(err), static_cast<long>(err));
      }
      if (n == 0) {
        failed_ = true;
        return Status::Error(kErrWrite, shown_, Cause::kNothingWritten);
      }
      bytes.remove_prefix(n);
    }
    return Status::Ok();
  }

  /// Whether a write failed (the error came from the file written).
  bool failed() const { return failed_; }

 private:
  HANDLE h_;
  std::string shown_;
  bool failed_ = false;
};

// The last component of a path.
std::wstring BaseName(const std::wstring& path) {
  std::size_t end = path.find_last_of(L"\\/:");
  return end == std::wstring::npos ? path : path.substr(end + 1);
}

// The new file of a run is named after its data file, ".DADOS.TXT.pelotran-"
// and six characters, as in the POSIX build, so that whoever finds one left
// behind knows whose it is, and a later run on that data file can tell its
// own leftovers from anyone else's.
std::wstring TemporaryPrefix(const std::wstring& data_file) {
  return L"." + BaseName(data_file) + L".pelotran-";
}

constexpr std::size_t kTemporarySuffix = 6;

bool IsTemporaryOf(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() != prefix.size() + kTemporarySuffix || name.compare(0, prefix.size(), prefix)) {
    return false;
  }
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))) {
      return false;
    }
  }
  return true;
}

// A name nothing else uses: the data file's prefix and six characters.
std::wstring CandidateName(const std::wstring& prefix, unsigned attempt) {
  static unsigned counter = 0;
  LARGE_INTEGER tick;
  ::QueryPerformanceCounter(&tick);
  std::uint64_t x = static_cast<std::uint64_t>(tick.QuadPart) ^
                    (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                    (static_cast<std::uint64_t>(++counter) * 0x9E3779B97F4A7C15ull) ^ attempt;
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  static const wchar_t kChars[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::wstring name = prefix;
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) {
    name += kChars[x % 36];
    x /= 36;
  }
  return name;
}

// A new file beside the data file that is removed on destruction unless it
// was committed by moving it over the data file.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    handle_.Close();
    if (!path_.empty() && !committed_) ::DeleteFileW(path_.c_str());
  }
  Status Create(const std::wstring& directory, const std::wstring& prefix, DWORD attributes,
                const std::string& shown) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      std::wstring path = directory + CandidateName(prefix, attempt);
      HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, nullptr,
                               CREATE_NEW, attributes, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        handle_.Reset(h);
        path_ = path;
        return Status::Ok();
      }
      DWORD err = ::GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
        return ErrorStatus(err, Op::kOpen, shown);
      }
    }
    return Status::Error(kErrAccessDenied, shown, Cause::kNoFreeName);
  }
  HANDLE handle() const { return handle_.get(); }
  const std::wstring& path() const { return path_; }
  Status Close(const std::string& shown) {
    if (!handle_.Close()) return LastErrorStatus(Op::kWrite, shown);
    return Status::Ok();
  }
  void Committed() { committed_ = true; }

 private:
  Handle handle_;
  std::wstring path_;
  bool committed_ = false;
};

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Still the same file with the same content as far as the system tells:
// same file, same size, same time of the last write.
bool Unchanged(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return SameFile(a, b) && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

// What the file at `path` is now; false when there is none or it cannot be
// asked (opening for no access at all is allowed whatever others share).
bool InformationOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  Handle h(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return h.valid() && ::GetFileInformationByHandle(h.get(), info);
}

bool LockByte(HANDLE h) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
  return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void UnlockByte(HANDLE h) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(kLockOffset);
  at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
  ::UnlockFileEx(h, 0, 1, 0, &at);
}

// The file's own path with links resolved, so that the file a link names
// is the one replaced; the path as given when the system cannot tell.
std::wstring FinalPath(HANDLE h, const std::wstring& given) {
  DWORD n = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0) return given;
  std::wstring path(n, L'\0');
  DWORD got =
      ::GetFinalPathNameByHandleW(h, path.data(), n, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (got == 0 || got >= n) return given;
  path.resize(got);
  return path;
}

// The data file's access rules go over to its replacement, as the file mode
// does on Linux. Only rules of the file itself are copied; inherited ones
// come from the directory anyway. Best effort: a file system without access
// rules has nothing to copy.
void CopyAccessRules(HANDLE from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                        nullptr, &descriptor) != ERROR_SUCCESS) {
    return;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (dacl && ::GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    what |= (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION;
    ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
  }
  ::LocalFree(descriptor);
}

class WindowsLockedDataFile : public LockedDataFile {
 public:
  WindowsLockedDataFile(HANDLE h, std::wstring target, std::string shown,
                        const BY_HANDLE_FILE_INFORMATION& info, std::string contents)
      : handle_(h),
        target_(std::move(target)),
        shown_(std::move(shown)),
        info_(info),
        attributes_(info.dwFileAttributes),
        contents_(std::move(contents)) {}

  ~WindowsLockedDataFile() override { Release(); }

  std::string TakeContents() override { return std::move(contents_); }

  FileId Identity() const override { return IdOf(info_); }

  Status RemoveLeftovers(std::vector<Notice>* notices) override {
    if (!handle_.valid()) return Status::Error(kErrAccessDenied, shown_, Cause::kAlreadyReleased);
    const std::wstring directory = DirectoryPart(target_);
    const std::wstring prefix = TemporaryPrefix(target_);
    // The system's wildcards also match short 8.3 aliases: the pattern only
    // narrows the listing, every name is checked here.
    const std::wstring pattern = directory + prefix + L"*";
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES) return Status::Ok();
      return ErrorStatus(err, Op::kRead, shown_).InDirectory(ShownDirectory());
    }
    std::vector<std::wstring> names;
    for (;;) {
      if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
          IsTemporaryOf(found.cFileName, prefix)) {
        names.push_back(found.cFileName);
      }
      if (!::FindNextFileW(h, &found)) break;
    }
    const DWORD err = ::GetLastError();
    ::FindClose(h);
    if (err != ERROR_NO_MORE_FILES) {
      return ErrorStatus(err, Op::kRead, shown_).InDirectory(ShownDirectory());
    }
    std::sort(names.begin(), names.end());
    const std::string shown_directory = ShownDirectory();
    for (const std::wstring& name : names) {
      if (::DeleteFileW((directory + name).c_str())) {
        notices->push_back(LeftoverRemoved{shown_directory + Narrow(name.data(), name.size())});
      }
    }
    return Status::Ok();
  }

  Status Replace(const std::function<Status(OutputStream&)>& produce,
                 std::vector<Notice>*) override {
    if (!handle_.valid()) return Status::Error(kErrAccessDenied, shown_, Cause::kAlreadyReleased);
    // The attributes a technician may have set stay; read-only files are
    // refused when opened.
    DWORD kept = attributes_ & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    // The new file is made, written and moved in the data file's
    // directory: its errors name that directory, which is where a full
    // disk or a refusal must be looked for.
    auto in_directory = [&](Status status) {
      return std::move(status).InDirectory(ShownDirectory());
    };
    TemporaryFile temp;
    if (Status created = temp.Create(DirectoryPart(target_), TemporaryPrefix(target_),
                                     kept ? kept : FILE_ATTRIBUTE_NORMAL, shown_);
        !created.ok()) {
      return in_directory(std::move(created));
    }
    CopyAccessRules(handle_.get(), temp.handle());
    HandleOutput out(temp.handle(), shown_);
    if (Status produced = produce(out); !produced.ok()) {
      return out.failed() ? in_directory(std::move(produced)) : produced;
    }
    if (Status flushed = out.Flush(); !flushed.ok()) return in_directory(std::move(flushed));
    if (!::FlushFileBuffers(temp.handle())) {
      return in_directory(LastErrorStatus(Op::kWrite, shown_));
    }
    if (Status closed = temp.Close(shown_); !closed.ok()) return in_directory(std::move(closed));

    // No other program can write the data file while the run holds it open,
    // but one may rename or save another file in its place (an editor
    // does): replacing it now would lose that change.
    BY_HANDLE_FILE_INFORMATION now;
    if (!InformationOf(target_, &now) || !Unchanged(now, info_)) {
      return Status::Error(kErrAccessDenied, shown_, Cause::kChangedByAnotherProgram);
    }

    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!::MoveFileExW(temp.path().c_str(), target_.c_str(), flags)) {
      DWORD err = ::GetLastError();
      if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) {
        return in_directory(ErrorStatus(err, Op::kWrite, shown_));
      }
      // Most Windows file systems replace no file that is open, not even
      // through our own handle that allows it. Then the lock is given up
      // just before the move. A run that opens the old file in that moment
      // keeps it open while it works, so this move fails (access denied)
      // and nothing is lost: that run goes on with the old content, this
      // one stops with error 5 and leaves the data file as it was.
      Release();
      if (!::MoveFileExW(temp.path().c_str(), target_.c_str(), flags)) {
        // A run that took the lock in that moment removes the new file as
        // a leftover of this one: it holds the data file now.
        const DWORD again = ::GetLastError();
        if (again == ERROR_FILE_NOT_FOUND) {
          return Status::Error(kErrAccessDenied, shown_, Cause::kInUseByAnotherRun);
        }
        return in_directory(ErrorStatus(again, Op::kWrite, shown_));
      }
    }
    temp.Committed();
    return Status::Ok();
  }

 private:
  // The directory as the technician named the data file's ("" for the
  // current one), when the data file has the name given; otherwise (it was
  // reached through a link) the directory it lies in.
  std::string ShownDirectory() const {
    std::wstring wide;
    if (Widen(shown_, &wide)) {
      const std::wstring given = BaseName(wide), own = BaseName(target_);
      if (::CompareStringOrdinal(given.data(), static_cast<int>(given.size()), own.data(),
                                 static_cast<int>(own.size()), TRUE) == CSTR_EQUAL) {
        return Narrow(wide.data(), wide.size() - given.size());
      }
    }
    std::wstring directory = DirectoryPart(target_);
    if (directory.rfind(L"\\\\?\\", 0) == 0) directory.erase(0, 4);
    return Narrow(directory.data(), directory.size());
  }

  void Release() {
    if (!handle_.valid()) return;
    UnlockByte(handle_.get());
    handle_.Close();
  }

  Handle handle_;  // holds the lock
  std::wstring target_;
  std::string shown_;
  BY_HANDLE_FILE_INFORMATION info_;  // the file as read
  DWORD attributes_;
  std::string contents_;
};

class WindowsFileSystem : public FileSystem {
 public:
  Status ReadFile(const std::string& path, std::string* contents) override {
    std::wstring wide;
    if (!Widen(path, &wide)) return BadName(path);
    Handle h(::CreateFileW(wide.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.valid()) return OpenErrorStatus(::GetLastError(), wide, path);
    return ReadAll(h.get(), path, contents);
  }

  // The platform's directory search, with files marked hidden or system left
  // out as the instruments' PCs have always done. Every name is taken and
  // matched by the program itself, never by the system's wildcards, which
  // also match the short 8.3 aliases of long names and would select files
  // the Linux build does not.
  Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) override {
    entries->clear();
    const std::string shown = dir.empty() ? "." : dir;
    std::wstring pattern;
    if (!Widen(dir, &pattern)) return BadName(shown);
    pattern += L"*";
    WIN32_FIND_DATAW found;
    HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = ::GetLastError();
      // An existing directory with nothing in it (a drive's empty root).
      if (err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES) return Status::Ok();
      return ErrorStatus(err, Op::kOpen, shown).InDirectory(dir);
    }
    for (;;) {
      const DWORD attributes = found.dwFileAttributes;
      if (!(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
        DirEntry entry;
        entry.name = Narrow(found.cFileName, ::wcslen(found.cFileName));
        // A link to a file is taken like the file; opening it follows it.
        entry.regular_file = !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
        entries->push_back(std::move(entry));
      }
      if (!::FindNextFileW(h, &found)) {
        DWORD err = ::GetLastError();
        ::FindClose(h);
        if (err == ERROR_NO_MORE_FILES) return Status::Ok();
        return Status::Error(kErrRead, shown, CauseFor(err), static_cast<long>(err))
            .InDirectory(dir);
      }
    }
  }

  Status Identity(const std::string& path, FileId* id) override {
    std::wstring wide;
    if (!Widen(path, &wide)) return BadName(path);
    Handle h(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) return OpenErrorStatus(::GetLastError(), wide, path);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h.get(), &info)) return LastErrorStatus(Op::kRead, path);
    *id = IdOf(info);
    return Status::Ok();
  }

  Status OpenDataFile(const std::string& path,
                      std::unique_ptr<LockedDataFile>* data_file) override {
    std::wstring wide;
    if (!Widen(path, &wide)) return BadName(path);
    // Another run may replace the file between our open and our lock; then
    // the path names a newer file than the one locked, and we start again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      // Others may read the file during the run but not write it; sharing
      // deletion lets the file be replaced where the system allows that
      // while it is open.
      Handle h(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!h.valid()) {
        DWORD err = ::GetLastError();
        DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (err == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
          return Status::Error(kErrAccessDenied, path, Cause::kNotRegularFile);
        }
        Status status = OpenErrorStatus(err, wide, path);
        // A data file whose directory does not exist: the error names it,
        // since that is what the technician mistyped.
        const std::string directory = GivenDirectory(path);
        if (status.number() == kErrPathNotFound && status.cause() == Cause::kNone &&
            !directory.empty()) {
          return std::move(status).InDirectory(directory);
        }
        return status;
      }
      if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
        return Status::Error(kErrAccessDenied, path, Cause::kNotRegularFile);
      }
      BY_HANDLE_FILE_INFORMATION info;
      if (!::GetFileInformationByHandle(h.get(), &info)) {
        return LastErrorStatus(Op::kRead, path);
      }
      if (!LockByte(h.get())) {
        DWORD err = ::GetLastError();
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) {
          return Status::Error(kErrAccessDenied, path, Cause::kInUseByAnotherRun);
        }
        return ErrorStatus(err, Op::kOpen, path);
      }
      Handle now(::CreateFileW(wide.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      BY_HANDLE_FILE_INFORMATION now_info;
      if (!now.valid() || !::GetFileInformationByHandle(now.get(), &now_info) ||
          !SameFile(info, now_info)) {
        UnlockByte(h.get());
        continue;
      }
      if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        UnlockByte(h.get());
        return Status::Error(kErrAccessDenied, path, Cause::kReadOnly);
      }
      std::string contents;
      Status read = ReadAll(h.get(), path, &contents);
      if (!read.ok()) {
        UnlockByte(h.get());
        return read;
      }
      std::wstring target = FinalPath(h.get(), wide);
      *data_file = std::make_unique<WindowsLockedDataFile>(h.Release(), std::move(target), path,
                                                           info, std::move(contents));
      return Status::Ok();
    }
    return Status::Error(kErrAccessDenied, path, Cause::kInUseByAnotherRun);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

}  // namespace pelotran
