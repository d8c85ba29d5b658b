"""Raremark: rarefied band richness, polymorphism and private bands of dominant markers.

The same engine as raremark-cli and the Raremark window, compiled in: the figures are the very
doubles of the CLI's CSV tables (``--table``, ``--curve``, ``--loci``), and ``write_report`` appends
the report byte for byte as ``raremark-cli INPUT OUTPUT`` does.

>>> import raremark
>>> r = raremark.rarefy("aflp60.txt")
>>> r.table[["population", "pb", "plp5"]]
"""

from __future__ import annotations

import os
from typing import Any, Dict, List, Optional, Sequence, Union

import numpy as np

from . import _moteur
from ._moteur import InputError

try:
    import pandas as _pd
except ImportError:  # numpy arrays, a dict of columns per table, when pandas is absent
    _pd = None

__all__ = ["rarefy", "Result", "InputError"]

InputError.__doc__ = (
    "The data cannot be analysed, or a file cannot be read or written; the message says what is "
    "wrong and where (file, line, column, value). A ValueError."
)
InputError.__module__ = "raremark"


class Result:
    """The rarefaction of one data set at size ``n``.

    Attributes:
        table: one row per population at n: population, population_name, sample_size, n, pb,
            pb_sd, pb_se, plp5, plp1, private (NaN where the CSV leaves the field empty).
        curve: one row per population and size g = 1 .. floor(N): population, population_name, g,
            pb, pb_sd, pb_se, plp5, plp1, private.
        loci: the expected number of band classes of every locus at n: locus (its Mrk number),
            locus_name, pop1, pop2, ...
        kept: for a 0/1 matrix, the loci kept at each n = 1 .. the smallest population (n,
            loci_kept, limiting_population: the population that leaves out the most loci, empty
            when every locus is kept); no rows for a counts file.
        notices: what the reading has to say (loci left out because some population has fewer
            than n individuals scored there).
        n: the rarefaction size.
    Each table is a pandas DataFrame, or a dict of numpy arrays when pandas is not installed.
    """

    def __init__(self, brut: Dict[str, Any]) -> None:
        self.table = _tableau(brut["table"])
        self.curve = _tableau(brut["curve"])
        self.loci = _tableau(brut["loci"])
        self.kept = _tableau(brut["kept"])
        self.notices: List[str] = list(brut["notices"])
        self.n: int = brut["n"]
        self._donnees = brut["donnees"]

    def write_report(self, path: Union[str, os.PathLike]) -> None:
        """Appends the report to the file at path (created when missing), exactly as
        ``raremark-cli INPUT OUTPUT`` does: the same bytes, written whole or not at all.
        Raises InputError when the file cannot be written."""
        _moteur.ecrire_rapport(self._donnees, os.fsdecode(path))

    def __repr__(self) -> str:
        pops = len(self.table["population"])
        loci = len(self.loci["locus"])
        return f"<raremark.Result: {pops} populations, {loci} loci, n = {self.n}, {len(self.notices)} notices>"


def _tableau(colonnes: List[Any]) -> Any:
    donnees = {nom: (np.asarray(valeurs, dtype=object) if isinstance(valeurs, list) else valeurs) for nom, valeurs in colonnes}
    if _pd is None:
        return donnees
    return _pd.DataFrame({nom: valeurs for nom, valeurs in colonnes})


def _codes(populations: Sequence[Any]) -> tuple[List[int], List[str]]:
    """Population numbers in order of first appearance, as the file readers number them; a pandas
    Categorical keeps its categories' order (those with no individual dropped)."""
    if _pd is not None and isinstance(getattr(populations, "dtype", None), _pd.CategoricalDtype):
        cat = _pd.Categorical(populations).remove_unused_categories()
        if (cat.codes < 0).any():
            raise InputError("populations holds a missing value (NaN): every individual needs a population")
        return [int(c) for c in cat.codes], [str(c) for c in cat.categories]
    numeros: Dict[Any, int] = {}
    codes = []
    for p in populations:
        if p is None or (isinstance(p, float) and np.isnan(p)):
            raise InputError(f"populations holds a missing value at row {len(codes) + 1}: every individual needs a population")
        codes.append(numeros.setdefault(p, len(numeros)))
    return codes, [str(p) for p in numeros]


def rarefy(x: Union[str, os.PathLike, Any], populations: Optional[Sequence[Any]] = None, n: Optional[int] = None) -> Result:
    """Rarefies a data set to size n.

    Args:
        x: a path to a data file in any format Raremark reads (counts file, delimited 0/1 matrix,
            GenAlEx), or a 2-D array or DataFrame of 0/1 scores, one row per individual and one
            column per locus (NaN, -1 or -9 missing; a DataFrame's column names are the locus names).
        populations: for an array, the population of each row (names or numbers; numbered in order
            of first appearance, or a Categorical's order); for a data file, optionally the path of
            a population table (as raremark-cli --populations reads it: columns id and pop), which
            a DArT report or a matrix without a population column needs.
        n: the rarefaction size, as raremark-cli's --size: by default the smallest population
            (a counts file gives its own n: None or that n).

    Returns:
        A Result with the tables as pandas DataFrames, the notices and write_report().

    Raises:
        InputError: the data cannot be read or analysed (the engine's message: file, line, column).
        KeyboardInterrupt: Ctrl+C during the computation (the GIL is released while it runs).
    """
    taille = 0 if n is None else int(n)
    if n is not None and (taille != n or taille < 1):
        raise InputError(f"The rarefaction size n must be a whole number of at least 1, not {n!r}")
    if isinstance(x, (str, os.PathLike)):
        table = ""
        if populations is not None:
            if not isinstance(populations, (str, os.PathLike)):
                raise InputError("populations for a data file is the path of a population table (columns id and pop)")
            table = os.fsdecode(populations)
        return Result(_moteur.rarefier_fichier(os.fsdecode(x), taille, table))
    if populations is None:
        raise InputError("populations is needed with scores in memory: the population of each row")
    if _pd is not None and isinstance(x, _pd.DataFrame):
        noms_loci = [str(c) for c in x.columns]
        scores = x.to_numpy(dtype=np.float64) if any(d.kind not in "iufb" for d in x.dtypes) or len(set(x.dtypes)) > 1 else x.to_numpy()
    else:
        scores = np.asarray(x)
        noms_loci = [str(i + 1) for i in range(scores.shape[1])] if scores.ndim == 2 else []
    if scores.dtype.kind not in "iufb":
        try:
            scores = scores.astype(np.float64)
        except (TypeError, ValueError) as e:
            raise InputError(f"The scores must be numbers 0 and 1 (NaN for missing): {e}") from None
    codes, noms_pop = _codes(populations)
    if scores.ndim == 2 and len(codes) != scores.shape[0]:
        raise InputError(f"populations has {len(codes)} values but the scores have {scores.shape[0]} rows: one per row is needed")
    return Result(_moteur.rarefier_scores(scores, codes, noms_pop, noms_loci, taille, "the matrix in memory"))
