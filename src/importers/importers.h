#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafile/merge.h"
#include "platform/file_system.h"
#include "platform/output.h"
#include "platform/status.h"

namespace pelotran {

/// A measurement file found by the directory search.
struct FoundFile {
  std::string directory;  ///< the mask's directory part with its separator, or empty
  std::string name;       ///< the name as the directory lists it, e.g. AB12-3A.SFM
  std::string base;       ///< the name before its first dot
  std::string extension;  ///< the name from its first dot on, dot included; may be empty
  std::string path() const { return directory + name; }
};

/// Splits a found name into base name and extension.
FoundFile MakeFoundFile(std::string directory, std::string name);

/// What an importer works with: the working copy of the data file, the
/// measurement files, the screen and the notices shown after the run.
class ImportContext {
 public:
  ImportContext(Merger& merger, FileSystem& fs, OutputStream& screen,
                std::vector<std::string>& notices)
      : merger_(merger), fs_(fs), screen_(screen), notices_(notices) {}

  Merger& merger() { return merger_; }
  FileSystem& fs() { return fs_; }

  /// Writes progress to standard output. A failing write is kept and
  /// reported by screen_status(): the run checks it after every file.
  void Print(std::string_view text);
  const Status& screen_status() const { return screen_status_; }

  /// Notes, for standard error after the run, that `what` (a file, or a
  /// sample of a file) merged nothing.
  void NothingMerged(std::string_view what);

  /// Adds any other notice line for standard error after the run.
  void Notice(std::string line) { notices_.push_back(std::move(line)); }

 private:
  Merger& merger_;
  FileSystem& fs_;
  OutputStream& screen_;
  std::vector<std::string>& notices_;
  Status screen_status_;
};

using Importer = Status (*)(const FoundFile& file, ImportContext& context);

/// One row of the dispatch table.
struct DispatchRow {
  const char* name;  ///< the importer's routine name, for messages and tests
  bool (*matches)(const FoundFile& file);
  Importer import;
};

/// The dispatch table in the order its rows are tried.
const std::vector<DispatchRow>& DispatchTable();

/// The first row whose condition holds for `file`, or null: a file that no
/// row takes is skipped.
const DispatchRow* ChooseImporter(const FoundFile& file);

/// MOLSPIN (.sfm) and SCHONSTEDT (.sch) spinner magnetometer files.
Status ImportSpinnerFile(const FoundFile& file, ImportContext& context);
/// Printer listings (.prn).
Status ImportPrnListing(const FoundFile& file, ImportContext& context);
/// Listings of the second kind (.dim).
Status ImportDimListing(const FoundFile& file, ImportContext& context);
/// Cryogenic magnetometer files (no extension or one of one or two characters).
Status ImportCryogenicFile(const FoundFile& file, ImportContext& context);
/// DIGICO magnetometer files (.rem).
Status ImportDigicoFile(const FoundFile& file, ImportContext& context);
/// MINISEP susceptibility and anisotropy files (.sus).
Status ImportMinisepFile(const FoundFile& file, ImportContext& context);
/// Susceptibility series (names beginning MS).
Status ImportSusceptibilitySeries(const FoundFile& file, ImportContext& context);
/// Anisotropy series (names beginning AMS).
Status ImportAnisotropySeries(const FoundFile& file, ImportContext& context);

}  // namespace pelotran
