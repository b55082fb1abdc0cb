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
      {"ab12-3a.sfm", "ImportSpinnerFile"},
      {"AB12-3A.SFM", "ImportSpinnerFile"},
      {"AB12-3A.sch", "ImportSpinnerFile"},
      {"AB12-3A.SCH", "ImportSpinnerFile"},
      {"AB12-3A.Sfm", "skipped"},  // mixed case is never recognised
      {"AB12-3A.prn", "ImportPrnListing"},
      {"AB12-3A.PRN", "ImportPrnListing"},
      {"AB12-3A.Prn", "skipped"},
      {"AB12-3A.dim", "ImportDimListing"},
      {"AB12-3A.DIM", "ImportDimListing"},
      {"AB12-3A", "ImportCryogenicFile"},   // no extension
      {"AB12-3A.", "ImportCryogenicFile"},  // a bare dot
      {"AB12-3A.1", "ImportCryogenicFile"},
      {"AB12-3A.12", "ImportCryogenicFile"},
      {"AB12-3A.123", "skipped"},
      {"LOTE.rem", "ImportDigicoFile"},
      {"LOTE.REM", "ImportDigicoFile"},
      {"LOTE.sus", "ImportMinisepFile"},
      {"LOTE.SUS", "ImportMinisepFile"},
      {"MS0001.TXT", "ImportSusceptibilitySeries"},
      {"ms0001.txt", "ImportSusceptibilitySeries"},
      {"Ms0001.TXT", "skipped"},
      {"AMS0001.DAT", "ImportAnisotropySeries"},
      {"ams0001.dat", "ImportAnisotropySeries"},
      {"AmS0001.DAT", "skipped"},
      {"AMXY.003", "skipped"},
      // The extension rows come first.
      {"MS0001.SUS", "ImportMinisepFile"},
      {"MS0001", "ImportCryogenicFile"},
      {"MSAB.01", "ImportCryogenicFile"},
      {"MS0001.sfm", "ImportSpinnerFile"},
      {"AMS01.REM", "ImportDigicoFile"},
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
  EXPECT_STREQ(DispatchTable().front().name, "ImportSpinnerFile");
  EXPECT_STREQ(DispatchTable().back().name, "ImportAnisotropySeries");
}

}  // namespace
}  // namespace pelotran
