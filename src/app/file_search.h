#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "importers/importers.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace pelotran {

/// A mask split into the directory to search (with its trailing separator,
/// or empty for the current directory) and the pattern of file names.
struct Mask {
  std::string directory;
  std::string pattern;
};

/// The characters that end a mask's directory part on this system: '/' on
/// POSIX systems; on Windows also the backslash and the ':' of a drive ("A:*.SFM" is
/// the current directory of drive A:).
#ifdef _WIN32
inline constexpr std::string_view kMaskSeparators = "\\/:";
#else
inline constexpr std::string_view kMaskSeparators = "/";
#endif

/// The directory part ends at the last of `separators`; it keeps that
/// separator, so that the directory followed by a file name is a path.
Mask SplitMask(std::string_view mask, std::string_view separators = kMaskSeparators);

/// Matches a file name against a pattern as the DOS and Windows command
/// prompt matches 8.3 names, one byte a character: '*' matches any run of
/// characters (also none); '?' matches one character other than a dot, or
/// nothing where the name has no further character before its dot or its
/// end ("PA00012.??" takes PA00012.7, PA00012.3B and PA00012; "AB?.SFM"
/// takes AB.SFM); a '.' followed only by '*' and '?' (or by nothing) also
/// matches the end of a name without a dot ("*." takes the names without a
/// dot, "*.*" every name). Everything else is literal; ASCII letters compare
/// without regard to case, other bytes exactly. An empty pattern matches
/// nothing.
bool MatchesPattern(std::string_view pattern, std::string_view name);

/// The order in which found files are taken: the names' bytes compared with
/// ASCII a-z read as A-Z ("ab12-3a.dim" before "AB12-3B.DIM", "Z" before
/// "_"), ties broken by the raw bytes ("AB.SFM" before "ab.sfm"); a name
/// comes before the longer names it begins. NTFS lists names so; the same
/// session thus gives the same bytes on every file system.
bool NameOrderLess(std::string_view a, std::string_view b);

/// True for a name of the instruments' 8.3 form: a base name of 1 to 8
/// characters, at most one dot, at most 3 characters after it.
bool FitsShortName(std::string_view name);

/// The regular files of the mask's directory whose names match, in
/// NameOrderLess order whatever the directory's own order. Names starting with '.' are never taken;
/// a matching name that does not fit 8.3 is skipped with a notice.
Status FindMeasurementFiles(FileSystem& fs, std::string_view mask, std::vector<FoundFile>* files,
                            std::vector<Notice>* notices);

/// What the file system says each found file is (links followed): its
/// identity, or the error asking it gave. Asked right after the listing, on
/// the thread that lists, so that the run's own thread only compares.
struct FoundIdentity {
  Status status;
  FileId id;
};
std::vector<FoundIdentity> IdentifyFiles(FileSystem& fs, const std::vector<FoundFile>& files);

/// Error 1 naming `data_file` when one of the found files is the data file
/// itself (the same file, however the two paths are spelt: a link, "./",
/// ".."), as when the data file is kept among the measurement files, or an
/// instrument file is given as the data file. Merging a data file into
/// itself would archive its own lines as measurements. `ids` are the found
/// files' identities (IdentifyFiles). A file gone since it was listed is
/// none; any other error asking a file stops the run.
Status RefuseDataFileAmongMeasurementFiles(const std::vector<FoundIdentity>& ids,
                                           const FileId& data_file_id,
                                           const std::string& data_file);

}  // namespace pelotran
