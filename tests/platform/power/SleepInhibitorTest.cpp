// logind's inhibitor against a stand-in logind on a private bus of the test's own.
#include "power/LogindInhibitor.h"

#include "TestEnv.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <mutex>

namespace vl {
namespace {

// A dbus-daemon listening in `folder`, stopped when destroyed.
class PrivateBus final {
public:
    // Each early return leaves address empty, and that is the only sign of failure the class
    // gives; SetUp checks it before going on.
    explicit PrivateBus(const QString& folder) {
        const QString config = QDir(folder).filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                       "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\"><allow user=\"*\"/><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                       "</policy></busconfig>\n")
                       .arg(folder)
                       .toUtf8());
        file.close();
        // With --nofork the daemon stays the direct child of m_daemon, so the destructor's
        // terminate() reaches it. --print-address=1 writes the address to standard output, where
        // readLine() picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000)) return;
        // A wake-up may bring only part of the line, so the loop goes on until a line break has
        // come, or until 5 seconds pass with no new output or the daemon ends.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    QString address;

private:
    QProcess m_daemon;
};

// logind's Manager as far as Inhibit goes: it answers with the write end of a pipe and keeps the
// read end, which ends once every copy of the write end is closed.
class LogindStandIn final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Grant replies with a descriptor, Refuse with a D-Bus error, and Never leaves the call open
    // so that the caller runs into its own timeout.
    enum class Answer { Grant, Refuse, Never };

    // Only the read ends are left to close here: Inhibit closes its own write end before it
    // returns.
    ~LogindStandIn() override {
        for (int fd : m_readEnds)
            ::close(fd);
    }

    void setAnswer(Answer answer) {
        std::lock_guard guard(m_lock);
        m_answer = answer;
    }
    QStringList calls() const {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    // Whether the hold of call `i` was let go, waiting up to `ms` for it.
    bool released(int i, int ms) const {
        // The descriptor is copied under the lock but polled outside it, so a long wait does not
        // block Inhibit on the other thread. It stays valid meanwhile because read ends are closed
        // only in the destructor.
        int fd = -1;
        {
            std::lock_guard guard(m_lock);
            if (i >= m_readEnds.size()) return false;
            fd = m_readEnds[i];
        }
        // Nothing is ever written to the pipe, so poll wakes for the hang-up of the last write
        // end. While a copy is open, poll returns 0 after `ms` and the result is false.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1 && (p.revents & POLLHUP);
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        std::lock_guard guard(m_lock);
        m_calls << QStringList{what, who, why, mode}.join(u'|');
        if (m_answer == Answer::Refuse) {
            // After an error reply Qt sends no normal one for this call, so the empty descriptor
            // returned below never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("refused"));
            return {};
        }
        if (m_answer == Answer::Never) {
            // Tells Qt not to send the return value as the reply. No other reply follows.
            setDelayedReply(true);
            return {};
        }
        int ends[2];
        if (::pipe(ends) != 0) return {};
        m_readEnds << ends[0];
        // Once the original is closed and the reply has been sent and destroyed, the write end
        // lives on only with the caller. A copy kept here would stop released() from ever seeing
        // the hang-up.
        QDBusUnixFileDescriptor answer(ends[1]); // a copy of its own
        ::close(ends[1]);
        return answer;
    }

private:
    mutable std::mutex m_lock;
    Answer m_answer = Answer::Grant;
    QStringList m_calls;
    // One entry per granted call; refused and unanswered calls add none, so an index here equals
    // one in m_calls only while every call was granted.
    QList<int> m_readEnds;
};

class SleepInhibitorTest : public test::EnvTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<PrivateBus>(env.root());
        ASSERT_FALSE(bus->address.isEmpty()) << "the private bus did not start";
        // The stand-in answers on a thread of its own while the caller blocks.
        standIn.moveToThread(&thread);
        thread.start();
        service = QDBusConnection::connectToBus(bus->address, QStringLiteral("standin"));
        ASSERT_TRUE(service.isConnected());
    }
    void TearDown() override {
        // Frees both names; otherwise the next test's connectToBus could return a connection to
        // this test's stopped bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("standin"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        // TearDown also runs after a skipped or failed SetUp; quit() and wait() do nothing harmful
        // on a thread that was never started. A started one must have finished before the QThread
        // member is destroyed.
        thread.quit();
        thread.wait();
    }

    void publish() {
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &standIn,
                                           QDBusConnection::ExportAllSlots));
    }

    // The address is copied into the lambda, so the inhibitor can connect later without referring
    // to the fixture.
    LogindInhibitor inhibitor(int timeoutMs = 3000) const {
        const QString address = bus->address;
        return LogindInhibitor(
            [address] { return QDBusConnection::connectToBus(address, QStringLiteral("client")); },
            timeoutMs);
    }

    // Created in SetUp, since the daemon's configuration goes into the folder of the test
    // environment.
    std::unique_ptr<PrivateBus> bus;
    LogindStandIn standIn;
    QThread thread;
    // QDBusConnection has no default constructor, so the member starts as an unconnected
    // placeholder until SetUp assigns the real connection.
    QDBusConnection service{QStringLiteral("none")};
};

// The hold is followed through its pipe: open while the object lives, hung up once it is reset.
// The 200 ms check takes its full time when it passes, while the 5000 ms one ends as soon as the
// hang-up arrives.
TEST_F(SleepInhibitorTest, AGrantedHoldLastsUntilItGoes) {
    publish();
    LogindInhibitor logind = inhibitor();
    QString failure;
    auto hold = logind.hold(QStringLiteral("VelmorMesure"), QStringLiteral("Mesure des latences"), &failure);
    ASSERT_TRUE(hold) << failure.toStdString();
    EXPECT_EQ(standIn.calls(),
              QStringList{QStringLiteral("sleep:idle|VelmorMesure|Mesure des latences|block")});
    EXPECT_FALSE(standIn.released(0, 200));
    hold.reset();
    EXPECT_TRUE(standIn.released(0, 5000));
}

// The unpublished case has to come first, because nothing takes the name off the bus again within
// the test.
TEST_F(SleepInhibitorTest, NoHoldWithoutAGrant) {
    const struct {
        const char* name;
        bool published;
        LogindStandIn::Answer answer;
        QString failure;
    } cases[] = {
        {"no logind on the bus", false, LogindStandIn::Answer::Grant,
         QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")},
        {"refused", true, LogindStandIn::Answer::Refuse,
         QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")},
        {"never answers", true, LogindStandIn::Answer::Never,
         QStringLiteral("org.freedesktop.DBus.Error.NoReply")},
    };
    bool published = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.published && !published) {
            publish();
            published = true;
        }
        standIn.setAnswer(c.answer);
        QString failure;
        EXPECT_FALSE(inhibitor(300).hold(QStringLiteral("w"), QStringLiteral("r"), &failure));
        EXPECT_EQ(failure, c.failure);
    }
}

// The socket path does not exist, so connecting itself fails. Only a non-empty failure is
// required, not a particular text.
TEST_F(SleepInhibitorTest, NoBusAtAll) {
    LogindInhibitor logind([this] {
        return QDBusConnection::connectToBus(
            QStringLiteral("unix:path=") + env.root() + QStringLiteral("/absent"), QStringLiteral("client"));
    });
    QString failure;
    EXPECT_FALSE(logind.hold(QStringLiteral("w"), QStringLiteral("r"), &failure));
    EXPECT_FALSE(failure.isEmpty());
}

// Needs no bus, hence no fixture. Reasons are listed in the order taken and leave the list with
// their hold; a null failure pointer is accepted. The refused third request still counts, which
// makes requests() 3.
TEST(InProcessInhibitor, RecordsTheReasonsHeld) {
    InProcessInhibitor inhibitor;
    auto first = inhibitor.hold(QStringLiteral("a"), QStringLiteral("un"), nullptr);
    auto second = inhibitor.hold(QStringLiteral("b"), QStringLiteral("deux"), nullptr);
    EXPECT_EQ(inhibitor.reasons(), (QStringList{QStringLiteral("un"), QStringLiteral("deux")}));
    first.reset();
    EXPECT_EQ(inhibitor.reasons(), QStringList{QStringLiteral("deux")});
    inhibitor.setAnswering(false, QStringLiteral("asleep"));
    QString failure;
    EXPECT_FALSE(inhibitor.hold(QStringLiteral("c"), QStringLiteral("trois"), &failure));
    EXPECT_EQ(failure, QStringLiteral("asleep"));
    EXPECT_EQ(inhibitor.requests(), 3);
}

} // namespace
} // namespace vl

#include "SleepInhibitorTest.moc"
