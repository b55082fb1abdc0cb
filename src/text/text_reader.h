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
/// token: the caller stops the run (error 106), and names the token as it
/// stands (last_token()) and its line (LastTokenLine()).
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

  /// The token the last ReadReal or ReadWhole took, good or bad, as it
  /// stands in the text (empty at the end of the text or before any).
  std::string_view last_token() const { return last_token_; }

  /// The line (from 1) on which the last token read begins; the current
  /// line when there is none. Counted from the start of the text on each
  /// call: meant for error reports, not for every number.
  std::size_t LastTokenLine() const;

  /// The line (from 1) of the current position, counted as LastTokenLine.
  std::size_t CurrentLine() const { return LineAt(pos_); }

  /// The line (from 1) on which `part` begins: a token or line this reader
  /// returned, which views its text. Counted as LastTokenLine.
  std::size_t LineOf(std::string_view part) const {
    return LineAt(static_cast<std::size_t>(part.data() - text_.data()));
  }

 private:
  /// The line (from 1) holding the character at `pos`: one more than the
  /// line ends (CR LF, lone CR, lone LF) that begin before it.
  std::size_t LineAt(std::size_t pos) const;

  /// Skips characters of code 32 or below and returns the next token
  /// (empty at the end of the text).
  std::string_view NextToken();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view last_token_;
};

}  // namespace pelotran
