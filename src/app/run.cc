#include "app/run.h"

#include <cctype>
#include <memory>

#include "app/file_search.h"
#include "app/read_ahead.h"
#include "datafile/merge.h"
#include "importers/importers.h"

namespace pelotran {

namespace {

std::string InCase(std::string_view name, int (*to_case)(int)) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(to_case(static_cast<unsigned char>(c)));
  return text;
}

// The notice for a found file that no format takes. The instruments write
// their names in capitals or in small letters, and a format takes only
// those two forms; a name typed or renamed in mixed case (SG1-2A.Sfm) is
// the usual slip, so the notice shows the name a format would take.
NoFormatTakes NoFormatFor(const FoundFile& file) {
  NoFormatTakes notice{file.path(), std::string()};
  for (int (*to_case)(int) : {::toupper, ::tolower}) {
    const std::string name = InCase(file.name, to_case);
    if (ChooseImporter(MakeFoundFile(file.directory, name))) {
      notice.in_taken_case = file.directory + name;
      break;
    }
  }
  return notice;
}

NoFileSelected NoFileSelectedBy(std::string_view mask) {
  NoFileSelected notice{std::string(mask), SplitMask(mask).directory, std::string()};
  if (kMaskSeparators.find('\\') == std::string_view::npos &&
      mask.find('\\') != std::string_view::npos) {
    notice.with_slashes = std::string(mask);
    for (char& c : notice.with_slashes) {
      if (c == '\\') c = '/';
    }
  }
  return notice;
}

}  // namespace

Status RunArchive(FileSystem& fs, std::string_view mask, const std::string& data_file,
                  OutputStream& screen, std::vector<Notice>* notices, RunTally* tally,
                  const RunOptions& options) {
  // The measurement files are listed, read and prepared on threads of their
  // own while the data file is read and indexed here; errors still come in
  // the order of a run that does one thing after the other.
  ReadAhead measurement_files(fs, std::string(mask), ReadAhead::kDefaultBudget,
                              options.read_ahead_threads);
  std::unique_ptr<LockedDataFile> locked;
  PELOTRAN_RETURN_IF_ERROR(fs.OpenDataFile(data_file, &locked));
  Merger merger(locked->TakeContents(), data_file);

  std::vector<FoundFile> files;
  std::vector<Notice> file_notices;
  std::vector<FoundIdentity> ids;
  PELOTRAN_RETURN_IF_ERROR(measurement_files.TakeFiles(&files, &file_notices, &ids));
  tally->listed = true;
  tally->files_found = files.size();
  // Names the mask took but skipped (not 8.3) have their notices already.
  if (files.empty() && file_notices.empty()) file_notices.push_back(NoFileSelectedBy(mask));
  PELOTRAN_RETURN_IF_ERROR(RefuseDataFileAmongMeasurementFiles(ids, locked->Identity(), data_file));
  // A dry run removes nothing either: the leftover stays for the real run.
  if (!options.dry_run) PELOTRAN_RETURN_IF_ERROR(locked->RemoveLeftovers(notices));

  std::vector<Notice> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  for (const FoundFile& file : files) {
    const DispatchRow* row = ChooseImporter(file);
    if (!row) {
      import_notices.push_back(NoFormatFor(file));
      continue;
    }
    const std::size_t changed_before = merger.targets_changed();
    const Status status = measurement_files.Take(file, row->importer)->Merge(context);
    if (merger.targets_changed() != changed_before) ++tally->files_archived;
    PELOTRAN_RETURN_IF_ERROR(status);
    PELOTRAN_RETURN_IF_ERROR(context.screen_status());
  }
  // Counted once, at the end: the distinct sample lines cost a look at
  // every line changed.
  tally->lines_added = merger.lines_added();
  tally->samples = merger.samples_changed();
  PELOTRAN_RETURN_IF_ERROR(screen.Write("\n"));
  PELOTRAN_RETURN_IF_ERROR(screen.Flush());
  std::vector<Notice> replace_notices;
  // A run that changed no line leaves the data file exactly as it was: its
  // line ends, its Ctrl-Z, its time and its inode.
  if (merger.changed() && !options.dry_run) {
    PELOTRAN_RETURN_IF_ERROR(locked->Replace(
        [&merger](OutputStream& out) { return merger.WriteTo(out); }, &replace_notices));
    tally->data_file_updated = true;
  }

  notices->insert(notices->end(), file_notices.begin(), file_notices.end());
  notices->insert(notices->end(), merger.notices().begin(), merger.notices().end());
  notices->insert(notices->end(), import_notices.begin(), import_notices.end());
  notices->insert(notices->end(), replace_notices.begin(), replace_notices.end());
  return Status::Ok();
}

}  // namespace pelotran
