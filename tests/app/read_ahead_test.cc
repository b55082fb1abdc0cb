#include "app/read_ahead.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "datafile/merge.h"
#include "importers/importers.h"
#include "memory_file_system.h"
#include "platform/output.h"

namespace pelotran {
namespace {

using testing_support::MemoryFileSystem;

// Five spinner files (too short to hold a head: each reads as error 100),
// a file no importer takes and a name too long for 8.3.
std::map<std::string, std::string> Session() {
  return {{"med/AB1-1.SFM", "one"},        {"med/AB1-2.SFM", "two"},  {"med/AB1-3.SFM", "three"},
          {"med/AB1-4.SFM", "four"},       {"med/AB1-5.SFM", "five"}, {"med/NOTAS.TXT", "notes"},
          {"med/LONGNAME1.SFM", "skipped"}};
}

std::vector<std::string> Paths(const std::vector<FoundFile>& files) {
  std::vector<std::string> paths;
  for (const FoundFile& f : files) paths.push_back(f.path());
  return paths;
}

std::vector<FoundFile> Listed(ReadAhead& ahead) {
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  std::vector<FoundIdentity> ids;
  EXPECT_TRUE(ahead.TakeFiles(&files, &notices, &ids).ok());
  return files;
}

FoundFile Found(const std::string& name) { return MakeFoundFile("med/", name); }

// Runs the merge of an import taken from the read-ahead against a data file
// that waits for the sample of every file of the session: the files are too
// short for a spinner head, so a merge that reads its file stops with error
// 100, and one that cannot read it with the read's error.
Status MergeTaken(FileSystem& fs, std::unique_ptr<FileImport> import) {
  std::string data = "col AB\r\nblo 1\r\n";
  for (int k = 1; k <= 5; ++k) data += "amo " + std::to_string(k) + " 0 0 \"xxx\" \"xxx\",0,0\r\n";
  data += "amo 9 0 0 \"xxx\" \"xxx\",0,0\r\n";
  Merger merger(data, "dados");
  StringOutput screen;
  std::vector<Notice> notices;
  ImportContext context(merger, fs, screen, notices);
  return import->Merge(context);
}

TEST(ReadAheadTest, ListsLikeTheSearchAndPreparesEveryFileOnce) {
  MemoryFileSystem fs(Session());
  std::vector<FoundFile> expected;
  std::vector<Notice> expected_notices;
  ASSERT_TRUE(FindMeasurementFiles(fs, "med/*.*", &expected, &expected_notices).ok());

  ReadAhead ahead(fs, "med/*.*");
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  std::vector<FoundIdentity> ids;
  ASSERT_TRUE(ahead.TakeFiles(&files, &notices, &ids).ok());
  EXPECT_EQ(Paths(files), Paths(expected));
  EXPECT_EQ(notices, expected_notices);
  // Every listed file identified, as the run's check needs, in order.
  const std::vector<FoundIdentity> expected_ids = IdentifyFiles(fs, expected);
  ASSERT_EQ(ids.size(), expected_ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i].status.number(), expected_ids[i].status.number()) << files[i].path();
    EXPECT_TRUE(ids[i].id == expected_ids[i].id) << files[i].path();
  }
  for (const FoundFile& file : files) {
    if (file.extension != ".SFM") continue;
    // Prepared ahead: its merge meets the preparation's error without
    // reading the file again.
    const Status merged = MergeTaken(fs, ahead.Take(file, SpinnerImporter()));
    EXPECT_EQ(merged.number(), kErrRead) << file.path();
    EXPECT_EQ(merged.file(), file.path());
    EXPECT_EQ(fs.reads(file.path()), 1) << file.path();
  }
  // A file no importer takes is not read ahead, nor a name skipped.
  EXPECT_EQ(fs.reads("med/NOTAS.TXT"), 0);
  EXPECT_EQ(fs.reads("med/LONGNAME1.SFM"), 0);
}

TEST(ReadAheadTest, AFilePassedOverOrTakenTwiceIsReadByItsMerge) {
  MemoryFileSystem fs(Session());
  ReadAhead ahead(fs, "med/*.*", ReadAhead::kDefaultBudget, 1);
  Listed(ahead);
  // S3 first: S1 and S2 are passed over, as by importers that found no
  // sample line for them; what was made of them is not handed out later.
  EXPECT_EQ(MergeTaken(fs, ahead.Take(Found("AB1-3.SFM"), SpinnerImporter())).number(), kErrRead);
  const int s3_reads = fs.reads("med/AB1-3.SFM");
  EXPECT_EQ(s3_reads, 1);
  const int s1_reads = fs.reads("med/AB1-1.SFM");
  EXPECT_EQ(MergeTaken(fs, ahead.Take(Found("AB1-1.SFM"), SpinnerImporter())).number(), kErrRead);
  EXPECT_EQ(fs.reads("med/AB1-1.SFM"), s1_reads + 1);
  // Taken a second time, or with another importer than the table's: read
  // afresh by the merge.
  EXPECT_EQ(MergeTaken(fs, ahead.Take(Found("AB1-3.SFM"), SpinnerImporter())).number(), kErrRead);
  EXPECT_EQ(fs.reads("med/AB1-3.SFM"), s3_reads + 1);
  const Status cryogenic = MergeTaken(fs, ahead.Take(Found("AB1-4.SFM"), CryogenicImporter()));
  EXPECT_EQ(cryogenic.number(), 0);  // no sample line of its name: not read
  // Files of no listing are started afresh, errors included.
  EXPECT_EQ(MergeTaken(fs, ahead.Take(Found("AB1-9.SFM"), SpinnerImporter())).number(),
            kErrFileNotFound);
}

TEST(ReadAheadTest, AFailedReadingAheadIsReadAgainWhenAskedFor) {
  struct Case {
    int failures;  // how many reads of S2 fail
    int number;    // the error they give
    bool read;     // whether the merge's own read succeeds
  };
  for (const Case c : {Case{1, kErrRead, true}, Case{5, kErrAccessDenied, false}}) {
    MemoryFileSystem fs(Session());
    fs.FailReads("med/AB1-2.SFM", c.number, c.failures);
    ReadAhead ahead(fs, "med/*.*");
    Listed(ahead);
    EXPECT_EQ(MergeTaken(fs, ahead.Take(Found("AB1-1.SFM"), SpinnerImporter())).number(), kErrRead);
    const Status status = MergeTaken(fs, ahead.Take(Found("AB1-2.SFM"), SpinnerImporter()));
    // Read and prepared by the merge: a file too short for its head (100),
    // or the read's own error.
    EXPECT_EQ(status.number(), c.read ? kErrRead : c.number) << c.failures;
    EXPECT_EQ(status.file(), "med/AB1-2.SFM");
    EXPECT_EQ(fs.reads("med/AB1-2.SFM"), 2) << c.failures;
  }
}

TEST(ReadAheadTest, HoldsNoMoreThanItsBudget) {
  // With no budget at all nothing is read before it is asked for: when the
  // k-th file is served, at most k files have been read, whatever the
  // number of threads.
  for (int threads : {1, 3}) {
    MemoryFileSystem fs(Session());
    ReadAhead ahead(fs, "med/*.SFM", 0, threads);
    const std::vector<FoundFile> files = Listed(ahead);
    ASSERT_EQ(files.size(), 5u);
    for (std::size_t k = 0; k < files.size(); ++k) {
      EXPECT_NE(ahead.Take(files[k], SpinnerImporter()), nullptr);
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
      session["med/AB1-" + std::to_string(k) + ".SFM"] = std::string(c.size, 'x');
    MemoryFileSystem fs(session);
    fs.SlowReads();
    ReadAhead ahead(fs, "med/*.SFM", 1 << 20, 4);
    const std::vector<FoundFile> files = Listed(ahead);
    for (const FoundFile& file : files) {
      EXPECT_NE(ahead.Take(file, SpinnerImporter()), nullptr);
    }
    if (c.one_at_a_time) {
      EXPECT_EQ(fs.max_in_flight(), 1);
    } else {
      EXPECT_GT(fs.max_in_flight(), 1);
    }
  }
}

TEST(ReadAheadTest, ListingErrorsAndEarlyEndsAreClean) {
  MemoryFileSystem fs(Session());
  {
    ReadAhead ahead(fs, "nada/*.*");
    std::vector<FoundFile> files;
    std::vector<Notice> notices;
    std::vector<FoundIdentity> ids;
    EXPECT_EQ(ahead.TakeFiles(&files, &notices, &ids).number(), kErrPathNotFound);
  }
  // A run that stops before listing (its data file could not be read)
  // stops the work and returns.
  for (int i = 0; i < 20; ++i) ReadAhead ahead(fs, "med/*.*", 1, 3);
  SUCCEED();
}

}  // namespace
}  // namespace pelotran
