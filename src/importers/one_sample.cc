#include "importers/one_sample.h"

#include "datafile/merge.h"
#include "datafile/splice.h"

namespace pelotran {

Status MergeOneSampleFile(const FoundFile& file, Preparation<PreparedReading>& prepared,
                          ImportContext& context, const SampleKey& key) {
  PassRequest request;
  request.key = key;
  request.placeholder_field = 6;
  request.rule = TargetRule::kA;
  const PreparedReading* archived = nullptr;  // the reading, once a line has taken it
  auto action = [&](const MergeTarget& target, MergeResult* result) -> Status {
    context.Print(file.name + " \t");
    // A line the splice cannot cut is left to the pass; the file is not read for it.
    if (target.out_of_layout) return Status::Ok();
    const PreparedReading* reading = nullptr;
    PELOTRAN_RETURN_IF_ERROR(prepared.Get(&reading));
    PELOTRAN_RETURN_IF_ERROR(reading->status);
    archived = reading;
    result->sample_line =
        SpliceField6(target.line, target.field6, reading->reading.instrument_text);
    result->measurement_lines = reading->reading.lav_lines;
    return Status::Ok();
  };
  PassOutcome outcome;
  PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &outcome));
  context.ReportPass(file.name, request, outcome);
  // Told once however many lines took the reading.
  if (archived) {
    for (const NumberNotRead& n : archived->reading.numbers_not_read) context.AddNotice(n);
  }
  return Status::Ok();
}

SampleKey KeyFromBaseName(const FoundFile& file) { return DecodeSampleName(file.base); }

}  // namespace pelotran
