#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/notice.h"
#include "platform/output.h"
#include "platform/status.h"

namespace pelotran {

/// One entry of a directory as the directory lists it.
struct DirEntry {
  std::string name;
  bool regular_file = false;  ///< a regular file, or a link to one
};

/// The data file held for a run: locked against other runs from the moment
/// it is opened until this object is destroyed.
class LockedDataFile {
 public:
  virtual ~LockedDataFile() = default;
  /// The data file's bytes as read under the lock, handed over once.
  virtual std::string TakeContents() = 0;
  /// Replaces the data file atomically with what `produce` writes: a new
  /// file created exclusively beside it is written, flushed and synced, then
  /// renamed over it, and the directory is synced. The data file's
  /// permission bits are kept. On any error the data file is untouched and
  /// the new file is removed. What went wrong once the data file was
  /// replaced (and cannot be taken back) is added to `notices`.
  virtual Status Replace(const std::function<Status(OutputStream&)>& produce,
                         std::vector<Notice>* notices) = 0;
};

/// Every file access of a run goes through this interface, so that tests
/// can make any operation fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Reads a whole file. `path` is also the name used in errors.
  virtual Status ReadFile(const std::string& path, std::string* contents) = 0;
  /// Lists `dir` ("" for the current directory) in the directory's own order.
  virtual Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) = 0;
  /// Opens, locks and reads the data file. When `path` is a symbolic link
  /// the file it points to is the data file. A second run on the same data
  /// file fails at once with error 5.
  virtual Status OpenDataFile(const std::string& path,
                              std::unique_ptr<LockedDataFile>* data_file) = 0;
};

/// The real file system of this machine.
FileSystem& RealFileSystem();

}  // namespace pelotran
