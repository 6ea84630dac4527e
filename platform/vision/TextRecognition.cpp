#include "TextRecognition.h"

#include "core/ThreadHandOver.h"

#include <QThreadPool>

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vl {

namespace {

std::atomic<TextRecognition*> g_current{nullptr};

struct Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;

    Engine() {
        // The engine asks for a team of threads in its own code; on a busy machine their spinning
        // makes a recognition twenty times slower. Dynamic teams shrink to what the load leaves.
        omp_set_dynamic(1);
        // The dictionaries would "correct" sound names into words; they are not even loaded.
        std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg"};
        std::vector<std::string> values = {"0", "0"};
        ready = api.Init(nullptr, "eng+fra+spa", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                         false) == 0;
        if (!ready) return;
        // Sparse text: labels and fields of a plug-in window that stand apart on one row are
        // separate lines, as they are separate observations on the platform.
        api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
        api.SetVariable("debug_file", "/dev/null");
    }
    ~Engine() { api.End(); }
};

Engine& engine() {
    thread_local Engine e;
    return e;
}

} // namespace

TextRecognition& TextRecognition::current() {
    static TesseractRecognition tesseract;
    TextRecognition* installed = g_current.load();
    return installed ? *installed : tesseract;
}

void TextRecognition::runInBackground(std::function<void()> work) {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    threads::handingOver(pool);
    pool->start([work = std::move(work)] {
        threads::takingOver(pool);
        work();
    });
}

void TextRecognition::setCurrent(TextRecognition* recognition) {
    g_current.store(recognition);
}

bool TesseractRecognition::start() {
    return engine().ready;
}

QList<TextObservation> TesseractRecognition::recognize(const QImage& image) {
    if (image.isNull() || image.width() == 0 || image.height() == 0) return {};
    Engine& e = engine();
    if (!e.ready) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    e.api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    // The pictures are taken at twice their size in points.
    e.api.SetSourceResolution(144);
    QList<TextObservation> out;
    if (e.api.Recognize(nullptr) != 0) {
        e.api.Clear();
        return out;
    }
    std::unique_ptr<tesseract::ResultIterator> it(e.api.GetIterator());
    const auto level = tesseract::RIL_TEXTLINE;
    const double w = rgb.width();
    const double h = rgb.height();
    if (it && !it->Empty(level)) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(level));
            if (!text) continue;
            QString line = QString::fromUtf8(text.get());
            while (line.endsWith(QLatin1Char('\n')))
                line.chop(1);
            if (line.isEmpty()) continue;
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!it->BoundingBox(level, &x1, &y1, &x2, &y2)) continue;
            out.append({line, QRectF(x1 / w, 1 - y2 / h, (x2 - x1) / w, (y2 - y1) / h)});
        } while (it->Next(level));
    }
    e.api.Clear();
    return out;
}

} // namespace vl
