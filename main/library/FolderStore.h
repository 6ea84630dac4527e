#pragma once

#include "core/Installed.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace vl {

// A user folder: a named, styled, ordered list of plug-in names or patch identifiers.
struct PluginFolder {
    QString id; // a random UUID, upper case, never changed
    QString name;
    QString icon;
    qint64 color = 0; // read through FolderStyle::color, which wraps it
    QStringList plugins;

    bool operator==(const PluginFolder&) const = default;

    // A new folder, not stored yet: a fresh id, no name, "folder.fill", colour 0, and `item` alone.
    static PluginFolder make(const std::optional<QString>& item = std::nullopt);
};

namespace FolderStyle {
// Nine colours; any index wraps: -1 is the last, 9 the first.
const QList<QColor>& colors();
QColor color(qint64 index);
// The 32 symbol names the folder editor offers, in its order.
const QStringList& icons();
} // namespace FolderStyle

// Announces the writes of the folder stores other than the plug-in folders (whose views follow
// the library): the patch views connect to it.
class FolderNotices final : public QObject {
    Q_OBJECT
public:
    static FolderNotices& current() { return Installed<FolderNotices>::get(); }
signals:
    void storeChanged(const QString& key);
};

using ScopedFolderNotices = Installed<FolderNotices>::Scope;

// The two stores of user folders, each one user-defaults value holding the compact JSON of its
// folders. Every operation reads the store again and writes the whole list back. Main thread.
namespace FolderStore {

inline const QString plugins = QStringLiteral("libFolders");
inline const QString patches = QStringLiteral("patchFolders");
inline const QString patchType = QStringLiteral("com.velmor.tarnly.patch");

// Strict: a missing key or a key of another type in any folder makes the whole value unreadable.
std::optional<QList<PluginFolder>> decode(const QByteArray& json);
QByteArray encode(const QList<PluginFolder>& folders);

// The folders of the store; none when the value is missing or does not decode.
QList<PluginFolder> load(const QString& key);
// Replaces the store, then announces the change. A value that did not decode is first kept in a
// file of the program's folder, so that this write loses nothing.
void save(const QString& key, const QList<PluginFolder>& folders);
// Replaces the folder of the same id in place, or appends it.
void upsert(const QString& key, const PluginFolder& folder);
// Removes every folder with that id (and writes, also when none had it).
void remove(const QString& key, const QString& id);
// Removes the first item equal to `item` once folded, else appends `item`.
void toggle(const QString& key, const QString& item, const QString& id);
// Appends `item` unless a folded equal is there.
void add(const QString& key, const QString& item, const QString& id);
// Swaps the first item exactly equal to `item` with the one `offset` places away.
void move(const QString& key, const QString& item, const QString& id, int offset);

// A drop: taken when it comes from this program (Qt gives a drop from elsewhere no source) and
// carries `type`; its text then goes to `done` on the main thread, after this returns, when it is
// UTF-8. True when the drop was taken.
bool dropped(const QMimeData* data, bool fromThisProgram, const QString& type,
             std::function<void(const QString&)> done);

} // namespace FolderStore
} // namespace vl
