# Shared by the benchmark scripts (sourced).

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# "wall-seconds cpu-seconds peak-KB" of one run of a command: wall clock, processor time (user +
# system, less disturbed by other work) to the microsecond and the largest resident size, from
# bench/temps_processus in the build given by $temps_processus (default build/bench's).
seconds() { "${temps_processus:-build/bench/temps_processus}" "$@" || true; }
