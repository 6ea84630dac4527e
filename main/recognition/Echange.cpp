/*
 * Exchanges reading rules with a web service: one GET refreshes the local rule file and one POST
 * sends a learned rule. Both requests build their URL from serveur() and pass it through
 * adresseSure(), so a refused address gives an empty URL and nothing is sent. Each reply gets a
 * wake-up that aborts it when late and deletes itself once finished, so a caller must not keep the
 * plain pointer beyond that. The settings hold what outlives a launch: the base address, the time
 * of the last good download and the client identifier.
 */
#include "Echange.h"

#include "core/BundleInfo.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/SystemInfo.h"
#include "logic/LogicAX.h"
#include "web/WebRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

namespace vl::ReglesLecture {

namespace {

const QString kServeur = QStringLiteral("serveurRegles");
const QString kTelechargees = QStringLiteral("reglesTelechargees");
const QString kAnonyme = QStringLiteral("vlAnonyme");
constexpr double kIntervalle = 21600;

// Gives `reply` up when it has not finished `seconds` after now, on the program's clock; a reply
// that finishes first takes its wake-up off the clock.
void giveUpAfter(WebRequest* reply, double seconds) {
    Clock& clock = Clock::current();
    // The QPointer turns null if the reply is deleted first, so a late wake-up does not touch a
    // dead object.
    const std::uint64_t id = clock.schedule(seconds, [watched = QPointer<WebRequest>(reply)] {
        if (watched && watched->isRunning()) watched->abort();
    });
    // The clock is captured by reference, so its lifetime token is checked before the wake-up is
    // cancelled.
    QObject::connect(reply, &WebRequest::finished, reply, [&clock, alive = clock.lifetime(), id] {
        if (!alive.expired()) clock.cancel(id);
    });
}

// An address of this machine's loopback: 127.0.0.0/8 written as four decimal numbers, or ::1 (also
// an IPv4 loopback mapped into IPv6), as a URL's host gives them.
bool loopback(QString host) {
    if (host == QLatin1String("::1")) return true;
    if (host.startsWith(QLatin1String("::ffff:"), Qt::CaseInsensitive)) host = host.mid(7);
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        // An empty part fails the conversion. The length and sign tests refuse spellings toInt
        // would take, such as "0127" or "+127".
        if (!number || value < 0 || value > 255 || part.size() > 3 || part.startsWith(QLatin1Char('+')))
            return false;
    }
    return parts.front().toInt() == 127;
}

QDateTime maintenant() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc());
}

} // namespace

QString serveur() {
    QString address =
        Defaults::current().stringValue(kServeur, QStringLiteral("https://rules.example.com/tarnly"));
    // Paths are appended with their own leading slash, so every trailing one goes.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QUrl adresseSure(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() == QLatin1String("https")) return url;
    if (url.scheme() == QLatin1String("http") && loopback(url.host())) return url;
    return {};
}

QString anonyme() {
    const QVariant stored = Defaults::current().value(kAnonyme);
    // A value of another type, or an empty one, is replaced by a new identifier.
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) return stored.toString();
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Defaults::current().setValue(kAnonyme, made);
    return made;
}

QString version(const QString& bundlePath) {
    if (bundlePath.isEmpty()) {
        const QString own = QCoreApplication::applicationVersion();
        return own.isEmpty() ? QStringLiteral("?") : own;
    }
    return bundleShortVersion(bundlePath);
}

WebRequest* telecharger(double timeout) {
    const QDateTime stamp = Defaults::current().value(kTelechargees).toDateTime();
    // A missing or unreadable stamp is invalid and lets the download go ahead.
    if (stamp.isValid() && stamp.msecsTo(maintenant()) < qint64(kIntervalle * 1000)) return nullptr;
    const QUrl url = adresseSure(serveur() + QStringLiteral("/regles?app=tarnly&v=") + version());
    if (url.isEmpty()) return nullptr;
    WebRequest* reply = WebRequest::get(url);
    if (!reply) return nullptr;
    giveUpAfter(reply, timeout);
    QObject::connect(reply, &WebRequest::finished, reply, [reply] {
        // Deletion waits for the event loop, so the reply can still be read below, and every early
        // return releases it.
        reply->deleteLater();
        if (!reply->succeeded() || reply->status() != 200) return;
        const std::optional<Fichier> recu = decode(reply->body());
        if (!recu) return;
        // Stamped only after a successful decode, so a bad answer is asked for again at the next
        // call. Stamped before the version test, so an unchanged file also starts a new six-hour
        // wait.
        Defaults::current().setValue(kTelechargees, maintenant());
        if (lireFichier(fichierServeur()).version == recu->version) return;
        ecrireFichier(*recu, fichierServeur());
    });
    return reply;
}

WebRequest* partager(const Regle& regle, const QString& exemple) {
    // Encoding a one-rule file and taking its first entry gives the rule the same JSON form as in
    // the rule files.
    const QJsonDocument encoded = QJsonDocument::fromJson(encode(Fichier{0, {regle}}));
    const QJsonObject rule = encoded.object().value(QStringLiteral("regles")).toArray().at(0).toObject();
    if (rule.isEmpty()) return nullptr;
    QString logic = QStringLiteral("?");
    // Stays "?" when Logic is not running.
    if (const auto app = LogicAX::app()) logic = version(app->bundleLocation());
    const QJsonObject body{
        {QStringLiteral("app"), QStringLiteral("tarnly")},
        {QStringLiteral("version"), version()},
        {QStringLiteral("logic"), logic},
        {QStringLiteral("macos"), SystemFacts::current().osVersion},
        {QStringLiteral("lecteur"), regle.lecteur},
        {QStringLiteral("exemple"), exemple},
        {QStringLiteral("regle"), rule},
        {QStringLiteral("client"), anonyme()},
    };
    const QUrl url = adresseSure(serveur() + QStringLiteral("/apprentissage"));
    if (url.isEmpty()) return nullptr;
    WebRequest* reply = WebRequest::post(url, QByteArrayLiteral("application/json"),
                                         QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!reply) return nullptr;
    QObject::connect(reply, &WebRequest::finished, reply, &QObject::deleteLater);
    giveUpAfter(reply, kShareTimeout);
    return reply;
}

} // namespace vl::ReglesLecture
