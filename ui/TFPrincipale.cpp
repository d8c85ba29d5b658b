#include "TFPrincipale.h"
#include "ui_FPrincipale.h"

#include "AffichageErreur.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QMessageBox>
#include <QScreen>

#include <exception>

namespace {

std::optional<QString> dialogueFichier(QWidget* parent, const QString& precedent, QFileDialog::AcceptMode mode)
{
    QFileDialog dialogue(parent);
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

// A label sized to its text, centred where its box was centred.
void ajusterAutourDuCentre(QLabel* label)
{
    const int centre = label->geometry().center().x();
    label->adjustSize();
    label->move(centre - label->width() / 2, label->y());
}

} // namespace

TFPrincipale::TFPrincipale(DonneesAnalyse& donnees, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFPrincipale>()), donnees_(donnees),
      choisirEntree_([](QWidget* p, const QString& c) { return dialogueFichier(p, c, QFileDialog::AcceptOpen); }),
      choisirSortie_([](QWidget* p, const QString& c) { return dialogueFichier(p, c, QFileDialog::AcceptSave); })
{
    // The window's font, 8 points; the platform's sans-serif stands in where it is missing.
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setStyleHint(QFont::SansSerif);
    police.setPointSize(8);
    setFont(police);

    ui->setupUi(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);

    for (QLabel* label : {ui->Label4, ui->Label5, ui->Label6})
        ajusterAutourDuCentre(label);
    ui->LabelInput->adjustSize();
    ui->LabelOUtput->adjustSize();

    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFPrincipale::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFPrincipale::BitBtn2Click);
    connect(ui->BitBtnAnalyse, &QPushButton::clicked, this, &TFPrincipale::BitBtnAnalyseClick);

    ui->BitBtnAnalyse->setFocus();
    if (const QScreen* ecran = screen())
        move(ecran->availableGeometry().center() - rect().center());
}

TFPrincipale::~TFPrincipale() = default;

void TFPrincipale::remplacerDialogues(ChoixFichier entree, ChoixFichier sortie)
{
    choisirEntree_ = std::move(entree);
    choisirSortie_ = std::move(sortie);
}

void TFPrincipale::BitBtn1Click()
{
    choisirFichier(choisirEntree_, entreeConfirmee_, donnees_.FichierEntree, ui->LabelInput);
}

void TFPrincipale::BitBtn2Click()
{
    choisirFichier(choisirSortie_, sortieConfirmee_, donnees_.FichierSortie, ui->LabelOUtput);
}

// Runs a file dialog; a confirmed path goes into the data set's field and the label, and is the
// one the dialog opens on next time. Cancelling changes nothing.
void TFPrincipale::choisirFichier(const ChoixFichier& dialogue, QString& confirme, std::string& champ, QLabel* label)
{
    const std::optional<QString> chemin = dialogue(this, confirme);
    if (!chemin)
        return;
    confirme = *chemin;
    champ = cheminSysteme(*chemin);
    label->setText(*chemin);
    label->adjustSize();
}

void TFPrincipale::BitBtnAnalyseClick()
{
    // Whatever the analysis could not handle is shown here; nothing unwinds into Qt.
    try {
        CommandeAnalyse(donnees_, *this);
    } catch (const std::exception& e) {
        AfficherErreurParDefaut(this, QString::fromUtf8(e.what()));
    }
}

void TFPrincipale::MessageErreur(const std::string& message)
{
    QMessageBox boite(QMessageBox::Critical, tr("Error"), QString::fromUtf8(message), QMessageBox::Ok, this);
    boite.exec();
}

void TFPrincipale::EffacerNotices() { ui->MemoRapport->clear(); }

void TFPrincipale::AjouterNotice(const std::string& ligne)
{
    ui->MemoRapport->appendPlainText(QString::fromUtf8(ligne));
}
