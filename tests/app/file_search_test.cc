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

TEST(MaskTest, PatternsMatchAsTheCommandPromptMatches83Names) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      // '*': any run of characters, none too, across the dot.
      {"*.*", "AB12-3A.SFM", true},
      {"*", "AB12-3A.SFM", true},
      {"AB*", "AB12-3A.SFM", true},
      {"AB*", "AB", true},
      {"*A.SFM", "AB12-3A.SFM", true},
      {"*B.SFM", "AB12-3A.SFM", false},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxxD", false},
      {"A*B*C", "ABC", true},
      {"MS*.TXT", "MS0001.TXT", true},
      {"**", "AB.SFM", true},
      {"A**B", "AB", true},
      {"*.**", "AB", true},
      // Letters compare without regard to case.
      {"*.SFM", "ab12-3a.sfm", true},
      {"*.sfm", "AB12-3A.SFM", true},
      {"*.sfm", "AB12-3A.SCH", false},
      // '?': one character, or nothing where the name has none before its
      // dot or its end; never the dot itself.
      {"AB12-3?.SFM", "AB12-3A.SFM", true},
      {"AB12-3?.SFM", "AB12-3.SFM", true},
      {"AB?.SFM", "AB.SFM", true},
      {"AB?.SFM", "AB1.SFM", true},
      {"AB?.SFM", "AB12.SFM", false},
      {"AB?SFM", "AB.SFM", false},
      {"AB?SFM", "ABXSFM", true},
      {"A?B", "AB", false},  // B is a further character: '?' must take it
      {"AB??", "AB", true},
      {"AB??", "ABC", true},
      {"AB??", "ABCDE", false},
      {"????????", "ABCDEFGH", true},
      {"????????", "ABC", true},
      {"????????", "ABCDEFGHI", false},
      {"????????", "AB.C", false},
      {"????????", "ABCDEFG.H", false},
      {"?*", "A", true},
      {"?*", "AB.SFM", true},
      {"*?", "A", true},
      {"?", "A", true},
      // The examples: PA00012.?? takes the cryogenic files of sample
      // PA00012 with any extension of up to two characters, and the file
      // without one.
      {"PA00012.??", "PA00012.7", true},
      {"PA00012.??", "PA00012.3B", true},
      {"PA00012.??", "PA00012", true},
      {"PA00012.??", "PA00012.", true},
      {"PA00012.??", "PA00012.123", false},
      {"PA00012.??", "PA00013.7", false},
      {"PA00012.?", "PA00012.3B", false},
      // A '.' followed only by wildcards, or by nothing, also matches the end
      // of a name without a dot.
      {"*.", "AB12-3A", true},
      {"*.", "AB12-3A.SFM", false},
      {"*.", "AB12-3A.", true},  // a bare trailing dot is a dot like any
      {"*.*", "AB12-3A", true},
      {"*.*", "AB12-3A.", true},
      {"AB*.*", "AB12", true},
      {"AB.*?", "AB", true},
      {"AB.", "AB", true},
      {"AB.", "AB.", true},
      {"AB.", "ABC", false},
      {"AB.S", "AB", false},  // a letter after the dot: the name needs one
      {"AB.*", "AB.SFM", true},
      {".*", "AB", false},  // the empty base part matches only an empty one
      {".SFM", "AB.SFM", false},
      {"*.S*", "AB", false},
      // Empty patterns and names.
      {"", "X", false},
      {"", "", false},
      {"*", "", true},
      // Bytes above 127 are characters of their own, compared exactly: no
      // case folding of accented letters, and no wildcard meaning.
      {"M\xc3\x89*",
       "M\xc3\x89"
       "DIA",
       true},
      {"M\xc3\xa9*",
       "M\xc3\x89"
       "DIA",
       false},
      {"*.\xe9", "AB.\xe9", true},
      {"*.\xe9", "AB.\xc9", false},
      {"AB?.SFM", "AB\xe9.SFM", true},       // '?' is one byte
      {"AB?.SFM", "AB\xc3\xa9.SFM", false},  // a two-byte letter is two
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match)
        << "pattern \"" << c.pattern << "\", name \"" << c.name << "\"";
  }
}

TEST(MaskTest, LongPatternsAndNamesStayQuick) {
  // Every '*' may split the name anywhere; the matcher must not try each
  // combination of splits.
  const std::string name(255, 'A');
  EXPECT_FALSE(MatchesPattern(std::string(40, '*') + "B", name));
  EXPECT_TRUE(MatchesPattern(std::string(40, '*') + "A", name));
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
