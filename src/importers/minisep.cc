// MINISEP meter files (.sus): a header line, then one result per line, each
// naming its own sample. A "sus" record carries a susceptibility, an "ani"
// record the two sample-line values and the three principal axes of the
// anisotropy of susceptibility:
//   sus PA15-1A NRM 0.0012345
//   ani PA15-1A AMS 1.012 0.15 12.3,45.6,1.02 ...
// (fields separated by blanks or commas, as in the data file).

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "importers/importers.h"
#include "importers/number_errors.h"
#include "importers/susceptibility_lines.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

constexpr int kRecordFields = 14;

// The fields of one record, 1 to 14 (index 0 unused); missing ones are empty.
std::array<std::string_view, kRecordFields + 1> RecordFields(std::string_view line) {
  std::array<std::string_view, kRecordFields + 1> fields{};
  ScanFields(line, [&](std::size_t n, const FieldSpan& s) {
    fields[n] = line.substr(s.begin, s.end - s.begin);
    return n < kRecordFields;
  });
  return fields;
}

// The meter keeps the two sample-line values in single precision, and that
// rounding shows in the text (0.15 is written 0.2). False when the value has
// no single-precision form.
bool Single(double x, double* out) {
  if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max()) return false;
  *out = ToSingle(x);
  return true;
}

PreparedSusceptibilityFile PrepareMinisepFile(const FoundFile& file, std::string contents) {
  PreparedSusceptibilityFile prepared;
  TextReader reader(contents);
  reader.SkipLine();  // the header line says nothing the program uses
  std::size_t line_number = 1;
  while (!reader.AtEnd()) {
    ++line_number;
    // The whole record counts, however long: a record padded past 255
    // characters still gives its values (older readings cut it there and
    // archived a 0 for a value that stood beyond).
    const std::string_view line = reader.ReadLine();
    const auto fields = RecordFields(line);
    const std::string_view kind = Cut(fields[1], 20);
    const std::string name(Cut(fields[2], 8));
    const std::string_view label = Cut(fields[3], 12);
    double value[kRecordFields + 1] = {};
    bool no_number[kRecordFields + 1] = {};
    for (int n = 4; n <= kRecordFields; ++n) {
      const LeadingReading reading = ReadLeadingNumber(fields[n]);
      value[n] = reading.value;
      no_number[n] = reading.no_number;
    }
    // Fields `from` to `to` that hold no number, for the notices told when
    // the record is archived.
    auto not_read = [&](int from, int to, std::vector<NumberNotRead>* out) {
      for (int n = from; n <= to; ++n) {
        if (no_number[n]) {
          out->push_back(NumberNotRead{file.path(), line_number, std::string(fields[n])});
        }
      }
    };

    SusceptibilityMerge merge;
    std::string measurement;
    if (kind == "sus" || kind == "SUS") {
      merge.field = 5;
      merge.instrument = "MINISEP";
      merge.screen_entry = name + "(S)\t";
      not_read(4, 4, &merge.line_numbers_not_read);
      if (BuildSusLine(label, value[4], &measurement)) {
        merge.measurement_line = measurement;
      } else {
        merge.measurement_error = TooLargeToken(file, reader, fields[4]);
      }
    } else if (kind == "ani" || kind == "ANI") {
      merge.field = 9;
      merge.screen_entry = name + "(A)\t";
      not_read(4, 5, &merge.field9_numbers_not_read);
      not_read(6, kRecordFields, &merge.line_numbers_not_read);
      double v1, v2;
      std::string text;
      if (Single(value[4], &v1) && Single(value[5], &v2) &&
          BuildInstrumentText("MINISEP", v1, v2, &text)) {
        merge.field9_text = std::move(text);
      } else {
        merge.field9_error = TooLargeToken(file, reader, fields[Single(value[4], &v1) ? 5 : 4]);
      }
      const std::array<AxisGroup, 3> groups = {AxisGroup{value[6], value[7], value[8]},
                                               AxisGroup{value[9], value[10], value[11]},
                                               AxisGroup{value[12], value[13], value[14]}};
      if (BuildAniLine(label, groups, &measurement)) {
        merge.measurement_line = measurement;
      } else {
        int bad = 6;
        while (bad < kRecordFields && std::isfinite(value[bad])) ++bad;
        merge.measurement_error = TooLargeToken(file, reader, fields[bad]);
      }
    } else {
      // Any other kind (mixed case, an empty line) merges nothing. A record
      // that names a sample is reported, since its result is not archived.
      if (!name.empty()) {
        prepared.items.push_back(
            {RecordKindUnknown{file.path(), line_number, std::string(kind), name}, {}});
      }
      continue;
    }
    merge.key = DecodeSampleName(name);
    merge.report_nothing_merged = !name.empty();
    merge.sample_name = name;
    prepared.items.push_back({std::nullopt, std::move(merge)});
  }
  return prepared;
}

}  // namespace

const Importer& MinisepImporter() {
  static const ImporterOf<SusceptibilityFormat<PrepareMinisepFile>> importer;
  return importer;
}

}  // namespace pelotran
