#pragma once

#include <cstdint>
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

/// Which file a path names, links followed: two paths name the same file
/// exactly when their ids are equal, however they are spelt. On POSIX
/// systems the device and inode; on Windows the volume serial number and
/// the file index.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileId&) const = default;
};

/// The data file held for a run: locked against other runs from the moment
/// it is opened until this object is destroyed.
class LockedDataFile {
 public:
  virtual ~LockedDataFile() = default;
  /// The data file's bytes as read under the lock, handed over once.
  virtual std::string TakeContents() = 0;
  /// The file held (the one a link leads to).
  virtual FileId Identity() const = 0;
  /// Removes the new files that earlier runs on this same data file left
  /// beside it when they were killed while writing (no other run can be
  /// writing one: this run holds the lock), with a notice for each. An
  /// error listing the directory stops the run like any other; a leftover
  /// that cannot be removed stays, in silence.
  virtual Status RemoveLeftovers(std::vector<Notice>* notices) = 0;
  /// Replaces the data file atomically with what `produce` writes: a new
  /// file created exclusively beside it (named after the data file, e.g.
  /// .DADOS.TXT.pelotran-XXXXXX) is written, flushed and synced, then
  /// renamed over it, and the directory is synced. The data file's
  /// permission bits are kept. On any error the data file is untouched and
  /// the new file is removed. When the data file is no longer the file that
  /// was read (another program wrote or replaced it meanwhile) nothing is
  /// replaced: error 5, and the other program's change stays. What went
  /// wrong once the data file was replaced (and cannot be taken back) is
  /// added to `notices`.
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
  /// Which file `path` names (links followed).
  virtual Status Identity(const std::string& path, FileId* id) = 0;
  /// Opens, locks and reads the data file. When `path` is a symbolic link
  /// the file it points to is the data file. A second run on the same data
  /// file fails at once with error 5, and so does a data file that nobody
  /// may write (no write permission at all refuses even the administrator).
  virtual Status OpenDataFile(const std::string& path,
                              std::unique_ptr<LockedDataFile>* data_file) = 0;
};

/// The real file system of this machine.
FileSystem& RealFileSystem();

}  // namespace pelotran
