#!/bin/sh
# Runs one command-line case of tests/cli and compares what the program did
# with the case's expected files.
#
#   run_case.sh [--update] PELOTRAN CASE_DIR [TOOL...]
#
# PELOTRAN is the built program, the TOOLs are the programs a case's setup
# may run by name (the writers of the example session's binary files). With --update the expected files of the
# case are rewritten from the run instead of compared; so they are when
# PELOTRAN_CLI_UPDATE is 1 (scripts/update-cli-cases.sh runs the cases so).
#
# A case directory holds:
#   args       the program's arguments, one a line (an empty file: none)
#   setup      optional; one step a line, done in order after the copy:
#                generate TOOL DIR   run TOOL with the directory DIR
#                binary LAYOUT PATH  write PATH with write_binary from the
#                                    readable byte layout LAYOUT (then
#                                    remove LAYOUT, or it counts as left)
#                remove PATH...      delete files
#                recreate PATH...    make each file anew, in the order
#                                    given, so that the directory holds
#                                    them in that order of creation (the
#                                    program must not depend on it)
#                truncate PATH SIZE  cut a file to SIZE bytes
#                chmod MODE PATH     change a file's mode
#                unprivileged        run the program as "nobody" when the
#                                    case is run as root (root may write any
#                                    file whatever its mode)
#                full-stdout         standard output is /dev/full, where every
#                                    write fails (expected/stdout is empty)
#              and lines starting with # are comments
#   expected/  exit_code, stdout and stderr, and every file the run must
#              leave at the top of its directory, byte for byte (a data file
#              missing here must not exist after the run)
#   and everything else (the data file, med/ with the measurement files,
#   hidden files too), copied into a fresh directory in which the program
#   runs.
#
# Exit status: 0 when everything matches, 1 when not (with a diff of each
# difference), 77 when the case cannot run here (taken as skipped).

update=0
[ "${PELOTRAN_CLI_UPDATE:-0}" = 1 ] && update=1
if [ "$1" = "--update" ]; then
  update=1
  shift
fi
if [ $# -lt 2 ]; then
  echo "uso: run_case.sh [--update] PELOTRAN CASE_DIR [TOOL...]" >&2
  exit 2
fi
# The program runs in another directory: every path is made absolute.
absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}
pelotran=$(absolute "$1")
case_dir=$(absolute "$2")
shift 2
tools=
for tool in "$@"; do
  tools="$tools $(absolute "$tool")"
done
name=$(basename "$case_dir")

fail() {
  echo "$name: $*" >&2
  exit 1
}

[ -f "$case_dir/args" ] || fail "no args file in $case_dir"
[ -x "$pelotran" ] || fail "no program at $pelotran"

work=$(mktemp -d "${TMPDIR:-/tmp}/pelotran-cli.XXXXXX") || fail "no temporary directory"
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
run=$work/run
actual=$work/actual
mkdir "$run" "$actual" || fail "cannot fill $work"

# The case's own files, without its description and expected results (a
# name starting with a dot too: the new files a killed run leaves are such).
for entry in "$case_dir"/* "$case_dir"/.[!.]*; do
  [ -e "$entry" ] || continue
  case $(basename "$entry") in
    args | setup | expected) continue ;;
  esac
  cp -R "$entry" "$run/" || fail "cannot copy $entry"
done

# A path of a setup step stays inside the run's directory.
checked_path() {
  case $1 in
    /* | .. | ../* | */.. | */../*) fail "setup: path outside the case: $1" ;;
  esac
  printf '%s\n' "$run/$1"
}

unprivileged=0
stdout_target=$actual/stdout
if [ -f "$case_dir/setup" ]; then
  if grep -q '^unprivileged$' "$case_dir/setup" && [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null 2>&1 || {
      echo "$name: skipped: run as root and there is no setpriv to run as nobody" >&2
      exit 77
    }
    unprivileged=1
    chmod 0755 "$work" && chmod -R a+rwX "$run" || fail "cannot open $run to nobody"
  fi
  while IFS= read -r line || [ -n "$line" ]; do
    # A step's words are split on purpose, but never taken as file patterns.
    set -f
    # shellcheck disable=SC2086
    set -- $line
    set +f
    [ $# -eq 0 ] && continue
    step=$1
    shift
    case $step in
      \#*) ;;
      generate)
        [ $# -eq 2 ] || fail "setup: generate TOOL DIR: $line"
        tool=
        for candidate in $tools; do
          [ "$(basename "$candidate")" = "$1" ] && tool=$candidate
        done
        [ -n "$tool" ] || fail "setup: no tool named $1"
        dir=$(checked_path "$2") || exit 1
        mkdir -p "$dir" && "$tool" "$dir" || fail "setup: $line failed"
        ;;
      binary)
        [ $# -eq 2 ] || fail "setup: binary LAYOUT PATH: $line"
        tool=
        for candidate in $tools; do
          [ "$(basename "$candidate")" = write_binary ] && tool=$candidate
        done
        [ -n "$tool" ] || fail "setup: no tool named write_binary"
        layout=$(checked_path "$1") || exit 1
        path=$(checked_path "$2") || exit 1
        # git keeps no empty directory: med/ may hold nothing but this file.
        mkdir -p "$(dirname "$path")" && "$tool" "$layout" "$path" || fail "setup: $line failed"
        ;;
      remove)
        for path in "$@"; do
          path=$(checked_path "$path") || exit 1
          rm -f "$path" || fail "setup: $line failed"
        done
        ;;
      recreate)
        for path in "$@"; do
          path=$(checked_path "$path") || exit 1
          mv "$path" "$work/recreated" && cp -p "$work/recreated" "$path" &&
            rm "$work/recreated" || fail "setup: $line failed"
        done
        ;;
      truncate)
        [ $# -eq 2 ] || fail "setup: truncate PATH SIZE: $line"
        path=$(checked_path "$1") || exit 1
        dd if="$path" of="$work/cut" bs=1 count="$2" 2>/dev/null && cat "$work/cut" >"$path" ||
          fail "setup: $line failed"
        ;;
      chmod)
        [ $# -eq 2 ] || fail "setup: chmod MODE PATH: $line"
        path=$(checked_path "$2") || exit 1
        chmod "$1" "$path" || fail "setup: $line failed"
        ;;
      unprivileged) ;;
      full-stdout)
        [ -c /dev/full ] || {
          echo "$name: skipped: this system has no /dev/full" >&2
          exit 77
        }
        stdout_target=/dev/full
        ;;
      *) fail "setup: unknown step: $line" ;;
    esac
  done <"$case_dir/setup"
fi

# The measurement files as the program found them, to prove it left them alone.
mkdir "$work/before" && cp -R "$run"/. "$work/before/" 2>/dev/null

# The arguments, one a line; none for an empty file.
set --
while IFS= read -r arg || [ -n "$arg" ]; do
  set -- "$@" "$arg"
done <"$case_dir/args"

if [ $unprivileged = 1 ]; then
  (cd "$run" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$pelotran" "$@") >"$stdout_target" 2>"$actual/stderr"
else
  (cd "$run" && exec "$pelotran" "$@") >"$stdout_target" 2>"$actual/stderr"
fi
echo $? >"$actual/exit_code"
[ -f "$actual/stdout" ] || : >"$actual/stdout"
# The files the run left at the top of its directory.
for entry in "$run"/* "$run"/.[!.]*; do
  [ -f "$entry" ] && cp "$entry" "$actual/"
done

if [ $update = 1 ]; then
  rm -rf "$case_dir/expected" && mkdir "$case_dir/expected" &&
    cp -R "$actual"/. "$case_dir/expected/" || fail "cannot write $case_dir/expected"
  for f in "$case_dir/expected"/* "$case_dir/expected"/.[!.]*; do
    [ -f "$f" ] && chmod 0644 "$f"
  done
  echo "$name: expected files rewritten (exit code $(cat "$actual/exit_code"))"
  exit 0
fi

[ -d "$case_dir/expected" ] || fail "no expected directory; make it with scripts/update-cli-cases.sh"
status=0

# Line ends, tabs and Ctrl-Z made visible, so that a difference in them shows.
cr=$(printf '\r')
tab=$(printf '\t')
ctrl_z=$(printf '\032')
visible() {
  sed -e "s/$cr/<CR>/g" -e "s/$tab/<TAB>/g" -e "s/$ctrl_z/<^Z>/g" "$1"
}

names_of() {
  (cd "$1" && for f in * .[!.]*; do [ -f "$f" ] && printf '%s\n' "$f"; done)
}
if [ "$(names_of "$case_dir/expected")" != "$(names_of "$actual")" ]; then
  echo "$name: the run left other files than expected (expected, then left):" >&2
  names_of "$case_dir/expected" | grep -v -x -e exit_code -e stdout -e stderr | sed 's/^/  < /' >&2
  names_of "$actual" | grep -v -x -e exit_code -e stdout -e stderr | sed 's/^/  > /' >&2
  status=1
fi
for file in $(names_of "$case_dir/expected"); do
  [ -f "$actual/$file" ] || continue
  if ! cmp -s "$case_dir/expected/$file" "$actual/$file"; then
    echo "$name: $file differs:" >&2
    visible "$case_dir/expected/$file" >"$work/expected.visible"
    visible "$actual/$file" >"$work/actual.visible"
    diff -u --label "expected/$file" --label "actual/$file" \
      "$work/expected.visible" "$work/actual.visible" >&2
    status=1
  fi
done
for entry in "$work/before"/*; do
  [ -d "$entry" ] || continue
  if ! diff -r "$entry" "$run/$(basename "$entry")" >"$work/changed" 2>&1; then
    echo "$name: the run changed the measurement files in $(basename "$entry"):" >&2
    cat "$work/changed" >&2
    status=1
  fi
done

if [ $status = 0 ]; then
  echo "$name: ok (exit code $(cat "$actual/exit_code"))"
else
  echo "$name: FAILED; if the change is meant, rewrite the expected files with" \
    "scripts/update-cli-cases.sh $name and read the diff" >&2
fi
exit $status
