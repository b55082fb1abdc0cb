/*
 * Serves reads, listings and a locked data file from maps in memory, with one mutex guarding all
 * the shared state. A read is counted first, then checked against the planned failures, and only
 * then looked up among the files. Opening a data file marks its path as locked and hands out a
 * copy of the bytes; replacing it stores new bytes in the map, and destroying the handle frees the
 * path.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>

#include "platform/output.h"

namespace pelotran::testing_support {

// Refers back to the file system that opened it, which must outlive it because the destructor uses
// that object's mutex and lock table.
class MemoryFileSystem::LockedFile : public LockedDataFile {
 public:
  LockedFile(MemoryFileSystem& fs, std::string path, std::string contents)
      : fs_(fs), path_(std::move(path)), contents_(std::move(contents)) {}
  ~LockedFile() override {
    std::lock_guard<std::mutex> lock(fs_.mutex_);
    fs_.locked_.erase(path_);
  }

  // Moves the bytes out, so call it once; Replace() does not need them.
  std::string TakeContents() override { return std::move(contents_); }
  FileId Identity() const override { return MemoryFileSystem::IdOf(path_); }
  Status RemoveLeftovers(std::vector<Notice>*) override { return Status::Ok(); }

  Status Replace(const std::function<Status(OutputStream&)>& produce,
                 std::vector<Notice>*) override {
    StringOutput out;
    // Runs without the mutex held, so the callback may read this same file system. AddFile below
    // takes the mutex itself, and std::mutex must not be locked twice by one thread.
    Status status = produce(out);
    // As on a real disk, a failed write leaves the data file as it was.
    if (!status.ok()) return status;
    fs_.AddFile(path_, out.text());
    return Status::Ok();
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::string contents_;
};

MemoryFileSystem::MemoryFileSystem(std::map<std::string, std::string> files)
    : files_(std::move(files)) {}

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[path] = std::move(bytes);
}

std::string MemoryFileSystem::Contents(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(path);
  return it == files_.end() ? std::string() : it->second;
}

void MemoryFileSystem::SetDirectory(const std::string& dir, std::vector<DirEntry> entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  directories_[dir] = std::move(entries);
}

void MemoryFileSystem::FailReads(const std::string& path, int number, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[path] = {number, times};
}

void MemoryFileSystem::SlowReads(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ = delay;
}

int MemoryFileSystem::max_in_flight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return max_in_flight_;
}

int MemoryFileSystem::reads(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = reads_.find(path);
  return it == reads_.end() ? 0 : it->second;
}

std::map<std::string, int> MemoryFileSystem::reads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reads_;
}

int MemoryFileSystem::total_reads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& [path, count] : reads_) n += count;
  return n;
}

void MemoryFileSystem::ClearReads() {
  std::lock_guard<std::mutex> lock(mutex_);
  reads_.clear();
}

Status MemoryFileSystem::ReadFile(const std::string& path, std::string* contents) {
  std::chrono::milliseconds delay;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // One copy of the delay serves the whole call: if SlowReads changed it during the sleep, a
    // fresh look could leave in_flight_ raised without being lowered again.
    delay = delay_;
    if (delay.count() > 0) max_in_flight_ = std::max(max_in_flight_, ++in_flight_);
  }
  // Sleeps with the mutex released; otherwise reads would queue up and max_in_flight_ would never
  // pass 1.
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  std::lock_guard<std::mutex> lock(mutex_);
  if (delay.count() > 0) --in_flight_;
  ++reads_[path];
  auto failure = failures_.find(path);
  if (failure != failures_.end() && failure->second.times != 0) {
    // Counts down only from a positive number: 2 fails two reads and then stays at 0, while -1 is
    // left alone and fails every read.
    if (failure->second.times > 0) --failure->second.times;
    return Status::Error(failure->second.number, path);
  }
  auto it = files_.find(path);
  if (it == files_.end()) return Status::Error(kErrFileNotFound, path);
  *contents = it->second;
  return Status::Ok();
}

Status MemoryFileSystem::ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries->clear();
  auto listed = directories_.find(dir);
  if (listed != directories_.end()) {
    *entries = listed->second;
    return Status::Ok();
  }
  bool exists = false;
  for (const auto& [path, bytes] : files_) {
    // The prefix is compared as plain text, so `dir` must end in its slash: for "a/", the file
    // "a/x" is listed as "x", while "a/b/y" only proves that the directory exists.
    if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) continue;
    exists = true;
    const std::string rest = path.substr(dir.size());
    if (rest.find('/') == std::string::npos) entries->push_back({rest, true});
  }
  // The empty directory name is accepted even when there are no files at all.
  if (!exists && !dir.empty()) return Status::Error(kErrPathNotFound, dir);
  return Status::Ok();
}

FileId MemoryFileSystem::IdOf(const std::string& path) {
  return FileId{0, std::hash<std::string>{}(path)};
}

Status MemoryFileSystem::Identity(const std::string& path, FileId* id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (files_.find(path) == files_.end()) return Status::Error(kErrFileNotFound, path);
  *id = IdOf(path);
  return Status::Ok();
}

Status MemoryFileSystem::OpenDataFile(const std::string& path,
                                      std::unique_ptr<LockedDataFile>* data_file) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(path);
  if (it == files_.end()) return Status::Error(kErrFileNotFound, path);
  // The lookup adds a false entry for a path not yet locked, which the next line sets to true.
  if (locked_[path]) return Status::Error(kErrAccessDenied, path);
  locked_[path] = true;
  *data_file = std::make_unique<LockedFile>(*this, path, it->second);
  return Status::Ok();
}

}  // namespace pelotran::testing_support
