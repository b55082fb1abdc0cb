// Printer listings (.prn): line 1 names the magnetometer, line 2 holds the
// column headings, and every further line is one step:
//   NRM 354.2 61.7 2.345
// step name, declination, inclination and intensity as fields separated by
// blanks or commas.

#include <cmath>

#include "importers/importers.h"
#include "importers/listing.h"
#include "importers/number_errors.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

Status ReadPrnListing(const FoundFile& file, std::string_view contents, listing::Header* header,
                      std::vector<std::string>* lav_lines,
                      std::vector<NumberNotRead>* numbers_not_read) {
  TextReader reader(contents);
  *header = listing::ParseHeader(
      listing::HeaderText(reader.ReadLine(), listing::HeaderEnd::kDropLastCharacter));
  reader.SkipLine();  // column headings
  // Every line after the headings is a step, an empty line or a trailer too:
  // a field that is no number reads as 0, and is told.
  std::size_t line_number = 2;
  while (!reader.AtEnd()) {
    std::string_view line = reader.ReadLine();
    ++line_number;
    double values[3];
    for (int i = 0; i < 3; ++i) {
      const std::string_view field = ExtractField(i + 2, line);
      const LeadingReading reading = ReadLeadingNumber(field);
      if (reading.no_number) {
        numbers_not_read->push_back(NumberNotRead{file.path(), line_number, std::string(field)});
      }
      values[i] = reading.value;
      // A number too large for the program (1E999) is no value to archive.
      if (!std::isfinite(values[i])) return TooLargeToken(file, reader, field);
    }
    PELOTRAN_RETURN_IF_ERROR(listing::AddLavLine(file, ExtractField(1, line), values[0], values[1],
                                                 values[2], lav_lines));
  }
  return Status::Ok();
}

}  // namespace

const Importer& PrnImporter() {
  static const ImporterOf<listing::ListingFormat<ReadPrnListing>> importer;
  return importer;
}

}  // namespace pelotran
