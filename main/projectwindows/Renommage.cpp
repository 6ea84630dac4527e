/*
 * Turns a project reading into a list of track lines, lets the user filter, tick and edit them,
 * and writes the chosen names into a copy. A load goes through loading, which does the slow work
 * with offMain and ends in appliquer, where ligne builds the lines. Tick and edit operations
 * change a copy of the list and hand it to setLignes, which signals only a real difference.
 * renommer starts renommage, which reduces the list with namesToWrite and lets FluxCopie make the
 * copy. The counter m_loads makes an older load give way to a newer one.
 */
#include "Renommage.h"

#include "FluxCopie.h"
#include "Optimisation.h"

#include "project/LogicWindowSourceAX.h"
#include "texts/Texts.h"

#include "core/Clock.h"
#include "core/OffMain.h"
#include "desktop/Alerts.h"
#include "desktop/Reveal.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace vl {

namespace {

// Trims spaces and tabs only, unlike QString::trimmed, which would also take line breaks. A text
// made of nothing else comes back empty, since the second loop stops at debut.
QString withoutSpacesOrTabs(const QString& s) {
    qsizetype debut = 0, endAt = s.size();
    while (debut < endAt && (s[debut] == u' ' || s[debut] == u'\t'))
        ++debut;
    while (endAt > debut && (s[endAt - 1] == u' ' || s[endAt - 1] == u'\t'))
        --endAt;
    return s.mid(debut, endAt - debut);
}

// The comparison key of sameName: "  Grand   PIANO " becomes "grand piano", because empty parts
// are skipped and the rest joined by one space.
QString normalise(const QString& s) {
    return s.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
}

const QString fastRename = QStringLiteral("Fast Rename");

} // namespace

std::optional<QString> DefaultRenameServices::projetOuvert() const {
    return ProjetLogic::projetOuvert();
}

Renommage::Renommage() : Renommage(nullptr) {}

// A null pointer selects the default services, so m_services can be called without a check.
Renommage::Renommage(std::shared_ptr<RenameServices> services, QObject* parent)
    : QObject(parent),
      m_services(services ? std::move(services) : std::make_shared<DefaultRenameServices>()) {}

Renommage::~Renommage() = default;

EmpreintesKontakt& Renommage::empreintes() const {
    return EmpreintesKontakt::current();
}

const std::vector<Renommage::Filtre>& Renommage::filtres() {
    static const std::vector<Filtre> allFilters{Filtre::toutes,       Filtre::generiques,
                                                Filtre::propositions, Filtre::discordances,
                                                Filtre::kontakt,      Filtre::cochees};
    return allFilters;
}

QString Renommage::rawValue(Filtre f) {
    switch (f) {
    case Filtre::toutes:
        return QStringLiteral("toutes");
    case Filtre::generiques:
        return QStringLiteral("generiques");
    case Filtre::propositions:
        return QStringLiteral("propositions");
    case Filtre::discordances:
        return QStringLiteral("discordances");
    case Filtre::kontakt:
        return QStringLiteral("kontakt");
    case Filtre::cochees:
        return QStringLiteral("cochees");
    }
    return {};
}

QString Renommage::titre(Filtre f) {
    switch (f) {
    case Filtre::toutes:
        return vl::tr("All tracks");
    case Filtre::generiques:
        return vl::tr("Generic names");
    case Filtre::propositions:
        return vl::tr("With a detected instrument");
    case Filtre::discordances:
        return vl::tr("Name ≠ detected instrument");
    case Filtre::kontakt:
        return vl::tr("Kontakt (not readable)");
    case Filtre::cochees:
        return vl::tr("Ticked");
    }
    return {};
}

// The pattern is anchored at both ends and allows only digits after the word: "Inst 12" and
// "Piste3" are default names, "Inst 12 solo" is not.
bool Renommage::generique(const QString& nom) {
    static const QRegularExpression motif(
        QStringLiteral(
            "^(inst|instr|instrument|instrumento|instrumentos|sans nom|sans titre|untitled|no name|"
            "sin t[ií]tulo|sin nombre|ohne titel|unbenannt|senza titolo|audio|piste|track|pista|spur|"
            "traccia|software instrument|instrument logiciel|instrumento de software)\\s*\\d*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString t = withoutSpacesOrTabs(nom);
    return t.isEmpty() || motif.match(t).hasMatch();
}

// Bracketed parts become one space so that the words around them stay apart. "01 Violins [KS]
// ~Legato" turns into "01 Violins ~Legato", then "Violins ~Legato", then "Violins Legato". The
// number goes only when it starts the text at that point, and digits without white space after
// them stay.
QString Renommage::nomDuJeu(const QString& jeu) {
    static const QRegularExpression crochets(QStringLiteral("\\s*\\[[^\\]]*\\]\\s*"));
    static const QRegularExpression numero(QStringLiteral("^\\d+\\s+"));
    QString s = jeu;
    s.replace(crochets, QStringLiteral(" "));
    s.remove(numero);
    s.remove(u'~');
    return withoutSpacesOrTabs(s);
}

bool Renommage::sameName(const QString& a, const QString& b) {
    return normalise(a) == normalise(b);
}

// An empty proposal counts as agreeing. As ligne already clears a proposal identical to the name,
// a non-empty one that agrees differs only in case or white space.
bool Renommage::concorde(const Ligne& l) {
    return l.proposition.isEmpty() || sameName(l.proposition, l.ancien);
}

// Recognises the case by the end of the displayed text, so the translation of this fragment must
// match the end of the translated "%@: instrument not readable" that ligne writes.
bool Renommage::kontaktIllisible(const Ligne& l) {
    return l.source.endsWith(vl::tr("instrument not readable"));
}

// The first source that has something wins: the SINE title, the articulation set, the Logic patch,
// then the Kontakt fingerprint. A set whose name contains "control panel" is passed over, so the
// patch or the fingerprint gets its turn.
std::optional<Renommage::Ligne> Renommage::ligne(const ProjetLogic::Piste& p,
                                                 const Reconnaissance& reconnaitre) {
    if (p.instrument.isEmpty() && p.jeu.isEmpty()) return std::nullopt;
    const QString setSource =
        p.instrument.isEmpty() ? fastRename : p.instrument + QStringLiteral(" · ") + fastRename;
    const bool kontakt = p.instrument.toLower().startsWith(QLatin1String("kontakt"));
    Ligne l;
    if (!p.titreSine.isEmpty()) {
        l.proposition = p.titreSine;
        l.source = (p.instrument.isEmpty() ? QStringLiteral("SINE") : p.instrument) + QStringLiteral(" · ") +
                   fastRename;
    } else if (!p.jeu.isEmpty() && !p.jeu.toLower().contains(QLatin1String("control panel"))) {
        l.proposition = nomDuJeu(p.jeu);
        l.source = setSource;
    } else if (!p.patchLogic.isEmpty()) {
        l.proposition = p.patchLogic;
        l.source = setSource;
    } else {
        std::optional<EmpreintesKontakt::Resultat> r;
        // Only Kontakt tracks are looked up, and an empty function skips the lookup, so r stays
        // empty for other instruments.
        if (kontakt && reconnaitre) r = reconnaitre(p.empreinte);
        // A score from 0.45 up gives a proposal, and from 0.2 up to 0.45 only the probable library
        // is shown. The percentage is cut, not rounded: 0.678 shows as 67 %. Below 0.2 the track
        // falls through to the unreadable text.
        if (r && r->score >= 0.45) {
            l.proposition = r->patch;
            l.source = p.instrument + QStringLiteral(" · Fast Rename (") +
                       QString::number(int(r->score * 100)) + QStringLiteral(" %)");
        } else if (r && r->score >= 0.2) {
            l.source = vl::tr("%@ · probable library: %@", p.instrument, r->banque);
        } else if (kontakt) {
            l.source = vl::tr("%@: instrument not readable", p.instrument);
        } else if (!p.instrument.isEmpty()) {
            l.source = vl::tr("plug-in: %@", p.instrument);
        }
    }
    // The window also takes the instrument's own name and the players' defaults for default names.
    const QString bottom = p.nom.toLower();
    const bool defaultName = generique(p.nom) || p.nom == p.instrument ||
                             bottom.startsWith(QLatin1String("sine player")) ||
                             bottom.startsWith(QLatin1String("kontakt"));
    // Marked generic only when there is a different name to offer: "Inst 1" without a detection
    // stays unmarked. This must be worked out before the next line may clear the proposal.
    l.generique = defaultName && !l.proposition.isEmpty() && l.proposition != p.nom;
    if (l.proposition == p.nom) l.proposition.clear();
    l.id = p.numero;
    l.objet = p.objet;
    // Both names start equal, so a fresh line is unticked and has nothing to write.
    l.ancien = l.nouveau = p.nom;
    return l;
}

// Keyed by the track's object id, not its number, since that is what the copy's writer looks names
// up by. An emptied name is left out, so that track keeps its current one.
std::map<qint64, QString> Renommage::namesToWrite(const std::vector<Ligne>& lignes) {
    std::map<qint64, QString> noms;
    for (const Ligne& l : lignes)
        if (l.coche && !l.nouveau.isEmpty() && l.nouveau != l.ancien) noms[l.objet] = l.nouveau;
    return noms;
}

// Like the setters below, returns early on an equal value, so a signal means a real change and the
// window is not refreshed for nothing.
void Renommage::setProjet(std::optional<QString> p) {
    if (m_projet == p) return;
    m_projet = std::move(p);
    emit projetChanged();
}

// Compares whole lines, including ticks and edited names, so any visible change of one line is
// enough to signal.
void Renommage::setLignes(std::vector<Ligne> l) {
    if (m_lignes == l) return;
    m_lignes = std::move(l);
    emit lignesChanged();
}

void Renommage::setMessage(const QString& m) {
    if (m_message == m) return;
    m_message = m;
    emit messageChanged();
}

void Renommage::setOccupe(bool o) {
    if (m_occupe == o) return;
    m_occupe = o;
    emit occupeChanged();
}

void Renommage::setMode(Mode m) {
    if (m_mode == m) return;
    m_mode = m;
    emit modeChanged();
}

void Renommage::setAOptimiser(int n) {
    if (m_aOptimiser == n) return;
    m_aOptimiser = n;
    emit aOptimiserChanged();
}

void Renommage::setFiltre(Filtre f) {
    if (m_filtre == f) return;
    m_filtre = f;
    emit filtreChanged();
}

void Renommage::setRecherche(const QString& r) {
    if (m_recherche == r) return;
    m_recherche = r;
    emit rechercheChanged();
}

std::vector<Renommage::Ligne> Renommage::visibles() const {
    // The search text is trimmed and lower-cased once, and blank text admits each line the filter
    // lets through. The match may be in the current name, the new name or the source text.
    const QString cle = withoutSpacesOrTabs(m_recherche.toLower());
    std::vector<Ligne> out;
    for (const Ligne& l : m_lignes) {
        bool admis = true;
        switch (m_filtre) {
        case Filtre::toutes:
            break;
        case Filtre::generiques:
            admis = l.generique;
            break;
        case Filtre::propositions:
            admis = !l.proposition.isEmpty();
            break;
        case Filtre::discordances:
            admis = !l.proposition.isEmpty() && !concorde(l);
            break;
        case Filtre::kontakt:
            admis = kontaktIllisible(l);
            break;
        case Filtre::cochees:
            admis = l.coche;
            break;
        }
        if (!admis) continue;
        if (!cle.isEmpty() && !l.ancien.toLower().contains(cle) && !l.nouveau.toLower().contains(cle) &&
            !l.source.toLower().contains(cle))
            continue;
        out.push_back(l);
    }
    return out;
}

int Renommage::cochees() const {
    return int(std::count_if(m_lignes.begin(), m_lignes.end(), [](const Ligne& l) { return l.coche; }));
}

int Renommage::aRenommer() const {
    return int(std::count_if(m_lignes.begin(), m_lignes.end(),
                             [](const Ligne& l) { return l.coche && l.nouveau != l.ancien; }));
}

void Renommage::montrer() {
    if (m_fenetre) m_fenetre->montrer();
}

// Mode and filter are set before the window is shown, so it appears with the right title and list.
void Renommage::ouvrirRapide() {
    setMode(Mode::rapide);
    setFiltre(Filtre::discordances);
    ouvrir();
}

void Renommage::ouvrirManuel() {
    setMode(Mode::manuel);
    setFiltre(Filtre::toutes);
    ouvrir();
}

// A project already loaded is kept along with its ticks and typed names. Reading it again takes an
// explicit load.
void Renommage::ouvrir() {
    montrer();
    if (!m_projet) prendreProjetOuvert();
}

void Renommage::ouvrir(const QString& paquet) {
    montrer();
    charger(paquet);
}

// Without an open project only the message changes, and a list loaded earlier stays.
void Renommage::prendreProjetOuvert() {
    const auto ouvert = m_services->projetOuvert();
    if (!ouvert) {
        setMessage(vl::tr("No project open in Logic: choose one."));
        return;
    }
    charger(*ouvert);
}

void Renommage::choisirProjet() {
    const auto choice = m_services->choisir();
    // A cancelled choice and a package with another suffix are both dropped silently. The
    // comparison is case-sensitive and looks at the last suffix only, so "Song.v2.logicx" passes.
    if (choice && QFileInfo(*choice).suffix() == QLatin1String("logicx")) charger(*choice);
}

void Renommage::charger(const QString& paquet) {
    m_tasks.start(loading(paquet));
}

// Takes the path by value because the coroutine goes on after its caller's string may be gone.
Task<void> Renommage::loading(QString paquet) {
    // Each load takes the next number. If load 2 starts while load 1 is reading, load 1 finds 1 !=
    // 2 on its return and leaves the list alone.
    const quint64 numero = ++m_loads;
    setProjet(paquet);
    setOccupe(true);
    setMessage(vl::tr("Reading the project…"));
    const double debut = Clock::current().now();
    EmpreintesKontakt& index = empreintes();
    if (!index.pret()) {
        setMessage(vl::tr("Preparing your Library (first time only, about one minute)…"));
        // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
        std::function<void()> preparation = [&index] { index.preparer(); };
        co_await offMain<void>(std::move(preparation));
        // An overtaken load must not write over the message of the newer one.
        if (numero == m_loads) setMessage(vl::tr("Reading the project…"));
    }
    // Captures only the path, so the reading touches nothing of the model while it runs. An
    // exception becomes an empty result, which appliquer reports as an unreadable project.
    std::function<std::optional<ProjetLogic::Lecture>()> lire = [paquet] {
        try {
            return ProjetLogic::lire(paquet, true);
        } catch (...) {
            return std::optional<ProjetLogic::Lecture>();
        }
    };
    auto lecture = co_await offMain<std::optional<ProjetLogic::Lecture>>(std::move(lire));
    // Only the latest load sets the list.
    if (numero != m_loads) co_return;
    appliquer(paquet, lecture, Clock::current().now() - debut);
}

// Ends the busy state before either outcome, so a failed reading also gives the buttons back. A
// missing reading empties the list, so lines of an earlier project cannot be renamed under this
// path.
void Renommage::appliquer(const QString& paquet, const std::optional<ProjetLogic::Lecture>& lecture,
                          double secondes) {
    setProjet(paquet);
    setOccupe(false);
    if (!lecture) {
        setLignes({});
        setMessage(vl::tr("This project could not be read."));
        return;
    }
    // Counts only the instrument strips among the optimisation candidates; the window's banner
    // shows this number.
    int instruments = 0;
    for (const auto& c : Optimisation::candidats(*lecture))
        if (c.type == Optimisation::trancheInstrument) ++instruments;
    setAOptimiser(instruments);
    EmpreintesKontakt& index = empreintes();
    const Reconnaissance reconnaitre = [&index](const std::vector<std::uint64_t>& empreinte) {
        return index.reconnaitre(empreinte);
    };
    // Tracks for which ligne returns nothing are skipped, so the list may be shorter than the
    // project's track list.
    std::vector<Ligne> lignes;
    for (const auto& p : lecture->pistes)
        if (auto l = ligne(p, reconnaitre)) lignes.push_back(std::move(*l));
    // Both counts are taken before the list is moved into setLignes, which leaves the local vector
    // without usable content.
    const qint64 generiques =
        std::count_if(lignes.begin(), lignes.end(), [](const Ligne& l) { return l.generique; });
    const qint64 n = qint64(lignes.size());
    setLignes(std::move(lignes));
    setMessage(vl::tr("%ld instrument tracks read in %@ s, %ld with a generic name (button above).", n,
                      vl::decimal(secondes, 1), generiques));
}

namespace {

// Ticking rules on one line: unticking puts the current name back; ticking takes the proposal while
// the name is still the current one.
void tickRow(Renommage::Ligne& l, bool coche) {
    // With the current name "Inst 1" and the proposal "Violins", ticking writes "Violins" and
    // unticking puts "Inst 1" back. A typed "Solo" survives another tick, because it no longer
    // equals the current name.
    l.coche = coche;
    if (!coche)
        l.nouveau = l.ancien;
    else if (l.nouveau == l.ancien && !l.proposition.isEmpty())
        l.nouveau = l.proposition;
}

} // namespace

// Only the first line with this number changes. An unknown number leaves the copy equal to the
// list, so setLignes emits nothing.
void Renommage::cocher(qint64 id, bool coche) {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        if (l.id == id) {
            tickRow(l, coche);
            break;
        }
    setLignes(std::move(lignes));
}

void Renommage::cocherVisibles(bool coche) {
    // The visible numbers are collected before any change, since ticking alters what the ticked
    // filter and the search on new names let through. A set makes the lookup per line cheap.
    std::set<qint64> visibles;
    for (const Ligne& l : this->visibles())
        visibles.insert(l.id);
    auto lignes = m_lignes;
    std::set<qint64> faits;
    // Like cocher on each visible line: the first line of each number.
    for (Ligne& l : lignes)
        if (visibles.contains(l.id) && faits.insert(l.id).second) tickRow(l, coche);
    setLignes(std::move(lignes));
}

// Lines without a proposal agree too, so a ticked one named by hand also returns to its current
// name.
void Renommage::decocherConcordantes() {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        if (l.coche && concorde(l)) tickRow(l, false);
    setLignes(std::move(lignes));
}

void Renommage::untickAll() {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        if (l.coche) tickRow(l, false);
    setLignes(std::move(lignes));
}

// The tick follows the text: typing the current name back unticks the line. The text is stored as
// typed, without trimming.
void Renommage::editName(qint64 id, const QString& nom) {
    auto lignes = m_lignes;
    for (Ligne& l : lignes)
        if (l.id == id) {
            l.nouveau = nom;
            l.coche = nom != l.ancien;
            break;
        }
    setLignes(std::move(lignes));
}

void Renommage::optimiseFirst() {
    if (m_projet) m_services->optimiseFirst(*m_projet);
}

// Unlike renaming, this changes the loaded project itself, so it is refused while Logic has it
// open. After success the project is read again, because the list still shows the names from
// before the restore.
void Renommage::annuler() {
    if (!m_projet) return;
    if (FluxCopie::estOuvert(*m_projet)) {
        setMessage(vl::tr(
            "Close this project in Logic first (otherwise Logic would overwrite the change at the next "
            "save)."));
        return;
    }
    // False without an exception means there was nothing to restore, which gets its own message,
    // apart from a failed write.
    bool fait = false;
    try {
        fait = ProjetLogic::annulerDernierRenommage(*m_projet);
    } catch (...) {
        setMessage(vl::tr("Writing failed: %@", FluxCopie::errorText(std::current_exception())));
        return;
    }
    if (!fait) {
        setMessage(vl::tr("No previous version in this project."));
        return;
    }
    setMessage(vl::tr("Previous version restored."));
    charger(*m_projet);
}

// The returned function owns its names, so later edits of the list do not reach a copy in
// progress.
std::function<void(const QString&, const QString&)> Renommage::renamedCopy(std::map<qint64, QString> noms) {
    return [noms = std::move(noms)](const QString& projet, const QString& copie) {
        ProjetLogic::copyRenamed(projet, copie, noms);
    };
}

// The button order matters to renommage: index 0 is "OK" when the copy was opened and "Show in
// Finder" when it was not.
Alert Renommage::resultAlert(qint64 n, const QString& copie, bool ouverte) {
    const QString nom = QFileInfo(copie).completeBaseName();
    if (ouverte)
        return {vl::trCount("%ld tracks renamed.", n, n),
                vl::tr("The renamed copy “%@” opens in Logic. The original project is unchanged.", nom),
                {QStringLiteral("OK")}};
    return {
        vl::trCount("%ld tracks renamed.", n, n),
        vl::tr(
            "The renamed copy “%@” is ready next to the original. Close the original project in Logic, then "
            "open the copy.",
            nom),
        {vl::tr("Show in Finder"), QStringLiteral("OK")}};
}

void Renommage::renommer() {
    m_tasks.start(renommage());
}

Task<void> Renommage::renommage() {
    if (!m_projet) co_return;
    // Project and names are taken before the question and the copy, so the count asked about is
    // the count written.
    const QString projet = *m_projet;
    const std::map<qint64, QString> noms = namesToWrite(m_lignes);
    const qint64 n = qint64(noms.size());
    if (noms.empty()) {
        setMessage(vl::tr("Nothing to rename."));
        co_return;
    }
    Alert confirmation{vl::trCount("Rename %ld tracks?", n, n),
                       vl::tr("VelmorTarnly makes a renamed copy of the project next to it and opens it. "
                              "The original project is not modified."),
                       {vl::tr("Rename"), vl::tr("Cancel")}};
    confirmation.cancel = 1;
    // Only button 0 goes on; button 1 is set as the cancel button above.
    const int choice = Alerts::run(confirmation);
    if (choice != 0) co_return;

    setOccupe(true);
    // The progress function may be called when the model no longer exists; the guarded pointer is
    // null by then and the message is dropped.
    QPointer<Renommage> soi(this);
    FluxCopie::Parametres p;
    p.suffixe = vl::tr("renamed");
    p.copyText = "Copying and renaming…";
    p.message = [soi](const QString& m) {
        if (soi) soi->setMessage(m);
    };
    p.copier = renamedCopy(noms);
    const FluxCopie::Issue issue = co_await FluxCopie::executer(projet, std::move(p));
    setOccupe(false);
    // The error is tested first, as the result is read only after a copy without one.
    if (issue.erreur) {
        setMessage(vl::tr("Writing failed: %@", FluxCopie::errorText(issue.erreur)));
        co_return;
    }
    const QString copie = issue.resultat->copie;
    const Alert alerte = resultAlert(n, copie, issue.resultat->ouverte);
    if (issue.resultat->ouverte) co_await sleep(1.5);
    // Button 0 reveals the copy only if it was not opened, since otherwise that button is a plain
    // "OK".
    if (Alerts::run(alerte) == 0 && !issue.resultat->ouverte) Reveal::files({copie});
    if (m_fenetre) m_fenetre->fermer();
    // Forgetting the project makes the next ouvrir take the one open in Logic, instead of showing
    // the finished list again.
    setLignes({});
    setProjet(std::nullopt);
}

} // namespace vl

#include "moc_Renommage.cpp"
