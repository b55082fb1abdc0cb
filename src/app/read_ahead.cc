#include "app/read_ahead.h"

#include <algorithm>
#include <new>
#include <utility>

#include "app/file_search.h"

namespace pelotran {

ReadAhead::ReadAhead(FileSystem& fs, std::string mask, std::size_t budget, int threads)
    : fs_(fs), mask_(std::move(mask)), budget_(budget) {
  if (threads == kAutoThreads) {
    threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  }
  if (threads <= 0) return;
  threads_.reserve(static_cast<std::size_t>(threads));
  try {
    threads_.emplace_back([this] {
      List();
      changed_.notify_all();
      Identify();
      changed_.notify_all();
      Work();
    });
    while (threads_.size() < static_cast<std::size_t>(threads)) {
      threads_.emplace_back([this] { Work(); });
    }
  } catch (const std::exception&) {
    // No thread, or fewer, to be had (too little memory for a stack, a
    // process limit). Without any, TakeFiles lists in the caller's thread
    // and every file is read when asked for.
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReadAhead::List() {
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  Status status;
  std::vector<Slot> slots;
  std::unordered_map<std::string, std::size_t> slot_of;
  try {
    status = FindMeasurementFiles(fs_, mask_, &files, &notices);
    if (status.ok()) {
      for (const FoundFile& file : files) {
        const DispatchRow* row = ChooseImporter(file);
        if (!row) continue;
        Slot slot;
        slot.file = file;
        slot.importer = &row->importer;
        slot.import = row->importer.Start(file);
        slot_of.emplace(file.path(), slots.size());
        slots.push_back(std::move(slot));
      }
    }
  } catch (const std::bad_alloc&) {
    status = Status::Error(kErrOutOfMemory, mask_);
    slots.clear();
    slot_of.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  list_status_ = std::move(status);
  files_ = std::move(files);
  notices_ = std::move(notices);
  slots_ = std::move(slots);
  slot_of_ = std::move(slot_of);
  listed_ = true;
}

void ReadAhead::Identify() {
  // The other threads read ahead already; the files the listing gave are
  // this thread's until `identified_`.
  std::vector<FoundIdentity> ids;
  Status status;
  try {
    ids = IdentifyFiles(fs_, files_);
  } catch (const std::bad_alloc&) {
    status = Status::Error(kErrOutOfMemory, mask_);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ids_ = std::move(ids);
  if (list_status_.ok()) list_status_ = std::move(status);
  identified_ = true;
}

void ReadAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || listed_; });
  for (;;) {
    // At once when the merges have caught up; otherwise within the budget,
    // counting every read under way as large as the largest file so far
    // (until one is known, one read at a time), so that a session of large
    // files holds no more of them than the budget allows.
    changed_.wait(lock, [&] {
      if (stop_ || next_read_ >= slots_.size() || next_take_ > next_read_) return true;
      if (held_ >= budget_) return false;
      if (in_flight_ == 0) return true;
      return largest_ > 0 && held_ + (in_flight_ + 1) * largest_ <= budget_;
    });
    if (stop_ || next_read_ >= slots_.size()) break;
    const std::size_t i = next_read_++;
    if (slots_[i].passed) continue;
    ++in_flight_;
    const std::string path = slots_[i].file.path();
    // No one else touches the slot's import until the slot is ready.
    FileImport& import = *slots_[i].import;
    lock.unlock();
    std::size_t bytes = 0;
    bool prepared = false;
    try {
      std::string contents;
      if (fs_.ReadFile(path, &contents).ok()) {
        bytes = contents.size();
        import.Prepare(std::move(contents));
        prepared = true;
      }
    } catch (...) {
      // Given up (out of memory, or a preparation that threw): the import
      // stays unprepared, and its merge reads and prepares the file itself,
      // where whatever went wrong shows as it would without reading ahead.
    }
    std::unique_ptr<FileImport> dropped;
    lock.lock();
    --in_flight_;
    largest_ = std::max(largest_, bytes);
    Slot& slot = slots_[i];
    slot.ready = true;
    if (slot.passed) {
      dropped = std::move(slot.import);
    } else if (prepared) {
      slot.bytes = bytes;
      held_ += bytes;
    }
    lock.unlock();
    changed_.notify_all();
    // What was passed over goes before the lock is taken again.
    dropped.reset();
    lock.lock();
  }
}

Status ReadAhead::TakeFiles(std::vector<FoundFile>* files, std::vector<Notice>* notices,
                            std::vector<FoundIdentity>* ids) {
  if (threads_.empty()) {
    // Without a thread: list now; nothing is read ahead.
    PELOTRAN_RETURN_IF_ERROR(FindMeasurementFiles(fs_, mask_, files, notices));
    *ids = IdentifyFiles(fs_, *files);
    return Status::Ok();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return identified_; });
  *files = std::move(files_);
  notices->insert(notices->end(), notices_.begin(), notices_.end());
  *ids = std::move(ids_);
  return list_status_;
}

std::unique_ptr<FileImport> ReadAhead::Take(const FoundFile& file, const Importer& importer) {
  std::unique_ptr<FileImport> import;
  std::vector<std::unique_ptr<FileImport>> dropped;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    auto found = listed_ ? slot_of_.find(file.path()) : slot_of_.end();
    if (!threads_.empty() && found != slot_of_.end() && found->second >= next_take_) {
      const std::size_t i = found->second;
      // The files between were passed over: no merge asked for them.
      for (std::size_t j = next_take_; j < i; ++j) {
        Slot& slot = slots_[j];
        slot.passed = true;
        held_ -= slot.bytes;
        slot.bytes = 0;
        if (slot.ready) dropped.push_back(std::move(slot.import));
      }
      next_take_ = i + 1;
      changed_.notify_all();
      // Once every thread has stopped, a slot no thread took up stays unready.
      changed_.wait(lock, [&] { return slots_[i].ready || stop_; });
      Slot& slot = slots_[i];
      slot.passed = true;
      held_ -= slot.bytes;
      slot.bytes = 0;
      if (slot.ready) {
        if (slot.importer == &importer) {
          import = std::move(slot.import);
        } else {
          dropped.push_back(std::move(slot.import));
        }
      }
    }
  }
  changed_.notify_all();
  if (!import) import = importer.Start(file);
  return import;
}

}  // namespace pelotran
