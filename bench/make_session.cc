// Writes a large, laboratory-like archiving session for the session
// benchmark: a data file DADOS.TXT of about LINES lines and a directory med/
// with a year's measurement files of all eight instrument formats.
//
// Usage: make_session DIRECTORY LINES SCALE [SEED]
//
// SCALE multiplies the number of measurement files and of the samples in the
// multi-sample files; at SCALE 1 the session holds
//
//   2000 spinner files (.SFM and .SCH), 500 cryogenic files, 200 .PRN and
//   200 .DIM listings, one DIGICO file (.REM) of 2000 samples, one MINISEP
//   file (.SUS) of 10000 records, and susceptibility (MS) and anisotropy
//   (AMS) series of 5000 samples each, in five files of each kind.
//
// The data file is decades of work: collections of blocks of the four kinds,
// sample lines that are fully measured (instrument fields filled in, LAV, SUS
// and ANI lines under them), lines whose remanence is measured but whose
// susceptibility and anisotropy still wait ("xxx" in fields 5 and 9), and
// lines that wait for everything, with now and then a comment or blank line.
// Two collections belong to this year's work: one whose samples went through
// the DIGICO magnetometer, and one measured on the susceptibility meter,
// whose sample codes are the letter-and-digit codes that meter's sample
// numbers stand for. The measurement files target waiting sample lines spread
// over the whole file; about one file (or sample) in a hundred names a sample
// the data file does not hold, as happens in a real session.
//
// The program prints what it wrote and writes DIRECTORY/SESSION.TXT with the
// number of notices "nada arquivado" the run should show.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "little_endian.h"

namespace {

// --- small helpers -------------------------------------------------------

std::mt19937_64 rng;

// A whole number in [lo, hi], drawn without the library's distributions so
// that the session is the same with every standard library.
int Between(int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
}
double Real(double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(rng() >> 11) / static_cast<double>(1ull << 53);
}
bool Chance(int percent) { return Between(0, 99) < percent; }

template <typename T>
void Shuffle(std::vector<T>& v) {
  for (std::size_t i = v.size(); i > 1; --i) {
    std::swap(v[i - 1], v[static_cast<std::size_t>(rng() % i)]);
  }
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

using pelotran::little_endian::PutChars;
using pelotran::little_endian::PutI16;
using pelotran::little_endian::PutI32;
using pelotran::little_endian::PutSingle;
using pelotran::little_endian::PutU8;

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "make_session: nao foi possivel gravar %s\n", path.c_str());
  return ok;
}

// --- the laboratory's steps and directions -----------------------------------

const char* const kAfSteps[] = {"NRM",  "AF5",  "AF10", "AF15", "AF20",
                                "AF30", "AF40", "AF60", "AF80", "AF100"};
const char* const kCryoSteps[] = {"NRM",   "AF50",  "AF100", "AF200", "AF400",
                                  "TT300", "TT400", "TT500", "TT550", "AF10000"};

// One demagnetisation step as an instrument reports it.
struct Step {
  std::string name;
  double declination, inclination, intensity;
};

// A series of `n` steps of a magnetisation that decays and turns a little
// with every step, starting from a direction of the site.
std::vector<Step> Series(const char* const* names, int n, double scale) {
  std::vector<Step> steps;
  double d = Real(0, 360), i = Real(-70, 70), f = Real(0.5, 8.0) * scale;
  for (int k = 0; k < n; ++k) {
    steps.push_back({names[k], std::fmod(d + 360.0, 360.0), i, f});
    d += Real(-4, 4);
    i = std::clamp(i + Real(-3, 3), -89.0, 89.0);
    f *= Real(0.55, 0.95);
  }
  return steps;
}

// --- the data file -----------------------------------------------------------

struct Sample {
  std::string collection;
  int block;
  std::string code;
};

class DataFile {
 public:
  std::size_t lines() const { return lines_; }
  const std::string& text() const { return text_; }

  void Line(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    ++lines_;
  }

  void Collection(const std::string& code) {
    static const char* const kPlaces[] = {"Pantano Grande",  "Serra Geral", "Rio Sinos",
                                          "Bacia do Parana", "Torres",      "Santa Maria",
                                          "Lavras do Sul",   "Cacapava",    "Ponta Grossa"};
    Line(Format("col %s \"%s - campanha %d\"", code.c_str(),
                kPlaces[Between(0, std::size(kPlaces) - 1)], Between(1970, 2023)));
  }

  void Block(int number) {
    static const char* const kKinds[] = {"blo", "blo", "blo", "blo", "blo", "blo",
                                         "bpb", "bpb", "cil", "cil", "bpc", "BLO"};
    const char* kind = kKinds[Between(0, std::size(kKinds) - 1)];
    if (Chance(50)) {
      Line(
          Format("%s %d \"afloramento %d, km %d\"", kind, number, Between(1, 40), Between(1, 500)));
    } else {
      Line(Format("%s %d", kind, number));
    }
    if (Chance(5))
      Line(Format("\"OBS\" \"coletado em %02d/%02d/%d\"", Between(1, 28), Between(1, 12),
                  Between(1970, 2023)));
  }

  // A sample line waiting for every measurement.
  void Waiting(const std::string& code) {
    Line(Format("amo %s %.1f %.1f \"xxx\" \"xxx\",0,0 \"xxx\",0,0", code.c_str(), Real(0, 90),
                Real(0, 360)));
  }

  // A sample whose remanence is measured; susceptibility and anisotropy wait.
  void RemanenceOnly(const std::string& code) {
    Line(Format("amo %s %.1f %.1f \"xxx\" \"%s\",%.0f,%.0f \"xxx\",0,0", code.c_str(), Real(0, 90),
                Real(0, 360), Instrument(), Real(0, 360), Real(0, 90)));
    LavLines();
  }

  // A sample measured in every way, as earlier runs left it.
  void Measured(const std::string& code) {
    const char* sample = Chance(3) ? "AMO" : "amo";
    Line(Format("%s %s %.1f %.1f \"SI\" \"%s\",%.0f,%.0f \"SI\",999,999", sample, code.c_str(),
                Real(0, 90), Real(0, 360), Instrument(), Real(0, 360), Real(0, 90)));
    LavLines();
    Line(Format("\"SUS\" \"%03d\" %.3f", Between(1, 400), Real(10, 3000)));
    Line(Format("\"ANI\" \"%03d\" %.1f,%.1f,%.3f %.1f,%.1f,%.3f %.1f,%.1f,%.3f", Between(1, 400),
                Real(0, 360), Real(-90, 90), Real(90, 110), Real(0, 360), Real(-90, 90),
                Real(90, 110), Real(0, 360), Real(-90, 90), Real(90, 110)));
  }

 private:
  static const char* Instrument() {
    static const char* const kNames[] = {"MOLSPIN", "SCHONSTEDT", "CRIOGENICO", "DIGICO", "JR-6A"};
    return kNames[Between(0, std::size(kNames) - 1)];
  }
  void LavLines() {
    for (const Step& s : Series(kAfSteps, Between(4, 10), 1.0)) {
      Line(Format("\"LAV\" \"%s\" %.1f,%.1f %.3f", s.name.c_str(), s.declination, s.inclination,
                  s.intensity));
    }
  }

  std::string text_;
  std::size_t lines_ = 0;
};

// Codes of the specimens of a block: cores 1 to 9, specimens A and B.
std::string SpecimenCode(int i) {
  return std::string(1, static_cast<char>('1' + i / 2)) + static_cast<char>('A' + i % 2);
}

// The code a susceptibility-meter sample number stands for (11 is A1, 20 B0).
std::string MeterCode(int number) {
  return std::string(1, static_cast<char>('@' + number / 10)) +
         static_cast<char>('0' + number % 10);
}

std::string NextCollectionCode(int* counter) {
  int n = (*counter)++;
  return std::string(1, static_cast<char>('A' + n / 26 % 26)) + static_cast<char>('A' + n % 26);
}

// --- measurement files ---------------------------------------------------------

std::string ShortName(const Sample& s) {
  return s.collection + std::to_string(s.block) + "-" + s.code;
}

std::string SpinnerBytes(const Sample& s) {
  std::string out;
  const std::string name = ShortName(s);
  PutU8(&out, static_cast<unsigned>(name.size()));
  PutChars(&out, name, 8);
  const bool oriented = !Chance(5);
  PutSingle(&out, oriented ? static_cast<float>(std::round(Real(0, 360) * 10) / 10) : 65535.0f);
  PutSingle(&out, oriented ? static_cast<float>(std::round(Real(0, 90) * 10) / 10) : 65535.0f);
  const bool bedding = Chance(30);
  PutSingle(&out, bedding ? static_cast<float>(Between(0, 359)) : 0.0f);
  PutSingle(&out, bedding ? static_cast<float>(Between(0, 40)) : 0.0f);
  const int scale = Chance(50) ? 1 : 10;
  for (const Step& step : Series(kAfSteps, 10, 1.0 / scale)) {
    PutU8(&out, static_cast<unsigned>(step.name.size()));
    PutChars(&out, step.name, 8);
    PutI16(&out, Between(0, 3));
    PutI16(&out, scale);
    const double d = step.declination * M_PI / 180, i = step.inclination * M_PI / 180;
    const double x = step.intensity * std::cos(i) * std::cos(d);
    const double y = step.intensity * std::cos(i) * std::sin(d);
    const double z = step.intensity * std::sin(i);
    auto r = [](double v) { return static_cast<float>(v * (1 + Real(-0.02, 0.02))); };
    // Spin position p reads (a, b): 1 (Z, -Y), 2 (Z, -X), 3 (-Z, Y),
    // 4 (-Z, X), 5 (X, Y), 6 (-X, -Y).
    float a[6] = {r(z), r(z), r(-z), r(-z), r(x), r(-x)};
    float b[6] = {r(-y), r(-x), r(y), r(x), r(y), r(-y)};
    if (Chance(3)) a[Between(0, 5)] = 65535.0f;  // a position the operator could not read
    for (float v : a) PutSingle(&out, v);
    for (float v : b) PutSingle(&out, v);
  }
  return out;
}

std::string PrnText(const Sample& s) {
  std::string out = Format("%-8s Magnetometro: JR-6A Correcao: %.1f %.1f \r\n",
                           ShortName(s).c_str(), Real(0, 90), Real(0, 90));
  out += "Passo       Dec      Inc    Int(mA/m)\r\n";
  for (const Step& step : Series(kAfSteps, 10, 1.0)) {
    out += Format("%-8s %7.1f  %7.1f  %9.3f\r\n", step.name.c_str(), step.declination,
                  step.inclination, step.intensity);
  }
  return out;
}

std::string DimText(const Sample& s) {
  std::string out = Format("%-8s Magnetometro: 2G-755R Correcao: %.1f %.1f\r\n",
                           ShortName(s).c_str(), Real(0, 90), Real(0, 90));
  for (const Step& step : Series(kAfSteps, 10, 1.0)) {
    out += Format("%6.1f %6.1f %6.3f  %s\r\n", step.declination, step.inclination, step.intensity,
                  step.name.c_str());
  }
  return out;
}

std::string CryogenicText(const Sample& s, const std::string& name) {
  std::string out = Format("%-12s CRIOGENICO 2G   AMOSTRA %s   %02d/%02d/2023\r\n", name.c_str(),
                           ShortName(s).c_str(), Between(1, 28), Between(1, 12));
  out += Format("   1    %.2f    %.2f    0    0    1\r\n", Real(0, 360), Real(0, 90));
  for (const Step& step : Series(kCryoSteps, 10, 1e-5)) {
    out += Format("%-7s   0.000   0.000 %7.1f %7.1f  %.5E\r\n", step.name.c_str(), step.declination,
                  step.inclination, step.intensity);
  }
  return out;
}

void PutDigicoSample(std::string* out, const std::string& name, int pairs) {
  const std::vector<Step> steps = Series(kAfSteps, 8, 1.0);
  PutI16(out, static_cast<int>(steps.size()));
  PutChars(out, name, 9);
  PutI32(out, pairs);
  for (int p = 0; p < pairs; ++p) {
    PutSingle(out, static_cast<float>(Between(0, 3599)) / 10);
    PutSingle(out, static_cast<float>(Between(0, 900)) / 10);
  }
  out->append(static_cast<std::size_t>(109 - 4 * pairs), '\0');
  for (const Step& step : steps) {
    PutI16(out, 0);
    PutChars(out, step.name, 6);
    PutSingle(out, static_cast<float>(step.declination));
    PutSingle(out, static_cast<float>(step.inclination));
    PutSingle(out, static_cast<float>(step.intensity));
    out->append(12 + 96, '\0');
  }
}

std::string AxisGroup() {
  return Format("%.1f %.1f %.4f", Real(0, 360), Real(-90, 90), Real(0.95, 1.05));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "Uso: make_session DIRETORIO LINHAS ESCALA [SEMENTE]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long target_lines = std::atol(argv[2]);
  const double scale = std::atof(argv[3]);
  rng.seed(argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1994);
  if (target_lines < 10000 || scale <= 0 || scale > 4) {
    std::fprintf(stderr, "make_session: LINHAS >= 10000 e 0 < ESCALA <= 4\n");
    return 2;
  }
  auto scaled = [scale](int n) { return static_cast<int>(std::lround(n * scale)); };
  const int n_spinner = scaled(2000), n_cryo = scaled(500), n_prn = scaled(200),
            n_dim = scaled(200), n_digico = scaled(2000), n_minisep_samples = scaled(5000),
            n_series = scaled(5000);

  // --- the data file, with the samples that can be targets noted down.
  DataFile data;
  data.Line("\"LABORATORIO DE PALEOMAGNETISMO\" \"arquivo de dados\"");
  data.Line("\"OBS\" \"col colecao, blo/bpb/cil/bpc bloco, amo amostra; xxx = a medir\"");
  data.Line("");
  std::vector<Sample> waiting, remanence_only, digico_waiting;
  std::vector<std::pair<Sample, int>> series_samples;  // with the meter's sample number
  std::string digico_collection, series_collection;
  int collection_counter = 0;
  bool digico_done = false, series_done = false;

  while (static_cast<long>(data.lines()) < target_lines || !digico_done || !series_done) {
    if (!digico_done && static_cast<long>(data.lines()) >= target_lines * 35 / 100) {
      // This year's DIGICO batch: eight specimens a block, all waiting.
      digico_collection = NextCollectionCode(&collection_counter);
      data.Collection(digico_collection);
      const int blocks = (n_digico * 21 / 20 + 7) / 8 + 1;
      for (int b = 1; b <= blocks; ++b) {
        data.Block(b);
        for (int i = 0; i < 8; ++i) {
          data.Waiting(SpecimenCode(i));
          digico_waiting.push_back({digico_collection, b, SpecimenCode(i)});
        }
      }
      digico_done = true;
      continue;
    }
    if (!series_done && static_cast<long>(data.lines()) >= target_lines * 65 / 100) {
      // This year's samples for the susceptibility meter: numbers 11 to 30.
      series_collection = NextCollectionCode(&collection_counter);
      data.Collection(series_collection);
      const int blocks = (n_series * 21 / 20 + 19) / 20 + 1;
      for (int b = 1; b <= blocks; ++b) {
        data.Block(b);
        for (int number = 11; number <= 30; ++number) {
          if (Chance(50)) {
            data.Waiting(MeterCode(number));
          } else {
            data.RemanenceOnly(MeterCode(number));
          }
          series_samples.push_back({{series_collection, b, MeterCode(number)}, number});
        }
      }
      series_done = true;
      continue;
    }
    const std::string code = NextCollectionCode(&collection_counter);
    if (collection_counter > 26 * 26) {
      std::fprintf(stderr, "make_session: colecoes demais\n");
      return 1;
    }
    data.Collection(code);
    const int blocks = Between(100, 600);
    for (int b = 1; b <= blocks; ++b) {
      data.Block(b);
      const int specimens = Between(4, 18);
      for (int i = 0; i < specimens; ++i) {
        const Sample s{code, b, SpecimenCode(i)};
        const int role = Between(0, 99);
        if (role < 12) {
          data.Waiting(s.code);
          waiting.push_back(s);
        } else if (role < 26) {
          data.RemanenceOnly(s.code);
          remanence_only.push_back(s);
        } else {
          data.Measured(s.code);
        }
        if (Chance(1)) data.Line("");
      }
      if (static_cast<long>(data.lines()) >= target_lines && digico_done && series_done) break;
    }
  }

  const std::size_t one_sample_needed = n_spinner + n_cryo + n_prn + n_dim;
  if (waiting.size() < one_sample_needed ||
      remanence_only.size() < static_cast<std::size_t>(n_minisep_samples)) {
    std::fprintf(stderr, "make_session: arquivo de dados pequeno demais para a escala\n");
    return 1;
  }

  std::filesystem::create_directories(dir + "/med");
  if (!WriteFile(dir + "/DADOS.TXT", data.text())) return 1;

  // --- one-sample files: targets drawn from the waiting lines of the whole file.
  Shuffle(waiting);
  const std::string med = dir + "/med/";
  std::size_t next = 0;
  int files = 0, expected_notices = 0;
  // A sample the data file does not hold: a specimen code no block has.
  auto missing = [](const Sample& s) { return Sample{s.collection, s.block, "9Z"}; };
  std::set<std::string> missing_names;
  for (int k = 0; k < n_spinner; ++k) {
    const Sample& s = waiting[next++];
    if (!WriteFile(med + ShortName(s) + (Chance(80) ? ".SFM" : ".SCH"), SpinnerBytes(s))) return 1;
    ++files;
    // Two samples of one block would name the same missing file: one is enough.
    if (k % 100 == 50 && missing_names.insert(ShortName(missing(s))).second) {
      if (!WriteFile(med + ShortName(missing(s)) + ".SFM", SpinnerBytes(missing(s)))) return 1;
      ++files, ++expected_notices;
    }
  }
  for (int k = 0; k < n_cryo; ++k) {
    const Sample& s = waiting[next++];
    const Sample t =
        k % 100 == 50 && missing_names.insert("c" + ShortName(missing(s))).second ? missing(s) : s;
    const std::string name = t.collection + Format("%05d", t.block) + "." + t.code;
    if (!WriteFile(med + name, CryogenicText(t, name))) return 1;
    ++files;
    if (t.code != s.code) ++expected_notices;  // and its own sample waits unmeasured
  }
  for (int k = 0; k < n_prn; ++k) {
    const Sample& s = waiting[next++];
    if (!WriteFile(med + ShortName(s) + ".PRN", PrnText(s))) return 1;
    ++files;
  }
  for (int k = 0; k < n_dim; ++k) {
    const Sample& s = waiting[next++];
    if (!WriteFile(med + ShortName(s) + ".DIM", DimText(s))) return 1;
    ++files;
  }

  // --- the DIGICO batch: names as the operator typed them (block-specimen),
  // completed by the file's collection prefix; a few error records and
  // samples of blocks the data file does not hold yet.
  {
    Shuffle(digico_waiting);
    std::string bytes;
    PutChars(&bytes, digico_collection, 2);
    bytes.append(510, '\0');
    const int missing_block = static_cast<int>(digico_waiting.size() / 8) + 5;
    for (int k = 0; k < n_digico; ++k) {
      const Sample& s = digico_waiting[static_cast<std::size_t>(k)];
      if (k % 100 == 25) {
        PutDigicoSample(&bytes, "ERR", 0);
      } else if (k % 100 == 75) {
        PutDigicoSample(&bytes, Format("%03d-%s", missing_block, s.code.c_str()), 1);
        ++expected_notices;
        continue;
      }
      PutDigicoSample(&bytes, Format("%03d-%s", s.block, s.code.c_str()), Between(1, 2));
    }
    if (!WriteFile(med + "LOTE01.REM", bytes)) return 1;
    ++files;
  }

  // --- the MINISEP file: a susceptibility and an anisotropy record per sample.
  {
    Shuffle(remanence_only);
    std::string text = "MINISEP  Lote 01  Laboratorio de Paleomagnetismo  2023\r\n";
    for (int k = 0; k < n_minisep_samples; ++k) {
      const Sample& s = k % 100 == 50 ? missing(remanence_only[static_cast<std::size_t>(k)])
                                      : remanence_only[static_cast<std::size_t>(k)];
      if (k % 100 == 50) expected_notices += 2;
      const std::string name = ShortName(s);
      text += Format("sus %s NRM %.7f\r\n", name.c_str(), Real(1e-5, 3e-3));
      text += Format("ani %s AMS %.3f %.2f %s %s %s\r\n", name.c_str(), Real(0.9, 1.1), Real(0, 1),
                     AxisGroup().c_str(), AxisGroup().c_str(), AxisGroup().c_str());
    }
    if (!WriteFile(med + "LOTE01.SUS", text)) return 1;
    ++files;
  }

  // --- susceptibility and anisotropy series: the same samples, five files
  // of each kind, the samples in the order the meter took them.
  for (const char* prefix : {"MS", "AMS"}) {
    Shuffle(series_samples);
    const int per_file = (n_series + 4) / 5;
    for (int f = 0; f < 5; ++f) {
      const int first = f * per_file, last = std::min(n_series, first + per_file);
      if (first >= last) break;
      const bool si = f % 2 == 0;
      std::string text = Format("%d\r\n%s\r\n", last - first, si ? "SI" : "cgs");
      for (int k = first; k < last; ++k) {
        const auto& [s, number] = series_samples[static_cast<std::size_t>(k)];
        // A sample of a block not in the data file yet.
        const int block = k % 100 == 50 ? 30000 : s.block;
        if (k % 100 == 50) ++expected_notices;
        text += Format("%d\r\n%d\r\n", block, number);
        if (prefix[0] == 'M') {
          text += Format("%.7f\r\n", Real(1e-5, 3e-3) / (si ? 1 : 12.57));
        } else {
          for (int g = 0; g < 3; ++g) {
            text +=
                Format("%.1f\r\n%.1f\r\n%.7f\r\n", Real(0, 360), Real(-90, 90), Real(1e-5, 3e-3));
          }
        }
      }
      if (!WriteFile(med + prefix + series_collection + Format(".%03d", f + 1), text)) return 1;
      ++files;
    }
  }

  if (!WriteFile(dir + "/SESSION.TXT", Format("notices %d\n", expected_notices))) return 1;
  std::printf("%s: %zu linhas (%.1f MB), %d arquivos de medida, %d avisos esperados\n", dir.c_str(),
              data.lines(), static_cast<double>(data.text().size()) / 1e6, files, expected_notices);
  return 0;
}
