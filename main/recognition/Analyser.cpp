/*
 * Finds a sound's name in the lines of text read from a player's window. Readers run from the most
 * specific to the most general and the first name found wins: Kontakt's own readers, the learned
 * rules, the player's built-in reader, then a generic guess. The step reached and whether the name
 * is a guess are kept in the session's state, so `origine` and `generique` describe the latest
 * call.
 */
#include "Analyser.h"

#include "KontaktReaders.h"
#include "LineTerms.h"
#include "ReglesLecture.h"

#include "logic/KontaktLecture.h"
#include "logic/LogicSession.h"

#include <functional>

namespace vl::KontaktLecture {

namespace {

State& state() {
    return LogicSession::current().kontaktLecture();
}

// The comparison is case-sensitive and the words are in lower case, so `p` must be lowered
// beforehand.
bool containsAny(const QString& p, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return p.contains(QLatin1String(w)); });
}

// The built-in reader of the player, in the order of the tests; nothing for Kontakt, whose header
// reader already ran, and for players no test names.
std::optional<Name> builtIn(const QString& p, const QList<Ligne>& lines) {
    QStringList texts;
    for (const Ligne& l : lines)
        texts << l.text;
    // The texts are joined so that the phrase is found even when split over two lines; it selects
    // this reader whatever the player's name.
    if (p.contains(QLatin1String("sine")) ||
        texts.join(QLatin1Char(' ')).contains(QStringLiteral("Loaded Articulations"), Qt::CaseInsensitive))
        return sine(lines);
    if (containsAny(p, {"spitfire", "abbey road", "bbc symphony", "originals", "albion", "appassionata",
                        "hans zimmer", "british drama"}))
        return spitfire(lines);
    if (p.contains(QLatin1String("kontakt"))) return Name{};
    if (p.contains(QLatin1String("opus"))) return opus(lines);
    if (containsAny(p, {"synchron", "vienna"})) return synchron(lines);
    if (p.contains(QLatin1String("uvi"))) return uvi(lines);
    if (p.contains(QLatin1String("pigments"))) return pigments(lines);
    if (p.contains(QLatin1String("keyscape"))) return keyscape(lines);
    // "play" must be the whole name or its first word, so that a name merely containing "player"
    // does not match.
    if (p == u"play" || p.startsWith(QLatin1String("play ")) || p.contains(QLatin1String("east")))
        return play(lines);
    if (p.contains(QLatin1String("modo"))) return modo(lines);
    return std::nullopt;
}

} // namespace

Name analyser(const QList<Ligne>& lines, const QString& lecteur) {
    State& s = state();
    const QString p = lecteur.toLower();
    const bool isKontakt = p.contains(QLatin1String("kontakt"));
    // The state outlives the call, so a guess made last time would otherwise still be flagged.
    s.setGenerique(false);
    const std::pair<const char*, Name (*)(const QList<Ligne>&)> kontaktSteps[] = {
        {"emplacement du rack (Default View)", kontaktEmplacement},
        {"liste", kontaktListe},
        {"en-tête Kontakt", kontakt},
    };
    for (const auto& [label, reader] : kontaktSteps) {
        s.setOrigine(QString::fromUtf8(label));
        if (!isKontakt) continue;
        if (Name name = reader(lines)) return name;
    }
    s.setOrigine(QStringLiteral("règle apprise"));
    if (Name name = ReglesLecture::appliquer(lines, lecteur)) return name;
    s.setOrigine(QStringLiteral("règle intégrée"));
    // The built-in reader's answer is final even when empty; only players without one reach the
    // guess below.
    if (const std::optional<Name> named = builtIn(p, lines)) return *named;
    Name guess = kontakt(lines);
    if (!guess) guess = barreDuHaut(lines, lecteur);
    // The origin still names the built-in step for a guess, so this flag is what tells the two
    // apart.
    if (guess) s.setGenerique(true);
    return guess;
}

QString origine() {
    return state().origine();
}

bool generique() {
    return state().generique();
}

} // namespace vl::KontaktLecture
