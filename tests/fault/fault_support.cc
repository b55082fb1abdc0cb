/*
 * Builds the example session that a test damages or interrupts, and reads back what a run left:
 * the files' bytes, leftover temporary names and the error line on standard error. The checks work
 * on plain strings and directory listings, and keep no state between calls.
 */
#include "fault_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "test_support.h"

namespace pelotran::fault_testing {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

void MakeExampleSession(const std::string& dir) {
  const fs::path examples = PELOTRAN_EXAMPLES_DIR;
  fs::create_directories(fs::path(dir) / "med");
  fs::copy_file(examples / "DADOS.TXT", fs::path(dir) / "DADOS.TXT",
                fs::copy_options::overwrite_existing);
  for (const auto& e : fs::directory_iterator(examples / "med")) {
    fs::copy_file(e.path(), fs::path(dir) / "med" / e.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  // The shell gets both paths in single quotes, so `dir` may hold blanks but no single quote.
  for (const char* tool : {PELOTRAN_SPINNER_TOOL, PELOTRAN_DIGICO_TOOL}) {
    std::string command = std::string("'") + tool + "' '" + dir + "/med' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + command);
  }
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // is_regular_file() follows links, so a link to a file needs the second test to be left out.
    if (!e.is_regular_file() || e.is_symlink()) continue;
    files[fs::relative(e.path(), dir).string()] = ReadBytes(e.path().string());
  }
  return files;
}

std::vector<std::string> TemporaryFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind('.', 0) == 0 && name.find(".pelotran-") != std::string::npos) {
      names.push_back(name);
    }
  }
  // Directory order is unspecified; sorting lets callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FaultShim() { return PELOTRAN_FAULT_SHIM; }

std::string ErrorLine(const std::string& err) {
  const std::vector<std::string_view> lines = testing_support::TextLines(err);
  // Searched from the end, so the last error line wins.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->starts_with("PELOTRAN: erro de E/S ")) return std::string(*it);
  }
  return "";
}

bool ReportsError(const std::string& err, int number, const std::string& file) {
  const std::string line = ErrorLine(err);
  const std::string head = "PELOTRAN: erro de E/S " + std::to_string(number) + " (";
  if (line.rfind(head, 0) != 0) return false;
  std::size_t at = line.find("): " + file);
  if (at == std::string::npos) return false;
  // Skips the three characters of "): " and the name. What follows must be nothing or " (", so
  // "DADOS.TX" does not match "DADOS.TXT", and a line going on with ", linha 3" is refused.
  std::size_t end = at + 3 + file.size();
  return end == line.size() || line.compare(end, 2, " (") == 0;
}

}  // namespace pelotran::fault_testing
