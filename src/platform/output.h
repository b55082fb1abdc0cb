#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace pelotran {

/// A byte sink whose every write is checked.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual Status Write(std::string_view bytes) = 0;
  /// Hands buffered bytes on; a stream without a buffer has nothing to do.
  virtual Status Flush() { return Status::Ok(); }
};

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
