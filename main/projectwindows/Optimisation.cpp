/*
 * Lists the tracks of a project that have no regions, lets the user tick them, and makes a copy
 * with those tracks deactivated and, on request, undo data and backups removed. charger starts
 * loading, which reads and measures on a worker; appliquer then publishes the result through the
 * setters, whose signals tell listeners what changed. optimisation gathers the ticked rows and the
 * options, asks for confirmation and hands the change to FluxCopie::executer. Work done off the
 * main thread gets captured values and static functions only, so the members need no lock.
 */
#include "Optimisation.h"

#include "FluxCopie.h"

#include "project/LogicWindowSourceAX.h"
#include "texts/Texts.h"

#include "desktop/Alerts.h"

#include "core/FileSize.h"
#include "core/OffMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <QPointer>

#include <cmath>
#include <set>

namespace vl {

Optimisation::Optimisation() : Optimisation(Services{}) {}

Optimisation::Optimisation(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // ouvrir and prendreProjetOuvert call projetOuvert without a test, so it must be filled here.
    // choisir and renommer may stay empty and are tested where they are used.
    if (!m_services.projetOuvert) m_services.projetOuvert = [] { return ProjetLogic::projetOuvert(); };
}

Optimisation::~Optimisation() = default;

const std::vector<Optimisation::Filtre>& Optimisation::filtres() {
    static const std::vector<Filtre> allFilters{Filtre::instruments, Filtre::audio, Filtre::toutes,
                                                Filtre::cochees};
    return allFilters;
}

QString Optimisation::rawValue(Filtre f) {
    switch (f) {
    case Filtre::instruments:
        return QStringLiteral("instruments");
    case Filtre::audio:
        return QStringLiteral("audio");
    case Filtre::toutes:
        return QStringLiteral("toutes");
    case Filtre::cochees:
        return QStringLiteral("cochees");
    }
    return {};
}

QString Optimisation::titre(Filtre f) {
    switch (f) {
    case Filtre::instruments:
        return vl::tr("Instrument tracks without regions");
    case Filtre::audio:
        return vl::tr("Audio tracks without regions");
    case Filtre::toutes:
        return vl::tr("All tracks without regions");
    case Filtre::cochees:
        return vl::tr("Ticked");
    }
    return {};
}

std::vector<Optimisation::Ligne> Optimisation::candidats(const ProjetLogic::Lecture& lecture) {
    // Strips in use are gathered in a first full pass, because a later track may be the one that
    // uses a strip. If track 2 has no region but shares strip 5 with track 9, which has three,
    // deactivating the strip would also act on track 9, so track 2 is not listed.
    std::set<qint64> utilisees;
    for (const auto& p : lecture.pistes)
        if (p.regions > 0 && p.trancheId >= 0) utilisees.insert(p.trancheId);

    std::vector<Ligne> lignes;
    std::set<qint64> donnees;
    for (const auto& p : lecture.pistes) {
        if (p.regions != 0 || p.desactivee || p.trancheId < 0) continue;
        if (p.typeTranche != trancheInstrument && p.typeTranche != trancheAudio) continue;
        // insert answers false for a strip that already has a row: of two empty tracks on one
        // strip, only the first in track order is listed.
        if (utilisees.contains(p.trancheId) || !donnees.insert(p.trancheId).second) continue;
        Ligne l;
        l.id = p.numero;
        l.nom = p.nom;
        l.tranche = p.trancheId;
        l.type = p.typeTranche;
        // Audio strips start unticked and have to be chosen by hand.
        l.coche = p.typeTranche == trancheInstrument;
        // The detail goes from the most to the least precise: instrument and sound, sound alone,
        // instrument alone, then a general text.
        if (!p.titreSine.isEmpty())
            l.detail = p.instrument.isEmpty() ? p.titreSine : vl::tr("%@: %@", p.instrument, p.titreSine);
        else if (!p.instrument.isEmpty())
            l.detail = p.instrument;
        else
            l.detail = p.typeTranche == trancheAudio ? vl::tr("Audio track") : QStringLiteral("—");
        lignes.push_back(std::move(l));
    }
    return lignes;
}

qint64 Optimisation::taille(const QString& chemin) {
    const QFileInfo info(chemin);
    // A link counts as nothing, so what it points to does not add to the package's weight. A
    // missing path also gives 0, which lets mesurer ask for folders a package may lack.
    if (info.isSymLink() || !info.exists()) return 0;
    if (!info.isDir()) return allocatedSize(chemin);
    qint64 somme = 0;
    QDirIterator it(chemin, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        somme += allocatedSize(it.next());
    return somme;
}

std::vector<Optimisation::Poids> Optimisation::mesurer(const QString& paquet) {
    const QDir racine(paquet);
    QStringList alternatives;
    const QDir dossier(racine.filePath(QStringLiteral("Alternatives")));
    for (const QString& nom :
         dossier.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (!nom.startsWith(u'.')) alternatives << dossier.filePath(nom);
    // Adds up one element over the alternatives: with 40 MB of undo data in one and 60 MB in
    // another, the row shows 100 MB.
    auto somme = [&](const char* element) {
        qint64 total = 0;
        for (const QString& a : alternatives)
            total += taille(QDir(a).filePath(QString::fromUtf8(element)));
        return total;
    };

    std::vector<Poids> rows;
    // The first text is the row's id, by which gainCopie finds it again, and the last value marks
    // what can be cleaned, which enEvidence needs. This row and the next three are added even at 0
    // bytes.
    rows.push_back({vl::tr("Undo history"), somme("Undo Data.nosync"),
                    vl::tr("Logic rebuilds it; emptying it makes saving and opening faster"), true});
    rows.push_back({vl::tr("Project file backups"), somme("Project File Backups"),
                    vl::tr("older versions of the project (File › Revert to)"), true});
    rows.push_back({vl::tr("Autosave"), somme("Autosave"), vl::tr("never copied"), true});
    rows.push_back(
        {vl::tr("Project data"), somme("ProjectData"),
         vl::trCount("%ld alternative(s)", qint64(alternatives.size()), qint64(alternatives.size())), false});
    // The package's folders, by what they hold in the UI language.
    struct Dossier {
        const char* chemin;
        QString titre;
        const char* note;
    };
    const Dossier folders[] = {
        {"Media/Audio Files", vl::tr("Audio files"), "audio recordings and imports"},
        {"Audio Files", vl::tr("Audio files"), "audio recordings and imports"},
        {"Media/Freeze Files.nosync", vl::tr("Freeze files"), "frozen tracks: keep them"},
        {"Freeze Files.nosync", vl::tr("Freeze files"), "frozen tracks: keep them"},
        {"Media/Bounces", vl::tr("Bounces"), "mixes bounced from the project"},
        {"Bounces", vl::tr("Bounces"), "mixes bounced from the project"},
        {"Media/Movie Files", vl::tr("Movie files"), "video"},
        {"Resources", vl::tr("Resources"), "project resources"},
    };
    for (const Dossier& d : folders) {
        // Folders are looked for both inside and outside “Media”; only those that take up space
        // get a row.
        if (const qint64 octets = taille(racine.filePath(QString::fromUtf8(d.chemin))); octets > 0)
            rows.push_back({d.titre, octets, vl::tr(d.note), false});
    }
    // Measured over the whole package rather than summed from the rows, so it also covers what no
    // row names.
    rows.push_back({vl::tr("Whole project"), taille(paquet), QString(), false});
    return rows;
}

qint64 Optimisation::gainCopie(const std::vector<Poids>& poids, bool viderAnnulation, bool sansSauvegardes) {
    // Rows are recognised by their translated titles, so these texts must stay the same as in
    // mesurer. Autosave counts whatever the options are, since copies leave it out. With 300 MB of
    // undo history, 200 MB of backups, 10 MB of autosave and only the first option on, the gain is
    // 310 MB.
    const QString cancellation = vl::tr("Undo history"), backups = vl::tr("Project file backups"),
                  autosave = vl::tr("Autosave");
    qint64 gain = 0;
    for (const Poids& p : poids)
        if ((viderAnnulation && p.id == cancellation) || (sansSauvegardes && p.id == backups) ||
            p.id == autosave)
            gain += p.octets;
    return gain;
}

} // namespace vl

namespace vl {

QString Optimisation::texteTaille(qint64 octets) {
    if (octets == 0)
        return L(QStringLiteral("Zero KB"), QStringLiteral("Zéro Ko"), QStringLiteral("Cero KB"));
    const bool virgule =
        L(QStringLiteral("."), QStringLiteral(","), QStringLiteral(",")) == QLatin1String(",");
    const qint64 absolu = octets < 0 ? -octets : octets;
    if (absolu < 1000) {
        if (absolu == 1)
            return L(QStringLiteral("%1 byte"), QStringLiteral("%1 octet"), QStringLiteral("%1 byte"))
                .arg(octets);
        return L(QStringLiteral("%1 bytes"), QStringLiteral("%1 octets"), QStringLiteral("%1 bytes"))
            .arg(octets);
    }
    // Decimal units; kilobytes without decimals, megabytes with one, larger units with two, trailing
    // zeros dropped.
    struct Unite {
        double taille;
        int decimales;
        const char* en;
        const char* fr;
    };
    static constexpr Unite unites[] = {{1e3, 0, "KB", "Ko"},
                                       {1e6, 1, "MB", "Mo"},
                                       {1e9, 2, "GB", "Go"},
                                       {1e12, 2, "TB", "To"},
                                       {1e15, 2, "PB", "Po"}};
    std::size_t u = 0;
    double value = double(octets) / unites[0].taille;
    auto arrondi = [](double v, int d) {
        const double f = std::pow(10.0, d);
        return std::round(v * f) / f;
    };
    // The rounded value is tested, not the exact one, so that “1000 KB” never appears: 999,500
    // bytes are 999.5 KB, which rounds to 1000, so the unit moves on and the text is “1 MB”.
    // 1,234,567 bytes end as “1.2 MB”. The last unit is kept however large the value.
    while (u + 1 < std::size(unites) && std::abs(arrondi(value, unites[u].decimales)) >= 1000) {
        ++u;
        value = double(octets) / unites[u].taille;
    }
    QString nombre = QString::number(arrondi(value, unites[u].decimales), 'f', unites[u].decimales);
    // Only zeros after a decimal point may be dropped; without this test “100” would become “1”.
    // “1.50” becomes “1.5” and “2.0” becomes “2”.
    if (nombre.contains(u'.')) {
        while (nombre.endsWith(u'0'))
            nombre.chop(1);
        if (nombre.endsWith(u'.')) nombre.chop(1);
    }
    if (virgule) nombre.replace(u'.', u',');
    const QString unite =
        L(QString::fromUtf8(unites[u].en), QString::fromUtf8(unites[u].fr), QString::fromUtf8(unites[u].en));
    return nombre + u' ' + unite;
}

QString Optimisation::confirmationText(int tranches, bool masquer, bool viderAnnulation,
                                       bool sansSauvegardes) {
    QStringList parties;
    if (tranches > 0)
        parties << (masquer
                        ? vl::trCount("deactivate and hide %ld tracks", qint64(tranches), qint64(tranches))
                        : vl::trCount("deactivate %ld tracks", qint64(tranches), qint64(tranches)));
    if (viderAnnulation) parties << vl::tr("empty the undo history");
    if (sansSauvegardes) parties << vl::tr("leave out the project file backups");
    return vl::tr("Optimise: %@?", parties.join(QStringLiteral(", ")));
}

void Optimisation::setProjet(std::optional<QString> p) {
    // loading and appliquer both set the package; the second call finds it unchanged and emits
    // nothing. The setters below keep the same rule.
    if (m_projet == p) return;
    m_projet = std::move(p);
    emit projetChanged();
}

void Optimisation::setLignes(std::vector<Ligne> l) {
    // Callers edit a copy of the rows and pass it here, so one signal covers a whole batch of
    // ticks, and a batch that changes nothing is silent.
    if (m_lignes == l) return;
    m_lignes = std::move(l);
    emit lignesChanged();
}

void Optimisation::setMessage(const QString& m) {
    if (m_message == m) return;
    m_message = m;
    emit messageChanged();
}

void Optimisation::setOccupe(bool o) {
    if (m_occupe == o) return;
    m_occupe = o;
    emit occupeChanged();
}

void Optimisation::setResume(const QString& r) {
    if (m_resume == r) return;
    m_resume = r;
    emit resumeChanged();
}

void Optimisation::setPoids(std::vector<Poids> p) {
    if (m_poids == p) return;
    m_poids = std::move(p);
    emit poidsChanged();
}

void Optimisation::setFiltre(Filtre f) {
    if (m_filtre == f) return;
    m_filtre = f;
    emit filtreChanged();
}

void Optimisation::setRecherche(const QString& r) {
    if (m_recherche == r) return;
    m_recherche = r;
    emit rechercheChanged();
}

void Optimisation::setViderAnnulation(bool v) {
    if (m_viderAnnulation == v) return;
    m_viderAnnulation = v;
    emit optionsChanged();
}

void Optimisation::setSansSauvegardes(bool v) {
    if (m_sansSauvegardes == v) return;
    m_sansSauvegardes = v;
    emit optionsChanged();
}

void Optimisation::setMasquerAussi(bool v) {
    if (m_masquerAussi == v) return;
    m_masquerAussi = v;
    emit optionsChanged();
}

qint64 Optimisation::gainCopie() const {
    return gainCopie(m_poids, m_viderAnnulation, m_sansSauvegardes);
}

std::vector<Optimisation::Ligne> Optimisation::visibles() const {
    // “ Kick ” is searched as “kick”, in the name or in the detail. A blank search lets through
    // all the rows the filter admits.
    const QString cle = m_recherche.toLower().trimmed();
    std::vector<Ligne> out;
    for (const Ligne& l : m_lignes) {
        bool admis = true;
        switch (m_filtre) {
        case Filtre::instruments:
            admis = l.type == trancheInstrument;
            break;
        case Filtre::audio:
            admis = l.type == trancheAudio;
            break;
        case Filtre::toutes:
            break;
        case Filtre::cochees:
            admis = l.coche;
            break;
        }
        if (!admis) continue;
        if (!cle.isEmpty() && !l.nom.toLower().contains(cle) && !l.detail.toLower().contains(cle)) continue;
        out.push_back(l);
    }
    return out;
}

int Optimisation::cochees() const {
    return int(std::count_if(m_lignes.begin(), m_lignes.end(), [](const Ligne& l) { return l.coche; }));
}

void Optimisation::ouvrir() {
    if (m_fenetre) m_fenetre->montrer();
    // A project already loaded keeps its rows and ticks; only without one is the project open in
    // Logic taken.
    if (m_projet) return;
    if (const auto ouvert = m_services.projetOuvert()) charger(*ouvert);
}

void Optimisation::ouvrirAvant(const QString& paquet) {
    // Remembered until an optimisation succeeds, whose last step then passes the copy to renommer.
    m_ensuiteRenommer = true;
    if (m_fenetre) m_fenetre->montrer();
    charger(paquet);
}

void Optimisation::prendreProjetOuvert() {
    if (const auto ouvert = m_services.projetOuvert()) charger(*ouvert);
}

void Optimisation::choisirProjet() {
    if (!m_services.choisir) return;
    const auto choice = m_services.choisir();
    // The extension must be exactly “logicx”, in lower case; another choice is ignored, as is a
    // cancelled one.
    if (choice && QFileInfo(*choice).suffix() == QLatin1String("logicx")) charger(*choice);
}

void Optimisation::charger(const QString& paquet) {
    m_tasks.start(loading(paquet));
}

Task<void> Optimisation::loading(QString paquet) {
    // Taken before the first suspension. If load 2 starts while load 1 is on the worker, load 1
    // comes back with 1 against an m_loads of 2 and is dropped; the busy state then stays on until
    // load 2 ends.
    const quint64 numero = ++m_loads;
    setProjet(paquet);
    setOccupe(true);
    setMessage(vl::tr("Reading the project…"));
    struct Resultat {
        std::optional<ProjetLogic::Lecture> lecture;
        std::vector<Poids> poids;
    };
    // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
    std::function<Resultat()> travail = [paquet] {
        Resultat r;
        try {
            r.lecture = ProjetLogic::lire(paquet, false);
        } catch (...) {
            // A damaged file reads as nothing; the weights are still measured.
        }
        // mesurer is static and the work captures only the path, so the worker touches no member.
        r.poids = mesurer(paquet);
        return r;
    };
    Resultat r = co_await offMain<Resultat>(std::move(travail));
    // Only the latest load sets the list.
    if (numero != m_loads) co_return;
    appliquer(paquet, r.lecture, std::move(r.poids));
}

void Optimisation::appliquer(const QString& paquet, const std::optional<ProjetLogic::Lecture>& lecture,
                             std::vector<Poids> poids) {
    setProjet(paquet);
    // The weights are set before the reading is checked, so they are there even for a project
    // whose tracks could not be read.
    setPoids(std::move(poids));
    setOccupe(false);
    if (!lecture) {
        setLignes({});
        setMessage(vl::tr("This project could not be read."));
        return;
    }
    qint64 instruments = 0, desactivees = 0;
    for (const auto& p : lecture->pistes) {
        if (p.typeTranche == trancheInstrument) ++instruments;
        if (p.desactivee) ++desactivees;
    }
    auto lignes = candidats(*lecture);
    const qint64 n = qint64(lignes.size());
    setLignes(std::move(lignes));
    setResume(vl::tr("%ld tracks · %ld instrument tracks · %ld already deactivated",
                     qint64(lecture->pistes.size()), instruments, desactivees));
    setMessage(vl::trCount("%ld tracks without any region can be deactivated.", n, n));
}

bool Optimisation::enEvidence(const Poids& p) {
    // The limit is strict: exactly 50,000,000 bytes give false, as does a row of any size that
    // cannot be cleaned.
    return p.nettoyable && p.octets > 50'000'000;
}

void Optimisation::cocher(qint64 id, bool coche) {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        if (l.id == id) {
            l.coche = coche;
            break;
        }
    setLignes(std::move(lignes));
}

void Optimisation::cocherVisibles() {
    // visibles() still reads the old m_lignes while this copy changes, so the rows to tick are
    // settled beforehand. Rows hidden by the filter or the search keep their state.
    auto lignes = m_lignes;
    for (const Ligne& v : visibles())
        for (Ligne& l : lignes)
            if (l.id == v.id) {
                l.coche = true;
                break;
            }
    setLignes(std::move(lignes));
}

void Optimisation::untickAll() {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        l.coche = false;
    setLignes(std::move(lignes));
}

void Optimisation::optimiser() {
    if (!m_projet) return;
    m_tasks.start(optimisation());
}

Task<void> Optimisation::optimisation() {
    if (!m_projet) co_return;
    const QString projet = *m_projet;
    // Strip ids and track numbers are separate keys: desactiver takes the first, masquer the
    // second. They and the options are copied before the dialog and the waits, so later ticks do
    // not change what was confirmed.
    std::set<qint64> tranches, numeros;
    for (const Ligne& l : m_lignes)
        if (l.coche) {
            tranches.insert(l.tranche);
            numeros.insert(l.id);
        }
    // The options to empty folders can run with no row ticked; masquer is then not called with an
    // empty set.
    const bool masquer = m_masquerAussi && !numeros.empty();
    const bool vider = m_viderAnnulation, sansSauvegardes = m_sansSauvegardes;
    if (tranches.empty() && !vider && !sansSauvegardes) {
        setMessage(vl::tr("Nothing ticked."));
        co_return;
    }
    Alert confirmation{confirmationText(int(tranches.size()), masquer, vider, sansSauvegardes),
                       vl::tr("VelmorTarnly makes an optimised copy of the project next to it and "
                              "opens it. The original project is not modified."),
                       {vl::tr("Optimise"), vl::tr("Cancel")}};
    confirmation.cancel = 1;
    const int choice = Alerts::run(confirmation);
    if (choice != 0) co_return;

    setOccupe(true);
    // Runs on the worker and works on the copy, hence the captures by value. If masquer raises
    // after desactiver has written, copierEtModifier removes the copy, so a half-changed one is
    // not offered.
    auto modifier = [tranches, numeros, masquer, vider, sansSauvegardes](const QString& copie) {
        if (!tranches.empty()) ProjetLogic::desactiver(copie, tranches);
        if (masquer) ProjetLogic::masquer(copie, numeros);
        const QDir alternatives(QDir(copie).filePath(QStringLiteral("Alternatives")));
        for (const QString& nom :
             alternatives.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QDir alternative(alternatives.filePath(nom));
            // The history and the backups lie inside each alternative; one that has neither folder
            // is left as it is.
            if (vider) QDir(alternative.filePath(QStringLiteral("Undo Data.nosync"))).removeRecursively();
            if (sansSauvegardes)
                QDir(alternative.filePath(QStringLiteral("Project File Backups"))).removeRecursively();
        }
    };
    // If this object is destroyed while the flow runs, the guarded pointer becomes null and later
    // messages are dropped.
    QPointer<Optimisation> soi(this);
    FluxCopie::Parametres parametres;
    parametres.suffixe = vl::tr("optimised");
    parametres.modifier = modifier;
    parametres.message = [soi](const QString& m) {
        if (soi) soi->setMessage(m);
    };
    const FluxCopie::Issue issue = co_await FluxCopie::executer(projet, std::move(parametres));
    setOccupe(false);
    if (issue.erreur) {
        setMessage(vl::tr("Writing failed: %@", FluxCopie::errorText(issue.erreur)));
        co_return;
    }
    // executer fills either erreur or resultat, so resultat may be read once erreur is known to be
    // empty.
    const QString copie = issue.resultat->copie;
    // Measured from both packages on disk, unlike the estimate of gainCopie. 900 MB against 650 MB
    // gives 250 MB; a copy larger than the original gives 0 rather than a negative size.
    const qint64 gain = std::max<qint64>(0, taille(projet) - taille(copie));
    const QString titre = vl::trCount("Project optimised: %ld tracks deactivated, %@ lighter.",
                                      qint64(tranches.size()), qint64(tranches.size()), texteTaille(gain));
    co_await FluxCopie::succes(titre, copie, issue.resultat->ouverte);
    if (m_fenetre) m_fenetre->fermer();
    // With rows and project cleared, the next ouvrir asks again for the project open in Logic.
    setLignes({});
    setProjet(std::nullopt);
    if (m_ensuiteRenommer) {
        // Cleared before the call, so this copy is handed on once and a later run does not repeat
        // the step.
        m_ensuiteRenommer = false;
        if (m_services.renommer) m_services.renommer(copie);
    }
}

} // namespace vl

#include "moc_Optimisation.cpp"
