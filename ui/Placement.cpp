/*
 * Computes window positions and shortened paths from the sizes it is given; nothing here moves a
 * window or changes a label.
 */
#include "Placement.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

QRect placerFenetre(const QRect& disponible, const QSize& client, const QMargins& cadre)
{
    const int horizontal = cadre.left() + cadre.right(), vertical = cadre.top() + cadre.bottom();
    // Sizes are compared with the frame included, which is taken off again at the end: 1200 pixels
    // of content with borders of 5 on a screen 1000 wide give a client area 990 wide, starting 5
    // from the left.
    const int largeur = std::min(client.width() + horizontal, disponible.width());
    const int hauteur = std::min(client.height() + vertical, disponible.height());
    const int x = disponible.x() + (disponible.width() - largeur) / 2;
    const int y = disponible.y() + (disponible.height() - hauteur) / 2;
    return {x + cadre.left(), y + cadre.top(), std::max(largeur - horizontal, 1), std::max(hauteur - vertical, 1)};
}

QString cheminElide(const QString& chemin, const QFontMetrics& metriques, int largeur)
{
    if (metriques.horizontalAdvance(chemin) <= largeur)
        return chemin;
    const qsizetype separation = chemin.lastIndexOf(QLatin1Char('/'));
    if (separation > 0) {
        const QString nom = chemin.mid(separation); // with its leading "/"
        // This is negative when the name alone is too wide; the test below then fails and the
        // whole path is elided instead.
        const int reste = largeur - metriques.horizontalAdvance(nom);
        // Enough room left for the folder's beginning, an ellipsis and its end.
        if (reste >= metriques.horizontalAdvance(QStringLiteral("/…/")) * 2)
            return metriques.elidedText(chemin.left(separation), Qt::ElideMiddle, reste) + nom;
    }
    return metriques.elidedText(chemin, Qt::ElideMiddle, largeur);
}

QMargins cadreEstime(const QWidget* fenetre)
{
    const int bord = fenetre->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, fenetre);
    const int titre = fenetre->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, fenetre);
    return {bord, titre + bord, bord, bord};
}
