// Every scope type of the platform layer gives back, when it goes, what was current before it.
#include "TestEnv.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/SystemInfo.h"
#include "desktop/Alerts.h"
#include "desktop/Relauncher.h"
#include "input/InProcessInput.h"
#include "input/KeyboardLayout.h"
#include "midi/InProcessMidi.h"
#include "notifications/NotificationCenter.h"
#include "pasteboard/Pasteboard.h"
#include "windowpictures/WindowCapture.h"
#include "workspace/InProcessWorkspace.h"

#include <QTemporaryDir>

using namespace vl;

namespace {

// Serves the kinds whose value has nothing to carry a mark. Two objects alive at the same time
// have different addresses, so a different text means that another object is current.
QString address(const void* p) {
    return QString::number(quintptr(p), 16);
}

// One scope type: `open(mark)` opens a scope whose value shows as something that names `mark`,
// `seen` is what the program's code sees now.
struct ScopeKind {
    const char* name;
    // A shared_ptr<void> keeps the deleter of the type it was made with, so scopes of unrelated
    // types can be returned alike and each is still destroyed as what it is.
    std::function<std::shared_ptr<void>(int mark)> open;
    std::function<QString()> seen;
};

// A scope together with what it installs.
template <typename Value, typename Scope> struct Holder {
    // Declared before the scope so that it is destroyed after it; in the other order the scope
    // would close with its value already gone.
    Value value;
    // Empty at first, so the value can be given its mark before the scope is built from it.
    std::optional<Scope> scope;
};

} // namespace

class ScopesTest : public test::EnvTest {
protected:
    // Gives each mark a path of its own in the temporary directory, ending in scope-1 for the
    // outer scope and scope-2 for the inner one.
    QString under(int mark) const { return QDir(dir.path()).filePath(QStringLiteral("scope-%1").arg(mark)); }
    QTemporaryDir dir;
};

TEST_F(ScopesTest, NestedScopesGiveBackWhatWasCurrentBefore) {
    const ScopeKind kinds[] = {
        {"folders", [&](int mark) { return std::make_shared<ScopedFolders>(under(mark)); },
         [] { return Folders::current().home; }},
        {"defaults",
         [&](int mark) {
             auto scope = std::make_shared<ScopedDefaults>(under(mark) + QStringLiteral(".ini"));
             // Written through the scope just opened, so the mark lands in that scope's own store.
             scope->defaults().setValue(QStringLiteral("mark"), mark);
             return scope;
         },
         [] { return Defaults::current().stringValue(QStringLiteral("mark"), QStringLiteral("none")); }},
        {"clock",
         [](int) {
             auto h = std::make_shared<Holder<ManualClock, ScopedClock>>();
             h->scope.emplace(h->value);
             return h;
         },
         [] { return address(&Clock::current()); }},
        {"midi", [](int) { return std::make_shared<ScopedMidi>(); },
         [] { return address(&MidiSystem::current()); }},
        {"workspace", [](int) { return std::make_shared<ScopedWorkspace>(); },
         [] { return address(&InProcessWorkspace::current()); }},
        {"input",
         [](int mark) {
             auto scope = std::make_shared<ScopedInput>();
             // The key code and the pointer both carry the mark, so mark 1 reads back as "1 at 1"
             // and mark 2 as "2 at 2".
             scope->input().postKey(std::uint16_t(mark), true);
             scope->input().setPointer(QPointF(mark, mark));
             return scope;
         },
         [] {
             QStringList keys;
             for (const PostedEvent& e : InProcessInput::current().posted())
                 keys.append(QString::number(e.keyCode));
             return keys.join(u',') + QStringLiteral(" at %1").arg(InProcessInput::current().pointer().x());
         }},
        {"keyboard layout",
         [](int) {
             // Takes a layout that is not current, since installing the current one again would
             // change nothing to see. Starting from no layout, the outer scope installs French and
             // the inner one US.
             const KeyboardLayout* other = KeyboardLayout::current() == &KeyboardLayout::french()
                                               ? &KeyboardLayout::us()
                                               : &KeyboardLayout::french();
             return std::make_shared<ScopedKeyboardLayout>(other);
         },
         [] { return KeyboardLayout::current() ? KeyboardLayout::current()->id() : QStringLiteral("none"); }},
        {"alerts",
         [](int mark) { return std::make_shared<ScopedAlerts>([mark](const Alert&) { return mark; }); },
         [] {
             // The responder in place, asked without showing anything.
             Alerts::Responder responder = Alerts::setResponder({});
             const QString answer = responder ? QString::number(responder(Alert{})) : QStringLiteral("none");
             // Reading took the responder out, so it has to go back; otherwise the next reading
             // would give "none" and the comparisons would fail.
             Alerts::setResponder(std::move(responder));
             return answer;
         }},
        {"relauncher",
         [](int mark) { return std::make_shared<ScopedRelauncher>(QStringLiteral("program-%1").arg(mark)); },
         [] { return Relauncher::current().program(); }},
        {"notification centre",
         [](int) {
             auto h = std::make_shared<Holder<RecordingNotificationCenter, ScopedNotificationCenter>>();
             h->scope.emplace(h->value);
             return h;
         },
         [] { return address(&NotificationCenter::current()); }},
        {"pasteboard",
         [](int mark) {
             auto h = std::make_shared<Holder<MemoryPasteboard, ScopedPasteboard>>();
             // The text is set on the pasteboard object itself before it becomes current, so what
             // was current before is not written to.
             h->value.setString(QStringLiteral("mark %1").arg(mark));
             h->scope.emplace(h->value);
             return h;
         },
         [] { return Pasteboard::general().string(); }},
        {"window capture",
         [](int) {
             auto h = std::make_shared<Holder<InProcessWindowCapture, ScopedWindowCapture>>();
             h->scope.emplace(h->value);
             return h;
         },
         [] { return address(&WindowCapture::current()); }},
        {"system facts",
         [](int mark) {
             auto h = std::make_shared<Holder<SystemFacts, ScopedSystemFacts>>();
             h->value.osVersion = QStringLiteral("system %1").arg(mark);
             h->scope.emplace(h->value);
             return h;
         },
         [] { return SystemFacts::current().osVersion; }},
    };
    for (const ScopeKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Taken before any scope opens, so the test does not depend on what the environment has in
        // place, be it a value, an object or nothing.
        const QString outside = kind.seen();
        {
            // The result must be kept in a variable: a discarded one would close the scope at the
            // end of this statement.
            const auto outer = kind.open(1);
            const QString one = kind.seen();
            // Without this check and the one on the inner scope, a scope type that installs
            // nothing would pass, because nothing would need giving back.
            EXPECT_NE(one, outside);
            {
                const auto inner = kind.open(2);
                EXPECT_NE(kind.seen(), one);
            }
            EXPECT_EQ(kind.seen(), one) << "the inner scope gives back the outer one";
        }
        EXPECT_EQ(kind.seen(), outside) << "the outer scope gives back what was there before it";
    }
}
