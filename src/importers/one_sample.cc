#include "importers/one_sample.h"

#include "datafile/merge.h"
#include "datafile/splice.h"

namespace pelotran {

Status MergeOneSampleFile(const FoundFile& file, ImportContext& context, const SampleKey& key,
                          SampleReader read, Preparer prepare) {
  PassRequest request;
  request.key = key;
  request.placeholder_field = 6;
  request.rule = TargetRule::kA;
  request.source = file.name;
  bool first = true;
  auto action = [&](const MergeTarget& target, MergeResult* result) -> Status {
    context.Print(file.name + " \t");
    SampleReading reading;
    if (first) {
      first = false;
      std::unique_ptr<PreparedReading> prepared;
      PELOTRAN_RETURN_IF_ERROR(context.Prepare(file, prepare, &prepared));
      PELOTRAN_RETURN_IF_ERROR(prepared->status);
      reading = std::move(prepared->reading);
    } else {
      std::string contents;
      PELOTRAN_RETURN_IF_ERROR(context.fs().ReadFile(file.path(), &contents));
      PELOTRAN_RETURN_IF_ERROR(read(file, contents, &reading));
    }
    result->sample_line = SpliceField6(target.line, target.field6, reading.instrument_text);
    result->measurement_lines = std::move(reading.lav_lines);
    return Status::Ok();
  };
  int merged = 0;
  PELOTRAN_RETURN_IF_ERROR(context.merger().RunPass(request, action, &merged));
  if (merged == 0) context.NothingMerged(file.name);
  return Status::Ok();
}

}  // namespace pelotran
