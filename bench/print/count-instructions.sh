#!/bin/sh
# Counts, under callgrind, the instructions the print run and its floor
# execute for the same labels, and prints both and their ratio:
#   PrintRun/N    runPrint: from the print dialog's OK until the PDF is closed
#   FloorPrint/N  printFloorLabels: from the painter's start until the PDF is
#                 closed, a zint symbol made for each label
#   FloorPrintOneSymbol/N  the same with one zint symbol for every label
# Instruction counts do not depend on the machine's load, unlike times.
#
#   bench/print/count-instructions.sh [build folder] [labels]
# The build folder defaults to ./build, the labels to 10000. Needs valgrind.
set -eu
build=${1:-build}
labels=${2:-10000}
bin="$build/bin"
for program in lorvane_print_bench lorvane_print_floor_bench; do
  if [ ! -x "$bin/$program" ]; then
    echo "$bin/$program is not built" >&2
    exit 1
  fi
done
if ! command -v valgrind >/dev/null; then
  echo "valgrind is needed" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

# Prints the instructions collected inside the function `$3` while running
# benchmark `$2` of program `$1`.
count() {
  valgrind --tool=callgrind --toggle-collect="$3" --callgrind-out-file="$out/$1.out" \
    "$bin/$1" --benchmark_filter="^$2\$" >"$out/$1.log" 2>&1 || {
    cat "$out/$1.log" >&2
    echo "$1 $2 failed" >&2
    exit 1
  }
  sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$out/$1.log"
}

run=$(count lorvane_print_bench "PrintRun/$labels" 'lorvane::runPrint(*')
floor=$(count lorvane_print_floor_bench "FloorPrint/$labels" '*printFloorLabels(*')
one=$(count lorvane_print_floor_bench "FloorPrintOneSymbol/$labels" '*printFloorLabels(*')
awk -v run="$run" -v floor="$floor" -v one="$one" -v n="$labels" 'BEGIN {
  printf "PrintRun/%d            %15.0f instructions\n", n, run
  printf "FloorPrint/%d          %15.0f instructions\n", n, floor
  printf "FloorPrintOneSymbol/%d %15.0f instructions\n", n, one
  printf "PrintRun / FloorPrint:          %.3f\n", run / floor
  printf "PrintRun / FloorPrintOneSymbol: %.3f\n", run / one
}'
