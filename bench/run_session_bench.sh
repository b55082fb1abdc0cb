#!/usr/bin/env bash
# Times full archiving runs of pelotran on a large generated session against
# the floor: reading every measurement file once and copying and syncing the
# data file once (bench/session_floor.cc). Prints wall time, CPU time and peak
# memory of both (medians of paired runs) and their ratio, then the scaling
# runs: the data file halved and doubled, the measurement files halved and
# doubled, and a large data file (6,000,000 lines) with the same measurement
# files. The targets are printed beside the figures; missing one does not
# fail the script, but a run that fails or writes a wrong result does.
#
#   bench/run_session_bench.sh
#
# Settings (environment): RUNS paired runs of the full session (7),
# SCALE_RUNS paired runs of each scaling session (5), LINES lines of the full
# data file (1000000), LARGE_LINES lines of the large data file (6000000; 0
# leaves that run out), LARGE_RUNS paired runs of the large session
# (SCALE_RUNS), PELOTRAN the program to time (the one just built),
# PELOTRAN_BUILD_DIR the build directory (build/). The sessions are written
# under the build directory, in session-bench/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
runs="${RUNS:-7}"
scale_runs="${SCALE_RUNS:-5}"
lines="${LINES:-1000000}"
large_lines="${LARGE_LINES:-6000000}"
large_runs="${LARGE_RUNS:-$scale_runs}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELOTRAN_WERROR=ON \
  -DPELOTRAN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelotran make_session session_floor run_timed \
  >/dev/null
pelotran="$(realpath "${PELOTRAN:-$build/pelotran}")"
work="$build/session-bench"
mkdir -p "$work"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# generate NAME LINES SCALE: writes the session $work/NAME and keeps the
# pristine data file as DADOS.ORIG.
generate() {
  local dir="$work/$1"
  rm -rf "$dir"
  "$build/make_session" "$dir" "$2" "$3" >/dev/null
  cp "$dir/DADOS.TXT" "$dir/DADOS.ORIG"
}

# measure NAME RUNS: paired runs of pelotran and of the floor on session NAME,
# the order alternating from pair to pair. Leaves the medians in the
# variables p_wall p_cpu p_mem f_wall f_cpu f_mem ratio (memory in MB), and
# the spread over the pairs in ratio_lo ratio_hi p_mem_lo p_mem_hi.
measure() {
  local dir="$work/$1" n="$2" i
  local results="$dir/times"
  : >"$results"
  cd "$dir"
  local expected
  expected="$(awk '/^notices/ { print $2 }' SESSION.TXT)"
  for ((i = 0; i < n; i++)); do
    local order="pelotran floor"
    ((i % 2)) && order="floor pelotran"
    local p f
    for who in $order; do
      if [ "$who" = pelotran ]; then
        cp DADOS.ORIG DADOS.TXT
        sync
        p="$("$build/run_timed" run.out run.err "$pelotran" 'med/*.*' DADOS.TXT)"
        if [ "${p##* }" != 0 ]; then
          echo "pelotran failed (exit ${p##* }) on $dir:" >&2
          tail -3 run.err >&2
          exit 1
        fi
        local got
        got="$(grep -c 'nada arquivado' run.err || true)"
        if [ "$got" != "$expected" ]; then
          echo "pelotran gave $got notices 'nada arquivado' on $dir, expected $expected" >&2
          exit 1
        fi
        local sum
        sum="$(md5sum <DADOS.TXT)"
        if [ -f result.md5 ] && [ "$(cat result.md5)" != "$sum" ]; then
          echo "pelotran wrote a different data file on $dir in run $((i + 1))" >&2
          exit 1
        fi
        echo "$sum" >result.md5
      else
        sync
        f="$("$build/run_timed" floor.out floor.err "$build/session_floor" med DADOS.ORIG FLOOR.TXT)"
        if [ "${f##* }" != 0 ]; then
          echo "session_floor failed on $dir:" >&2
          cat floor.err >&2
          exit 1
        fi
      fi
    done
    # pelotran wall, cpu, kB; floor wall, cpu, kB; ratio of the pair's walls
    read -r pw pc pm _ <<<"$p"
    read -r fw fc fm _ <<<"$f"
    echo "$pw $pc $pm $fw $fc $fm $(awk -v a="$pw" -v b="$fw" 'BEGIN { print a / b }')" >>"$results"
  done
  rm -f result.md5 FLOOR.TXT
  cd - >/dev/null
  sorted() { awk -v c="$1" '{ print $c }' "$results" | sort -g; }
  col() { sorted "$1" | median; }
  least() { sorted "$1" | awk 'NR == 1'; }
  most() { sorted "$1" | awk 'END { print }'; }
  p_wall="$(col 1)" p_cpu="$(col 2)" p_mem="$(col 3 | awk '{ printf "%.1f", $1 / 1024 }')"
  f_wall="$(col 4)" f_cpu="$(col 5)" f_mem="$(col 6 | awk '{ printf "%.1f", $1 / 1024 }')"
  ratio="$(col 7)"
  ratio_lo="$(least 7)" ratio_hi="$(most 7)"
  p_mem_lo="$(least 3 | awk '{ printf "%.1f", $1 / 1024 }')"
  p_mem_hi="$(most 3 | awk '{ printf "%.1f", $1 / 1024 }')"
}

data_mb() { awk -v b="$(stat -c %s "$work/$1/DADOS.ORIG")" 'BEGIN { printf "%.1f", b / 1048576 }'; }
describe() {
  echo "$(wc -l <"$work/$1/DADOS.ORIG") lines ($(data_mb "$1") MB), $(ls "$work/$1/med" | wc -l) measurement files"
}

row() { printf '%-22s %9s %9s %12s\n' "$@"; }

echo "== full session"
generate full "$lines" 1
echo "$(describe full); $runs paired runs, medians"
measure full "$runs"
row "" "wall (s)" "CPU (s)" "peak (MB)"
row pelotran "$p_wall" "$p_cpu" "$p_mem"
row floor "$f_wall" "$f_cpu" "$f_mem"
limit="$(awk -v d="$(data_mb full)" 'BEGIN { printf "%.1f", 2 * d + 32 }')"
echo "ratio of wall times (median of pairs): $(printf '%.2f' "$ratio")" \
  "(pairs $(printf '%.2f' "$ratio_lo") to $(printf '%.2f' "$ratio_hi")) (target <= 1.1)"
echo "peak memory: $p_mem MB (target <= 2 x data file + 32 MB = $limit MB)"
full_p="$p_wall" full_f="$f_wall" full_mem="$p_mem" full_ratio="$ratio"

echo
echo "== scaling ($scale_runs paired runs each, medians)"
scale_row() { printf '%-12s %-47s %9s %9s %7.2f %10s\n' "$@"; }
printf '%-12s %-47s %9s %9s %7s %10s\n' "session" "" "pelotran" "floor" "ratio" "peak (MB)"
declare -A pw fw
for run in "data-half $((lines / 2)) 1" "data-double $((lines * 2)) 1" \
  "files-half $lines 0.5" "files-double $lines 2"; do
  read -r name l s <<<"$run"
  generate "$name" "$l" "$s"
  measure "$name" "$scale_runs"
  pw[$name]="$p_wall" fw[$name]="$f_wall"
  scale_row "$name" "$(describe "$name")" "$p_wall" "$f_wall" "$ratio" "$p_mem"
done
scale_row "full" "$(describe full)" "$full_p" "$full_f" "$full_ratio" "$full_mem"
if [ "$large_lines" -gt 0 ]; then
  generate large "$large_lines" 1
  measure large "$large_runs"
  scale_row "large" "$(describe large)" "$p_wall" "$f_wall" "$ratio" "$p_mem"
  # The program holds the whole data file and its index; the bound leaves it
  # a quarter of the file's size beside it, and 32 MB for everything else.
  large_limit="$(awk -v d="$(data_mb large)" 'BEGIN { printf "%.1f", 1.25 * d + 32 }')"
  echo
  echo "large data file ($large_runs paired runs, medians):" \
    "ratio of wall times $(printf '%.2f' "$ratio")" \
    "(pairs $(printf '%.2f' "$ratio_lo") to $(printf '%.2f' "$ratio_hi")) (target <= 1.15);"
  echo "  peak memory $p_mem MB (runs $p_mem_lo to $p_mem_hi MB)," \
    "$(awk -v m="$p_mem" -v d="$(data_mb large)" 'BEGIN { printf "%.2f", (m - 32) / d }') x" \
    "the data file ($(data_mb large) MB) + 32 MB" \
    "(target <= 1.25 x the data file + 32 MB = $large_limit MB)"
  rm -f "$work/large/DADOS.TXT"
fi

growth() { awk -v a="$1" -v b="$2" 'BEGIN { printf "x%.2f", b / a }'; }
echo
echo "data file half -> full -> double: pelotran $(growth "${pw[data-half]}" "$full_p")" \
  "then $(growth "$full_p" "${pw[data-double]}") (target <= x2);" \
  "floor $(growth "${fw[data-half]}" "$full_f") then $(growth "$full_f" "${fw[data-double]}")"
awk -v ph="${pw[files-half]}" -v p="$full_p" -v pd="${pw[files-double]}" \
  -v fh="${fw[files-half]}" -v f="$full_f" -v fd="${fw[files-double]}" 'BEGIN {
  printf "measurement files half -> full -> double: pelotran +%.3f s then +%.3f s;", p - ph, pd - p
  printf " floor +%.3f s then +%.3f s\n", f - fh, fd - f
}'
