#include "text/text_reader.h"

#include <optional>

#include "text/line_ends.h"
#include "text/numbers.h"

namespace pelotran {

namespace {
bool IsBlankLike(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

TextReader::TextReader(std::string_view contents) : text_(TextBeforeCtrlZ(contents)) {}

std::string_view TextReader::ReadChars(std::size_t limit) {
  std::size_t begin = pos_;
  while (pos_ < text_.size() && pos_ - begin < limit && !IsLineEndChar(text_[pos_])) ++pos_;
  return text_.substr(begin, pos_ - begin);
}

void TextReader::SkipLine() {
  pos_ = NextLineEnd(text_, pos_);
  pos_ += LineEndLength(text_, pos_);
}

std::string_view TextReader::NextToken() {
  while (pos_ < text_.size() && IsBlankLike(text_[pos_])) ++pos_;
  std::size_t begin = pos_;
  while (pos_ < text_.size() && !IsBlankLike(text_[pos_])) ++pos_;
  return text_.substr(begin, pos_ - begin);
}

std::size_t TextReader::LineAt(std::size_t pos) const {
  if (pos > text_.size()) pos = text_.size();
  std::size_t line = 1;
  LineEndFinder ends(text_, 0, pos);
  for (std::size_t i = ends.Next(0); i < pos; i = ends.Next(i)) {
    ++line;
    // A CR LF is one line end, even when `pos` stands on its LF.
    i += LineEndLength(text_, i);
  }
  return line;
}

std::size_t TextReader::LastTokenLine() const {
  if (last_token_.empty()) return CurrentLine();
  return LineOf(last_token_);
}

bool TextReader::ReadReal(double* value) {
  std::string_view token = NextToken();
  last_token_ = token;
  if (token.empty()) {
    *value = 0.0;
    return true;
  }
  std::optional<double> parsed = ParseDecimal(token);
  if (!parsed) return false;
  *value = *parsed;
  return true;
}

bool TextReader::ReadWhole(std::int32_t* value) {
  std::string_view token = NextToken();
  last_token_ = token;
  if (token.empty()) {
    *value = 0;
    return true;
  }
  long long v = 0;
  if (token[0] == '$') {
    if (token.size() == 1) return false;
    for (char c : token.substr(1)) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      v = v * 16 + digit;
      if (v > 0xFFFFFFFFLL) return false;
    }
    // Hexadecimal constants name the 32-bit pattern: $FFFFFFFF is -1.
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  }
  if (i == token.size()) return false;
  for (; i < token.size(); ++i) {
    char c = token[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  *value = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace pelotran
