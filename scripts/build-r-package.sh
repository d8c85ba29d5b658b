#!/usr/bin/env bash
# Builds the R package's source tarball into the folder given (default build/bindings): a copy of
# r/raremark with the engine's sources (analysis/) and the example data sets copied in, so that the
# tarball installs and checks on its own. The repository itself holds one copy of the engine.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
sortie=$(mkdir -p "${1:-$racine/build/bindings}" && cd "${1:-$racine/build/bindings}" && pwd)
scene=$(mktemp -d)
trap 'rm -rf "$scene"' EXIT
cp -R "$racine/r/raremark" "$scene/raremark"
(cd "$scene/raremark" && ./cleanup && rm -rf inst/extdata)
cp -R "$racine/analysis" "$scene/raremark/src/analysis"
mkdir -p "$scene/raremark/inst/extdata"
cp "$racine/examples/aflp60.txt" "$racine/examples/alpes-matrice.csv" "$scene/raremark/inst/extdata/"
(cd "$sortie" && R CMD build --no-build-vignettes --no-manual "$scene/raremark" >/dev/null)
ls "$sortie"/raremark_*.tar.gz
