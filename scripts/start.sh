#!/usr/bin/env bash
# Installs what is missing, builds Raremark and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the window on; analyse the example from the shell instead: build/cli/raremark-cli examples/aflp60.txt report.txt"
  exit 0
fi
exec build/ui/raremark
