// Fuzz target: MINISEP files (.SUS) read by its importer from damaged bytes.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelotran::fuzzing::FuzzImporter(pelotran::MinisepImporter(), {"LOTE01.SUS"}, data, size);
  return 0;
}
