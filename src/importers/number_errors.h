#pragma once

// The errors of the importers that say where in the measurement file they
// stand: the line and the token of a text file, the byte of a byte file. A
// technician who is told "linha 4: "0,00123"" can mend the file in a minute;
// one told only the file's name has to search it.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "importers/importers.h"
#include "platform/status.h"
#include "text/text_reader.h"

namespace pelotran {

/// Error 106 for the token the reader last took, which is no number of
/// `kind`: its line and the token as it stands.
inline Status BadToken(const FoundFile& file, const TextReader& reader,
                       NumberKind kind = NumberKind::kReal) {
  return Status::Error(kErrBadNumber, file.path())
      .AtLine(reader.LastTokenLine())
      .WithToken(reader.last_token(), kind);
}

/// Error 106 for a number of a text file too large for the program (its
/// value, or the value it gives, is no finite number): the line of
/// `token`, a view into the reader's text, and the token.
inline Status TooLargeToken(const FoundFile& file, const TextReader& reader,
                            std::string_view token) {
  return Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite)
      .AtLine(reader.LineOf(token))
      .WithToken(token);
}

/// Error 106 for a value of a byte file that is no finite number (an
/// infinity or NaN as stored, or one that gives one), at byte `offset`.
inline Status NotFiniteAt(const FoundFile& file, std::uint64_t offset) {
  return Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite).AtOffset(offset);
}

/// Error 100 for a byte file of `file_size` bytes that ends within the
/// record of `record_size` bytes (0: a size not known yet) that begins at
/// byte `offset`.
inline Status CutAt(const FoundFile& file, std::uint64_t offset, std::uint64_t file_size,
                    std::uint64_t record_size) {
  return Status::Error(kErrRead, file.path()).AtOffset(offset).EndsEarly(file_size, record_size);
}

}  // namespace pelotran
