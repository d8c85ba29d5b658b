"""The summary and the comparisons of a result: the same tables as raremark-cli's --summary,
--pairs, --group-test and --group-curve, bit for bit, and the same refusals."""

import pickle
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest

import raremark
from conftest import EXEMPLES

ALPES = EXEMPLES / "alpes-matrice.csv"
# Two groups of four populations of the Alps: 70 assignments, an exact test.
GROUPES_ALPES = {"Aiguilles Rouges": "Nord", "Bérarde": "Nord", "Col du Lautaret": "Nord", "Écrins": "Nord",
                 "Gavarnie": "Sud", "Île-de-Sein": "Sud", "Lac d'Allos": "Sud", "Mont Aigoual": "Sud"}


@pytest.fixture(scope="module")
def alpes():
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        return raremark.rarefy(ALPES)


def sorties_du_cli(cli, entree, dossier, *options):
    """Runs raremark-cli with options whose FILE arguments are names in dossier; returns dossier."""
    subprocess.run([str(cli.programme), str(entree), *options], check=True, capture_output=True, cwd=dossier)
    return dossier


def csv_du_cli(chemin, cadre):
    """The CLI's CSV read by pandas as the data frame's columns are typed (a real column that holds
    whole numbers, such as individuals, stays real): reals parsed back to the same doubles, an empty
    field NaN (<NA> in a nullable Int64 column), names kept as text."""
    return pd.read_csv(chemin, float_precision="round_trip", keep_default_na=False, na_values=[""],
                       dtype={nom: t for nom, t in cadre.dtypes.items() if t.kind in "fO" or str(t) == "Int64"})


def identique_au_csv(cadre, chemin):
    pd.testing.assert_frame_equal(cadre, csv_du_cli(chemin, cadre), check_exact=True)


def ecrire_groupes(chemin, groupes):
    chemin.write_text("pop,group\n" + "".join(f'"{p}",{g}\n' for p, g in groupes.items()), encoding="utf-8")


def matrice_de_vingt_populations(chemin):
    """Twenty populations of six individuals: three groups of 7, 7 and 6 populations have over
    10^6 assignments, so their test is sampled."""
    rng = np.random.default_rng(17)
    with open(chemin, "w", encoding="utf-8") as f:
        f.write("individual,population," + ",".join(f"L{i}" for i in range(30)) + "\n")
        for k in range(120):
            f.write(f"i{k},P{k % 20}," + ",".join(str(v) for v in rng.integers(0, 2, 30)) + "\n")
    return {f"P{p}": "abc"[p % 3] for p in range(20)}


@pytest.mark.parametrize("exemple", ["aflp60.txt", "alpes-matrice.csv"])
@pytest.mark.parametrize("quoi, option", [("summary", "--summary"), ("pairs", "--pairs")])
def test_resume_et_paires_identiques_au_cli(cli, tmp_path, exemple, quoi, option):
    sorties_du_cli(cli, EXEMPLES / exemple, tmp_path, option, "sortie.csv")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        r = raremark.rarefy(EXEMPLES / exemple)
    cadre = r.summary if quoi == "summary" else r.compare_pairs()
    identique_au_csv(cadre, tmp_path / "sortie.csv")
    assert (r.summary if quoi == "summary" else r.compare_pairs()) is cadre  # computed once


@pytest.mark.parametrize("format, fichier, digits", [("markdown", "x.md", 3), ("latex", "x.tex", 3), ("markdown", "x.md", 0),
                                                     ("latex", "x.tex", 7)])
def test_texte_du_resume_identique_au_cli(cli, tmp_path, alpes, format, fichier, digits):
    sorties_du_cli(cli, ALPES, tmp_path, "--summary", fichier, "--digits", str(digits))
    texte = alpes.summary_text(format, digits=digits) if digits != 3 else alpes.summary_text(format)
    assert texte.encode("utf-8") == (tmp_path / fichier).read_bytes()


def test_ligne_de_l_ensemble_sans_population(alpes):
    # The pooled row has no population number nor private bands: <NA>, the columns staying whole.
    resume = alpes.summary
    assert str(resume["population"].dtype) == "Int64" and str(resume["private_bands"].dtype) == "Int64"
    tous = resume.iloc[-1]
    assert tous["population_name"] == "All" and tous["population"] is pd.NA and tous["private_bands"] is pd.NA
    assert resume["population"].iloc[:-1].tolist() == list(range(1, 9))


@pytest.mark.parametrize("curves", [False, True])
@pytest.mark.parametrize("forme", ["dict", "Series", "DataFrame", "path"])
def test_test_exact_des_groupes_identique_au_cli(cli, tmp_path, forme, curves):
    table = tmp_path / "groupes.csv"
    ecrire_groupes(table, GROUPES_ALPES)
    sorties_du_cli(cli, ALPES, tmp_path, "--groups", "groupes.csv", "--group-test", "test.csv", "--group-curve", "courbe.csv")
    groupes = {"dict": GROUPES_ALPES, "Series": pd.Series(GROUPES_ALPES),
               "DataFrame": pd.DataFrame({"population": list(GROUPES_ALPES), "group": list(GROUPES_ALPES.values())}),
               "path": table}[forme]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        r = raremark.rarefy(ALPES, curves=curves).compare_groups(groupes)
    identique_au_csv(r.test, tmp_path / "test.csv")
    identique_au_csv(r.curve, tmp_path / "courbe.csv")
    assert set(r.test["method"]) == {"exact"} and r.test["seed"].isna().all()


def test_test_tire_des_groupes_identique_au_cli(cli, tmp_path):
    # A seed above 2^53 stays itself in the seed column.
    groupes = matrice_de_vingt_populations(tmp_path / "vingt.csv")
    ecrire_groupes(tmp_path / "groupes.csv", groupes)
    graine = 2**63 - 25
    sorties_du_cli(cli, tmp_path / "vingt.csv", tmp_path, "--groups", "groupes.csv", "--group-test", "test.csv",
                   "--group-curve", "courbe.csv", "--permutations", "999", "--seed", str(graine))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        r = raremark.rarefy(tmp_path / "vingt.csv").compare_groups(groupes, permutations=999, seed=graine)
    identique_au_csv(r.test, tmp_path / "test.csv")
    identique_au_csv(r.curve, tmp_path / "courbe.csv")
    assert set(r.test["method"]) != {"exact"} and r.test["seed"].tolist() == [graine] * len(r.test)
    assert (r.test["permutations"] == 999).all()


def test_avis_des_groupes_en_avertissements(alpes):
    # A group of a single population is told, as a notice and a warning.
    seule = {**GROUPES_ALPES, "Mont Aigoual": "Seule"}
    with pytest.warns(raremark.RaremarkWarning) as avertis:
        r = alpes.compare_groups(seule)
    assert r.notices and [str(a.message) for a in avertis] == r.notices
    assert any("Mont Aigoual" in n or "Seule" in n for n in r.notices)


@pytest.mark.parametrize(
    "groupes, ligne, nom",
    [
        ({**GROUPES_ALPES, "Chamonix": "Nord"}, 10, "Chamonix"),
        (pd.Series({"Chamonix": "Nord", **GROUPES_ALPES}), 2, "Chamonix"),
        ("fichier", 4, "Chamonix"),
    ],
)
def test_population_inconnue_refusee_avec_sa_ligne(tmp_path, alpes, groupes, ligne, nom):
    if isinstance(groupes, str):
        groupes = tmp_path / "groupes.csv"
        ecrire_groupes(groupes, dict(list(GROUPES_ALPES.items())[:2] + [("Chamonix", "Nord")] + list(GROUPES_ALPES.items())[2:]))
    with pytest.raises(raremark.InputError) as e:
        alpes.compare_groups(groupes)
    assert f'"{nom}"' in str(e.value) and f"Line {ligne}," in str(e.value)
    assert (e.value.kind, e.value.line) == ("data_refused", ligne)
    assert e.value.path == ("" if isinstance(groupes, (dict, pd.Series)) else str(groupes))


@pytest.mark.parametrize(
    "appel, classe, morceau",
    [
        (lambda r: r.compare_groups(GROUPES_ALPES, seed=-1), raremark.InputError, "seed must be a whole number from 0 to 9223372036854775807, not -1"),
        (lambda r: r.compare_groups(GROUPES_ALPES, seed=2**63), raremark.InputError, "not 9223372036854775808"),
        (lambda r: r.compare_groups(GROUPES_ALPES, seed=1.0), raremark.ArgumentTypeError, "not float 1.0"),
        (lambda r: r.compare_groups(GROUPES_ALPES, permutations=0), raremark.InputError, "permutations must be a whole number from 1"),
        (lambda r: r.compare_groups(GROUPES_ALPES, permutations=True), raremark.ArgumentTypeError, "not bool True"),
        (lambda r: r.compare_groups(["Nord", "Sud"]), raremark.ArgumentTypeError, "groups must be a dict"),
        (lambda r: r.compare_groups(pd.DataFrame({"pop": ["a"], "groupe": ["b"]})), raremark.InputError, "one column group"),
        (lambda r: r.summary_text("html"), raremark.InputError, "format must be \"markdown\" or \"latex\", not 'html'"),
        (lambda r: r.summary_text(digits=16), raremark.InputError, "digits must be a whole number from 0 to 15, not 16"),
    ],
)
def test_arguments_refuses(alpes, appel, classe, morceau):
    with pytest.raises(classe) as e:
        appel(alpes)
    assert morceau in str(e.value)


def test_p_d_une_paire_selon_scipy(alpes):
    # Wilcoxon's signed-rank test of the per-locus differences of pb, by an independent program.
    stats = pytest.importorskip("scipy.stats")
    paires = alpes.compare_pairs()
    for _, paire in paires[paires["figure"] == "pb"].head(3).iterrows():
        d = alpes.loci[paire["name_a"]].to_numpy() - alpes.loci[paire["name_b"]].to_numpy()
        attendu = stats.wilcoxon(d, zero_method="wilcox", correction=True, mode="approx").pvalue
        assert paire["method"] == "normal"
        assert paire["p"] == pytest.approx(attendu, rel=1e-9)


def test_apres_pickle(alpes):
    # Pickle keeps what was computed and the data set, from which the pairs are computed again;
    # the curves stay in the process that made them.
    resume = alpes.summary
    copie = pickle.loads(pickle.dumps(alpes))
    pd.testing.assert_frame_equal(copie.summary, resume)
    pd.testing.assert_frame_equal(copie.compare_pairs(), alpes.compare_pairs())
    with pytest.raises(raremark.InputError, match="pickle"):
        copie.compare_groups(GROUPES_ALPES)


def test_sans_pandas_entiers_masques(monkeypatch):
    # Without pandas the empty whole-number fields are masked in a NumPy masked array.
    monkeypatch.setattr(raremark, "_pd", None)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", raremark.RaremarkWarning)
        resume = raremark.rarefy(ALPES).summary
    population = resume["population"]
    assert isinstance(population, np.ma.MaskedArray) and population.dtype == np.int64
    assert np.ma.getmaskarray(population).tolist() == [False] * 8 + [True]


def test_erreur_du_moteur_avec_ses_attributs(tmp_path):
    # Every error of the engine tells its kind, file, line and column, the rarefaction's too.
    chemin = tmp_path / "faux.txt"
    chemin.write_text("2 2 3\n5 5\n1 2\n7 1\n")
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(chemin)
    assert (e.value.kind, e.value.path, e.value.line) == ("data_refused", str(chemin), 4)
    assert raremark.InputError("argument").line is None
