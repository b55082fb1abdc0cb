#include "importer_test_support.h"

#include <cstring>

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
  return Status::Error(kErrAccessDenied, path, "not available in memory");
}

ImportRun RunImporter(Importer import, const std::string& directory, const std::string& name,
                      const std::string& data_file, MemoryFileSystem& fs) {
  Merger merger(data_file, "dados.txt");
  StringOutput screen;
  std::vector<std::string> import_notices;
  ImportContext context(merger, fs, screen, import_notices);
  fs.reads.clear();
  ImportRun run;
  run.status = import(MakeFoundFile(directory, name), context);
  if (run.status.ok()) run.status = context.screen_status();
  StringOutput out;
  Status written = merger.WriteTo(out);
  if (!written.ok() && run.status.ok()) run.status = written;
  run.data_file = out.text();
  run.screen = screen.text();
  run.notices = merger.notices();
  run.notices.insert(run.notices.end(), import_notices.begin(), import_notices.end());
  run.reads = fs.reads;
  return run;
}

void PutU8(std::string* out, unsigned value) { out->push_back(static_cast<char>(value & 0xFF)); }

void PutI16(std::string* out, int value) {
  auto v = static_cast<std::uint16_t>(value);
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

void PutI32(std::string* out, long value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutSingle(std::string* out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutChars(std::string* out, const std::string& text, std::size_t size, char fill) {
  std::string field = text.substr(0, size);
  field.resize(size, fill);
  out->append(field);
}

}  // namespace pelotran::testing_support
