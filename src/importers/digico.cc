// DIGICO magnetometer result files (.rem).
//
// A DIGICO file is a byte file that holds a whole batch of samples: a
// 512-byte file head whose first two bytes are the collection prefix of the
// batch, then one record per sample up to the end of the file. A record is a
// sample head followed by one 128-byte step record per demagnetisation step:
//
//   sample head, 124 + 4*m bytes
//     0   int16   step count S
//     2   9 chars sample name (bytes 0-7; byte 8 unused)
//     11  int32   pair count N; m = N, but at most 2
//     15  m pairs two singles each; the last pair read goes onto the sample line
//     ..  109 - 4*m bytes of filler
//   step record, 128 bytes
//     2   6 chars step name
//     8   single  declination, 12 single inclination, 16 single intensity
//
// The filler really is 109 - 4*m bytes: the magnetometer's software never
// brought the head to a fixed size, so a head with pairs is longer.
//
// Every sample (but the error records the instrument writes as "ERR     ")
// gets one merge pass; the values are written as the instrument stored them.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/measurement_lines.h"
#include "datafile/sample_name.h"
#include "datafile/splice.h"
#include "importers/importers.h"
#include "importers/number_errors.h"
#include "text/fields.h"
#include "text/little_endian.h"
#include "text/numbers.h"
#include "text/substring.h"

namespace pelotran {

namespace {

constexpr std::size_t kFileHeadSize = 512;
constexpr std::size_t kHeadFixedSize = 15;  // step count, name field, pair count
constexpr std::size_t kNameFieldSize = 9;
constexpr std::size_t kNameSize = 8;
constexpr std::size_t kStepRecordSize = 128;
constexpr std::size_t kStepNameOffset = 2;
constexpr std::size_t kStepNameSize = 6;
constexpr std::size_t kStepValuesOffset = 8;
constexpr std::int32_t kMaxPairs = 2;
constexpr char kErrorRecordName[] = "ERR     ";

using little_endian::ByteReader;
using little_endian::I16At;
using little_endian::I32At;

// A stored single, widened to the program's real type without change.
double SingleAt(std::string_view bytes, std::size_t at) {
  return static_cast<double>(little_endian::SingleAt(bytes, at));
}

struct Step {
  std::size_t offset = 0;  // where its record begins in the file
  std::string name;        // the 6 bytes of the step name as stored
  double declination = 0;
  double inclination = 0;
  double intensity = 0;
};

Step ParseStep(std::string_view record) {
  Step step;
  step.name = std::string(record.substr(kStepNameOffset, kStepNameSize));
  step.declination = SingleAt(record, kStepValuesOffset);
  step.inclination = SingleAt(record, kStepValuesOffset + 4);
  step.intensity = SingleAt(record, kStepValuesOffset + 8);
  return step;
}

// The LAV lines of a record's steps, built once however many target lines
// the record meets. False when a value is not finite; `bad_offset` then
// receives the byte of the first such value.
bool BuildLavLines(const std::vector<Step>& steps, std::vector<std::string>* lines,
                   std::size_t* bad_offset) {
  lines->clear();
  for (const Step& step : steps) {
    std::string line;
    if (!BuildLavLine(ExtractField(1, step.name), step.declination, step.inclination,
                      step.intensity, 3, &line)) {
      const std::size_t k = !std::isfinite(step.declination)   ? 0
                            : !std::isfinite(step.inclination) ? 1
                                                               : 2;
      *bad_offset = step.offset + kStepValuesOffset + 4 * k;
      return false;
    }
    lines->push_back(std::move(line));
  }
  return true;
}

// One sample record of the file, read and with its texts made.
struct DigicoSample {
  std::string name;
  SampleKey key;
  /// False when the file ended within the record's steps: the run stops
  /// after its pass, and at its first target line, with `cut`.
  bool steps_complete = true;
  Status cut;
  std::optional<std::string> instrument_text;  ///< empty when a value is not finite
  std::optional<std::vector<std::string>> lav_lines;
  /// The errors when instrument_text or lav_lines is empty: the byte of
  /// the value that is not finite.
  Status instrument_error;
  Status lav_error;
};

struct PreparedDigicoFile {
  std::vector<DigicoSample> samples;
  Status end;  ///< the error the file ends with after its samples, if any
};

// Reads every record up to the end of the file or the first error.
Status ReadDigicoSamples(const FoundFile& file, std::string_view bytes,
                         std::vector<DigicoSample>* samples) {
  ByteReader reader(bytes);
  // Where the reader stands in the file, for the errors that name a byte.
  auto offset = [&] { return bytes.size() - reader.remaining(); };
  std::string_view file_head;
  if (!reader.Take(kFileHeadSize, &file_head)) return CutAt(file, 0, bytes.size(), kFileHeadSize);
  const std::string_view head_prefix = file_head.substr(0, 2);

  while (!reader.AtEnd()) {
    const std::size_t sample_offset = offset();
    std::string_view fixed;
    // The head's size is known only from its pair count.
    if (!reader.Take(kHeadFixedSize, &fixed)) return CutAt(file, sample_offset, bytes.size(), 0);
    const std::int16_t step_count = I16At(fixed, 0);
    std::string name(fixed.substr(2, kNameSize));
    const std::int32_t pair_count = I32At(fixed, 2 + kNameFieldSize);
    // A negative pair count has no meaning: the head's length, and with it
    // the place of every later record, would be wrong. The file is damaged.
    if (pair_count < 0) {
      return Status::Error(kErrBadNumber, file.path(), Cause::kNegativeCount)
          .AtOffset(sample_offset + 2 + kNameFieldSize);
    }
    const std::int32_t pairs = pair_count > kMaxPairs ? kMaxPairs : pair_count;
    const std::size_t head_size = 124 + 4 * static_cast<std::size_t>(pairs);
    const Status head_cut = CutAt(file, sample_offset, bytes.size(), head_size);
    double value1 = 0;
    double value2 = 0;
    std::size_t pair_offset = 0;
    for (std::int32_t i = 0; i < pairs; ++i) {
      pair_offset = offset();
      std::string_view pair;
      if (!reader.Take(8, &pair)) return head_cut;
      value1 = SingleAt(pair, 0);
      value2 = SingleAt(pair, 4);
    }
    std::string_view filler;
    if (!reader.Take(109 - 4 * static_cast<std::size_t>(pairs), &filler)) return head_cut;

    // The step records are read whatever becomes of the sample, so that a
    // file cut short anywhere is noticed.
    const std::size_t step_records = step_count > 0 ? static_cast<std::size_t>(step_count) : 0;
    std::vector<Step> steps;
    steps.reserve(step_records);
    bool steps_complete = true;
    Status cut;
    for (std::size_t i = 0; i < step_records; ++i) {
      const std::size_t step_offset = offset();
      std::string_view record;
      if (!reader.Take(kStepRecordSize, &record)) {
        steps_complete = false;
        cut = CutAt(file, step_offset, bytes.size(), kStepRecordSize);
        break;
      }
      steps.push_back(ParseStep(record));
      steps.back().offset = step_offset;
    }

    if (name == kErrorRecordName) {
      if (!steps_complete) return cut;
      continue;
    }

    // A name that does not read as a number (one typed as block and sample,
    // 140-1A, whose hyphen makes it no number, or one that begins with
    // letters) takes the file's head prefix in front as its collection code
    // and keeps 8 characters.
    if (LeadingNumber(name) == 0) {
      name = std::string(Cut(std::string(head_prefix) + name, kNameSize));
    }

    DigicoSample sample;
    sample.key = DecodeSampleName(name);
    sample.name = std::move(name);
    sample.steps_complete = steps_complete;
    sample.cut = std::move(cut);
    if (steps_complete) {
      std::string text;
      if (BuildInstrumentText("DIGICO", value1, value2, &text)) {
        sample.instrument_text = text;
      } else {
        // Only a pair read can give a value that is not finite.
        sample.instrument_error = NotFiniteAt(file, pair_offset + (std::isfinite(value1) ? 4 : 0));
      }
      std::vector<std::string> lines;
      std::size_t bad_offset = 0;
      if (BuildLavLines(steps, &lines, &bad_offset)) {
        sample.lav_lines = std::move(lines);
      } else {
        sample.lav_error = NotFiniteAt(file, bad_offset);
      }
    }
    samples->push_back(std::move(sample));
    if (!steps_complete) return Status::Ok();  // the file ends within this record
  }
  return Status::Ok();
}

struct DigicoFormat {
  using Prepared = PreparedDigicoFile;

  static Prepared Prepare(const FoundFile& file, std::string bytes) {
    Prepared prepared;
    prepared.end = ReadDigicoSamples(file, bytes, &prepared.samples);
    return prepared;
  }

  static Status Merge(const FoundFile& file, Preparation<Prepared>& preparation,
                      ImportContext& context) {
    context.Print("\n" + file.name + ", contendo:\t\t");
    const Prepared* prepared = nullptr;
    PELOTRAN_RETURN_IF_ERROR(preparation.Get(&prepared));
    // The errors the sample holds name their byte; these stand in should
    // one be missing.
    const Status read_error = Status::Error(kErrRead, file.path());
    const Status bad_number = Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite);
    auto or_else = [](const Status& error, const Status& fallback) {
      return error.ok() ? fallback : error;
    };

    for (const DigicoSample& sample : prepared->samples) {
      PassRequest request;
      request.key = sample.key;
      request.placeholder_field = 6;
      request.rule = TargetRule::kA;

      auto action = [&](const MergeTarget& target, MergeResult* result) -> Status {
        context.Print(sample.name + "\t");
        if (target.out_of_layout) return Status::Ok();  // the pass leaves the line
        if (!sample.steps_complete) return or_else(sample.cut, read_error);
        if (!sample.instrument_text) return or_else(sample.instrument_error, bad_number);
        if (!sample.lav_lines) return or_else(sample.lav_error, bad_number);
        result->sample_line = SpliceField6(target.line, target.field6, *sample.instrument_text);
        result->measurement_lines = *sample.lav_lines;
        return Status::Ok();
      };
      PassOutcome outcome;
      PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &outcome));
      if (!sample.steps_complete) return or_else(sample.cut, read_error);
      context.ReportPass(sample.name + " em " + file.name, request, outcome);
    }
    return prepared->end;
  }
};

}  // namespace

const Importer& DigicoImporter() {
  static const ImporterOf<DigicoFormat> importer;
  return importer;
}

}  // namespace pelotran
