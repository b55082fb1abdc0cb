#!/usr/bin/env bash
# A data file of 10,000,000 lines (about 500 MB) merged with the example
# session: the result must be exactly the small example's merge followed by
# the untouched rest, with peak memory at most twice the file's size plus
# 32 MB. Then the same run with too little memory at several limits: it
# must stop with error 203 and a message naming the data file, leaving the
# data file unchanged and no temporary file.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELOTRAN_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target pelotran peak_memory make_spinner_examples \
  make_digico_examples >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/pelotran-large-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/small/med" "$work/large"
cp "$root/examples/DADOS.TXT" "$work/small/"
cp "$root/examples/med/"* "$work/small/med/"
"$build/make_spinner_examples" "$work/small/med"
"$build/make_digico_examples" "$work/small/med"
cp -r "$work/small/med" "$work/large/med"

# The rest of the laboratory's file: collections, blocks and samples that no
# measurement of the session names, and their measurement lines.
lines=10000000
head_lines=$(wc -l <"$work/small/DADOS.TXT")
awk -v n=$((lines - head_lines)) 'BEGIN {
  for (i = 0; i < n; i++) {
    k = i % 10
    if (k == 0) printf "col Q%d \"colecao %d\"\r\n", (i / 10) % 97, i
    else if (k == 1) printf "blo %d \"bloco\"\r\n", i % 30011
    else if (k < 5) printf "amo %dA 12.5 33.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\r\n", k
    else printf "\"LAV\" \"AF%d\" 123.4,-45.6 1.%06d \"medido em 12/03/1994 por JMS\"\r\n", k * 5, i % 1000000
  }
}' >"$work/rest"
cat "$work/small/DADOS.TXT" "$work/rest" >"$work/large/DADOS.TXT"
size=$(stat -c %s "$work/large/DADOS.TXT")
echo "large data file: $(wc -l <"$work/large/DADOS.TXT") lines, $size bytes"

(cd "$work/small" && "$build/pelotran" 'med/*.*' DADOS.TXT >/dev/null 2>&1)
cat "$work/small/DADOS.TXT" "$work/rest" >"$work/expected"
rm -f "$work/rest"

(cd "$work/large" && "$build/peak_memory" "$build/pelotran" 'med/*.*' DADOS.TXT \
  >/dev/null 2>"$work/err")
read -r _ peak_kb _ code < <(grep '^peak_kb' "$work/err")
if [ "$code" != 0 ]; then
  echo "large data file: exit $code" >&2
  cat "$work/err" >&2
  exit 1
fi
cmp "$work/large/DADOS.TXT" "$work/expected"
limit_kb=$((2 * size / 1024 + 32 * 1024))
echo "large data file: merged correctly, peak memory $((peak_kb / 1024)) MB" \
  "(limit $((limit_kb / 1024)) MB)"
[ "$peak_kb" -le "$limit_kb" ]

# Too little memory: at each limit the run must stop cleanly.
cp "$work/large/DADOS.TXT" "$work/before"
for limit_mb in 64 400 700 900; do
  (cd "$work/large" && "$build/peak_memory" -v $((limit_mb * 1024)) "$build/pelotran" 'med/*.*' \
    DADOS.TXT >/dev/null 2>"$work/err") || true
  read -r _ _ _ code < <(grep '^peak_kb' "$work/err")
  if [ "$code" = 0 ]; then
    echo "memory limit $limit_mb MB: the run went through"
    cp "$work/before" "$work/large/DADOS.TXT"
    continue
  fi
  if [ "$code" != 203 ] || ! grep -q '^PELOTRAN: erro de E/S 203 (.*): DADOS.TXT' "$work/err"; then
    echo "memory limit $limit_mb MB: exit $code, not a clean stop with error 203:" >&2
    head -5 "$work/err" >&2
    exit 1
  fi
  cmp "$work/large/DADOS.TXT" "$work/before"
  if ls -A "$work/large" | grep '^\.DADOS\.TXT\.pelotran-' >/dev/null; then
    echo "memory limit $limit_mb MB: a temporary file was left" >&2
    exit 1
  fi
  echo "memory limit $limit_mb MB: stopped with error 203, data file unchanged"
done
