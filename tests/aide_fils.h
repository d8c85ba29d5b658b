#pragma once
// What the tests of the threaded computations share: the thread count of one test, and a 0/1
// matrix with missing scores.

#include "Parallele.h"
#include "Rarefaction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Runs a test with the thread count and the work per thread it sets, and restores both.
class FilsDuTest {
public:
    FilsDuTest(std::size_t fils, std::size_t travail)
    {
        FixerFils(fils);
        FixerTravailParFil(travail);
    }
    ~FilsDuTest()
    {
        FixerFils(0);
        FixerTravailParFil(0);
    }
    FilsDuTest(const FilsDuTest&) = delete;
    FilsDuTest& operator=(const FilsDuTest&) = delete;
};

// A 0/1 matrix of L loci and P populations of 6 individuals, with about one score in six missing.
inline std::string matriceAvecManquants(std::mt19937_64& alea, int L, int P)
{
    std::string t = "id,pop";
    for (int i = 1; i <= L; ++i)
        t += ",L" + std::to_string(i);
    t += "\n";
    for (int j = 0; j < P; ++j)
        for (int k = 0; k < 6; ++k) {
            t += std::to_string(j * 6 + k);
            t += ",p";
            t += std::to_string(j);
            for (int i = 0; i < L; ++i)
                t += alea() % 6 == 0 ? ",NA" : alea() % 2 == 0 ? ",1" : ",0";
            t += "\n";
        }
    return t;
}

// A data set of a table of shapes: its text and, for a matrix, the rarefaction size chosen.
struct CasParallele {
    const char* nom;
    std::string texte;
    std::int32_t n = 0;
};

// Checks that the figures of every case, as bits, are those of one thread with two and three
// threads, each given the smallest jobs.
inline void memesBitsQuelQueSoitLeNombreDeFils(const std::vector<CasParallele>& cas,
                                              const std::function<std::vector<std::uint64_t>(const CasParallele&)>& figures)
{
    for (const CasParallele& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::uint64_t> seul;
        {
            const FilsDuTest fils(1, 0);
            seul = figures(c);
        }
        for (const std::size_t nb : {2u, 3u}) {
            const FilsDuTest fils(nb, 1);
            EXPECT_TRUE(figures(c) == seul) << nb << " threads: not the figures of one thread";
        }
    }
}
