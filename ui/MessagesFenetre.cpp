#include "MessagesFenetre.h"

#include <QFileInfo>
#include <QLocale>
#include <QObject>

namespace {

// What the engine says for the command line, and what the window says instead.
struct Remplacement {
    QString ligneDeCommande, fenetre;
};

const QList<Remplacement>& remplacements()
{
    static const QList<Remplacement> liste{
        {QStringLiteral("population table (a CSV file with columns id and pop) given with it"),
         QObject::tr("population table (a CSV file with columns id and pop) chosen with \"Populations\"")},
        {QStringLiteral(" (the table of per-locus values lists the loci kept)"),
         QObject::tr(" (\"Save loci…\" in the window of \"Curves and table\" lists the loci kept)")},
        {QStringLiteral(" (the README's section \"Input files\" describes them)"), QString()},
    };
    return liste;
}

// Every mention of nom after the first: " of nom" and " in nom" go ("line 3 of nom" needs no
// file name once the message has given it), any other becomes "it".
// nom at i is a whole name, not a part of a word or of a longer name.
bool nomEntier(const QString& message, qsizetype i, qsizetype taille)
{
    const auto partieDUnNom = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-'; };
    if (i > 0 && (partieDUnNom(message[i - 1]) || message[i - 1] == u'.' || message[i - 1] == u'/'))
        return false;
    const qsizetype apres = i + taille;
    if (apres >= message.size())
        return true;
    if (message[apres] == u'.')
        return apres + 1 >= message.size() || !partieDUnNom(message[apres + 1]);
    return !partieDUnNom(message[apres]) && message[apres] != u'/';
}

qsizetype chercherNom(const QString& message, const QString& nom, qsizetype depuis)
{
    for (qsizetype i = message.indexOf(nom, depuis); i >= 0; i = message.indexOf(nom, i + 1))
        if (nomEntier(message, i, nom.size()))
            return i;
    return -1;
}

void raccourcirApresLaPremiere(QString& message, const QString& nom)
{
    if (nom.isEmpty())
        return;
    const qsizetype premiere = message.indexOf(nom);
    if (premiere < 0)
        return;
    qsizetype depuis = premiere + nom.size();
    for (qsizetype i = chercherNom(message, nom, depuis); i >= 0; i = chercherNom(message, nom, depuis)) {
        qsizetype debut = i;
        QString par = QObject::tr("it");
        for (const QString& avant : {QStringLiteral(" of "), QStringLiteral(" in ")}) {
            if (i - avant.size() >= depuis && message.mid(i - avant.size(), avant.size()) == avant) {
                debut = i - avant.size();
                par.clear();
            }
        }
        message.replace(debut, i + nom.size() - debut, par);
        depuis = debut + par.size();
    }
}

} // namespace

QString MessagePourLaFenetre(QString message, const QStringList& chemins)
{
    for (const Remplacement& r : remplacements())
        message.replace(r.ligneDeCommande, r.fenetre);
    for (const QString& chemin : chemins) {
        raccourcirApresLaPremiere(message, chemin);
        raccourcirApresLaPremiere(message, QFileInfo(chemin).fileName());
    }
    return message;
}

QString EnMilliers(qint64 nombre)
{
    QLocale langue;
    if (langue.language() == QLocale::C)
        langue = QLocale(QLocale::English, QLocale::UnitedStates);
    langue.setNumberOptions(langue.numberOptions() & ~QLocale::OmitGroupSeparator);
    return langue.toString(nombre);
}
