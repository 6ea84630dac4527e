/*
 * Writes two plain-text reports on Logic's accessibility tree into the track maker's report
 * folder: one for a patch load that failed, one for a navigator search. Each gathers its lines in
 * memory and saves them in one go at the end. Both walk the tree through listTree, whose caller
 * supplies the limits, and both include the steps the maker recorded.
 */
#include "PatchReports.h"

#include "LibraryControls.h"

#include "logic/DriverElements.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "texts/DateText.h"

#include "ax/Attributes.h"
#include "core/BundleInfo.h"
#include "core/Clock.h"

#include <QDir>
#include <QSaveFile>

#include <functional>

namespace vl::PatchReports {

namespace {

using namespace vl::ax::attr;
using driver::frame;
using driver::kids;
using driver::label;
using driver::lire;
using driver::str;

QString orUnknown(const QString& text) {
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// Coordinates lose their fraction toward zero, so a width of 201.9 is written as 201.
QString frameText(const ax::Element& el) {
    const auto f = frame(el);
    if (!f) return QStringLiteral("?");
    return QStringLiteral("%1,%2 %3×%4")
        .arg(qint64(f->x()))
        .arg(qint64(f->y()))
        .arg(qint64(f->width()))
        .arg(qint64(f->height()));
}

// QSaveFile replaces the target only at commit, so a failed write leaves the earlier report whole.
// Failures are not reported to the caller.
void write(const QString& name, const QStringList& lines) {
    QSaveFile file(QDir(PatchTrackMaker::reportDir()).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.commit();
}

// Lists `root`'s subtree depth-first while `more` allows another element at a depth.
void listTree(const ax::Element& root, QStringList& lines, const std::function<bool(int)>& more,
              bool withFrame) {
    // Held in a std::function so that the lambda can call itself; it captures by reference and
    // must not outlive this call.
    std::function<void(const ax::Element&, int)> visit = [&](const ax::Element& el, int depth) {
        // Asked once per element, before anything is read from it. A refusal skips the element
        // with its subtree, while its siblings are still asked.
        if (!more(depth)) return;
        QString line = treeLine(el, depth);
        // An element without a frame gets no suffix. The frame is read again for the text, so "?"
        // appears only if it vanished between the two reads.
        if (withFrame && frame(el)) line += QStringLiteral(" @") + frameText(el);
        lines.append(line);
        for (const ax::Element& child : kids(el))
            visit(child, depth + 1);
    };
    visit(root, 0);
}

} // namespace

// At depth 2 the line starts with four spaces, then role and label; a value is added only when
// there is one, cut to 50 characters.
QString treeLine(const ax::Element& el, int depth) {
    QString line = QString(depth * 2, QLatin1Char(' ')) + str(el, kRole) + QStringLiteral(" | ") + label(el);
    const QString value = str(el, kValue);
    if (!value.isEmpty()) line += QStringLiteral(" | v=") + value.left(50);
    return line;
}

// A null `field` is accepted: the surroundings are then taken from the first search field found in
// `window`, and left out if there is none.
void writeDiagnostic(PatchTrackMaker& maker, const TarnlyPatch& patch, const QString& step,
                     const ax::Element& window, const ax::Element& field) {
    QStringList lines{QStringLiteral("Relevé chargement de patch — ") +
                          dateDescription(Clock::current().wallTime()),
                      QStringLiteral("Patch : ") + patch.name + QStringLiteral(" [") + patch.vendor +
                          QStringLiteral(" ▸ ") + patch.bank + QLatin1Char(']'),
                      QStringLiteral("Échec : ") + step};
    // Without a running Logic this line is dropped and the rest of the report is still written.
    if (const auto logic = LogicAX::app()) {
        const QString version = bundleShortVersion(logic->bundleLocation());
        lines.append(QStringLiteral("Logic : ") + orUnknown(logic->localizedName()) + QLatin1Char(' ') +
                     orUnknown(version) + QStringLiteral(" [") + orUnknown(logic->bundleIdentifier()) +
                     QLatin1Char(']'));
    }
    QStringList titles;
    for (const ax::Element& w : maker.windows().windows())
        titles.append(QStringLiteral("« ") + str(w, kTitle) + QStringLiteral(" »"));
    lines.append(QStringLiteral("Fenêtres : ") + titles.join(QStringLiteral(", ")));
    // The titles are tried in French and English, since the menu bar follows Logic's language;
    // those not found are skipped.
    for (const char* title : {"Présentation", "View", "Fenêtre", "Window"}) {
        const ax::Element top = maker.windows().menuItem({QString::fromUtf8(title)});
        if (!top) continue;
        // The entries are not direct children of the menu bar item: they sit one level down, in
        // its child with the menu role.
        ax::Element menu;
        for (const ax::Element& child : kids(top))
            if (str(child, kRole) == ax::role::kMenu) {
                menu = child;
                break;
            }
        if (!menu) continue;
        QStringList items;
        for (const ax::Element& item : kids(menu))
            if (const QString t = str(item, kTitle); !t.isEmpty()) items.append(t);
        lines.append(QStringLiteral("Menu ") + QString::fromUtf8(title) + QStringLiteral(" : ") +
                     items.join(QStringLiteral(" | ")));
    }
    LibraryControls controls(maker);
    const QList<ax::Element> fields = controls.all(
        window, 80000, 4, {}, [](const ax::Element& el) { return LibraryControls::isSearchField(el); });
    lines.append(QStringLiteral("Étapes :"));
    lines.append(maker.steps());
    lines.append(QStringLiteral("Champs de recherche (%1) :").arg(fields.size()));
    for (const ax::Element& f : fields)
        lines.append(QStringLiteral("  • indication=« ") + str(f, QStringLiteral("AXPlaceholderValue")) +
                     QStringLiteral(" » libellé=« ") + label(f) + QStringLiteral(" » aide=« ") +
                     str(f, kHelp).left(60) + QStringLiteral(" » valeur=« ") + str(f, kValue) +
                     QStringLiteral(" » ") + frameText(f));
    ax::Element around = field ? field : (fields.isEmpty() ? ax::Element() : fields.first());
    if (around) {
        // Climbs up to four levels to show the field's neighbours too. Where no parent is
        // returned, `around` stays put, so a field two levels below the top ends at the top.
        for (int i = 0; i < 4; ++i)
            if (const ax::Element up = lire(around, kParent).toElement()) around = up;
        lines.append(QStringLiteral("Autour du champ :"));
        int written = 0;
        listTree(
            around, lines,
            [&](int depth) {
                // Accepts at most 1500 elements, at depths 0 to 13. Only accepted ones are
                // counted, so the count equals the lines written.
                if (written >= 1500 || depth >= 14) return false;
                ++written;
                return true;
            },
            false);
    }
    write(QStringLiteral("diagnostic-patch.txt"), lines);
}

// A null `found` is written as "non"; the tree under `root` is listed either way.
void writeNavigatorTree(PatchTrackMaker& maker, const TarnlyPatch& patch, const ax::Element& root,
                        const ax::Element& found) {
    QStringList lines{
        QStringLiteral("Navigateur Logic 13 — ") + dateDescription(Clock::current().wallTime()),
        QStringLiteral("Patch : ") + patch.name + QStringLiteral(" · trouvé : ") +
            (found ? str(found, kRole) + QStringLiteral(" | ") + label(found) : QStringLiteral("non")),
        QString()};
    // Taken before the walk because the time limit covers the whole listing.
    const double start = vl::now();
    int written = 0;
    listTree(
        root, lines,
        [&](int depth) {
            // The clock is checked between elements, so one slow read can overrun the limit.
            // Whatever was listed by then is kept and saved.
            if (written >= 900 || depth >= 16 || vl::now() - start >= 6) return false;
            ++written;
            return true;
        },
        true);
    lines.append(QString());
    lines.append(QStringLiteral("Étapes :"));
    lines.append(maker.steps());
    // The name is fixed, so each successful run replaces the previous navigator report.
    write(QStringLiteral("diagnostic-navigateur.txt"), lines);
}

} // namespace vl::PatchReports
