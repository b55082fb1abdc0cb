#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "importers/importers.h"
#include "little_endian.h"
#include "memory_file_system.h"

namespace pelotran::testing_support {

/// What one importer call did.
struct ImportRun {
  Status status;
  std::string data_file;             ///< the working copy afterwards, CR LF after every line
  std::string screen;                ///< standard output written by the importer
  std::vector<std::string> notices;  ///< importer and merge notices, in order
  std::map<std::string, int> reads;  ///< reads per measurement-file path
};

/// Runs `importer` on the found file `directory + name` against a data file
/// `data_file` (as its bytes), with the measurement files of `fs`; the file
/// is read when the importer's merge first asks for it.
ImportRun RunImporter(const Importer& importer, const std::string& directory,
                      const std::string& name, const std::string& data_file, MemoryFileSystem& fs);

/// Little-endian byte builders for binary fixtures.
using little_endian::PutChars;
using little_endian::PutI16;
using little_endian::PutI32;
using little_endian::PutSingle;
using little_endian::PutU8;

}  // namespace pelotran::testing_support
