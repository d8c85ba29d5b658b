#include "LegendeCourbes.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Marge = 4;        // around the entries
constexpr int Echantillon = 30; // length of the line drawn before a name
constexpr int Ecart = 6;        // between the line and the name
constexpr int Gouttiere = 14;   // between two columns
constexpr int NomAuPlus = 28;   // characters of a name shown in full; longer names are elided

} // namespace

LegendeCourbes::LegendeCourbes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("legende"));
    // The chart's white, so that the legend and the plot read as one figure.
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, Qt::white);
    fond.setColor(QPalette::WindowText, Qt::black);
    setPalette(fond);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setToolTip(tr("Click a population to hide or show its curve"));
}

void LegendeCourbes::definir(const QList<Entree>& entrees)
{
    entrees_ = entrees;
    updateGeometry();
    update();
}

void LegendeCourbes::marquerVisible(int i, bool visible)
{
    entrees_[i].visible = visible;
    update(rectangleEntree(i));
}

// Wide enough for the longest name, up to its first NomAuPlus characters: measured in fractions of
// a pixel and rounded up, since a name cut to the whole pixels below its width would be elided.
int LegendeCourbes::largeurEntree() const
{
    const QFontMetricsF mesure(font());
    qreal texte = 0;
    for (const Entree& e : entrees_)
        texte = std::max(texte, mesure.horizontalAdvance(e.nom.left(NomAuPlus)));
    return Echantillon + Ecart + static_cast<int>(std::ceil(texte)) + 1 + Gouttiere;
}

int LegendeCourbes::hauteurEntree() const { return fontMetrics().height() + 4; }

int LegendeCourbes::colonnes(int largeur) const
{
    return std::clamp((largeur - 2 * Marge) / largeurEntree(), 1, std::max(nombreEntrees(), 1));
}

int LegendeCourbes::lignes(int largeur) const
{
    const int c = colonnes(largeur);
    return (nombreEntrees() + c - 1) / c;
}

int LegendeCourbes::heightForWidth(int largeur) const { return 2 * Marge + lignes(largeur) * hauteurEntree(); }

QSize LegendeCourbes::sizeHint() const
{
    const int largeur = 2 * Marge + 6 * largeurEntree();
    return {largeur, heightForWidth(largeur)};
}

// Never shorter than its entries need at its width: squeezed, the window would cut its last rows.
QSize LegendeCourbes::minimumSizeHint() const
{
    const int largeur = 2 * Marge + largeurEntree();
    return {largeur, heightForWidth(std::max(width(), largeur))};
}

// A width that changes the number of rows changes the height it needs: the layout is told.
void LegendeCourbes::resizeEvent(QResizeEvent* evenement)
{
    QWidget::resizeEvent(evenement);
    if (lignes(evenement->size().width()) != lignes(evenement->oldSize().width()))
        updateGeometry();
}

// Entries read down each column, then across, in the order of the curves.
QRect LegendeCourbes::rectangleEntree(int i) const
{
    const int n = lignes(width());
    return {Marge + (i / n) * largeurEntree(), Marge + (i % n) * hauteurEntree(), largeurEntree() - Gouttiere, hauteurEntree()};
}

QRect LegendeCourbes::rectangleNom(int i) const
{
    const QRect r = rectangleEntree(i);
    return {r.left() + Echantillon + Ecart, r.top(), r.width() - Echantillon - Ecart, r.height()};
}

int LegendeCourbes::entreeEn(const QPoint& point) const
{
    for (int i = 0; i < nombreEntrees(); ++i)
        if (rectangleEntree(i).contains(point))
            return i;
    return -1;
}

void LegendeCourbes::peindre(QPainter& peintre) const
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    // The font at its size on screen in pixels, which the painter's scale then maps, whatever the
    // resolution of the device (a PDF page has 1200 dots per inch).
    QFont police = font();
    police.setPixelSize(QFontInfo(font()).pixelSize());
    peintre.setFont(police);
    const QFontMetricsF mesure(font());
    for (int i = 0; i < nombreEntrees(); ++i) {
        const Entree& e = entrees_[i];
        const QRect r = rectangleEntree(i);
        // A hidden curve's entry stays, faded, so that a click brings the curve back.
        const qreal opacite = e.visible ? 1.0 : 0.35;
        peintre.setOpacity(opacite);
        const int milieu = r.center().y();
        peintre.setPen(e.stylo);
        peintre.drawLine(r.left() + 1, milieu, r.left() + Echantillon - 1, milieu);
        peintre.setPen(palette().color(QPalette::WindowText));
        const QRect texte = rectangleNom(i);
        peintre.drawText(texte, Qt::AlignLeft | Qt::AlignVCenter, mesure.elidedText(e.nom, Qt::ElideRight, texte.width()));
    }
    peintre.restore();
}

void LegendeCourbes::paintEvent(QPaintEvent*)
{
    QPainter peintre(this);
    peindre(peintre);
}

void LegendeCourbes::mouseReleaseEvent(QMouseEvent* evenement)
{
    const int i = entreeEn(evenement->position().toPoint());
    if (evenement->button() == Qt::LeftButton && i >= 0)
        emit entreeCliquee(i);
    else
        QWidget::mouseReleaseEvent(evenement);
}

// The full name of an elided entry in its tooltip.
bool LegendeCourbes::event(QEvent* evenement)
{
    if (evenement->type() == QEvent::ToolTip) {
        auto* aide = static_cast<QHelpEvent*>(evenement);
        const int i = entreeEn(aide->pos());
        QToolTip::showText(aide->globalPos(), i >= 0 ? entrees_[i].nom + QLatin1Char('\n') + toolTip() : toolTip(), this);
        return true;
    }
    return QWidget::event(evenement);
}
