#!/usr/bin/env bash
# Runs the small sessions of the format reference (doc/formatos.md and
# doc/formats.md), one per measurement format, and prints for each the data
# file before, the measurement file (text formats), the screen, the notices
# and the data file after, indented as the documents show them: a tab is
# shown as <TAB>, the CR LF line ends are left out. After a change to what
# the program writes, run it and bring the documents' examples up to date.
#
#   scripts/format-examples.sh [SESSION...]   (none: all)
#
# Sessions: spinner prn dim crio digico minisep ms ams, the examples of the
# eight formats; spinner-cut spinner-short spinner-nan prn-text dim-commas
# crio-comma digico-cut digico-short digico-negative minisep-text ms-comma
# ms-whole ms-short, the errors and notices the format sections show.
#
# The sessions are made anew in $PELOTRAN_BUILD_DIR/format-examples.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELOTRAN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(($(nproc) < 8 ? $(nproc) : 8))" --target pelotran write_binary >/dev/null
pelotran="$build/pelotran"
write_binary="$build/tests/cli/write_binary"
sessions="$build/format-examples"

indent() { tr -d '\r' | sed -e 's/\t/<TAB>/g' -e 's/^/    /'; }
# A text file with CR LF line ends, from standard input.
text() { mkdir -p "$(dirname "$1")" && sed 's/$/\r/' >"$1"; }
# A binary file from the readable layout on standard input (see
# tests/cli/write_binary.cc).
binary() {
  mkdir -p "$(dirname "$1")"
  cat >"$1.layout"
  "$write_binary" "$1.layout" "$1"
  rm "$1.layout"
}
# Runs the session in the current directory with the mask $mask and prints
# what it did; the arguments are the measurement files to show.
run() {
  : "${mask:?}"
  echo "--- data file before:"
  indent <DADOS.TXT
  for f in "$@"; do
    echo "--- $f:"
    indent <"$f"
  done
  echo "--- \$ pelotran '$mask' DADOS.TXT"
  status=0
  "$pelotran" "$mask" DADOS.TXT >stdout 2>stderr || status=$?
  echo "--- screen (exit code $status):"
  indent <stdout
  echo "--- notices and errors:"
  indent <stderr
  echo "--- data file after:"
  indent <DADOS.TXT
  echo
}
# Starts session $1 with the data file on standard input.
session() {
  echo "=== $1"
  rm -rf "${sessions:?}/$1"
  mkdir -p "$sessions/$1"
  cd "$sessions/$1"
  text DADOS.TXT
}

spinner_data() {
  cat <<'D'
col PA "Pantano Grande"
blo 12 "afloramento 1"
amo 1A 12.5 33.0 "xxx" "xxx",0,0 "xxx",0,0
amo 1B 10.0 41.0 "xxx" "xxx",0,0 "xxx",0,0
D
}
spinner_files() {
  # Head: name length and name, orientation azimuth and dip, bedding strike
  # and dip. Each step: name length and name, an unused word, the scale,
  # readings a1 to a6, readings b1 to b6.
  binary med/PA12-1A.SFM <<'L'
u8 7
chars 8 PA12-1A
single 45
single 30
single 0
single 0
u8 3
chars 8 NRM
i16 0
i16 1
single 3.21
single 3.18
single -3.22
single -3.19
single 2.11
single -2.08
single 1.36
single -2.12
single -1.33
single 2.09
single -1.35
single 1.37
u8 3
chars 8 AF5
i16 0
i16 1
single 2.58
single 2.55
single -2.57
single -2.54
single 1.69
single -1.66
single 1.07
single -1.70
single -1.05
single 1.67
single -1.08
single 1.06
L
  # No angle given (65535); spin position 3 not read.
  binary med/PA12-1B.SCH <<'L'
u8 7
chars 8 PA12-1B
single 65535
single 65535
single 65535
single 65535
u8 3
chars 8 NRM
i16 0
i16 1
single 0.5
single 0.5
single 65535
single -0.5
single 1
single -1
single 1
single -1
single -1
single 1
single -1
single 1
L
}
spinner() {
  session spinner < <(spinner_data)
  spinner_files
  mask='med/*.*' run
}

prn() {
  session prn <<'D'
col PA "Pantano Grande"
blo 12 "afloramento 1"
amo 2A 11.0 30.0 "xxx" "xxx",0,0 "xxx",0,0
D
  # Line 1 ends with a blank: its last character is never read.
  text med/PA12-2A.PRN <<'D'
PA12-2A  Magnetometro: JR-6A Correcao: 11.0 30.0 
Passo       Dec      Inc    Int(mA/m)
NRM       354.2     61.7     2.345
AF10      350.1     58.0     1.782
D
  mask='med/*.PRN' run med/PA12-2A.PRN
}

dim() {
  session dim <<'D'
col PA "Pantano Grande"
blo 12 "afloramento 1"
amo 2B 11.5 29.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/PA12-2B.DIM <<'D'
PA12-2B  Magnetometro: 2G-755R Correcao: 11.5 29.0
  12.3  -34.5  5.678  NRM
  11.9  -35.1  5.102  AF5
D
  mask='med/*.DIM' run med/PA12-2B.DIM
}

crio() {
  session crio <<'D'
col PA "Pantano Grande"
blo 13 "afloramento 2"
amo 1A 8.0 12.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/PA00013.1A <<'D'
PA00013.1A   CRIOGENICO 2G   AMOSTRA PA13-1A   22/03/1994
   1    1.52    2.27    0    0    1
NRM       0.000   0.000   352.4   -58.3  4.21873E-05
AF100     0.000   0.000   349.7   -56.8  3.41078E-05
AF10000   0.000   0.000   346.3   -53.4  3.54720E-06
TT 0600   0.000   0.000    13.5   -60.2  2.91054E-05
D
  mask='med/*.*' run med/PA00013.1A
}

digico_data() {
  cat <<'D'
col PA "Pantano Grande"
blo 140 "furo de sondagem 140"
amo 1A 0 0 "xxx" "xxx",0,0 "xxx",0,0
D
}
digico_files() {
  # File head: the prefix, then 510 unused bytes. Each sample: its head
  # (steps, name, pair count, pairs, filler of 109 - 4 bytes a pair), then
  # its steps (unused word, name, three values, 108 unused bytes). The
  # second sample is not in the data file.
  binary med/LOTE01.REM <<'L'
chars 2 PA
zeros 510
i16 2
chars 9 140-1A
i32 1
single 12.0
single 35.5
zeros 105
i16 0
chars 6 NRM
single 352.1
single -41.3
single 1.254
zeros 108
i16 0
chars 6 AF5
single 351.4
single -40.8
single 1.102
zeros 108
i16 1
chars 9 140-9Z
i32 0
zeros 109
i16 0
chars 6 NRM
single 10
single 20
single 1
zeros 108
L
}
digico() {
  session digico < <(digico_data)
  digico_files
  mask='med/*.REM' run
}

minisep() {
  session minisep <<'D'
col PA "Pantano Grande"
blo 15 "afloramento 3"
amo 1A 20.0 15.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/LOTE01.SUS <<'D'
MINISEP  Lote 01  Pantano Grande  14/03/1995
sus PA15-1A NRM 0.0012345
ani PA15-1A AMS 1.012 0.15 352.4 12.1 1.0234 84.0 -3.5 0.9981 170.2 -77.3 0.9786
D
  mask='med/*.SUS' run med/LOTE01.SUS
}

ms() {
  session ms <<'D'
col PA "Pantano Grande"
blo 16 "afloramento 4"
amo A1 5.0 10.0 "xxx" "xxx",0,0 "xxx",0,0
amo A2 5.5 11.0 "xxx" "xxx",0,0 "xxx",0,0
D
  printf '%s\n' 2 SI 16 11 0.00123 16 12 0.000456 | text med/MSPA.001
  mask='med/MS*.*' run med/MSPA.001
}

ams() {
  session ams <<'D'
col PA "Pantano Grande"
blo 16 "afloramento 4"
amo A1 5.0 10.0 "xxx" "xxx",0,0 "xxx",0,0
D
  printf '%s\n' 1 cgs 16 11 15.2 5.3 0.0000981 105.8 10.1 0.0001002 290.4 78.6 0.0001017 |
    text med/AMSPA.002
  mask='med/AMS*.*' run med/AMSPA.002
}

# The failures and notices the format sections show, one of each kind.

# A spinner file cut inside its second step record (a 25-byte head, then
# 61-byte records).
spinner_cut() {
  session spinner-cut < <(spinner_data)
  spinner_files
  truncate -s 120 med/PA12-1A.SFM
  mask='med/*.*' run
}

# A file shorter than the 25-byte head.
spinner_short() {
  session spinner-short < <(spinner_data)
  spinner_files
  truncate -s 20 med/PA12-1A.SFM
  mask='med/*.*' run
}

# An orientation azimuth that is no number (NaN, the bytes 00 00 C0 7F).
spinner_nan() {
  session spinner-nan < <(spinner_data)
  binary med/PA12-1A.SFM <<'L'
u8 7
chars 8 PA12-1A
i32 2143289344
single 30
single 0
single 0
u8 3
chars 8 NRM
i16 0
i16 1
zeros 48
L
  mask='med/*.*' run
}

# A step value and a correction value that hold no number: archived as 0.
prn_text() {
  session prn-text <<'D'
col PA "Pantano Grande"
blo 12 "afloramento 1"
amo 2A 11.0 30.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/PA12-2A.PRN <<'D'
PA12-2A  Magnetometro: JR-6A Correcao: 11.0 x30 
Passo       Dec      Inc    Int(mA/m)
NRM       354.2     61.7     2.345
AF10      350.1     abc      1.782
D
  mask='med/*.PRN' run med/PA12-2A.PRN
}

# Values written with commas instead of blanks.
dim_commas() {
  session dim-commas <<'D'
col PA "Pantano Grande"
blo 12 "afloramento 1"
amo 2B 11.5 29.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/PA12-2B.DIM <<'D'
PA12-2B  Magnetometro: 2G-755R Correcao: 11.5 29.0
  12.3,-34.5,5.678  NRM
D
  mask='med/*.DIM' run med/PA12-2B.DIM
}

# An intensity typed with a decimal comma.
crio_comma() {
  session crio-comma <<'D'
col PA "Pantano Grande"
blo 13 "afloramento 2"
amo 1A 8.0 12.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/PA00013.1A <<'D'
PA00013.1A   CRIOGENICO 2G   AMOSTRA PA13-1A   22/03/1994
   1    1.52    2.27    0    0    1
NRM       0.000   0.000   352.4   -58.3  4,21873E-05
D
  mask='med/*.*' run med/PA00013.1A
}

# The second sample's record is cut inside its step.
digico_cut() {
  session digico-cut < <(digico_data)
  digico_files
  truncate -s 800 med/LOTE01.REM
  mask='med/*.REM' run
}

# A file shorter than the 512-byte file head.
digico_short() {
  session digico-short < <(digico_data)
  digico_files
  truncate -s 300 med/LOTE01.REM
  mask='med/*.REM' run
}

# A sample with a negative number of value pairs.
digico_negative() {
  session digico-negative < <(digico_data)
  binary med/LOTE01.REM <<'L'
chars 2 PA
zeros 510
i16 1
chars 9 140-1A
i32 -1
zeros 109
i16 0
chars 6 NRM
single 352.1
single -41.3
single 1.254
zeros 108
L
  mask='med/*.REM' run
}

# A susceptibility that holds no number, and a record kind in mixed case.
minisep_text() {
  session minisep-text <<'D'
col PA "Pantano Grande"
blo 15 "afloramento 3"
amo 1A 20.0 15.0 "xxx" "xxx",0,0 "xxx",0,0
amo 1B 20.0 15.0 "xxx" "xxx",0,0 "xxx",0,0
D
  text med/LOTE01.SUS <<'D'
MINISEP  Lote 01  Pantano Grande  14/03/1995
sus PA15-1A NRM abc
Sus PA15-1B NRM 0.0012345
D
  mask='med/*.SUS' run med/LOTE01.SUS
}

# A value with a decimal comma, a sample number that is no whole number,
# and a series cut short.
ms_comma() {
  session ms-comma <<'D'
col PA "Pantano Grande"
blo 16 "afloramento 4"
amo A1 5.0 10.0 "xxx" "xxx",0,0 "xxx",0,0
amo A2 5.5 11.0 "xxx" "xxx",0,0 "xxx",0,0
D
  printf '%s\n' 2 SI 16 11 0,00123 16 12 0.000456 | text med/MSPA.001
  mask='med/MS*.*' run med/MSPA.001
}

ms_whole() {
  session ms-whole <<'D'
col PA "Pantano Grande"
blo 16 "afloramento 4"
amo A1 5.0 10.0 "xxx" "xxx",0,0 "xxx",0,0
D
  printf '%s\n' 1 SI 16 1.5 0.00123 | text med/MSPA.001
  mask='med/MS*.*' run med/MSPA.001
}

ms_short() {
  session ms-short <<'D'
col PA "Pantano Grande"
blo 16 "afloramento 4"
amo A1 5.0 10.0 "xxx" "xxx",0,0 "xxx",0,0
amo A2 5.5 11.0 "xxx" "xxx",0,0 "xxx",0,0
D
  printf '%s\n' 3 SI 16 11 0.00123 16 12 0.000456 | text med/MSPA.001
  mask='med/MS*.*' run med/MSPA.001
}

all=(spinner prn dim crio digico minisep ms ams spinner-cut spinner-short spinner-nan prn-text
  dim-commas crio-comma digico-cut digico-short digico-negative minisep-text ms-comma ms-whole
  ms-short)
[ $# -gt 0 ] || set -- "${all[@]}"
for name in "$@"; do
  case " ${all[*]} " in
    *" $name "*) "${name//-/_}" ;;
    *)
      echo "format-examples: no session $name" >&2
      exit 2
      ;;
  esac
done
