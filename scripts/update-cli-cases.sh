#!/usr/bin/env bash
# Rewrites the expected files of the command-line cases in tests/cli from a
# run of the current build: all cases, or the ones named.
#
#   scripts/update-cli-cases.sh [CASE...]
#
# Use it for a change meant to alter what the program writes, or to fill a
# new case, then read `git diff tests/cli` line by line before committing:
# the expected files are only as right as that reading.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
filter='^cli\.'
if [ $# -gt 0 ]; then
  names=""
  for name in "$@"; do
    name="$(basename "$name")"
    [ -d "$root/tests/cli/$name" ] || { echo "no case tests/cli/$name" >&2; exit 2; }
    names="${names:+$names|}$name"
  done
  filter="^cli\\.($names)\$"
fi
# The cases run as registered in CTest, with the runner writing instead of
# comparing.
(cd "$build" && PELOTRAN_CLI_UPDATE=1 ctest -R "$filter" --no-tests=error --output-on-failure)
git -C "$root" status --short -- tests/cli
