#!/usr/bin/env bash
# Builds the Debian package (build-deb/raremark_<version>_<arch>.deb), checks it with lintian,
# installs it on this machine, runs the installed raremark-cli on the installed example and
# compares its report with the shipped one, then removes the package again. Run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

bash scripts/setup.sh
# Packaging tools: only for this script, not for building Raremark.
outils=(lintian dpkg-dev file appstream)
manquants=()
for p in "${outils[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if ((${#manquants[@]})); then
  echo "Installing: ${manquants[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${manquants[@]}" >/dev/null
fi

if dpkg-query -W -f='${Status}' raremark 2>/dev/null | grep -q "install ok installed"; then
  echo "raremark is already installed on this machine; remove it first (apt-get remove raremark)." >&2
  exit 1
fi

# A clean build of what the package ships: no tests, no benchmarks.
rm -rf build-deb
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DRAREMARK_TESTS=OFF -DRAREMARK_BENCH=OFF \
      -DRAREMARK_WERROR=ON >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)

paquets=(build-deb/raremark_*.deb)
if [ "${#paquets[@]}" -ne 1 ] || [ ! -f "${paquets[0]}" ]; then
  echo "Expected one package build-deb/raremark_*.deb, found: ${paquets[*]}" >&2
  exit 1
fi
paquet="${paquets[0]}"
echo "== $paquet"
dpkg-deb --field "$paquet"
dpkg-deb --contents "$paquet"

echo "== appstreamcli"
appstreamcli validate --no-net packaging/io.github.raremark.Raremark.metainfo.xml

# Lintian: errors fail the build, warnings are shown.
echo "== lintian"
lintian --fail-on error --info "$paquet"

# Install it, run the installed program on the installed example, remove it whatever happens.
temp="$(mktemp -d)"
retirer() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq raremark >/dev/null || true
  rm -rf "$temp"
}
trap retirer EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$paquet" >/dev/null

version="$(dpkg-deb -f "$paquet" Version)"
if [ "$(/usr/bin/raremark-cli --version)" != "raremark-cli $version" ]; then
  echo "The installed raremark-cli says \"$(/usr/bin/raremark-cli --version)\"; the package's version is $version." >&2
  exit 1
fi
/usr/bin/raremark-cli /usr/share/doc/raremark/examples/aflp60.txt "$temp/r.txt"
if ! cmp "$temp/r.txt" examples/aflp60-report.txt; then
  echo "The installed raremark-cli's report on the installed example differs from examples/aflp60-report.txt." >&2
  exit 1
fi
echo "== $paquet: lintian clean of errors; installed, its report on the example matches; removed again."
