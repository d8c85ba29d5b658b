#!/usr/bin/env bash
# Runs two builds of raremark-cli on the example and on random data sets (whole and fractional
# sample sizes, written in several forms) and compares, byte for byte, their reports, their three
# CSV tables, their messages and their exit statuses. Each build is a command, which may start it
# under an emulator ("qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/cli/raremark-cli").
# The inputs of differing runs are kept in DIFFERENCES. Exit status 1 if any run differs.
# Last line: "N identical, M different".
# Usage: bash scripts/compare-reports.sh REFERENCE CANDIDATE GENERATOR DIFFERENCES [SETS] [SEED]
#   GENERATOR is a host build of bench/generer_donnees; default 200 random sets, seed 1.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jeux-aleatoires.sh
reference=$1
candidat=$2
gen=$3
differences=$4
nombre=${5:-200}
graine=${6:-1}

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
rm -rf "$differences"

compares=0
echecs=0
# Runs both programs on one input (the report appended to a file that already holds a line, and
# the three tables); keeps the input when anything differs.
comparer() {
  local entree=$1 genre statut commande
  rm -rf "$travail/ref" "$travail/cand"
  for genre in ref cand; do
    # Both run in the same folder, so that messages naming the files are the same.
    rm -rf "$travail/run"
    mkdir "$travail/run"
    printf 'earlier report\r\n' >"$travail/run/report.txt"
    statut=0
    if [ $genre = ref ]; then commande=$reference; else commande=$candidat; fi
    # shellcheck disable=SC2086 # the command may be an emulator and its options
    $commande "$entree" "$travail/run/report.txt" --table "$travail/run/table.csv" \
      --curve "$travail/run/curve.csv" --loci "$travail/run/loci.csv" \
      >"$travail/run/stdout" 2>"$travail/run/stderr" </dev/null || statut=$?
    echo "$statut" >"$travail/run/status"
    mv "$travail/run" "$travail/$genre"
  done
  compares=$((compares + 1))
  if ! diff -r "$travail/ref" "$travail/cand" >/dev/null; then
    difference "$entree"
    # Both runs' outputs kept beside the input, and their differences shown: a difference that
    # does not come back when run again can still be read.
    local nom
    nom=$(basename "$entree" .txt)
    cp -r "$travail/ref" "$differences/$nom-reference"
    cp -r "$travail/cand" "$differences/$nom-candidate"
    diff -r "$travail/ref" "$travail/cand" | head -20 || true
  fi
}

debut=$(date +%s)
comparer examples/aflp60.txt

# Random data sets. Half get fractional sample sizes, written as 12.5, 1.25e1,
# 12.50000000000000000001 (beyond double precision) and so on: every count stays within its
# population's size.
RANDOM=$graine
for ((k = 1; k <= nombre; k++)); do
  entree="$travail/d$k.txt"
  jeu_aleatoire "$gen" "$k" "$graine" "$entree"
  comparer "$entree"
  rm -f "$entree"
done
fin=$(date +%s)
echo "reports compared on the example and $nombre random data sets in $((fin - debut)) s"
echo "$((compares - echecs)) identical, $echecs different"
[ "$echecs" = 0 ]
