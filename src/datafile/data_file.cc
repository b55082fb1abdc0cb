#include "datafile/data_file.h"

namespace pelotran {

DataFileText SplitDataFile(std::string_view contents) {
  DataFileText result;
  std::string_view text = contents;
  std::size_t eof = contents.find('\x1a');
  if (eof != std::string_view::npos) {
    text = contents.substr(0, eof);
    if (eof + 1 < contents.size()) result.trailer = contents.substr(eof);
  }
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < size) {
    const char c = data[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    result.lines.push_back(text.substr(begin, i - begin));
    ++i;
    if (c == '\r' && i < size && data[i] == '\n') ++i;
    begin = i;
  }
  if (begin < size) result.lines.push_back(text.substr(begin));
  return result;
}

}  // namespace pelotran
