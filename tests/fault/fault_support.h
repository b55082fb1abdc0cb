#pragma once

// What the fault, crash, concurrency and damaged input tests share: a
// session directory made from the examples, the fault-injection library, and
// the checks every run must pass. The runs themselves are made with
// testing_support::Program (test_support.h).

#include <map>
#include <string>
#include <vector>

#include "data_file_lines.h"

namespace pelotran::fault_testing {

/// The example session (the data file DADOS.TXT and the measurement files of
/// every importer in med/, the binary ones written from readable values)
/// written into `dir`.
void MakeExampleSession(const std::string& dir);

/// Every file of `dir` (recursively, relative names) with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);

/// Names in `dir` that are the program's new files of a data file
/// (.DADOS.TXT.pelotran-XXXXXX for DADOS.TXT).
std::vector<std::string> TemporaryFiles(const std::string& dir);

/// The path of the fault-injection library.
std::string FaultShim();

/// The error line a failed run ends with, or "" when there is none.
std::string ErrorLine(const std::string& err);

/// True when `err` holds the error line for `number` naming `file`.
bool ReportsError(const std::string& err, int number, const std::string& file);

/// True when every line of `before` that is not a sample line appears in
/// `after`, in the same order: no line of the data file was lost.
using testing_support::KeepsEveryLine;

}  // namespace pelotran::fault_testing
