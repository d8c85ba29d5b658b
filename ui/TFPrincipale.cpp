#include "TFPrincipale.h"
#include "ui_FPrincipale.h"

#include "AffichageErreur.h"
#include "CommandeCourbes.h"
#include "CommandeLecture.h"
#include "Interruption.h"
#include "MessagesFenetre.h"
#include "Placement.h"
#include "TFResultats.h"
#include "TFTaille.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QUrl>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPromise>
#include <QScreen>
#include <QScrollArea>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <csignal>
#include <exception>

namespace {

// The folder a file dialog opens in when it has no path of its own yet: the one last used, the
// program's only stored setting.
QString dossierMemorise() { return QSettings().value(QStringLiteral("dernierDossier")).toString(); }
void memoriserDossier(const QString& chemin) { QSettings().setValue(QStringLiteral("dernierDossier"), QFileInfo(chemin).absolutePath()); }

std::optional<QString> dialogueFichier(QWidget* parent, const QString& precedent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialogue(parent);
    if (precedent.isEmpty() && !dossierMemorise().isEmpty())
        dialogue.setDirectory(dossierMemorise());
    dialogue.setAcceptMode(mode);
    dialogue.setFileMode(QFileDialog::AnyFile); // a name of a file yet to exist is accepted
    // Reports are appended, so choosing an existing file asks nothing.
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    if (!precedent.isEmpty())
        dialogue.selectFile(precedent);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
}

std::string cheminSysteme(const QString& chemin) { return QFile::encodeName(chemin).toStdString(); }

// The rarefaction size of a 0/1 matrix, in its dialog.
std::optional<int> dialogueTaille(QWidget* parent, const QString& fichier, const MatriceLue& m, int propose)
{
    TFTaille dialogue(fichier, m, propose, parent);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogue.rarefaction();
}

// One line on a matrix just chosen: its format, loci, populations with their sizes, missing
// scores, and the loci kept at the size chosen.
QString resumeMatrice(const QString& fichier, const MatriceLue& lue, int n)
{
    const DecompteMatrice& m = *lue.matrice;
    constexpr std::size_t PopulationsNommees = 8;
    QStringList populations;
    for (std::size_t j = 0; j < m.populations() && j < PopulationsNommees; ++j)
        populations << QStringLiteral("%1 %2").arg(QString::fromStdString(m.nomsPop[j]), EnMilliers(m.individus[j]));
    if (m.populations() > PopulationsNommees)
        populations << QStringLiteral("…");
    double cellules = 0;
    for (const std::int32_t individus : m.individus)
        cellules += static_cast<double>(individus) * static_cast<double>(m.loci());
    const double manquants = cellules > 0 ? 100.0 * static_cast<double>(m.nbManquants) / cellules : 0.0;
    const std::vector<ConservationLoci>& table = lue.conservation;
    const std::size_t gardes = n >= 1 && static_cast<std::size_t>(n) <= table.size() ? table[static_cast<std::size_t>(n - 1)].lociConserves : 0;
    return QObject::tr("%1: %2, %3 loci, %4 populations (%5), %6\u00a0% scores missing; n = %7 keeps %8 of %3 loci")
        .arg(fichier, QString::fromUtf8(NomFormat(m.format)), EnMilliers(static_cast<qint64>(m.loci())),
             EnMilliers(static_cast<qint64>(m.populations())), populations.join(QStringLiteral(", ")))
        .arg(manquants, 0, 'f', 1)
        .arg(EnMilliers(n), EnMilliers(static_cast<qint64>(gardes)));
}

// A label sized to its text, centred where its box was centred.
void ajusterAutourDuCentre(QLabel* label)
{
    const int centre = label->geometry().center().x();
    label->adjustSize();
    label->move(centre - label->width() / 2, label->y());
}

// Drops the input events that reach the application while it is installed.
class FiltreEntrees : public QObject {
public:
    bool eventFilter(QObject*, QEvent* evenement) override
    {
        switch (evenement->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

// The ordinary pointer while the user answers a box in the middle of a command.
class CurseurOrdinaire {
public:
    CurseurOrdinaire()
    {
        if (const QCursor* c = QApplication::overrideCursor()) {
            forme_ = c->shape();
            QApplication::restoreOverrideCursor();
        }
    }
    ~CurseurOrdinaire()
    {
        if (forme_)
            QApplication::setOverrideCursor(*forme_);
    }
    CurseurOrdinaire(const CurseurOrdinaire&) = delete;
    CurseurOrdinaire& operator=(const CurseurOrdinaire&) = delete;

private:
    std::optional<Qt::CursorShape> forme_;
};

constexpr int DelaiAvantProgression = 500; // ms: shorter work shows no progress dialog

} // namespace

// A command that runs on the user-interface thread: for its time the commands are disabled and the
// busy cursor shows. The window handles no event meanwhile, so a click or a key pressed during it
// waits in the queue; it is dropped at the end, while the commands are still disabled, so that it
// cannot start another command once this one ends.
class TFPrincipale::CommandeEnCours {
public:
    explicit CommandeEnCours(TFPrincipale& fenetre) : fenetre_(fenetre)
    {
        fenetre_.activerCommandes(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Shows the disabled buttons and the cursor before the work starts; input stays queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~CommandeEnCours()
    {
        FiltreEntrees filtre;
        qApp->installEventFilter(&filtre);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&filtre);
        QApplication::restoreOverrideCursor();
        fenetre_.activerCommandes(true);
    }
    CommandeEnCours(const CommandeEnCours&) = delete;
    CommandeEnCours& operator=(const CommandeEnCours&) = delete;

private:
    TFPrincipale& fenetre_;
};

// The curves of a data file being computed on another thread, with the dialog that shows its
// progress and lets the user cancel it.
struct TFPrincipale::CalculEnCours {
    QString fichier;
    std::string populations; // the population table the curves are read with (empty: none)
    std::shared_ptr<std::atomic<bool>> annule = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<IssueCourbes> surveillance; // its progress: per mille, -1 while reading
    QProgressDialog* dialogue = nullptr; // owned by the window
    std::shared_ptr<const MatriceLue> decompte; // the tallies kept, when the file is unchanged
};

TFPrincipale::TFPrincipale(DonneesAnalyse& donnees, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFPrincipale>()), contenu_(new QWidget),
      defilement_(new QScrollArea(this)), donnees_(donnees),
      choisirEntree_([](QWidget* p, const QString& c) { return dialogueFichier(p, c, QFileDialog::AcceptOpen); }),
      choisirSortie_([](QWidget* p, const QString& c) { return dialogueFichier(p, c, QFileDialog::AcceptSave); }),
      choisirTable_([](QWidget* p, const QString& c) { return dialogueFichier(p, c, QFileDialog::AcceptOpen); }),
      choisirTaille_(dialogueTaille),
      ouvrir_([](const QString& chemin) { return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)); })
{
    // The window's font, 8 points; the platform's sans-serif stands in where it is missing.
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setStyleHint(QFont::SansSerif);
    police.setPointSize(8);
    setFont(police);

    // The controls sit at fixed positions on a content pane inside a scroll area: where the screen
    // is too small for the window, the pane scrolls and every control stays reachable.
    ui->setupUi(contenu_);
    setObjectName(contenu_->objectName());
    contenu_->setObjectName(QStringLiteral("contenu"));
    setWindowTitle(contenu_->windowTitle());
    const QSize tailleContenu = contenu_->size();
    contenu_->setMinimumSize(tailleContenu);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setFocusPolicy(Qt::NoFocus);
    defilement_->setWidgetResizable(true); // the pane grows with the window, never below its size
    defilement_->setWidget(contenu_);
    auto* disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSizeConstraint(QLayout::SetNoConstraint); // any size: the pane scrolls
    disposition->addWidget(defilement_);
    resize(tailleContenu);

    for (QLabel* label : {ui->Label4, ui->Label5, ui->Label6})
        ajusterAutourDuCentre(label);
    ui->LabelInput->adjustSize();
    ui->LabelPopulations->adjustSize();
    ui->LabelOUtput->adjustSize();
    contenu_->installEventFilter(this); // its width bounds the path labels
    ui->MemoRapport->viewport()->installEventFilter(this); // files dropped on it

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFPrincipale::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFPrincipale::BitBtn2Click);
    connect(ui->BitBtnAnalyse, &QPushButton::clicked, this, &TFPrincipale::BitBtnAnalyseClick);
    connect(ui->BitBtnCourbes, &QPushButton::clicked, this, &TFPrincipale::BitBtnCourbesClick);
    connect(ui->BitBtnRapport, &QPushButton::clicked, this, &TFPrincipale::BitBtnRapportClick);
    connect(ui->BitBtnPopulations, &QPushButton::clicked, this, &TFPrincipale::BitBtnPopulationsClick);

    // No menu bar on this window: its commands have shortcuts of their own.
    const auto raccourci = [this](const QKeySequence& touches, auto action) {
        auto* r = new QShortcut(touches, this);
        connect(r, &QShortcut::activated, this, action);
    };
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ui->BitBtn1->click(); });
    raccourci(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    raccourci(QKeySequence(Qt::Key_F1), [this] { afficherAide(); });
    setAcceptDrops(true);

    // What a screen reader says of the controls that have no text of their own.
    ui->MemoRapport->setAccessibleName(tr("Notices"));
    ui->LabelInput->setAccessibleName(tr("Input file"));
    ui->LabelOUtput->setAccessibleName(tr("Output file"));
    ui->LabelPopulations->setAccessibleName(tr("Population table"));
    ui->BitBtn1->setAccessibleDescription(ui->LabelInput->text());
    ui->BitBtn2->setAccessibleDescription(ui->LabelOUtput->text());
    ui->BitBtnRapport->setEnabled(false);

    ui->BitBtnAnalyse->setFocus();
    placer();
}

TFPrincipale::~TFPrincipale()
{
    if (calcul_) {
        *calcul_->annule = true;
        calcul_->surveillance.waitForFinished();
    }
}

void TFPrincipale::remplacerDialogues(ChoixFichier entree, ChoixFichier sortie)
{
    choisirEntree_ = std::move(entree);
    choisirSortie_ = std::move(sortie);
}

void TFPrincipale::remplacerDialogueTaille(ChoixTaille taille) { choisirTaille_ = std::move(taille); }

void TFPrincipale::remplacerDialogueTable(ChoixFichier table) { choisirTable_ = std::move(table); }

void TFPrincipale::remplacerCalculDesCourbes(CalculDesCourbes calcul) { calculerCourbes_ = std::move(calcul); }

void TFPrincipale::remplacerOuverture(OuvertureFichier ouvrir) { ouvrir_ = std::move(ouvrir); }

// Centres the window's frame on the free area of its screen, shrunk to that area where the window
// is larger. Before the window is first shown its frame is estimated; it is placed again once the
// window system has framed it (showEvent).
void TFPrincipale::placer()
{
    const QScreen* ecran = screen();
    if (!ecran)
        return;
    const QMargins cadre = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom())
                                       : cadreEstime(this);
    setGeometry(placerFenetre(ecran->availableGeometry(), contenu_->minimumSize(), cadre));
}

void TFPrincipale::showEvent(QShowEvent* evenement)
{
    QWidget::showEvent(evenement);
    if (placeSelonLeCadre_)
        return;
    placeSelonLeCadre_ = true;
    // The frame is known once the window system has put it around the window (or left it bare);
    // the window is placed again then, unless the user has moved it meanwhile.
    QTimer::singleShot(100, this, [this, position = pos()] {
        if (pos() == position)
            placer();
    });
}

// Closing the window during an analysis stops it as a signal would, the report put back as it was;
// the window closes once the run has ended.
void TFPrincipale::closeEvent(QCloseEvent* evenement)
{
    if (analyseEnCours_) {
        fermetureDemandee_ = true;
        DemanderArret(SIGTERM);
        evenement->ignore();
        return;
    }
    QWidget::closeEvent(evenement);
}

// A 0/1 matrix has no rarefaction size of its own: once it is chosen, the user gives one, knowing
// its smallest population. Cancelling that cancels the choice of the file.
void TFPrincipale::BitBtn1Click()
{
    if (const std::optional<QString> chemin = choisirEntree_(this, entreeConfirmee_))
        prendreEntree(*chemin);
}

// A file dropped or named on the command line: unlike a name typed in the dialog, it is meant to
// exist. One that cannot be read leaves the input as it was, and the user is told why.
void TFPrincipale::choisirEntree(const QString& choisi)
{
    const QFileInfo info(choisi);
    QString raison;
    if (info.isDir()) {
        raison = tr("it is a folder");
    } else {
        QFile fichier(info.absoluteFilePath());
        if (!fichier.open(QIODevice::ReadOnly))
            raison = fichier.errorString();
    }
    if (raison.isEmpty()) {
        prendreEntree(choisi);
        return;
    }
    const QString garde = entreeConfirmee_.isEmpty()                         ? tr("No input file is chosen yet.")
                          : entreeConfirmee_ == info.absoluteFilePath() ? tr("The input file is unchanged.")
                                                                        : tr("The input file is still %1.").arg(entreeConfirmee_);
    messageErreur(tr("%1 cannot be read (%2), so it was not taken as the input file. %3")
                      .arg(info.absoluteFilePath(), raison, garde)
                      .toStdString());
}

void TFPrincipale::prendreEntree(const QString& choisi)
{
    const QString chemin = QFileInfo(choisi).absoluteFilePath();
    std::shared_ptr<const MatriceLue> matrice;
    const std::optional<int> taille = tailleDeMatrice(chemin, matrice);
    if (!taille)
        return;
    donnees_.RarefactionChoisie = *taille;
    confirmerFichier(chemin, entreeConfirmee_, donnees_.FichierEntree, ui->LabelInput);
    ui->BitBtn1->setAccessibleDescription(chemin);
    // The notices of the file chosen before no longer apply.
    effacerNotices();
    decompte_.reset();
    if (matrice) {
        ajouterNotice(resumeMatrice(QFileInfo(chemin).fileName(), *matrice, *taille).toStdString());
        const QFileInfo lu(chemin);
        decompteDate_ = lu.lastModified();
        decompteTaille_ = lu.size();
        decompte_ = std::move(matrice);
    }
}

// One local file, while "Input File" can be used.
bool TFPrincipale::depotAccepte(const QMimeData* donnees) const
{
    return donnees->hasUrls() && donnees->urls().size() == 1 && donnees->urls().constFirst().isLocalFile() &&
           ui->BitBtn1->isEnabled();
}

void TFPrincipale::dragEnterEvent(QDragEnterEvent* evenement)
{
    if (depotAccepte(evenement->mimeData()))
        evenement->acceptProposedAction();
}

// A data file dropped on the window becomes the input, as if chosen with "Input File".
void TFPrincipale::dropEvent(QDropEvent* evenement)
{
    if (!depotAccepte(evenement->mimeData()))
        return;
    evenement->acceptProposedAction();
    const QString chemin = evenement->mimeData()->urls().constFirst().toLocalFile();
    // The drop ends before the file is read: a matrix's size dialog is not run inside the drag.
    QTimer::singleShot(0, this, [this, chemin] { choisirEntree(chemin); });
}

// The size chosen for the matrix at chemin, whose tallies are left in matrice; 0 for another file
// (a counts file, one that cannot be read: the analysis says why); nothing when the user cancels.
std::optional<int> TFPrincipale::tailleDeMatrice(const QString& chemin, std::shared_ptr<const MatriceLue>& matrice)
{
    Issue<MatriceLue> lecture;
    {
        CommandeEnCours commande(*this);
        lecture = CommandeLecture(cheminSysteme(chemin), populations_);
    }
    // A file that cannot be opened is not a matrix: the analysis says why, in its own words.
    if (lecture.erreur && lecture.erreur->genre != GenreErreur::EntreeIntrouvable)
        AfficherErreurParDefaut(this, MessagePourLaFenetre(QString::fromUtf8(lecture.erreur->message), {chemin, tableConfirmee_}));
    if (!lecture.resultats.matrice)
        return 0;
    matrice = std::make_shared<const MatriceLue>(std::move(lecture.resultats));
    return choisirTaille_(this, QFileInfo(chemin).fileName(), *matrice, matrice->proposee);
}

void TFPrincipale::BitBtn2Click()
{
    choisirFichier(choisirSortie_, sortieConfirmee_, donnees_.FichierSortie, ui->LabelOUtput);
    ui->BitBtn2->setAccessibleDescription(sortieConfirmee_);
    ui->BitBtnRapport->setEnabled(QFileInfo::exists(sortieConfirmee_));
}

// An optional table of each individual's population, for any matrix: the data file chosen is
// taken again with it (a matrix asks its size anew, its populations being others now).
void TFPrincipale::BitBtnPopulationsClick()
{
    const std::optional<QString> chemin = choisirTable_(this, tableConfirmee_);
    if (!chemin)
        return;
    tableConfirmee_ = *chemin;
    populations_ = cheminSysteme(*chemin);
    ui->LabelPopulations->setToolTip(*chemin);
    ui->BitBtnPopulations->setAccessibleDescription(*chemin);
    memoriserDossier(*chemin);
    afficherChemins();
    if (!entreeConfirmee_.isEmpty())
        prendreEntree(entreeConfirmee_);
}

// The report file in the desktop's viewer for text.
void TFPrincipale::BitBtnRapportClick()
{
    if (sortieConfirmee_.isEmpty() || !QFileInfo::exists(sortieConfirmee_)) {
        messageErreur(tr("There is no report yet: choose an output file and run the analysis first.").toStdString());
        return;
    }
    if (!ouvrir_(sortieConfirmee_))
        messageErreur(tr("No program of this desktop could open %1.").arg(sortieConfirmee_).toStdString());
}

// F1: what the window is for and how to use it, with the version and the licence.
void TFPrincipale::afficherAide()
{
    const CurseurOrdinaire curseur;
    QMessageBox boite(QMessageBox::Information, tr("Raremark"),
                      tr("<p><b>Raremark</b> %1 — rarefied band richness of dominant markers.</p>"
                         "<ol><li><b>Input File</b> (Ctrl+O, or drop a file on the window): a counts file, or a "
                         "scored 0/1 matrix, which asks the size n to rarefy to and shows what each size costs in "
                         "loci.</li>"
                         "<li><b>Output File</b>: the report is appended to it, never overwritten.</li>"
                         "<li><b>Analysis of data</b> appends the report; <b>Open report</b> shows it; "
                         "<b>Curves and table</b> plots the rarefaction curves.</li></ol>"
                         "<p>MIT licence. Ctrl+Q quits.</p>")
                          .arg(QStringLiteral(RAREMARK_VERSION)),
                      QMessageBox::Ok, this);
    boite.setObjectName(QStringLiteral("aide"));
    boite.exec();
}

// Runs a file dialog; a confirmed path goes into the data set's field and the label, and is the
// one the dialog opens on next time. Cancelling changes nothing.
void TFPrincipale::choisirFichier(const ChoixFichier& dialogue, QString& confirme, std::string& champ, QLabel* label)
{
    if (const std::optional<QString> chemin = dialogue(this, confirme))
        confirmerFichier(*chemin, confirme, champ, label);
}

void TFPrincipale::confirmerFichier(const QString& chemin, QString& confirme, std::string& champ, QLabel* label)
{
    confirme = chemin;
    champ = cheminSysteme(chemin);
    memoriserDossier(chemin);
    label->setToolTip(chemin);
    afficherChemins();
}

// Each chosen path in its label, whole in the tooltip, its middle elided where it would run past
// the window's right edge.
void TFPrincipale::afficherChemins()
{
    const auto afficher = [this](QLabel* label, const QString& chemin) {
        if (chemin.isEmpty())
            return;
        constexpr int marge = 8;
        label->setText(cheminElide(chemin, label->fontMetrics(), contenu_->width() - label->x() - marge));
        label->adjustSize();
    };
    afficher(ui->LabelInput, entreeConfirmee_);
    afficher(ui->LabelPopulations, tableConfirmee_);
    afficher(ui->LabelOUtput, sortieConfirmee_);
}

bool TFPrincipale::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == contenu_ && evenement->type() == QEvent::Resize)
        afficherChemins();
    // The notice area takes dropped text as typing would; a file dropped on it is the window's,
    // as anywhere else on the window, and does not end up there as its URL.
    if (objet == ui->MemoRapport->viewport()) {
        switch (evenement->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* depot = static_cast<QDropEvent*>(evenement);
            if (!depot->mimeData()->hasUrls())
                break;
            if (evenement->type() == QEvent::Drop)
                dropEvent(depot);
            else if (depotAccepte(depot->mimeData()))
                depot->acceptProposedAction();
            else
                depot->ignore();
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFPrincipale::activerCommandes(bool actives)
{
    // Disabling the focused button would move the focus on; it comes back with the commands. The
    // window's own focus, which it keeps while a dialog just closed has not yet given it back the
    // keyboard.
    if (!actives)
        focusAvantCommande_ = focusWidget();
    for (QPushButton* bouton : {ui->BitBtnPopulations, ui->BitBtn1, ui->BitBtn2, ui->BitBtnAnalyse, ui->BitBtnCourbes})
        bouton->setEnabled(actives);
    ui->BitBtnRapport->setEnabled(actives && QFileInfo::exists(sortieConfirmee_));
    if (actives && focusAvantCommande_)
        focusAvantCommande_->setFocus();
}

void TFPrincipale::BitBtnAnalyseClick()
{
    // Whatever the analysis could not handle is shown here, once the command has ended; nothing
    // unwinds into Qt.
    std::optional<QString> erreur;
    int signal = 0;
    {
        CommandeEnCours commande(*this);
        // Between two blocks of the report the window handles all but input (dropped, as at the
        // end of a command), so that closing it stops the run (closeEvent).
        // Every event is handled there, the window system's included: Qt counts a close from the
        // window's frame as user input, and leaving it queued would let the whole report go in.
        // The filter drops the clicks and keys themselves.
        analyseEnCours_ = true;
        FiltreEntrees filtre;
        qApp->installEventFilter(&filtre);
        filtreDuRun_ = &filtre;
        EntreDeuxBlocs([] { QCoreApplication::processEvents(); });
        try {
            // Which file the report went to, and when: the notices of several runs stay told apart.
            if (CommandeAnalyse(donnees_, *this, {}, populations_))
                ajouterNotice(tr("Report appended to %1 at %2.")
                                  .arg(sortieConfirmee_, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))
                                  .toStdString());
        } catch (const EInterrompu& e) {
            signal = e.signal();
        } catch (const std::exception& e) {
            erreur = QString::fromUtf8(e.what());
        }
        EntreDeuxBlocs(nullptr);
        filtreDuRun_ = nullptr;
        qApp->removeEventFilter(&filtre);
        analyseEnCours_ = false;
    }
    if (signal == 0 && !fermetureDemandee_)
        signal = ArretDemande(); // came once the report was in: the run is whole, the program still ends
    if (fermetureDemandee_) {
        // Closed during the run, which stopped with the report as it was before it: close now.
        OublierArret();
        close();
        return;
    }
    if (signal != 0) {
        // A signal stopped the run (the session ends, a kill): the report is as it was before the
        // run, and the program ends as the signal asked.
        QCoreApplication::exit(128 + signal);
        return;
    }
    if (erreur)
        AfficherErreurParDefaut(this, pourLaFenetre(erreur->toStdString()));
}

// Reads the input file and computes its curves on another thread, then opens a results window.
// The work shows a progress dialog with a Cancel button once it has lasted half a second.
void TFPrincipale::BitBtnCourbesClick()
{
    if (donnees_.FichierEntree.empty()) {
        messageErreur("You must select an input file first.");
        return;
    }
    if (calcul_)
        return;
    calcul_ = std::make_unique<CalculEnCours>();
    CalculEnCours& c = *calcul_;
    c.fichier = QString::fromStdString(donnees_.FichierEntree);
    c.populations = populations_;
    const QFileInfo fichier(entreeConfirmee_);
    if (decompte_ && fichier.lastModified() == decompteDate_ && fichier.size() == decompteTaille_)
        c.decompte = decompte_;
    activerCommandes(false);
    setCursor(Qt::BusyCursor);

    // Qt's progress dialog shows itself once the work has lasted half a second.
    c.dialogue = new QProgressDialog(tr("Reading %1…").arg(QFileInfo(c.fichier).fileName()), tr("Cancel"), 0, 0, this);
    c.dialogue->setObjectName(QStringLiteral("progressionCourbes"));
    c.dialogue->setWindowTitle(tr("Raremark"));
    c.dialogue->setWindowModality(Qt::WindowModal);
    c.dialogue->setMinimumDuration(DelaiAvantProgression);
    c.dialogue->setAutoClose(false);
    c.dialogue->setAutoReset(false);
    c.dialogue->setMinimumWidth(360);
    connect(c.dialogue, &QProgressDialog::canceled, this, [annule = c.annule] { *annule = true; });

    // The promise's progress, passed on by the watcher (Qt lets at most 25 a second through).
    connect(&c.surveillance, &QFutureWatcher<IssueCourbes>::progressValueChanged, this, [this](int fait) {
        if (!calcul_ || fait < 0 || *calcul_->annule)
            return;
        CalculEnCours& e = *calcul_;
        e.dialogue->setLabelText(tr("Computing the curves of %1…").arg(QFileInfo(e.fichier).fileName()));
        e.dialogue->setMaximum(1000);
        e.dialogue->setValue(fait);
    });

    connect(&c.surveillance, &QFutureWatcher<IssueCourbes>::finished, this, &TFPrincipale::courbesCalculees);
    const auto calcul =
        [calculer = calculerCourbes_, fichier = donnees_.FichierEntree, rarefaction = donnees_.RarefactionChoisie,
         populations = populations_, decompte = c.decompte](const Progression& progression) {
            if (!calculer && decompte)
                return CommandeCourbes(decompte->matrice, rarefaction, progression);
            if (!calculer)
                return CommandeCourbes(fichier, {rarefaction, populations}, progression);
            return Executer<ResultatCourbes>(fichier, [&](IssueCourbes& issue) {
                issue.resultats.courbes = std::make_shared<const Courbes>(calculer(fichier, progression));
            });
        };
    // The range starts at -1, the reading: the first figure of the computation, 0 included, is a change.
    c.surveillance.setFuture(QtConcurrent::run([calcul, annule = c.annule](QPromise<IssueCourbes>& promesse) {
        promesse.setProgressRange(-1, 1000);
        promesse.addResult(calcul([&promesse, annule](double fait) {
            promesse.setProgressValue(static_cast<int>(fait * 1000));
            return !*annule;
        }));
    }));
}

void TFPrincipale::courbesCalculees()
{
    const std::unique_ptr<CalculEnCours> c = std::move(calcul_);
    const IssueCourbes issue = c->surveillance.result();
    delete c->dialogue;
    unsetCursor();
    activerCommandes(true);
    // Cancelled as the computation was ending: the user asked for no window, and gets none.
    if (*c->annule || (issue.erreur && issue.erreur->genre == GenreErreur::Annulee))
        return;
    if (issue.erreur && issue.erreur->genre == GenreErreur::EntreeIntrouvable) {
        messageErreur(MessageEntreeIntrouvable);
        return;
    }
    if (issue.erreur) {
        AfficherErreurParDefaut(this, pourLaFenetre(issue.erreur->message));
        return;
    }
    // What the reading had to say (loci left out), here as after an analysis.
    if (!issue.notices.empty())
        effacerNotices();
    for (const std::string& notice : issue.notices)
        ajouterNotice(notice);
    auto* resultats = new TFResultats(issue.resultats.courbes, c->fichier, this);
    resultats->definirDonnees(issue.resultats.donnees, issue.notices);
    resultats->definirDecompte(c->decompte);
    resultats->protegerFichiers(c->populations, [this] { return donnees_.FichierSortie; });
    resultats->show();
    emit resultatsOuverts(resultats);
}

void TFPrincipale::messageErreur(const std::string& message)
{
    const CurseurOrdinaire curseur;
    // The analysis shows its boxes while its filter drops the input meant for the window: the box
    // needs the keys and clicks that close it, so the filter stands aside until it is dismissed.
    QObject* const filtre = filtreDuRun_;
    if (filtre)
        qApp->removeEventFilter(filtre);
    QMessageBox boite(QMessageBox::Critical, tr("Error"), pourLaFenetre(message), QMessageBox::Ok, this);
    boite.exec();
    if (filtre)
        qApp->installEventFilter(filtre);
}

void TFPrincipale::effacerNotices() { ui->MemoRapport->clear(); }

void TFPrincipale::ajouterNotice(const std::string& ligne)
{
    ui->MemoRapport->appendPlainText(pourLaFenetre(ligne));
}

QString TFPrincipale::pourLaFenetre(const std::string& message) const
{
    return MessagePourLaFenetre(QString::fromUtf8(message), {entreeConfirmee_, tableConfirmee_, sortieConfirmee_});
}
