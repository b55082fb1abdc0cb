/*
 * Sorts found files to their importers and passes a run's progress and notices on. MakeFoundFile
 * splits the name first, because the tests behind ChooseImporter look only at the name and
 * extension, not at the file's bytes. The first test that holds decides. During a merge, Print and
 * ReportPass then work on the context's screen status and notice list.
 */
#include "importers/importers.h"

namespace pelotran {

namespace {

// Extensions and prefixes are recognised in their all-lower-case and
// all-upper-case forms only: the instruments write one or the other.
bool ExtensionIs(const FoundFile& f, std::string_view lower, std::string_view upper) {
  return f.extension == lower || f.extension == upper;
}
bool NameStarts(const FoundFile& f, std::string_view lower, std::string_view upper) {
  // For a name shorter than the prefix, substr gives what there is, and the comparison fails.
  std::string_view head = std::string_view(f.name).substr(0, lower.size());
  return head == lower || head == upper;
}

bool IsSpinner(const FoundFile& f) {
  return ExtensionIs(f, ".sfm", ".SFM") || ExtensionIs(f, ".sch", ".SCH");
}
bool IsPrn(const FoundFile& f) { return ExtensionIs(f, ".prn", ".PRN"); }
bool IsDim(const FoundFile& f) { return ExtensionIs(f, ".dim", ".DIM"); }
// No extension, a bare dot, or a dot and one or two characters.
bool IsCryogenic(const FoundFile& f) { return f.extension.size() <= 3; }
bool IsDigico(const FoundFile& f) { return ExtensionIs(f, ".rem", ".REM"); }
bool IsMinisep(const FoundFile& f) { return ExtensionIs(f, ".sus", ".SUS"); }
bool IsSusceptibilitySeries(const FoundFile& f) { return NameStarts(f, "ms", "MS"); }
// AMS does not begin with MS, so this test and the one above cannot both hold.
bool IsAnisotropySeries(const FoundFile& f) { return NameStarts(f, "ams", "AMS"); }

}  // namespace

FoundFile MakeFoundFile(std::string directory, std::string name) {
  FoundFile f;
  f.directory = std::move(directory);
  f.name = std::move(name);
  // The first dot counts: AB.1.SFM gets the extension .1.SFM, which none of the extension tests
  // accept.
  std::size_t dot = f.name.find('.');
  f.base = f.name.substr(0, dot);
  // Without a dot, substr(npos) would throw, so the extension stays empty.
  if (dot != std::string::npos) f.extension = f.name.substr(dot);
  return f;
}

// The order of the rows matters: AMS01.SUS goes to the MINISEP row, and MS01, having no extension,
// to the cryogenic row, before their prefixes are tried.
const std::vector<DispatchRow>& DispatchTable() {
  static const std::vector<DispatchRow> table = {
      {"SpinnerImporter", IsSpinner, SpinnerImporter()},
      {"PrnImporter", IsPrn, PrnImporter()},
      {"DimImporter", IsDim, DimImporter()},
      {"CryogenicImporter", IsCryogenic, CryogenicImporter()},
      {"DigicoImporter", IsDigico, DigicoImporter()},
      {"MinisepImporter", IsMinisep, MinisepImporter()},
      {"SusceptibilitySeriesImporter", IsSusceptibilitySeries, SusceptibilitySeriesImporter()},
      {"AnisotropySeriesImporter", IsAnisotropySeries, AnisotropySeriesImporter()},
  };
  return table;
}

const DispatchRow* ChooseImporter(const FoundFile& file) {
  for (const DispatchRow& row : DispatchTable()) {
    if (row.takes(file)) return &row;
  }
  return nullptr;
}

void ImportContext::Print(std::string_view text) {
  // After a failed write later texts are dropped, so the first error is kept.
  if (!screen_status_.ok()) return;
  screen_status_ = screen_.Write(text);
}

void ImportContext::ReportPass(std::string_view source, const PassRequest& request,
                               const PassOutcome& outcome) {
  const std::string& data_file = merger_.display_name();
  // Lines left for their layout are what the technician can mend; they are
  // told first, whatever else the pass found.
  if (!outcome.out_of_layout_lines.empty()) {
    notices_.push_back(LinesOutOfLayout{std::string(source), data_file, outcome.out_of_layout_lines,
                                        request.placeholder_field, outcome.merged > 0});
  } else if (outcome.merged > 0) {
    // One merged line is enough for silence, even if other lines were measured already.
    return;
  } else if (!outcome.measured_lines.empty()) {
    notices_.push_back(SampleMeasuredAlready{std::string(source), data_file, outcome.measured_lines,
                                             request.placeholder_field});
  } else {
    notices_.push_back(SampleNotInDataFile{std::string(source), data_file, request.key.collection,
                                           request.key.block, request.key.sample});
  }
}

}  // namespace pelotran
