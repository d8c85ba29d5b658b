"""How the module is called and what a result offers: argument names, error classes, warnings,
the version, the tables by population name, HTML, plots and pickling."""

import pickle
import re
import warnings
from concurrent.futures import ProcessPoolExecutor

import numpy as np
import pandas as pd
import pytest

import raremark
from conftest import EXEMPLES, RACINE

SCORES = np.array([[0, 1], [1, 0], [1, 1], [0, 0], [1, 1], [0, 1]])
POPS = ["nord", "nord", "nord", "sud", "sud", "sud"]


def test_arguments_par_nom_apres_x():
    # A size given in second place, as vegan's rarefy(x, sample) takes it, is no population.
    with pytest.raises(TypeError):
        raremark.rarefy(SCORES, 2)
    r = raremark.rarefy(SCORES, pop=POPS, n=2)
    assert r.n == 2 and list(r.table["population_name"]) == ["nord", "sud"]
    with pytest.warns(DeprecationWarning, match="pop="):
        ancien = raremark.rarefy(SCORES, populations=POPS, n=2)
    pd.testing.assert_frame_equal(ancien.table, r.table)
    with pytest.raises(TypeError, match="pop"):
        raremark.rarefy(SCORES, pop=POPS, populations=POPS)


@pytest.mark.parametrize(
    "n, classe, morceau",
    [
        (float("nan"), "SizeError", "not nan"),
        (2**40, "SizeError", "not 1099511627776"),
        (0, "SizeError", "not 0"),
        (2.5, "SizeError", "not 2.5"),
        ("5", "ArgumentTypeError", "not str '5'"),
        ([2, 3], "ArgumentTypeError", "not list"),
    ],
)
def test_taille_refusee_par_une_erreur_nommee(n, classe, morceau):
    with pytest.raises(getattr(raremark, classe)) as e:
        raremark.rarefy(SCORES, pop=POPS, n=n)
    assert isinstance(e.value, raremark.RaremarkError)
    assert "_moteur" not in str(e.value) and "std::" not in str(e.value)
    assert morceau in str(e.value)


def test_taille_entiere_de_numpy_acceptee():
    assert raremark.rarefy(SCORES, pop=POPS, n=np.int64(2)).n == 2
    assert raremark.rarefy(SCORES, pop=POPS, n=2.0).n == 2


def test_chemins_et_fichiers(tmp_path):
    chemin = EXEMPLES / "aflp60.txt"
    attendu = raremark.rarefy(chemin)
    pd.testing.assert_frame_equal(raremark.rarefy(bytes(chemin)).table, attendu.table)
    with open(chemin, "rb") as f, pytest.raises(raremark.ArgumentTypeError, match="an open file: pass its path"):
        raremark.rarefy(f)
    with pytest.raises(raremark.DataFileNotFoundError, match="absent.txt") as absent:
        raremark.rarefy(tmp_path / "absent.txt")
    with pytest.raises(raremark.DataFileIsFolderError, match="is a folder") as dossier:
        raremark.rarefy(tmp_path)
    assert isinstance(absent.value, FileNotFoundError) and isinstance(absent.value, raremark.InputError)
    assert isinstance(dossier.value, IsADirectoryError) and isinstance(dossier.value, raremark.InputError)
    with pytest.raises(raremark.DataFileNotFoundError, match="table.csv"):
        raremark.rarefy(EXEMPLES / "alpes-matrice.csv", pop=tmp_path / "table.csv")


def test_erreur_du_moteur_de_la_hierarchie():
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(np.array([[0, 2], [1, 0]]), pop=["a", "b"])
    assert isinstance(e.value, raremark.RaremarkError) and isinstance(e.value, ValueError)


def test_notices_en_avertissements():
    scores = SCORES.astype(float)
    scores[0, 0] = np.nan
    with pytest.warns(raremark.RaremarkWarning) as avertis:
        r = raremark.rarefy(scores, pop=POPS, n=3)
    assert r.notices and [str(a.message) for a in avertis] == r.notices


def test_version_celle_du_projet():
    projet = (RACINE / "CMakeLists.txt").read_text()
    assert raremark.__version__ == re.search(r"project\(Raremark VERSION ([0-9.]+)", projet).group(1)


def test_loci_par_nom_de_population_et_forme_longue():
    r = raremark.rarefy(SCORES, pop=POPS)
    assert list(r.loci.columns) == ["locus", "locus_name", "nord", "sud"]
    long = r.loci_long()
    assert list(long.columns) == ["locus", "locus_name", "population", "population_name", "bands"]
    assert len(long) == 2 * len(r.loci)
    for ligne in long.itertuples():
        assert ligne.bands == r.loci.loc[r.loci["locus"] == ligne.locus, ligne.population_name].item()


def test_champs_vides_en_nan():
    scores = SCORES.astype(float)
    scores[0, 0] = np.nan
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        r = raremark.rarefy(scores, pop=POPS)
    assert "" not in list(r.kept["limiting_population"])
    assert r.kept["limiting_population"].isna().any()


def test_intervalle_de_pb_a_t_de_student():
    # aflp60: 60 loci, t = qt(0.975, 59) in R; one locus: no interval, as no standard error.
    t = raremark.rarefy(EXEMPLES / "aflp60.txt").table
    colonnes = list(t.columns)
    assert colonnes[colonnes.index("pb_se"):colonnes.index("pb_se") + 3] == ["pb_se", "pb_low", "pb_high"]
    quantile = 2.000995378088267
    np.testing.assert_allclose(t["pb_high"], t["pb"] + quantile * t["pb_se"], rtol=1e-12)
    np.testing.assert_allclose(t["pb_low"], t["pb"] - quantile * t["pb_se"], rtol=1e-12)
    seul = raremark.rarefy(SCORES[:, :1], pop=POPS).table
    assert seul["pb_low"].isna().all() and seul["pb_high"].isna().all()


def test_html():
    html = raremark.rarefy(SCORES, pop=POPS)._repr_html_()
    assert "<table" in html and "nord" in html and "n = 3" in html


def test_pickle_puis_rapport(tmp_path):
    fichiers = [raremark.rarefy(EXEMPLES / f) for f in ("aflp60.txt", "alpes-matrice.csv")]
    for r in (*fichiers, raremark.rarefy(SCORES, pop=POPS)):
        copie = pickle.loads(pickle.dumps(r))
        pd.testing.assert_frame_equal(copie.table, r.table)
        r.write_report(tmp_path / "a.txt")
        copie.write_report(tmp_path / "b.txt")
        assert (tmp_path / "a.txt").read_bytes() == (tmp_path / "b.txt").read_bytes()


def test_dans_un_autre_processus():
    with ProcessPoolExecutor(1) as ex:
        r = ex.submit(raremark.rarefy, EXEMPLES / "aflp60.txt").result()
    pd.testing.assert_frame_equal(r.table, raremark.rarefy(EXEMPLES / "aflp60.txt").table)


def test_trace():
    pytest.importorskip("matplotlib")
    import matplotlib

    matplotlib.use("Agg")
    r = raremark.rarefy(EXEMPLES / "alpes-matrice.csv", curves=True)
    ax = r.plot(title="Alpes", xlabel="g", ylabel="Pb")
    assert (ax.get_title(), ax.get_xlabel(), ax.get_ylabel()) == ("Alpes", "g", "Pb")
    # The y range holds the band of one standard error on either side.
    c = r.curve
    bas, haut = ax.get_ylim()
    assert bas <= (c["pb"] - c["pb_se"]).min() and haut >= (c["pb"] + c["pb_se"]).max()
    ax = r.plot(which="private", colors=["#112233", "#445566", "#778899"] * 10)
    assert ax.get_lines()[0].get_color() == "#112233"
    # Twenty-five populations, more than any palette of matplotlib: no two curves drawn alike.
    rng = np.random.default_rng(3)
    beaucoup = raremark.rarefy(rng.integers(0, 2, size=(100, 30)), pop=[f"p{k % 25}" for k in range(100)], curves=True)
    lignes = beaucoup.plot().get_lines()
    styles = {(l.get_color(), l.get_linestyle()) for l in lignes if l.get_label().startswith("p")}
    assert len(styles) == 25


@pytest.mark.parametrize("x, pop", [(EXEMPLES / "aflp60.txt", None), (EXEMPLES / "alpes-matrice.csv", None), (SCORES, POPS)])
def test_courbes_seulement_sur_demande(tmp_path, x, pop):
    avec = raremark.rarefy(x, pop=pop, curves=True)
    sans = raremark.rarefy(x, pop=pop)
    assert avec.curves and not sans.curves
    assert len(avec.curve) > 0 and len(sans.curve) == 0 and list(sans.curve.columns) == list(avec.curve.columns)
    for nom in ("table", "loci", "kept"):
        pd.testing.assert_frame_equal(getattr(sans, nom), getattr(avec, nom))
    avec.write_report(tmp_path / "avec.txt")
    sans.write_report(tmp_path / "sans.txt")
    assert (tmp_path / "avec.txt").read_bytes() == (tmp_path / "sans.txt").read_bytes()
    with pytest.raises(ValueError, match="curves=True"):
        sans.plot()
    assert pickle.loads(pickle.dumps(sans)).curves is False
    with pytest.raises(raremark.ArgumentTypeError, match="curves must be True or False"):
        raremark.rarefy(x, pop=pop, curves="yes")


@pytest.mark.parametrize(
    "threads, classe, morceau",
    [
        (0, raremark.InputError, "threads must be a whole number from 1 to 8 (None for every core), not 0"),
        (9, raremark.InputError, "not 9"),
        (-1, raremark.InputError, "not -1"),
        (2.0, raremark.ArgumentTypeError, "not float 2.0"),
        ("2", raremark.ArgumentTypeError, "not str '2'"),
        (True, raremark.ArgumentTypeError, "not bool True"),
    ],
)
def test_fils_refuses(threads, classe, morceau):
    with pytest.raises(classe) as e:
        raremark.rarefy(SCORES, pop=POPS, threads=threads)
    assert morceau in str(e.value)
    with pytest.raises(classe):
        raremark.rarefy(SCORES, pop=POPS).write_report("jamais.txt", threads=threads)


def test_memes_resultats_quel_que_soit_le_nombre_de_fils(tmp_path):
    # Loci enough for the engine to share its work between threads: over 2^22 locus x population
    # cells for the tallies, over 2^18 operations a thread for the report.
    rng = np.random.default_rng(11)
    scores = (rng.random((16, 500_000)) < 0.3).astype(np.int8)
    pops = [f"p{k % 8}" for k in range(16)]
    un, deux = (raremark.rarefy(scores, pop=pops, threads=t) for t in (1, 2))
    for nom in ("table", "loci", "kept"):
        pd.testing.assert_frame_equal(getattr(un, nom), getattr(deux, nom))
    un.write_report(tmp_path / "un.txt", threads=1)
    un.write_report(tmp_path / "deux.txt", threads=2)
    assert (tmp_path / "un.txt").read_bytes() == (tmp_path / "deux.txt").read_bytes()


def cadre_etiquete(**colonnes):
    """SCORES with label columns before the loci, as pd.read_csv gives a matrix file."""
    return pd.concat([pd.DataFrame(colonnes), pd.DataFrame(SCORES, columns=["L1", "L2"])], axis=1)


IDS = [f"i{k}" for k in range(6)]


@pytest.mark.parametrize(
    "cadre, pop, notice",
    [
        (cadre_etiquete(id=IDS, pop=POPS), None, 'population column 2 "pop", identifier column 1 "id"'),
        (cadre_etiquete(sample=IDS, site=POPS), None, 'population column 2 "site", identifier column 1 "sample"'),
        (cadre_etiquete(plante=IDS, site=POPS), None, 'population column 2 "site", identifier column 1 "plante"'),
        (cadre_etiquete(site=POPS, individual=IDS), None, 'population column 1 "site", identifier column 2 "individual"'),
        (cadre_etiquete(ind=IDS, region=["x"] * 6, group=POPS), None, 'population column 3 "group", identifier column 1 "ind", other labels in columns 2'),
        (cadre_etiquete(id=IDS, lieu=POPS), "lieu", 'population column 2 "lieu"'),
        (cadre_etiquete(id=IDS, population=[1, 1, 1, 2, 2, 2]), None, 'population column 2 "population"'),
        (cadre_etiquete(id=IDS), POPS, 'identifier column 1 "id"'),
        (cadre_etiquete(id=IDS).assign(lieu=POPS), "lieu", 'population column 4 "lieu", identifier column 1 "id"'),
    ],
)
def test_cadre_avec_colonnes_etiquettes(cadre, pop, notice):
    attendu = raremark.rarefy(SCORES, pop=POPS)
    with pytest.warns(raremark.RaremarkWarning, match="label columns"):
        r = raremark.rarefy(cadre, pop=pop)
    assert notice in r.notices[0] and "the other 2 columns are the loci" in r.notices[0]
    np.testing.assert_array_equal(r.loci.iloc[:, 2:].to_numpy(), attendu.loci.iloc[:, 2:].to_numpy())
    assert list(r.loci["locus_name"]) == ["L1", "L2"]
    pd.testing.assert_series_equal(r.table["pb"], attendu.table["pb"])


def test_cadre_etiquete_populations_par_identifiant():
    # A Series indexed by the identifiers is matched with the identifier column.
    melangee = pd.Series(POPS, index=IDS).iloc[::-1]
    r = raremark.rarefy(cadre_etiquete(id=IDS), pop=melangee)
    pd.testing.assert_frame_equal(r.table, raremark.rarefy(SCORES, pop=POPS).table)
    with pytest.raises(raremark.InputError, match=r"missing .* at row 2 \(individual 'i1'\)"):
        raremark.rarefy(cadre_etiquete(id=IDS, pop=["a", None, "a", "b", "b", "b"]))


@pytest.mark.parametrize(
    "cadre, pop, morceau",
    [
        (cadre_etiquete(id=IDS, pop=POPS), "site", "pop 'site' names no column of the DataFrame (its columns: 'id', 'pop', 'L1', 'L2')"),
        (cadre_etiquete(id=IDS), None, "populations is needed"),
    ],
)
def test_cadre_etiquete_refuse(cadre, pop, morceau):
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(cadre, pop=pop)
    assert morceau in str(e.value)
