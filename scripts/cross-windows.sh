#!/usr/bin/env bash
# 64-bit Windows: cross-builds the engine, raremark-cli and their tests with Debian's MinGW-w64
# (POSIX threads variant, linked statically; the configure default picks the hardware extended
# type, MinGW's long double being the x87 format), runs the tests under wine, then compares the
# reports and CSV tables of the Windows build with this machine's Linux build, byte for byte, on
# the example and on random data sets (RAREMARK_JEUX, default 200). Installs what is missing.
# Last line: "N passed, M failed"; exit status 1 on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross-common.sh
debut=$(date +%s)
bash scripts/setup.sh windows

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
      -DRAREMARK_GUI=OFF -DRAREMARK_BENCH=OFF -DRAREMARK_WERROR=ON \
      -DRAREMARK_GTEST_SOURCE=/usr/src/googletest >/dev/null
extended=$(sed -n 's/^RAREMARK_EXTENDED:STRING=//p' build-windows/CMakeCache.txt)
cmake --build build-windows -j2
construire_reference
construit=$(date +%s)

# A wine of its own, kept running while the tests start programs one after the other.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true # the first start makes the prefix
demarre=$(date +%s)

reussis=0
echoues=0
lancer_ctest build-windows
lancer_comparaison "wine build-windows/cli/raremark-cli.exe" build-windows/differences
fin=$(date +%s)
echo "Windows ($extended extended, $(wine --version)): built in $((construit - debut)) s," \
     "wine prefix made in $((demarre - construit)) s, tested in $((fin - demarre)) s"
echo "$reussis passed, $echoues failed"
[ "$echoues" = 0 ]
