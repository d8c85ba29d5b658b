#!/usr/bin/env bash
# Builds raremark-cli with the hardware extended type (x87 long double, build-hw/) and with the
# software one (build-sw/), runs both on the example, on the benchmark's data sets and on many
# random small data sets (whole and fractional sample sizes, written in several forms), and
# compares the reports byte for byte. x86-64 only. Exit status 1 if any report differs; the
# inputs of differing reports are kept.
# Usage: bash scripts/compare-extended.sh [RANDOM_SETS] [SEED]   (default 10000 sets, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jeux-aleatoires.sh
nombre=${1:-10000}
graine=${2:-1}
bench=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
bash scripts/setup.sh

for genre in hw sw; do
  extended=$([ $genre = hw ] && echo hardware || echo software)
  cmake -S . -B "build-$genre" -DCMAKE_BUILD_TYPE=Release -DRAREMARK_EXTENDED=$extended \
        -DRAREMARK_GUI=OFF -DRAREMARK_TESTS=OFF -DRAREMARK_BENCH=OFF >/dev/null
  cmake --build "build-$genre" -j2 --target raremark-cli generer_donnees >/dev/null
done
gen=build-hw/bench/generer_donnees
travail=$(mktemp -d)
differences="$PWD/build-sw/differences"
rm -rf "$differences"
trap 'rm -rf "$travail"' EXIT

compares=0
echecs=0
# Runs both programs on one input; keeps the input when the reports (or the outcomes) differ.
comparer() {
  local entree=$1
  rm -f "$travail/hw.txt" "$travail/sw.txt"
  local shw=0 ssw=0
  build-hw/cli/raremark-cli "$entree" "$travail/hw.txt" >/dev/null 2>"$travail/hw.err" || shw=$?
  build-sw/cli/raremark-cli "$entree" "$travail/sw.txt" >/dev/null 2>"$travail/sw.err" || ssw=$?
  compares=$((compares + 1))
  if [ $shw != $ssw ] || ! cmp -s "$travail/hw.err" "$travail/sw.err" ||
     { [ $shw = 0 ] && ! cmp -s "$travail/hw.txt" "$travail/sw.txt"; }; then
    difference "$entree"
  fi
}

debut=$(date +%s)
comparer examples/aflp60.txt

# The benchmark's data sets (as bench/run.sh makes them).
mkdir -p "$bench"
for size in "1000 50 10 40 10" "10000 50 10 40 10" "100000 50 10 40 10" "1000000 50 10 40 10" \
            "100000 50 60 80 5" "100000 50 60 80 50"; do
  read -r L P nmin nmax n <<<"$size"
  entree="$bench/in-$L-$P-$nmin-$nmax-$n.txt"
  [ -f "$entree" ] || "$gen" --loci "$L" --pops "$P" --min-size "$nmin" --max-size "$nmax" \
                        --rarefaction "$n" --seed 7 -o "$entree"
  comparer "$entree"
done
echo "example and benchmark data sets: $compares compared, $echecs different"

# Random small data sets. Half get fractional sample sizes, written as 12.5, 1.25e1, 12.50000000000000000001
# (beyond double precision) and so on: every count stays within its population's size.
RANDOM=$graine
for ((k = 1; k <= nombre; k++)); do
  entree="$travail/d$k.txt"
  jeu_aleatoire "$gen" "$k" "$graine" "$entree"
  comparer "$entree"
  rm -f "$entree"
done
fin=$(date +%s)
echo "$compares data sets compared in $((fin - debut)) s: $echecs different"
[ "$echecs" = 0 ]
