/*
 * Draws small hand-built windows into images and judges the result by its pixels, without
 * comparing against stored pictures. Pictures hold two pixels per point, so frames are first moved
 * to the picture's origin and then doubled. The inked helper measures how much of an area departs
 * from its fill: a share above 0.02 counts as text and one below 0.01 as none. One test skips
 * drawing and asks directly which text a button would show at a given width.
 */
#include "TestEnv.h"

#include "ax/Attributes.h"
#include "sim/ViewPictures.h"

#include <QFont>
#include <QImage>

using namespace vl;
using namespace vl::sim;

namespace {

// The share of the pixels of `rect` (points, inside the picture) that differ from its centre-left
// pixel: text drawn on a plain fill.
double inked(const QImage& image, const QRectF& rect) {
    const QRect px = QRectF(rect.topLeft() * 2, rect.size() * 2).toRect();
    // The reference pixel is one in from the top left corner, so the area has to start on plain
    // fill. Callers shrink a control's frame by a few points to keep its border out.
    const QRgb base = image.pixel(px.left() + 1, px.top() + 1);
    int differing = 0;
    // QRect's bottom and right are the last pixels inside it, hence the <= in both loops.
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (image.pixel(x, y) != base) ++differing;
    return double(differing) / (px.width() * px.height());
}

} // namespace

TEST(ViewPicturesTest, ControlsAreDrawnAtTheirFramesWithTheirTexts) {
    Window window(QStringLiteral("main"));
    window.frame = QRectF(100, 50, 300, 200);
    View& button = window.add(ax::role::kButton, QStringLiteral("Save"));
    button.frame = QRectF(120, 70, 80, 24);
    View& field = window.add(ax::role::kTextField);
    field.value = QStringLiteral("Cello");
    field.frame = QRectF(120, 110, 200, 22);
    View& empty = window.add(ax::role::kButton);
    empty.frame = QRectF(120, 150, 80, 24);
    View& gone = window.add(ax::role::kButton, QStringLiteral("Gone"));
    gone.frame = QRectF(250, 150, 80, 24);
    gone.hidden = true;

    const QImage image = ViewPictures::draw(window, window.frame);
    ASSERT_EQ(image.size(), QSize(600, 400));
    // In the picture's own points: the window's top left is the origin.
    auto at = [](const QRectF& screen) { return screen.translated(-100, -50); };
    // Two points in from the window's corner, where no control lies.
    const QRgb background = image.pixel(4, 4);
    // The button's centre is at pixel (120, 64); 70 to the left gives (50, 64), 10 pixels inside
    // its left edge and well away from the middle.
    EXPECT_NE(image.pixel(at(button.frame).center().toPoint() * 2 - QPoint(70, 0)), background)
        << "the button's face";
    EXPECT_NE(image.pixel(at(field.frame).topLeft().toPoint() * 2 + QPoint(6, 6)), background) << "the field";
    EXPECT_GT(inked(image, at(button.frame).adjusted(4, 4, -4, -4)), 0.02) << "its title";
    EXPECT_GT(inked(image, at(field.frame).adjusted(4, 4, -4, -4)), 0.02) << "its value";
    EXPECT_LT(inked(image, at(empty.frame).adjusted(6, 6, -6, -6)), 0.01) << "no title, no text";
    EXPECT_EQ(image.pixel(at(gone.frame).center().toPoint() * 2), background) << "hidden views are not drawn";
}

// A button known only by its description shows a symbol where its description would be cut.
TEST(ViewPicturesTest, IconButtonsShowASymbolRatherThanACutDescription) {
    Window window(QStringLiteral("main"));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text widths independent of the screen's resolution.
    font.setPixelSize(11);
    const struct {
        QString role;
        const char* title;
        const char* description;
        // Of a width of 30, 22 is left for the text: "Go" fits and is shown, "Eliminar" does not
        // and becomes a symbol. The last row shows that a title is kept whole however narrow the
        // button.
        double width;
        const char* face;
    } rows[] = {
        {ax::role::kMenuButton, "", "Acción", 30, "⋯"},
        {ax::role::kButton, "", "Eliminar", 30, "✕"},
        {ax::role::kButton, "", "Go", 30, "Go"},
        {ax::role::kButton, "Guardar…", "", 80, "Guardar…"},
        {ax::role::kButton, "Enregistrer…", "", 30, "Enregistrer…"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        View& control =
            window.add(row.role, QString::fromUtf8(row.title), QString::fromUtf8(row.description));
        // The width is passed in, so these controls need no frame.
        EXPECT_EQ(ViewPictures::face(control, row.width - 8, font), QString::fromUtf8(row.face));
    }
}

TEST(ViewPicturesTest, OnlyTheAreaAsked) {
    Window window(QStringLiteral("main"));
    window.frame = QRectF(0, 0, 400, 300);
    View& button = window.add(ax::role::kButton, QStringLiteral("Right"));
    button.frame = QRectF(300, 10, 80, 24);
    const QImage left = ViewPictures::draw(window, QRectF(0, 0, 200, 100));
    EXPECT_EQ(left.size(), QSize(400, 200));
    const QImage right = ViewPictures::draw(window, QRectF(200, 0, 200, 100));
    // The button starts at x = 300, which is 100 in a picture starting at 200. The same rectangle
    // is therefore blank in the left picture and inked in the right one.
    EXPECT_LT(inked(left, QRectF(100, 10, 80, 24)), 0.01);
    EXPECT_GT(inked(right, QRectF(100, 10, 80, 24)), 0.02);
}

// The Library's picture leaves out the Inspector it lies over.
TEST(ViewPicturesTest, APanelAloneWithoutThePanelUnderIt) {
    Window window(QStringLiteral("main"));
    window.frame = QRectF(0, 0, 400, 300);
    View& inspector = window.add(ax::role::kGroup);
    inspector.frame = QRectF(0, 0, 200, 300);
    View& under = inspector.add(ax::role::kButton, QStringLiteral("Inspector"));
    under.frame = QRectF(20, 200, 120, 24);
    View& library = window.add(ax::role::kGroup);
    // Both panels cover the same area, with their buttons at different heights so that each can be
    // measured alone.
    library.frame = inspector.frame;
    View& own = library.add(ax::role::kButton, QStringLiteral("Save…"));
    own.frame = QRectF(20, 260, 120, 24);

    const QImage image = ViewPictures::drawAlone(library);
    EXPECT_EQ(image.size(), QSize(400, 600));
    EXPECT_LT(inked(image, under.frame), 0.01) << "the Inspector's button";
    EXPECT_GT(inked(image, own.frame.adjusted(4, 4, -4, -4)), 0.02) << "the Library's own button";
    EXPECT_GT(inked(ViewPictures::draw(window, library.frame), under.frame), 0.02)
        << "the whole window shows both";
}
