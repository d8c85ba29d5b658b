#pragma once
// The results window of a data file: its rarefaction curves as a plot, its figures at n as a table,
// and the exports of both; beside them, the summary table of the data set and the comparisons of
// its populations, pair by pair and by groups.

#include "CommandeComparaisons.h"
#include "CommandeEcriture.h"
#include "CommandeResume.h"
#include "Courbes.h"
#include "DialoguesExport.h"
#include "LegendeCourbes.h"
#include "CommandeLecture.h"

#include <QString>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTableWidget;
class QAction;
class QAreaSeries;
class QLineSeries;
class ModeleResultats;

class TFResultats : public QWidget {
    Q_OBJECT

public:
    // The figure plotted against g.
    enum class Figure { Pb, Plp5, Plp1, Prive };
    // Asks the user for the name of a file to write: the dialog's title, its file-type filters and
    // the name proposed; the full path chosen, or nothing when the user cancels.
    using ChoixEnregistrement =
        std::function<std::optional<QString>(QWidget* parent, const QString& titre, const QString& filtres, const QString& propose)>;

    // A window of its own (non-modal), deleted when closed.
    TFResultats(std::shared_ptr<const Courbes> courbes, const QString& fichierEntree, QWidget* parent = nullptr);
    ~TFResultats() override;

    // The data set the curves were computed from, which the per-locus values are written from,
    // and what its reading had to say (loci left out), shown above the plot.
    void definirDonnees(std::shared_ptr<const DonneesAnalyse> donnees, const std::vector<std::string>& notices);

    // The tallies of the matrix the curves come from: the window can then redo its figures at
    // another size, asked in the size dialog (replaceable for tests).
    using ChoixTaille = std::function<std::optional<int>(QWidget* parent, const MatriceLue& m, int actuelle)>;
    void definirDecompte(std::shared_ptr<const MatriceLue> m);
    void remplacerDialogueTaille(ChoixTaille choix);
    // The figures of the same file at size n.
    void changerTaille(int n);

    // Lets tests answer the save dialogs.
    void remplacerDialogue(ChoixEnregistrement choix);
    // The population table the curves were read with (empty: none) and the report file of the main
    // window at the moment of an export (empty: none), which a CSV export refuses to replace, as it
    // refuses the data file.
    void protegerFichiers(std::string populations, std::function<std::string()> rapport);

    using TailleExport = TailleGraphiqueExporte;
    // Asks the size of the plot to export; nothing when the user cancels.
    using ChoixTailleExport = std::function<std::optional<TailleExport>(QWidget* parent, const TailleExport& propose)>;

    void remplacerDialogueTailleExport(ChoixTailleExport choix);
    // Asks for a file to read (a groups table): its full path, or nothing when the user cancels.
    using ChoixOuverture = std::function<std::optional<QString>(QWidget* parent, const QString& titre, const QString& filtres)>;
    void remplacerDialogueOuverture(ChoixOuverture choix);

    void afficherFigure(Figure figure);
    // The y axis of the figure shown from bas to haut, as the user chose it, in the window and the
    // exports; nothing for the automatic range. Each figure keeps its own.
    void definirPlageY(std::optional<std::pair<double, double>> plage);
    // Where the chart's legend stands (right, left, top or bottom of the plot), in the window and the
    // exports; the legend of many populations stays below the plot.
    void definirPositionLegende(Qt::Alignment position);
    // Writes the figure shown as PNG, SVG or PDF, from the name's extension, at the size given on
    // paper (a PNG at its resolution, which it records), laid out for that size whatever the
    // window's size or the screen's scale, without the populations hidden in the window;
    // completely or not at all. Raises Erreur when the file cannot be written or its extension
    // names no such format.
    void enregistrerGraphique(const QString& chemin, const TailleExport& taille = {}) const;

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private slots:
    void enregistrerGraphiqueClick();
    void enregistrerTableClick();
    void enregistrerCourbesClick();
    void enregistrerLociClick();
    void copier();
    void copierResume();
    void enregistrerResumeClick();
    void enregistrerPairesClick();
    void enregistrerTestGroupesClick();
    void enregistrerCourbeGroupesClick();
    void choisirTableGroupesClick();

private:
    // Asks for a file and writes it with ecrire; a failure is shown, the window goes on.
    void exporter(const QString& titre, const QString& filtres, const QString& suffixe, const QString& extension,
                  const std::function<void(const QString& chemin)>& ecrire);
    // Writes a CSV file with ecrire, unless chemin is the data file or the report (Erreur).
    void ecrireCsv(const QString& chemin, const char* quoi, TableCsv table) const;
    std::optional<QString> demanderFichier(const QString& titre, const QString& filtres, const QString& suffixe,
                                           const QString& extensionParDefaut);
    QString nomPopulation(std::size_t k) const;
    static QString formatGraphique(const QString& chemin);
    void survol(int population, const QPointF& point, bool dessus);
    // Hides population k's curve and band (0-based) when shown, shows them when hidden.
    void basculer(std::size_t k);
    // Shows population k's curve, band and legend entry as shown or hidden, as masquees_ says.
    void appliquerVisibilite(std::size_t k);
    // The parts of the window, built in this order by the constructor.
    QHBoxLayout* creerLigneFigure();
    void creerGraphique();
    void creerTable();
    QHBoxLayout* creerBoutonsExport();
    void creerMenus();
    // The summary and the comparisons, in tabs beside the curves (VuesResultats.cpp). Each is
    // computed when its tab is first shown, and again after the figures change.
    QWidget* creerVueResume();
    QWidget* creerVueComparaisons();
    void vueChoisie(int onglet);
    void oublierVues();
    void remplirResume();
    void lancerPaires();
    void afficherPaires();
    void lancerGroupes(const SourceGroupes& source, const QString& nom);
    void afficherGroupes();
    // The files a save from the window may not replace.
    FichiersDuRun fichiersDuRun() const;
    // Runs travail on another thread, a progress dialog with a Cancel button showing once it has
    // lasted half a second, then hands its outcome to fin (not when cancelled).
    template <typename R>
    void enArrierePlan(const QString& texte, std::function<Issue<R>(const Progression&)> travail,
                       std::function<void(const Issue<R>&)> fin);
    // Says which curves stop short of their population's size, and why; hidden when none does.
    void direCourbesCourtes();
    // Fills graphique with the axes and curves of a figure (without the hidden populations when
    // sansMasquees); the series of each population in lignes and bandes (null where none); the
    // entries of its legend.
    QList<LegendeCourbes::Entree> remplirGraphique(QChart* graphique, Figure figure, bool sansMasquees,
                                                   std::vector<QLineSeries*>& lignes, std::vector<QAreaSeries*>& bandes) const;

    std::shared_ptr<const Courbes> courbes_;
    std::shared_ptr<const DonneesAnalyse> donnees_;
    std::shared_ptr<const MatriceLue> decompte_;
    ChoixTaille choisirN_;
    QPushButton* boutonTaille_;
    QLabel* resume_;
    QLabel* courtes_; // the curves that stop short, and why
    QList<QWidget*> lociSeulement_; // the commands that need the data set
    QString fichierEntree_;
    Figure figure_ = Figure::Pb;
    ChoixEnregistrement choisir_;
    std::string populations_;
    std::function<std::string()> rapport_;
    ChoixTailleExport choisirTaille_;
    TailleExport tailleExport_;
    QChart* graphique_;
    QChartView* vue_;
    // The plot and, beyond the populations the chart's own legend can list, a legend of several
    // columns below it: what the exports draw.
    QWidget* zoneGraphique_;
    LegendeCourbes* legende_;
    std::vector<QLineSeries*> lignes_;  // per population
    std::vector<QAreaSeries*> bandes_;  // per population; none without a standard error
    QComboBox* choixFigure_;
    ModeleResultats* modele_;
    QTableView* table_;
    QSplitter* partage_ = nullptr;
    bool partageFait_ = false;
    std::vector<bool> masquees_;  // per population: hidden by the user, in every figure and export
    std::vector<QAction*> actionsPopulations_; // per population: its entry in the View menu, checked when shown
    bool surPoint_ = false;       // a point's tooltip is showing
    std::array<std::optional<std::pair<double, double>>, 4> plagesY_; // per figure: the user's y range
    Qt::Alignment positionLegende_ = Qt::AlignRight;
    bool plageCommune_ = false;   // every curve up to the end of the shortest, in the window and the exports
    bool pointsToujours_ = false; // the curves are short enough to show their points all the time

    // The tallies of every locus of a matrix's file, which the summary's raw figures take.
    std::shared_ptr<const DecompteMatrice> matrice_;
    QTabBar* vues_ = nullptr;
    QList<QWidget*> pages_; // under each tab
    ChoixOuverture ouvrir_;
    std::shared_ptr<std::atomic_bool> annuleEnCours_; // the work on another thread, asked to stop when the window closes
    // The summary.
    std::optional<ResultatResume> resumeFait_;
    QLabel* legendeResume_ = nullptr;
    QStackedWidget* pileResume_ = nullptr; // the table, or the engine's refusal
    QTableWidget* tableResume_ = nullptr;
    QLabel* refusResume_ = nullptr;
    QList<QWidget*> avecResume_; // the buttons that need the summary
    // The comparisons.
    std::optional<ResultatPaires> paires_;
    bool pairesDemandees_ = false;
    std::optional<ResultatGroupes> groupes_;
    QString tableGroupes_; // the groups table read (empty: the population table's column, or none)
    QComboBox* figureComparee_ = nullptr;
    QTableWidget* matricePaires_ = nullptr;
    QLabel* etatPaires_ = nullptr;
    QSpinBox* permutations_ = nullptr;
    QSpinBox* graine_ = nullptr;
    QPushButton* groupesDeLaTable_ = nullptr;
    QLabel* sourceGroupes_ = nullptr;
    QTableWidget* tableTestGroupes_ = nullptr;
    QLabel* noticesGroupes_ = nullptr;
    QChart* graphiqueGroupes_ = nullptr;
    QChartView* vueGroupes_ = nullptr;
    QList<QWidget*> avecPaires_, avecGroupes_;
};
