/*
 * Runs the shell's on/off switches through one table, so that each check below is a loop over its
 * rows. A switch is read and set through member pointers, its stored value is looked up in the
 * test's user defaults, and a recorder logs its signals in the order they come. The last test ties
 * the switches to the status menu: a view that observes them must keep its check marks in step,
 * and destroying one view must leave another working.
 */
#include "TestEnv.h"

#include "core/Defaults.h"
#include "shell/ShellSwitches.h"
#include "shell/StatusMenu.h"
#include "shell/StatusMenuView.h"

#include <QAction>

#include <memory>
#include <utility>

using namespace vl;

namespace {

// One switch: its accessors, its key in the user defaults, its signal and the menu item that
// shows it (checked when `shownWhen` equals the value).
struct Switch {
    // Names the stored value and also labels the switch's own signal in the log of Emissions, so
    // one string serves both comparisons.
    const char* key;
    bool (ShellSwitches::*get)() const;
    void (ShellSwitches::*set)(bool);
    void (ShellSwitches::*signal)();
    // The value a switch has while its key is absent. The tests start from it, so setting the
    // opposite is a real change.
    bool fallback;
    const char* item;
    // False for hiddenByUser, whose item reads the other way round: hiddenByUser true leaves
    // showItem unchecked, false checks it.
    bool shownWhen;
};

const Switch switches[] = {
    {"hiddenByUser", &ShellSwitches::hiddenByUser, &ShellSwitches::setHiddenByUser,
     &ShellSwitches::hiddenByUserChanged, false, "showItem", false},
    {"rackOn", &ShellSwitches::rackOn, &ShellSwitches::setRackOn, &ShellSwitches::rackOnChanged, true,
     "rackItem", true},
    {"libraryOn", &ShellSwitches::libraryOn, &ShellSwitches::setLibraryOn, &ShellSwitches::libraryOnChanged,
     false, "libraryItem", true},
    {"pinned", &ShellSwitches::pinned, &ShellSwitches::setPinned, &ShellSwitches::pinnedChanged, true,
     "pinItem", true},
};

// The emissions of every switch's own signal and of `changed`.
class Emissions {
public:
    explicit Emissions(ShellSwitches& s) {
        // Captures the key pointer by value; it points to a string literal, so it stays valid
        // after the loop moves on.
        for (const Switch& sw : switches)
            QObject::connect(&s, sw.signal, &m_context, [this, key = sw.key] { m_log.append(key); });
        QObject::connect(&s, &ShellSwitches::changed, &m_context, [this] { m_log.append("changed"); });
    }
    // Empties the log as it returns it, so each expectation sees just the emissions since the
    // previous call.
    QStringList take() { return std::exchange(m_log, {}); }

private:
    // Receiver of the connections above: they end when it is destroyed, and no lambda can then
    // write to a dead log.
    QObject m_context;
    QStringList m_log;
};

void forgetAll() {
    for (const Switch& sw : switches)
        Defaults::current().remove(QString::fromLatin1(sw.key));
}

} // namespace

using ShellSwitchesTest = test::EnvTest;

TEST_F(ShellSwitchesTest, LoadingFromTheUserDefaultsIsQuietAndReadsEachKey) {
    // Both values are needed: a getter that ignored the store and returned its fallback would
    // still pass for one of them.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "all stored on" : "all stored off");
        for (const Switch& sw : switches)
            env.defaults().setValue(QString::fromLatin1(sw.key), stored);
        int announced = 0;
        ShellSwitches s;
        QObject::connect(&s, &ShellSwitches::changed, [&] { ++announced; });
        for (const Switch& sw : switches)
            EXPECT_EQ((s.*sw.get)(), stored) << sw.key;
        EXPECT_EQ(announced, 0);
    }
    forgetAll();
    ShellSwitches fresh;
    for (const Switch& sw : switches)
        EXPECT_EQ((fresh.*sw.get)(), sw.fallback) << sw.key << " when never set";
}

TEST_F(ShellSwitchesTest, ARealChangeIsWrittenAndAnnouncedOnceAnUnchangedSetNeither) {
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.key);
        // The previous row left its key stored; without this the check that an unchanged set
        // writes nothing would not start from an empty store.
        forgetAll();
        ShellSwitches s;
        Emissions emissions(s);
        const QString key = QString::fromLatin1(sw.key);

        (s.*sw.set)(sw.fallback);
        EXPECT_EQ(emissions.take(), QStringList());
        EXPECT_FALSE(env.defaults().contains(key));

        (s.*sw.set)(!sw.fallback);
        EXPECT_EQ((s.*sw.get)(), !sw.fallback);
        // The order counts: the switch's own signal comes first, then the general one.
        EXPECT_EQ(emissions.take(), (QStringList{key, QStringLiteral("changed")}));
        EXPECT_EQ(env.defaults().value(key), QVariant(!sw.fallback));

        (s.*sw.set)(!sw.fallback);
        EXPECT_EQ(emissions.take(), QStringList());

        (s.*sw.set)(sw.fallback);
        EXPECT_EQ(emissions.take(), (QStringList{key, QStringLiteral("changed")}));
        // Going back to the fallback stores that value; it does not remove the key.
        EXPECT_EQ(env.defaults().value(key), QVariant(sw.fallback));
        // What a new run reads back.
        EXPECT_EQ((ShellSwitches().*sw.get)(), sw.fallback);
    }
}

// The switches' menu items are marked by observing the switches, whoever changes them.
TEST_F(ShellSwitchesTest, TheMenuCheckMarksFollowTheSwitchesChangedFromOutside) {
    ShellSwitches s;
    auto view =
        std::make_unique<StatusMenuView>(StatusMenu::build(MenuState{}, [](const QString&) { return true; }));
    view->observe(s);
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.key);
        QAction* item = view->keptItem(QString::fromLatin1(sw.item));
        ASSERT_NE(item, nullptr);
        int toggled = 0;
        const auto counting = QObject::connect(item, &QAction::toggled, item, [&] { ++toggled; });
        // For rackOn this sets false, true, true: two real changes, then a repeat, hence two
        // toggles in all.
        for (const bool value : {!sw.fallback, sw.fallback, sw.fallback}) {
            (s.*sw.set)(value);
            EXPECT_EQ(item->isChecked(), value == sw.shownWhen) << "set to " << value;
        }
        // The last set changed nothing: the item was not touched.
        EXPECT_EQ(toggled, 2);
        // The item outlives this round, but the counter captured by reference does not.
        QObject::disconnect(counting);
    }

    // Marked at once with the switches' values, whatever the rows were built with.
    MenuState stale;
    // Built with the opposite of the real value, so the mark can be right only if observe()
    // corrects it.
    stale.rackOn = !s.rackOn();
    StatusMenuView other(StatusMenu::build(stale, [](const QString&) { return true; }));
    other.observe(s);
    EXPECT_EQ(other.keptItem(QStringLiteral("rackItem"))->isChecked(), s.rackOn());

    // The connections end with the menu.
    view.reset();
    // Flips each switch with one view gone: a connection left over from it would act on a
    // destroyed object here, while the remaining view must still follow.
    for (const Switch& sw : switches)
        (s.*sw.set)(!(s.*sw.get)());
    EXPECT_EQ(other.keptItem(QStringLiteral("rackItem"))->isChecked(), s.rackOn());
}
