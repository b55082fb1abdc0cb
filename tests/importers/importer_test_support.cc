#include "importer_test_support.h"

#include "app/messages.h"
#include "datafile/merge.h"

namespace pelotran::testing_support {

ImportRun RunImporter(const Importer& importer, const std::string& directory,
                      const std::string& name, const std::string& data_file, MemoryFileSystem& fs) {
  Merger merger(data_file, "dados.txt");
  StringOutput screen;
  std::vector<Notice> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  fs.ClearReads();
  ImportRun run;
  run.status = importer.Start(MakeFoundFile(directory, name))->Merge(context);
  if (run.status.ok()) run.status = context.screen_status();
  StringOutput out;
  Status written = merger.WriteTo(out);
  if (!written.ok() && run.status.ok()) run.status = written;
  run.data_file = out.text();
  run.screen = screen.text();
  for (const Notice& notice : merger.notices()) run.notices.push_back(NoticeLine(notice));
  for (const Notice& notice : import_notices) run.notices.push_back(NoticeLine(notice));
  run.reads = fs.reads();
  return run;
}

}  // namespace pelotran::testing_support
