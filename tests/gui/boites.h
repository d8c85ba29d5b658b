#pragma once
// What the window tests share: the modal boxes a command shows, answered as a user would, and
// files read and written whole.

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// What a modal box showed before the test dismissed it.
struct Boite {
    QString titre, texte;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    int boutons = 0;
    bool curseurOccupe = false; // the busy cursor showed over the box
};

// Dismisses the next modal message box as soon as it shows, recording it.
inline void fermerLaProchaineBoite(Boite* vue)
{
    QTimer::singleShot(10, [vue] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite) {
            fermerLaProchaineBoite(vue);
            return;
        }
        vue->titre = boite->windowTitle();
        vue->texte = boite->text();
        vue->icone = boite->icon();
        vue->boutons = static_cast<int>(boite->buttons().size());
        vue->curseurOccupe = QApplication::overrideCursor() != nullptr;
        boite->button(QMessageBox::Ok)->click();
    });
}

inline QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}
