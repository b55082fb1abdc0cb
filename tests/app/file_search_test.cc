#include "app/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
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

TEST(MaskTest, NameOrderComparesLettersUpperCasedThenRawBytes) {
  // Each name comes before the next.
  const char* const ordered[] = {
      "A",
      "A.SFM",  // '.' (46) before '1' (49)
      "A1",
      "AB",      // a name before the longer names it begins
      "AB.SFM",  // tie upper-cased with the next: raw 'A' before 'a'
      "ab.sfm",
      "ab12-3a.dim",  // lower case sorts as upper: before AB12-3B
      "AB12-3B.DIM", "AZ",
      "a_",  // '_' (95) after 'Z' (90) once letters are upper-cased
      "\x7f",
      "\x80",  // bytes above 127 after ASCII, compared unsigned
      "\xc3\x89",
      "\xc3\xa9",  // accented letters keep their case: compared exactly
  };
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(NameOrderLess(ordered[i], ordered[i + 1])) << ordered[i] << " " << ordered[i + 1];
    EXPECT_FALSE(NameOrderLess(ordered[i + 1], ordered[i])) << ordered[i] << " " << ordered[i + 1];
  }
  EXPECT_FALSE(NameOrderLess("AB.SFM", "AB.SFM"));
}

TEST(FindMeasurementFilesTest, TakesMatchingRegularShortNamesInNameOrder) {
  MemoryFileSystem fs;
  fs.SetDirectory("med/", {{"ZZ1-1.SFM", true},
                           {".hidden.SFM", true},
                           {"SUBDIR.SFM", false},
                           {"AB12-3A.SFM", true},
                           {"LONGNAME1.SFM", true},
                           {"AB12-3A.SCH", true},
                           {"LONGNAME0.SFM", true},
                           {"AB12-3B.sfm", true}});
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  ASSERT_TRUE(FindMeasurementFiles(fs, "med/*.sfm", &files, &notices).ok());
  std::vector<std::string> names;
  for (const FoundFile& f : files) names.push_back(f.path());
  EXPECT_EQ(names,
            (std::vector<std::string>{"med/AB12-3A.SFM", "med/AB12-3B.sfm", "med/ZZ1-1.SFM"}));
  // The notices of names too long follow the same order.
  const std::vector<Notice> expected = {NameNot83{"med/LONGNAME0.SFM"},
                                        NameNot83{"med/LONGNAME1.SFM"}};
  EXPECT_EQ(notices, expected);
}

TEST(FindMeasurementFilesTest, EveryOrderOfTheDirectoryGivesTheSameFiles) {
  // The same session listed in creation order, in reverse and shuffled as a
  // hashing file system would give it.
  std::vector<DirEntry> entries = {
      {"AMSPA.002", true},   {"LOTE01.SUS", true}, {"lote02.sus", true},
      {"MSPA.001", true},    {"PA00013.1A", true}, {"PA12-2A.PRN", true},
      {"pa12-2b.dim", true}, {"PA13.1B", true},    {"PA13.1b", true}};
  const std::vector<std::string> sorted = {"AMSPA.002",   "LOTE01.SUS", "lote02.sus",
                                           "MSPA.001",    "PA00013.1A", "PA12-2A.PRN",
                                           "pa12-2b.dim", "PA13.1B",    "PA13.1b"};
  std::mt19937 random(12);
  for (int order = 0; order < 6; ++order) {
    if (order == 1) std::reverse(entries.begin(), entries.end());
    if (order >= 2) std::shuffle(entries.begin(), entries.end(), random);
    MemoryFileSystem fs;
    fs.SetDirectory("", entries);
    std::vector<FoundFile> files;
    std::vector<Notice> notices;
    ASSERT_TRUE(FindMeasurementFiles(fs, "*.*", &files, &notices).ok());
    std::vector<std::string> names;
    for (const FoundFile& f : files) names.push_back(f.name);
    EXPECT_EQ(names, sorted) << "order " << order;
  }
}

TEST(FindMeasurementFilesTest, MissingDirectoryIsAnError) {
  MemoryFileSystem fs;
  std::vector<FoundFile> files;
  std::vector<Notice> notices;
  EXPECT_EQ(FindMeasurementFiles(fs, "nada/*.*", &files, &notices).number(), kErrPathNotFound);
}

}  // namespace
}  // namespace pelotran
