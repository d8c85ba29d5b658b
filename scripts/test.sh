#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test
# (the window's tests run headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DRAREMARK_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
# The R package and the Python module, against the CLI just built.
bash scripts/test-bindings.sh
# The web page: its WebAssembly engine against the CLI just built, and the page in headless Chromium.
bash scripts/test-web.sh
