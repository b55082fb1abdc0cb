#include "app/read_ahead.h"

#include <new>
#include <system_error>
#include <utility>

#include "app/file_search.h"

namespace pelotran {

ReadAhead::ReadAhead(FileSystem& fs, std::string mask, std::size_t budget)
    : fs_(fs), mask_(std::move(mask)), budget_(budget) {
  try {
    thread_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had (too little memory for its stack, a process
    // limit): TakeFiles lists in the caller's thread and every file is
    // read when asked for.
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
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
        if (!ChooseImporter(file)) continue;
        Slot slot;
        slot.path = file.path();
        slot_of.emplace(slot.path, slots.size());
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
  List();
  changed_.notify_all();
  std::unique_lock<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Within the budget, or at once when the importers have caught up.
    changed_.wait(lock, [&] { return stop_ || held_ < budget_ || next_take_ > i; });
    if (stop_) break;
    if (slots_[i].passed) continue;
    const std::string path = slots_[i].path;
    lock.unlock();
    std::string contents;
    bool ok = false;
    try {
      ok = fs_.ReadFile(path, &contents).ok();
    } catch (const std::bad_alloc&) {
      // Given up: read again, when asked for, with the memory then free.
      contents = std::string();
    }
    lock.lock();
    Slot& slot = slots_[i];
    slot.ready = true;
    if (ok && !slot.passed) {
      slot.ok = true;
      held_ += contents.size();
      slot.contents = std::move(contents);
    }
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
  // Whatever was not read is read when asked for.
  for (Slot& slot : slots_) slot.ready = true;
  lock.unlock();
  changed_.notify_all();
}

Status ReadAhead::TakeFiles(std::vector<FoundFile>* files, std::vector<std::string>* notices) {
  if (!thread_.joinable()) {
    // Without a thread: list now; nothing is read ahead.
    return FindMeasurementFiles(fs_, mask_, files, notices);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return listed_; });
  *files = std::move(files_);
  notices->insert(notices->end(), notices_.begin(), notices_.end());
  return list_status_;
}

Status ReadAhead::ReadFile(const std::string& path, std::string* contents) {
  if (thread_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto found = listed_ ? slot_of_.find(path) : slot_of_.end();
    if (found != slot_of_.end() && found->second >= next_take_) {
      const std::size_t i = found->second;
      // The files between are passed over: their importers did not read them.
      for (std::size_t j = next_take_; j < i; ++j) {
        held_ -= slots_[j].contents.size();
        std::string().swap(slots_[j].contents);
        slots_[j].passed = true;
      }
      next_take_ = i + 1;
      changed_.notify_all();
      changed_.wait(lock, [&] { return slots_[i].ready; });
      Slot& slot = slots_[i];
      if (slot.ok) {
        held_ -= slot.contents.size();
        *contents = std::move(slot.contents);
        slot.contents = std::string();
        changed_.notify_all();
        return Status::Ok();
      }
    }
  }
  return fs_.ReadFile(path, contents);
}

}  // namespace pelotran
