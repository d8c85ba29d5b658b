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
    r = raremark.rarefy(EXEMPLES / exemple, n=int(options[1]) if options else None)
    identiques(r.table, attendu["table"])
    identiques(r.curve, attendu["curve"])
    identiques(r.loci, attendu["loci"])


def test_rapport_dart_avec_table_des_populations(cli, tmp_path):
    # A DArT report reads with a population table, as raremark-cli --populations reads it.
    donnees = EXEMPLES.parent / "tests" / "donnees"
    table = donnees / "populations.csv"
    attendu = cli(donnees / "dart.csv", tmp_path, "--populations", str(table))
    r = raremark.rarefy(donnees / "dart.csv", populations=table)
    identiques(r.table, attendu["table"])
    identiques(r.loci, attendu["loci"])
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
    resultats = [raremark.rarefy(donnees, pops, n) for donnees, pops in ((chemin, None), (cadre, populations), (entiers, populations))]
    for r in resultats:
        identiques(r.table, attendu["table"])
        identiques(r.curve, attendu["curve"])
        identiques(r.loci.assign(locus_name=[noms[i - 1] for i in r.loci["locus"]]), attendu["loci"])
    assert resultats[1].notices == resultats[0].notices


def test_loci_gardes_et_notices():
    scores, populations = matrice_aleatoire(4, manquants=0.2)
    r = raremark.rarefy(scores, populations, n=8)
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
        (lambda d: raremark.rarefy(np.array([[0, 2], [1, 0]]), ["a", "b"]), 'The score "2" at row 1, column 2'),
        (lambda d: raremark.rarefy(np.zeros((3, 2)), ["a", "b"]), "populations has 2 values but the scores have 3 rows"),
        (lambda d: raremark.rarefy(np.zeros((4, 2)), ["a", "a", "b", "b"], n=3), "The rarefaction size 3 is larger than population"),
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
        raremark.rarefy(scores, populations)
        pendant = len(battements) - avant
    finally:
        fini.set()
        t.join()
    assert pendant > 10
