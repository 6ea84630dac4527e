#pragma once

#include "Installed.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>

namespace vl {

// The user defaults: one store of settings under the short keys the program names ("rackOn",
// "vlLang"…). The application uses the shared instance; a test installs a temporary store.
// A change is read back at once; the file is written a second after the first unwritten change
// (with the changes of that second), at `sync` and when the store goes.
class Defaults final : public QObject {
    Q_OBJECT
public:
    // A store backed by the INI file at `path`.
    explicit Defaults(const QString& path, QObject* parent = nullptr);
    ~Defaults() override;

    // The store in use: the real one unless a scope installed another.
    static Defaults& current();

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 intValue(const QString& key, qint64 fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QStringList stringList(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Writes pending changes to disk (before a relaunch).
    void sync();
    QString path() const;

signals:
    void changed(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QSettings> m_settings;
    QTimer m_write;
};

// The real store, "VelmorTarnly.ini" in the preferences folder current at its first use.
template <> struct ProcessDefault<Defaults> { static Defaults& object(); };

inline Defaults& Defaults::current() {
    return Installed<Defaults>::get();
}

// Installs a defaults store in a file of its own for the lifetime of this object (tests).
class ScopedDefaults {
public:
    explicit ScopedDefaults(const QString& path);
    ~ScopedDefaults();
    Defaults& defaults() { return *m_defaults; }
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

private:
    std::unique_ptr<Defaults> m_defaults;
    Installed<Defaults>::Scope m_scope;
};

} // namespace vl
