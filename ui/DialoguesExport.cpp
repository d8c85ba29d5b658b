/*
 * Builds two modal dialogs, runs each with exec() and turns the outcome into an optional: a value
 * once accepted, nothing once cancelled. No state is kept between calls, so a caller that wants
 * its last answer proposed again must store it and pass it back in.
 */
#include "DialoguesExport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

std::optional<QString> DialogueEnregistrement(QWidget* parent, const QString& titre, const QString& filtres,
                                              const QString& propose)
{
    QFileDialog dialogue(parent, titre);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setNameFilters(filtres.split(QStringLiteral(";;")));
    // A name that carries a folder also opens the dialog in that folder.
    dialogue.selectFile(propose);
    // An empty selection counts as a cancel, so constFirst() below has an element to return.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialogue.selectedFiles().constFirst()).absoluteFilePath();
}

std::optional<TailleGraphiqueExporte> DialogueTailleExport(QWidget* parent, const TailleGraphiqueExporte& propose)
{
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("dialogueTailleExport"));
    dialogue.setWindowTitle(QObject::tr("Plot size"));
    // The range is set before the value because setValue clamps to the range in force: a proposed
    // 2 starts at 4. The dialog is the parent of the field and destroys it.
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
    // Must precede setValue: a QSpinBox stops at 99 by default, which would cut a proposed 300 to
    // 99.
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
    return TailleGraphiqueExporte{largeur->value(), hauteur->value(), resolution->value()};
}
