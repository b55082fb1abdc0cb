#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/fields.h"

namespace pelotran {

/// Where the magnetometer fields of a sample line stand. A sample line that
/// waits for a magnetometer measurement reads
///   amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0
/// field 6 in double quotes, directly followed by a comma and the two values
/// of fields 7 and 8, then a blank and the double quote that opens field 9.
struct Field6Layout {
  std::size_t opening_quote = 0;  ///< index of the quote that opens field 6
  /// Index where the kept tail begins (the blank before field 9), or the
  /// line's length for an older line that ends with the two values.
  std::size_t tail = 0;
};

/// Finds the field-6 layout of `line`, or nothing when the line does not
/// follow it: field 6 not quoted or not directly followed by a comma, an
/// earlier double quote directly followed by a comma, or neither a blank and
/// double quote after the two values nor a line that ends with them.
/// `fields` holds the line's fields 1 to 6 (at least) as scanned.
std::optional<Field6Layout> FindField6Layout(std::string_view line, const LineFields& fields);

/// The sample line with its field 6 and the two values after it replaced:
/// the text up to and including field 6's opening quote, then
/// `instrument_text` (which closes the quote itself, e.g. MOLSPIN",45,30),
/// then the tail.
std::string SpliceField6(std::string_view line, const Field6Layout& layout,
                         std::string_view instrument_text);

/// Where the susceptibility field of a sample line stands. A sample line that
/// waits for a susceptibility measurement reads
///   amo 07 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0
/// field 5 in double quotes, then only blanks (or commas) up to the double
/// quote that opens field 6.
struct Field5Layout {
  std::size_t opening_quote = 0;  ///< index of the quote that opens field 5
  std::size_t next_quote = 0;     ///< index of the quote that opens field 6
};

/// Finds the field-5 layout, or nothing when field 5 is not quoted, field 6
/// is missing or not quoted, or anything but blanks and commas stands between
/// them (rewriting such a line would lose text).
/// `fields` holds the line's fields 1 to 6 (at least) as scanned.
std::optional<Field5Layout> FindField5Layout(std::string_view line, const LineFields& fields);

/// The sample line with field 5 replaced by `instrument`: the text up to and
/// including field 5's opening quote, the instrument, a quote and a blank,
/// then the line from field 6's opening quote on.
std::string SpliceField5(std::string_view line, const Field5Layout& layout,
                         std::string_view instrument);

/// Where the anisotropy field of a sample line stands: field 9 in double
/// quotes directly followed by a comma and the two values of fields 10 and
/// 11, which the rewrite replaces.
struct Field9Layout {
  std::size_t opening_quote = 0;  ///< index of the quote that opens field 9
  std::size_t tail = 0;           ///< where the text after field 11 begins (kept)
};

/// Finds the field-9 layout, or nothing when field 6 or field 9 is not a
/// quoted field directly followed by a comma, or field 10 or 11 is itself
/// quoted text (not one of the two values the rewrite replaces).
/// `fields` holds the line's fields 1 to 11 as scanned.
std::optional<Field9Layout> FindField9Layout(std::string_view line, const LineFields& fields);

/// The sample line with fields 9 to 11 replaced: the text up to and including
/// field 9's opening quote, then `instrument_text` (which closes the quote
/// itself, e.g. SI",999,999), then whatever stood after field 11.
std::string SpliceField9(std::string_view line, const Field9Layout& layout,
                         std::string_view instrument_text);

}  // namespace pelotran
