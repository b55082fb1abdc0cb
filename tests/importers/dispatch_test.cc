/*
 * Checks how a found file is matched to an importer by its name alone, and which notice a finished
 * merge pass leads to. The dispatch tests build a FoundFile from a directory and a name and ask
 * the table for its row, without reading a file. The notice test runs a real Merger pass over a
 * small data file, then hands the request and its outcome to ImportContext::ReportPass, which adds
 * to the notice list the context was built with. The pass must run first, since its outcome is
 * what the report is made from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importers/importers.h"
#include "memory_file_system.h"

namespace pelotran {
namespace {

// ChooseImporter returns null when no row fits, which becomes "skipped" here. The result is a
// std::string so that EXPECT_EQ compares the text; with two C strings it would compare pointers.
std::string Chosen(const std::string& name) {
  const DispatchRow* row = ChooseImporter(MakeFoundFile("med/", name));
  return row ? row->name : "skipped";
}

TEST(DispatchTest, RowsInOrder) {
  struct Case {
    const char* name;
    const char* importer;
  };
  // Letters count only when all are of one case, in the extension and in the MS or AMS prefix
  // alike: Ms0001.TXT is skipped although its extension is fine. One or two digits after the dot
  // go to the cryogenic importer, three do not. Where two rows could claim a name the earlier one
  // wins, so MS0001.SUS goes by its extension and not by its MS prefix.
  const Case cases[] = {
      {"ab12-3a.sfm", "SpinnerImporter"},
      {"AB12-3A.SFM", "SpinnerImporter"},
      {"AB12-3A.sch", "SpinnerImporter"},
      {"AB12-3A.SCH", "SpinnerImporter"},
      {"AB12-3A.Sfm", "skipped"},  // mixed case is never recognised
      {"AB12-3A.prn", "PrnImporter"},
      {"AB12-3A.PRN", "PrnImporter"},
      {"AB12-3A.Prn", "skipped"},
      {"AB12-3A.dim", "DimImporter"},
      {"AB12-3A.DIM", "DimImporter"},
      {"AB12-3A", "CryogenicImporter"},   // no extension
      {"AB12-3A.", "CryogenicImporter"},  // a bare dot
      {"AB12-3A.1", "CryogenicImporter"},
      {"AB12-3A.12", "CryogenicImporter"},
      {"AB12-3A.123", "skipped"},
      {"LOTE.rem", "DigicoImporter"},
      {"LOTE.REM", "DigicoImporter"},
      {"LOTE.sus", "MinisepImporter"},
      {"LOTE.SUS", "MinisepImporter"},
      {"MS0001.TXT", "SusceptibilitySeriesImporter"},
      {"ms0001.txt", "SusceptibilitySeriesImporter"},
      {"Ms0001.TXT", "skipped"},
      {"AMS0001.DAT", "AnisotropySeriesImporter"},
      {"ams0001.dat", "AnisotropySeriesImporter"},
      {"AmS0001.DAT", "skipped"},
      {"AMXY.003", "skipped"},
      // The extension rows come first.
      {"MS0001.SUS", "MinisepImporter"},
      {"MS0001", "CryogenicImporter"},
      {"MSAB.01", "CryogenicImporter"},
      {"MS0001.sfm", "SpinnerImporter"},
      {"AMS01.REM", "DigicoImporter"},
  };
  for (const Case& c : cases) EXPECT_EQ(Chosen(c.name), c.importer) << c.name;
}

TEST(DispatchTest, SplitsBaseNameAndExtensionAtTheFirstDot) {
  // The extension keeps its dot, so PA00012.3B splits into PA00012 and .3B, and path() puts the
  // directory in front of the full name again.
  FoundFile f = MakeFoundFile("med/", "PA00012.3B");
  EXPECT_EQ(f.base, "PA00012");
  EXPECT_EQ(f.extension, ".3B");
  EXPECT_EQ(f.path(), "med/PA00012.3B");
  FoundFile none = MakeFoundFile("", "PA00012");
  EXPECT_EQ(none.base, "PA00012");
  EXPECT_EQ(none.extension, "");
}

TEST(DispatchTest, TableHoldsAllEightImporters) {
  // Asserted, not just expected, because front() and back() must not be called on an empty table.
  ASSERT_EQ(DispatchTable().size(), 8u);
  EXPECT_STREQ(DispatchTable().front().name, "SpinnerImporter");
  EXPECT_STREQ(DispatchTable().back().name, "AnisotropySeriesImporter");
}

// The one notice a pass's outcome gives: lines left for their layout come
// first (the technician can mend them), then a sample measured already,
// then one that is not in the data file at all; a pass that merged and left
// nothing behind gives none.
TEST(ImportContextTest, ReportPassTellsTheCause) {
  // The three lines differ in field 6, the one rule A looks at: waiting has the placeholder with
  // its comma-joined values, odd has blanks where the commas belong, and measured already names an
  // instrument.
  const std::string waiting = R"(amo 3A 1 2 "xxx" "xxx",0,0 "xxx",0,0)";
  const std::string odd = R"(amo 3A 1 2 "xxx" "xxx" 0 0 "xxx",0,0)";
  const std::string measured = R"(amo 3A 1 2 "xxx" "MOLSPIN",1,2 "xxx",0,0)";
  const std::string source = "AB12-3A.SFM";
  struct Case {
    const char* what;
    std::vector<std::string> samples;  // under col AB, blo 12: lines 3 on
    TargetRule rule;
    std::vector<Notice> notices;
  };
  // Two lines come before the samples, so their numbers start at 3: waiting, odd, odd puts the odd
  // ones at 4 and 5. The last member of LinesOutOfLayout is true when the pass also merged a line.
  // A "blo 13" in front moves the sample out of block 12, so that it is not found. Rule B takes a
  // measured line all the same.
  const Case cases[] = {
      {"merged", {waiting}, TargetRule::kA, {}},
      {"merged, another line measured", {measured, waiting}, TargetRule::kA, {}},
      {"not in the data file",
       {"blo 13", waiting},
       TargetRule::kA,
       {SampleNotInDataFile{source, "dados.txt", "AB", 12, "3A"}}},
      {"measured already",
       {measured, measured},
       TargetRule::kA,
       {SampleMeasuredAlready{source, "dados.txt", {3, 4}, 6}}},
      {"out of layout only",
       {odd, measured},
       TargetRule::kA,
       {LinesOutOfLayout{source, "dados.txt", {3}, 6, false}}},
      {"merged and out of layout",
       {waiting, odd, odd},
       TargetRule::kA,
       {LinesOutOfLayout{source, "dados.txt", {4, 5}, 6, true}}},
      {"rule B merged", {measured}, TargetRule::kB, {}},
      {"rule B not in the data file",
       {"blo 13", measured},
       TargetRule::kB,
       {SampleNotInDataFile{source, "dados.txt", "AB", 12, "3A"}}},
  };
  for (const Case& c : cases) {
    std::string data = "col AB\r\nblo 12\r\n";
    for (const std::string& line : c.samples) data += line + "\r\n";
    Merger merger(data, "dados.txt");
    // Stays empty, as the callback below gets its result without reading a measurement file.
    testing_support::MemoryFileSystem fs;
    StringOutput screen;
    std::vector<Notice> notices;
    ImportContext context(merger, fs, screen, notices);
    PassRequest request{SampleKey{"AB", 12, "3A"}, c.rule == TargetRule::kA ? 6 : 5, c.rule};
    PassOutcome outcome;
    ASSERT_TRUE(merger
                    .RunPass(
                        request,
                        [](const MergeTarget& t, MergeResult* r) {
                          // Handing the line back unchanged is enough to count as a merge; only
                          // the outcome matters here, not the text.
                          r->sample_line = std::string(t.line);
                          return Status::Ok();
                        },
                        &outcome)
                    .ok())
        << c.what;
    context.ReportPass(source, request, outcome);
    EXPECT_EQ(notices, c.notices) << c.what;
  }
}

}  // namespace
}  // namespace pelotran
