/*
 * Reads what surrounds the keyboard focus through the accessibility tree. One function climbs from
 * a process's focused element towards its window, collecting short titles and descriptions within
 * a time budget. The other two serve text entry in Logic: one returns the focused element only
 * when it has one of four text roles, the other selects the whole value of the element it is
 * given.
 */
#include "LogicAX.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

#include <QTextBoundaryFinder>

namespace vl::LogicAX {

namespace {

// Covers the whole climb but is tested between elements, so a slow reply can still overrun it.
constexpr double contextBudget = 0.35;
constexpr int contextMaxElements = 25;
constexpr qsizetype contextMaxLength = 59;

// Length in user-perceived characters.
qsizetype characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool shortEnough(const QString& text) {
    // A UTF-16 length within the limit is within it in characters too.
    return text.size() <= contextMaxLength || characters(text) <= contextMaxLength;
}

} // namespace

std::optional<QString> contextText(ax::Pid pid) {
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(0.15f);
    const double start = vl::now();
    QStringList texts;

    if (const ax::Element window = el(attr(app, ax::attr::kFocusedWindow))) {
        const QString t = str(window, ax::attr::kTitle);
        // Added whatever its length, since shortEnough applies only to the climb below, whose
        // contains test keeps the window from repeating it.
        if (!t.isEmpty()) texts.append(t);
    }

    ax::Element current = el(attr(app, ax::attr::kFocusedUIElement));
    for (int count = 1; current; ++count) {
        for (const QString& name : {ax::attr::kTitle, ax::attr::kDescription}) {
            const QString t = str(current, name);
            if (!t.isEmpty() && shortEnough(t) && !texts.contains(t)) texts.append(t);
        }
        if (role(current) == ax::role::kWindow) break;
        if (vl::now() - start > contextBudget) return std::nullopt;
        if (count == contextMaxElements) break;
        current = el(attr(current, ax::attr::kParent));
    }

    // Running out of time gives no value, whereas a focus without usable text gives an empty
    // string.
    if (vl::now() - start > contextBudget) return std::nullopt;
    return texts.join(QStringLiteral(" · "));
}

ax::Element champSaisie() {
    const auto logic = app();
    if (!logic) return {};
    const ax::Element element = ax::Element::application(logic->processIdentifier());
    element.setMessagingTimeout(0.5f);
    const ax::Element focused = el(attr(element, ax::attr::kFocusedUIElement));
    if (!focused) return {};
    static const QStringList roles{ax::role::kTextField, ax::role::kTextArea, ax::role::kComboBox,
                                   ax::role::kSearchField};
    return roles.contains(role(focused)) ? focused : ax::Element();
}

void toutSelectionner(const ax::Element& element) {
    const QString text = str(element, ax::attr::kValue);
    // The range counts UTF-16 units, as size() does, so a character stored as a surrogate pair
    // takes 2.
    element.setAttributeValue(ax::attr::kSelectedTextRange, ax::Range{0, text.size()});
}

} // namespace vl::LogicAX
