#include "../shell/ShellFixture.h"

#include "library/FolderStore.h"
#include "palette/PaletteState.h"
#include "patches/PatchFolderMenu.h"

#include <QMenu>

using namespace vl;

namespace {

// The patch views as the program connects them: a patch folder in the store "patchFolders", and New
// Folder… reaching the palette's folder editor.
class PatchWiringTest : public ShellTest {
protected:
    void SetUp() override {
        PluginFolder folder = PluginFolder::make(flute);
        folder.name = QStringLiteral("Winds");
        id = folder.id;
        FolderStore::save(FolderStore::patches, {folder});
        startLogic();
        create();
    }

    // The "Add to Folder" submenu of the oboe, as the program fills it.
    static QList<QAction*> addToFolder(QMenu& menu) {
        TarnlyPatch patch;
        patch.path = oboe;
        PatchFolderMenu::fill(menu, patch);
        QMenu* sub = menu.actions().value(0) ? menu.actions()[0]->menu() : nullptr;
        return sub ? sub->actions() : QList<QAction*>();
    }

    static inline const QString flute = QStringLiteral("/u/Instrument/Berlin/Woods/Flute.patch");
    static inline const QString oboe = QStringLiteral("/u/Instrument/Berlin/Woods/Oboe.patch");
    QString id;
};

TEST_F(PatchWiringTest, NewFolderOpensThePaletteEditorOnThePatchStore) {
    PaletteState& palette = PaletteState::current();
    palette.setOpenCat(QStringLiteral("pfolder:") + id);
    QMenu menu;
    const QList<QAction*> items = addToFolder(menu);
    QStringList titles;
    for (QAction* a : items)
        if (!a->isSeparator()) titles.append(a->text());
    ASSERT_EQ(titles, (QStringList{"Winds", "New Folder…"}));
    items.last()->trigger();
    EXPECT_EQ(palette.editFolderStore, FolderStore::patches);
    ASSERT_TRUE(palette.editFolder());
    EXPECT_EQ(palette.editFolder()->plugins, QStringList{oboe});
    EXPECT_FALSE(palette.openCat());
    EXPECT_EQ(FolderStore::load(FolderStore::patches).size(), 1) << "nothing stored before the editor saves";
}

// The program's end takes its New Folder… back; the folders stay in the store.
TEST_F(PatchWiringTest, TheProgramsEndTakesTheEditorBack) {
    program.reset();
    EXPECT_FALSE(PatchFolderHooks::current().newFolder);
    QMenu menu;
    const QList<QAction*> items = addToFolder(menu);
    ASSERT_FALSE(items.isEmpty());
    items.last()->trigger();
    EXPECT_FALSE(PaletteState::current().editFolder());
    EXPECT_EQ(FolderStore::load(FolderStore::patches).value(0).plugins, QStringList{flute});
}

} // namespace
