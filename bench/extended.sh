#!/usr/bin/env bash
# Times raremark-cli end to end with the hardware extended type (x87 long double) and with the
# software one, on the same input, runs alternated, and prints the medians and their ratio; the two
# reports are compared byte for byte. x86-64 only (the hardware type needs the x87 format).
# Usage: bash bench/extended.sh [RUNS] [LOCI]   (default 9 runs, 1000000 loci x 50 populations)
# The input is generated once into $RAREMARK_BENCH_DIR (default /tmp/raremark-bench), as bench/run.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
L=${2:-1000000}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"
bash scripts/setup.sh

for genre in hardware software; do
  cmake -S . -B "build-bench-$genre" -DCMAKE_BUILD_TYPE=Release -DRAREMARK_EXTENDED=$genre \
        -DRAREMARK_GUI=OFF -DRAREMARK_TESTS=OFF -DRAREMARK_BENCH=OFF >/dev/null
  cmake --build "build-bench-$genre" -j"$(nproc)" --target raremark-cli generer_donnees >/dev/null
done

input="$dir/in-$L-50-10-40-10.txt"
[ -f "$input" ] || build-bench-hardware/bench/generer_donnees --loci "$L" --pops 50 --min-size 10 --max-size 40 \
                     --rarefaction 10 --seed 7 -o "$input"

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
seconds() {
  local debut fin
  debut=$(date +%s%N)
  "$@" >/dev/null
  fin=$(date +%s%N)
  awk -v ns=$((fin - debut)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

declare -A temps=([hardware]="" [software]="")
for ((k = 0; k < runs; k++)); do
  for genre in hardware software; do
    rm -f "$dir/report-$genre.txt"
    temps[$genre]+="$(seconds "build-bench-$genre/cli/raremark-cli" "$input" "$dir/report-$genre.txt") "
  done
done
cmp "$dir/report-hardware.txt" "$dir/report-software.txt"
rm -f "$dir/report-hardware.txt" "$dir/report-software.txt"

th=$(printf '%s\n' ${temps[hardware]} | median)
ts=$(printf '%s\n' ${temps[software]} | median)
echo "| loci x pops | runs | hardware s | software s | software / hardware | reports |"
echo "|---|---|---|---|---|---|"
awk -v L="$L" -v r="$runs" -v th="$th" -v ts="$ts" \
    'BEGIN { printf "| %d x 50 | %d | %.3f | %.3f | %.2f | identical |\n", L, r, th, ts, ts / th }'
echo "hardware runs: ${temps[hardware]}"
echo "software runs: ${temps[software]}"
