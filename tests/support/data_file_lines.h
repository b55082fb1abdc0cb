#pragma once

// The tests' and fuzz targets' own reading of a data file's lines, written
// plainly so that the program's faster readers can be checked against it.

#include <string_view>
#include <vector>

namespace pelotran::testing_support {

/// A data file read as the laboratory writes it: a line ends at CR LF, at a
/// lone CR or at a lone LF, and the text ends at the first Ctrl-Z. One
/// Ctrl-Z that is the file's very last byte is dropped; anything else from
/// the Ctrl-Z on is the trailer, which a run writes back after the last
/// line byte for byte.
struct DataFileLines {
  std::vector<std::string_view> lines;  ///< views into the caller's buffer
  std::string_view trailer;
};

/// Splits `contents`; the result refers into it.
DataFileLines SplitDataFileLines(std::string_view contents);

/// The lines of `text` before its first Ctrl-Z.
std::vector<std::string_view> TextLines(std::string_view text);

/// True when every line of `before` that is not a sample line is in
/// `after`, in the same order: a run lost no line of the data file (sample
/// lines are the ones a merge rewrites).
bool KeepsEveryLine(std::string_view before, std::string_view after);

}  // namespace pelotran::testing_support
