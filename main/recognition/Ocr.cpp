/*
 * Finds the on-screen window that matches a title, captures it and turns the picture into text
 * lines with the grey beside each. ocr lists the process's windows, asks Accessibility for the
 * frame of the titled one and lets pickWindow choose; with no match it captures the part of a
 * display under that frame instead. Either picture goes to lire on the recognition thread while
 * the coroutine waits. The window search, the capture and the report lines stay on the calling
 * thread.
 */
#include "Ocr.h"

#include "Luminance.h"

#include "core/OffMain.h"
#include "core/Trace.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "rack/PluginPlacement.h"
#include "vision/TextRecognition.h"
#include "workspace/RunningApplication.h"

#include <QCoreApplication>

#include <cmath>
#include <future>
#include <memory>
#include <system_error>

namespace vl::KontaktLecture {

namespace {

QString frameText(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(QString::number(r.x(), 'f', 1), QString::number(r.y(), 'f', 1),
             QString::number(r.width(), 'f', 1), QString::number(r.height(), 'f', 1));
}

// Doubled before the cut to whole pixels, so a width of 400.5 points gives 801, not 800.
QSize twice(const QRectF& r) {
    return QSize(int(r.width() * 2), int(r.height() * 2));
}

// Recognises `image` on the recognition thread; the clock waits for its hand-over.
Task<QList<Ligne>> recognise(QImage image) {
    // Temporaries inside a co_await expression are not safe with GCC 12: the work is named first.
    std::function<QList<Ligne>()> work = [image = std::move(image)] { return lire(image); };
    return offMain<QList<Ligne>>(std::move(work), TextRecognition::runInBackground);
}

} // namespace

QList<ShareableWindow> candidats(const ShareableContent& content, std::int32_t pid) {
    QList<ShareableWindow> out;
    for (const ShareableWindow& w : content.windows)
        if (w.pid == pid && w.frame.width() > 200) out.append(w);
    return out;
}

std::optional<qsizetype> pickWindow(const QList<ShareableWindow>& candidates, const QString& titre,
                                    const std::optional<QRectF>& reference) {
    // An untitled window never matches here: an empty optional differs from any text, even an
    // empty one.
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (candidates[i].title == titre) return i;
    if (!reference || candidates.isEmpty()) return std::nullopt;
    const QRectF& ref = *reference;
    qsizetype nearest = -1;
    double best = 0;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QRectF& f = candidates[i].frame;
        // Width counts in this ranking but not in the 40-point test below. With a reference at
        // (100, 100) and 800 wide, a window at (110, 105) of the same width scores 15 and beats
        // one at (100, 100) that is 900 wide and scores 100.
        const double d =
            std::abs(f.x() - ref.x()) + std::abs(f.y() - ref.y()) + std::abs(f.width() - ref.width());
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    const QRectF& n = candidates[nearest].frame;
    if (std::abs(n.x() - ref.x()) + std::abs(n.y() - ref.y()) < 40) return nearest;
    // Reached when the nearest window is 40 points or more away, x and y offsets added: size alone
    // then decides, and a window without a title may be taken.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const ShareableWindow& c = candidates[i];
        if (std::abs(c.frame.width() - ref.width()) < 12 && std::abs(c.frame.height() - ref.height()) < 12 &&
            !(c.title && c.title->contains(QLatin1String(".logicx"))))
            return i;
    }
    return std::nullopt;
}

QList<Ligne> lire(const QImage& image) {
    // The grey copy, about a tenth of a recognition, is made on a thread of its own beside it.
    std::future<std::optional<Luminance>> grey;
    // std::async throws when no thread can be started; grey then stays invalid and the copy is
    // made on this thread after the recognition.
    try {
        grey = std::async(std::launch::async, [image] { return Luminance::from(image); });
    } catch (const std::system_error&) {
    }
    const QList<TextObservation> observations = TextRecognition::current().recognize(image);
    const std::optional<Luminance> luminance = grey.valid() ? grey.get() : Luminance::from(image);
    QList<Ligne> out;
    out.reserve(observations.size());
    // -1 stands both for a missing grey copy and for a strip outside the picture; the two cannot
    // be told apart in the result.
    for (const TextObservation& o : observations)
        out.append({o.text, o.box, luminance ? luminance->aGauche(o.box) : -1});
    return out;
}

Task<QList<Ligne>> ocr(QString titre, std::int32_t pid) {
    WindowCapture& capture = WindowCapture::current();
    const std::optional<ShareableContent> content = capture.shareableContent();
    if (!content) {
        writeTrace(lcReportLog(),
                   QStringLiteral("capture refusée (autorisation « Enregistrement de l’écran » ?)"));
        co_return QList<Ligne>{};
    }
    const QList<ShareableWindow> candidates = candidats(*content, pid);

    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(1.0f);
    // Stays empty when no Accessibility window has this title; only an exact title can then match,
    // and the display capture below is ruled out.
    std::optional<QRectF> reference;
    for (const ax::Element& w : PluginOpener::windows(app))
        if (LogicAX::title(w) == titre) {
            reference = PluginOpener::frame(w);
            break;
        }

    if (const auto chosen = pickWindow(candidates, titre, reference)) {
        const ShareableWindow& w = candidates[*chosen];
        const std::optional<QImage> image = capture.captureWindow(w.id, twice(w.frame));
        // A failed capture of the chosen window ends the read; the display route serves only when
        // no window was chosen.
        if (!image) co_return QList<Ligne>{};
        QList<Ligne> lines = co_await recognise(*image);
        co_return lines;
    }

    writeTrace(lcReportLog(),
               QStringLiteral("« %1 » : fenêtre introuvable à l’écran (%2 fenêtres de Logic, AX %3)")
                   .arg(titre)
                   .arg(candidates.size())
                   .arg(reference ? frameText(*reference) : QStringLiteral("absente")));
    for (const ShareableWindow& c : candidates)
        writeTrace(lcReportLog(), QStringLiteral("    fenêtre Logic à l’écran : « %1 » %2")
                                      .arg(c.title.value_or(QString()), frameText(c.frame)));
    if (!reference) co_return QList<Ligne>{};
    // The first display that touches the frame is used, so of a window lying across two displays
    // only one part is read.
    const auto display =
        std::find_if(content->displays.begin(), content->displays.end(),
                     [&](const ShareableDisplay& d) { return d.frame.intersects(*reference); });
    if (display == content->displays.end()) co_return QList<Ligne>{};
    const QRectF zone = reference->intersected(display->frame);
    // The zone is counted from the display's own corner: on a display starting at x 1440, a zone
    // at 1500 starts at 60.
    const QRectF source = zone.translated(-display->frame.topLeft());
    const std::optional<QImage> image = capture.captureDisplay(
        display->id, source, twice(zone), std::int32_t(QCoreApplication::applicationPid()));
    if (!image) {
        writeTrace(lcReportLog(), QStringLiteral("« %1 » : capture de la zone refusée").arg(titre));
        co_return QList<Ligne>{};
    }
    writeTrace(lcReportLog(),
               QStringLiteral("« %1 » : lu par la zone de l’écran %2").arg(titre, frameText(zone)));
    QList<Ligne> lines = co_await recognise(*image);
    co_return lines;
}

} // namespace vl::KontaktLecture
