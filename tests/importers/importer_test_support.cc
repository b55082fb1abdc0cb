#include "importer_test_support.h"

#include <cstring>

#include "app/messages.h"
#include "datafile/merge.h"

namespace pelotran::testing_support {

Status MemoryFileSystem::ReadFile(const std::string& path, std::string* contents) {
  ++reads[path];
  auto error = errors.find(path);
  if (error != errors.end()) return error->second;
  auto it = files.find(path);
  if (it == files.end()) return Status::Error(kErrFileNotFound, path);
  *contents = it->second;
  return Status::Ok();
}

Status MemoryFileSystem::ListDirectory(const std::string& dir, std::vector<DirEntry>* entries) {
  entries->clear();
  for (const auto& [path, bytes] : files) {
    if (path.rfind(dir, 0) == 0 && path.find('/', dir.size()) == std::string::npos) {
      entries->push_back({path.substr(dir.size()), true});
    }
  }
  return Status::Ok();
}

Status MemoryFileSystem::OpenDataFile(const std::string& path, std::unique_ptr<LockedDataFile>*) {
  return Status::Error(kErrAccessDenied, path);
}

ImportRun RunImporter(const Importer& importer, const std::string& directory,
                      const std::string& name, const std::string& data_file, MemoryFileSystem& fs) {
  Merger merger(data_file, "dados.txt");
  StringOutput screen;
  std::vector<Notice> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  fs.reads.clear();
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
  run.reads = fs.reads;
  return run;
}

}  // namespace pelotran::testing_support
