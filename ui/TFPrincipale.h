#pragma once
// The main window: choose the data file and the report file, run the analysis, read its notices.

#include "Analyse.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace Ui {
class TFPrincipale;
}

class TFPrincipale : public QWidget, public ServicesAnalyse {
    Q_OBJECT

public:
    // Asks the user for a file, the dialog pre-filled with the path last confirmed in it; the full
    // path chosen, or nothing when the user cancels.
    using ChoixFichier = std::function<std::optional<QString>(QWidget* parent, const QString& precedent)>;

    explicit TFPrincipale(DonneesAnalyse& donnees, QWidget* parent = nullptr);
    ~TFPrincipale() override;

    // Lets tests answer the two file dialogs.
    void remplacerDialogues(ChoixFichier entree, ChoixFichier sortie);

    // What the analysis shows the user.
    void MessageErreur(const std::string& message) override;
    void EffacerNotices() override;
    void AjouterNotice(const std::string& ligne) override;

private slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtnAnalyseClick();

private:
    void choisirFichier(const ChoixFichier& dialogue, QString& confirme, std::string& champ, QLabel* label);

    std::unique_ptr<Ui::TFPrincipale> ui;
    DonneesAnalyse& donnees_;
    ChoixFichier choisirEntree_;
    ChoixFichier choisirSortie_;
    QString entreeConfirmee_;
    QString sortieConfirmee_;
};
