"""Raremark: rarefied band richness, polymorphism and private bands of dominant markers.

The same engine as raremark-cli and the Raremark window, compiled in: the figures are the very
doubles of the CLI's CSV tables (``--table``, ``--curve``, ``--loci``), and ``write_report`` appends
the report byte for byte as ``raremark-cli INPUT OUTPUT`` does.

>>> import raremark
>>> r = raremark.rarefy("aflp60.txt")
>>> r.table[["population", "pb", "plp5"]]
"""

from __future__ import annotations

import html
import math
import numbers
import os
import warnings
from collections.abc import Mapping
from dataclasses import dataclass
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

import numpy as np

from . import _moteur

try:
    import pandas as _pd
except ImportError:  # numpy arrays, a dict of columns per table, when pandas is absent
    _pd = None

__all__ = ["rarefy", "Result", "GroupComparison", "RaremarkError", "InputError", "SizeError", "ArgumentTypeError",
           "DataFileNotFoundError", "DataFileIsFolderError", "RaremarkWarning", "__version__"]


def _version() -> str:
    # The project's version: written by its CMake build (build/python), or that of the installed
    # distribution (pyproject.toml, which a test keeps equal to CMakeLists.txt's).
    try:
        from ._version import version  # type: ignore[import-not-found]
        return str(version)
    except ImportError:
        pass
    try:
        from importlib.metadata import version as version_installee
        return version_installee("raremark")
    except Exception:  # no metadata: the sources on PYTHONPATH
        return "0+unknown"


__version__ = _version()


class RaremarkError(Exception):
    """Every error that raremark raises on purpose."""


class InputError(RaremarkError, ValueError):
    """The data cannot be analysed, or a file cannot be read or written; the message says what is
    wrong and where (file, line, column, value). A ValueError.

    An error of the engine also tells it as attributes: kind (its name: "data_refused",
    "input_not_found", "input_output", ...), path (the file it is about, "" for none), line and
    column (from 1; 0 when it is about none). They are None on the errors raised before the engine
    is called (an argument refused)."""

    kind: Optional[str] = None
    path: Optional[str] = None
    line: Optional[int] = None
    column: Optional[int] = None


class SizeError(InputError):
    """The rarefaction size n is no whole number from 1 to 2147483647 (NaN, 0, 2.5, 2**40)."""


class ArgumentTypeError(RaremarkError, TypeError):
    """An argument of a type raremark does not take (n = "5", an open file in place of a path)."""


class DataFileNotFoundError(InputError, FileNotFoundError):
    """No file at the path of a data file or of a population table."""


class DataFileIsFolderError(InputError, IsADirectoryError):
    """The path of a data file or of a population table names a folder."""


class RaremarkWarning(UserWarning):
    """What the reading has to say (how a file was read, loci left out ...); also in Result.notices."""


_TAILLE_MAX = 2**31 - 1


def _moteur_appel(fonction: Any, *arguments: Any) -> Any:
    """Calls the engine, its refusals raised as InputError."""
    try:
        return fonction(*arguments)
    except _moteur.InputError as e:
        if len(e.args) != 5:
            raise InputError(str(e)) from None
        erreur = InputError(e.args[0])
        erreur.kind, erreur.path, erreur.line, erreur.column = e.args[1:]
        raise erreur from None


def _taille(n: Any) -> int:
    """n as the engine takes it: 0 for the default, else a whole number from 1."""
    if n is None:
        return 0
    if isinstance(n, (bool, np.bool_)) or not isinstance(n, numbers.Real):
        raise ArgumentTypeError(f"The rarefaction size n must be a whole number, not {type(n).__name__} {n!r}")
    if not (math.isfinite(n) and n == math.floor(n) and 1 <= n <= _TAILLE_MAX):
        raise SizeError(f"The rarefaction size n must be a whole number of at least 1 (and at most {_TAILLE_MAX}), not {n!r}")
    return int(n)


def _fils(threads: Any) -> int:
    """threads as the engine takes it: 0 for every core (at most PLUS_DE_FILS), else 1 .. PLUS_DE_FILS."""
    if threads is None:
        return 0
    plus = _moteur.PLUS_DE_FILS
    if isinstance(threads, (bool, np.bool_)) or not isinstance(threads, numbers.Integral):
        raise ArgumentTypeError(f"threads must be a whole number from 1 to {plus}, not {type(threads).__name__} {threads!r}")
    if not 1 <= threads <= plus:
        raise InputError(f"threads must be a whole number from 1 to {plus} (None for every core), not {threads!r}")
    return int(threads)


def _oui_non(valeur: Any, nom: str) -> bool:
    if not isinstance(valeur, (bool, np.bool_)):
        raise ArgumentTypeError(f"{nom} must be True or False, not {type(valeur).__name__} {valeur!r}")
    return bool(valeur)


def _chemin(chemin: Any, quoi: str) -> str:
    """A path as the engine takes it; a missing file and a folder told apart before it opens them."""
    texte = os.fsdecode(chemin)
    if "\0" not in texte:
        if os.path.isdir(texte):
            raise DataFileIsFolderError(f'The {quoi} "{texte}" is a folder, not a file.')
        if not os.path.lexists(texte):
            raise DataFileNotFoundError(f'There is no {quoi} "{texte}": no such file.')
    return texte


# ---- The summary and the comparisons of a result: the engine's commands, computed when first
# asked for and kept with the result.

_GRAINE_MAX = 2**63 - 1
_TIRAGES_MAX = 10**12
_FORMATS_TEXTE = ("markdown", "latex")


@dataclass(frozen=True)
class GroupComparison:
    """The groups of populations compared (Result.compare_groups()).

    Attributes:
        test: one row per figure (pb, plp5, plp1, private), the columns of raremark-cli
            --group-test: figure, group_a, group_b, groups, populations, mean_a, se_a, mean_b,
            se_b, statistic, p, min_p, permutations, method, seed (group_a .. se_b empty with three
            groups or more; seed <NA> for an exact test).
        curve: the expected bands private to each group at each size g, the columns of
            --group-curve: group, group_name, g, private.
        notices: what the test has to say (a group of one population, a smallest p above 0.05),
            also given as RaremarkWarning.
    """

    test: Any
    curve: Any
    notices: List[str]


def _nombre_entier(valeur: Any, nom: str, plus_petit: int, plus_grand: int) -> int:
    """A whole number from plus_petit to plus_grand (an int or a NumPy integer, not a bool)."""
    if isinstance(valeur, (bool, np.bool_)) or not isinstance(valeur, numbers.Integral):
        raise ArgumentTypeError(f"{nom} must be a whole number from {plus_petit} to {plus_grand}, "
                                f"not {type(valeur).__name__} {valeur!r}")
    if not plus_petit <= valeur <= plus_grand:
        raise InputError(f"{nom} must be a whole number from {plus_petit} to {plus_grand}, not {valeur!r}")
    return int(valeur)


def _cellule(v: Any) -> str:
    # A missing group (None, NaN, NA) is an empty cell, which the engine refuses with its row.
    return "" if _manquante(v) else str(v)


def _source_groupes(groups: Any) -> Tuple[str, List[str], List[str], str]:
    """The groups as the engine takes them: a path, or the populations and their groups in order
    (each pair a row of a table whose header is line 1)."""
    if isinstance(groups, (str, bytes, os.PathLike)):
        return _chemin(groups, "groups table"), [], [], ""
    if isinstance(groups, Mapping):
        return "", [str(p) for p in groups], [_cellule(g) for g in groups.values()], "the dict of groups"
    if _pd is not None and isinstance(groups, _pd.Series):
        return "", [str(p) for p in groups.index], [_cellule(g) for g in groups], "the Series of groups"
    if _pd is not None and isinstance(groups, _pd.DataFrame):
        colonnes = [str(c) for c in groups.columns]
        pop = next((c for c in ("population", "pop") if colonnes.count(c) == 1), None)
        if pop is None or colonnes.count("group") != 1:
            raise InputError("groups (a DataFrame) needs one column population (or pop) and one column group, "
                             f"not {', '.join(repr(c) for c in colonnes[:10])}")
        return ("", [_cellule(p) for p in groups[pop]], [_cellule(g) for g in groups["group"]],
                "the DataFrame of groups")
    raise ArgumentTypeError("groups must be a dict {population: group}, a pandas Series indexed by population, "
                            "a DataFrame with columns population and group, or the path of a groups table, "
                            f"not {type(groups).__name__}")


class _ResumeEtComparaisons:
    """Result's summary and comparisons: what the engine's commands make of the data set, its
    table at n and a matrix's tallies, which the result keeps while it lives."""

    _donnees: Any
    _analyse: Any

    def _cache(self) -> Dict[Any, Any]:
        if "_caches" not in self.__dict__:
            self.__dict__["_caches"] = {}
        return self.__dict__["_caches"]

    def _analyse_gardee(self, quoi: str) -> Any:
        analyse = getattr(self, "_analyse", None)
        if analyse is None:
            raise InputError(f"{quoi} needs the curves of this result, which pickle does not keep: read {quoi} before "
                             "pickling, or call rarefy() again in this process")
        return analyse

    @staticmethod
    def _etat_sans_analyse(etat: Dict[str, Any]) -> Dict[str, Any]:
        # What pickle keeps: the tables computed so far, not the engine's objects.
        etat.pop("_analyse", None)
        etat["_caches"] = {k: v for k, v in etat.get("_caches", {}).items() if k != "descripteurs"}
        return etat

    def _resume(self) -> Any:
        cache = self._cache()
        if "summary" not in cache:
            colonnes, descripteurs = _moteur_appel(_moteur.resume, self._analyse_gardee("summary"))
            cache["summary"], cache["descripteurs"] = _tableau(colonnes), descripteurs
        return cache

    @property
    def summary(self) -> Any:
        """The summary table at n, as raremark-cli --summary x.csv writes it, every figure to the
        last bit: one row per population, then the row "All" pooling every individual, whose
        population and private_bands are <NA> (pandas' nullable Int64, as every whole-number
        column whose field may be empty): population, population_name, individuals, loci, bands,
        private_bands, plp, shannon, shannon_se, hj_bayes, hj_bayes_se, hj_lm, hj_lm_se,
        hj_lm_loci, n, loci_n, bands_n, pb, pb_se, plp5, plp1, private. The raw figures (up to
        hj_lm_loci) take every locus of the file, the rarefied ones the loci kept at n.
        Computed when first read. Raises InputError when it cannot be computed (the engine's
        message), or for a result that came through pickle before it was read."""
        return self._resume()["summary"]

    def summary_text(self, format: str = "markdown", digits: int = 3) -> str:
        """The summary as a Markdown or LaTeX table, the very text of raremark-cli --summary x.md
        (or x.tex) --digits digits: format "markdown" or "latex", digits after the point 0 .. 15."""
        if format not in _FORMATS_TEXTE:
            raise InputError(f'format must be "markdown" or "latex", not {format!r}')
        decimales = _nombre_entier(digits, "digits", 0, 15)
        cache = self._cache()
        cle = ("summary_text", format, decimales)
        if cle not in cache:
            descripteurs = self._resume().get("descripteurs")
            if descripteurs is None:  # the table came through pickle, its descriptors did not
                raise InputError("summary_text() needs the curves of this result, which pickle does not keep: "
                                 "call rarefy() again in this process")
            cache[cle] = _moteur_appel(_moteur.texte_resume, descripteurs, format, decimales)
        return cache[cle]

    def compare_pairs(self, *, threads: Optional[int] = None) -> Any:
        """Every pair of populations for pb, plp5 and plp1, as raremark-cli --pairs writes them:
        figure, population_a, name_a, population_b, name_b, loci, loci_nonzero, difference, se,
        low, high, p, p_holm, method. The difference of a and b over the loci kept at n, its
        standard error and 95 % interval; p from the paired signed-rank test over the loci, the
        loci taken as exchangeable units (linked loci make p optimistic), p_holm adjusted over the
        pairs of one figure. Computed once and kept; threads as rarefy()'s."""
        cache = self._cache()
        if "pairs" not in cache:
            cache["pairs"] = _tableau(_moteur_appel(_moteur.paires, self._donnees, _fils(threads)))
        return cache["pairs"]

    def compare_groups(self, groups: Any, permutations: int = 99999, seed: int = 1, *,
                       threads: Optional[int] = None) -> GroupComparison:
        """Compares groups of populations as raremark-cli --groups --group-test --group-curve does:
        for pb, plp5, plp1 and private, whole populations permuted among the groups (the
        populations are the units of the test, not the individuals or loci), exactly when there are
        at most 10**6 assignments, else by permutations draws from seed.

        groups: every population of the data in one group: a dict {population name: group}, a
            pandas Series (index: population names), a DataFrame with columns population (or pop)
            and group, or the path (str or os.PathLike) of a groups table (CSV or tab-separated,
            columns pop or population and group). Names as in the data.
        permutations: draws of a sampled test, a whole number from 1 to 10**12.
        seed: the seed of the draws, a whole number from 0 to 2**63 - 1 (the same seed, the same p).

        Returns a GroupComparison (test, curve, notices); the notices (a group of one population, a
        smallest possible p above 0.05) are also given as RaremarkWarning. Raises InputError with
        the engine's message and its kind, path, line and column (a dict's, Series' or
        DataFrame's k-th entry is line k + 1, the header being line 1, column 1 its population and
        column 2 its group; path "" for groups in memory) for an unknown, missing or repeated
        population, an empty group or a single group."""
        tirages = _nombre_entier(permutations, "permutations", 1, _TIRAGES_MAX)
        graine = _nombre_entier(seed, "seed", 0, _GRAINE_MAX)
        fils = _fils(threads)
        chemin, populations, groupes, nom = _source_groupes(groups)
        analyse = self._analyse_gardee("compare_groups()")
        try:
            brut = _moteur_appel(_moteur.groupes, analyse, chemin, populations, groupes, nom or "groups", graine, tirages, fils)
        except InputError as e:
            if nom and e.path == nom:  # groups in memory: no file
                e.path = ""
            raise
        resultat = GroupComparison(_tableau(brut["test"]), _tableau(brut["curve"]), list(brut["notices"]))
        for notice in resultat.notices:
            warnings.warn(notice, RaremarkWarning, stacklevel=2)
        return resultat


class Result(_ResumeEtComparaisons):
    """The rarefaction of one data set at size ``n``.

    Attributes:
        summary: the summary table, computed when first read (see the property).
        table: one row per population at n: population, population_name, sample_size, n, pb,
            pb_sd, pb_se, pb_low, pb_high, plp5, plp1, private (NaN where the CSV leaves the field
            empty). pb_low and pb_high are the 95 % interval of pb over the L loci,
            pb -+ t pb_se with t the 97.5 % quantile of Student's t with L - 1 degrees of freedom
            (empty for a single locus).
        curve: one row per population and size g = 1 .. floor(N): population, population_name, g,
            pb, pb_sd, pb_se, plp5, plp1, private; no row unless rarefy() was asked for the curves
            (curves=True).
        loci: the expected number of band classes of every locus at n: locus (its Mrk number),
            locus_name, then one column per population named by the population's name (the
            CLI's --loci calls them pop1, pop2, ...; loci_long() gives one row per locus and
            population).
        kept: for a 0/1 matrix, the loci kept at each n = 1 .. the smallest population (n,
            loci_kept, limiting_population: the population that leaves out the most loci, NaN
            when every locus is kept); no rows for a counts file.
        notices: what the reading has to say (how a file was read, loci left out because some
            population has fewer than n individuals scored there, populations given for no row),
            also given as RaremarkWarning when the result is made.
        n: the rarefaction size.
        curves: whether the curves were computed (rarefy(..., curves=True)).
    Each table is a pandas DataFrame, or a dict of numpy arrays when pandas is not installed.
    summary_text(), compare_pairs() and compare_groups() give the summary's text and the
    comparisons of the populations, as raremark-cli's --summary, --pairs, --group-test and
    --group-curve. A Result survives pickle (and so goes through ProcessPoolExecutor),
    write_report() included.
    """

    def __init__(self, brut: Dict[str, Any]) -> None:
        self.table = _tableau(brut["table"])
        self.curve = _tableau(brut["curve"])
        noms = [str(v) for v in self.table["population_name"]]
        self.loci = _tableau(_loci_par_nom(brut["loci"], noms))
        self.kept = _tableau(brut["kept"])
        self.notices: List[str] = list(brut["notices"])
        self.n: int = brut["n"]
        self.curves: bool = brut["courbes"]
        self._donnees = brut["donnees"]
        self._analyse = brut.get("analyse")

    def write_report(self, path: Union[str, bytes, os.PathLike], *, threads: Optional[int] = None) -> None:
        """Appends the report to the file at path (created when missing), exactly as
        ``raremark-cli INPUT OUTPUT`` does: the same bytes, written whole or not at all, whatever
        the number of threads (as rarefy()'s threads). Raises InputError when the file cannot be
        written, or its path holds a NUL byte."""
        _moteur_appel(_moteur.ecrire_rapport, self._donnees, os.fsdecode(path), _fils(threads))

    def loci_long(self) -> Any:
        """The loci table in long form: one row per locus and population (locus, locus_name,
        population, population_name, bands: the expected number of band classes at n)."""
        noms = [str(v) for v in self.table["population_name"]]
        numeros = np.asarray(self.table["population"])
        locus = np.asarray(self.loci["locus"])
        colonnes = {
            "locus": np.repeat(locus, len(noms)),
            "locus_name": np.repeat(np.asarray(self.loci["locus_name"], dtype=object), len(noms)),
            "population": np.tile(numeros, len(locus)),
            "population_name": np.tile(np.asarray(noms, dtype=object), len(locus)),
            "bands": np.column_stack([np.asarray(self.loci[nom], dtype=np.float64) for nom in _colonnes_pop(noms)]).ravel()
            if len(noms) else np.zeros(0),
        }
        return colonnes if _pd is None else _pd.DataFrame(colonnes)

    def plot(self, which: str = "pb", *, ax: Any = None, title: Optional[str] = None, xlabel: Optional[str] = None,
             ylabel: Optional[str] = None, colors: Optional[Sequence[Any]] = None, se: bool = True) -> Any:
        """Draws the rarefaction curves of every population against g with matplotlib (imported
        only here) and returns the Axes.

        which: "pb", "plp5", "plp1" or "private"; ax: the Axes to draw into (a new figure
        otherwise); title, xlabel, ylabel: the texts (by default the statistic and "Sample size
        g"); colors: one colour per population, in the table's order (recycled when shorter);
        se: for pb, the band of one standard error on either side, which the y range holds.
        Past ten populations the colours come from a 20-colour palette and the line styles
        change every 20, so that no two curves are drawn alike; the legend sits outside the axes.
        A dashed vertical line marks n.
        """
        import matplotlib.pyplot as plt
        from matplotlib.ticker import MaxNLocator

        titres = {"pb": "Band richness Pb", "plp5": "PLP 5 %", "plp1": "PLP 1 %", "private": "Private bands"}
        if which not in titres:
            raise ValueError(f"which must be one of {', '.join(titres)}, not {which!r}")
        if not getattr(self, "curves", True):
            raise ValueError("This result holds no curves to plot: ask rarefy() for them with curves=True")
        if ax is None:
            _, ax = plt.subplots()
        courbe = self.curve
        pops = list(self.table["population"])
        noms = [str(v) for v in self.table["population_name"]]
        palette = plt.get_cmap("tab10" if len(pops) <= 10 else "tab20").colors
        styles = ["-", "--", ":", "-."]
        for k, (p, nom) in enumerate(zip(pops, noms)):
            garde = np.asarray(courbe["population"]) == p
            g = np.asarray(courbe["g"], dtype=np.float64)[garde]
            y = np.asarray(courbe[which], dtype=np.float64)[garde]
            couleur = colors[k % len(colors)] if colors else palette[k % len(palette)]
            style = styles[(k // len(palette)) % len(styles)] if not colors else "-"
            ax.plot(g, y, color=couleur, linestyle=style, linewidth=1.8, label=nom)
            if which == "pb" and se:
                ecart = np.asarray(courbe["pb_se"], dtype=np.float64)[garde]
                if not np.all(np.isnan(ecart)):
                    ax.fill_between(g, y - ecart, y + ecart, color=couleur, alpha=0.2, linewidth=0)
        ax.axvline(self.n, color="0.4", linestyle="--", linewidth=1)
        ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        ax.set_title(titres[which] if title is None else title)
        ax.set_xlabel("Sample size g" if xlabel is None else xlabel)
        ax.set_ylabel(titres[which] if ylabel is None else ylabel)
        ax.legend(loc="upper left", bbox_to_anchor=(1.01, 1), frameon=False, fontsize="small",
                  ncol=1 if len(pops) <= 20 else 2)
        ax.autoscale_view()
        return ax

    def _repr_html_(self) -> str:
        tete = html.escape(f"Raremark rarefaction: {len(self.table['population'])} populations, "
                           f"{len(self.loci['locus'])} loci, n = {self.n}")
        notices = "".join(f"<li>{html.escape(t)}</li>" for t in self.notices)
        corps = (self.table.to_html(index=False) if _pd is not None
                 else "<table>" + "".join(f"<tr><th>{html.escape(k)}</th><td>{html.escape(str(list(v)))}</td></tr>"
                                          for k, v in self.table.items()) + "</table>")
        return f"<p><b>{tete}</b></p>" + (f"<ul>{notices}</ul>" if notices else "") + corps

    def __getstate__(self) -> Dict[str, Any]:
        etat = self._etat_sans_analyse(dict(self.__dict__))
        etat["_donnees"] = _moteur.donnees_en_valeurs(self._donnees)
        return etat

    def __setstate__(self, etat: Dict[str, Any]) -> None:
        etat = {"curves": True, **etat}
        etat["_donnees"] = _moteur.donnees_de_valeurs(etat["_donnees"])
        self.__dict__.update(etat)

    def __repr__(self) -> str:
        pops = len(self.table["population"])
        loci = len(self.loci["locus"])
        return f"<raremark.Result: {pops} populations, {loci} loci, n = {self.n}, {len(self.notices)} notices>"


def _colonnes_pop(noms: List[str]) -> List[str]:
    """The loci table's column of each population: its name, unless a name is taken by another
    column (locus, locus_name) or another population, when every column keeps the CLI's popK."""
    if len(set(noms)) == len(noms) and not {"locus", "locus_name"} & set(noms):
        return noms
    return [f"pop{k + 1}" for k in range(len(noms))]


def _loci_par_nom(colonnes: List[Any], noms: List[str]) -> List[Any]:
    par_nom = dict(zip([f"pop{k + 1}" for k in range(len(noms))], _colonnes_pop(noms)))
    return [(par_nom.get(nom, nom), valeurs) for nom, valeurs in colonnes]


def _tableau(colonnes: List[Any]) -> Any:
    # An empty text field is no value: NaN, as pandas reads the CSV's empty field.
    colonnes = [(nom, [np.nan if v == "" else v for v in valeurs] if isinstance(valeurs, list) else valeurs)
                for nom, valeurs in colonnes]
    if _pd is not None:
        # Whole numbers with empty fields (the engine's masked arrays: the pooled row's population
        # number, a sampled test's seed) stay whole: pandas' nullable Int64, <NA> where empty. A float
        # column would turn a seed above 2**53 into another number.
        colonnes = [(nom, _pd.arrays.IntegerArray(np.asarray(valeurs.data, dtype=np.int64), np.ma.getmaskarray(valeurs).copy())
                     if isinstance(valeurs, np.ma.MaskedArray) else valeurs) for nom, valeurs in colonnes]
    donnees = {nom: (np.asarray(valeurs, dtype=object) if isinstance(valeurs, list) else valeurs) for nom, valeurs in colonnes}
    if _pd is None:
        return donnees
    return _pd.DataFrame(donnees)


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


_ABSENT: Any = object()


def rarefy(x: Union[str, bytes, os.PathLike, Any], *, pop: Any = None, n: Optional[int] = None, curves: bool = False,
           threads: Optional[int] = None, populations: Any = _ABSENT) -> Result:
    """Rarefies a data set to size n. Every argument after x is given by name, as in R's
    ``rarefy_bands(x, pop = , n = )``: ``rarefy(x, 5)`` is refused rather than read as populations.

    Args:
        x: a path (str, bytes or os.PathLike) to a data file in any format Raremark reads (counts
            file, delimited 0/1 matrix, GenAlEx), or a 2-D array or DataFrame of 0/1 scores, one
            row per individual and one column per locus: bool, any integer or float type, or
            pandas' nullable types (NaN, pd.NA, -1 or -9 missing; 0 is a score in every type; a
            DataFrame's column names are the locus names, its index the individuals'
            identifiers). A DataFrame may hold its label columns before the loci, as a matrix file
            does: its leading columns that are not numbers (or are headed id, ind, individual,
            sample, pop, population or group) are labels, the first (or the one headed id, ind,
            individual or sample) the individuals' identifier, the one headed pop, population or
            group (else the last other label) their population; a notice says which.
            An array or DataFrame with no row or no column is refused; a path
            holding a NUL byte is refused; an open file is refused (pass its path).
        pop: for a DataFrame, the name of its population column (pop="pop"); for an array or a
            DataFrame, the population of each row (names or numbers; numbered in order
            of first appearance, or a Categorical's order). A pandas Series is matched by its index
            with the rows, as pandas aligns: with the DataFrame's index, or with the row numbers
            0 .. n-1 of an array; a row with no entry is refused, entries for no row are counted in
            a notice; a dict is matched by its keys the same way. A list, array or Categorical is
            taken in row order. A missing population
            (None, NaN, pd.NA) or an empty name is refused, naming its rows. For a data file,
            optionally the path of a population table (as raremark-cli --populations reads it:
            columns id and pop), which a DArT report or a matrix without a population column needs.
        n: the rarefaction size, as raremark-cli's --size: a whole number from 1 (an int, a NumPy
            integer or a whole float); by default the smallest population (a counts file gives its
            own n: None or that n).
        curves: compute the rarefaction curves (the curve table, which plot() draws) as well; by
            default only the table at n, the loci and the kept table are computed, the same
            figures bit for bit, in a fraction of the time.
        threads: the threads the engine may use, a whole number from 1 to raremark's most (8), as
            raremark-cli --threads; None for one per core. The figures are the same for any number.
        populations: the former name of pop, still taken with a DeprecationWarning.

    Returns:
        A Result with the tables as pandas DataFrames, the notices and write_report(). Each notice
        is also given as a RaremarkWarning.

    Raises:
        InputError (a RaremarkError and a ValueError): the data cannot be read or analysed (the
            engine's message: file, line, column). Its subclasses: SizeError for an n that is no
            whole number from 1 to 2147483647 (NaN, 0, 2.5, 2**40); DataFileNotFoundError (also a
            FileNotFoundError) when no file is at a path; DataFileIsFolderError (also an
            IsADirectoryError) when the path names a folder.
        ArgumentTypeError (a RaremarkError and a TypeError): n of another type than a number
            (n = "5"), x an open file.
        KeyboardInterrupt: Ctrl+C during the computation (the GIL is released while it runs).
    """
    if populations is not _ABSENT:
        if pop is not None:
            raise TypeError("rarefy() got both pop and populations, its former name: give pop only")
        warnings.warn("populations= is now pop=, as in R's rarefy_bands()", DeprecationWarning, stacklevel=2)
        pop = populations
    taille = _taille(n)
    courbes = _oui_non(curves, "curves")
    fils = _fils(threads)
    if isinstance(x, (str, bytes, os.PathLike)):
        table = ""
        if pop is not None:
            if not isinstance(pop, (str, bytes, os.PathLike)):
                raise InputError("pop for a data file is the path of a population table (columns id and pop)")
            table = _chemin(pop, "population table")
        return _resultat(_moteur_appel(_moteur.rarefier_fichier, _chemin(x, "data file"), taille, table, courbes, fils), courbes)
    if hasattr(x, "read"):
        nom = getattr(x, "name", None)
        raise ArgumentTypeError(f"x is an open file: pass its path{f' ({nom!r})' if isinstance(nom, str) else ''}, "
                                "which raremark opens itself")
    index = identifiants = None
    etiquettes: List[str] = []
    if _pd is not None and isinstance(x, _pd.DataFrame):
        x, pop, index, etiquettes = _etiquettes(x, pop)
    if pop is None:
        raise InputError("populations is needed with scores in memory: pop=, the population of each row")
    if _pd is not None and isinstance(x, _pd.DataFrame):
        noms_loci = [str(c) for c in x.columns]
        index = x.index if index is None else index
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
    pop, notices = _aligner(pop, index, lignes)
    codes, noms_pop = _codes(pop, identifiants)
    if scores.ndim == 2 and len(codes) != lignes:
        raise InputError(f"populations has {len(codes)} values but the scores have {lignes} rows: one per row is needed")
    return _resultat(_moteur_appel(_moteur.rarefier_scores, scores, codes, noms_pop, noms_loci, taille, "the matrix in memory",
                                   etiquettes + notices, courbes, fils), courbes)


_TITRES_IDENTIFIANT = ("id", "ind", "individual", "sample")
_TITRES_POPULATION = ("pop", "population", "group")


def _colonne_de_scores(colonne: Any) -> bool:
    """Whether a column holds scores: numbers or booleans, or anything whose values are all 0, 1
    or missing."""
    if _pd.api.types.is_numeric_dtype(colonne) or _pd.api.types.is_bool_dtype(colonne):
        return True
    return all(_manquante(v) or (isinstance(v, (numbers.Real, np.bool_)) and v in (0, 1)) for v in colonne)


def _etiquettes(x: Any, pop: Any) -> Tuple[Any, Any, Any, List[str]]:
    """A DataFrame's label columns, taken out of its scores as the readers of matrix files take
    them: the leading columns that do not hold scores, or that are headed as an identifier or a
    population, and the column that pop names. The identifier is the column headed id, ind,
    individual or sample, else the first label; the population the column pop names, else the one
    headed pop, population or group, else the last label besides the identifier. Returns the
    scores, the populations, the index to match a Series of populations with (the identifiers when
    the DataFrame's own index is its row numbers) and the notice that says which columns were read
    how (none without labels)."""
    titres = [str(c) for c in x.columns]
    nommee = None
    if isinstance(pop, str):
        positions = [k for k, c in enumerate(x.columns) if c == pop]
        if not positions:
            raise InputError(f"pop {pop!r} names no column of the DataFrame (its columns: "
                             f"{', '.join(repr(t) for t in titres[:10])}{', ...' if len(titres) > 10 else ''})")
        if len(positions) > 1:
            raise InputError(f"pop {pop!r} names {len(positions)} columns of the DataFrame (columns "
                             f"{', '.join(str(k + 1) for k in positions)}): rename them so that one holds the populations")
        nommee = positions[0]
    premier = 0
    while premier < len(titres) and (premier == nommee or titres[premier].lower() in _TITRES_IDENTIFIANT + _TITRES_POPULATION
                                      or not _colonne_de_scores(x.iloc[:, premier])):
        premier += 1
    labels = list(range(premier)) + ([nommee] if nommee is not None and nommee >= premier else [])
    if not labels:
        return x, pop, None, []
    identifiant = next((k for k in labels if titres[k].lower() in _TITRES_IDENTIFIANT and k != nommee), None)
    if identifiant is None and labels[0] != nommee and (len(labels) > 1 or titres[labels[0]].lower() not in _TITRES_POPULATION):
        identifiant = labels[0]
    colonne_pop = nommee
    if colonne_pop is None and pop is None:
        colonne_pop = next((k for k in labels if titres[k].lower() in _TITRES_POPULATION), None)
        if colonne_pop is None:
            autres = [k for k in labels if k != identifiant]
            colonne_pop = autres[-1] if autres else None
    if colonne_pop is not None:
        pop = x.iloc[:, colonne_pop].to_numpy()
    index = None
    # A Series of populations taken from this DataFrame keeps being matched by its index.
    serie_du_cadre = isinstance(pop, _pd.Series) and pop.index.equals(x.index)
    if identifiant is not None and x.index.equals(_pd.RangeIndex(len(x.index))) and not serie_du_cadre:
        index = _pd.Index(x.iloc[:, identifiant].to_numpy())
    parties = []
    if colonne_pop is not None:
        parties.append(f'population column {colonne_pop + 1} "{titres[colonne_pop]}"')
    if identifiant is not None:
        parties.append(f'identifier column {identifiant + 1} "{titres[identifiant]}"')
    autres = [k for k in labels if k not in (colonne_pop, identifiant)]
    if autres:
        parties.append("other labels in columns " + ", ".join(str(k + 1) for k in autres))
    notice = f"Read the DataFrame's label columns: {', '.join(parties)}; the other {len(titres) - len(labels)} columns are the loci"
    scores = x.iloc[:, [k for k in range(len(titres)) if k not in labels]]
    return scores, pop, index, [notice]


def _resultat(brut: Dict[str, Any], courbes: bool) -> Result:
    brut["courbes"] = courbes
    r = Result(brut)
    for notice in r.notices:
        warnings.warn(notice, RaremarkWarning, stacklevel=3)
    return r
