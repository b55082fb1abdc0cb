// The whole program over a few thousand damaged measurement files and data
// files of the example session: cut short, bytes changed, huge counts, NaN
// singles, control characters, 100,000-character lines, names at the 8.3
// limits. Every run ends in time without a crash, and either merges keeping
// every line or stops with a documented error leaving the data file as it was.

// These runs use fork, signals and LD_PRELOAD: POSIX systems only (the build
// leaves this file out on Windows).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fault_support.h"
#include "test_support.h"

namespace pelotran {
namespace {

using fault_testing::ErrorLine;
using fault_testing::KeepsEveryLine;
using fault_testing::MakeExampleSession;
using fault_testing::Snapshot;
using fault_testing::TemporaryFiles;
using testing_support::ReadBytes;
using testing_support::RunOptions;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  // Applies one damage to `bytes` and says which.
  std::string Damage(std::string* bytes) {
    static const char* const kHuge[] = {"99999999999999999999",
                                        "2147483648",
                                        "-2147483649",
                                        "$FFFFFFFFF",
                                        "1e400",
                                        "-1e999",
                                        "65535",
                                        "32767"};
    static const char* const kNotNumbers[] = {"NaN", "inf", "-", "1.2.3", "1e", "$", "+-1", "0x1F"};
    const std::size_t at = Below(bytes->size() + 1);
    switch (Below(9)) {
      case 0:
        bytes->resize(at);
        return "cut to " + std::to_string(at) + " bytes";
      case 1: {
        const std::size_t flips = 1 + Below(8);
        for (std::size_t i = 0; i < flips && !bytes->empty(); ++i) {
          (*bytes)[Below(bytes->size())] = static_cast<char>(Below(256));
        }
        return std::to_string(flips) + " bytes changed";
      }
      case 2: {
        // A 16- or 32-bit count or value at its largest, or -1.
        static const std::uint32_t kWords[] = {0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF, 0x8000};
        const std::uint32_t word = kWords[Below(5)];
        const std::size_t width = word > 0xFFFF ? 4 : 2;
        if (bytes->size() < width) return "too short for a count";
        const std::size_t pos = Below(bytes->size() - width + 1);
        for (std::size_t i = 0; i < width; ++i)
          (*bytes)[pos + i] = static_cast<char>(word >> (8 * i));
        return "count " + std::to_string(word) + " at " + std::to_string(pos);
      }
      case 3: {
        // NaN or an infinity as a single.
        static const std::uint32_t kSingles[] = {0x7FC00000, 0xFFC00000, 0x7F800000,
                                                 0xFF800000, 0x7F7FFFFF, 0x00000001};
        const std::uint32_t bits = kSingles[Below(6)];
        if (bytes->size() < 4) return "too short for a single";
        const std::size_t pos = Below(bytes->size() - 3);
        for (std::size_t i = 0; i < 4; ++i) (*bytes)[pos + i] = static_cast<char>(bits >> (8 * i));
        return "single " + std::to_string(bits) + " at " + std::to_string(pos);
      }
      case 4: {
        static const char kControl[] = {'\0',   '\x01', '\t',   '\r', '\n',
                                        '\x1a', '\x7f', '\xff', '"',  ','};
        const std::size_t count = 1 + Below(6);
        for (std::size_t i = 0; i < count; ++i) {
          bytes->insert(Below(bytes->size() + 1), 1, kControl[Below(sizeof kControl)]);
        }
        return std::to_string(count) + " control characters";
      }
      case 5: {
        static const char kFill[] = {'9', 'A', ' ', ',', '"', '-'};
        const char fill = kFill[Below(sizeof kFill)];
        bytes->insert(at, 100000, fill);
        return "100000 characters '" + std::string(1, fill) + "' at " + std::to_string(at);
      }
      case 6: {
        const char* huge = kHuge[Below(8)];
        bytes->insert(at, std::string(" ") + huge + " ");
        return std::string("huge number ") + huge;
      }
      case 7: {
        const char* bad = kNotNumbers[Below(8)];
        bytes->insert(at, std::string(" ") + bad + " ");
        return std::string("not a number ") + bad;
      }
      default: {
        // A piece of the file repeated.
        const std::size_t from = Below(bytes->size() + 1);
        const std::size_t length = Below(bytes->size() - from + 1);
        bytes->insert(at, bytes->substr(from, length));
        return "piece repeated";
      }
    }
  }

  // A name for `name` at or past the 8.3 limits, keeping its extension kind
  // where it can.
  std::string Rename(const std::string& name) {
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    switch (Below(4)) {
      case 0:
        return (base + "ZZZZZZZZ").substr(0, 8) + ext;  // base of exactly 8
      case 1:
        return (base + "ZZZZZZZZZ").substr(0, 9) + ext;  // one too long: skipped
      case 2:
        return base + (ext.size() >= 4 ? ext : ext.empty() ? ".X" : ext);
      default:
        return base + ext + "Q";  // an extension one longer
    }
  }

 private:
  std::mt19937 random_;
};

TEST(MutationTest, DamagedInputsEndInAMergeOrADocumentedError) {
  TempDir dir;
  MakeExampleSession(dir.path());
  const std::map<std::string, std::string> pristine = Snapshot(dir.path());
  std::vector<std::string> inputs;
  for (const auto& [name, bytes] : pristine) inputs.push_back(name);
  const std::set<int> documented = {0, 2, 3, 4, 5, 100, 101, 106};

  const char* env_count = std::getenv("PELOTRAN_MUTATIONS");
  const int count = env_count ? std::atoi(env_count) : 3000;
  Mutator mutator(20240917);
  std::map<int, int> exits;
  for (int i = 0; i < count; ++i) {
    const std::string& target = inputs[mutator.Below(inputs.size())];
    std::string bytes = pristine.at(target);
    std::string what = target + ": ";
    const std::size_t damages = 1 + mutator.Below(3);
    for (std::size_t d = 0; d < damages; ++d) what += mutator.Damage(&bytes) + "; ";
    std::string placed = target;
    if (target != "DADOS.TXT" && mutator.Below(6) == 0) {
      placed = "med/" + mutator.Rename(target.substr(4));
      what += "named " + placed;
      std::filesystem::remove(dir / target);
    }
    WriteBytes(dir / placed, bytes);
    const std::string before = ReadBytes(dir / "DADOS.TXT");

    RunOptions options;
    options.timeout_seconds = 30;
    RunResult run = RunPelotran({"med/*.*", "DADOS.TXT"}, dir.path(), options);
    const std::string after = ReadBytes(dir / "DADOS.TXT");
    ++exits[run.exit_code];
    const std::string report = "mutation " + std::to_string(i) + " (" + what + ")\n" + run.err;
    ASSERT_FALSE(run.timed_out) << report;
    ASSERT_EQ(run.signal, 0) << report;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << report;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << report;
    EXPECT_TRUE(documented.count(run.exit_code)) << report;
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{}) << report;
    if (run.exit_code == 0) {
      EXPECT_TRUE(KeepsEveryLine(before, after)) << report;
      // A file written back ends its last line; one that no line of the
      // run changed is left as it was.
      if (after != before && !after.empty() && after.find('\x1a') == std::string::npos) {
        EXPECT_EQ(after.substr(after.size() - 2), "\r\n") << report;
      }
    } else {
      EXPECT_NE(ErrorLine(run.err), "") << report;
      EXPECT_TRUE(after == before) << report << ": data file changed";
    }
    if (HasFailure()) break;

    // Back to the example session for the next one.
    if (placed != target) std::filesystem::remove(dir / placed);
    WriteBytes(dir / target, pristine.at(target));
    WriteBytes(dir / "DADOS.TXT", pristine.at("DADOS.TXT"));
  }
  std::string summary;
  for (const auto& [code, n] : exits) {
    summary += " exit " + std::to_string(code) + ": " + std::to_string(n) + ";";
  }
  std::printf("mutated inputs: %d runs;%s\n", count, summary.c_str());
}

}  // namespace
}  // namespace pelotran
