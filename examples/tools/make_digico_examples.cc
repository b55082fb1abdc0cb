// Writes the example DIGICO magnetometer file LOTE01.REM of the example
// session into the directory given as the first argument.
//
// The file is a 512-byte head whose first two bytes are the collection
// prefix (PA), then one record per sample: a sample head of 124 + 4*m bytes
// (step count, 8-character name and one unused byte, pair count, m value
// pairs of singles, 109 - 4*m bytes of filler) and one 128-byte step record
// per demagnetisation step (step name at 2, declination, inclination and
// intensity as singles at 8, 12 and 16). Integers and singles are
// little-endian.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "little_endian.h"

namespace {

using pelotran::little_endian::PutChars;
using pelotran::little_endian::PutI16;
using pelotran::little_endian::PutI32;
using pelotran::little_endian::PutSingle;

struct Step {
  const char* name;
  float declination;
  float inclination;
  float intensity;
};

struct Sample {
  const char* name;  // as the operator typed it; the head prefix completes it
  std::vector<std::pair<float, float>> pairs;
  std::vector<Step> steps;
};

void PutSample(std::string* out, const Sample& sample) {
  PutI16(out, static_cast<int>(sample.steps.size()));
  PutChars(out, sample.name, 9);
  PutI32(out, static_cast<long>(sample.pairs.size()));
  for (const auto& [first, second] : sample.pairs) {
    PutSingle(out, first);
    PutSingle(out, second);
  }
  out->append(109 - 4 * sample.pairs.size(), '\0');
  for (const Step& step : sample.steps) {
    PutI16(out, 0);
    PutChars(out, step.name, 6);
    PutSingle(out, step.declination);
    PutSingle(out, step.inclination);
    PutSingle(out, step.intensity);
    out->append(12 + 96, '\0');
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s DIRETORIO\n", argv[0]);
    return 2;
  }
  std::string file;
  PutChars(&file, "PA", 2);
  file.append(510, '\0');
  const std::vector<Sample> samples = {
      {"140-1A",
       {{12.0f, 35.5f}},
       {{"NRM", 352.1f, -41.3f, 1.254f},
        {"AF5", 351.4f, -40.8f, 1.102f},
        {"AF10", 350.9f, -40.2f, 0.873f},
        {"AF20", 350.2f, -39.7f, 0.512f}}},
      // The instrument marks a failed measurement with an error record.
      {"ERR", {}, {{"NRM", 0.0f, 0.0f, 0.0f}}},
      {"140-1B",
       {{0.0f, 0.0f}, {15.5f, 28.0f}},
       {{"NRM", 8.7f, -52.6f, 2.031f},
        {"AF5", 9.2f, -52.1f, 1.876f},
        {"AF10", 9.8f, -51.4f, 1.420f}}},
      // A sample that the data file does not hold.
      {"140-9Z", {{1.0f, 2.0f}}, {{"NRM", 100.0f, 10.0f, 0.5f}, {"AF5", 101.0f, 11.0f, 0.4f}}},
  };
  for (const Sample& sample : samples) PutSample(&file, sample);

  const std::string path = std::string(argv[1]) + "/LOTE01.REM";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "%s: erro de escrita\n", path.c_str());
    return 1;
  }
  return 0;
}
