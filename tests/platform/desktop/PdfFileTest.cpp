/*
 * Draws a small two-coloured PDF with Qt's own writer, has PdfFile::firstPage render it, and
 * checks the picture's size and colours, the size bound, and the null image returned for a damaged
 * or absent file. The rendering needs a separately loaded module, so the test asks for its entry
 * point first and is skipped where that module is not found.
 */
#include "TestEnv.h"

#include "core/ProgramModule.h"
#include "desktop/PdfFile.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace vl::test {
namespace {

// A one-page PDF of `points`, red on its left half and blue on its right.
bool writePdf(const QString& path, const QSizeF& points) {
    QPdfWriter writer(path);
    // At 72 dots per inch one device unit is one point, so the rectangles below use the page size
    // as it is.
    writer.setResolution(72);
    if (!writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, {})))
        return false;
    QPainter painter(&writer);
    const int width = int(points.width()), height = int(points.height());
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return painter.end();
}

class PdfFileTest : public EnvTest {};

TEST_F(PdfFileTest, DrawsTheFirstPageWithinItsBoundAndRefusesDamagedFiles) {
    QString failure;
    const bool loaded = programModuleEntry(QStringLiteral("vl_pdf"), "vlPdfFirstPage", &failure);
    if (!loaded && failure.endsWith(QLatin1String("not found")))
        GTEST_SKIP() << "built without Qt Pdf: no module vl_pdf";
    ASSERT_TRUE(loaded) << qPrintable(failure);
    const QString page = QDir(env.root()).filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(writePdf(page, QSizeF(60, 40)));

    const QImage image = PdfFile::firstPage(page, 2, QSize(1024, 1024));
    // Scale 2 turns 60 by 40 points into 120 by 80 pixels; the colours meet at x 60, well away
    // from both samples.
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_GT(image.pixelColor(20, 40).red(), 200);
    EXPECT_LT(image.pixelColor(20, 40).blue(), 60);
    EXPECT_GT(image.pixelColor(100, 40).blue(), 200);
    EXPECT_LT(image.pixelColor(100, 40).red(), 60);
    // Each side is capped by itself: 120 by 80 becomes 100 by 50, where keeping the proportions
    // would give 75 by 50.
    EXPECT_EQ(PdfFile::firstPage(page, 2, QSize(100, 50)).size(), QSize(100, 50)) << "bounded";

    const QString damaged = QDir(env.root()).filePath(QStringLiteral("damaged.pdf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 nothing");
    file.close();
    EXPECT_TRUE(PdfFile::firstPage(damaged, 2, QSize(1024, 1024)).isNull());
    EXPECT_TRUE(PdfFile::firstPage(QDir(env.root()).filePath(QStringLiteral("missing.pdf")), 2, QSize(64, 64))
                    .isNull());
}

} // namespace
} // namespace vl::test
