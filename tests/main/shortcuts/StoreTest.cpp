// The shortcut store and its file, the live panel state.
#include "TestEnv.h"

#include "core/JsonFile.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"

#include "SignalCount.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace vl;

namespace {

using test::readAll;

// The assertion returns from this helper only: a failed write marks the test as failed, but the
// caller goes on.
void writeStoreFile(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(test::writeAll(path, bytes));
}

// Keeps the order of the contexts, so comparing the result checks their order as well as their
// names.
QList<QString> names(const QList<Contexte>& contexts) {
    QList<QString> result;
    for (const Contexte& c : contexts)
        result << c.name;
    return result;
}

} // namespace

class StoreTest : public test::EnvTest {
protected:
    QString folder() const { return env.folders().appData(); }
    QString file() const { return QDir(folder()).filePath("raccourcis.json"); }
    // Lists what the store has set aside. The pattern asks for a dot after the full file name, so
    // raccourcis.json itself does not match. Directories and hidden entries are included because
    // whatever stood at the path is moved, even a folder.
    QStringList kept() const {
        return QDir(folder()).entryList({"raccourcis.json.*"}, QDir::AllEntries | QDir::Hidden);
    }
};

TEST_F(StoreTest, FirstLaunchWritesTheFourDefaultContextsSorted) {
    // The folder itself must be absent, so that the store is shown to create it before writing.
    ASSERT_FALSE(QDir(folder()).exists());
    Store store;
    EXPECT_EQ(names(store.contexts()),
              (QList<QString>{"Toujours", "Éditeur de partition", "Table de mixage", "Pistes"}));
    EXPECT_EQ(store.contexts(), Store::defaults());
    EXPECT_TRUE(store.contexts()[0].toujours());
    EXPECT_EQ(store.contexts()[3].keywords(), (QStringList{"pistes", "tracks", "pistas"}));
    // Pretty-printed with sorted keys: exactly what the shared JSON writer makes of the list.
    EXPECT_EQ(readAll(file()), jsonBytes(Contexte::listToJson(Store::defaults())));
    // Checks the layout in plain text too, since the comparison above would follow any change in
    // the shared writer: an object indented by four spaces whose first key is "id".
    EXPECT_TRUE(readAll(file()).contains("\n    {\n        \"id\""));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"raccourcis.json"})
        << "no temporary file left";
}

TEST_F(StoreTest, DefaultsAreMadeOnceARun) {
    EXPECT_EQ(Store::defaults()[0].id, Store::defaults()[0].id);
    // Compares addresses: the same list is handed out each time, so its ids stay stable for the
    // whole run.
    EXPECT_EQ(&Store::defaults(), &Store::defaults());
}

TEST_F(StoreTest, AnEmptyListIsReplacedByTheDefaults) {
    // A valid list with nothing in it is not damage: the defaults are written over it and nothing
    // is set aside. A file of zero bytes is handled differently, as the test of unusable files
    // shows.
    writeStoreFile(file(), "[]");
    Store store;
    EXPECT_EQ(store.contexts(), Store::defaults());
    EXPECT_EQ(readAll(file()), jsonBytes(Contexte::listToJson(Store::defaults())));
    EXPECT_TRUE(kept().isEmpty());
}

TEST_F(StoreTest, AFileInAnyFormIsRewrittenNormalisedAndKeepsItsNewIdentifiers) {
    // The input differs from the normal form in several ways: the id is in lower case, the keys
    // are not sorted, the items have no id and the second item has no kind.
    writeStoreFile(file(), R"([{"name":"Mix","motsCles":"mixer","id":"6f1c2b9e-0d4a-4f6e-9b1a-3c5d7e9f0a12",
        "items":[{"label":"a","kind":"menu","menuPath":["Window","Mixer"]},{"label":"b"}]}])");
    // Kept outside the block so that the id given by the first store can be compared after that
    // store is gone.
    QUuid first;
    {
        Store store;
        ASSERT_EQ(store.contexts().size(), 1);
        EXPECT_EQ(uuidText(store.contexts()[0].id), "6F1C2B9E-0D4A-4F6E-9B1A-3C5D7E9F0A12");
        first = store.contexts()[0].items[0].id;
        // The ids made up at load must be on disk at once; otherwise each launch would give the
        // items new ones.
        EXPECT_EQ(readAll(file()), jsonBytes(Contexte::listToJson(store.contexts())));
    }
    // Already normalised: a later launch leaves the file alone.
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    ASSERT_TRUE(test::setModified(file(), old));
    Store again;
    EXPECT_EQ(again.contexts()[0].items[0].id, first) << "identifiers given at the first load are kept";
    // An item without a kind is read as a key item.
    EXPECT_EQ(again.contexts()[0].items[1].kind, Raccourci::Kind::keys);
    EXPECT_EQ(QFileInfo(file()).lastModified().toUTC(), old) << "an unchanged file is not rewritten";
}

TEST_F(StoreTest, AChangeInPlaceIsAnnouncedAndWrittenAtOnce) {
    Store store;
    SignalCount changed(&store, &Store::contextsChanged);
    const Raccourci item(QStringLiteral("Nouveau"), Raccourci::Kind::keys, {}, 0, 0, QStringLiteral("⇧A"));
    // Without a Write argument the change is written before modify() returns, so the file can be
    // read straight after.
    store.modify([&](QList<Contexte>& contexts) { contexts[1].items << item; });
    EXPECT_EQ(changed.count(), 1);
    // Reads the file back through the parser, to show that the item survives the round trip with
    // all its fields, its id included.
    const auto onDisk = Contexte::listFromJson(QJsonDocument::fromJson(readAll(file())).array());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->at(1).items, QList<Raccourci>{item});
    // Setting an equal list is recognised by comparison and must not announce anything.
    store.setContexts(store.contexts());
    EXPECT_EQ(changed.count(), 1) << "no change, no announcement";
}

// A batch holds every change back: nothing announced or written while it lasts, then one
// announcement and one write of the last state when the outermost batch ends.
TEST_F(StoreTest, ChangesInABatchAreAnnouncedAndWrittenOnceWhenItEnds) {
    Store store;
    const QByteArray before = readAll(file());
    SignalCount changed(&store, &Store::contextsChanged);
    {
        // The batch lasts as long as this object, so it needs a name: an unnamed temporary would
        // end on the same line and hold nothing back.
        const Store::Batch batch(store);
        store.modify([](QList<Contexte>& contexts) { contexts[0].name = QStringLiteral("Un"); });
        {
            // The end of this inner batch must neither announce nor write, because the outer one
            // is still open.
            const Store::Batch inner(store);
            store.modify([](QList<Contexte>& contexts) { contexts[1].name = QStringLiteral("Deux"); },
                         Store::Write::soon);
        }
        store.modify([](QList<Contexte>& contexts) { contexts[2].name = QStringLiteral("Trois"); });
        EXPECT_EQ(names(store.contexts()).mid(0, 3), (QList<QString>{"Un", "Deux", "Trois"}))
            << "the changes are made at once";
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(readAll(file()), before) << "nothing written inside the batch";
    }
    EXPECT_EQ(changed.count(), 1);
    // The inner change asked for a delayed write, yet no timer may remain once the outermost batch
    // has written.
    EXPECT_FALSE(store.pending()) << "written at once, whatever the changes asked";
    EXPECT_EQ(readAll(file()), jsonBytes(Contexte::listToJson(store.contexts())));

    {
        // A batch in which nothing really changed ends silently, like a single change that changes
        // nothing.
        const Store::Batch batch(store);
        store.setContexts(store.contexts());
    }
    EXPECT_EQ(changed.count(), 1) << "no change, no announcement";
}

// Typing writes after a pause: each keystroke is announced, the file is written once the typing
// stops, and whatever waits is written by the next immediate change, by quitting or by the store's end.
TEST_F(StoreTest, ATypedChangeIsWrittenAfterThePauseAndNeverLost) {
    // Gives an empty list when the file cannot be decoded, so a half-written file would fail the
    // comparisons below.
    const auto namesOnDisk = [&] {
        const auto list = Contexte::listFromJson(QJsonDocument::fromJson(readAll(file())).array());
        return list ? names(*list) : QList<QString>();
    };
    // Held by pointer so that the test can end the store itself and then look at the file.
    auto store = std::make_unique<Store>();
    SignalCount changed(store.get(), &Store::contextsChanged);
    const QList<QString> before = namesOnDisk();
    // Keys closer together than the pause: each puts the write off, so none is written while typing.
    const double key = 0.75 * Store::typingPause / 1000.0;
    for (const QString& typed : {QStringLiteral("P"), QStringLiteral("Pi"), QStringLiteral("Pia")}) {
        store->modify([&](QList<Contexte>& contexts) { contexts[0].name = typed; }, Store::Write::soon);
        env.clock().advance(key);
    }
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(store->pending());
    EXPECT_EQ(namesOnDisk(), before) << "nothing written while typing";
    // The last key was already followed by 0.75 of the pause, so this step stops 0.01 s before the
    // write is due. The next step of 0.02 s passes that moment by 0.01 s.
    env.clock().advance(Store::typingPause / 1000.0 - key - 0.01);
    EXPECT_TRUE(store->pending());
    EXPECT_EQ(namesOnDisk(), before);
    env.clock().advance(0.02);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(namesOnDisk().value(0), QStringLiteral("Pia"));

    // An immediate change writes the pending one with it.
    store->modify([&](QList<Contexte>& contexts) { contexts[0].name = QStringLiteral("Piano"); },
                  Store::Write::soon);
    // This change touches another context and is written at once. The name typed before it must go
    // into the same write, and its timer must be dropped.
    store->modify([&](QList<Contexte>& contexts) { contexts[1].motsCles = QStringLiteral("x"); });
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(namesOnDisk().value(0), QStringLiteral("Piano"));

    // Quitting, then the end of the store, write what waits.
    store->modify([&](QList<Contexte>& contexts) { contexts[0].name = QStringLiteral("Quit"); },
                  Store::Write::soon);
    // Emits the application's signal without quitting. The direct call returns after the connected
    // slots have run, so the file can be checked at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    EXPECT_EQ(namesOnDisk().value(0), QStringLiteral("Quit"));
    store->modify([&](QList<Contexte>& contexts) { contexts[0].name = QStringLiteral("End"); },
                  Store::Write::soon);
    // The clock has not moved since the last change, so only the store's destructor can have
    // written it.
    store.reset();
    EXPECT_EQ(namesOnDisk().value(0), QStringLiteral("End"));
}

// A file that exists but cannot be read or decoded used to be replaced by the defaults.
TEST_F(StoreTest, AFileThatCannotBeUsedIsKeptAsideAndNeverOverwritten) {
    // A valid list with one context, used as the base for a case in which only the items are
    // wrong.
    const QByteArray good =
        R"([{"id":"6f1c2b9e-0d4a-4f6e-9b1a-3c5d7e9f0a12","items":[],"motsCles":"","name":"A"}])";
    // Each case puts something at the file's path that is not a usable list of contexts. One bad
    // item condemns the whole file: loading the rest would lose that item at the next write.
    const struct {
        const char* name;
        QByteArray bytes; // written as the file
        bool directory;   // the file cannot be opened at all
    } cases[] = {
        {"damaged JSON", "[{\"id\": \"6F1C", false},
        {"empty file", "", false},
        {"unreadable", "", true},
        {"foreign: an object", R"({"contexts":[]})", false},
        {"foreign: the pads file", R"([{"icon":"flag","id":"6f1c2b9e-0d4a-4f6e-9b1a-3c5d7e9f0a12"}])", false},
        {"one bad item among good ones",
         QByteArray(good).replace("\"items\":[]", "\"items\":[{},{\"kind\":\"x\"}]"), false},
        {"a scalar", "42", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the kept entry of the previous case, since kept() is expected to hold exactly
        // one.
        QDir(folder()).removeRecursively();
        if (c.directory) {
            // A folder at the file's path cannot be opened as a file. The file inside it shows
            // later that the folder was moved with its contents.
            QDir().mkpath(file());
            writeStoreFile(QDir(file()).filePath("inside.txt"), "user data");
        } else {
            writeStoreFile(file(), c.bytes);
        }
        Store store;
        EXPECT_EQ(store.contexts(), Store::defaults());
        // Must hold before first() is called on the list.
        ASSERT_EQ(kept().size(), 1);
        const QString aside = QDir(folder()).filePath(kept().first());
        EXPECT_EQ(store.keptAside(), aside);
        if (c.directory)
            EXPECT_EQ(readAll(QDir(aside).filePath("inside.txt")), "user data");
        else
            EXPECT_EQ(readAll(aside), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(file())) << "nothing written at load";

        // The user's first change writes a new file beside the kept one.
        store.modify([](QList<Contexte>& contexts) { contexts[0].name = QStringLiteral("Partout"); });
        EXPECT_TRUE(QFileInfo(file()).isFile());
        // Writing the new file must not set anything else aside or touch the kept bytes.
        EXPECT_EQ(kept().size(), 1);
        if (!c.directory) {
            EXPECT_EQ(readAll(aside), c.bytes);
        }
    }
}

class LiveTest : public test::EnvTest {};

TEST_F(LiveTest, WidthAndFoldComeFromTheUserDefaults) {
    // The lower limit is 180, itself accepted. A smaller width is not raised to the limit but
    // replaced by the default: 179.9 gives 250. Text that is not a number gives 250 too.
    const struct {
        const char* name;
        QVariant stored; // invalid: absent
        double width;
    } cases[] = {
        {"absent", QVariant(), 250},          {"179.9", 179.9, 250},         {"180", 180.0, 180},
        {"900 (no upper bound)", 900.0, 900}, {"not a number", "wide", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are shared by the cases, so the absent value has to be removed explicitly.
        if (c.stored.isValid())
            env.defaults().setValue("panelWidth", c.stored);
        else
            env.defaults().remove("panelWidth");
        // A new object is made for each case because it must pick up the value that was just
        // stored.
        EXPECT_DOUBLE_EQ(Live().width(), c.width);
    }

    Live live;
    EXPECT_FALSE(live.collapsed());
    live.setCollapsed(true);
    live.setWidth(320);
    // The first object is still alive here, so the values must have been stored by the setters and
    // not when it ends.
    EXPECT_TRUE(Live().collapsed()) << "folding survives a relaunch";
    EXPECT_DOUBLE_EQ(Live().width(), 320);
}

TEST_F(LiveTest, AnnouncesRealChangesOnly) {
    Live live;
    SignalCount status(&live, &Live::statusChanged);
    SignalCount any(&live, &Live::changed);
    // The first call changes the status and raises both signals once. Repeating the text, or
    // clearing a detection that was already absent, raises neither.
    live.setStatus("a");
    live.setStatus("a");
    live.setDetected(std::nullopt);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(any.count(), 1);
    EXPECT_TRUE(live.flashOK());
    EXPECT_FALSE(live.manual());
}

TEST_F(LiveTest, CurrentContextIsThePinnedOneElseTheDetectedOneWithKeywords) {
    // The keywords hold only blanks and a comma, which yields no keyword and makes this an
    // always-shown context.
    const Contexte always(QStringLiteral("Toujours"), QStringLiteral(" , "));
    const Contexte mixer(QStringLiteral("Mix"), QStringLiteral("mixer"));
    const Contexte tracks(QStringLiteral("Pistes"), QStringLiteral("tracks"));
    const QList<Contexte> contexts{always, mixer, tracks};
    // An id that belongs to none of the contexts, as when a pinned context has been deleted.
    const QUuid deleted = QUuid::createUuid();
    // A pin to a deleted context gives no current context at all; it does not fall back to the
    // detected one. A detected context without keywords is not current either.
    const struct {
        const char* name;
        std::optional<QUuid> detected;
        std::optional<QUuid> manual;
        std::optional<QUuid> current;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
        {"detected", mixer.id, std::nullopt, mixer.id},
        {"pinned wins", mixer.id, tracks.id, tracks.id},
        {"pinned context deleted", mixer.id, deleted, std::nullopt},
        {"an always context is never current", always.id, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so that no detection or pin is carried over from the one
        // before.
        Live live;
        live.setDetected(c.detected);
        live.setManual(c.manual);
        const auto current = live.currentContext(contexts);
        EXPECT_EQ(current ? std::optional<QUuid>(current->id) : std::nullopt, c.current);
    }
}
