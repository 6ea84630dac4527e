#pragma once

#include "TestEnv.h"

#include "delays/Delais.h"
#include "logic/ArticulationSet.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace vl::test {

// The articulation set a test gives the engine, as the listener will.
class FixedSet final : public ArticulationSetSource {
public:
    QString name;
    QList<ArtItem> items;

    QString setName() const override { return name; }
    QList<ArtItem> articulations() const override { return items; }

    void setNames(const QString& set, const QStringList& names) {
        name = set;
        items.clear();
        for (const QString& n : names)
            items.append({int(items.size()) + 1, n});
    }
};

// A test environment with an engine of its own, installed as the shared one, with no bundled table.
class DelaysTest : public EnvTest {
protected:
    DelaysTest() {
        delais.setResources({}, {});
        delais.setArticulationSource(&set);
    }
    ~DelaysTest() override = default;

    QString root() const { return env.root(); }
    const Folders& folders() const { return env.folders(); }

    // Writes `bytes` to `path` and dates it `secondsAfter` seconds after the clock's wall time.
    static void writeDated(const QString& path, const QByteArray& bytes, double secondsAfter = 0) {
        ASSERT_TRUE(writeAll(path, bytes));
        setDate(path, secondsAfter);
    }
    static void setDate(const QString& path, double secondsAfter) {
        const qint64 ms = qint64((Clock::current().wallTime() + secondsAfter) * 1000);
        ASSERT_TRUE(test::setModified(path, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)));
    }

    // A one-group table file: name → rows given as "nom:ms" pairs.
    static QByteArray
    table(std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> entries) {
        QByteArray out = "{";
        bool first = true;
        for (const auto& [name, rows] : entries) {
            if (!first) out += ',';
            first = false;
            out += '"' + QByteArray(name) + "\":[{\"banque\":\"B\",\"instrument\":\"" + QByteArray(name) +
                   "\",\"articulations\":[";
            bool firstRow = true;
            for (const char* row : rows) {
                const QList<QByteArray> parts = QByteArray(row).split(':');
                if (!firstRow) out += ',';
                firstRow = false;
                out += "{\"nom\":\"" + parts[0] + "\",\"ms\":" + parts.value(1, "0") + '}';
            }
            out += "]}]";
        }
        return out + '}';
    }

    FixedSet set;
    Delais delais;
    ScopedDelais delaisScope{delais};
};

} // namespace vl::test
