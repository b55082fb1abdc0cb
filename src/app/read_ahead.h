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

#include "app/file_search.h"
#include "importers/importers.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace pelotran {

/// Lists a run's measurement files and reads and prepares them ahead of
/// their merges on threads of their own, so that this work overlaps the
/// reading and indexing of the data file and the merging of earlier files.
///
/// The first thread lists the mask's files; then every file an importer
/// takes is read, and prepared by its importer, by whichever thread is free,
/// holding at most `budget` bytes of files not yet taken (reads under way
/// counted as large as the largest file so far). A file whose reading ahead
/// failed, or was given up, is handed out unprepared: its importer reads it
/// when its merge asks, so errors are exactly those of a run that does one
/// thing after the other, and a file that no merge asks for cannot fail the
/// run.
///
/// When no thread can be started everything happens in the caller's thread,
/// in order.
class ReadAhead {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{8} << 20;

  /// As many threads as suit the machine.
  static constexpr int kAutoThreads = -1;

  /// `threads` 0: no thread at all, everything in the caller's thread.
  ReadAhead(FileSystem& fs, std::string mask, std::size_t budget = kDefaultBudget,
            int threads = kAutoThreads);
  /// Stops the work and waits for the threads.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  /// The listing: what FindMeasurementFiles gives for the mask, and what
  /// IdentifyFiles gives for its files. Waits for it. Call once.
  Status TakeFiles(std::vector<FoundFile>* files, std::vector<Notice>* notices,
                   std::vector<FoundIdentity>* ids);

  /// The import of `file` (one of the listing, taken in its order) by
  /// `importer`: prepared ahead when that went well, otherwise not yet
  /// prepared. Files of the listing before it that were not taken are
  /// passed over and what was made of them is dropped.
  std::unique_ptr<FileImport> Take(const FoundFile& file, const Importer& importer);

 private:
  struct Slot {
    FoundFile file;
    const Importer* importer = nullptr;  ///< the one the dispatch table chose
    std::unique_ptr<FileImport> import;
    bool ready = false;     ///< done with (read and prepared, failed or given up)
    bool passed = false;    ///< taken or passed over: no thread takes it up any more
    std::size_t bytes = 0;  ///< the file's size while its preparation is held here
  };

  void List();
  /// The identities of the listed files, asked while the others read ahead.
  void Identify();
  void Work();

  FileSystem& fs_;
  const std::string mask_;
  const std::size_t budget_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool listed_ = false;
  bool identified_ = false;
  bool stop_ = false;
  Status list_status_;
  std::vector<FoundFile> files_;
  std::vector<Notice> notices_;
  std::vector<FoundIdentity> ids_;
  std::vector<Slot> slots_;  ///< the files to read ahead, in order
  std::unordered_map<std::string, std::size_t> slot_of_;
  std::size_t next_read_ = 0;  ///< the next slot a thread takes up
  std::size_t next_take_ = 0;  ///< slots before it are taken or passed over
  std::size_t held_ = 0;       ///< bytes of slots done but not yet taken
  std::size_t in_flight_ = 0;  ///< reads under way
  std::size_t largest_ = 0;    ///< the largest file read so far
  std::vector<std::thread> threads_;
};

}  // namespace pelotran
