/*
 * Sends commands to a simulated Kontakt window through its logo menu and checks the answers, the
 * log and the state left behind. Two plain tests pin how the logo text is recognised and how a
 * recognised box becomes a screen point. The others share a fixture: a library on disk and a
 * simulated Logic come first, then a Kontakt window opened on them, then commands run on the
 * simulated clock. The current capture's luaLance flag carries over between commands and decides
 * whether the last script is simply rerun or has to be looked up again.
 */
#include "capturesons/KontaktMenu.h"

#include "../logic/LogicSimFixture.h"
#include "FreshCaptureSons.h"
#include "capturesons/CaptureSons.h"
#include "logic/KontaktLecture.h"
#include "sim/KontaktWindow.h"

#include <QDir>

namespace vl {
namespace {

using KontaktLua::Answer;

// The word must be in capitals and open the trimmed text, and only a number may follow it, with or
// without a space. "KONTAKT123" passes, while "KONTAKT 8 Lib" fails on its last word.
TEST(KontaktMenuRules, Logo) {
    struct Row {
        const char* text;
        bool logo;
    } rows[] = {
        {"KONTAKT 8", true},       {"  KONTAKT 7\t", true}, {"KONTAKT", true},
        {"KONTAKT PLAYER", false}, {"Kontakt", false},      {"KONTAKT 8 Lib", false},
        {"NI KONTAKT", false},     {"KONTAKT123", true},    {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(KontaktMenu::logo(QString::fromUtf8(row.text)), row.logo);
    }
}

// The centre of the box is scaled to the frame and its height is flipped, because the frame counts
// down from the top. For {0.0, 0.9, 0.1, 0.1} the centre is (0.05, 0.95), so x = 200 + 0.05 * 800
// = 240 and y = 100 + (1 - 0.95) * 400 = 120.
TEST(KontaktMenuRules, ClickPoint) {
    const QRectF frame(200, 100, 800, 400);
    struct Row {
        const char* why;
        QRectF box; // normalised, origin bottom left
        QPointF point;
    } rows[] = {
        {"centre", {0.4, 0.4, 0.2, 0.2}, {600, 300}},
        {"near the top left", {0.0, 0.9, 0.1, 0.1}, {240, 120}},
        {"near the bottom right", {0.9, 0.0, 0.1, 0.1}, {960, 480}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(KontaktMenu::pointDeClic(frame, row.box), row.point);
    }
}

// Kontakt's window on the track "Strings", with a library on disk and the bridge's folder.
class KontaktMenuTest : public test::LogicSimTest {
protected:
    void SetUp() override {
        library = QDir(env.root()).filePath(QStringLiteral("Strings Library"));
        for (const char* file :
             {"Instruments/Violins.nki", "Instruments/Cellos.nki", "Snapshots/Violins.nksn"})
            test::writeAll(QDir(library).filePath(QString::fromUtf8(file)), "x");
        sim::Track t;
        t.name = QStringLiteral("Strings");
        t.instrument = sim::Plugin{QStringLiteral("Kontakt 8"), false};
        logic = sim::LogicBuilder().track(t).build();
        // The menu code reaches the application through the current capture. Without it the logo
        // is not found, as the last row of NoWayFindsItsItem shows.
        m_capture->logic = std::make_shared<RunningApplication>(logic->application());
    }
    // The window was built on a reference to the simulated Logic, so it goes while that object
    // still exists.
    void TearDown() override { kontakt.reset(); }
    void open(sim::KontaktWindow::Options options = {}) {
        kontakt = std::make_unique<sim::KontaktWindow>(*logic, QStringLiteral("Strings"), options);
        kontakt->scripting.library = library;
        kontakt->scripting.load(QDir(library).filePath(QStringLiteral("Instruments/Violins.nki")));
        kontakt->redraw();
        // The element is looked up by process and window id, so it must be made again for each
        // window opened.
        window = ax::Element::make(logic->pid(), kontakt->window().id());
    }
    // Runs the request to its end on the simulated clock. An empty optional means that no answer
    // came, which differs from an answer whose ok is false.
    std::optional<Answer> command(const QString& commande, const QString& argument = {}, double delai = 8) {
        return test::run(env.clock(), KontaktMenu::commandeLua(window, commande, argument, delai));
    }
    QStringList lua() const {
        QStringList lines = KontaktLecture::releve().filter(QStringLiteral("capture Lua"));
        // The tail after " — vu" is cut off so that lines can be compared whole; a line without
        // that mark is kept as it is.
        for (QString& line : lines)
            line = line.section(QStringLiteral(" — vu"), 0, 0);
        return lines;
    }
    QString in(const char* relative) const { return QDir(library).filePath(QString::fromUtf8(relative)); }

    QString library;
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<sim::KontaktWindow> kontakt;
    ax::Element window;
    test::FreshCaptureSons m_capture;
};

TEST_F(KontaktMenuTest, TheDialogThenRerunThenTheRecentScript) {
    open();
    // No script ran yet: nothing in "Run recent", so the file dialog starts it.
    std::optional<Answer> answer = command(QStringLiteral("liste"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->lignes.value(0), QStringLiteral("Violins"));
    EXPECT_EQ(answer->lignes.value(2), in("Instruments/Violins.nki"));
    // Set only once an answer has come back; DeveloperOptionsOff shows it staying false after a
    // run without a reply.
    EXPECT_TRUE(CaptureSons::current().luaLance);
    EXPECT_EQ(lua(), (QStringList{
                         QStringLiteral("capture Lua : velmortarnly.lua absent de « Run recent »"),
                         QStringLiteral("capture Lua : chemin tapé dans la fenêtre d'ouverture : ") +
                             KontaktLua::script(),
                         QStringLiteral("capture Lua : script lancé par « Run Lua Script… » — réponse reçue"),
                     }));
    EXPECT_FALSE(kontakt->dialogOpen());
    EXPECT_FALSE(kontakt->menuOpen());

    // Once answered, the next command reruns the last script.
    answer = command(QStringLiteral("charger"), in("Instruments/Cellos.nki"), 60);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Answer{true, {"Cellos"}}));
    EXPECT_EQ(lua().size(), 3) << "the rerun logs nothing";
    EXPECT_EQ(kontakt->runs(), 2);

    // A new capture: the script is found in the submenu of recent scripts.
    CaptureSons::current().luaLance = false;
    answer = command(QStringLiteral("charger"), in("Instruments/Violins.nki"), 60);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, (Answer{true, {"Violins"}}));
    EXPECT_EQ(lua().last(), QStringLiteral("capture Lua : script lancé par « Run recent Lua script »"));
    EXPECT_TRUE(CaptureSons::current().luaLance);
}

// Each of the two ways is tried three times, which makes six log lines: indexes 0 to 2 for the
// recent script, 3 to 5 for the file dialog. Both runs of attempts therefore end with "(essai 3)".
TEST_F(KontaktMenuTest, NoWayFindsItsItem) {
    struct Row {
        const char* why;
        sim::KontaktWindow::Options options;
        bool logic;
        const char* line; // the first attempt's line
    } rows[] = {
        {"a logo of another version",
         [] {
             sim::KontaktWindow::Options o;
             o.logo = QStringLiteral("KONTAKT PLAYER");
             return o;
         }(),
         true, "capture Lua : logo KONTAKT introuvable (essai 1)"},
        {"the menu in other words",
         [] {
             sim::KontaktWindow::Options o;
             o.menu = {QStringLiteral("Relancer le dernier script"), QStringLiteral("Scripts récents"),
                       QStringLiteral("Exécuter un script")};
             return o;
         }(),
         true, "capture Lua : « Run recent Lua script » absent du menu (essai 1)"},
        {"Logic's application not known", {}, false, "capture Lua : logo KONTAKT introuvable (essai 1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The log keeps growing from row to row, so each row looks only at the lines added after
        // this count.
        const qsizetype before = lua().size();
        open(row.options);
        if (!row.logic) CaptureSons::current().logic.reset();
        // An earlier wait's answer, which only a wait changes.
        const QString earlier = KontaktLua::preparer(QStringLiteral("liste"));
        // The reply starts with the identifier that preparer returned, then the status, then the
        // answer's lines. The wait accepts it and derniere() keeps it as {true, {"earlier"}}.
        test::writeAll(KontaktLua::reponse(), earlier.toUtf8() + "\nok\nearlier");
        ASSERT_TRUE(test::run(env.clock(), KontaktLua::attendre(earlier, 1)).has_value());
        EXPECT_EQ(command(QStringLiteral("liste")), std::nullopt);
        EXPECT_EQ(KontaktLua::derniere(), (Answer{true, {"earlier"}})) << "no way clicked: no wait";
        EXPECT_EQ(kontakt->runs(), 0);
        const QStringList lines = lua().mid(before);
        ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(row.line));
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral("(essai 3)")));
        EXPECT_TRUE(lines[5].endsWith(QStringLiteral("(essai 3)")));
        EXPECT_FALSE(kontakt->menuOpen());
        kontakt.reset();
        // The row without an application cleared this pointer, and the next row would inherit
        // that.
        CaptureSons::current().logic = std::make_shared<RunningApplication>(logic->application());
    }
}

// The script does get started, hence one run, but no reply arrives. The command then ends empty,
// and luaLance stays false so that a later command does not count on a rerun.
TEST_F(KontaktMenuTest, DeveloperOptionsOff) {
    open();
    kontakt->scripting.developerOptions = false;
    EXPECT_EQ(command(QStringLiteral("liste")), std::nullopt);
    EXPECT_EQ(KontaktLua::derniere(), std::nullopt);
    EXPECT_EQ(lua().last(),
              QStringLiteral("capture Lua : script lancé par « Run Lua Script… » — pas de réponse"));
    EXPECT_FALSE(CaptureSons::current().luaLance);
    EXPECT_EQ(kontakt->runs(), 1);
}

} // namespace
} // namespace vl
