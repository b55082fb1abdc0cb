#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace pelotran {

/// A byte sink whose every write is checked.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual Status Write(std::string_view bytes) = 0;
  /// Writes `count` pieces in order, as one Write of them joined would. This
  /// one joins the small pieces into writes of their own and writes long
  /// ones as they stand; a stream that can hand many pieces to the system
  /// at once does so instead.
  virtual Status WritePieces(const std::string_view* pieces, std::size_t count);
  /// Hands buffered bytes on; a stream without a buffer has nothing to do.
  virtual Status Flush() { return Status::Ok(); }
};

inline Status OutputStream::WritePieces(const std::string_view* pieces, std::size_t count) {
  constexpr std::size_t kLong = std::size_t{1} << 18;
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces[i].size() < kLong) {
      joined.append(pieces[i]);
      continue;
    }
    if (!joined.empty()) PELOTRAN_RETURN_IF_ERROR(Write(joined));
    joined.clear();
    PELOTRAN_RETURN_IF_ERROR(Write(pieces[i]));
  }
  return joined.empty() ? Status::Ok() : Write(joined);
}

/// Collects everything written, for tests and for building texts.
class StringOutput : public OutputStream {
 public:
  Status Write(std::string_view bytes) override {
    text_.append(bytes);
    return Status::Ok();
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace pelotran
