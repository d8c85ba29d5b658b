// The exports of the results window: the plot as an image or a document at a size on paper, the
// table, the curves and the per-locus values as CSV files.

#include "TFResultats.h"

#include "AffichageErreur.h"
#include "CommandeEcriture.h"
#include "DialoguesExport.h"
#include "GraphiqueCourbes.h"
#include "MessagesFenetre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <algorithm>
#include <cmath>

using namespace dessin;

namespace {

// Encodes a path as the bytes the system uses for file names, for code that takes std::string.
std::string cheminSysteme(const QString& chemin) { return QFile::encodeName(chemin).toStdString(); }

} // namespace

void TFResultats::remplacerDialogue(ChoixEnregistrement choix) { choisir_ = std::move(choix); }

// The name the user chose, with extensionParDefaut added when it has none; nothing when cancelled.
std::optional<QString> TFResultats::demanderFichier(const QString& titre, const QString& filtres, const QString& suffixe,
                                                    const QString& extensionParDefaut)
{
    const QFileInfo entree(fichierEntree_);
    // Only the last extension of the input's name is dropped: data.v2.txt with suffix "-table" and
    // extension "csv" gives data.v2-table.csv, in the input's own folder.
    const QString propose = entree.dir().filePath(entree.completeBaseName() + suffixe + QLatin1Char('.') + extensionParDefaut);
    std::optional<QString> chemin = choisir_(this, titre, filtres, propose);
    if (chemin && QFileInfo(*chemin).suffix().isEmpty())
        *chemin += QLatin1Char('.') + extensionParDefaut;
    return chemin;
}

// The format of a plot file, from its name: png, svg or pdf. Raises Erreur for any other name.
QString TFResultats::formatGraphique(const QString& chemin)
{
    // Lower case, so that PLOT.PNG is accepted and the comparisons in enregistrerGraphique hold.
    const QString format = QFileInfo(chemin).suffix().toLower();
    if (format != QLatin1String("png") && format != QLatin1String("svg") && format != QLatin1String("pdf"))
        throw Erreur(tr("The plot cannot be saved as \"%1\": choose a name ending in .png, .svg or .pdf")
                         .arg(QFileInfo(chemin).fileName()).toStdString());
    return format;
}

// Lays the figure out in a private scene, then paints it through dessiner on a PNG, SVG or PDF
// device. The window's own chart is left alone. Any failure it detects is raised as Erreur, which
// exporter shows.
void TFResultats::enregistrerGraphique(const QString& chemin, const TailleExport& taille) const
{
    const QString format = formatGraphique(chemin);

    // The figure is laid out anew on a page of its own, in units of 1/96 inch with fonts of fixed
    // sizes, so that the window's size and the screen's scale change nothing in it.
    constexpr double UnitesParPouce = 96, CmParPouce = 2.54;
    // A width of 17 cm gives 17 / 2.54 * 96, about 642.5 units.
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
    // The argument true leaves out the populations hidden in the window. The series go into local
    // vectors, as lignes_ and bandes_ must go on pointing at the window's chart.
    const QList<LegendeCourbes::Entree> entrees = remplirGraphique(graphique, figure_, true, lignes, bandes);
    // The axes exist only now that remplirGraphique has added them, so their fonts cannot be set
    // earlier.
    for (QAbstractAxis* axe : graphique->axes()) {
        axe->setLabelsFont(texte);
        axe->setTitleFont(titre);
    }
    // Beyond the populations a chart's legend can list, the legend of several columns below the
    // plot, as in the window: the page grows downwards where the plot would keep less than half.
    LegendeCourbes legende;
    legende.setFont(texte);
    // Every entry counts towards the limit except the line at n, which remplirGraphique puts
    // first.
    const bool legendeEnColonnes = entrees.size() - 1 > static_cast<qsizetype>(LegendeDuGraphiqueJusquA);
    graphique->legend()->setVisible(!legendeEnColonnes);
    double hauteurLegende = 0;
    if (legendeEnColonnes) {
        legende.definir(entrees);
        const int largeur = static_cast<int>(page.width());
        // This widget is never shown and no layout sizes it, so its height is worked out from the
        // page width and set by hand before peindre draws it.
        hauteurLegende = legende.heightForWidth(largeur);
        legende.resize(largeur, static_cast<int>(hauteurLegende));
    }
    // On a page 416 units high, a legend of 100 leaves the plot 316 and the total stays 416. A
    // legend of 300 would leave 116, so the plot keeps 208 and the page grows to 508.
    const double hauteurGraphique = std::max(page.height() - hauteurLegende, page.height() / 2);
    const QSizeF tout(page.width(), hauteurGraphique + hauteurLegende);
    graphique->setGeometry(QRectF(QPointF(0, 0), QSizeF(page.width(), hauteurGraphique)));
    scene.setSceneRect(QRectF(QPointF(0, 0), tout));

    // Shared by the three formats. The painter must arrive scaled so that one unit is 1/96 inch
    // and the area tout fits its device.
    const auto dessiner = [&](QPainter& peintre) {
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.fillRect(QRectF(QPointF(0, 0), tout), Qt::white);
        // Source and target are the same rectangle, so render adds no scaling of its own.
        scene.render(&peintre, QRectF(0, 0, page.width(), hauteurGraphique), QRectF(0, 0, page.width(), hauteurGraphique));
        if (legendeEnColonnes) {
            peintre.save();
            // The legend draws from its own origin, moved here to just below the plot.
            peintre.translate(0, hauteurGraphique);
            legende.peindre(peintre);
            peintre.restore();
        }
    };

    // Written beside the file and put in its place only once complete.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        throw Erreur(tr("Cannot write the plot to %1: %2").arg(chemin, fichier.errorString()).toStdString());
    // Only the PNG branch reports its result here; for the other two, a failed write to the file
    // makes commit() fail.
    bool ecrit = true;
    if (format == QLatin1String("png")) {
        // At 300 dpi the scale is 3.125, so a page of 17 by 11 cm becomes 2008 by 1299 pixels.
        const double echelle = taille.pointsParPouce / UnitesParPouce;
        QImage image((tout * echelle).toSize(), QImage::Format_ARGB32);
        // PNG stores its resolution per metre: 300 dpi gives 11811, from which a reader finds the
        // size on paper again.
        const int pointsParMetre = static_cast<int>(std::lround(taille.pointsParPouce / 0.0254));
        image.setDotsPerMeterX(pointsParMetre);
        image.setDotsPerMeterY(pointsParMetre);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before
            // save reads it.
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
        // The view box keeps the exact size, where setSize above takes whole units.
        svg.setViewBox(QRectF(QPointF(0, 0), tout));
        svg.setTitle(windowTitle());
        // Declared after the generator, the painter is destroyed first, at the end of this branch;
        // that completes the SVG before commit() below.
        QPainter peintre(&svg);
        dessiner(peintre);
    } else {
        QPdfWriter pdf(&fichier);
        pdf.setTitle(windowTitle());
        pdf.setCreator(QStringLiteral("Raremark"));
        // From 1/96 inch to points of 1/72 inch: 642.5 units become about 482 points.
        pdf.setPageSize(QPageSize(tout / UnitesParPouce * 72, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter peintre(&pdf);
        // With no margins, width() and height() span the whole page in the writer's own dots, and
        // this maps tout onto them.
        peintre.scale(pdf.width() / tout.width(), pdf.height() / tout.height());
        dessiner(peintre);
    }
    // When the image could not be saved, commit() is not called: the temporary file is dropped and
    // a file already at chemin keeps its contents.
    if (!ecrit || !fichier.commit())
        throw Erreur(tr("Cannot write the plot to %1: %2").arg(chemin, fichier.errorString()).toStdString());
}

// The path common to all exports: ask for a name, call ecrire, show what it throws. So ecrire
// reports failure by throwing a std::exception, and is not called after a cancel.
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
                 // Cancelling here writes nothing and keeps the size remembered so far.
                 if (!taille)
                     return;
                 // Stored before writing, so the next export proposes this size even if this one
                 // fails.
                 tailleExport_ = *taille;
                 enregistrerGraphique(chemin, *taille);
             });
}

void TFResultats::remplacerDialogueTailleExport(ChoixTailleExport choix) { choisirTaille_ = std::move(choix); }

void TFResultats::enregistrerLociClick()
{
    // Without the data there are no per-locus values to write, so no dialog opens.
    if (!donnees_)
        return;
    exporter(tr("Save per-locus values"), tr("CSV file (*.csv)"), QStringLiteral("-loci"), QStringLiteral("csv"),
             [this](const QString& chemin) {
                 ecrireCsv(chemin, "per-locus values", TableCsv::Loci);
             });
}

// Keeps what ecrireCsv passes on with each CSV file. The report is held as a function and called
// at every write, so its current answer is used; an empty function stands for an empty string.
void TFResultats::protegerFichiers(std::string populations, std::function<std::string()> rapport)
{
    populations_ = std::move(populations);
    rapport_ = std::move(rapport);
}

// The command returns its error instead of throwing it; raising it as Erreur lets exporter show it
// like that of a plot.
void TFResultats::ecrireCsv(const QString& chemin, const char* quoi, TableCsv table) const
{
    const Issue<Ecrit> issue = CommandeEcritureCsv(table, quoi, {donnees_, courbes_, nullptr}, cheminSysteme(chemin),
                                                   {cheminSysteme(fichierEntree_), populations_, rapport_ ? rapport_() : std::string(), {}});
    if (issue.erreur)
        throw Erreur(issue.erreur->message);
}

void TFResultats::enregistrerTableClick()
{
    exporter(tr("Save table"), tr("CSV file (*.csv)"), QStringLiteral("-table"), QStringLiteral("csv"), [this](const QString& chemin) {
        ecrireCsv(chemin, "table", TableCsv::Table);
    });
}

// For an input data.txt the name proposed is data-curves.csv; errors from ecrireCsv are shown by
// exporter.
void TFResultats::enregistrerCourbesClick()
{
    exporter(tr("Save curves"), tr("CSV file (*.csv)"), QStringLiteral("-curves"), QStringLiteral("csv"), [this](const QString& chemin) {
        ecrireCsv(chemin, "curves", TableCsv::Courbe);
    });
}
