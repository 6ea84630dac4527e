/*
 * Makes reduced copies and framed tiles of pictures on worker threads and caches both in memory
 * under the picture's cacheKey; tiles are also kept as PNG files. A request returns what is ready
 * and otherwise starts the work once, marking the id as pending. The worker puts its result in a
 * mailbox, and the main thread drains it, fills the cache and bumps the store, whose delayed
 * versionChanged tells views to ask again. The caches and pending sets have no lock, so they
 * belong to the main thread.
 */
#include "ThumbCache.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "core/WorkerPool.h"
#include "logic/ScrollActivity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace vl {

namespace {

constexpr double bumpDelay = 0.25;
constexpr int shedAbove = 800;
constexpr double pixelRatio = 2;

struct Entry {
    // Shares the picture's data; alone holding it means the picture is gone.
    QImage src;
    QImage product;
};

// An id is in a pending set from the start of its work until its result has run, which keeps
// repeated requests from starting the same work twice.
struct State {
    QHash<qint64, Entry> copies;
    QSet<qint64> copiesPending;
    QHash<qint64, Entry> tiles;
    QSet<qint64> tilesPending;
};

State& state() {
    static State s;
    return s;
}

WorkerPool& copyPool() {
    // Allocated once and not deleted, so no pool destructor runs during static destruction.
    static auto* pool = new WorkerPool(QThread::idealThreadCount());
    return *pool;
}

WorkerPool& tilePool() {
    // A single worker, so tiles are rendered one after another.
    static auto* pool = new WorkerPool(1);
    return *pool;
}

// Drops entries whose source picture nobody else shares any more. Nothing happens up to 800
// entries, and pictures still in use stay, so the cache can grow past that number.
void shed(QHash<qint64, Entry>& cache) {
    if (cache.size() <= shedAbove) return;
    cache.removeIf([](const QHash<qint64, Entry>::iterator it) { return it->src.isDetached(); });
}

// The results the workers hand back, run on the main thread in the order they came. They go through
// a mutex a thread sanitizer sees, and the queued call that drains them carries nothing.
struct Mailbox {
    std::mutex mutex;
    std::deque<std::function<void()>> results;
};

Mailbox& mailbox() {
    static Mailbox box;
    return box;
}

// Runs the results handed back so far, on the main thread.
void runResults() {
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard guard(mailbox().mutex);
            if (mailbox().results.empty()) return;
            // Moved out under the lock but run after its release, so workers can hand back more
            // results while this one runs.
            next = std::move(mailbox().results.front());
            mailbox().results.pop_front();
        }
        next();
    }
}

// Hands `fn` to the main thread. The store it bumps, the one current when the work started, waits
// for the work and runs what was handed back before it goes.
void handBack(std::function<void()> fn) {
    {
        std::lock_guard guard(mailbox().mutex);
        mailbox().results.push_back(std::move(fn));
    }
    // One call may run several results; the calls queued for the others then find the mailbox
    // empty and return.
    postToMain(runResults);
}

QImage makeSmall(const QImage& picture) {
    if (picture.isNull()) return {};
    const auto size = ThumbCache::smallSize(picture.size());
    QImage out = size ? picture.scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
    out.setDevicePixelRatio(pixelRatio);
    return out;
}

// A separable box blur run three times, close to a Gaussian of `sigma`, on the alpha channel of
// a black silhouette.
void blurAlpha(QImage& image, double sigma) {
    const int w = image.width(), h = image.height();
    // For sigma 7 this is sqrt(12 * 49 / 3 + 1) / 2 = sqrt(197) / 2, about 7.02, so the radius is
    // 7 and the window 15 pixels wide.
    const int radius = std::max(1, int(std::lround(std::sqrt(12 * sigma * sigma / 3 + 1) / 2)));
    std::vector<int> a(std::size_t(w) * std::size_t(h)), tmp(a.size());
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[std::size_t(y) * w + x] = qAlpha(line[x]);
    }
    auto pass = [&](std::vector<int>& from, std::vector<int>& to, bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> int& {
                // Positions outside the image repeat the edge pixel, so the window always holds
                // the same number of samples.
                const int c = std::clamp(i, 0, inner - 1);
                return horizontal ? from[std::size_t(o) * w + c] : from[std::size_t(c) * w + o];
            };
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < inner; ++i) {
                (horizontal ? to[std::size_t(o) * w + i] : to[std::size_t(i) * w + o]) =
                    sum / (2 * radius + 1);
                // Slides the window by one, adding the sample that enters and removing the one
                // that leaves, so the cost per pixel does not depend on the radius.
                sum += at(i + radius + 1) - at(i - radius);
            }
        }
    };
    // Each round goes across into tmp and back down into a, so the result ends in a.
    for (int n = 0; n < 3; ++n) {
        pass(a, tmp, true);
        pass(tmp, a, false);
    }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[std::size_t(y) * w + x]);
    }
}

QDateTime modified(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

// The tile of `key`: read back from its file when that is not older than the picture's file,
// else rendered and written. The folders are those current when the work was asked for (the
// current ones are the main thread's). Worker thread.
QImage tileFor(const QString& key, const QImage& picture, const QString& tiles, const QString& thumbs) {
    const QString tileFile = QDir(tiles).filePath(key + QStringLiteral(".png"));
    const QDateTime tileDate = modified(tileFile);
    const QDateTime thumbDate = modified(QDir(thumbs).filePath(key + QStringLiteral(".png")));
    // With no picture file to compare with, an existing tile is accepted whatever its date.
    if (tileDate.isValid() && (!thumbDate.isValid() || tileDate >= thumbDate)) {
        QImage stored(tileFile);
        // A tile file that does not decode falls through to a new rendering, which replaces it.
        if (!stored.isNull()) {
            stored.setDevicePixelRatio(pixelRatio);
            return stored;
        }
    }
    QImage tile = ThumbCache::makeTile(picture);
    if (!tile.isNull()) {
        QSaveFile out(tileFile);
        // QSaveFile replaces the old file only on commit, so a failed write leaves it whole; the
        // rendered tile is returned either way.
        if (out.open(QIODevice::WriteOnly) && tile.save(&out, "PNG")) out.commit();
    }
    return tile;
}

} // namespace

TileStore::~TileStore() {
    // The workers must finish first: their results hold a plain pointer to this store, and a
    // result run later would bump a store that is gone.
    copyPool().waitForDone();
    tilePool().waitForDone();
    runResults();
}

void TileStore::bump() {
    // A pending call counts only while the clock it was scheduled on lives; once that clock is
    // gone the flag alone would block further announcements.
    if (m_scheduled && !m_scheduledOn.expired()) return;
    m_scheduled = true;
    m_scheduledOn = Clock::current().lifetime();
    Clock::current().schedule(bumpDelay, [self = QPointer(this)] {
        if (!self) return;
        // Cleared before the scrolling test, or the bump that puts the announcement off would
        // return at once.
        self->m_scheduled = false;
        if (ScrollActivity::isScrolling()) {
            self->bump();
            return;
        }
        // One step covers all the results that came in during the delay.
        ++self->m_version;
        emit self->versionChanged();
    });
}

namespace ThumbCache {

std::optional<QSize> smallSize(QSize picture) {
    const double w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    // The larger ratio makes the copy cover 420 x 270 rather than fit inside it: 1680 x 540 gives
    // max(0.25, 0.5) = 0.5, so 840 x 270. From 0.9 up the saving is too slight and no size is
    // returned, as for 460 x 290 (0.93).
    const double s = std::max(420 / w, 270 / h);
    if (s >= 0.9) return std::nullopt;
    return QSize(std::max(1, int(w * s)), std::max(1, int(h * s)));
}

QRectF tileFrame(QSize picture) {
    const double w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0) return {};
    // The smaller ratio fits the whole picture, and 0.92 leaves 4% of the tile free on each side
    // of the tighter axis. Small pictures are enlarged.
    const double s = std::min(tileWidth / w, tileHeight / h) * 0.92;
    return QRectF((tileWidth - w * s) * 0.5, (tileHeight - h * s) * 0.5, w * s, h * s);
}

QImage small(const QImage& picture) {
    if (picture.isNull()) return {};
    TileStore* store = &TileStore::current();
    State& s = state();
    const qint64 id = picture.cacheKey();
    if (const auto it = s.copies.constFind(id); it != s.copies.constEnd()) return it->product;
    if (s.copiesPending.contains(id)) return {};
    s.copiesPending.insert(id);
    copyPool().start([picture, id, store] {
        QImage product = makeSmall(picture);
        handBack([picture, id, product, store] {
            State& st = state();
            st.copiesPending.remove(id);
            shed(st.copies);
            // When no copy could be made the picture itself is cached, so later calls do not start
            // the work again.
            st.copies.insert(id, Entry{picture, product.isNull() ? picture : product});
            store->bump();
        });
    });
    return {};
}

QImage tile(const QImage& picture, const QString& key) {
    if (picture.isNull()) return {};
    TileStore* store = &TileStore::current();
    State& s = state();
    const qint64 id = picture.cacheKey();
    if (const auto it = s.tiles.constFind(id); it != s.tiles.constEnd()) return it->product;
    if (!s.tilesPending.contains(id)) {
        s.tilesPending.insert(id);
        tilePool().start([picture, id, key, store, tiles = tileDir(), thumbs = thumbDir()] {
            QImage product = tileFor(key, picture, tiles, thumbs);
            // Runs on the only tile worker, so it also spaces out successive tiles.
            QThread::msleep(15);
            handBack([picture, id, product, store] {
                State& st = state();
                st.tilesPending.remove(id);
                // Nothing is cached and the id is no longer pending, so a later call tries again.
                if (product.isNull()) return;
                shed(st.tiles);
                st.tiles.insert(id, Entry{picture, product});
                store->bump();
            });
        });
    }
    // Until the tile is ready the reduced copy stands in, and that may itself still be null.
    return small(picture);
}

QImage makeTile(const QImage& picture) {
    if (picture.width() <= 0 || picture.height() <= 0) return {};
    QImage tile(tileWidth, tileHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tile);
    QLinearGradient gradient(0, 0, 0, tileHeight);
    gradient.setColorAt(0, QColor::fromRgbF(0.205f, 0.205f, 0.215f));
    gradient.setColorAt(1, QColor::fromRgbF(0.135f, 0.135f, 0.145f));
    p.fillRect(tile.rect(), gradient);

    const QRectF frame = tileFrame(picture.size());
    QImage shadow(tileWidth, tileHeight, QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    {
        // This painter ends with its block, before blurAlpha writes to the same image.
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::SmoothPixmapTransform);
        sp.drawImage(frame.translated(0, 4), picture);
        // SourceIn keeps the drawn picture's alpha and replaces its colour, leaving a black
        // silhouette with alpha 140 where the picture is opaque.
        sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        sp.fillRect(shadow.rect(), QColor(0, 0, 0, 140));
    }
    blurAlpha(shadow, 7);
    p.drawImage(0, 0, shadow);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(frame, picture);
    p.end();
    // Set after the painting, so that the coordinates above count real pixels.
    tile.setDevicePixelRatio(pixelRatio);
    return tile;
}

// Reads the file as it is, with no date check and no rendering; null when there is none.
QImage storedTile(const QString& key) {
    QImage stored(QDir(tileDir()).filePath(key + QStringLiteral(".png")));
    if (!stored.isNull()) stored.setDevicePixelRatio(pixelRatio);
    return stored;
}

QString tileDir() {
    const QString appData = Folders::current().appData();
    const QString dir = QDir(appData).filePath(QStringLiteral("vignettes-verre-3"));
    QDir().mkpath(dir);
    for (const QString& folder : {dir, appData}) {
        // An empty file of this name asks macOS Spotlight to leave the folder out of its index.
        const QString marker = QDir(folder).filePath(QStringLiteral(".metadata_never_index"));
        if (!QFileInfo::exists(marker)) {
            QFile f(marker);
            if (f.open(QIODevice::WriteOnly)) f.close();
        }
    }
    return dir;
}

QString thumbDir() {
    return QDir(Folders::current().appData()).filePath(QStringLiteral("vignettes"));
}

// Call on the main thread: the results run here, so the caches are filled on return, while the
// store's announcement still waits for its delay.
void drain() {
    copyPool().waitForDone();
    tilePool().waitForDone();
    runResults();
}

} // namespace ThumbCache
} // namespace vl

#include "moc_ThumbCache.cpp"
