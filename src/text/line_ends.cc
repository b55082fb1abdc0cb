/*
 * Splits contents into views that need the caller's buffer kept alive.
 */
#include "text/line_ends.h"

namespace pelotran {

TextAndTrailer SplitAtCtrlZ(std::string_view contents) {
  const std::size_t eof = contents.find(kCtrlZ);
  if (eof == std::string_view::npos) return {contents, {}};
  TextAndTrailer result{contents.substr(0, eof), {}};
  // For "ab" plus one Ctrl-Z, 2 + 1 < 3 fails, leaving the trailer empty.
  if (eof + 1 < contents.size()) result.trailer = contents.substr(eof);
  return result;
}

}  // namespace pelotran
