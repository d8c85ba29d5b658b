/*
 * Presents one set of curves as a table, sorts it and copies cells out of it as text. A cell's
 * number comes from valeur as an optional double, which data either rounds for display or hands
 * over whole under RoleValeur. Sorting and copying both read that role, so neither depends on the
 * rounded text. The curves are shared and read-only here; another set comes in through remplacer,
 * inside a model reset.
 */
#include "ModeleResultats.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The point at g = n of population k, when the curves reach it.
const PointCourbe* pointEnN(const Courbes& c, int k)
{
    const auto& points = c.points[static_cast<std::size_t>(k)];
    // Points start at g = 1, so size n sits at index n - 1: n = 5 needs at least five points and
    // reads points[4]. Testing n below 1 first keeps a negative n from becoming a huge unsigned
    // number.
    if (c.rarefaction < 1 || static_cast<std::size_t>(c.rarefaction) > points.size())
        return nullptr;
    return &points[static_cast<std::size_t>(c.rarefaction - 1)];
}

// Shortest text that reads back as the same double, with a decimal point whatever the locale.
QString pleinePrecision(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

} // namespace

// The curves must not be null: rowCount, valeur and headerData dereference the pointer without a
// test.
ModeleResultats::ModeleResultats(std::shared_ptr<const Courbes> courbes, QObject* parent)
    : QAbstractTableModel(parent), courbes_(std::move(courbes))
{
}

void ModeleResultats::remplacer(std::shared_ptr<const Courbes> courbes)
{
    // The pointer changes only between these two calls, so that views and the sorting proxy drop
    // their old indexes; the new curves may have another number of rows.
    beginResetModel();
    courbes_ = std::move(courbes);
    endResetModel();
    // The head of Pb and several tooltips quote n, which may differ in the new curves.
    emit headerDataChanged(Qt::Horizontal, 0, NbColonnes - 1);
}

int ModeleResultats::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(courbes_->points.size());
}

int ModeleResultats::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : NbColonnes; }

std::optional<double> ModeleResultats::valeur(int ligne, int colonne) const
{
    const int k = ligne; // a row per population, in the file's order
    // Number and sample size do not depend on n, so they are answered before the point is looked
    // up and stay shown for a population whose curve stops short of n.
    if (colonne == Population)
        return k + 1;
    if (colonne == Effectif)
        return courbes_->effectifs[static_cast<std::size_t>(k)];
    const PointCourbe* p = pointEnN(*courbes_, k);
    if (!p)
        return std::nullopt;
    switch (colonne) {
    case Pb:
        return p->pb;
    case PbEcartType:
        // One flag covers both measures of spread; the stored number is passed on only when it is
        // set.
        return p->ecartTypeDefini ? std::optional(p->pbEcartType) : std::nullopt;
    case PbErreurType:
        return p->ecartTypeDefini ? std::optional(p->pbErreurType) : std::nullopt;
    case Plp5:
        return p->plp5;
    case Plp1:
        return p->plp1;
    case Prive:
        return p->priveDefini ? std::optional(p->prive) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QString ModeleResultats::nom(int ligne) const
{
    const auto k = static_cast<std::size_t>(ligne);
    // The engine's name, as the CSV files and the packages give it: the file's, or its number.
    return QString::fromStdString(courbes_->noms.at(k));
}

QVariant ModeleResultats::data(const QModelIndex& index, int role) const
{
    // Rows are counted from points alone, so effectifs and noms must hold an entry for each
    // population too.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= NbColonnes)
        return {};
    // Names are text and have no place in valeur, so this column is answered first; RoleValeur
    // gives the string itself for sorting and copying.
    if (index.column() == Nom) {
        if (role == Qt::DisplayRole || role == RoleValeur)
            return nom(index.row());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    const std::optional<double> v = valeur(index.row(), index.column());
    switch (role) {
    case RoleValeur:
        return v ? QVariant(*v) : QVariant();
    case Qt::DisplayRole: {
        // The dash is for display only: under RoleValeur the same cell gives an invalid variant,
        // which lessThan and TexteTabule recognise.
        if (!v)
            return QStringLiteral("—");
        switch (index.column()) {
        case Population:
            return QString::number(static_cast<int>(*v));
        case Effectif:
            return pleinePrecision(*v);
        case PbEcartType:
        case PbErreurType:
            return QString::number(*v, 'f', 4);
        default: // as many decimals as the report
            return QString::number(*v, 'f', 3);
        }
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (!v && (index.column() == PbEcartType || index.column() == PbErreurType))
            return tr("Not defined for a single locus");
        if (!v && index.column() == Prive)
            return tr("Not defined beyond the smallest sample size of all populations");
        return {};
    default:
        return {};
    }
}

QVariant ModeleResultats::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= NbColonnes)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int n = courbes_->rarefaction;
    if (role == Qt::DisplayRole) {
        switch (section) {
        case Population: return tr("Population");
        case Nom: return tr("Name");
        case Effectif: return tr("Sample size");
        case Pb: return tr("Pb[%1]").arg(n);
        case PbEcartType: return tr("Pb SD");
        case PbErreurType: return tr("Pb SE");
        case Plp5: return tr("PLP5%");
        case Plp1: return tr("PLP1%");
        case Prive: return tr("Private bands");
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case Population: return tr("Population number, in file order");
        case Nom: return tr("Population name, as the data file gives it");
        case Effectif: return tr("Individuals sampled (N)");
        case Pb: return tr("Expected number of band classes per locus in a subsample of %1 (1 to 2)").arg(n);
        case PbEcartType: return tr("Standard deviation of the per-locus values across loci");
        case PbErreurType: return tr("Standard error of Pb[%1] (SD / √loci)").arg(n);
        case Plp5: return tr("Fraction of loci polymorphic at the 5 % level (value above 1.05)");
        case Plp1: return tr("Fraction of loci polymorphic at the 1 % level (value above 1.01)");
        case Prive: return tr("Expected number of bands found in this population only, at %1 individuals").arg(n);
        }
    }
    return {};
}

TriResultats::TriResultats(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Sorting on full values orders 1.2341 before 1.2344, though both are shown as 1.234.
    setSortRole(ModeleResultats::RoleValeur);
    setSortLocaleAware(true);
}

bool TriResultats::lessThan(const QModelIndex& gauche, const QModelIndex& droite) const
{
    const QVariant a = gauche.data(sortRole()), b = droite.data(sortRole());
    // The view reverses the comparison for a descending order: an undefined value is "greater"
    // then, so that it stays last.
    if (a.isValid() != b.isValid())
        return a.isValid() == (sortOrder() == Qt::AscendingOrder);
    // Two undefined values are equal, so neither is less; the stable sort then leaves them in
    // population order.
    if (!a.isValid())
        return false;
    if (a.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}

QString TexteTabule(const QAbstractItemModel& modele, const QModelIndexList& selection)
{
    if (selection.isEmpty())
        return {};
    const int colonnes = modele.columnCount();
    // The bounds start inside out, so the first index sets all four.
    int haut = modele.rowCount(), bas = -1, gauche = colonnes, droite = -1;
    for (const QModelIndex& i : selection) {
        haut = std::min(haut, i.row());
        bas = std::max(bas, i.row());
        gauche = std::min(gauche, i.column());
        droite = std::max(droite, i.column());
    }
    // The indexes must belong to modele itself: one taken from the model beneath a proxy would
    // match no cell here.
    const auto choisie = [&](int ligne, int colonne) { return selection.contains(modele.index(ligne, colonne)); };
    QString texte;
    // Only the extent counts: one cell in the first row and one in the last are enough to bring
    // the heads, and a table of one row gets them whatever is selected.
    if (haut == 0 && bas == modele.rowCount() - 1) {
        for (int colonne = gauche; colonne <= droite; ++colonne)
            texte += modele.headerData(colonne, Qt::Horizontal).toString() + (colonne < droite ? QStringLiteral("\t") : QStringLiteral("\n"));
    }
    for (int ligne = haut; ligne <= bas; ++ligne) {
        for (int colonne = gauche; colonne <= droite; ++colonne) {
            // A cell left out of the selection, or undefined, still gets its separator, so columns
            // stay aligned: number and sample size chosen without the name give 1, two tabs, then
            // 12.
            if (choisie(ligne, colonne)) {
                const QVariant v = modele.index(ligne, colonne).data(ModeleResultats::RoleValeur);
                if (v.typeId() == QMetaType::QString)
                    texte += v.toString();
                else if (colonne == ModeleResultats::Population && v.isValid())
                    texte += QString::number(v.toInt());
                else if (v.isValid())
                    texte += pleinePrecision(v.toDouble());
            }
            texte += colonne < droite ? QStringLiteral("\t") : QStringLiteral("\n");
        }
    }
    return texte;
}
