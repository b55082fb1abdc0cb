#!/usr/bin/env bash
# The packages, made as the README tells: a .deb by `cmake --workflow
# --preset deb` and a .zip by `cmake --workflow --preset zip` (cross-built
# with mingw-w64, its program run under wine). Those presets build only what
# the packages ship. Checked here:
# - lintian passes the .deb with no error and no warning;
# - each package holds exactly its list of files;
# - in the unpacked .deb, man finds the English page in man1 and, in a
#   Brazilian Portuguese locale, the Portuguese one, both rendering without
#   a warning and with the version in their footer;
# - the .zip's text files have CR LF line ends and its manuals are plain
#   text, not troff or terminal codes;
# - both programs print the project's version, and both packages' example
#   sessions give the same data file.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux_build="$root/build-presets/deb"
windows_build="$root/build-presets/zip"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-8}"
version="$(sed -n 's/^project(pelotran VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
usage_line="Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados"

"$root/scripts/setup.sh" lintian locales man-db groff-base g++-mingw-w64-x86-64 wine wine64
export WINEDEBUG=-all

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A pipe into grep reads to its end (grep, not grep -q): grep -q stops at
# its first match, and the writer's SIGPIPE then fails the pipe under
# pipefail, at random.
fail() {
  echo "packages: $*" >&2
  exit 1
}

# expect_files WHAT ACTUAL-LIST EXPECTED-FILE...: the package holds exactly
# these files.
expect_files() {
  local what="$1" actual="$2"
  shift 2
  printf '%s\n' "$@" | LC_ALL=C sort >"$work/expected-files"
  LC_ALL=C sort "$actual" >"$work/actual-files"
  if ! diff -u --label expected --label "$what" "$work/expected-files" "$work/actual-files" >&2; then
    fail "$what does not hold the expected files"
  fi
}

# check_program WHAT RUNNER...: the usage line without arguments, the
# project's version with --version (line ends aside: the Windows program
# writes CR LF).
check_program() {
  local what="$1"
  shift
  local out status=0
  out="$("$@" 2>/dev/null | tr -d '\r')" || status=$?
  [ "$out" = "$usage_line" ] || fail "$what without arguments prints: $out"
  # No arguments is a wrong call: a script must see exit 1.
  [ "$status" -eq 1 ] || fail "$what without arguments exits $status"
  status=0
  out="$("$@" --version 2>/dev/null | tr -d '\r')" || status=$?
  [ "$status" -eq 0 ] || fail "$what --version exits $status"
  [ "$out" = "pelotran $version" ] || fail "$what --version prints \"$out\", not \"pelotran $version\""
}

# no_line WHAT FILE GREP-ARGS...: no line of FILE matches; the first ones
# that do are shown.
no_line() {
  local what="$1" file="$2" lines
  shift 2
  lines="$(grep -n "$@" "$file" || true)"
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | sed -n 1,3p >&2
    fail "$(basename "$file") $what"
  fi
}

# The format references ship once they are written.
deb_references=()
zip_references=()
for pair in formatos.md=FORMATOS.TXT formats.md=FORMATS.TXT; do
  if [ -f "$root/doc/${pair%%=*}" ]; then
    deb_references+=("usr/share/doc/pelotran/${pair%%=*}")
    zip_references+=("${pair#*=}")
  fi
done
example_files=(exemplo/DADOS.TXT exemplo/med/AMSPA.002 exemplo/med/LOTE01.REM exemplo/med/LOTE01.SUS
  exemplo/med/MSPA.001 exemplo/med/PA00013.1A exemplo/med/PA12-1A.SFM exemplo/med/PA12-1B.SCH
  exemplo/med/PA12-2A.PRN exemplo/med/PA12-2B.DIM exemplo/med/PA13.1B)

# Linux: the .deb.
rm -f "$linux_build"/pelotran_*.deb
start=$SECONDS
(cd "$root" && cmake --workflow --preset deb >/dev/null)
echo "packages: the deb workflow took $((SECONDS - start)) s"
deb="$(ls "$linux_build"/pelotran_"$version"_*.deb)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version in $deb"

# lintian, as root too (it only warns that it runs as root).
if ! lintian_out="$(lintian --fail-on error,warning "$deb" 2>&1)"; then
  printf '%s\n' "$lintian_out" >&2
  fail "lintian finds errors or warnings in $(basename "$deb")"
fi
if printf '%s\n' "$lintian_out" | grep '^[EW]: ' >&2; then
  fail "lintian finds errors or warnings in $(basename "$deb")"
fi

dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' >"$work/deb-files"
deb_example_files=()
for f in "${example_files[@]}"; do deb_example_files+=("usr/share/doc/pelotran/$f"); done
expect_files "$(basename "$deb")" "$work/deb-files" \
  usr/bin/pelotran \
  usr/share/man/man1/pelotran.1.gz \
  usr/share/man/pt_BR/man1/pelotran.1.gz \
  usr/share/doc/pelotran/copyright \
  usr/share/doc/pelotran/changelog.gz \
  usr/share/doc/pelotran/README.md \
  "${deb_references[@]}" \
  "${deb_example_files[@]}"

dpkg -x "$deb" "$work/deb"
deb_doc="$work/deb/usr/share/doc/pelotran"
check_program "pelotran" "$work/deb/usr/bin/pelotran"
[ "$(head -n 1 "$deb_doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
zcat "$deb_doc/changelog.gz" | head -n 1 | grep "^pelotran ($version) " >/dev/null ||
  fail "the changelog's first entry is not version $version"

# The manual pages: where man finds them, in which locale. The Portuguese
# locale is built here (no locale of the system is changed).
mkdir "$work/locale"
localedef -i pt_BR -f UTF-8 "$work/locale/pt_BR.UTF-8" 2>/dev/null ||
  [ -f "$work/locale/pt_BR.UTF-8/LC_CTYPE" ] || fail "cannot build the pt_BR.UTF-8 locale"
man_dir="$work/deb/usr/share/man"
# page LOCALE-OR-OPTION WHERE HEADING: the page man picks and a heading it shows.
while read -r how path heading; do
  case "$how" in
    -L*) env=(LANG=C.UTF-8) opt=(-L "${how#-L}") ;;
    *) env=(LANG="$how") opt=() ;;
  esac
  found="$(env -u LC_ALL -u LANGUAGE "${env[@]}" LOCPATH="$work/locale" MANPATH="$man_dir" \
    man "${opt[@]}" -w pelotran)"
  [ "$found" = "$man_dir/$path" ] || fail "man ($how) finds $found, not $path"
  env -u LC_ALL -u LANGUAGE "${env[@]}" LOCPATH="$work/locale" MANPATH="$man_dir" MANWIDTH=80 \
    man "${opt[@]}" pelotran 2>/dev/null | grep "^$heading" >/dev/null ||
    fail "man ($how) does not show $heading"
done <<'EOF'
C.UTF-8 man1/pelotran.1.gz SYNOPSIS
pt_BR.UTF-8 pt_BR/man1/pelotran.1.gz SINOPSE
-Len man1/pelotran.1.gz SYNOPSIS
-Lpt_BR pt_BR/man1/pelotran.1.gz SINOPSE
EOF
for page in man1/pelotran.1.gz pt_BR/man1/pelotran.1.gz; do
  warnings="$(LANG=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_dir/$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns about $page: $warnings"
  zcat "$man_dir/$page" | grep '^\.TH ' | grep "\"pelotran $version\"" >/dev/null ||
    fail "$page has no version $version in its footer"
done
echo "packages: $(basename "$deb") passes lintian with no error or warning and installs a working pelotran and its manual pages"

# Windows: the .zip.
rm -f "$windows_build"/pelotran-*-win64.zip
start=$SECONDS
(cd "$root" && cmake --workflow --preset zip >/dev/null)
echo "packages: the zip workflow took $((SECONDS - start)) s"
zip="$windows_build/pelotran-$version-win64.zip"
[ -f "$zip" ] || fail "no $zip"
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
top="$work/zip/pelotran-$version-win64"
(cd "$top" && find . -type f | sed 's|^\./||') >"$work/zip-files"
expect_files "$(basename "$zip")" "$work/zip-files" \
  pelotran.exe LEIAME.TXT MANUAL.TXT MANUAL-EN.TXT "${zip_references[@]}" "${example_files[@]}"

# The documents open in Notepad: CR LF at every line end (none doubled), a
# line end at the end; the manuals plain text, with the version.
for f in LEIAME.TXT MANUAL.TXT MANUAL-EN.TXT "${zip_references[@]}"; do
  [ -s "$top/$f" ] || fail "$f is empty"
  no_line "has lines without CR LF" "$top/$f" -v $'\r$'
  no_line "has doubled CRs" "$top/$f" $'\r\r$'
  [ "$(tail -c 2 "$top/$f" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$f does not end with CR LF"
done
for pair in MANUAL.TXT=SINOPSE MANUAL-EN.TXT=SYNOPSIS; do
  f="$top/${pair%%=*}"
  grep "^${pair#*=}"$'\r$' "$f" >/dev/null || fail "${pair%%=*} lacks its heading ${pair#*=}"
  grep "pelotran $version" "$f" >/dev/null || fail "${pair%%=*} lacks the version $version"
  no_line "holds troff requests or terminal codes" "$f" -P '^\.[A-Za-z]|\\f|[\x08\x1b]'
done
grep "PELOTRAN $version " "$top/LEIAME.TXT" >/dev/null || fail "LEIAME.TXT lacks the version $version"

check_program "pelotran.exe" wine "$top/pelotran.exe"

# Both packages' example sessions, run by their own programs, give the same
# data file, and one that the run changed.
cp -r "$deb_doc/exemplo" "$work/session-deb"
cp -r "$top/exemplo" "$work/session-zip"
cmp "$work/session-deb/DADOS.TXT" "$work/session-zip/DADOS.TXT" ||
  fail "the packages' example data files differ"
(cd "$work/session-deb" && "$work/deb/usr/bin/pelotran" 'med/*.*' DADOS.TXT >/dev/null 2>&1) ||
  fail "the .deb's example session does not run"
(cd "$work/session-zip" && wine "$top/pelotran.exe" 'med\*.*' DADOS.TXT >/dev/null 2>&1) ||
  fail "the .zip's example session does not run with pelotran.exe"
cmp "$work/session-deb/DADOS.TXT" "$work/session-zip/DADOS.TXT" ||
  fail "the example session gives different data files on Linux and Windows"
! cmp -s "$work/session-deb/DADOS.TXT" "$deb_doc/exemplo/DADOS.TXT" ||
  fail "the example session archived nothing"
echo "packages: $(basename "$zip") holds a working pelotran.exe, its documents as CR LF text and the example session"
