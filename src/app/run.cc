#include "app/run.h"

#include <memory>

#include "app/file_search.h"
#include "app/read_ahead.h"
#include "datafile/merge.h"
#include "importers/importers.h"

namespace pelotran {

Status RunArchive(FileSystem& fs, std::string_view mask, const std::string& data_file,
                  OutputStream& screen, std::vector<Notice>* notices, int read_ahead_threads) {
  // The measurement files are listed, read and prepared on threads of their
  // own while the data file is read and indexed here; errors still come in
  // the order of a run that does one thing after the other.
  ReadAhead measurement_files(fs, std::string(mask), ReadAhead::kDefaultBudget, read_ahead_threads);
  std::unique_ptr<LockedDataFile> locked;
  PELOTRAN_RETURN_IF_ERROR(fs.OpenDataFile(data_file, &locked));
  Merger merger(locked->TakeContents(), data_file);

  std::vector<FoundFile> files;
  std::vector<Notice> file_notices;
  std::vector<FoundIdentity> ids;
  PELOTRAN_RETURN_IF_ERROR(measurement_files.TakeFiles(&files, &file_notices, &ids));
  PELOTRAN_RETURN_IF_ERROR(RefuseDataFileAmongMeasurementFiles(ids, locked->Identity(), data_file));
  PELOTRAN_RETURN_IF_ERROR(locked->RemoveLeftovers(notices));

  std::vector<Notice> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  for (const FoundFile& file : files) {
    const DispatchRow* row = ChooseImporter(file);
    if (!row) continue;
    PELOTRAN_RETURN_IF_ERROR(measurement_files.Take(file, row->importer)->Merge(context));
    PELOTRAN_RETURN_IF_ERROR(context.screen_status());
  }
  PELOTRAN_RETURN_IF_ERROR(screen.Write("\n"));
  PELOTRAN_RETURN_IF_ERROR(screen.Flush());
  std::vector<Notice> replace_notices;
  // A run that changed no line leaves the data file exactly as it was: its
  // line ends, its Ctrl-Z, its time and its inode.
  if (merger.changed()) {
    PELOTRAN_RETURN_IF_ERROR(locked->Replace(
        [&merger](OutputStream& out) { return merger.WriteTo(out); }, &replace_notices));
  }

  notices->insert(notices->end(), file_notices.begin(), file_notices.end());
  notices->insert(notices->end(), merger.notices().begin(), merger.notices().end());
  notices->insert(notices->end(), import_notices.begin(), import_notices.end());
  notices->insert(notices->end(), replace_notices.begin(), replace_notices.end());
  return Status::Ok();
}

}  // namespace pelotran
