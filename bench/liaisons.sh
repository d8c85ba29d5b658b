#!/usr/bin/env bash
# The R package and the Python module against the CLI (bench/README.md, "R and Python"):
#   from a path, 10^5 loci x 50 populations: rarefy_bands(PATH) / raremark.rarefy(PATH) against
#     raremark-cli PATH --table --curve --loci (the same figures, as files);
#   in memory, a 0/1 matrix of 2,000 individuals x 10^5 loci (1 % missing, n = 90): the call on the matrix against the
#     call on the same matrix's file.
# Usage: bash bench/liaisons.sh [RUNS]   (default 5; medians). Needs the packages installed as
# scripts/test-bindings.sh installs them (build/bindings), and the inputs of bench/run.sh's sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRAREMARK_BENCH=ON >/dev/null
cmake --build build -j2 --target raremark-cli generer_donnees generer_matrice temps_processus >/dev/null
cli=build/cli/raremark-cli
python=${RAREMARK_PYTHON:-build/bindings/venv/bin/python}
export R_LIBS=${R_LIBS:-build/bindings/R-lib}
source bench/mesure.sh

comptes="$dir/in-100000-50-10-40-10.txt"
[ -f "$comptes" ] || build/bench/generer_donnees --loci 100000 --pops 50 --min-size 10 --max-size 40 \
                       --rarefaction 10 --seed 7 -o "$comptes"
matrice="$dir/matrice-100000-2000-manquants.csv"
[ -f "$matrice" ] || build/bench/generer_matrice --loci 100000 --pops 20 --individuals 2000 --min-size 100 --max-size 100 \
                        --missing 0.01 --seed 7 -o "$matrice"

t_cli=()
for ((k = 0; k < runs; k++)); do
  read -r t _ _ < <(seconds "$cli" "$comptes" --table "$dir/t.csv" --curve "$dir/c.csv" --loci "$dir/l.csv")
  t_cli+=("$t")
done
rm -f "$dir/t.csv" "$dir/c.csv" "$dir/l.csv"
cli_s=$(printf '%s\n' "${t_cli[@]}" | median)

# Each language times its own calls (medians), the data loaded once beforehand: the scores as
# int8 (NumPy) and integer (R) matrices, read from the file by pandas / data.table.
py=$("$python" - "$comptes" "$matrice" "$runs" <<'PY'
import statistics, sys, time
import numpy as np, pandas as pd, raremark
comptes, matrice, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def mediane(f):
    t = []
    for _ in range(runs):
        d = time.perf_counter(); f(); t.append(time.perf_counter() - d)
    return statistics.median(t)
cadre = pd.read_csv(matrice, na_values=["NA"], keep_default_na=False)
pops = cadre.iloc[:, 1].tolist()
scores = np.where(cadre.iloc[:, 2:].isna(), -1, cadre.iloc[:, 2:].fillna(0)).astype(np.int8)
del cadre
print(mediane(lambda: raremark.rarefy(comptes)), mediane(lambda: raremark.rarefy(scores, pops, n=90)),
      mediane(lambda: raremark.rarefy(matrice, n=90)))
PY
)
r=$(Rscript - "$comptes" "$matrice" "$runs" <<'RS'
a <- commandArgs(TRUE)
runs <- as.integer(a[3])
mediane <- function(f) median(replicate(runs, system.time(f())[["elapsed"]]))
suppressMessages(library(raremark))
m <- data.table::fread(a[2], na.strings = "NA", showProgress = FALSE)
pops <- m[[2]]
scores <- as.matrix(m[, -(1:2)])
rm(m)
cat(mediane(function() rarefy_bands(a[1])), mediane(function() suppressMessages(rarefy_bands(scores, pops, n = 90))),
    mediane(function() suppressMessages(rarefy_bands(a[2], n = 90))), "\n")
RS
)
read -r py_chemin py_memoire py_fichier <<<"$py"
read -r r_chemin r_memoire r_fichier <<<"$r"
echo "| call | s | ratio | target |"
echo "|---|---|---|---|"
awk -v c="$cli_s" -v pc="$py_chemin" -v rc="$r_chemin" -v pm="$py_memoire" -v pf="$py_fichier" -v rm="$r_memoire" -v rf="$r_fichier" 'BEGIN {
  printf "| raremark-cli PATH --table --curve --loci, 10^5 x 50 | %.3f | 1 | |\n", c
  printf "| raremark.rarefy(PATH) | %.3f | %.2f to the CLI | at most 1.2 |\n", pc, pc / c
  printf "| rarefy_bands(PATH) | %.3f | %.2f to the CLI | at most 1.2 |\n", rc, rc / c
  printf "| raremark.rarefy(matrix file), 2,000 x 10^5 | %.3f | 1 | |\n", pf
  printf "| raremark.rarefy(int8 array, populations) | %.3f | %.2f to the file | at most 1 |\n", pm, pm / pf
  printf "| rarefy_bands(matrix file) | %.3f | 1 | |\n", rf
  printf "| rarefy_bands(integer matrix, pop) | %.3f | %.2f to the file | at most 1 |\n", rm, rm / rf
}'
