#pragma once
// Where a top-level window goes on its screen, and how a path fits a label.

#include <QFontMetrics>
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

// The client area (position and size) of a window whose content asks for client and whose frame
// adds cadre around it, on a screen whose free area is disponible: the frame centred on that area,
// shrunk to it where it is larger, and never above or left of it, so that the title bar can always
// be reached. Where the window is shrunk, its content scrolls.
QRect placerFenetre(const QRect& disponible, const QSize& client, const QMargins& cadre);

// The path as it fits in largeur pixels: whole when it fits; otherwise the middle of its folder
// part elided so that the file's name stays whole, or, when even the name does not fit, the middle
// of the whole text.
QString cheminElide(const QString& chemin, const QFontMetrics& metriques, int largeur);

// The frame the window system will put around a window not yet shown: a title bar and thin borders.
QMargins cadreEstime(const QWidget* fenetre);
