// Writes the seed inputs of the fuzz targets for the binary instrument
// files, from readable values: spinner files (a 25-byte head: name length,
// 8 name bytes, orientation azimuth and dip, bedding strike and dip as
// singles; 61-byte step records: name length, 8 name bytes, a 16-bit word
// the instrument keeps, the 16-bit scale factor, readings a1..a6, b1..b6)
// and DIGICO files (a 512-byte head starting with the collection prefix;
// per sample a head of step count, 9 name bytes, pair count, the pairs and
// filler to 124 + 4*m bytes; 128-byte step records with the step name at 2
// and declination, inclination and intensity at 8, 12 and 16). Integers and
// singles are little-endian.
//
// Usage: write_binary_seeds DIRECTORY   (writes DIRECTORY/spinner_fuzz/*,
// DIRECTORY/digico_fuzz/*)

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "little_endian.h"

namespace {

using pelotran::little_endian::PutChars;
using pelotran::little_endian::PutI16;
using pelotran::little_endian::PutI32;
using pelotran::little_endian::PutSingle;
using pelotran::little_endian::PutU8;

void PutName(std::string* out, const std::string& name, unsigned length) {
  PutU8(out, length);
  PutChars(out, name, 8);
}

struct SpinnerStep {
  std::string name;
  int scale;
  float a[6];
  float b[6];
};

std::string Spinner(float azimuth, float dip, float strike, float bedding,
                    const std::vector<SpinnerStep>& steps) {
  std::string out;
  PutName(&out, "PA12-1A", 7);
  for (float v : {azimuth, dip, strike, bedding}) PutSingle(&out, v);
  for (const SpinnerStep& s : steps) {
    PutName(&out, s.name, static_cast<unsigned>(s.name.size()));
    PutI16(&out, 0);
    PutI16(&out, s.scale);
    for (float v : s.a) PutSingle(&out, v);
    for (float v : s.b) PutSingle(&out, v);
  }
  return out;
}

struct DigicoStep {
  std::string name;
  float declination, inclination, intensity;
};

struct DigicoSample {
  std::string name;
  std::vector<std::pair<float, float>> pairs;
  std::vector<DigicoStep> steps;
};

std::string Digico(const std::string& prefix, const std::vector<DigicoSample>& samples) {
  std::string out;
  PutChars(&out, prefix, 2);
  out.append(510, '\0');
  for (const DigicoSample& s : samples) {
    PutI16(&out, static_cast<int>(s.steps.size()));
    PutChars(&out, s.name, 9);
    PutI32(&out, static_cast<long>(s.pairs.size()));
    for (const auto& [first, second] : s.pairs) {
      PutSingle(&out, first);
      PutSingle(&out, second);
    }
    out.append(109 - 4 * s.pairs.size(), '\0');
    for (const DigicoStep& step : s.steps) {
      PutI16(&out, 0);
      PutChars(&out, step.name, 6);
      PutSingle(&out, step.declination);
      PutSingle(&out, step.inclination);
      PutSingle(&out, step.intensity);
      out.append(108, '\0');
    }
  }
  return out;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path spinner = fs::path(argv[1]) / "spinner_fuzz";
  const fs::path digico = fs::path(argv[1]) / "digico_fuzz";
  fs::create_directories(spinner);
  fs::create_directories(digico);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const SpinnerStep nrm{"NRM",
                        1,
                        {3.21f, 3.18f, -3.22f, -3.19f, 2.11f, -2.08f},
                        {1.36f, -2.12f, -1.33f, 2.09f, -1.35f, 1.37f}};
  const SpinnerStep af10{"AF10",
                         10,
                         {1.77f, 1.75f, 65535.0f, -1.74f, 1.15f, -1.13f},
                         {0.74f, -1.16f, -0.72f, 1.14f, -0.75f, 0.73f}};
  const SpinnerStep zero{"TT500", 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  const SpinnerStep not_a_number{"AF20", 1, {nan, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}};
  const SpinnerStep long_name{"ABCDEFGH", 255, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}};
  bool ok = true;
  ok &= Write(spinner / "steps", Spinner(45, 30, 0, 0, {nrm, af10}));
  ok &= Write(spinner / "bedding", Spinner(120, 15, 30, 10, {nrm, long_name}));
  ok &= Write(spinner / "head-only", Spinner(0, 90, 0, 0, {}));
  ok &= Write(spinner / "zero-readings", Spinner(0, 0, 0, 0, {zero}));
  ok &= Write(spinner / "nan-reading", Spinner(45, 30, 0, 0, {nrm, not_a_number}));
  std::string cut = Spinner(45, 30, 0, 0, {nrm, af10});
  cut.resize(cut.size() - 7);
  ok &= Write(spinner / "record-cut", cut);

  const DigicoSample a{"140-1A",
                       {{12.0f, 35.5f}},
                       {{"NRM", 352.1f, -41.3f, 1.254f}, {"AF5", 351.4f, -40.8f, 1.102f}}};
  const DigicoSample err{"ERR", {}, {{"NRM", 0, 0, 0}}};
  const DigicoSample b{"140-1B", {{0, 0}, {15.5f, 28.0f}}, {{"NRM", 8.7f, -52.6f, 2.031f}}};
  const DigicoSample none{"140-1A", {}, {}};
  const DigicoSample bad{"140-1B", {{nan, 1}}, {{"NRM", nan, 1, 1}}};
  ok &= Write(digico / "samples", Digico("PA", {a, err, b}));
  ok &= Write(digico / "no-steps", Digico("PA", {none}));
  ok &= Write(digico / "nan-values", Digico("PA", {bad}));
  ok &= Write(digico / "head-only", Digico("PA", {}));
  std::string short_head = Digico("PA", {a});
  short_head.resize(300);
  ok &= Write(digico / "head-cut", short_head);
  if (!ok) {
    std::fprintf(stderr, "cannot write the seeds in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
