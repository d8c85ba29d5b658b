#!/usr/bin/env bash
# Builds and tests the R package and the Python module against raremark-cli (built by
# scripts/test.sh in build/, or RAREMARK_CLI): installs the Python module with pip in a virtual
# environment that sees Debian's packages (nothing is fetched), runs pytest; installs the R package
# straight from r/raremark into a private library, runs testthat, then R CMD check --no-manual on
# its tarball, which must give no ERROR and no WARNING.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
cd "$racine"
export RAREMARK_CLI=${RAREMARK_CLI:-$racine/build/cli/raremark-cli}
export RAREMARK_RACINE=$racine
[ -x "$RAREMARK_CLI" ] || { echo "test-bindings.sh: raremark-cli is not built at $RAREMARK_CLI" >&2; exit 1; }
travail=$racine/build/bindings
export MAKEFLAGS=${MAKEFLAGS:--j2}
mkdir -p "$travail"

echo "== Python"
[ -x "$travail/venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$travail/venv"
"$travail/venv/bin/python" -m pip install -q --no-build-isolation --no-index --no-deps --force-reinstall ./python
(cd "$travail" && "$travail/venv/bin/python" -m pytest -q "$racine/python/tests")

echo "== R"
mkdir -p "$travail/R-lib"
R CMD INSTALL --no-test-load --library="$travail/R-lib" r/raremark >"$travail/R-install.log" 2>&1 ||
  { cat "$travail/R-install.log"; exit 1; }
(cd r/raremark/tests && R_LIBS="$travail/R-lib" Rscript -e \
  'testthat::test_dir("testthat", package = "raremark", load_package = "installed", stop_on_failure = TRUE)')
(cd r/raremark && ./cleanup)

echo "== R CMD check"
rm -f "$travail"/raremark_*.tar.gz
tarball=$(bash scripts/build-r-package.sh "$travail")
(cd "$travail" && R_LIBS="$travail/R-lib" _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual "$tarball" >"$travail/R-check.log" 2>&1) ||
  { cat "$travail/R-check.log"; exit 1; }
grep -E "^Status:" "$travail/R-check.log"
if grep -qE "^Status:.*(ERROR|WARNING)" "$travail/R-check.log"; then
  cat "$travail/R-check.log"
  exit 1
fi
