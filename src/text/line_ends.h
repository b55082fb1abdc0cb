#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace pelotran {

// How the laboratory's text files end their lines and their text. A line ends
// at CR LF, at a lone CR or at a lone LF: the instruments' DOS programs wrote
// CR LF, files edited on Linux end lines with LF alone, and some old editors
// left lone CRs. The text ends at its first Ctrl-Z (code 26), the DOS end of
// file mark.

inline constexpr char kCtrlZ = '\x1a';

inline bool IsLineEndChar(char c) { return c == '\r' || c == '\n'; }

/// A file's text and what follows it.
struct TextAndTrailer {
  std::string_view text;     ///< the contents up to the first Ctrl-Z
  std::string_view trailer;  ///< from that Ctrl-Z on; empty for a lone Ctrl-Z at the very end
};

/// Splits `contents` at its first Ctrl-Z. One Ctrl-Z that is the very last
/// byte is dropped; anything else from the Ctrl-Z on is the trailer, to be
/// written back after the last line as it stands.
TextAndTrailer SplitAtCtrlZ(std::string_view contents);

/// The contents up to the first Ctrl-Z (the whole of it without one).
inline std::string_view TextBeforeCtrlZ(std::string_view contents) {
  return contents.substr(0, contents.find(kCtrlZ));
}

/// Index of the first CR or LF at or after `i`, or text.size() when there is
/// none. Meant for one line at a time; LineEndFinder is faster over many.
inline std::size_t NextLineEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && !IsLineEndChar(text[i])) ++i;
  return i < text.size() ? i : text.size();
}

/// Length of the line end at `i`: 2 for CR LF, 1 for a lone CR or LF, 0 when
/// text[i] is no line end (or `i` is past the text).
inline std::size_t LineEndLength(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return text[i] == '\n' ? 1 : 0;
}

/// The line ends of text[from, limit), in order. The next CR and the next LF
/// are looked for with memchr, which scans many bytes at a time; each is
/// looked for again only once passed. A data file of millions of lines is
/// scanned this way.
class LineEndFinder {
 public:
  LineEndFinder(std::string_view text, std::size_t from, std::size_t limit)
      : data_(text.data()), limit_(limit), cr_(Find('\r', from)), lf_(Find('\n', from)) {}

  /// The first CR or LF at or after `begin`, or `limit` when there is none.
  std::size_t Next(std::size_t begin) {
    if (cr_ < begin) cr_ = Find('\r', begin);
    if (lf_ < begin) lf_ = Find('\n', begin);
    return cr_ < lf_ ? cr_ : lf_;
  }

 private:
  std::size_t Find(char c, std::size_t from) const {
    if (from >= limit_) return limit_;
    const void* p = std::memchr(data_ + from, c, limit_ - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data_) : limit_;
  }

  const char* data_;
  std::size_t limit_;
  std::size_t cr_;
  std::size_t lf_;
};

}  // namespace pelotran
