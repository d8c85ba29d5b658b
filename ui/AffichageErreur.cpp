/*
 * Names the application at start-up and wraps event delivery, so that an exception leaving a
 * handler ends in a modal message box.
 */
#include "AffichageErreur.h"

#include "Analyse.h"

#include <QIcon>
#include <QMessageBox>

#include <exception>

void AfficherErreurParDefaut(QWidget* parent, const QString& message)
{
    // The text goes out and back as UTF-8, so accented letters survive the passage through
    // AvecPointFinal.
    QMessageBox boite(QMessageBox::Critical, QApplication::applicationName(),
                      QString::fromStdString(AvecPointFinal(message.toStdString())), QMessageBox::Ok, parent);
    boite.exec();
}

ApplicationRaremark::ApplicationRaremark(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Raremark");
    setOrganizationName("Raremark"); // where the last folder used is kept
    setApplicationVersion(RAREMARK_VERSION);
    setDesktopFileName("raremark");
    setWindowIcon(QIcon(":/raremark-128.png"));
}

bool ApplicationRaremark::notify(QObject* destinataire, QEvent* evenement)
{
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (const std::exception& e) {
        AfficherErreurParDefaut(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        AfficherErreurParDefaut(activeWindow(), tr("Unexpected error"));
    }
    // Reached once the box is closed: the event whose handler threw counts as handled.
    return true;
}
