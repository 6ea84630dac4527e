// The real program, started headless in simulation mode on the real clock: its main loop runs,
// follows Logic's focus from one window to another, and the program quits cleanly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "BuiltPath.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

class Program {
public:
    // The program as a user starts it on a machine without a display: no platform is named, so
    // the program must choose one that needs no screen.
    explicit Program(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(name));
        // Its temporary files (the runtime folder it makes for itself) stay in the test's.
        environment.insert(QStringLiteral("TMPDIR"), m_temporary.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(vl::test::builtPath("VL_PROGRAM"), arguments);
    }
    // In simulation mode, with its home in `home` and commands on its input.
    static QStringList simulation(const QString& home, const QString& language = QStringLiteral("en")) {
        return {QStringLiteral("--simulate"),
                QStringLiteral("--logic-language"),
                language,
                QStringLiteral("--home"),
                home,
                QStringLiteral("--control")};
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() { return m_process.waitForStarted(10000); }

    // Reads lines until one satisfies `match`; false when the program ends or says nothing more
    // for `seconds`.
    bool waitFor(const std::function<bool(const QString&)>& match, int seconds = 10) {
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_lines.append(line);
                if (match(line)) return true;
            }
            if (m_process.state() == QProcess::NotRunning) return false;
            if (!m_process.waitForReadyRead(seconds * 1000)) return false;
        }
    }
    bool waitForLine(const QString& start, int seconds = 10) {
        return waitFor([&](const QString& line) { return line.startsWith(start); }, seconds);
    }

    void send(const QString& command) {
        m_process.write((command + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(5000);
    }

    // Takes in what the program wrote before it ended.
    void drain() {
        for (const QByteArray& line : m_process.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) m_lines.append(QString::fromUtf8(line).trimmed());
    }

    QProcess& process() { return m_process; }
    QString transcript() const { return m_lines.join(QLatin1Char('\n')); }
    // What the program wrote on its error output so far.
    QString errors() {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

private:
    QTemporaryDir m_temporary;
    QProcess m_process;
    QStringList m_lines;
    QString m_errors;
};

QString settingsOf(const QString& home) {
    return QString::fromUtf8(
        vl::test::readAll(QDir(home).filePath(QStringLiteral("Library/Preferences/VelmorTarnly.ini"))));
}

int passNumber(const QString& line) {
    return line.section(QLatin1Char(' '), 1, 1).toInt();
}

} // namespace

TEST(ProgramTest, RunsItsMainLoopFollowsLogicsFocusAndQuitsCleanly) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Program program(Program::simulation(home.path()));
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(program.waitForLine(QStringLiteral("ready"))) << program.transcript().toStdString();
    // Logic's main window in front: the tracks context.
    ASSERT_TRUE(program.waitFor([](const QString& line) {
        return line.startsWith(QStringLiteral("pass ")) && line.contains(QStringLiteral("logicFront=1")) &&
               line.contains(QStringLiteral("detected=Pistes "));
    })) << program.transcript().toStdString();

    // Several passes of the loop on the real clock.
    int last = 0;
    ASSERT_TRUE(program.waitFor([&](const QString& line) {
        if (line.startsWith(QStringLiteral("pass "))) last = passNumber(line);
        return last >= 10;
    })) << program.transcript().toStdString();

    // The user goes back to Logic (the first launch's welcome and set-up windows came to the front)
    // and opens the Piano Roll: the panel's context follows.
    program.send(QStringLiteral("front logic"));
    program.send(QStringLiteral("window pianoRoll"));
    ASSERT_TRUE(program.waitFor([](const QString& line) {
        return line.startsWith(QStringLiteral("pass ")) &&
               line.contains(QStringLiteral("detected=Éditeur de partition "));
    })) << program.transcript().toStdString();

    // Another application in front: no more reading of Logic.
    program.send(QStringLiteral("front finder"));
    ASSERT_TRUE(program.waitFor([](const QString& line) {
        return line.startsWith(QStringLiteral("pass ")) &&
               line.contains(QStringLiteral("front=Finder logicFront=0"));
    })) << program.transcript().toStdString();

    program.send(QStringLiteral("quit"));
    ASSERT_TRUE(program.process().waitForFinished(10000)) << program.transcript().toStdString();
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    program.drain();
    EXPECT_TRUE(program.transcript().contains(QStringLiteral("quitting")));

    // The simulation kept its own home: the empty patch and the login item went there.
    EXPECT_TRUE(QFileInfo::exists(
        QDir(home.path())
            .filePath(QStringLiteral(
                "Music/Audio Music Apps/Patches/Instrument/VelmorTarnly/VL Vide.patch/data.plist"))));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(home.path()).filePath(QStringLiteral("Library/Preferences/autostart/velmortarnly.desktop"))));
}

TEST(ProgramTest, WithoutADisplayReachesReadyInEachLogicLanguageAndQuitsOnRequest) {
    // Asked to end by its own command, or by the system (logout, a terminal's Ctrl-C): each quits
    // cleanly and keeps what it learnt.
    enum class Ending { quitCommand, terminateSignal, interruptSignal };
    const struct {
        const char* language;
        Ending ending;
    } cases[] = {
        {"en", Ending::quitCommand}, {"fr", Ending::terminateSignal}, {"es", Ending::interruptSignal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A home as a new user has it: empty.
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        Program program(Program::simulation(home.path(), QString::fromLatin1(c.language)));
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(program.waitForLine(QStringLiteral("ready"), 30))
            << program.transcript().toStdString() << program.errors().toStdString();
        program.send(QStringLiteral("state"));
        ASSERT_TRUE(program.waitForLine(QStringLiteral("state "))) << program.transcript().toStdString();
        switch (c.ending) {
        case Ending::quitCommand:
            program.send(QStringLiteral("quit"));
            break;
        case Ending::terminateSignal:
            program.process().terminate();
            break;
        case Ending::interruptSignal:
            ::kill(static_cast<pid_t>(program.process().processId()), SIGINT);
            break;
        }
        ASSERT_TRUE(program.process().waitForFinished(10000)) << program.transcript().toStdString();
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);

        const QString errors = program.errors();
        EXPECT_EQ(errors.count(QStringLiteral("No display")), 1) << errors.toStdString();
        for (const char* noise : {"This plugin does not support", "XDG_RUNTIME_DIR"})
            EXPECT_FALSE(errors.contains(QString::fromLatin1(noise))) << errors.toStdString();
        // The first launch's offer to move into the applications folder was declined for good.
        EXPECT_TRUE(settingsOf(home.path()).contains(QStringLiteral("vlNePlusProposerApplications=true")));
        // And it names no rules server: the simulation reaches nothing outside this machine.
        EXPECT_TRUE(settingsOf(home.path()).contains(QStringLiteral("\nserveurRegles=\n")));
    }
}

TEST(ProgramTest, RunDirectlyWithoutADisplayStartsOffscreenAndDeclinesTheMoveForNow) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Its own home keeps the run, and the applications folder the offer would fill, out of the user's.
    Program program({QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForLine(QStringLiteral("ready"), 30))
        << program.transcript().toStdString() << program.errors().toStdString();
    const QString errors = program.errors();
    EXPECT_TRUE(errors.contains(QStringLiteral("No display"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("to the Applications folder?” takes “Not now”")))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("Applications"))));
    // Asked again at a launch with a screen.
    EXPECT_FALSE(settingsOf(home.path()).contains(QStringLiteral("vlNePlusProposerApplications")));
}

TEST(ProgramTest, OptionsThatCannotWorkAreRefused) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString message;
    };
    const Case cases[] = {
        {"Logic's language without the simulation", {"--logic-language", "fr"}, "needs --simulate"},
        {"a language the simulation lacks", {"--simulate", "--logic-language", "de"}, "takes en, fr or es"},
        {"an unknown option", {"--simulated"}, "unknown option --simulated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program(c.arguments);
        ASSERT_TRUE(program.process().waitForFinished(10000));
        EXPECT_EQ(program.process().exitCode(), 2);
        const QString errors = program.errors();
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("usage: VelmorTarnly"))) << errors.toStdString();
    }
}
