/*
 * Wraps a QSettings INI file with typed reads, change signals and delayed writing. Setters change
 * the QSettings object in memory and emit `changed`; the update event it then posts to itself is
 * caught by `eventFilter`, which starts a timer instead of letting the write happen. The timer, or
 * a direct call, ends in `sync`. The readers cope with values that have turned into text by
 * passing through the file.
 */
#include "Defaults.h"

#include "Folders.h"

#include <QDir>
#include <QEvent>

#include <chrono>
#include <utility>

namespace vl {

Defaults::Defaults(const QString& path, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {
    // QSettings writes its file, and syncs it to disk, at the next pass of the event loop after
    // a change: a launch that sets keys over a few passes would write it as many times.
    m_write.setSingleShot(true);
    m_write.setInterval(std::chrono::seconds(1));
    connect(&m_write, &QTimer::timeout, this, &Defaults::sync);
    // Without this filter QSettings would handle its own update request and the timer would never
    // start.
    m_settings->installEventFilter(this);
}

bool Defaults::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_settings.get() || event->type() != QEvent::UpdateRequest)
        return QObject::eventFilter(watched, event);
    // A running timer is not restarted, so steady changes cannot keep putting the write off.
    if (!m_write.isActive()) m_write.start();
    return true;
}

// Destroying `m_settings` writes what is still unsaved, so a pending timer needs no handling here.
Defaults::~Defaults() = default;

Defaults& ProcessDefault<Defaults>::object() {
    static Defaults real(QDir(Folders::current().preferences).filePath(QStringLiteral("VelmorTarnly.ini")));
    return real;
}

bool Defaults::contains(const QString& key) const {
    return m_settings->contains(key);
}

QVariant Defaults::value(const QString& key, const QVariant& fallback) const {
    return m_settings->value(key, fallback);
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    const QVariant v = m_settings->value(key);
    if (!v.isValid()) return fallback;
    // INI files give strings back; "true"/"false" and numbers both read as Booleans.
    if (v.typeId() == QMetaType::QString) {
        // "0" gives false, "2" gives true, and other text such as "yes" gives the fallback.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true")) return true;
        if (s == QLatin1String("false")) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d != 0 : fallback;
    }
    return v.toBool();
}

qint64 Defaults::intValue(const QString& key, qint64 fallback) const {
    const QVariant v = m_settings->value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    // Text such as "2.7" fails as an integer, so it is read as a real and cut to 2.
    const double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

double Defaults::doubleValue(const QString& key, double fallback) const {
    const QVariant v = m_settings->value(key);
    if (!v.isValid()) return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const {
    const QVariant v = m_settings->value(key);
    // The fallback stands in for an absent key only; a stored empty text is returned as it is.
    return v.isValid() ? v.toString() : fallback;
}

QStringList Defaults::stringList(const QString& key) const {
    return m_settings->value(key).toStringList();
}

void Defaults::setValue(const QString& key, const QVariant& value) {
    // An unchanged value causes no write and no signal, so a listener that sets the same value
    // again does not loop. An absent key skips the comparison and is stored.
    if (m_settings->contains(key)) {
        const QVariant stored = m_settings->value(key);
        if (stored == value) return;
        // The INI file keeps a list of one text as that text, which is how it reads back.
        if (stored.typeId() == QMetaType::QString && value.typeId() == QMetaType::QStringList &&
            value.toStringList() == QStringList{stored.toString()})
            return;
    }
    m_settings->setValue(key, value);
    emit changed(key);
}

void Defaults::remove(const QString& key) {
    if (!m_settings->contains(key)) return;
    m_settings->remove(key);
    emit changed(key);
}

void Defaults::sync() {
    // This call writes everything pending, so the timer's later write would be redundant.
    m_write.stop();
    m_settings->sync();
}

QString Defaults::path() const {
    return m_settings->fileName();
}

// The store is declared before the scope, so it is built first and outlives the scope that refers
// to it.
ScopedDefaults::ScopedDefaults(const QString& path)
    : m_defaults(std::make_unique<Defaults>(path)), m_scope(*m_defaults) {}

ScopedDefaults::~ScopedDefaults() = default;

} // namespace vl

#include "moc_Defaults.cpp"
