/*
 * Builds the results window of a data file and keeps its parts in step when the rarefaction size
 * changes. The constructor makes the plot, the table and the tab pages, connects them, then shows
 * a first figure; the parts share courbes_, masquees_ and figure_. definirDecompte supplies the
 * tallies that changerTaille needs to compute new curves, and definirDonnees supplies the data set
 * that enables the per-locus exports. changerTaille passes its fresh results back through
 * definirDonnees, so the first display and a later change of size update the labels and commands
 * by the same path.
 */
#include "TFResultats.h"

#include "AffichageErreur.h"
#include "CommandeCourbes.h"
#include "DialoguesExport.h"
#include "GraphiqueCourbes.h"
#include "TFTaille.h"
#include "LegendeCourbes.h"
#include "MessagesFenetre.h"
#include "ModeleResultats.h"
#include "Placement.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

// The plot is drawn in GraphiqueCourbes.cpp, the exports written in ExportResultats.cpp.
using namespace dessin;

namespace {

// Another rarefaction size for the matrix m, in the size dialog.
std::optional<int> dialogueTaille(QWidget* parent, const MatriceLue& m, int actuelle)
{
    TFTaille dialogue(QFileInfo(QString::fromStdString(m.matrice->fichier)).fileName(), m, actuelle, parent);
    // exec blocks until the dialog closes, so the local dialog is still alive when its size is
    // read. Anything but acceptance gives no value, which the caller takes as no change.
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogue.rarefaction();
}

} // namespace

// courbes is moved from in the initialiser list, so the body must read courbes_. Members are
// initialised in the order the class declares them, whatever the order here: courbes_ must stay
// declared before modele_, and graphique_ before vue_, since the later ones are built from them.
TFResultats::TFResultats(std::shared_ptr<const Courbes> courbes, const QString& fichierEntree, QWidget* parent)
    : QWidget(parent, Qt::Window), courbes_(std::move(courbes)), fichierEntree_(fichierEntree),
      choisir_(DialogueEnregistrement), choisirTaille_(DialogueTailleExport),
 graphique_(new QChart), vue_(new QChartView(graphique_)),
      zoneGraphique_(new QWidget), legende_(new LegendeCourbes), choixFigure_(new QComboBox), modele_(new ModeleResultats(courbes_, this)), table_(new QTableView)
{
    // Closing the window deletes it, so it must be created with new, and a plain pointer to it
    // dangles once the user closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FResultats"));
    setWindowTitle(tr("Raremark — %1").arg(QFileInfo(fichierEntree).fileName()));

    // These calls create the widgets that the layouts and connections below use: resume_ and
    // boutonTaille_ exist after the first, and the table has its model and row height before
    // showEvent measures it.
    QHBoxLayout* ligneFigure = creerLigneFigure();
    creerGraphique();
    creerTable();
    // The plot above the table.
    partage_ = new QSplitter(Qt::Vertical);
    auto* partage = partage_;
    // Dragging the handle cannot shrink the plot or the table to nothing; each stops at its
    // minimum height.
    partage->setChildrenCollapsible(false);
    partage->addWidget(zoneGraphique_);
    partage->addWidget(table_);
    // The factors share out height gained or lost when the window is resized. The split at first
    // display comes from showEvent.
    partage->setStretchFactor(0, 3);
    partage->setStretchFactor(1, 1);

    QHBoxLayout* ligneBoutons = creerBoutonsExport();

    // The curves and the table at n, the first tab; the summary and the comparisons beside them.
    auto* pageCourbes = new QWidget;
    pageCourbes->setObjectName(QStringLiteral("vueCourbes"));
    auto* disposition = new QVBoxLayout(pageCourbes);
    disposition->addLayout(ligneFigure);
    courtes_ = new QLabel;
    courtes_->setObjectName(QStringLiteral("courbesCourtes"));
    courtes_->setWordWrap(true);
    courtes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposition->addWidget(courtes_);
    disposition->addWidget(partage, 1);
    disposition->addLayout(ligneBoutons);
    // A tab bar over the pages, the page shown the only one in the layout: the curves' page lays
    // out as it would alone (its legend's height for the width reaches the window).
    vues_ = new QTabBar;
    vues_->setObjectName(QStringLiteral("vues"));
    vues_->setExpanding(false);
    vues_->setDrawBase(true);
    // The order must match the tabs added below: the tab's index is used directly as an index into
    // pages_.
    pages_ = {pageCourbes, creerVueResume(), creerVueComparaisons()};
    vues_->addTab(tr("C&urves"));
    vues_->addTab(tr("&Summary"));
    vues_->addTab(tr("Co&mparisons"));
    auto* fenetre = new QVBoxLayout(this);
    fenetre->setContentsMargins(0, 0, 0, 0);
    fenetre->setSpacing(0);
    fenetre->addWidget(vues_);
    for (QWidget* page : pages_) {
        // The page becomes a child of the window here, before it is made visible. A widget shown
        // while it has no parent would open as a window of its own.
        fenetre->addWidget(page, 1);
        page->setVisible(page == pageCourbes);
    }
    // Connected after the tabs are added, because a tab bar makes its first tab current and emits
    // currentChanged then. Connected earlier, this would call vueChoisie in the middle of
    // construction.
    connect(vues_, &QTabBar::currentChanged, this, [this](int onglet) {
        for (int i = 0; i < pages_.size(); ++i)
            pages_[i]->setVisible(i == onglet);
        vueChoisie(onglet);
    });

    // The choice box was filled before this connection, so its initial selection triggers nothing;
    // the first figure is drawn by the explicit call to afficherFigure below.
    connect(choixFigure_, &QComboBox::currentIndexChanged, this,
            [this](int i) { afficherFigure(static_cast<Figure>(choixFigure_->itemData(i).toInt())); });
    // choisirN_ is read at the time of the click, so a dialog put in by remplacerDialogueTaille
    // takes effect even on a window already built.
    connect(boutonTaille_, &QPushButton::clicked, this, [this] {
        if (!decompte_)
            return;
        if (const std::optional<int> n = choisirN_(this, *decompte_, courbes_->rarefaction))
            changerTaille(*n);
    });

    choisirN_ = dialogueTaille;
    // One flag per population, all shown at first. It must be sized before creerMenus, which reads
    // masquees_[k] to check its entries.
    masquees_.assign(courbes_->points.size(), false);
    // A chart view is a scroll area, whose mouse events go to its viewport rather than to the
    // view, so the filter is installed there.
    vue_->viewport()->installEventFilter(this);
    creerMenus();
    afficherFigure(Figure::Pb);
    direCourbesCourtes();
    if (const QScreen* ecran = screen())
        setGeometry(placerFenetre(ecran->availableGeometry(), QSize(960, 720), cadreEstime(this)));
}

// The figure plotted, the size the figures are at and the button that changes it.
QHBoxLayout* TFResultats::creerLigneFigure()
{
    // Alt+F is the File menu's: the figure takes Alt+G.
    auto* etiquette = new QLabel(tr("Fi&gure:"));
    // The buddy is what makes Alt+G on the label move the focus to the choice box.
    etiquette->setBuddy(choixFigure_);
    choixFigure_->setObjectName(QStringLiteral("choixFigure"));
    for (const DescriptionFigure& d : Figures)
        choixFigure_->addItem(tr(d.choix), static_cast<int>(d.figure));
    choixFigure_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* ligneFigure = new QHBoxLayout;
    ligneFigure->addWidget(etiquette);
    ligneFigure->addWidget(choixFigure_);
    // The size the figures are at, and what it cost in loci.
    resume_ = new QLabel(tr("n = %1").arg(courbes_->rarefaction));
    resume_->setObjectName(QStringLiteral("resume"));
    resume_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Never wider than the window allows: the full text is in the tooltip too.
    resume_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy drops the label's own width from the layout's reckoning, so without this
    // minimum it could be squeezed to nothing.
    resume_->setMinimumWidth(60);
    ligneFigure->addSpacing(12);
    ligneFigure->addWidget(resume_, 1);
    boutonTaille_ = new QPushButton(tr("Change &n…"));
    boutonTaille_->setObjectName(QStringLiteral("changerTaille"));
    boutonTaille_->setToolTip(tr("Redo the figures at another rarefaction size"));
    // Hidden until definirDecompte receives tallies: without them changerTaille has nothing to
    // compute from and returns at once.
    boutonTaille_->setVisible(false);
    ligneFigure->addWidget(boutonTaille_);
    return ligneFigure;
}

// The plot, with the legend of many populations below it: what the exports draw.
void TFResultats::creerGraphique()
{
    vue_->setObjectName(QStringLiteral("graphique"));
    vue_->setRenderHint(QPainter::Antialiasing);
    vue_->setMinimumSize(280, 200);
    graphique_->setBackgroundRoundness(0);
    graphique_->setMargins(QMargins(4, 4, 4, 4));
    graphique_->legend()->setAlignment(Qt::AlignRight);
    // Each population's line in the legend, its dash pattern with its colour.
    graphique_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    graphique_->legend()->setToolTip(tr("Click a population to hide or show its curve"));
    // Exactly one of the two legends is visible. A count equal to LegendeDuGraphiqueJusquA still
    // uses the chart's own; one more population switches to the legend in columns.
    const bool legendeEnColonnes = courbes_->points.size() > LegendeDuGraphiqueJusquA;
    graphique_->legend()->setVisible(!legendeEnColonnes);
    legende_->setVisible(legendeEnColonnes);
    legende_->setFont(graphique_->legend()->font());
    // Entry i stands for population i - 1. With 12 populations, entries 1 to 12 toggle populations
    // 0 to 11, while 0 and 13 do nothing. The test i > 0 comes first so that a negative index is
    // never converted to an unsigned one.
    connect(legende_, &LegendeCourbes::entreeCliquee, this, [this](int i) {
        // The first entry is the line at n, the last may say what the bands are.
        if (i > 0 && static_cast<std::size_t>(i) <= courbes_->points.size())
            basculer(static_cast<std::size_t>(i - 1));
    });
    zoneGraphique_->setObjectName(QStringLiteral("zoneGraphique"));
    auto* dispositionGraphique = new QVBoxLayout(zoneGraphique_);
    dispositionGraphique->setContentsMargins(0, 0, 0, 0);
    dispositionGraphique->setSpacing(0);
    dispositionGraphique->addWidget(vue_, 1);
    dispositionGraphique->addWidget(legende_);
}

// The table at n: sorted by a click on a heading, copied, its rows' curves hidden or shown.
void TFResultats::creerTable()
{
    table_->setObjectName(QStringLiteral("table"));
    // The view works on this sorting proxy, not on modele_, so a row number on screen is not a
    // population number until it is mapped back to the source.
    auto* tri = new TriResultats(this);
    tri->setSourceModel(modele_);
    table_->setModel(tri);
    // A click selects a population's whole row, which is what a copy takes.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set before sorting is enabled, because enabling it sorts at once by the header's current
    // indicator. In the other order the first sort would follow the header's default.
    table_->horizontalHeader()->setSortIndicator(ModeleResultats::Population, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    // showEvent multiplies this row height by the number of rows to choose the table's height.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setMinimumHeight(70);
    // Tab goes on to the buttons below; the arrows move between the cells.
    table_->setTabKeyNavigation(false);
    auto* copie = new QAction(tr("&Copy"), table_);
    copie->setShortcut(QKeySequence::Copy);
    // The shortcut acts while the focus is in the table, which leaves Ctrl+C free for the
    // selectable text of the labels. The same context is given to the two actions below.
    copie->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(copie);
    auto* toutChoisir = new QAction(tr("Select &All"), table_);
    toutChoisir->setShortcut(QKeySequence::SelectAll);
    toutChoisir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(toutChoisir);
    // The context menu is made of the actions added to the table, in the order they were added.
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Space hides the curves of the populations selected, or shows them again.
    auto* basculeSelection = new QAction(tr("&Hide or show the curve"), table_);
    basculeSelection->setObjectName(QStringLiteral("basculerSelection"));
    basculeSelection->setShortcut(QKeySequence(Qt::Key_Space));
    basculeSelection->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(basculeSelection);
    connect(basculeSelection, &QAction::triggered, this, [this] {
        // The cast relies on the model set above being the sorting proxy. Each selected row is
        // toggled separately, not set to one common state: with one population shown and another
        // hidden, Space hides the first and shows the second.
        const auto* ordre = static_cast<const QSortFilterProxyModel*>(table_->model());
        for (const QModelIndex& ligne : table_->selectionModel()->selectedRows())
            basculer(static_cast<std::size_t>(ordre->mapToSource(ligne).row()));
    });
    connect(copie, &QAction::triggered, this, &TFResultats::copier);
    connect(toutChoisir, &QAction::triggered, table_, &QTableView::selectAll);
}

// The export buttons, in a row.
QHBoxLayout* TFResultats::creerBoutonsExport()
{
    auto* boutonGraphique = new QPushButton(tr("Save &plot…"));
    boutonGraphique->setObjectName(QStringLiteral("enregistrerGraphique"));
    boutonGraphique->setToolTip(tr("Save the plot as a PNG or SVG image or a PDF document"));
    auto* boutonTable = new QPushButton(tr("Save &table…"));
    boutonTable->setObjectName(QStringLiteral("enregistrerTable"));
    boutonTable->setToolTip(tr("Save the figures at n of every population as a CSV file"));
    auto* boutonCourbes = new QPushButton(tr("Save &curves…"));
    boutonCourbes->setObjectName(QStringLiteral("enregistrerCourbes"));
    boutonCourbes->setToolTip(tr("Save every point of the curves as a CSV file"));
    auto* boutonLoci = new QPushButton(tr("Save &loci…"));
    boutonLoci->setObjectName(QStringLiteral("enregistrerLoci"));
    boutonLoci->setToolTip(tr("Save every locus's value at n as a CSV file"));
    boutonLoci->setEnabled(false);
    // Disabled until there is a data set; definirDonnees goes through this list to enable or
    // disable its widgets.
    lociSeulement_.append(boutonLoci);
    auto* ligneBoutons = new QHBoxLayout;
    ligneBoutons->addStretch();
    ligneBoutons->addWidget(boutonGraphique);
    ligneBoutons->addWidget(boutonTable);
    ligneBoutons->addWidget(boutonCourbes);
    ligneBoutons->addWidget(boutonLoci);
    connect(boutonGraphique, &QPushButton::clicked, this, &TFResultats::enregistrerGraphiqueClick);
    connect(boutonTable, &QPushButton::clicked, this, &TFResultats::enregistrerTableClick);
    connect(boutonCourbes, &QPushButton::clicked, this, &TFResultats::enregistrerCourbesClick);
    connect(boutonLoci, &QPushButton::clicked, this, &TFResultats::enregistrerLociClick);
    return ligneBoutons;
}

TFResultats::~TFResultats()
{
    // The flag is shared with the work on another thread, so it can outlive the window. This asks
    // that work to stop and does not wait for it.
    if (annuleEnCours_)
        *annuleEnCours_ = true;
}

// File (the exports, close), View (the figure) and Help; Escape closes the window too.
void TFResultats::creerMenus()
{
    auto* barre = new QMenuBar(this);
    barre->setObjectName(QStringLiteral("menus"));
    QMenu* fichier = barre->addMenu(tr("&File"));
    fichier->addAction(tr("Save &plot…"), QKeySequence::Save, this, &TFResultats::enregistrerGraphiqueClick);
    fichier->addAction(tr("Save &table…"), this, &TFResultats::enregistrerTableClick);
    fichier->addAction(tr("Save &curves…"), this, &TFResultats::enregistrerCourbesClick);
    QAction* loci = fichier->addAction(tr("Save per-&locus values…"), this, &TFResultats::enregistrerLociClick);
    loci->setEnabled(false);
    // definirDonnees finds the entry by this name, since lociSeulement_ holds widgets and an
    // action is not one. A name changed here alone would leave the entry disabled.
    loci->setObjectName(QStringLiteral("actionLoci"));
    fichier->addSeparator();
    QAction* fermer = fichier->addAction(tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
    fermer->setObjectName(QStringLiteral("fermer"));

    QMenu* vue = barre->addMenu(tr("&View"));
    auto* figures = new QActionGroup(this);
    int rang = 0;
    for (const DescriptionFigure& d : Figures) {
        QAction* a = vue->addAction(tr(d.choix));
        a->setCheckable(true);
        a->setChecked(d.figure == figure_);
        // The first figure gets Ctrl+1, the second Ctrl+2 and so on. The sum gives digit keys for
        // up to nine figures; the key code after 9 is no longer a digit.
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + rang++)));
        figures->addAction(a);
        connect(a, &QAction::triggered, this, [this, f = d.figure] { afficherFigure(f); });
        // Keeps the menu in step with the choice box. setChecked does not emit triggered, so
        // following the box does not draw the figure a second time.
        connect(choixFigure_, &QComboBox::currentIndexChanged, a,
                [this, a, f = d.figure] { a->setChecked(choixFigure_->currentData().toInt() == static_cast<int>(f)); });
    }

    vue->addSeparator();
    vue->addAction(tr("Y axis &range…"), this, [this] {
        // Gives null when the chart has no vertical axis or one of another type, and the command
        // then does nothing.
        auto* y = qobject_cast<QValueAxis*>(graphique_->axes(Qt::Vertical).value(0));
        if (!y)
            return;
        QDialog dialogue(this);
        dialogue.setObjectName(QStringLiteral("dialoguePlageY"));
        dialogue.setWindowTitle(tr("Y axis range"));
        // The fields start from the range now on the axis, rounded to three decimals: a bound of
        // 1.23456 is offered as 1.235, and accepting unchanged fixes the rounded value.
        const auto champ = [&](double valeur) {
            auto* c = new QDoubleSpinBox(&dialogue);
            c->setRange(-1000, 1e6);
            c->setDecimals(3);
            c->setSingleStep(0.05);
            c->setValue(valeur);
            return c;
        };
        QDoubleSpinBox* bas = champ(y->min());
        QDoubleSpinBox* haut = champ(y->max());
        auto* formulaire = new QFormLayout;
        formulaire->addRow(tr("&From:"), bas);
        formulaire->addRow(tr("&To:"), haut);
        auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, &dialogue);
        boutons->button(QDialogButtonBox::Reset)->setText(tr("&Automatic"));
        // Automatic and OK both close the dialog as accepted, and this flag tells them apart. The
        // Reset button needs its own connection because it emits neither accepted nor rejected.
        // Capturing locals by reference works since exec returns before they go out of scope.
        bool automatique = false;
        connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
        connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
        connect(boutons->button(QDialogButtonBox::Reset), &QPushButton::clicked, &dialogue, [&] {
            automatique = true;
            dialogue.accept();
        });
        auto* disposition = new QVBoxLayout(&dialogue);
        disposition->addLayout(formulaire);
        disposition->addWidget(boutons);
        if (dialogue.exec() != QDialog::Accepted)
            return;
        // An empty or reversed range counts as a request for the automatic one: from 3 to 2, or
        // from 2 to 2, drops the user's range.
        if (automatique || bas->value() >= haut->value())
            definirPlageY(std::nullopt);
        else
            definirPlageY(std::pair(bas->value(), haut->value()));
    });
    QMenu* position = vue->addMenu(tr("&Legend"));
    auto* positions = new QActionGroup(this);
    // QT_TR_NOOP marks the texts for translation while leaving them as plain strings; tr(nom) in
    // the loop does the translating.
    const std::pair<const char*, Qt::Alignment> places[] = {
        {QT_TR_NOOP("&Right"), Qt::AlignRight}, {QT_TR_NOOP("&Bottom"), Qt::AlignBottom},
        {QT_TR_NOOP("&Top"), Qt::AlignTop}, {QT_TR_NOOP("&Left"), Qt::AlignLeft}};
    for (const auto& [nom, place] : places) {
        QAction* a = position->addAction(tr(nom));
        // The name ends with the numeric value of the alignment flag: legende2 for the right,
        // legende64 for the bottom.
        a->setObjectName(QStringLiteral("legende%1").arg(static_cast<int>(place)));
        a->setCheckable(true);
        a->setChecked(place == positionLegende_);
        positions->addAction(a);
        connect(a, &QAction::triggered, this, [this, place] { definirPositionLegende(place); });
    }
    QAction* commune = vue->addAction(tr("&Common range"));
    commune->setObjectName(QStringLiteral("plageCommune"));
    commune->setCheckable(true);
    commune->setToolTip(tr("Every curve up to the end of the shortest"));
    // toggled also fires when the state is set from code, so plageCommune_ cannot drift from the
    // check mark. The current figure is redrawn because the range changes how far its curves go.
    connect(commune, &QAction::toggled, this, [this](bool oui) {
        plageCommune_ = oui;
        afficherFigure(figure_);
    });

    // Each population's curve, shown or hidden, within reach of the keyboard as of the mouse.
    QMenu* populations = vue->addMenu(tr("&Populations shown"));
    populations->setObjectName(QStringLiteral("menuPopulations"));
    // The entry at position k of actionsPopulations_ belongs to population k, as in masquees_. The
    // names and indices are set once here, so curves computed later at another size must keep the
    // same populations in the same order.
    for (std::size_t k = 0; k < courbes_->points.size(); ++k) {
        QAction* a = populations->addAction(nomPopulation(k));
        a->setCheckable(true);
        a->setChecked(!masquees_[k]);
        connect(a, &QAction::triggered, this, [this, k] { basculer(k); });
        actionsPopulations_.push_back(a);
    }

    QMenu* aide = barre->addMenu(tr("&Help"));
    aide->addAction(tr("&About Raremark"), this, [this] {
        QMessageBox::about(this, tr("About Raremark"),
                           tr("<p><b>Raremark</b> %1</p><p>Rarefied band richness and polymorphism of dominant markers.</p>"
                              "<p>MIT licence.</p>")
                               .arg(QStringLiteral(RAREMARK_VERSION)));
    });
    // Needs the window's layout, which is why creerMenus is called late in the constructor. A bar
    // set this way stands above the layout's contents and keeps its place when the pages are
    // switched.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barre);

    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &QWidget::close);
}

void TFResultats::showEvent(QShowEvent* evenement)
{
    QWidget::showEvent(evenement);
    // A window can be shown several times, after being hidden for instance. Sharing the height
    // again would undo a position the user gave the handle.
    if (partageFait_)
        return;
    partageFait_ = true;
    // The table tall enough for eight populations (it scrolls beyond), at most a third of the height;
    // the plot takes the rest.
    const int total = partage_->height() - partage_->handleWidth();
    // With 600 pixels to share, a heading of 25, rows of 30 and a frame of 1, three populations
    // need 25 + 90 + 2 = 117, so the plot gets 483. Eight or more would need 267 and are held to
    // the third, 200.
    const int hauteurTable = std::min(total / 3, table_->horizontalHeader()->sizeHint().height() +
                                                     table_->verticalHeader()->defaultSectionSize() * std::min(modele_->rowCount(), 8) +
                                                     2 * table_->frameWidth());
    partage_->setSizes({total - hauteurTable, hauteurTable});
}

// A matrix's curve ends at the fewest individuals scored at one of the loci kept, short of the
// population's size where scores are missing: the window says so, rather than leave the user to
// wonder at a curve that stops early.
void TFResultats::direCourbesCourtes()
{
    constexpr int NommeesAuPlus = 4;
    QStringList courtes;
    int nombre = 0;
    // Bounded by both lists, so a population with no size recorded is passed over instead of being
    // read out of range.
    for (std::size_t k = 0; k < courbes_->points.size() && k < courbes_->effectifs.size(); ++k) {
        // Sizes may be fractional and are rounded down: for 24.6 individuals, a curve of 24 points
        // is complete and one of 23 is reported.
        const auto effectif = static_cast<qint64>(std::floor(courbes_->effectifs[k]));
        // The number of points serves as the size at which the curve ends, counting one point per
        // individual drawn.
        const auto fin = static_cast<qint64>(courbes_->points[k].size());
        if (fin >= effectif)
            continue;
        // nombre counts all the short curves, while the list names the first four. With six, four
        // are named and the text ends with "2 more".
        if (nombre++ < NommeesAuPlus)
            courtes << tr("%1 at %2 of %3").arg(nomPopulation(k), EnMilliers(fin), EnMilliers(effectif));
    }
    // Also hides a message left from the previous size when the new curves all reach their ends.
    courtes_->setVisible(nombre > 0);
    if (nombre == 0)
        return;
    if (nombre > NommeesAuPlus)
        courtes << tr("%n more", nullptr, nombre - NommeesAuPlus);
    courtes_->setText(tr("Some curves end before the population's size: a curve goes as far as the fewest "
                         "individuals scored at a locus kept, since scores are missing (%1).")
                          .arg(courtes.join(QStringLiteral(", "))));
}

// Population k (0-based) as the legend and the table name it: the engine's name for it, the file's
// or its number where the file gives none (a counts file), as in the CSV files.
QString TFResultats::nomPopulation(std::size_t k) const { return QString::fromStdString(courbes_->noms.at(k)); }

void TFResultats::copier()
{
    // The indexes belong to the sorting proxy, so that model is passed with them, not modele_.
    // When nothing is selected and the text is empty, the clipboard keeps what it had.
    const QString texte = TexteTabule(*table_->model(), table_->selectionModel()->selectedIndexes());
    if (!texte.isEmpty())
        QApplication::clipboard()->setText(texte);
}

void TFResultats::definirDecompte(std::shared_ptr<const MatriceLue> m)
{
    decompte_ = std::move(m);
    // Tallies that carry a matrix replace the one the summary uses, and the other tabs' results
    // are dropped. A null m hides the button but leaves matrice_ as it was.
    if (decompte_ && decompte_->matrice) {
        matrice_ = decompte_->matrice;
        oublierVues();
    }
    boutonTaille_->setVisible(decompte_ != nullptr);
}

void TFResultats::remplacerDialogueTaille(ChoixTaille choix) { choisirN_ = std::move(choix); }

void TFResultats::changerTaille(int n)
{
    if (!decompte_)
        return;
    IssueCourbes issue;
    {
        // The calculation runs on the interface's thread, hence the wait cursor. Override cursors
        // are stacked, so this one is taken off before an error message can appear.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        issue = CommandeCourbes(decompte_->matrice, n);
        QApplication::restoreOverrideCursor();
    }
    // Nothing in the window has been changed yet, so after an error the old curves, table and size
    // stay consistent with one another.
    if (issue.erreur) {
        AfficherErreurParDefaut(this, MessagePourLaFenetre(QString::fromUtf8(issue.erreur->message), {fichierEntree_}));
        return;
    }
    // courbes_ is replaced first because the calls below read it. decompte_ is kept, so the size
    // can be changed again from the same tallies. definirDonnees comes last and writes the new n
    // in the label.
    courbes_ = issue.resultats.courbes;
    matrice_ = issue.resultats.matrice;
    modele_->remplacer(courbes_);
    afficherFigure(figure_);
    direCourbesCourtes();
    definirDonnees(issue.resultats.donnees, issue.notices);
}

// donnees may be null: the per-locus commands are then disabled and the label gives n alone.
// courbes_ must already hold the curves that go with this data, since n is read from it.
void TFResultats::definirDonnees(std::shared_ptr<const DonneesAnalyse> donnees, const std::vector<std::string>& notices)
{
    donnees_ = std::move(donnees);
    oublierVues();
    for (QWidget* w : lociSeulement_)
        w->setEnabled(donnees_ != nullptr);
    if (auto* action = findChild<QAction*>(QStringLiteral("actionLoci")))
        action->setEnabled(donnees_ != nullptr);
    QString texte = tr("n = %1").arg(courbes_->rarefaction);
    if (donnees_)
        texte += tr(" · %1 loci").arg(EnMilliers(static_cast<qint64>(donnees_->loci())));
    // The list takes a copy of the text before the remark about left-out loci is added. The label
    // can thus read "n = 20 · 150 loci (some left out: see the notices)" while the tooltip starts
    // with "n = 20 · 150 loci" and goes on with one line per notice.
    QStringList lignes{texte};
    for (const std::string& notice : notices)
        lignes << MessagePourLaFenetre(QString::fromUtf8(notice), {fichierEntree_});
    if (donnees_ && donnees_->NbLociLaisses > 0)
        texte += tr(" (some left out: see the notices)");
    resume_->setText(texte);
    resume_->setToolTip(lignes.join(QLatin1Char('\n')));
}
