#include "FileIndex.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vl {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Tracker3.Miner.Files");
const QString kPath = QStringLiteral("/org/freedesktop/Tracker3/Endpoint");
const QString kInterface = QStringLiteral("org.freedesktop.Tracker3.Endpoint");
constexpr std::int32_t kUnbound = 0;

bool readInt(const QByteArray& data, qsizetype& at, std::int32_t& value) {
    if (data.size() - at < qsizetype(sizeof value)) return false;
    std::memcpy(&value, data.constData() + at, sizeof value);
    at += qsizetype(sizeof value);
    return true;
}
} // namespace

FileIndex& FileIndex::desktop() {
    static TrackerIndex tracker;
    return tracker;
}

TrackerIndex::TrackerIndex(std::function<QDBusConnection()> bus, int timeoutMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs) {}

bool TrackerIndex::available() {
    QDBusConnection bus = m_bus();
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kService);
    if (registered.isValid() && registered.value()) return true;
    // A miner the bus starts on its first call.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

std::optional<QList<QStringList>> TrackerIndex::parseCursor(const QByteArray& data) {
    QList<QStringList> rows;
    qsizetype at = 0;
    while (at < data.size()) {
        std::int32_t columns = 0;
        if (!readInt(data, at, columns)) return std::nullopt;
        if (columns == 0) break;
        // A row's header alone takes 8 bytes a column: a count beyond the data is damage.
        if (columns < 0 || qint64(columns) * 8 > data.size() - at) return std::nullopt;
        QList<std::int32_t> types(columns), ends(columns);
        for (auto& t : types)
            readInt(data, at, t);
        for (auto& e : ends)
            readInt(data, at, e);
        for (qsizetype i = 0; i < columns; ++i)
            if (ends[i] < 0 || (i > 0 && ends[i] <= ends[i - 1])) return std::nullopt;
        const qint64 length = qint64(ends.last()) + 1;
        if (length > data.size() - at) return std::nullopt;
        QStringList row;
        for (qsizetype i = 0; i < columns; ++i) {
            const qint64 start = i == 0 ? 0 : qint64(ends[i - 1]) + 1;
            // A value runs to its zero byte (a language tag may follow it before its end).
            const char* begin = data.constData() + at + start;
            const qint64 size = qint64(::strnlen(begin, std::size_t(ends[i] - start)));
            row << (types[i] == kUnbound ? QString() : QString::fromUtf8(begin, size));
        }
        rows << row;
        at += length;
    }
    return rows;
}

std::optional<QList<QStringList>> TrackerIndex::query(const QString& sparql) {
    QDBusConnection bus = m_bus();
    if (!bus.isConnected()) return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    QDBusPendingCall pending = [&] {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Query"));
        call << sparql << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1])) << QVariantMap();
        // The message carries its own copy: the pipe ends once the index closes its copy.
        ::close(ends[1]);
        return bus.asyncCall(call, m_timeoutMs);
    }();

    // Read while the index writes, so that a large answer never fills the pipe.
    QByteArray data;
    bool ended = false;
    QElapsedTimer elapsed;
    elapsed.start();
    char buffer[16384];
    while (elapsed.elapsed() < m_timeoutMs) {
        pollfd p{ends[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(m_timeoutMs - elapsed.elapsed()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, n);
        } else if (n == 0) {
            ended = true;
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(ends[0]);
    pending.waitForFinished();
    if (!ended || pending.isError()) return std::nullopt;
    return parseCursor(data);
}

bool InProcessFileIndex::available() {
    std::lock_guard guard(m_lock);
    return m_available;
}

std::optional<QList<QStringList>> InProcessFileIndex::query(const QString& sparql) {
    std::lock_guard guard(m_lock);
    m_queries << sparql;
    return m_rows;
}

void InProcessFileIndex::setAvailable(bool available) {
    std::lock_guard guard(m_lock);
    m_available = available;
}

void InProcessFileIndex::setRows(std::optional<QList<QStringList>> rows) {
    std::lock_guard guard(m_lock);
    m_rows = std::move(rows);
}

QStringList InProcessFileIndex::queries() const {
    std::lock_guard guard(m_lock);
    // A list of its own: one sharing the member's array would let the next query grow that array in
    // place once the caller dropped its reference outside the lock, which only Qt's reference count
    // orders (invisible to a thread sanitizer).
    return QStringList(m_queries.cbegin(), m_queries.cend());
}

} // namespace vl
