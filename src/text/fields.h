#pragma once

#include <cstddef>
#include <string_view>

namespace pelotran {

/// Where one field stands in a line (0-based indexes into the line).
struct FieldSpan {
  std::size_t begin = 0;  ///< first character after trimming
  std::size_t end = 0;    ///< one past the last character after trimming
  /// The untrimmed field as the scan delimited it.
  std::size_t raw_begin = 0;
  std::size_t raw_end = 0;
  /// The character before raw_begin is a double quote that opened quoted reading.
  bool opened_by_quote = false;
  /// The field was ended by a closing double quote, which stands at raw_end.
  bool closed_by_quote = false;
};

/// Scans the fields of a data-file line in order, the way the laboratory's
/// files have always been read: blanks and commas separate, a run of them
/// counts once, a double quote starts quoted reading up to the next double
/// quote, and blanks are trimmed from both ends of a field. Calls
/// `visit(number, span)` for fields 1, 2, ... until it returns false.
/// Returns the number of fields visited.
template <typename Visit>
std::size_t ScanFields(std::string_view line, Visit&& visit);

/// The n-th field (from 1) of `line`, or the empty text when there is none.
std::string_view ExtractField(int n, std::string_view line);

/// Span of the n-th field, or false when the line has fewer fields.
bool FindField(int n, std::string_view line, FieldSpan* span);

// ---------------------------------------------------------------------------

namespace fields_internal {
FieldSpan Trimmed(std::string_view line, std::size_t raw_begin, std::size_t raw_end,
                  bool closed_by_quote);
}

template <typename Visit>
std::size_t ScanFields(std::string_view line, Visit&& visit) {
  const std::size_t length = line.size();
  std::size_t count = 0;
  std::size_t start = 0;  // 0-based start of the field being read
  bool open = true;
  bool quoted = false;  // separators are {double quote} instead of {blank, comma}
  auto is_sep = [&quoted](char c) { return quoted ? c == '"' : (c == ' ' || c == ','); };
  // Characters that change nothing are passed over in a tight loop: inside
  // an unquoted field every character but a blank, comma or double quote,
  // inside a quoted one every character but a double quote.
  auto plain = [](char c) { return c != ' ' && c != ',' && c != '"'; };
  for (std::size_t i = 1; i < length; ++i) {
    if (!quoted) {
      if (plain(line[i - 1])) {
        while (i < length && plain(line[i])) ++i;
      }
    } else if (line[i - 1] != '"') {
      while (i < length && line[i] != '"') ++i;
    }
    if (i >= length) break;
    const char prev = line[i - 1];
    const char cur = line[i];
    if (prev == '"') quoted = true;
    const bool prev_sep = is_sep(prev);
    const bool cur_sep = is_sep(cur);
    if (prev_sep && !cur_sep) {
      start = i;
      open = true;
    }
    if (!prev_sep && cur_sep) {
      ++count;
      open = false;
      const bool closing_quote = cur == '"';
      if (!visit(count, fields_internal::Trimmed(line, start, i, closing_quote))) return count;
      if (closing_quote) {
        ++i;  // the character after a closing quote is never a current character
        quoted = false;
      }
    }
  }
  if (open && length > 0) {
    ++count;
    visit(count, fields_internal::Trimmed(line, start, length, false));
  }
  return count;
}

}  // namespace pelotran
