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
std::optional<Field6Layout> FindField6Layout(std::string_view line);
/// The same from the line's fields 1 to 6 (at least) as scanned.
std::optional<Field6Layout> FindField6Layout(std::string_view line, const LineFields& fields);

/// The sample line with its field 6 and the two values after it replaced:
/// the text up to and including field 6's opening quote, then
/// `instrument_text` (which closes the quote itself, e.g. MOLSPIN",45,30),
/// then the tail.
std::string SpliceField6(std::string_view line, const Field6Layout& layout,
                         std::string_view instrument_text);

}  // namespace pelotran
