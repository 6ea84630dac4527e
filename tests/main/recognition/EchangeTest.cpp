/*
 * Drives the download of reading rules and the sharing of a learned rule over real HTTP, against a
 * small server on the loopback address. The fixture stores that server's address in the program's
 * settings, so the tested functions find it by their usual route. Sockets and replies run on Qt's
 * real event loop, while dates, intervals and time-outs are measured on the simulated clock of the
 * test environment. A test therefore lets real events run until a reply is over and moves the
 * clock itself when time has to pass. The remaining tests check which server addresses are
 * accepted and how the anonymous client number is made and kept.
 */
#include "recognition/Echange.h"
#include "LogicTest.h"
#include "core/SystemInfo.h"
#include "recognition/Amelioration.h"
#include "web/WebRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include <functional>

namespace vl {
namespace {

using namespace ReglesLecture;

// A one-answer HTTP server on the loopback address that records each request.
class LocalServer {
public:
    struct Request {
        QByteArray line;
        QByteArray headers;
        QByteArray body;
    };

    LocalServer() {
        // No port is given, so the system picks a free one; address() can only be built after this
        // call.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A request may arrive in several pieces, so each connection keeps its own buffer
                // across readyRead calls. The handler holds it, and it goes away with the socket.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    const QByteArray head = buffer->left(end);
                    // Stays 0 when the header is absent, as for a GET, and the request is then
                    // complete at the blank line.
                    qsizetype length = 0;
                    for (const QByteArray& h : head.split('\n'))
                        if (h.toLower().startsWith("content-length:"))
                            length = h.mid(15).trimmed().toLongLong();
                    // The 4 is the blank line's "\r\n\r\n". With headers ending at 100 and a
                    // length of 20, nothing is recorded before 124 bytes are there.
                    if (buffer->size() < end + 4 + length) return;
                    const qsizetype firstBreak = head.indexOf("\r\n");
                    requests.append(
                        {head.left(firstBreak), head.mid(firstBreak + 2), buffer->mid(end + 4, length)});
                    // The request is recorded before this return, so a test can still see that it
                    // arrived.
                    if (silent) return;
                    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                                  " X\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes once the pending bytes are written. It matches the "Connection:
                    // close" header: one connection carries one request.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }

    int status = 200;
    QByteArray body;
    // Reads requests and never answers them.
    bool silent = false;
    // In order of arrival. Tests that loop over rows clear it, so that index 0 is the current
    // row's request.
    QList<Request> requests;

private:
    QTcpServer m_server;
};

// Runs Qt's events until the reply has finished and its handlers ran.
void await(WebRequest* reply) {
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(reply, nullptr);
    QEventLoop loop;
    // Waits for the destruction and not for finished, so handlers connected to finished have run
    // by then. This relies on the reply being deleted after it ends.
    QObject::connect(reply, &WebRequest::destroyed, &loop, &QEventLoop::quit);
    // A limit in real time against a hang. Reaching it just ends the loop, and the caller's own
    // expectations have to show the failure.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
}

// A rule for the player "Zebra" over a box of its window.
Regle zebraRule() {
    Regle rule;
    rule.lecteur = QStringLiteral("Zebra");
    rule.x0 = 0.1;
    rule.x1 = 0.5;
    rule.y0 = 0.1;
    rule.y1 = 0.2;
    return rule;
}

// The bytes a server would send, made with the program's own encoder. The version number is what
// lets a test tell which file ended up stored.
QByteArray ruleFile(qint64 version) {
    Fichier f{version, {zebraRule()}};
    return encode(f);
}

// The server member is built before the constructor body runs, so its port is known when the
// address is stored. The version 3.4 set here is the one expected in the request line and in the
// shared body.
class EchangeTest : public test::LogicTest {
protected:
    EchangeTest() {
        env.defaults().setValue(QStringLiteral("serveurRegles"), server.address());
        QCoreApplication::setApplicationVersion(QStringLiteral("3.4"));
    }
    // The simulated clock as a UTC date. The clock stands still while real events run, which is
    // why a stamp can be compared with it for equality.
    QDateTime now() {
        return QDateTime::fromMSecsSinceEpoch(qint64(env.clock().wallTime() * 1000), QTimeZone::utc());
    }
    LocalServer server;
};

// Each row sets the last download date, the stored version and the server's answer, then checks
// three results separately: whether a request left, whether the date was renewed and which version
// is on disk. The rows at 5 and 7 hours enclose the minimum interval. A failed status or an
// unreadable body leaves both the date and the file as they were, while a lower version does
// replace a higher one.
TEST_F(EchangeTest, DownloadDecisions) {
    struct Row {
        const char* why;
        std::optional<double> hoursAgo;
        std::optional<qint64> stored;
        int status;
        QByteArray body;
        bool asked;
        bool stamped;
        qint64 versionAfter; // 0: no file
    } rows[] = {
        {"never downloaded", std::nullopt, std::nullopt, 200, ruleFile(3), true, true, 3},
        {"5 hours ago", 5, 2, 200, ruleFile(3), false, false, 2},
        {"7 hours ago", 7, 2, 200, ruleFile(3), true, true, 3},
        {"status 500", std::nullopt, 2, 500, ruleFile(3), true, false, 2},
        {"not a rule file", std::nullopt, 2, 200, "<html>", true, false, 2},
        {"same version: stamped, not written", std::nullopt, 3, 200, ruleFile(3), true, true, 3},
        {"lower version replaces", std::nullopt, 5, 200, ruleFile(3), true, true, 3},
        {"version 0 and no file: nothing written", std::nullopt, std::nullopt, 200, ruleFile(0), true, true,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The rows share one environment, so file, date and recorded requests are cleared before
        // each of them.
        QFile::remove(fichierServeur());
        env.defaults().remove(QStringLiteral("reglesTelechargees"));
        server.requests.clear();
        // Stored without any rule; only its version matters for the comparison at the end.
        if (row.stored) ecrireFichier(Fichier{*row.stored, {}}, fichierServeur());
        // For 5 hours this is now minus 18000 seconds. Without a value it is an invalid date,
        // which equals what an absent setting reads as, so the "not stamped" check below serves
        // both cases.
        const QDateTime before = row.hoursAgo ? now().addSecs(qint64(-*row.hoursAgo * 3600)) : QDateTime();
        if (row.hoursAgo) env.defaults().setValue(QStringLiteral("reglesTelechargees"), before);
        server.status = row.status;
        server.body = row.body;

        // A null reply means that no request was made.
        WebRequest* reply = telecharger();
        EXPECT_EQ(reply != nullptr, row.asked);
        if (reply) await(reply);
        // Fatal, because the next check reads element 0.
        ASSERT_EQ(server.requests.size(), row.asked ? 1 : 0);
        if (row.asked) {
            EXPECT_EQ(server.requests[0].line, "GET /api/regles?app=tarnly&v=3.4 HTTP/1.1");
        }
        const QDateTime stamp = env.defaults().value(QStringLiteral("reglesTelechargees")).toDateTime();
        if (row.stamped)
            EXPECT_EQ(stamp, now());
        else
            EXPECT_EQ(stamp, before);
        EXPECT_EQ(QFile::exists(fichierServeur()), row.versionAfter != 0);
        // A missing file is expected to read as version 0, so the last row checks both the absence
        // and the 0.
        EXPECT_EQ(lireFichier(fichierServeur()).version, row.versionAfter);
    }
}

// A server that reads the request and never answers: the download and the share are given up on the
// program's clock at their time-out, not before, and the download changes nothing.
TEST_F(EchangeTest, ARequestThatNeverAnswersIsGivenUpOnTheClock) {
    server.silent = true;
    ecrireFichier(Fichier{2, {}}, fichierServeur());
    // Seven hours is past the interval, so the download does ask the server.
    const QDateTime before = now().addSecs(-7 * 3600);
    env.defaults().setValue(QStringLiteral("reglesTelechargees"), before);
    const Regle rule = zebraRule();
    struct Row {
        const char* what;
        std::function<WebRequest*()> send;
        double timeout;
    } rows[] = {
        {"download", [] { return telecharger(); }, kDownloadTimeout},
        {"share", [&rule] { return partager(rule, QStringLiteral("Harpe")); }, kShareTimeout},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.requests.clear();
        WebRequest* reply = row.send();
        ASSERT_NE(reply, nullptr);
        bool finished = false;
        // Connected before any event runs, so the end of the request cannot be missed.
        QObject::connect(reply, &WebRequest::finished, reply, [&finished] { finished = true; });
        // Real events until the server has read the request; no time passes on the program's clock.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!server.requests.isEmpty()) loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_EQ(server.requests.size(), 1);
        // Stops half a second short of the time-out; the second advance below lands exactly on it.
        env.clock().advance(row.timeout - 0.5);
        // Delivers anything already queued, so that a request given up too early would show in the
        // flag.
        QCoreApplication::processEvents();
        EXPECT_FALSE(finished) << "still waiting before its time-out";
        env.clock().advance(0.5);
        await(reply);
        EXPECT_TRUE(finished) << "given up at its time-out";
    }
    EXPECT_EQ(env.defaults().value(QStringLiteral("reglesTelechargees")).toDateTime(), before)
        << "asked again at the next launch";
    EXPECT_EQ(lireFichier(fichierServeur()).version, 2);
}

// Plain http is accepted for literal loopback addresses only: the whole 127.x.x.x range, ::1 and
// the IPv4 form mapped into IPv6. Host names are refused over http, even "localhost" or one that
// merely begins with 127.0.0.1. The https row is accepted with an ordinary host name.
TEST_F(EchangeTest, UnsafeAddressesAreNotUsed) {
    struct Row {
        const char* address;
        bool used;
    } rows[] = {
        {"https://rules.example.com/tarnly", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://[::1]:8080/x", true},
        {"http://127.8.9.1/x", true},
        {"http://[::ffff:127.0.0.1]/x", true},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://localhost/x", false},
        {"http://[::2]/x", false},
        {"http://rules.example.com/tarnly", false},
        {"ftp://127.0.0.1/x", false},
        {"not an address", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(!adresseSure(QString::fromUtf8(row.address)).isEmpty(), row.used);
    }
}

TEST_F(EchangeTest, SharingSendsTheEightKeys) {
    SystemFacts facts;
    facts.osVersion = QStringLiteral("Debian GNU/Linux 12");
    {
        // Both requests must finish inside this scope, while the replaced system facts are in
        // force.
        const ScopedSystemFacts installed(facts);
        Regle rule = zebraRule();
        rule.px = 0.3;
        // Sent twice to compare the client number of the two bodies.
        for (int i = 0; i < 2; ++i) {
            WebRequest* reply = partager(rule, QStringLiteral("Harpe Céleste"));
            await(reply);
        }
    }
    ASSERT_EQ(server.requests.size(), 2);
    const LocalServer::Request& r = server.requests[0];
    EXPECT_EQ(r.line, "POST /api/apprentissage HTTP/1.1");
    EXPECT_TRUE(r.headers.toLower().contains("content-type: application/json")) << r.headers.toStdString();
    EXPECT_FALSE(r.body.contains('\n')) << "compact";
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    // QJsonObject gives its keys sorted, so the expected list is alphabetical. It also proves that
    // no further key is sent.
    EXPECT_EQ(body.keys(),
              (QStringList{"app", "client", "exemple", "lecteur", "logic", "macos", "regle", "version"}));
    EXPECT_EQ(body.value("app").toString(), QStringLiteral("tarnly"));
    EXPECT_EQ(body.value("version").toString(), QStringLiteral("3.4"));
    EXPECT_EQ(body.value("logic").toString(), QStringLiteral("?")) << "Logic does not run";
    // The key keeps this name on other systems too; its value is the system description from the
    // installed facts.
    EXPECT_EQ(body.value("macos").toString(), QStringLiteral("Debian GNU/Linux 12"));
    EXPECT_EQ(body.value("lecteur").toString(), QStringLiteral("Zebra"));
    EXPECT_EQ(body.value("exemple").toString(), QStringLiteral("Harpe Céleste"));
    const QJsonObject regle = body.value("regle").toObject();
    // Conditions the rule does not set are left out of the JSON, while px, set above, is present.
    EXPECT_FALSE(regle.contains("exclure"));
    EXPECT_FALSE(regle.contains("contient"));
    EXPECT_DOUBLE_EQ(regle.value("px").toDouble(), 0.3);
    const QString client = body.value("client").toString();
    EXPECT_EQ(client, anonyme());
    EXPECT_EQ(QJsonDocument::fromJson(server.requests[1].body).object().value("client").toString(), client)
        << "the same number every time";
}

TEST_F(EchangeTest, Anonyme) {
    // Without a stored number, the first call has to make one and store it.
    env.defaults().remove(QStringLiteral("vlAnonyme"));
    const QString made = anonyme();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(made)
            .hasMatch())
        << made.toStdString();
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("vlAnonyme")), made);
    EXPECT_EQ(anonyme(), made);
    // A stored value is returned as it is, even when it does not have the form of a generated
    // number.
    env.defaults().setValue(QStringLiteral("vlAnonyme"), QStringLiteral("kept-as-stored"));
    EXPECT_EQ(anonyme(), QStringLiteral("kept-as-stored"));
}

} // namespace
} // namespace vl
