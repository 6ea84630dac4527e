#include "../shell/ShellFixture.h"

#include "library/FolderStore.h"
#include "palette/PaletteState.h"
#include "patches/PatchFolderContent.h"
#include "patches/PatchFolderMenu.h"
#include "patches/PatchLib.h"
#include "patches/PatchListView.h"

#include <QDir>
#include <QMenu>

using namespace vl;

namespace {

QByteArray userLine(const QString& path, const QString& name) {
    return QStringList{"@@P", path, "Berlin", "Woods", name, "flute", "0"}.join('\t').toUtf8();
}

// The patch folders as the program connects them: the store "patchFolders" of the user defaults,
// two patches in the library's index, and a folder holding one of them and a patch that is gone.
class PatchWiringTest : public ShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::writeAll(QDir(PatchLib::folder()).filePath(QStringLiteral("bibliotheque.tsv")),
                                   userLine(flute, QStringLiteral("Flute")) + '\n' +
                                       userLine(oboe, QStringLiteral("Oboe"))));
        // No index run in the background: the index above is all there is.
        PatchLib::current().setHooks({.createTrack = {}, .folderItems = {}, .worker = [](auto, auto) {}});
        PluginFolder folder = PluginFolder::make(flute);
        folder.name = QStringLiteral("Winds");
        folder.color = 11;
        folder.plugins.append(QStringLiteral("/u/gone.patch"));
        id = folder.id;
        FolderStore::save(FolderStore::patches, {folder});
        // A plug-in folder of the same name, which the patch views never show.
        PluginFolder plugins = PluginFolder::make(QStringLiteral("Compressor"));
        plugins.name = QStringLiteral("Plug-ins");
        FolderStore::save(FolderStore::plugins, {plugins});
        startLogic();
        create();
        PatchLib::current().load();
    }

    static QStringList names(const QList<TarnlyPatch>& patches) {
        QStringList out;
        for (const TarnlyPatch& p : patches)
            out.append(p.name);
        return out;
    }
    static QStringList items(const QString& folderId) {
        for (const PluginFolder& f : FolderStore::load(FolderStore::patches))
            if (f.id == folderId) return f.plugins;
        return {};
    }

    const QString flute = QStringLiteral("/u/Instrument/Berlin/Woods/Flute.patch");
    const QString oboe = QStringLiteral("/u/Instrument/Berlin/Woods/Oboe.patch");
    QString id;
};

TEST_F(PatchWiringTest, TheLibraryListsAStoredFolderInItsOrder) {
    PatchLib& plib = PatchLib::current();
    EXPECT_EQ(names(plib.folderPatches(id)), QStringList{"Flute"});
    EXPECT_TRUE(plib.folderPatches(QStringLiteral("nope")).isEmpty());
    const QList<PatchFolder> folders = PatchFolderHooks::current().load();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].name, "Winds");
    // The stored colour wraps into the nine colours, as the folder editor shows it.
    EXPECT_EQ(folders[0].color, 2);
    EXPECT_EQ(PatchFolderHooks::current().color(folders[0].color), FolderStyle::color(11));
}

TEST_F(PatchWiringTest, TheMenuAndTheFolderViewWriteTheStore) {
    const PatchFolderHooks& hooks = PatchFolderHooks::current();
    TarnlyPatch patch;
    patch.path = oboe;
    QMenu menu;
    PatchFolderMenu::fill(menu, patch);
    QMenu* sub = menu.actions().value(0) ? menu.actions()[0]->menu() : nullptr;
    ASSERT_TRUE(sub);
    QStringList titles;
    for (QAction* a : sub->actions())
        if (!a->isSeparator()) titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"Winds", "New Folder…"}));
    sub->actions()[0]->trigger();
    EXPECT_EQ(items(id), (QStringList{flute, QStringLiteral("/u/gone.patch"), oboe}));
    EXPECT_EQ(names(PatchLib::current().folderPatches(id)), (QStringList{"Flute", "Oboe"}));

    hooks.move(oboe, id, -1);
    EXPECT_EQ(items(id), (QStringList{flute, oboe, QStringLiteral("/u/gone.patch")}));
    hooks.toggle(flute, id);
    EXPECT_EQ(items(id), (QStringList{oboe, QStringLiteral("/u/gone.patch")}));
    // The plug-in folders are left alone.
    ASSERT_EQ(FolderStore::load(FolderStore::plugins).size(), 1);
    EXPECT_EQ(FolderStore::load(FolderStore::plugins)[0].plugins, QStringList{"Compressor"});
}

// A drop on the palette's folder row writes the store behind the folder's view: the view follows.
TEST_F(PatchWiringTest, TheFolderViewFollowsEveryWriteOfTheStore) {
    PatchFolderContent content(id, PatchLib::current());
    ASSERT_EQ(content.list()->patchRows().size(), 1);
    FolderStore::add(FolderStore::patches, oboe, id);
    ASSERT_EQ(content.list()->patchRows().size(), 2);
    EXPECT_EQ(content.list()->patchRows()[1]->values().patch.path, oboe);
    FolderStore::remove(FolderStore::patches, id);
    EXPECT_TRUE(content.showsEmptyText());
}

TEST_F(PatchWiringTest, NewFolderOpensThePaletteEditorOnThePatchStore) {
    PaletteState& palette = PaletteState::current();
    palette.setOpenCat(QStringLiteral("pfolder:") + id);
    PatchFolderHooks::current().newFolder(oboe);
    EXPECT_EQ(palette.editFolderStore, FolderStore::patches);
    ASSERT_TRUE(palette.editFolder());
    EXPECT_EQ(palette.editFolder()->plugins, QStringList{oboe});
    EXPECT_FALSE(palette.openCat());
}

// The patch library outlives the program: the program's end takes back what it set there and leaves
// the rest; its folder hooks go with it.
TEST_F(PatchWiringTest, TheProgramsEndTakesTheFoldersBack) {
    program.reset();
    EXPECT_FALSE(PatchFolderHooks::current().load);
    EXPECT_FALSE(PatchFolderHooks::current().newFolder);
    EXPECT_FALSE(PatchLib::current().hooks().folderItems);
    EXPECT_TRUE(PatchLib::current().hooks().worker);
    EXPECT_TRUE(PatchLib::current().folderPatches(id).isEmpty());
}

} // namespace
