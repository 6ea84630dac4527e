/*
 * Reads accessibility elements and searches their tree. `lire` turns a failed read into an absent
 * value, and the other readers build on it with an empty or absent result, so callers cannot tell
 * an unreadable attribute from a missing one. `all` walks the tree with `kids` and `label`, which
 * means that a branch whose children cannot be read is treated as a leaf.
 */
#include "DriverElements.h"

#include "LogicAX.h"
#include "StepLog.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace vl::driver {

namespace {

using namespace vl::ax::attr;

// Seconds as the step log writes them: at least one decimal ("1.5", "4.0", "12.0").
QString secondes(double s) {
    // Whole numbers need their own format because the shortest form would write 4.0 as "4".
    if (s == double(qint64(s))) return QString::number(s, 'f', 1);
    return QString::number(s, 'g', QLocale::FloatingPointShortest);
}

} // namespace

ax::Value lire(const ax::Element& el, const QString& attribute) {
    ax::Value value;
    if (el.copyAttributeValue(attribute, value) != ax::Error::success) return {};
    return value;
}

QString str(const ax::Element& el, const QString& attribute) {
    return lire(el, attribute).toString().value_or(QString());
}

QList<ax::Element> kids(const ax::Element& el) {
    return lire(el, kChildren).toElements().value_or(QList<ax::Element>());
}

QString label(const ax::Element& el) {
    const QString title = str(el, kTitle);
    return title.isEmpty() ? str(el, kDescription) : title;
}

std::optional<QRectF> frame(const ax::Element& el) {
    const auto position = lire(el, kPosition).toPoint();
    if (!position) return std::nullopt;
    const auto size = lire(el, kSize).toSize();
    if (!size) return std::nullopt;
    return QRectF(*position, *size);
}

std::optional<bool> etatTriangle(const ax::Element& el) {
    const ax::Value value = lire(el, kValue);
    if (auto n = value.toNumber()) return qint64(*n) != 0;
    if (auto b = value.toBool()) return *b;
    const ax::Value expanded = lire(el, kExpanded);
    if (auto b = expanded.toBool()) return *b;
    if (auto n = expanded.toNumber()) return *n != 0;
    return std::nullopt;
}

QString cle(const QString& text) {
    QString key = text;
    // The ellipses go before the trimming, so that a space in front of them goes too: "Ouvrir …"
    // becomes "ouvrir".
    key.remove(QStringLiteral("…"));
    key.remove(QStringLiteral("..."));
    key.replace(QChar(0x2019), QLatin1Char('\''));
    key.replace(QChar(0x00A0), QLatin1Char(' '));
    return key.trimmed().toLower();
}

QList<ax::Element> all(StepLog& log, const ax::Element& root, int limit, double seconds,
                       const QStringList& skip, const std::function<bool(const ax::Element&)>& match) {
    std::vector<ax::Element> stack{root};
    QList<ax::Element> found;
    int examined = 0;
    const double start = vl::now();
    while (!stack.empty()) {
        const ax::Element el = std::move(stack.back());
        stack.pop_back();
        // Tested before counting, so exactly `limit` elements can be examined; this stop is not
        // logged.
        if (examined == limit) break;
        ++examined;
        // The clock is read only at 200, 400 and so on, so a shorter walk is never cut by time,
        // and one slow stretch can overrun `seconds`.
        if (examined % 200 == 0 && vl::now() - start > seconds) {
            log.trace(QStringLiteral("parcours arrêté après %1 éléments (%2 s)")
                          .arg(examined)
                          .arg(secondes(seconds)));
            break;
        }
        // Matching comes before the skip test: an element whose label holds a skipped word can
        // itself be found, and only its descendants are left out.
        if (match(el)) found.append(el);
        const QList<ax::Element> children = kids(el);
        // A leaf has nothing to skip: its label is read only when it has children.
        if (!children.isEmpty() && !(el == root) && !skip.isEmpty()) {
            // Only the label is folded here, so the words of `skip` must already be in folded form
            // to match.
            const QString folded = LogicAX::fold(label(el));
            if (!folded.isEmpty() &&
                std::any_of(skip.begin(), skip.end(), [&](const QString& w) { return folded.contains(w); }))
                continue;
        }
        // Pushed in reverse because the stack pops the last one first: children A, B, C go in as
        // C, B, A, and A is visited with its descendants before B. Results thus keep the order of
        // the tree.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.push_back(*it);
    }
    return found;
}

} // namespace vl::driver
