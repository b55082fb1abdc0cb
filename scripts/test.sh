#!/usr/bin/env bash
# Builds PELOTRAN with warnings as errors and runs every test: the native
# suite, then each further suite in scripts/test.d (in name order).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELOTRAN_WERROR=ON \
  -DPELOTRAN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
suites=1
for suite in "$root"/scripts/test.d/*.sh; do
  [ -f "$suite" ] || continue
  echo "== $(basename "$suite")"
  bash "$suite"
  suites=$((suites + 1))
done
# Every suite stops the script at its first failure, so reaching here means
# all of them passed.
echo "suites: $suites passed, 0 failed"
