// Fuzz target: susceptibility series (MS...) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::SusceptibilitySeriesImporter(), {"MSPA.001"}, data,
                                  size);
  return 0;
}
