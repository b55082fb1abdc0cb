#pragma once

#include <cstddef>
#include <string_view>

namespace pelotran {

/// Characters of `text` from position `start` (counted from 1), at most
/// `length` of them. A start below 1 counts as 1, a negative length as 0,
/// a start beyond the end gives the empty text.
inline std::string_view Substring(std::string_view text, long long start, long long length) {
  if (start < 1) start = 1;
  if (length < 0) length = 0;
  if (static_cast<unsigned long long>(start) > text.size()) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

/// Position (from 1) of the first occurrence of `pattern` in `text`, 0 if none.
inline std::size_t Position(std::string_view pattern, std::string_view text) {
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : at + 1;
}

/// The first `limit` characters of `text`: how a text is stored into a value
/// of declared length.
inline std::string_view Cut(std::string_view text, std::size_t limit) {
  return text.substr(0, limit);
}

}  // namespace pelotran
