import csv
import io
import math
import subprocess
import threading

import numpy as np
import pandas as pd
import pytest

import raremark
from conftest import EXEMPLES


def lignes_csv(texte):
    """The CSV's rows as read by Python: numbers parsed back to the same doubles (to_chars writes
    the shortest text that reads back exactly), empty fields as NaN."""
    lignes = list(csv.reader(io.StringIO(texte)))
    return lignes[0], lignes[1:]


def identiques(cadre, texte):
    """Every value of the data frame equals the CSV's, bit for bit (NaN where the field is empty)."""
    entete, lignes = lignes_csv(texte)
    assert list(cadre.columns) == entete
    assert len(cadre) == len(lignes)
    for c, nom in enumerate(entete):
        colonne = cadre[nom].tolist()
        for k, ligne in enumerate(lignes):
            attendu, obtenu = ligne[c], colonne[k]
            if isinstance(obtenu, str):
                assert obtenu == attendu, (nom, k)
            elif attendu == "":
                assert math.isnan(obtenu), (nom, k)
            else:
                assert float(obtenu) == float(attendu) and type(obtenu) is not bool, (nom, k, obtenu, attendu)


def loci_du_cli(r):
    """The loci table with the CLI's column names: popK for the K-th population of the table."""
    noms = list(r.table["population_name"])
    assert list(r.loci.columns) == ["locus", "locus_name", *noms]
    return r.loci.set_axis(["locus", "locus_name", *[f"pop{k + 1}" for k in range(len(noms))]], axis=1)


def matrice_aleatoire(graine, individus=60, loci=40, manquants=0.08):
    rng = np.random.default_rng(graine)
    scores = rng.integers(0, 2, size=(individus, loci)).astype(np.float64)
    scores[rng.random(scores.shape) < manquants] = np.nan
    populations = [f"pop {chr(65 + k % 4)}" for k in range(individus)]
    rng.shuffle(populations)
    return scores, populations


def ecrire_matrice(chemin, scores, populations, noms_loci):
    with open(chemin, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["individual", "population", *noms_loci])
        for k, ligne in enumerate(scores):
            w.writerow([f"ind{k + 1}", populations[k], *["NA" if np.isnan(v) else int(v) for v in ligne]])


@pytest.mark.parametrize("exemple, options", [("aflp60.txt", ()), ("alpes-matrice.csv", ()), ("alpes-matrice.csv", ("--size", "6"))])
def test_valeurs_des_exemples_identiques_au_cli(cli, tmp_path, exemple, options):
    attendu = cli(EXEMPLES / exemple, tmp_path, *options)
    r = raremark.rarefy(EXEMPLES / exemple, n=int(options[1]) if options else None, curves=True)
    identiques(r.table, attendu["table"])
    identiques(r.curve, attendu["curve"])
    identiques(loci_du_cli(r), attendu["loci"])


def test_rapport_dart_avec_table_des_populations(cli, tmp_path):
    # A DArT report reads with a population table, as raremark-cli --populations reads it.
    donnees = EXEMPLES.parent / "tests" / "donnees"
    table = donnees / "populations.csv"
    attendu = cli(donnees / "dart.csv", tmp_path, "--populations", str(table))
    r = raremark.rarefy(donnees / "dart.csv", pop=table)
    identiques(r.table, attendu["table"])
    identiques(loci_du_cli(r), attendu["loci"])
    with pytest.raises(raremark.InputError, match="populations"):
        raremark.rarefy(donnees / "dart.csv")


@pytest.mark.parametrize("graine, n, manquants", [(1, None, 0.005), (2, 9, 0.08), (3, 12, 0.08)])
def test_matrice_en_memoire_identique_au_cli(cli, tmp_path, graine, n, manquants):
    scores, populations = matrice_aleatoire(graine, manquants=manquants)
    noms = [f"L{i + 1}" for i in range(scores.shape[1])]
    chemin = tmp_path / "matrice.csv"
    ecrire_matrice(chemin, scores, populations, noms)
    attendu = cli(chemin, tmp_path, *(("--size", str(n)) if n else ()))
    cadre = pd.DataFrame(scores, columns=noms)
    # The same scores as a float DataFrame, a Fortran-ordered int8 array (-1 missing, loci named by
    # number) and the file itself.
    entiers = np.asfortranarray(np.where(np.isnan(scores), -1, scores).astype(np.int8))
    resultats = [raremark.rarefy(donnees, pop=pops, n=n, curves=True) for donnees, pops in ((chemin, None), (cadre, populations), (entiers, populations))]
    for r in resultats:
        identiques(r.table, attendu["table"])
        identiques(r.curve, attendu["curve"])
        identiques(loci_du_cli(r).assign(locus_name=[noms[i - 1] for i in r.loci["locus"]]), attendu["loci"])
    # The file's reading may say first how it read the file.
    assert [n for n in resultats[0].notices if not n.startswith("Read as")] == resultats[1].notices


def test_loci_gardes_et_notices():
    scores, populations = matrice_aleatoire(4, manquants=0.2)
    r = raremark.rarefy(scores, pop=populations, n=8)
    pops = sorted(set(populations), key=populations.index)
    # Scored individuals per population and locus, counted here independently of the engine.
    scores_par_pop = np.array([(~np.isnan(scores[[p == q for p in populations]])).sum(axis=0) for q in pops])
    for ligne in r.kept.itertuples():
        assert ligne.loci_kept == int((scores_par_pop.min(axis=0) >= ligne.n).sum())
    laisses = int((scores_par_pop.min(axis=0) < r.n).sum())
    assert len(r.loci) == scores.shape[1] - laisses
    assert (laisses > 0) == (len(r.notices) > 0)
    assert list(r.kept.columns) == ["n", "loci_kept", "limiting_population"]


def test_rapport_identique_au_cli(cli, tmp_path):
    rapport = tmp_path / "rapport.txt"
    r = raremark.rarefy(EXEMPLES / "aflp60.txt")
    r.write_report(rapport)
    r.write_report(rapport)
    attendu = (EXEMPLES / "aflp60-report.txt").read_bytes()
    assert rapport.read_bytes() == attendu + attendu


@pytest.mark.parametrize(
    "appel, morceau",
    [
        (lambda d: raremark.rarefy(d / "absent.txt"), "absent.txt"),
        (lambda d: raremark.rarefy(np.array([[0, 2], [1, 0]]), pop=["a", "b"]), 'The score "2" at row 1, column 2'),
        (lambda d: raremark.rarefy(np.zeros((3, 2)), pop=["a", "b"]), "populations has 2 values but the scores have 3 rows"),
        (lambda d: raremark.rarefy(np.zeros((4, 2)), pop=["a", "a", "b", "b"], n=3), "The rarefaction size 3 is larger than population"),
        (lambda d: raremark.rarefy(np.zeros((4, 2))), "populations is needed"),
        (lambda d: raremark.rarefy(EXEMPLES / "aflp60.txt", n=0), "at least 1"),
        (lambda d: raremark.rarefy(EXEMPLES / "aflp60.txt").write_report(d / "no" / "such" / "folder.txt"), "folder.txt"),
    ],
)
def test_erreurs(tmp_path, appel, morceau):
    with pytest.raises(raremark.InputError) as e:
        appel(tmp_path)
    assert isinstance(e.value, ValueError)
    assert morceau in str(e.value)


def test_fichier_errone_message_du_moteur(tmp_path):
    chemin = tmp_path / "faux.txt"
    chemin.write_text("2 2 3\n5 5\n1 2\n7 1\n")
    with pytest.raises(raremark.InputError, match=r"line 4 of .*faux\.txt"):
        raremark.rarefy(chemin)


def test_gil_libere_pendant_le_calcul():
    # Another thread runs while a large matrix is computed: the GIL is released.
    rng = np.random.default_rng(5)
    scores = rng.integers(0, 2, size=(1000, 50000)).astype(np.int8)
    populations = [k % 8 for k in range(1000)]
    battements = []
    fini = threading.Event()

    def compter():
        while not fini.is_set():
            battements.append(1)
            fini.wait(0.001)

    t = threading.Thread(target=compter)
    t.start()
    try:
        avant = len(battements)
        raremark.rarefy(scores, pop=populations, curves=True)
        pendant = len(battements) - avant
    finally:
        fini.set()
        t.join()
    assert pendant > 10


def cadre_de(scores, **options):
    """The scores as a DataFrame whose loci are named as an array's, by number from 1."""
    return pd.DataFrame(scores, columns=[str(i + 1) for i in range(scores.shape[1])], **options)


def tables_egales(r, attendu):
    for nom in ("table", "curve", "loci", "kept"):
        pd.testing.assert_frame_equal(getattr(r, nom), getattr(attendu, nom))


@pytest.mark.parametrize("genre", [bool, np.uint8, np.uint16, np.uint32, np.uint64, np.int8, np.int16, np.int32, np.int64, np.float32])
def test_toute_largeur_entiere_et_booleens_lus_en_0_et_1(genre):
    # 0 is a score in every type (an unsigned type's smallest value is no missing code).
    scores, populations = matrice_aleatoire(6, manquants=0)
    tables_egales(raremark.rarefy(scores.astype(genre), pop=populations), raremark.rarefy(scores, pop=populations))


@pytest.mark.parametrize("genre", ["Int8", "Int64", "Float32", "boolean"])
def test_types_pandas_a_valeurs_manquantes(genre):
    # pandas' nullable types, pd.NA missing, as the same scores with NaN.
    scores, populations = matrice_aleatoire(7, manquants=0.05)
    tables_egales(raremark.rarefy(cadre_de(scores).astype(genre), pop=populations), raremark.rarefy(scores, pop=populations))


def test_series_des_populations_alignee_par_index():
    scores, populations = matrice_aleatoire(8, manquants=0.05)
    ids = [f"ind{k + 1}" for k in range(len(populations))]
    attendu = raremark.rarefy(scores, pop=populations)
    cadre = cadre_de(scores, index=ids)
    melangee = pd.Series(populations, index=ids).sample(frac=1, random_state=1)
    de_trop = pd.concat([melangee, pd.Series(["pop Z", "pop A"], index=["x1", "x2"])])
    numeros = pd.Series(populations).sample(frac=1, random_state=2)  # an array's rows are numbered 0 .. n-1
    # A slice of a DataFrame keeps its row labels: a RangeIndex from 5.
    tranche = cadre_de(np.vstack([np.zeros((5, scores.shape[1])), scores])).iloc[5:]
    decalee = pd.Series(populations, index=range(5, 5 + len(populations))).sample(frac=1, random_state=3)
    for donnees, pops in ((cadre, melangee), (cadre, dict(melangee)), (scores, numeros), (tranche, decalee), (cadre, de_trop)):
        r = raremark.rarefy(donnees, pop=pops)
        tables_egales(r, attendu)
    assert "2 of the 62 individuals of populations are not in the matrix in memory" in r.notices


@pytest.mark.parametrize(
    "donnees, pops, morceau",
    [
        (pd.DataFrame(np.zeros((3, 2)), index=["a", "b", "c"]), pd.Series(["p", "q"], index=["c", "a"]),
         "populations (a Series) has no entry for 1 individual of the scores, matched by index: 'b'"),
        (np.zeros((2, 2)), pd.Series(["p", "q"], index=["a", "b"]),
         "populations (a Series) has no entry for 2 individuals of the scores, matched by index: 0, 1 (an array's rows are numbered from 0"),
        (pd.DataFrame(np.zeros((2, 2)), index=["a", "b"]), pd.Series(["p", "q", "r"], index=["a", "b", "a"]),
         "The index of populations names an individual twice: 'a'"),
        (pd.DataFrame(np.zeros((2, 2)), index=["a", "a"]), pd.Series(["p", "q"], index=["a", "b"]),
         "The scores' index names an individual twice: 'a'"),
    ],
)
def test_series_des_populations_refusee_sans_correspondance(donnees, pops, morceau):
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(donnees, pop=pops)
    assert morceau in str(e.value)


@pytest.mark.parametrize(
    "pops, morceau",
    [
        (["a", None, "b", "a"], "populations is missing (None, NaN or NA) at row 2"),
        (["a", pd.NA, "b", pd.NA], "populations is missing (None, NaN or NA) at rows 2 and 4"),
        (np.array([1.0, 2.0, np.nan, 1.0], dtype=np.float32), "at row 3"),
        ([np.float32("nan"), "a", "b", "a"], "at row 1"),
        (["a", "b", float("nan"), "a"], "at row 3"),
        (pd.Categorical(["a", None, "b", "a"]), "at row 2"),
        (pd.Series(["a", "b", None, "a"], dtype="string"), "at row 3"),
        (pd.Series(["a", "b", "a", None], index=["w", "x", "y", "z"]), "at row 4 (individual 'z')"),
        (["a", "b", "", "a"], "populations is empty at row 3"),
    ],
)
def test_population_manquante_refusee_en_nommant_les_lignes(pops, morceau):
    donnees = np.array([[0, 1], [1, 0], [1, 1], [0, 0]])
    if isinstance(pops, pd.Series) and not isinstance(pops.index, pd.RangeIndex):
        donnees = pd.DataFrame(donnees, index=pops.index)
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(donnees, pop=pops)
    assert morceau in str(e.value)


def test_population_manquante_refusee_sans_pandas(monkeypatch):
    monkeypatch.setattr(raremark, "_pd", None)
    donnees = np.array([[0, 1], [1, 0], [1, 1], [0, 0]])
    for pops, ligne in (([np.float32("nan"), "a", "b", "a"], 1), (["a", "b", np.float64("nan"), "a"], 3), (["a", None, "b", "a"], 2)):
        with pytest.raises(raremark.InputError, match=f"populations is missing .* at row {ligne}:"):
            raremark.rarefy(donnees, pop=pops)


@pytest.mark.parametrize(
    "donnees, pops, morceau",
    [
        (np.zeros((0, 3)), [], "have no rows: there is no individual to rarefy"),
        (pd.DataFrame(columns=["L1", "L2"], dtype=float), [], "have no rows: there is no individual to rarefy"),
        (np.zeros((3, 0)), ["a", "a", "b"], "have no columns: there is no locus to rarefy"),
    ],
)
def test_aucun_individu_ou_aucun_locus_refuse(donnees, pops, morceau):
    with pytest.raises(raremark.InputError) as e:
        raremark.rarefy(donnees, pop=pops)
    assert morceau in str(e.value)


def test_chemin_avec_octet_nul_refuse(tmp_path):
    # The part before the NUL is a readable file: it must not be read in place of the one named.
    (tmp_path / "ref.txt").write_bytes((EXEMPLES / "aflp60.txt").read_bytes())
    nul = str(tmp_path / "ref.txt") + "\0.csv"
    r = raremark.rarefy(tmp_path / "ref.txt")
    for appel in (lambda: raremark.rarefy(nul), lambda: raremark.rarefy(tmp_path / "ref.txt", pop=nul), lambda: r.write_report(nul)):
        with pytest.raises(raremark.InputError, match=r"holds a NUL byte"):
            appel()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["ref.txt"]
