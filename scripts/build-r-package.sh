#!/usr/bin/env bash
# Builds the R package's source tarball into the folder given (default build/bindings). In the
# repository r/raremark/src/analysis and the example data sets of inst/extdata are symbolic links
# (one copy of the engine); R CMD build follows them, so the tarball holds the files themselves and
# installs and checks on its own. R CMD build works on a copy: nothing is left in r/raremark.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
sortie=$(mkdir -p "${1:-$racine/build/bindings}" && cd "${1:-$racine/build/bindings}" && pwd)
(cd "$sortie" && R CMD build --no-build-vignettes --no-manual "$racine/r/raremark" >/dev/null)
ls "$sortie"/raremark_*.tar.gz
