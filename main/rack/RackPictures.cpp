/*
 * Keeps the pictures shown for plug-ins and takes new ones from Logic's plug-in windows. Lookups
 * are served from m_thumbs, while the folder set by loadThumbs() keeps the pictures between runs,
 * so loading has to come before any write. For a new picture, recapture() presses the slot in
 * Logic, captureNewWindow() picks the window that appeared and repeats snapshot() until
 * looksBlank() lets a result through, and setThumb() stores it in memory and on disk. The waits
 * suspend the task while Logic opens and draws the window, and capture failures are told to
 * vlog().
 */
#include "Rack.h"

#include "PluginPlacement.h"

#include "ax/Attributes.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "windowpictures/WindowCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <queue>

namespace vl {

namespace {
using namespace vl::ax::attr;

// Upper limit in pixels: snapshot() shrinks wider windows to it and leaves narrower ones at one
// pixel per point.
constexpr double maxPixelsWide = 460;
constexpr int blankSide = 24;

QString rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A captured image with its point size.
QImage withPoints(QImage image, QSizeF points) {
    // The ratio makes the image measure its size in points: 460 pixels for a window 920 points
    // wide give 0.5. The test avoids a division by zero.
    if (points.width() > 0) image.setDevicePixelRatio(image.width() / points.width());
    return image;
}

bool contains(const QList<ax::Element>& list, const ax::Element& element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

// Does nothing when the window offers no close button.
void pressClose(const ax::Element& window) {
    const ax::Element close = LogicAX::el(LogicAX::attr(window, kCloseButton));
    if (close) close.performAction(ax::action::kPress);
}
} // namespace

// ---- Store ----

void Rack::loadThumbs(const QString& defaults) {
    m_thumbDir = QDir(Folders::current().appData()).filePath(QStringLiteral("vignettes"));
    ensureFolder(m_thumbDir);
    m_thumbs.clear();
    const QDir dir(m_thumbDir);
    // Hidden files are listed too, so that a picture whose key starts with a dot is still found.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.suffix() != QStringLiteral("png")) continue;
        QImage image;
        // completeBaseName() drops only the last suffix: “a.b.png” gives the key “a.b”, the
        // reverse of what thumbPath() builds.
        if (image.load(entry.filePath())) m_thumbs.insert(entry.completeBaseName(), image);
    }
    // The defaults come second and only fill gaps: a key already loaded from the rack's own folder
    // is skipped.
    if (!defaults.isEmpty())
        for (const QFileInfo& entry : QDir(defaults).entryInfoList(QDir::Files)) {
            const QString suffix = entry.suffix();
            if (suffix != QStringLiteral("png") && suffix != QStringLiteral("jpg")) continue;
            if (m_thumbs.contains(entry.completeBaseName())) continue;
            QImage image;
            if (image.load(entry.filePath())) m_thumbs.insert(entry.completeBaseName(), image);
        }
    emit thumbsChanged();
}

std::optional<QImage> Rack::image(const RackSlot& slot) const {
    // A picture made for this slot on this track comes before the one shared by all slots of the
    // same plug-in name.
    auto it = m_thumbs.constFind(trackKey(m_trackName, slot.id));
    if (it == m_thumbs.constEnd()) it = m_thumbs.constFind(key(slot.name));
    if (it == m_thumbs.constEnd()) return std::nullopt;
    return *it;
}

QString Rack::thumbPath(const QString& pictureKey) const {
    // Keys hold no "/", so the file stays in the folder whatever the name.
    return QDir(m_thumbDir).filePath(pictureKey + QStringLiteral(".png"));
}

// Changes memory only; a caller that wants the picture to last must also call writeThumb().
void Rack::storeThumb(const QString& pictureKey, const QImage& picture) {
    m_thumbs.insert(pictureKey, picture);
    emit thumbsChanged();
}

void Rack::writeThumb(const QString& pictureKey) const {
    const auto it = m_thumbs.constFind(pictureKey);
    // With an empty folder, thumbPath() would give a path relative to the current directory.
    if (it == m_thumbs.constEnd() || it->isNull() || m_thumbDir.isEmpty()) return;
    // The ratio is reset on a copy, so the picture in m_thumbs keeps its size in points.
    QImage plain = *it;
    plain.setDevicePixelRatio(1);
    plain.save(thumbPath(pictureKey), "PNG");
}

void Rack::setThumb(const QImage& picture, const QString& plugin) {
    const QString k = key(plugin);
    // The order matters: writeThumb() takes the picture from m_thumbs, not from an argument.
    storeThumb(k, picture);
    writeThumb(k);
}

// A default picture under the same key comes back at the next loadThumbs(), since nothing in the
// rack's own folder hides it any more.
void Rack::removeThumb(const QString& plugin) {
    const QString k = key(plugin);
    if (m_thumbs.remove(k)) emit thumbsChanged();
    QFile::remove(thumbPath(k));
}

void Rack::deleteThumb(const RackSlot& slot) {
    bool changed = false;
    // Both keys have to go: with the track's picture alone removed, image() would fall back to the
    // plug-in's. The signal is sent once, after both.
    for (const QString& k : {trackKey(m_trackName, slot.id), key(slot.name)}) {
        if (m_thumbs.remove(k)) changed = true;
        QFile::remove(thumbPath(k));
    }
    if (changed) emit thumbsChanged();
}

// ---- Taking a picture ----

double Rack::hauteurEntete(const ax::Element& window, const QRectF& fenetre) {
    static const QStringList controls{ax::role::kButton,
                                      ax::role::kPopUpButton,
                                      ax::role::kCheckBox,
                                      ax::role::kMenuButton,
                                      ax::role::kComboBox,
                                      ax::role::kRadioButton,
                                      QStringLiteral("AXSegmentedControl")};
    // Finds how tall the window's header is by walking its elements breadth first and noting the
    // lowest edge of the small controls near the top. Breadth first reaches the header's controls
    // before deeply nested content uses up the 400 visits.
    std::queue<std::pair<ax::Element, int>> queue;
    queue.emplace(window, 0);
    double bottom = 0;
    int visited = 0;
    while (!queue.empty() && visited < 400) {
        const auto [element, depth] = queue.front();
        queue.pop();
        ++visited;
        for (const ax::Element& child : LogicAX::kids(element)) {
            const QRectF f = PluginOpener::frame(child);
            // Distances are taken from the window's top edge. Whatever starts 140 points or more
            // below it belongs to no header, so its children are skipped as well.
            if (f.height() <= 0 || f.top() - fenetre.top() >= 140) continue;
            // The height limit keeps out large controls that belong to the plug-in's own drawing.
            if (f.height() < 60 && controls.contains(LogicAX::role(child)))
                bottom = std::max(bottom, f.bottom() - fenetre.top());
            // Elements nearly as tall as the window are not entered, and children are examined
            // down to four levels below it.
            if (depth <= 2 && f.height() < fenetre.height() - 20) queue.emplace(child, depth + 1);
        }
    }
    // A control ending 52 points down gives 55, with 3 points of margin. The cap of 160 keeps the
    // cut moderate, and 48 stands in when no control ends more than 20 points down.
    return bottom > 20 ? std::min(bottom + 3, 160.0) : 48;
}

// Judges by contrast: the picture is reduced to 24 × 24 and the standard deviation of its luma
// compared with 6. Half the points at 100 and half at 110 deviate by 5, which is blank; 100 and
// 120 deviate by 10, which is not. A null picture is not called blank, so callers must test for it
// themselves.
bool Rack::looksBlank(const QImage& picture) {
    if (picture.isNull()) return false;
    QImage small = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                       .scaled(blankSide, blankSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull()) return false;
    double sum = 0, squares = 0;
    const int n = blankSide * blankSide;
    QList<double> lumas;
    lumas.reserve(n);
    for (int y = 0; y < blankSide; ++y)
        for (int x = 0; x < blankSide; ++x) {
            const QRgb p = small.pixel(x, y);
            const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            lumas.append(l);
            sum += l;
        }
    const double mean = sum / n;
    for (double l : lumas)
        squares += (l - mean) * (l - mean);
    return std::sqrt(squares / n) < 6;
}

Task<std::optional<QImage>> Rack::snapshot(ax::Element window, ax::Pid pid) {
    const QRectF wanted = PluginOpener::frame(window);
    WindowCapture& capture = WindowCapture::current();
    const std::optional<ShareableContent> content = capture.shareableContent();
    if (!content) {
        vlog(QStringLiteral("→ macOS refuse la capture (autorisation « Enregistrement de l'écran » ?) : ") +
             capture.errorText());
        co_return std::nullopt;
    }
    const ShareableWindow* found = nullptr;
    QStringList frames;
    for (const ShareableWindow& w : content->windows) {
        if (w.pid != pid) continue;
        frames.append(rectText(w.frame));
        // The accessibility element carries no capture identifier here, so the window is matched
        // by process and by position and width, within 4 points. The first match is kept; the loop
        // goes on only to list the frames for the log.
        if (!found && std::abs(w.frame.left() - wanted.left()) < 4 &&
            std::abs(w.frame.top() - wanted.top()) < 4 && std::abs(w.frame.width() - wanted.width()) < 4)
            found = &w;
    }
    if (!found) {
        vlog(QStringLiteral("→ fenêtre du plugin introuvable (fermée ?). Cherchée : ") + rectText(wanted) +
             QStringLiteral(" ; fenêtres de Logic : ") + frames.join(QStringLiteral(" | ")));
        co_return std::nullopt;
    }
    const QRectF frame = found->frame;
    // Only windows taller than 200 points lose their header. As the cut is at most 160, more than
    // 40 points remain.
    const double cut = frame.height() > 200 ? hauteurEntete(window, wanted) : 0;
    // A window 920 × 640 with a cut of 40 is scaled by 0.5 to 460 × 300 pixels. Each side is held
    // to at least one pixel.
    const double scale = frame.width() >= 1 ? std::min(maxPixelsWide / frame.width(), 1.0) : 1.0;
    const QSize pixels(std::max(1, int(frame.width() * scale)),
                       std::max(1, int((frame.height() - cut) * scale)));
    const QSizeF points(frame.width(), frame.height() - cut);
    if (auto image = capture.captureWindowRegion(found->id,
                                                 QRectF(0, cut, frame.width(), frame.height() - cut), pixels))
        co_return withPoints(*image, points);
    vlog(QStringLiteral("→ capture de la fenêtre refusée (") + capture.errorText() +
         QStringLiteral("), fenêtre ") + QString::number(qint64(frame.width())) + QStringLiteral("×") +
         QString::number(qint64(frame.height())) + QStringLiteral(" : essai par l'écran"));
    // Second way, through the display: the first one that the window overlaps is used.
    const auto display = std::find_if(content->displays.begin(), content->displays.end(),
                                      [&](const ShareableDisplay& d) { return d.frame.intersects(frame); });
    if (display == content->displays.end()) {
        vlog(QStringLiteral("→ écran de la fenêtre introuvable"));
        co_return std::nullopt;
    }
    // The display capture takes coordinates from that display's corner: a window at (2000, 100) on
    // a display starting at (1920, 0) becomes (80, 100). A cut of 40 then moves the top to 140 and
    // leaves the bottom in place.
    const QRectF source = frame.translated(-display->frame.topLeft()).adjusted(0, cut, 0, 0);
    if (auto image = capture.captureDisplayWindow(display->id, found->id, source, pixels)) {
        vlog(QStringLiteral("→ capture par l'écran réussie"));
        co_return withPoints(*image, points);
    }
    vlog(QStringLiteral("→ échec de la capture par l'écran aussi : ") + capture.errorText());
    co_return std::nullopt;
}

Task<bool> Rack::captureNewWindow(ax::Element app, ax::Pid pid, QList<ax::Element> before, QString plugin,
                                  bool close, double settle) {
    QList<ax::Element> fresh;
    // The plug-in's window is recognised as one absent from the list taken before the press; when
    // several are new, the first is used.
    for (const ax::Element& w : PluginOpener::windows(app))
        if (!contains(before, w)) fresh.append(w);
    if (fresh.isEmpty()) {
        vlog(QStringLiteral("Vignette de « ") + plugin +
             QStringLiteral(" » : aucune fenêtre de plugin ouverte"));
        co_return false;
    }
    const ax::Element window = fresh.first();
    // The caller's delay is capped at 0.8 seconds, because the attempts below already wait for a
    // slow interface.
    co_await sleep(std::min(settle, 0.8));
    std::optional<QImage> kept;
    bool stored = false;
    for (int attempt = 1; attempt <= 12; ++attempt) {
        std::optional<QImage> picture = co_await snapshot(window, pid);
        if (picture && !looksBlank(*picture)) {
            vlog(QStringLiteral("« ") + plugin + QStringLiteral(" » : interface dessinée (essai ") +
                 QString::number(attempt) + QLatin1Char(')'));
            kept = std::move(picture);
            stored = true;
            break;
        }
        // The latest blank picture is kept as a last resort, for a plug-in that really draws an
        // almost plain interface.
        if (picture) kept = std::move(picture);
        co_await sleep(0.6);
    }
    // A blank picture never replaces one the plug-in already has.
    if (kept && (stored || !m_thumbs.contains(key(plugin)))) {
        setThumb(*kept, plugin);
        vlog(QStringLiteral("✓ Vignette de « ") + plugin +
             QStringLiteral(" » capturée depuis la bibliothèque"));
        stored = true;
    }
    // Closing waits until the attempts are over, since snapshot() needs the window on screen.
    if (close) pressClose(window);
    co_return stored;
}

Task<QString> Rack::recapture(QString plugin) {
    const auto logic = LogicAX::app();
    if (!logic) co_return QStringLiteral("Logic is not open.");
    const ax::Pid pid = logic->processIdentifier();
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(0.5f);
    const QString notHere =
        QStringLiteral("“") + plugin +
        QStringLiteral("” is not on the selected track: click its thumbnail to insert it, the "
                       "capture will happen automatically.");
    const ax::Element area = findArea(app);
    // The local variable hides the method of the same name, hence this->.
    const ax::Element strip = area ? this->strip(app, area) : ax::Element();
    if (!strip) co_return notHere;
    const QString wanted = LogicAX::fold(plugin);
    std::optional<StripSlot> slot;
    for (const StripSlot& s : PluginOpener::stripSlots(strip).second)
        if (LogicAX::fold(s.name) == wanted) {
            slot = s;
            break;
        }
    if (!slot) co_return notHere;
    QList<ax::Element> before = PluginOpener::windows(app);
    slot->open.performAction(ax::action::kPress);
    co_await sleep(0.4);
    const QList<ax::Element> now = PluginOpener::windows(app);
    bool stored = false;
    // The press toggles the window. Fewer windows than before means that it was already open and
    // has just been closed, so a second press brings it back.
    if (now.size() < before.size()) {
        vlog(QStringLiteral("« ") + plugin +
             QStringLiteral(" » était déjà ouvert : réouverture pour la capture"));
        slot->open.performAction(ax::action::kPress);
        co_await sleep(0.4);
        // Only windows that survived the first press count as old. The reopened one is then new
        // even if it compares equal to its former element, and it is left open as the user had it.
        QList<ax::Element> still;
        for (const ax::Element& w : before)
            if (contains(now, w)) still.append(w);
        stored = co_await captureNewWindow(app, pid, still, plugin, false);
    } else {
        stored = co_await captureNewWindow(app, pid, before, plugin, true);
    }
    if (stored) co_return QStringLiteral("✓ Vignette de « ") + plugin + QStringLiteral(" » capturée.");
    co_return QStringLiteral("Capture impossible : regarde diagnostic-vignettes.txt.");
}

namespace {

// The rack's developer log.
const QString kPicturesLog = QStringLiteral("diagnostic-vignettes.txt");

VL_TRACE_CATEGORY(lcPicturesLog, "vl.rack.pictures", developerLog(kPicturesLog))

} // namespace

// With reset, the old log is deleted first, so the line starts a new one.
void Rack::vlog(const QString& line, bool reset) {
    if (reset) {
        const QString folder = Folders::current().developer();
        if (!folder.isEmpty()) QFile::remove(QDir(folder).filePath(kPicturesLog));
    }
    const QString time = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000))
                             .toLocalTime()
                             .toString(QStringLiteral("HH:mm:ss"));
    writeTrace(lcPicturesLog(), time + QStringLiteral("  ") + line);
}

} // namespace vl
