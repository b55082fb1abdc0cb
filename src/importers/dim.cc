// .dim listings: line 1 names the magnetometer, and every further line is one
// step with its three numbers first and the step name after them:
//   354.2 61.7 2.345 NRM
// The numbers are read as tokens, so line ends separate them like blanks: an
// empty line is passed over and a line with two numbers takes its third from
// the next line.

#include <cmath>

#include "importers/importers.h"
#include "importers/listing.h"
#include "importers/number_errors.h"
#include "text/fields.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

// The step values are tokens, and a token that is no number stops the run:
// only line 1's correction values can hold no number, and the header tells
// those.
Status ReadDimListing(const FoundFile& file, std::string_view contents, listing::Header* header,
                      std::vector<std::string>* lav_lines, std::vector<NumberNotRead>*) {
  TextReader reader(contents);
  *header = listing::ParseHeader(
      listing::HeaderText(reader.ReadLine(), listing::HeaderEnd::kKeepLastCharacter));
  while (!reader.AtEnd()) {
    // The three values and the tokens they were read from, which an error
    // names.
    double values[3] = {};
    std::string_view tokens[3];
    for (int i = 0; i < 3; ++i) {
      if (!reader.ReadReal(&values[i])) return BadToken(file, reader);
      tokens[i] = reader.last_token();
    }
    // A number too large for the program (1E999) is no value to archive.
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(values[i])) return TooLargeToken(file, reader, tokens[i]);
    }
    // The step part begins with the character that ended the third number.
    std::string_view step_part = reader.ReadLine();
    PELOTRAN_RETURN_IF_ERROR(listing::AddLavLine(file, ExtractField(1, step_part), values[0],
                                                 values[1], values[2], lav_lines));
  }
  return Status::Ok();
}

}  // namespace

const Importer& DimImporter() {
  static const ImporterOf<listing::ListingFormat<ReadDimListing>> importer;
  return importer;
}

}  // namespace pelotran
