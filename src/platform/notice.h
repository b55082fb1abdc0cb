#pragma once

// Notices: what a run tells the technician on standard error after it has
// ended, besides its error. Every layer reports them as values; only the
// application turns them into text (app/messages.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/status.h"

namespace pelotran {

// The notices on a measurement that filled no sample line, or not every
// one, name it as `source`: the found name, or "SAMPLE em FILE" for a
// sample of a file that holds several. Line numbers are those of the data
// file as read, from 1, in file order.

/// No sample line of the data file has the measurement's key: the name is
/// mistyped, or the sample was never entered.
struct SampleNotInDataFile {
  std::string source;
  std::string data_file;
  std::string collection;             ///< the key as decoded from the name
  std::optional<std::int32_t> block;  ///< empty: the name gives no block
  std::string sample;
  bool operator==(const SampleNotInDataFile&) const = default;
};

/// The sample lines with the key hold no placeholder in the field this
/// kind of measurement fills: the sample was measured already.
struct SampleMeasuredAlready {
  std::string source;
  std::string data_file;
  std::vector<std::size_t> line_numbers;
  int field = 6;
  bool operator==(const SampleMeasuredAlready&) const = default;
};

/// Sample lines that wait for the measurement but do not have the layout
/// the merge rewrites; they were left as they stand. `others_merged`: other
/// lines of the sample took the measurement; else nothing of it was
/// archived.
struct LinesOutOfLayout {
  std::string source;
  std::string data_file;
  std::vector<std::size_t> line_numbers;
  int field = 6;
  bool others_merged = false;
  bool operator==(const LinesOutOfLayout&) const = default;
};

/// A MINISEP record of a kind the meter does not write (only sus, SUS, ani
/// and ANI are); nothing of it was archived.
struct RecordKindUnknown {
  std::string file;  ///< the measurement file's path
  std::size_t line_number = 0;
  std::string kind;
  std::string sample;  ///< the sample the record names
  bool operator==(const RecordKindUnknown&) const = default;
};

/// A value of a measurement text file that holds no number, archived as 0
/// (as the laboratory's files have always been read).
struct NumberNotRead {
  std::string file;  ///< the measurement file's path
  std::size_t line_number = 0;
  std::string text;
  bool operator==(const NumberNotRead&) const = default;
};

/// A sample line whose field 5 or 9 could not be rewritten; the field was
/// kept as it stands and the measurement line archived under it.
struct FieldKept {
  std::string data_file;
  std::size_t line_number = 0;
  int field = 0;          ///< 5 or 9
  std::string line_kind;  ///< SUS or ANI
  std::string source;     ///< "SAMPLE em FILE"
  bool operator==(const FieldKept&) const = default;
};

/// A series file that ends before the sample count its head gives.
struct SeriesEndsEarly {
  std::string file;  ///< the found name
  long long sample = 0;
  long long count = 0;
  bool operator==(const SeriesEndsEarly&) const = default;
};

/// A name the mask selected that does not fit the instruments' 8.3 form.
struct NameNot83 {
  std::string path;
  bool operator==(const NameNot83&) const = default;
};

/// The data file was replaced, but its directory did not confirm that the
/// new name is on the disk.
struct DirectoryNotConfirmed {
  std::string data_file;
  std::string directory;  ///< as the data file's path names it ("" for the current one)
  Cause cause = Cause::kNone;
  long system_code = 0;
  bool operator==(const DirectoryNotConfirmed&) const = default;
};

/// A new file that an earlier run on the same data file left beside it when
/// it was killed while writing, removed by this run.
struct LeftoverRemoved {
  std::string path;  ///< as it lies beside the data file, e.g. .DADOS.TXT.pelotran-ab12CD
  bool operator==(const LeftoverRemoved&) const = default;
};

/// The data file holds no collection, block or sample line at all: it is
/// not the laboratory's data file, or not in its encoding. It was left as
/// it stands.
struct NotADataFile {
  std::string data_file;
  bool operator==(const NotADataFile&) const = default;
};

/// A SUS or ANI line that already stood under its sample line when the run
/// began (an earlier run archived it); it was not inserted again.
struct AlreadyArchived {
  std::string data_file;
  std::size_t line_number = 0;  ///< the sample line's
  std::string line_kind;        ///< SUS or ANI
  std::string source;           ///< "SAMPLE em FILE"
  bool operator==(const AlreadyArchived&) const = default;
};

/// The mask selected no measurement file at all.
struct NoFileSelected {
  std::string mask;       ///< as the user gave it
  std::string directory;  ///< the directory searched, as the mask names it ("" for the current one)
  /// The mask with its backslashes written as '/', where the system does
  /// not take a backslash as a directory separator (a mask typed as on
  /// Windows); empty otherwise.
  std::string with_slashes;
  bool operator==(const NoFileSelected&) const = default;
};

/// A file the mask selected that no instrument format takes by its name;
/// it was left alone.
struct NoFormatTakes {
  std::string path;
  /// The name written in a case that a format takes (SG1-2A.SFM for
  /// SG1-2A.Sfm), or empty when no case would do.
  std::string in_taken_case;
  bool operator==(const NoFormatTakes&) const = default;
};

using Notice = std::variant<SampleNotInDataFile, SampleMeasuredAlready, LinesOutOfLayout,
                            RecordKindUnknown, NumberNotRead, FieldKept, SeriesEndsEarly, NameNot83,
                            DirectoryNotConfirmed, LeftoverRemoved, NotADataFile, AlreadyArchived,
                            NoFileSelected, NoFormatTakes>;

}  // namespace pelotran
