#include "importers/listing.h"

#include <cmath>

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "importers/one_sample.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran::listing {

namespace {
constexpr std::string_view kMarker = "Magnetometro: ";
constexpr std::size_t kNameLength = 20;
constexpr std::size_t kStepLength = 12;
}  // namespace

std::string_view HeaderText(std::string_view line1, HeaderEnd end) {
  // Positions count from 1, so for a 30-character line with the marker at 5, length - marker takes
  // 25 characters, 5 to 29, and leaves out the last.
  const long long marker = static_cast<long long>(Position(kMarker, line1));
  const long long length = static_cast<long long>(line1.size());
  // Without the marker the start is 0, which counts as 1: the whole line,
  // its last character included, whichever kind of listing it is.
  const long long taken = end == HeaderEnd::kDropLastCharacter ? length - marker : length;
  return Substring(line1, marker, taken);
}

Header ParseHeader(std::string_view header_text) {
  Header header;
  if (ExtractField(1, header_text) == "Magnetometro:") {
    header.magnetometer = std::string(Cut(ExtractField(2, header_text), kNameLength));
  } else {
    header.magnetometer = "MAGNETOMETRO";
  }
  // The field number is fixed: a magnetometer name of two words would move "Correcao:" to field 4,
  // and both values would stay 999.
  if (ExtractField(3, header_text) == "Correcao:") {
    // The sample line has always received these values in single precision.
    header.first_field = std::string(ExtractField(4, header_text));
    header.second_field = std::string(ExtractField(5, header_text));
    const LeadingReading first = ReadLeadingNumber(header.first_field);
    const LeadingReading second = ReadLeadingNumber(header.second_field);
    header.first = ToSingle(first.value);
    header.second = ToSingle(second.value);
    if (first.no_number) header.numbers_not_read.push_back(header.first_field);
    if (second.no_number) header.numbers_not_read.push_back(header.second_field);
  }
  return header;
}

Status AddLavLine(const FoundFile& file, std::string_view step_field, double declination,
                  double inclination, double intensity, std::vector<std::string>* lines) {
  // Built apart from the list, so a failed step appends nothing.
  std::string line;
  if (!BuildLavLine(Cut(step_field, kStepLength), declination, inclination, intensity, 3, &line)) {
    return Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite);
  }
  lines->push_back(std::move(line));
  return Status::Ok();
}

Status ReadListing(const FoundFile& file, std::string_view contents, ListingReader read,
                   SampleReading* reading) {
  Header header;
  PELOTRAN_RETURN_IF_ERROR(
      read(file, contents, &header, &reading->lav_lines, &reading->numbers_not_read));
  // Line 1's values come first, in file order.
  std::vector<NumberNotRead> header_numbers;
  for (const std::string& text : header.numbers_not_read) {
    header_numbers.push_back(NumberNotRead{file.path(), 1, text});
  }
  reading->numbers_not_read.insert(reading->numbers_not_read.begin(), header_numbers.begin(),
                                   header_numbers.end());
  // A value such as 1E39 passes as a double but exceeds the single-precision range. If both values
  // are too large, the error names the first.
  if (!BuildInstrumentText(header.magnetometer, header.first, header.second,
                           &reading->instrument_text)) {
    // A correction value of the header line is too large for single
    // precision.
    return Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite)
        .AtLine(1)
        .WithToken(std::isfinite(header.first) ? header.second_field : header.first_field);
  }
  return Status::Ok();
}

}  // namespace pelotran::listing
