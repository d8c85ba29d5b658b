#pragma once
// The dialog that asks the rarefaction size of a 0/1 matrix, which has none of its own, and shows
// what each size costs: with missing scores a locus is kept only where every population has at
// least n individuals scored, so the loci kept, and the population that limits them, change with n.

#include "LociConserves.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class GraphiqueConservation;

class TFTaille : public QDialog {
    Q_OBJECT

public:
    // Offers 1 .. the smallest population of the matrix m, starting at propose.
    TFTaille(const QString& fichier, const DecompteMatrice& m, int propose, QWidget* parent = nullptr);

    // The size the field shows, when it is one the matrix can be rarefied to; nothing otherwise
    // (and OK is disabled then).
    std::optional<int> taille() const;

private:
    void tailleModifiee();

    const DecompteMatrice& matrice_;
    std::vector<ConservationLoci> table_;
    int maximum_;
    QLineEdit* champ_;
    QLabel* cout_;
    GraphiqueConservation* graphique_;
    QPushButton* ok_;
};
