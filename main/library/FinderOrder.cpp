#include "FinderOrder.h"

#include <QCollator>
#include <QLocale>

namespace vl::FinderOrder {

int compare(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        // The C locale has no collation rules (no numbers by value): English stands in for it.
        const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace vl::FinderOrder
