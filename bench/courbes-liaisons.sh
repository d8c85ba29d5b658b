#!/usr/bin/env bash
# What asking for the curves costs in the R package and the Python module: rarefy_bands(PATH) and
# raremark.rarefy(PATH) without the curves (the default: the table at n, the loci, the kept table)
# and with them (curves = TRUE), each timed by its language (medians of RUNS calls, processor time
# beside wall time), on a generated 0/1 matrix, where reading the scores costs as much as the
# curves, and on a generated counts file, where the curves' private bands (loci x populations x
# the smallest sample) are most of the work. The figures go to r/raremark/README.md.
# Usage: bash bench/courbes-liaisons.sh [RUNS]   (default 5). Needs the packages installed as
# scripts/test-bindings.sh installs them (build/bindings), and build/bench/generer_matrice and
# generer_donnees.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"
python=${RAREMARK_PYTHON:-build/bindings/venv/bin/python}
export R_LIBS=${R_LIBS:-build/bindings/R-lib}
matrice="$dir/matrice-20000-20-40-200.csv"
[ -f "$matrice" ] || build/bench/generer_matrice --loci 20000 --pops 20 --min-size 40 --max-size 200 --missing 0.01 \
                        --seed 3 -o "$matrice"
comptes="$dir/comptes-100000-50-100-400.txt"
[ -f "$comptes" ] || build/bench/generer_donnees --loci 100000 --pops 50 --min-size 100 --max-size 400 --seed 3 -o "$comptes"
for entree in "$matrice" "$comptes"; do
case $entree in
  "$matrice") echo "0/1 matrix: 20,000 loci, 20 populations of 40 to 200 individuals, 1 % missing; medians of $runs calls (s)" ;;
  *) echo "counts file: 100,000 loci, 50 populations of 100 to 400 individuals; medians of $runs calls (s)" ;;
esac
Rscript - "$entree" "$runs" <<'R'
a <- commandArgs(TRUE)
temps <- function(courbes) {
  t <- replicate(as.integer(a[2]), system.time(suppressMessages(raremark::rarefy_bands(a[1], curves = courbes))))
  sprintf("wall %.2f  cpu %.2f", median(t["elapsed", ]), median(t["user.self", ] + t["sys.self", ]))
}
cat("R       curves = FALSE:", temps(FALSE), "\n")
cat("R       curves = TRUE: ", temps(TRUE), "\n")
R
"$python" - "$entree" "$runs" <<'PY'
import statistics, sys, time, warnings
import raremark
warnings.simplefilter("ignore", raremark.RaremarkWarning)
def temps(courbes):
    murs, cpus = [], []
    for _ in range(int(sys.argv[2])):
        m, c = time.perf_counter(), time.process_time()
        raremark.rarefy(sys.argv[1], curves=courbes)
        murs.append(time.perf_counter() - m); cpus.append(time.process_time() - c)
    return f"wall {statistics.median(murs):.2f}  cpu {statistics.median(cpus):.2f}"
print("Python  curves=False:  ", temps(False))
print("Python  curves=True:   ", temps(True))
PY
done
