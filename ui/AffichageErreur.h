#pragma once
// The application object and its display of errors that no command handled.

#include <QApplication>

class QWidget;

// Shows message in a modal box with the error icon, one OK button and the application's title as
// caption, with a full stop added after a last character that sorts after it.
void AfficherErreurParDefaut(QWidget* parent, const QString& message);

// Catches any error that escapes an event handler and shows it with AfficherErreurParDefaut, so
// no exception ever unwinds through Qt's event loop and the window goes on working.
class ApplicationRaremark : public QApplication {
public:
    ApplicationRaremark(int& argc, char** argv);
    bool notify(QObject* destinataire, QEvent* evenement) override;
};
