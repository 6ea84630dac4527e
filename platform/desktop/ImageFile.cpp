/*
 * Reads an image by its content, whatever its file name says. `read` peeks at the first bytes: a
 * HEIF file the library supports goes to `readHeif`, anything else to Qt's image reader. The
 * libheif functions are reached through a table of pointers filled once, on first need. Failures
 * on either path come back as a null image.
 */
#include "ImageFile.h"

#include "core/LoadedLibrary.h"
#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>

#include <memory>
#include <type_traits>

namespace vl::ImageFile {

namespace {

// The decoder's library, loaded at the first HEIF file: with its codecs it is a large part of a
// launch that never reads one.
struct Heif {
    decltype(&heif_check_filetype) checkFiletype = nullptr;
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_read_from_file) readFromFile = nullptr;
    decltype(&heif_context_get_primary_image_handle) primaryImageHandle = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    decltype(&heif_decode_image) decodeImage = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
    decltype(&heif_image_get_width) imageWidth = nullptr;
    decltype(&heif_image_get_height) imageHeight = nullptr;
    decltype(&heif_image_get_plane_readonly) planeReadonly = nullptr;
    bool loaded = false;

    Heif() {
        LoadedLibrary library(VL_HEIF_LIBRARY);
        library.resolve(checkFiletype, "heif_check_filetype");
        library.resolve(contextAlloc, "heif_context_alloc");
        library.resolve(contextFree, "heif_context_free");
        library.resolve(readFromFile, "heif_context_read_from_file");
        library.resolve(primaryImageHandle, "heif_context_get_primary_image_handle");
        library.resolve(handleRelease, "heif_image_handle_release");
        library.resolve(decodeImage, "heif_decode_image");
        library.resolve(imageRelease, "heif_image_release");
        library.resolve(imageWidth, "heif_image_get_width");
        library.resolve(imageHeight, "heif_image_get_height");
        library.resolve(planeReadonly, "heif_image_get_plane_readonly");
        // One flag stands for the whole table: `looksLikeHeif` checks it before any pointer is
        // called, and `readHeif` runs only after that check.
        loaded = library.complete();
    }
};

const Heif& heif() {
    // Built at the first call, once even if several threads arrive together.
    static const Heif loaded;
    return loaded;
}

// The "ftyp" box of an ISO media file names a HEIF brand.
bool looksLikeHeif(const QByteArray& head) {
    // Bytes 0 to 3 hold the box size, 4 to 7 the type and 8 to 11 the main brand, hence at least
    // 12. This test comes before `heif()`, so a PNG or JPEG file does not load the library.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp") return false;
    const Heif& h = heif();
    return h.loaded && h.checkFiletype(reinterpret_cast<const uint8_t*>(head.constData()),
                                       int(head.size())) == heif_filetype_yes_supported;
}

QImage readHeif(const QString& path) {
    const Heif& h = heif();
    // Context, handle and image are each owned as soon as they are obtained, so every early return
    // releases what exists so far, in reverse order.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(h.contextAlloc(), h.contextFree);
    if (!context) return {};
    if (h.readFromFile(context.get(), QFile::encodeName(path).constData(), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (h.primaryImageHandle(context.get(), &rawHandle).code != heif_error_Ok) return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle,
                                                                                    h.handleRelease);
    heif_image* rawImage = nullptr;
    // Interleaved RGBA gives a single plane of four bytes a pixel, the layout of the QImage format
    // used below.
    if (h.decodeImage(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, h.imageRelease);
    const int width = h.imageWidth(image.get(), heif_channel_interleaved);
    const int height = h.imageHeight(image.get(), heif_channel_interleaved);
    // Bytes from one row to the next, which may exceed the pixels' own: a row 100 pixels wide
    // needs 400 bytes, but the stride can be larger.
    int stride = 0;
    const uint8_t* pixels = h.planeReadonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0) return {};
    // The decoded planes belong to the image: copy them out before it is released.
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}

} // namespace

QImage read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Peeking leaves the file position at the start, so the reader below still sees the whole
    // file; `readHeif` opens the path itself.
    if (looksLikeHeif(file.peek(64))) return readHeif(path);
    // Read from the device, the format is decided by the content alone.
    QImageReader reader(&file);
    return reader.read();
}

} // namespace vl::ImageFile
