#pragma once

#include <memory>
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

/// What an importer makes of a file's bytes before it merges anything: the
/// decoding and formatting that needs neither the data file nor the screen,
/// so that it can be done on another thread while earlier files are merged.
/// An error found on the way is kept in it and reported where the importer
/// would have met it.
class PreparedFile {
 public:
  virtual ~PreparedFile() = default;
};

/// Prepares a file from its bytes. It uses nothing but its arguments.
using Preparer = std::unique_ptr<PreparedFile> (*)(const FoundFile& file, std::string contents);

/// Files prepared ahead of their importers.
class PreparedFiles {
 public:
  virtual ~PreparedFiles() = default;
  /// What `prepare` made of `file`, handed over once; null when the file was
  /// not prepared so (the importer then reads and prepares it itself).
  virtual std::unique_ptr<PreparedFile> TakePrepared(const FoundFile& file, Preparer prepare) = 0;
};

/// What an importer works with: the working copy of the data file, the
/// measurement files, the screen and the notices shown after the run.
class ImportContext {
 public:
  ImportContext(Merger& merger, FileSystem& fs, OutputStream& screen,
                std::vector<std::string>& notices, PreparedFiles* prepared = nullptr)
      : merger_(merger), fs_(fs), screen_(screen), notices_(notices), prepared_(prepared) {}

  Merger& merger() { return merger_; }
  FileSystem& fs() { return fs_; }

  /// `file` as `prepare` makes it: prepared ahead, or read and prepared now
  /// (a failing read is the error). `Prepared` is the type `prepare` makes.
  template <typename Prepared>
  Status Prepare(const FoundFile& file, Preparer prepare, std::unique_ptr<Prepared>* out) {
    std::unique_ptr<PreparedFile> made;
    PELOTRAN_RETURN_IF_ERROR(TakeOrPrepare(file, prepare, &made));
    out->reset(static_cast<Prepared*>(made.release()));
    return Status::Ok();
  }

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
  Status TakeOrPrepare(const FoundFile& file, Preparer prepare, std::unique_ptr<PreparedFile>* out);

  Merger& merger_;
  FileSystem& fs_;
  OutputStream& screen_;
  std::vector<std::string>& notices_;
  PreparedFiles* prepared_;
  Status screen_status_;
};

using Importer = Status (*)(const FoundFile& file, ImportContext& context);

/// One row of the dispatch table.
struct DispatchRow {
  const char* name;  ///< the importer's routine name, for messages and tests
  bool (*matches)(const FoundFile& file);
  Importer import;
  /// How the importer prepares a file (see PreparedFile), or null.
  Preparer prepare = nullptr;
};

/// The dispatch table in the order its rows are tried.
const std::vector<DispatchRow>& DispatchTable();

/// The first row whose condition holds for `file`, or null: a file that no
/// row takes is skipped.
const DispatchRow* ChooseImporter(const FoundFile& file);

/// MOLSPIN (.sfm) and SCHONSTEDT (.sch) spinner magnetometer files.
Status ImportSpinnerFile(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareSpinnerFile(const FoundFile& file, std::string contents);
/// Printer listings (.prn).
Status ImportPrnListing(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PreparePrnListing(const FoundFile& file, std::string contents);
/// Listings of the second kind (.dim).
Status ImportDimListing(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareDimListing(const FoundFile& file, std::string contents);
/// Cryogenic magnetometer files (no extension or one of one or two characters).
Status ImportCryogenicFile(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareCryogenicFile(const FoundFile& file, std::string contents);
/// DIGICO magnetometer files (.rem).
Status ImportDigicoFile(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareDigicoFile(const FoundFile& file, std::string contents);
/// MINISEP susceptibility and anisotropy files (.sus).
Status ImportMinisepFile(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareMinisepFile(const FoundFile& file, std::string contents);
/// Susceptibility series (names beginning MS).
Status ImportSusceptibilitySeries(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareSusceptibilitySeries(const FoundFile& file,
                                                          std::string contents);
/// Anisotropy series (names beginning AMS).
Status ImportAnisotropySeries(const FoundFile& file, ImportContext& context);
std::unique_ptr<PreparedFile> PrepareAnisotropySeries(const FoundFile& file, std::string contents);

}  // namespace pelotran
