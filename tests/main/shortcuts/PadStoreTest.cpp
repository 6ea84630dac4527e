// The twelve pads and pads.json.
#include "TestEnv.h"

#include "core/JsonFile.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"

#include "SignalCount.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace vl;
using K = Raccourci::Kind;

namespace {

using test::readAll;

// Has to return void because ASSERT_TRUE uses a plain return. A failure leaves only this helper,
// and the calling test goes on, already marked as failed.
void writeAll(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(test::writeAll(path, bytes));
}

// Builds the text of a pads file with fresh ids and the labels "Pad 0", "Pad 1" and so on. The
// edit function receives each pad once it is complete, so it can remove or damage a key just
// before the pad is added.
QByteArray padsJson(int count, const std::function<void(int, QJsonObject&)>& edit = {}) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        QJsonObject pad{{"id", uuidText(QUuid::createUuid())}, {"icon", "star"}};
        pad.insert("action", Raccourci(QStringLiteral("Pad %1").arg(i), K::keys, {}, 0, 0, "A").toJson());
        // An empty std::function throws when called, and the default argument is empty.
        if (edit) edit(i, pad);
        array.append(pad);
    }
    return QJsonDocument(array).toJson();
}

// A pad without an action gives an empty label, so one list shows both the order of the pads and
// which are empty. It leaves the ids out of the comparison.
QList<QString> labels(const QList<Pad>& pads) {
    QList<QString> result;
    for (const Pad& p : pads)
        result << (p.action ? p.action->label : QString());
    return result;
}

} // namespace

class PadStoreTest : public test::EnvTest {
protected:
    QString file() const { return QDir(env.folders().appData()).filePath("pads.json"); }
    // Lists the copies set aside, whose names continue after "pads.json."; the final dot keeps the
    // live file out. Directories and hidden entries are included, since whatever stood at the path
    // may have been moved there.
    QStringList kept() const {
        return QDir(env.folders().appData()).entryList({"pads.json.*"}, QDir::AllEntries | QDir::Hidden);
    }
    // Reads the file independently of any store, so comparing it with pads() shows that memory and
    // disk agree. A file that is missing or does not parse gives an empty list.
    QList<Pad> onDisk() const {
        QList<Pad> pads;
        for (const QJsonValue& v : QJsonDocument::fromJson(readAll(file())).array())
            pads << Pad::fromJson(v);
        return pads;
    }
};

// Building the store is enough to write the file: nine pads with an action, then three empty ones.
// No call to save is made before the disk is read.
TEST_F(PadStoreTest, AMissingFileGivesTheDefaultPadsWritten) {
    PadStore store;
    EXPECT_EQ(
        labels(store.pads()),
        (QList<QString>{"Back to Top", "New Track", "Duplicate Track", "Join Regions", "Add Marker", "Cycle",
                        "Open Track Plugins", "Disable All Plugins", "Clean Up (unused audio)", "", "", ""}));
    EXPECT_EQ(store.pads()[1].action->menuPath, (QStringList{"Piste", "Nouvelles pistes…"}));
    EXPECT_EQ(store.pads()[7].action->modifiers, 0x100000u);
    EXPECT_EQ(store.pads()[8].action->kind, K::cleanup);
    EXPECT_EQ(onDisk(), store.pads());
    QJsonArray written = QJsonDocument::fromJson(readAll(file())).array();
    EXPECT_FALSE(written[11].toObject().contains("action")) << "an empty pad leaves the action out";
    EXPECT_FALSE(written[0].toObject().contains("custom"));
    // Parsing the file and encoding it again must give the same bytes, so the store writes exactly
    // the form that jsonBytes produces.
    EXPECT_EQ(readAll(file()), jsonBytes(written));
}

// A list of the wrong length is adjusted, not refused: of fifteen pads the last three are dropped,
// and five are followed by seven without an action. Neither counts as damage, so no copy is set
// aside.
TEST_F(PadStoreTest, LoadingBringsAnyListToTwelvePads) {
    const struct {
        const char* name;
        QByteArray bytes;
        int kept; // pads kept from the file
    } cases[] = {
        {"fifteen pads", padsJson(15), 12},
        {"five pads", padsJson(5), 5},
        {"twelve pads", padsJson(12), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(file(), c.bytes);
        PadStore store;
        // Must stop the test on failure, since the loop below indexes all twelve.
        ASSERT_EQ(store.pads().size(), 12);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(store.pads()[i].action.has_value(), i < c.kept) << i;
        EXPECT_EQ(onDisk(), store.pads());
        EXPECT_TRUE(kept().isEmpty());
        // As written, the file is left alone by the next load.
        const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // An old date makes a rewrite visible even when the content would be the same, because
        // writing the file would bring its modification time to the present.
        ASSERT_TRUE(test::setModified(file(), old));
        EXPECT_EQ(PadStore().pads(), store.pads());
        EXPECT_EQ(QFileInfo(file()).lastModified().toUTC(), old) << "an unchanged file is not rewritten";
    }
}

// An empty list is not filled up with twelve empty pads, as a short one would be; it is treated
// like a missing file, and the defaults are written to disk.
TEST_F(PadStoreTest, AnEmptyListGivesTheDefaults) {
    writeAll(file(), "[]");
    PadStore store;
    EXPECT_EQ(labels(store.pads()), labels(PadStore::defaults()));
    EXPECT_EQ(onDisk(), store.pads());
}

TEST_F(PadStoreTest, OlderFrenchLabelsAreTranslated) {
    writeAll(file(), padsJson(2, [](int i, QJsonObject& pad) {
                 // toObject() returns a copy, so the changed action has to be put back into the
                 // pad to have any effect.
                 QJsonObject action = pad["action"].toObject();
                 action["label"] = i == 0 ? "Nouvelle piste" : "Nettoyage (audio inutilisé)";
                 pad["action"] = action;
             }));
    PadStore store;
    EXPECT_EQ(store.pads()[0].action->label, "New Track");
    EXPECT_EQ(store.pads()[1].action->label, "Clean Up (unused audio)");
    // The translation is saved during loading, not only applied in memory.
    EXPECT_EQ(onDisk()[0].action->label, "New Track");
}

// One bad pad used to make the whole file undecodable, and the grid's sync then wrote the
// defaults over all twelve pads.
TEST_F(PadStoreTest, OneBadPadCostsOnlyWhatIsBadAndTheOriginalIsKept) {
    const struct {
        const char* name;
        std::function<void(int, QJsonObject&)> damage; // applied to pad 3
        // Looks at pad 3 after loading. The damage must cost only the part that cannot be read, so
        // each check also names something that survived, where there is such a thing to name.
        std::function<void(const Pad&)> check;
    } cases[] = {
        {"pad without icon", [](int, QJsonObject& p) { p.remove("icon"); },
         [](const Pad& p) {
             // A missing icon becomes an empty string, and the action beside it is kept.
             EXPECT_EQ(p.icon, "");
             EXPECT_EQ(p.action->label, "Pad 3");
         }},
        {"pad with a bad id", [](int, QJsonObject& p) { p["id"] = "x"; },
         [](const Pad& p) { EXPECT_EQ(p.action->label, "Pad 3"); }},
        {"action of an unknown kind",
         [](int, QJsonObject& p) {
             QJsonObject a = p["action"].toObject();
             a["kind"] = "macro";
             p["action"] = a;
         },
         [](const Pad& p) {
             EXPECT_EQ(p.icon, "star");
             // The kind is unknown, so the whole action goes, leaving an empty pad with its icon.
             EXPECT_FALSE(p.action);
         }},
        {"custom mark as text", [](int, QJsonObject& p) { p["custom"] = "yes"; },
         [](const Pad& p) { EXPECT_FALSE(p.custom); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy set aside by the previous case; otherwise the check below for
        // exactly one would fail from the second case on.
        QDir(env.folders().appData()).removeRecursively();
        const QByteArray original = padsJson(12, [&](int i, QJsonObject& p) {
            if (i == 3) c.damage(i, p);
        });
        writeAll(file(), original);
        PadStore store;
        EXPECT_EQ(store.pads()[0].action->label, "Pad 0");
        EXPECT_EQ(store.pads()[11].action->label, "Pad 11");
        c.check(store.pads()[3]);
        ASSERT_EQ(kept().size(), 1);
        // The copy is compared byte for byte, as it must hold what the user had before the
        // repaired list was written over it.
        EXPECT_EQ(readAll(QDir(env.folders().appData()).filePath(kept().first())), original);
        EXPECT_EQ(onDisk(), store.pads());
    }
}

TEST_F(PadStoreTest, AFileThatCannotBeUsedIsKeptAsideBeforeAnyWrite) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool directory;
    } cases[] = {
        {"damaged JSON", "[{\"icon\":", false},
        {"empty file", "", false},
        {"unreadable", "", true},
        {"foreign: an object", R"({"pads":[]})", false},
        {"foreign: a list of numbers", "[1,2,3]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(env.folders().appData()).removeRecursively();
        // A directory at the path of the file stands for one that cannot be read: opening it as a
        // file fails, whatever the permissions of the account running the test.
        if (c.directory)
            QDir().mkpath(file());
        else
            writeAll(file(), c.bytes);
        Store shortcuts;
        shortcuts.modify([](QList<Contexte>& contexts) {
            // Labelled "New Tracks", which sync matches to the New Track pad. Its menu path
            // differs from the French default, so sync has a change to write.
            contexts[0].items << Raccourci(QStringLiteral("New Tracks"), K::menu, {"Track", "New Tracks…"});
        });
        PadStore store;
        EXPECT_EQ(labels(store.pads()), labels(PadStore::defaults()));
        store.sync(shortcuts); // changes the New Track pad, which writes the file
        EXPECT_EQ(store.pads()[1].action->menuPath, (QStringList{"Track", "New Tracks…"}));
        // Still one after the write made by sync: the original is set aside once, and the later
        // write adds no second copy.
        ASSERT_EQ(kept().size(), 1);
        const QString aside = QDir(env.folders().appData()).filePath(kept().first());
        if (c.directory)
            EXPECT_TRUE(QFileInfo(aside).isDir());
        else
            EXPECT_EQ(readAll(aside), c.bytes);
    }
}

TEST_F(PadStoreTest, SyncFollowsTheUsersOwnButtonsUnlessChosenByHand) {
    PadStore store;
    Store shortcuts;
    QList<Pad> pads = store.pads();
    pads[7].custom = true; // "Disable All Plugins" chosen by hand
    store.setPads(pads);
    // The label has outer spaces, a plural and three dots, yet must still find the New Track pad.
    // The French label below must likewise find Back to Top, so matching does not depend on the
    // exact text.
    const Raccourci newTracks(QStringLiteral(" New Tracks... "), K::menu, {"Track", "New Tracks…"});
    const Raccourci backToTop(QStringLiteral("Retour haut"), K::keys, {}, 126, 0x100000, "⌘↑");
    const Raccourci disable(QStringLiteral("Désactiver plugins"), K::keys, {}, 1, 0, "S");
    shortcuts.modify([&](QList<Contexte>& contexts) {
        // The items are spread over two contexts, neither of them the first, so sync has to search
        // beyond the opening one.
        contexts[2].items << backToTop;
        contexts[3].items << newTracks << disable;
    });
    const Pad before = store.pads()[1];

    // Created after setPads, so that only the changes made by sync are counted.
    SignalCount changed(&store, &PadStore::padsChanged);
    store.sync(shortcuts);
    // Three buttons match a pad, but pad 7 is marked as custom, which leaves pads 0 and 1.
    EXPECT_EQ(changed.count(), 2) << "one write per pad changed";
    const Raccourci& newTrack = *store.pads()[1].action;
    EXPECT_EQ(newTrack.label, "New Track");
    // Sync takes over what the button does but not what it is called or who it is: the pad keeps
    // its own label and action id while the menu path is replaced.
    EXPECT_EQ(newTrack.id, before.action->id);
    EXPECT_EQ(newTrack.menuPath, newTracks.menuPath);
    EXPECT_EQ(store.pads()[0].action->keyCode, 126);
    EXPECT_EQ(store.pads()[0].action->label, "Back to Top");
    // The matching button has key code 1; the default of 117 staying in place shows that the
    // custom mark was respected.
    EXPECT_EQ(store.pads()[7].action->keyCode, 117) << "a custom pad is left alone";
    EXPECT_EQ(onDisk(), store.pads());

    store.sync(shortcuts);
    // Once a pad agrees with its button there is nothing to write, so repeated syncs neither
    // signal nor touch the file.
    EXPECT_EQ(changed.count(), 2) << "a second sync changes nothing";
}

TEST_F(PadStoreTest, AssignPutsACopyMarkedAsChosenByHand) {
    PadStore store;
    const Raccourci item(QStringLiteral("Mixer"), K::menu, {"Window", "Open Mixer"});
    const QList<Pad> before = store.pads();
    // 12 and -1 lie just outside the valid range of 0 to 11, and both calls must be ignored
    // without changing a pad.
    store.assign(12, item);
    store.assign(-1, item);
    EXPECT_EQ(store.pads(), before);

    store.assign(0, item);  // has an icon
    store.assign(10, item); // empty pad
    // An existing icon stays, although the default for a menu item would be the list shown on pad
    // 10. Only a pad without an icon takes the default of the new action's kind.
    EXPECT_EQ(store.pads()[0].icon, "arrow.up.to.line");
    EXPECT_EQ(store.pads()[10].icon, "list.bullet.rectangle");
    for (int i : {0, 10}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.pads()[i].custom, std::optional<bool>(true));
        EXPECT_EQ(store.pads()[i].action->menuPath, item.menuPath);
        // The pad gets a copy with an id of its own, so the same item can sit on pads 0 and 10
        // without sharing the identity of the original button.
        EXPECT_NE(store.pads()[i].action->id, item.id);
    }
    EXPECT_EQ(onDisk(), store.pads());
}

// Checking the size together with the first and last entries catches additions, removals and most
// reordering without repeating the table. The five cases below fix one default icon for each kind
// listed.
TEST_F(PadStoreTest, IconTables) {
    EXPECT_EQ(PadStore::icons().size(), 30);
    EXPECT_EQ(PadStore::icons().first().symbol, "arrow.up.to.line");
    EXPECT_EQ(PadStore::icons().last().name, "Lock");
    const struct {
        K kind;
        const char* icon;
    } cases[] = {{K::menu, "list.bullet.rectangle"},
                 {K::keys, "keyboard"},
                 {K::sequence, "list.number"},
                 {K::openPlugins, "slider.vertical.3"},
                 {K::cleanup, "trash"}};
    for (const auto& c : cases)
        EXPECT_EQ(PadStore::defaultIcon(c.kind), c.icon);
}
