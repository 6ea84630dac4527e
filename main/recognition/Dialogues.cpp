/*
 * Asks the user for a sound's name when reading the player's window gave none or only a guess.
 * Each recognised line is scored by `credibilite` alone and by `notes` against the other lines;
 * `offre` turns the scores into a short ranked list, and `nameAlert` shows it. `demanderNom` runs
 * that dialogue and, from the chosen name, finds the line to learn a rule from, sharing the rule
 * if the box is ticked. `demanderTexte` is the plainer dialogue, with a free field and no
 * learning. The alert builders and the functions that run them are tied by position: buttons and
 * accessories are read back by index.
 */
#include "Dialogues.h"

#include "Echange.h"
#include "LineTerms.h"
#include "LireNom.h"

#include "core/CocoaFormat.h"
#include "core/Defaults.h"
#include "core/Trace.h"
#include "desktop/Alerts.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "texts/Texts.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace vl::ReglesLecture {

using KontaktLecture::Ligne;

namespace {

// On when never set; ticking "Don’t ask again" turns it off and `demanderNom` then returns at
// once.
const QString kApprendre = QStringLiteral("apprendreLecteurs");

// Compared with a line's whole folded text, so an entry must be written as `LogicAX::fold` gives
// it, and "Master" is refused while "Master Strings" is not.
const QSet<QString>& motsGeneriques() {
    static const QSet<QString> words = [] {
        QSet<QString> out;
        for (const char* w :
             {"compare",   "comparer", "copy",     "copier",  "paste",    "coller",       "undo",
              "redo",      "view",     "editor",   "editeur", "manuel",   "manual",       "custom",
              "default",   "defaut",   "reglage",  "setting", "settings", "presentation", "controls",
              "controles", "volume",   "pan",      "tune",    "attack",   "decay",        "sustain",
              "release",   "reverb",   "delay",    "chorus",  "filter",   "cutoff",       "resonance",
              "drive",     "glide",    "velocity", "output",  "input",    "master",       "mixer",
              "browser",   "library",  "presets",  "preset",  "edit",     "effects",      "arp",
              "main",      "multi",    "load",     "save",    "open",     "info",         "help",
              "options",   "global",   "midi",     "mod",     "pitch",    "bend",         "amp",
              "envelope",  "lfo",      "fx",       "send",    "solo",     "mute",         "on",
              "off",       "bypass",   "voices",   "cpu",     "disk",     "purge",        "tempo",
              "sync"})
            out.insert(QString::fromLatin1(w));
        return out;
    }();
    return words;
}

// The case option is added to those `expression` already set, not put in their place.
QRegularExpression pattern(const char* text, bool ignoreCase = false) {
    QRegularExpression re = KontaktLecture::expression(QString::fromUtf8(text));
    if (ignoreCase) re.setPatternOptions(re.patternOptions() | QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The patterns of a line's plausibility, compiled once.
struct Patterns {
    // Covers a line made only of digits, signs and an optional unit, such as "-12.5 dB" or "120
    // bpm".
    QRegularExpression value = pattern("^[\\d\\s.,:;%+\\-–/×x]*(db|hz|khz|ms|s|st|ct|%|bpm|cents?)?$", true);
    QRegularExpression unit = pattern("\\d+(\\.\\d+)?\\s*(db|hz|khz|ms|mb|gb|bpm)\\b", true);
    QRegularExpression percent = pattern("\\d\\s*%");
    // Names of numbered places, such as "kit 12" or "group a1". It has lower-case letters only
    // because it is tried on the folded text, unlike the other patterns here.
    QRegularExpression slotName =
        pattern("^(pattern|scene|group|groupe|sound|son|part|partie|slot|bank|banque|page|track|piste|preset|"
                "program|patch|inst|instrument|layer|zone|kit|channel|canal)\\s*[a-z]?\\d+$");
    QRegularExpression lettersAndDigits = pattern("[A-Za-z].*\\d|\\d.*[A-Za-z]");
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

// The text with its case folded both ways differs from both: letters of both cases.
bool mixedCase(const QString& t) {
    return t != t.toUpper() && t != t.toLower();
}

} // namespace

// 0 means that the line cannot be a name; a line that passes the tests gets at least 1. For "Grand
// Piano" high in the window: 11 characters give 11 / 3 = 3, the position 16, the space 2 and the
// mixed case 2, so 23.
int credibilite(const Ligne& ligne, const QString& lecteur, const QString& piste) {
    const QString t = KontaktLecture::trimmed(ligne.text);
    const QString f = LogicAX::fold(t);
    const int n = KontaktLecture::characters(t);
    if (n < 3 || n > 60) return 0;
    if (KontaktLecture::matches(t, KontaktLecture::buttonsExpression())) return 0;
    const Patterns& p = patterns();
    if (KontaktLecture::matches(t, p.value)) return 0;
    if (KontaktLecture::matches(t, p.unit)) return 0;
    if (KontaktLecture::matches(t, p.percent)) return 0;
    // Short single words in capitals are taken for control labels: "LEGATO" is refused here,
    // "LEGATO 2" is not because of its space.
    if (t == t.toUpper() && !t.contains(QLatin1Char(' ')) && n <= 8) return 0;
    if (motsGeneriques().contains(f)) return 0;
    if (KontaktLecture::matches(f, p.slotName)) return 0;
    if (f == LogicAX::fold(lecteur) || f == LogicAX::fold(piste)) return 0;
    // Refuses the player's name followed by one or two characters: for "Kontakt", "Kontakt 7" has
    // 9 characters, under 7 + 4 = 11. A longer ending may be a real name and goes on.
    if (f.startsWith(LogicAX::fold(KontaktLecture::trimmed(lecteur)) + QLatin1Char(' ')) &&
        f.size() < lecteur.size() + 4)
        return 0;

    // Grows as the line's top gets lower in the window, so the bands below favour lines near the
    // upper edge.
    const double d = 1 - KontaktLecture::top(ligne);
    int score = std::min(n, 30) / 3;
    score += d < 0.33 ? 16 : d < 0.5 ? 12 : 10;
    if (t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char('-'))) score += 2;
    if (mixedCase(t)) score += 2;
    // A final colon marks a caption for something else.
    if (t.endsWith(QLatin1Char(':'))) score -= 8;
    return std::max(score, 1);
}

QList<int> notes(const QList<Ligne>& lignes, const QString& lecteur, const QString& piste) {
    // What each line's score compares with the others, computed once per line: its folded text,
    // and the folded ends of its cleaned text when that is a shortened name ("Violons Dét...és").
    struct Shortened {
        QString head, tail;
        int characters = 0;
    };
    // One key per line in the same order, refused lines included, because the loop below uses the
    // same index for both lists.
    QList<QString> keys;
    keys.reserve(lignes.size());
    QHash<QString, int> counts;
    QList<Shortened> shortened;
    for (const Ligne& l : lignes) {
        keys << LogicAX::fold(KontaktLecture::trimmed(l.text));
        ++counts[keys.last()];
        if (const auto pieces = morceaux(KontaktLecture::nettoyer(l.text)))
            shortened << Shortened{LogicAX::fold(pieces->first), LogicAX::fold(pieces->second),
                                   KontaktLecture::characters(pieces->first) +
                                       KontaktLecture::characters(pieces->second)};
    }
    QList<int> out;
    out.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const Ligne& l = lignes[i];
        const int c = credibilite(l, lecteur, piste);
        if (c < 1) {
            // Refused lines keep their place with a 0, so that `offre` can pair scores and lines
            // by index.
            out << 0;
            continue;
        }
        const QString t = KontaktLecture::trimmed(l.text);
        const int count = counts.value(keys[i]);
        // Each further showing of the same folded text adds 7: a name seen three times gains 14.
        int score = c + (count - 1) * 7;
        // Being in a list costs 6 only for a text shown once; a browser entry that is also
        // displayed elsewhere is likely to be the loaded sound.
        if (count == 1 && dansUneListe(l, lignes)) score -= 6;
        // Shown shortened elsewhere: `abrege` of another line's cleaned text and this one's.
        const QString own = KontaktLecture::nettoyer(t);
        const QString ownFolded = LogicAX::fold(own);
        const int ownCharacters = KontaktLecture::characters(own);
        // "Violons Dét...és" has 11 + 2 = 13 characters in its two ends, "Violons Détachés" has 16
        // and shares both ends, so the full name gains 12. The size test demands that something
        // was really left out.
        if (std::any_of(shortened.begin(), shortened.end(), [&](const Shortened& other) {
                return other.characters < ownCharacters && ownFolded.startsWith(other.head) &&
                       ownFolded.endsWith(other.tail);
            }))
            score += 12;
        if (!t.contains(QLatin1Char(' ')) && KontaktLecture::characters(t) <= 6) score -= 3;
        // A name with a number in it, like "Strings 2", is favoured over plain words.
        if (t.contains(QLatin1Char(' ')) && KontaktLecture::matches(t, patterns().lettersAndDigits))
            score += 2;
        out << std::max(score, 1);
    }
    return out;
}

// Gives indexes into `lignes`, best first, without repeats and 15 at most. The result makes sense
// only with the same list of lines.
Offre offre(const QList<Ligne>& lignes, const QString& lecteur, const QString& piste,
            const std::optional<QString>& devine) {
    const QList<int> scores = notes(lignes, lecteur, piste);
    QList<qsizetype> kept;
    QSet<QString> seen;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (scores[i] <= 0) continue;
        const QString key = LogicAX::fold(lignes[i].text);
        // Of lines with the same folded text the first in reading order stays, with its own score.
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept << i;
    }
    // Stable, so that lines with equal scores stay in reading order.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](qsizetype a, qsizetype b) { return scores[a] > scores[b]; });
    if (kept.size() > 15) kept.resize(15);
    Offre out{kept, false};
    if (devine) {
        const auto found = std::find_if(kept.begin(), kept.end(), [&](qsizetype i) {
            return KontaktLecture::nettoyer(lignes[i].text) == *devine;
        });
        // The guess moves to the front only from the first three places, the others keeping their
        // order: A, B, guess becomes guess, A, B. Further down, the scores speak too much against
        // it.
        if (found != kept.end() && found - kept.begin() < 3) std::rotate(kept.begin(), found, found + 1);
        out.lignes = kept;
        // Also true when the guess was already first; `nameAlert` then words its text as a guess
        // to check.
        out.devineDevant = !kept.isEmpty() && KontaktLecture::nettoyer(lignes[kept.first()].text) == *devine;
    }
    return out;
}

// `devine` must be the one given to `offre`: it is read without a test when `devineDevant` is set,
// which `offre` does only when there is a guess.
Alert nameAlert(const QString& lecteur, const QString& piste, const QList<Ligne>& lignes, const Offre& offert,
                const std::optional<QString>& devine) {
    const QString joueur = KontaktLecture::trimmed(lecteur);
    Alert alert;
    alert.message = tr("Teach VelmorTarnly to read %@", joueur);
    alert.informative =
        offert.devineDevant
            ? tr("VelmorTarnly does not know %@ yet and guessed “%@” for track “%@”. Check the name in the "
                 "list: "
                 "VelmorTarnly will find it by itself next time.",
                 joueur, *devine, piste)
            : tr("The patch name of track “%@” was not found in the window of %@. Choose it in the list: "
                 "VelmorTarnly will find it by itself next time.",
                 piste, joueur);
    QStringList items;
    for (qsizetype i : offert.lignes)
        items << KontaktLecture::nettoyer(lignes[i].text);
    // Taller than the bare 460 × 76 so that the share box can name everything it sends.
    alert.accessorySize = QSizeF(460, 110);
    // The best line is filled in from the start; with no line to offer, the field is empty.
    AlertAccessory combo{AlertAccessory::Kind::comboBox, QRectF(0, 80, 440, 26), items.value(0)};
    combo.placeholder = tr("Type the sound name");
    combo.items = items;
    combo.visibleItems = 12;
    AlertAccessory hint{AlertAccessory::Kind::label, QRectF(2, 60, 440, 16),
                        tr("Not in the list? Type the name.")};
    hint.fontSize = 11;
    hint.secondary = true;
    AlertAccessory share{
        AlertAccessory::Kind::checkBox, QRectF(0, 0, 460, 54),
        tr("Share this rule with VelmorAudio (player name, position and patch name, with the "
           "versions of VelmorTarnly, Logic and the system and an anonymous number)")};
    share.checked = true;
    // `demanderNom` reads the name at index 0 and the share box at index 2, so this order must not
    // change alone.
    alert.accessories = {combo, hint, share};
    alert.firstResponder = 0;
    alert.buttons = {tr("Learn"), tr("Skip")};
    alert.suppression = tr("Don’t ask again");
    return alert;
}

std::optional<QString> demanderNom(const QString& lecteur, const QString& piste, const QList<Ligne>& lignes,
                                   const std::optional<QString>& devine) {
    if (!Defaults::current().boolValue(kApprendre, true)) return std::nullopt;
    const Offre offert = offre(lignes, lecteur, piste, devine);
    KontaktLecture::vider();

    Alert alert = nameAlert(lecteur, piste, lignes, offert, devine);
    KontaktLecture::placer(alert);
    const AlertAnswer answer = Alerts::runWithSuppression(alert);

    // Stored before the button is looked at, so it also counts when the user skips.
    if (answer.suppressed) Defaults::current().setValue(kApprendre, false);
    if (answer.button != 0) return std::nullopt;
    const QString texte = KontaktLecture::fullyTrimmed(answer.accessories.value(0).text);
    if (texte.isEmpty()) return std::nullopt;
    const bool partage = answer.accessories.value(2).checked;

    // The user may have picked a line shown shortened; `complet` looks for its full form among the
    // lines.
    const QString nom = complet(texte, lignes);
    if (nom != texte)
        writeTrace(lcReportLog(), QStringLiteral("apprentissage : « ") + texte +
                                      QStringLiteral(" » complété en « ") + nom + QStringLiteral(" »"));
    // Tells a name seen only in lists, which is traced below, from one typed freely that no line
    // shows.
    bool matched = false;
    std::optional<Ligne> chosenLine;
    for (const Ligne& l : lignes) {
        const QString propre = KontaktLecture::nettoyer(l.text);
        // A line counts when it shows the full name, the text as entered, or a shortened form of
        // the name.
        if (propre != nom && propre != texte && !abrege(propre, nom)) continue;
        matched = true;
        // No rule is learned from a list entry: its place does not tell which sound is loaded.
        if (dansUneListe(l, lignes)) continue;
        // Of several places the highest is learned; on a tie the first one read stays.
        if (!chosenLine || KontaktLecture::top(l) > KontaktLecture::top(*chosenLine)) chosenLine = l;
    }
    if (chosenLine) {
        const Regle regle = apprendre(lecteur, *chosenLine);
        if (partage) partager(regle, nom);
    } else if (matched) {
        writeTrace(lcReportLog(),
                   QStringLiteral("apprentissage : « ") + nom +
                       QStringLiteral(" » n'est affiché que dans des listes, pas de règle pour ") + lecteur);
    }
    // Traces the lines containing the first five letters of the name, with their positions, so
    // that a poor rule can be understood from the log.
    const QString debut = LogicAX::fold(nom.left(5));
    for (const Ligne& l : lignes) {
        if (!LogicAX::fold(l.text).contains(debut)) continue;
        writeTrace(lcReportLog(),
                   formatCocoa(QStringLiteral("   « %@ » x %.2f y %.2f h %.3f%@"),
                               {l.text, l.box.x(), 1 - KontaktLecture::midY(l), l.box.height(),
                                dansUneListe(l, lignes) ? QStringLiteral(" (liste)") : QString()}));
    }
    // The name is returned even when no rule could be learned: the track can still be renamed.
    return nom;
}

Alert textAlert(const QString& lecteur, const QString& piste) {
    const QString joueur = KontaktLecture::trimmed(lecteur);
    Alert alert;
    alert.message = tr("Name of the track “%@”?", piste);
    alert.informative =
        tr("VelmorTarnly could not read the patch name in %@. Type it, or keep the current name.", joueur);
    alert.accessorySize = QSizeF(360, 24);
    AlertAccessory field{AlertAccessory::Kind::textField, QRectF(0, 0, 360, 24), QString()};
    field.placeholder = joueur;
    alert.accessories = {field};
    alert.firstResponder = 0;
    // `demanderTexte` tells these apart by index: 0 takes the typed text, 1 keeps the name,
    // anything else asks for the automatic one.
    alert.buttons = {tr("Rename"), tr("Keep “%@”", piste), tr("Automatic name (%@ 1, 2…)", joueur)};
    return alert;
}

Reponse demanderTexte(const QString& lecteur, const QString& piste) {
    KontaktLecture::vider();
    Alert alert = textAlert(lecteur, piste);
    KontaktLecture::placer(alert);
    const AlertAnswer answer = Alerts::runWithSuppression(alert);
    if (answer.button == 0) {
        const QString texte = KontaktLecture::fullyTrimmed(answer.accessories.value(0).text);
        // Confirming an empty field gives the same answer as keeping the current name.
        if (texte.isEmpty()) return {};
        return {Reponse::Sorte::nom, texte};
    }
    if (answer.button == 1) return {};
    return {Reponse::Sorte::automatique, {}};
}

} // namespace vl::ReglesLecture
