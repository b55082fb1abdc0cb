#include "text/fields.h"

namespace pelotran {

namespace {

// Field 1 of the two shapes nearly every data-file line has, found without
// the general scan (the merge engine asks every line of the file for its
// field 1): a line that starts with a quoted field (the measurement lines),
// and a line that starts with a character other than a blank, comma or
// double quote and has a blank or comma before any double quote (col, blo,
// amo lines). Gives the same text the scan gives; false for any other line.
bool QuickFirstField(std::string_view line, std::string_view* field) {
  const std::size_t n = line.size();
  if (n < 2) return false;
  if (line[0] == '"') {
    if (line[1] == '"') return false;
    std::size_t end = line.find('"', 1);
    if (end == std::string_view::npos) end = n;
    std::size_t begin = 1;
    while (begin < end && line[begin] == ' ') ++begin;
    while (end > begin && line[end - 1] == ' ') --end;
    *field = line.substr(begin, end - begin);
    return true;
  }
  if (line[0] == ' ' || line[0] == ',') return false;
  for (std::size_t i = 1; i < n; ++i) {
    const char c = line[i];
    if (c == ' ' || c == ',') {
      *field = line.substr(0, i);
      return true;
    }
    if (c == '"') return false;
  }
  *field = line;
  return true;
}

}  // namespace

LineFields ScanLineFields(std::string_view line, std::size_t last) {
  LineFields fields;
  if (last > LineFields::kMax) last = LineFields::kMax;
  if (last == 0) return fields;
  ScanFields(line, [&](std::size_t n, const FieldSpan& span) {
    fields.span[n] = span;
    fields.count = n;
    return n < last;
  });
  return fields;
}

bool FindField(int n, std::string_view line, FieldSpan* span) {
  if (n < 1) return false;
  bool found = false;
  // Only the wanted field is trimmed.
  ScanFieldBounds(line, [&](std::size_t number, std::size_t raw_begin, std::size_t raw_end,
                            bool closed_by_quote) {
    if (number == static_cast<std::size_t>(n)) {
      *span = fields_internal::Trimmed(line, raw_begin, raw_end, closed_by_quote);
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

std::string_view ExtractField(int n, std::string_view line) {
  if (n == 1) {
    std::string_view field;
    if (QuickFirstField(line, &field)) return field;
  }
  FieldSpan span;
  if (!FindField(n, line, &span)) return {};
  return line.substr(span.begin, span.end - span.begin);
}

}  // namespace pelotran
