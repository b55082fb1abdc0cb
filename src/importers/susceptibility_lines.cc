#include "importers/susceptibility_lines.h"

#include <utility>

#include "datafile/measurement_lines.h"
#include "text/fields.h"
#include "text/substring.h"

namespace pelotran {

namespace {

// Notice for a sample line whose placeholder cannot be rewritten safely: the
// line is kept as it is and still receives its measurement line.
std::string LayoutNotice(std::string_view data_file, std::size_t line_number, int field,
                         std::string_view line_kind, std::string_view source) {
  return "PELOTRAN: aviso: linha " + std::to_string(line_number) + " de " + std::string(data_file) +
         " fora do formato do campo " + std::to_string(field) + "; campo " + std::to_string(field) +
         " mantido, linha " + std::string(line_kind) + " de " + std::string(source) + " arquivada";
}

}  // namespace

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
  // Under rule B the pass itself never names the source: it is made only
  // for a notice.
  PassRequest request{merge.key, merge.field, TargetRule::kB, std::string()};
  auto source = [&] { return merge.sample_name + " em " + file.name; };
  const std::string_view line_kind = merge.field == 5 ? "SUS" : "ANI";
  auto action = [&](const MergeTarget& target, MergeResult* result) -> Status {
    if (!merge.measurement_line) return Status::Error(kErrBadNumber, file.path());
    // Room for the line end the merge adds.
    std::string measurement;
    measurement.reserve(merge.measurement_line->size() + 2);
    measurement = *merge.measurement_line;
    std::string notice;
    bool spliced = false;
    if (target.placeholder) {
      if (merge.field == 5) {
        if (std::optional<Field5Layout> layout = FindField5Layout(target.line, *target.fields)) {
          result->sample_line = SpliceField5(target.line, *layout, merge.instrument);
          spliced = true;
        } else {
          notice = LayoutNotice(context.merger().display_name(), target.line_number, 5, line_kind,
                                source());
        }
      } else {
        if (std::optional<Field9Layout> layout = FindField9Layout(target.line, *target.fields)) {
          if (!merge.field9_text) return Status::Error(kErrBadNumber, file.path());
          result->sample_line = SpliceField9(target.line, *layout, *merge.field9_text);
          spliced = true;
        } else {
          notice = LayoutNotice(context.merger().display_name(), target.line_number, 9, line_kind,
                                source());
        }
      }
    }
    if (!spliced) result->sample_line = std::string(target.line);
    result->measurement_lines.push_back(std::move(measurement));
    context.Print(merge.screen_entry);
    if (!notice.empty()) context.Notice(std::move(notice));
    return Status::Ok();
  };
  int merged = 0;
  PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &merged));
  if (merged == 0 && merge.report_nothing_merged) context.NothingMerged(source());
  return Status::Ok();
}

Status ReadSeriesReal(const FoundFile& file, TextReader& reader, double* value) {
  if (!reader.ReadReal(value)) return Status::Error(kErrBadNumber, file.path());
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
  if (!reader.ReadWhole(value)) return Status::Error(kErrBadNumber, file.path());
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

std::string SeriesEndsEarly(const FoundFile& file, std::int32_t k, std::int32_t count) {
  return "PELOTRAN: aviso: " + file.name + " termina antes da amostra " + std::to_string(k) +
         " de " + std::to_string(count) + "; nada arquivado das amostras que faltam";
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

std::unique_ptr<PreparedFile> PrepareSeries(const FoundFile& file, std::string_view contents,
                                            std::string_view collection,
                                            SeriesSampleReader read_sample) {
  auto prepared = std::make_unique<PreparedSusceptibilityFile>();
  prepared->end = [&]() -> Status {
    TextReader reader(contents);
    SeriesHead head;
    PELOTRAN_RETURN_IF_ERROR(ReadSeriesHead(file, reader, &head));
    for (std::int32_t k = 1; k <= head.count; ++k) {
      if (NoNumberLeft(reader)) {
        prepared->end_notice = SeriesEndsEarly(file, k, head.count);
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
      prepared->items.push_back({std::string(), std::move(merge)});
    }
    return Status::Ok();
  }();
  return prepared;
}

Status MergePreparedSusceptibilityFile(const FoundFile& file, ImportContext& context,
                                       const PreparedSusceptibilityFile& prepared) {
  for (const PreparedSusceptibilityFile::Item& item : prepared.items) {
    if (!item.unmerged.empty()) {
      context.NothingMerged(item.unmerged);
      continue;
    }
    PELOTRAN_RETURN_IF_ERROR(MergeSusceptibility(file, context, item.merge));
  }
  if (!prepared.end_notice.empty()) context.Notice(prepared.end_notice);
  return prepared.end;
}

Status ImportSusceptibilityFile(const FoundFile& file, ImportContext& context, Preparer prepare) {
  context.Print(ManySamplesHeading(file.name));
  std::unique_ptr<PreparedSusceptibilityFile> prepared;
  PELOTRAN_RETURN_IF_ERROR(context.Prepare(file, prepare, &prepared));
  return MergePreparedSusceptibilityFile(file, context, *prepared);
}

}  // namespace pelotran
