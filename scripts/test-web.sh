#!/usr/bin/env bash
# The web page's tests: the WebAssembly engine under node against the native raremark-cli (report
# and every CSV byte for byte, a refused file's message word for word) on the example, the test
# fixtures and random data sets (counts files; matrices with missing scores in the three matrix
# formats), then the page itself in headless Chromium, served over http and opened from disk.
# Screenshots of the page (1,280 and 390 px wide) and of an exported plot are left in
# build-web/captures. Exit status 1 if anything differs.
# Usage: bash scripts/test-web.sh [RANDOM_SETS] [SEED]   (default 150 of each kind, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jeux-aleatoires.sh
nombre=${1:-150}
graine=${2:-1}
bash scripts/setup.sh
bash scripts/build-web.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DRAREMARK_WERROR=ON >/dev/null
cmake --build build -j2 --target raremark-cli generer_donnees generer_matrice >/dev/null
cli=$PWD/build/cli/raremark-cli
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
series=$travail/series

# cas NAME SIZE DATA [TABLE]: one case of the series (SIZE 0: the default).
cas() {
  local d=$series/$1
  mkdir -p "$d"
  cp "$3" "$d/"
  [ "$2" = 0 ] || echo "$2" >"$d/size"
  [ -z "${4:-}" ] || cp "$4" "$d/populations.${4##*.}"
}

cas exemple 0 examples/aflp60.txt
cas alpes 0 examples/alpes-matrice.csv
cas alpes-8 8 examples/alpes-matrice.csv
d=tests/donnees
cas matrice 0 $d/matrice.csv
cas r-noms 0 $d/r-noms-de-lignes.csv
cas r-sans-noms 0 $d/r-sans-noms-de-lignes.csv
cas r-scores 0 $d/r-scores-seuls.csv $d/populations.csv
cas genalex 0 $d/genalex.csv
cas genalex-table 0 $d/genalex.csv $d/populations.csv
cas dart 0 $d/dart.csv $d/populations.csv
cas fstat 0 $d/fstat.dat
cas comptes 0 $d/comptes.txt
# Refused: the messages must be the CLI's, word for word.
mkdir -p "$travail/refus"
printf '3 2 2\n4 4\n1 2\n2 9\n1 1\n' >"$travail/refus/compte-trop-grand.txt"
printf 'id,pop,l1,l2\na1,A,1,2\na2,A,0,1\n' >"$travail/refus/score-2.csv"
printf 'id,pop,l1\na1,A,1\n' >"$travail/refus/taille-trop-grande.csv"
printf 'pas des donnees\n' >"$travail/refus/aucun-format.txt"
for f in "$travail"/refus/*; do cas "refus-$(basename "${f%.*}")" 0 "$f"; done
cas refus-taille 5 "$travail/refus/taille-trop-grande.csv"
cas refus-table-comptes 0 $d/comptes.txt $d/populations.csv

# Random data sets, reproducible from the seed.
RANDOM=$graine
for ((k = 1; k <= nombre; k++)); do
  jeu_aleatoire build/bench/generer_donnees "$k" "$graine" "$travail/comptes.txt"
  cas "comptes-$k" 0 "$travail/comptes.txt"
  formats=(csv genalex dart)
  format=${formats[RANDOM % 3]}
  L=$((1 + RANDOM % 120)) P=$((1 + RANDOM % 8)) nmin=$((2 + RANDOM % 25))
  nmax=$((nmin + RANDOM % 20))
  manquants=0.$((RANDOM % 25))

  build/bench/generer_matrice --loci "$L" --pops "$P" --min-size "$nmin" --max-size "$nmax" --missing "$manquants" \
    --failures $((RANDOM % 3)) --format "$format" --populations "$travail/pops.csv" \
    --seed "$((graine * 100000 + k))" -o "$travail/matrice-$k.csv"
  taille=$((RANDOM % 3 == 0 ? 0 : 1 + RANDOM % nmin))
  if [ "$format" = dart ]; then
    cas "matrice-$k" "$taille" "$travail/matrice-$k.csv" "$travail/pops.csv"
  else
    cas "matrice-$k" "$taille" "$travail/matrice-$k.csv"
  fi
  rm -f "$travail/matrice-$k.csv"
done
node web/tests/moteur.mjs build-web "$cli" "$series"

# The shortest text of a double as the WebAssembly build writes it (web/moteur/Cpp20.h) against the
# native library's, on a quarter of a million doubles.
g++ -std=c++20 -O2 -o "$travail/nombres" web/tests/nombres.cpp
NODE_PATH=/usr/share/nodejs em++ -std=c++20 -O2 -include web/moteur/Cpp20.h -sSINGLE_FILE=1 \
  -o "$travail/nombres.js" web/tests/nombres.cpp
"$travail/nombres" >"$travail/nombres-natif.txt"
node "$travail/nombres.js" >"$travail/nombres-wasm.txt"
cmp "$travail/nombres-natif.txt" "$travail/nombres-wasm.txt"
echo "std::to_chars: the same text as the native library's for $(wc -l <"$travail/nombres-natif.txt") doubles"

# The page.
page=$travail/page
mkdir -p "$page"
build/bench/generer_matrice --loci 120 --pops 5 --min-size 8 --max-size 20 --missing 0.05 --seed 3 -o "$page/matrice.csv"
printf 'id,pop,l1,l2,l3\na1,<img src=x onerror=alert(1)>,1,0,1\na2,<img src=x onerror=alert(1)>,0,0,1\nb1,North,1,1,0\nb2,North,0,1,1\n' \
  >"$page/hostile.csv"
printf '3 2 2\n4 4\n1 2\n2 9\n1 1\n' >"$page/refuse.txt"
# Long enough for Cancel to stop it midway (some seconds in the page).
build/bench/generer_donnees --loci 100000 --pops 50 --min-size 20 --max-size 200 --seed 5 -o "$page/long.txt"
# 300 MB (a sparse file: only its size is looked at before it is refused).
truncate -s 300M "$page/grand.txt"
node web/tests/page.mjs build-web/site "$cli" "$page"
mkdir -p build-web/captures
cp "$page"/*.png build-web/captures/
