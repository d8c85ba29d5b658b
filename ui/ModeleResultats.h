#pragma once
// The per-population figures at the file's rarefaction size n, one row per population, as a table
// model: shown rounded, sorted and copied at full precision.

#include "Courbes.h"

#include <QAbstractTableModel>
#include <QModelIndexList>

#include <memory>
#include <optional>
#include <vector>

class ModeleResultats : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Colonne { Population, Nom, Taille, Pb, PbEcartType, PbErreurType, Plp5, Plp1, Prive, NbColonnes };
    // The cell's value as a double at full precision; an invalid variant where the figure is not
    // defined (the spread of a single locus, private bands beyond the smallest sample).
    static constexpr int RoleValeur = Qt::UserRole;

    explicit ModeleResultats(std::shared_ptr<const Courbes> courbes, QObject* parent = nullptr);

    // The figures of other curves (the same file at another n), rows in population order.
    void remplacer(std::shared_ptr<const Courbes> courbes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the values (not their rounded texts), names in alphabetical order; undefined values
    // come last either way.
    void sort(int colonne, Qt::SortOrder ordre = Qt::AscendingOrder) override;

    // The selected cells as tab-separated lines at full precision, one line per row of the
    // selection's bounding rectangle; the column heads first when every row is selected.
    QString texteTabule(const QModelIndexList& selection) const;

private:
    std::optional<double> valeur(int ligne, int colonne) const;
    // The name of the population on that row, as the data file gives it.
    QString nom(int ligne) const;

    std::shared_ptr<const Courbes> courbes_;
    std::vector<int> populations_; // row -> population index, 0-based
};
