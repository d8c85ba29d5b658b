/*
 * Translates the engine's exceptions into the error record a front end receives, and gives each
 * kind of error its name as data. ErreurDe raises the exception again to sort it by type, and
 * copies what that type carries: path, line, column, error number or signal. Its messages and
 * those of Refus both pass through AvecPointFinal.
 */
#include "Issue.h"

#include "Courbes.h"
#include "Erreurs.h"
#include "Source.h"

#include <new>

const char* NomDuGenre(GenreErreur genre)
{
    switch (genre) {
    case GenreErreur::CheminManquant: return "path_missing";
    case GenreErreur::EntreeIntrouvable: return "input_not_found";
    case GenreErreur::SortieRefusee: return "output_refused";
    case GenreErreur::DonneesRefusees: return "data_refused";
    case GenreErreur::EntreeSortie: return "input_output";
    case GenreErreur::Memoire: return "memory";
    case GenreErreur::Annulee: return "cancelled";
    case GenreErreur::Interrompue: return "interrupted";
    case GenreErreur::CsvManquants: return "csv_missing";
    // Autre shares the return below. With no default label, a compiler that checks switches over
    // enums can point out a new kind left without a name.
    case GenreErreur::Autre: break;
    }
    return "other";
}

ErreurCommande Refus(GenreErreur genre, const std::string& message, const std::string& chemin)
{
    ErreurCommande e;
    e.genre = genre;
    e.message = AvecPointFinal(message);
    e.chemin = chemin;
    return e;
}

ErreurCommande ErreurDe(std::exception_ptr exception, const std::string& entree)
{
    ErreurCommande e;
    e.origine = exception;
    try {
        // Handlers are tried in order, so a derived type must stand before its base: placed first,
        // the std::exception handler would also take std::bad_alloc.
        std::rethrow_exception(exception);
    } catch (const EAnnule& x) {
        e.genre = GenreErreur::Annulee;
        e.message = x.what();
    } catch (const EFichierEntreeEronne&) {
        // The reader only knows that the open failed: the path says whether it is missing, a
        // folder or unreadable.
        e.genre = GenreErreur::EntreeIntrouvable;
        e.chemin = entree;
        const std::string probleme = ProblemeDEntree(entree);
        // When the path shows no problem, a general sentence is used, so the message is not left
        // empty.
        e.message = probleme.empty() ? "The input file \"" + TexteAffichable(entree) + "\" cannot be opened" : probleme;
    } catch (const EInterrompu& x) {
        e.genre = GenreErreur::Interrompue;
        e.signal = x.signal();
        e.message = x.what();
    } catch (const ECsvManquants& x) {
        e.genre = GenreErreur::CsvManquants;
        e.chemin = x.rapport();
        e.manquants = x.manquants();
        e.code = x.code();
        e.signal = x.signal();
        e.message = x.what();
    } catch (const EDonneesRefusees& x) {
        e.genre = GenreErreur::DonneesRefusees;
        e.chemin = x.chemin();
        e.ligne = x.ligne();
        e.colonne = x.colonne();
        e.message = x.what();
    } catch (const EEntreeSortie& x) {
        e.genre = GenreErreur::EntreeSortie;
        e.chemin = x.chemin();
        e.code = x.code();
        e.message = x.what();
    } catch (const EMemoire& x) {
        e.genre = GenreErreur::Memoire;
        e.message = x.what();
    } catch (const std::bad_alloc&) {
        e.genre = GenreErreur::Memoire;
        e.chemin = entree;
        e.message = "Not enough memory to read the data file " + TexteAffichable(entree);
    } catch (const std::exception& x) {
        // The kind keeps its default, Autre.
        e.message = x.what();
    }
    e.message = AvecPointFinal(e.message);
    return e;
}

std::string AvecPointFinal(const std::string& message)
{
    // Bytes are compared: "d" (100) is above "." (46) and gets a full stop, ")" (41) is below and
    // gets none. Without the casts, where char is signed, the last byte of a non-ASCII UTF-8
    // character would be negative and get none either.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}
