#pragma once

// What the two kinds of magnetometer listing (.prn printer listings and .dim
// listings) have in common: a header line that names the magnetometer and may
// give two correction values, one "LAV" line per measuring step, and one merge
// pass per file that opens the listing at every sample line it fills in.

#include <string>
#include <string_view>
#include <vector>

#include "datafile/sample_name.h"
#include "importers/importers.h"
#include "importers/one_sample.h"

namespace pelotran::listing {

/// What line 1 of a listing gives the sample line.
struct Header {
  std::string magnetometer;  ///< at most 20 characters
  double first = 999;        ///< single precision; 999 when the listing gives no correction
  double second = 999;
  /// The correction values' texts that hold no number (read as 0).
  std::vector<std::string> numbers_not_read;
  /// The fields the two values were read from, for an error that names one.
  std::string first_field;
  std::string second_field;
};

/// How much of line 1 the header text takes. Printer listings were always
/// read without the last character of line 1 (the printer ended it with a
/// blank); .dim listings keep it. Stored files were written for these rules.
enum class HeaderEnd { kDropLastCharacter, kKeepLastCharacter };

/// The header text: line 1 from the marker "Magnetometro: " on, to the end
/// of the line as `end` says; the whole of line 1 when there is no marker.
std::string_view HeaderText(std::string_view line1, HeaderEnd end);

/// Reads the header fields: the name after a field "Magnetometro:", else
/// "MAGNETOMETRO"; the two numbers after a third field "Correcao:", else 999
/// and 999. The two tests are independent.
Header ParseHeader(std::string_view header_text);

/// Appends the "LAV" line of one step: the step text is `step_field` cut to
/// 12 characters, the intensity is written with 3 decimals and not scaled.
/// A value that is not finite stops the run with error 106 naming the file.
Status AddLavLine(const FoundFile& file, std::string_view step_field, double declination,
                  double inclination, double intensity, std::vector<std::string>* lines);

/// Reads a whole listing: its header, its "LAV" lines, and the step values
/// that hold no number (read as 0).
using ListingReader = Status (*)(const FoundFile& file, std::string_view contents, Header* header,
                                 std::vector<std::string>* lav_lines,
                                 std::vector<NumberNotRead>* numbers_not_read);

/// A listing read as a sample reading: NAME",first,second for field 6 from
/// its header, its "LAV" lines, the values of line 1 and the step lines that
/// hold no number.
Status ReadListing(const FoundFile& file, std::string_view contents, ListingReader read,
                   SampleReading* reading);

template <ListingReader read>
Status ReadListingAs(const FoundFile& file, std::string_view contents, SampleReading* reading) {
  return ReadListing(file, contents, read, reading);
}

/// The format class of a listing read by `read`: one merge pass per file. At
/// every target line: the found name, a blank and a tab on the screen; the
/// sample line rebuilt with NAME",first,second in field 6 and the "LAV" lines
/// under it. A file whose sample is not found is never read; it gets the
/// notice of why nothing was archived (ImportContext::ReportPass).
template <ListingReader read>
using ListingFormat = OneSampleFormat<ReadListingAs<read>, KeyFromBaseName>;

}  // namespace pelotran::listing
