// The picture workers under load: many copies and tiles asked for at once, the same pictures asked
// for again while in work, and the folders that asked for them gone before the work ends. Run under
// ThreadSanitizer by `scripts/test --sanitize=thread`.
#include "TestEnv.h"

#include "library/ThumbCache.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vl {
namespace {

QImage picture(int w, int h, int shade) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(shade, 255 - shade, 128));
    return image;
}

class ThumbCacheStressTest : public test::EnvTest {};

TEST_F(ThumbCacheStressTest, ManyPicturesAtOnceEachGetTheirCopyAndTile) {
    constexpr int count = 40;
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(picture(600 + i, 400 + i, i * 5));
    // Asked for twice while in work: one making each.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < count; ++i)
            ThumbCache::tile(pictures[std::size_t(i)], QStringLiteral("plugin %1").arg(i));
    ThumbCache::drain();
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const QImage& p = pictures[std::size_t(i)];
        EXPECT_EQ(ThumbCache::small(p).size(), ThumbCache::smallSize(p.size()).value_or(p.size()));
        const QImage tile = ThumbCache::tile(p, QStringLiteral("plugin %1").arg(i));
        EXPECT_EQ(tile.size(), QSize(ThumbCache::tileWidth, ThumbCache::tileHeight));
        // The tile shows this picture, not another one's.
        EXPECT_EQ(tile.pixelColor(ThumbCache::tileWidth / 2, ThumbCache::tileHeight / 2), p.pixelColor(0, 0));
        EXPECT_TRUE(
            QFileInfo::exists(QDir(ThumbCache::tileDir()).filePath(QStringLiteral("plugin %1.png").arg(i))));
    }
}

TEST_F(ThumbCacheStressTest, TilesGoToTheFoldersCurrentWhenTheyWereAskedFor) {
    constexpr int count = 12;
    const QString outerTiles = ThumbCache::tileDir();
    QTemporaryDir inner;
    QString innerTiles;
    std::vector<QImage> pictures;
    {
        ScopedFolders scope(inner.path());
        innerTiles = ThumbCache::tileDir();
        for (int i = 0; i < count; ++i) {
            pictures.push_back(picture(900, 500, 200 - i * 10));
            ThumbCache::tile(pictures.back(), QStringLiteral("inner %1").arg(i));
        }
        // The folders go while the tiles are still in work.
    }
    ThumbCache::drain();
    ASSERT_NE(innerTiles, outerTiles);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("inner %1.png").arg(i);
        EXPECT_TRUE(QFileInfo::exists(QDir(innerTiles).filePath(name)));
        EXPECT_FALSE(QFileInfo::exists(QDir(outerTiles).filePath(name)));
    }
}

} // namespace
} // namespace vl
