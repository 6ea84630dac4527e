#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vl {

// The index of articulation-set files: a file's name without ".plist" to its full path. Where two
// files share a name, one in the preferred folder "Ved Ozodevero Logic/" wins; otherwise the first
// in path order stays.
class ArtSetIndex {
public:
    static inline const QString preferred = QStringLiteral("Ved Ozodevero Logic/");

    // Every ".plist" file below `folder`, sub-folders included, links not followed. A folder that
    // cannot be walked gives an empty index.
    static ArtSetIndex build(const QString& folder);
    // The same from a list of paths, in any order.
    static ArtSetIndex fromPaths(std::vector<QString> paths);

    // The path of the set `name` as the inspector shows it: the exact file name; else, cut of a
    // trailing ellipsis, by matching key (at least 3 characters): a file of the same key, else the
    // shortest file name whose key begins with it; the preferred folder first each time.
    std::optional<QString> find(const QString& name) const;

    int size() const { return int(m_byName.size()); }

private:
    struct Entry {
        QString name;
        QString key;
        QString path;
    };
    void add(const QString& path);

    QHash<QString, QString> m_byName;
    // In path order, one per name (the path the index keeps).
    std::vector<Entry> m_entries;
};

} // namespace vl
