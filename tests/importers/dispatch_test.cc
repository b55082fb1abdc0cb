#include <gtest/gtest.h>

#include <string>

#include "importers/importers.h"

namespace pelotran {
namespace {

std::string Chosen(const std::string& name) {
  const DispatchRow* row = ChooseImporter(MakeFoundFile("med/", name));
  return row ? row->name : "skipped";
}

TEST(DispatchTest, RowsInOrder) {
  struct Case {
    const char* name;
    const char* importer;
  };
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
  FoundFile f = MakeFoundFile("med/", "PA00012.3B");
  EXPECT_EQ(f.base, "PA00012");
  EXPECT_EQ(f.extension, ".3B");
  EXPECT_EQ(f.path(), "med/PA00012.3B");
  FoundFile none = MakeFoundFile("", "PA00012");
  EXPECT_EQ(none.base, "PA00012");
  EXPECT_EQ(none.extension, "");
}

TEST(DispatchTest, TableHoldsAllEightImporters) {
  ASSERT_EQ(DispatchTable().size(), 8u);
  EXPECT_STREQ(DispatchTable().front().name, "SpinnerImporter");
  EXPECT_STREQ(DispatchTable().back().name, "AnisotropySeriesImporter");
}

}  // namespace
}  // namespace pelotran
