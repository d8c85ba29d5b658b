#!/usr/bin/env bash
# Builds the engine, the command-line companion and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests; then the threaded tests with ThreadSanitizer; then
# fuzzes the engine for a while (FUZZ_SECONDS, default 60) starting from the corpus in
# tests/fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
secondes=${FUZZ_SECONDS:-60}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAREMARK_SANITIZE=ON -DRAREMARK_GUI=OFF \
      -DRAREMARK_BENCH=OFF -DRAREMARK_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

# ThreadSanitizer cannot share a build with the other sanitizers. Every suite that runs threaded
# code is named Parallele... (or instantiated as .../Parallele... when parameterised): each test
# program that has some runs them, and a program without any is passed over.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAREMARK_TSAN=ON -DRAREMARK_GUI=OFF \
      -DRAREMARK_BENCH=OFF -DRAREMARK_WERROR=ON >/dev/null
cmake --build build-tsan -j"$(nproc)"
filtre='Parallele*:*/Parallele*'
for programme in build-tsan/tests/test_*; do
  [ -f "$programme" ] && [ -x "$programme" ] || continue
  # (a program that is not a test suite, such as the corpus replayer, lists nothing)
  suites=$("$programme" --gtest_list_tests --gtest_filter="$filtre" 2>/dev/null) || continue
  grep -qE '^([^ ]*/)?Parallele[^ ]*[.]$' <<<"$suites" || continue
  echo "ThreadSanitizer: $programme"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$programme" --gtest_filter="$filtre" --gtest_brief=1
done

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAREMARK_FUZZ=ON -DRAREMARK_GUI=OFF \
      -DRAREMARK_TESTS=OFF -DRAREMARK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_moteur
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
cp tests/fuzz/corpus/* "$travail"/
# New inputs go to the scratch copy; a fault stops the run with a non-zero status and leaves its
# input in build-fuzz/ to be added to tests/fuzz/corpus.
statut=0
build-fuzz/fuzz_moteur -max_len=8192 -timeout=10 -rss_limit_mb=2048 -max_total_time="$secondes" \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ "$travail" >"$travail.log" 2>&1 || statut=$?
grep -E '^(#[0-9]+.*DONE|stat::|SUMMARY|==[0-9]+==ERROR)' "$travail.log" || true
if [ "$statut" -ne 0 ]; then
  tail -40 "$travail.log"
  echo "Fuzzing found a fault: its input is in build-fuzz/"
fi
rm -f "$travail.log"
exit "$statut"
