/*
 * Cuts a data file's bytes into line views and a trailer, then uses that split to compare two
 * versions of a file as ordered lists of lines.
 */
#include "data_file_lines.h"

#include "datafile/record.h"
#include "text/fields.h"

namespace pelotran::testing_support {

DataFileLines SplitDataFileLines(std::string_view contents) {
  DataFileLines result;
  std::string_view text = contents;
  const std::size_t eof = contents.find('\x1a');
  if (eof != std::string_view::npos) {
    text = contents.substr(0, eof);
    if (eof + 1 < contents.size()) result.trailer = contents.substr(eof);
  }
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    result.lines.push_back(text.substr(begin, i - begin));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  // False after a final line end, so that one adds no empty line.
  if (begin < text.size()) result.lines.push_back(text.substr(begin));
  return result;
}

std::vector<std::string_view> TextLines(std::string_view text) {
  return SplitDataFileLines(text).lines;
}

bool KeepsEveryLine(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> old_lines = TextLines(before);
  const std::vector<std::string_view> new_lines = TextLines(after);
  std::size_t j = 0;
  for (std::string_view line : old_lines) {
    if (ClassifyRecord(ExtractField(1, line).substr(0, kCompareLength)) == RecordKind::kSample) {
      continue;
    }
    while (j < new_lines.size() && new_lines[j] != line) ++j;
    if (j == new_lines.size()) return false;
    // A matched line is used up, so duplicates need as many copies: b, b before and a single b
    // after gives false.
    ++j;
  }
  return true;
}

}  // namespace pelotran::testing_support
