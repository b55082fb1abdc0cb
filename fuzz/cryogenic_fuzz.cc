// Fuzz target: cryogenic magnetometer files read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::CryogenicImporter(), {"PA13.1B", "PA00013.1A"}, data,
                                  size);
  return 0;
}
