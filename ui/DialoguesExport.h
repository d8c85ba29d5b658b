#pragma once
// The dialogs of an export from the results window: the file to write, and the size of a plot.
// The window calls them through replaceable functions, which tests answer in their place.

#include <QString>

#include <optional>

class QWidget;

// The size of an exported plot on paper, and the resolution of a PNG image.
struct TailleGraphiqueExporte {
    double largeurCm = 17;
    double hauteurCm = 11;
    int pointsParPouce = 300;
};

// The save dialog: titre, its file-type filters (separated by ";;") and the name proposed; the
// absolute path chosen, or nothing when the user cancels.
std::optional<QString> DialogueEnregistrement(QWidget* parent, const QString& titre, const QString& filtres,
                                              const QString& propose);
// The size on paper of a plot to export, and the resolution of a PNG image, starting from propose;
// nothing when the user cancels.
std::optional<TailleGraphiqueExporte> DialogueTailleExport(QWidget* parent, const TailleGraphiqueExporte& propose);
