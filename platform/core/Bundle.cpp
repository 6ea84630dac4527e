#include "Bundle.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace vl::Bundle {

namespace {
QMutex g_lock;
QString g_identifier;
std::map<QString, QHash<QString, QString>> g_tables;
} // namespace

QString identifier() {
    QMutexLocker guard(&g_lock);
    return g_identifier;
}

void setIdentifier(const QString& id) {
    QMutexLocker guard(&g_lock);
    g_identifier = id;
}

const QHash<QString, QString>& table(const QString& language) {
    QMutexLocker guard(&g_lock);
    auto it = g_tables.find(language);
    if (it != g_tables.end()) return it->second;
    QHash<QString, QString> entries;
    QFile file(QStringLiteral(":/localisation/%1.json").arg(language));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto e = object.begin(); e != object.end(); ++e)
            entries.insert(e.key(), e.value().toString());
    }
    return g_tables.emplace(language, std::move(entries)).first->second;
}

QString localizedString(const QString& key, const QString& language, const QString& fallback) {
    const auto& entries = table(language);
    auto it = entries.constFind(key);
    return it == entries.constEnd() ? fallback : *it;
}

} // namespace vl::Bundle
