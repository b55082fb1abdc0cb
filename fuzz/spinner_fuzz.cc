// Fuzz target: MOLSPIN (.SFM) and SCHONSTEDT (.SCH) spinner files read by its importer from damaged
// bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::SpinnerImporter(), {"PA12-1A.SFM", "PA12-1B.SCH"}, data,
                                  size);
  return 0;
}
