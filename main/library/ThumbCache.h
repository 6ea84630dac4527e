#pragma once

#include "core/Installed.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace vl {

// Tells the library views that small copies or tiles became ready: at most one `version` change
// per quarter second, none while the user scrolls. Main thread.
class TileStore final : public QObject {
    Q_OBJECT
public:
    TileStore() = default;
    // Waits for the copies and tiles in work, which report to this store.
    ~TileStore() override;

    static TileStore& current() { return Installed<TileStore>::get(); }

    int version() const { return m_version; }
    bool scheduled() const { return m_scheduled; }
    void bump();

signals:
    void versionChanged();

private:
    int m_version = 0;
    bool m_scheduled = false;
    // The clock the pending redraw waits on; a redraw on a clock that is gone is not pending.
    std::weak_ptr<const void> m_scheduledOn;
};

using ScopedTileStore = Installed<TileStore>::Scope;

// Small copies of plug-in pictures for the card grid and glass tiles for the palette's drawer,
// made off the main thread (copies on a pool, tiles one at a time) and handed back to it.
// Products are drawn at twice their point size. A picture is known by `QImage::cacheKey()`, and
// an entry is dropped once only the cache still holds its picture. Main thread, except `makeTile`.
namespace ThumbCache {

inline constexpr int tileWidth = 404;
inline constexpr int tileHeight = 258;

// The copy's pixel size: large enough to cover 420 × 270; nothing when it would shrink the
// picture by less than 10 % (the picture itself is the copy).
std::optional<QSize> smallSize(QSize picture);
// Where the picture lies on a tile (pixels, origin top left): 92 % of the tile at most, centred.
QRectF tileFrame(QSize picture);

// The small copy when ready, else a null image (its making started).
QImage small(const QImage& picture);
// The tile when ready, else the small copy or a null image (the tile's making started).
QImage tile(const QImage& picture, const QString& key);
// Renders one glass tile: the picture on a dark gradient with a soft shadow. Null for an empty
// picture. Any thread.
QImage makeTile(const QImage& picture);

// The tile kept on disk for `key`, drawn at twice its point size; null when missing or unreadable.
// Any thread.
QImage storedTile(const QString& key);

// "VelmorTarnly/vignettes-verre-3" under Application Support, made on first use with the
// no-index marker files; and the rack's picture folder.
QString tileDir();
QString thumbDir();

// Waits for the copies and tiles in work and hands them over.
void drain();

} // namespace ThumbCache
} // namespace vl
