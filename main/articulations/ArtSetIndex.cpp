/*
 * Finds the file of an articulation set from a displayed name, which may be cut short. `build`
 * gathers the paths, and `fromPaths` sorts them before `add` keeps one path per name, in a hash
 * for exact lookups and in a list for lookups by key. `find` tries the hash first and then the
 * list, so both must hold the same path for a name.
 */
#include "ArtSetIndex.h"

#include "logic/LogicAX.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace vl {

namespace {
const QString extension = QStringLiteral(".plist");
}

ArtSetIndex ArtSetIndex::build(const QString& folder) {
    std::vector<QString> paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(extension)) paths.push_back(path);
    }
    return fromPaths(std::move(paths));
}

ArtSetIndex ArtSetIndex::fromPaths(std::vector<QString> paths) {
    // `add` keeps the first path it meets for a name, so sorting makes the result independent of
    // the order given.
    std::sort(paths.begin(), paths.end());
    ArtSetIndex index;
    for (const QString& path : paths)
        index.add(path);
    // A preferred path may have replaced an earlier one in place, which can leave the list out of
    // path order.
    std::sort(index.m_entries.begin(), index.m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return index;
}

void ArtSetIndex::add(const QString& path) {
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Each path must end in the extension, since its length is cut off without a look.
    const QString name = fileName.chopped(extension.size());
    const auto it = m_byName.find(name);
    if (it == m_byName.end()) {
        m_byName.insert(name, path);
        m_entries.push_back(Entry{name, LogicAX::key(name), path});
        return;
    }
    if (!path.contains(preferred)) return;
    *it = path;
    for (Entry& e : m_entries)
        if (e.name == name) e.path = path;
}

std::optional<QString> ArtSetIndex::find(const QString& wanted) const {
    if (const auto exact = m_byName.constFind(wanted); exact != m_byName.constEnd()) return *exact;
    QString name = wanted;
    if (name.endsWith(QChar(0x2026))) name.chop(1);
    if (name.endsWith(QLatin1String("..."))) name.chop(3);
    const QString key = LogicAX::key(name);
    if (key.size() < 3) return std::nullopt;

    auto pick = [](const std::vector<const Entry*>& candidates) -> std::optional<QString> {
        if (candidates.empty()) return std::nullopt;
        for (const Entry* e : candidates)
            if (e->path.contains(preferred)) return e->path;
        return candidates.front()->path;
    };
    std::vector<const Entry*> same, longer;
    for (const Entry& e : m_entries) {
        if (e.key == key)
            same.push_back(&e);
        else if (e.key.startsWith(key))
            longer.push_back(&e);
    }
    if (!same.empty()) return pick(same);
    // The sort is stable, so names of equal length stay in path order and the first one wins.
    std::stable_sort(longer.begin(), longer.end(),
                     [](const Entry* a, const Entry* b) { return a->name.size() < b->name.size(); });
    return pick(longer);
}

} // namespace vl
