// The engine as the Python module raremark._moteur: the rarefaction command, its tables as NumPy
// columns, the report, the summary and the comparisons. raremark/__init__.py makes pandas data
// frames of them.

#include "CommandeComparaisons.h"
#include "CommandeEcriture.h"
#include "CommandeRarefaction.h"
#include "CommandeResume.h"
#include "Parallele.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace py = pybind11;

namespace {

class EEntreeRefusee : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command's error as Python receives it: InputError's arguments are the message, the kind's
// name ("data_refused" ...), the file, the line and the column (0 when it is about none), which
// raremark/__init__.py sets as attributes.
class EErreurCommande : public std::exception {
public:
    explicit EErreurCommande(ErreurCommande e) : erreur(std::move(e)) {}
    const char* what() const noexcept override { return erreur.message.c_str(); }
    ErreurCommande erreur;
};

// Raises the error of an outcome, a stop asked by Ctrl+C as KeyboardInterrupt.
template <typename Resultats>
void leverErreur(const Issue<Resultats>& issue)
{
    if (!issue.erreur)
        return;
    if (issue.erreur->genre == GenreErreur::Annulee) {
        if (PyErr_Occurred() == nullptr)
            PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
    throw EErreurCommande(*issue.erreur);
}

// Ctrl+C while the GIL is released: the engine asks now and then whether to go on, and a signal
// that Python has noted stops it (the KeyboardInterrupt is raised once it has stopped).
bool continuer(double)
{
    py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() == 0;
}

// The engine's threads for one call (fils, checked by the Python side: 1 .. PlusDeFils, 0 for
// every core), back to every core afterwards. The count is the engine's own setting: the figures
// are the same whatever it is.
class FilsDeLAppel {
public:
    explicit FilsDeLAppel(std::size_t fils) { FixerFils(fils); }
    ~FilsDeLAppel() { FixerFils(0); }
    FilsDeLAppel(const FilsDeLAppel&) = delete;
    FilsDeLAppel& operator=(const FilsDeLAppel&) = delete;
};

py::list colonnes(const Tableau& t)
{
    py::list l;
    for (const Colonne& c : t) {
        py::object valeurs;
        switch (c.genre) {
        case Colonne::Genre::Entier:
            valeurs = py::array_t<std::int64_t>(static_cast<py::ssize_t>(c.entiers.size()), c.entiers.data());
            // Whole numbers with empty fields: a NumPy masked array, masked where the field is empty.
            if (!c.vides.empty()) {
                py::array_t<bool> masque(static_cast<py::ssize_t>(c.vides.size()));
                auto m = masque.mutable_unchecked<1>();
                for (std::size_t k = 0; k < c.vides.size(); ++k)
                    m(static_cast<py::ssize_t>(k)) = c.vides[k] != 0;
                valeurs = py::module_::import("numpy.ma").attr("MaskedArray")(valeurs, py::arg("mask") = masque);
            }
            break;
        case Colonne::Genre::Reel: valeurs = py::array_t<double>(static_cast<py::ssize_t>(c.reels.size()), c.reels.data()); break;
        case Colonne::Genre::Texte: valeurs = py::cast(c.textes); break;
        }
        l.append(py::make_tuple(c.nom, valeurs));
    }
    return l;
}

py::capsule capsuleDe(std::shared_ptr<DonneesAnalyse> donnees)
{
    return py::capsule(new std::shared_ptr<DonneesAnalyse>(std::move(donnees)), [](void* p) {
        delete static_cast<std::shared_ptr<DonneesAnalyse>*>(p);
    });
}

// What the summary and the group test start from, kept with the result as long as it lives: the
// data set, its table (or whole curves) at n and a matrix's tallies of every locus.
struct Analyse {
    std::shared_ptr<DonneesAnalyse> donnees;
    std::shared_ptr<const Courbes> courbes;
    std::shared_ptr<const DecompteMatrice> matrice;
};

template <typename T>
py::capsule capsule(T valeur)
{
    return py::capsule(new T(std::move(valeur)), [](void* p) { delete static_cast<T*>(p); });
}

template <typename T>
const T& contenu(const py::capsule& c)
{
    return *static_cast<const T*>(c.get_pointer());
}

// The outcome as Python sees it: the tables as (name, column) pairs, the notices, the data set for
// the report. Raises InputError, or KeyboardInterrupt when the user stopped the computation.
py::dict resultat(IssueRarefaction&& r)
{
    if (r.erreur && r.erreur->genre == GenreErreur::Annulee) {
        if (PyErr_Occurred() == nullptr)
            PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
    if (r.erreur)
        throw EErreurCommande(*r.erreur);
    ResultatRarefaction& res = r.resultats;
    py::dict d;
    d["table"] = colonnes(res.table);
    d["curve"] = colonnes(res.courbe);
    d["loci"] = colonnes(res.loci);
    d["kept"] = colonnes(res.conservation);
    d["notices"] = r.notices;
    d["n"] = res.donnees->Rarefaction;
    d["analyse"] = capsule(Analyse{res.donnees, res.courbes, res.matrice});
    d["donnees"] = capsuleDe(std::move(res.donnees));
    return d;
}

py::dict rarefierFichier(const std::string& chemin, std::int32_t n, const std::string& populations, bool courbes, std::size_t fils)
{
    IssueRarefaction r;
    {
        py::gil_scoped_release sansGil;
        const FilsDeLAppel f(fils);
        r = CommandeRarefaction(chemin, n, continuer, populations, courbes);
    }
    return resultat(std::move(r));
}

template <typename T>
IssueRarefaction rarefier(const py::array& a, const ScoresEnMemoire& s, std::int32_t n, bool courbes)
{
    return CommandeRarefaction(static_cast<const T*>(a.data()), s, n, continuer, courbes);
}

py::dict rarefierScores(const py::array& scores, std::vector<std::int32_t> population, std::vector<std::string> nomsPop,
                        std::vector<std::string> nomsLoci, std::int32_t n, const std::string& nom, std::vector<std::string> notices,
                        bool courbes, std::size_t fils)
{
    if (scores.ndim() != 2)
        throw EEntreeRefusee("The scores must be a 2-D array (individuals x loci), not " + std::to_string(scores.ndim()) + "-D");
    ScoresEnMemoire s;
    s.individus = static_cast<std::size_t>(scores.shape(0));
    s.loci = static_cast<std::size_t>(scores.shape(1));
    s.pasIndividu = scores.strides(0) / scores.itemsize();
    s.pasLocus = scores.strides(1) / scores.itemsize();
    s.population = std::move(population);
    s.nomsPop = std::move(nomsPop);
    s.nomsLoci = std::move(nomsLoci);
    s.nom = nom;
    s.notices = std::move(notices);
    const char genre = scores.dtype().kind();
    const auto taille = scores.itemsize();
    const auto rarefierDuType = [&]() -> IssueRarefaction {
        if (genre == 'f' && taille == 8)
            return rarefier<double>(scores, s, n, courbes);
        if (genre == 'f' && taille == 4)
            return rarefier<float>(scores, s, n, courbes);
        if (genre == 'i' && taille == 1)
            return rarefier<std::int8_t>(scores, s, n, courbes);
        if (genre == 'i' && taille == 2)
            return rarefier<std::int16_t>(scores, s, n, courbes);
        if (genre == 'i' && taille == 4)
            return rarefier<std::int32_t>(scores, s, n, courbes);
        if (genre == 'i' && taille == 8)
            return rarefier<std::int64_t>(scores, s, n, courbes);
        if (genre == 'b' && taille == 1)
            return rarefier<bool>(scores, s, n, courbes);
        if (genre == 'u' && taille == 1)
            return rarefier<std::uint8_t>(scores, s, n, courbes);
        if (genre == 'u' && taille == 2)
            return rarefier<std::uint16_t>(scores, s, n, courbes);
        if (genre == 'u' && taille == 4)
            return rarefier<std::uint32_t>(scores, s, n, courbes);
        if (genre == 'u' && taille == 8)
            return rarefier<std::uint64_t>(scores, s, n, courbes);
        throw EEntreeRefusee("The scores of " + nom + " must be numbers (0, 1, NaN for missing), not of NumPy kind '" +
                             std::string(1, genre) + "' of " + std::to_string(taille) + " bytes.");
    };
    IssueRarefaction r;
    {
        py::gil_scoped_release sansGil;
        const FilsDeLAppel f(fils);
        r = rarefierDuType();
    }
    return resultat(std::move(r));
}

// A data set as plain values for pickle, and back: the input group, which is all that the report's
// run reads (the result group is made by each run). The counts go cell by cell with their missing
// scores, so the data set rebuilt numbers its slots afresh: slots only index each population's
// distinct (count, missing) pairs, and the report reads every cell through them, in locus order.
// Names and notices as bytes: pickle keeps them whatever their encoding.
py::list octets(const std::vector<std::string>& textes)
{
    py::list l;
    for (const std::string& t : textes)
        l.append(py::bytes(t));
    return l;
}

std::vector<std::string> textes(const py::handle& liste)
{
    std::vector<std::string> v;
    for (const py::handle& t : liste)
        v.push_back(t.cast<std::string>());
    return v;
}

py::dict donneesEnValeurs(const py::capsule& capsule)
{
    const DonneesAnalyse& d = **static_cast<std::shared_ptr<DonneesAnalyse>*>(capsule.get_pointer());
    const Itens4& e = d.Effectifs;
    py::array_t<std::int32_t> comptes({e.lignes(), e.colonnes()});
    py::array_t<std::int32_t> manquants({e.lignes(), e.colonnes()});
    auto c = comptes.mutable_unchecked<2>();
    auto m = manquants.mutable_unchecked<2>();
    for (std::size_t i = 0; i < e.lignes(); ++i)
        for (std::size_t j = 0; j < e.colonnes(); ++j) {
            c(i, j) = e(i, j);
            m(i, j) = e.manquants(i, j);
        }
    py::dict v;
    v["FichierEntree"] = py::bytes(d.FichierEntree);
    v["RarefactionChoisie"] = d.RarefactionChoisie;
    v["NbLoci"] = d.NbLoci;
    v["NbPop"] = d.NbPop;
    v["Rarefaction"] = d.Rarefaction;
    v["EffPop"] = d.EffPop;
    v["comptes"] = comptes;
    v["manquants"] = manquants;
    v["NomsPop"] = octets(d.NomsPop);
    v["NomsLoci"] = octets(d.NomsLoci);
    v["NumerosLoci"] = d.NumerosLoci;
    v["NoticesLecture"] = octets(d.NoticesLecture);
    v["NbLociLaisses"] = d.NbLociLaisses;
    v["NbManquants"] = d.NbManquants;
    v["PremierManquant"] = py::bytes(d.PremierManquant);
    return v;
}

py::capsule donneesDeValeurs(const py::dict& v)
{
    auto d = std::make_shared<DonneesAnalyse>();
    d->FichierEntree = v["FichierEntree"].cast<std::string>();
    d->RarefactionChoisie = v["RarefactionChoisie"].cast<std::int32_t>();
    d->NbLoci = v["NbLoci"].cast<std::int32_t>();
    d->NbPop = v["NbPop"].cast<std::int32_t>();
    d->Rarefaction = v["Rarefaction"].cast<std::int32_t>();
    d->EffPop = v["EffPop"].cast<std::vector<double>>();
    const auto comptes = v["comptes"].cast<py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>>();
    const auto manquants = v["manquants"].cast<py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>>();
    if (comptes.ndim() != 2 || manquants.ndim() != 2 || comptes.shape(0) != manquants.shape(0) ||
        comptes.shape(1) != manquants.shape(1))
        throw EEntreeRefusee("The pickled result is damaged: its counts and missing scores differ in shape");
    const auto c = comptes.unchecked<2>();
    const auto m = manquants.unchecked<2>();
    const auto lignes = static_cast<std::size_t>(comptes.shape(0));
    const auto colonnes = static_cast<std::size_t>(comptes.shape(1));
    d->Effectifs.redimensionner(lignes, colonnes);
    for (std::size_t j = 0; j < colonnes; ++j)
        for (std::size_t i = 0; i < lignes; ++i)
            if (c(i, j) != 0 || m(i, j) != 0)
                d->Effectifs.affecter(i, j, c(i, j), m(i, j));
    d->NomsPop = textes(v["NomsPop"]);
    d->NomsLoci = textes(v["NomsLoci"]);
    d->NumerosLoci = v["NumerosLoci"].cast<std::vector<std::int32_t>>();
    d->NoticesLecture = textes(v["NoticesLecture"]);
    d->NbLociLaisses = v["NbLociLaisses"].cast<std::int32_t>();
    d->NbManquants = v["NbManquants"].cast<std::int64_t>();
    d->PremierManquant = v["PremierManquant"].cast<std::string>();
    return capsuleDe(std::move(d));
}

void ecrireRapport(const py::capsule& donnees, const std::string& chemin, std::size_t fils)
{
    // The GIL stays held: two threads writing the report of one result would share its data set.
    auto& d = *static_cast<std::shared_ptr<DonneesAnalyse>*>(donnees.get_pointer());
    const FilsDeLAppel f(fils);
    const Issue<Ecrit> issue = CommandeEcritureRapport(*d, chemin);
    if (issue.erreur)
        throw EErreurCommande(*issue.erreur);
}

// The summary's table and its descriptors (for its text), at the result's n.
py::tuple resume(const py::capsule& analyse)
{
    const Analyse& a = contenu<Analyse>(analyse);
    Issue<ResultatResume> r;
    {
        py::gil_scoped_release sansGil;
        r = CommandeResume(*a.donnees, *a.courbes, a.matrice.get());
    }
    leverErreur(r);
    return py::make_tuple(colonnes(r.resultats.tableau), capsule(std::move(r.resultats.descripteurs)));
}

std::string texteResume(const py::capsule& descripteurs, const std::string& format, int decimales)
{
    FormatResume f = FormatResume::Markdown;
    if (format == "latex")
        f = FormatResume::Latex;
    else if (format == "csv")
        f = FormatResume::Csv;
    const Issue<std::string> texte = CommandeTexteResume(contenu<Descripteurs>(descripteurs), f, decimales);
    leverErreur(texte);
    return texte.resultats;
}

py::list paires(const py::capsule& donnees, std::size_t fils)
{
    const DonneesAnalyse& d = **static_cast<std::shared_ptr<DonneesAnalyse>*>(donnees.get_pointer());
    Issue<ResultatPaires> r;
    {
        py::gil_scoped_release sansGil;
        const FilsDeLAppel f(fils);
        r = CommandePaires(d, continuer);
    }
    leverErreur(r);
    return colonnes(r.resultats.tableau);
}

// The groups from a table file at chemin, or, with no path, population by population from memory.
py::dict groupes(const py::capsule& analyse, const std::string& chemin, std::vector<std::string> populations,
                 std::vector<std::string> groupesDe, const std::string& nom, std::uint64_t graine, std::int64_t tirages,
                 std::size_t fils)
{
    const Analyse& a = contenu<Analyse>(analyse);
    const SourceGroupes source = chemin.empty() ? SourceGroupes::EnMemoire(std::move(populations), std::move(groupesDe), nom)
                                                : SourceGroupes::Fichier(chemin);
    OptionsTestGroupes options;
    options.graine = graine;
    options.tirages = tirages;
    Issue<ResultatGroupes> r;
    {
        py::gil_scoped_release sansGil;
        const FilsDeLAppel f(fils);
        r = CommandeGroupes(*a.donnees, *a.courbes, source, options, continuer);
    }
    leverErreur(r);
    py::dict d;
    d["test"] = colonnes(r.resultats.tableauTest);
    d["curve"] = colonnes(r.resultats.tableauCourbe);
    d["notices"] = r.notices;
    return d;
}

} // namespace

PYBIND11_MODULE(_moteur, m)
{
    m.doc() = "Raremark's engine: rarefaction of dominant-marker data (see the raremark package).";
    static py::exception<EEntreeRefusee> erreur(m, "InputError", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const EEntreeRefusee& e) {
            PyErr_SetString(erreur.ptr(), e.what());
        } catch (const EErreurCommande& e) {
            const ErreurCommande& c = e.erreur;
            const py::tuple arguments = py::make_tuple(c.message, NomDuGenre(c.genre), c.chemin, c.ligne, c.colonne);
            PyErr_SetObject(erreur.ptr(), arguments.ptr());
        }
    });
    m.attr("PLUS_DE_FILS") = PlusDeFils;
    m.def("rarefier_fichier", &rarefierFichier, py::arg("chemin"), py::arg("n"), py::arg("populations") = "", py::arg("courbes") = true,
          py::arg("fils") = 0);
    m.def("rarefier_scores", &rarefierScores, py::arg("scores"), py::arg("population"), py::arg("noms_pop"), py::arg("noms_loci"),
          py::arg("n"), py::arg("nom"), py::arg("notices") = std::vector<std::string>{}, py::arg("courbes") = true, py::arg("fils") = 0);
    m.def("ecrire_rapport", &ecrireRapport, py::arg("donnees"), py::arg("chemin"), py::arg("fils") = 0);
    m.def("donnees_en_valeurs", &donneesEnValeurs, py::arg("donnees"));
    m.def("donnees_de_valeurs", &donneesDeValeurs, py::arg("valeurs"));
    m.def("resume", &resume, py::arg("analyse"));
    m.def("texte_resume", &texteResume, py::arg("descripteurs"), py::arg("format"), py::arg("decimales") = 3);
    m.def("paires", &paires, py::arg("donnees"), py::arg("fils") = 0);
    m.def("groupes", &groupes, py::arg("analyse"), py::arg("chemin"), py::arg("populations"), py::arg("groupes"),
          py::arg("nom") = "groups", py::arg("graine") = 1, py::arg("tirages") = 99999, py::arg("fils") = 0);
}
