#pragma once

// What the fuzz targets share: a check that stops the program (so that both
// libFuzzer and the replay driver report it), measurement files held in
// memory (tests/support/memory_file_system.h), and the run of one importer over fuzzed bytes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data_file_lines.h"
#include "importers/importers.h"

#define FUZZ_CHECK(condition)                                                           \
  do {                                                                                  \
    if (!(condition)) ::pelotran::fuzzing::CheckFailed(#condition, __FILE__, __LINE__); \
  } while (0)

namespace pelotran::fuzzing {

using testing_support::KeepsEveryLine;
using testing_support::TextLines;

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

/// The example session's data file, which holds the samples of every
/// example measurement file.
extern const std::string_view kExampleDataFile;

/// Runs `importer` on `bytes` under each of `names` (in med/) against the
/// example data file and checks what a run may do with damaged input:
/// stop with a documented error, or merge while keeping every line.
void FuzzImporter(const Importer& importer, const std::vector<std::string>& names,
                  const std::uint8_t* data, std::size_t size);

}  // namespace pelotran::fuzzing
