#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelotran {

/// Reads a measurement text file the way the instruments' files have always
/// been read. The text ends at the first Ctrl-Z (code 26) or at the physical
/// end. A line ends at CR LF, at a lone CR or at a lone LF.
///
/// Numbers are tokens: skip every character of code 32 or below (so line
/// ends separate numbers like blanks), then take characters up to the next
/// such character. A comma does not end a token. At the end of the text a
/// number reads as 0 without error. A token that is not a number is a bad
/// token: the caller stops the run (error 106).
class TextReader {
 public:
  explicit TextReader(std::string_view contents);

  /// True when nothing is left before the end of the text.
  bool AtEnd() const { return pos_ >= text_.size(); }

  /// Reads up to `limit` characters, stopping early before a line end; the
  /// line end is left unread.
  std::string_view ReadChars(std::size_t limit);

  /// Reads the rest of the current line (the line end is left unread).
  std::string_view ReadRestOfLine() { return ReadChars(text_.size()); }

  /// Skips through the end of the current line (one CR LF, CR or LF).
  void SkipLine();

  /// Reads the rest of the current line and moves to the next one.
  std::string_view ReadLine() {
    std::string_view line = ReadRestOfLine();
    SkipLine();
    return line;
  }

  /// Reads a real token. False for a bad token (position then undefined).
  [[nodiscard]] bool ReadReal(double* value);

  /// Reads a whole-number token: optional sign and decimal digits, or '$'
  /// and hexadecimal digits; the value must fit in 32 bits.
  [[nodiscard]] bool ReadWhole(std::int32_t* value);

 private:
  /// Skips characters of code 32 or below and returns the next token
  /// (empty at the end of the text).
  std::string_view NextToken();

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace pelotran
