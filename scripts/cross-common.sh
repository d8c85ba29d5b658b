# Shared by scripts/cross-arm64.sh and scripts/cross-windows.sh (sourced, not run).

# The reference the cross builds are compared with: raremark-cli and the data generator built
# for this machine with the x87 extended type (build-host/).
construire_reference() {
  cmake -S . -B build-host -DCMAKE_BUILD_TYPE=Release -DRAREMARK_EXTENDED=hardware \
        -DRAREMARK_GUI=OFF -DRAREMARK_TESTS=OFF -DRAREMARK_BENCH=OFF >/dev/null
  cmake --build build-host -j2 --target raremark-cli generer_donnees >/dev/null
}

# Runs ctest in a build folder; adds its passed tests to $reussis, its failed ones to $echoues.
lancer_ctest() {
  local dossier=$1 journal
  journal=$(mktemp)
  local statut=0
  ctest --test-dir "$dossier" --output-on-failure -j2 --timeout 600 >"$journal" 2>&1 || statut=$?
  grep -E "tests passed|tests failed|\*\*\*Failed|\*\*\*Exception|\*\*\*Timeout|Not Run" "$journal" || true
  local total echec
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$journal")
  echec=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$journal")
  if [ -z "$total" ]; then
    cat "$journal"
    total=1
    echec=1
  elif [ "$statut" != 0 ]; then
    cat "$journal"
    [ "$echec" != 0 ] || echec=1
  fi
  rm -f "$journal"
  reussis=$((reussis + total - echec))
  echoues=$((echoues + echec))
}

# Compares the reference's reports with a candidate's; adds the counts.
lancer_comparaison() {
  local candidat=$1 differences=$2 journal
  journal=$(mktemp)
  bash scripts/compare-reports.sh build-host/cli/raremark-cli "$candidat" build-host/bench/generer_donnees \
       "$differences" "${RAREMARK_JEUX:-200}" "${RAREMARK_GRAINE:-1}" | tee "$journal" || true
  local ligne
  ligne=$(tail -1 "$journal")
  rm -f "$journal"
  if [[ $ligne =~ ^([0-9]+)\ identical,\ ([0-9]+)\ different$ ]]; then
    reussis=$((reussis + BASH_REMATCH[1]))
    echoues=$((echoues + BASH_REMATCH[2]))
  else
    echoues=$((echoues + 1))
  fi
}
