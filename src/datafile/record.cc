/*
 * Slow path behind ReadRecordHead for lines its shortcuts cannot settle; *field2 is written only
 * when field 1 is a record code.
 */
#include "datafile/record.h"

#include "text/fields.h"

namespace pelotran::record_internal {

RecordKind ReadRecordHeadByScan(std::string_view line, std::string_view* field2) {
  const RecordKind kind = ClassifyRecord(Cut(ExtractField(1, line), kCompareLength));
  if (kind != RecordKind::kOther) *field2 = Cut(ExtractField(2, line), kCompareLength);
  return kind;
}

}  // namespace pelotran::record_internal
