#pragma once

#include <string>
#include <string_view>

namespace pelotran {

/// Error numbers of the program. They are also its exit codes, so they keep
/// the numbers the laboratory's scripts and technicians have always seen:
/// the operating system's file-service numbers plus three of the program's own.
enum ErrorNumber : int {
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

/// Outcome of an operation: success, or an error number with the file it
/// concerns (as the user named it) and an optional detail for the message.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(int number, std::string file, std::string detail = {}) {
    Status s;
    s.number_ = number;
    s.file_ = std::move(file);
    s.detail_ = std::move(detail);
    return s;
  }

  bool ok() const { return number_ == 0; }
  int number() const { return number_; }
  const std::string& file() const { return file_; }
  const std::string& detail() const { return detail_; }

 private:
  int number_ = 0;
  std::string file_;
  std::string detail_;
};

/// Portuguese meaning of an error number, as the error line shows it.
std::string_view ErrorMeaning(int number);

/// The one-line report of an error, without the line break, e.g.
/// "PELOTRAN: erro de E/S 2 (arquivo nao encontrado): med/AB12-3A.SFM".
std::string FormatError(const Status& status);

}  // namespace pelotran

#define PELOTRAN_RETURN_IF_ERROR(expr)   \
  do {                                   \
    ::pelotran::Status status_ = (expr); \
    if (!status_.ok()) return status_;   \
  } while (0)
