#pragma once
// The dialog that asks the rarefaction size of a 0/1 matrix, which has none of its own, and shows
// what each size costs: with missing scores a locus is kept only where every population has at
// least n individuals scored, so the loci kept, and the population that limits them, change with n.

#include "CommandeLecture.h"

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class GraphiqueConservation;

// The range of loci kept that the dialog's plot shows, bottom and top: from a round number at or
// below the fewest loci kept at a size that keeps any, to all the loci, so that a loss of a few
// loci in thousands shows rather than flattening against an axis from 0.
std::pair<std::size_t, std::size_t> PlageLociConserves(const std::vector<ConservationLoci>& table, std::size_t loci);

class TFTaille : public QDialog {
    Q_OBJECT

public:
    // Offers 1 .. the smallest population of the matrix read, starting at propose.
    TFTaille(const QString& fichier, const MatriceLue& lue, int propose, QWidget* parent = nullptr);

    // The size the field shows, when it is one the matrix can be rarefied to; nothing otherwise
    // (and OK is disabled then).
    std::optional<int> rarefaction() const;

private:
    void tailleModifiee();

    const DecompteMatrice& matrice_;
    const std::vector<ConservationLoci>& table_;
    int maximum_;
    QLineEdit* champ_;
    QLabel* cout_;
    GraphiqueConservation* graphique_;
    QPushButton* ok_;
};
