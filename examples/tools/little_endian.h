#pragma once

// Builders of the instruments' little-endian byte layouts, for the tools
// that write the example session's binary files and for the tests that
// build binary fixtures from readable values.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pelotran::little_endian {

inline void PutU8(std::string* out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xFF));
}

inline void PutI16(std::string* out, int value) {
  auto v = static_cast<std::uint16_t>(value);
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

inline void PutI32(std::string* out, long value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutSingle(std::string* out, float value) {
  auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

/// `text` padded with `fill` (or cut) to `size` bytes.
inline void PutChars(std::string* out, const std::string& text, std::size_t size, char fill = ' ') {
  std::string field = text.substr(0, size);
  field.resize(size, fill);
  out->append(field);
}

}  // namespace pelotran::little_endian
