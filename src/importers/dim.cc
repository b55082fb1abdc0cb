// .dim listings: line 1 names the magnetometer, and every further line is one
// step with its three numbers first and the step name after them:
//   354.2 61.7 2.345 NRM
// The numbers are read as tokens, so line ends separate them like blanks: an
// empty line is passed over and a line with two numbers takes its third from
// the next line.

#include "importers/importers.h"
#include "importers/listing.h"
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
    double declination = 0;
    double inclination = 0;
    double intensity = 0;
    if (!reader.ReadReal(&declination) || !reader.ReadReal(&inclination) ||
        !reader.ReadReal(&intensity)) {
      return Status::Error(kErrBadNumber, file.path());
    }
    // The step part begins with the character that ended the third number.
    std::string_view step_part = reader.ReadLine();
    PELOTRAN_RETURN_IF_ERROR(listing::AddLavLine(file, ExtractField(1, step_part), declination,
                                                 inclination, intensity, lav_lines));
  }
  return Status::Ok();
}

}  // namespace

const Importer& DimImporter() {
  static const ImporterOf<listing::ListingFormat<ReadDimListing>> importer;
  return importer;
}

}  // namespace pelotran
