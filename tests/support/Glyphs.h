#pragma once

#include "symbols/Symbols.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace vl::test {

// Symbols shown side by side: each is drawn, by the icon font, the text font or as a shape of our
// own, and no two look the same.
inline void expectDistinctGlyphs(const QStringList& names) {
    const QFontMetricsF icons(Symbols::font(13));
    const QFontMetricsF text{QFont()};
    QHash<QString, QString> byGlyph;
    QList<std::pair<QPainterPath, QString>> shapes;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        if (Symbols::drawnShape(name)) {
            const QPainterPath shape = Symbols::shape(name);
            EXPECT_FALSE(shape.isEmpty());
            for (const auto& [other, otherName] : shapes)
                EXPECT_NE(other, shape) << "same shape as " << otherName.toStdString();
            shapes.append({shape, name});
            continue;
        }
        const QString glyph = Symbols::glyph(name);
        ASSERT_EQ(glyph.size(), 1);
        const char32_t code = glyph.front().unicode();
        EXPECT_TRUE(icons.inFontUcs4(code) || text.inFontUcs4(code));
        const auto other = byGlyph.constFind(glyph);
        EXPECT_TRUE(other == byGlyph.constEnd()) << "same glyph as " << other->toStdString();
        byGlyph.insert(glyph, name);
    }
}

} // namespace vl::test
