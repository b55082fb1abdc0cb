#include "datafile/data_file.h"

#include <cstring>

namespace pelotran {

DataFileText SplitDataFile(std::string_view contents) {
  DataFileText result;
  std::string_view text = contents;
  std::size_t eof = contents.find('\x1a');
  if (eof != std::string_view::npos) {
    text = contents.substr(0, eof);
    if (eof + 1 < contents.size()) result.trailer = contents.substr(eof);
  }
  const char* const data = text.data();
  const std::size_t size = text.size();
  // Lines of a laboratory's data file average some 35 characters.
  result.lines.reserve(size / 32 + 16);
  // The next CR and the next LF are looked for with memchr, which scans
  // many bytes at a time; each is looked for again only once passed.
  auto find = [&](char c, std::size_t from) -> std::size_t {
    if (from >= size) return size;
    const void* p = std::memchr(data + from, c, size - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - data) : size;
  };
  std::size_t next_cr = find('\r', 0);
  std::size_t next_lf = find('\n', 0);
  std::size_t begin = 0;
  while (begin < size) {
    if (next_cr < begin) next_cr = find('\r', begin);
    if (next_lf < begin) next_lf = find('\n', begin);
    const std::size_t end = next_cr < next_lf ? next_cr : next_lf;
    if (end == size) {
      result.lines.push_back(text.substr(begin));
      result.last_unterminated = true;
      break;
    }
    result.lines.push_back(text.substr(begin, end - begin));
    if (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') {
      begin = end + 2;
    } else {
      result.crlf_throughout = false;
      begin = end + 1;
    }
  }
  return result;
}

}  // namespace pelotran
