// Seeding from Logic's menus and the one-time additions at launch.
#include "SimFixture.h"

#include "SignalCount.h"

#include "shortcuts/UserKeys.h"
#include "texts/UiLanguage.h"

using namespace vl;
using K = Raccourci::Kind;
using sim::Language;

namespace {

// The pointer leads into the list passed in, so it holds only while that list lives unchanged. The
// name must match exactly, the first match wins, and null means no such context, which is why the
// seeding test asserts the result before using it.
const Contexte* named(const QList<Contexte>& contexts, const QString& name) {
    for (const Contexte& c : contexts)
        if (c.name == name) return &c;
    return nullptr;
}

// One entry per item in item order, so positions here match positions in `c.items`; an item
// without a menu path gives an empty list rather than being skipped.
QList<QStringList> paths(const Contexte& c) {
    QList<QStringList> result;
    for (const Raccourci& r : c.items)
        result << r.menuPath;
    return result;
}

// A menu bar of `count` commands under one menu (the system menu first).
sim::MenuBar menuOf(int count) {
    // The table starts with two commands, but `track.newTracks` is the one that counts towards
    // `count`: the walk over the menus leaves the system menu's About out.
    QString table = "system | Apple | Apple | Apple\n  system.about | About | À propos | Acerca\n"
                    "track | Track | Piste | Pista\n  track.newTracks | New Tracks… | Nouvelles pistes… | "
                    "Nuevas pistas…\n";
    // Starts at 1 because New Tracks is already the first command: for `count` 50 the loop adds c1
    // to c49, which makes 50. A `count` below 1 would still give one command.
    for (int i = 1; i < count; ++i)
        table += QString("  track.c%1 | Command %1 | Commande %1 | Comando %1\n").arg(i);
    return sim::MenuBar::parse(table);
}

} // namespace

class DefaultShortcutsTest : public ShortcutsSimTest {
protected:
    Store& store() { return engine().store(); }
    DefaultShortcuts& defaults() { return engine().defaultShortcuts(); }
    // A flag that was removed or never set reads as false, so the tests reset a one-time step by
    // removing its key.
    bool flag(const char* key) { return env.defaults().boolValue(key); }
};

TEST_F(DefaultShortcutsTest, SeedsTheDefaultContextsFromLogicsMenusInEachLanguage) {
    // `zone` is the stored name of the context, which stays French whichever language Logic runs
    // in; `command` is the simulation's own key, turned into a menu path of the current language
    // further down.
    const struct {
        const char* zone;
        const char* command;
        const char* english; // label in English; the others are Logic's own titles, cleaned
    } expected[] = {
        {"Toujours", "track.newTracks", "New Tracks"},
        {"Toujours", "file.bounce.project", "Project or Section"},
        {"Pistes", "track.deleteUnused", "Delete Unused Tracks"},
        {"Éditeur de partition", "edit.mt.quantize", "Quantize Note Timing"},
    };
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        // Both resets are needed for each language. With the flag left from the previous turn
        // seeding would do nothing, and with the old items left the lists would mix menu paths of
        // several languages.
        env.defaults().remove("seeded");
        store().setContexts(Store::defaults());
        auto l = logic(language);
        // Counting starts after `setContexts`, so that the reset above cannot add to the single
        // announcement expected from seeding.
        const SignalCount changed(&store(), &Store::contextsChanged);
        defaults().seedIfNeeded(l->pid());
        EXPECT_TRUE(flag("seeded"));
        EXPECT_EQ(changed.count(), 1) << "every seeded item announced at once";
        for (const auto& e : expected) {
            SCOPED_TRACE(e.command);
            const Contexte* zone = named(store().contexts(), e.zone);
            ASSERT_TRUE(zone);
            // The path as Logic shows it in this language, so the search below proves that seeding
            // stored the titles actually on screen and not the English ones.
            const QStringList path = l->path(e.command);
            const auto found = std::find_if(zone->items.begin(), zone->items.end(),
                                            [&](const Raccourci& r) { return r.menuPath == path; });
            // Must stay an ASSERT: the lines below dereference `found`, which would be the end
            // iterator if the command had not been seeded.
            ASSERT_NE(found, zone->items.end());
            EXPECT_EQ(found->kind, K::menu);
            // The label comes from the last element of the path after cleaning, in all three
            // languages; the fixed texts of the table are a second check for English alone, where
            // they do not depend on `clean`.
            EXPECT_EQ(found->label, LogicAX::clean(path.last()));
            if (language == Language::en) {
                EXPECT_EQ(found->label, e.english);
            }
        }
        EXPECT_TRUE(named(store().contexts(), "Table de mixage")->items.isEmpty());
        // A second Store loads what is on disk, so equality proves the save and not just the state
        // in memory. The list is copied because the temporary Store is gone at the end of this
        // statement.
        const auto onDisk = Store().contexts();
        EXPECT_EQ(onDisk, store().contexts()) << "saved";
    }
}

TEST_F(DefaultShortcutsTest, SeedsOnceAndNeverTwiceTheSameCommand) {
    auto l = logic();
    defaults().seedIfNeeded(l->pid());
    // A copy of the list, so that the second seeding can be compared with the state before it.
    const QList<Contexte> seeded = store().contexts();
    env.defaults().remove("seeded");
    defaults().seedIfNeeded(l->pid()); // the flag lost: the same paths are not added again
    EXPECT_EQ(store().contexts(), seeded);

    // A rule whose zone holds the command under another label adds nothing either.
    env.defaults().remove("seeded");
    // The indices follow the order of `Store::defaults()`: 1 is the score editor, 2 the mixer, 3
    // the tracks. Seeding looks its zones up by name, so a renamed context is no longer found and
    // its rule is passed over without stopping the others.
    store().modify([&](QList<Contexte>& contexts) {
        contexts = Store::defaults();
        contexts[3].items << Raccourci("Mine", K::menu, l->path("track.deleteUnused"));
        contexts[2].name = "Mixer"; // no zone named "Table de mixage": nothing is tried there anyway
        contexts[1].name = "Score"; // the quantize rule finds no zone
    });
    defaults().seedIfNeeded(l->pid());
    const QList<Raccourci>& pistes = named(store().contexts(), "Pistes")->items;
    // Duplicates are judged by menu path and not by label: the item called "Mine" already holds
    // this command, so the count stays at 1.
    EXPECT_EQ(std::count_if(pistes.begin(), pistes.end(),
                            [&](const Raccourci& r) { return r.menuPath == l->path("track.deleteUnused"); }),
              1);
    // The user's own item keeps both its label and its place at the head of the list.
    EXPECT_EQ(pistes.first().label, "Mine");
    EXPECT_TRUE(named(store().contexts(), "Score")->items.isEmpty());
    // The contexts are emptied again while the flag is set, which shows that the flag alone
    // decides: a user who deleted the seeded items does not get them back.
    env.defaults().setValue("seeded", true);
    store().setContexts(Store::defaults());
    defaults().seedIfNeeded(l->pid());
    EXPECT_EQ(store().contexts(), Store::defaults()) << "seeded: nothing more";
}

TEST_F(DefaultShortcutsTest, WaitsForReadableMenusAndForTrust) {
    // The first two cases sit on either side of the limit: seeding needs more than 50 commands, so
    // 50 waits and 51 goes ahead. The third has enough commands, so the missing trust is the only
    // thing left that can stop it.
    const struct {
        const char* name;
        int commands;
        bool trusted;
        bool seeds;
    } cases[] = {
        {"50 commands", 50, true, false},
        {"51 commands", 51, true, true},
        {"not trusted", 51, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        env.defaults().remove("seeded");
        store().setContexts(Store::defaults());
        ax::setProcessTrusted(c.trusted);
        auto l =
            sim::LogicBuilder().with([&](sim::LogicModel& m) { m.menuBar() = menuOf(c.commands); }).build();
        if (c.trusted) {
            // Guards the boundary cases: if the walk also counted the system menu, the case of 50
            // would really test 51 and prove nothing about the limit.
            ASSERT_EQ(LogicAX::walk(l->pid()).size(), c.commands);
        }
        defaults().seedIfNeeded(l->pid());
        // When seeding holds back, the flag has to stay unset, or a later call with readable menus
        // would have no effect.
        EXPECT_EQ(flag("seeded"), c.seeds);
        // This small menu has just one command that seeding puts in "Toujours", `track.newTracks`,
        // hence 1. Commands that Logic's menu lacks do not keep the flag from being set.
        EXPECT_EQ(named(store().contexts(), "Toujours")->items.size(), c.seeds ? 1 : 0);
    }
}

TEST_F(DefaultShortcutsTest, RetriesWhileLogicsMenusAreUnreadable) {
    auto l = logic(Language::fr);
    // Busy for 5 seconds of the test's clock; the advance of 10 further down goes past that, with
    // no real waiting.
    l->faults().busyUntil(env.clock().now() + 5);
    defaults().seedIfNeeded(l->pid());
    EXPECT_FALSE(flag("seeded"));
    EXPECT_TRUE(named(store().contexts(), "Toujours")->items.isEmpty());
    env.clock().advance(10);
    defaults().seedIfNeeded(l->pid());
    EXPECT_TRUE(flag("seeded"));
    // The retry does the full work: the first item is New Tracks under its French menu path.
    EXPECT_EQ(paths(*named(store().contexts(), "Toujours")).first(), l->path("track.newTracks"));
}

TEST_F(DefaultShortcutsTest, LaunchAdditionsRunOnceInTheAlwaysContext) {
    UiLanguage::choose(QStringLiteral("en"));
    const SignalCount changed(&store(), &Store::contextsChanged);
    // Runs all the one-time steps of a launch in one go. They add to the context at index 0, the
    // one without keywords.
    defaults().launchSteps();
    EXPECT_EQ(changed.count(), 1) << "the three additions announced at once";
    const Contexte& always = store().contexts()[0];
    ASSERT_EQ(always.items.size(), 3);
    EXPECT_EQ(always.items[0].label, "Open all plug-ins of the track");
    EXPECT_EQ(always.items[0].kind, K::openPlugins);
    // Both plug-in buttons are of the same kind and differ by path alone: empty for the selected
    // track, the single element "master" for the output.
    EXPECT_TRUE(always.items[0].menuPath.isEmpty());
    EXPECT_EQ(always.items[1].label, "Open all plug-ins of the Master");
    EXPECT_EQ(always.items[1].menuPath, QStringList{"master"});
    EXPECT_EQ(always.items[2].label, "Clean Up (unused audio)");
    EXPECT_EQ(always.items[2].kind, K::cleanup);
    for (const Raccourci& r : always.items) {
        EXPECT_EQ(r.keyCode, 0);
        EXPECT_DOUBLE_EQ(r.delay, 0.15);
    }
    // The two `userKeys` flags are set as well, although no key set was added here: the list holds
    // just the three items checked above. Those steps count as done on any machine.
    for (const char* f :
         {"userKeysV1", "userKeysV2", "openPluginsV1", "renameOpenPluginsV1", "openMasterV1", "cleanupV1"})
        EXPECT_TRUE(flag(f)) << f;
    EXPECT_FALSE(flag("seeded")) << "only the developer's machine skips seeding";
    EXPECT_EQ(Store().contexts(), store().contexts());

    // Has to be a copy: a reference would follow the store, and the comparison after the second
    // launch would compare the list with itself.
    const QList<Contexte> once = store().contexts();
    defaults().launchSteps();
    EXPECT_EQ(store().contexts(), once) << "a second launch adds nothing";
    EXPECT_EQ(changed.count(), 1) << "nor announces anything";
}

TEST_F(DefaultShortcutsTest, TheMasterButtonGoesAfterTheFirstOpenPluginsItem) {
    // Marks the step that adds the track's own plug-in button as done, so the items below are the
    // only ones of that kind the master button can be placed by.
    env.defaults().setValue("openPluginsV1", true);
    const Raccourci plugins("Ouvrir tous les plugins", K::openPlugins);
    const Raccourci menuNamedAlike("Ouvrir tous les plugins", K::menu, {"Mix", "Open"});
    const Raccourci key("K", K::keys);
    const struct {
        const char* name;
        QList<Raccourci> items;
        // With key, plugins, key, plugins the first plug-in item is at 1, so the new one lands at
        // 2; without such an item it goes to 0.
        int master; // position of the new item
    } cases[] = {
        {"none: at the top", {key}, 0},
        {"after the first of two", {key, plugins, key, plugins}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared for each case, since the first case sets them and the second
        // would then change nothing.
        env.defaults().remove("renameOpenPluginsV1");
        env.defaults().remove("openMasterV1");
        // The first context is the always context because its keywords are blank; its name plays
        // no part. The menu item goes last so that its label can be checked with `last()`.
        store().setContexts({Contexte("Partout", " ", c.items + QList<Raccourci>{menuNamedAlike}),
                             Contexte("Mix", "mixer", {plugins})});
        defaults().addOpenMasterButton();
        const QList<Raccourci>& items = store().contexts()[0].items;
        // Two more than the case lists: the menu item appended above and the new master button.
        ASSERT_EQ(items.size(), c.items.size() + 2);
        EXPECT_TRUE(items[c.master].master());
        for (const Raccourci& r : items) {
            // The master button is left out here because it is of the same kind but has a label of
            // its own.
            if (r.kind == K::openPlugins && !r.master()) {
                EXPECT_EQ(r.label, "Ouvrir tous les plugins de la piste");
            }
        }
        EXPECT_EQ(items.last().label, "Ouvrir tous les plugins") << "a menu item is not relabelled";
        EXPECT_EQ(store().contexts()[1].items[0].label, "Ouvrir tous les plugins de la piste")
            << "every context";
    }
}

TEST_F(DefaultShortcutsTest, WithoutAnAlwaysContextTheFlagsAreSetAndNothingAdded) {
    // Both contexts have keywords, so neither counts as the always context, whatever its position
    // in the list.
    const QList<Contexte> noAlways{Contexte("Mix", "mixer"), Contexte("Pistes", "tracks")};
    store().setContexts(noAlways);
    defaults().launchSteps();
    EXPECT_EQ(store().contexts(), noAlways);
    EXPECT_TRUE(flag("cleanupV1"));
    // The added context has no keywords and so would qualify as the always context. That it stays
    // empty shows the flags set by the first launch are what stops the additions.
    store().setContexts(noAlways + QList<Contexte>{Contexte("Renamed", "")});
    defaults().launchSteps();
    EXPECT_TRUE(store().contexts()[2].items.isEmpty()) << "not retried";
}

TEST_F(DefaultShortcutsTest, TheDevelopersMachineGetsItsKeySets) {
    developerMachine = true;
    store().modify([](QList<Contexte>& contexts) {
        contexts[0].name = "Mine"; // still the always context
        // The two items meet different fates: the menu item for hiding tracks is gone from the
        // labels expected below, while the key item "Already" stays at the head.
        contexts[0].items << Raccourci("Cacher les pistes non sélectionnées", K::menu, {"Track", "Hide"})
                          << Raccourci("Already", K::keys, {}, 37, 0x20000, "⇧L");
    });
    // The order of the two calls decides the order of the list, as each set is added after what is
    // already there.
    defaults().addUserKeysV1();
    defaults().addUserKeys("userKeysV2", UserKeys::v2());
    // Adding the key sets also marks seeding as done, so this machine's lists are not filled from
    // Logic's menus afterwards.
    EXPECT_TRUE(flag("seeded"));
    const QList<Raccourci>& items = store().contexts()[0].items;
    QStringList labels;
    for (const Raccourci& r : items)
        labels << r.label;
    EXPECT_EQ(labels, (QStringList{"Already", "Couper trim région locator", "Désactiver plugins",
                                   "Cacher pistes inutilisées", "Cacher pistes non sélectionnées",
                                   "Trim région tête de lecture ◀", "Trim région tête de lecture ▶",
                                   "Retour haut", "Déplacer à la tête de lecture", "Marqueur de région"}));
    // The place right after "Already" holds entry 1 of the set, not entry 0. The ids are fixed: a
    // fresh call to `v1()` gives the same id as the item stored.
    EXPECT_EQ(items[1].id, UserKeys::v1()[1].id);
}
