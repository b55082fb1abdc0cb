// Fuzz target: anisotropy series (AMS...) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::AnisotropySeriesImporter(), {"AMSPA.002"}, data, size);
  return 0;
}
