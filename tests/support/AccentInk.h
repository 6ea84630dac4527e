#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace vl::test {

// The rows of ink that `label`'s top edge cuts off when it reads `text`: a copy of the label, as wide
// and laid out alike but with room above, is drawn, and the ink above where the label's own top would
// be is counted. Zero when the label is tall enough for its font's accents.
inline int inkRowsCutAtTop(const QLabel& label, const QString& text = QStringLiteral("ÉÔÇ")) {
    constexpr int room = 12;
    QLabel copy;
    copy.setFont(label.font());
    copy.setAlignment(label.alignment());
    copy.setIndent(label.indent());
    copy.setMargin(label.margin());
    copy.setWordWrap(label.wordWrap());
    copy.setTextFormat(Qt::PlainText);
    copy.setText(text);
    QMargins margins = label.contentsMargins();
    margins.setTop(margins.top() + room);
    copy.setContentsMargins(margins);
    copy.resize(label.width(), label.height() + room);
    QPalette palette = copy.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    copy.setPalette(palette);
    QImage image(copy.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    copy.render(&image, {}, {}, QWidget::DrawChildren);
    int cut = 0;
    for (int y = 0; y < room; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0x20) {
                ++cut;
                break;
            }
    return cut;
}

// Every shown text label inside `root`, as laid out, keeps the accents of capitals whole.
inline void expectAccentsWhole(const QWidget& root) {
    int checked = 0;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || label->height() == 0) continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(inkRowsCutAtTop(*label), 0)
            << QFontInfo(label->font()).pixelSize() << " px, " << label->height() << " px tall";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no label was checked";
}

} // namespace vl::test
