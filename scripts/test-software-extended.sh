#!/usr/bin/env bash
# Builds the engine, raremark-cli and the tests with the software extended type (as on platforms
# whose long double is not the x87 format), warnings as errors, and runs every test. The window is
# left out: it holds no arithmetic of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-logiciel -DRAREMARK_EXTENDED=software -DRAREMARK_GUI=OFF -DRAREMARK_WERROR=ON >/dev/null
cmake --build build-logiciel -j"$(nproc)"
ctest --test-dir build-logiciel --output-on-failure -j"$(nproc)"
