/*
 * Turns the articulations and notes of a take into a list of parts with typed positions, and
 * interprets what Logic's interface shows. A part's cut moment goes through a function given by
 * the caller, which yields the position text that is later typed into Logic. The control bar
 * reading falls back to 120 and 4/4 when tempo or signature can't be used, but gives nothing
 * without both playhead sliders. Title tests compare against lower-case words without accents, so
 * callers fold titles first. The functions keep no state between calls beyond constant tables.
 */
#include "DecoupageRules.h"

#include "logic/LogicAX.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vl::DecoupageRules {

namespace {

QString cle(const PluginOpener::Node& node) {
    return LogicAX::fold(node.desc).trimmed();
}

bool containsAny(const QString& folded, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (folded.contains(QLatin1String(w))) return true;
    return false;
}

} // namespace

// Counts beats from bar 1, then splits the total into bar, beat, division and tick. With the
// reference at bar 3 beat 2, 120 bpm, 4 beats per bar and a moment 1.3125 s later: b0 is 9, x is
// 11.625, which leaves 2 whole bars and 3.625 beats. The fraction 0.625 is 2.5 divisions, so d is
// 3 and the tick is 121, giving "3 4 3 121".
std::optional<QString> position(const std::optional<Repere>& repere, double bpm, int temps, double moment) {
    if (!repere) return std::nullopt;
    // Keeps the divisions by `n` below defined when the beat count is zero or negative.
    const int n = std::max(temps, 1);
    const double b0 = double(repere->mesure - 1) * n + double(repere->temps - 1);
    double x = (moment - repere->date) * bpm / 60.0 + b0;
    // Written as a negation so that NaN, for which every comparison is false, is also brought back
    // to 0.
    if (!(x >= 0) || !std::isfinite(x)) x = 0;
    const double m = std::trunc(x / n);
    const double r = x - m * n;
    const double k = std::trunc(r);
    const double f = (r - k) * 4;
    const int d = std::min(int(std::trunc(f)) + 1, 4);
    // A beat has 4 divisions of 240 ticks, both counted from 1. The bounds keep rounding errors
    // from producing a tick outside 1 to 240.
    const int tick = std::clamp(int(std::trunc((f - (d - 1)) * 240)) + 1, 1, 240);
    return QStringLiteral("%1 %2 %3 %4").arg(qint64(m) + 1).arg(qint64(k) + 1).arg(d).arg(tick);
}

// A part begins at the first note played under its articulation, not at the moment of the change,
// and a change with no note is dropped. `notes` must be in ascending order, since both searches
// take the first match they meet. No changes at all gives an empty list, which is not the same as
// none.
std::optional<std::vector<Partie>> parties(const std::vector<Changement>& changements,
                                           const std::vector<double>& notes,
                                           const std::function<std::optional<QString>(double)>& position) {
    std::vector<Partie> list;
    if (changements.empty()) return list;
    list.push_back({changements.front().nom, std::nullopt});
    for (std::size_t i = 1; i < changements.size(); ++i) {
        // A note up to 0.05 s ahead of the change already belongs to the new articulation.
        const double from = changements[i].date - 0.05;
        const double to =
            i + 1 < changements.size() ? changements[i + 1].date : std::numeric_limits<double>::infinity();
        const auto first =
            std::find_if(notes.cbegin(), notes.cend(), [&](double t) { return t >= from && t < to; });
        if (first == notes.cend()) continue;
        std::optional<double> previous;
        for (auto it = notes.crbegin(); it != notes.crend(); ++it)
            if (*it < *first) {
                previous = *it;
                break;
            }
        double cut = *first - 0.04;
        // The cut normally falls 0.04 s before the note, but must stay after the previous one.
        // With notes at 9.98 and 10.00, 9.96 would put both on the right, so the midpoint 9.99 is
        // used.
        if (previous && *previous >= cut) cut = (*previous + *first) / 2;
        const std::optional<QString> at = position(cut);
        if (!at) return std::nullopt;
        // Compares with the last part kept, not with the previous change: A, then B without notes,
        // then A again stays a single part. The position is requested before this test, so a
        // missing one gives up the whole list even for a change that would be merged.
        if (list.back().nom == changements[i].nom) continue;
        list.push_back({changements[i].nom, at});
    }
    return list;
}

QString texte(const std::vector<Partie>& parties) {
    QStringList pieces;
    for (const Partie& p : parties)
        pieces.append(p.coupe ? p.nom + QStringLiteral(" @ ") + *p.coupe : p.nom);
    return pieces.join(QStringLiteral(" → "));
}

QStringList noms(const std::vector<Partie>& parties) {
    QStringList names;
    for (const Partie& p : parties)
        names.append(p.nom);
    return names;
}

std::optional<Barre> lireBarre(const QList<PluginOpener::Node>& nodes) {
    static const QStringList barWords{QStringLiteral("mesure"), QStringLiteral("bar"),
                                      QStringLiteral("compas"), QStringLiteral("compás")};
    static const QStringList beatWords{QStringLiteral("temps"), QStringLiteral("beat"),
                                       QStringLiteral("tiempo"), QStringLiteral("pulso")};
    static const QStringList signatureWords{QStringLiteral("signature temporelle"),
                                            QStringLiteral("time signature"), QStringLiteral("compas"),
                                            QStringLiteral("signatura de compas")};
    Barre barre;
    std::optional<qsizetype> tempoNode;
    // Only sliders are considered here, and the first match of each kind wins. The signature is
    // looked for in a second pass, among nodes of any role.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes[i].role != QLatin1String("AXSlider")) continue;
        const QString key = cle(nodes[i]);
        if (barre.mesure < 0 && barWords.contains(key))
            barre.mesure = i;
        else if (barre.temps < 0 && beatWords.contains(key))
            barre.temps = i;
        else if (!tempoNode && key == QLatin1String("tempo"))
            tempoNode = i;
    }
    if (barre.mesure < 0 || barre.temps < 0) return std::nullopt;
    barre.bpm = tempoNode ? tempo(nodes[*tempoNode].value) : 120;
    // In Spanish the bar slider and the time signature share a word: the bar slider is never the
    // signature, and a signature shows a "/".
    QString signature = QStringLiteral("4/4");
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (i == barre.mesure || !signatureWords.contains(cle(nodes[i]))) continue;
        if (!nodes[i].value.contains(u'/')) continue;
        signature = nodes[i].value;
        break;
    }
    barre.num = numerateur(signature);
    return barre;
}

// Zero and negative tempos are refused because position multiplies elapsed time by the tempo: at 0
// every moment would land on the reference point.
double tempo(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value > 0 ? value : 120;
}

// Takes the first non-empty piece, so "/8" gives 8. Numbers below 2 give 1, and a first piece that
// is not an integer gives 4.
int numerateur(const QString& signature) {
    for (const QString& piece : signature.split(u'/')) {
        if (piece.isEmpty()) continue;
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (!ok) return 4;
        return n < 2 ? 1 : n;
    }
    return 4;
}

// The pattern refuses surrounding spaces, which toInt alone would accept. Digits too large for an
// int also give -1, and so does the text "-1" itself.
int entier(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

std::optional<int> champTete(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    // The bound keeps the conversion to int within range. Below it, "5,75" gives 5.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9) return std::nullopt;
    return int(std::trunc(value));
}

// Pieces that are not integers are left out, which shifts the later ones, so a caller must check
// the size before indexing.
QList<int> entiersTapes(const QString& position) {
    QList<int> values;
    for (const QString& piece : position.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = piece.toInt(&ok);
        if (ok) values.append(v);
    }
    return values;
}

bool fenetreProjet(const QString& folded) {
    return folded.endsWith(QLatin1String(" - pistes")) || folded.endsWith(QLatin1String(" - tracks")) ||
           folded.endsWith(QLatin1String(" - pistas")) || folded.contains(QLatin1String(".logicx"));
}

// Short, broad words are enough here because dialogues() has already set project windows aside.
bool dialogueBloquant(const QString& folded) {
    return containsAny(folded, {"position", "posicion", "scission", "split point", "division",
                                "choisir un projet", "choose a project", "elegir un proyecto"});
}

// Uses whole phrases because fermerPosition presses Cancel in the windows this recognises.
bool isPositionWindowTitle(const QString& folded) {
    return containsAny(folded, {"aller a la position", "go to position", "ir a la posicion"});
}

bool isSplitDialogTitle(const QString& folded) {
    return containsAny(folded, {"scission", "split point", "punto de division"});
}

// Exact equality, so a longer title that merely contains "cancel" is not pressed.
bool isCancelButton(const QString& folded) {
    return folded == QLatin1String("annuler") || folded == QLatin1String("cancel") ||
           folded == QLatin1String("cancelar");
}

// Paths are tried in this order, and the first one is also what menu() writes in its trace when
// all fail.
const QList<QStringList>& allerPosition() {
    static const QList<QStringList> paths{
        {QStringLiteral("Naviguer"), QStringLiteral("Aller à"), QStringLiteral("Position…")},
        {QStringLiteral("Navigate"), QStringLiteral("Go to"), QStringLiteral("Position…")},
        {QStringLiteral("Navegar"), QStringLiteral("Ir a"), QStringLiteral("Posición…")},
    };
    return paths;
}

const QList<QStringList>& scinder() {
    static const QList<QStringList> paths{
        {QStringLiteral("Édition"), QStringLiteral("Scinder"),
         QStringLiteral("Régions à l’emplacement de la tête de lecture")},
        {QStringLiteral("Edit"), QStringLiteral("Split"), QStringLiteral("Regions at Playhead")},
        {QStringLiteral("Edición"), QStringLiteral("Dividir"),
         QStringLiteral("Regiones en el cursor de reproducción")},
    };
    return paths;
}

const QList<QStringList>& previousRegionMenu() {
    static const QList<QStringList> paths{
        {QStringLiteral("Édition"), QStringLiteral("Sélectionner"), QStringLiteral("Région précédente")},
        {QStringLiteral("Edit"), QStringLiteral("Select"), QStringLiteral("Previous Region")},
        {QStringLiteral("Edición"), QStringLiteral("Seleccionar"), QStringLiteral("Región anterior")},
    };
    return paths;
}

} // namespace vl::DecoupageRules
