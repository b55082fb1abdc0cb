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

/// The same scan for callers that need few of the fields: calls
/// `visit(number, raw_begin, raw_end, closed_by_quote)` with the untrimmed
/// bounds only; `fields_internal::Trimmed` gives the field's span from them.
template <typename Visit>
std::size_t ScanFieldBounds(std::string_view line, Visit&& visit);

/// Fields 1 to `last` of a line from one scan (a sample line has 11).
struct LineFields {
  static constexpr std::size_t kMax = 11;
  FieldSpan span[kMax + 1];  ///< span[n] for field n; index 0 unused
  std::size_t count = 0;     ///< how many of fields 1 to `last` the line has
  bool has(std::size_t n) const { return n >= 1 && n <= count; }
  std::string_view text(std::string_view line, std::size_t n) const {
    return has(n) ? line.substr(span[n].begin, span[n].end - span[n].begin) : std::string_view();
  }
};

/// Scans fields 1 to `last` (at most LineFields::kMax) of `line`.
LineFields ScanLineFields(std::string_view line, std::size_t last);

/// The n-th field (from 1) of `line`, or the empty text when there is none.
std::string_view ExtractField(int n, std::string_view line);

/// Span of the n-th field, or false when the line has fewer fields.
bool FindField(int n, std::string_view line, FieldSpan* span);

// ---------------------------------------------------------------------------

namespace fields_internal {

inline FieldSpan Trimmed(std::string_view line, std::size_t raw_begin, std::size_t raw_end,
                         bool closed_by_quote) {
  FieldSpan span;
  span.raw_begin = raw_begin;
  span.raw_end = raw_end;
  span.opened_by_quote = raw_begin > 0 && line[raw_begin - 1] == '"';
  span.closed_by_quote = closed_by_quote;
  std::size_t b = raw_begin;
  std::size_t e = raw_end;
  while (b < e && line[b] == ' ') ++b;
  while (e > b && line[e - 1] == ' ') --e;
  span.begin = b;
  span.end = e;
  return span;
}

// The characters that change nothing inside an unquoted field: all but a
// blank, a comma and a double quote.
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = c != ' ' && c != ',' && c != '"';
  }
};
inline constexpr PlainTable kPlain;

}  // namespace fields_internal

template <typename Visit>
std::size_t ScanFieldBounds(std::string_view line, Visit&& visit) {
  const std::size_t length = line.size();
  std::size_t count = 0;
  std::size_t start = 0;  // 0-based start of the field being read
  bool open = true;
  bool quoted = false;  // separators are {double quote} instead of {blank, comma}
  auto is_sep = [&quoted](char c) { return quoted ? c == '"' : (c == ' ' || c == ','); };
  // Characters that change nothing are passed over in a tight loop: inside
  // an unquoted field every character but a blank, comma or double quote,
  // inside a quoted one every character but a double quote.
  auto plain = [](char c) { return fields_internal::kPlain.plain[static_cast<unsigned char>(c)]; };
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
      if (!visit(count, start, i, closing_quote)) return count;
      if (closing_quote) {
        ++i;  // the character after a closing quote is never a current character
        quoted = false;
      }
    }
  }
  if (open && length > 0) {
    ++count;
    visit(count, start, length, false);
  }
  return count;
}

template <typename Visit>
std::size_t ScanFields(std::string_view line, Visit&& visit) {
  return ScanFieldBounds(line, [&](std::size_t number, std::size_t raw_begin, std::size_t raw_end,
                                   bool closed_by_quote) {
    return visit(number, fields_internal::Trimmed(line, raw_begin, raw_end, closed_by_quote));
  });
}

}  // namespace pelotran
