#!/usr/bin/env bash
# 64-bit ARM Linux: cross-builds the engine, raremark-cli and their tests with Debian's
# g++-aarch64-linux-gnu (software extended type: aarch64's long double is IEEE quadruple), runs
# the tests under qemu-user, then compares the reports and CSV tables of the ARM build with this
# machine's x87 build, byte for byte, on the example and on random data sets (RAREMARK_JEUX,
# default 200). Installs what is missing. Last line: "N passed, M failed"; exit status 1 on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross-common.sh
debut=$(date +%s)
bash scripts/setup.sh arm64

cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
      -DRAREMARK_GUI=OFF -DRAREMARK_BENCH=OFF -DRAREMARK_WERROR=ON \
      -DRAREMARK_GTEST_SOURCE=/usr/src/googletest >/dev/null
grep -q "^RAREMARK_EXTENDED:STRING=software$" build-arm64/CMakeCache.txt
cmake --build build-arm64 -j2
construire_reference
construit=$(date +%s)

reussis=0
echoues=0
lancer_ctest build-arm64
lancer_comparaison "qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/cli/raremark-cli" build-arm64/differences
fin=$(date +%s)
echo "ARM64 (software extended, qemu-aarch64 $(qemu-aarch64 --version | sed -n '1s/.*version \([^ ]*\).*/\1/p')):" \
     "built in $((construit - debut)) s, tested in $((fin - construit)) s"
echo "$reussis passed, $echoues failed"
[ "$echoues" = 0 ]
