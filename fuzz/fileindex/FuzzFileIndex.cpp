// libFuzzer entry: the desktop file index's answer, a cursor of rows as its endpoint writes it into
// the pipe. Besides not crashing: the rows read, written again in the same form, read back the same.
#include "FuzzCheck.h"

#include "fsevents/FileIndex.h"

#include <QByteArray>

#include <cstdint>

using namespace vl;
using fuzz::check;

namespace {

// The rows in the endpoint's form, every value bound (an unbound one reads as an empty text).
QByteArray cursor(const QList<QStringList>& rows) {
    QByteArray out;
    auto put = [](QByteArray& to, std::int32_t v) { to.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const QStringList& row : rows) {
        QByteArray types, ends, body;
        for (const QString& value : row) {
            put(types, 1);
            body += value.toUtf8();
            put(ends, std::int32_t(body.size()));
            body += '\0';
        }
        put(out, std::int32_t(row.size()));
        out += types + ends + body;
    }
    put(out, 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto rows = TrackerIndex::parseCursor(bytes);
    if (!rows) return 0;
    for (const QStringList& row : *rows) {
        check(!row.isEmpty(), "a row has columns");
        for (const QString& value : row)
            check(!value.contains(QChar(u'\0')), "a value ends at its zero byte");
    }
    const auto again = TrackerIndex::parseCursor(cursor(*rows));
    check(again && *again == *rows, "rows written again read back the same");
    return 0;
}
