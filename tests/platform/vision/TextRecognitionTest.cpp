/*
 * Draws known texts into images in memory and checks what the Tesseract recognizer reads back. A
 * helper paints dark text on light grey, and each test hands such an image to a fresh recognizer.
 * The tests then compare the texts found and, in one case, the place of a box.
 */
#include "vision/TextRecognition.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace vl {
namespace {

struct Drawn {
    const char* text;
    QPointF at; // baseline start, pixels
};

QImage picture(QSize size, const QList<Drawn>& texts, int pixelSize = 26) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    for (const Drawn& d : texts)
        p.drawText(d.at, QString::fromUtf8(d.text));
    return image;
}

TEST(TextRecognition, LinesInThreeLanguagesWithBoxes) {
    const QImage image = picture({900, 300}, {{"Violons Détachés", {40, 80}},
                                              {"Cuerdas Pizzicato Niño", {40, 160}},
                                              {"Strings Legato", {40, 240}}});
    const QList<TextObservation> lines = TesseractRecognition().recognize(image);
    QStringList texts;
    for (const auto& l : lines)
        texts << l.text;
    ASSERT_EQ(texts, QStringList({"Violons Détachés", "Cuerdas Pizzicato Niño", "Strings Legato"}));
    // The first line's box: its top near pixel row 60 of 300, origin at the bottom left.
    const QRectF first = lines.first().box;
    // Boxes are fractions of the image with y counted upwards, so the top edge is y + height: row
    // 60 of 300 gives 1 - 0.2 = 0.8. The left edge is 40 / 900, about 0.044.
    EXPECT_NEAR(first.x(), 40.0 / 900, 0.02);
    EXPECT_NEAR(first.y() + first.height(), 1 - 60.0 / 300, 0.03);
    EXPECT_GT(first.width(), 0.2);
}

TEST(TextRecognition, TextsApartOnOneRowAreSeparateLines) {
    const QImage image =
        picture({900, 200}, {{"omni", {60, 100}}, {"out", {420, 100}}, {"Grand Piano", {60, 50}}});
    QStringList texts;
    for (const auto& l : TesseractRecognition().recognize(image))
        texts << l.text;
    // Asks only that each text is a line of its own; the order is left open.
    EXPECT_TRUE(texts.contains("omni")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("out")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Grand Piano")) << texts.join(" | ").toStdString();
}

// A null image and a blank one both give an empty list.
TEST(TextRecognition, NothingReadable) {
    EXPECT_TRUE(TesseractRecognition().recognize(QImage()).isEmpty());
    EXPECT_TRUE(TesseractRecognition().recognize(picture({300, 100}, {})).isEmpty());
}

} // namespace
} // namespace vl
