#pragma once

#include <cstddef>
#include <string_view>

namespace pelotran {

/// How many characters of a data-file field take part in a comparison.
inline constexpr std::size_t kCompareLength = 20;

enum class RecordKind { kOther, kCollection, kBlock, kSample };

/// Kind of a data-file line from its field 1 (already cut for comparison).
/// Only the all-lower-case and all-upper-case forms count: "col"/"COL",
/// "blo", "bpb", "cil", "bpc" (and upper case), "amo"/"AMO".
RecordKind ClassifyRecord(std::string_view field1);

/// True for the placeholder "xxx" or "XXX" of a field that waits for a
/// measurement.
inline bool IsPlaceholder(std::string_view field) { return field == "xxx" || field == "XXX"; }

}  // namespace pelotran
