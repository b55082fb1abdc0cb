#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelotran {

/// The data file split into lines. A line ends at CR LF, at a lone CR or at
/// a lone LF (files edited on Linux end lines with LF alone). The text of
/// the file ends at its first Ctrl-Z: one Ctrl-Z that is the file's very
/// last byte is dropped; anything else from the Ctrl-Z on is kept byte for
/// byte as the trailer, to be written back after the last line.
struct DataFileText {
  std::vector<std::string_view> lines;  ///< views into the caller's buffer
  std::string_view trailer;
  /// Every line but possibly the last is followed by CR LF in the buffer,
  /// and so is the last one unless `last_unterminated`: runs of lines can
  /// then be written back by copying the buffer as it stands.
  bool crlf_throughout = true;
  /// The last line runs to the end of the text without a line end.
  bool last_unterminated = false;
};

/// Splits `contents`; the result refers into it.
DataFileText SplitDataFile(std::string_view contents);

/// Line end written after every line of the data file.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace pelotran
