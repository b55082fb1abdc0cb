#include "app/file_search.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace pelotran {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A letter of the pattern takes the same letter of either case; every other
// byte, those above 127 too, only itself.
bool SameCharacter(char p, char s) { return Upper(p) == Upper(s); }

bool OnlyWildcards(std::string_view p) {
  return p.find_first_not_of("*?") == std::string_view::npos;
}

// The command prompt's rules for 8.3 names. Whether pattern position i
// matches the rest of the name from position j is worked out once for each
// pair, from the end backwards: a '*' can try every split without the
// search ever growing exponential. '?' and '.' take no choice: a '?' takes
// the next character unless the name has none before its dot or its end,
// where it takes nothing; a '.' takes the name's dot, or the end of a name
// that has none when only wildcards follow it.
bool Match(std::string_view p, std::string_view s) {
  const std::size_t columns = s.size() + 1;
  // matches[i * columns + j]: p.substr(i) matches s.substr(j).
  std::vector<char> matches((p.size() + 1) * columns, 0);
  matches[p.size() * columns + s.size()] = 1;
  const bool name_has_dot = s.find('.') != std::string_view::npos;
  for (std::size_t i = p.size(); i-- > 0;) {
    const bool dot_may_end = p[i] == '.' && !name_has_dot && OnlyWildcards(p.substr(i + 1));
    for (std::size_t j = s.size() + 1; j-- > 0;) {
      const bool at_end = j == s.size();
      bool m = false;
      switch (p[i]) {
        case '*':
          m = matches[(i + 1) * columns + j] || (!at_end && matches[i * columns + j + 1]);
          break;
        case '?':
          if (at_end || s[j] == '.') {
            m = matches[(i + 1) * columns + j];
          } else {
            m = matches[(i + 1) * columns + j + 1];
          }
          break;
        case '.':
          if (at_end) {
            m = dot_may_end;
          } else {
            m = s[j] == '.' && matches[(i + 1) * columns + j + 1];
          }
          break;
        default:
          m = !at_end && SameCharacter(p[i], s[j]) && matches[(i + 1) * columns + j + 1];
          break;
      }
      matches[i * columns + j] = m;
    }
  }
  return matches[0];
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
  return Match(pattern, name);
}

bool NameOrderLess(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return static_cast<unsigned char>(Upper(c)); };
  const auto raw = [](char c) { return static_cast<unsigned char>(c); };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return raw(a[i]) < raw(b[i]);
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
  if (Status listed = fs.ListDirectory(m.directory, &entries); !listed.ok()) {
    // The directory could not be opened: the error names the mask the
    // technician typed and the directory in it.
    if (listed.directory()) {
      return Status::Error(listed.number(), std::string(mask), listed.cause(), listed.system_code())
          .InDirectory(*listed.directory());
    }
    return listed;
  }
  // Directories list their names in an order of their own (a hash on ext4,
  // creation order elsewhere), and the order of the files decides the order
  // of the lines inserted under one sample and of the screen output.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return NameOrderLess(a.name, b.name); });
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

std::vector<FoundIdentity> IdentifyFiles(FileSystem& fs, const std::vector<FoundFile>& files) {
  std::vector<FoundIdentity> ids(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    ids[i].status = fs.Identity(files[i].path(), &ids[i].id);
  }
  return ids;
}

Status RefuseDataFileAmongMeasurementFiles(const std::vector<FoundIdentity>& ids,
                                           const FileId& data_file_id,
                                           const std::string& data_file) {
  for (const FoundIdentity& found : ids) {
    // Gone since it was listed: not the data file, which the run holds.
    if (found.status.number() == kErrFileNotFound) continue;
    PELOTRAN_RETURN_IF_ERROR(found.status);
    if (found.id == data_file_id) return Status::Error(kErrDataFileIsMeasurementFile, data_file);
  }
  return Status::Ok();
}

}  // namespace pelotran
