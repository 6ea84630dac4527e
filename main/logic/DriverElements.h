#pragma once

#include "ax/Element.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl {

class StepLog;

// Plain reads of Logic's elements for the driver: none takes part in LogicAX's back-off after a
// cannot-complete answer.
namespace driver {

// An attribute's value; absent when the read fails.
ax::Value lire(const ax::Element& el, const QString& attribute);
// A string attribute; empty when absent or not a string.
QString str(const ax::Element& el, const QString& attribute);
// The element's children; none when they cannot be read.
QList<ax::Element> kids(const ax::Element& el);
// The title, else the description.
QString label(const ax::Element& el);
// Position and size; nothing unless both read.
std::optional<QRectF> frame(const ax::Element& el);
// Whether a disclosure control is open: its "AXValue" (number or Boolean), else "AXExpanded";
// nothing when neither reads.
std::optional<bool> etatTriangle(const ax::Element& el);
// Comparison key of the driver's menu titles and track names: like LogicAX::clean, the ellipses
// ("…" or "...") go and the ends are trimmed; unlike it, the text is lower-cased and the curly
// apostrophe and no-break space are made plain. Diacritics are kept, unlike LogicAX::fold, so
// "Équipe" and "equipe" stay apart.
QString cle(const QString& text);

// The elements below `root` (itself included) that `match` accepts, depth-first; at most `limit`
// examined, the time tested every 200 elements (a stop is written to `log`); no descent below an
// element (other than the root) whose folded label contains a word of `skip`.
QList<ax::Element> all(StepLog& log, const ax::Element& root, int limit, double seconds,
                       const QStringList& skip, const std::function<bool(const ax::Element&)>& match);

} // namespace driver
} // namespace vl
