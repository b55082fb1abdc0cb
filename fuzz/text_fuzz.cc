// Fuzz target: the text routines over one damaged data-file line: fields,
// leading numbers, decimal numbers and their formatting, substrings, the
// field-6 splice and sample names.

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "formatted_real.h"
#include "fuzz_support.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"

using namespace pelotran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  // Fields: spans lie inside the line and agree with ExtractField.
  std::size_t last_begin = 0;
  int count = 0;
  ScanFields(line, [&](std::size_t n, const FieldSpan& span) {
    FUZZ_CHECK(static_cast<int>(n) == count + 1);
    count = static_cast<int>(n);
    FUZZ_CHECK(span.raw_begin <= span.begin && span.begin <= span.end);
    FUZZ_CHECK(span.end <= span.raw_end && span.raw_end <= line.size());
    // Fields start in order (a quoted field may reach back over the quote
    // that ended the field before it, as the laboratory's reading has it).
    FUZZ_CHECK(span.raw_begin >= last_begin);
    last_begin = span.raw_begin;
    if (n <= 12) {
      FUZZ_CHECK(ExtractField(static_cast<int>(n), line) ==
                 line.substr(span.begin, span.end - span.begin));
      FieldSpan found;
      FUZZ_CHECK(FindField(static_cast<int>(n), line, &found));
      FUZZ_CHECK(found.begin == span.begin && found.end == span.end);
    }
    return true;
  });
  FieldSpan none;
  FUZZ_CHECK(!FindField(count + 1, line, &none));
  FUZZ_CHECK(ExtractField(count + 1, line).empty());

  (void)LeadingNumber(line);
  (void)LeadingNumber(ExtractField(2, line));

  // A decimal number written with d decimals reads back within half a unit
  // of its last place.
  if (std::optional<double> x = ParseDecimal(line);
      x && std::isfinite(*x) && std::fabs(*x) < 1e15) {
    for (int d = 0; d <= 5; ++d) {
      std::string text = testing_support::FormattedReal(*x, d);
      std::optional<double> back = ParseDecimal(text);
      FUZZ_CHECK(back.has_value());
      FUZZ_CHECK(std::fabs(*back - *x) <=
                 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + std::fabs(*x) * 1e-15);
    }
  }

  // Substrings with start and length taken from the first bytes.
  if (size >= 2) {
    long long start = static_cast<signed char>(data[0]);
    long long length = static_cast<signed char>(data[1]);
    std::string_view sub = Substring(line, start, length);
    FUZZ_CHECK(sub.size() <= line.size());
    if (!sub.empty())
      FUZZ_CHECK(sub.data() >= line.data() && sub.data() + sub.size() <= line.data() + line.size());
    std::size_t at = Position(Cut(line.substr(size / 2), 3), line);
    FUZZ_CHECK(at <= line.size());
  }

  // The splice keeps everything outside field 6 and its two values.
  if (std::optional<Field6Layout> layout = FindField6Layout(line, ScanLineFields(line, 6))) {
    FUZZ_CHECK(layout->opening_quote < layout->tail && layout->tail <= line.size());
    FUZZ_CHECK(line[layout->opening_quote] == '"');
    std::string spliced = SpliceField6(line, *layout, "MOLSPIN\",45,30");
    FUZZ_CHECK(spliced == std::string(line.substr(0, layout->opening_quote + 1)) +
                              "MOLSPIN\",45,30" + std::string(line.substr(layout->tail)));
  }

  SampleKey key = DecodeSampleName(line);
  FUZZ_CHECK(key.collection.size() <= 2 && key.sample.size() <= 2);
  if (key.block) FUZZ_CHECK(*key.block >= 0);
  return 0;
}
