# Shared by the scripts that compare reports (sourced).

# difference INPUT: counts a data set whose outputs differ and keeps it in $differences.
difference() {
  echecs=$((echecs + 1))
  mkdir -p "$differences"
  cp "$1" "$differences/"
  echo "DIFFERENT: $1 (kept in $differences)"
}

# jeu_aleatoire GENERATOR K SEED FILE: writes random data set number K of the series SEED to FILE.
# Sizes vary; half the sets get fractional sample sizes, written as 12.5, 1.25e1,
# 12.50000000000000000001 (beyond double precision) and so on: every count stays within its
# population's size. The caller seeds RANDOM once per series.
jeu_aleatoire() {
  local gen=$1 k=$2 graine=$3 entree=$4 L P nmin nmax n
  L=$((1 + RANDOM % 150))
  P=$((1 + RANDOM % 12))
  nmin=$((1 + RANDOM % 80))
  nmax=$((nmin + RANDOM % 120))
  n=$((1 + RANDOM % nmin))
  "$gen" --loci "$L" --pops "$P" --min-size "$nmin" --max-size "$nmax" --rarefaction "$n" \
         --seed "$((graine * 100000 + k))" -o "$entree"
  if ((RANDOM % 2)); then
    awk -v graine="$k" 'BEGIN { srand(graine) }
      NR == 2 {
        ligne = ""
        for (j = 1; j <= NF; j++) {
          N = $j; f = int(rand() * 1000); g = int(rand() * 8)
          if (g == 0) v = N ".5"
          else if (g == 1) v = sprintf("%d.%03d", N, f)
          else if (g == 2) v = sprintf("%d.%03de0", N, f)
          else if (g == 3) v = sprintf("%d%03de-3", N, f)
          else if (g == 4) v = N ".00000000000000000001"
          else if (g == 5) v = N ".99999999999999999999"
          else if (g == 6) v = sprintf("%d.%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", N, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f)
          else v = sprintf("%.20e", N + rand())
          ligne = ligne (j > 1 ? " " : "") v
        }
        print ligne; next
      }
      { print }' "$entree" >"$entree.f" && mv "$entree.f" "$entree"
  fi
}
