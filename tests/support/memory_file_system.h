#pragma once

// The file system of the tests and the fuzz targets: files held in memory,
// safe to use from several threads (the read-ahead reads on threads of its
// own), with the reads of every path counted and chosen reads made to fail.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pelotran::testing_support {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem() = default;
  explicit MemoryFileSystem(std::map<std::string, std::string> files);

  /// Adds or replaces the file `path`.
  void AddFile(const std::string& path, std::string bytes);
  /// The bytes of `path` now ("" when there is no such file); a data file
  /// replaced through OpenDataFile shows its new bytes here.
  std::string Contents(const std::string& path) const;

  /// Lists `dir` as exactly these entries, in this order, whatever files
  /// were added. Without it a directory holds, in name order, the files
  /// added under it (as regular files), and one with no file under it does
  /// not exist (error 3).
  void SetDirectory(const std::string& dir, std::vector<DirEntry> entries);

  /// The next `times` reads of `path` fail with error `number` naming
  /// `path`; a negative `times` makes every read fail.
  void FailReads(const std::string& path, int number, int times = -1);

  /// Every read takes `delay`, so that reads on several threads overlap;
  /// max_in_flight() tells how many did at most.
  void SlowReads(std::chrono::milliseconds delay = std::chrono::milliseconds(20));
  int max_in_flight() const;

  /// How often `path` was read, failed reads included.
  int reads(const std::string& path) const;
  /// The reads of every path read at least once.
  std::map<std::string, int> reads() const;
  int total_reads() const;
  void ClearReads();

  Status ReadFile(const std::string& path, std::string* contents) override;
  Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) override;
  /// Each path is a file of its own here: no links, no two spellings.
  Status Identity(const std::string& path, FileId* id) override;
  /// The data file is the file `path` (error 2 when there is none); while
  /// one is held, a second open of the same path fails with error 5.
  /// Replace() writes the new bytes into this file system.
  Status OpenDataFile(const std::string& path, std::unique_ptr<LockedDataFile>* data_file) override;

 private:
  class LockedFile;
  static FileId IdOf(const std::string& path);
  struct Failure {
    int number = 0;
    int times = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::vector<DirEntry>> directories_;
  std::map<std::string, int> reads_;
  std::map<std::string, Failure> failures_;
  std::map<std::string, bool> locked_;
  std::chrono::milliseconds delay_{0};
  int in_flight_ = 0;
  int max_in_flight_ = 0;
};

}  // namespace pelotran::testing_support
