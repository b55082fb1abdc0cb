#pragma once

#include <string>
#include <string_view>

namespace pelotran {

/// Error numbers of the program. They are also its exit codes, so they keep
/// the numbers the laboratory's scripts and technicians have always seen:
/// the operating system's file-service numbers plus a few of the program's own.
enum ErrorNumber : int {
  kErrDataFileIsMeasurementFile = 1,  ///< the mask also selects the data file itself
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrTooManyOpenFiles = 4,
  kErrAccessDenied = 5,
  kErrNotSameDevice = 17,
  kErrRead = 100,         ///< a read failed or a byte file ended early
  kErrWrite = 101,        ///< a write failed or stored less than asked (full disk)
  kErrBadNumber = 106,    ///< a measurement file holds a token that is no number
  kErrOutOfMemory = 203,  ///< the machine has not memory enough for the data file
};

/// What caused an error, where the error number alone does not say what a
/// technician can do about it.
enum class Cause {
  kNone,
  kDiskFull,
  kQuotaExceeded,
  kDeviceFailure,
  kInUseByAnotherProgram,  ///< another program holds the file open (Windows)
  kInUseByAnotherRun,      ///< another run holds the data file's lock
  kReadOnly,
  kNotRegularFile,
  kNothingWritten,   ///< a write stored no byte at all
  kInvalidName,      ///< the system takes no file of that name (Windows)
  kNoFreeName,       ///< no free name for the new file beside the data file
  kAlreadyReleased,  ///< the data file was replaced or given up already
  kPosixError,       ///< another cause: the system's errno is `system_code`
  kWindowsError,     ///< another cause: Windows' error code is `system_code`
  /// the data file was written or replaced (by an editor, a script) during the run
  kChangedByAnotherProgram,
};

/// Outcome of an operation: success, or an error number with the file it
/// concerns (as the user named it) and, where it helps, its cause.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(int number, std::string file, Cause cause = Cause::kNone,
                      long system_code = 0) {
    Status s;
    s.number_ = number;
    s.file_ = std::move(file);
    s.cause_ = cause;
    s.system_code_ = system_code;
    return s;
  }

  bool ok() const { return number_ == 0; }
  int number() const { return number_; }
  const std::string& file() const { return file_; }
  Cause cause() const { return cause_; }
  long system_code() const { return system_code_; }

 private:
  int number_ = 0;
  std::string file_;
  Cause cause_ = Cause::kNone;
  long system_code_ = 0;
};

}  // namespace pelotran

#define PELOTRAN_RETURN_IF_ERROR(expr)   \
  do {                                   \
    ::pelotran::Status status_ = (expr); \
    if (!status_.ok()) return status_;   \
  } while (0)
