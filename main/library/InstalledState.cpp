/*
 * Gathers from the disk, the component registry and the maintenance report what is still usable,
 * then judges list entries against it. Library::refreshInstalled compares signature() with the one
 * it kept; when it differs, it fills Facts from installedNames(), the disabled folders and
 * inactivePlugins(), and asks reason() about each entry that is not forced visible. Names meet as
 * simplified keys, made by LogicAX::key or AudioBundles::simpleAUName. Nothing is cached here, so
 * each call reads its sources again. The diagnostic is built from the same Facts once the
 * decisions are made.
 */
#include "InstalledState.h"

#include "AudioBundles.h"
#include "DiskIndex.h"
#include "PluginNames.h"
#include "audio/ComponentRegistry.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/MappedFile.h"
#include "core/Trace.h"
#include "logic/LogicAX.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <filesystem>

namespace vl::InstalledState {

namespace {
VL_TRACE_CATEGORY(lcHiddenDiagnostic, "vl.library.hidden",
                  developerFile(QStringLiteral("diagnostic-masques.txt")))
} // namespace

namespace {
// A key of 10 characters or more also matches a longer inactive or isolated name that begins with
// it; from 5 on, matches() accepts a beginning shared with an installed name. Hiding thus asks for
// a longer key than showing.
constexpr qsizetype kLongKey = 10;
constexpr qsizetype kPrefixKey = 5;
constexpr std::uint32_t kAppExtensionFlag = 4;

QString modificationSeconds(const QString& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(std::filesystem::path(path.toStdString()), error);
    // A folder that is absent or unreadable counts as "0.0" instead of throwing, so its later
    // creation changes the signature.
    if (error) return QStringLiteral("0.0");
    const auto since1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
    const double seconds = std::chrono::duration<double>(since1970).count();
    // Fixed notation keeps whole seconds: the default six significant digits would turn 1700000000
    // into 1.7e+09 and hide most changes.
    return QString::number(seconds, 'f', 9);
}

const QString kParasite = QStringLiteral("entrée parasite du menu");
const QString kInactive = QStringLiteral("Velmor Maintenance : ");
const QString kIsolated = QStringLiteral("isolé (dossier Désactivés)");
const QString kGone = QStringLiteral("plus installé");
} // namespace

QString maintenanceReport() {
    return Folders::current().inHome(QStringLiteral("VelmorClean/rapport.json"));
}

QString signature(qsizetype pluginCount) {
    QStringList parts;
    for (const QString& folder : DiskIndex::componentDirs() + DiskIndex::disabledDirs())
        parts.append(modificationSeconds(folder));
    parts.append(modificationSeconds(maintenanceReport()));
    // With two folders and 312 entries the shape is "t1|t2|t3|312", t3 being the report's date.
    // The size belongs to it because added entries have not been judged yet, even when the disk is
    // unchanged.
    return parts.join(u'|') + u'|' + QString::number(pluginCount);
}

Installed installedNames(const ComponentRegistry& registry) {
    Installed result;
    result.names = DiskIndex::componentNames(DiskIndex::componentDirs());
    // Counted before the registry adds its names: refreshInstalled() uses it to tell whether the
    // folders gave enough to judge by.
    result.disk = result.names.size();
    const std::uint32_t apple = fourCharCode("appl");
    for (const AudioComponentInfo& info : registry.components()) {
        const ComponentDescription& d = info.description;
        // Keeps a registered component when its maker is Apple or its app-extension flag is set.
        // Others count through the folders alone, so being registered does not by itself make them
        // installed.
        if (d.componentManufacturer != apple && !(d.componentFlags & kAppExtensionFlag)) continue;
        const QString simple = AudioBundles::simpleAUName(info.fullName());
        if (!simple.isEmpty()) result.names.insert(simple);
    }
    return result;
}

bool matches(const QString& name, const QSet<QString>& installed, const QSet<QString>& disabled) {
    const QString key = LogicAX::key(name);
    if (key.isEmpty()) return true;
    if (disabled.contains(key)) return false;
    if (installed.contains(key)) return true;
    if (key.size() < kPrefixKey) return false;
    // The beginning may be shared either way: "abcde" matches "abcdefg" and the reverse. Both
    // lengths must reach 5, else an installed "ab" would vouch for anything that starts with it.
    for (const QString& other : installed)
        if (other.size() >= kPrefixKey && (other.startsWith(key) || key.startsWith(other))) return true;
    return false;
}

QHash<QString, QString> inactivePlugins() {
    QHash<QString, QString> table;
    MappedFile file(maintenanceReport());
    if (!file.isOpen()) return table;
    // The bytes are not copied, so `file` must live until the parse ends. Invalid JSON gives a
    // null document, which has no "plugins" object and so ends in the empty table.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(file.bytes().data(), file.bytes().size()));
    const QJsonValue plugins = document.object().value(QStringLiteral("plugins"));
    if (!plugins.isObject()) return table;
    const QJsonValue list = plugins.toObject().value(QStringLiteral("liste"));
    if (!list.isArray()) return table;
    const QJsonArray entries = list.toArray();
    // Checked before the first insertion, so that one wrong entry rejects the whole report rather
    // than leaving half a table.
    for (const QJsonValue& item : entries)
        if (!item.isObject()) return table;
    const QStringList disabled = DiskIndex::disabledDirs();
    for (const QJsonValue& item : entries) {
        const QJsonObject entry = item.toObject();
        const QJsonValue motifValue = entry.value(QStringLiteral("motif"));
        const QString motif = motifValue.isString() ? motifValue.toString() : QStringLiteral("inactif");
        const QJsonValue plugin = entry.value(QStringLiteral("plugin"));
        if (plugin.isString()) {
            const QString key = LogicAX::key(plugin.toString());
            if (!key.isEmpty()) table.insert(key, motif);
        }
        for (const QJsonValue& fileValue : entry.value(QStringLiteral("fichiers")).toArray()) {
            const QString path = fileValue.toString();
            if (!path.endsWith(QLatin1String(".component"))) continue;
            // The path in the report is tried first, then the same bundle name in each disabled
            // folder; the first bundle that can be read settles this file.
            QStringList candidates{path};
            const QString bundleName = QFileInfo(path).fileName();
            for (const QString& folder : disabled)
                candidates.append(QDir(folder).filePath(bundleName));
            for (const QString& candidate : candidates) {
                const auto declarations = AudioBundles::read(candidate);
                if (!declarations) continue;
                for (const AudioBundles::Declaration& d : *declarations) {
                    if (!d.name) continue;
                    const QString simple = AudioBundles::simpleAUName(*d.name);
                    if (!simple.isEmpty()) table.insert(simple, motif);
                }
                break;
            }
        }
    }
    return table;
}

std::optional<QString> reason(const LibPlugin& plugin, const Facts& facts) {
    const QString top = PluginNames::foldedTop(plugin);
    // Stands before the other rules: a menu entry whose folded top title begins with "logic" stays
    // visible, even if its name is a channel format or is in the report.
    if (!plugin.path.isEmpty() && top.startsWith(QLatin1String("logic"))) return std::nullopt;
    if (PluginNames::isFormat(plugin.name)) return kParasite;
    const QString key = LogicAX::key(plugin.name);
    if (!key.isEmpty()) {
        // The report is asked before the installed names, so a plug-in it lists is hidden even
        // when its component is still in place.
        if (const auto it = facts.inactive.constFind(key); it != facts.inactive.constEnd())
            return kInactive + *it;
        if (key.size() >= kLongKey) {
            // A 10-character key matches a 14-character report name that begins with it; a
            // 9-character key needs equality.
            for (auto it = facts.inactive.constBegin(); it != facts.inactive.constEnd(); ++it)
                if (it.key().startsWith(key)) return kInactive + it.value();
        }
        const bool installed = facts.installed.contains(key);
        // A copy in a disabled folder does not count against a plug-in that is also installed
        // under the same key.
        if (facts.disabled.contains(key)) return installed ? std::nullopt : std::optional<QString>(kIsolated);
        if (key.size() >= kLongKey) {
            for (const QString& name : facts.disabled)
                if (name.startsWith(key)) return installed ? std::nullopt : std::optional<QString>(kIsolated);
        }
    }
    // The installed names cover components, so a menu entry outside "audio units" is not judged by
    // them. Disk-only entries have an empty path and go on to the last test.
    if (!plugin.path.isEmpty() && !top.contains(QLatin1String("audio units"))) return std::nullopt;
    // The disabled set is left empty because disabled names were settled above. An entry with an
    // empty key also arrives here, and matches() keeps it visible.
    if (matches(plugin.name, facts.installed, {})) return std::nullopt;
    return kGone;
}

namespace {
QString pathText(const LibPlugin& plugin, const QString& empty) {
    return plugin.path.isEmpty() ? empty : plugin.path.join(QStringLiteral(" ▸ "));
}
} // namespace

QString diagnosticText(const QList<LibPlugin>& hidden, qsizetype pluginCount, const Facts& facts,
                       const QList<LibPlugin>& shown, double wallTime) {
    // The order of a set can differ between runs; sorting makes two diagnostics comparable line by
    // line.
    QStringList disabled(facts.disabled.begin(), facts.disabled.end());
    disabled.sort();
    QStringList lines;
    lines << QStringLiteral("Plugins masqués (plus installés) — ") + dateDescription(wallTime);
    lines << QString::number(hidden.size()) + QStringLiteral(" sur ") + QString::number(pluginCount);
    lines << QStringLiteral("Audio Units isolés trouvés dans « Désactivés » : ") +
                 disabled.join(QStringLiteral(", "));
    lines << QString();
    for (const LibPlugin& p : hidden)
        lines << p.name + QStringLiteral("   [") + pathText(p, QStringLiteral("disque")) + u']';
    QStringList stillDeclared;
    for (const QString& name : disabled) {
        const QStringList bundles = DiskIndex::componentsDeclaring(name);
        if (!bundles.isEmpty())
            stillDeclared << name + QStringLiteral(" → encore déclaré par : ") +
                                 bundles.join(QStringLiteral(", "));
    }
    if (!stillDeclared.isEmpty()) {
        lines << QString()
              << QStringLiteral("Isolés mais encore présents dans Components (masqués quand même) :");
        lines << stillDeclared;
    }
    lines << QString();
    lines << QStringLiteral("Plugins inactifs selon Velmor Maintenance (~/VelmorClean/rapport.json) : ") +
                 QString::number(facts.inactive.size());
    QStringList keys = facts.inactive.keys();
    keys.sort();
    for (const QString& key : keys)
        lines << key + QStringLiteral(" — ") + facts.inactive.value(key);
    lines << QString() << QStringLiteral("Plugins affichés dans la bibliothèque :");
    for (const LibPlugin& p : shown)
        lines << p.name + QStringLiteral("   [") + pathText(p, QString()) + u']';
    return lines.join(u'\n');
}

void writeMissingDiagnostic(const QList<LibPlugin>& hidden, qsizetype pluginCount, const Facts& facts,
                            const std::function<QList<LibPlugin>()>& shown) {
    if (!QFileInfo(Folders::current().developer()).isDir()) return;
    // The clock is read here and passed on, so that diagnosticText() works with the time it is
    // given.
    writeTrace(lcHiddenDiagnostic(),
               diagnosticText(hidden, pluginCount, facts, shown(), Clock::current().wallTime()));
}

} // namespace vl::InstalledState
