#include "TFResultats.h"

#include "AffichageErreur.h"
#include "CommandeEcriture.h"
#include "TFTaille.h"
#include "LegendeCourbes.h"
#include "MessagesFenetre.h"
#include "ModeleResultats.h"
#include "Placement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QActionGroup>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::optional<QString> dialogueEnregistrement(QWidget* parent, const QString& titre, const QString& filtres,
                                              const QString& propose)
{
    QFileDialog dialogue(parent, titre);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setNameFilters(filtres.split(QStringLiteral(";;")));
    dialogue.selectFile(propose);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
}

std::string cheminSysteme(const QString& chemin) { return QFile::encodeName(chemin).toStdString(); }

// Another rarefaction size for the matrix m, in the size dialog.
std::optional<int> dialogueTaille(QWidget* parent, const MatriceLue& m, int actuelle)
{
    TFTaille dialogue(QFileInfo(QString::fromStdString(m.matrice->fichier)).fileName(), m, actuelle, parent);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogue.taille();
}

// The size on paper of a plot to export, and the resolution of a PNG image.
std::optional<TFResultats::TailleExport> dialogueTailleExport(QWidget* parent, const TFResultats::TailleExport& propose)
{
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("dialogueTailleExport"));
    dialogue.setWindowTitle(QObject::tr("Plot size"));
    const auto centimetres = [&](double valeur, const QString& nom) {
        auto* champ = new QDoubleSpinBox(&dialogue);
        champ->setObjectName(nom);
        champ->setRange(4, 100);
        champ->setDecimals(1);
        champ->setSuffix(QObject::tr(" cm"));
        champ->setValue(valeur);
        return champ;
    };
    QDoubleSpinBox* largeur = centimetres(propose.largeurCm, QStringLiteral("largeur"));
    QDoubleSpinBox* hauteur = centimetres(propose.hauteurCm, QStringLiteral("hauteur"));
    auto* resolution = new QSpinBox(&dialogue);
    resolution->setObjectName(QStringLiteral("resolution"));
    resolution->setRange(72, 1200);
    resolution->setSuffix(QObject::tr(" dpi"));
    resolution->setValue(propose.pointsParPouce);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QObject::tr("&Width:"), largeur);
    formulaire->addRow(QObject::tr("&Height:"), hauteur);
    formulaire->addRow(QObject::tr("&Resolution (PNG):"), resolution);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addLayout(formulaire);
    disposition->addWidget(boutons);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return TFResultats::TailleExport{largeur->value(), hauteur->value(), resolution->value()};
}

// Line colours told apart with the common forms of colour blindness (Okabe & Ito 2008); beyond eight
// populations the colours come back with another dash pattern.
QPen styloPopulation(std::size_t k)
{
    static const QColor couleurs[] = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00), QColor(0x00, 0x9E, 0x73),
                                      QColor(0xCC, 0x79, 0xA7), QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                      QColor(0x00, 0x00, 0x00), QColor(0xA0, 0x8C, 0x00)};
    static const Qt::PenStyle traits[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    constexpr std::size_t nbCouleurs = std::size(couleurs);
    QPen stylo(couleurs[k % nbCouleurs], 2);
    stylo.setStyle(traits[(k / nbCouleurs) % std::size(traits)]);
    return stylo;
}

// The plotted figure of one point, when it is defined there.
std::optional<double> valeurDe(const PointCourbe& p, TFResultats::Figure figure)
{
    switch (figure) {
    case TFResultats::Figure::Pb:
        return p.pb;
    case TFResultats::Figure::Plp5:
        return p.plp5;
    case TFResultats::Figure::Plp1:
        return p.plp1;
    case TFResultats::Figure::Prive:
        return p.priveDefini ? std::optional(p.prive) : std::nullopt;
    }
    return std::nullopt;
}

struct DescriptionFigure {
    TFResultats::Figure figure;
    const char* choix;  // in the figure list
    const char* axe;    // the vertical axis's title
    const char* nom;    // in the tooltip of a point
};

const DescriptionFigure Figures[] = {
    {TFResultats::Figure::Pb, QT_TRANSLATE_NOOP("TFResultats", "Pb: band richness (± standard error)"),
     QT_TRANSLATE_NOOP("TFResultats", "Expected band classes per locus"), "Pb"},
    {TFResultats::Figure::Plp5, QT_TRANSLATE_NOOP("TFResultats", "PLP5%: loci polymorphic at 5 %"),
     QT_TRANSLATE_NOOP("TFResultats", "Fraction of loci above 1.05"), "PLP5%"},
    {TFResultats::Figure::Plp1, QT_TRANSLATE_NOOP("TFResultats", "PLP1%: loci polymorphic at 1 %"),
     QT_TRANSLATE_NOOP("TFResultats", "Fraction of loci above 1.01"), "PLP1%"},
    {TFResultats::Figure::Prive, QT_TRANSLATE_NOOP("TFResultats", "Private bands"),
     QT_TRANSLATE_NOOP("TFResultats", "Expected private bands"), "Private bands"},
};

const DescriptionFigure& description(TFResultats::Figure figure)
{
    return *std::find_if(std::begin(Figures), std::end(Figures), [figure](const auto& d) { return d.figure == figure; });
}

// A step of 1, 2 or 5 times a power of ten, at least the given one.
double pasRond(double auMoins)
{
    const double puissance = std::pow(10.0, std::floor(std::log10(std::max(auMoins, 1.0))));
    for (double facteur : {1.0, 2.0, 5.0})
        if (facteur * puissance >= auMoins)
            return facteur * puissance;
    return 10 * puissance;
}

// Populations listed by the chart's own legend, a single column on the right; beyond, a legend of
// several columns below the plot lists them all.
constexpr std::size_t LegendeDuGraphiqueJusquA = 12;

// Points drawn as dots on every line while the longest has no more than this many: beyond, the dots
// thicken the lines, and a curve shows its points only while the pointer rests on it.
constexpr std::size_t PointsVisiblesJusquA = 15;

} // namespace

TFResultats::TFResultats(std::shared_ptr<const Courbes> courbes, const QString& fichierEntree, QWidget* parent)
    : QWidget(parent, Qt::Window), courbes_(std::move(courbes)), fichierEntree_(fichierEntree),
      choisir_(dialogueEnregistrement), choisirTaille_(dialogueTailleExport),
 graphique_(new QChart), vue_(new QChartView(graphique_)),
      zoneGraphique_(new QWidget), legende_(new LegendeCourbes), choixFigure_(new QComboBox), modele_(new ModeleResultats(courbes_, this)), table_(new QTableView)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FResultats"));
    setWindowTitle(tr("Raremark — %1").arg(QFileInfo(fichierEntree).fileName()));

    // The figure plotted.
    // Alt+F is the File menu's: the figure takes Alt+G.
    auto* etiquette = new QLabel(tr("Fi&gure:"));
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
    resume_->setMinimumWidth(60);
    ligneFigure->addSpacing(12);
    ligneFigure->addWidget(resume_, 1);
    boutonTaille_ = new QPushButton(tr("Change &n…"));
    boutonTaille_->setObjectName(QStringLiteral("changerTaille"));
    boutonTaille_->setToolTip(tr("Redo the figures at another rarefaction size"));
    boutonTaille_->setVisible(false);
    ligneFigure->addWidget(boutonTaille_);

    // The plot.
    vue_->setObjectName(QStringLiteral("graphique"));
    vue_->setRenderHint(QPainter::Antialiasing);
    vue_->setMinimumSize(280, 200);
    graphique_->setBackgroundRoundness(0);
    graphique_->setMargins(QMargins(4, 4, 4, 4));
    graphique_->legend()->setAlignment(Qt::AlignRight);
    // Each population's line in the legend, its dash pattern with its colour.
    graphique_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    graphique_->legend()->setToolTip(tr("Click a population to hide or show its curve"));
    const bool legendeEnColonnes = courbes_->points.size() > LegendeDuGraphiqueJusquA;
    graphique_->legend()->setVisible(!legendeEnColonnes);
    legende_->setVisible(legendeEnColonnes);
    legende_->setFont(graphique_->legend()->font());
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

    // The table at n.
    table_->setObjectName(QStringLiteral("table"));
    auto* tri = new TriResultats(this);
    tri->setSourceModel(modele_);
    table_->setModel(tri);
    // A click selects a population's whole row, which is what a copy takes.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSortIndicator(ModeleResultats::Population, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setMinimumHeight(70);
    // Tab goes on to the buttons below; the arrows move between the cells.
    table_->setTabKeyNavigation(false);
    auto* copie = new QAction(tr("&Copy"), table_);
    copie->setShortcut(QKeySequence::Copy);
    copie->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(copie);
    auto* toutChoisir = new QAction(tr("Select &All"), table_);
    toutChoisir->setShortcut(QKeySequence::SelectAll);
    toutChoisir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(toutChoisir);
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Space hides the curves of the populations selected, or shows them again.
    auto* basculeSelection = new QAction(tr("&Hide or show the curve"), table_);
    basculeSelection->setObjectName(QStringLiteral("basculerSelection"));
    basculeSelection->setShortcut(QKeySequence(Qt::Key_Space));
    basculeSelection->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    table_->addAction(basculeSelection);
    connect(basculeSelection, &QAction::triggered, this, [this] {
        const auto* ordre = static_cast<const QSortFilterProxyModel*>(table_->model());
        for (const QModelIndex& ligne : table_->selectionModel()->selectedRows())
            basculer(static_cast<std::size_t>(ordre->mapToSource(ligne).row()));
    });
    connect(copie, &QAction::triggered, this, &TFResultats::copier);
    connect(toutChoisir, &QAction::triggered, table_, &QTableView::selectAll);

    partage_ = new QSplitter(Qt::Vertical);
    auto* partage = partage_;
    partage->setChildrenCollapsible(false);
    partage->addWidget(zoneGraphique_);
    partage->addWidget(table_);
    partage->setStretchFactor(0, 3);
    partage->setStretchFactor(1, 1);

    // The exports.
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
    lociSeulement_.append(boutonLoci);
    auto* ligneBoutons = new QHBoxLayout;
    ligneBoutons->addStretch();
    ligneBoutons->addWidget(boutonGraphique);
    ligneBoutons->addWidget(boutonTable);
    ligneBoutons->addWidget(boutonCourbes);
    ligneBoutons->addWidget(boutonLoci);

    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(ligneFigure);
    courtes_ = new QLabel;
    courtes_->setObjectName(QStringLiteral("courbesCourtes"));
    courtes_->setWordWrap(true);
    courtes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    disposition->addWidget(courtes_);
    disposition->addWidget(partage, 1);
    disposition->addLayout(ligneBoutons);

    connect(choixFigure_, &QComboBox::currentIndexChanged, this,
            [this](int i) { afficherFigure(static_cast<Figure>(choixFigure_->itemData(i).toInt())); });
    connect(boutonGraphique, &QPushButton::clicked, this, &TFResultats::enregistrerGraphiqueClick);
    connect(boutonTable, &QPushButton::clicked, this, &TFResultats::enregistrerTableClick);
    connect(boutonCourbes, &QPushButton::clicked, this, &TFResultats::enregistrerCourbesClick);
    connect(boutonLoci, &QPushButton::clicked, this, &TFResultats::enregistrerLociClick);
    connect(boutonTaille_, &QPushButton::clicked, this, [this] {
        if (!decompte_)
            return;
        if (const std::optional<int> n = choisirN_(this, *decompte_, courbes_->rarefaction))
            changerTaille(*n);
    });

    choisirN_ = dialogueTaille;
    masquees_.assign(courbes_->points.size(), false);
    vue_->viewport()->installEventFilter(this);
    creerMenus();
    afficherFigure(Figure::Pb);
    direCourbesCourtes();
    if (const QScreen* ecran = screen())
        setGeometry(placerFenetre(ecran->availableGeometry(), QSize(960, 720), cadreEstime(this)));
}

TFResultats::~TFResultats() = default;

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
        a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + rang++)));
        figures->addAction(a);
        connect(a, &QAction::triggered, this, [this, f = d.figure] { afficherFigure(f); });
        connect(choixFigure_, &QComboBox::currentIndexChanged, a,
                [this, a, f = d.figure] { a->setChecked(choixFigure_->currentData().toInt() == static_cast<int>(f)); });
    }

    vue->addSeparator();
    vue->addAction(tr("Y axis &range…"), this, [this] {
        auto* y = qobject_cast<QValueAxis*>(graphique_->axes(Qt::Vertical).value(0));
        if (!y)
            return;
        QDialog dialogue(this);
        dialogue.setObjectName(QStringLiteral("dialoguePlageY"));
        dialogue.setWindowTitle(tr("Y axis range"));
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
        if (automatique || bas->value() >= haut->value())
            definirPlageY(std::nullopt);
        else
            definirPlageY(std::pair(bas->value(), haut->value()));
    });
    QMenu* position = vue->addMenu(tr("&Legend"));
    auto* positions = new QActionGroup(this);
    const std::pair<const char*, Qt::Alignment> places[] = {
        {QT_TR_NOOP("&Right"), Qt::AlignRight}, {QT_TR_NOOP("&Bottom"), Qt::AlignBottom},
        {QT_TR_NOOP("&Top"), Qt::AlignTop}, {QT_TR_NOOP("&Left"), Qt::AlignLeft}};
    for (const auto& [nom, place] : places) {
        QAction* a = position->addAction(tr(nom));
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
    connect(commune, &QAction::toggled, this, [this](bool oui) {
        plageCommune_ = oui;
        afficherFigure(figure_);
    });

    // Each population's curve, shown or hidden, within reach of the keyboard as of the mouse.
    QMenu* populations = vue->addMenu(tr("&Populations shown"));
    populations->setObjectName(QStringLiteral("menuPopulations"));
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
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barre);

    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &QWidget::close);
}

void TFResultats::showEvent(QShowEvent* evenement)
{
    QWidget::showEvent(evenement);
    if (partageFait_)
        return;
    partageFait_ = true;
    // The table tall enough for eight populations (it scrolls beyond), at most a third of the height;
    // the plot takes the rest.
    const int total = partage_->height() - partage_->handleWidth();
    const int hauteurTable = std::min(total / 3, table_->horizontalHeader()->sizeHint().height() +
                                                     table_->verticalHeader()->defaultSectionSize() * std::min(modele_->rowCount(), 8) +
                                                     2 * table_->frameWidth());
    partage_->setSizes({total - hauteurTable, hauteurTable});
}

void TFResultats::remplacerDialogue(ChoixEnregistrement choix) { choisir_ = std::move(choix); }

// One line per population, drawn over its band of ± one standard error for Pb, and a dashed
// vertical line at the file's n, first in the legend so that it stays in sight with many populations.
void TFResultats::afficherFigure(Figure figure)
{
    figure_ = figure;
    if (choixFigure_->currentData().toInt() != static_cast<int>(figure))
        choixFigure_->setCurrentIndex(choixFigure_->findData(static_cast<int>(figure)));
    graphique_->removeAllSeries();
    for (QAbstractAxis* axe : graphique_->axes()) {
        graphique_->removeAxis(axe);
        delete axe;
    }
    legende_->definir(remplirGraphique(graphique_, figure, false, lignes_, bandes_));
    pointsToujours_ = std::any_of(lignes_.begin(), lignes_.end(), [](const QLineSeries* s) { return s && s->pointsVisible(); });
    for (std::size_t k = 0; k < lignes_.size(); ++k) {
        QLineSeries* serie = lignes_[k];
        connect(serie, &QLineSeries::hovered, this,
                [this, k](const QPointF& point, bool dessus) { survol(static_cast<int>(k), point, dessus); });
        // A click on a population in the legend hides or shows its curve and its band.
        for (QLegendMarker* marque : graphique_->legend()->markers(serie))
            connect(marque, &QLegendMarker::clicked, this, [this, k] { basculer(k); });
        if (masquees_[k])
            appliquerVisibilite(k);
    }
}

QList<LegendeCourbes::Entree> TFResultats::remplirGraphique(QChart* graphique, Figure figure, bool sansMasquees,
                                                            std::vector<QLineSeries*>& lignes,
                                                            std::vector<QAreaSeries*>& bandes) const
{
    // The points, and the extent of the axes.
    struct Trace {
        QList<QPointF> ligne, dessus, dessous;
    };
    const std::size_t nbPop = courbes_->points.size();
    const auto montree = [&](std::size_t k) { return !sansMasquees || !masquees_[k]; };
    std::vector<Trace> traces(nbPop);
    double bas = std::numeric_limits<double>::infinity(), haut = -bas;
    std::size_t gMax = 1, plusLongue = 0;
    // The common range: every population's curve to the end of the shortest, so that one large
    // population does not squeeze the others into the left of the plot.
    std::size_t gCommun = std::numeric_limits<std::size_t>::max();
    if (plageCommune_)
        for (std::size_t k = 0; k < nbPop; ++k)
            if (montree(k) && !courbes_->points[k].empty())
                gCommun = std::min(gCommun, courbes_->points[k].size());
    for (std::size_t k = 0; k < nbPop; ++k) {
        Trace& t = traces[k];
        for (const PointCourbe& p : courbes_->points[k]) {
            if (static_cast<std::size_t>(p.g) > gCommun)
                break;
            const std::optional<double> v = valeurDe(p, figure);
            if (!v)
                continue;
            const auto g = static_cast<double>(p.g);
            t.ligne.append({g, *v});
            bas = std::min(bas, *v);
            haut = std::max(haut, *v);
            if (figure == Figure::Pb && p.ecartTypeDefini) {
                t.dessus.append({g, *v + p.pbErreurType});
                t.dessous.append({g, *v - p.pbErreurType});
                bas = std::min(bas, *v - p.pbErreurType);
                haut = std::max(haut, *v + p.pbErreurType);
            }
        }
        if (!t.ligne.isEmpty() && montree(k))
            gMax = std::max(gMax, static_cast<std::size_t>(t.ligne.last().x()));
        plusLongue = std::max(plusLongue, static_cast<std::size_t>(t.ligne.size()));
    }
    if (!std::isfinite(bas)) {
        bas = 0;
        haut = 1;
    }
    if (figure == Figure::Plp5 || figure == Figure::Plp1) {
        bas = 0;
        haut = 1;
    } else if (figure == Figure::Prive) {
        bas = 0;
    }
    if (haut - bas < 1e-9)
        haut = bas + 1;

    auto* axeX = new QValueAxis;
    axeX->setTitleText(tr("Individuals sampled (g)"));
    axeX->setLabelFormat(QStringLiteral("%d"));
    // Ticks at round sizes, the axis ending just beyond the last point plotted, so that no point is
    // cut at the edge.
    axeX->setRange(0, static_cast<double>(gMax) * 1.02 + 0.2);
    axeX->setTickType(QValueAxis::TicksDynamic);
    axeX->setTickAnchor(0);
    axeX->setTickInterval(pasRond(static_cast<double>(gMax) / 6));
    axeX->setMinorTickCount(0);
    auto* axeY = new QValueAxis;
    axeY->setTitleText(tr(description(figure).axe));
    axeY->setRange(bas, haut);
    axeY->applyNiceNumbers();
    // Ticks at the round values found, the axis a little beyond them: a curve flat at the bottom
    // (1.0, a band present everywhere) or at the top stays in sight, above the x axis.
    {
        const double min = axeY->min(), max = axeY->max();
        const int graduations = std::max(axeY->tickCount(), 2);
        axeY->setTickType(QValueAxis::TicksDynamic);
        axeY->setTickAnchor(min);
        axeY->setTickInterval((max - min) / (graduations - 1));
        const double marge = 0.03 * (max - min);
        axeY->setRange(min - marge, max + marge);
    }
    if (const auto& choisie = plagesY_[static_cast<std::size_t>(figure)]) {
        // Ticks at the round values within the range (Qt draws none from an anchor outside it).
        // A step of 1, 2 or 5 times a power of ten, about a fifth of the range, whatever its size.
        const double cinquieme = (choisie->second - choisie->first) / 5;
        const double puissance = std::pow(10.0, std::floor(std::log10(cinquieme)));
        const double pas = cinquieme <= puissance ? puissance : cinquieme <= 2 * puissance ? 2 * puissance
                                                              : cinquieme <= 5 * puissance ? 5 * puissance : 10 * puissance;
        axeY->setRange(choisie->first, choisie->second);
        axeY->setTickAnchor(std::ceil(choisie->first / pas - 1e-9) * pas);
        axeY->setTickInterval(pas);
    }
    graphique->addAxis(axeX, Qt::AlignBottom);
    graphique->addAxis(axeY, Qt::AlignLeft);
    const auto ajouter = [&](QAbstractSeries* serie) {
        graphique->addSeries(serie);
        serie->attachAxis(axeX);
        serie->attachAxis(axeY);
    };

    auto* ligneN = new QLineSeries;
    ligneN->setName(tr("n = %1").arg(courbes_->rarefaction));
    ligneN->setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5, Qt::DashLine));
    ligneN->append(courbes_->rarefaction, axeY->min());
    ligneN->append(courbes_->rarefaction, axeY->max());
    ajouter(ligneN);

    // The bands under every line, fainter as they pile up.
    const int opacite = std::clamp(static_cast<int>(240 / std::max<std::size_t>(nbPop, 1)), 12, 40);
    bandes.assign(nbPop, nullptr);
    lignes.assign(nbPop, nullptr);
    QList<LegendeCourbes::Entree> entrees{{ligneN->name(), ligneN->pen()}};
    for (std::size_t k = 0; k < nbPop; ++k) {
        if (traces[k].dessus.isEmpty() || !montree(k))
            continue;
        auto* bande = new QAreaSeries;
        auto* limiteHaute = new QLineSeries(bande);
        auto* limiteBasse = new QLineSeries(bande);
        limiteHaute->replace(traces[k].dessus);
        limiteBasse->replace(traces[k].dessous);
        bande->setUpperSeries(limiteHaute);
        bande->setLowerSeries(limiteBasse);
        bande->setName(tr("%1 ± 1 SE").arg(nomPopulation(k)));
        QColor teinte = styloPopulation(k).color();
        teinte.setAlpha(opacite);
        bande->setBrush(teinte);
        bande->setPen(Qt::NoPen);
        ajouter(bande);
        for (QLegendMarker* marque : graphique->legend()->markers(bande))
            marque->setVisible(false);
        bandes[k] = bande;
    }

    for (std::size_t k = 0; k < nbPop; ++k) {
        if (!montree(k))
            continue;
        auto* serie = new QLineSeries;
        serie->setName(nomPopulation(k));
        serie->setPen(styloPopulation(k));
        serie->setPointsVisible(plusLongue <= PointsVisiblesJusquA);
        serie->replace(traces[k].ligne);
        ajouter(serie);
        lignes[k] = serie;
        entrees.append({serie->name(), serie->pen()});
    }

    // What the shaded bands are, last in the legend.
    if (std::any_of(bandes.begin(), bandes.end(), [](const QAreaSeries* b) { return b != nullptr; })) {
        auto* sens = new QAreaSeries(new QLineSeries);
        sens->setName(tr("± 1 SE"));
        sens->setBrush(QColor(0x70, 0x70, 0x70, 110));
        sens->setPen(Qt::NoPen);
        ajouter(sens);
        for (QLegendMarker* marque : graphique->legend()->markers(sens)) {
            marque->setShape(QLegend::MarkerShapeRectangle);
            marque->setBrush(sens->brush());
            marque->setPen(Qt::NoPen);
        }
        QPen trait(QColor(0x70, 0x70, 0x70, 60), 8);
        trait.setCapStyle(Qt::FlatCap);
        entrees.append({sens->name(), trait});
    }
    return entrees;
}

void TFResultats::basculer(std::size_t k)
{
    masquees_[k] = !masquees_[k];
    appliquerVisibilite(k);
}

void TFResultats::appliquerVisibilite(std::size_t k)
{
    QLineSeries* serie = lignes_[k];
    const bool visible = !masquees_[k];
    serie->setVisible(visible);
    if (QAreaSeries* bande = bandes_[k]) {
        bande->setVisible(visible);
        for (QLegendMarker* m : graphique_->legend()->markers(bande))
            m->setVisible(false);
    }
    // Qt hides a series' marker with the series; it stays, its line faded with its name, so that a
    // click brings it back.
    for (QLegendMarker* marque : graphique_->legend()->markers(serie)) {
        marque->setVisible(true);
        QColor couleur = marque->labelBrush().color();
        couleur.setAlphaF(visible ? 1.0f : 0.35f);
        marque->setLabelBrush(couleur);
        QPen trait = serie->pen();
        QColor teinte = trait.color();
        teinte.setAlphaF(visible ? 1.0f : 0.35f);
        trait.setColor(teinte);
        marque->setPen(trait);
        marque->setBrush(teinte);
    }
    legende_->marquerVisible(static_cast<int>(k) + 1, visible);
    if (k < actionsPopulations_.size())
        actionsPopulations_[k]->setChecked(visible);
}

void TFResultats::survol(int population, const QPointF& point, bool dessus)
{
    const auto& points = courbes_->points[static_cast<std::size_t>(population)];
    // The points of a curve too long to show them all the time, while the pointer rests on it.
    if (QLineSeries* serie = lignes_[static_cast<std::size_t>(population)]; serie && !pointsToujours_)
        serie->setPointsVisible(dessus);
    surPoint_ = false;
    if (!dessus || points.empty()) {
        QToolTip::hideText();
        return;
    }
    const auto g = static_cast<std::size_t>(std::clamp(std::lround(point.x()), 1L, static_cast<long>(points.size())));
    const PointCourbe& p = points[g - 1];
    const std::optional<double> v = valeurDe(p, figure_);
    if (!v) {
        QToolTip::hideText();
        return;
    }
    const auto k = static_cast<std::size_t>(population);
    QString texte = tr("Population %1\ng = %2\n%3 = %4").arg(courbes_->nomsDuFichier ? tr("%1 (%2)").arg(population + 1).arg(nomPopulation(k)) : QString::number(population + 1)).arg(g).arg(tr(description(figure_).nom)).arg(*v, 0, 'f', 3);
    if (figure_ == Figure::Pb && p.ecartTypeDefini)
        texte += tr(" ± %1 (SE)").arg(p.pbErreurType, 0, 'f', 4);
    QToolTip::showText(QCursor::pos(), texte, vue_);
    surPoint_ = true;
}

// While the pointer rests on a point, the plot's own tooltip (it has none, and would hide the
// point's after the tooltip delay) stays out of the way.
bool TFResultats::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == vue_->viewport() && evenement->type() == QEvent::ToolTip && surPoint_ && QToolTip::isVisible())
        return true;
    return QWidget::eventFilter(objet, evenement);
}

void TFResultats::definirPlageY(std::optional<std::pair<double, double>> plage)
{
    plagesY_[static_cast<std::size_t>(figure_)] = plage;
    afficherFigure(figure_);
}

void TFResultats::definirPositionLegende(Qt::Alignment position)
{
    positionLegende_ = position;
    graphique_->legend()->setAlignment(position);
}

// A matrix's curve ends at the fewest individuals scored at one of the loci kept, short of the
// population's size where scores are missing: the window says so, rather than leave the user to
// wonder at a curve that stops early.
void TFResultats::direCourbesCourtes()
{
    constexpr int NommeesAuPlus = 4;
    QStringList courtes;
    int nombre = 0;
    for (std::size_t k = 0; k < courbes_->points.size() && k < courbes_->tailles.size(); ++k) {
        const auto taille = static_cast<qint64>(std::floor(courbes_->tailles[k]));
        const auto fin = static_cast<qint64>(courbes_->points[k].size());
        if (fin >= taille)
            continue;
        if (nombre++ < NommeesAuPlus)
            courtes << tr("%1 at %2 of %3").arg(nomPopulation(k), EnMilliers(fin), EnMilliers(taille));
    }
    courtes_->setVisible(nombre > 0);
    if (nombre == 0)
        return;
    if (nombre > NommeesAuPlus)
        courtes << tr("%n more", nullptr, nombre - NommeesAuPlus);
    courtes_->setText(tr("Some curves end before the population's size: a curve goes as far as the fewest "
                         "individuals scored at a locus kept, since scores are missing (%1).")
                          .arg(courtes.join(QStringLiteral(", "))));
}

// Population k (0-based) as the legend and the table name it: the file's name for it, or its
// number where the file gives none (a counts file).
QString TFResultats::nomPopulation(std::size_t k) const
{
    if (courbes_->nomsDuFichier && k < courbes_->noms.size())
        return QString::fromStdString(courbes_->noms[k]);
    return tr("Pop %1").arg(k + 1);
}

void TFResultats::copier()
{
    const QString texte = TexteTabule(*table_->model(), table_->selectionModel()->selectedIndexes());
    if (!texte.isEmpty())
        QApplication::clipboard()->setText(texte);
}

// The name the user chose, with extensionParDefaut added when it has none; nothing when cancelled.
std::optional<QString> TFResultats::demanderFichier(const QString& titre, const QString& filtres, const QString& suffixe,
                                                    const QString& extensionParDefaut)
{
    const QFileInfo entree(fichierEntree_);
    const QString propose = entree.dir().filePath(entree.completeBaseName() + suffixe + QLatin1Char('.') + extensionParDefaut);
    std::optional<QString> chemin = choisir_(this, titre, filtres, propose);
    if (chemin && QFileInfo(*chemin).suffix().isEmpty())
        *chemin += QLatin1Char('.') + extensionParDefaut;
    return chemin;
}

// The format of a plot file, from its name: png, svg or pdf. Raises Erreur for any other name.
QString TFResultats::formatGraphique(const QString& chemin)
{
    const QString format = QFileInfo(chemin).suffix().toLower();
    if (format != QLatin1String("png") && format != QLatin1String("svg") && format != QLatin1String("pdf"))
        throw Erreur(tr("The plot cannot be saved as \"%1\": choose a name ending in .png, .svg or .pdf")
                         .arg(QFileInfo(chemin).fileName()).toStdString());
    return format;
}

void TFResultats::enregistrerGraphique(const QString& chemin, const TailleExport& taille) const
{
    const QString format = formatGraphique(chemin);

    // The figure is laid out anew on a page of its own, in units of 1/96 inch with fonts of fixed
    // sizes, so that the window's size and the screen's scale change nothing in it.
    constexpr double UnitesParPouce = 96, CmParPouce = 2.54;
    const QSizeF page(taille.largeurCm / CmParPouce * UnitesParPouce, taille.hauteurCm / CmParPouce * UnitesParPouce);
    QFont texte(font());
    texte.setPixelSize(11); // 8.25 points on paper
    QFont titre(texte);
    titre.setPixelSize(12);

    QGraphicsScene scene;
    auto* graphique = new QChart; // owned by the scene
    scene.addItem(graphique);
    graphique->setBackgroundRoundness(0);
    graphique->setMargins(QMargins(4, 4, 4, 4));
    graphique->legend()->setAlignment(positionLegende_);
    graphique->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    graphique->legend()->setFont(texte);
    std::vector<QLineSeries*> lignes;
    std::vector<QAreaSeries*> bandes;
    const QList<LegendeCourbes::Entree> entrees = remplirGraphique(graphique, figure_, true, lignes, bandes);
    for (QAbstractAxis* axe : graphique->axes()) {
        axe->setLabelsFont(texte);
        axe->setTitleFont(titre);
    }
    // Beyond the populations a chart's legend can list, the legend of several columns below the
    // plot, as in the window: the page grows downwards where the plot would keep less than half.
    LegendeCourbes legende;
    legende.setFont(texte);
    const bool legendeEnColonnes = entrees.size() - 1 > static_cast<qsizetype>(LegendeDuGraphiqueJusquA);
    graphique->legend()->setVisible(!legendeEnColonnes);
    double hauteurLegende = 0;
    if (legendeEnColonnes) {
        legende.definir(entrees);
        const int largeur = static_cast<int>(page.width());
        hauteurLegende = legende.heightForWidth(largeur);
        legende.resize(largeur, static_cast<int>(hauteurLegende));
    }
    const double hauteurGraphique = std::max(page.height() - hauteurLegende, page.height() / 2);
    const QSizeF tout(page.width(), hauteurGraphique + hauteurLegende);
    graphique->setGeometry(QRectF(QPointF(0, 0), QSizeF(page.width(), hauteurGraphique)));
    scene.setSceneRect(QRectF(QPointF(0, 0), tout));

    const auto dessiner = [&](QPainter& peintre) {
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.fillRect(QRectF(QPointF(0, 0), tout), Qt::white);
        scene.render(&peintre, QRectF(0, 0, page.width(), hauteurGraphique), QRectF(0, 0, page.width(), hauteurGraphique));
        if (legendeEnColonnes) {
            peintre.save();
            peintre.translate(0, hauteurGraphique);
            legende.peindre(peintre);
            peintre.restore();
        }
    };

    // Written beside the file and put in its place only once complete.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        throw Erreur(tr("Cannot write the plot to %1: %2").arg(chemin, fichier.errorString()).toStdString());
    bool ecrit = true;
    if (format == QLatin1String("png")) {
        const double echelle = taille.pointsParPouce / UnitesParPouce;
        QImage image((tout * echelle).toSize(), QImage::Format_ARGB32);
        const int pointsParMetre = static_cast<int>(std::lround(taille.pointsParPouce / 0.0254));
        image.setDotsPerMeterX(pointsParMetre);
        image.setDotsPerMeterY(pointsParMetre);
        image.fill(Qt::white);
        {
            QPainter peintre(&image);
            peintre.scale(echelle, echelle);
            dessiner(peintre);
        }
        ecrit = image.save(&fichier, "PNG");
    } else if (format == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&fichier);
        svg.setResolution(static_cast<int>(UnitesParPouce)); // the size on paper: units / 96 inches
        svg.setSize(tout.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), tout));
        svg.setTitle(windowTitle());
        QPainter peintre(&svg);
        dessiner(peintre);
    } else {
        QPdfWriter pdf(&fichier);
        pdf.setTitle(windowTitle());
        pdf.setCreator(QStringLiteral("Raremark"));
        pdf.setPageSize(QPageSize(tout / UnitesParPouce * 72, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter peintre(&pdf);
        peintre.scale(pdf.width() / tout.width(), pdf.height() / tout.height());
        dessiner(peintre);
    }
    if (!ecrit || !fichier.commit())
        throw Erreur(tr("Cannot write the plot to %1: %2").arg(chemin, fichier.errorString()).toStdString());
}

void TFResultats::exporter(const QString& titre, const QString& filtres, const QString& suffixe, const QString& extension,
                           const std::function<void(const QString& chemin)>& ecrire)
{
    const auto chemin = demanderFichier(titre, filtres, suffixe, extension);
    if (!chemin)
        return;
    try {
        ecrire(*chemin);
    } catch (const std::exception& e) {
        AfficherErreurParDefaut(this, MessagePourLaFenetre(QString::fromUtf8(e.what()), {fichierEntree_}));
    }
}

void TFResultats::enregistrerGraphiqueClick()
{
    exporter(tr("Save plot"), tr("PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)"), QStringLiteral("-plot"),
             QStringLiteral("png"), [this](const QString& chemin) {
                 formatGraphique(chemin); // a name refused before the size is asked
                 const std::optional<TailleExport> taille = choisirTaille_(this, tailleExport_);
                 if (!taille)
                     return;
                 tailleExport_ = *taille;
                 enregistrerGraphique(chemin, *taille);
             });
}

void TFResultats::remplacerDialogueTailleExport(ChoixTailleExport choix) { choisirTaille_ = std::move(choix); }

void TFResultats::definirDecompte(std::shared_ptr<const MatriceLue> m)
{
    decompte_ = std::move(m);
    boutonTaille_->setVisible(decompte_ != nullptr);
}

void TFResultats::remplacerDialogueTaille(ChoixTaille choix) { choisirN_ = std::move(choix); }

void TFResultats::changerTaille(int n)
{
    if (!decompte_)
        return;
    IssueCourbes issue;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        issue = CommandeCourbes(*decompte_->matrice, n);
        QApplication::restoreOverrideCursor();
    }
    if (issue.erreur) {
        AfficherErreurParDefaut(this, MessagePourLaFenetre(QString::fromUtf8(issue.erreur->message), {fichierEntree_}));
        return;
    }
    courbes_ = issue.resultats.courbes;
    modele_->remplacer(courbes_);
    afficherFigure(figure_);
    direCourbesCourtes();
    definirDonnees(issue.resultats.donnees, issue.notices);
}

void TFResultats::enregistrerLociClick()
{
    if (!donnees_)
        return;
    exporter(tr("Save per-locus values"), tr("CSV file (*.csv)"), QStringLiteral("-loci"), QStringLiteral("csv"),
             [this](const QString& chemin) {
                 ecrireCsv(chemin, "per-locus values", TableCsv::Loci);
             });
}

void TFResultats::definirDonnees(std::shared_ptr<const DonneesAnalyse> donnees, const std::vector<std::string>& notices)
{
    donnees_ = std::move(donnees);
    for (QWidget* w : lociSeulement_)
        w->setEnabled(donnees_ != nullptr);
    if (auto* action = findChild<QAction*>(QStringLiteral("actionLoci")))
        action->setEnabled(donnees_ != nullptr);
    QString texte = tr("n = %1").arg(courbes_->rarefaction);
    if (donnees_)
        texte += tr(" · %1 loci").arg(EnMilliers(static_cast<qint64>(donnees_->loci())));
    QStringList lignes{texte};
    for (const std::string& notice : notices)
        lignes << MessagePourLaFenetre(QString::fromUtf8(notice), {fichierEntree_});
    if (donnees_ && donnees_->NbLociLaisses > 0)
        texte += tr(" (some left out: see the notices)");
    resume_->setText(texte);
    resume_->setToolTip(lignes.join(QLatin1Char('\n')));
}

void TFResultats::protegerFichiers(std::string populations, std::function<std::string()> rapport)
{
    populations_ = std::move(populations);
    rapport_ = std::move(rapport);
}

void TFResultats::ecrireCsv(const QString& chemin, const char* quoi, TableCsv table) const
{
    const Issue<Ecrit> issue = CommandeEcritureCsv(table, quoi, {donnees_, courbes_}, cheminSysteme(chemin),
                                                   {cheminSysteme(fichierEntree_), populations_, rapport_ ? rapport_() : std::string()});
    if (issue.erreur)
        throw Erreur(issue.erreur->message);
}

void TFResultats::enregistrerTableClick()
{
    exporter(tr("Save table"), tr("CSV file (*.csv)"), QStringLiteral("-table"), QStringLiteral("csv"), [this](const QString& chemin) {
        ecrireCsv(chemin, "table", TableCsv::Table);
    });
}

void TFResultats::enregistrerCourbesClick()
{
    exporter(tr("Save curves"), tr("CSV file (*.csv)"), QStringLiteral("-curves"), QStringLiteral("csv"), [this](const QString& chemin) {
        ecrireCsv(chemin, "curves", TableCsv::Courbe);
    });
}
