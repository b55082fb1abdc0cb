#include "text/fields.h"

namespace pelotran {

namespace fields_internal {
FieldSpan Trimmed(std::string_view line, std::size_t raw_begin, std::size_t raw_end,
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
}  // namespace fields_internal

bool FindField(int n, std::string_view line, FieldSpan* span) {
  if (n < 1) return false;
  bool found = false;
  ScanFields(line, [&](std::size_t number, const FieldSpan& s) {
    if (number == static_cast<std::size_t>(n)) {
      *span = s;
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

std::string_view ExtractField(int n, std::string_view line) {
  FieldSpan span;
  if (!FindField(n, line, &span)) return {};
  return line.substr(span.begin, span.end - span.begin);
}

}  // namespace pelotran
