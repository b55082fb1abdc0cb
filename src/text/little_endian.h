#pragma once

// Reading the instruments' little-endian byte files (the spinner and DIGICO
// magnetometers' programs ran on PCs and wrote their numbers as they stood in
// memory): unsigned bytes, 16- and 32-bit two's-complement integers and IEEE
// singles, each read at an offset the caller has checked lies within the
// bytes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelotran::little_endian {

inline std::uint8_t U8At(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

inline std::uint32_t U32At(std::string_view bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 4; i-- > 0;) bits = (bits << 8) | U8At(bytes, at + i);
  return bits;
}

inline std::int16_t I16At(std::string_view bytes, std::size_t at) {
  const auto bits = static_cast<std::uint16_t>(U8At(bytes, at) | (U8At(bytes, at + 1) << 8));
  return static_cast<std::int16_t>(bits);
}

inline std::int32_t I32At(std::string_view bytes, std::size_t at) {
  return static_cast<std::int32_t>(U32At(bytes, at));
}

inline float SingleAt(std::string_view bytes, std::size_t at) {
  return std::bit_cast<float>(U32At(bytes, at));
}

/// A cursor over a file's bytes. Every read must find all the bytes it asks
/// for; a file that ends early is a damaged (or still copying) file.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - pos_; }

  /// The next `size` bytes, or false (and nothing taken) when fewer are left.
  [[nodiscard]] bool Take(std::size_t size, std::string_view* out) {
    if (remaining() < size) return false;
    *out = bytes_.substr(pos_, size);
    pos_ += size;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace pelotran::little_endian
