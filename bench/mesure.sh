# Shared by the benchmark scripts (sourced).

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# "wall-seconds cpu-seconds peak-KB" of one run of a command: wall clock to the millisecond, processor
# time (user + system, less disturbed by other work) and the largest resident size.
seconds() {
  local debut fin mesures
  debut=$(date +%s%N)
  mesures=$(/usr/bin/time -f "%U %S %M" "$@" 2>&1 >/dev/null | tail -1)
  fin=$(date +%s%N)
  awk -v ns=$((fin - debut)) -v m="$mesures" 'BEGIN { split(m, c, " "); printf "%.4f %.2f %s\n", ns / 1e9, c[1] + c[2], c[3] }'
}
