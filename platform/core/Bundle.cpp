/*
 * Holds the program's identifier and serves localised texts from JSON resources, parsing each
 * language on first request and keeping it from then on. Plain and plural lookups both go through
 * `load`, which fills two maps per language. One mutex guards the identifier and the set of
 * tables.
 */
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
struct Table {
    QHash<QString, QString> texts;
    QHash<QString, QString> singular;
};
// References into these tables are handed out and used after the lock is released. That holds
// because `std::map` does not move its elements on insertion and a stored table is not changed
// again.
std::map<QString, Table> g_tables;

const Table& load(const QString& language) {
    QMutexLocker guard(&g_lock);
    auto it = g_tables.find(language);
    if (it != g_tables.end()) return it->second;
    Table table;
    QFile file(QStringLiteral(":/localisation/%1.json").arg(language));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto e = object.begin(); e != object.end(); ++e) {
            if (e.value().isObject()) {
                const QJsonObject forms = e.value().toObject();
                // Without a textual "other" form the key itself becomes the text, so the plain
                // lookup finds an entry and the caller's fallback is not used.
                table.texts.insert(e.key(), forms.value(QLatin1String("other")).toString(e.key()));
                if (forms.contains(QLatin1String("one")))
                    table.singular.insert(e.key(), forms.value(QLatin1String("one")).toString());
            } else {
                table.texts.insert(e.key(), e.value().toString());
            }
        }
    }
    // A table is stored even when its file could not be opened, so a missing language stays empty
    // and is not tried again.
    return g_tables.emplace(language, std::move(table)).first->second;
}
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
    return load(language).texts;
}

const QHash<QString, QString>& singularForms(const QString& language) {
    return load(language).singular;
}

QString localizedString(const QString& key, const QString& language, const QString& fallback) {
    const auto& entries = table(language);
    auto it = entries.constFind(key);
    return it == entries.constEnd() ? fallback : *it;
}

Plural pluralOf(const QString& language, long long count) {
    if (language == QLatin1String("fr")) return count == 0 || count == 1 ? Plural::one : Plural::other;
    return count == 1 ? Plural::one : Plural::other;
}

QString localizedPlural(const QString& key, const QString& language, long long count,
                        const QString& fallback) {
    if (pluralOf(language, count) == Plural::one) {
        const auto& singular = singularForms(language);
        auto it = singular.constFind(key);
        if (it != singular.constEnd()) return *it;
    }
    return localizedString(key, language, fallback);
}

} // namespace vl::Bundle
