#!/usr/bin/env python3
"""The descriptors of a Table 1, computed exactly, against Raremark's CSV.

usage: oracle_resume.py COUNTS CSV

COUNTS: "P L n", then the P sample sizes N_j (decimal texts), then one line per locus of P pairs
"x m" (individuals with the band, missing scores). CSV: Raremark's descriptors of those counts.
Rational quantities (Zhivotovsky's q, the rarefied probabilities) are exact fractions; logarithms
and square roots are taken with 60 significant digits. Every real of the CSV must be within 1e-12
(relative) of its exact value, every whole number and every empty cell the same. Prints the largest
relative error of each column; exits 1 on any difference.

Written apart from the engine: from the definitions (beta functions through the gamma function's
half-integer values, binomial coefficients), not from Raremark's reductions of them.
"""

import csv
import math
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
TOLERANCE = Decimal("1e-12")


def dec(f):
    return Decimal(f.numerator) / Decimal(f.denominator)


def gamma_half(k2):
    """Gamma(k2 / 2) / sqrt(pi)^(k2 odd), exact: Gamma(1/2) = sqrt(pi), Gamma(a + 1) = a Gamma(a)."""
    if k2 % 2 == 0:
        return Fraction(math.factorial(k2 // 2 - 1))
    g = Fraction(1)
    a = Fraction(1, 2)
    while a < Fraction(k2, 2):
        g *= a
        a += 1
    return g


def beta_ratio(a2, b2, c2, d2):
    """B(a2/2, b2/2) / B(c2/2, d2/2) for half-integer arguments whose sqrt(pi) factors cancel."""
    num = gamma_half(a2) * gamma_half(b2) / gamma_half(a2 + b2)
    den = gamma_half(c2) * gamma_half(d2) / gamma_half(c2 + d2)
    return num / den


def shannon(x, N):
    s = Decimal(0)
    for a in (x, N - x):
        if a != 0:
            p = dec(Fraction(a) / N)
            s -= p * p.ln()
    return s


def zhivotovsky(x, N):
    n0 = N - x
    q = beta_ratio(2 * n0 + 2, 2 * x + 2, 2 * n0 + 1, 2 * x + 2)
    q2 = beta_ratio(2 * n0 + 3, 2 * x + 2, 2 * n0 + 1, 2 * x + 2)
    return dec(2 * q * (1 - q) + 2 * (q2 - q * q))


def lynch_milligan(x, N):
    n0 = N - x
    xb = Fraction(n0) / N
    var_xb = xb * (1 - xb) / N
    q = dec(xb).sqrt() / dec(1 - var_xb / (8 * xb * xb))
    var_q = dec((1 - xb) / (4 * N))
    return 2 * q * (1 - q) + 2 * var_q


def absence(N, a, n):
    """C(a, n) / C(N, n) for a real N: prod over k < n of (a - k) / (N - k); 0 when a < n."""
    r = Fraction(1)
    for k in range(n):
        if a - k <= 0:
            return Fraction(0)
        r *= Fraction(a - k) / (N - k)
    return r


def moyenne_erreur(valeurs):
    if not valeurs:
        return None, None
    L = len(valeurs)
    m = sum(valeurs, Decimal(0)) / L
    if L < 2:
        return m, None
    v = sum(((a - m) ** 2 for a in valeurs), Decimal(0)) / (L - 1)
    return m, (v / L).sqrt()


def lire(chemin):
    with open(chemin) as f:
        mots = f.read().split()
    P, L, n = int(mots[0]), int(mots[1]), int(mots[2])
    tailles = [Fraction(Decimal(w)) for w in mots[3:3 + P]]
    k = 3 + P
    loci = []
    for _ in range(L):
        loci.append([(int(mots[k + 2 * j]), int(mots[k + 2 * j + 1])) for j in range(P)])
        k += 2 * P
    return P, L, n, tailles, loci


def attendu(P, L, n, tailles, loci):
    """The rows: {column: value}, a value None for an empty cell."""
    garde = [all(tailles[j] - loci[i][j][1] >= n for j in range(P)) for i in range(L)]
    lignes = []
    rangs = list(range(P)) + [None]
    for j in rangs:
        if j is None:
            base = sum(tailles, Fraction(0))
            cellules = [(sum(c[0] for c in loc), sum(c[1] for c in loc)) for loc in loci]
        else:
            base = tailles[j]
            cellules = [loc[j] for loc in loci]
        r = {"individuals": dec(base)}
        scores = [(x, base - m) for (x, m) in cellules]
        notes = [(x, N) for (x, N) in scores if N >= 1]
        r["loci"] = len(notes)
        r["bands"] = sum(1 for x, _ in notes if x >= 1)
        r["plp"] = dec(Fraction(sum(1 for x, N in notes if 0 < x < N), len(notes))) if notes else None
        if j is None:
            r["private_bands"] = None
        else:
            r["private_bands"] = sum(1 for i in range(L) if loci[i][j][0] >= 1 and
                                     all(loci[i][k][0] == 0 for k in range(P) if k != j))
        r["shannon"], r["shannon_se"] = moyenne_erreur([shannon(x, N) for x, N in notes])
        r["hj_bayes"], r["hj_bayes_se"] = moyenne_erreur([zhivotovsky(x, N) for x, N in notes])
        lm = [lynch_milligan(x, N) for x, N in notes if N - x >= 4]
        r["hj_lm"], r["hj_lm_se"] = moyenne_erreur(lm)
        r["hj_lm_loci"] = len(lm)
        r["n"] = n
        r["loci_n"] = sum(garde)
        kept = [i for i in range(L) if garde[i]]
        presences = [1 - absence(scores[i][1], scores[i][1] - scores[i][0], n) for i in kept]
        r["bands_n"] = dec(sum(presences, Fraction(0)))
        pb = [dec(1 - absence(scores[i][1], scores[i][1] - scores[i][0], n) + 1 - absence(scores[i][1], scores[i][0], n))
              for i in kept]
        r["pb"], r["pb_se"] = moyenne_erreur(pb)
        if j is None:
            r["private"] = None
        else:
            total = Fraction(0)
            for i in kept:
                t = 1 - absence(tailles[j] - loci[i][j][1], tailles[j] - loci[i][j][1] - loci[i][j][0], n)
                for k in range(P):
                    if k != j:
                        Nk = tailles[k] - loci[i][k][1]
                        t *= absence(Nk, Nk - loci[i][k][0], n)
                total += t
            r["private"] = dec(total)
        lignes.append(r)
    return lignes


ENTIERS = {"loci", "bands", "private_bands", "hj_lm_loci", "n", "loci_n"}


def main():
    P, L, n, tailles, loci = lire(sys.argv[1])
    with open(sys.argv[2], newline="") as f:
        lu = list(csv.DictReader(f))
    exacts = attendu(P, L, n, tailles, loci)
    echecs = []
    pires = {}
    if len(lu) != len(exacts):
        echecs.append(f"{len(lu)} rows, expected {len(exacts)}")
    for ligne, exact in zip(lu, exacts):
        nom = ligne["population_name"]
        for col, e in exact.items():
            texte = ligne[col]
            if e is None or texte == "":
                if not (e is None and texte == ""):
                    echecs.append(f"{nom} {col}: {texte!r}, expected {e}")
                continue
            if col in ENTIERS:
                if int(texte) != e:
                    echecs.append(f"{nom} {col}: {texte}, expected {e}")
                continue
            a = Decimal(texte)
            erreur = abs(a - e) / abs(e) if e != 0 else abs(a)
            pires[col] = max(pires.get(col, Decimal(0)), erreur)
            if erreur > TOLERANCE:
                echecs.append(f"{nom} {col}: {texte}, exact {e:.20e}, relative error {erreur:.3e}")
    for col, e in pires.items():
        print(f"{col}: largest relative error {e:.3e}")
    for e in echecs:
        print("FAIL " + e)
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
