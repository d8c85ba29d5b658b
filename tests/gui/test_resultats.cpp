// The results window on real curves: its table against the engine's figures, its plot, its
// clipboard and its exports against what raremark-cli writes. Runs headless (QT_QPA_PLATFORM=offscreen).

#include "AffichageErreur.h"
#include "CommandeCourbes.h"
#include "LectureDonnees.h"
#include "LegendeCourbes.h"
#include "LectureMatrice.h"
#include "ModeleResultats.h"
#include "Rarefaction.h"
#include "TFResultats.h"
#include "boites.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <bit>
#include <set>

namespace {

// RAREMARK_EXAMPLES has to be a string literal, as it is joined to the file name at compile time.
// The same file feeds the window and the command line, and many figures written out below (six
// populations, n = 11, curves of 11 to 22 points) belong to it.
const QString Exemple = QStringLiteral(RAREMARK_EXAMPLES "/aflp60.txt");

// Exactly the same double, not merely close.
bool memeDouble(const QVariant& v, double attendu)
{
    // The type is checked first because an invalid QVariant converts to 0.0, which would pass for
    // an expected zero. Comparing the bits also tells -0.0 from 0.0 and lets a NaN equal itself,
    // neither of which == would do.
    return v.typeId() == QMetaType::Double && std::bit_cast<quint64>(v.toDouble()) == std::bit_cast<quint64>(attendu);
}

// Keeps the chart's own order, on which callers rely when they take the first band or list the
// names. The two edges of an area series are not found here unless they were added to the chart as
// series of their own.
template <typename S>
QList<S*> seriesDe(const QChart* graphique)
{
    QList<S*> trouvees;
    for (QAbstractSeries* s : graphique->series())
        if (auto* t = qobject_cast<S*>(s))
            trouvees.append(t);
    return trouvees;
}

// Returns the first match, or null when no line series bears the name. In a counts file a
// population's curve is named by its number, "1" for the first, and the dashed line by its label,
// "n = 11".
QLineSeries* serieNommee(const QChart* graphique, const QString& nom)
{
    for (QLineSeries* s : seriesDe<QLineSeries>(graphique))
        if (s->name() == nom)
            return s;
    return nullptr;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs init and cleanup around each
// test, once for each row that its _data function adds. Tests reach the window's controls by
// object name, act on them as a user would, and compare the outcome with the curves kept in
// courbes. What the two dialogs answer is set beforehand in reponse and tailleVoulue.
class TestResultats : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run and goes with the test object, so a file written by one test
    // is still there for the next. Tests that check that nothing was written therefore remove the
    // target first or use a name of their own.
    QTemporaryDir dossier;
    // The same curves the window shows, kept as the source of expected values. Replaced whenever
    // ouvrir loads another file.
    std::shared_ptr<const Courbes> courbes;
    // Owned by the test: ouvrir deletes the previous window, cleanup the last one.
    TFResultats* fenetre = nullptr;
    // No value stands for a cancelled dialog. It is not reset between tests, so each test that
    // saves sets it before its click.
    std::optional<QString> reponse; // what the save dialog answers
    QString filtresVus;
    // No value cancels the export at the size step. A default TailleExport accepts the window's
    // standard size.
    std::optional<TFResultats::TailleExport> tailleVoulue = TFResultats::TailleExport{};
    // What the window last offered in the size dialog; zeros until an export has first got that
    // far.
    TFResultats::TailleExport tailleProposee{0, 0, 0};

    // Looked up at each call, because ouvrir may have put another window in place of the one a
    // test started with.
    QChart* graphique() const { return fenetre->findChild<QChartView*>("graphique")->chart(); }
    QTableView* table() const { return fenetre->findChild<QTableView*>("table"); }
    // Rows come in the order the table currently shows, so after a sort row 0 need not be
    // population 1.
    QAbstractItemModel* modele() const { return table()->model(); }

    // Runs the command line on the example and returns the bytes of the file it wrote. A failed
    // run gives an empty array, which the caller must refuse before comparing.
    QByteArray cli(const QString& option)
    {
        // Dropping the two dashes turns "--table" into cli-table.csv, so each option has a file of
        // its own.
        const QString sortie = dossier.filePath("cli-" + option.mid(2) + ".csv");
        QProcess p;
        p.start(QStringLiteral(RAREMARK_CLI), {Exemple, option, sortie});
        p.waitForFinished();
        return p.exitCode() == 0 ? lire(sortie) : QByteArray();
    }

    // Computes the curves of a file and shows them in a new window with both dialogs replaced.
    // init calls it for the example; a test that needs other data writes a file and calls it
    // again, which discards the first window and its curves.
    void ouvrir(const QString& fichier)
    {
        delete fenetre;
        const IssueCourbes issue = CommandeCourbes(fichier.toStdString(), {});
        // The message is read only when there is an error to read it from, since on success
        // issue.erreur holds nothing.
        QVERIFY2(!issue.erreur, issue.erreur ? issue.erreur->message.c_str() : "");
        courbes = issue.resultats.courbes;
        fenetre = new TFResultats(courbes, fichier);
        fenetre->definirDonnees(issue.resultats.donnees, issue.notices);
        // With deletion on close, a test that closes the window would leave fenetre dangling, and
        // both its next check and the delete in cleanup would touch freed memory.
        fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
        // A real dialog would wait for a user who is not there. The lambda reads reponse when it
        // is called, so a test may set its answer after the window is open.
        fenetre->remplacerDialogue([this](QWidget*, const QString&, const QString& filtres, const QString&) {
            filtresVus = filtres;
            return reponse;
        });
        // Answers the size question in the same way, and notes what was proposed so that tests can
        // check the default and the remembered size.
        fenetre->remplacerDialogueTailleExport([this](QWidget*, const TFResultats::TailleExport& propose) {
            tailleProposee = propose;
            return tailleVoulue;
        });
        fenetre->show();
        // Sizes and isVisible mean little before the window is on screen, and many tests read them
        // at once.
        QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    }

private slots:
    void init()
    {
        // One test ends with the size cancelled; without this line every later plot export would
        // stop at that step.
        tailleVoulue = TFResultats::TailleExport{};
        ouvrir(Exemple);
    }
    void cleanup()
    {
        delete fenetre;
        // The next ouvrir begins by deleting fenetre, which is harmless on null but would free the
        // old window twice.
        fenetre = nullptr;
    }

    void titreEtDisposition()
    {
        // The title carries the file's name without its folder, although the full path was given.
        QCOMPARE(fenetre->windowTitle(), QString("Raremark — aflp60.txt"));
        QVERIFY(fenetre->isWindow());
        QVERIFY(!fenetre->isModal());
        // Laid out: the plot follows the window's size.
        auto* vue = fenetre->findChild<QChartView*>("graphique");
        fenetre->resize(700, 500);
        // Lets the event loop run so that the resize reaches the layout before the plot is
        // measured.
        QTest::qWait(20);
        const QSize petite = vue->size();
        fenetre->resize(1200, 900);
        QTest::qWait(20);
        QVERIFY(vue->width() > petite.width());
        QVERIFY2(vue->height() > petite.height(), qPrintable(QString("%1x%2 -> %3x%4, window %5x%6").arg(petite.width()).arg(petite.height()).arg(vue->width()).arg(vue->height()).arg(fenetre->width()).arg(fenetre->height())));
        // The window must still be able to shrink to 640 by 512, so a control added to it may not
        // push its minimum beyond that.
        QVERIFY(fenetre->minimumSizeHint().width() <= 640);
        QVERIFY(fenetre->minimumSizeHint().height() <= 512);
    }

    void tableEgaleAuxFiguresDuMoteur_data()
    {
        QTest::addColumn<QByteArray>("donnees"); // empty for the example
        QTest::newRow("example") << QByteArray();
        // A locus of value 1.02 at n = 2 (N = 100, one band): above 1.01, not above 1.05.
        QTest::newRow("between the thresholds") << QByteArray("2 2 2\n100 8\n1 3\n50 0\n");
    }

    void tableEgaleAuxFiguresDuMoteur()
    {
        QFETCH(QByteArray, donnees);
        // Without data of its own the row uses the example that init has already opened.
        if (!donnees.isEmpty()) {
            ecrire(dossier.filePath("seuils.txt"), donnees);
            ouvrir(dossier.filePath("seuils.txt"));
        }
        const int n = courbes->rarefaction;
        const int nbPop = static_cast<int>(courbes->points.size());
        QCOMPARE(modele()->rowCount(), nbPop);
        for (int ligne = 0; ligne < nbPop; ++ligne) {
            // A curve starts at one individual, so the figures for g individuals are at index g -
            // 1: in the example n = 11 reads index 10.
            const PointCourbe& p = courbes->points[static_cast<std::size_t>(ligne)][static_cast<std::size_t>(n - 1)];
            // RoleValeur gives the unrounded number behind the cell, whereas the display text is
            // cut to a few decimals and could hide a difference.
            const auto valeur = [&](int colonne) { return modele()->index(ligne, colonne).data(ModeleResultats::RoleValeur); };
            // Rows start in the file's order and populations are numbered from 1.
            QCOMPARE(valeur(ModeleResultats::Population).toInt(), ligne + 1);
            QVERIFY(memeDouble(valeur(ModeleResultats::Effectif), courbes->effectifs[static_cast<std::size_t>(ligne)]));
            QVERIFY(memeDouble(valeur(ModeleResultats::Pb), p.pb));
            QVERIFY(memeDouble(valeur(ModeleResultats::PbEcartType), p.pbEcartType));
            QVERIFY(memeDouble(valeur(ModeleResultats::PbErreurType), p.pbErreurType));
            QVERIFY(memeDouble(valeur(ModeleResultats::Plp5), p.plp5));
            QVERIFY(memeDouble(valeur(ModeleResultats::Plp1), p.plp1));
            QVERIFY(memeDouble(valeur(ModeleResultats::Prive), p.prive));
        }
        // The heading names the sample size the figures were rarefied to, "Pb[11]" for the
        // example.
        QCOMPARE(modele()->headerData(ModeleResultats::Pb, Qt::Horizontal).toString(), QString("Pb[%1]").arg(n));
        if (!donnees.isEmpty()) {
            // Half of the two loci pass 1.05 and all of them pass 1.01. Swapped thresholds or
            // columns would show here, whereas the comparisons above would miss a fault shared
            // with the curves.
            QCOMPARE(modele()->index(0, ModeleResultats::Plp5).data().toString(), QString("0.500"));
            QCOMPARE(modele()->index(0, ModeleResultats::Plp1).data().toString(), QString("1.000"));
        }
    }

    void tableEgaleAuRapport()
    {
        // The figures at n are those of the report, as the report rounds them.
        DonneesAnalyse d;
        LectureDonnees(d, Exemple.toStdString());
        // The results must exist before the two calculations fill them, and libererResultats at
        // the end releases them.
        d.creerResultats();
        CalculRarefaction(d);
        CalculPolymorphisme(d);
        for (int ligne = 0; ligne < 6; ++ligne) {
            // The engine's arrays are used from index 1 here, so table row 0 is compared with
            // PbPop[1].
            const auto j = static_cast<std::size_t>(ligne + 1);
            const auto texte = [&](int colonne) { return modele()->index(ligne, colonne).data().toString(); };
            // The table's text is compared, not its value, because the report too is read at three
            // decimals.
            QCOMPARE(texte(ModeleResultats::Pb), QString::number(d.PbPop[j], 'f', 3));
            QCOMPARE(texte(ModeleResultats::Plp5), QString::number(d.PLP5[j], 'f', 3));
            QCOMPARE(texte(ModeleResultats::Plp1), QString::number(d.PLP1[j], 'f', 3));
        }
        d.libererResultats();
    }

    void figuresNonDefinies()
    {
        // A single locus has no spread across loci.
        ecrire(dossier.filePath("un-locus.txt"), "1 2 2\n4 5\n1 2\n");
        ouvrir(dossier.filePath("un-locus.txt"));
        // Both columns must show a dash and hand out no value at all; a 0 would read as a measured
        // spread of nothing.
        for (int colonne : {ModeleResultats::PbEcartType, ModeleResultats::PbErreurType}) {
            QCOMPARE(modele()->index(0, colonne).data().toString(), QString("—"));
            QVERIFY(!modele()->index(0, colonne).data(ModeleResultats::RoleValeur).isValid());
        }
        QVERIFY(modele()->index(0, ModeleResultats::Pb).data(ModeleResultats::RoleValeur).isValid());
        // The extra area series that stands for "± 1 SE" in the legend must be absent too, since
        // the list has to be entirely empty.
        QVERIFY(seriesDe<QAreaSeries>(graphique()).isEmpty()); // no band without a standard error
    }

    void triParColonne()
    {
        table()->sortByColumn(ModeleResultats::Pb, Qt::DescendingOrder);
        QList<int> populations;
        // A start above any possible Pb: with two classes per locus, band present or absent, the
        // expected number of classes cannot exceed 2.
        double precedent = 3;
        for (int ligne = 0; ligne < 6; ++ligne) {
            const double pb = modele()->index(ligne, ModeleResultats::Pb).data(ModeleResultats::RoleValeur).toDouble();
            QVERIFY(pb <= precedent);
            precedent = pb;
            populations.append(modele()->index(ligne, ModeleResultats::Population).data().toInt());
        }
        // The expected order of the example's populations, from the highest Pb to the lowest.
        QCOMPARE(populations, (QList<int>{2, 6, 4, 1, 5, 3}));
        // Each row keeps its own figures.
        for (int ligne = 0; ligne < 6; ++ligne) {
            // The curves keep the file's order whatever the sort, so the row's population number,
            // less one, finds the right curve. Rows that mixed figures of two populations would
            // fail here.
            const auto k = static_cast<std::size_t>(populations[ligne] - 1);
            QVERIFY(memeDouble(modele()->index(ligne, ModeleResultats::Prive).data(ModeleResultats::RoleValeur),
                               courbes->points[k][10].prive));
        }
        // Sorting back by number must restore the file's order.
        table()->sortByColumn(ModeleResultats::Population, Qt::AscendingOrder);
        QCOMPARE(modele()->index(0, ModeleResultats::Population).data().toInt(), 1);
    }

    void copieTabulee()
    {
        QItemSelectionModel* selection = table()->selectionModel();
        // A block of two rows by two neighbouring columns, to see that a partial selection copies
        // just its cells, without headings.
        selection->select(QItemSelection(modele()->index(0, ModeleResultats::Pb), modele()->index(1, ModeleResultats::PbEcartType)),
                          QItemSelectionModel::ClearAndSelect);
        table()->setFocus();
        QTest::keySequence(table(), QKeySequence::Copy);
        // Writes the shortest decimal that reads back as the same double, so a pasted value loses
        // nothing, unlike the three decimals on screen.
        const auto pleine = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
        const auto& p1 = courbes->points[0][10];
        const auto& p2 = courbes->points[1][10];
        QCOMPARE(QApplication::clipboard()->text(),
                 pleine(p1.pb) + "\t" + pleine(p1.pbEcartType) + "\n" + pleine(p2.pb) + "\t" + pleine(p2.pbEcartType) + "\n");

        // Everything: the column heads first, one line per population.
        QTest::keySequence(table(), QKeySequence::SelectAll);
        QTest::keySequence(table(), QKeySequence::Copy);
        const QStringList lignes = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        // One line of headings and six populations.
        QCOMPARE(lignes.size(), 7);
        QCOMPARE(lignes[0], QString("Population\tName\tSample size\tPb[11]\tPb SD\tPb SE\tPLP5%\tPLP1%\tPrivate bands"));
        QCOMPARE(lignes[1].split('\t').value(0), QString("1"));
        QCOMPARE(lignes[1].split('\t').value(1), QString("1")); // a counts file names none: its number, as in the legend and the CSV files
        QCOMPARE(lignes[1].split('\t').value(2), QString("13"));
        // The last row must have a field for each of the nine headings, including any that are
        // empty.
        QCOMPARE(lignes[6].split('\t').size(), 9);
    }

    void graphiqueDesCourbes()
    {
        QChart* g = graphique();
        for (int k = 1; k <= 6; ++k) {
            QLineSeries* serie = serieNommee(g, QString::number(k));
            QVERIFY(serie);
            const auto& points = courbes->points[static_cast<std::size_t>(k - 1)];
            QCOMPARE(serie->count(), static_cast<int>(points.size()));
            // Index 10 is g = 11; the abscissa is the number of individuals and not the index.
            QCOMPARE(serie->at(10), QPointF(11, points[10].pb));
        }
        QCOMPARE(seriesDe<QAreaSeries>(g).size(), 7); // a band per population, and the legend's entry for them
        // The first band belongs to population 1, as bands are listed in the order of the
        // populations.
        const auto& bande = *seriesDe<QAreaSeries>(g).first();
        // The band reaches one standard error either way from the curve, here at g = 11.
        QCOMPARE(bande.upperSeries()->at(10).y(), courbes->points[0][10].pb + courbes->points[0][10].pbErreurType);
        QCOMPARE(bande.lowerSeries()->at(10).y(), courbes->points[0][10].pb - courbes->points[0][10].pbErreurType);
        QLineSeries* ligneN = serieNommee(g, "n = 11");
        QVERIFY(ligneN);
        // Two points with the same abscissa make a vertical line at n.
        QCOMPARE(ligneN->count(), 2);
        QCOMPARE(ligneN->at(0).x(), 11.0);
        QCOMPARE(ligneN->at(1).x(), 11.0);
        QCOMPARE(ligneN->pen().style(), Qt::DashLine);
        // Six curves and the n line. The edges of the bands must not turn up as lines of their
        // own, or they would also claim legend entries.
        QCOMPARE(seriesDe<QLineSeries>(g).size(), 7);

        // The legend: the populations and the n line, not the bands.
        QStringList legende;
        // Every series has a marker, so the populations' bands are kept out of the legend by
        // hiding theirs; the visible ones alone count.
        for (QLegendMarker* m : g->legend()->markers())
            if (m->isVisible())
                legende.append(m->label());
        QCOMPARE(legende, (QStringList{"n = 11", "1", "2", "3", "4", "5", "6", "± 1 SE"}));
        // Reads the axes afresh at each call, because changing the figure changes the vertical
        // title.
        const auto titres = [g] {
            QStringList t;
            for (QAbstractAxis* a : g->axes())
                t.append(a->titleText());
            return t;
        };
        QCOMPARE(titres(), (QStringList{"Individuals sampled (g)", "Expected band classes per locus"}));

        // Another figure: the same populations, no band.
        auto* choix = fenetre->findChild<QComboBox*>("choixFigure");
        // The choice is found by the figure's value stored with the entry, so its text or position
        // may change without harm to the test.
        choix->setCurrentIndex(choix->findData(static_cast<int>(TFResultats::Figure::Plp5)));
        // This figure has no standard error, so the bands go together with the legend entry that
        // explained them.
        QCOMPARE(seriesDe<QAreaSeries>(g).size(), 0);
        QCOMPARE(serieNommee(g, "2")->at(10).y(), courbes->points[1][10].plp5);
        QVERIFY(titres().contains("Fraction of loci above 1.05"));
        // The other way round: the figure is set by a call, and the combo box must follow it.
        fenetre->afficherFigure(TFResultats::Figure::Prive);
        QCOMPARE(serieNommee(g, "3")->at(10).y(), courbes->points[2][10].prive);
        QCOMPARE(choix->currentData().toInt(), static_cast<int>(TFResultats::Figure::Prive));
        // The n line belongs to the plot whatever the figure, so it must survive each change.
        QVERIFY(serieNommee(g, "n = 11"));
    }

    void survolDUnPoint()
    {
        QLineSeries* serie = serieNommee(graphique(), "1");
        // Emitting the signal stands in for the pointer. The position lies between two points, and
        // 11.3 has to resolve to g = 11; the text must give the curve's own Pb, not the 1.5 under
        // the pointer.
        emit serie->hovered(QPointF(11.3, 1.5), true);
        const auto& p = courbes->points[0][10];
        QCOMPARE(QToolTip::text(), QString("Population 1\ng = 11\nPb = %1 ± %2 (SE)")
                                       .arg(p.pb, 0, 'f', 3).arg(p.pbErreurType, 0, 'f', 4));
        emit serie->hovered(QPointF(11.3, 1.5), false);
        // The tooltip goes after a delay, so its end has to be waited for.
        QTRY_VERIFY(QToolTip::text().isEmpty());
    }

    void courbesArreteesAvantLaTaille_data()
    {
        QTest::addColumn<QByteArray>("matrice");
        QTest::addColumn<QString>("attendu"); // empty: every curve reaches its population's size
        // Population A has four individuals, but a2 has no score at L1, which leaves three there.
        // No sample of four can be drawn at that locus, so the curve ends at 3 of 4. B has all its
        // scores and must not be mentioned.
        QTest::newRow("a score missing") << QByteArray("id,pop,L1,L2,L3\na1,A,1,0,1\na2,A,NA,1,0\na3,A,0,1,1\na4,A,1,1,0\n"
                                                       "b1,B,1,0,0\nb2,B,0,1,1\nb3,B,1,1,0\n")
                                         << "A at 3 of 4";
        QTest::newRow("none missing") << QByteArray("id,pop,L1,L2\na1,A,1,0\na2,A,0,1\nb1,B,1,1\nb2,B,0,0\n") << "";
    }

    void courbesArreteesAvantLaTaille()
    {
        // A curve that stops short of its population's size, scores being missing, is explained in
        // the window.
        QFETCH(QByteArray, matrice);
        QFETCH(QString, attendu);
        ecrire(dossier.filePath("manquants.csv"), matrice);
        ouvrir(dossier.filePath("manquants.csv"));
        auto* courtes = fenetre->findChild<QLabel*>("courbesCourtes");
        // The label exists in both cases; what tells them apart is whether it is shown.
        QVERIFY(courtes);
        QCOMPARE(courtes->isVisible(), !attendu.isEmpty());
        if (!attendu.isEmpty()) {
            QVERIFY2(courtes->text().contains(attendu), qPrintable(courtes->text()));
            QVERIFY2(courtes->text().contains("missing"), qPrintable(courtes->text()));
        }
    }

    void nomsDesPopulationsDUneMatrice()
    {
        // A matrix names its populations: the legend shows the names, the tooltip the number and
        // the name. (A counts file's populations stay "1", ... above.)
        ouvrir(QStringLiteral(RAREMARK_EXAMPLES "/alpes-matrice.csv"));
        QStringList legende;
        // Hidden markers are those of the populations' bands, left out here as in the legend
        // itself.
        for (QLegendMarker* m : graphique()->legend()->markers())
            if (m->isVisible())
                legende.append(m->label());
        QCOMPARE(legende, (QStringList{"n = 10", "Aiguilles Rouges", "Bérarde", "Col du Lautaret", "Écrins", "Gavarnie",
                                       "Île-de-Sein", "Lac d'Allos", "Mont Aigoual", "± 1 SE"}));
        QLineSeries* serie = serieNommee(graphique(), "Écrins");
        QVERIFY(serie);
        emit serie->hovered(QPointF(3, 1.5), true);
        // The name is added in brackets after the number, whereas a counts file's population,
        // which has no other name, gets the number alone.
        QVERIFY2(QToolTip::text().startsWith("Population 4 (Écrins)\ng = 3\nPb = "), qPrintable(QToolTip::text()));
        emit serie->hovered(QPointF(3, 1.5), false);
    }

    void nomsDansLaTableEtLaLegende()
    {
        // Populations named "2" and "1", in the first and second places: the table, the legend and
        // the bands show the names the file gives, never numbers in their place.
        const QString chemin = dossier.filePath("noms.csv");
        // The names look like numbers but contradict the positions: code that wrote the number
        // instead of the name would show "1", "2" where "2", "1" is expected. Both populations
        // have three individuals, hence n = 3.
        ecrire(chemin, "id,pop,L1,L2\na,2,1,0\nb,2,0,0\nc,2,1,1\nd,1,0,1\ne,1,1,1\nf,1,0,0\n");
        ouvrir(chemin);
        QStringList legende, noms, bandes;
        for (QLegendMarker* m : graphique()->legend()->markers())
            if (m->isVisible())
                legende.append(m->label());
        for (int ligne = 0; ligne < modele()->rowCount(); ++ligne)
            noms.append(modele()->index(ligne, ModeleResultats::Nom).data().toString());
        // Bands carry the population's name as well, since hiding a curve has to hide the band
        // that goes with it.
        for (QAreaSeries* a : seriesDe<QAreaSeries>(graphique()))
            bandes.append(a->name());
        QCOMPARE(legende, (QStringList{"n = 3", "2", "1", "± 1 SE"}));
        QCOMPARE(noms, (QStringList{"2", "1"}));
        // The last one is the legend's own entry, which belongs to no population.
        QCOMPARE(bandes, (QStringList{"2 ± 1 SE", "1 ± 1 SE", "± 1 SE"}));
        QCOMPARE(modele()->headerData(ModeleResultats::Nom, Qt::Horizontal).toString(), QString("Name"));

        // Sorted by name, and copied by whole rows: a click selects the row.
        table()->sortByColumn(ModeleResultats::Nom, Qt::AscendingOrder);
        // Name "1" comes first after the sort and is population number 2: name and number move
        // together.
        QCOMPARE(modele()->index(0, ModeleResultats::Nom).data().toString(), QString("1"));
        QCOMPARE(modele()->index(0, ModeleResultats::Population).data().toString(), QString("2"));
        // visualRect is in the viewport's coordinates, so the click is sent to the viewport and
        // not to the table around it.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                          table()->visualRect(modele()->index(1, ModeleResultats::Pb)).center());
        QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table()->selectionModel()->selectedIndexes().size(), ModeleResultats::NbColonnes);
        // Text left by an earlier copy could otherwise pass for this one.
        QApplication::clipboard()->clear();
        QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
        // The second row is now number 1, name "2", three individuals. Its copy starts with these
        // fields and no line of headings.
        QVERIFY2(QApplication::clipboard()->text().startsWith("1\t2\t3\t"), qPrintable(QApplication::clipboard()->text()));
    }

    void nomsEntiersDansLaLegende()
    {
        // Names of up to 28 characters are written whole in the legend of many columns, whatever
        // the fractions of a pixel their widths end in.
        LegendeCourbes legende;
        // Narrow letters, wide letters and accents make very different widths; the last name has
        // 29 characters, one too many.
        const QStringList noms{"Mt. Vernon_1", "Mt. Vernon_2", "Aiguilles Rouges", "Île-de-Sein", "Lac d'Allos",
                               "ijlijlijlijl", "WWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Col du Lautaret, versant nord"};
        // Several font sizes make the widths end in different fractions, where rounding down would
        // cost a name its last letter.
        for (int pixels : {9, 11, 13, 17}) {
            QFont police = legende.font();
            police.setPixelSize(pixels);
            legende.setFont(police);
            QList<LegendeCourbes::Entree> entrees;
            for (const QString& nom : noms)
                entrees.append({nom, QPen(Qt::black)});
            legende.definir(entrees);
            // This legend is never shown, so no layout sizes it: it gets a width and the height it
            // asks for at that width.
            legende.resize(900, legende.heightForWidth(900));
            const QFontMetricsF mesure(police);
            for (int i = 0; i < noms.size(); ++i) {
                // elidedText gives the name back unchanged when it fits, so equality means there
                // is room for all of it. The 29-character name is left to the check after the
                // loop.
                const QString attendu = noms[i].size() <= 28 ? noms[i] : mesure.elidedText(noms[i], Qt::ElideRight, legende.rectangleNom(i).width());
                QCOMPARE(mesure.elidedText(noms[i], Qt::ElideRight, legende.rectangleNom(i).width()), attendu);
            }
        }
        // A longer name alone is cut after its 28th character.
        legende.definir({{noms.last(), QPen(Qt::black)}});
        // Alone in 900 pixels it would have ample room, so the cut must come from the limit on
        // characters and not from a lack of space.
        QVERIFY(QFontMetricsF(legende.font()).elidedText(noms.last(), Qt::ElideRight, legende.rectangleNom(0).width()) != noms.last());
    }

    void legendeMasqueUnePopulation()
    {
        QChart* g = graphique();
        QLineSeries* serie = serieNommee(g, "2");
        QAreaSeries* bande = nullptr;
        // The band is known by its name, the population's followed by "± 1 SE".
        for (QAreaSeries* a : seriesDe<QAreaSeries>(g))
            if (a->name() == "2 ± 1 SE")
                bande = a;
        QVERIFY(bande);
        QLegendMarker* marque = g->legend()->markers(serie).first();
        emit marque->clicked();
        QVERIFY(!serie->isVisible());
        QVERIFY(!bande->isVisible());
        // Qt Charts hides a series' marker along with the series. The window has to show it again,
        // or nothing would be left to click to bring the curve back.
        QVERIFY(marque->isVisible());
        emit marque->clicked();
        QVERIFY(serie->isVisible());
        QVERIFY(bande->isVisible());
        // Showing the band again also brings back its own marker, which has to be hidden once more
        // to keep it out of the legend.
        QVERIFY(!g->legend()->markers(bande).first()->isVisible());

        // Hidden, it stays hidden in every figure the user switches to and back.
        emit marque->clicked();
        // The round trip goes through a figure without bands and ends on the one with them.
        for (TFResultats::Figure f : {TFResultats::Figure::Plp5, TFResultats::Figure::Pb}) {
            fenetre->afficherFigure(f);
            // The curve is looked up again after each change of figure, because the earlier
            // pointer need not be the series now in the plot.
            QVERIFY(!serieNommee(graphique(), "2")->isVisible());
            QVERIFY(serieNommee(graphique(), "3")->isVisible());
        }
    }

    void masquerAuClavier_data()
    {
        QTest::addColumn<bool>("parLeMenu"); // else Space on the table's row
        QTest::newRow("Space on the row") << false;
        QTest::newRow("View menu") << true;
    }

    void masquerAuClavier()
    {
        // A population's curve is hidden and shown again from the keyboard too; hidden, its
        // legend entry fades as a whole, its line with its name.
        QFETCH(bool, parLeMenu);
        QLineSeries* serie = serieNommee(graphique(), "2");
        QLegendMarker* marque = graphique()->legend()->markers(serie).first();
        // Hides or shows population 2 by one route or the other, so that the same checks serve
        // both.
        const auto basculer = [&] {
            if (parLeMenu) {
                QAction* a = nullptr;
                auto* menu = fenetre->findChild<QMenu*>("menuPopulations");
                QVERIFY(menu);
                for (QAction* x : menu->actions())
                    if (x->text() == "2")
                        a = x;
                QVERIFY(a);
                a->trigger();
                return;
            }
            table()->setFocus();
            // Row 1 is population 2, as the table has not been sorted.
            table()->selectRow(1);
            QTest::keyClick(table(), Qt::Key_Space);
        };
        basculer();
        QVERIFY(!serie->isVisible());
        // The entry fades but stays in the legend, so the reader can see that a curve is hidden.
        QVERIFY(marque->isVisible());
        QVERIFY(marque->labelBrush().color().alphaF() < 0.5f);
        QVERIFY(marque->pen().color().alphaF() < 0.5f);
        basculer();
        QVERIFY(serie->isVisible());
        // Shown again, the name and the line must be fully opaque, with nothing left of the
        // fading.
        QCOMPARE(marque->labelBrush().color().alphaF(), 1.0f);
        QCOMPARE(marque->pen().color().alphaF(), 1.0f);
    }

    void clavierDeLaFenetre()
    {
        fenetre->activateWindow();
        // Focus and shortcuts go to the active window, so the keys below would be lost before it
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        // Tab leaves the table for the next control; Shift+Tab comes back to it.
        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != table());
        // Sent to whichever widget now has the focus, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), table());
        // Alt+F opens the File menu; the figure's choice has a key of its own.
        auto* menus = fenetre->findChild<QMenuBar*>("menus");
        QTest::keyClick(fenetre, Qt::Key_F, Qt::AltModifier);
        // The menu opens through the event loop, so all three conditions are awaited together, in
        // an order that guards each pointer before its use.
        QTRY_VERIFY(menus->activeAction() && menus->activeAction()->menu() && menus->activeAction()->menu()->isVisible());
        QCOMPARE(menus->activeAction()->text(), QString("&File"));
        // Guards against the figure's choice sharing the F key: Alt+F must not take the focus
        // there.
        QVERIFY(QApplication::focusWidget() != fenetre->findChild<QComboBox*>("choixFigure"));
        // Closes the opened menu, so that it does not linger when the window is deleted.
        QTest::keyClick(menus->activeAction()->menu(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    void graphiquePourUnArticle_data()
    {
        QTest::addColumn<QByteArray>("donnees"); // empty for the example (curves of 11 to 22 points)
        // Whether a curve's points are drawn even when the pointer is elsewhere.
        QTest::addColumn<bool>("pointsToujours");
        QTest::newRow("long curves") << QByteArray() << false;
        // Every population has the band at every locus: Pb is 1.0 all along, and PLP 0.
        QTest::newRow("short curves flat at 1.0") << QByteArray("2 2 2\n5 4\n5 4\n5 4\n") << true;
    }

    void graphiquePourUnArticle()
    {
        // The y axis reaches a little beyond the values, so that a curve flat at its bottom or top
        // is seen; long curves show their points only while the pointer rests on them.
        QFETCH(QByteArray, donnees);
        QFETCH(bool, pointsToujours);
        if (!donnees.isEmpty()) {
            ecrire(dossier.filePath("plat.txt"), donnees);
            ouvrir(dossier.filePath("plat.txt"));
        }
        for (TFResultats::Figure f : {TFResultats::Figure::Pb, TFResultats::Figure::Plp5}) {
            fenetre->afficherFigure(f);
            auto* y = qobject_cast<QValueAxis*>(graphique()->axes(Qt::Vertical).constFirst());
            double bas = 1e300, haut = -1e300;
            for (QLineSeries* s : seriesDe<QLineSeries>(graphique()))
                if (s->name().startsWith("Pop"))
                    for (const QPointF& p : s->points()) {
                        bas = std::min(bas, p.y());
                        haut = std::max(haut, p.y());
                    }
            QVERIFY2(y->min() < bas && y->max() > haut, qPrintable(QString("axis %1 .. %2, values %3 .. %4").arg(y->min()).arg(y->max()).arg(bas).arg(haut)));
        }
        fenetre->afficherFigure(TFResultats::Figure::Pb);
        QLineSeries* serie = serieNommee(graphique(), "1");
        QCOMPARE(serie->pointsVisible(), pointsToujours);
        // Passing over a long curve shows its points. On a short one they are already drawn, so
        // nothing should change.
        emit serie->hovered(serie->points().at(1), true);
        QVERIFY(serie->pointsVisible());
        emit serie->hovered(serie->points().at(1), false);
        // Leaving the curve must restore the earlier state; always switching the points off would
        // spoil the short curves.
        QCOMPARE(serie->pointsVisible(), pointsToujours);
    }

    void choixGardesDansLExport()
    {
        // The y range and the legend's place that the user chose hold in the window and in the
        // exported plot; another figure keeps its automatic range.
        fenetre->definirPlageY(std::pair(1.2, 1.8));
        auto* y = qobject_cast<QValueAxis*>(graphique()->axes(Qt::Vertical).constFirst());
        QCOMPARE(y->min(), 1.2);
        QCOMPARE(y->max(), 1.8);
        // The action's name ends in the numeric value of the alignment; Qt::AlignBottom is 64,
        // which makes "legende64".
        auto* enBas = fenetre->findChild<QAction*>(QString("legende%1").arg(static_cast<int>(Qt::AlignBottom)));
        QVERIFY(enBas);
        enBas->trigger();
        QCOMPARE(graphique()->legend()->alignment(), Qt::AlignBottom);
        reponse = dossier.filePath("choix.svg");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        const QByteArray svg = lire(*reponse);
        // Text is written as text in the SVG, so a tick's label can be searched for between the
        // brackets of its element.
        QVERIFY(svg.contains(">1.20<") && svg.contains(">1.80<"));
        // A label at 1.00 would mean that the export had gone back to the automatic range.
        QVERIFY(!svg.contains(">1.00<"));
        // Below the plot, the legend's names come after the x axis's title in the page's height.
        const auto hauteur = [&svg](const QByteArray& texte) {
            const qsizetype fin = svg.indexOf(">" + texte + "<");
            const qsizetype debut = svg.lastIndexOf("transform=\"matrix(", fin);
            const QList<QByteArray> matrice = svg.mid(debut + 18, svg.indexOf(')', debut) - debut - 18).split(',');
            return matrice.size() == 6 ? matrice[5].toDouble() : -1;
        };
        QVERIFY2(hauteur("1") > hauteur("Individuals sampled (g)"),
                 qPrintable(QString("%1 %2").arg(hauteur("1")).arg(hauteur("Individuals sampled (g)"))));
        fenetre->afficherFigure(TFResultats::Figure::Plp5);
        // Fractions of loci never exceed 1, so the range chosen for Pb would leave this plot
        // empty. The automatic range starts a little below 0, which also shows that the choice was
        // not carried over.
        QVERIFY(qobject_cast<QValueAxis*>(graphique()->axes(Qt::Vertical).constFirst())->min() < 0);
    }

    void plageCommune()
    {
        // The common range: every curve up to the end of the shortest (11 individuals in the
        // example), in the window and in the exported plot.
        auto* action = fenetre->findChild<QAction*>("plageCommune");
        QVERIFY(action);
        // The action works as a switch: this sets the common range, and the second trigger below
        // removes it.
        action->trigger();
        auto* x = qobject_cast<QValueAxis*>(graphique()->axes(Qt::Horizontal).constFirst());
        // The limit leaves a small margin after 11 but must not reach the next individual.
        QVERIFY2(x->max() < 12, qPrintable(QString::number(x->max())));
        for (QLineSeries* s : seriesDe<QLineSeries>(graphique()))
            if (s->name().startsWith("Pop"))
                QCOMPARE(s->points().constLast().x(), 11.0);
        reponse = dossier.filePath("commune.svg");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        const QByteArray svg = lire(*reponse);
        QVERIFY(!svg.isEmpty());
        QVERIFY(!svg.contains(">20<")); // no tick beyond the common range
        action->trigger();
        // The longest curve of the example ends at 22, and the axis again goes a little beyond it.
        QVERIFY(qobject_cast<QValueAxis*>(graphique()->axes(Qt::Horizontal).constFirst())->max() > 22);
    }

    void infobulleResteSurLePoint()
    {
        // The plot's own tooltip event, which comes once the pointer has rested, leaves the
        // point's tooltip in place.
        QLineSeries* serie = serieNommee(graphique(), "1");
        emit serie->hovered(QPointF(11.3, 1.5), true);
        QTRY_VERIFY(QToolTip::isVisible());
        // Qt sends tooltip events to the viewport of a scrolling view, so the event is aimed there
        // and not at the chart view.
        QWidget* plan = fenetre->findChild<QChartView*>("graphique")->viewport();
        QHelpEvent aide(QEvent::ToolTip, plan->rect().center(), plan->mapToGlobal(plan->rect().center()));
        QApplication::sendEvent(plan, &aide);
        QTest::qWait(600); // a hidden tooltip goes after 300 ms
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith("Population 1\ng = 11"));
        // Ends the hover, so that the tooltip does not carry over into the next test.
        emit serie->hovered(QPointF(11.3, 1.5), false);
    }

    void fermetureAuClavier_data()
    {
        QTest::addColumn<QKeySequence>("touches");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }

    void fermetureAuClavier()
    {
        QFETCH(QKeySequence, touches);
        fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fenetre));
        QTest::keySequence(fenetre, touches);
        // Closing may take a turn of the event loop. The window can still be asked about its
        // visibility because it is not deleted on close.
        QTRY_VERIFY(!fenetre->isVisible());
    }

    void trentePopulations_data()
    {
        QTest::addColumn<int>("nbPop");
        QTest::addColumn<QSize>("taille"); // of the window; empty for the size it opens at
        for (const int nbPop : {13, 20, 30}) {
            // An invalid QSize means no resize at all, which tests the size the window chooses for
            // itself.
            QTest::addRow("%d, as opened", nbPop) << nbPop << QSize();
            QTest::addRow("%d, small", nbPop) << nbPop << QSize(700, 500);
            QTest::addRow("%d, wide", nbPop) << nbPop << QSize(1250, 600);
            // Qt holds a window to its minimum size, so asking for one pixel gives the smallest
            // window a user can make.
            QTest::addRow("%d, at its smallest", nbPop) << nbPop << QSize(1, 1);
        }
    }

    void trentePopulations()
    {
        // Many populations: every line has its own colour and dash pattern, and its own entry in
        // the legend, in sight in the window and in the exported plot.
        QFETCH(int, nbPop);
        QFETCH(QSize, taille);
        // The heading gives three loci, the number of populations and n = 2; the sizes and then
        // one line per locus follow.
        QByteArray texte = "3 " + QByteArray::number(nbPop) + " 2\n";
        for (int j = 0; j < nbPop; ++j)
            texte += QByteArray::number(5 + j % 7) + ' ';
        texte += "\n";
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < nbPop; ++j)
                texte += QByteArray::number((i + j) % 5) + ' ';
            texte += "\n";
        }
        ecrire(dossier.filePath("trente.txt"), texte);
        ouvrir(dossier.filePath("trente.txt"));
        if (taille.isValid()) {
            fenetre->resize(taille);
            QTest::qWait(20);
            // Once the layout has settled, which may take the window a few passes to grow to what
            // the legend's rows need.
            auto* l = fenetre->findChild<LegendeCourbes*>("legende");
            QTRY_VERIFY(!l->isVisible() || l->height() >= l->heightForWidth(l->width()));
        }
        // Two curves may share a colour or a dash pattern, but not both; a repeated pair would
        // leave the set smaller than the number of populations.
        std::set<std::pair<QRgb, int>> stylos;
        for (int k = 1; k <= nbPop; ++k) {
            const QPen stylo = serieNommee(graphique(), QString::number(k))->pen();
            stylos.insert({stylo.color().rgb(), static_cast<int>(stylo.style())});
        }
        QCOMPARE(stylos.size(), static_cast<std::size_t>(nbPop));

        // The legend: the n line first, then each population with its curve's pen, every entry
        // whole within the plot's area and apart from the others.
        auto* zone = fenetre->findChild<QWidget*>("zoneGraphique");
        auto* legende = fenetre->findChild<LegendeCourbes*>("legende");
        QVERIFY(legende->isVisible());
        // With this many populations the separate legend takes over, and the chart's own must be
        // hidden or every entry would appear twice.
        QVERIFY(!graphique()->legend()->isVisible());
        QCOMPARE(legende->nombreEntrees(), nbPop + 2); // the n line, the populations, what the bands are
        QCOMPARE(legende->entree(0).nom, QString("n = %1").arg(courbes->rarefaction));
        QList<QRect> places;
        for (int i = 0; i < legende->nombreEntrees(); ++i) {
            // Entry rectangles are in the legend's coordinates and are moved into those of the
            // plot's area, so that an entry cut off by that area is caught even when it lies
            // within the legend.
            const QRect r(legende->mapTo(zone, legende->rectangleEntree(i).topLeft()), legende->rectangleEntree(i).size());
            QVERIFY2(legende->rect().contains(legende->rectangleEntree(i)) && zone->rect().contains(r),
                     qPrintable(QString("entry %1 at %2,%3 %4x%5, legend %6x%7").arg(i).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(legende->width()).arg(legende->height())));
            // Compares each entry with all those before it, which covers every pair once.
            for (const QRect& autre : places)
                QVERIFY(!autre.intersects(r));
            places.append(r);
            // Entry 0 is the n line and entry nbPop + 1 explains the bands, so population k is
            // entry k.
            if (i > 0 && i <= nbPop) {
                QCOMPARE(legende->entree(i).nom, QString::number(i));
                QCOMPARE(legende->entree(i).stylo, serieNommee(graphique(), legende->entree(i).nom)->pen());
            }
        }
        // Without the window growing out of the screen or beyond the size asked, nor the plot
        // losing its room.
        QVERIFY(fenetre->height() <= fenetre->screen()->availableGeometry().height());
        if (taille.isValid())
            QCOMPARE(fenetre->size(), taille.expandedTo(fenetre->minimumSizeHint()));
        // However many rows the legend takes, the plot keeps at least 200 pixels of height.
        QVERIFY(fenetre->findChild<QChartView*>("graphique")->height() >= 200);

        // The exported plot holds the legend, every name whole.
        reponse = dossier.filePath(QString("pops%1.svg").arg(nbPop));
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        const QByteArray svg = lire(*reponse);
        for (int k = 1; k <= nbPop; ++k)
            QVERIFY2(svg.contains(">" + QByteArray::number(k) + "<"), qPrintable(QString::number(k)));

        // A click on a population's entry hides its curve and band, another shows them; a click on
        // the n line changes nothing.
        QLineSeries* serie = serieNommee(graphique(), QString::number(nbPop));
        QAreaSeries* bande = nullptr;
        for (QAreaSeries* a : seriesDe<QAreaSeries>(graphique()))
            if (a->name() == QString("%1 ± 1 SE").arg(nbPop))
                bande = a;
        QVERIFY(bande);
        QTest::mouseClick(legende, Qt::LeftButton, {}, legende->rectangleEntree(nbPop).center());
        QVERIFY(!serie->isVisible());
        QVERIFY(!bande->isVisible());
        QVERIFY(!legende->entree(nbPop).visible);
        QTest::mouseClick(legende, Qt::LeftButton, {}, legende->rectangleEntree(nbPop).center());
        QVERIFY(serie->isVisible());
        QVERIFY(bande->isVisible());
        QVERIFY(legende->entree(nbPop).visible);
        // The n line's entry looks like the others but is no switch, so every line must still be
        // visible after this click.
        QTest::mouseClick(legende, Qt::LeftButton, {}, legende->rectangleEntree(0).center());
        for (QLineSeries* s : seriesDe<QLineSeries>(graphique()))
            QVERIFY(s->isVisible());
    }

    void exportsDuGraphique_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::newRow("png") << "plot.png";
        QTest::newRow("svg") << "plot.svg";
        // Capitals check that the format is chosen whatever the case of the extension.
        QTest::newRow("pdf") << "plot.PDF";
        QTest::newRow("no extension: png") << "plot";
    }

    void exportsDuGraphique()
    {
        QFETCH(QString, nom);
        reponse = dossier.filePath(nom);
        QFile::remove(*reponse);
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        QVERIFY(filtresVus.contains("*.svg"));
        // A name without an extension gets .png added, so "plot" is written as plot.png.
        const QString ecrit = nom.contains('.') ? *reponse : *reponse + ".png";
        const QByteArray octets = lire(ecrit);
        QVERIFY(octets.size() > 1000);
        const QString format = QFileInfo(ecrit).suffix().toLower();
        if (format == "png") {
            // 17 x 11 cm at 300 dpi, the resolution recorded in the file.
            QImage image;
            QVERIFY(image.loadFromData(octets, "PNG"));
            // 17 cm / 2.54 x 300 is 2007.9, rounded to 2008 pixels; 11 cm gives 1299.2, rounded to
            // 1299.
            QCOMPARE(image.size(), QSize(2008, 1299));
            // PNG records dots per metre: 300 / 0.0254 is 11811 once rounded. Without it the image
            // would open at another size in print.
            QCOMPARE(image.dotsPerMeterX(), 11811);
            QCOMPARE(tailleProposee.largeurCm, 17.0);
        } else if (format == "svg") {
            QSvgRenderer rendu(octets);
            QVERIFY(rendu.isValid());
            // The last population's name, as text, shows that the legend is in the file.
            QVERIFY(octets.contains(">6<"));
        } else {
            QVERIFY(octets.startsWith("%PDF-"));
            // The closing mark of a PDF shows that the file was finished; a final line break after
            // it is allowed.
            QVERIFY(octets.trimmed().endsWith("%%EOF"));
        }
        // Written in place of a temporary file, which is gone.
        QCOMPARE(QDir(dossier.path()).entryList({QFileInfo(ecrit).fileName() + "?*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void exportIndependantDeLaFenetre()
    {
        // The same plot from a small window and a large one: the same bytes, the axis titles whole;
        // a population hidden in the window is left out; the size asked is the size written.
        QByteArray avant;
        // One size below and one above the usual, so that a layout taken from the window would
        // give two different files.
        for (const QSize taille : {QSize(600, 420), QSize(1400, 1000)}) {
            fenetre->resize(taille);
            QTest::qWait(20);
            reponse = dossier.filePath("plot.svg");
            QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
            const QByteArray svg = lire(*reponse);
            QVERIFY(svg.contains(">Expected band classes per locus<"));
            QVERIFY(svg.contains(">Individuals sampled (g)<"));
            QVERIFY(svg.contains(">2<"));
            // The first pass has nothing to compare with and just stores its bytes.
            if (!avant.isEmpty())
                QCOMPARE(svg, avant);
            avant = svg;
        }
        // Hides population 2 by its legend entry, as a user would before exporting.
        emit graphique()->legend()->markers(serieNommee(graphique(), "2")).first()->clicked();
        tailleVoulue = TFResultats::TailleExport{8.5, 6, 600};
        reponse = dossier.filePath("plot.png");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        QImage image;
        QVERIFY(image.loadFromData(lire(*reponse), "PNG"));
        // 8.5 cm / 2.54 x 600 is 2007.9 and 6 cm gives 1417.3, hence 2008 by 1417.
        QCOMPARE(image.size(), QSize(2008, 1417)); // 8.5 x 6 cm at 600 dpi
        reponse = dossier.filePath("plot.svg");
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        const QByteArray svg = lire(*reponse);
        // The hidden population's name is gone from the legend, while its neighbour's is still
        // there.
        QVERIFY(!svg.contains(">2<"));
        QVERIFY(svg.contains(">3<"));
        QCOMPARE(tailleProposee.largeurCm, 8.5); // the size chosen last is proposed next

        // Cancelling the size writes nothing.
        tailleVoulue.reset();
        // The exports above wrote this very file, which has to go before its absence can prove
        // anything.
        QFile::remove(*reponse);
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        QVERIFY(!QFile::exists(*reponse));
    }

    void graphiqueRefuse_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << "plot.jpg" << "The plot cannot be saved as \"plot.jpg\": choose a name ending in .png, .svg or .pdf.";
        // %1 stands for the full path, known only at run time. What follows the colon is the
        // system's reason, so the test compares just the beginning.
        QTest::newRow("missing folder") << "absent/plot.png" << "Cannot write the plot to %1: ";
    }

    void graphiqueRefuse()
    {
        QFETCH(QString, nom);
        QFETCH(QString, message);
        reponse = dossier.filePath(nom);
        Boite vue;
        // Has to be arranged before the click: the message box is modal and would hold the click
        // until someone closed it.
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(fenetre->findChild<QPushButton*>("enregistrerGraphique"), Qt::LeftButton);
        QCOMPARE(vue.titre, QString("Raremark"));
        // The path is filled in only where the message has a place for it, as arg complains about
        // a text without one.
        QVERIFY2(vue.texte.startsWith(message.contains("%1") ? message.arg(*reponse) : message), qPrintable(vue.texte));
        QVERIFY(!QFile::exists(*reponse));
    }

    void exportsCsvCommeLaLigneDeCommande_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("option");
        QTest::newRow("table") << "enregistrerTable" << "--table";
        QTest::newRow("curves") << "enregistrerCourbes" << "--curve";
    }

    void exportsCsvCommeLaLigneDeCommande()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, option);
        reponse = dossier.filePath(bouton + ".csv");
        QTest::mouseClick(fenetre->findChild<QPushButton*>(bouton), Qt::LeftButton);
        const QByteArray attendu = cli(option);
        // An empty result means the command line failed, and two empty outputs must not count as
        // equal.
        QVERIFY(!attendu.isEmpty());
        // Byte for byte, so separators, decimals and line ends have to agree as well as the
        // figures.
        QCOMPARE(lire(*reponse), attendu);

        // Cancelling writes nothing.
        QFile::remove(*reponse);
        // Keeps the path, which reponse loses on the next line when it is emptied to stand for a
        // cancelled dialog.
        const QString chemin = *reponse;
        reponse.reset();
        QTest::mouseClick(fenetre->findChild<QPushButton*>(bouton), Qt::LeftButton);
        QVERIFY(!QFile::exists(chemin));
    }

    void exportCsvRefuseSurLesDonneesOuLeRapport_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QString>("message");
        // The data file is not handed to protegerFichiers below; the window knows it from the path
        // it was opened with.
        QTest::newRow("table on the data file") << "enregistrerTable" << "data.txt" << "(table) is the input data file; choose another file.";
        QTest::newRow("curves on the report") << "enregistrerCourbes" << "report.txt" << "(curves) is the report file; choose another file.";
        QTest::newRow("loci on the report") << "enregistrerLoci" << "report.txt" << "(per-locus values) is the report file; choose another file.";
        QTest::newRow("table on the population table") << "enregistrerTable" << "populations.csv" << "(table) is the population table; choose another file.";
    }

    void exportCsvRefuseSurLesDonneesOuLeRapport()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, cible);
        QFETCH(QString, message);
        // A copy of the data, and a report the main window would append to.
        const QString donnees = dossier.filePath("data.txt"), rapport = dossier.filePath("report.txt");
        // Working on a copy keeps the shared example intact even if the refusal fails and the file
        // is overwritten.
        ecrire(donnees, lire(Exemple));
        // A short known content, so that any change to the file shows in the checks at the end.
        ecrire(rapport, "kept\r\n");
        const QString populations = dossier.filePath("populations.csv");
        ecrire(populations, "id,pop\r\n");
        ouvrir(donnees);
        // The population table is given as a path and the report as a function returning one. The
        // lambda holds its own copy of the path and so does not depend on this test's local
        // variables.
        fenetre->protegerFichiers(QFile::encodeName(populations).toStdString(),
                                  [rapport] { return QFile::encodeName(rapport).toStdString(); });
        reponse = dossier.filePath(cible);
        Boite vue;
        fermerLaProchaineBoite(&vue);
        QTest::mouseClick(fenetre->findChild<QPushButton*>(bouton), Qt::LeftButton);
        // The whole message is compared, path included, so the user is told which file was refused
        // and why.
        QCOMPARE(vue.texte, "The CSV file " + *reponse + " " + message);
        // The refusal must come before anything is opened for writing: all three files still hold
        // what they held.
        QCOMPARE(lire(donnees), lire(Exemple));
        QCOMPARE(lire(rapport), QByteArray("kept\r\n"));
        QCOMPARE(lire(populations), QByteArray("id,pop\r\n"));
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before any widget, and as it is declared first it also
    // outlives the test object. A main of its own is needed because the tests run under
    // ApplicationRaremark and not a plain QApplication.
    ApplicationRaremark application(argc, argv);
    TestResultats test;
    // Returns the number of failed tests, so 0 tells the test runner that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_resultats.moc"
