/*
 * Drives an importer over arbitrary bytes and aborts the process as soon as an expected property
 * fails. Each run places the bytes in a memory file system, merges them into a built-in data file
 * and ends in one of two ways: an accepted error that names the measurement file, or merged text
 * whose lines and line ends are then checked. A failed check goes through CheckFailed, which does
 * not return, so later code may rely on what was checked before it.
 */
#include "fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "datafile/merge.h"
#include "memory_file_system.h"
#include "platform/output.h"

namespace pelotran::fuzzing {

void CheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

// The data file of the example session (examples/DADOS.TXT).
const std::string_view kExampleDataFile =
    "col PA \"Pantano Grande - Formacao Serra Geral\"\r\n"
    "blo 12 \"afloramento 1, estrada RS-471\"\r\n"
    "amo 1A 12.5 33.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 1B 10.0 41.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 2A 11.0 30.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 2B 11.5 29.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 3A 14.0 35.0 \"SI\" \"MOLSPIN\",45,30 \"SI\",999,999\r\n"
    "\"LAV\" \"NRM\" 123.4,-45.6 1.234\r\n"
    "blo 13 \"afloramento 2\"\r\n"
    "amo 1A 8.0 12.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 1B 8.5 12.5 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "blo 140 \"furo de sondagem 140\"\r\n"
    "amo 1A 0 0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 1B 0 0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "blo 15 \"afloramento 3\"\r\n"
    "amo 1A 20.0 15.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo 1B 21.0 16.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "blo 16 \"afloramento 4\"\r\n"
    "amo A1 5.0 10.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "amo A2 5.5 11.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n"
    "\"SUS\" \"000\" 77.1\r\n"
    "col RS \"Rio Sinos\"\r\n"
    "blo 12\r\n"
    "amo 1A 1.0 2.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n";

void FuzzImporter(const Importer& importer, const std::vector<std::string>& names,
                  const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& name : names) {
    // File system, merger, screen and notices are built anew for each name, so nothing merged
    // under one name can affect the next.
    testing_support::MemoryFileSystem fs;
    fs.AddFile("med/" + name, bytes);
    Merger merger(std::string(kExampleDataFile), "DADOS.TXT");
    StringOutput screen;
    std::vector<Notice> notices;
    ImportContext context(merger, fs, screen, notices);
    Status status = importer.Start(MakeFoundFile("med/", name))->Merge(context);
    if (!status.ok()) {
      // Damaged input stops the run with one of the documented errors,
      // naming the measurement file; the driver then leaves the data file.
      FUZZ_CHECK(status.number() == kErrRead || status.number() == kErrBadNumber);
      FUZZ_CHECK(status.file() == "med/" + name);
      // After an error the merger may hold a partial merge, so its output is not examined.
      continue;
    }
    StringOutput out;
    FUZZ_CHECK(merger.WriteTo(out).ok());
    FUZZ_CHECK(KeepsEveryLine(kExampleDataFile, out.text()));
    // Every line went out with CR LF and nothing copied from the file broke
    // a line: the merged text splits into at least as many lines.
    FUZZ_CHECK(out.text().size() >= 2 && out.text().substr(out.text().size() - 2) == "\r\n");
    // The example data file holds no 0x1A byte, so one found here came in through the merge.
    FUZZ_CHECK(out.text().find('\x1a') == std::string::npos);
    std::size_t crlf = 0;
    // Writing the bound as i + 1 keeps the look at the next byte inside the text. For "a\r\n" the
    // loop visits 0 and 1 and counts one pair at 1; the final LF is covered by the check of the
    // ending above.
    for (std::size_t i = 0; i + 1 < out.text().size(); ++i) {
      if (out.text()[i] == '\r') {
        FUZZ_CHECK(out.text()[i + 1] == '\n');
        ++crlf;
      } else {
        FUZZ_CHECK(out.text()[i + 1] != '\n' || out.text()[i] == '\r');
      }
    }
    // The comparison is not an equality because a merge may insert lines.
    FUZZ_CHECK(crlf >= TextLines(kExampleDataFile).size());
  }
}

}  // namespace pelotran::fuzzing
