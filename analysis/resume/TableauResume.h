#pragma once
// The descriptors as columns of values (Tableaux.h), for the packages' data frames: the columns of
// the summary's CSV text (TexteResume.h), row for row, the same doubles; an empty field is NaN in a
// real column and marked in `vides` in a whole-number one.

#include "Descripteurs.h"
#include "Tableaux.h"

Tableau TableauResume(const Descripteurs& r);
