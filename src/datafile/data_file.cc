/*
 * Splits a data file's contents into lines and a trailer, noting how the lines end.
 */
#include "datafile/data_file.h"

#include "text/line_ends.h"

namespace pelotran {

DataFileText SplitDataFile(std::string_view contents) {
  DataFileText result;
  const TextAndTrailer split = SplitAtCtrlZ(contents);
  const std::string_view text = split.text;
  result.trailer = split.trailer;
  const std::size_t size = text.size();
  // Lines of a laboratory's data file average some 35 characters.
  result.lines.reserve(size / 32 + 16);
  LineEndFinder line_ends(text, 0, size);
  std::size_t begin = 0;
  while (begin < size) {
    const std::size_t end = line_ends.Next(begin);
    // No line end is left: "a\r\nb" gives an unterminated "b", while "a\r\n" ends the loop without
    // an empty last line.
    if (end == size) {
      result.lines.push_back(text.substr(begin));
      result.last_unterminated = true;
      break;
    }
    result.lines.push_back(text.substr(begin, end - begin));
    const std::size_t length = LineEndLength(text, end);
    // One shorter line end clears this for the whole file; an unterminated last line does not.
    if (length != 2) result.crlf_throughout = false;
    begin = end + length;
  }
  return result;
}

}  // namespace pelotran
