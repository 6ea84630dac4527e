#include "PatchTrackMaker.h"

#include "LogicAX.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "input/Input.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace vl {

namespace {

// The zones of Logic's main window that a read of that window does not descend into (the tracks'
// contents, the mixer and the editors), as the delay engine lists them.
const QStringList& zonesIgnorees() {
    static const QStringList words{QStringLiteral("pistes contenus"),
                                   QStringLiteral("tracks contents"),
                                   QStringLiteral("contenido de pistas"),
                                   QStringLiteral("contenidos de pistas"),
                                   QStringLiteral("table de mixage"),
                                   QStringLiteral("mixer"),
                                   QStringLiteral("mezclador"),
                                   QStringLiteral("piano roll"),
                                   QStringLiteral("editeur de partition"),
                                   QStringLiteral("score editor"),
                                   QStringLiteral("step sequencer")};
    return words;
}

// Seconds as the step log writes them: at least one decimal ("1.5", "4.0", "12.0").
QString secondes(double s) {
    if (s == double(qint64(s))) return QString::number(s, 'f', 1);
    return QString::number(s, 'g', QLocale::FloatingPointShortest);
}

} // namespace

PatchTrackMaker::PatchTrackMaker() : m_t0(vl::now()) {}

QStringList& PatchTrackMaker::precedents() {
    static QStringList logs;
    return logs;
}

QString PatchTrackMaker::reportDir() {
    const Folders& folders = Folders::current();
    const QString developer = folders.developer();
    if (QFileInfo(developer).isDir()) return developer;
    const QString data = folders.appData();
    ensureFolder(data);
    return data;
}

const QStringList& PatchTrackMaker::sansEntetes() {
    static const QStringList words = zonesIgnorees() + QStringList{QStringLiteral("bibliotheque"),
                                                                   QStringLiteral("library"),
                                                                   QStringLiteral("biblioteca"),
                                                                   QStringLiteral("navigateur"),
                                                                   QStringLiteral("browser"),
                                                                   QStringLiteral("explorador"),
                                                                   QStringLiteral("smart controls"),
                                                                   QStringLiteral("commandes intelligentes"),
                                                                   QStringLiteral("controles inteligentes"),
                                                                   QStringLiteral("inspecteur"),
                                                                   QStringLiteral("inspector")};
    return words;
}

// ---- Step log -------------------------------------------------------------------------------

void PatchTrackMaker::trace(const QString& line) {
    m_steps.append(QString::asprintf("%6.1f s  ", vl::now() - m_t0) + line);
    QStringList pieces = precedents();
    pieces.append(m_steps.join(QLatin1Char('\n')));
    QSaveFile file(QDir(reportDir()).filePath(QStringLiteral("diagnostic-patch-etapes.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(pieces.join(QStringLiteral("\n\n")).toUtf8());
    file.commit();
}

// ---- Element helpers ------------------------------------------------------------------------

ax::Value PatchTrackMaker::lire(const ax::Element& el, const QString& attribute) {
    ax::Value value;
    if (el.copyAttributeValue(attribute, value) != ax::Error::success) return {};
    return value;
}

QString PatchTrackMaker::cle(const QString& text) {
    QString key = text;
    key.remove(QStringLiteral("…"));
    key.remove(QStringLiteral("..."));
    key.replace(QChar(0x2019), QLatin1Char('\''));
    key.replace(QChar(0x00A0), QLatin1Char(' '));
    return key.trimmed().toLower();
}

std::optional<QRectF> PatchTrackMaker::frame(const ax::Element& el) const {
    const auto position = lire(el, QStringLiteral("AXPosition")).toPoint();
    if (!position) return std::nullopt;
    const auto size = lire(el, QStringLiteral("AXSize")).toSize();
    if (!size) return std::nullopt;
    return QRectF(*position, *size);
}

Task<void> PatchTrackMaker::pause(double seconds) {
    co_await vl::sleep(std::max(0.0, seconds));
}

QList<ax::Element> PatchTrackMaker::kids(const ax::Element& el) const {
    return lire(el, QStringLiteral("AXChildren")).toElements().value_or(QList<ax::Element>());
}

QString PatchTrackMaker::str(const ax::Element& el, const QString& attribute) const {
    return lire(el, attribute).toString().value_or(QString());
}

void PatchTrackMaker::click(QPointF point) {
    Input::current().click(point);
}

std::optional<bool> PatchTrackMaker::etatTriangle(const ax::Element& el) const {
    const ax::Value value = lire(el, QStringLiteral("AXValue"));
    if (auto n = value.toNumber()) return qint64(*n) != 0;
    if (auto b = value.toBool()) return *b;
    const ax::Value expanded = lire(el, QStringLiteral("AXExpanded"));
    if (auto b = expanded.toBool()) return *b;
    if (auto n = expanded.toNumber()) return *n != 0;
    return std::nullopt;
}

QList<ax::Element> PatchTrackMaker::all(const ax::Element& root, int limit, double seconds,
                                        const QStringList& skip,
                                        const std::function<bool(const ax::Element&)>& match) {
    std::vector<ax::Element> stack{root};
    QList<ax::Element> found;
    int examined = 0;
    const double start = vl::now();
    while (!stack.empty()) {
        const ax::Element el = std::move(stack.back());
        stack.pop_back();
        if (examined == limit) break;
        ++examined;
        if (examined % 200 == 0 && vl::now() - start > seconds) {
            trace(QStringLiteral("parcours arrêté après %1 éléments (%2 s)")
                      .arg(examined)
                      .arg(secondes(seconds)));
            break;
        }
        if (match(el)) found.append(el);
        if (!(el == root) && !skip.isEmpty()) {
            QString label = str(el, QStringLiteral("AXTitle"));
            if (label.isEmpty()) label = str(el, QStringLiteral("AXDescription"));
            const QString folded = LogicAX::fold(label);
            if (!folded.isEmpty() &&
                std::any_of(skip.begin(), skip.end(), [&](const QString& w) { return folded.contains(w); }))
                continue;
        }
        const QList<ax::Element> children = kids(el);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.push_back(*it);
    }
    return found;
}

bool PatchTrackMaker::ouvrirApp(bool avecDelai) {
    const auto logic = LogicAX::app();
    if (!logic) return false;
    m_app = ax::Element::application(logic->processIdentifier());
    if (avecDelai) m_app.setMessagingTimeout(1.5f);
    return true;
}

void PatchTrackMaker::activerLogic() {
    if (const auto logic = LogicAX::app()) logic->activate();
}

} // namespace vl
