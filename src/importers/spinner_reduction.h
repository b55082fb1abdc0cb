#pragma once

// Reading and reduction of spinner magnetometer files (MOLSPIN .sfm and
// SCHONSTEDT .sch). Internal to the spinner importer; declared here so that
// the byte layout and the arithmetic can be tested on their own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelotran::spinner {

/// The instruments write this value where a reading or an angle is missing.
inline constexpr float kNoValue = 65535.0f;

/// Size of the head: name length, 8 name bytes, four singles.
inline constexpr std::size_t kHeadSize = 25;
/// Size of one step record: name length, 8 name bytes, two 16-bit integers,
/// twelve singles.
inline constexpr std::size_t kRecordSize = 61;

/// The sample's angles from the head, in degrees, missing ones already 0.
struct Head {
  double azimuth = 0;  ///< orientation azimuth
  double dip = 0;      ///< orientation dip
  double strike = 0;   ///< bedding strike
  double bedding_dip = 0;
};

/// One demagnetisation step: the readings of the six spin positions.
struct Record {
  std::string step;  ///< the step name as read (as many bytes as its length byte gives)
  std::int16_t scale = 0;
  float first[6] = {};   ///< a1 to a6; kNoValue marks a position as not measured
  float second[6] = {};  ///< b1 to b6
};

/// The result of one step: declination (degrees from north towards east),
/// inclination (degrees, positive downwards) and intensity.
struct Direction {
  double declination = 0;
  double inclination = 0;
  double intensity = 0;
};

/// Decodes the head from the first kHeadSize bytes of `bytes` (which must
/// hold at least that many).
Head DecodeHead(std::string_view bytes);

/// Decodes the record of kRecordSize bytes that starts at `bytes[0]`.
Record DecodeRecord(std::string_view bytes);

/// Averages the readings into north, east and down components, applies the
/// orientation and bedding corrections of `head` and gives the direction.
Direction ReduceRecord(const Record& record, const Head& head);

/// Direction and intensity of the vector (north, east, down).
Direction DirectionOf(double north, double east, double down);

}  // namespace pelotran::spinner
