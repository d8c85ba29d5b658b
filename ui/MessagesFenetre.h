#pragma once
// The engine's messages as the window shows them. The engine words them for the command line; the
// window's user has no command line, and reads them in boxes and in the notice area.

#include <QString>
#include <QStringList>

// message with the command line's options it names replaced by the window's own controls, and
// each of chemins (and each one's file name) written in full once: later mentions are shortened
// ("line 3 of PATH" becomes "line 3"), so that a box does not repeat a long path.
QString MessagePourLaFenetre(QString message, const QStringList& chemins);

// A whole number with its thousands grouped, as the user's locale writes them (with commas where
// the locale is the plain C one, which groups nothing): 294,033 loci read at a glance.
QString EnMilliers(qint64 nombre);
