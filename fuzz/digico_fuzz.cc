// Fuzz target: DIGICO files (.REM) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::DigicoImporter(), {"LOTE01.REM"}, data, size);
  return 0;
}
