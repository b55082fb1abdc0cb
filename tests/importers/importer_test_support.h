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

/// Runs `importer` on the measurement file med/`name` holding `contents`
/// against the data file `data_file`.
ImportRun ImportFile(const Importer& importer, const std::string& name, const std::string& contents,
                     const std::string& data_file);

/// The fields of a sample line that waits for its measurements: no
/// susceptibility, no magnetometer and no second instrument yet.
inline constexpr char kWaitingFields[] = R"("xxx" "xxx",0,0 "xxx",0,0)";

/// The line of sample `code` (with its orientation `angles`) waiting for its
/// measurements.
std::string WaitingSample(const std::string& code, const std::string& angles = "12.5 33.0");

/// That line after a magnetometer file was merged into it: `instrument` is
/// the instrument's name, its closing quote and its two values, as in
/// `LAB1",12.5,45`.
std::string MeasuredSample(const std::string& code, const std::string& instrument,
                           const std::string& angles = "12.5 33.0");

/// A data file (CR LF after every line): the `head` lines (collection and
/// block), the `samples`, then the `tail` lines.
std::string DataFileOf(const std::vector<std::string>& head,
                       const std::vector<std::string>& samples,
                       const std::vector<std::string>& tail = {});

/// Data file lines after one sample was merged: line `number` (from 1) of
/// `lines` replaced by `replacement` and the result lines `below` inserted
/// under it.
std::vector<std::string> Merged(std::vector<std::string> lines, std::size_t number,
                                const std::string& replacement,
                                const std::vector<std::string>& below);

/// Where an error says it stands, in a form for tables of cases: the line
/// ("line 3"), the byte ("byte 86"), the token ("\"NRM\""), a byte file that
/// ends early ("cut: file 120, record 61"), a value that is not finite ("not
/// finite") or a negative count, joined by blanks; "" for none of them.
std::string Place(const Status& status);

/// Little-endian byte builders for binary fixtures.
using little_endian::PutChars;
using little_endian::PutI16;
using little_endian::PutI32;
using little_endian::PutSingle;
using little_endian::PutU8;

}  // namespace pelotran::testing_support
