/*
 * Checks the folder menu, the folder editor and the icons that folders use. The menu adds a plugin
 * to a stored folder or takes it out, and its last entry puts a new folder and the name of its
 * store into the palette state, from which an editor can be built. The editor writes to
 * FolderStore when it is confirmed or its delete button is clicked, and the tests read the store
 * back to see the result. The symbol tests paint into an image and measure the pixels.
 */
#include "../library/LibraryFixture.h"
#include "Glyphs.h"

#include "core/Defaults.h"
#include "folders/FolderEditor.h"
#include "folders/FolderMenu.h"
#include "library/FolderStore.h"
#include "palette/PaletteState.h"
#include "symbols/Symbols.h"
#include "texts/UiLanguage.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace vl {
namespace {

class FolderViewsTest : public test::LibraryTest {
protected:
    FolderViewsTest() {
        writeBundled({});
        lib = create();
    }
    // Reads the menu as plain texts, with “—” for a divider. The check mark is part of an action's
    // text, so it shows up here too.
    static QStringList rows(const QMenu& menu) {
        QStringList out;
        for (QAction* a : menu.actions())
            out.append(a->isSeparator() ? QStringLiteral("—") : a->text());
        return out;
    }
    // make() supplies the id, by which the tests later recognise a stored folder and toggle items
    // in it.
    static PluginFolder folder(const QString& name, const QStringList& items, qint64 color = 0) {
        PluginFolder f = PluginFolder::make();
        f.name = name;
        f.plugins = items;
        f.color = color;
        return f;
    }
    std::unique_ptr<Library> lib;
    PaletteState palette;
    const LibPlugin elan{"Élan Verb", "Reverb", {"Reverb", "Élan Verb"}};
};

TEST_F(FolderViewsTest, MenuChecksFoldersHoldingThePluginWhateverItsCase) {
    QMenu menu;
    FolderMenu::fill(menu, *lib, palette, elan);
    EXPECT_EQ(rows(menu), QStringList{"New Folder…"}) << "no folder, no divider";

    // The stored item has neither the accent nor the capitals of “Élan Verb” and still counts as
    // the same plugin.
    const PluginFolder mix = folder("Mix", {"elan verb"}), drums = folder("Drums", {"Kick"});
    FolderStore::save(FolderStore::plugins, {mix, drums});
    // Filling the same menu again replaces its entries; otherwise “New Folder…” would stand there
    // twice.
    FolderMenu::fill(menu, *lib, palette, elan);
    EXPECT_EQ(rows(menu), (QStringList{"✓ Mix", "Drums", "—", "New Folder…"}));

    // Taking the plugin out finds the item despite its different spelling. Adding it to the second
    // folder puts the plugin's own spelling at the end of the list.
    menu.actions().at(0)->trigger();
    EXPECT_TRUE(FolderStore::load(FolderStore::plugins).at(0).plugins.isEmpty())
        << "the stored item is removed";
    menu.actions().at(1)->trigger();
    EXPECT_EQ(FolderStore::load(FolderStore::plugins).at(1).plugins, (QStringList{"Kick", "Élan Verb"}));
}

TEST_F(FolderViewsTest, NewFolderFromThePluginsMenuCreatesAFolderHoldingIt) {
    QMenu menu;
    FolderMenu::fill(menu, *lib, palette, elan);
    // The action hands the new folder to the palette state. It is not in the store yet, which is
    // why the editor below calls it new.
    menu.actions().last()->trigger();
    ASSERT_TRUE(palette.editFolder());
    EXPECT_EQ(palette.editFolderStore, FolderStore::plugins);

    bool done = false;
    FolderEditor editor(*lib, *palette.editFolder(), palette.editFolderStore, [&] { done = true; });
    EXPECT_TRUE(editor.isNew());
    EXPECT_EQ(editor.title()->text(), QStringLiteral("New Folder"));
    EXPECT_EQ(editor.countLine()->text(), QStringLiteral("1 plugin in this folder"));
    EXPECT_TRUE(editor.deleteButton()->isHidden());
    EXPECT_EQ(editor.confirmButton()->text(), QStringLiteral("Create"));
    // With no name typed the preview shows “Folder name”, but the name that gets stored is “My
    // Folder”.
    EXPECT_EQ(editor.previewName()->text(), QStringLiteral("Folder name"));
    editor.confirmButton()->click();
    EXPECT_TRUE(done);
    const QList<PluginFolder> stored = FolderStore::load(FolderStore::plugins);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).name, QStringLiteral("My Folder"));
    EXPECT_EQ(stored.at(0).plugins, QStringList{"Élan Verb"});
}

TEST_F(FolderViewsTest, EditorStates) {
    struct Row {
        const char* why;
        QString typed;
        QString stored;
    };
    const Row rows[] = {
        {"trimmed of spaces and tabs", " \tBus FX  ", "Bus FX"},
        {"blank", "   ", "My Folder"},
        {"a line break stays", "Keys\n", "Keys\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The store is emptied for each row, so value(0) is the folder this row creates.
        FolderStore::save(FolderStore::plugins, {});
        FolderEditor editor(*lib, PluginFolder::make(), FolderStore::plugins, {});
        editor.nameField()->setText(row.typed);
        // Qt emits textEdited() only for changes made by the user, not for setText(), so the test
        // emits it to reach the editor as typing would.
        emit editor.nameField()->textEdited(row.typed);
        EXPECT_EQ(editor.previewName()->text(), row.typed) << "shown as typed";
        editor.create();
        EXPECT_EQ(FolderStore::load(FolderStore::plugins).value(0).name, row.stored);
    }

    // In every language, a long name, nine colours and the three buttons of a stored folder never
    // widen the editor past its column, and every control inside shows its whole text; the preview
    // keeps the name as typed and shortens only its drawing.
    const PluginFolder stored = folder("Stored", {"Limiter"});
    FolderStore::save(FolderStore::plugins, {stored});
    for (const char* language : {"en", "fr", "es"}) {
        UiLanguage::choose(QString::fromLatin1(language));
        // A new folder and a stored one are both laid out, because only the stored one shows the
        // delete button and so needs room for three.
        for (const PluginFolder& edited : {PluginFolder::make(), stored}) {
            SCOPED_TRACE(std::string(language) + (edited.id == stored.id ? " stored" : " new"));
            FolderEditor editor(*lib, edited, FolderStore::plugins, {});
            const QString longName = QStringLiteral("Orchestral Percussion and Ambient Textures");
            editor.nameField()->setText(longName);
            emit editor.nameField()->textEdited(longName);
            EXPECT_EQ(editor.previewName()->text(), longName);
            EXPECT_LE(editor.widget()->minimumSizeHint().width(), editor.width());
            // Lets show() lay out the editor and make its children count as visible without a
            // window on the screen. The isVisible() checks below would otherwise skip every
            // widget.
            editor.setAttribute(Qt::WA_DontShowOnScreen);
            editor.show();
            editor.resize(editor.width(), 900);
            // Applies a pending layout now, so the positions read below are those after the
            // resize.
            editor.widget()->layout()->activate();
            const int right = editor.viewport()->width();
            for (const QWidget* w : editor.widget()->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                // A child's position is relative to its own parent, so it is mapped to the inner
                // widget first. QRect::right() is the last pixel inside the box: in a viewport 300
                // pixels wide the largest value allowed is 299.
                const QRect box(w->mapTo(editor.widget(), QPoint()), w->size());
                EXPECT_LE(box.right(), right - 1) << w->metaObject()->className();
            }
            for (const QPushButton* b : editor.widget()->findChildren<QPushButton*>()) {
                // A button without text has nothing that could be cut off.
                if (!b->isVisible() || b->text().isEmpty()) continue;
                // The 8 extra pixels leave room beside the text, so that it does not touch the
                // edges of the button.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8)
                    << b->text().toStdString();
            }
            const QLabel* title = editor.title();
            EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()))
                << "the title fits on one line, smaller";
        }
    }
    // The language outlasts this loop, and other tests here compare English texts such as “Edit
    // Folder”.
    UiLanguage::choose(QStringLiteral("en"));
}

TEST_F(FolderViewsTest, EveryFolderIconIsDrawn) {
    for (const QString& icon : FolderStyle::icons())
        EXPECT_TRUE(Symbols::known(icon)) << icon.toStdString();
}

// The name field is drawn on the dark panel, not as a white box.
TEST_F(FolderViewsTest, TheNameFieldIsDarkWithLightText) {
    FolderEditor editor(*lib, folder("Mix", {}), FolderStore::plugins, {});
    editor.show();
    const QPalette& p = editor.nameField()->palette();
    // Lightness runs from 0 for black to 255 for white, so these limits keep the text well apart
    // from its background. The placeholder only has to be lighter than the background.
    EXPECT_LT(p.color(QPalette::Base).lightness(), 90);
    EXPECT_GT(p.color(QPalette::Text).lightness(), 180);
    EXPECT_GT(p.color(QPalette::PlaceholderText).lightness(), p.color(QPalette::Base).lightness());
}

// The shapes of our own stand where the font's glyphs stand, as large, in the pen's colour, small
// and large.
TEST_F(FolderViewsTest, DrawnSymbolsSitOnTheFontsGrid) {
    // The font's own stop.fill glyph is the measure for the drawn shapes, so without the font
    // there is nothing to compare them with.
    if (!Symbols::available()) GTEST_SKIP() << "the icon font MaterialIcons-Regular is not installed";
    const QColor pen(250, 140, 40);
    // The box of the painted pixels, and whether every one of them has the pen's colour.
    const auto ink = [&](const QImage& image, bool* onlyPen) {
        QRect box;
        *onlyPen = true;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Pixels less than half covered stay out of the box, which keeps soft edges from
                // widening it. The colour is compared on fully opaque pixels only, because
                // blending may round the others slightly.
                if (c.alpha() < 128) continue;
                box |= QRect(x, y, 1, 1);
                if (c.alpha() == 255 && c.rgb() != pen.rgb()) *onlyPen = false;
            }
        return box;
    };
    for (const double points : {9.0, 60.0}) {
        SCOPED_TRACE(points);
        const QFont font = Symbols::font(points);
        // Three pixels per point give 27 by 27 for 9 points and 180 by 180 for 60. The box below
        // takes only 80 % of the height, so the symbols are placed in a box that is not square.
        QImage image(int(points * 3), int(points * 3), QImage::Format_ARGB32);
        const QRectF box(0, 0, image.width(), image.height() * 0.8);
        const QTransform grid = Symbols::grid(box, font, &image);
        // Pixels per unit of the grid, used below to turn a length of 20 units into pixels.
        const double unit = grid.m11();
        const auto paint = [&](const QString& name) {
            // Clears the previous symbol, which would otherwise be measured along with the new
            // one. The painter ends with this lambda, so the image is complete when ink() reads
            // it.
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setPen(pen);
            Symbols::draw(p, box, name, font);
        };
        // The font's square glyph covers 6..18 of the grid.
        bool onlyPen = false;
        paint(QStringLiteral("stop.fill"));
        const QRectF square = grid.mapRect(QRectF(6, 6, 12, 12));
        const QRect stop = ink(image, &onlyPen);
        EXPECT_NEAR(stop.left(), square.left(), 1);
        EXPECT_NEAR(stop.top(), square.top(), 1);
        // right() and bottom() give the last pixel inside, one short of the edge: a box covering
        // the pixels 3 to 22 ends at 23.
        EXPECT_NEAR(stop.right() + 1, square.right(), 1);
        EXPECT_NEAR(stop.bottom() + 1, square.bottom(), 1);
        for (const char* name : {"guitars.fill", "drum.fill", "crown.fill", "metronome.fill"}) {
            SCOPED_TRACE(name);
            // These names have a shape of their own and no glyph in the font, so what is measured
            // next cannot come from the font.
            ASSERT_TRUE(Symbols::drawnShape(QString::fromLatin1(name)));
            EXPECT_TRUE(Symbols::glyph(QString::fromLatin1(name)).isEmpty());
            paint(QString::fromLatin1(name));
            const QRect drawn = ink(image, &onlyPen);
            EXPECT_TRUE(onlyPen);
            // Within 2..22 and reaching 20 units on its longer side, as the font's glyphs.
            EXPECT_TRUE(grid.mapRect(QRectF(2, 2, 20, 20)).adjusted(-1, -1, 1, 1).contains(QRectF(drawn)));
            // The tolerance is 1.5 pixels here and not 1, since a length can be off at both of its
            // ends.
            EXPECT_NEAR(std::max(drawn.width(), drawn.height()), 20 * unit, 1.5);
            // QRectF keeps the half pixel that QRect::center() rounds away. The square from 6 to
            // 18 has its centre at 12, which is also the middle of the range from 2 to 22.
            EXPECT_NEAR(QRectF(drawn).center().x(), square.center().x(), 1);
            EXPECT_NEAR(QRectF(drawn).center().y(), square.center().y(), 1);
        }
    }
}

TEST_F(FolderViewsTest, NoTwoFolderIconsLookAlike) {
    test::expectDistinctGlyphs(FolderStyle::icons());
}

TEST_F(FolderViewsTest, SavingAStoredFolderKeepsItemsAddedMeanwhileAndDeleteRemovesIt) {
    const PluginFolder mix = folder("Mix", {"Limiter"}, 12);
    FolderStore::save(FolderStore::plugins, {folder("Other", {}), mix});
    FolderEditor editor(*lib, mix, FolderStore::plugins, {});
    EXPECT_FALSE(editor.isNew());
    EXPECT_EQ(editor.title()->text(), QStringLiteral("Edit Folder"));
    EXPECT_FALSE(editor.deleteButton()->isHidden());
    EXPECT_EQ(editor.confirmButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(editor.ringedColor(), -1) << "a colour outside 0 to 8 rings no circle";
    editor.chooseColor(3);
    EXPECT_EQ(editor.ringedColor(), 3);
    editor.chooseIcon(FolderStyle::icons().at(5));

    // The library adds an item to the stored folder after the editor took its copy. Saving has to
    // keep that item, so the editor must not write its older list of plugins back over the stored
    // one.
    lib->toggle("Channel EQ", mix.id);
    editor.setName("Mix Bus");
    editor.create();
    // The folder is still at index 1: saving replaces it in place and does not move it behind or
    // ahead of the others.
    const PluginFolder saved = FolderStore::load(FolderStore::plugins).at(1);
    EXPECT_EQ(saved.name, QStringLiteral("Mix Bus"));
    EXPECT_EQ(saved.plugins, (QStringList{"Limiter", "Channel EQ"}));
    EXPECT_EQ(saved.color, 3);
    EXPECT_EQ(saved.icon, FolderStyle::icons().at(5));

    FolderEditor again(*lib, saved, FolderStore::plugins, {});
    again.deleteButton()->click();
    EXPECT_EQ(FolderStore::load(FolderStore::plugins).size(), 1);
}

TEST_F(FolderViewsTest, HintNamesPatchesOnlyForThePatchStore) {
    FolderEditor patches(*lib, PluginFolder::make(), FolderStore::patches, {});
    EXPECT_EQ(patches.hint()->text(), QStringLiteral("Then right-click any patch ▸ Add to Folder."));
    // A store name other than the patch store gets the wording for plugins, even one that nothing
    // else here uses.
    FolderEditor other(*lib, PluginFolder::make(), QStringLiteral("someStore"), {});
    EXPECT_EQ(other.hint()->text(), QStringLiteral("Then right-click any plugin ▸ Add to Folder."));
}

} // namespace
} // namespace vl
