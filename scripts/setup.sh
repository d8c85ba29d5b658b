#!/usr/bin/env bash
# Installs the Debian 12 packages Raremark needs to build and test, and only those missing:
# quick when everything is already there. Run as root (or with sudo available).
# Arguments add the packages of the cross builds: arm64 (scripts/cross-arm64.sh), windows
# (scripts/cross-windows.sh).
set -euo pipefail

paquets=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev          # the window (Qt 6 Widgets)
  qt6-charts-dev                  # the results window's plot
  qt6-svg-dev libqt6svg6          # the plot saved as SVG
  libcli11-dev                    # command-line options
  libgtest-dev libgmock-dev       # engine tests
  libbenchmark-dev                # micro-benchmarks
  clang libclang-rt-14-dev        # fuzzing (libFuzzer) and sanitizers
  locales                         # a comma-decimal locale for the locale test
  xvfb xauth fonts-dejavu-core    # the real window on a virtual display
  time bc                         # the benchmark script
  r-cran-vegan                    # a peer in bench/pairs.sh
  emscripten chromium             # the web page: its engine in WebAssembly, its browser test
)
# The R package and the Python module, and their tests: scripts/setup-packages.sh, run below.
for cible in "$@"; do
  case $cible in
    arm64) paquets+=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest) ;;
    windows) paquets+=(g++-mingw-w64-x86-64-posix wine wine64 googletest) ;;
    *) echo "setup.sh: unknown cross build \"$cible\" (arm64 or windows)" >&2; exit 2 ;;
  esac
done

# node and npm for the web page's build and tests (web/package-lock.json), unless a node is already
# installed with its own npm (NodeSource's nodejs includes it and conflicts with Debian's npm).
command -v npm >/dev/null || paquets+=(nodejs npm)

manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done

if ((${#manquants[@]})); then
  echo "Installing: ${manquants[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${manquants[@]}" >/dev/null
fi

bash "$(dirname "$0")/setup-packages.sh"

# The locale test shows that a decimal comma in the user's settings changes nothing.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || true
  fi
fi
