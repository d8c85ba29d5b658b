#!/usr/bin/env bash
# Installs the Debian 12 packages that the R package (r/raremark) and the Python module (python/)
# alone need to build, test and plot, and only those missing: no Qt, no CMake, no GoogleTest.
# scripts/setup.sh installs them too, with the rest of the project's. Run as root (or with sudo).
#   R:      a C++20 compiler, R with its headers, Rcpp, testthat; adegenet for the genind/genlight
#           test, ggplot2 and generics for autoplot() and tidy() (each test skipped without it)
#   Python: a C++20 compiler, Python's headers, pip, venv, setuptools, pybind11, NumPy, pandas,
#           pytest; matplotlib for Result.plot() and its test
set -euo pipefail

paquets=(
  g++ make
  r-base-dev r-cran-rcpp r-cran-testthat r-cran-adegenet r-cran-ggplot2 r-cran-generics
  python3-dev python3-pip python3-venv python3-setuptools pybind11-dev python3-pybind11
  python3-numpy python3-pandas python3-pytest python3-matplotlib
)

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
