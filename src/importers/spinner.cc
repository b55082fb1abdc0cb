// Spinner magnetometer files. MOLSPIN (.sfm) and SCHONSTEDT (.sch)
// instruments write the same little-endian byte layout, one file per sample:
//
//   head (25 bytes)    name length (1), name (8, not used), orientation
//                      azimuth, orientation dip, bedding strike, bedding dip
//                      (singles, degrees)
//   record (61 bytes)  step name length (1), step name (8), a 16-bit integer
//                      the instrument uses for itself, scale factor (16-bit),
//                      first readings a1..a6 and second readings b1..b6 of
//                      the six spin positions (singles)
//
// The records follow the head to the end of the file; a file may hold none.
// A reading or angle of 65535.0 means "not measured".

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "importers/importers.h"
#include "importers/number_errors.h"
#include "importers/one_sample.h"
#include "importers/spinner_reduction.h"
#include "text/little_endian.h"

namespace pelotran {

namespace spinner {

namespace {

using little_endian::I16At;
using little_endian::SingleAt;
using little_endian::U8At;

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double AngleAt(std::string_view bytes, std::size_t at) {
  float angle = SingleAt(bytes, at);
  return angle == kNoValue ? 0.0 : static_cast<double>(angle);
}

// Rotates the pair of components (x, y) by `angle` radians; both new values
// come from the old ones.
void RotatePair(double& x, double& y, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double old_x = x;
  const double old_y = y;
  x = c * old_x + s * old_y;
  y = -s * old_x + c * old_y;
}

}  // namespace

Head DecodeHead(std::string_view bytes) {
  Head head;
  head.azimuth = AngleAt(bytes, 9);
  head.dip = AngleAt(bytes, 13);
  head.strike = AngleAt(bytes, 17);
  head.bedding_dip = AngleAt(bytes, 21);
  return head;
}

Record DecodeRecord(std::string_view bytes) {
  Record record;
  std::size_t length = U8At(bytes, 0);
  if (length > 8) length = 8;
  record.step.assign(bytes.substr(1, length));
  record.scale = I16At(bytes, 11);
  for (int i = 0; i < 6; ++i) {
    record.first[i] = SingleAt(bytes, 13 + 4 * i);
    record.second[i] = SingleAt(bytes, 37 + 4 * i);
  }
  return record;
}

Direction DirectionOf(double north, double east, double down) {
  const double x = north;
  const double y = east;
  const double z = down;
  Direction result;
  double d;
  if (x == 0) {
    // Due east or due west, the limits of the quadrant rules; no horizontal
    // component at all reads as north.
    d = y > 0 ? 90.0 : (y < 0 ? 270.0 : 0.0);
  } else {
    d = kRadToDeg * std::atan(std::fabs(y / x));
    if (x < 0 && y >= 0) {
      d = 180.0 - d;
    } else if (x < 0 && y < 0) {
      d = 180.0 + d;
    } else if (x > 0 && y < 0) {
      d = 360.0 - d;
    }
  }
  result.declination = d;
  const double horizontal = std::sqrt(x * x + y * y);
  if (horizontal == 0) {
    result.inclination = z > 0 ? 90.0 : (z < 0 ? -90.0 : 0.0);
  } else {
    result.inclination = kRadToDeg * std::atan(z / horizontal);
  }
  result.intensity = std::sqrt(x * x + y * y + z * z);
  return result;
}

Direction ReduceRecord(const Record& record, const Head& head) {
  // Each spin position measures two of the sample's axes (north X, east Y,
  // down Z); a position whose first reading is missing is left out.
  double x = 0, y = 0, z = 0;
  int nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < 6; ++i) {
    if (record.first[i] == kNoValue) continue;
    const double a = record.first[i];
    const double b = record.second[i];
    switch (i + 1) {
      case 1:
        y -= b;
        z += a;
        ++ny;
        ++nz;
        break;
      case 2:
        x -= b;
        z += a;
        ++nx;
        ++nz;
        break;
      case 3:
        y += b;
        z -= a;
        ++ny;
        ++nz;
        break;
      case 4:
        x += b;
        z -= a;
        ++nx;
        ++nz;
        break;
      case 5:
        x += a;
        y += b;
        ++nx;
        ++ny;
        break;
      case 6:
        x -= a;
        y -= b;
        ++nx;
        ++ny;
        break;
    }
  }
  // An axis that no valid position measured contributes nothing.
  const double scale = record.scale;
  x = nx > 0 ? x / nx * scale : 0.0;
  y = ny > 0 ? y / ny * scale : 0.0;
  z = nz > 0 ? z / nz * scale : 0.0;

  if (head.azimuth != 0 || head.dip != 0) {
    RotatePair(x, z, head.dip * kDegToRad);
    RotatePair(x, y, -head.azimuth * kDegToRad);
  }
  if (head.strike != 0 || head.bedding_dip != 0) {
    RotatePair(x, y, head.strike * kDegToRad);
    RotatePair(y, z, head.bedding_dip * kDegToRad);
    RotatePair(x, y, -head.strike * kDegToRad);
  }
  return DirectionOf(x, y, z);
}

}  // namespace spinner

namespace {

// The instrument and the orientation angles for field 6 and the values after
// it, then one LAV line per step.
Status ReadSpinnerFile(const FoundFile& file, std::string_view view, SampleReading* reading) {
  const std::string_view instrument =
      (file.extension == ".sfm" || file.extension == ".SFM") ? "MOLSPIN" : "SCHONSTEDT";
  if (view.size() < spinner::kHeadSize) return CutAt(file, 0, view.size(), spinner::kHeadSize);
  const spinner::Head head = spinner::DecodeHead(view);
  // The head's angles stand at bytes 9, 13, 17 and 21; an error about one
  // names its byte.
  if (!BuildInstrumentText(instrument, head.azimuth, head.dip, &reading->instrument_text)) {
    return NotFiniteAt(file, std::isfinite(head.azimuth) ? 13 : 9);
  }
  for (std::size_t at = spinner::kHeadSize; at < view.size(); at += spinner::kRecordSize) {
    if (view.size() - at < spinner::kRecordSize) {
      return CutAt(file, at, view.size(), spinner::kRecordSize);
    }
    const spinner::Record record = spinner::DecodeRecord(view.substr(at, spinner::kRecordSize));
    const spinner::Direction d = spinner::ReduceRecord(record, head);
    std::string line;
    if (!BuildLavLine(record.step, d.declination, d.inclination, d.intensity, 3, &line)) {
      // The bedding angles are used only now; otherwise the record's
      // readings (or what they give) are at fault.
      if (!std::isfinite(head.strike)) return NotFiniteAt(file, 17);
      if (!std::isfinite(head.bedding_dip)) return NotFiniteAt(file, 21);
      return NotFiniteAt(file, at);
    }
    reading->lav_lines.push_back(std::move(line));
  }
  return Status::Ok();
}

}  // namespace

const Importer& SpinnerImporter() {
  static const ImporterOf<OneSampleFormat<ReadSpinnerFile, KeyFromBaseName>> importer;
  return importer;
}

}  // namespace pelotran
