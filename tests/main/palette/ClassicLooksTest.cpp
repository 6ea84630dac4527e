/*
 * Checks two text sizes of the classic library view: card captions share one size, and the search
 * field's font matches the height of the brand picker. The fixture writes a small plug-in list,
 * builds a library and a view on it, switches to the classic page and lets it settle, so the tests
 * read finished widgets.
 */
#include "../library/LibraryFixture.h"

#include "palette/BrandPicker.h"
#include "palette/ClassicSections.h"
#include "palette/ClassicView.h"
#include "palette/LibraryView.h"
#include "palette/PaletteState.h"
#include "palette/PluginGrid.h"
#include "patches/PatchLib.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace vl {
namespace {

using test::plugin;

// The classic view of a few plug-ins, one of them with a name too long for its card.
class ClassicLooksTest : public test::LibraryTest {
protected:
    void SetUp() override {
        writeBundled({plugin("ChromaVerb", "Reverb", {"Logic", "Reverb", "ChromaVerb"}),
                      plugin("Space Designer", "Reverb", {"Logic", "Reverb", "Space Designer"}),
                      plugin("Bass Amp Designer Deluxe Edition", "Bass", {"Logic", "Bass", "Bass Amp"}),
                      plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
                      plugin("Tuner", "EQ", {"Logic", "Utility", "Tuner"})});
        lib = create();
        LibraryHooks hooks;
        hooks.classicView = [](LibraryView& v) { return new ClassicView(v); };
        hooks.classicOptions = [](LibraryView& v, QMenu& menu) { ClassicView::fillPaletteOptions(v, menu); };
        view = std::make_unique<LibraryView>(
            *lib, nullptr, [] {}, nullptr, std::move(hooks), &pal, &plib);
        // The view counts as shown and gets laid out without a window appearing on the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(320, 900);
        lib->setClassic(true);
        view->show();
        QApplication::processEvents();
        classic = qobject_cast<ClassicView*>(view->pageWidget());
        // A failure here keeps the test body from running with a null page.
        ASSERT_TRUE(classic);
        classic->settle();
        QApplication::processEvents();
    }

    std::unique_ptr<Library> lib;
    PatchLib plib;
    PaletteState pal;
    // Declared after the library, patches and palette state it was given, so it is destroyed
    // before them.
    std::unique_ptr<LibraryView> view;
    ClassicView* classic = nullptr;
};

TEST_F(ClassicLooksTest, EveryCardOfThePageWritesItsCaptionAtOneSize) {
    QList<double> sizes;
    for (const ClassicSections::Section& section : classic->sections()->sections())
        if (section.grid)
            for (const LibCardLook& look : section.grid->tiles())
                sizes.append(look.captionSize);
    // Stops before first() is read from an empty list; the five plug-ins give at least five tiles.
    ASSERT_GE(sizes.size(), 5);
    // The long name needs less than the card's full size, and every card follows it.
    EXPECT_LT(sizes.first(), LibCardGeometry::captionPointSize(132));
    for (const double size : sizes)
        EXPECT_EQ(size, sizes.first());
}

TEST_F(ClassicLooksTest, TheSearchFieldWritesAtTheBrandPickersSize) {
    const QFontMetricsF search(classic->search()->font());
    // The picker's height is the search font's line height plus 8, rounded up to a whole pixel.
    EXPECT_EQ(classic->brandPicker()->sizeHint().height(), int(std::ceil(search.height() + 8)));
}

} // namespace
} // namespace vl
