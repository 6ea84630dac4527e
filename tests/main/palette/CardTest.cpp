/*
 * Checks how a library card is measured, coloured, painted and clicked, and how a flow layout
 * wraps its children into rows. The geometry and colour rules are called directly, painting is
 * judged by single pixels of an image drawn off screen, and mouse behaviour by events sent
 * straight to a card. The layout is tested first through its static size and place functions, then
 * through real widgets, so a failure tells whether the arithmetic or the widget handling broke.
 * Coordinates and sums are exact, so a change of spacing, proportion or margin shows up here.
 */
#include "TestEnv.h"
#include "palette/FlowLayout.h"
#include "palette/LibCard.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace vl {
namespace {

TEST(LibCardTest, PictureHeightInitialsAndCaptionSize) {
    // The expected heights agree with 0.64 of the width, rounded: 132 gives 84.48, so 84, and 202
    // gives 129.28, so 129. The caption is 12 points up to a width of 150 and 13 at 150.5.
    const struct {
        double w;
        int h;
        double caption;
    } sizes[] = {
        {132, 84, 12},      {202, 129, 13}, {150, 96, 12},
        {150.5, 96, 13},    {100, 64, 12},  {25, 16, 12}, // 16.0
        {50.78125, 33, 12},                               // 32.5: the half goes away from zero
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.w);
        EXPECT_EQ(LibCardGeometry::pictureHeight(c.w), c.h);
        EXPECT_EQ(LibCardGeometry::captionPointSize(c.w), c.caption);
        // More than 6 units have to remain below the picture, where the caption goes.
        EXPECT_GT(LibCardGeometry::size(c.w).height(), c.h + 6);
    }
    // At most two initials, in capitals: the third word of a name is ignored, a hyphen doesn't
    // split a word, outer blanks don't count and an accented letter is raised too.
    const struct {
        const char* name;
        const char* initials;
    } names[] = {
        {"Space Designer", "SD"},
        {"valhalla vintage verb", "VV"},
        {"Pro-Q", "P"},
        {"  ChromaVerb  ", "C"},
        {"", ""},
        {"élan vital", "ÉV"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibCardGeometry::initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
    }
}

TEST(LibCardTest, BorderColourBySelectionAndHover) {
    // With both flags set the selection's amber wins over the hover colour.
    EXPECT_EQ(LibCardGeometry::borderColor(true, true), Color::tbrAmber());
    EXPECT_EQ(LibCardGeometry::borderColor(true, false), Color::tbrAmber());
    EXPECT_EQ(LibCardGeometry::borderColor(false, true), QColor::fromRgbF(0.93f, 0.62f, 0.12f));
    // Without either flag just the alpha is compared, since a fully transparent border has no
    // visible colour.
    EXPECT_EQ(LibCardGeometry::borderColor(false, false).alpha(), 0);
}

QImage render(const LibCardLook& look) {
    const QSizeF size = LibCardGeometry::size(look.w);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // The black ground gives the translucent parts of a card a known colour to blend with, which
    // the dimming test relies on.
    image.fill(Qt::black);
    QPainter p(&image);
    paintLibCard(p, {0, 0}, look);
    return image;
}

TEST(LibCardTest, DrawsThePictureTheBorderAndDimsAHiddenCard) {
    // At 2:1 the picture is relatively wider than its area of about 202 by 129, so the width
    // limits it and bands of panel colour stay above and below.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    LibCardLook look{{"Space Designer", "Reverb", {}}, red};
    look.w = 202;
    // The picture is fitted, keeping its proportions: its centre is red, its top edge the panel.
    const QImage plain = render(look);
    EXPECT_EQ(plain.pixelColor(101, 64), QColor(Qt::red));
    EXPECT_EQ(plain.pixelColor(101, 6), Color::tbrPanel());

    look.isSelected = true;
    look.hover = true;
    // Hover is on as well, so the amber pixel shows that painting follows the same precedence as
    // the border rule.
    EXPECT_EQ(render(look).pixelColor(101, 1), Color::tbrAmber());

    look.isSelected = false;
    look.isHidden = true;
    const QColor dimmed = render(look).pixelColor(30, 64);
    // 0.3 of 255 is about 76; the two limits leave room for rounding.
    EXPECT_LT(dimmed.red(), 100); // 0.3 of red over black
    EXPECT_GT(dimmed.red(), 60);
}

TEST(LibCardTest, WithoutAPictureTheInitialsGiveWayWhenItArrives) {
    LibCardLook look{{"Space Designer", "Reverb", {}}, {}};
    const QImage initials = render(look);
    // The gradient's top-left corner leans to the accent colour, not the panel's.
    EXPECT_NE(initials.pixelColor(12, 12), Color::tbrPanel());
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    look.image = green;
    EXPECT_EQ(render(look).pixelColor(66, 42), QColor(Qt::green));
}

TEST(LibCardTest, ClickRunsTheActionAndEnteringRunsTheHoverAction) {
    int clicks = 0, hovers = 0;
    LibCard card(
        {{"Pro-Q 3", "EQ", {}}, {}}, [&] { ++clicks; }, {}, [&] { ++hovers; });
    card.show();
    // A card made without a width takes 132.
    EXPECT_EQ(card.size(), LibCardGeometry::size(132).toSize());
    // Sends a release with no press before it, in card coordinates, so the action hangs on the
    // release alone.
    const auto release = [&](Qt::MouseButton button, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, card.mapToGlobal(at), button, {}, {});
        QApplication::sendEvent(&card, &event);
    };
    release(Qt::LeftButton, {66, 100});
    release(Qt::RightButton, {66, 100});
    release(Qt::LeftButton, {66, 500}); // released outside the card
    // Of the three releases just the left one inside the card counts.
    EXPECT_EQ(clicks, 1);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&card, &enter);
    EXPECT_TRUE(card.look().hover);
    EXPECT_EQ(hovers, 1);
    // A redraw from the builder keeps the card's own hover state.
    card.setLook({{"Pro-Q 3", "EQ", {}}, {}, true});
    // The look passed in leaves hover unset, so this true comes from the card, while isNew is
    // taken from the look.
    EXPECT_TRUE(card.look().hover);
    EXPECT_TRUE(card.look().isNew);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    EXPECT_FALSE(card.look().hover);
}

QList<QSizeF> widths(std::initializer_list<double> ws, double h = 20) {
    QList<QSizeF> sizes;
    for (double w : ws)
        sizes.append({w, h});
    return sizes;
}

TEST(FlowLayoutTest, SizeThatFits) {
    // With a width given, that width is the answer even when a child is wider. Without one, the
    // gap after the last child counts too: 3 × (100 + 6) = 318, and 1500 + 6 = 1506 for a second
    // row.
    const struct {
        const char* name;
        QList<QSizeF> sizes;
        std::optional<double> width;
        QSizeF expected;
    } cases[] = {
        {"empty with a width", {}, 300, {300, 0}},
        {"empty without one", {}, std::nullopt, {0, 0}},
        {"one row without a width", widths({100, 100, 100}), std::nullopt, {318, 20}},
        {"two rows", {{100, 20}, {100, 30}, {100, 25}}, 250, {250, 30 + 6 + 25}},
        {"exactly fits", widths({100, 100}), 206, {206, 20}},
        {"too wide child alone", widths({400, 50}), 250, {250, 46}},
        // Without a width the answer is the last row's, not the widest.
        {"last row width", widths({9000, 1500}), std::nullopt, {1506, 46}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowLayout::sizeThatFits(c.sizes, c.width, 6), c.expected);
    }
}

TEST(FlowLayoutTest, PlacesRowsInTheBounds) {
    // A child starts 6 after its neighbour and a row 6 below the tallest child of the row before:
    // 100 + 6 = 106, 20 + 6 = 26, 40 + 6 = 46. A first child that is too wide leaves no empty row
    // above it.
    const struct {
        const char* name;
        QList<QSizeF> sizes;
        QRectF bounds;
        QList<QPointF> expected;
    } cases[] = {
        {"wraps the third", widths({100, 100, 100}), {0, 0, 250, 100}, {{0, 0}, {106, 0}, {0, 26}}},
        {"offset bounds", widths({100, 100}), {10, 5, 150, 100}, {{10, 5}, {10, 31}}},
        {"overflowing first", widths({400, 50}), {0, 0, 250, 100}, {{0, 0}, {0, 26}}},
        {"tallest sets the row",
         {{100, 40}, {100, 10}, {100, 10}},
         {0, 0, 210, 100},
         {{0, 0}, {106, 0}, {0, 46}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowLayout::place(c.sizes, c.bounds, 6), c.expected);
    }
}

TEST(FlowLayoutTest, LaysOutWidgets) {
    QWidget host;
    auto* layout = new FlowLayout(6, &host);
    QList<QWidget*> chips;
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QWidget;
        chip->setFixedSize(100, 20);
        layout->addWidget(chip);
        chips.append(chip);
    }
    EXPECT_EQ(layout->heightForWidth(250), 46);
    // The host is never shown, so the geometry is set by hand to make the layout place its chips.
    layout->setGeometry(QRect(0, 0, 250, 46));
    EXPECT_EQ(chips[1]->geometry(), QRect(106, 0, 100, 20));
    EXPECT_EQ(chips[2]->geometry(), QRect(0, 26, 100, 20));
}

} // namespace
} // namespace vl
