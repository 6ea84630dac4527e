/*
 * Checks the button's fill in its normal, pressed and disabled states, and the size it asks for
 * around its label. The fill is read from a real painting: paintedFill renders the button into an
 * image and returns one pixel, which is compared with a theme colour, passed through withOpacity
 * for the pressed rows.
 */
#include "widgets/BoutonTarnly.h"
#include "widgets/Theme.h"

#include "TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

class BoutonTarnlyTest : public EnvTest {};

// The colour a button paints at its left edge (inside the rounded corners, left of the label),
// drawn over black.
QColor paintedFill(BoutonTarnly& b) {
    // The button is in no layout, so it has to be given its size before the image is made to
    // match.
    b.resize(b.sizeHint());
    QImage image(b.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    b.render(&image, {}, {}, QWidget::RenderFlags());
    return image.pixelColor(4, b.height() / 2);
}

// Over black, a colour drawn at a given opacity is each channel times that opacity, because the
// background adds nothing.
QColor withOpacity(const QColor& c, double opacite) {
    return QColor::fromRgbF(float(c.redF() * opacite), float(c.greenF() * opacite),
                            float(c.blueF() * opacite));
}

TEST_F(BoutonTarnlyTest, TwoKindsAndThePressedState) {
    struct Cas {
        const char* pourquoi;
        bool principal;
        bool presse;
        bool actif;
        QColor fond;
    };
    const Cas cas[] = {
        {"main button", true, false, true, Color::tbrBlue()},
        {"main button pressed: the fill at 70 %", true, true, true, withOpacity(Color::tbrBlue(), 0.7)},
        {"other button", false, false, true, Color::tbrButton()},
        {"other button pressed", false, true, true, withOpacity(Color::tbrButton(), 0.7)},
        {"disabled keeps its colours", true, false, false, Color::tbrBlue()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        BoutonTarnly b(QStringLiteral("Optimise"), c.principal);
        b.setDown(c.presse);
        b.setEnabled(c.actif);
        const QColor vu = paintedFill(b);
        // The margin of 2 absorbs the rounding of blended colours to 8 bits.
        EXPECT_NEAR(vu.red(), c.fond.red(), 2);
        EXPECT_NEAR(vu.green(), c.fond.green(), 2);
        EXPECT_NEAR(vu.blue(), c.fond.blue(), 2);
    }
    EXPECT_FALSE(BoutonTarnly(QStringLiteral("x")).principal()); // grey unless asked
}

TEST_F(BoutonTarnlyTest, LabelWithItsMargins) {
    BoutonTarnly b(QStringLiteral("Rename 12 tracks"), true);
    const QFontMetrics m(b.font());
    EXPECT_EQ(b.font().pixelSize(), 12);
    EXPECT_EQ(b.font().weight(), QFont::DemiBold);
    EXPECT_EQ(b.sizeHint(), QSize(m.horizontalAdvance(b.text()) + 24, m.height() + 12));
}

} // namespace
} // namespace vl::test
