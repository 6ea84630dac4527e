// The search for new audio files: the desktop's index when it answers, else watched folders.
#include "fsevents/AudioSearch.h"
#include "fsevents/FileIndex.h"

#include "TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace vl {
namespace {

// A cursor as the index's endpoint writes it. `types` 0 is an unbound value.
QByteArray cursorRow(const QList<std::int32_t>& types, const QList<QByteArray>& values) {
    // The header holds the column count, a type for each column and a running end offset for each
    // value, as raw 32-bit integers; the values follow it, each closed by a zero byte.
    QByteArray header, body;
    auto put = [&](std::int32_t v) { header.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(std::int32_t(values.size()));
    for (std::int32_t t : types)
        put(t);
    for (const QByteArray& v : values) {
        body += v;
        // Taken before the zero byte is added, so an end is the offset of its value's terminator.
        // The values "ab" and "c" give the ends 2 and 4 in a body of five bytes.
        put(std::int32_t(body.size()));
        body += '\0';
    }
    return header + body;
}

QByteArray end() {
    // Four zero bytes read as a column count of 0, which marks the end of the rows.
    return QByteArray(4, '\0');
}

TEST(TrackerCursor, ReadsRowsAndRefusesDamage) {
    const QByteArray two = cursorRow({1, 3}, {"file:///a.wav", "2026-01-01T00:00:00Z"}) +
                           cursorRow({1, 0}, {"file:///b.wav", ""});
    // The length 10 keeps the zero byte inside the value: seven letters, the zero and two more
    // letters. Without it the array would stop at "bonjour".
    QByteArray tagged = cursorRow({1}, {QByteArray("bonjour\0fr", 10)});
    QByteArray decreasing = cursorRow({1, 1}, {"ab", "c"});
    const std::int32_t bad = 0;
    // The offset passes the count (4 bytes), two types (8) and the first end (4). The second end
    // was 4 and becomes 0, below the first one's 2.
    std::memcpy(decreasing.data() + 4 + 8 + 4, &bad, sizeof bad); // second end before the first
    QByteArray negative(4, '\0');
    const std::int32_t minus = -3;
    std::memcpy(negative.data(), &minus, sizeof minus);

    const struct {
        const char* name;
        QByteArray data;
        // No value means the answer is refused, while an empty list means it was read and held no
        // rows. An empty answer is therefore accepted, but one cut after 6 bytes, in the middle of
        // the first type, is not.
        std::optional<QList<QStringList>> rows;
    } cases[] = {
        {"two rows, an unbound value", two + end(),
         QList<QStringList>{{QStringLiteral("file:///a.wav"), QStringLiteral("2026-01-01T00:00:00Z")},
                            {QStringLiteral("file:///b.wav"), QString()}}},
        {"ends with the data", two,
         QList<QStringList>{{QStringLiteral("file:///a.wav"), QStringLiteral("2026-01-01T00:00:00Z")},
                            {QStringLiteral("file:///b.wav"), QString()}}},
        {"nothing after the end mark is read", end() + QByteArray("junk"), QList<QStringList>{}},
        {"empty answer", QByteArray(), QList<QStringList>{}},
        {"a language tag after the value", tagged + end(), QList<QStringList>{{QStringLiteral("bonjour")}}},
        {"cut inside the header", two.left(6), std::nullopt},
        {"cut inside the values", two.left(two.size() - 3), std::nullopt},
        {"ends out of order", decreasing, std::nullopt},
        {"negative column count", negative, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackerIndex::parseCursor(c.data), c.rows);
    }
}

// Batches handed over by a search, waited for across its thread.
class Batches {
public:
    AudioSearch::Callback callback() {
        // Runs on the search's thread, hence the lock. It captures this object, which must outlive
        // the search, so the tests declare their Batches first.
        return [this](const QStringList& paths) {
            std::lock_guard guard(m_lock);
            m_batches << paths;
            m_changed.notify_all();
        };
    }
    // The batches once there are `count` of them (or after 5 s).
    QList<QStringList> waitFor(qsizetype count) {
        std::unique_lock guard(m_lock);
        // The condition is tested before the wait as well, so a batch that came earlier is not
        // missed. A timeout is not reported: the caller gets what there is, perhaps fewer than
        // `count`.
        m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return m_batches.size() >= count; });
        return m_batches;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QList<QStringList> m_batches;
};

// Waits until the index was asked `count` times in all (or 5 s).
void waitForQueries(const InProcessFileIndex& index, qsizetype count) {
    for (int i = 0; i < 500 && index.queries().size() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class AudioSearchTest : public test::EnvTest {
protected:
    AudioSearch::Options options() {
        AudioSearch::Options o;
        o.index = &index;
        // Twenty milliseconds between rounds, so that a test sees several of them without a long
        // wait.
        o.interval = 0.02;
        o.skip = [](const QString& folder) { return folder.endsWith(QStringLiteral("/Skipped")); };
        return o;
    }
    QStringList folders() const {
        // The folder has to exist, because a search with no index and only an absent folder does
        // not start.
        QDir().mkpath(env.root() + QStringLiteral("/Music"));
        return {env.root() + QStringLiteral("/Music")};
    }
    InProcessFileIndex index;
};

TEST_F(AudioSearchTest, AnAnsweringIndexIsAskedInsteadOfWatchingFolders) {
    // Read before the search starts, to be compared with the date in its first query.
    const QDateTime started =
        QDateTime::fromMSecsSinceEpoch(qint64(env.clock().wallTime() * 1000), QTimeZone::utc());
    // Two of the five rows should come through: the others are not audio, not a local file, or in
    // a skipped folder. The %20 in the first must arrive as a space.
    index.setRows(QList<QStringList>{
        {QStringLiteral("file:///home/u/Desktop/Song%20mix.wav"), QStringLiteral("t1")},
        {QStringLiteral("file:///home/u/notes.txt"), QStringLiteral("t1")},
        {QStringLiteral("https://example.com/remote.wav"), QStringLiteral("t1")},
        {QStringLiteral("file:///home/u/Skipped/other.wav"), QStringLiteral("t1")},
        {QStringLiteral("file:///data/Bounces/B.aif"), QStringLiteral("t1")},
    });
    Batches batches;
    const auto search = AudioSearch::start(folders(), batches.callback(), options());
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->usesIndex());
    EXPECT_EQ(search->folderCount(), 0);
    EXPECT_EQ(batches.waitFor(1).value(0), (QStringList{QStringLiteral("/home/u/Desktop/Song mix.wav"),
                                                        QStringLiteral("/data/Bounces/B.aif")}));

    // Asked again and again: a file is handed over once per time it was written.
    waitForQueries(index, index.queries().size() + 3);
    index.setRows(QList<QStringList>{{QStringLiteral("file:///data/Bounces/B.aif"), QStringLiteral("t2")}});
    const QList<QStringList> all = batches.waitFor(2);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1], QStringList{QStringLiteral("/data/Bounces/B.aif")});

    // Only what was written since the search started.
    const auto asked = QRegularExpression(QStringLiteral(R"re(\?modified >= "([^"]+)"\^\^xsd:dateTime)re"))
                           .match(index.queries().value(0));
    ASSERT_TRUE(asked.hasMatch()) << index.queries().value(0).toStdString();
    const QDateTime since = QDateTime::fromString(asked.captured(1), Qt::ISODate);
    // On the program's clock, a second before the start (the index's dates have whole seconds).
    EXPECT_EQ(since, started.addSecs(-1).addMSecs(-started.time().msec()));
}

TEST_F(AudioSearchTest, WithoutAnIndexTheFoldersAreWatched) {
    index.setAvailable(false);
    Batches batches;
    auto search = AudioSearch::start(folders(), batches.callback(), options());
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->usesIndex());
    EXPECT_EQ(search->folderCount(), 1);
    // An index that is not available is not even queried.
    EXPECT_TRUE(index.queries().isEmpty());

    AudioSearch::Options none = options();
    none.index = nullptr;
    search = AudioSearch::start(folders(), batches.callback(), none);
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->usesIndex());
    // No index and nothing to watch: no search.
    EXPECT_FALSE(AudioSearch::start({env.root() + QStringLiteral("/absent")}, batches.callback(), none));
}

TEST_F(AudioSearchTest, AFailingQueryHandsNothingOver) {
    index.setRows(std::nullopt);
    Batches batches;
    const auto search = AudioSearch::start(folders(), batches.callback(), options());
    ASSERT_TRUE(search && search->usesIndex());
    waitForQueries(index, 3);
    index.setRows(QList<QStringList>{{QStringLiteral("file:///x/a.flac"), QStringLiteral("t")}});
    // The first batch holds the later file, so the failed rounds neither handed over an empty
    // batch nor ended the search.
    EXPECT_EQ(batches.waitFor(1), QList<QStringList>{{QStringLiteral("/x/a.flac")}});
}

} // namespace
} // namespace vl
