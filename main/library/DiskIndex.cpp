/*
 * Indexes the Audio Units installed on disk and merges them into the plug-in list. Bundle paths
 * come from AudioBundles::list or walk, their declarations from AudioBundles::read, and a bundle
 * that cannot be read is skipped without stopping the scan. From these are built the effect list,
 * the set of names, the maker map and the bundles behind one name. merge touches no disk: it works
 * on a list already scanned and returns both the new plug-in list and the names to remember for
 * the next run.
 */
#include "DiskIndex.h"

#include "AudioBundles.h"
#include "CategoryTable.h"
#include "PluginNames.h"
#include "core/Folders.h"
#include "texts/Texts.h"

#include <QDir>

#include <algorithm>

namespace vl::DiskIndex {

namespace {
const QString kComponents = QStringLiteral("Audio/Plug-Ins/Components");
const QString kDisabled = QStringLiteral("Audio/Plug-Ins/Désactivés/Components");

// The order matters: where the first declaration met wins, as in diskPlugins and makerMap, the
// system folder takes precedence over the user's.
QStringList inBothLibraries(const QString& relative) {
    const Folders& folders = Folders::current();
    return {QDir(folders.systemLibrary).filePath(relative),
            folders.inHome(QStringLiteral("Library/") + relative)};
}

// "aufx" is Apple's type code for an effect and "aumf" for a music effect, which also receives
// MIDI. Instruments and other types are left out.
bool isEffect(const QString& type) {
    return type == QLatin1String("aufx") || type == QLatin1String("aumf");
}
} // namespace

QStringList componentDirs() {
    return inBothLibraries(kComponents);
}

QStringList disabledDirs() {
    return inBothLibraries(kDisabled);
}

QList<LibPlugin> diskPlugins() {
    QList<LibPlugin> result;
    QSet<QString> seen;
    for (const QString& folder : componentDirs()) {
        for (const QString& bundle : AudioBundles::list(folder)) {
            const auto declarations = AudioBundles::read(bundle);
            if (!declarations) continue;
            for (const AudioBundles::Declaration& d : *declarations) {
                if (!d.type || !isEffect(*d.type) || !d.name) continue;
                const AudioBundles::SplitName split = AudioBundles::split(*d.name);
                const QString maker = split.maker.value_or(QStringLiteral("Autres"));
                const QString name = split.plugin.trimmed();
                if (name.isEmpty()) continue;
                // The bar keeps maker and name apart: "AB" with "C" and "A" with "BC" would
                // otherwise share a key.
                const QString key = PluginNames::fold(maker + u'|' + name);
                if (seen.contains(key)) continue;
                seen.insert(key);
                // The empty path marks an entry that comes from disk and not from Logic's menu;
                // Brands::findBrand relies on it.
                result.append(LibPlugin{name, maker, {}});
            }
        }
    }
    // The lower-cased texts are computed once per entry instead of at each comparison; `at` leads
    // back to the entry in result.
    struct Keyed {
        QString maker, name;
        qsizetype at;
    };
    std::vector<Keyed> keys;
    keys.reserve(std::size_t(result.size()));
    for (qsizetype i = 0; i < result.size(); ++i)
        keys.push_back({result[i].category.toLower(), result[i].name.toLower(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.maker != b.maker) return a.maker < b.maker;
        return a.name < b.name;
    });
    // Each index occurs once in keys, so no entry is moved from twice.
    QList<LibPlugin> sorted;
    sorted.reserve(result.size());
    for (const Keyed& k : keys)
        sorted.append(std::move(result[k.at]));
    return sorted;
}

QSet<QString> componentNames(const QStringList& folders) {
    QSet<QString> names;
    for (const QString& folder : folders) {
        for (const QString& bundle : AudioBundles::walk(folder)) {
            const auto declarations = AudioBundles::read(bundle);
            if (!declarations) continue;
            for (const AudioBundles::Declaration& d : *declarations) {
                if (!d.name) continue;
                // The maker is dropped, so units of the same name from two makers count as one.
                const QString simple = AudioBundles::simpleAUName(*d.name);
                if (!simple.isEmpty()) names.insert(simple);
            }
        }
    }
    return names;
}

QHash<QString, QString> makerMap() {
    QHash<QString, QString> makers;
    for (const QString& folder : componentDirs()) {
        for (const QString& bundle : AudioBundles::list(folder)) {
            const auto declarations = AudioBundles::read(bundle);
            if (!declarations) continue;
            for (const AudioBundles::Declaration& d : *declarations) {
                if (!d.name) continue;
                const AudioBundles::SplitName split = AudioBundles::split(*d.name);
                if (!split.maker) continue;
                // Keys are made with PluginNames::simple because Brands::findBrand looks them up
                // with the same function. Types are not filtered here, so instruments supply
                // makers too.
                const QString simple = PluginNames::simple(split.plugin);
                if (split.maker->isEmpty() || simple.isEmpty() || makers.contains(simple)) continue;
                makers.insert(simple, *split.maker);
            }
        }
    }
    return makers;
}

QStringList componentsDeclaring(const QString& simpleName) {
    QStringList bundles;
    for (const QString& folder : componentDirs()) {
        for (const QString& bundle : AudioBundles::list(folder)) {
            const auto declarations = AudioBundles::read(bundle);
            if (!declarations) continue;
            for (const AudioBundles::Declaration& d : *declarations) {
                if (AudioBundles::simpleAUName(d.name.value_or(QString())) == simpleName) {
                    bundles.append(bundle);
                    // One match is enough: a bundle declaring the name for several units is listed
                    // once.
                    break;
                }
            }
        }
    }
    return bundles;
}

Merge merge(QList<LibPlugin> plugins, const QList<LibPlugin>& disk, const std::optional<QStringList>& known,
            const std::function<QString(const QString&)>& typeOf,
            const QHash<QString, QString>& catOverride) {
    // Three steps in this order: append what the list lacks, update the known names, then correct
    // categories. The last one runs over appended entries as well.
    Merge out;
    QSet<QString> listed;
    listed.reserve(plugins.size());
    for (const LibPlugin& p : plugins)
        listed.insert(PluginNames::fold(p.name));

    QList<QString> diskFolded;
    diskFolded.reserve(disk.size());
    for (const LibPlugin& d : disk) {
        // Filled before the `continue`, so that diskFolded[i] always belongs to disk[i] in the
        // next loop.
        diskFolded.append(PluginNames::fold(d.name));
        if (listed.contains(diskFolded.last())) continue;
        // A disk entry carries its maker as category, so a real category is put in its place.
        plugins.append(LibPlugin{d.name, typeOf(d.name), {}});
        ++out.appended;
    }

    // With "a" known and A and B on disk, newNames is {B} and the stored set {"a", "b"}. Names
    // gone from disk stay known, so a plug-in installed again is not announced as new.
    QSet<QString> knownSet = known ? QSet<QString>(known->begin(), known->end()) : QSet<QString>();
    for (qsizetype i = 0; i < disk.size(); ++i) {
        if (knownSet.contains(diskFolded[i])) continue;
        if (known) out.newNames.append(disk[i].name);
        // Inserting at once also keeps a name shared by two makers from being reported twice.
        knownSet.insert(diskFolded[i]);
    }
    // Sorted, so that an unchanged set is stored unchanged.
    out.known = QStringList(knownSet.begin(), knownSet.end());
    out.known.sort();

    const QStringList& types = CategoryTable::allTypes();
    const QString channelStrip = QStringLiteral("Channel Strip");
    for (LibPlugin& p : plugins) {
        if (!types.contains(p.category)) {
            p.category = typeOf(p.name);
            out.retyped = true;
        }
        // Tested after the correction above, so it sees the entry's final category. The built-in
        // guessType decides here, not the `typeOf` argument.
        if (p.category != channelStrip && !catOverride.contains(p.name) &&
            CategoryTable::guessType(p.name) == channelStrip) {
            p.category = channelStrip;
            out.retyped = true;
        }
    }
    out.plugins = std::move(plugins);
    return out;
}

QString newPluginsMessage(qsizetype count) {
    // %lld needs a 64-bit argument, whatever the width of qsizetype.
    return trCount("%lld nouveau(x) plugin(s) installé(s) depuis la dernière fois.", count, qint64(count));
}

} // namespace vl::DiskIndex
