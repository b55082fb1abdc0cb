#!/usr/bin/env bash
# Runs PELOTRAN on a copy of the example session in examples/ and shows what
# it changed in the data file. The copy is made anew each time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

session="$build/example-session"
rm -rf "$session"
mkdir -p "$session"
cp "$root/examples/DADOS.TXT" "$session/"
cp -r "$root/examples/med" "$session/"
# The binary instrument files are written from readable values.
for tool in "$build"/make_*_examples; do
  [ -x "$tool" ] && "$tool" "$session/med"
done
cp "$session/DADOS.TXT" "$session/DADOS.ANTES"

cd "$session"
echo "\$ pelotran 'med/*.*' DADOS.TXT"
status=0
"$build/pelotran" 'med/*.*' DADOS.TXT 2>&1 || status=$?
echo "(codigo de saida $status)"
echo
echo "Alteracoes em DADOS.TXT (copia em $session):"
diff -u --label antes --label depois DADOS.ANTES DADOS.TXT | tr -d '\r' || true
exit "$status"
