#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace vl {

// A desktop's index of files, asked in SPARQL.
class FileIndex {
public:
    virtual ~FileIndex() = default;
    // Whether the index answers here.
    virtual bool available() = 0;
    // The answer's rows, one text per selected variable (empty when unbound); none when the query
    // failed. Called from any thread.
    virtual std::optional<QList<QStringList>> query(const QString& sparql) = 0;

    // The desktop's own: Tracker's file miner on the session bus.
    static FileIndex& desktop();
};

// Tracker 3's file miner ("org.freedesktop.Tracker3.Miner.Files"): its endpoint writes the answer
// into a pipe that the query hands it.
class TrackerIndex final : public FileIndex {
public:
    explicit TrackerIndex(std::function<QDBusConnection()> bus = &QDBusConnection::sessionBus,
                          int timeoutMs = 10000);
    bool available() override;
    std::optional<QList<QStringList>> query(const QString& sparql) override;

    // The rows of a cursor as the endpoint writes it: for each row, its column count, the value
    // types and the end offset of each value (32-bit integers in the machine's order), then the
    // values, each ended by a zero byte. A count of 0 or the end of the data ends it; none when the
    // data is damaged.
    static std::optional<QList<QStringList>> parseCursor(const QByteArray& data);

private:
    std::function<QDBusConnection()> m_bus;
    int m_timeoutMs;
};

// An index of the test's own: answers with the rows it was given and keeps the queries.
class InProcessFileIndex final : public FileIndex {
public:
    bool available() override;
    std::optional<QList<QStringList>> query(const QString& sparql) override;

    void setAvailable(bool available);
    // What the next queries answer (none: they fail).
    void setRows(std::optional<QList<QStringList>> rows);
    QStringList queries() const;

private:
    mutable std::mutex m_lock;
    bool m_available = true;
    std::optional<QList<QStringList>> m_rows = QList<QStringList>{};
    QStringList m_queries;
};

} // namespace vl
