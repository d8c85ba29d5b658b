#pragma once
// The comparisons of a data set already analysed, for a front end that shows them or hands them
// on as data frames: every pair of populations (ComparaisonPaires.h), and groups of populations
// with their test and their private bands (TestGroupes.h, BandesPriveesGroupes.h); and their CSV
// files.

#include "BandesPriveesGroupes.h"
#include "CommandeEcriture.h"
#include "ComparaisonPaires.h"
#include "Groupes.h"
#include "Issue.h"
#include "Tableaux.h"
#include "TestGroupes.h"

#include <string>
#include <vector>

struct ResultatPaires {
    std::vector<LignePaire> lignes;
    Tableau tableau; // the CSV's columns
};

// Every pair of donnees' populations at its n. Progression may ask to stop (an Annulee error).
Issue<ResultatPaires> CommandePaires(const DonneesAnalyse& donnees, const Progression& progression = {});

// Where the groups come from: the groups table at chemin (tableDesPopulations: the group column of
// the population table that gave a matrix its populations), or, with no path, the group of each
// population by name, as a data frame holds them: populations[k] in groupes[k], row k + 1 of a
// table named nom in messages, checked as a file's rows are (every population once, none unknown,
// no empty cell).
struct SourceGroupes {
    std::string chemin;
    bool tableDesPopulations = false;
    std::vector<std::string> populations, groupes;
    std::string nom = "groups";

    static SourceGroupes Fichier(std::string chemin, bool tableDesPopulations = false)
    {
        SourceGroupes s;
        s.chemin = std::move(chemin);
        s.tableDesPopulations = tableDesPopulations;
        return s;
    }
    static SourceGroupes EnMemoire(std::vector<std::string> populations, std::vector<std::string> groupes, std::string nom = "groups")
    {
        SourceGroupes s;
        s.populations = std::move(populations);
        s.groupes = std::move(groupes);
        s.nom = std::move(nom);
        return s;
    }
};

struct ResultatGroupes {
    Groupes groupes;
    ResultatTestGroupes test;
    CourbesPriveesGroupes prives;
    Tableau tableauTest, tableauCourbe; // the CSV's columns of --group-test and --group-curve
};

// The groups of donnees' populations, the test of each figure from table (its table or whole
// curves at n) and each group's private bands at every size. The notices: a group of a single
// population, a smallest p above 0.05. Options.graine goes up to 2^63 - 1 (the tables' whole
// numbers); a larger seed is refused.
Issue<ResultatGroupes> CommandeGroupes(const DonneesAnalyse& donnees, const Courbes& table, const SourceGroupes& source,
                                       const OptionsTestGroupes& options = {}, const Progression& progression = {});

// The CSV files of comparisons already made, as raremark-cli --pairs, --group-test and
// --group-curve write them, whole or not at all; refused where they would replace a file of the
// run (fichiers, and the groups table read). nom: how a refusal names the table.
Issue<Ecrit> CommandeEcriturePaires(const ResultatPaires& paires, const std::string& nom, const std::string& chemin,
                                    const FichiersDuRun& fichiers);
enum class CsvGroupes { Test, Courbe };
Issue<Ecrit> CommandeEcritureGroupes(const ResultatGroupes& groupes, CsvGroupes quoi, const std::string& nom,
                                     const std::string& chemin, const FichiersDuRun& fichiers);
