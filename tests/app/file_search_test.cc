#include "app/file_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"

namespace pelotran {
namespace {

using testing_support::MemoryFileSystem;

TEST(MaskTest, DirectoryEndsAtTheLastSlash) {
  Mask m = SplitMask("med/sessao/*.SFM", "/");
  EXPECT_EQ(m.directory, "med/sessao/");
  EXPECT_EQ(m.pattern, "*.SFM");
  m = SplitMask("*.*", "/");
  EXPECT_EQ(m.directory, "");
  EXPECT_EQ(m.pattern, "*.*");
  m = SplitMask("/dados/", "/");
  EXPECT_EQ(m.directory, "/dados/");
  EXPECT_EQ(m.pattern, "");
  // On Linux a backslash or colon is a character of a name like any other.
  m = SplitMask("med\\A:*.SFM", "/");
  EXPECT_EQ(m.directory, "");
  EXPECT_EQ(m.pattern, "med\\A:*.SFM");
}

TEST(MaskTest, WindowsDirectoryEndsAtTheLastBackslashSlashOrColon) {
  struct Case {
    const char* mask;
    const char* directory;
    const char* pattern;
  };
  const Case cases[] = {
      {"med\\sessao\\*.SFM", "med\\sessao\\", "*.SFM"},
      {"med/sessao\\*.SFM", "med/sessao\\", "*.SFM"},
      {"med\\sessao/*.SFM", "med\\sessao/", "*.SFM"},
      {"A:*.SFM", "A:", "*.SFM"},  // the current directory of drive A:
      {"C:\\med\\*.*", "C:\\med\\", "*.*"},
      {"\\\\servidor\\lab\\*.REM", "\\\\servidor\\lab\\", "*.REM"},
      {"AB12-3?.SFM", "", "AB12-3?.SFM"},
      {"C:", "C:", ""},
  };
  for (const Case& c : cases) {
    Mask m = SplitMask(c.mask, "\\/:");
    EXPECT_EQ(m.directory, c.directory) << c.mask;
    EXPECT_EQ(m.pattern, c.pattern) << c.mask;
  }
  // The system's own separators are the default.
  EXPECT_EQ(SplitMask("med\\*.SFM").directory, kMaskSeparators.size() > 1 ? "med\\" : "");
}

TEST(MaskTest, Patterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "AB12-3A.SFM", true},
      {"*.*", "AB12-3A", true},  // *.* takes names without a dot
      {"*", "AB12-3A.SFM", true},
      {"*.SFM", "ab12-3a.sfm", true},  // case does not count
      {"*.sfm", "AB12-3A.SCH", false},
      {"AB12-3?.SFM", "AB12-3A.SFM", true},
      {"AB12-3?.SFM", "AB12-3.SFM", false},  // ? is exactly one character
      {"AB*", "AB12-3A.SFM", true},
      {"AB*.*", "AB12", true},
      {"*A.SFM", "AB12-3A.SFM", true},
      {"*B.SFM", "AB12-3A.SFM", false},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxxD", false},
      {"", "X", false},
      {"MS*.TXT", "MS0001.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(MaskTest, ShortNames) {
  for (const char* name : {"A", "AB12-3A.SFM", "ABCDEFGH.ABC", "AB12-3A.", "AB12.1"}) {
    EXPECT_TRUE(FitsShortName(name)) << name;
  }
  for (const char* name : {"ABCDEFGHI", "ABCDEFGHI.SFM", "AB.SFMX", "A.B.C", ".SFM", ""}) {
    EXPECT_FALSE(FitsShortName(name)) << name;
  }
}

TEST(FindMeasurementFilesTest, TakesMatchingRegularShortNamesInDirectoryOrder) {
  MemoryFileSystem fs;
  fs.SetDirectory("med/", {{"ZZ1-1.SFM", true},
                           {".hidden.SFM", true},
                           {"SUBDIR.SFM", false},
                           {"AB12-3A.SFM", true},
                           {"LONGNAME1.SFM", true},
                           {"AB12-3A.SCH", true},
                           {"AB12-3B.sfm", true}});
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  ASSERT_TRUE(FindMeasurementFiles(fs, "med/*.sfm", &files, &notices).ok());
  std::vector<std::string> names;
  for (const FoundFile& f : files) names.push_back(f.path());
  EXPECT_EQ(names,
            (std::vector<std::string>{"med/ZZ1-1.SFM", "med/AB12-3A.SFM", "med/AB12-3B.sfm"}));
  const std::vector<Notice> expected = {NameNot83{"med/LONGNAME1.SFM"}};
  EXPECT_EQ(notices, expected);
}

TEST(FindMeasurementFilesTest, MissingDirectoryIsAnError) {
  MemoryFileSystem fs;
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  EXPECT_EQ(FindMeasurementFiles(fs, "nada/*.*", &files, &notices).number(), kErrPathNotFound);
}

}  // namespace
}  // namespace pelotran
