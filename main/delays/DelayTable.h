#pragma once

#include "DelaiArticulation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace vl {

// A delay table in memory: names (patch, track, set or instrument names) to their groups, in the
// file's order. Each name's matching key is computed once, when the table is built, so that key
// scans walk no text.
class DelayTable {
public:
    using Entry = std::pair<QString, QList<DelaiGroupe>>;

    DelayTable() = default;
    // A repeated name keeps its first place and its last value.
    explicit DelayTable(std::vector<Entry> entries);

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    const std::vector<Entry>& entries() const { return m_entries; }
    QStringList names() const;

    // The groups stored under exactly `name`, or nullptr.
    const QList<DelaiGroupe>* exact(const QString& name) const;
    // The groups of the first entry, in table order, whose name has the matching key `key`;
    // nullptr when none has.
    const QList<DelaiGroupe>* byKey(const QString& key) const;

    friend bool operator==(const DelayTable& a, const DelayTable& b) { return a.m_entries == b.m_entries; }

private:
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_exact;
    QHash<QString, qsizetype> m_firstByKey;
};

// Why a table file could not be decoded: the first bad member, as a path ("Violins[0].articulations[2].ms").
struct TableError {
    QString where;
    QString reason;
};

struct TableDecoding {
    bool ok = false;
    DelayTable table;
    TableError error;
};

// Strict decoding of a table file: one bad row, a missing required member, a value of another type,
// invalid UTF-8 or a document that is not a JSON object makes the whole file fail. Unknown members
// are ignored; an optional member that is null counts as absent.
TableDecoding decodeTable(const QByteArray& bytes);

// The table as JSON, compact, names in table order; absent optional members are left out.
QByteArray encodeTable(const DelayTable& table);

} // namespace vl
