#!/usr/bin/env bash
# Every speed target at once: raremark-cli against each input shape's own floor, and against the
# plain run for --curve, with an older CLI measured in the same runs when one is given. Prints one
# Markdown table: shape, the older CLI's ratio, this one's, the target, met.
#
# Usage: bash bench/limite.sh [RUNS]   (default 5 runs per shape; medians of the ratios run by run)
#   RAREMARK_CLI=path         the CLI measured (default build/cli/raremark-cli, built here in Release)
#   RAREMARK_CLI_AVANT=path   an older CLI, run alternately with it on the same inputs
#   RAREMARK_LIMITE_GRAND=1   also 5 x 10^6 loci x 50 populations (a 570 MB input)
#   RAREMARK_BENCH_DIR=dir    where the inputs are generated once (default /tmp/raremark-bench)
#   RAREMARK_BUILD_DIR=dir    the Release build of the generators and floors (default build)
#
# The floors are the tight ones: for a counts file, plancher_lecture on the mapped file plus
# plancher_ecriture of a file the size of the report; for a 0/1 matrix, plancher_matrice plus the
# same write. Times are processor time (user + system, from bench/temps_processus: steadier on a
# shared machine) unless the row says wall clock; a ratio is the median of the ratios of the runs, each
# command paired with the floor measured in the same round.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
dir=${RAREMARK_BENCH_DIR:-/tmp/raremark-bench}
mkdir -p "$dir"

construction=${RAREMARK_BUILD_DIR:-build}
bin=$construction/bench
cmake -S . -B "$construction" -DCMAKE_BUILD_TYPE=Release -DRAREMARK_BENCH=ON >/dev/null
cmake --build "$construction" -j2 --target generer_donnees generer_matrice plancher_lecture plancher_ecriture \
      plancher_matrice temps_processus $([ -n "${RAREMARK_CLI:-}" ] || echo raremark-cli) >/dev/null
cli=${RAREMARK_CLI:-$construction/cli/raremark-cli}
source bench/mesure.sh
temps_processus=$bin/temps_processus
avant=${RAREMARK_CLI_AVANT:-}
# --threads is given to this CLI only, and only where a row asks for one thread; a CLI without
# the option is single-threaded anyway.
fils1=()
! grep -q -- --threads <<<"$("$cli" --help)" || fils1=(--threads 1)

out="$dir/limite-rapport.txt"; out_avant="$dir/limite-rapport-avant.txt"
courbe="$dir/limite-courbe.csv"; plancher_out="$dir/limite-plancher.txt"
trap 'rm -f "$out" "$out_avant" "$courbe" "$plancher_out"' EXIT

# A generated input, written once (through a temporary name: another run may be reading it).
comptes() { # FILE generer_donnees-options...
  local f=$1; shift
  [ -f "$f" ] || { "$bin/generer_donnees" "$@" --seed 7 -o "$f.part" && mv "$f.part" "$f"; }
}
matrice() {
  local f=$1; shift
  [ -f "$f" ] || { "$bin/generer_matrice" "$@" --seed 7 -o "$f.part" && mv "$f.part" "$f"; }
}

# Per command of the current shape (keyed by name): its wall, processor and peak-memory figures,
# one per run.
declare -A W C M

# forme KIND INPUT "key|ARGS" ...: runs every command of a shape in turn, $runs rounds, after
# one round uncounted (it warms the page cache, gives the report's size and checks that every
# report is byte for byte the same). ARGS follow INPUT on raremark-cli's command line, split at
# spaces; a key starting with "avant" runs the older CLI (skipped when none is given). KIND:
# comptes or matrice (the floor measured in each round), aucun (no floor).
forme() {
  local genre=$1 entree=$2; shift 2
  local tour variante cle args programme cible reference octets w c m w1 c1 w2 c2
  W=(); C=(); M=()
  for ((tour = -1; tour < runs; tour++)); do
    reference=""
    for variante in "$@"; do
      cle=${variante%%|*}; args=${variante#*|}
      programme=$cli; cible=$out
      if [[ $cle == avant* ]]; then
        [ -n "$avant" ] || continue
        programme=$avant; cible=$out_avant
      fi
      rm -f "$out" "$out_avant" "$courbe"
      # shellcheck disable=SC2086 # ARGS are words
      read -r w c m < <(seconds "$programme" "$entree" ${args//@OUT/$cible})
      if ((tour < 0)); then
        if [[ $args == *@OUT* && ! -s $cible ]]; then
          echo "limite.sh: $programme $entree $args wrote no report" >&2
          exit 1
        fi
        if [ -f "$cible" ]; then
          octets=$(stat -c %s "$cible")
          if [ -z "$reference" ]; then
            reference="$dir/limite-reference.txt"; cp "$cible" "$reference"
          elif ! cmp -s "$reference" "$cible"; then
            echo "limite.sh: the reports of $entree differ ($cle)" >&2
          fi
        fi
        continue
      fi
      W[$cle]+="$w "; C[$cle]+="$c "; M[$cle]+="$m "
    done
    [ -z "$reference" ] || rm -f "$reference"
    ((tour >= 0)) || continue
    case $genre in
      comptes) read -r w1 c1 _ < <(seconds "$bin/plancher_lecture" "$entree") ;;
      matrice) read -r w1 c1 _ < <(seconds "$bin/plancher_matrice" "$entree") ;;
      aucun) continue ;;
    esac
    rm -f "$plancher_out"
    read -r w2 c2 _ < <(seconds "$bin/plancher_ecriture" "$plancher_out" "$octets")
    W[plancher]+="$(awk -v a="$w1" -v b="$w2" 'BEGIN { print a + b }') "
    C[plancher]+="$(awk -v a="$c1" -v b="$c2" 'BEGIN { print a + b }') "
  done
}

# The median of the ratios run by run of two lists of figures.
rapport() { # "a1 a2 ..." "b1 b2 ..."
  [ -n "$1" ] && [ -n "$2" ] || { echo "-"; return; }
  paste <(printf '%s\n' $1) <(printf '%s\n' $2) | awk '{ print ($2 > 0 ? $1 / $2 : 0) }' | median |
    awk '{ printf "%.2f", $1 }'
}

# One row: the ratio of key KEY to key BASE in figures FIG (W or C) for the older CLI (key
# avant, or AVANTKEY when given) and this one, against "at most TARGET" ("-": no target).
ligne() { # LABEL FIG KEY BASE TARGET [AVANTKEY [AVANTBASE]]
  local label=$1 fig=$2 cle=$3 base=$4 cible=$5 cle_avant=${6:-avant} base_avant=${7:-$4} a n
  local -n F=$fig
  a=$(rapport "${F[$cle_avant]:-}" "${F[$base_avant]:-}")
  n=$(rapport "${F[$cle]:-}" "${F[$base]:-}")
  ecrire "$label" "$a" "$n" "$cible"
}
ecrire() { # LABEL OLD NEW TARGET
  local met="-"
  [ "$4" = "-" ] || met=$(awk -v n="$3" -v c="$4" 'BEGIN { print (n != "-" && n <= c) ? "yes" : "no" }')
  echo "| $1 | $2 | $3 | $([ "$4" = "-" ] && echo - || echo "at most $4") | $met |"
}

# The whole report at L loci x 50 populations, against the floor: one thread (processor time,
# judged, and wall clock) and the default threads (wall clock, judged, and processor time: what
# the threads cost).
rapport_complet() { # LOCI LABEL
  local f="$dir/in-$1-50-10-40-10.txt"
  comptes "$f" --loci "$1" --pops 50 --min-size 10 --max-size 40 --rarefaction 10
  forme comptes "$f" "avant|@OUT" "un|@OUT ${fils1[*]}" "tous|@OUT"
  ligne "$2 x 50, one thread (CPU)" C un plancher 1.2
  ligne "$2 x 50, one thread (wall)" W un plancher -
  ligne "$2 x 50, default threads (wall)" W tous plancher 0.8
  ligne "$2 x 50, default threads (CPU)" C tous plancher -
}

echo "| shape | old ratio | new ratio | target | met |"
echo "|---|---|---|---|---|"
rapport_complet 100000 "10^5"
rapport_complet 1000000 "10^6"
if [ -n "${RAREMARK_LIMITE_GRAND:-}" ]; then
  rapport_complet 5000000 "5x10^6"
fi

# Sample sizes past 255 (wider slots) against sizes just below, 10^6 loci x 50: the time of one
# against the other and the memory per cell.
grand="$dir/in-1000000-50-256-311-256.txt"; petit="$dir/in-1000000-50-200-255-200.txt"
comptes "$grand" --loci 1000000 --pops 50 --min-size 256 --max-size 311 --rarefaction 256
comptes "$petit" --loci 1000000 --pops 50 --min-size 200 --max-size 255 --rarefaction 200
forme comptes "$petit" "avant|@OUT" "tous|@OUT"
declare -A C_petit=(); for k in "${!C[@]}"; do C_petit[$k]=${C[$k]}; done
forme comptes "$grand" "avant|@OUT" "tous|@OUT"
ligne "N 256..311, 10^6 x 50 (CPU)" C tous plancher 5
declare -A C_deux=([tous]=${C[tous]:-} [avant]=${C[avant]:-} [petit]=${C_petit[tous]:-} [avantpetit]=${C_petit[avant]:-})
ligne "N 256..311 / N 200..255 (CPU)" C_deux tous petit - avant avantpetit
octets_par_cellule() { [ -n "$1" ] && printf '%s\n' $1 | sort -g | tail -1 | awk '{ printf "%.1f", $1 * 1024 / 5e7 }' || echo -; }
ecrire "N 256..311, peak RSS bytes per cell" "$(octets_par_cellule "${M[avant]:-}")" "$(octets_par_cellule "${M[tous]:-}")" -

# Large samples.
f="$dir/in-100000-50-1000-5000-500.txt"
comptes "$f" --loci 100000 --pops 50 --min-size 1000 --max-size 5000 --rarefaction 500
forme comptes "$f" "avant|@OUT" "tous|@OUT"
ligne "N 1,000..5,000, n = 500, 10^5 x 50 (CPU)" C tous plancher 5
f="$dir/in-10000-10-100000-100000-10000.txt"
comptes "$f" --loci 10000 --pops 10 --min-size 100000 --max-size 100000 --rarefaction 10000
forme comptes "$f" "avant|@OUT" "tous|@OUT"
ligne "N = 10^5, n = 10^4, 10^4 x 10 (CPU)" C tous plancher 5

# Many populations: one locus x 10^6 populations, and the peak memory per population.
f="$dir/in-1-1000000-10-40-10.txt"
comptes "$f" --loci 1 --pops 1000000 --min-size 10 --max-size 40 --rarefaction 10
forme comptes "$f" "avant|@OUT" "tous|@OUT"
ligne "1 locus x 10^6 populations (CPU)" C tous plancher 5
par_population() { [ -n "$1" ] && printf '%s\n' $1 | sort -g | tail -1 | awk '{ printf "%.0f", $1 * 1024 / 1e6 }' || echo -; }
ecrire "1 locus x 10^6 populations, peak RSS bytes per population" "$(par_population "${M[avant]:-}")" \
       "$(par_population "${M[tous]:-}")" 64

# Scored 0/1 matrices, 2,000 individuals x 10^5 loci (20 populations of 100), against the cost of
# reading their bytes, at n = 80 (the default, 100, leaves no locus of the second: at each some
# population has a missing score); the first is bench/run.sh's matrix.
for manque in 0 0.05; do
  f="$dir/matrice-100000-2000$([ "$manque" = 0 ] || echo "-$manque").csv"
  matrice "$f" --loci 100000 --pops 20 --individuals 2000 --min-size 100 --max-size 100 --missing "$manque"
  forme matrice "$f" "avant|@OUT --size 80" "tous|@OUT --size 80"
  ligne "0/1 matrix 2,000 x 10^5, $(awk -v m="$manque" 'BEGIN { print m * 100 }') % missing (CPU)" C tous plancher 5
done

# The curves against the plain run, 10^6 x 50 (N 20..40, n = 20), default threads.
f="$dir/in-1000000-50-20-40-20.txt"
comptes "$f" --loci 1000000 --pops 50 --min-size 20 --max-size 40 --rarefaction 20
forme aucun "$f" "avant|@OUT" "avantcourbe|--curve $courbe" "tous|@OUT" "courbe|--curve $courbe"
ligne "--curve / plain run, 10^6 x 50 (CPU)" C courbe tous 1.5 avantcourbe avant
ligne "--curve / plain run, 10^6 x 50 (wall)" W courbe tous 1.5 avantcourbe avant

echo
echo "Medians of $runs runs; CLI: $cli${avant:+, older CLI: $avant}; one thread: ${fils1[*]:-(no --threads option)}."
