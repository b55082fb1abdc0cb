#!/usr/bin/env bash
# The Windows program: cross-builds pelotran.exe and the test program with
# Debian's mingw-w64 (GoogleTest from the sources of Debian's googletest
# package), runs the whole test suite under wine, then runs the example
# session file by file with the Linux and the Windows program and checks
# that both leave the same data file, standard output (line breaks aside)
# and notices.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${PELOTRAN_WINDOWS_BUILD_DIR:-$root/build-windows}"
linux_build="${PELOTRAN_BUILD_DIR:-$root/build}"

# groff renders the manual pages to the text files every Windows build makes.
"$root/scripts/setup.sh" g++-mingw-w64-x86-64 wine wine64 googletest groff-base

export WINEDEBUG=-all
# The first start of wine sets up its prefix and prints noise on standard
# error (harmless); do it once here, before the tests are timed.
wine cmd /c exit >/dev/null 2>&1 || true

cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
# Started side by side, the first test programs race to start wine's
# server, and one that loses fails before it has run (a failure in 0.01 s
# without output). A test run again after that is a run of wine, not of a
# flaky test: a test that fails twice fails the suite.
(cd "$build" && ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300 \
  --repeat until-pass:2)

# Byte for byte the same results: every file of the example session run
# through both programs one by one, then the whole session in one run (both
# programs take the files in the same name order, whatever their
# directories' order).
if [ -x "$linux_build/pelotran" ]; then
  work="$(mktemp -d)"
  for side in linux windows whole-linux whole-windows; do
    mkdir -p "$work/$side"
    cp -r "$build/package-example/." "$work/$side/"
  done
  (cd "$work/whole-linux" && { "$linux_build/pelotran" 'med/*.*' DADOS.TXT || echo "exit $?"; } \
    >../whole-linux.out 2>../whole-linux.err)
  (cd "$work/whole-windows" && { wine "$build/pelotran.exe" 'med/*.*' DADOS.TXT || echo "exit $?"; } \
    >../whole-windows.out 2>../whole-windows.err)
  cmp "$work/whole-linux/DADOS.TXT" "$work/whole-windows/DADOS.TXT"
  tr -d '\r' <"$work/whole-windows.out" | cmp "$work/whole-linux.out" -
  tr -d '\r' <"$work/whole-windows.err" | cmp "$work/whole-linux.err" -
  for name in $(cd "$work/linux/med" && ls | LC_ALL=C sort); do
    (cd "$work/linux" && { "$linux_build/pelotran" "med/$name" DADOS.TXT || echo "exit $?"; } \
      >>../linux.out 2>>../linux.err)
    (cd "$work/windows" && { wine "$build/pelotran.exe" "med/$name" DADOS.TXT || echo "exit $?"; } \
      >>../windows.out 2>>../windows.err)
  done
  tr -d '\r' <"$work/windows.out" >"$work/windows.lf.out"
  tr -d '\r' <"$work/windows.err" >"$work/windows.lf.err"
  cmp "$work/linux/DADOS.TXT" "$work/windows/DADOS.TXT"
  cmp "$work/linux.out" "$work/windows.lf.out"
  cmp "$work/linux.err" "$work/windows.lf.err"
  if ! grep -q $'\r$' "$work/windows.out"; then
    echo "windows: standard output has no CR LF line breaks" >&2
    exit 1
  fi
  rm -rf "$work"
  echo "windows: the example session gives the same bytes on Linux and Windows, file by file and whole"
fi
