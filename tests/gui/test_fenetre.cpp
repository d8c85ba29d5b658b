// The real main window, driven as a user would: its controls, the two file commands, the analysis
// button, the curves button and the boxes they show. Runs headless (QT_QPA_PLATFORM=offscreen).

#include "AffichageErreur.h"
#include "boites.h"
#include "LectureDonnees.h"
#include "Placement.h"
#include "TFPrincipale.h"
#include "TFResultats.h"
#include "TFTaille.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

// The window system's entry for a close asked from the window's frame, as Qt exports it (its
// header is not among Qt's public ones).
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Livraison>
    static bool handleCloseEvent(QWindow* fenetre);
};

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

    // The notice area, the time of a run's last line left out.
    QString notices()
    {
        QString t = controle<QPlainTextEdit>("MemoRapport")->toPlainText();
        return t.replace(QRegularExpression(QStringLiteral(" at \\d\\d:\\d\\d:\\d\\d\\.$")), QStringLiteral("."));
    }
    // What follows "Analysis Complete": where the report went.
    QString rapportAjoute() const { return "\nReport appended to " + chemin("out.txt") + "."; }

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
        donnees.RarefactionChoisie = 0;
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
        QTest::newRow("BitBtnCourbes") << "BitBtnCourbes" << "QPushButton" << QRect(152, 192, 113, 25) << "Curves and table";
        QTest::newRow("BitBtnRapport") << "BitBtnRapport" << "QPushButton" << QRect(280, 192, 113, 25) << "Open report";
        QTest::newRow("BitBtnPopulations") << "BitBtnPopulations" << "QPushButton" << QRect(24, 72, 75, 25) << "Populations";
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
        // The four controls of the original window first, in their order; the added ones after them.
        const char* ordre[] = {"MemoRapport", "BitBtn1", "BitBtn2", "BitBtnPopulations", "BitBtnCourbes", "BitBtnAnalyse"};
        for (const char* suivant : ordre) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), controle<QWidget>(suivant));
        }
    }

    void controlesDansLaZoneClient()
    {
        // At its opening size every control, header labels and path labels included, lies wholly
        // inside the window's client area: nothing is cut and nothing needs scrolling.
        QCOMPARE(fenetre->size(), QSize(582, 653));
        auto* contenu = controle<QWidget>("contenu");
        const QRect client = fenetre->rect();
        const QList<QWidget*> enfants = contenu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(enfants.size(), 13); // six buttons, six labels, the notice area
        for (QWidget* w : enfants) {
            const QRect dansLaFenetre(w->mapTo(fenetre.get(), QPoint(0, 0)), w->size());
            QVERIFY2(client.contains(dansLaFenetre),
                     qPrintable(w->objectName() + " at " + QString::number(dansLaFenetre.x()) + "," +
                                QString::number(dansLaFenetre.y()) + " size " + QString::number(dansLaFenetre.width()) +
                                "x" + QString::number(dansLaFenetre.height())));
        }
    }

    void redimensionnerNeDeplaceRien()
    {
        auto* defilement = fenetre->findChild<QScrollArea*>();
        fenetre->resize(900, 900);
        QCOMPARE(controle<QWidget>("MemoRapport")->geometry(), QRect(16, 240, 553, 399));
        QCOMPARE(controle<QWidget>("BitBtnAnalyse")->geometry(), QRect(24, 192, 113, 25));
        QCOMPARE(defilement->verticalScrollBar()->maximum(), 0);

        // Smaller than its controls, the window scrolls over all of them, each in its place.
        fenetre->resize(400, 300);
        QCOMPARE(controle<QWidget>("MemoRapport")->geometry(), QRect(16, 240, 553, 399));
        QCOMPARE(defilement->verticalScrollBar()->maximum() + defilement->viewport()->height(), 653);
        QCOMPARE(defilement->horizontalScrollBar()->maximum() + defilement->viewport()->width(), 582);
        // Tabbing to a control out of sight scrolls it into view.
        controle<QWidget>("BitBtnPopulations")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controle<QWidget>("BitBtnCourbes"));
        QVERIFY(defilement->viewport()->rect().contains(
            controle<QWidget>("BitBtnCourbes")->geometry().translated(controle<QWidget>("contenu")->pos())));
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("disponible");
        QTest::addColumn<QMargins>("cadre");
        QTest::addColumn<QRect>("client");
        const QMargins cadre(4, 28, 4, 4);
        // The frame (590 x 685) centred: the client area lies a title bar below the frame's top.
        QTest::newRow("1280x1024 at 96 DPI") << QRect(0, 0, 1280, 1024) << cadre << QRect(349, 197, 582, 653);
        QTest::newRow("free area below a top panel") << QRect(0, 30, 1280, 994) << cadre << QRect(349, 212, 582, 653);
        // Scaled twice, 1280 x 1024 is 640 x 512: the frame fills the height, title bar at the top.
        QTest::newRow("1280x1024 scaled twice") << QRect(0, 0, 640, 512) << cadre << QRect(29, 28, 582, 480);
        QTest::newRow("800x600 scaled twice") << QRect(0, 0, 400, 300) << cadre << QRect(4, 28, 392, 268);
        QTest::newRow("second screen") << QRect(1280, 0, 400, 300) << cadre << QRect(1284, 28, 392, 268);
        QTest::newRow("no frame") << QRect(0, 0, 800, 600) << QMargins() << QRect(109, 0, 582, 600);
    }

    void placement()
    {
        QFETCH(QRect, disponible);
        QFETCH(QMargins, cadre);
        QFETCH(QRect, client);
        const QRect place = placerFenetre(disponible, QSize(582, 653), cadre);
        QCOMPARE(place, client);
        const QRect avecCadre = place.marginsAdded(cadre);
        QVERIFY(disponible.contains(avecCadre));
    }

    void cheminsLongs()
    {
        const QString court = chemin("data.txt");
        QString dossierProfond = dossier.path();
        for (int i = 0; i < 12; ++i)
            dossierProfond += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
        const QString long_ = dossierProfond + "/field-season-2023-populations.txt";
        choisir(long_, court);
        auto* label = controle<QLabel>("LabelInput");
        QCOMPARE(label->toolTip(), long_);
        QVERIFY(label->text().contains(QStringLiteral("…")));
        QVERIFY2(label->text().endsWith("/field-season-2023-populations.txt"), qPrintable(label->text()));
        QVERIFY(label->text().startsWith(dossier.path().left(4)));
        QCOMPARE(label->pos(), QPoint(112, 120));
        QVERIFY(label->geometry().right() < fenetre->width());
        QCOMPARE(controle<QLabel>("LabelOUtput")->text(), court);
        QCOMPARE(controle<QLabel>("LabelOUtput")->toolTip(), court);

        // A wider window shows more of it; wide enough, all of it.
        const int avant = static_cast<int>(label->text().size());
        fenetre->resize(1000, 653);
        QVERIFY(label->text().size() > avant);
        fenetre->resize(4000, 653);
        QCOMPARE(label->text(), long_);
        fenetre->resize(582, 653);
        QVERIFY(label->geometry().right() < fenetre->width());
    }

    void uneEntreePendantUneCommandeNeLaRelancePas()
    {
        // Clicks and keys that arrive while the analysis runs wait in the queue, as they would
        // while the window is busy; none of them may start the analysis again when it ends.
        ecrire(chemin("data.txt"), "2 1 2\n4\n1\n4\n");
        QFile::remove(chemin("out.txt"));
        choisir(chemin("data.txt"), chemin("out.txt"));
        auto* bouton = controle<QPushButton>("BitBtnAnalyse");
        auto* memo = controle<QPlainTextEdit>("MemoRapport");
        bool actifPendant = true, curseurPendant = false;
        const auto connexion = connect(memo, &QPlainTextEdit::textChanged, this, [&] {
            actifPendant = bouton->isEnabled() || controle<QPushButton>("BitBtnCourbes")->isEnabled();
            curseurPendant = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            const QPoint centre = bouton->rect().center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(bouton, new QMouseEvent(type, centre, bouton->mapToGlobal(centre), Qt::LeftButton,
                                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                    Qt::NoModifier));
            QCoreApplication::postEvent(bouton, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            QCoreApplication::postEvent(memo, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        });
        bouton->setFocus();
        QTest::mouseClick(bouton, Qt::LeftButton);
        disconnect(connexion);
        QVERIFY(!actifPendant);
        QVERIFY(curseurPendant);
        QTest::qWait(50);
        QCOMPARE(lire(chemin("out.txt")).count("RESULTS OF THE ANALYSIS"), 1);
        QCOMPARE(notices(), "Analysis Complete" + rapportAjoute());
        QVERIFY(bouton->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(QApplication::focusWidget(), bouton);
    }

    void sortieQuiEstLEntree()
    {
        ecrire(chemin("data.txt"), "2 1 2\n4\n1\n4\n");
        choisir(chemin("data.txt"), dossier.path() + "/./data.txt");
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(vue.titre, QString("Error"));
        QCOMPARE(vue.texte, QString("The output file is the input data file; choose another output file."));
        QCOMPARE(lire(chemin("data.txt")), QByteArray("2 1 2\n4\n1\n4\n"));
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(), QString());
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
        QVERIFY(!vue.curseurOccupe);
        QVERIFY(controle<QPushButton>("BitBtnAnalyse")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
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
        QCOMPARE(notices(), "Analysis Complete" + rapportAjoute());
        QVERIFY(lire(chemin("out.txt")).contains("  1      4      1.250     0.500    0.500     1.500  1.000\r\n"));
    }

    void boitesDeLAnalyseSeFerment_data()
    {
        QTest::addColumn<bool>("fichiersChoisis");
        QTest::addColumn<Geste>("geste");
        QTest::addColumn<QString>("texte");
        const QString manquants = "You must select an input and an output file before run analysis.";
        const QString introuvable = "Input File do not exist.";
        const std::pair<const char*, Geste> gestes[] = {
            {"Enter", Geste::Entree}, {"Space", Geste::Espace}, {"Escape", Geste::Echap}, {"click on OK", Geste::Clic}};
        for (const auto& [nom, geste] : gestes) {
            QTest::addRow("no files, %s", nom) << false << geste << manquants;
            QTest::addRow("input missing, %s", nom) << true << geste << introuvable;
        }
    }

    void boitesDeLAnalyseSeFerment()
    {
        // The boxes of "Analysis of data" take the keys and clicks that dismiss them, though the
        // analysis drops the input meant for the window while it runs.
        QFETCH(bool, fichiersChoisis);
        QFETCH(Geste, geste);
        QFETCH(QString, texte);
        QFile::remove(chemin("out.txt"));
        if (fichiersChoisis)
            choisir(chemin("absent.txt"), chemin("out.txt"));
        Boite vue;
        bool resteOuverte = false;
        fermerLaProchaineBoiteAvec(geste, &vue, &resteOuverte);
        auto* bouton = controle<QPushButton>("BitBtnAnalyse");
        bouton->setFocus();
        QTest::keyClick(bouton, Qt::Key_Return);
        QCOMPARE(vue.texte, texte);
        QVERIFY2(!resteOuverte, "the box ignored the user's answer");
        QVERIFY(!QFile::exists(chemin("out.txt")));
        QVERIFY(bouton->isEnabled());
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
        QCOMPARE(notices(), "Analysis Complete" + rapportAjoute());
    }

    void matriceDemandeLaTaille()
    {
        // Choosing a matrix asks for n, offering 1 .. the smallest population (3 here) and proposing
        // 2, the largest size that keeps both loci; a line sums the file up. The notice about the
        // locus left out comes before "Analysis Complete", and the report is that of the kept locus
        // at the size given.
        ecrire(chemin("m.csv"), "id,pop,L1,L2\n1,Nord,1,1\n2,Nord,0,NA\n3,Nord,0,1\n4,Sud,1,0\n5,Sud,0,1\n6,Sud,1,1\n");
        struct Question {
            QString fichier;
            int defaut = 0, maximum = 0;
        } question;
        std::optional<int> reponse = 3;
        fenetre->remplacerDialogueTaille([&](QWidget*, const QString& f, const MatriceLue& m, int propose) {
            question = {f, propose, m.matrice->plusPetitePopulation()};
            return reponse;
        });
        QFile::remove(chemin("out.txt"));
        choisir(chemin("m.csv"), chemin("out.txt"));
        QCOMPARE(question.fichier, QString("m.csv"));
        QCOMPARE(question.defaut, 2);
        QCOMPARE(question.maximum, 3);
        QCOMPARE(donnees.RarefactionChoisie, 3);
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(),
                 QString("m.csv: delimited matrix, 2 loci, 2 populations (Nord 3, Sud 3), 8.3 % scores missing; "
                         "n = 3 keeps 1 of 2 loci"));
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(notices(), "Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 6 individuals, 2 loci, "
                            "2 populations, 8.3 % missing.\n"
                            "Left out 1 of 2 loci, where some population has fewer than 3 individuals scored: Mrk 2 (L2)\n"
                            "Analysis Complete" + rapportAjoute());
        QVERIFY(lire(chemin("out.txt")).contains(" Pop   Eff_Pop  Pb[  3]    PLP5%    PLP1%     Mrk 1\r\n"));

        // Cancelling the size cancels the choice: the matrix stays chosen at its size.
        ecrire(chemin("m2.csv"), "id,pop,L1\n1,A,1\n2,A,0\n");
        reponse = std::nullopt;
        reponseEntree = chemin("m2.csv");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(question.fichier, QString("m2.csv"));
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("m.csv"));
        QCOMPARE(donnees.RarefactionChoisie, 3);

        // A counts file asks nothing and keeps its own n; the notices of the matrix go.
        ecrire(chemin("data.txt"), "2 1 2\n4\n1\n4\n");
        question = {};
        reponseEntree = chemin("data.txt");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(question.fichier, QString());
        QCOMPARE(donnees.RarefactionChoisie, 0);
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(), QString());
    }

    void dialogueDeTaille_data()
    {
        // Typed into the real dialog for a matrix whose smallest population has 4 individuals; the
        // size accepted by Enter, or none when OK must stay disabled.
        QTest::addColumn<QString>("tape");
        QTest::addColumn<int>("accepte");
        QTest::newRow("beyond the smallest population") << "11" << 0;
        QTest::newRow("five, one beyond") << "5" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("no locus kept") << "4" << 0;
        QTest::newRow("valid") << "3" << 3;
        QTest::newRow("one") << "1" << 1;
    }

    void dialogueDeTaille()
    {
        // The real dialog: it proposes the largest size that keeps nineteen loci in twenty (2 here:
        // at 3 Nord has 2 individuals scored at L2, at 4 also 3 at L1), shows what the size typed
        // costs, and never accepts a size it does not show.
        QFETCH(QString, tape);
        QFETCH(int, accepte);
        ecrire(chemin("m.csv"), "id,pop,L1,L2\n1,Nord,1,1\n2,Nord,0,1\n3,Nord,0,NA\n4,Nord,NA,NA\n"
                                "5,Sud,1,1\n6,Sud,0,0\n7,Sud,1,1\n8,Sud,0,-\n9,Sud,1,1\n");
        fenetre.reset();
        donnees.RarefactionChoisie = 0;
        donnees.FichierEntree.clear();
        fenetre = std::make_unique<TFPrincipale>(donnees);
        fenetre->remplacerDialogues([this](QWidget*, const QString&) { return reponseEntree; },
                                    [this](QWidget*, const QString&) { return reponseSortie; });
        fenetre->show();
        QString propose, coutPropose, cout;
        bool okActif = true, ouvertApresEntree = false;
        QTimer::singleShot(50, [&] {
            auto* dialogue = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialogue);
            QCOMPARE(dialogue->objectName(), QString("dialogueTaille"));
            auto* champ = dialogue->findChild<QLineEdit*>("tailleRarefaction");
            propose = champ->text();
            coutPropose = dialogue->findChild<QLabel*>("coutTaille")->text();
            champ->selectAll();
            QTest::keyClicks(champ, tape);
            if (tape.isEmpty())
                QTest::keyClick(champ, Qt::Key_Backspace);
            QCOMPARE(champ->text(), tape); // the field shows what was typed, unchanged
            okActif = dialogue->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            cout = dialogue->findChild<QLabel*>("coutTaille")->text();
            QTest::keyClick(champ, Qt::Key_Return);
            ouvertApresEntree = dialogue->isVisible();
            if (ouvertApresEntree)
                dialogue->reject();
        });
        reponseEntree = chemin("m.csv");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        QCOMPARE(propose, QString("2"));
        QCOMPARE(coutPropose, QString("At n = 2 every locus is kept (2)."));
        QCOMPARE(okActif, accepte != 0);
        QCOMPARE(ouvertApresEntree, accepte == 0);
        if (accepte) {
            QCOMPARE(donnees.RarefactionChoisie, accepte);
            QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("m.csv"));
        } else {
            QVERIFY(!cout.isEmpty());
            QVERIFY(donnees.FichierEntree.empty());
        }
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

    // ---- "Curves and table" ----------------------------------------------------------------

    void courbesRefusees_data()
    {
        QTest::addColumn<QString>("entree"); // "" for none chosen
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte");
        QTest::newRow("no input chosen") << "" << QByteArray() << "Error" << "You must select an input file first.";
        QTest::newRow("input missing") << "absent.txt" << QByteArray() << "Error" << "Input File do not exist.";
        QTest::newRow("input refused") << "bad.txt" << QByteArray("2 1 2\n4\n1\n9\n") << "Raremark"
                                       << "The count 9 of population 1 at locus 2 is larger than the population's sample size 4 (line 4 of %1)";
    }

    void courbesRefusees()
    {
        QFETCH(QString, entree);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        if (!contenu.isEmpty())
            ecrire(chemin(qPrintable(entree)), contenu);
        if (!entree.isEmpty()) {
            reponseEntree = chemin(qPrintable(entree));
            QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        }
        QSignalSpy ouvertes(fenetre.get(), &TFPrincipale::resultatsOuverts);
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_VERIFY(!vue.texte.isEmpty());
        QCOMPARE(vue.titre, titre);
        QCOMPARE(vue.texte, texte.contains("%1") ? texte.arg(chemin(qPrintable(entree))) : texte);
        QCOMPARE(vue.icone, QMessageBox::Critical);
        QCOMPARE(ouvertes.size(), 0);
        QTRY_VERIFY(controle<QPushButton>("BitBtnCourbes")->isEnabled());
        QVERIFY(controle<QPushButton>("BitBtnAnalyse")->isEnabled());
    }

    void courbesOuvrentLesResultats()
    {
        const QString exemple = QStringLiteral(RAREMARK_EXAMPLES "/aflp60.txt");
        reponseEntree = exemple;
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        const std::int32_t lociAvant = donnees.NbLoci;
        QSignalSpy ouvertes(fenetre.get(), &TFPrincipale::resultatsOuverts);
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_COMPARE(ouvertes.size(), 1);
        QCOMPARE(fenetre->findChildren<TFResultats*>().size(), 1);
        auto* resultats = fenetre->findChild<TFResultats*>();
        QVERIFY(resultats->isVisible());
        QVERIFY(!resultats->isModal());
        QCOMPARE(resultats->windowTitle(), QString("Raremark — aflp60.txt"));
        // Nothing is written and the main window's data set is untouched.
        QVERIFY(donnees.FichierSortie.empty());
        QCOMPARE(donnees.NbLoci, lociAvant);

        // One window per press.
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_COMPARE(ouvertes.size(), 2);
        QCOMPARE(fenetre->findChildren<TFResultats*>().size(), 2);
    }

    void annulerLeCalcul()
    {
        // A computation that goes on until it is cancelled, as a long one would.
        std::atomic<bool> annuleVu = false;
        fenetre->remplacerCalculDesCourbes([&annuleVu](const std::string&, const Progression& progression) -> Courbes {
            while (progression(0.25))
                QThread::msleep(5);
            annuleVu = true;
            throw EAnnule();
        });
        reponseEntree = QStringLiteral(RAREMARK_EXAMPLES "/aflp60.txt");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QSignalSpy ouvertes(fenetre.get(), &TFPrincipale::resultatsOuverts);
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);

        // The window keeps handling events; its commands wait for the computation.
        QVERIFY(!controle<QPushButton>("BitBtnAnalyse")->isEnabled());
        QVERIFY(!controle<QPushButton>("BitBtnCourbes")->isEnabled());
        auto* progression = fenetre->findChild<QDialog*>("progressionCourbes");
        QVERIFY(progression);
        QVERIFY(!progression->isVisible()); // not for work shorter than half a second
        QTRY_VERIFY(progression->isVisible());
        QTRY_COMPARE(progression->findChild<QProgressBar*>()->value(), 250);
        progression->findChild<QPushButton*>()->click();

        QTRY_VERIFY(controle<QPushButton>("BitBtnCourbes")->isEnabled());
        QVERIFY(annuleVu);
        QVERIFY(!fenetre->findChild<QDialog*>("progressionCourbes"));
        QCOMPARE(ouvertes.size(), 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Cancelled just as it ends (the computation had no more chance to see it): no window either.
        fenetre->remplacerCalculDesCourbes([](const std::string& fichier, const Progression& p) {
            while (p(0.9))
                QThread::msleep(5);
            DonneesAnalyse lues;
            LectureDonnees(lues, fichier);
            return CalculCourbes(lues);
        });
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_VERIFY(fenetre->findChild<QDialog*>("progressionCourbes")->isVisible());
        fenetre->findChild<QDialog*>("progressionCourbes")->findChild<QPushButton*>()->click();
        QTRY_VERIFY(controle<QPushButton>("BitBtnCourbes")->isEnabled());
        QTest::qWait(50);
        QCOMPARE(ouvertes.size(), 0);

        // And the window is usable: the analysis runs, the curves open.
        fenetre->remplacerCalculDesCourbes([](const std::string& fichier, const Progression& p) {
            DonneesAnalyse lues;
            LectureDonnees(lues, fichier);
            return CalculCourbes(lues, p);
        });
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_COMPARE(ouvertes.size(), 1);
        reponseSortie = chemin("out.txt");
        QTest::mouseClick(controle<QPushButton>("BitBtn2"), Qt::LeftButton);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QCOMPARE(notices(), "Analysis Complete" + rapportAjoute());
    }

    void fermerPendantLAnalyse_data()
    {
        QTest::addColumn<bool>("parLeCadre");
        QTest::newRow("close()") << false;
        // The close button of the window's frame: the window system's close event, queued as the
        // window manager's is, and counted by Qt as user input.
        QTest::newRow("frame's close button") << true;
    }

    void fermerPendantLAnalyse()
    {
        // Closing the window while the report is appended stops the run as a signal would: the
        // report file is put back as it was, and the window closes once the run has ended.
        QFETCH(bool, parLeCadre);
        // 300 loci x 2000 populations: a report of several blocks of a megabyte.
        ecrire(chemin("big.txt"), "300 2000 5\n" + QByteArray("10 ").repeated(2000) + "\n" +
                                      (QByteArray("3 ").repeated(2000) + "\n").repeated(300));
        ecrire(chemin("out.txt"), "kept\r\n");
        choisir(chemin("big.txt"), chemin("out.txt"));
        const bool quitter = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        bool fermee = false;
        QTimer veille;
        connect(&veille, &QTimer::timeout, this, [&] {
            if (!fermee && QFileInfo(chemin("out.txt")).size() > 6) { // part of the report is in
                fermee = true;
                if (parLeCadre)
                    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        fenetre->windowHandle());
                else
                    fenetre->close();
            }
        });
        veille.start(0);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        veille.stop();
        QGuiApplication::setQuitOnLastWindowClosed(quitter);
        QVERIFY(fermee);
        QCOMPARE(lire(chemin("out.txt")), QByteArray("kept\r\n"));
        QVERIFY(!fenetre->isVisible());
        QVERIFY(!controle<QPlainTextEdit>("MemoRapport")->toPlainText().contains("Analysis Complete"));
    }

    void courbesDUneMatriceDisentLesLociLaisses()
    {
        // "Curves and table" on a matrix at a size that leaves a locus out says so, in the notices
        // and in the results window, which also writes the per-locus values as raremark-cli does.
        ecrire(chemin("m.csv"), "id,pop,L1,L2\n1,Nord,1,1\n2,Nord,0,NA\n3,Nord,0,1\n4,Sud,1,0\n5,Sud,0,1\n6,Sud,1,1\n");
        fenetre->remplacerDialogueTaille([](QWidget*, const QString&, const MatriceLue&, int) { return 3; });
        reponseEntree = chemin("m.csv");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QSignalSpy ouvertes(fenetre.get(), &TFPrincipale::resultatsOuverts);
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_COMPARE(ouvertes.size(), 1);
        QCOMPARE(controle<QPlainTextEdit>("MemoRapport")->toPlainText(),
                 QString("Read as a delimited matrix: population column 2 \"pop\", identifier column 1 \"id\"; 6 individuals, 2 "
                         "loci, 2 populations, 8.3 % missing.\n"
                         "Left out 1 of 2 loci, where some population has fewer than 3 individuals scored: Mrk 2 (L2)"));
        auto* resultats = fenetre->findChildren<TFResultats*>().constLast();
        const QString resume = resultats->findChild<QLabel*>("resume")->text();
        QVERIFY2(resume.startsWith("n = 3 · 1 loci") && resume.contains("left out"), qPrintable(resume));

        resultats->remplacerDialogue([this](QWidget*, const QString&, const QString&, const QString&) { return chemin("loci.csv"); });
        QTest::mouseClick(resultats->findChild<QPushButton*>("enregistrerLoci"), Qt::LeftButton);
        QProcess cli;
        cli.start(QStringLiteral(RAREMARK_CLI), {chemin("m.csv"), "--size", "3", "--loci", chemin("cli-loci.csv")});
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(lire(chemin("loci.csv")), lire(chemin("cli-loci.csv")));

        // At another size, asked in the results window: every figure redone, both loci kept.
        resultats->remplacerDialogueTaille([](QWidget*, const MatriceLue& m, int actuelle) {
            return actuelle == 3 && m.matrice->loci() == 2 ? std::optional<int>(2) : std::nullopt;
        });
        QTest::mouseClick(resultats->findChild<QPushButton*>("changerTaille"), Qt::LeftButton);
        QCOMPARE(resultats->findChild<QLabel*>("resume")->text(), QString("n = 2 · 2 loci"));
        auto* table = resultats->findChild<QTableView*>("table");
        QCOMPARE(table->model()->headerData(3, Qt::Horizontal).toString(), QString("Pb[2]"));

        // The tallies read when the file was chosen serve the next curves: the file is not read
        // again (bytes that no reading accepts, under the same time and size, change nothing).
        const QDateTime date = QFileInfo(chemin("m.csv")).lastModified();
        ecrire(chemin("m.csv"), QByteArray(lire(chemin("m.csv")).size(), '\x01'));
        {
            QFile f(chemin("m.csv"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(date, QFileDevice::FileModificationTime));
        }
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        QTRY_COMPARE(ouvertes.size(), 2);
    }

    void tableDesPopulations()
    {
        // A matrix written by R with only its scores (row names: the individuals) reads once a
        // population table is chosen; chosen after the matrix, the table makes it read again.
        ecrire(chemin("scores.csv"), "\"\",\"L1\",\"L2\"\n\"a\",1,0\n\"b\",0,1\n\"c\",1,1\n\"d\",0,0\n");
        ecrire(chemin("pops.csv"), "id,pop,lat\na,Nord,45.1\nb,Nord,45.2\nc,Sud,44.0\nd,Sud,44.1\n");
        fenetre->remplacerDialogueTaille([](QWidget*, const QString&, const MatriceLue& m, int) {
            return m.matrice->populations() == 2 ? std::optional<int>(2) : std::nullopt;
        });
        fenetre->remplacerDialogueTable([this](QWidget*, const QString&) { return std::optional<QString>(chemin("pops.csv")); });
        Boite vue;
        fermerLaProchaineBoite(&vue);
        reponseEntree = chemin("scores.csv");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QVERIFY2(vue.texte.contains("population"), qPrintable(vue.texte)); // no population column: refused
        QTest::mouseClick(controle<QPushButton>("BitBtnPopulations"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("scores.csv"));
        QCOMPARE(donnees.RarefactionChoisie, 2);
        QCOMPARE(controle<QLabel>("LabelPopulations")->toolTip(), chemin("pops.csv"));
        QFile::remove(chemin("out.txt"));
        reponseSortie = chemin("out.txt");
        QTest::mouseClick(controle<QPushButton>("BitBtn2"), Qt::LeftButton);
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QVERIFY(notices().endsWith("Analysis Complete" + rapportAjoute()));
        QVERIFY(lire(chemin("out.txt")).contains("\r\n  2 "));
    }

    void ouvrirLeRapport()
    {
        // "Open report" opens the report with the desktop's viewer, once there is one; the tab
        // order reaches it after "Curves and table".
        QStringList ouverts;
        bool ouvre = true;
        fenetre->remplacerOuverture([&](const QString& c) {
            ouverts << c;
            return ouvre;
        });
        QFile::remove(chemin("rapport.txt"));
        choisir(chemin("data.txt"), chemin("rapport.txt"));
        QVERIFY(!controle<QPushButton>("BitBtnRapport")->isEnabled());
        QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        QVERIFY(controle<QPushButton>("BitBtnRapport")->isEnabled());
        controle<QWidget>("BitBtnCourbes")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controle<QWidget>("BitBtnRapport"));
        QTest::mouseClick(controle<QPushButton>("BitBtnRapport"), Qt::LeftButton);
        QCOMPARE(ouverts, QStringList{chemin("rapport.txt")});

        ouvre = false;
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(controle<QPushButton>("BitBtnRapport"), Qt::LeftButton);
        QCOMPARE(vue.texte, QString("No program of this desktop could open %1.").arg(chemin("rapport.txt")));
    }

    void raccourcisEtAide()
    {
        // Ctrl+O runs "Input File"; F1 shows the guide with the version; Ctrl+Q closes the window.
        reponseEntree = chemin("data.txt");
        QTest::keyClick(fenetre.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("data.txt"));
        QString aide;
        QTimer::singleShot(50, [&] {
            auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(boite);
            aide = boite->text();
            boite->accept();
        });
        QTest::keyClick(fenetre.get(), Qt::Key_F1);
        QVERIFY2(aide.contains(QStringLiteral(RAREMARK_VERSION)) && aide.contains("MIT"), qPrintable(aide));
        QApplication::setActiveWindow(fenetre.get());
        QTest::keyClick(fenetre.get(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!fenetre->isVisible());
    }

    void fichierDonneOuDepose()
    {
        // A file named on the command line or dropped on the window becomes the input, as if
        // chosen in the dialog: its folder is the one the dialogs open in next time.
        QDir().mkpath(chemin("saison"));
        ecrire(chemin("saison/data.txt"), "2 1 2\n4\n1\n4\n");
        fenetre->choisirEntree(chemin("saison/data.txt"));
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("saison/data.txt"));
        QCOMPARE(QSettings().value("dernierDossier").toString(), chemin("saison"));

        auto* donneesGlissees = new QMimeData;
        donneesGlissees->setUrls({QUrl::fromLocalFile(chemin("data.txt"))});
        QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, donneesGlissees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fenetre.get(), &entree);
        QVERIFY(entree.isAccepted());
        QDropEvent depot(QPointF(10, 10), Qt::CopyAction, donneesGlissees, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fenetre.get(), &depot);
        QTRY_COMPARE(QString::fromStdString(donnees.FichierEntree), chemin("data.txt"));
        QCOMPARE(controle<QLabel>("LabelInput")->toolTip(), chemin("data.txt"));
        delete donneesGlissees;
    }

    void depot_data()
    {
        QTest::addColumn<bool>("surLesNotices");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("raison"); // empty: the file becomes the input
        for (const bool notices : {false, true}) {
            const char* ou = notices ? "notice area" : "window";
            QTest::addRow("%s, readable", ou) << notices << "other.txt" << "";
            QTest::addRow("%s, missing", ou) << notices << "absent.txt" << "No such file or directory";
            QTest::addRow("%s, folder", ou) << notices << "saison" << "it is a folder";
        }
    }

    void depot()
    {
        // A file dropped anywhere on the window, the notice area included, becomes the input; one
        // that cannot be read leaves the input and the notices as they were, and a box says why.
        QFETCH(bool, surLesNotices);
        QFETCH(QString, fichier);
        QFETCH(QString, raison);
        ecrire(chemin("data.txt"), "2 1 2\n4\n1\n4\n");
        ecrire(chemin("other.txt"), "2 1 2\n4\n1\n4\n");
        QDir().mkpath(chemin("saison"));
        fenetre->choisirEntree(chemin("data.txt"));
        auto* memo = controle<QPlainTextEdit>("MemoRapport");
        memo->setPlainText("notices of the last run");
        QWidget* cible = surLesNotices ? memo->viewport() : static_cast<QWidget*>(fenetre.get());

        QMimeData glisse;
        glisse.setUrls({QUrl::fromLocalFile(chemin(qPrintable(fichier)))});
        const QPoint point = cible->rect().center();
        QDragEnterEvent entree(point, Qt::CopyAction, &glisse, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &entree);
        QVERIFY(entree.isAccepted());
        Boite vue;
        if (!raison.isEmpty())
            fermerLaProchaineBoite(&vue);
        QDropEvent depot(point, Qt::CopyAction, &glisse, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &depot);
        if (raison.isEmpty()) {
            QTRY_COMPARE(QString::fromStdString(donnees.FichierEntree), chemin(qPrintable(fichier)));
            QCOMPARE(controle<QLabel>("LabelInput")->toolTip(), chemin(qPrintable(fichier)));
            QVERIFY(!memo->toPlainText().contains("file:"));
            return;
        }
        QTRY_VERIFY(!vue.texte.isEmpty());
        QCOMPARE(vue.texte, chemin(qPrintable(fichier)) + " cannot be read (" + raison +
                                "), so it was not taken as the input file. The input file is still " +
                                chemin("data.txt") + ".");
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("data.txt"));
        QCOMPARE(controle<QLabel>("LabelInput")->toolTip(), chemin("data.txt"));
        QCOMPARE(memo->toPlainText(), QString("notices of the last run"));
    }

    void messagesDansLesTermesDeLaFenetre_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("attendu"); // in the box, or in the notices after an analysis
        QTest::newRow("DArT report without populations")
            << "dart.csv"
            << QByteArray("*,*,*,PLATE_1,PLATE_1\n*,*,*,A1,B1\nCloneID,AlleleSequence,CallRate,a1,a2\n"
                          "100049687,TGCAG,1,1,0\n100052113,TGCAC,1,0,1\n")
            << "population table (a CSV file with columns id and pop) chosen with \"Populations\"";
        QTest::newRow("R table without populations")
            << "r.csv" << QByteArray("\"\",\"L1\",\"L2\"\n\"a1\",1,0\n\"a2\",1,1\n")
            << "population table (a CSV file with columns id and pop) chosen with \"Populations\"";
        QTest::newRow("none of the formats") << "notes.csv" << QByteArray("hello;world\n") << "none of the formats";
        // 22 of 25 loci left out at n = 3: more than the notice names.
        QByteArray matrice = "id,pop";
        for (int l = 1; l <= 25; ++l)
            matrice += ",L" + QByteArray::number(l);
        matrice += "\n";
        for (const char* individu : {"a1,A", "a2,A", "a3,A", "b1,B", "b2,B", "b3,B"}) {
            matrice += individu;
            for (int l = 1; l <= 25; ++l)
                matrice += QByteArray(individu) == "a3,A" && l <= 22 ? ",NA" : ",1";
            matrice += "\n";
        }
        QTest::newRow("loci left out") << "matrice.csv" << matrice
                                       << "(\"Save loci…\" in the window of \"Curves and table\" lists the loci kept)";
    }

    void messagesDansLesTermesDeLaFenetre()
    {
        // The window's user reads of the window's own controls, not of the command line's options
        // or of the README, and reads the file's path once.
        QFETCH(QString, nom);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, attendu);
        ecrire(chemin(qPrintable(nom)), contenu);
        fenetre->remplacerDialogueTaille([](QWidget*, const QString&, const MatriceLue&, int) { return 3; });
        // A file refused shows its box once chosen; the notices come with the analysis.
        const bool refuse = !nom.startsWith("matrice");
        Boite vue;
        if (refuse)
            fermerLaProchaineBoite(&vue);
        choisir(chemin(qPrintable(nom)), chemin("out.txt"));
        if (!refuse)
            QTest::mouseClick(controle<QPushButton>("BitBtnAnalyse"), Qt::LeftButton);
        const QString texte = refuse ? vue.texte : controle<QPlainTextEdit>("MemoRapport")->toPlainText();
        QVERIFY2(texte.contains(attendu), qPrintable(texte));
        for (const char* ligneDeCommande : {"raremark-cli", " --", "README"})
            QVERIFY2(!texte.contains(ligneDeCommande), qPrintable(texte));
        QVERIFY2(texte.count(nom) <= 1, qPrintable(texte));
    }

    void focusApresUnChoixAuClavier_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("counts file") << QByteArray("2 1 2\n4\n1\n4\n");
        QTest::newRow("matrix, which asks its size") << QByteArray("id,pop,L1\na1,A,1\na2,A,0\n");
    }

    void focusApresUnChoixAuClavier()
    {
        // A file chosen from the keyboard leaves the focus on "Input File", where the user was, once
        // the dialogs are gone.
        QFETCH(QByteArray, contenu);
        ecrire(chemin("choisi.csv"), contenu);
        const auto dialogue = [](QWidget* parent) {
            QDialog d(parent);
            QTimer::singleShot(0, &d, &QDialog::accept);
            d.exec();
        };
        fenetre->remplacerDialogues(
            [&](QWidget* p, const QString&) -> std::optional<QString> {
                dialogue(p);
                return chemin("choisi.csv");
            },
            [](QWidget*, const QString&) { return std::optional<QString>(); });
        fenetre->remplacerDialogueTaille([&](QWidget* p, const QString&, const MatriceLue&, int) {
            dialogue(p);
            return 2;
        });
        auto* bouton = controle<QPushButton>("BitBtn1");
        bouton->setFocus();
        QTest::keyClick(bouton, Qt::Key_Space);
        QCOMPARE(QString::fromStdString(donnees.FichierEntree), chemin("choisi.csv"));
        // The window's own focus, which the keyboard reaches once the window is active again.
        QCOMPARE(fenetre->focusWidget(), bouton);
    }

    void plageDesLociConserves_data()
    {
        QTest::addColumn<QList<int>>("conserves"); // at n = 1, 2, ...
        QTest::addColumn<int>("loci");
        QTest::addColumn<int>("bas");
        QTest::addColumn<int>("haut");
        QTest::newRow("every locus kept") << QList<int>{10, 10, 10} << 10 << 0 << 10;
        QTest::newRow("a few of thousands left out") << QList<int>{2000, 1995, 1990, 1983} << 2000 << 1980 << 2000;
        QTest::newRow("half left out, then none kept") << QList<int>{100, 50, 0} << 100 << 50 << 100;
        QTest::newRow("down to a few") << QList<int>{100, 60, 3} << 100 << 0 << 100;
    }

    void plageDesLociConserves()
    {
        // The size dialog's plot spans the loci kept, not 0 .. all of them, where only a few are lost.
        QFETCH(QList<int>, conserves);
        QFETCH(int, loci);
        QFETCH(int, bas);
        QFETCH(int, haut);
        std::vector<ConservationLoci> table;
        for (qsizetype i = 0; i < conserves.size(); ++i)
            table.push_back({static_cast<std::int32_t>(i + 1), static_cast<std::size_t>(conserves[i]), std::nullopt});
        const auto [b, h] = PlageLociConserves(table, static_cast<std::size_t>(loci));
        QCOMPARE(b, static_cast<std::size_t>(bas));
        QCOMPARE(h, static_cast<std::size_t>(haut));
    }

    void grandsNombresEnMilliers()
    {
        // 1,200 loci: the notice of the matrix chosen and the size dialog group the thousands.
        QByteArray matrice = "id,pop";
        for (int l = 1; l <= 1200; ++l)
            matrice += ",L" + QByteArray::number(l);
        matrice += "\n";
        for (const char* individu : {"a1,A", "a2,A", "b1,B", "b2,B"}) {
            matrice += individu;
            for (int l = 1; l <= 1200; ++l)
                matrice += l % 2 ? ",1" : ",0";
            matrice += "\n";
        }
        ecrire(chemin("grande.csv"), matrice);
        fenetre->remplacerDialogueTaille([](QWidget*, const QString&, const MatriceLue&, int) { return 2; });
        fenetre->choisirEntree(chemin("grande.csv"));
        const QString notice = controle<QPlainTextEdit>("MemoRapport")->toPlainText();
        QVERIFY2(notice.contains("1,200 loci") && notice.contains("keeps 1,200 of 1,200 loci"), qPrintable(notice));
        const Issue<MatriceLue> lue = CommandeLecture(chemin("grande.csv").toStdString());
        QVERIFY(lue.resultats.matrice);
        TFTaille dialogue("grande.csv", lue.resultats, 2);
        const QString cout = dialogue.findChild<QLabel*>("coutTaille")->text();
        QCOMPARE(cout, QString("At n = 2 every locus is kept (1,200)."));
    }

    void fermerPendantLeCalcul()
    {
        // Closing the program while the curves are computed stops the computation.
        std::atomic<bool> annuleVu = false;
        fenetre->remplacerCalculDesCourbes([&annuleVu](const std::string&, const Progression& progression) -> Courbes {
            while (progression(0.5))
                QThread::msleep(5);
            annuleVu = true;
            throw EAnnule();
        });
        reponseEntree = chemin("data.txt");
        QTest::mouseClick(controle<QPushButton>("BitBtn1"), Qt::LeftButton);
        QTest::mouseClick(controle<QPushButton>("BitBtnCourbes"), Qt::LeftButton);
        fenetre.reset();
        QVERIFY(annuleVu);
    }
};

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // the setting of the last folder kept apart from the user's
    ApplicationRaremark application(argc, argv);
    TestFenetre test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fenetre.moc"
