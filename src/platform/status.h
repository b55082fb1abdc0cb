#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
  /// a byte file ends within a record: `file_size()` and `record_size()` say where
  kFileEndsEarly,
  /// a count stored in a byte file is negative
  kNegativeCount,
  /// a value that is no finite number (an infinity or NaN stored in a byte
  /// file, or a number too large for the program)
  kNotFinite,
};

/// The kind of number a token should have been: the hint for a decimal comma
/// is given only where the token with a point would have been read.
enum class NumberKind {
  kReal,   ///< sign, digits, optional point, optional exponent
  kWhole,  ///< sign and digits, or '$' and hexadecimal digits
};

/// Outcome of an operation: success, or an error number with the file it
/// concerns (as the user named it) and, where it helps, its cause and where
/// in the file (or in which directory) it happened. The location facts are
/// added by the builder methods, each returning the status:
///   Status::Error(kErrBadNumber, path).AtLine(4).WithToken("0,00123")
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

  /// The line of a text file the error stands on (from 1).
  Status AtLine(std::size_t line) && {
    Place().line = line;
    return std::move(*this);
  }
  Status AtLine(std::size_t line) const& { return Status(*this).AtLine(line); }
  /// The byte of a byte file (from 0) at which the bad or cut record or
  /// value begins.
  Status AtOffset(std::uint64_t offset) && {
    Place().offset = offset;
    return std::move(*this);
  }
  Status AtOffset(std::uint64_t offset) const& { return Status(*this).AtOffset(offset); }
  /// The token as it stands in the file, and the kind of number it should
  /// have been.
  Status WithToken(std::string_view token, NumberKind kind = NumberKind::kReal) && {
    Place().token = std::string(token);
    Place().token_kind = kind;
    return std::move(*this);
  }
  Status WithToken(std::string_view token, NumberKind kind = NumberKind::kReal) const& {
    return Status(*this).WithToken(token, kind);
  }
  /// A byte file that ends within a record of `record_size` bytes: the file
  /// holds `file_size` bytes. Sets the cause kFileEndsEarly.
  Status EndsEarly(std::uint64_t file_size, std::uint64_t record_size) && {
    cause_ = Cause::kFileEndsEarly;
    Place().file_size = file_size;
    Place().record_size = record_size;
    return std::move(*this);
  }
  Status EndsEarly(std::uint64_t file_size, std::uint64_t record_size) const& {
    return Status(*this).EndsEarly(file_size, record_size);
  }
  /// The directory the error concerns, as the user named it ("dados/"; ""
  /// for the current directory): the one that does not exist, or the one
  /// that refused the new file.
  Status InDirectory(std::string directory) && {
    Place().directory = std::move(directory);
    return std::move(*this);
  }
  Status InDirectory(std::string directory) const& {
    return Status(*this).InDirectory(std::move(directory));
  }

  const std::optional<std::size_t>& line() const { return PlaceOrNone().line; }
  const std::optional<std::uint64_t>& offset() const { return PlaceOrNone().offset; }
  const std::optional<std::string>& token() const { return PlaceOrNone().token; }
  NumberKind token_kind() const { return PlaceOrNone().token_kind; }
  std::uint64_t file_size() const { return PlaceOrNone().file_size; }
  std::uint64_t record_size() const { return PlaceOrNone().record_size; }
  const std::optional<std::string>& directory() const { return PlaceOrNone().directory; }

 private:
  int number_ = 0;
  std::string file_;
  Cause cause_ = Cause::kNone;
  long system_code_ = 0;
  // Where in the file and what was found there: only an error has it, so
  // it is kept apart and shared; a success (and every Status an importer
  // keeps beside its values) stays small.
  struct Where {
    std::optional<std::size_t> line;
    std::optional<std::uint64_t> offset;
    std::optional<std::string> token;
    NumberKind token_kind = NumberKind::kReal;
    std::uint64_t file_size = 0;
    std::uint64_t record_size = 0;
    std::optional<std::string> directory;
  };
  // The place to change, made this Status's own first when a copy shares it.
  Where& Place() {
    if (!where_) {
      where_ = std::make_shared<Where>();
    } else if (where_.use_count() > 1) {
      where_ = std::make_shared<Where>(*where_);
    }
    return *where_;
  }
  const Where& PlaceOrNone() const {
    static const Where kNowhere;
    return where_ ? *where_ : kNowhere;
  }
  std::shared_ptr<Where> where_;
};

}  // namespace pelotran

#define PELOTRAN_RETURN_IF_ERROR(expr)   \
  do {                                   \
    ::pelotran::Status status_ = (expr); \
    if (!status_.ok()) return status_;   \
  } while (0)
