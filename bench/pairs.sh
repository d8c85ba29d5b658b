#!/usr/bin/env bash
# Raremark's rarefaction curves against its peers on the same file: 20,000 loci x 50 populations
# (N 10..40), the expected number of band classes at every size g = 1 .. N of every population.
#   Raremark  raremark-cli INPUT --curve FILE (the whole process: reading, the curves and the
#             private bands, writing)
#   vegan     rarefy() looped over the populations and sizes, in R: a locus is a "site" whose two
#             "species" are the band (x individuals) and its absence (N - x), so rarefy gives the
#             locus's expected number of band classes in g and their mean over the loci is the
#             curve's pb. Two loops: over the distinct counts of each population, weighted by how
#             many loci have them (the fastest found), and, with RAREMARK_PAIRS_DIRECT=1, over every
#             locus (about 8 s of processor time per population of 30 here: minutes in all). The
#             largest difference between vegan's values and Raremark's pb is printed.
#   ADZE      when the environment variable ADZE gives the path of its program (built from its
#             public source on a benchmark machine; never vendored or fetched here): each
#             population's individuals as rows of 1 (band) and 0 (no band), x of them with the band
#             at a locus, rarefied up to the smallest population.
# A peer that is not installed is skipped. Times are processor time (user + system), medians of
# RUNS runs for Raremark, one run for each peer (their data loaded beforehand, in R).
# Usage: bash bench/pairs.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"
source bench/mesure.sh
construction=${RAREMARK_BUILD_DIR:-build}
temps_processus=$construction/bench/temps_processus
cmake -S . -B "$construction" -DCMAKE_BUILD_TYPE=Release -DRAREMARK_BENCH=ON >/dev/null
cmake --build "$construction" -j2 --target generer_donnees temps_processus $([ -n "${RAREMARK_CLI:-}" ] || echo raremark-cli) >/dev/null
cli=${RAREMARK_CLI:-$construction/cli/raremark-cli}

entree="$dir/in-20000-50-10-40-10.txt"
[ -f "$entree" ] || { "$construction/bench/generer_donnees" --loci 20000 --pops 50 --min-size 10 --max-size 40 \
                        --rarefaction 10 --seed 7 -o "$entree.part" && mv "$entree.part" "$entree"; }
courbe="$dir/pairs-courbe.csv"
trap 'rm -f "$courbe"' EXIT

t=()
for ((k = 0; k < runs; k++)); do
  rm -f "$courbe"
  read -r _ c _ < <(seconds "$cli" "$entree" --curve "$courbe")
  t+=("$c")
done
raremark=$(printf '%s\n' "${t[@]}" | median)
echo "| program | curves over every g, 20,000 loci x 50 populations: CPU s | ratio to Raremark | largest difference from Raremark's pb |"
echo "|---|---|---|---|"
echo "| Raremark (raremark-cli --curve, median of $runs) | $raremark | 1 | |"

if Rscript -e 'quit(status = !requireNamespace("vegan", quietly = TRUE))' >/dev/null 2>&1; then
  Rscript - "$entree" "$courbe" "${RAREMARK_PAIRS_DIRECT:-}" "$raremark" <<'RS'
a <- commandArgs(TRUE)
suppressMessages(library(vegan))
v <- scan(a[1], quiet = TRUE)
L <- v[1]; P <- v[2]
N <- v[3 + seq_len(P)]
x <- matrix(v[3 + P + seq_len(L * P)], nrow = L, byrow = TRUE)
curve <- read.csv(a[2])
raremark <- as.numeric(a[4])
cpu <- function(t) t[["user.self"]] + t[["sys.self"]]
ligne <- function(nom, t, pb) {
  ref <- curve$pb[order(curve$population, curve$g)]
  cat(sprintf("| %s | %.2f | %.0f | %.2g |\n", nom, t, t / raremark, max(abs(unlist(pb) - ref))))
}
# Every size g of population j from its distinct counts, each weighted by its number of loci.
parComptes <- function() lapply(seq_len(P), function(j) {
  n <- N[j]; f <- table(x[, j]); k <- as.numeric(names(f))
  m <- cbind(k, n - k)
  vapply(seq_len(n), function(g) sum(suppressWarnings(rarefy(m, g)) * f) / L, 0)
})
t <- system.time(pb <- parComptes())
ligne("vegan rarefy(), looped over populations and g, per distinct count", cpu(t), pb)
if (nzchar(a[3])) {
  parLocus <- function() lapply(seq_len(P), function(j) {
    m <- cbind(x[, j], N[j] - x[, j])
    vapply(seq_len(N[j]), function(g) mean(suppressWarnings(rarefy(m, g))), 0)
  })
  t <- system.time(pb <- parLocus())
  ligne("vegan rarefy(), looped over populations and g, every locus", cpu(t), pb)
}
RS
else
  echo "| vegan | not installed (r-cran-vegan) | | |"
fi

if [ -n "${ADZE:-}" ] && [ -x "$ADZE" ]; then
  # One row per individual: its population, its number, then 1 (band) or 0 at every locus; the
  # first x_ij individuals of population j have the band at locus i.
  donnees="$dir/pairs-adze.txt"; parametres="$dir/pairs-adze-parametres.txt"
  awk 'NR == 1 { L = $1; P = $2; next }
       NR == 2 { for (j = 1; j <= P; j++) N[j] = $j; next }
       { i = NR - 2; for (j = 1; j <= P; j++) x[i, j] = $j }
       END {
         for (j = 1; j <= P; j++) for (k = 1; k <= N[j]; k++) {
           printf "%d %d", j, k
           for (i = 1; i <= L; i++) printf " %d", (k <= x[i, j]) ? 1 : 0
           printf "\n"
         }
       }' "$entree" > "$donnees"
  read -r L P _ < "$entree"
  individus=$(wc -l < "$donnees")
  plus_petite=$(sed -n 2p "$entree" | tr ' ' '\n' | sort -n | head -1)
  cat > "$parametres" <<EOF
MAX_G $plus_petite
DATA_LINES $individus
LOCI $L
NON_DATA_ROWS 0
NON_DATA_COLS 2
GROUP_BY_COL 1
DATA_FILE $donnees
R_OUT $dir/pairs-adze-r.txt
P_OUT $dir/pairs-adze-p.txt
C_OUT $dir/pairs-adze-c.txt
MISSING -9
TOLERANCE 1
PRIVATE 1
EOF
  read -r _ c _ < <(seconds "$ADZE" "$parametres")
  awk -v c="$c" -v r="$raremark" -v g="$plus_petite" \
    'BEGIN { printf "| ADZE (g = 2 .. %d) | %.2f | %.0f | |\n", g, c, c / r }'
  rm -f "$donnees" "$parametres" "$dir"/pairs-adze-[rpc].txt
else
  echo "| ADZE | not given (ADZE=path of its program) | | |"
fi
