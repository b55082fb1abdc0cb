#!/usr/bin/env bash
# Installs Debian packages that are missing. Without arguments: what building
# and testing PELOTRAN needs (a C++20 compiler, CMake, GoogleTest, Google
# Benchmark). With arguments: those packages (the further test suites name
# their own, e.g. clang for fuzzing, mingw-w64 and wine for Windows).
set -euo pipefail

if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=(g++ make cmake libgtest-dev libgmock-dev libbenchmark-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q >&2
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
