// Fuzz target: the data-file reader and the merge engine over a damaged
// data file. Written back unmerged it keeps every line and its trailer;
// merged it keeps every line that is not a merged sample line.

#include <string>

#include "datafile/merge.h"
#include "datafile/splice.h"
#include "fuzz_support.h"
#include "platform/output.h"

using namespace pelotran;

namespace {

std::string Expected(std::string_view contents) {
  // A UTF-8 byte order mark that opens the file belongs to no line and comes
  // back as it was.
  std::string out;
  if (contents.starts_with("\xEF\xBB\xBF")) {
    out.append(contents.substr(0, 3));
    contents.remove_prefix(3);
  }
  const testing_support::DataFileLines text = testing_support::SplitDataFileLines(contents);
  for (std::string_view line : text.lines) {
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
    FUZZ_CHECK(line.find('\x1a') == std::string_view::npos);
    out.append(line).append("\r\n");
  }
  out.append(text.trailer);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  const std::string expected = Expected(contents);
  {
    Merger merger(contents, "DADOS.TXT");
    StringOutput out;
    FUZZ_CHECK(merger.WriteTo(out).ok());
    FUZZ_CHECK(out.text() == expected);
    // Reading the written file again changes nothing.
    FUZZ_CHECK(Expected(out.text()) == out.text());
  }
  Merger merger(contents, "DADOS.TXT");
  std::size_t inserted = 0;
  for (const char* name : {"PA12-1A", "PA13-1B", "AB1-1", "RS12-1A", "ZZ0-A1"}) {
    for (TargetRule rule : {TargetRule::kA, TargetRule::kB}) {
      PassRequest request{DecodeSampleName(name), rule == TargetRule::kA ? 6 : 5, rule};
      PassOutcome outcome;
      Status s = merger.RunPass(
          request,
          [&](const MergeTarget& t, MergeResult* result) {
            FUZZ_CHECK(t.line_number >= 1);
            if (t.out_of_layout) return Status::Ok();  // the pass leaves such a line
            if (rule == TargetRule::kA) {
              FUZZ_CHECK(t.placeholder);
              result->sample_line = SpliceField6(t.line, t.field6, "MOLSPIN\",1,2");
            } else {
              result->sample_line = std::string(t.line);
            }
            result->measurement_lines = {"\"LAV\" \"NRM\" 1,2 3"};
            ++inserted;
            return Status::Ok();
          },
          &outcome);
      FUZZ_CHECK(s.ok());
    }
  }
  StringOutput out;
  FUZZ_CHECK(merger.WriteTo(out).ok());
  FUZZ_CHECK(fuzzing::KeepsEveryLine(contents, out.text()));
  FUZZ_CHECK(fuzzing::TextLines(out.text()).size() ==
             fuzzing::TextLines(expected).size() + inserted);
  return 0;
}
