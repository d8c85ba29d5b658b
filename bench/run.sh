#!/usr/bin/env bash
# Times raremark-cli end to end against the floor of the job (parsing every number of the input,
# writing a file the size of the report), for a table of sizes, and prints a Markdown table.
# Usage: bash bench/run.sh [RUNS] [LOCI]   (default 5 runs per size, medians reported; LOCI keeps
# only the sizes with that number of loci)
# Inputs are generated once into $RAREMARK_BENCH_DIR (default /tmp/raremark-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
only=${2:-}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"
bash scripts/setup.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRAREMARK_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target raremark-cli generer_donnees generer_matrice plancher_lecture plancher_ecriture plancher_matrice direct_contre_rapide temps_courbes temps_processus >/dev/null
cli=${RAREMARK_CLI:-build/cli/raremark-cli} # another build to compare with: RAREMARK_CLI=path
bin=build/bench

source bench/mesure.sh

# loci pops min-size max-size rarefaction
sizes=(
  "1000 50 10 40 10"
  "10000 50 10 40 10"
  "100000 50 10 40 10"
  "1000000 50 10 40 10"
  "100000 50 60 80 5"
  "100000 50 60 80 50"
  "10000 10 100000 100000 10000"
)

# Two floors: the tight one parses the file mapped into memory; the first one used read it into a
# freshly allocated whole-file buffer, which is slow to touch here and so flattered the ratio.
echo "| loci x pops | N | n | input MB | report MB | Raremark s | floor s | ratio | copy floor s | ratio to it | peak RSS MB | RSS bytes/cell | memory target MB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for size in "${sizes[@]}"; do
  read -r L P nmin nmax n <<<"$size"
  [ -z "$only" ] || [ "$only" = "$L" ] || continue
  input="$dir/in-$L-$P-$nmin-$nmax-$n.txt"
  [ -f "$input" ] || "$bin/generer_donnees" --loci "$L" --pops "$P" --min-size "$nmin" --max-size "$nmax" \
                       --rarefaction "$n" --seed 7 -o "$input"
  out="$dir/report.txt"
  floor_out="$dir/floor.txt"
  t_run=(); t_floor=(); t_copy=(); rss=()
  for ((k = 0; k < runs; k++)); do
    rm -f "$out"
    read -r t _ m < <(seconds "$cli" "$input" "$out")
    t_run+=("$t"); rss+=("$m")
    bytes=$(stat -c %s "$out")
    rm -f "$floor_out"
    read -r t1 _ _ < <(seconds "$bin/plancher_lecture" "$input")
    read -r t2 _ _ < <(seconds "$bin/plancher_ecriture" "$floor_out" "$bytes")
    t_floor+=("$(echo "$t1 + $t2" | bc -l)")
    rm -f "$floor_out"
    read -r t1 _ _ < <(seconds "$bin/plancher_lecture" --copie "$input")
    read -r t2 _ _ < <(seconds "$bin/plancher_ecriture" "$floor_out" "$bytes")
    t_copy+=("$(echo "$t1 + $t2" | bc -l)")
  done
  rm -f "$floor_out"
  tr=$(printf '%s\n' "${t_run[@]}" | median)
  tf=$(printf '%s\n' "${t_floor[@]}" | median)
  tc=$(printf '%s\n' "${t_copy[@]}" | median)
  peak=$(printf '%s\n' "${rss[@]}" | sort -g | tail -1)
  in_bytes=$(stat -c %s "$input")
  cells=$((L * P))
  awk -v L="$L" -v P="$P" -v nmin="$nmin" -v nmax="$nmax" -v n="$n" -v ib="$in_bytes" -v ob="$bytes" \
      -v tr="$tr" -v tf="$tf" -v tc="$tc" -v peak="$peak" -v cells="$cells" 'BEGIN {
    target = (24 * cells + ib) / 1048576 + 64
    printf "| %d x %d | %d..%d | %d | %.1f | %.1f | %.3f | %.3f | %.2f | %.3f | %.2f | %.0f | %.1f | %.0f |\n",
      L, P, nmin, nmax, n, ib / 1048576, ob / 1048576, tr, tf, (tf > 0 ? tr / tf : 0), tc, (tc > 0 ? tr / tc : 0),
      peak / 1024, peak * 1024 / cells, target
  }'
  rm -f "$out"
done

# raremark-cli INPUT OUTPUT [ARGS...] against the floor of reading INPUT's bytes through a buffer
# and writing a file the size of the report: a Markdown table of the medians, the ratio against
# the target given.
contre_plancher() {
  local input=$1 target=$2; shift 2
  local out="$dir/report.txt" floor_out="$dir/floor.txt" t_run=() t_floor=() rss=() k t m t1 t2 bytes
  for ((k = 0; k < runs; k++)); do
    rm -f "$out"
    read -r t _ m < <(seconds "$cli" "$input" "$out" "$@")
    t_run+=("$t"); rss+=("$m")
    bytes=$(stat -c %s "$out")
    rm -f "$floor_out"
    read -r t1 _ _ < <(seconds "$bin/plancher_matrice" "$input")
    read -r t2 _ _ < <(seconds "$bin/plancher_ecriture" "$floor_out" "$bytes")
    t_floor+=("$(echo "$t1 + $t2" | bc -l)")
  done
  rm -f "$out" "$floor_out"
  echo "| input MB | Raremark s | floor s | ratio | peak RSS MB |"
  echo "|---|---|---|---|---|"
  awk -v ib="$(stat -c %s "$input")" -v tr="$(printf '%s\n' "${t_run[@]}" | median)" \
      -v tf="$(printf '%s\n' "${t_floor[@]}" | median)" -v peak="$(printf '%s\n' "${rss[@]}" | sort -g | tail -1)" \
      -v target="$target" 'BEGIN {
    printf "| %.0f | %.3f | %.3f | %.2f (target: at most %s) | %.0f |\n", ib / 1048576, tr, tf, tr / tf, target, peak / 1024
  }'
}

if [ -z "$only" ] || [ "$only" = 100000 ]; then
  # A scored 0/1 matrix of 10^5 loci x 2,000 individuals (20 populations of 100; about 400 MB).
  matrix="$dir/matrice-100000-2000.csv"
  [ -f "$matrix" ] || "$bin/generer_matrice" --loci 100000 --pops 20 --individuals 2000 --min-size 100 --max-size 100 \
                        --missing 0 --seed 7 -o "$matrix"
  echo
  echo "Scored 0/1 matrix, 100000 loci x 2000 individuals in 20 populations (medians of $runs runs):"
  echo
  contre_plancher "$matrix" 1.5

  # A DArT presence/absence report of 10^5 markers x 500 samples (10 populations of 50, given by a
  # population table).
  dart="$dir/dart-100000-500.csv"; pops="$dir/dart-100000-500-populations.csv"
  [ -f "$dart" ] && [ -f "$pops" ] || "$bin/generer_matrice" --format dart --loci 100000 --pops 10 --individuals 500 \
                        --min-size 50 --max-size 50 --missing 0 --seed 7 -o "$dart" --populations "$pops"
  echo
  echo "DArT presence/absence report, 100000 markers x 500 samples in 10 populations (medians of $runs runs):"
  echo
  contre_plancher "$dart" 2 --populations "$pops"

  # A quoted cell that never closes, read from a file and through a pipe: the time must grow with
  # the bytes, not with their square. (Below 64 MiB: beyond it, a pipe without a line end is
  # refused as no data file.)
  echo
  echo "An unterminated quoted cell (refused at the end of the input), medians of $runs runs:"
  echo
  echo "| MB | from a file s | through a pipe s |"
  echo "|---|---|---|"
  for mb in 15 30 60; do
    quote="$dir/quote-$mb.csv"
    [ -f "$quote" ] || { printf 'id,pop,L1\na,P,1\n"'; head -c $((mb * 1048576)) /dev/zero | tr '\0' x; echo; } > "$quote"
    t_file=(); t_pipe=()
    for ((k = 0; k < runs; k++)); do
      # (refused, as it must be: its exit status is not a failure of the benchmark)
      read -r t _ _ < <(seconds sh -c '"$1" "$2" --table /dev/null 2>/dev/null || true' sh "$cli" "$quote"); t_file+=("$t")
      read -r t _ _ < <(seconds sh -c 'cat "$2" | "$1" /dev/stdin --table /dev/null 2>/dev/null || true' sh "$cli" "$quote")
      t_pipe+=("$t")
    done
    echo "| $mb | $(printf '%s\n' "${t_file[@]}" | median) | $(printf '%s\n' "${t_pipe[@]}" | median) |"
  done
fi

echo
echo "Statistics alone, per-count against the direct L x P x n loops (bits compared):"
for L in 100000 1000000; do
  [ -z "$only" ] || [ "$only" = "$L" ] || continue
  input="$dir/in-$L-50-10-40-10.txt"
  echo "- $L x 50: $("$bin/direct_contre_rapide" "$input")"
done

# The rarefaction curves: raremark-cli INPUT --curve FILE against the plain run INPUT OUTPUT, at the
# genomic size with sample sizes 20..40 (every size g = 1..N of every population; private bands
# up to g = 20).
if [ -z "$only" ] || [ "$only" = 1000000 ]; then
  L=1000000; P=50
  input="$dir/in-$L-$P-20-40-20.txt"
  [ -f "$input" ] || "$bin/generer_donnees" --loci "$L" --pops "$P" --min-size 20 --max-size 40 \
                       --rarefaction 20 --seed 7 -o "$input"
  out="$dir/report.txt"; curve="$dir/curve.csv"
  t_plain=(); t_curve=(); t_both=(); rss_curve=()
  for ((k = 0; k < runs; k++)); do
    rm -f "$out" "$curve"
    read -r t _ _ < <(seconds "$cli" "$input" "$out"); t_plain+=("$t")
    read -r t _ m < <(seconds "$cli" "$input" --curve "$curve"); t_curve+=("$t"); rss_curve+=("$m")
    rm -f "$out" "$curve"
    read -r t _ _ < <(seconds "$cli" "$input" "$out" --curve "$curve" --table "$dir/table.csv"); t_both+=("$t")
  done
  rm -f "$out" "$curve" "$dir/table.csv"
  tp=$(printf '%s\n' "${t_plain[@]}" | median)
  tc=$(printf '%s\n' "${t_curve[@]}" | median)
  tb=$(printf '%s\n' "${t_both[@]}" | median)
  peak=$(printf '%s\n' "${rss_curve[@]}" | sort -g | tail -1)
  echo
  echo "Curves, $L x $P, N 20..40, n 20 (medians of $runs runs):"
  echo
  echo "| run | s | ratio to the plain run |"
  echo "|---|---|---|"
  awk -v tp="$tp" -v tc="$tc" -v tb="$tb" -v peak="$peak" 'BEGIN {
    printf "| INPUT OUTPUT (plain) | %.3f | 1.00 |\n", tp
    printf "| INPUT --curve FILE | %.3f | %.2f (target: at most 4) |\n", tc, tc / tp
    printf "| INPUT OUTPUT --curve FILE --table FILE | %.3f | %.2f |\n", tb, tb / tp
    printf "\nPeak RSS with --curve: %.0f MB\n", peak / 1024
  }'
  echo "- $(build/bench/temps_courbes "$input" "$runs")"
fi
