// Fuzz target: listings of the second kind (.DIM) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::DimImporter(), {"PA12-2B.DIM"}, data, size);
  return 0;
}
