// Writes a binary measurement file from a readable description of its
// bytes, for command-line cases whose instrument files cannot be written
// by the example tools (a damaged record, an odd step name).
//
//   write_binary LAYOUT OUT
//
// LAYOUT holds one item a line, written one after the other:
//   chars N TEXT   TEXT padded with blanks (or cut) to N bytes; \r, \n, \z
//                  (Ctrl-Z), \0, \s (a blank) and \\ stand for those bytes
//   zeros N        N zero bytes
//   u8 V, i16 V, i32 V   whole numbers, little-endian
//   single V       a single-precision number, little-endian
// Empty lines and lines starting with # are passed over.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "little_endian.h"

namespace {

using namespace pelotran::little_endian;

bool Unescape(const std::string& text, std::string* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'r':
        out->push_back('\r');
        break;
      case 'n':
        out->push_back('\n');
        break;
      case 'z':
        out->push_back('\x1a');
        break;
      case '0':
        out->push_back('\0');
        break;
      case 's':
        out->push_back(' ');
        break;
      case '\\':
        out->push_back('\\');
        break;
      default:
        return false;
    }
  }
  return true;
}

bool Item(const std::string& line, std::string* out) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  if (kind.empty() || kind[0] == '#') return true;
  if (kind == "chars") {
    std::size_t size = 0;
    std::string text;
    if (!(in >> size)) return false;
    in >> std::ws;
    std::getline(in, text);
    std::string bytes;
    if (!Unescape(text, &bytes)) return false;
    PutChars(out, bytes, size);
    return true;
  }
  if (kind == "zeros") {
    std::size_t size = 0;
    if (!(in >> size)) return false;
    out->append(size, '\0');
    return true;
  }
  if (kind == "single") {
    float value = 0;
    if (!(in >> value)) return false;
    PutSingle(out, value);
    return true;
  }
  long value = 0;
  if (!(in >> value)) return false;
  if (kind == "u8") {
    PutU8(out, static_cast<unsigned>(value));
  } else if (kind == "i16") {
    PutI16(out, static_cast<int>(value));
  } else if (kind == "i32") {
    PutI32(out, value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s DESCRICAO ARQUIVO\n", argv[0]);
    return 2;
  }
  std::ifstream layout(argv[1]);
  if (!layout) {
    std::perror(argv[1]);
    return 1;
  }
  std::string bytes;
  std::string line;
  for (int number = 1; std::getline(layout, line); ++number) {
    if (!Item(line, &bytes)) {
      std::fprintf(stderr, "%s:%d: item invalido: %s\n", argv[1], number, line.c_str());
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: erro de escrita\n", argv[2]);
    return 1;
  }
  return 0;
}
