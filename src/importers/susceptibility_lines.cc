#include "importers/susceptibility_lines.h"

#include <utility>

#include "datafile/measurement_lines.h"
#include "importers/number_errors.h"
#include "text/fields.h"
#include "text/substring.h"

namespace pelotran {

bool BuildSusLine(std::string_view label, double susceptibility, std::string* out) {
  std::string line;
  line.reserve(32 + label.size());
  line += "\"SUS\" \"";
  line += label;
  line += "\" ";
  if (!AppendReal(&line, susceptibility, 3)) return false;
  *out = std::move(line);
  return true;
}

bool BuildAniLine(std::string_view label, const std::array<AxisGroup, 3>& groups,
                  std::string* out) {
  std::string line;
  line.reserve(96 + label.size());
  line += "\"ANI\" \"";
  line += label;
  line += '"';
  for (const AxisGroup& g : groups) {
    line += ' ';
    if (!AppendReal(&line, g.declination, 1)) return false;
    line += ',';
    if (!AppendReal(&line, g.inclination, 1)) return false;
    line += ',';
    if (!AppendReal(&line, g.susceptibility, 3)) return false;
  }
  *out = std::move(line);
  return true;
}

std::optional<std::string> DecodeSampleNumber(std::int32_t number) {
  if (number < 0 || number > 1919) return std::nullopt;
  std::string code;
  code += static_cast<char>(static_cast<unsigned char>(64 + number / 10));
  code += static_cast<char>('0' + number % 10);
  return code;
}

std::string ManySamplesHeading(std::string_view found_name) {
  std::string text = "\n";
  text += found_name;
  text += ", contendo:\t\t";
  return text;
}

Status MergeSusceptibility(const FoundFile& file, ImportContext& context,
                           const SusceptibilityMerge& merge) {
  // The sample and its file as notices name them; made only for a notice.
  PassRequest request{merge.key, merge.field, TargetRule::kB};
  auto source = [&] { return merge.sample_name + " em " + file.name; };
  const std::string_view line_kind = merge.field == 5 ? "SUS" : "ANI";
  bool line_inserted = false;
  bool field9_written = false;
  // The error a value that is not finite gives; the merge's own names its
  // place.
  auto not_finite = [&](const Status& error) {
    return error.ok() ? Status::Error(kErrBadNumber, file.path(), Cause::kNotFinite) : error;
  };
  auto action = [&](const MergeTarget& target, MergeResult* result) -> Status {
    if (!merge.measurement_line) return not_finite(merge.measurement_error);
    // Room for the line end the merge adds.
    std::string measurement;
    measurement.reserve(merge.measurement_line->size() + 2);
    measurement = *merge.measurement_line;
    // A sample line whose placeholder cannot be rewritten safely is kept as
    // it is and still receives its measurement line, with a notice.
    std::optional<FieldKept> notice;
    bool spliced = false;
    if (target.placeholder) {
      if (merge.field == 5) {
        if (std::optional<Field5Layout> layout = FindField5Layout(target.line, *target.fields)) {
          result->sample_line = SpliceField5(target.line, *layout, merge.instrument);
          spliced = true;
        } else {
          notice = FieldKept{context.merger().display_name(), target.line_number, 5,
                             std::string(line_kind), source()};
        }
      } else {
        if (std::optional<Field9Layout> layout = FindField9Layout(target.line, *target.fields)) {
          if (!merge.field9_text) return not_finite(merge.field9_error);
          result->sample_line = SpliceField9(target.line, *layout, *merge.field9_text);
          spliced = true;
          field9_written = true;
        } else {
          notice = FieldKept{context.merger().display_name(), target.line_number, 9,
                             std::string(line_kind), source()};
        }
      }
    }
    if (!spliced) result->sample_line = std::string(target.line);
    // A session archived before (the same file merged again) finds its line
    // already under the sample line: it is not written twice. Only the lines
    // that stood there when the run began count, so two equal measurements
    // of one run both go in.
    const bool archived = target.lines_under.Holds(measurement);
    if (!archived) {
      result->measurement_lines.push_back(std::move(measurement));
      line_inserted = true;
    }
    context.Print(merge.screen_entry);
    if (notice) context.AddNotice(std::move(*notice));
    if (archived) {
      context.AddNotice(AlreadyArchived{context.merger().display_name(), target.line_number,
                                        std::string(line_kind), source()});
    }
    return Status::Ok();
  };
  PassOutcome outcome;
  PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &outcome));
  if (merge.report_nothing_merged) context.ReportPass(source(), request, outcome);
  // Once per value, however many sample lines took it.
  if (field9_written) {
    for (const NumberNotRead& n : merge.field9_numbers_not_read) context.AddNotice(n);
  }
  if (line_inserted) {
    for (const NumberNotRead& n : merge.line_numbers_not_read) context.AddNotice(n);
  }
  return Status::Ok();
}

Status ReadSeriesReal(const FoundFile& file, TextReader& reader, double* value,
                      std::string_view* token) {
  if (!reader.ReadReal(value)) return BadToken(file, reader);
  if (token) *token = reader.last_token();
  reader.SkipLine();
  return Status::Ok();
}

namespace {

// The head of a series file: the sample count on the first line, the unit
// line on the next.
struct SeriesHead {
  std::int32_t count = 0;
  // Factor to millionths of cgs units: SI files are divided by 4 pi (pi
  // taken as 3.1416, as the laboratory always has) and multiplied by 10^6.
  double unit_factor = 1000000.0;
};

// The sample of a series file: collection from the file name, block and
// sample number as read.
struct SeriesSample {
  SampleKey key;            // block empty (matches nothing) when the number has no code
  std::string sample_name;  // PA16-A2 (cut to 8 for the screen)
};

Status ReadSeriesWhole(const FoundFile& file, TextReader& reader, std::int32_t* value) {
  if (!reader.ReadWhole(value)) return BadToken(file, reader, NumberKind::kWhole);
  reader.SkipLine();
  return Status::Ok();
}

Status ReadSeriesHead(const FoundFile& file, TextReader& reader, SeriesHead* head) {
  PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &head->count));
  // The unit line is the line after the count, empty or not; its first
  // field names the unit.
  std::string_view unit = ExtractField(1, Cut(reader.ReadLine(), 20));
  head->unit_factor = (unit == "SI" || unit == "si") ? 79577.2854596 : 1000000.0;
  return Status::Ok();
}

bool NoNumberLeft(TextReader reader) {
  while (!reader.AtEnd()) {
    for (char c : reader.ReadLine()) {
      if (static_cast<unsigned char>(c) > 32) return false;
    }
  }
  return true;
}

SeriesSample MakeSeriesSample(std::string_view collection, std::int32_t block,
                              std::int32_t sample_number) {
  SeriesSample sample;
  const std::string block_text(Cut(std::to_string(block), 4));
  std::optional<std::string> code = DecodeSampleNumber(sample_number);
  sample.key.collection = std::string(collection);
  sample.key.block = block;
  if (code) {
    sample.key.sample = *code;
    sample.sample_name = std::string(Cut(std::string(collection) + block_text + "-" + *code, 8));
  } else {
    // No sample line carries a code for this number: the key matches nothing,
    // and the notice names the sample by its number.
    sample.key.block = std::nullopt;
    sample.sample_name = std::string(collection) + block_text + "-" + std::to_string(sample_number);
  }
  return sample;
}

}  // namespace

PreparedSusceptibilityFile PrepareSeries(const FoundFile& file, std::string_view contents,
                                         std::string_view collection,
                                         SeriesSampleReader read_sample) {
  PreparedSusceptibilityFile prepared;
  prepared.end = [&]() -> Status {
    TextReader reader(contents);
    SeriesHead head;
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesHead(file, reader, &head));
    for (std::int32_t k = 1; k <= head.count; ++k) {
      if (NoNumberLeft(reader)) {
        prepared.end_notice = SeriesEndsEarly{file.name, k, head.count};
        break;
      }
      std::int32_t block = 0, number = 0;
      PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &block));
      PELOTRAN_RETURN_IF_ERROR(ReadSeriesWhole(file, reader, &number));
      SusceptibilityMerge merge;
      PELOTRAN_RETURN_IF_ERROR(read_sample(file, reader, head.unit_factor, &merge));
      SeriesSample sample = MakeSeriesSample(collection, block, number);
      merge.key = std::move(sample.key);
      merge.screen_entry = sample.sample_name + " \t";
      merge.sample_name = std::move(sample.sample_name);
      prepared.items.push_back({std::nullopt, std::move(merge)});
    }
    return Status::Ok();
  }();
  return prepared;
}

Status MergeSusceptibilityFile(const FoundFile& file,
                               Preparation<PreparedSusceptibilityFile>& preparation,
                               ImportContext& context) {
  context.Print(ManySamplesHeading(file.name));
  const PreparedSusceptibilityFile* prepared = nullptr;
  PELOTRAN_RETURN_IF_ERROR(preparation.Get(&prepared));
  for (const PreparedSusceptibilityFile::Item& item : prepared->items) {
    if (item.unknown_kind) {
      context.AddNotice(*item.unknown_kind);
      continue;
    }
    PELOTRAN_RETURN_IF_ERROR(MergeSusceptibility(file, context, item.merge));
  }
  if (prepared->end_notice) context.AddNotice(*prepared->end_notice);
  return prepared->end;
}

}  // namespace pelotran
