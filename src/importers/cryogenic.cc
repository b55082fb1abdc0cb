// Files of the laboratory's cryogenic magnetometer: the demagnetisation
// series of one sample in text. The magnetometer's software names each file
// after the sample: collection code and block number in the base name
// (PA00012), sample code in the extension (.3B). The file reads
//
//   heading line (any text)
//   six numbers; the second and third go to the sample line
//   one line per step: the step name in columns 1 to 7, then five numbers
//   (the third is the declination, the fourth the inclination, the fifth
//   the intensity in the instrument's unit), then anything
//
// Numbers are blank-separated tokens, so a line with too few numbers takes
// the missing ones from the next line; that is how these files have always
// been read and stored files rely on it.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "importers/importers.h"
#include "importers/number_errors.h"
#include "importers/one_sample.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/substring.h"
#include "text/text_reader.h"

namespace pelotran {

namespace {

// The instrument gives intensities in a unit 100000 times the data file's.
constexpr double kIntensityScale = 100000.0;
constexpr int kIntensityDecimals = 5;
constexpr std::size_t kStepNameLength = 7;

// The codes stand at fixed places of the name: PA00012.3B is collection PA,
// block 12 (whatever number characters 3 to 8 begin with, sign dropped),
// sample 3B (the one or two characters after the dot).
SampleKey CryogenicKey(const FoundFile& file) {
  SampleKey key;
  key.collection = std::string(Substring(file.base, 1, 2));
  key.block = BlockNumber(std::fabs(LeadingNumber(Substring(file.base, 3, 6))));
  key.sample = std::string(Substring(file.extension, 2, 2));
  return key;
}

// The magnetometer's software writes the kind of demagnetisation first (AF
// for alternating field, TT for thermal) and the data file keeps it after the
// level, as in 10000AF. A blank among the level's characters ends the label
// there, so "AF100  " is stored as 100.
std::string CryogenicStepText(std::string_view step_name) {
  std::string intermediate;
  std::string_view head = Substring(step_name, 1, 2);
  if (head == "AF" || head == "TT") {
    intermediate = std::string(Substring(step_name, 3, 5));
    intermediate += head;
  } else {
    intermediate = std::string(step_name);
  }
  return std::string(ExtractField(1, intermediate));
}

// Reads the whole file for one target line.
Status ReadCryogenicFile(const FoundFile& file, std::string_view bytes, SampleReading* reading) {
  TextReader reader(bytes);
  reader.SkipLine();  // the heading
  // Every value with the token it was read from, which an error names.
  double header[6];
  std::string_view header_tokens[6];
  for (int i = 0; i < 6; ++i) {
    if (!reader.ReadReal(&header[i])) return BadToken(file, reader);
    header_tokens[i] = reader.last_token();
  }
  reader.SkipLine();

  const double sample_values[2] = {ToSingle(header[1]), ToSingle(header[2])};
  if (!BuildInstrumentText("CRIOGENICO", sample_values[0], sample_values[1],
                           &reading->instrument_text)) {
    // A value too large for single precision.
    const int bad = std::isfinite(sample_values[0]) ? 2 : 1;
    return TooLargeToken(file, reader, header_tokens[bad]);
  }

  while (!reader.AtEnd()) {
    const std::string step_name(reader.ReadChars(kStepNameLength));
    double numbers[5];
    std::string_view tokens[5];
    for (int i = 0; i < 5; ++i) {
      if (!reader.ReadReal(&numbers[i])) return BadToken(file, reader);
      tokens[i] = reader.last_token();
    }
    reader.SkipLine();
    const double intensity = numbers[4] * kIntensityScale;
    std::string lav;
    if (!BuildLavLine(CryogenicStepText(step_name), numbers[2], numbers[3], intensity,
                      kIntensityDecimals, &lav)) {
      // The first and second numbers are not archived: only the others can
      // be the one too large.
      const int bad = !std::isfinite(numbers[2]) ? 2 : !std::isfinite(numbers[3]) ? 3 : 4;
      return TooLargeToken(file, reader, tokens[bad]);
    }
    reading->lav_lines.push_back(std::move(lav));
  }
  return Status::Ok();
}

}  // namespace

const Importer& CryogenicImporter() {
  static const ImporterOf<OneSampleFormat<ReadCryogenicFile, CryogenicKey>> importer;
  return importer;
}

}  // namespace pelotran
