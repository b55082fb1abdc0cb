#include "app/read_ahead.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/file_search.h"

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

  Status ReadFile(const std::string& path, std::string* contents) override {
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
};

// Five spinner files, a file no importer takes and a name too long for 8.3.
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

TEST(ReadAheadTest, ListsLikeTheSearchAndServesEveryFileReadOnce) {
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
    std::string contents;
    ASSERT_TRUE(ahead.ReadFile(file.path(), &contents).ok()) << file.path();
    EXPECT_EQ(contents, Session()[file.path()]);
  }
  for (const char* path : {"med/S1.SFM", "med/S3.SFM", "med/S5.SFM"}) {
    EXPECT_EQ(fs.reads(path), 1) << path;
  }
  // A file no importer takes is not read ahead: here it was asked for, so
  // it was read once, when asked.
  EXPECT_EQ(fs.reads("med/NOTAS.TXT"), 1);
  EXPECT_EQ(fs.reads("med/LONGNAME1.SFM"), 0);
}

TEST(ReadAheadTest, AFileReadAgainOrPassedOverIsReadAfresh) {
  SharedFiles fs(Session());
  ReadAhead ahead(fs, "med/*.*");
  std::vector<FoundFile> files;
  std::vector<std::string> notices;
  ASSERT_TRUE(ahead.TakeFiles(&files, &notices).ok());
  std::string contents;
  // S3 first: S1 and S2 are passed over, as by importers that found no
  // sample line for them.
  ASSERT_TRUE(ahead.ReadFile("med/S3.SFM", &contents).ok());
  EXPECT_EQ(contents, "three");
  ASSERT_TRUE(ahead.ReadFile("med/S3.SFM", &contents).ok());
  EXPECT_EQ(contents, "three");
  EXPECT_EQ(fs.reads("med/S3.SFM"), 2);
  ASSERT_TRUE(ahead.ReadFile("med/S1.SFM", &contents).ok());
  EXPECT_EQ(contents, "one");
  ASSERT_TRUE(ahead.ReadFile("med/S5.SFM", &contents).ok());
  EXPECT_EQ(contents, "five");
  // Files of no listing pass straight through, errors included.
  EXPECT_EQ(ahead.ReadFile("med/OUTRO.SFM", &contents).number(), kErrFileNotFound);
}

TEST(ReadAheadTest, AFailedReadingAheadIsReadAgainWhenAskedFor) {
  struct Case {
    int failures;  // how many reads of S2 fail
    int number;    // the error they give
    bool ok;       // whether the importer's read succeeds
  };
  for (const Case c : {Case{1, kErrRead, true}, Case{5, kErrAccessDenied, false}}) {
    SharedFiles fs(Session());
    fs.FailReads("med/S2.SFM", c.failures, c.number);
    ReadAhead ahead(fs, "med/*.*");
    std::vector<FoundFile> files;
    std::vector<std::string> notices;
    ASSERT_TRUE(ahead.TakeFiles(&files, &notices).ok());
    std::string contents;
    ASSERT_TRUE(ahead.ReadFile("med/S1.SFM", &contents).ok());
    const Status status = ahead.ReadFile("med/S2.SFM", &contents);
    EXPECT_EQ(status.ok(), c.ok) << c.failures;
    if (c.ok) {
      EXPECT_EQ(contents, "two");
    } else {
      EXPECT_EQ(status.number(), c.number);
      EXPECT_EQ(status.file(), "med/S2.SFM");
    }
    EXPECT_EQ(fs.reads("med/S2.SFM"), 2) << c.failures;
  }
}

TEST(ReadAheadTest, HoldsNoMoreThanItsBudget) {
  // With no budget at all nothing is read before it is asked for: when the
  // k-th file is served, at most k files have been read.
  SharedFiles fs(Session());
  ReadAhead ahead(fs, "med/*.SFM", 0);
  std::vector<FoundFile> files;
  std::vector<std::string> notices;
  ASSERT_TRUE(ahead.TakeFiles(&files, &notices).ok());
  ASSERT_EQ(files.size(), 5u);
  for (std::size_t k = 0; k < files.size(); ++k) {
    std::string contents;
    ASSERT_TRUE(ahead.ReadFile(files[k].path(), &contents).ok());
    EXPECT_LE(fs.total_reads(), static_cast<int>(k + 1));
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
  // stops the reading and returns.
  for (int i = 0; i < 20; ++i) ReadAhead ahead(fs, "med/*.*", 1);
  SUCCEED();
}

}  // namespace
}  // namespace pelotran
