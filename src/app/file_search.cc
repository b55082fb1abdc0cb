#include "app/file_search.h"

namespace pelotran {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative glob with backtracking to the last '*': linear in practice and
// never exponential.
bool Glob(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0;
  std::size_t star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && Lower(p[pi]) == Lower(s[si])))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

Mask SplitMask(std::string_view mask, std::string_view separators) {
  Mask m;
  std::size_t slash = mask.find_last_of(separators);
  if (slash == std::string_view::npos) {
    m.pattern = std::string(mask);
  } else {
    m.directory = std::string(mask.substr(0, slash + 1));
    m.pattern = std::string(mask.substr(slash + 1));
  }
  return m;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (Glob(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

bool FitsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return ext.size() <= 3 && ext.find('.') == std::string_view::npos;
}

Status FindMeasurementFiles(FileSystem& fs, std::string_view mask, std::vector<FoundFile>* files,
                            std::vector<Notice>* notices) {
  files->clear();
  Mask m = SplitMask(mask);
  if (m.pattern.empty()) return Status::Ok();
  std::vector<DirEntry> entries;
  PELOTRAN_RETURN_IF_ERROR(fs.ListDirectory(m.directory, &entries));
  for (const DirEntry& entry : entries) {
    if (entry.name.empty() || entry.name[0] == '.') continue;
    if (!entry.regular_file || !MatchesPattern(m.pattern, entry.name)) continue;
    if (!FitsShortName(entry.name)) {
      notices->push_back(NameNot83{m.directory + entry.name});
      continue;
    }
    files->push_back(MakeFoundFile(m.directory, entry.name));
  }
  return Status::Ok();
}

Status RefuseDataFileAmongMeasurementFiles(FileSystem& fs, const std::vector<FoundFile>& files,
                                           const FileId& data_file_id,
                                           const std::string& data_file) {
  for (const FoundFile& file : files) {
    FileId id;
    Status status = fs.Identity(file.path(), &id);
    // Gone since it was listed: not the data file, which the run holds.
    if (status.number() == kErrFileNotFound) continue;
    PELOTRAN_RETURN_IF_ERROR(status);
    if (id == data_file_id) return Status::Error(kErrDataFileIsMeasurementFile, data_file);
  }
  return Status::Ok();
}

}  // namespace pelotran
