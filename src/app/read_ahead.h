#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "importers/importers.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace pelotran {

/// Lists a run's measurement files and reads them ahead of the importers on
/// a thread of its own, so that this reading overlaps the reading and
/// indexing of the data file and the importers' work.
///
/// The thread first lists the mask's files, then reads, in the listing's
/// order, every file an importer takes, holding at most `budget` bytes that
/// have not been asked for yet. Through its FileSystem face a read of such a
/// file gets the bytes read ahead. Anything else - a file read a second
/// time, one whose reading ahead failed or was given up, a file of another
/// run - is read afresh from the underlying file system at the moment it is
/// asked for: errors are exactly those of reading in order, and a file that
/// an importer never asks for cannot fail the run.
///
/// When no thread can be started everything happens in the caller's thread,
/// in order.
class ReadAhead : public FileSystem {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{8} << 20;

  ReadAhead(FileSystem& fs, std::string mask, std::size_t budget = kDefaultBudget);
  /// Stops the reading and waits for the thread.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// The listing: what FindMeasurementFiles gives for the mask. Waits for it.
  /// Call once.
  Status TakeFiles(std::vector<FoundFile>* files, std::vector<std::string>* notices);

  Status ReadFile(const std::string& path, std::string* contents) override;
  Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) override {
    return fs_.ListDirectory(dir, entries);
  }
  Status OpenDataFile(const std::string& path,
                      std::unique_ptr<LockedDataFile>* data_file) override {
    return fs_.OpenDataFile(path, data_file);
  }

 private:
  struct Slot {
    std::string path;
    bool ready = false;  ///< read (or given up); `ok` tells whether `contents` holds it
    bool ok = false;
    bool passed = false;  ///< its importer went on without reading it
    std::string contents;
  };

  void List();
  void Work();

  FileSystem& fs_;
  const std::string mask_;
  const std::size_t budget_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool listed_ = false;
  bool stop_ = false;
  Status list_status_;
  std::vector<FoundFile> files_;
  std::vector<std::string> notices_;
  std::vector<Slot> slots_;  ///< the files to read ahead, in order
  std::unordered_map<std::string, std::size_t> slot_of_;
  std::size_t next_take_ = 0;  ///< slots before it are asked for or passed over
  std::size_t held_ = 0;       ///< bytes in slots read but not yet taken
  std::thread thread_;
};

}  // namespace pelotran
