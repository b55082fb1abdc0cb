#pragma once

// The importers of the eight instrument formats and the table that chooses
// one for each found file.
//
// Every importer is one object of two steps:
//   prepare  makes what the file says (decoded values, the formatted texts
//            and result lines) from nothing but the file's bytes;
//   merge    runs the file's merge passes against the data file, writes the
//            screen and gives the notices, using what prepare made.
// The run decides when prepare runs (ahead, on another thread, or at the
// moment merge first asks for it); an importer cannot tell the difference.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

/// What an importer's merge works with: the working copy of the data file,
/// the measurement files, the screen and the notices shown after the run.
class ImportContext {
 public:
  ImportContext(Merger& merger, FileSystem& fs, OutputStream& screen, std::vector<Notice>& notices)
      : merger_(merger), fs_(fs), screen_(screen), notices_(notices) {}

  Merger& merger() { return merger_; }
  FileSystem& fs() { return fs_; }

  /// Writes progress to standard output. A failing write is kept and
  /// reported by screen_status(): the run checks it after every file.
  void Print(std::string_view text);
  const Status& screen_status() const { return screen_status_; }

  /// Gives the one notice a pass's outcome calls for, if any, naming the
  /// measurement as `source` (the found name, or "SAMPLE em FILE"): that no
  /// sample line has the key; that the lines with the key were measured
  /// already; that the waiting lines were left for their layout, whether or
  /// not other lines took the measurement.
  void ReportPass(std::string_view source, const PassRequest& request, const PassOutcome& outcome);

  /// Adds any other notice for standard error after the run.
  void AddNotice(Notice notice) { notices_.push_back(std::move(notice)); }

 private:
  Merger& merger_;
  FileSystem& fs_;
  OutputStream& screen_;
  std::vector<Notice>& notices_;
  Status screen_status_;
};

/// What a file's merge gets of its preparation: made once, either before
/// the merge or the first time the merge asks for it. Asking reads the file
/// when nothing was made ahead, so a file that no sample line needs is never
/// read and cannot fail the run; every later target gets the same result.
template <typename Prepared>
class Preparation {
 public:
  /// The preparation; a failing read of the file is the error.
  virtual Status Get(const Prepared** out) = 0;

 protected:
  ~Preparation() = default;
};

/// One file's import by its format's importer, as the run drives it.
class FileImport {
 public:
  virtual ~FileImport() = default;
  /// Prepares the file from its bytes. Uses nothing else, so it may run on
  /// another thread, before Merge; at most once.
  virtual void Prepare(std::string bytes) = 0;
  /// Runs the file's merge. Without Prepare, the file is read through the
  /// context's file system and prepared when the merge first asks.
  virtual Status Merge(ImportContext& context) = 0;
};

/// An instrument format's importer: starts the import of a file it takes.
class Importer {
 public:
  virtual ~Importer() = default;
  virtual std::unique_ptr<FileImport> Start(const FoundFile& file) const = 0;
};

/// The importer made of a format class `Format`, which gives
///   using Prepared = ...;
///   static Prepared Prepare(const FoundFile& file, std::string bytes);
///   static Status Merge(const FoundFile& file, Preparation<Prepared>& prepared,
///                       ImportContext& context);
template <typename Format>
class ImporterOf final : public Importer {
 public:
  using Prepared = typename Format::Prepared;

  std::unique_ptr<FileImport> Start(const FoundFile& file) const override {
    return std::make_unique<Import>(file);
  }

 private:
  class Import final : public FileImport, private Preparation<Prepared> {
   public:
    explicit Import(FoundFile file) : file_(std::move(file)) {}

    void Prepare(std::string bytes) override {
      prepared_.emplace(Format::Prepare(file_, std::move(bytes)));
    }

    Status Merge(ImportContext& context) override {
      context_ = &context;
      Status status = Format::Merge(file_, *this, context);
      context_ = nullptr;
      return status;
    }

   private:
    Status Get(const Prepared** out) override {
      if (!prepared_) {
        std::string bytes;
        PELOTRAN_RETURN_IF_ERROR(context_->fs().ReadFile(file_.path(), &bytes));
        Prepare(std::move(bytes));
      }
      *out = &*prepared_;
      return Status::Ok();
    }

    const FoundFile file_;
    std::optional<Prepared> prepared_;
    ImportContext* context_ = nullptr;
  };
};

/// One row of the dispatch table: the files it takes and their importer.
struct DispatchRow {
  const char* name;  ///< the format's name, for messages and tests
  bool (*takes)(const FoundFile& file);
  const Importer& importer;
};

/// The dispatch table in the order its rows are tried.
const std::vector<DispatchRow>& DispatchTable();

/// The first row whose condition holds for `file`, or null: a file that no
/// row takes is skipped.
const DispatchRow* ChooseImporter(const FoundFile& file);

/// MOLSPIN (.sfm) and SCHONSTEDT (.sch) spinner magnetometer files.
const Importer& SpinnerImporter();
/// Printer listings (.prn).
const Importer& PrnImporter();
/// Listings of the second kind (.dim).
const Importer& DimImporter();
/// Cryogenic magnetometer files (no extension or one of one or two characters).
const Importer& CryogenicImporter();
/// DIGICO magnetometer files (.rem).
const Importer& DigicoImporter();
/// MINISEP susceptibility and anisotropy files (.sus).
const Importer& MinisepImporter();
/// Susceptibility series (names beginning MS).
const Importer& SusceptibilitySeriesImporter();
/// Anisotropy series (names beginning AMS).
const Importer& AnisotropySeriesImporter();

}  // namespace pelotran
