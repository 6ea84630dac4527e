/*
 * Stores lists of user folders as JSON under a settings key and edits them. Each edit loads the
 * whole list, changes it in memory and hands it to save, which sets aside a value it cannot
 * decode, writes the new one and then announces the change. decode and encode define the stored
 * format, while FolderStyle supplies the colours and symbols. No list is kept in memory between
 * calls: the settings are the only shared state. dropped handles drags that carry text from this
 * program.
 */
#include "FolderStore.h"

#include "Library.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/ExactJson.h"
#include "core/Folders.h"
#include "logic/LogicAX.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>

namespace vl {

// The info threshold leaves debug messages off by default.
Q_LOGGING_CATEGORY(lcFolders, "vl.library.folders", QtInfoMsg)

PluginFolder PluginFolder::make(const std::optional<QString>& item) {
    PluginFolder folder;
    // The identifier is random, so two folders made with the same content stay distinct. Its case
    // matters, since identifiers are compared without case folding.
    folder.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    folder.icon = QStringLiteral("folder.fill");
    if (item) folder.plugins.append(*item);
    return folder;
}

namespace FolderStyle {

// Colours are picked by position, so inserting or reordering entries changes the colour that an
// existing index gives. New ones belong at the end, though even that moves indexes that wrap
// around.
const QList<QColor>& colors() {
    static const QList<QColor> list = [] {
        auto rgb = [](double r, double g, double b) {
            return QColor::fromRgbF(float(r), float(g), float(b));
        };
        return QList<QColor>{rgb(0.35, 0.60, 0.98), rgb(0.30, 0.80, 0.45), rgb(0.98, 0.62, 0.25),
                             rgb(0.95, 0.40, 0.35), rgb(0.70, 0.55, 0.95), rgb(0.95, 0.45, 0.75),
                             rgb(0.25, 0.75, 0.85), rgb(0.95, 0.80, 0.30), rgb(0.65, 0.68, 0.72)};
    }();
    return list;
}

QColor color(qint64 index) {
    const qint64 n = colors().size();
    // In C++ % keeps the sign of the left side, hence the second round. With 9 colours, -1 gives
    // -1, then 8, the last colour; 9 gives 0, the first.
    return colors()[((index % n) + n) % n];
}

// decode accepts any icon string, so a stored folder may use a symbol that is not in this list.
const QStringList& icons() {
    static const QStringList list{"folder.fill",
                                  "star.fill",
                                  "heart.fill",
                                  "bolt.fill",
                                  "flame.fill",
                                  "sparkles",
                                  "wand.and.stars",
                                  "moon.stars.fill",
                                  "music.note",
                                  "music.mic",
                                  "pianokeys",
                                  "guitars.fill",
                                  "drum.fill",
                                  "headphones",
                                  "hifispeaker.fill",
                                  "waveform",
                                  "slider.horizontal.3",
                                  "dial.medium.fill",
                                  "gauge.with.needle",
                                  "tuningfork",
                                  "metronome.fill",
                                  "film.fill",
                                  "theatermasks.fill",
                                  "leaf.fill",
                                  "drop.fill",
                                  "snowflake",
                                  "cloud.fill",
                                  "sun.max.fill",
                                  "globe.europe.africa.fill",
                                  "crown.fill",
                                  "flag.fill",
                                  "tag.fill"};
    return list;
}

} // namespace FolderStyle

namespace FolderStore {

namespace {
bool validUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is converted to a QString, so this variable is needed
    // for hasError() to mean anything. Being stateless, it counts a sequence cut off at the end as
    // an error instead of waiting for more bytes.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// An exact comparison: canonical equivalents are equal, case and accents are not folded.
bool sameText(const QString& a, const QString& b) {
    // "é" as one code point equals "e" followed by a combining accent. The plain comparison first
    // spares normalising in the common case.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Index of the first folder with this id, or -1.
qsizetype findFolder(const QList<PluginFolder>& folders, const QString& id) {
    for (qsizetype i = 0; i < folders.size(); ++i)
        if (sameText(folders[i].id, id)) return i;
    return -1;
}

// The stored bytes, when the value is a data value.
std::optional<QByteArray> storedBytes(const QString& key) {
    const QVariant value = Defaults::current().value(key);
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    // Any other type cannot decode; keep its text form aside.
    return value.toString().toUtf8();
}

// Called before a value is overwritten: bytes that decode refuses are copied to a file in the
// application's data folder. Does nothing when no value is stored or when it decodes.
void keepUndecodable(const QString& key) {
    const auto bytes = storedBytes(key);
    if (!bytes || decode(*bytes)) return;
    const QString folder = Folders::current().appData();
    ensureFolder(folder);
    // wallTime is in seconds, Qt's epoch function takes milliseconds.
    const QString stamp = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000))
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.json").arg(key, stamp));
    // The stamp stops at seconds, so a second copy within the same second gets "-2", the next
    // "-3", and no earlier copy is replaced.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.json").arg(key, stamp).arg(n));
    // QSaveFile writes to a temporary file and renames it at commit(), so a partly written copy
    // never appears under this name.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(*bytes);
        if (file.commit()) {
            qCWarning(lcFolders) << "valeur illisible de" << key << "gardée dans" << path;
            return;
        }
    }
    // Reached when opening or committing fails. This is only logged; save still goes on.
    qCWarning(lcFolders) << "valeur illisible de" << key << "non sauvegardée:" << path;
}

void announce(const QString& key) {
    if (key == plugins) {
        // The plug-in folders' views follow the installed library, when there is one.
        if (Library* library = Installed<Library>::find()) library->foldersChanged();
        // Plug-in folders never go through FolderNotices, even when no library is installed.
        return;
    }
    emit FolderNotices::current().storeChanged(key);
}
} // namespace

// All or nothing: one folder with a missing or mistyped member refuses the whole list. That way
// save keeps the original bytes aside instead of silently dropping the folder. Unknown extra
// members are ignored.
std::optional<QList<PluginFolder>> decode(const QByteArray& json) {
    using Type = ExactJson::Value::Type;
    if (!validUtf8(json)) return std::nullopt;
    const auto root = ExactJson::parse(json);
    if (!root || root->type != Type::Array) return std::nullopt;
    QList<PluginFolder> folders;
    for (const ExactJson::Value& element : root->array) {
        if (element.type != Type::Object) return std::nullopt;
        const auto* id = element.member(u"id");
        const auto* name = element.member(u"name");
        const auto* icon = element.member(u"icon");
        const auto* color = element.member(u"color");
        const auto* items = element.member(u"plugins");
        if (!id || id->type != Type::String || !name || name->type != Type::String || !icon ||
            icon->type != Type::String || !color || color->type != Type::Number || !items ||
            items->type != Type::Array)
            return std::nullopt;
        bool integer = false;
        // The number is converted from its text, without passing through a double, so large values
        // stay exact. "-3" is accepted; "1.0" and "1e2" are refused.
        const qint64 colorValue = QString::fromLatin1(color->number).toLongLong(&integer);
        if (!integer) return std::nullopt;
        PluginFolder folder{id->text, name->text, icon->text, colorValue, {}};
        for (const ExactJson::Value& item : items->array) {
            if (item.type != Type::String) return std::nullopt;
            folder.plugins.append(item.text);
        }
        folders.append(std::move(folder));
    }
    return folders;
}

// Writes exactly the members decode requires, in a fixed order and without spaces, so equal lists
// give equal bytes. An empty list gives "[]". A member added here must be read in decode too.
QByteArray encode(const QList<PluginFolder>& folders) {
    QByteArray out("[");
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const PluginFolder& f = folders[i];
        if (i) out.append(',');
        out.append("{\"id\":").append(ExactJson::stringLiteral(f.id));
        out.append(",\"name\":").append(ExactJson::stringLiteral(f.name));
        out.append(",\"icon\":").append(ExactJson::stringLiteral(f.icon));
        out.append(",\"color\":").append(QByteArray::number(f.color));
        out.append(",\"plugins\":[");
        for (qsizetype t = 0; t < f.plugins.size(); ++t) {
            if (t) out.append(',');
            out.append(ExactJson::stringLiteral(f.plugins[t]));
        }
        out.append("]}");
    }
    out.append(']');
    return out;
}

// A missing value and an undecodable one both give an empty list. Loading never alters what is
// stored.
QList<PluginFolder> load(const QString& key) {
    const auto bytes = storedBytes(key);
    if (!bytes) return {};
    return decode(*bytes).value_or(QList<PluginFolder>());
}

void save(const QString& key, const QList<PluginFolder>& folders) {
    // This order is required: the old bytes must be copied before setValue replaces them, and the
    // announcement comes last so that views reloading on it find the new list.
    keepUndecodable(key);
    Defaults::current().setValue(key, encode(folders));
    announce(key);
}

void upsert(const QString& key, const PluginFolder& folder) {
    QList<PluginFolder> folders = load(key);
    const qsizetype at = findFolder(folders, folder.id);
    // A known folder is replaced where it stands, keeping its place; a new one goes to the end.
    if (at >= 0)
        folders[at] = folder;
    else
        folders.append(folder);
    save(key, folders);
}

void remove(const QString& key, const QString& id) {
    QList<PluginFolder> folders = load(key);
    // Removes every folder with this id. The list is saved and announced even when none matched.
    folders.removeIf([&](const PluginFolder& f) { return sameText(f.id, id); });
    save(key, folders);
}

namespace {
// Changes the folder `id` with `change`, which says whether to write.
void changeFolder(const QString& key, const QString& id, const std::function<bool(QStringList&)>& change) {
    QList<PluginFolder> folders = load(key);
    const qsizetype at = findFolder(folders, id);
    // An unknown id writes nothing and announces nothing.
    if (at < 0) return;
    // `change` works on a loaded copy, so returning false simply discards it.
    if (change(folders[at].plugins)) save(key, folders);
}

// Index of the first item equal after folding, or -1. toggle and add use this looser match, while
// move needs the item's own spelling.
qsizetype findFolded(const QStringList& items, const QString& item) {
    const QString folded = LogicAX::fold(item);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (LogicAX::fold(items[i]) == folded) return i;
    return -1;
}
} // namespace

void toggle(const QString& key, const QString& item, const QString& id) {
    changeFolder(key, id, [&](QStringList& items) {
        const qsizetype at = findFolded(items, item);
        if (at >= 0)
            items.removeAt(at);
        else
            items.append(item);
        // Either branch changed the list, so it is always written.
        return true;
    });
}

void add(const QString& key, const QString& item, const QString& id) {
    changeFolder(key, id, [&](QStringList& items) {
        // An item already present, even spelled with another case, keeps its place and spelling,
        // and nothing is saved.
        if (findFolded(items, item) >= 0) return false;
        items.append(item);
        return true;
    });
}

void move(const QString& key, const QString& item, const QString& id, int offset) {
    changeFolder(key, id, [&](QStringList& items) {
        qsizetype from = -1;
        for (qsizetype i = 0; i < items.size() && from < 0; ++i)
            if (sameText(items[i], item)) from = i;
        if (from < 0) return false;
        // In {A, B, C}, moving B by 1 gives {A, C, B}. Moving C by 1 targets index 3, outside the
        // list, so nothing is written: there is no wrap-around.
        const qsizetype to = from + offset;
        if (to < 0 || to >= items.size()) return false;
        items.swapItemsAt(from, to);
        return true;
    });
}

// The result tells whether the drop is taken, not whether it carried anything usable: empty or
// invalid text of the right type returns true without calling `done`.
bool dropped(const QMimeData* data, bool fromThisProgram, const QString& type,
             std::function<void(const QString&)> done) {
    if (!data || !fromThisProgram || !data->hasFormat(type)) return false;
    const QByteArray bytes = data->data(type);
    if (bytes.isEmpty() || !validUtf8(bytes)) return true;
    // Queued, so `done` runs from the event loop after the drop handler has returned. The text is
    // copied into the call because the mime data may be gone by then; whatever `done` captures
    // must still be alive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text = QString::fromUtf8(bytes), done = std::move(done)] { done(text); }, Qt::QueuedConnection);
    return true;
}

} // namespace FolderStore
} // namespace vl

#include "moc_FolderStore.cpp"
