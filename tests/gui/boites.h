#pragma once
// What the window tests share: the modal boxes a command shows, answered as a user would, and
// files read and written whole.

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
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

// What a user sees of a box, and whether the busy cursor was still up behind it.
inline void noter(const QMessageBox* boite, Boite* vue)
{
    vue->titre = boite->windowTitle();
    vue->texte = boite->text();
    vue->icone = boite->icon();
    vue->boutons = static_cast<int>(boite->buttons().size());
    vue->curseurOccupe = QApplication::overrideCursor() != nullptr;
}

// Dismisses the next modal message box as soon as it shows, recording it.
inline void fermerLaProchaineBoite(Boite* vue)
{
    QTimer::singleShot(10, [vue] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite) {
            fermerLaProchaineBoite(vue);
            return;
        }
        noter(boite, vue);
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

// How a user dismisses a box with a single OK button.
enum class Geste { Entree, Espace, Echap, Clic };

// Dismisses the next modal message box by the key or the click given, delivered as the user's
// would be (through the application, its event filters included), recording it; when the box
// is still open a moment later, *resteOuverte is set and the box is closed by code, so that the
// test goes on.
inline void fermerLaProchaineBoiteAvec(Geste geste, Boite* vue, bool* resteOuverte)
{
    QTimer::singleShot(10, [geste, vue, resteOuverte] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!boite) {
            fermerLaProchaineBoiteAvec(geste, vue, resteOuverte);
            return;
        }
        noter(boite, vue);
        QAbstractButton* ok = boite->button(QMessageBox::Ok);
        switch (geste) {
        case Geste::Entree: QTest::keyClick(boite, Qt::Key_Return); break;
        case Geste::Espace: QTest::keyClick(ok, Qt::Key_Space); break;
        case Geste::Echap: QTest::keyClick(boite, Qt::Key_Escape); break;
        case Geste::Clic: QTest::mouseClick(ok, Qt::LeftButton); break;
        }
        QTimer::singleShot(50, [boite = QPointer<QMessageBox>(boite), resteOuverte] {
            if (boite && boite->isVisible()) {
                *resteOuverte = true;
                boite->button(QMessageBox::Ok)->click();
            }
        });
    });
}
Q_DECLARE_METATYPE(Geste)
