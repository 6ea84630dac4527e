/*
 * Checks the scaling of pictures to small copies and 404 x 258 tiles, the background work that
 * makes them, and the version counter that announces changes. A first request for a copy or tile
 * returns a null image and starts the work; drain() waits for it, and a repeated request with the
 * same picture then gets the result. Tiles also pass through a file, and the modification times of
 * the tile file and the picture file decide whether it is read back or rendered again.
 */
#include "LogicTest.h"

#include "core/FileTimes.h"
#include "library/ThumbCache.h"
#include "logic/ScrollActivity.h"

#include <QDir>
#include <QFileInfo>

namespace vl {
namespace {

// A fresh Logic-layer state too: the bump waits while scrolling, which that state remembers.
class ThumbCacheTest : public test::LogicTest {
protected:
    // Fills the whole image because QImage's size constructor leaves its pixels uninitialised.
    // Each call builds a separate image, which the tile test relies on to ask again under the same
    // name with a new picture.
    static QImage picture(int w, int h, QColor colour = Qt::red) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }
};

TEST_F(ThumbCacheTest, SmallCopySizes) {
    struct Row {
        QSize picture;
        std::optional<QSize> copy;
    };
    // The larger of the two ratios is used, so the copy covers 420 x 270 and may exceed it on one
    // side: 4200 x 900 gives 0.1 and 0.3, hence 1260 x 270. A scale of 0.9 or more yields no size,
    // and neither does a picture with a zero side.
    const Row rows[] = {
        {{800, 500}, QSize(432, 270)}, // scale 0.54, the larger of 420/800 and 270/500
        {{440, 280}, std::nullopt},    // scale 0.964: not redrawn
        {{1, 1}, std::nullopt},        {{4200, 900}, QSize(1260, 270)},
        {{480, 310}, QSize(420, 271)}, // scale 0.875
        {{470, 300}, std::nullopt},    // scale 0.9 exactly: not redrawn
        {{0, 10}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(row.picture.width()).arg(row.picture.height()).toStdString());
        EXPECT_EQ(ThumbCache::smallSize(row.picture), row.copy);
    }
}

TEST_F(ThumbCacheTest, TileFrameCentresThePictureAt92Percent) {
    struct Row {
        QSize picture;
        QRectF frame;
    };
    // Here the smaller ratio counts, so that the picture fits inside the tile: 258/900 is below
    // 404/300. Times 0.92 this is about 0.264, a frame of 79.12 x 237.36 with its left edge at
    // 162.44.
    const double tall = 258.0 / 900 * 0.92;
    const Row rows[] = {
        {{1, 1}, QRectF((404 - 237.36) / 2, (258 - 237.36) / 2, 237.36, 237.36)},
        {{300, 900}, QRectF((404 - 300 * tall) / 2, (258 - 900 * tall) / 2, 300 * tall, 900 * tall)},
        {{808, 516}, QRectF(404 * 0.04, 258 * 0.04, 404 * 0.92, 258 * 0.92)},
    };
    for (const Row& row : rows) {
        const QRectF f = ThumbCache::tileFrame(row.picture);
        EXPECT_NEAR(f.x(), row.frame.x(), 1e-9);
        EXPECT_NEAR(f.y(), row.frame.y(), 1e-9);
        EXPECT_NEAR(f.width(), row.frame.width(), 1e-9);
        EXPECT_NEAR(f.height(), row.frame.height(), 1e-9);
    }
}

TEST_F(ThumbCacheTest, CopiesAreMadeOnceAndDrawnAtTwiceTheirPointSize) {
    const QImage big = picture(800, 500);
    EXPECT_TRUE(ThumbCache::small(big).isNull());
    EXPECT_TRUE(ThumbCache::small(big).isNull()) << "still in work";
    ThumbCache::drain();
    const QImage copy = ThumbCache::small(big);
    EXPECT_EQ(copy.size(), QSize(432, 270));
    EXPECT_EQ(copy.devicePixelRatio(), 2.0);

    // At scale 0.964 no reduced copy is due, so the result keeps the full 440 x 280 size, yet it
    // is still requested and drained like the others.
    const QImage near = picture(440, 280);
    ThumbCache::small(near);
    ThumbCache::drain();
    EXPECT_EQ(ThumbCache::small(near).size(), QSize(440, 280));
    EXPECT_TRUE(ThumbCache::small(QImage()).isNull());
}

TEST_F(ThumbCacheTest, TilesComeFromTheirFileUnlessThePictureIsNewer) {
    const QString tileFile = QDir(ThumbCache::tileDir()).filePath("Comp.png");
    const QString thumbFile = QDir(ThumbCache::thumbDir()).filePath("Comp.png");
    ASSERT_TRUE(QDir().mkpath(ThumbCache::thumbDir()));
    // The marker that keeps Spotlight from indexing the folder is already there before the first
    // tile is requested.
    EXPECT_TRUE(QFileInfo::exists(QDir(ThumbCache::tileDir()).filePath(".metadata_never_index")));

    const QImage first = picture(600, 400);
    // The picture file has to exist, since its modification time is what the tile file's is
    // compared with.
    ASSERT_TRUE(first.save(thumbFile));
    EXPECT_EQ(ThumbCache::tile(first, "Comp"), QImage()) << "neither copy nor tile yet";
    ThumbCache::drain();
    const QImage tile = ThumbCache::tile(first, "Comp");
    EXPECT_EQ(tile.size(), QSize(404, 258));
    EXPECT_EQ(tile.devicePixelRatio(), 2.0);
    ASSERT_TRUE(QFileInfo::exists(tileFile));

    // A tile file as new as the picture's is read back: mark it to see it come back.
    QImage marked = picture(404, 258, Qt::green);
    ASSERT_TRUE(marked.save(tileFile));
    // Equal times count as fresh. Both are set explicitly because the two saves above would
    // otherwise leave the tile file's age to the real clock.
    ASSERT_TRUE(setModificationTime(thumbFile, 1.7e9));
    ASSERT_TRUE(setModificationTime(tileFile, 1.7e9));
    const QImage again = picture(600, 400, Qt::blue);
    ThumbCache::tile(again, "Comp");
    ThumbCache::drain();
    // Pixel (0, 0) lies outside the picture's frame, which starts near (24, 10) for 600 x 400. A
    // rendered tile shows the gradient there, so green can only come from the marked file.
    EXPECT_EQ(ThumbCache::tile(again, "Comp").pixelColor(0, 0), QColor(Qt::green));

    // A newer capture renders the tile again and overwrites the file.
    ASSERT_TRUE(setModificationTime(thumbFile, 1.7e9 + 60));
    const QImage newer = picture(600, 400, Qt::blue);
    ThumbCache::tile(newer, "Comp");
    ThumbCache::drain();
    EXPECT_NE(ThumbCache::tile(newer, "Comp").pixelColor(0, 0), QColor(Qt::green));
    EXPECT_NE(QImage(tileFile).pixelColor(0, 0), QColor(Qt::green));

    // A damaged tile file is rendered again.
    QFile damaged(tileFile);
    // Writing also gives the file the current time, newer than the picture's, so the time
    // comparison alone would accept it. Only the failed decoding leads to a new rendering.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a png");
    damaged.close();
    const QImage fourth = picture(600, 400);
    ThumbCache::tile(fourth, "Comp");
    ThumbCache::drain();
    EXPECT_EQ(ThumbCache::tile(fourth, "Comp").size(), QSize(404, 258));
}

TEST_F(ThumbCacheTest, TileShowsThePictureOverTheGradient) {
    const QImage tile = ThumbCache::makeTile(picture(300, 900, Qt::red));
    ASSERT_EQ(tile.size(), QSize(404, 258));
    EXPECT_EQ(tile.pixelColor(202, 129), QColor(Qt::red));
    // Both points are in the left margin, as the frame of a 300 x 900 picture begins at x =
    // 162.44, so they sample the gradient alone.
    const QColor top = tile.pixelColor(2, 1), bottom = tile.pixelColor(2, 256);
    EXPECT_GT(top.redF(), bottom.redF()) << "lighter at the top";
    EXPECT_TRUE(ThumbCache::makeTile(QImage()).isNull());
}

TEST_F(ThumbCacheTest, BumpRaisesTheVersionOncePerQuarterSecondAndNotWhileScrolling) {
    TileStore& store = TileStore::current();
    const int start = store.version();
    for (int i = 0; i < 10; ++i)
        store.bump();
    // Ten bumps within the same instant end up as one step of the version once the quarter second
    // has passed.
    env.clock().advance(0.3);
    EXPECT_EQ(store.version(), start + 1);

    ScrollActivity::liveScrollStarted();
    store.bump();
    env.clock().advance(1.0);
    EXPECT_EQ(store.version(), start + 1);
    ScrollActivity::liveScrollEnded();
    // The bump made during the scroll is kept, not lost. The wait is a full second because the end
    // of a live scroll still counts as scrolling for a short while.
    env.clock().advance(1.0);
    EXPECT_EQ(store.version(), start + 2);
}

} // namespace
} // namespace vl
