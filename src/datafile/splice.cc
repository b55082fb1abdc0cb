#include "datafile/splice.h"

#include "text/fields.h"
#include "text/numbers.h"

namespace pelotran {

namespace {

// True when `rest` holds exactly two numbers and nothing else, as the end of
// an older sample line written before field 9 existed: 0,0 or 12.5,33 .
bool IsTwoNumbers(std::string_view rest) {
  if (rest.find('"') != std::string_view::npos) return false;
  bool numbers = true;
  std::size_t count = ScanFields(rest, [&](std::size_t, const FieldSpan& s) {
    numbers = numbers && ParseDecimal(rest.substr(s.begin, s.end - s.begin)).has_value();
    return true;
  });
  return numbers && count == 2;
}

}  // namespace

std::optional<Field6Layout> FindField6Layout(std::string_view line) {
  return FindField6Layout(line, ScanLineFields(line, 6));
}

std::optional<Field6Layout> FindField6Layout(std::string_view line, const LineFields& fields) {
  if (!fields.has(6)) return std::nullopt;
  const FieldSpan& f6 = fields.span[6];
  if (!f6.opened_by_quote || !f6.closed_by_quote) return std::nullopt;
  const std::size_t closing = f6.raw_end;
  if (closing + 1 >= line.size() || line[closing + 1] != ',') return std::nullopt;
  if (line.find("\",") != closing) return std::nullopt;
  Field6Layout layout;
  layout.opening_quote = f6.raw_begin - 1;
  std::size_t next = line.find(" \"", closing + 2);
  if (next != std::string_view::npos) {
    layout.tail = next;
  } else if (IsTwoNumbers(line.substr(closing + 2))) {
    layout.tail = line.size();
  } else {
    return std::nullopt;
  }
  return layout;
}

std::string SpliceField6(std::string_view line, const Field6Layout& layout,
                         std::string_view instrument_text) {
  std::string out;
  out.reserve(line.size() + instrument_text.size());
  out.append(line.substr(0, layout.opening_quote + 1));
  out.append(instrument_text);
  out.append(line.substr(layout.tail));
  return out;
}

}  // namespace pelotran
