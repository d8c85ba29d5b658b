#!/usr/bin/env bash
# Builds Raremark's web page into build-web/site: the engine compiled to WebAssembly by Debian's
# emscripten from analysis/ (software extended type: the CLI's digits), the page's scripts bundled
# with the esbuild locked in web/package-lock.json. Open build-web/site/index.html, or copy the
# folder to any static host.
set -euo pipefail
cd "$(dirname "$0")/.."
sortie=build-web
# emscripten's tools run on the system node, which does not look in Debian's module folder.
export NODE_PATH=/usr/share/nodejs
[ -f "$sortie/cmake/CMakeCache.txt" ] || emcmake cmake -S web -B "$sortie/cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$sortie/cmake" -j2
# The locked packages, installed again only when the lock changed.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund)
fi
rm -rf "$sortie/site"
node web/assembler.mjs "$sortie/cmake" "$sortie/site"
echo "The page: $sortie/site/index.html ($(du -sk "$sortie/site" | cut -f1) KB)"
