// The results window's summary and comparisons tabs against what the engine's commands return:
// the table's cells, the copied columns, the saved files, the pairs' matrix and the groups' test.
// Runs headless (QT_QPA_PLATFORM=offscreen).

#include "CommandeComparaisons.h"
#include "CommandeCourbes.h"
#include "CommandeLecture.h"
#include "CommandeResume.h"
#include "MessagesFenetre.h"
#include "TFResultats.h"
#include "boites.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Racine = QStringLiteral(RAREMARK_EXAMPLES "/..");
const QString FichierMatrice = Racine + "/tests/donnees/resume/matrice.csv";
const QString FichierGroupes = Racine + "/tests/donnees/groupes/groupes.csv";
const QString Alpes = QStringLiteral(RAREMARK_EXAMPLES "/alpes-matrice.csv");
const QString Comptes = QStringLiteral(RAREMARK_EXAMPLES "/aflp60.txt");

// The fields of one line of a CSV (sep ',') or of the tab-separated text (sep '\t'): quoted fields
// with their quotes doubled, as both write them.
QStringList champs(const QString& ligne, QChar sep)
{
    QStringList resultat;
    QString champ;
    bool entreGuillemets = false;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (entreGuillemets) {
            if (c == '"' && i + 1 < ligne.size() && ligne[i + 1] == '"')
                champ += c, ++i;
            else if (c == '"')
                entreGuillemets = false;
            else
                champ += c;
        } else if (c == '"')
            entreGuillemets = true;
        else if (c == sep)
            resultat << champ, champ.clear();
        else
            champ += c;
    }
    resultat << champ;
    return resultat;
}

QString reel3(double v) { return QString::number(v, 'f', 3); }

} // namespace

class TestVues : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dossier;
    TFResultats* fenetre = nullptr;
    IssueCourbes courbes;
    std::optional<QString> reponse; // what the save and open dialogs answer

    // A window on the curves of fichier at n, computed without the tallies a matrix's summary
    // needs, as a front end that did not keep them.
    void ouvrir(const QString& fichier, int n)
    {
        delete fenetre;
        courbes = CommandeCourbes(fichier.toStdString(), {n});
        QVERIFY2(!courbes.erreur, courbes.erreur ? courbes.erreur->message.c_str() : "");
        fenetre = new TFResultats(courbes.resultats.courbes, fichier);
        fenetre->definirDonnees(courbes.resultats.donnees, courbes.notices);
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        fenetre->remplacerDialogue([this](QWidget*, const QString&, const QString&, const QString&) { return reponse; });
        fenetre->remplacerDialogueOuverture([this](QWidget*, const QString&, const QString&) { return reponse; });
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    }
    void onglet(int i) { fenetre->findChild<QTabBar*>("vues")->setCurrentIndex(i); }
    QTableWidget* table(const char* nom) const { return fenetre->findChild<QTableWidget*>(nom); }

    // The summary as the commands give it, from the tallies of the file.
    ResultatResume resumeAttendu(const QString& fichier, int n)
    {
        const Issue<MatriceLue> lecture = CommandeLecture(fichier.toStdString());
        if (!lecture.resultats.matrice)
            return CommandeResume(courbes.resultats).resultats;
        const IssueCourbes c = CommandeCourbes(lecture.resultats.matrice, n);
        return CommandeResume(c.resultats).resultats;
    }

private slots:
    void cleanup()
    {
        delete fenetre;
        fenetre = nullptr;
    }

    void resume_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("n");
        QTest::newRow("matrix, loci left out at n") << FichierMatrice << 2;
        QTest::newRow("counts file") << Comptes << 0;
    }
    // The table's rows and cells are the command's descriptors; the copy is the CSV's fields.
    void resume()
    {
        QFETCH(QString, fichier);
        QFETCH(int, n);
        ouvrir(fichier, n);
        onglet(1);
        const ResultatResume attendu = resumeAttendu(fichier, n);
        QTableWidget* t = table("tableResume");
        QVERIFY2(t->isVisible(), qPrintable(fenetre->findChild<QLabel*>("refusResume")->text()));
        QCOMPARE(t->rowCount(), static_cast<int>(attendu.descripteurs.lignes.size()));
        for (int i = 0; i < t->rowCount(); ++i) {
            const LigneDescripteurs& l = attendu.descripteurs.lignes[static_cast<std::size_t>(i)];
            QCOMPARE(t->item(i, 0)->text(), QString::fromStdString(l.nom));
            QCOMPARE(t->item(i, 2)->text(), QString::number(l.bandes));
            QCOMPARE(t->item(i, 5)->text(), reel3(*l.pb) + " ± " + reel3(*l.pbErreur));
            QCOMPARE(t->item(i, 8)->text(), reel3(*l.hjBayes) + " ± " + reel3(*l.hjBayesErreur));
        }
        QVERIFY(fenetre->findChild<QLabel*>("legendeResume")->text().contains(QString("n = %1 ").arg(attendu.descripteurs.rarefaction)));

        const QString csv = dossier.filePath("resume.csv");
        QVERIFY(!CommandeEcritureResume(attendu.descripteurs, csv.toStdString(), {}).erreur);
        QApplication::clipboard()->clear();
        QTest::mouseClick(fenetre->findChild<QPushButton*>("copierResume"), Qt::LeftButton);
        const QStringList copie = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        const QStringList lignes = QString::fromUtf8(lire(csv)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copie.size(), lignes.size());
        for (qsizetype i = 0; i < lignes.size(); ++i)
            QCOMPARE(champs(copie[i], '\t'), champs(lignes[i], ','));
    }

    // "Save summary" writes the command's text; over the data file it is refused in its words.
    void enregistrerResume()
    {
        // A copy of the data, which a wrong save would replace.
        const QString donnees = dossier.filePath("matrice.csv");
        QFile::remove(donnees);
        QVERIFY(QFile::copy(FichierMatrice, donnees));
        ouvrir(donnees, 2);
        onglet(1);
        const ResultatResume attendu = resumeAttendu(donnees, 2);
        reponse = dossier.filePath("resume.md");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerResume"), Qt::LeftButton);
        QCOMPARE(lire(*reponse), QByteArray::fromStdString(CommandeTexteResume(attendu.descripteurs, FormatResume::Markdown).resultats));

        reponse = donnees;
        const QByteArray avant = lire(donnees);
        const Issue<Ecrit> refus = CommandeEcritureResume(attendu.descripteurs, donnees.toStdString(), {donnees.toStdString()});
        QVERIFY(refus.erreur);
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerResume"), Qt::LeftButton);
        QCOMPARE(vue.texte, MessagePourLaFenetre(QString::fromStdString(refus.erreur->message), {donnees}));
        QCOMPARE(lire(donnees), avant);
    }

    void paires_data()
    {
        QTest::addColumn<int>("figure");
        QTest::newRow("pb") << 0;
        QTest::newRow("plp5") << 1;
        QTest::newRow("plp1") << 2;
    }
    // Each cell is the row's value less the column's, marked where Holm's p is below 0.05.
    void paires()
    {
        QFETCH(int, figure);
        ouvrir(Alpes, 8);
        onglet(2);
        QTableWidget* m = table("matricePaires");
        QTRY_VERIFY(m->rowCount() > 0);
        fenetre->findChild<QComboBox*>("figureComparee")->setCurrentIndex(figure);
        const Issue<ResultatPaires> attendu = CommandePaires(*courbes.resultats.donnees);
        QVERIFY(!attendu.erreur);
        const ::Figure f = figure == 0 ? ::Figure::pb : figure == 1 ? ::Figure::plp5 : ::Figure::plp1;
        int vues = 0, marquees = 0;
        for (const LignePaire& l : attendu.resultats.lignes) {
            if (l.figure != f)
                continue;
            const bool marque = l.pHolm < 0.05;
            const QTableWidgetItem* c = m->item(static_cast<int>(l.a) - 1, static_cast<int>(l.b) - 1);
            const QTableWidgetItem* miroir = m->item(static_cast<int>(l.b) - 1, static_cast<int>(l.a) - 1);
            QCOMPARE(c->text(), reel3(l.difference.moyenne) + (marque ? "*" : ""));
            QCOMPARE(miroir->text(), reel3(-l.difference.moyenne) + (marque ? "*" : ""));
            QCOMPARE(c->font().bold(), marque);
            QVERIFY(c->toolTip().contains(QString::fromStdString(l.nomA) + " − " + QString::fromStdString(l.nomB)));
            ++vues;
            marquees += marque;
        }
        QCOMPARE(vues, 28);
        if (figure == 0)
            QVERIFY(marquees > 0 && marquees < vues); // both kinds of cell are seen
    }

    // A groups table chosen: the test of each figure, as the command gives it.
    void groupes()
    {
        ouvrir(FichierMatrice, 2);
        onglet(2);
        QTRY_VERIFY(table("matricePaires")->rowCount() > 0);
        reponse = FichierGroupes;
        QTest::mouseClick(fenetre->findChild<QPushButton*>("choisirGroupes"), Qt::LeftButton);
        QTableWidget* t = table("tableTestGroupes");
        QTRY_VERIFY(t->rowCount() > 0);
        const Issue<ResultatGroupes> attendu = CommandeGroupes(*courbes.resultats.donnees, *courbes.resultats.courbes,
                                                               SourceGroupes::Fichier(FichierGroupes.toStdString()));
        QVERIFY(!attendu.erreur);
        QCOMPARE(t->rowCount(), static_cast<int>(attendu.resultats.test.lignes.size()));
        for (int i = 0; i < t->rowCount(); ++i) {
            const LigneTestGroupes& l = attendu.resultats.test.lignes[static_cast<std::size_t>(i)];
            QCOMPARE(t->item(i, 3)->text(), QString::number(l.p, 'g', 3));
            QCOMPARE(t->item(i, 4)->text(), QString::number(l.pMin, 'g', 3));
        }
        QVERIFY(fenetre->findChild<QPushButton*>("enregistrerTestGroupes")->isEnabled());
    }
};

QTEST_MAIN(TestVues)
#include "test_vues.moc"
