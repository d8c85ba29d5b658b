"""Builds the raremark module with the engine's own sources, taken from the repository's analysis/
folder (never a copy): a change to a statistic reaches the CLI, the window, R and Python at once."""

import os
import platform
import tempfile
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

ici = Path(__file__).resolve().parent
moteur = Path(os.environ.get("RAREMARK_ANALYSIS", ici.parent / "analysis"))
if not (moteur / "DonneesAnalyse.h").is_file():
    raise SystemExit(f"raremark: the engine's sources are not in {moteur}: build from the Raremark repository "
                     "(pip install --no-build-isolation ./python) or set RAREMARK_ANALYSIS to its analysis/ folder")


def relatif(p: Path) -> str:
    # setuptools wants sources relative to setup.py.
    return os.path.relpath(p, ici)


# Signals are Python's own: the programs' handler (ArretSurSignal.cpp) is left out.
sources = ["src/moteur.cpp"] + sorted(relatif(p) for p in moteur.rglob("*.cpp") if p.name != "ArretSurSignal.cpp")


def extended_logiciel() -> str:
    # The x87 80-bit long double where the processor has it, the software extended type elsewhere:
    # the same choice as the CMake build's, with the same results.
    return "0" if platform.machine().lower() in ("x86_64", "amd64", "i386", "i686") else "1"


extension = Pybind11Extension(
    "raremark._moteur",
    sources,
    include_dirs=[relatif(moteur), relatif(moteur / "lecture"), relatif(moteur / "commandes"), relatif(moteur / "resume"), relatif(moteur / "comparaisons")],
    define_macros=[("RAREMARK_EXTENDED_LOGICIEL", extended_logiciel())],
    cxx_std=20,
    # No contraction of a*b+c into one fused operation: the roundings define the results.
    extra_compile_args=["-ffp-contract=off", "-fno-fast-math"],
)

# The engine's files compile in parallel (RAREMARK_JOBS, default 2).
ParallelCompile("RAREMARK_JOBS", default=2).install()

# Built out of the source tree, in a folder of its own removed afterwards: nothing is left in
# python/, and no object file of an earlier build is taken for a current one (setuptools only
# compares dates). A compiler cache (CC="ccache gcc" CXX="ccache g++") makes rebuilds fast.
with tempfile.TemporaryDirectory(prefix="raremark-build-") as dossier:
    setup(ext_modules=[extension], cmdclass={"build_ext": build_ext},
          options={"build": {"build_base": dossier}, "egg_info": {"egg_base": dossier}})
