#!/usr/bin/env bash
# The packages, made as the README tells: a .deb by `cmake --workflow
# --preset deb` and, when the mingw-w64 cross compiler and wine are there
# (scripts/test.d/50-windows.sh installs them), a .zip by `cmake --workflow
# --preset zip`. Those presets build only what the packages ship. The .deb is
# unpacked into a temporary root, where the program must run and `man` must
# find its page; the .zip must hold the program, both manual pages, the
# README and the example session, and its program must run under wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux_build="$root/build-presets/deb"
windows_build="$root/build-presets/zip"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
version="$(sed -n 's/^project(pelotran VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A pipe into grep reads to its end (grep, not grep -q): grep -q stops at
# its first match, and the writer's SIGPIPE then fails the pipe under
# pipefail, at random.
fail() {
  echo "packages: $*" >&2
  exit 1
}

# Linux: the .deb.
rm -f "$linux_build"/pelotran_*.deb
(cd "$root" && cmake --workflow --preset deb >/dev/null)
deb="$(ls "$linux_build"/pelotran_"$version"_*.deb)"
dpkg-deb --info "$deb" | grep "Version: $version" >/dev/null || fail "wrong version in $deb"
dpkg -x "$deb" "$work/deb"
usage="$("$work/deb/usr/bin/pelotran")"
[ "$usage" = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados" ] || fail "usage line: $usage"
[ "$(MANPATH="$work/deb/usr/share/man" man -w pelotran)" = "$work/deb/usr/share/man/man1/pelotran.1" ] ||
  fail "man does not find pelotran.1"
MANPATH="$work/deb/usr/share/man" MANWIDTH=80 man pelotran 2>/dev/null | grep "SINOPSE" >/dev/null ||
  fail "the Portuguese manual page does not render"
MANPATH="$work/deb/usr/share/man" MANWIDTH=80 man -L en pelotran 2>/dev/null | grep "SYNOPSIS" >/dev/null ||
  fail "the English manual page does not render"
grep -q "pelotran $version" "$work/deb/usr/share/man/man1/pelotran.1" || fail "no version in pelotran.1"
for f in README.md exemplo/DADOS.TXT exemplo/med/PA12-1A.SFM exemplo/med/LOTE01.REM; do
  [ -f "$work/deb/usr/share/doc/pelotran/$f" ] || fail "the .deb lacks $f"
done
# The installed example session runs.
cp -r "$work/deb/usr/share/doc/pelotran/exemplo" "$work/session"
(cd "$work/session" && "$work/deb/usr/bin/pelotran" 'med/*.*' DADOS.TXT >/dev/null 2>&1) ||
  fail "the example session does not run with the packaged program"
echo "packages: $(basename "$deb") installs a working pelotran and its manual pages"

# Windows: the .zip.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  export WINEDEBUG=-all
  rm -f "$windows_build"/pelotran-*-win64.zip
  (cd "$root" && cmake --workflow --preset zip >/dev/null)
  zip="$windows_build/pelotran-$version-win64.zip"
  [ -f "$zip" ] || fail "no $zip"
  mkdir "$work/zip"
  (cd "$work/zip" && unzip -q "$zip")
  top="$work/zip/pelotran-$version-win64"
  for f in pelotran.exe pelotran.1 pelotran.en.1 README.md exemplo/DADOS.TXT exemplo/med/LOTE01.REM; do
    [ -f "$top/$f" ] || fail "the .zip lacks $f"
  done
  usage="$(wine "$top/pelotran.exe" 2>/dev/null | tr -d '\r')"
  [ "$usage" = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados" ] ||
    fail "pelotran.exe usage line: $usage"
  echo "packages: $(basename "$zip") holds a working pelotran.exe and its documents"
fi
