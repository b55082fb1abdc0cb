// Writes the two spinner magnetometer files of the example session into the
// directory given as its argument:
//
//   PA12-1A.SFM  MOLSPIN, orientation azimuth 45 and dip 30, no bedding,
//                steps NRM, AF5, AF10, AF20 with all six spin positions read
//   PA12-1B.SCH  SCHONSTEDT, orientation azimuth 120 and dip 15, bedding
//                strike 30 and dip 10, steps NRM, AF5, AF10; at AF10 spin
//                position 3 was not read (65535.0)
//
// Both files use the instruments' little-endian layout: a 25-byte head
// (name length, 8 name bytes, four singles: orientation azimuth and dip,
// bedding strike and dip) and one 61-byte record per step (name length,
// 8 name bytes, a 16-bit integer the instrument keeps for itself, the 16-bit
// scale factor, the first readings a1..a6 and the second readings b1..b6).
//
// Usage: make_spinner_examples DIRECTORY

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "little_endian.h"

namespace {

constexpr float kNoValue = 65535.0f;

struct Step {
  const char* name;
  int scale;
  float a[6];  // first readings, spin positions 1 to 6
  float b[6];  // second readings
};

struct SpinnerFile {
  const char* name;
  const char* sample;
  float azimuth, dip, strike, bedding_dip;
  std::vector<Step> steps;
};

using pelotran::little_endian::PutI16;
using pelotran::little_endian::PutSingle;
using pelotran::little_endian::PutU8;

void PutName(std::string* out, const std::string& name) {
  std::string field = name.substr(0, 8);
  PutU8(out, static_cast<unsigned>(field.size()));
  field.resize(8, ' ');
  out->append(field);
}

std::string Bytes(const SpinnerFile& file) {
  std::string out;
  PutName(&out, file.sample);
  PutSingle(&out, file.azimuth);
  PutSingle(&out, file.dip);
  PutSingle(&out, file.strike);
  PutSingle(&out, file.bedding_dip);
  for (const Step& step : file.steps) {
    PutName(&out, step.name);
    PutI16(&out, 0);
    PutI16(&out, step.scale);
    for (float v : step.a) PutSingle(&out, v);
    for (float v : step.b) PutSingle(&out, v);
  }
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

// Readings of a sample with components north X, east Y and down Z, as each
// spin position sees them: position 1 gives a1 = Z, b1 = -Y; 2 gives
// a2 = Z, b2 = -X; 3 gives a3 = -Z, b3 = Y; 4 gives a4 = -Z, b4 = X; 5 gives
// a5 = X, b5 = Y; 6 gives a6 = -X, b6 = -Y. The values carry the small
// scatter of real measurements.
const SpinnerFile kFiles[] = {
    {"PA12-1A.SFM",
     "PA12-1A",
     45.0f,
     30.0f,
     0.0f,
     0.0f,
     {
         {"NRM",
          1,
          {3.21f, 3.18f, -3.22f, -3.19f, 2.11f, -2.08f},
          {1.36f, -2.12f, -1.33f, 2.09f, -1.35f, 1.37f}},
         {"AF5",
          1,
          {2.58f, 2.55f, -2.57f, -2.54f, 1.69f, -1.66f},
          {1.07f, -1.70f, -1.05f, 1.67f, -1.08f, 1.06f}},
         {"AF10",
          1,
          {1.77f, 1.75f, -1.78f, -1.74f, 1.15f, -1.13f},
          {0.74f, -1.16f, -0.72f, 1.14f, -0.75f, 0.73f}},
         {"AF20",
          1,
          {0.81f, 0.79f, -0.80f, -0.82f, 0.52f, -0.50f},
          {0.33f, -0.53f, -0.35f, 0.51f, -0.34f, 0.32f}},
     }},
    {"PA12-1B.SCH",
     "PA12-1B",
     120.0f,
     15.0f,
     30.0f,
     10.0f,
     {
         {"NRM",
          10,
          {-1.61f, -1.59f, 1.60f, 1.62f, -0.96f, 0.94f},
          {-0.41f, 0.95f, 0.43f, -0.96f, 0.42f, -0.44f}},
         {"AF5",
          10,
          {-1.12f, -1.11f, 1.13f, 1.12f, -0.67f, 0.66f},
          {-0.29f, 0.66f, 0.30f, -0.67f, 0.29f, -0.30f}},
         {"AF10",
          10,
          {-0.72f, -0.71f, kNoValue, 0.73f, -0.43f, 0.42f},
          {-0.19f, 0.43f, 0.20f, -0.42f, 0.18f, -0.20f}},
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Uso: make_spinner_examples diretorio\n");
    return 2;
  }
  std::string directory = argv[1];
  if (!directory.empty() && directory.back() != '/') directory += '/';
  for (const SpinnerFile& file : kFiles) {
    const std::string path = directory + file.name;
    if (!WriteFile(path, Bytes(file))) {
      std::fprintf(stderr, "make_spinner_examples: nao foi possivel gravar %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
