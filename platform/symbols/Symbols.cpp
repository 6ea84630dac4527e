#include "Symbols.h"

#include "Fonts.h"

#include <QHash>

namespace vl::Symbols {

namespace {

const QHash<QString, char16_t>& table() {
    static const QHash<QString, char16_t> t{
        {QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), 0xe89f}, // open_with
        {QStringLiteral("pin.fill"), 0xf10d},                                   // push_pin
        {QStringLiteral("rectangle.badge.checkmark"), 0xf0c5},                  // fact_check
        {QStringLiteral("pencil"), 0xe3c9},                                     // edit
        {QStringLiteral("chevron.down"), 0xe5cf},                               // expand_more
        {QStringLiteral("chevron.up"), 0xe5ce},                                 // expand_less
        {QStringLiteral("chevron.left"), 0xe5cb},                               // chevron_left
        {QStringLiteral("chevron.right"), 0xe5cc},                              // chevron_right
        {QStringLiteral("line.3.horizontal"), 0xe5d2},                          // menu
    };
    return t;
}

const QString& family() {
    static const QString f = Fonts::registerNamed(QStringLiteral("MaterialIcons-Regular"));
    return f;
}

} // namespace

QString glyph(const QString& name) {
    const auto it = table().constFind(name);
    return it == table().constEnd() ? QString() : QString(QChar(*it));
}

bool known(const QString& name) {
    return table().contains(name);
}

QFont font(double pointSize) {
    QFont f;
    if (!family().isEmpty()) f = QFont(family());
    f.setPointSizeF(pointSize);
    return f;
}

bool available() {
    return !family().isEmpty();
}

} // namespace vl::Symbols
