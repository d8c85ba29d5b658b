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
from collections.abc import Mapping
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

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
        notices: what the reading has to say (how a file was read, loci left out because some
            population has fewer than n individuals scored there, populations given for no row).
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
        Raises InputError when the file cannot be written, or its path holds a NUL byte."""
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


def _manquante(p: Any) -> bool:
    """Whether a population is no value: None, NaN of any float width, pandas' NA or NaT."""
    if p is None:
        return True
    if _pd is not None:
        try:
            return bool(_pd.isna(p))
        except (TypeError, ValueError):  # a tuple or list as a population: a value
            return False
    return isinstance(p, (float, np.floating)) and bool(np.isnan(p))


def _lignes(positions: Sequence[int], identifiants: Optional[Sequence[Any]]) -> str:
    """'row 3', or 'rows 2, 5 and 9 (individuals 'a', 'b', 'c')': at most ten, from 1."""
    montrees = list(positions[:10])
    numeros = [str(k + 1) for k in montrees]
    texte = ("row " + numeros[0]) if len(numeros) == 1 else "rows " + ", ".join(numeros[:-1]) + " and " + numeros[-1]
    if len(positions) > len(montrees):
        texte = "rows " + ", ".join(numeros) + f" and {len(positions) - len(montrees)} more"
    if identifiants is not None:
        noms = ", ".join(repr(identifiants[k]) for k in montrees)
        texte += f" (individual {noms})" if len(positions) == 1 else f" (individuals {noms}{', ...' if len(positions) > 10 else ''})"
    return texte


def _codes(populations: Sequence[Any], identifiants: Optional[Sequence[Any]] = None) -> Tuple[List[int], List[str]]:
    """Population numbers in order of first appearance, as the file readers number them; a pandas
    Categorical keeps its categories' order (those with no individual dropped). A missing
    population (None, NaN, NA) or an empty name is refused, naming its rows: it is no population."""
    if _pd is not None and isinstance(getattr(populations, "dtype", None), _pd.CategoricalDtype):
        cat = _pd.Categorical(populations).remove_unused_categories()
        manquantes = [k for k, c in enumerate(cat.codes) if c < 0]
        if manquantes:
            raise InputError(f"populations is missing (None, NaN or NA) at {_lignes(manquantes, identifiants)}: "
                             "every individual needs a population")
        return [int(c) for c in cat.codes], [str(c) for c in cat.categories]
    valeurs = list(populations)
    for defaut, message in ((_manquante, "missing (None, NaN or NA)"), (lambda p: isinstance(p, str) and p == "", "empty")):
        fautes = [k for k, p in enumerate(valeurs) if defaut(p)]
        if fautes:
            raise InputError(f"populations is {message} at {_lignes(fautes, identifiants)}: every individual needs a population")
    numeros: Dict[Any, int] = {}
    codes = [numeros.setdefault(p, len(numeros)) for p in valeurs]
    return codes, [str(p) for p in numeros]


def _aligner(populations: Any, index: Any, lignes: int) -> Tuple[Any, List[str]]:
    """A Series of populations matched by its index with the scores' rows, as pandas aligns: the
    DataFrame's index, or 0 .. rows-1 for an array. Every row needs an entry; entries that match
    no row are counted in a notice. A dict is matched by its keys the same way. Any other
    sequence is taken in row order."""
    if isinstance(populations, Mapping):
        if _pd is None:
            raise InputError("populations is a dict, matched by key with the scores' rows, which needs pandas: "
                             "pass a list in row order")
        populations = _pd.Series(populations, dtype=object)
    if _pd is None or not isinstance(populations, _pd.Series):
        return populations, []
    lignes_index = index if index is not None else _pd.RangeIndex(lignes)
    if populations.index.equals(lignes_index):
        return populations, []
    for etiquettes, qui in ((lignes_index, "The scores' index"), (populations.index, "The index of populations")):
        if etiquettes.has_duplicates:
            deux = ", ".join(repr(v) for v in etiquettes[etiquettes.duplicated()].unique()[:10])
            raise InputError(f"{qui} names an individual twice: {deux}; populations (a Series) is matched by index "
                             "with the scores' rows")
    absents = list(lignes_index[~lignes_index.isin(populations.index)])
    if absents:
        liste = ", ".join(repr(v) for v in absents[:10]) + (", ..." if len(absents) > 10 else "")
        rangs = "" if index is not None else " (an array's rows are numbered from 0, as pandas numbers them)"
        raise InputError(f"populations (a Series) has no entry for {len(absents)} individual{'s' if len(absents) > 1 else ''} "
                         f"of the scores, matched by index: {liste}{rangs}; pass populations.to_numpy() to take them in row order")
    notices = []
    if len(populations) > lignes:
        notices.append(f"{len(populations) - lignes} of the {len(populations)} individuals of populations are not in the matrix in memory")
    return populations.reindex(lignes_index), notices


def rarefy(x: Union[str, os.PathLike, Any], populations: Optional[Sequence[Any]] = None, n: Optional[int] = None) -> Result:
    """Rarefies a data set to size n.

    Args:
        x: a path to a data file in any format Raremark reads (counts file, delimited 0/1 matrix,
            GenAlEx), or a 2-D array or DataFrame of 0/1 scores, one row per individual and one
            column per locus: bool, any integer or float type, or pandas' nullable types
            (NaN, pd.NA, -1 or -9 missing; 0 is a score in every type; a DataFrame's column
            names are the locus names, its index the individuals' identifiers). An array or
            DataFrame with no row or no column is refused; a path holding a NUL byte is refused.
        populations: for an array, the population of each row (names or numbers; numbered in order
            of first appearance, or a Categorical's order). A pandas Series is matched by its index
            with the rows, as pandas aligns: with the DataFrame's index, or with the row numbers
            0 .. n-1 of an array; a row with no entry is refused, entries for no row are counted in
            a notice; a dict is matched by its keys the same way. A list, array or Categorical is
            taken in row order. A missing population
            (None, NaN, pd.NA) or an empty name is refused, naming its rows. For a data file,
            optionally the path of a population table (as raremark-cli --populations reads it:
            columns id and pop), which a DArT report or a matrix without a population column needs.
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
    index = identifiants = None
    if _pd is not None and isinstance(x, _pd.DataFrame):
        noms_loci = [str(c) for c in x.columns]
        index = x.index
        if not index.equals(_pd.RangeIndex(len(index))):
            identifiants = list(index)  # to name rows in messages
        if any(not isinstance(d, np.dtype) or d.kind not in "iufb" for d in x.dtypes) or len(set(x.dtypes)) > 1:
            # Mixed columns, or pandas' own types (pd.NA missing): as doubles, NaN missing.
            scores = x.to_numpy(dtype=np.float64, na_value=np.nan)
        else:
            scores = x.to_numpy()
    else:
        scores = np.asarray(x)
        noms_loci = [str(i + 1) for i in range(scores.shape[1])] if scores.ndim == 2 else []
    if scores.dtype.kind not in "iufb":
        try:
            scores = scores.astype(np.float64)
        except (TypeError, ValueError) as e:
            raise InputError(f"The scores must be numbers 0 and 1 (NaN for missing): {e}") from None
    lignes = scores.shape[0] if scores.ndim == 2 else 0
    populations, notices = _aligner(populations, index, lignes)
    codes, noms_pop = _codes(populations, identifiants)
    if scores.ndim == 2 and len(codes) != lignes:
        raise InputError(f"populations has {len(codes)} values but the scores have {lignes} rows: one per row is needed")
    return Result(_moteur.rarefier_scores(scores, codes, noms_pop, noms_loci, taille, "the matrix in memory", notices))
