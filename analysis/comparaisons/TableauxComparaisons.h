#pragma once
// The comparisons as columns of values (Tableaux.h), for the packages' data frames: the columns of
// their CSV texts (ComparaisonPaires.h, TestGroupes.h, BandesPriveesGroupes.h), row for row, the
// same doubles; an empty field is NaN in a real column and marked in `vides` in a whole-number one,
// an empty text field an empty string.

#include "BandesPriveesGroupes.h"
#include "ComparaisonPaires.h"
#include "Tableaux.h"
#include "TestGroupes.h"

Tableau TableauPaires(const std::vector<LignePaire>& lignes);
Tableau TableauTestGroupes(const ResultatTestGroupes& r);
Tableau TableauCourbeGroupes(const CourbesPriveesGroupes& c);
