#include "datafile/record.h"

namespace pelotran {

RecordKind ClassifyRecord(std::string_view f) {
  if (f.size() != 3) return RecordKind::kOther;
  if (f == "amo" || f == "AMO") return RecordKind::kSample;
  if (f == "col" || f == "COL") return RecordKind::kCollection;
  if (f == "blo" || f == "BLO" || f == "bpb" || f == "BPB" || f == "cil" || f == "CIL" ||
      f == "bpc" || f == "BPC") {
    return RecordKind::kBlock;
  }
  return RecordKind::kOther;
}

}  // namespace pelotran
