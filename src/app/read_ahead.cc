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
  std::vector<std::string> notices;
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
        slot.prepare = row->prepare;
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

void ReadAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || listed_; });
  for (;;) {
    // At once when the importers have caught up; otherwise within the
    // budget, counting every read under way as large as the largest file
    // so far (until one is known, one read at a time), so that a session
    // of large files holds no more of them than the budget allows.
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
    const FoundFile file = slots_[i].file;
    const Preparer prepare = slots_[i].prepare;
    lock.unlock();
    std::string contents;
    std::size_t bytes = 0;
    std::unique_ptr<PreparedFile> prepared;
    bool ok = false;
    try {
      ok = fs_.ReadFile(file.path(), &contents).ok();
      bytes = contents.size();
      if (ok && prepare) prepared = prepare(file, std::move(contents));
    } catch (...) {
      // Given up (out of memory, or a preparer that threw): the importer
      // reads and prepares the file itself, where whatever went wrong shows
      // as it would without reading ahead.
      ok = false;
    }
    lock.lock();
    --in_flight_;
    largest_ = std::max(largest_, bytes);
    Slot& slot = slots_[i];
    slot.ready = true;
    if (ok && !slot.passed) {
      slot.kept = true;
      slot.bytes = bytes;
      held_ += slot.bytes;
      if (prepared) {
        slot.prepared = std::move(prepared);
      } else if (!prepare) {
        slot.contents = std::move(contents);
      }
    }
    lock.unlock();
    changed_.notify_all();
    // What was not kept goes before the lock is taken again.
    prepared.reset();
    std::string().swap(contents);
    lock.lock();
  }
}

Status ReadAhead::TakeFiles(std::vector<FoundFile>* files, std::vector<std::string>* notices) {
  if (threads_.empty()) {
    // Without a thread: list now; nothing is read ahead.
    return FindMeasurementFiles(fs_, mask_, files, notices);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return listed_; });
  *files = std::move(files_);
  notices->insert(notices->end(), notices_.begin(), notices_.end());
  return list_status_;
}

void ReadAhead::Release(Slot& slot) {
  held_ -= slot.bytes;
  slot.bytes = 0;
  slot.kept = false;
  std::string().swap(slot.contents);
  slot.prepared.reset();
}

ReadAhead::Slot* ReadAhead::Claim(const std::string& path, std::unique_lock<std::mutex>& lock) {
  if (threads_.empty() || !listed_) return nullptr;
  auto found = slot_of_.find(path);
  if (found == slot_of_.end() || found->second < next_take_) return nullptr;
  const std::size_t i = found->second;
  // The files between are passed over: their importers did not ask for them.
  for (std::size_t j = next_take_; j < i; ++j) {
    Release(slots_[j]);
    slots_[j].passed = true;
  }
  next_take_ = i + 1;
  changed_.notify_all();
  // Once every thread has stopped, a slot no thread took up stays unready.
  changed_.wait(lock, [&] { return slots_[i].ready || stop_; });
  if (!slots_[i].ready) return nullptr;
  return &slots_[i];
}

Status ReadAhead::ReadFile(const std::string& path, std::string* contents) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (Slot* slot = Claim(path, lock)) {
      if (slot->kept && !slot->prepare) {
        *contents = std::move(slot->contents);
        Release(*slot);
        changed_.notify_all();
        return Status::Ok();
      }
      Release(*slot);
      changed_.notify_all();
    }
  }
  return fs_.ReadFile(path, contents);
}

std::unique_ptr<PreparedFile> ReadAhead::TakePrepared(const FoundFile& file, Preparer prepare) {
  std::unique_lock<std::mutex> lock(mutex_);
  Slot* slot = Claim(file.path(), lock);
  if (!slot) return nullptr;
  std::unique_ptr<PreparedFile> prepared;
  if (slot->prepare == prepare) prepared = std::move(slot->prepared);
  Release(*slot);
  changed_.notify_all();
  return prepared;
}

}  // namespace pelotran
