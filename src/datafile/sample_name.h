#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelotran {

/// Identity of a sample as a measurement names it.
struct SampleKey {
  std::string collection;  ///< at most 2 characters
  /// Block number; empty when the name's block text gives a number that does
  /// not fit 32 bits (such a key matches no block).
  std::optional<std::int32_t> block;
  std::string sample;  ///< at most 2 characters
};

/// A block number as the data file and the names give it: the number
/// truncated toward zero, when it fits 32 bits.
std::optional<std::int32_t> BlockNumber(double value);

/// Decodes a sample name such as "AB12-3A" (collection AB, block 12, sample
/// 3A). The collection is the first two characters; the separator is the last
/// character from position 3 on that is not an ASCII letter or digit; the
/// block is the number between them, made positive; the sample code is the
/// text after the separator, cut to 2 characters. Only the first 8
/// characters of the name count.
SampleKey DecodeSampleName(std::string_view name);

}  // namespace pelotran
