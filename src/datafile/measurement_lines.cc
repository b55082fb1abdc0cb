#include "datafile/measurement_lines.h"

#include <cmath>

#include "text/numbers.h"

namespace pelotran {

bool AppendReal(std::string* out, double x, int decimals) {
  if (!std::isfinite(x)) return false;
  AppendFormattedReal(out, x, decimals);
  return true;
}

bool BuildInstrumentText(std::string_view name, double v1, double v2, std::string* out) {
  std::string text;
  text.reserve(name.size() + 24);
  text += name;
  text += "\",";
  if (!AppendReal(&text, v1, 1)) return false;
  text += ',';
  if (!AppendReal(&text, v2, 1)) return false;
  *out = std::move(text);
  return true;
}

bool BuildLavLine(std::string_view step, double declination, double inclination, double intensity,
                  int intensity_decimals, std::string* out) {
  std::string line;
  line.reserve(48 + step.size());
  line += "\"LAV\" \"";
  // A step name read from a byte file may hold any byte. In the data file a
  // CR or LF would split the line and a Ctrl-Z would end the file's text at
  // the next run, so such bytes are written as blanks.
  for (char c : step) line += c == '\r' || c == '\n' || c == '\x1a' ? ' ' : c;
  line += "\" ";
  if (!AppendReal(&line, declination, 1)) return false;
  line += ',';
  if (!AppendReal(&line, inclination, 1)) return false;
  line += ' ';
  if (!AppendReal(&line, intensity, intensity_decimals)) return false;
  *out = std::move(line);
  return true;
}

}  // namespace pelotran
