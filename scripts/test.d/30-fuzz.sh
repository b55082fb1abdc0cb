#!/usr/bin/env bash
# Bounded libFuzzer runs of every fuzz target (fuzz/*_fuzz.cc), built with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in a build directory
# of its own. Each target starts from the committed seed corpus and the
# binary seeds written by fuzz/write_binary_seeds; what it finds new stays in
# the build directory. PELOTRAN_FUZZ_SECONDS sets the time of each target.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${PELOTRAN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${PELOTRAN_FUZZ_SECONDS:-40}"
"$root/scripts/setup.sh"

"$root/scripts/setup.sh" clang libclang-rt-dev

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPELOTRAN_FUZZ=ON -DPELOTRAN_SANITIZE=ON -DPELOTRAN_BUILD_TESTS=OFF >/dev/null
targets=()
for source in "$root"/fuzz/*_fuzz.cc; do targets+=("$(basename "$source" .cc)"); done
cmake --build "$build" -j "$(nproc)" --target write_binary_seeds "${targets[@]}" >/dev/null

"$build/write_binary_seeds" "$build/seeds"
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_target() {
  local target="$1" build="$2" root="$3" seconds="$4"
  local corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/crashes/$target"
  for seeds in "$root/fuzz/corpus/$target" "$build/seeds/$target"; do
    [ -d "$seeds" ] && cp -f "$seeds"/* "$corpus"/
  done
  if "$build/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=200000 -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
      >"$build/$target.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$')
    echo "fuzz: $target ${runs:-?} executions in ${seconds} s"
  else
    echo "fuzz: $target FAILED (inputs in $build/crashes/$target):" >&2
    tail -40 "$build/$target.log" >&2
    return 1
  fi
}
export -f run_target
printf '%s\n' "${targets[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'run_target "$@"' _ {} "$build" "$root" "$seconds" |
  tee "$build/fuzz-summary.txt"
# xargs stops with a failure status when any target failed.
total=$(awk '{s += $3} END {print s}' "$build/fuzz-summary.txt")
echo "fuzz: ${#targets[@]} targets, $total executions in all"
