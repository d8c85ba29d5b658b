// The real main window, driven as a user would: its controls, the two file commands, the analysis
// button and the boxes it shows. Runs headless (QT_QPA_PLATFORM=offscreen).

#include "AffichageErreur.h"
#include "TFPrincipale.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// What a modal box showed before the test dismissed it.
struct Boite {
    QString titre, texte;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    int boutons = 0;
};

// Dismisses the next modal message box as soon as it shows, recording it.
void fermerLaProchaineBoite(Boite* vue)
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
        boite->button(QMessageBox::Ok)->click();
    });
}

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

} // namespace

class TestFenetre : public QObject {
    Q_OBJECT

private:
    DonneesAnalyse donnees;
    std::unique_ptr<TFPrincipale> fenetre;
    QTemporaryDir dossier;
    std::optional<QString> reponseEntree, reponseSortie; // what the dialogs answer
    QString precedentEntree, precedentSortie;            // what they were pre-filled with

    template <typename T>
    T* controle(const char* nom) { return fenetre->findChild<T*>(nom); }
    QString chemin(const char* nom) const { return dossier.filePath(nom); }

    void choisir(const QString& entree, const QString& sortie)
    {
        reponseEntree = entree;
        reponseSortie = sortie;
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(controle<QPushButton>("BitBtn2"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        donnees.FichierEntree.clear();
        donnees.FichierSortie.clear();
        fenetre = std::make_unique<TFPrincipale>(donnees);
        fenetre->remplacerDialogues(
            [this](QWidget*, const QString& p) { precedentEntree = p; return reponseEntree; },
            [this](QWidget*, const QString& p) { precedentSortie = p; return reponseSortie; });
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QApplication::setActiveWindow(fenetre.get());
    }

    void cleanup() { fenetre.reset(); }

    void controles_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QRect>("geometrie");
        QTest::addColumn<QString>("texte");
        QTest::newRow("BitBtnAnalyse") << "BitBtnAnalyse" << "QPushButton" << QRect(24, 192, 113, 25) << "Analysis of data";
        QTest::newRow("MemoRapport") << "MemoRapport" << "QPlainTextEdit" << QRect(16, 240, 553, 399) << "";
        QTest::newRow("BitBtn1") << "BitBtn1" << "QPushButton" << QRect(24, 112, 75, 25) << "Input File";
        QTest::newRow("BitBtn2") << "BitBtn2" << "QPushButton" << QRect(24, 152, 75, 25) << "Output File";
    }

    void controles()
    {
        QFETCH(QString, nom);
        QFETCH(QString, genre);
        QFETCH(QRect, geometrie);
        QFETCH(QString, texte);
        auto* w = fenetre->findChild<QWidget*>(nom);
        QVERIFY(w);
        QCOMPARE(QString(w->metaObject()->className()), genre);
        QCOMPARE(w->geometry(), geometrie);
        if (auto* b = qobject_cast<QPushButton*>(w))
            QCOMPARE(b->text(), texte);
    }

    void fenetreEtEtiquettes()
    {
        QCOMPARE(fenetre->objectName(), QString("FPrincipale"));
        QCOMPARE(fenetre->windowTitle(), QString("Raremark"));
        QCOMPARE(fenetre->font().pointSize(), 8);
        QCOMPARE(controle<QLabel>("LabelInput")->text(), QString("No file selected"));
        QCOMPARE(controle<QLabel>("LabelOUtput")->text(), QString("No file selected"));
        QCOMPARE(controle<QLabel>("LabelInput")->pos(), QPoint(112, 120));
        QCOMPARE(controle<QLabel>("LabelOUtput")->pos(), QPoint(112, 160));
        QCOMPARE(controle<QLabel>("Label4")->text(), QString("Raremark Version 1.0"));
        QCOMPARE(controle<QLabel>("Label5")->text(), QString("ANALYSIS OF DIVERSITY FOR AFLP DATA"));
        QVERIFY(controle<QLabel>("Label4")->font().bold());
        QVERIFY(controle<QLabel>("Label6")->font().bold());
        QVERIFY(!controle<QLabel>("Label5")->font().bold());
        // The header labels stack top-down: title, credit line, subject.
        QVERIFY(controle<QLabel>("Label4")->y() < controle<QLabel>("Label6")->y());
        QVERIFY(controle<QLabel>("Label6")->y() < controle<QLabel>("Label5")->y());
        auto* memo = controle<QPlainTextEdit>("MemoRapport");
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void ordreDeTabulationEtFocus()
    {
        QCOMPARE(QApplication::focusWidget(), controle<QWidget>("BitBtnAnalyse"));
        const char* ordre[] = {"MemoRapport", "BitBtn1", "BitBtn2", "BitBtnAnalyse"};
        for (const char* suivant : ordre) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), controle<QWidget>(suivant));
        }
    }

    void redimensionnerNeDeplaceRien()
    {
        fenetre->resize(900, 900);
        QCOMPARE(controle<QWidget>("MemoRapport")->geometry(), QRect(16, 240, 553, 399));
        QCOMPARE(controle<QWidget>("BitBtnAnalyse")->geometry(), QRect(24, 192, 113, 25));
    }

    void choixDesFichiers()
    {
        choisir(chemin("data.txt"), chemin("out.txt"));
        QCOMPARE(controle<QLabel>("LabelInput")->text(), chemin("data.txt"));
        QCOMPARE(controle<QLabel>("LabelOUtput")->text(), chemin("out.txt"));
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("data.txt"));
        QCOMPARE(QString::fromStdString(donnees.FichierSortie), chemin("out.txt"));
        QVERIFY(precedentEntree.isEmpty());

        // Cancelling changes nothing; the next dialog opens on the last confirmed path.
        reponseEntree.reset();
        reponseSortie.reset();
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(controle<QPushButton>("BitBtn2"), Qt::LeftButton);
        QCOMPARE(precedentEntree, chemin("data.txt"));
        QCOMPARE(precedentSortie, chemin("out.txt"));
        QCOMPARE(controle<QLabel>("LabelInput")->text(), chemin("data.txt"));
        QCOMPARE(QString::fromStdString(donnees.FichierSortie), chemin("out.txt"));
    }

    void analyseSansFichiers()
    {
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(vue.texte, QString("You must select an input and an output file before run analysis."));
        QCOMPARE(vue.titre, QString("Error"));
        QCOMPARE(vue.icone, QMessageBox::Critical);
        QCOMPARE(vue.boutons, 1);
    }

    void analyseComplete()
    {
        ecrire(chemin("data.txt"), "2 1 2\n4\n1\n4\n");
        QFile::remove(chemin("out.txt"));
        choisir(chemin("data.txt"), chemin("out.txt"));
        controle<QPlainTextEdit>("MemoRapport")->setPlainText("left from before");
        // Enter on the focused button runs it.
        controle<QWidget>("BitBtnAnalyse")->setFocus();
        QTest::keyClick(controle<QWidget>("BitBtnAnalyse"), Qt::Key_Return);
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(), QString("Analysis Complete"));
        QVERIFY(lire(chemin("out.txt")).contains("  1      4      1.250     0.500    0.500     1.500  1.000\r\n"));
    }

    void entreeIntrouvable()
    {
        QFile::remove(chemin("out.txt"));
        choisir(chemin("absent.txt"), chemin("out.txt"));
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(vue.texte, QString("Input File do not exist."));
        QCOMPARE(vue.titre, QString("Error"));
        QVERIFY(!QFile::exists(chemin("out.txt")));
    }

    void entreeRefuseeVersLAffichageParDefaut()
    {
        ecrire(chemin("bad.txt"), "2 1 2\n4\n1\n9\n");
        ecrire(chemin("out.txt"), "kept");
        choisir(chemin("bad.txt"), chemin("out.txt"));
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(vue.titre, QString("Raremark"));
        QCOMPARE(vue.icone, QMessageBox::Critical);
        QCOMPARE(vue.texte, "The count 9 of population 1 at locus 2 is larger than the population's sample size 4 (line 4 of " +
                                chemin("bad.txt") + ")"); // ")" sorts before ".": no full stop added
        QCOMPARE(lire(chemin("out.txt")), QByteArray("kept"));

        // The window goes on working.
        ecrire(chemin("bad.txt"), "2 1 2\n4\n1\n4\n");
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(), QString("Analysis Complete"));
    }

    void erreurQuiEchappeAUnGestionnaire()
    {
        // An error thrown from any handler reaches the application's display, not the event loop.
        QPushButton bouton("throws");
        QObject::connect(&bouton, &QPushButton::clicked, [] { throw Erreur("Something went wrong"); });
        bouton.show();
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(&bouton, Qt::LeftButton);
        QCOMPARE(vue.titre, QString("Raremark"));
        QCOMPARE(vue.texte, QString("Something went wrong."));
    }

    void pointFinal_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("letter") << "abc" << "abc.";
        QTest::newRow("full stop") << "abc." << "abc.";
        QTest::newRow("exclamation") << "abc!" << "abc!";
        QTest::newRow("space") << "abc " << "abc ";
        QTest::newRow("empty") << "" << "";
    }

    void pointFinal()
    {
        QFETCH(QString, message);
        QFETCH(QString, affiche);
        Boite vue;
        fermerLaProchaineBoite(&vue);
        AfficherErreurParDefaut(fenetre.get(), message);
        QCOMPARE(vue.texte, affiche);
    }
};

int main(int argc, char** argv)
{
    ApplicationRaremark application(argc, argv);
    TestFenetre test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fenetre.moc"
