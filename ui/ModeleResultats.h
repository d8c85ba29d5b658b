#pragma once
// The per-population figures at the file's rarefaction size n, one row per population in the file's
// order, as a table model: shown rounded, sorted (through TriResultats) and copied at full precision.

#include "Courbes.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QModelIndexList>

#include <memory>
#include <optional>
#include <vector>

class ModeleResultats : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Colonne { Population, Nom, Effectif, Pb, PbEcartType, PbErreurType, Plp5, Plp1, Prive, NbColonnes };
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

private:
    std::optional<double> valeur(int ligne, int colonne) const;
    // The name of the population on that row, as the data file gives it.
    QString nom(int ligne) const;

    std::shared_ptr<const Courbes> courbes_;
};

// The table's order: by the values (not their rounded texts), names in alphabetical order, undefined
// values last either way; ties keep the populations' order.
class TriResultats : public QSortFilterProxyModel {
public:
    explicit TriResultats(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& gauche, const QModelIndex& droite) const override;
};

// The selected cells of a table of results, as it shows them, as tab-separated lines at full
// precision, one line per row of the selection's bounding rectangle; the column heads first when
// every row is selected.
QString TexteTabule(const QAbstractItemModel& modele, const QModelIndexList& selection);
