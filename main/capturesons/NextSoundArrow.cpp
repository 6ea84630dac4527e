/*
 * Remembers where an instrument window's next-sound arrow lies, learns that place from one click,
 * and picks the loaded sound's name out of recognised lines. Lookups and changes both start by
 * reading the JSON file again through lire(), and a change writes the whole table back through
 * ecrire(), so no copy stays in memory between calls. Keys pass through cle() on storing, reading
 * and removing, which makes the three agree. Stored positions grow downwards from the window's
 * top, while line boxes are measured from the bottom; candidat() converts between them.
 */
#include "NextSoundArrow.h"

#include "CaptureSons.h"
#include "core/Blanks.h"
#include "core/Clock.h"
#include "core/JsonFile.h"
#include "core/Trace.h"
#include "input/GlobalMonitor.h"
#include "input/Input.h"
#include "logic/KontaktLecture.h"
#include "logic/PluginOpener.h"
#include "recognition/Amelioration.h"
#include "recognition/Analyser.h"
#include "recognition/LineTerms.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace vl::NextSoundArrow {

namespace {

struct Table {
    QMap<QString, QList<double>> entries;
    // The file exists but did not decode as a table.
    bool damaged = false;
};

// A missing file returns before the flag is raised, so a first run starts with an empty, undamaged
// table. After that the flag stays up unless decodeArrows() accepts the whole document, so a read
// error and a wrong shape end alike: no entries, damaged.
Table lire() {
    Table table;
    const JsonLoad load = readJsonFile(fichier());
    if (load.status == JsonLoad::Missing) return table;
    table.damaged = true;
    if (!load.ok()) return table;
    if (auto entries = decodeArrows(load.document)) table = {std::move(*entries), false};
    return table;
}

// When the damaged file cannot be moved aside, the write is given up: the old file stays and the
// change is lost.
void ecrire(const Table& table) {
    // A file that did not decode is kept, not written over.
    if (table.damaged && QFileInfo::exists(fichier()) && keepAside(fichier()).isEmpty()) return;
    QJsonObject object;
    for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
        QJsonArray numbers;
        for (double n : it.value())
            numbers.append(n);
        object.insert(it.key(), numbers);
    }
    writeJsonFile(fichier(), object);
}

// Removes the monitor when the wait ends, also when its task is dropped.
class MonitorGuard {
public:
    explicit MonitorGuard(int id) : m_id(id) {}
    ~MonitorGuard() {
        if (m_id) GlobalMonitor::remove(m_id);
    }
    // A copy would remove the same monitor a second time.
    MonitorGuard(const MonitorGuard&) = delete;
    MonitorGuard& operator=(const MonitorGuard&) = delete;

private:
    int m_id;
};

// The screen rectangle's own rule: the left and top edges are inside, the right and bottom not.
bool inside(const QRectF& frame, QPointF p) {
    return p.x() >= frame.left() && p.x() < frame.right() && p.y() >= frame.top() && p.y() < frame.bottom();
}

} // namespace

QString fichier() {
    return QDir(Amelioration::dossier()).filePath(QStringLiteral("fleches.json"));
}

// One wrong value rejects the whole document instead of dropping its entry, so lire() can mark the
// file damaged. The count of numbers is not checked here; fleche() does that.
std::optional<QMap<QString, QList<double>>> decodeArrows(const QJsonDocument& document) {
    if (!document.isObject()) return std::nullopt;
    QMap<QString, QList<double>> entries;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it->isArray()) return std::nullopt;
        QList<double> numbers;
        for (const QJsonValue& v : it->toArray()) {
            if (!v.isDouble()) return std::nullopt;
            numbers.append(v.toDouble());
        }
        entries.insert(it.key(), numbers);
    }
    return entries;
}

QString cle(const QString& instrument) {
    return trimSpacesAndTabs(instrument.toLower());
}

QMap<QString, QList<double>> fleches() {
    return lire().entries;
}

std::optional<QPointF> fleche(const QString& instrument) {
    const QList<double> numbers = lire().entries.value(cle(instrument));
    if (numbers.size() != 2) return std::nullopt;
    return QPointF(numbers[0], numbers[1]);
}

void retenirFleche(const QString& instrument, QPointF position) {
    Table table = lire();
    table.entries.insert(cle(instrument), {position.x(), position.y()});
    QDir().mkpath(Amelioration::dossier());
    ecrire(table);
}

void oublierFleche(const QString& instrument) {
    Table table = lire();
    table.entries.remove(cle(instrument));
    if (!QFileInfo::exists(Amelioration::dossier())) return;
    ecrire(table);
}

Task<std::optional<QPointF>> attendreClic(ax::Element window) {
    const QRectF frame = PluginOpener::frame(window);
    // Shared with the monitor's callback, which writes through its own copy of the pointer. A
    // second press before the next look replaces the first.
    auto box = std::make_shared<std::optional<QPointF>>();
    const MonitorGuard guard(GlobalMonitor::addLeftPress([frame, box](QPointF p) {
        if (inside(frame, p)) *box = p;
    }));
    Clock& clock = Clock::current();
    const double deadline = clock.now() + 60;
    const CaptureSons& c = CaptureSons::current();
    while (!*box && clock.now() < deadline && !c.arret)
        co_await sleep(0.1);
    // The size test also keeps the division below from dividing by zero. With a frame starting at
    // x 200 and 800 wide, a press at x 600 gives 0.5.
    if (!*box || frame.width() <= 0 || frame.height() <= 0) co_return std::nullopt;
    const QPointF p = **box;
    co_return QPointF((p.x() - frame.left()) / frame.width(), (p.y() - frame.top()) / frame.height());
}

bool candidat(const KontaktLecture::Ligne& line, QPointF arrow) {
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2}"));
    static const QRegularExpression excluded(QStringLiteral("(?i)^\\W*(no snapshot|snapshot)|%\\s*$"));
    const QRectF& b = line.box;
    // For an arrow at 0.10, a line centred at 0.89 from the bottom gives 1 - 0.89 - 0.10 = 0.01
    // and is on the row; one at 0.93 is 0.03 off and is not.
    return std::abs(1 - b.center().y() - arrow.y()) < 0.02 && b.right() < arrow.x() && b.left() > 0.15 &&
           line.text.contains(letters) && !line.text.contains(excluded);
}

std::optional<QString> lireSuivant(const QList<KontaktLecture::Ligne>& lines, const QString& lecteur,
                                   QPointF arrow) {
    const std::optional<QString> nom = KontaktLecture::analyser(lines, lecteur);
    if (!lecteur.toLower().startsWith(QLatin1String("kontakt"))) return nom;
    const QString origine = KontaktLecture::origine();
    if (nom && origine != QLatin1String("liste")) return nom;
    const KontaktLecture::Ligne* best = nullptr;
    // The strict comparison keeps the earlier of two equally long lines.
    for (const KontaktLecture::Ligne& line : lines)
        if (candidat(line, arrow) && (!best || line.text.size() > best->text.size())) best = &line;
    if (!best) return nom;
    // "12. Warm Pad…" becomes "Warm Pad"; "808 Kit" keeps its number, as no dot or bracket follows
    // it.
    static const QRegularExpression numbering(QStringLiteral("^\\d{1,3}[.)]\\s*"));
    static const QRegularExpression ellipsis(QStringLiteral("\\s*(…|\\.\\.\\.)$"));
    QString texte = KontaktLecture::nettoyer(best->text);
    texte.remove(numbering);
    texte.remove(ellipsis);
    // A single remaining character is too little for a name, so the general reading is returned,
    // even when it is empty.
    if (texte.size() <= 1) return nom;
    QString ligne =
        QStringLiteral("capture : nom lu sur la rangée de la flèche : « ") + texte + QStringLiteral(" »");
    if (nom)
        ligne +=
            QStringLiteral(" (au lieu de « ") + *nom + QStringLiteral(" », ") + origine + QStringLiteral(")");
    writeTrace(lcReportLog(), ligne);
    return texte;
}

void toucheMod(std::uint16_t code, std::uint64_t flags) {
    Input& input = Input::current();
    input.postKey(code, true, flags);
    input.postKey(code, false, flags);
}

} // namespace vl::NextSoundArrow
