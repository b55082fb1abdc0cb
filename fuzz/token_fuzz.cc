// Fuzz target: the number-token reader of the measurement text files. The
// first byte chooses the reads, the rest is the file.

#include <cmath>

#include "fuzz_support.h"
#include "text/text_reader.h"

using namespace pelotran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned script = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  TextReader reader(text);
  // A mix of reads, bounded: reads of characters at a line end stand still.
  for (std::size_t step = 0; step < 3 * text.size() + 8; ++step) {
    if (reader.AtEnd()) break;
    switch ((script >> (step % 4 * 2)) & 3) {
      case 0: {
        double value = 0;
        if (!reader.ReadReal(&value)) return 0;
        FUZZ_CHECK(!std::isnan(value));
        break;
      }
      case 1: {
        std::int32_t value = 0;
        if (!reader.ReadWhole(&value)) return 0;
        break;
      }
      case 2: {
        std::string_view chars = reader.ReadChars(1 + step % 9);
        FUZZ_CHECK(chars.size() <= 1 + step % 9);
        FUZZ_CHECK(chars.find_first_of("\r\n\x1a") == std::string_view::npos);
        break;
      }
      case 3: {
        std::string_view line = reader.ReadLine();
        FUZZ_CHECK(line.find_first_of("\r\n\x1a") == std::string_view::npos);
        break;
      }
    }
  }
  // Reading whole lines always moves on and reaches the end; there every
  // number reads as 0.
  for (std::size_t lines = 0; !reader.AtEnd(); ++lines) {
    FUZZ_CHECK(lines <= text.size());
    reader.ReadLine();
  }
  double real = 1;
  std::int32_t whole = 1;
  FUZZ_CHECK(reader.ReadReal(&real) && real == 0);
  FUZZ_CHECK(reader.ReadWhole(&whole) && whole == 0);
  return 0;
}
