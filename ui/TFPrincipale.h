#pragma once
// The main window: choose the data file and the report file, run the analysis, read its notices,
// and open the curves and the table of a data file in a results window.

#include "Analyse.h"
#include "Courbes.h"
#include "CommandeLecture.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMimeData;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TFResultats;

namespace Ui {
class TFPrincipale;
}

class TFPrincipale : public QWidget, public ServicesAnalyse {
    Q_OBJECT

public:
    // Asks the user for a file, the dialog pre-filled with the path last confirmed in it; the full
    // path chosen, or nothing when the user cancels.
    using ChoixFichier = std::function<std::optional<QString>(QWidget* parent, const QString& precedent)>;
    // Asks the rarefaction size of the 0/1 matrix m, which has none of its own, offering 1 .. its
    // smallest population and starting at propose; nothing when the user cancels.
    using ChoixTaille =
        std::function<std::optional<int>(QWidget* parent, const QString& fichier, const MatriceLue& m, int propose)>;
    // Opens a file with the desktop's viewer for its kind; false when none could.
    using OuvertureFichier = std::function<bool(const QString& chemin)>;
    // Reads a data file and computes its curves, reporting progress (run off the user-interface thread).
    using CalculDesCourbes = std::function<Courbes(const std::string& fichier, const Progression& progression)>;

    explicit TFPrincipale(DonneesAnalyse& donnees, QWidget* parent = nullptr);
    ~TFPrincipale() override;

    // Lets tests answer the two file dialogs and replace the computation of the curves.
    void remplacerDialogues(ChoixFichier entree, ChoixFichier sortie);
    void remplacerDialogueTable(ChoixFichier table);
    void remplacerDialogueTaille(ChoixTaille taille);
    void remplacerCalculDesCourbes(CalculDesCourbes calcul);
    void remplacerOuverture(OuvertureFichier ouvrir);

    // Takes chemin as the data file, as if chosen in the input dialog (a matrix asks its size):
    // the file named on the command line or dropped on the window. A file that cannot be read
    // leaves the input as it was, and a box says why.
    void choisirEntree(const QString& chemin);

    // What the analysis shows the user.
    void messageErreur(const std::string& message) override;
    void effacerNotices() override;
    void ajouterNotice(const std::string& ligne) override;

signals:
    // A results window was opened (for tests and for whoever wants to follow it).
    void resultatsOuverts(TFResultats* fenetre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtnAnalyseClick();
    void BitBtnCourbesClick();
    void BitBtnRapportClick();
    void BitBtnPopulationsClick();
    void afficherAide();

private:
    class CommandeEnCours;
    struct CalculEnCours;

    void choisirFichier(const ChoixFichier& dialogue, QString& confirme, std::string& champ, QLabel* label);
    void confirmerFichier(const QString& chemin, QString& confirme, std::string& champ, QLabel* label);
    // Takes chemin as the data file (a matrix asks its size), whether it can be read or not.
    void prendreEntree(const QString& chemin);
    bool depotAccepte(const QMimeData* donnees) const;
    std::optional<int> tailleDeMatrice(const QString& chemin, std::shared_ptr<const MatriceLue>& matrice);
    void afficherChemins();
    // An engine's message in the window's words, each chosen path given once.
    QString pourLaFenetre(const std::string& message) const;
    void placer();
    void activerCommandes(bool actives);
    void courbesCalculees();

    std::unique_ptr<Ui::TFPrincipale> ui;
    QWidget* contenu_;
    QScrollArea* defilement_;
    DonneesAnalyse& donnees_;
    ChoixFichier choisirEntree_;
    ChoixFichier choisirSortie_;
    ChoixFichier choisirTable_;
    ChoixTaille choisirTaille_;
    CalculDesCourbes calculerCourbes_; // empty: the engine's, at the size chosen
    OuvertureFichier ouvrir_;
    QString entreeConfirmee_;
    QString tableConfirmee_;  // the population table chosen; empty for none
    std::string populations_; // its path as the engine takes it
    // The tallies of the matrix chosen, kept so that its curves need no second reading unless the
    // file changed since (its time and size then).
    std::shared_ptr<const MatriceLue> decompte_;
    QDateTime decompteDate_;
    qint64 decompteTaille_ = -1;
    QString sortieConfirmee_;
    QPointer<QWidget> focusAvantCommande_;
    QObject* filtreDuRun_ = nullptr; // drops the input while the analysis runs
    std::unique_ptr<CalculEnCours> calcul_;
    bool placeSelonLeCadre_ = false;
    bool analyseEnCours_ = false, fermetureDemandee_ = false;
};
