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

bool IsQuotedField(const FieldSpan& span) { return span.opened_by_quote && span.closed_by_quote; }

// True when a quoted field is directly followed by a comma.
bool QuotedWithComma(std::string_view line, const FieldSpan& span) {
  return IsQuotedField(span) && span.raw_end + 1 < line.size() && line[span.raw_end + 1] == ',';
}

// What every splice does: the line up to and including the quote that opens
// the field at `opening_quote`, then `text` and `closing`, then the line from
// `resume` on.
std::string Splice(std::string_view line, std::size_t opening_quote, std::string_view text,
                   std::string_view closing, std::size_t resume) {
  std::string out;
  out.reserve(line.size() + text.size() + closing.size());
  out.append(line.substr(0, opening_quote + 1));
  out.append(text);
  out.append(closing);
  out.append(line.substr(resume));
  return out;
}

}  // namespace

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
  return Splice(line, layout.opening_quote, instrument_text, "", layout.tail);
}

std::optional<Field5Layout> FindField5Layout(std::string_view line, const LineFields& f) {
  const FieldSpan& f5 = f.span[5];
  const FieldSpan& f6 = f.span[6];
  if (!f.has(5) || !IsQuotedField(f5)) return std::nullopt;
  if (!f.has(6) || !f6.opened_by_quote) return std::nullopt;
  const std::size_t next_quote = f6.raw_begin - 1;
  // Only separators may stand between the two fields: they are all the
  // rewrite drops besides the placeholder and its quotes.
  if (next_quote < f5.raw_end + 1) return std::nullopt;
  for (std::size_t i = f5.raw_end + 1; i < next_quote; ++i) {
    if (line[i] != ' ' && line[i] != ',') return std::nullopt;
  }
  return Field5Layout{f5.raw_begin - 1, next_quote};
}

std::string SpliceField5(std::string_view line, const Field5Layout& layout,
                         std::string_view instrument) {
  return Splice(line, layout.opening_quote, instrument, "\" ", layout.next_quote);
}

std::optional<Field9Layout> FindField9Layout(std::string_view line, const LineFields& f) {
  const FieldSpan& f6 = f.span[6];
  const FieldSpan& f9 = f.span[9];
  if (!f.has(6) || !QuotedWithComma(line, f6)) return std::nullopt;
  if (!f.has(9) || !QuotedWithComma(line, f9)) return std::nullopt;
  Field9Layout layout;
  layout.opening_quote = f9.raw_begin - 1;
  layout.tail = f9.raw_end + 2;  // just after the comma: nothing else follows
  for (int n = 10; n <= 11; ++n) {
    if (!f.has(n)) break;
    const FieldSpan& value = f.span[n];
    // A quoted field here is text, not one of the two values replaced.
    if (value.opened_by_quote) return std::nullopt;
    layout.tail = value.raw_end;
  }
  return layout;
}

std::string SpliceField9(std::string_view line, const Field9Layout& layout,
                         std::string_view instrument_text) {
  return Splice(line, layout.opening_quote, instrument_text, "", layout.tail);
}

}  // namespace pelotran
