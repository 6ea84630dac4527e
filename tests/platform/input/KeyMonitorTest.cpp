/*
 * Checks how Qt key presses become KeyDown values and how those reach registered monitors. The
 * translation tests call KeyMonitor::translate directly, under a US layout that the fixture holds
 * for the length of the test. The later tests add handlers and feed them either a real Qt event
 * sent to a window or a KeyDown passed to deliver. A handler's return value decides whether the
 * key goes further, and a token from add stays installed until it is removed.
 */
#include "input/KeyMonitor.h"
#include "TestEnv.h"
#include "input/Input.h"
#include "input/KeyboardLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace vl {
namespace {

class KeyMonitorTest : public test::EnvTest {
protected:
    ScopedKeyboardLayout layout{&KeyboardLayout::us()};
};

TEST_F(KeyMonitorTest, TranslatesKeyPressesToPlatformCodesFlagsAndCharacters) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t code;
        std::uint64_t flags;
        std::optional<QString> characters;
    };
    // These events carry no native scan code, so the platform code has to come from the Qt key.
    // Qt's Meta modifier stands for command: shift and command together give 0x120000, and the
    // characters stay "k" in spite of shift.
    const Case cases[] = {
        {"shift command K", Qt::Key_K, Qt::ShiftModifier | Qt::MetaModifier, 40, 0x120000,
         QStringLiteral("k")},
        {"option space", Qt::Key_Space, Qt::AltModifier, 49, EventFlags::option, QStringLiteral(" ")},
        {"control escape", Qt::Key_Escape, Qt::ControlModifier, 53, EventFlags::control,
         QStringLiteral("\x1b")},
        {"plain A", Qt::Key_A, Qt::NoModifier, 0, 0, QStringLiteral("a")},
        {"F5", Qt::Key_F5, Qt::NoModifier, 96, 0, QString(QChar(0x10))},
        {"left arrow", Qt::Key_Left, Qt::NoModifier, 123, 0, QString(QChar(0x1c))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        const auto down = KeyMonitor::translate(event);
        ASSERT_TRUE(down.has_value());
        EXPECT_EQ(down->keyCode, c.code);
        EXPECT_EQ(down->flags, c.flags);
        EXPECT_EQ(down->charactersIgnoringModifiers, c.characters);
    }
}

TEST_F(KeyMonitorTest, ModifierKeysAloneAndUnknownKeysAreNoKeyDown) {
    for (int key : {int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Alt), int(Qt::Key_Meta),
                    int(Qt::Key_CapsLock), int(Qt::Key_VolumeUp)}) {
        SCOPED_TRACE(key);
        // The answer must be empty rather than code 0, because 0 is the real code of the A key.
        EXPECT_FALSE(KeyMonitor::translate(QKeyEvent(QEvent::KeyPress, key, Qt::ShiftModifier)));
    }
}

TEST_F(KeyMonitorTest, PhysicalKeysWinOverTheNamedKey) {
    // On a French layout the key typing "a" sits where Q is on an ANSI keyboard.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 24, 0, 0, QStringLiteral("a"));
    // The event's native scan code, 24, decides here and gives 12. Going by Qt::Key_A would give
    // 0, as in the table above.
    const auto down = KeyMonitor::translate(event);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->keyCode, 12);
}

TEST_F(KeyMonitorTest, ASwallowingMonitorKeepsThePressFromTheFocusedField) {
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    QList<KeyDown> seen;
    const auto token = KeyMonitor::add([&](const KeyDown& key) {
        seen.append(key);
        return true;
    });
    ASSERT_NE(token, 0u);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    // The press goes to the window, not to the field, so it takes the route on which Qt picks the
    // focused widget and a monitor can stop it first.
    QCoreApplication::sendEvent(field.windowHandle(), &press);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].keyCode, 40);
    EXPECT_TRUE(field.text().isEmpty());

    // The handler refers to the local list, so it must be gone before the test returns. The second
    // press then shows that the field does receive keys when nothing swallows them.
    KeyMonitor::remove(token);
    EXPECT_FALSE(KeyMonitor::installed(token));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QCoreApplication::sendEvent(field.windowHandle(), &again);
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(field.text(), QStringLiteral("k"));
}

TEST_F(KeyMonitorTest, TheNewestMonitorSeesTheKeyFirstAndAHandlerMayRemoveItself) {
    QStringList order;
    // Declared ahead of the handlers because the second one reads its own token, which add has not
    // yet returned when the lambda is made.
    KeyMonitor::Token first = 0;
    KeyMonitor::Token second = 0;
    first = KeyMonitor::add([&](const KeyDown&) {
        order << "first";
        return false;
    });
    second = KeyMonitor::add([&](const KeyDown&) {
        order << "second";
        KeyMonitor::remove(second);
        return false;
    });
    // Both handlers return false, so the key counts as not swallowed. The second one removes
    // itself in mid-delivery, and the first must still get its turn.
    EXPECT_FALSE(KeyMonitor::deliver({40, 0, QStringLiteral("k")}));
    EXPECT_EQ(order, QStringList({"second", "first"}));
    EXPECT_FALSE(KeyMonitor::installed(second));
    KeyMonitor::remove(first);
}

} // namespace
} // namespace vl
