#include "app/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/file_search.h"
#include "datafile/merge.h"
#include "importers/one_sample.h"
#include "platform/output.h"

namespace pelotran {
namespace {

// Measurement files in memory, safe to read from two threads. Counts the
// reads of every path and can fail the first few reads of a path.
class SharedFiles : public FileSystem {
 public:
  explicit SharedFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}

  void FailReads(const std::string& path, int times, int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[path] = {times, number};
  }
  int reads(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_[path];
  }
  int total_reads() {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : reads_) n += count;
    return n;
  }

  /// Every read takes a little while, so that reads on several threads
  /// overlap; max_in_flight() tells how many did at most.
  void SlowReads() { slow_ = true; }
  int max_in_flight() {
    std::lock_guard<std::mutex> lock(mutex_);
    return max_in_flight_;
  }

  Status ReadFile(const std::string& path, std::string* contents) override {
    if (slow_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        max_in_flight_ = std::max(max_in_flight_, ++in_flight_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::lock_guard<std::mutex> lock(mutex_);
      --in_flight_;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ++reads_[path];
    auto failure = failures_.find(path);
    if (failure != failures_.end() && failure->second.first > 0) {
      --failure->second.first;
      return Status::Error(failure->second.second, path);
    }
    auto it = files_.find(path);
    if (it == files_.end()) return Status::Error(kErrFileNotFound, path);
    *contents = it->second;
    return Status::Ok();
  }
  Status ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) override {
    if (dir != "med/") return Status::Error(kErrPathNotFound, dir);
    entries->clear();
    for (const auto& [path, bytes] : files_) entries->push_back({path.substr(4), true});
    return Status::Ok();
  }
  Status OpenDataFile(const std::string& path, std::unique_ptr<LockedDataFile>*) override {
    return Status::Error(kErrFileNotFound, path);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> reads_;
  std::map<std::string, std::pair<int, int>> failures_;
  std::atomic<bool> slow_{false};
  int in_flight_ = 0;
  int max_in_flight_ = 0;
};

// Five spinner files (too short to hold a head: each reads as error 100),
// a file no importer takes and a name too long for 8.3.
std::map<std::string, std::string> Session() {
  return {{"med/S1.SFM", "one"},           {"med/S2.SFM", "two"},  {"med/S3.SFM", "three"},
          {"med/S4.SFM", "four"},          {"med/S5.SFM", "five"}, {"med/NOTAS.TXT", "notes"},
          {"med/LONGNAME1.SFM", "skipped"}};
}

std::vector<std::string> Paths(const std::vector<FoundFile>& files) {
  std::vector<std::string> paths;
  for (const FoundFile& f : files) paths.push_back(f.path());
  return paths;
}

std::vector<FoundFile> Listed(ReadAhead& ahead) {
  std::vector<FoundFile> files;
  std::vector<std::string> notices;
  EXPECT_TRUE(ahead.TakeFiles(&files, &notices).ok());
  return files;
}

// What an importer gets for `file` through its context: the file prepared
// ahead, or read and prepared then.
Status PrepareThrough(ReadAhead& ahead, const FoundFile& file,
                      std::unique_ptr<PreparedReading>* out) {
  Merger merger("", "dados");
  StringOutput screen;
  std::vector<std::string> notices;
  ImportContext context(merger, ahead, screen, notices, &ahead);
  return context.Prepare(file, PrepareSpinnerFile, out);
}

FoundFile Found(const std::string& name) { return MakeFoundFile("med/", name); }

TEST(ReadAheadTest, ListsLikeTheSearchAndPreparesEveryFileOnce) {
  SharedFiles fs(Session());
  std::vector<FoundFile> expected;
  std::vector<std::string> expected_notices;
  ASSERT_TRUE(FindMeasurementFiles(fs, "med/*.*", &expected, &expected_notices).ok());

  ReadAhead ahead(fs, "med/*.*");
  std::vector<FoundFile> files;
  std::vector<std::string> notices;
  ASSERT_TRUE(ahead.TakeFiles(&files, &notices).ok());
  EXPECT_EQ(Paths(files), Paths(expected));
  EXPECT_EQ(notices, expected_notices);
  for (const FoundFile& file : files) {
    if (file.extension != ".SFM") continue;
    std::unique_ptr<PreparedFile> prepared = ahead.TakePrepared(file, PrepareSpinnerFile);
    ASSERT_NE(prepared, nullptr) << file.path();
    // Exactly what the importer's own preparing gives.
    const auto* reading = static_cast<const PreparedReading*>(prepared.get());
    const auto own = PrepareSpinnerFile(file, Session()[file.path()]);
    EXPECT_EQ(reading->status.number(), static_cast<PreparedReading*>(own.get())->status.number());
    EXPECT_EQ(reading->status.file(), file.path());
    // Handed over once.
    EXPECT_EQ(ahead.TakePrepared(file, PrepareSpinnerFile), nullptr);
    EXPECT_EQ(fs.reads(file.path()), 1) << file.path();
  }
  // A file no importer takes is not read ahead.
  std::string contents;
  ASSERT_TRUE(ahead.ReadFile("med/NOTAS.TXT", &contents).ok());
  EXPECT_EQ(contents, "notes");
  EXPECT_EQ(fs.reads("med/NOTAS.TXT"), 1);
  EXPECT_EQ(fs.reads("med/LONGNAME1.SFM"), 0);
}

TEST(ReadAheadTest, AFileReadAgainOrPassedOverIsReadAfresh) {
  SharedFiles fs(Session());
  ReadAhead ahead(fs, "med/*.*");
  Listed(ahead);
  // S3 first: S1 and S2 are passed over, as by importers that found no
  // sample line for them; what was made of them is not handed out later.
  EXPECT_NE(ahead.TakePrepared(Found("S3.SFM"), PrepareSpinnerFile), nullptr);
  EXPECT_EQ(ahead.TakePrepared(Found("S1.SFM"), PrepareSpinnerFile), nullptr);
  // Read a second time, as for a second sample line of the same name.
  std::string contents;
  ASSERT_TRUE(ahead.ReadFile("med/S3.SFM", &contents).ok());
  EXPECT_EQ(contents, "three");
  EXPECT_EQ(fs.reads("med/S3.SFM"), 2);
  // Asked for with another preparer, or only for its bytes: read afresh.
  EXPECT_EQ(ahead.TakePrepared(Found("S4.SFM"), PrepareCryogenicFile), nullptr);
  ASSERT_TRUE(ahead.ReadFile("med/S5.SFM", &contents).ok());
  EXPECT_EQ(contents, "five");
  // Files of no listing pass straight through, errors included.
  EXPECT_EQ(ahead.ReadFile("med/OUTRO.SFM", &contents).number(), kErrFileNotFound);
}

TEST(ReadAheadTest, AFailedReadingAheadIsReadAgainWhenAskedFor) {
  struct Case {
    int failures;  // how many reads of S2 fail
    int number;    // the error they give
    bool read;     // whether the importer's own read succeeds
  };
  for (const Case c : {Case{1, kErrRead, true}, Case{5, kErrAccessDenied, false}}) {
    SharedFiles fs(Session());
    fs.FailReads("med/S2.SFM", c.failures, c.number);
    ReadAhead ahead(fs, "med/*.*");
    Listed(ahead);
    std::unique_ptr<PreparedReading> prepared;
    ASSERT_TRUE(PrepareThrough(ahead, Found("S1.SFM"), &prepared).ok());
    const Status status = PrepareThrough(ahead, Found("S2.SFM"), &prepared);
    EXPECT_EQ(status.ok(), c.read) << c.failures;
    if (c.read) {
      // Read and prepared by the importer: a file too short for its head.
      EXPECT_EQ(prepared->status.number(), kErrRead);
    } else {
      EXPECT_EQ(status.number(), c.number);
      EXPECT_EQ(status.file(), "med/S2.SFM");
    }
    EXPECT_EQ(fs.reads("med/S2.SFM"), 2) << c.failures;
  }
}

TEST(ReadAheadTest, HoldsNoMoreThanItsBudget) {
  // With no budget at all nothing is read before it is asked for: when the
  // k-th file is served, at most k files have been read, whatever the
  // number of threads.
  for (int threads : {1, 3}) {
    SharedFiles fs(Session());
    ReadAhead ahead(fs, "med/*.SFM", 0, threads);
    const std::vector<FoundFile> files = Listed(ahead);
    ASSERT_EQ(files.size(), 5u);
    for (std::size_t k = 0; k < files.size(); ++k) {
      EXPECT_NE(ahead.TakePrepared(files[k], PrepareSpinnerFile), nullptr);
      EXPECT_LE(fs.total_reads(), static_cast<int>(k + 1)) << threads;
    }
  }
}

TEST(ReadAheadTest, LargeFilesAreReadOneAtATime) {
  // Files as large as the budget: once one is known, no second one is read
  // beside it, whatever the number of threads; small ones go side by side.
  struct Case {
    std::size_t size;
    bool one_at_a_time;
  };
  for (const Case c : {Case{1 << 20, true}, Case{10, false}}) {
    std::map<std::string, std::string> session;
    for (int k = 1; k <= 6; ++k)
      session["med/S" + std::to_string(k) + ".SFM"] = std::string(c.size, 'x');
    SharedFiles fs(session);
    fs.SlowReads();
    ReadAhead ahead(fs, "med/*.SFM", 1 << 20, 4);
    const std::vector<FoundFile> files = Listed(ahead);
    for (const FoundFile& file : files) {
      EXPECT_NE(ahead.TakePrepared(file, PrepareSpinnerFile), nullptr);
    }
    if (c.one_at_a_time) {
      EXPECT_EQ(fs.max_in_flight(), 1);
    } else {
      EXPECT_GT(fs.max_in_flight(), 1);
    }
  }
}

TEST(ReadAheadTest, ListingErrorsAndEarlyEndsAreClean) {
  SharedFiles fs(Session());
  {
    ReadAhead ahead(fs, "nada/*.*");
    std::vector<FoundFile> files;
    std::vector<std::string> notices;
    EXPECT_EQ(ahead.TakeFiles(&files, &notices).number(), kErrPathNotFound);
  }
  // A run that stops before listing (its data file could not be read)
  // stops the work and returns.
  for (int i = 0; i < 20; ++i) ReadAhead ahead(fs, "med/*.*", 1, 3);
  SUCCEED();
}

}  // namespace
}  // namespace pelotran
