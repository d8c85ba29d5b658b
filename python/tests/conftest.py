import os
import subprocess
from pathlib import Path

import pytest

RACINE = Path(__file__).resolve().parents[2]
EXEMPLES = RACINE / "examples"


@pytest.fixture(scope="session")
def cli():
    """Runs raremark-cli (RAREMARK_CLI, or the build/ of the repository) and returns its CSV tables as text."""
    programme = Path(os.environ.get("RAREMARK_CLI", RACINE / "build" / "cli" / "raremark-cli"))
    if not programme.is_file():
        pytest.skip(f"raremark-cli is not built at {programme} (set RAREMARK_CLI)")

    def lancer(entree, dossier, *options):
        sorties = {t: Path(dossier) / f"{t}.csv" for t in ("table", "curve", "loci")}
        commande = [str(programme), str(entree), *options]
        for t, chemin in sorties.items():
            commande += [f"--{t}", str(chemin)]
        subprocess.run(commande, check=True, capture_output=True)
        return {t: chemin.read_text(encoding="utf-8") for t, chemin in sorties.items()}

    lancer.programme = programme
    return lancer
