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

/// Lists a run's measurement files and reads and prepares them ahead of the
/// importers on threads of their own, so that this work overlaps the
/// reading and indexing of the data file and the merging of earlier files.
///
/// The first thread lists the mask's files; then every file an importer
/// takes is read, and prepared by its importer's preparer, by whichever
/// thread is free, holding at most `budget` bytes of files not yet asked
/// for (reads under way counted as large as the largest file so far).
/// Through its FileSystem and PreparedFiles faces the importers get what
/// was made ahead. Anything else - a file read a second time, one whose
/// reading ahead failed or was given up, a file of another run - is read
/// afresh from the underlying file system at the moment it is asked for:
/// errors are exactly those of reading in order, and a file that an importer
/// never asks for cannot fail the run.
///
/// When no thread can be started everything happens in the caller's thread,
/// in order.
class ReadAhead : public FileSystem, public PreparedFiles {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{8} << 20;

  /// As many threads as suit the machine.
  static constexpr int kAutoThreads = -1;

  /// `threads` 0: no thread at all, everything in the caller's thread.
  ReadAhead(FileSystem& fs, std::string mask, std::size_t budget = kDefaultBudget,
            int threads = kAutoThreads);
  /// Stops the work and waits for the threads.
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
  std::unique_ptr<PreparedFile> TakePrepared(const FoundFile& file, Preparer prepare) override;

 private:
  struct Slot {
    FoundFile file;
    Preparer prepare = nullptr;
    bool ready = false;     ///< done with (read, prepared, failed or given up)
    bool passed = false;    ///< its importer went on without asking for it
    bool kept = false;      ///< read well: `contents` or `prepared` holds the file
    std::size_t bytes = 0;  ///< the file's size while it is held
    std::string contents;   ///< the bytes, for a file read but not prepared
    std::unique_ptr<PreparedFile> prepared;
  };

  void List();
  void Work();
  /// The slot of `path` once it is ready, the slots before it passed over;
  /// null when `path` is no slot still to be asked for.
  Slot* Claim(const std::string& path, std::unique_lock<std::mutex>& lock);
  /// Ends what the slot holds.
  void Release(Slot& slot);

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
  std::size_t next_read_ = 0;  ///< the next slot a thread takes up
  std::size_t next_take_ = 0;  ///< slots before it are asked for or passed over
  std::size_t held_ = 0;       ///< bytes of slots done but not yet asked for
  std::size_t in_flight_ = 0;  ///< reads under way
  std::size_t largest_ = 0;    ///< the largest file read so far
  std::vector<std::thread> threads_;
};

}  // namespace pelotran
