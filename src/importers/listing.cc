#include "importers/listing.h"

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "datafile/splice.h"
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
  if (ExtractField(3, header_text) == "Correcao:") {
    // The sample line has always received these values in single precision.
    header.first = ToSingle(LeadingNumber(ExtractField(4, header_text)));
    header.second = ToSingle(LeadingNumber(ExtractField(5, header_text)));
  }
  return header;
}

Status AddLavLine(const FoundFile& file, std::string_view step_field, double declination,
                  double inclination, double intensity, std::vector<std::string>* lines) {
  std::string line;
  if (!BuildLavLine(Cut(step_field, kStepLength), declination, inclination, intensity, 3, &line)) {
    return Status::Error(kErrBadNumber, file.path());
  }
  lines->push_back(std::move(line));
  return Status::Ok();
}

Status ImportListing(const FoundFile& file, ImportContext& context, ListingReader read) {
  PassRequest request;
  request.key = DecodeSampleName(file.base);
  request.placeholder_field = 6;
  request.rule = TargetRule::kA;
  request.source = file.name;

  auto action = [&file, &context, read](const MergeTarget& target, MergeResult* result) -> Status {
    context.Print(file.name + " \t");
    // Read afresh for every target line: two sample lines with the same name
    // each get the whole listing.
    std::string contents;
    PELOTRAN_RETURN_IF_ERROR(context.fs().ReadFile(file.path(), &contents));
    Header header;
    std::vector<std::string> lav_lines;
    PELOTRAN_RETURN_IF_ERROR(read(file, contents, &header, &lav_lines));
    std::string instrument;
    if (!BuildInstrumentText(header.magnetometer, header.first, header.second, &instrument)) {
      return Status::Error(kErrBadNumber, file.path());
    }
    result->sample_line = SpliceField6(target.line, target.field6, instrument);
    result->measurement_lines = std::move(lav_lines);
    return Status::Ok();
  };

  int merged = 0;
  PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &merged));
  if (merged == 0) context.NothingMerged(file.name);
  return Status::Ok();
}

}  // namespace pelotran::listing
