#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehavior-
# Sanitizer in a build directory of its own. Any report stops the program
# that made it, so the test that ran it fails (the damaged-input and fault
# tests run the sanitized pelotran itself).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${PELOTRAN_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELOTRAN_WERROR=ON \
  -DPELOTRAN_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The damaged-input test runs 2,000 of its mutations here (3,000 in the
# native suite): a sanitized run costs several times more.
export PELOTRAN_MUTATIONS=2000
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
