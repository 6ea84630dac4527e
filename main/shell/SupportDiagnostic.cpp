/*
 * Collects the settings and a snapshot of Logic's interface as text lines for a support report.
 * `collecter` starts with the filtered settings and returns early when Logic is not running or has
 * no focused window, so what was gathered up to then is still reported. The focused window is
 * searched twice: `windowTexts` takes titles and descriptions from `PluginOpener::walk`, and
 * `trackHeaders` runs its own breadth-first search for layout items. Each search has its own
 * limits.
 */
#include "SupportDiagnostic.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "desktop/DefaultsDomain.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"

#include <QSet>

#include <deque>

namespace vl::SupportDiagnostic {

namespace {

constexpr int maxSettings = 80;
constexpr qsizetype maxValueLength = 120;
// Like `maxTexts`, this caps the lines written, not the number in the heading, which counts
// everything found.
constexpr qsizetype maxMenus = 3000;
constexpr int maxTrackElements = 60000;
constexpr int maxTracks = 40;
// In the unit of `now()`, and checked between elements, so one slow element can overrun it.
constexpr double tracksBudget = 6.0;
constexpr int maxWindowNodes = 4000;
constexpr qsizetype maxTextLength = 79;
constexpr qsizetype maxTexts = 2500;

// The value as its plain textual description.
QString description(const QVariant& value) {
    if (!value.isValid()) return {};
    if (value.typeId() == QMetaType::QStringList)
        return QStringLiteral("(") + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
    if (value.typeId() == QMetaType::QVariantList) {
        // Recursive, so a list holding 1 and the list 2, 3 is written "(1, (2, 3))".
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts.append(description(item));
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A type that QVariant cannot turn into text, such as a map, gives an empty string.
    return value.toString();
}

// Case-sensitive prefix tests. A setting of the program must not start with one of these prefixes
// if it is to appear in the report.
bool systeme(const QString& key) {
    return key.startsWith(QLatin1String("NS")) || key.startsWith(QLatin1String("Apple")) ||
           key.startsWith(QLatin1String("com.apple"));
}

// Areas never entered while looking for the track headers: the user content and the sidebars.
bool zoneEvitee(const QString& description) {
    static const QSet<QString> zones{QStringLiteral("contenu utilisateur"),
                                     QStringLiteral("user content"),
                                     QStringLiteral("contenido del usuario"),
                                     QStringLiteral("barre latérale"),
                                     QStringLiteral("sidebar"),
                                     QStringLiteral("barra lateral")};
    // The whole description must match, ignoring case: "Sidebar" is avoided, "Sidebar 2" is not.
    return zones.contains(description.toLower());
}

struct EnTetes {
    QStringList lignes;
    // Elements taken from the queue. Shown in the heading, it tells an empty result after a long
    // search from one after a short search.
    int parcourus = 0;
};

EnTetes trackHeaders(const ax::Element& fenetre) {
    EnTetes r;
    std::deque<ax::Element> file{fenetre};
    const double debut = now();
    // The search ends at whichever comes first: an empty queue, 60000 elements, 40 headers or the
    // time budget. The lines found so far are returned in each case.
    while (!file.empty() && r.parcourus < maxTrackElements && r.lignes.size() < maxTracks) {
        if (now() - debut >= tracksBudget) break;
        const ax::Element element = file.front();
        file.pop_front();
        ++r.parcourus;
        const QString role = LogicAX::str(element, ax::attr::kRole);
        const QString desc = LogicAX::str(element, ax::attr::kDescription);
        const QString titre = LogicAX::str(element, ax::attr::kTitle);
        if (role == ax::role::kLayoutItem) {
            // Three outcomes are kept apart: a missing attribute is reported differently from an
            // attribute that is false.
            const std::optional<bool> choisi = LogicAX::attr(element, ax::attr::kSelected).toBool();
            const QString etat = !choisi   ? QStringLiteral("pas d’attribut")
                                 : *choisi ? QStringLiteral("sélectionnée")
                                           : QStringLiteral("non");
            r.lignes.append(QStringLiteral("  AXLayoutItem | desc « ") + desc +
                            QStringLiteral(" » | titre « ") + titre + QStringLiteral(" » | ") + etat);
        }
        // Tested after the element was recorded, so a layout item with an avoided description is
        // still listed; just its children are skipped.
        if (zoneEvitee(desc)) continue;
        // Children join the back of the queue, so elements near the window are visited before
        // deeper ones and are reached first if a limit cuts the search short.
        if (const auto children = LogicAX::attr(element, ax::attr::kChildren).toElements())
            file.insert(file.end(), children->begin(), children->end());
    }
    return r;
}

QStringList windowTexts(const ax::Element& fenetre) {
    QStringList lignes;
    QSet<QString> pris;
    for (const PluginOpener::Node& node : PluginOpener::walk(fenetre, maxWindowNodes, 30, {}, 1.5)) {
        for (const QString& texte : {node.title, node.desc}) {
            // Texts of 80 characters or more are dropped, not shortened. A repeated text is listed
            // once, with the role of the first node that carried it.
            if (texte.isEmpty() || texte.size() > maxTextLength || pris.contains(texte)) continue;
            pris.insert(texte);
            lignes.append(node.role + QStringLiteral(" | ") + texte);
        }
    }
    return lignes;
}

} // namespace

QStringList reglages() {
    Defaults& defaults = Defaults::current();
    QStringList cles;
    // System keys are removed before the cap is applied, so they do not use up any of the 80
    // places.
    for (const QString& key : DefaultsDomain::keys(defaults))
        if (!systeme(key)) cles.append(key);
    cles.sort();
    QStringList lignes;
    for (const QString& key : cles.mid(0, maxSettings)) {
        QString shown = description(defaults.value(key));
        // A value of 200 characters is shown as its first 120 followed by the ellipsis.
        if (shown.size() > maxValueLength) shown = shown.left(maxValueLength) + QStringLiteral("…");
        lignes.append(key + QStringLiteral(" = ") + shown);
    }
    return lignes;
}

QStringList collecter() {
    QStringList lignes = reglages();
    const auto logic = LogicAX::app();
    if (!logic) return lignes;
    const ax::Pid pid = logic->processIdentifier();

    const QList<MenuNode> menus = LogicAX::walk(pid);
    lignes.append(QString());
    lignes.append(QStringLiteral("MENUS DE LOGIC (") + QString::number(menus.size()) + QLatin1Char(')'));
    for (const MenuNode& menu : menus.mid(0, maxMenus))
        lignes.append(QStringLiteral("  ") + menu.path.join(QStringLiteral(" ▸ ")));

    const ax::Element app = ax::Element::application(pid);
    // Limits the wait for a reply from this application element to half a second, so an
    // unresponsive Logic does not hold up the report for long here.
    app.setMessagingTimeout(0.5f);
    const ax::Value focused = LogicAX::attr(app, ax::attr::kFocusedWindow);
    if (!focused.isElement()) return lignes;
    const ax::Element fenetre = focused.toElement();

    const QStringList textes = windowTexts(fenetre);
    const EnTetes pistes = trackHeaders(fenetre);
    lignes.append(QString());
    lignes.append(QStringLiteral("EN-TÊTES DE PISTES (") + QString::number(pistes.lignes.size()) +
                  QStringLiteral(", ") + QString::number(pistes.parcourus) +
                  QStringLiteral(" éléments parcourus)"));
    lignes.append(pistes.lignes);
    lignes.append(QString());
    lignes.append(QStringLiteral("FENÊTRE ACTIVE DE LOGIC (") + QString::number(textes.size()) +
                  QStringLiteral(" textes)"));
    for (const QString& texte : textes.mid(0, maxTexts))
        lignes.append(QStringLiteral("  ") + texte);
    return lignes;
}

} // namespace vl::SupportDiagnostic
