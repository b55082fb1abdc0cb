// The cost of one merge pass against the size of the data file. A pass must
// cost its targets, not a scan of the file: the times per pass should stay
// flat while the data file grows a hundredfold.

#include <benchmark/benchmark.h>

#include <string>

#include "datafile/merge.h"

namespace pelotran {
namespace {

std::string MakeDataFile(int lines) {
  std::string text;
  int block = 0;
  for (int i = 0; i < lines; ++i) {
    if (i % 5000 == 0)
      text += "col A" + std::string(1, static_cast<char>('A' + (i / 5000) % 26)) + "\r\n";
    if (i % 50 == 0) text += "blo " + std::to_string(++block) + "\r\n";
    text += "amo " + std::to_string(i % 50) + R"( 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0)" + "\r\n";
  }
  return text;
}

void BM_MergePass(benchmark::State& state) {
  Merger merger(MakeDataFile(static_cast<int>(state.range(0))), "dados");
  int n = 0;
  for (auto _ : state) {
    PassRequest request;
    request.key = {"AA", ++n % 100 + 1, std::to_string(n % 50)};
    request.rule = TargetRule::kB;
    request.placeholder_field = 5;
    PassOutcome outcome;
    Status s = merger.RunPass(
        request,
        [](const MergeTarget& t, MergeResult* r) {
          r->sample_line = std::string(t.line);
          r->measurement_lines = {"\"SUS\" \"001\" 1.5"};
          return Status::Ok();
        },
        &outcome);
    benchmark::DoNotOptimize(s);
  }
  state.counters["lines"] = static_cast<double>(merger.line_count());
}
BENCHMARK(BM_MergePass)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

void BM_LoadDataFile(benchmark::State& state) {
  std::string text = MakeDataFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Merger merger(text, "dados");
    benchmark::DoNotOptimize(merger.line_count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_LoadDataFile)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelotran

BENCHMARK_MAIN();
