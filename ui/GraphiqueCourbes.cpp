#include "GraphiqueCourbes.h"

#include <QComboBox>
#include <QCursor>
#include <QToolTip>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace dessin;

namespace dessin {

QPen styloPopulation(std::size_t k)
{
    static const QColor couleurs[] = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                      QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                      QColor(0x00, 0x00, 0x00), QColor(0xA0, 0x8C, 0x00)};
    static const Qt::PenStyle traits[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    constexpr std::size_t nbCouleurs = std::size(couleurs);
    QPen stylo(couleurs[k % nbCouleurs], 2);
    stylo.setStyle(traits[(k / nbCouleurs) % std::size(traits)]);
    return stylo;
}

std::optional<double> valeurDe(const PointCourbe& p, TFResultats::Figure figure)
{
    switch (figure) {
    case TFResultats::Figure::Pb:
        return p.pb;
    case TFResultats::Figure::Plp5:
        return p.plp5;
    case TFResultats::Figure::Plp1:
        return p.plp1;
    case TFResultats::Figure::Prive:
        return p.priveDefini ? std::optional(p.prive) : std::nullopt;
    }
    return std::nullopt;
}

const DescriptionFigure Figures[4] = {
    {TFResultats::Figure::Pb, QT_TRANSLATE_NOOP("TFResultats", "Pb: band richness (± standard error)"),
     QT_TRANSLATE_NOOP("TFResultats", "Expected band classes per locus"), "Pb"},
    {TFResultats::Figure::Plp5, QT_TRANSLATE_NOOP("TFResultats", "PLP5%: loci polymorphic at 5 %"),
     QT_TRANSLATE_NOOP("TFResultats", "Fraction of loci above 1.05"), "PLP5%"},
    {TFResultats::Figure::Plp1, QT_TRANSLATE_NOOP("TFResultats", "PLP1%: loci polymorphic at 1 %"),
     QT_TRANSLATE_NOOP("TFResultats", "Fraction of loci above 1.01"), "PLP1%"},
    {TFResultats::Figure::Prive, QT_TRANSLATE_NOOP("TFResultats", "Private bands"),
     QT_TRANSLATE_NOOP("TFResultats", "Expected private bands"), "Private bands"},
};

const DescriptionFigure& description(TFResultats::Figure figure)
{
    return *std::find_if(std::begin(Figures), std::end(Figures), [figure](const auto& d) { return d.figure == figure; });
}

double pasRond(double auMoins)
{
    const double puissance = std::pow(10.0, std::floor(std::log10(std::max(auMoins, 1.0))));
    for (double facteur : {1.0, 2.0, 5.0})
        if (facteur * puissance >= auMoins)
            return facteur * puissance;
    return 10 * puissance;
}

} // namespace dessin

// One line per population, drawn over its band of ± one standard error for Pb, and a dashed
// vertical line at the file's n, first in the legend so that it stays in sight with many populations.
void TFResultats::afficherFigure(Figure figure)
{
    figure_ = figure;
    if (choixFigure_->currentData().toInt() != static_cast<int>(figure))
        choixFigure_->setCurrentIndex(choixFigure_->findData(static_cast<int>(figure)));
    graphique_->removeAllSeries();
    for (QAbstractAxis* axe : graphique_->axes()) {
        graphique_->removeAxis(axe);
        delete axe;
    }
    legende_->definir(remplirGraphique(graphique_, figure, false, lignes_, bandes_));
    pointsToujours_ = std::any_of(lignes_.begin(), lignes_.end(), [](const QLineSeries* s) { return s && s->pointsVisible(); });
    for (std::size_t k = 0; k < lignes_.size(); ++k) {
        QLineSeries* serie = lignes_[k];
        connect(serie, &QLineSeries::hovered, this,
                [this, k](const QPointF& point, bool dessus) { survol(static_cast<int>(k), point, dessus); });
        // A click on a population in the legend hides or shows its curve and its band.
        for (QLegendMarker* marque : graphique_->legend()->markers(serie))
            connect(marque, &QLegendMarker::clicked, this, [this, k] { basculer(k); });
        if (masquees_[k])
            appliquerVisibilite(k);
    }
}

QList<LegendeCourbes::Entree> TFResultats::remplirGraphique(QChart* graphique, Figure figure, bool sansMasquees,
                                                            std::vector<QLineSeries*>& lignes,
                                                            std::vector<QAreaSeries*>& bandes) const
{
    // The points, and the extent of the axes.
    struct Trace {
        QList<QPointF> ligne, dessus, dessous;
    };
    const std::size_t nbPop = courbes_->points.size();
    const auto montree = [&](std::size_t k) { return !sansMasquees || !masquees_[k]; };
    std::vector<Trace> traces(nbPop);
    double bas = std::numeric_limits<double>::infinity(), haut = -bas;
    std::size_t gMax = 1, plusLongue = 0;
    // The common range: every population's curve to the end of the shortest, so that one large
    // population does not squeeze the others into the left of the plot.
    std::size_t gCommun = std::numeric_limits<std::size_t>::max();
    if (plageCommune_)
        for (std::size_t k = 0; k < nbPop; ++k)
            if (montree(k) && !courbes_->points[k].empty())
                gCommun = std::min(gCommun, courbes_->points[k].size());
    for (std::size_t k = 0; k < nbPop; ++k) {
        Trace& t = traces[k];
        for (const PointCourbe& p : courbes_->points[k]) {
            if (static_cast<std::size_t>(p.g) > gCommun)
                break;
            const std::optional<double> v = valeurDe(p, figure);
            if (!v)
                continue;
            const auto g = static_cast<double>(p.g);
            t.ligne.append({g, *v});
            bas = std::min(bas, *v);
            haut = std::max(haut, *v);
            if (figure == Figure::Pb && p.ecartTypeDefini) {
                t.dessus.append({g, *v + p.pbErreurType});
                t.dessous.append({g, *v - p.pbErreurType});
                bas = std::min(bas, *v - p.pbErreurType);
                haut = std::max(haut, *v + p.pbErreurType);
            }
        }
        if (!t.ligne.isEmpty() && montree(k))
            gMax = std::max(gMax, static_cast<std::size_t>(t.ligne.last().x()));
        plusLongue = std::max(plusLongue, static_cast<std::size_t>(t.ligne.size()));
    }
    if (!std::isfinite(bas)) {
        bas = 0;
        haut = 1;
    }
    if (figure == Figure::Plp5 || figure == Figure::Plp1) {
        bas = 0;
        haut = 1;
    } else if (figure == Figure::Prive) {
        bas = 0;
    }
    if (haut - bas < 1e-9)
        haut = bas + 1;

    auto* axeX = new QValueAxis;
    axeX->setTitleText(tr("Individuals sampled (g)"));
    axeX->setLabelFormat(QStringLiteral("%d"));
    // Ticks at round sizes, the axis ending just beyond the last point plotted, so that no point is
    // cut at the edge.
    axeX->setRange(0, static_cast<double>(gMax) * 1.02 + 0.2);
    axeX->setTickType(QValueAxis::TicksDynamic);
    axeX->setTickAnchor(0);
    axeX->setTickInterval(pasRond(static_cast<double>(gMax) / 6));
    axeX->setMinorTickCount(0);
    auto* axeY = new QValueAxis;
    axeY->setTitleText(tr(description(figure).axe));
    axeY->setRange(bas, haut);
    axeY->applyNiceNumbers();
    // Ticks at the round values found, the axis a little beyond them: a curve flat at the bottom
    // (1.0, a band present everywhere) or at the top stays in sight, above the x axis.
    {
        const double min = axeY->min(), max = axeY->max();
        const int graduations = std::max(axeY->tickCount(), 2);
        axeY->setTickType(QValueAxis::TicksDynamic);
        axeY->setTickAnchor(min);
        axeY->setTickInterval((max - min) / (graduations - 1));
        const double marge = 0.03 * (max - min);
        axeY->setRange(min - marge, max + marge);
    }
    if (const auto& choisie = plagesY_[static_cast<std::size_t>(figure)]) {
        // Ticks at the round values within the range (Qt draws none from an anchor outside it).
        // A step of 1, 2 or 5 times a power of ten, about a fifth of the range, whatever its size.
        const double cinquieme = (choisie->second - choisie->first) / 5;
        const double puissance = std::pow(10.0, std::floor(std::log10(cinquieme)));
        const double pas = cinquieme <= puissance ? puissance : cinquieme <= 2 * puissance ? 2 * puissance
                                                              : cinquieme <= 5 * puissance ? 5 * puissance : 10 * puissance;
        axeY->setRange(choisie->first, choisie->second);
        axeY->setTickAnchor(std::ceil(choisie->first / pas - 1e-9) * pas);
        axeY->setTickInterval(pas);
    }
    graphique->addAxis(axeX, Qt::AlignBottom);
    graphique->addAxis(axeY, Qt::AlignLeft);
    const auto ajouter = [&](QAbstractSeries* serie) {
        graphique->addSeries(serie);
        serie->attachAxis(axeX);
        serie->attachAxis(axeY);
    };

    auto* ligneN = new QLineSeries;
    ligneN->setName(tr("n = %1").arg(courbes_->rarefaction));
    ligneN->setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5, Qt::DashLine));
    ligneN->append(courbes_->rarefaction, axeY->min());
    ligneN->append(courbes_->rarefaction, axeY->max());
    ajouter(ligneN);

    // The bands under every line, fainter as they pile up.
    const int opacite = std::clamp(static_cast<int>(240 / std::max<std::size_t>(nbPop, 1)), 12, 40);
    bandes.assign(nbPop, nullptr);
    lignes.assign(nbPop, nullptr);
    QList<LegendeCourbes::Entree> entrees{{ligneN->name(), ligneN->pen()}};
    for (std::size_t k = 0; k < nbPop; ++k) {
        if (traces[k].dessus.isEmpty() || !montree(k))
            continue;
        auto* bande = new QAreaSeries;
        auto* limiteHaute = new QLineSeries(bande);
        auto* limiteBasse = new QLineSeries(bande);
        limiteHaute->replace(traces[k].dessus);
        limiteBasse->replace(traces[k].dessous);
        bande->setUpperSeries(limiteHaute);
        bande->setLowerSeries(limiteBasse);
        bande->setName(tr("%1 ± 1 SE").arg(nomPopulation(k)));
        QColor teinte = styloPopulation(k).color();
        teinte.setAlpha(opacite);
        bande->setBrush(teinte);
        bande->setPen(Qt::NoPen);
        ajouter(bande);
        for (QLegendMarker* marque : graphique->legend()->markers(bande))
            marque->setVisible(false);
        bandes[k] = bande;
    }

    for (std::size_t k = 0; k < nbPop; ++k) {
        if (!montree(k))
            continue;
        auto* serie = new QLineSeries;
        serie->setName(nomPopulation(k));
        serie->setPen(styloPopulation(k));
        serie->setPointsVisible(plusLongue <= PointsVisiblesJusquA);
        serie->replace(traces[k].ligne);
        ajouter(serie);
        lignes[k] = serie;
        entrees.append({serie->name(), serie->pen()});
    }

    // What the shaded bands are, last in the legend.
    if (std::any_of(bandes.begin(), bandes.end(), [](const QAreaSeries* b) { return b != nullptr; })) {
        auto* sens = new QAreaSeries(new QLineSeries);
        sens->setName(tr("± 1 SE"));
        sens->setBrush(QColor(0x70, 0x70, 0x70, 110));
        sens->setPen(Qt::NoPen);
        ajouter(sens);
        for (QLegendMarker* marque : graphique->legend()->markers(sens)) {
            marque->setShape(QLegend::MarkerShapeRectangle);
            marque->setBrush(sens->brush());
            marque->setPen(Qt::NoPen);
        }
        QPen trait(QColor(0x70, 0x70, 0x70, 60), 8);
        trait.setCapStyle(Qt::FlatCap);
        entrees.append({sens->name(), trait});
    }
    return entrees;
}

void TFResultats::basculer(std::size_t k)
{
    masquees_[k] = !masquees_[k];
    appliquerVisibilite(k);
}

void TFResultats::appliquerVisibilite(std::size_t k)
{
    QLineSeries* serie = lignes_[k];
    const bool visible = !masquees_[k];
    serie->setVisible(visible);
    if (QAreaSeries* bande = bandes_[k]) {
        bande->setVisible(visible);
        for (QLegendMarker* m : graphique_->legend()->markers(bande))
            m->setVisible(false);
    }
    // Qt hides a series' marker with the series; it stays, its line faded with its name, so that a
    // click brings it back.
    for (QLegendMarker* marque : graphique_->legend()->markers(serie)) {
        marque->setVisible(true);
        QColor couleur = marque->labelBrush().color();
        couleur.setAlphaF(visible ? 1.0f : 0.35f);
        marque->setLabelBrush(couleur);
        QPen trait = serie->pen();
        QColor teinte = trait.color();
        teinte.setAlphaF(visible ? 1.0f : 0.35f);
        trait.setColor(teinte);
        marque->setPen(trait);
        marque->setBrush(teinte);
    }
    legende_->marquerVisible(static_cast<int>(k) + 1, visible);
    if (k < actionsPopulations_.size())
        actionsPopulations_[k]->setChecked(visible);
}

void TFResultats::survol(int population, const QPointF& point, bool dessus)
{
    const auto& points = courbes_->points[static_cast<std::size_t>(population)];
    // The points of a curve too long to show them all the time, while the pointer rests on it.
    if (QLineSeries* serie = lignes_[static_cast<std::size_t>(population)]; serie && !pointsToujours_)
        serie->setPointsVisible(dessus);
    surPoint_ = false;
    if (!dessus || points.empty()) {
        QToolTip::hideText();
        return;
    }
    const auto g = static_cast<std::size_t>(std::clamp(std::lround(point.x()), 1L, static_cast<long>(points.size())));
    const PointCourbe& p = points[g - 1];
    const std::optional<double> v = valeurDe(p, figure_);
    if (!v) {
        QToolTip::hideText();
        return;
    }
    const auto k = static_cast<std::size_t>(population);
    QString texte = tr("Population %1\ng = %2\n%3 = %4").arg(courbes_->nomsDuFichier ? tr("%1 (%2)").arg(population + 1).arg(nomPopulation(k)) : QString::number(population + 1)).arg(g).arg(tr(description(figure_).nom)).arg(*v, 0, 'f', 3);
    if (figure_ == Figure::Pb && p.ecartTypeDefini)
        texte += tr(" ± %1 (SE)").arg(p.pbErreurType, 0, 'f', 4);
    QToolTip::showText(QCursor::pos(), texte, vue_);
    surPoint_ = true;
}

// While the pointer rests on a point, the plot's own tooltip (it has none, and would hide the
// point's after the tooltip delay) stays out of the way.
bool TFResultats::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == vue_->viewport() && evenement->type() == QEvent::ToolTip && surPoint_ && QToolTip::isVisible())
        return true;
    return QWidget::eventFilter(objet, evenement);
}

void TFResultats::definirPlageY(std::optional<std::pair<double, double>> plage)
{
    plagesY_[static_cast<std::size_t>(figure_)] = plage;
    afficherFigure(figure_);
}

void TFResultats::definirPositionLegende(Qt::Alignment position)
{
    positionLegende_ = position;
    graphique_->legend()->setAlignment(position);
}
