#pragma once

#include "TestEnv.h"

#include "audio/ComponentRegistry.h"
#include "core/FileTimes.h"
#include "library/DiskIndex.h"
#include "library/LibPlugin.h"
#include "library/Library.h"
#include "sim/ComponentBundles.h"

#include <QDir>

#include <ostream>

#include <memory>

// Readable texts in failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vl {
inline void PrintTo(const LibPlugin& p, std::ostream* os) {
    *os << '{' << p.name.toStdString() << " | " << p.category.toStdString() << " | "
        << p.path.join(QStringLiteral(" / ")).toStdString() << '}';
}
} // namespace vl

namespace vl::test {

// A machine for the library: component folders in the test's home, a component manager of its
// own, and a list of Logic's own plug-ins written where the test says.
class LibraryTest : public EnvTest {
protected:
    LibraryTest() {
        options.registry = &registry;
        options.bundledPlugins = bundledPath();
    }

    QString userComponents() const { return DiskIndex::componentDirs().at(1); }
    QString systemComponents() const { return DiskIndex::componentDirs().at(0); }
    QString userDisabled() const { return DiskIndex::disabledDirs().at(1); }
    QString bundledPath() const { return QDir(env.root()).filePath("plugins-logic.json"); }
    QString cachePath() const { return QDir(env.folders().appData()).filePath("bibliotheque.json"); }

    // One bundle per declared name ("Maker: Plug-in"), effects unless a type is given.
    void install(const QString& folder, const QStringList& names, const QString& type = "aufx") {
        QList<sim::ComponentBundle> bundles;
        for (const QString& name : names) {
            QString file = name;
            file.replace(": ", " ").replace(':', ' ').replace('/', ' ');
            bundles.append({file + ".component", {{type, name}}});
        }
        ASSERT_TRUE(sim::writeComponentBundles(folder, bundles));
    }
    // Six unrelated instruments (not listed as effects), so that the installed state hides
    // anything at all.
    void installBaseline(const QString& folder) {
        install(folder,
                {"Base: One Unit", "Base: Two Unit", "Base: Three Unit", "Base: Four Unit", "Base: Five Unit",
                 "Base: Six Unit"},
                "aumu");
    }
    // Gives every watched folder and the report a new date, as an installation would.
    void touchAll(double seconds) {
        for (const QString& folder : DiskIndex::componentDirs() + DiskIndex::disabledDirs())
            if (QFileInfo::exists(folder)) setModificationTime(folder, seconds);
    }
    void writeBundled(const QList<LibPlugin>& plugins) {
        ASSERT_TRUE(writeAll(bundledPath(), PluginList::encode(plugins)));
    }
    std::unique_ptr<Library> create() { return std::make_unique<Library>(options); }

    ComponentRegistry registry;
    LibraryOptions options;
};

inline LibPlugin plugin(const QString& name, const QString& category, const QStringList& path = {}) {
    return LibPlugin{name, category, path};
}

inline QStringList names(const QList<LibPlugin>& plugins) {
    QStringList out;
    for (const LibPlugin& p : plugins)
        out.append(p.name);
    return out;
}

} // namespace vl::test
