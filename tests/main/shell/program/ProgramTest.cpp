// The real program, started headless in simulation mode on the real clock: its main loop runs,
// follows Logic's focus from one window to another, and the program quits cleanly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Program {
public:
    explicit Program(const QString& home) {
        // No modal offer to move into the applications folder blocks a headless run.
        const QString preferences = QDir(home).filePath(QStringLiteral("Library/Preferences"));
        QDir().mkpath(preferences);
        QFile settings(QDir(preferences).filePath(QStringLiteral("VelmorTarnly.ini")));
        if (!settings.exists() && settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nvlNePlusProposerApplications=true\n");
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(VL_PROGRAM), {QStringLiteral("--simulate"), QStringLiteral("--home"),
                                                     home, QStringLiteral("--control")});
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

private:
    QProcess m_process;
    QStringList m_lines;
};

int passNumber(const QString& line) {
    return line.section(QLatin1Char(' '), 1, 1).toInt();
}

} // namespace

TEST(ProgramTest, RunsItsMainLoopFollowsLogicsFocusAndQuitsCleanly) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Program program(home.path());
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
