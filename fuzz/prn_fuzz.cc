// Fuzz target: printer listings (.PRN) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::PrnImporter(), {"PA12-2A.PRN"}, data, size);
  return 0;
}
