#include "TextRecognition.h"

#include "core/LoadedLibrary.h"
#include "core/WorkerPool.h"

#include <omp.h>
#include <tesseract/capi.h>

#include <type_traits>
#include <vector>

namespace vl {

namespace {

// The engine's library, loaded on the first recognition: with its own dependencies (image codecs,
// archives, network) it is a large part of a launch that never reads a picture.
struct Library {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit4) init = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
    decltype(&TessResultIteratorGetPageIteratorConst) pageIterator = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    bool loaded = false;

    Library() {
        LoadedLibrary library(VL_TESSERACT_LIBRARY);
        library.resolve(create, "TessBaseAPICreate");
        library.resolve(destroy, "TessBaseAPIDelete");
        library.resolve(init, "TessBaseAPIInit4");
        library.resolve(end, "TessBaseAPIEnd");
        library.resolve(setPageSegMode, "TessBaseAPISetPageSegMode");
        library.resolve(setVariable, "TessBaseAPISetVariable");
        library.resolve(setImage, "TessBaseAPISetImage");
        library.resolve(setSourceResolution, "TessBaseAPISetSourceResolution");
        library.resolve(recognize, "TessBaseAPIRecognize");
        library.resolve(iterator, "TessBaseAPIGetIterator");
        library.resolve(clear, "TessBaseAPIClear");
        library.resolve(text, "TessResultIteratorGetUTF8Text");
        library.resolve(pageIterator, "TessResultIteratorGetPageIteratorConst");
        library.resolve(boundingBox, "TessPageIteratorBoundingBox");
        library.resolve(next, "TessResultIteratorNext");
        library.resolve(deleteIterator, "TessResultIteratorDelete");
        library.resolve(deleteText, "TessDeleteText");
        loaded = library.complete();
    }
};

const Library& library() {
    static const Library loaded;
    return loaded;
}

struct Engine {
    const Library& tess = library();
    TessBaseAPI* api = nullptr;
    bool ready = false;

    Engine() {
        if (!tess.loaded) return;
        api = tess.create();
        // The engine asks for a team of threads in its own code; on a busy machine their spinning
        // makes a recognition twenty times slower. Dynamic teams shrink to what the load leaves.
        omp_set_dynamic(1);
        // The dictionaries would "correct" sound names into words; they are not even loaded.
        char loadSystem[] = "load_system_dawg";
        char loadFrequent[] = "load_freq_dawg";
        char off[] = "0";
        char* names[] = {loadSystem, loadFrequent};
        char* values[] = {off, off};
        ready = tess.init(api, nullptr, "eng+fra+spa", tesseract::OEM_LSTM_ONLY, nullptr, 0, names, values, 2,
                          0) == 0;
        if (!ready) return;
        // Sparse text: labels and fields of a plug-in window that stand apart on one row are
        // separate lines, as they are separate observations on the platform.
        tess.setPageSegMode(api, tesseract::PSM_SPARSE_TEXT);
        tess.setVariable(api, "debug_file", "/dev/null");
    }
    ~Engine() {
        if (!api) return;
        tess.end(api);
        tess.destroy(api);
    }
};

Engine& engine() {
    thread_local Engine e;
    return e;
}

} // namespace

TextRecognition& ProcessDefault<TextRecognition>::object() {
    static TesseractRecognition tesseract;
    return tesseract;
}

void TextRecognition::runInBackground(std::function<void()> work) {
    // One thread, kept: the engine it loads is its own.
    static auto* pool = new WorkerPool(1);
    pool->start(std::move(work));
}

bool TesseractRecognition::start() {
    return engine().ready;
}

QList<TextObservation> TesseractRecognition::recognize(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return {};
    Engine& e = engine();
    if (!e.ready) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const Library& tess = e.tess;
    tess.setImage(e.api, rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    // The pictures are taken at twice their size in points.
    tess.setSourceResolution(e.api, 144);
    QList<TextObservation> out;
    if (tess.recognize(e.api, nullptr) != 0) {
        tess.clear(e.api);
        return out;
    }
    TessResultIterator* it = tess.iterator(e.api);
    const auto level = tesseract::RIL_TEXTLINE;
    const double w = rgb.width();
    const double h = rgb.height();
    // An empty page gives no text at its first line.
    if (it) {
        do {
            char* text = tess.text(it, level);
            if (!text) continue;
            QString line = QString::fromUtf8(text);
            tess.deleteText(text);
            while (line.endsWith(QLatin1Char('\n')))
                line.chop(1);
            if (line.isEmpty()) continue;
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!tess.boundingBox(tess.pageIterator(it), level, &x1, &y1, &x2, &y2)) continue;
            out.append({line, QRectF(x1 / w, 1 - y2 / h, (x2 - x1) / w, (y2 - y1) / h)});
        } while (tess.next(it, level));
        tess.deleteIterator(it);
    }
    tess.clear(e.api);
    return out;
}

} // namespace vl
