#include "Echange.h"

#include "core/BundleInfo.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/SystemInfo.h"
#include "logic/LogicAX.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

QNetworkAccessManager& reseau() {
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Gives `reply` up when it has not finished `seconds` after now, on the program's clock; a reply
// that finishes first takes its wake-up off the clock.
void giveUpAfter(QNetworkReply* reply, double seconds) {
    Clock& clock = Clock::current();
    const std::uint64_t id = clock.schedule(seconds, [watched = QPointer<QNetworkReply>(reply)] {
        if (watched && watched->isRunning()) watched->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&clock, alive = clock.lifetime(), id] {
        if (!alive.expired()) clock.cancel(id);
    });
}

QDateTime maintenant() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc());
}

} // namespace

QString serveur() {
    QString address =
        Defaults::current().stringValue(kServeur, QStringLiteral("https://rules.example.com/tarnly"));
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QUrl adresseSure(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() == QLatin1String("https")) return url;
    if (url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback()) return url;
    return {};
}

QString anonyme() {
    const QVariant stored = Defaults::current().value(kAnonyme);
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

QNetworkReply* telecharger(double timeout) {
    const QDateTime stamp = Defaults::current().value(kTelechargees).toDateTime();
    if (stamp.isValid() && stamp.msecsTo(maintenant()) < qint64(kIntervalle * 1000)) return nullptr;
    const QUrl url = adresseSure(serveur() + QStringLiteral("/regles?app=tarnly&v=") + version());
    if (url.isEmpty()) return nullptr;
    QNetworkReply* reply = reseau().get(QNetworkRequest(url));
    giveUpAfter(reply, timeout);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) return;
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        const std::optional<Fichier> recu = decode(reply->readAll());
        if (!recu) return;
        Defaults::current().setValue(kTelechargees, maintenant());
        if (lireFichier(fichierServeur()).version == recu->version) return;
        ecrireFichier(*recu, fichierServeur());
    });
    return reply;
}

QNetworkReply* partager(const Regle& regle, const QString& exemple) {
    const QJsonDocument encoded = QJsonDocument::fromJson(encode(Fichier{0, {regle}}));
    const QJsonObject rule = encoded.object().value(QStringLiteral("regles")).toArray().at(0).toObject();
    if (rule.isEmpty()) return nullptr;
    QString logic = QStringLiteral("?");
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
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = reseau().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    giveUpAfter(reply, kShareTimeout);
    return reply;
}

} // namespace vl::ReglesLecture
