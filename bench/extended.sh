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
  cmake --build "build-bench-$genre" -j"$(nproc)" --target raremark-cli generer_donnees temps_processus >/dev/null
done

input="$dir/in-$L-50-10-40-10.txt"
[ -f "$input" ] || build-bench-hardware/bench/generer_donnees --loci "$L" --pops 50 --min-size 10 --max-size 40 \
                     --rarefaction 10 --seed 7 -o "$input"

source bench/mesure.sh
temps_processus=build-bench-hardware/bench/temps_processus

declare -A mur=([hardware]="" [software]="") cpu=([hardware]="" [software]="")
for ((k = 0; k < runs; k++)); do
  for genre in hardware software; do
    rm -f "$dir/report-$genre.txt"
    read -r w c _ < <(seconds "build-bench-$genre/cli/raremark-cli" "$input" "$dir/report-$genre.txt")
    mur[$genre]+="$w "
    cpu[$genre]+="$c "
  done
done
cmp "$dir/report-hardware.txt" "$dir/report-software.txt"
rm -f "$dir/report-hardware.txt" "$dir/report-software.txt"

m() { printf '%s\n' $1 | median; }
lo() { printf '%s\n' $1 | sort -g | head -1; }
echo "| loci x pops | runs | hardware s | software s | software / hardware | fastest runs s | CPU s (median) | reports |"
echo "|---|---|---|---|---|---|---|---|"
awk -v L="$L" -v r="$runs" -v th="$(m "${mur[hardware]}")" -v ts="$(m "${mur[software]}")" \
    -v lh="$(lo "${mur[hardware]}")" -v ls="$(lo "${mur[software]}")" \
    -v ch="$(m "${cpu[hardware]}")" -v cs="$(m "${cpu[software]}")" \
    'BEGIN { printf "| %d x 50 | %d | %.3f | %.3f | %.2f | %.3f / %.3f = %.2f | %.2f / %.2f | identical |\n",
             L, r, th, ts, ts / th, lh, ls, ls / lh, ch, cs }'
echo "hardware runs (wall): ${mur[hardware]}"
echo "software runs (wall): ${mur[software]}"
