/*
 * Writes small pictures in several formats, reads them back through ImageFile and compares size
 * and colour. Some files carry the suffix of another format and some are damaged, so the reader
 * has to go by the bytes and return a null image when it cannot decode them. Each writer reports
 * success, so a file that was never written is not taken for one that was refused.
 */
#include "TestEnv.h"

#include "desktop/ImageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <libheif/heif.h>

#include <cstring>
#include <functional>

namespace vl::test {
namespace {

// The explicit format decides the encoding, whatever the suffix of `path`; that is how a PNG gets
// a .jpg name.
bool writeImage(const QString& path, const QImage& image, const char* format) {
    QImageWriter writer(path, format);
    return writer.write(image);
}

// A HEIC file made by libheif's own encoder.
bool writeHeic(const QString& path, const QImage& source) {
    // Three bytes per pixel, the layout of the interleaved RGB plane filled below.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    // Each step runs only if those before it succeeded. Handles start null, so the cleanup at the
    // end can release just what was created, on every path.
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    heif_image* image = nullptr;
    if (ok)
        ok = heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                               &image)
                 .code == heif_error_Ok;
    if (ok)
        ok = heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code ==
             heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Copied row by row because a row of the plane may be padded: 24 pixels fill 72 bytes, but
        // the next row starts at `stride`.
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok;
    }
    if (ok)
        ok = heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

// A short write counts as a failure; empty content gives 0 == 0 and leaves an empty file.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ImageFileTest : public EnvTest {};

TEST_F(ImageFileTest, ReadsEveryOfferedFormatByContentAndRefusesDamagedFiles) {
    QImage source(24, 16, QImage::Format_RGB32);
    source.fill(qRgb(200, 40, 40));
    struct Case {
        const char* name;
        std::function<bool(const QString&)> write;
        bool loads;
    };
    const Case cases[] = {
        {"a.png", [&](const QString& p) { return writeImage(p, source, "png"); }, true},
        {"a.jpg", [&](const QString& p) { return writeImage(p, source, "jpeg"); }, true},
        {"a.tiff", [&](const QString& p) { return writeImage(p, source, "tiff"); }, true},
        {"a.webp", [&](const QString& p) { return writeImage(p, source, "webp"); }, true},
        {"a.heic", [&](const QString& p) { return writeHeic(p, source); }, true},
        // Read by content, whatever the name says.
        {"png-named.jpg", [&](const QString& p) { return writeImage(p, source, "png"); }, true},
        {"heic-named.png", [&](const QString& p) { return writeHeic(p, source); }, true},
        {"damaged.png", [](const QString& p) { return writeBytes(p, "\x89PNG\r\n\x1a\n broken"); }, false},
        {"damaged.heic",
         [](const QString& p) {
             // The length is explicit because a C string would end at the first zero byte: 4 + 8 =
             // 12. The literal is split because the `f` of "ftyp" is a hex digit and would be read
             // as part of the \x18 escape.
             return writeBytes(p, QByteArray("\0\0\0\x18"
                                             "ftypheic",
                                             12) +
                                      "xxxxxxxx");
         },
         false},
        {"empty.png", [](const QString& p) { return writeBytes(p, {}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(env.root()).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.write(path));
        const QImage read = ImageFile::read(path);
        EXPECT_EQ(!read.isNull(), c.loads);
        // A null image has no size or pixels to compare.
        if (!c.loads) continue;
        EXPECT_EQ(read.size(), source.size());
        // The middle of the 24 × 16 picture. Lossy formats shift colours slightly, so red may lie
        // anywhere from 188 to 212.
        const QColor centre = read.pixelColor(12, 8);
        EXPECT_NEAR(centre.red(), 200, 12);
        EXPECT_NEAR(centre.green(), 40, 12);
        EXPECT_NEAR(centre.blue(), 40, 12);
    }
    // A missing file and a folder both give a null image.
    EXPECT_TRUE(ImageFile::read(QDir(env.root()).filePath("missing.png")).isNull());
    EXPECT_TRUE(ImageFile::read(env.root()).isNull());
}

} // namespace
} // namespace vl::test
