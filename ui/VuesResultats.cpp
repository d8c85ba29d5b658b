// The summary and the comparisons of the results window, each in a tab beside the curves: what the
// engine's commands return (CommandeResume.h, CommandeComparaisons.h), presented, copied and saved.

#include "TFResultats.h"

#include "AffichageErreur.h"
#include "CommandeLecture.h"
#include "MessagesFenetre.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The engine's commands take paths as byte strings, so a path is encoded here the way Qt encodes
// file names for the system.
std::string cheminSysteme(const QString& chemin) { return QFile::encodeName(chemin).toStdString(); }

// The figures the comparisons show, as the figure list names them.
struct FigureComparee {
    ::Figure figure;
    // Kept untranslated: QT_TRANSLATE_NOOP marks the text for the translators, and the translation
    // is looked up at each use.
    const char* nom;
};
// The order matters: creerVueComparaisons offers the first three entries in its list of figures.
// The fourth serves nomFigure, which names the rows of the groups' test.
constexpr FigureComparee FiguresComparees[] = {
    {::Figure::pb, QT_TRANSLATE_NOOP("TFResultats", "Pb[n]")},
    {::Figure::plp5, QT_TRANSLATE_NOOP("TFResultats", "PLP5")},
    {::Figure::plp1, QT_TRANSLATE_NOOP("TFResultats", "PLP1")},
    {::Figure::prive, QT_TRANSLATE_NOOP("TFResultats", "Private at n")},
};

QString nomFigure(::Figure f)
{
    for (const FigureComparee& d : FiguresComparees)
        if (d.figure == f)
            return QCoreApplication::translate("TFResultats", d.nom);
    // A figure outside the list gets an empty name rather than an error.
    return {};
}

// The table's reals with three decimals, its percentages with one, as the saved summary has them;
// an empty cell as a dash.
const QString Vide = QStringLiteral("—");
QString reel(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 3) : Vide; }
// The value is a fraction: 0.4567 is shown as 45.7.
QString pourcent(const std::optional<double>& v) { return v ? QString::number(*v * 100, 'f', 1) : Vide; }
QString plusMoins(const std::optional<double>& v, const std::optional<double>& erreur)
{
    // Without a value the error is ignored and the cell is a dash; with a value but no error the
    // value stands alone. So 0.25 with 0.012 gives "0.250 ± 0.012".
    if (!v)
        return Vide;
    return erreur ? QStringLiteral("%1 ± %2").arg(reel(v), reel(erreur)) : reel(v);
}
QString individus(double n)
{
    // A whole count loses its decimals, 12 rather than 12.000, while 12.5 is shown as 12.500.
    return n == std::floor(n) ? QString::number(static_cast<qint64>(n)) : QString::number(n, 'f', 3);
}
// A p-value with three significant digits: small ones stay readable.
QString texteP(double p) { return QString::number(p, 'g', 3); }

// One field of the tab-separated text a spreadsheet takes: the CSV's value, a text quoted when it
// holds a tab, a quote or a line end.
QString champTabule(const Colonne& c, std::size_t ligne)
{
    // Long enough for any 64-bit integer or for the shortest form of a double, so to_chars does
    // not run out of room.
    char tampon[32];
    switch (c.genre) {
    case Colonne::Genre::Entier:
        // An empty vides means that no row of the column is missing, so it is tested before being
        // indexed.
        if (!c.vides.empty() && c.vides[ligne])
            return {};
        // to_chars writes no terminating zero and returns the end of what it wrote, so the length
        // comes from the subtraction. It also ignores the locale, so no thousands separators reach
        // the spreadsheet.
        return QString::fromLatin1(tampon, std::to_chars(tampon, tampon + sizeof tampon, c.entiers[ligne]).ptr - tampon);
    case Colonne::Genre::Reel:
        // In a column of reals, NaN stands for an empty cell.
        if (std::isnan(c.reels[ligne]))
            return {};
        // The shortest digits that read back as the same double: the copy carries full precision,
        // unlike the three decimals on screen.
        return QString::fromLatin1(tampon, std::to_chars(tampon, tampon + sizeof tampon, c.reels[ligne]).ptr - tampon);
    case Colonne::Genre::Texte:
        break;
    }
    QString t = QString::fromStdString(c.textes[ligne]);
    // Quotes inside the text are doubled before the outer ones are added: a"b becomes "a""b".
    // Unquoted, a tab or a line end would shift the cells that follow.
    if (t.contains(QLatin1Char('\t')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t;
}

QTableWidgetItem* cellule(const QString& texte, Qt::Alignment alignement = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* c = new QTableWidgetItem(texte);
    // Leaving out the editable flag makes the cell read-only while it can still be selected.
    c->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    c->setTextAlignment(alignement);
    return c;
}

// A diverging scale: white at 0, blue for a row below its column, red above, deeper with the size
// of the difference against the largest; the text dark or light, whichever reads on the colour.
std::pair<QColor, QColor> couleursDifference(double d, double plusGrande)
{
    // When every difference is 0 there is nothing to divide by, and the cell stays white.
    const double t = plusGrande > 0 ? std::clamp(std::abs(d) / plusGrande, 0.0, 1.0) : 0.0;
    const QColor extreme = d < 0 ? QColor(33, 102, 172) : QColor(178, 24, 43);
    // The square root brings out small differences: a quarter of the largest gives 0.45 of the way
    // to the full colour instead of 0.225. The factor 0.9 stops the deepest cell short of the
    // extreme.
    const double part = 0.9 * std::sqrt(t);
    const auto melange = [&](int blanc, int c) { return static_cast<int>(std::lround(blanc + (c - blanc) * part)); };
    const QColor fond(melange(255, extreme.red()), melange(255, extreme.green()), melange(255, extreme.blue()));
    const double luminance = 0.299 * fond.red() + 0.587 * fond.green() + 0.114 * fond.blue();
    // The largest red difference gives (186, 47, 64), a luminance of about 90, hence white text;
    // at a quarter of it the background is (220, 151, 160), about 173, hence black.
    return {fond, luminance < 150 ? QColor(Qt::white) : QColor(Qt::black)};
}

QLabel* texteSimple(const QString& objet)
{
    auto* l = new QLabel;
    l->setObjectName(objet);
    // Plain text, because these labels show file names, population names and messages that Qt
    // might otherwise take for markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPushButton* bouton(const QString& texte, const QString& objet, const QString& aide)
{
    auto* b = new QPushButton(texte);
    b->setObjectName(objet);
    b->setToolTip(aide);
    return b;
}

} // namespace

// creerVueComparaisons assigns the default chooser, so a replacement has to be set after that view
// is built, or it is overwritten.
void TFResultats::remplacerDialogueOuverture(ChoixOuverture choix) { ouvrir_ = std::move(choix); }

FichiersDuRun TFResultats::fichiersDuRun() const
{
    // Gathered at the moment of saving. Without a report function the report is an empty string,
    // and the groups' path is empty unless the last groups came from a table of their own.
    return {cheminSysteme(fichierEntree_), populations_, rapport_ ? rapport_() : std::string(), cheminSysteme(tableGroupes_)};
}

template <typename R>
void TFResultats::enArrierePlan(const QString& texte, std::function<Issue<R>(const Progression&)> travail,
                                std::function<void(const Issue<R>&)> fin)
{
    // One background job at a time: while annuleEnCours_ is set, another request is dropped
    // without a message and its fin is not called.
    if (annuleEnCours_)
        return;
    // Shared by the window, the Cancel button, the worker thread and the end handler, so the flag
    // lives until the last of them lets go. It is atomic because the worker reads it while the
    // window's thread writes it.
    auto annule = std::make_shared<std::atomic_bool>(false);
    annuleEnCours_ = annule;
    auto* dialogue = new QProgressDialog(texte, tr("Cancel"), 0, 1000, this);
    dialogue->setWindowTitle(tr("Raremark"));
    dialogue->setWindowModality(Qt::WindowModal);
    // A job that is over within half a second shows no dialog.
    dialogue->setMinimumDuration(500);
    // Otherwise the dialog would close or reset itself on reaching 1000, before the end handler
    // has run.
    dialogue->setAutoClose(false);
    dialogue->setAutoReset(false);
    dialogue->setMinimumWidth(360);
    // Cancelling just raises the flag. The job learns of it at its next progress report, so the
    // dialog's end still goes through the finished handler.
    connect(dialogue, &QProgressDialog::canceled, this, [annule] { *annule = true; });
    auto* surveillance = new QFutureWatcher<Issue<R>>(this);
    // Progress values may still be queued when the user cancels; they are dropped so that they do
    // not act on the cancelled dialog.
    connect(surveillance, &QFutureWatcher<Issue<R>>::progressValueChanged, dialogue, [dialogue, annule](int fait) {
        if (!*annule)
            dialogue->setValue(fait);
    });
    connect(surveillance, &QFutureWatcher<Issue<R>>::finished, this, [this, surveillance, dialogue, annule, fin] {
        // Taken by value before the watcher is released, since fin uses it afterwards.
        const Issue<R> issue = surveillance->result();
        surveillance->deleteLater();
        // Not deleted here: a modal progress dialog's setValue runs the events, this one among
        // them, and returns into the dialog.
        dialogue->hide();
        dialogue->deleteLater();
        // Cleared before fin runs, so that fin could start another job without being turned away
        // by the test at the top.
        annuleEnCours_.reset();
        // Both signs of a cancellation are tested: the flag may be raised just after the work
        // completed, and the command may itself return Annulee. In either case fin is skipped and
        // the views stay as they were.
        if (*annule || (issue.erreur && issue.erreur->genre == GenreErreur::Annulee))
            return;
        fin(issue);
    });
    // The future is set after the connections, so that a very short job's finished signal is not
    // missed. The work runs on a pool thread and must not touch widgets; the watcher brings its
    // signals back to the window's thread, where fin runs.
    surveillance->setFuture(QtConcurrent::run([travail, annule](QPromise<Issue<R>>& promesse) {
        promesse.setProgressRange(0, 1000);
        promesse.addResult(travail([&promesse, annule](double fait) {
            // The work reports a fraction from 0 to 1, so 0.425 becomes 425 on the dialog's scale.
            // The value returned tells the work whether to go on.
            promesse.setProgressValue(static_cast<int>(fait * 1000));
            return !*annule;
        }));
    }));
}

// The figures change (another n, another data set): the summary and the comparisons are made anew
// when their tab shows.
void TFResultats::oublierVues()
{
    resumeFait_.reset();
    paires_.reset();
    // Without this reset vueChoisie would take the pairs as already requested and would not
    // compute them for the new figures.
    pairesDemandees_ = false;
    groupes_.reset();
    // The results are dropped in any case, but before the tabs are built there are no widgets to
    // empty.
    if (!vues_)
        return;
    for (QWidget* w : avecPaires_ + avecGroupes_ + avecResume_)
        w->setEnabled(false);
    tableTestGroupes_->setRowCount(0);
    noticesGroupes_->clear();
    sourceGroupes_->setText(tr("No groups yet: choose a groups table (a population column and a group column)."));
    graphiqueGroupes_->removeAllSeries();
    matricePaires_->clear();
    matricePaires_->setRowCount(0);
    matricePaires_->setColumnCount(0);
    // The tab on show gets no change signal, so it is refilled directly; the others wait until
    // they are chosen.
    vueChoisie(vues_->currentIndex());
}

void TFResultats::vueChoisie(int onglet)
{
    // Tab 1 is the summary and tab 2 the comparisons, so the tabs have to be added in that order.
    // After a refusal resumeFait_ stays empty and the summary is tried again at each visit. The
    // pairs go by a flag set at the start of the job, so returning to the tab does not start them
    // twice.
    if (onglet == 1 && !resumeFait_)
        remplirResume();
    else if (onglet == 2 && !pairesDemandees_)
        lancerPaires();
}

// ---------------------------------------------------------------------------------------------
// The summary.

QWidget* TFResultats::creerVueResume()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("vueResume"));
    legendeResume_ = texteSimple(QStringLiteral("legendeResume"));
    tableResume_ = new QTableWidget;
    tableResume_->setObjectName(QStringLiteral("tableResume"));
    tableResume_->verticalHeader()->hide();
    tableResume_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableResume_->setTabKeyNavigation(false);
    tableResume_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableResume_->verticalHeader()->setDefaultSectionSize(tableResume_->fontMetrics().height() + 8);
    refusResume_ = texteSimple(QStringLiteral("refusResume"));
    refusResume_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Shows either the table or the reason why there is none; remplirResume picks the page.
    pileResume_ = new QStackedWidget;
    pileResume_->addWidget(tableResume_);
    pileResume_->addWidget(refusResume_);

    auto* copie = bouton(tr("&Copy"), QStringLiteral("copierResume"),
                         tr("Copy the summary's columns, as its CSV file has them, for a spreadsheet"));
    auto* enregistrer = bouton(tr("Save summar&y…"), QStringLiteral("enregistrerResume"),
                               tr("Save the summary as a CSV, Markdown or LaTeX file"));
    // remplirResume and oublierVues enable and disable the buttons through this list, so a new
    // button that needs the summary belongs in it.
    avecResume_ = {copie, enregistrer};
    connect(copie, &QPushButton::clicked, this, &TFResultats::copierResume);
    connect(enregistrer, &QPushButton::clicked, this, &TFResultats::enregistrerResumeClick);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(copie);
    boutons->addWidget(enregistrer);

    auto* disposition = new QVBoxLayout(page);
    disposition->addWidget(legendeResume_);
    disposition->addWidget(pileResume_, 1);
    disposition->addLayout(boutons);
    return page;
}

void TFResultats::remplirResume()
{
    // The buttons come back on at the very end, so each early return below leaves them off.
    for (QWidget* w : avecResume_)
        w->setEnabled(false);
    legendeResume_->clear();
    if (!donnees_ || !courbes_) {
        refusResume_->setText(tr("The summary needs the data set the curves were computed from."));
        pileResume_->setCurrentWidget(refusResume_);
        return;
    }
    Issue<ResultatResume> issue;
    {
        // The summary is computed on the window's own thread, which is blocked meanwhile; hence
        // the wait cursor. Override cursors stack, so each set needs its restore: a return added
        // inside this block would leave the cursor stuck.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        issue = CommandeResume(*donnees_, *courbes_, matrice_.get());
        // A matrix from which loci were left out at n: its raw figures take every locus of its
        // file, whose tallies the window reads when the curves came without them.
        if (issue.erreur && !matrice_ && issue.erreur->genre == GenreErreur::DonneesRefusees) {
            // Tried when the first attempt was refused for its data and no matrix is held yet. The
            // matrix read is kept in matrice_, so a later summary does not read the file again.
            const Issue<MatriceLue> lecture = CommandeLecture(cheminSysteme(fichierEntree_), populations_);
            // A failed reading replaces the first error, a matrix leads to a second attempt, and a
            // file that yields no matrix leaves the first refusal to be shown.
            if (lecture.erreur)
                issue.erreur = lecture.erreur;
            else if (lecture.resultats.matrice) {
                matrice_ = lecture.resultats.matrice;
                issue = CommandeResume(*donnees_, *courbes_, matrice_.get());
            }
        }
        QApplication::restoreOverrideCursor();
    }
    if (issue.erreur) {
        refusResume_->setText(MessagePourLaFenetre(QString::fromUtf8(AvecPointFinal(issue.erreur->message)), {fichierEntree_}));
        pileResume_->setCurrentWidget(refusResume_);
        return;
    }
    // r refers into resumeFait_, so the result has to be moved there before the reference is
    // taken.
    resumeFait_ = std::move(issue.resultats);
    const Descripteurs& r = resumeFait_->descripteurs;
    // One row pools all the individuals and is not a population: nine rows mean eight populations.
    // The test for an empty list keeps the unsigned subtraction from wrapping round.
    const std::size_t populations = r.lignes.empty() ? 0 : r.lignes.size() - 1;
    legendeResume_->setText(tr("%1 populations scored at %2 loci; the figures at n for subsamples of n = %3 "
                               "individuals, on the %4 loci where every population has at least %3 individuals scored. "
                               "All: every individual pooled.")
                                .arg(EnMilliers(static_cast<qint64>(populations)))
                                .arg(EnMilliers(r.lociFichier))
                                .arg(r.rarefaction)
                                .arg(EnMilliers(r.lociAuN)));
    const QStringList entetes = {tr("Population"), tr("N"), tr("Bands"), tr("Private"), tr("PLP (%)"),
                                 tr("Pb[%1] ± SE").arg(r.rarefaction), tr("PLP5 at n (%)"), tr("Private at n"),
                                 tr("Hj ± SE (Bayesian)"), tr("Hj (L&M)"), tr("I ± SE")};
    // clear() removes the header labels with the cells, so the labels are set after it.
    tableResume_->clear();
    tableResume_->setColumnCount(static_cast<int>(entetes.size()));
    tableResume_->setHorizontalHeaderLabels(entetes);
    tableResume_->setRowCount(static_cast<int>(r.lignes.size()));
    for (int i = 0; i < static_cast<int>(r.lignes.size()); ++i) {
        const LigneDescripteurs& l = r.lignes[static_cast<std::size_t>(i)];
        // The values follow the order of entetes; a column added to one has to be added at the
        // same place in the other.
        const QStringList cases = {QString::fromStdString(l.nom),
                                   individus(l.individus),
                                   QString::number(l.bandes),
                                   l.bandesPrivees ? QString::number(*l.bandesPrivees) : Vide,
                                   pourcent(l.plp),
                                   plusMoins(l.pb, l.pbErreur),
                                   pourcent(l.plp5),
                                   reel(l.priveAuN),
                                   plusMoins(l.hjBayes, l.hjBayesErreur),
                                   reel(l.hjLM),
                                   plusMoins(l.shannon, l.shannonErreur)};
        for (int j = 0; j < static_cast<int>(cases.size()); ++j)
            tableResume_->setItem(i, j, cellule(cases[j], j == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter));
    }
    pileResume_->setCurrentWidget(tableResume_);
    for (QWidget* w : avecResume_)
        w->setEnabled(true);
}

// The summary's columns as the CSV file has them, tab-separated, for a spreadsheet.
void TFResultats::copierResume()
{
    if (!resumeFait_)
        return;
    // Copied from the result's table rather than from the cells on screen, which are rounded and
    // carry translated headings.
    const Tableau& t = resumeFait_->tableau;
    QStringList lignes;
    QStringList entetes;
    for (const Colonne& c : t)
        entetes << QString::fromStdString(c.nom);
    lignes << entetes.join(QLatin1Char('\t'));
    // The first column gives the number of rows, so the columns must all have the same length.
    const std::size_t n = t.empty() ? 0 : t.front().lignes();
    for (std::size_t i = 0; i < n; ++i) {
        QStringList champs;
        for (const Colonne& c : t)
            champs << champTabule(c, i);
        lignes << champs.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lignes.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TFResultats::enregistrerResumeClick()
{
    if (!resumeFait_)
        return;
    exporter(tr("Save summary"), tr("CSV file (*.csv);;Markdown (*.md);;LaTeX (*.tex)"), QStringLiteral("-summary"),
             QStringLiteral("csv"), [this](const QString& chemin) {
                 // The command returns its error, while the function given to exporter reports
                 // failure by throwing, so the one is turned into the other here. The other save
                 // functions do the same.
                 const Issue<Ecrit> issue = CommandeEcritureResume(resumeFait_->descripteurs, cheminSysteme(chemin), fichiersDuRun());
                 if (issue.erreur)
                     throw Erreur(issue.erreur->message);
             });
}

// ---------------------------------------------------------------------------------------------
// The comparisons.

QWidget* TFResultats::creerVueComparaisons()
{
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("vueComparaisons"));

    // The figure compared, in the matrix and the groups' plot.
    figureComparee_ = new QComboBox;
    figureComparee_->setObjectName(QStringLiteral("figureComparee"));
    // Each entry carries its figure's enum value, which the display functions read back through
    // currentData; they depend neither on the position nor on the translated text.
    for (int i = 0; i < 3; ++i)
        figureComparee_->addItem(tr(FiguresComparees[i].nom), static_cast<int>(FiguresComparees[i].figure));
    auto* etiquette = new QLabel(tr("Fi&gure:"));
    etiquette->setBuddy(figureComparee_);
    auto* ligneFigure = new QHBoxLayout;
    ligneFigure->addWidget(etiquette);
    ligneFigure->addWidget(figureComparee_);
    ligneFigure->addStretch();

    // Every pair of populations.
    matricePaires_ = new QTableWidget;
    matricePaires_->setObjectName(QStringLiteral("matricePaires"));
    matricePaires_->setTabKeyNavigation(false);
    matricePaires_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    matricePaires_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for a few rows whatever the window's height: the tab scrolls beyond.
    matricePaires_->setMinimumHeight(matricePaires_->fontMetrics().height() * 8);
    etatPaires_ = texteSimple(QStringLiteral("etatPaires"));
    auto* boitePaires = new QGroupBox(tr("Pairs of populations"));
    auto* dispositionPaires = new QVBoxLayout(boitePaires);
    dispositionPaires->addWidget(matricePaires_, 1);
    dispositionPaires->addWidget(etatPaires_);

    // Groups of populations.
    auto* choisirGroupes = bouton(tr("Gr&oups table…"), QStringLiteral("choisirGroupes"),
                                  tr("Read the group of each population from a CSV or TSV file (population, group)"));
    groupesDeLaTable_ = bouton(tr("Use population tab&le groups"), QStringLiteral("groupesDeLaTable"),
                               tr("Take the groups from the group column of the population table"));
    // Hidden until lancerPaires finds that a population table was given.
    groupesDeLaTable_->setVisible(false);
    permutations_ = new QSpinBox;
    permutations_->setObjectName(QStringLiteral("permutations"));
    // Starts at 1 so that a test by random assignments has at least one draw; the type of the spin
    // box sets the top.
    permutations_->setRange(1, std::numeric_limits<int>::max());
    permutations_->setValue(99999);
    permutations_->setGroupSeparatorShown(true);
    permutations_->setToolTip(tr("Random assignments drawn when there are too many to enumerate"));
    graine_ = new QSpinBox;
    graine_->setObjectName(QStringLiteral("graine"));
    graine_->setRange(0, std::numeric_limits<int>::max());
    graine_->setValue(1);
    graine_->setToolTip(tr("The seed of the random assignments: the same seed gives the same p"));
    auto* lignePermutations = new QHBoxLayout;
    lignePermutations->addWidget(choisirGroupes);
    lignePermutations->addWidget(groupesDeLaTable_);
    lignePermutations->addStretch();
    auto* etiquettePermutations = new QLabel(tr("Pe&rmutations:"));
    etiquettePermutations->setBuddy(permutations_);
    auto* etiquetteGraine = new QLabel(tr("S&eed:"));
    etiquetteGraine->setBuddy(graine_);
    lignePermutations->addWidget(etiquettePermutations);
    lignePermutations->addWidget(permutations_);
    lignePermutations->addWidget(etiquetteGraine);
    lignePermutations->addWidget(graine_);
    sourceGroupes_ = texteSimple(QStringLiteral("sourceGroupes"));
    tableTestGroupes_ = new QTableWidget(0, 6);
    tableTestGroupes_->setObjectName(QStringLiteral("tableTestGroupes"));
    tableTestGroupes_->setHorizontalHeaderLabels({tr("Figure"), tr("Group means ± SE"), tr("Statistic"), tr("p"), tr("Min p"),
                                                  tr("Method")});
    tableTestGroupes_->verticalHeader()->hide();
    tableTestGroupes_->setTabKeyNavigation(false);
    tableTestGroupes_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableTestGroupes_->horizontalHeader()->setStretchLastSection(true);
    // A row per figure, a line per group in it.
    tableTestGroupes_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableTestGroupes_->setMinimumSize(280, tableTestGroupes_->fontMetrics().height() * 8);
    noticesGroupes_ = texteSimple(QStringLiteral("noticesGroupes"));
    graphiqueGroupes_ = new QChart;
    graphiqueGroupes_->setBackgroundRoundness(0);
    graphiqueGroupes_->setMargins(QMargins(4, 4, 4, 4));
    graphiqueGroupes_->legend()->hide();
    vueGroupes_ = new QChartView(graphiqueGroupes_);
    vueGroupes_->setObjectName(QStringLiteral("graphiqueGroupes"));
    vueGroupes_->setRenderHint(QPainter::Antialiasing);
    vueGroupes_->setMinimumSize(260, 200);
    auto* resultatsGroupes = new QSplitter(Qt::Horizontal);
    resultatsGroupes->setChildrenCollapsible(false);
    auto* gauche = new QWidget;
    auto* dispositionGauche = new QVBoxLayout(gauche);
    dispositionGauche->setContentsMargins(0, 0, 0, 0);
    dispositionGauche->addWidget(tableTestGroupes_, 1);
    dispositionGauche->addWidget(noticesGroupes_);
    resultatsGroupes->addWidget(gauche);
    resultatsGroupes->addWidget(vueGroupes_);
    resultatsGroupes->setStretchFactor(0, 1);
    resultatsGroupes->setStretchFactor(1, 1);
    auto* boiteGroupes = new QGroupBox(tr("Groups of populations"));
    auto* dispositionGroupes = new QVBoxLayout(boiteGroupes);
    dispositionGroupes->addLayout(lignePermutations);
    dispositionGroupes->addWidget(sourceGroupes_);
    dispositionGroupes->addWidget(resultatsGroupes, 1);


    auto* enregistrerPaires = bouton(tr("Save &pairs…"), QStringLiteral("enregistrerPaires"),
                                     tr("Save every pair's comparison as a CSV file"));
    auto* enregistrerTest = bouton(tr("Save group &test…"), QStringLiteral("enregistrerTestGroupes"),
                                   tr("Save the groups' test as a CSV file"));
    auto* enregistrerCourbe = bouton(tr("Save group &curve…"), QStringLiteral("enregistrerCourbeGroupes"),
                                     tr("Save each group's private bands at every size as a CSV file"));
    // These lists are separate because the pairs and the groups arrive from different jobs: each
    // set of buttons is enabled when its own result is there.
    avecPaires_ = {enregistrerPaires};
    avecGroupes_ = {enregistrerTest, enregistrerCourbe};
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(enregistrerPaires);
    boutons->addWidget(enregistrerTest);
    boutons->addWidget(enregistrerCourbe);

    auto* disposition = new QVBoxLayout(contenu);
    disposition->addLayout(ligneFigure);
    // In a layout rather than a splitter, so that the wrapped lines get the height they need.
    disposition->addWidget(boitePaires, 1);
    disposition->addWidget(boiteGroupes, 1);
    // The comparisons scroll in a small window rather than hold it tall; the saves stay in sight.
    auto* defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("defilementComparaisons"));
    // The contents follow the width of the scroll area and scroll once it is smaller than their
    // minimum size. The save buttons are laid out on the page outside it.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidget(contenu);
    auto* page = new QWidget;
    auto* dispositionPage = new QVBoxLayout(page);
    dispositionPage->setContentsMargins(0, 0, 0, 0);
    dispositionPage->addWidget(defilement, 1);
    auto* marges = new QVBoxLayout;
    marges->setContentsMargins(9, 0, 9, 9);
    marges->addLayout(boutons);
    dispositionPage->addLayout(marges);

    // The chooser is held as a function so that remplacerDialogueOuverture can put another in its
    // place. Qt returns an empty path when the user cancels, which becomes nullopt here.
    ouvrir_ = [](QWidget* parent, const QString& titre, const QString& filtres) -> std::optional<QString> {
        const QString chemin = QFileDialog::getOpenFileName(parent, titre, QString(), filtres);
        if (chemin.isEmpty())
            return std::nullopt;
        return chemin;
    };
    // Redraws both parts from the results already held, with no new computation; each function
    // returns at once if its result is absent. Connected after the entries are added, so that
    // filling the list does not trigger it.
    connect(figureComparee_, &QComboBox::currentIndexChanged, this, [this] {
        afficherPaires();
        afficherGroupes();
    });
    connect(choisirGroupes, &QPushButton::clicked, this, &TFResultats::choisirTableGroupesClick);
    connect(groupesDeLaTable_, &QPushButton::clicked, this, [this] {
        // The population table serves both as the source of the groups and as the name shown for
        // them.
        lancerGroupes(SourceGroupes::Fichier(populations_, true), QString::fromStdString(populations_));
    });
    connect(enregistrerPaires, &QPushButton::clicked, this, &TFResultats::enregistrerPairesClick);
    connect(enregistrerTest, &QPushButton::clicked, this, &TFResultats::enregistrerTestGroupesClick);
    connect(enregistrerCourbe, &QPushButton::clicked, this, &TFResultats::enregistrerCourbeGroupesClick);
    for (QWidget* w : avecPaires_ + avecGroupes_)
        w->setEnabled(false);
    return page;
}

void TFResultats::lancerPaires()
{
    if (!donnees_) {
        etatPaires_->setText(tr("The comparisons need the data set the curves were computed from."));
        return;
    }
    // Set before the job starts, so that leaving the tab and coming back does not ask again. The
    // return above leaves it unset, so the request is made again once there is a data set.
    pairesDemandees_ = true;
    groupesDeLaTable_->setVisible(!populations_.empty());
    etatPaires_->setText(tr("Comparing every pair of populations…"));
    enArrierePlan<ResultatPaires>(
        tr("Comparing every pair of populations of %1…").arg(QFileInfo(fichierEntree_).fileName()),
        [donnees = donnees_](const Progression& progression) { return CommandePaires(*donnees, progression); },
        [this](const Issue<ResultatPaires>& issue) {
            // pairesDemandees_ stays set after a failure: the message remains until oublierVues
            // clears the flag.
            if (issue.erreur) {
                etatPaires_->setText(MessagePourLaFenetre(QString::fromUtf8(AvecPointFinal(issue.erreur->message)), {fichierEntree_}));
                return;
            }
            paires_ = issue.resultats;
            for (QWidget* w : avecPaires_)
                w->setEnabled(true);
            afficherPaires();
        });
}

// The pairs of the figure chosen as a matrix: the cell of row i and column j holds population i's
// value less population j's, its colour the sign and size of the difference.
void TFResultats::afficherPaires()
{
    if (!paires_)
        return;
    const auto figure = static_cast<::Figure>(figureComparee_->currentData().toInt());
    // The names from the curves give the size and the headings of the matrix, so the positions a
    // and b in the pairs have to follow the same order.
    const int p = static_cast<int>(courbes_->noms.size());
    matricePaires_->clear();
    matricePaires_->setRowCount(p);
    matricePaires_->setColumnCount(p);
    QStringList noms;
    for (int k = 0; k < p; ++k)
        noms << nomPopulation(static_cast<std::size_t>(k));
    matricePaires_->setHorizontalHeaderLabels(noms);
    matricePaires_->setVerticalHeaderLabels(noms);
    // A first pass finds the largest difference for this figure alone, as couleursDifference needs
    // it before the first cell. The depth of colour is therefore relative to the figure shown and
    // cannot be compared between figures.
    double plusGrande = 0;
    for (const LignePaire& l : paires_->lignes)
        if (l.figure == figure && std::isfinite(l.difference.moyenne))
            plusGrande = std::max(plusGrande, std::abs(l.difference.moyenne));
    // The pairs never fill the diagonal, a population against itself, so it gets a grey dash.
    for (int k = 0; k < p; ++k) {
        QTableWidgetItem* diagonale = cellule(Vide, Qt::AlignCenter);
        diagonale->setBackground(QColor(235, 235, 235));
        diagonale->setForeground(QColor(90, 90, 90));
        matricePaires_->setItem(k, k, diagonale);
    }
    const QString nom = nomFigure(figure);
    int significatives = 0;
    for (const LignePaire& l : paires_->lignes) {
        if (l.figure != figure)
            continue;
        // The mark follows the p-value adjusted by Holm's method, not the raw one, which the
        // tooltip gives beside it. Counted here, outside the loop over the two cells, so that a
        // pair counts once.
        const bool significative = l.pHolm < 0.05;
        if (significative)
            ++significatives;
        // Row a against column b, and its mirror.
        for (const bool miroir : {false, true}) {
            const double signe = miroir ? -1 : 1;
            // With A at 0.30 and B at 0.25, the cell in row A and column B shows 0.050 and its
            // mirror -0.050, on opposite colours.
            const double d = signe * l.difference.moyenne;
            const QString ligne = QString::fromStdString(miroir ? l.nomB : l.nomA);
            const QString colonne = QString::fromStdString(miroir ? l.nomA : l.nomB);
            QTableWidgetItem* c = cellule(QString::number(d, 'f', 3) + (significative ? QStringLiteral("*") : QString()));
            const auto [fond, texte] = couleursDifference(d, plusGrande);
            c->setBackground(fond);
            c->setForeground(texte);
            if (significative) {
                QFont gras = matricePaires_->font();
                gras.setBold(true);
                c->setFont(gras);
            }
            // Keeps the difference unrounded beside the displayed text, which has three decimals
            // and perhaps an asterisk.
            c->setData(Qt::UserRole, d);
            const Intervalle& i = l.difference.intervalle;
            // Changing the sign also exchanges the bounds: an interval from 0.1 to 0.4 becomes
            // -0.4 to -0.1 in the mirror cell, so the lower bound still comes first.
            const QString intervalle = i.defini ? tr("95 % interval %1 to %2")
                                                      .arg(QString::number(signe * (miroir ? i.haut : i.bas), 'f', 3),
                                                           QString::number(signe * (miroir ? i.bas : i.haut), 'f', 3))
                                                : tr("no interval (a single locus)");
            // The first arg call fills the eight texts in a single pass; the two counts then take
            // %9 and %10.
            c->setToolTip(tr("%1 − %2, %3\ndifference %4 (%5)\np = %6, Holm p = %7 (Wilcoxon signed-rank, %8; %9 of %10 loci differ)")
                              .arg(ligne, colonne, nom, QString::number(d, 'f', 4), intervalle, texteP(l.test.p),
                                   texteP(l.pHolm), QString::fromLatin1(NomMethode(l.test.methode)))
                              .arg(l.test.nonNuls)
                              .arg(l.difference.loci));
            // a and b count from 1 and the table from 0: the pair 1 and 3 fills row 0, column 2,
            // and its mirror row 2, column 0.
            const int rangee = static_cast<int>(miroir ? l.b : l.a) - 1, colonneIndice = static_cast<int>(miroir ? l.a : l.b) - 1;
            matricePaires_->setItem(rangee, colonneIndice, c);
        }
    }
    // Each pair fills two cells, hence the division: 5 populations make 20 coloured cells but 10
    // pairs.
    etatPaires_->setText(tr("Each cell: the row's %1 less the column's, mean over loci; blue below, red above. "
                            "* in bold: p < 0.05 after Holm's adjustment over every pair (Wilcoxon's signed-rank test "
                            "on the loci): %2 of %3 pairs. Point at a cell for its interval and p.")
                             .arg(nom)
                             .arg(significatives)
                             .arg(p * (p - 1) / 2));
}

void TFResultats::choisirTableGroupesClick()
{
    if (!donnees_)
        return;
    // Goes through ouvrir_ rather than calling the file dialog directly, so a replacement chooser
    // takes effect here.
    const std::optional<QString> chemin =
        ouvrir_(this, tr("Groups table"), tr("Groups table (*.csv *.tsv *.txt);;All files (*)"));
    if (!chemin)
        return;
    // The path is passed twice: encoded for the engine, and as typed text for the messages and the
    // label.
    lancerGroupes(SourceGroupes::Fichier(cheminSysteme(*chemin)), *chemin);
}

void TFResultats::lancerGroupes(const SourceGroupes& source, const QString& nom)
{
    if (!donnees_ || !courbes_)
        return;
    OptionsTestGroupes options;
    // The options are read from the spin boxes before the job starts; the worker gets a copy and
    // does not touch the widgets.
    options.tirages = permutations_->value();
    options.graine = static_cast<std::uint64_t>(graine_->value());
    enArrierePlan<ResultatGroupes>(
        tr("Testing the groups of %1…").arg(QFileInfo(fichierEntree_).fileName()),
        [donnees = donnees_, courbes = courbes_, source, options](const Progression& progression) {
            return CommandeGroupes(*donnees, *courbes, source, options, progression);
        },
        [this, nom, tableDesPopulations = source.tableDesPopulations](const Issue<ResultatGroupes>& issue) {
            // On failure the previous groups, their table and their plot stay in place, since
            // groupes_ is replaced further down. source is a reference that may be gone by now,
            // which is why its flag was copied into the capture.
            if (issue.erreur) {
                AfficherErreurParDefaut(this, MessagePourLaFenetre(QString::fromUtf8(issue.erreur->message), {fichierEntree_, nom}));
                return;
            }
            groupes_ = issue.resultats;
            // Kept for fichiersDuRun, which hands it on when a file is saved. Groups taken from
            // the population table leave it empty, as that table is already passed on its own.
            tableGroupes_ = tableDesPopulations ? QString() : nom;
            QStringList noms;
            // Each group is listed with its size, as in "North (3 populations)"; a group of one
            // gets the singular.
            for (std::size_t g = 0; g < groupes_->groupes.noms.size(); ++g)
                noms << tr("%1 (%2)").arg(QString::fromStdString(groupes_->groupes.noms[g]))
                            .arg(groupes_->groupes.membres[g].size() == 1
                                     ? tr("1 population")
                                     : tr("%1 populations").arg(groupes_->groupes.membres[g].size()));
            sourceGroupes_->setText(tr("Groups from %1: %2").arg(QFileInfo(nom).fileName(), noms.join(QStringLiteral(", "))));
            QStringList notices;
            for (const std::string& n : issue.notices)
                notices << MessagePourLaFenetre(QString::fromUtf8(n), {fichierEntree_, nom});
            noticesGroupes_->setText(notices.join(QLatin1Char('\n')));
            // Hidden when there is nothing to say, so that an empty label takes no room below the
            // table.
            noticesGroupes_->setVisible(!notices.isEmpty());
            for (QWidget* w : avecGroupes_)
                w->setEnabled(true);
            afficherGroupes();
        });
}

// The test of every figure in the table; the groups' means of the figure chosen in the plot.
void TFResultats::afficherGroupes()
{
    if (!groupes_)
        return;
    const ResultatTestGroupes& t = groupes_->test;
    tableTestGroupes_->setRowCount(static_cast<int>(t.lignes.size()));
    for (int i = 0; i < static_cast<int>(t.lignes.size()); ++i) {
        const LigneTestGroupes& l = t.lignes[static_cast<std::size_t>(i)];
        QStringList moyennes;
        // Stops at the shorter of the two lists, so a mean without a name, or a name without a
        // mean, is not read out of bounds.
        for (std::size_t g = 0; g < l.groupes.size() && g < t.nomsGroupes.size(); ++g)
            moyennes << QStringLiteral("%1 %2").arg(QString::fromStdString(t.nomsGroupes[g]),
                                                   plusMoins(l.groupes[g].moyenne, l.groupes[g].erreurDefinie
                                                                                       ? std::optional(l.groupes[g].erreurType)
                                                                                       : std::nullopt));
        // The seed is mentioned for random permutations; an exact test enumerates the assignments
        // and has none to report.
        const QString methode = l.exacte ? tr("exact, %1 assignments").arg(EnMilliers(l.permutations))
                                         : tr("%1 permutations, seed %2").arg(EnMilliers(l.permutations)).arg(l.graine);
        const QStringList cases = {nomFigure(l.figure),
                                   moyennes.join(QLatin1Char('\n')),
                                   QString::number(l.statistique, 'f', 3),
                                   texteP(l.p),
                                   texteP(l.pMin),
                                   methode};
        // Columns 0, 1 and 5 hold words and are aligned left; the statistic and the p-values are
        // aligned right.
        for (int j = 0; j < static_cast<int>(cases.size()); ++j)
            tableTestGroupes_->setItem(i, j, cellule(cases[j], j == 0 || j == 1 || j == 5 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                           : Qt::AlignRight | Qt::AlignVCenter));
    }

    graphiqueGroupes_->removeAllSeries();
    // removeAllSeries leaves the axes in the chart, so without this loop each redraw would add
    // another pair. axes() returns a list of its own, which makes removing during the loop
    // possible.
    for (QAbstractAxis* axe : graphiqueGroupes_->axes())
        graphiqueGroupes_->removeAxis(axe);
    const auto figure = static_cast<::Figure>(figureComparee_->currentData().toInt());
    const auto ligne = std::find_if(t.lignes.begin(), t.lignes.end(), [figure](const LigneTestGroupes& l) { return l.figure == figure; });
    // Without a row for the chosen figure the plot stays empty; the table above is already filled
    // with the other figures.
    if (ligne == t.lignes.end())
        return;
    auto* moyennes = new QScatterSeries;
    moyennes->setMarkerSize(9);
    moyennes->setColor(QColor(33, 102, 172));
    moyennes->setBorderColor(QColor(33, 102, 172));
    QList<QLineSeries*> barres;
    // Opposite infinities, so that the first group sets both ends of the range whatever its sign.
    double bas = std::numeric_limits<double>::infinity(), haut = -bas;
    const double demiLargeur = 0.08;
    for (std::size_t g = 0; g < ligne->groupes.size(); ++g) {
        const ResumeGroupe& r = ligne->groupes[g];
        const auto x = static_cast<double>(g);
        moyennes->append(x, r.moyenne);
        // Without a standard error the group still counts in the range through its mean, and is
        // drawn as a point without a bar.
        const double e = r.erreurDefinie ? r.erreurType : 0;
        bas = std::min(bas, r.moyenne - e);
        haut = std::max(haut, r.moyenne + e);
        if (!r.erreurDefinie)
            continue;
        // The bar with its two caps, drawn as one line.
        auto* barre = new QLineSeries;
        barre->setPen(QPen(QColor(60, 60, 60), 1.5));
        // The line runs along the lower cap, back to the middle, up to the top and along the upper
        // cap. For group 2 the caps go from 1.92 to 2.08 and the stem stands at 2.
        barre->append(x - demiLargeur, r.moyenne - e);
        barre->append(x + demiLargeur, r.moyenne - e);
        barre->append(x, r.moyenne - e);
        barre->append(x, r.moyenne + e);
        barre->append(x - demiLargeur, r.moyenne + e);
        barre->append(x + demiLargeur, r.moyenne + e);
        barres << barre;
    }
    auto* axeX = new QCategoryAxis;
    axeX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Each group gets a band one unit wide centred on its point: three groups sit at 0, 1 and 2 on
    // an axis from -0.5 to 2.5, and their categories end at 0.5, 1.5 and 2.5.
    axeX->setRange(-0.5, static_cast<double>(ligne->groupes.size()) - 0.5);
    for (std::size_t g = 0; g < ligne->groupes.size() && g < t.nomsGroupes.size(); ++g)
        // The chart draws its labels as rich text: the names as the data gives them, escaped.
        axeX->append(QString::fromStdString(t.nomsGroupes[g]).toHtmlEscaped(), static_cast<double>(g) + 0.5);
    axeX->setGridLineVisible(false);
    // Long names slanted rather than cut short.
    int longueur = 0;
    for (const std::string& g : t.nomsGroupes)
        longueur += static_cast<int>(QString::fromStdString(g).size());
    // The total length of all the names decides, as they share one line: four names of five
    // characters stay level, five names of six are slanted.
    axeX->setLabelsAngle(longueur > 24 ? -45 : 0);
    auto* axeY = new QValueAxis;
    // Bars from 0.2 to 0.4 get a margin of 0.03 at each end. When the range has no height the
    // margin is a tenth of the value, and at least 0.05, so that the axis does not collapse, even
    // at 0.
    const double marge = haut > bas ? (haut - bas) * 0.15 : std::max(std::abs(haut) * 0.1, 0.05);
    axeY->setRange(bas - marge, haut + marge);
    axeY->setTitleText(nomFigure(figure));
    graphiqueGroupes_->setTitle(tr("Group means ± SE"));
    // Works from the range already set, widening it to round tick values, so it has to come after
    // setRange.
    axeY->applyNiceNumbers();
    graphiqueGroupes_->addAxis(axeX, Qt::AlignBottom);
    graphiqueGroupes_->addAxis(axeY, Qt::AlignLeft);
    // A series can be attached to an axis once both belong to the chart, so the axes are added
    // first and each series before its attachAxis calls. Without the attachment the series would
    // not be scaled to these axes.
    for (QLineSeries* barre : barres) {
        graphiqueGroupes_->addSeries(barre);
        barre->attachAxis(axeX);
        barre->attachAxis(axeY);
    }
    // Added after the bars so that the points are drawn over them.
    graphiqueGroupes_->addSeries(moyennes);
    moyennes->attachAxis(axeX);
    moyennes->attachAxis(axeY);
}

void TFResultats::enregistrerPairesClick()
{
    // The button is disabled until there are pairs; this test guards the dereference in the
    // function below however the slot is reached.
    if (!paires_)
        return;
    // Saves all the pairs held in paires_, not just those of the figure chosen in the list.
    exporter(tr("Save pairs"), tr("CSV file (*.csv)"), QStringLiteral("-pairs"), QStringLiteral("csv"), [this](const QString& chemin) {
        const Issue<Ecrit> issue = CommandeEcriturePaires(*paires_, "pairs", cheminSysteme(chemin), fichiersDuRun());
        if (issue.erreur)
            throw Erreur(issue.erreur->message);
    });
}

void TFResultats::enregistrerTestGroupesClick()
{
    if (!groupes_)
        return;
    exporter(tr("Save group test"), tr("CSV file (*.csv)"), QStringLiteral("-group-test"), QStringLiteral("csv"),
             [this](const QString& chemin) {
                 // The test and the curve come from the same groupes_ result; the CsvGroupes value
                 // selects which of the two is written.
                 const Issue<Ecrit> issue =
                     CommandeEcritureGroupes(*groupes_, CsvGroupes::Test, "group test", cheminSysteme(chemin), fichiersDuRun());
                 if (issue.erreur)
                     throw Erreur(issue.erreur->message);
             });
}

void TFResultats::enregistrerCourbeGroupesClick()
{
    if (!groupes_)
        return;
    // The suffix differs from that of the group test, so the two files saved from one run do not
    // share a suggested ending.
    exporter(tr("Save group curve"), tr("CSV file (*.csv)"), QStringLiteral("-group-curve"), QStringLiteral("csv"),
             [this](const QString& chemin) {
                 const Issue<Ecrit> issue =
                     CommandeEcritureGroupes(*groupes_, CsvGroupes::Courbe, "group curve", cheminSysteme(chemin), fichiersDuRun());
                 if (issue.erreur)
                     throw Erreur(issue.erreur->message);
             });
}
