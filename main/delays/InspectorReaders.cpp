/*
 * Reads Logic's inspector through accessibility and picks out the articulation set, the delay
 * controls, the region section and the tempo. `lectureInspecteur` turns a window into a flat list
 * of nodes, and most other readers are searches over such a list that rely on its order: a label
 * or header comes first, and what belongs to it follows. Texts are folded before they are compared
 * with the French, English and Spanish word lists. The remaining helpers type text, convert
 * milliseconds to ticks, check a displayed number and dump the control bar for diagnosis.
 */
#include "InspectorReaders.h"

#include "Delais.h"
#include "core/Blanks.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "input/Input.h"
#include "logic/Chunked.h"
#include "logic/LogicAX.h"
#include "texts/DateText.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace vl::InspectorReaders {

namespace {
VL_TRACE_CATEGORY(lcBarDiagnostic, "vl.delays.bar", developerFile(QStringLiteral("diagnostic-barre.txt")))
} // namespace

namespace {

// The word lists here are written in folded form, lower case and without accents, because they are
// compared with folded text. An entry with an accent or a capital would never match.
const QStringList kDelayWords{QStringLiteral("delai"), QStringLiteral("delay"), QStringLiteral("retard"),
                              QStringLiteral("retardo")};
// Compared as whole texts, so a set whose name merely begins with "no" still counts as a set. The
// empty entry covers a label found without a name.
const QStringList kNoSet{QStringLiteral("aucun"),   QStringLiteral("aucune"), QStringLiteral("non"),
                         QStringLiteral("none"),    QStringLiteral("no"),     QStringLiteral("ninguno"),
                         QStringLiteral("ninguna"), QStringLiteral("ningun"), QStringLiteral("sin"),
                         QStringLiteral("-"),       QStringLiteral("—"),      QString()};
// Stems, matched as prefixes: "expandid" covers both "expandido" and "expandida".
const QStringList kExpanded{QStringLiteral("develop"),  QStringLiteral("expanded"),
                            QStringLiteral("expandid"), QStringLiteral("desplegad"),
                            QStringLiteral("abiert"),   QStringLiteral("ouvert"),
                            QStringLiteral("open")};
const QStringList kTrackWords{QStringLiteral("track"), QStringLiteral("piste"), QStringLiteral("pista")};
const QStringList kMoreWords{QStringLiteral("more"), QStringLiteral("plus"), QStringLiteral("mas")};
const QStringList kHeaderWords{QStringLiteral("region"), QStringLiteral("reglages par defaut"),
                               QStringLiteral("default settings"), QStringLiteral("pasaje"),
                               QStringLiteral("ajustes por omision")};
// The comma is part of the match: "Delay, 0 ms" is the button that carries the value, while a bare
// "Delay" is not taken for it.
const QStringList kDelayButton{QStringLiteral("delai,"), QStringLiteral("delay,"),
                               QStringLiteral("retardo,")};
const QStringList kFoldedButtons{QStringLiteral("region"), QStringLiteral("pasaje"),
                                 QStringLiteral("general")};
// The order is a preference: `jeuArticulations` tries each role over its whole range before the
// next one, so a pop-up button wins over a nearer static text.
const QStringList kSetRoles{ax::role::kPopUpButton, ax::role::kMenuButton, ax::role::kComboBox,
                            ax::role::kButton,      ax::role::kStaticText, ax::role::kTextField};

bool startsWithAny(const QString& text, const QStringList& words) {
    for (const QString& w : words)
        if (text.startsWith(w)) return true;
    return false;
}

// The set's name in one text of a node: the text itself when it is no set label, else what
// follows its first ", ".
QString texte(const Node& node) {
    // Value, title and description are tried in that order. "Articulation Set, Strings" yields
    // "Strings"; a label with nothing after its comma is passed over for the next field.
    for (const QString* field : {&node.value, &node.title, &node.desc}) {
        const QString s = field->trimmed();
        if (s.isEmpty()) continue;
        if (!estEtiquetteJeu(s)) return s;
        const qsizetype comma = s.indexOf(QStringLiteral(", "));
        if (comma >= 0 && !s.mid(comma + 2).isEmpty()) return s.mid(comma + 2);
    }
    return {};
}

// The header text of a Logic 13 section header ("Région :" gives "region"), or nothing.
std::optional<QString> headerText(const Node& node) {
    if (node.role != ax::role::kStaticText) return std::nullopt;
    QString t = node.value;
    // A no-break space may stand before the colon. Once it is a plain space, the final trim
    // removes it, so the header compares equal to its word.
    t.replace(QChar(0x00A0), u' ');
    t = folded(t);
    if (!t.endsWith(u':')) return std::nullopt;
    return trimSpacesAndTabs(t.chopped(1));
}

} // namespace

bool showsMilliseconds(const QString& description, const QString& valueText) {
    const auto names = [](const QString& text) {
        const QString f = folded(text);
        // The blank before "ms" keeps words that merely end in these letters from matching. The
        // joined text below also catches a unit that stands alone in the value: "Delay 0" and "ms"
        // match only together.
        return f.contains(u"milli") || f.contains(u"mili") || f.endsWith(QStringLiteral(" ms"));
    };
    // The description ("Delay, 0 ms") is followed by the bare number: each is looked at on its own.
    return names(description) || names(valueText) || names(description + u' ' + valueText);
}

QString folded(const QString& text) {
    return trimSpacesAndTabs(LogicAX::fold(text));
}

QList<Node> lectureInspecteur(const ax::Element& window) {
    // Nothing of the inspector's readers looks at a frame.
    constexpr auto reads = PluginOpener::Reads::value;
    // The inspector is listed but not entered: its own walk below reads it, and the nodes under it
    // are left out of the outer ones.
    static const QStringList outerSkip = LogicAX::zonesIgnorees() + QStringList{QStringLiteral("inspect")};
    const QList<Node> shallow = PluginOpener::walk(window, 1000, 4, outerSkip, 1.5, reads);
    for (const Node& node : shallow) {
        if (node.depth != 1 || node.role != ax::role::kGroup ||
            !LogicAX::fold(node.desc).contains(u"inspect"))
            continue;
        // The inspector's nodes go first and stay together, since the readers take the first match
        // and look at the nodes right after it. The outer nodes follow, without those already
        // under the inspector.
        QList<Node> result = PluginOpener::walk(node.el, 2500, 38, {}, 1.5, reads);
        for (const Node& other : shallow)
            if (!other.context.contains(u"inspect")) result.append(other);
        return result;
    }
    // No inspector group was found at the expected depth, so the whole window is read in a single
    // walk instead.
    return PluginOpener::walk(window, 3000, 40, LogicAX::zonesIgnorees(), 3.0, reads);
}

bool isDelayLabel(const QString& text) {
    QString t = LogicAX::fold(text);
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').replace(u':', u' ');
    // The whole text must be a delay word: "Délai :" becomes "delai" and passes, while "Delay, 0
    // ms" does not.
    return kDelayWords.contains(t.trimmed());
}

bool estEtiquetteJeu(const QString& text) {
    const auto test = [](QStringView t, Qt::CaseSensitivity cs) {
        if (t.startsWith(u"jeu d", cs) && t.contains(u"articulation", cs)) return true;
        if (t.startsWith(u"articulation set", cs)) return true;
        return (t.startsWith(u"conjunto de", cs) || t.startsWith(u"juego de", cs)) &&
               t.contains(u"articulacion", cs);
    };
    // Every node of a read is tested, most of them against texts that are no label at all: a first
    // character other than a blank that is ASCII folds to its own lower case, which must begin one
    // of the labels.
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t') continue;
        // A first character outside ASCII may still fold to one of the letters below, so it gets
        // no early verdict and the text goes on to the full comparison.
        if (c.unicode() >= 0x80) break;
        const char16_t first = c.toLower().unicode();
        // These are the initials of the labels in `test`. A label with another first letter must
        // be added here too, or it is rejected before it is compared.
        if (first != u'j' && first != u'a' && first != u'c') return false;
        break;
    }
    // Plain ASCII, whose folding is its lower case, is compared without a copy.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QStringView t(text);
        while (!t.isEmpty() && (t.front() == u' ' || t.front() == u'\t'))
            t = t.sliced(1);
        return test(t, Qt::CaseInsensitive);
    }
    return test(folded(text), Qt::CaseSensitive);
}

// Three outcomes: nothing when no node is a set label, an empty text when the first label has no
// name near it, else the name as shown, which may be a word for "none".
std::optional<QString> jeuArticulations(const QList<Node>& nodes) {
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes.at(i);
        if (!estEtiquetteJeu(n.value) && !estEtiquetteJeu(n.title) && !estEtiquetteJeu(n.desc)) continue;
        if (estEtiquetteJeu(n.desc)) {
            const qsizetype comma = n.desc.indexOf(QStringLiteral(", "));
            if (comma >= 0) {
                const QString name = n.desc.mid(comma + 2).trimmed();
                if (!name.isEmpty()) return name;
            }
        }
        if (n.role != ax::role::kStaticText) {
            const QString own = texte(n);
            if (!own.isEmpty()) return own;
        }
        // The name is looked for in the six nodes after the label at most: a label at index 10
        // searches 11 to 16, or up to the end of a shorter list.
        const qsizetype last = std::min<qsizetype>(nodes.size() - 1, i + 6);
        for (const QString& role : kSetRoles)
            for (qsizetype j = i + 1; j <= last; ++j)
                if (nodes.at(j).role == role) {
                    const QString name = texte(nodes.at(j));
                    if (!name.isEmpty()) return name;
                }
        // The first label that gets this far decides; later labels are not tried.
        return QString();
    }
    return std::nullopt;
}

bool aUnJeu(const QList<Node>& nodes) {
    const std::optional<QString> set = jeuArticulations(nodes);
    return set && !kNoSet.contains(folded(*set));
}

// Nothing means that the set could not be read: Logic isn't running, or has no main window, or
// shows no set label. An empty text means that the label was read and no set is chosen. Callers
// must keep the two apart.
std::optional<QString> shownSet() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return std::nullopt;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    const ax::Element window = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
    if (!window) return std::nullopt;
    const std::optional<QString> set = jeuArticulations(lectureInspecteur(window));
    if (!set) return std::nullopt;
    if (kNoSet.contains(folded(*set).trimmed())) return QString();
    return set->trimmed();
}

bool estDeplie(const QString& text) {
    return startsWithAny(folded(text), kExpanded);
}

ax::Element plusPisteReplie(const QList<Node>& nodes) {
    qsizetype i = 0;
    while (i < nodes.size() &&
           !(nodes.at(i).role == ax::role::kButton && kTrackWords.contains(folded(nodes.at(i).desc))))
        ++i;
    // Starts after the track button, so a "more" button that stands before it is not taken.
    // Without a track button the index is already past the end and a null element is returned.
    // Buttons already expanded are passed over.
    for (++i; i < nodes.size(); ++i) {
        const Node& n = nodes.at(i);
        if (n.role == ax::role::kButton && kMoreWords.contains(folded(n.desc)) && !estDeplie(n.value))
            return n.el;
    }
    return {};
}

// Nothing is returned when no known header is present. Otherwise the section holds the name and at
// most one control: the delay button if it shows, else a folded button that may reveal it.
std::optional<Section13> inspecteur13(const QList<Node>& nodes) {
    qsizetype h = 0;
    std::optional<QString> header;
    for (; h < nodes.size(); ++h) {
        header = headerText(nodes.at(h));
        if (header && startsWithAny(*header, kHeaderWords)) break;
    }
    // Also guards the use of `header` below, which holds a matching text only if the loop stopped
    // early.
    if (h >= nodes.size()) return std::nullopt;
    // Headers for default settings are not a real region: they give a name but no control, so a
    // delay is not written into the defaults.
    const bool real =
        header->startsWith(u"region") || (header->startsWith(u"pasaje") && !header->contains(u"omision"));
    // The section runs up to the next static text that ends in a colon, whether or not it is in
    // `kHeaderWords`. The searches below stay within these bounds and can't pick a button of the
    // following section.
    qsizetype end = h + 1;
    while (end < nodes.size() && !headerText(nodes.at(end)))
        ++end;
    Section13 section;
    if (end == h + 1) return section;
    section.nom = nodes.at(h + 1).value;
    if (!real) return section;
    for (qsizetype i = h + 1; i < end; ++i) {
        const Node& n = nodes.at(i);
        if (n.role == ax::role::kButton && startsWithAny(folded(n.desc), kDelayButton)) {
            section.delai = n.el;
            return section;
        }
    }
    // The words are the outer loop, so a folded "region" button is preferred even when a "general"
    // one stands before it.
    for (const QString& word : kFoldedButtons)
        for (qsizetype i = h + 1; i < end; ++i) {
            const Node& n = nodes.at(i);
            if (n.role == ax::role::kButton && folded(n.desc) == word && !estDeplie(n.value)) {
                section.bouton = n.el;
                return section;
            }
        }
    return section;
}

std::optional<std::pair<ax::Element, QList<Node>>> fenetreFlottante(const ax::Element& app,
                                                                    const ax::Element& main) {
    const std::optional<QList<ax::Element>> windows = LogicAX::attr(app, ax::attr::kWindows).toElements();
    if (!windows) return std::nullopt;
    for (const ax::Element& window : *windows) {
        if (window == main) continue;
        QList<Node> nodes = PluginOpener::walk(window, 1500, 30, {}, 1.5, PluginOpener::Reads::value);
        // The label must be a text field whose whole value is a delay word. The nodes are returned
        // with the window, so the caller needn't walk it again.
        for (const Node& n : nodes)
            if (n.role == ax::role::kTextField && isDelayLabel(n.value)) return std::pair{window, nodes};
    }
    return std::nullopt;
}

bool estLogic13() {
    return LogicAX::majorVersion() >= 13;
}

// False only when Logic isn't running. True doesn't promise a written file: it is also returned
// when there is no main window or the walk gives no nodes.
bool releveBarre() {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return false;
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    app.setMessagingTimeout(0.5f);
    const ax::Element window = LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow));
    if (!window) return true;
    // Unlike the other walks, this one doesn't ask for values alone, because the position and size
    // of each node are used below.
    const QList<Node> nodes = PluginOpener::walk(window, 2500, 14, LogicAX::zonesIgnorees(), 2.0);
    if (nodes.isEmpty()) return true;
    const double top = PluginOpener::frame(window).top();
    // Line breaks become blanks and long texts are cut at 80 characters, so each node stays on one
    // line of the table.
    auto cut = [](QString s) { return s.replace(u'\n', u' ').replace(u'\r', u' ').left(80); };
    QStringList lines{QStringLiteral("Barre de commandes — ") + dateDescription(Clock::current().wallTime()),
                      QStringLiteral("(rôle | profondeur | titre | description | valeur | cadre)")};
    for (const Node& n : nodes) {
        // The two heading lines are included in the count, so at most 299 nodes are listed.
        if (lines.size() >= 301) break;
        // Keeps what starts less than 90 below the window's top edge, wherever the window stands
        // on the screen; nodes without height and those of the inspector are left out.
        if (n.frame.top() - top >= 90 || n.frame.height() <= 0 || n.context.contains(u"inspect")) continue;
        const QRectF f = n.frame;
        lines.append(QString(std::min(n.depth, 12), u' ') +
                     QStringList{n.role, QString::number(n.depth), cut(n.title), cut(n.desc), cut(n.value),
                                 QStringLiteral("%1,%2 %3×%4")
                                     .arg(qRound(f.x()))
                                     .arg(qRound(f.y()))
                                     .arg(qRound(f.width()))
                                     .arg(qRound(f.height()))}
                         .join(QStringLiteral(" | ")));
    }
    writeTrace(lcBarDiagnostic(), lines.join(u'\n'));
    return true;
}

void type(const QString& text) {
    QList<QChar> units(text.cbegin(), text.cend());
    // Sent in order, in runs of at most 16 UTF-16 units: a text of 40 units goes out as 16, 16 and
    // 8.
    for (const QList<QChar>& run : chunked(units, 16))
        Input::current().typeText(QString(run.constData(), run.size()));
}

// "120,5 BPM" gives 120.5. Signs are dropped, so the result is never negative, and separate
// numbers run together, so pass a text that holds just one. "1,234.5" becomes "1.234.5", which
// doesn't parse and gives nothing.
std::optional<double> readNumber(const QString& text) {
    QString kept;
    QString points = text;
    points.replace(u',', u'.');
    for (QChar c : std::as_const(points))
        if (c.isDigit() || c == u'.') kept.append(c);
    if (kept.isEmpty()) return std::nullopt;
    bool ok = false;
    const double n = kept.toDouble(&ok);
    return ok && std::isfinite(n) ? std::optional<double>(n) : std::nullopt;
}

Tempo tempo(const QList<Node>& nodes, bool descriptionPiece) {
    Tempo result;
    for (const Node& n : nodes) {
        const QString where = n.title + u' ' + n.desc + u' ' + n.context.right(80);
        if (!LogicAX::fold(where).contains(u"tempo")) continue;
        // The value comes first, then the last comma-separated piece of the description if allowed
        // ("Tempo, 120" gives 120), then the last word of the title. The first number found
        // decides: if it lies outside 20 to 400, the node is dropped without trying the other
        // texts.
        std::optional<double> number = readNumber(n.value);
        if (!number && descriptionPiece) number = readNumber(n.desc.split(u',').last());
        if (!number) number = readNumber(n.title.split(QRegularExpression(QStringLiteral("[ ,]"))).last());
        if (!number || *number < 20 || *number > 400) continue;
        result.lines.append(QStringLiteral("tempo candidat : ") + n.role + QStringLiteral(" | titre=") +
                            n.title + QStringLiteral(" | desc=") + n.desc + QStringLiteral(" | valeur=") +
                            n.value);
        // The first candidate sets the tempo; later ones are only listed for the trace. `read`
        // stays false when there is none, and `bpm` should be used only if it is true.
        if (!result.read) {
            result.bpm = *number;
            result.read = true;
        }
    }
    return result;
}

std::int64_t ticks(std::int64_t ms, double bpm) {
    // 960 ticks per beat: 100 ms at 120 bpm is 100 × 120 × 960 / 60000 = 192 ticks. Halves round
    // away from zero, so a negative delay gives the exact opposite of the positive one.
    return std::int64_t(std::round(double(ms) * bpm * 960.0 / 60000.0));
}

bool showsValue(const QString& text, std::int64_t value) {
    // Takes whole runs of digits, so 12 is not found in "120". Both the hyphen and the true minus
    // sign U+2212 count as a sign.
    static const QRegularExpression number(QStringLiteral("([-\u2212]?)(\\d+)"));
    const QString magnitude = QString::number(value < 0 ? -value : value);
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString digits = m.captured(2);
        // Leading zeros are removed but the last digit is kept, so "007" equals 7 and "000" equals
        // 0.
        while (digits.size() > 1 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        if (digits != magnitude) continue;
        // A minus sign rules out a positive value. A number without a sign is accepted for a
        // negative value too, so only its magnitude is confirmed then.
        if (!m.captured(1).isEmpty() && value > 0) continue;
        return true;
    }
    return false;
}

} // namespace vl::InspectorReaders
