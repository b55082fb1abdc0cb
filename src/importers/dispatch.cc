#include "importers/importers.h"

namespace pelotran {

namespace {

// Extensions and prefixes are recognised in their all-lower-case and
// all-upper-case forms only: the instruments write one or the other.
bool ExtensionIs(const FoundFile& f, std::string_view lower, std::string_view upper) {
  return f.extension == lower || f.extension == upper;
}
bool NameStarts(const FoundFile& f, std::string_view lower, std::string_view upper) {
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
bool IsAnisotropySeries(const FoundFile& f) { return NameStarts(f, "ams", "AMS"); }

}  // namespace

FoundFile MakeFoundFile(std::string directory, std::string name) {
  FoundFile f;
  f.directory = std::move(directory);
  f.name = std::move(name);
  std::size_t dot = f.name.find('.');
  f.base = f.name.substr(0, dot);
  if (dot != std::string::npos) f.extension = f.name.substr(dot);
  return f;
}

const std::vector<DispatchRow>& DispatchTable() {
  static const std::vector<DispatchRow> table = {
      {"ImportSpinnerFile", IsSpinner, ImportSpinnerFile, PrepareSpinnerFile},
      {"ImportPrnListing", IsPrn, ImportPrnListing, PreparePrnListing},
      {"ImportDimListing", IsDim, ImportDimListing, PrepareDimListing},
      {"ImportCryogenicFile", IsCryogenic, ImportCryogenicFile, PrepareCryogenicFile},
      {"ImportDigicoFile", IsDigico, ImportDigicoFile, PrepareDigicoFile},
      {"ImportMinisepFile", IsMinisep, ImportMinisepFile, PrepareMinisepFile},
      {"ImportSusceptibilitySeries", IsSusceptibilitySeries, ImportSusceptibilitySeries,
       PrepareSusceptibilitySeries},
      {"ImportAnisotropySeries", IsAnisotropySeries, ImportAnisotropySeries,
       PrepareAnisotropySeries},
  };
  return table;
}

const DispatchRow* ChooseImporter(const FoundFile& file) {
  for (const DispatchRow& row : DispatchTable()) {
    if (row.matches(file)) return &row;
  }
  return nullptr;
}

Status ImportContext::TakeOrPrepare(const FoundFile& file, Preparer prepare,
                                    std::unique_ptr<PreparedFile>* out) {
  if (prepared_) *out = prepared_->TakePrepared(file, prepare);
  if (*out) return Status::Ok();
  std::string contents;
  PELOTRAN_RETURN_IF_ERROR(fs_.ReadFile(file.path(), &contents));
  *out = prepare(file, std::move(contents));
  return Status::Ok();
}

void ImportContext::Print(std::string_view text) {
  if (!screen_status_.ok()) return;
  screen_status_ = screen_.Write(text);
}

void ImportContext::NothingMerged(std::string_view what) {
  std::string notice = "PELOTRAN: aviso: nada arquivado de ";
  notice += what;
  notice += " (amostra nao encontrada ou ja medida)";
  notices_.push_back(std::move(notice));
}

}  // namespace pelotran
