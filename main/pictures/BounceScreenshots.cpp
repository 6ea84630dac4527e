/*
 * Draws the submenu and the window of recent bounces over scenes laid out on disk. Each scene
 * writes short WAV files and an encoded list, then has a new Bounces load that list. The folders
 * must be redirected before the first scene, because scene writes to whatever path
 * Bounces::fichier() gives. The simulated Logic, when there is one, is moved from project to
 * project and set back at the end.
 */
#include "BounceScreenshots.h"

#include "app/SimulationControl.h"
#include "bounces/Bounces.h"
#include "bounces/BouncesMenu.h"
#include "bounces/BouncesVue.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "sim/LogicModel.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>

namespace vl {

namespace {

bool picture(QWidget& widget, const QString& path) {
    widget.ensurePolished();
    const bool ok = widget.grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// One second of silence as a WAV file, so that the row can play.
bool silence(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // 8000 samples of two bytes each make 16000 bytes for one second of mono sound.
    const quint32 rate = 8000, bytes = rate * 2;
    QByteArray h("RIFF....WAVEfmt ");
    auto u32 = [&](quint32 v) { h.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { h.append(reinterpret_cast<const char*>(&v), 2); };
    // Overwrites the four dots after RIFF with the size of what follows that field: 36 + 16000 =
    // 16036.
    qToLittleEndian<quint32>(36 + bytes, h.data() + 4);
    // The format chunk in its fixed order: chunk length 16, PCM, one channel, 8000 samples a
    // second, 16000 bytes a second, 2 bytes a frame, 16 bits a sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    h += "data";
    u32(bytes);
    return f.write(h + QByteArray(bytes, '\0')) > 0;
}

// A watcher whose list holds `count` bounces of `projet` (newest first), with Logic showing
// `package` (empty: no project).
std::unique_ptr<Bounces> scene(const QString& root, int count, const QString& projet, const QString& package,
                               sim::LogicModel* logic) {
    const double now2001 = Clock::current().wallTime() - kSecondsTo2001;
    QList<BounceFichier> liste;
    // Without a project the files are still named after "Take", while their list entries keep the
    // empty project.
    const QString stem = projet.isEmpty() ? QStringLiteral("Take") : projet;
    for (int i = count; i >= 1; --i) {
        const QString file = root + QStringLiteral("/Projects/Bounces/%1 Mix %2.wav").arg(stem).arg(i);
        silence(file);
        // Entries are seven minutes apart. With count 12, Mix 12 comes first and is dated now, and
        // Mix 1 comes last, 11 * 420 = 4620 seconds earlier.
        liste.append({file, projet, now2001 - (count - i) * 420.0});
    }
    QFile list(Bounces::fichier());
    QDir().mkpath(QFileInfo(list).path());
    // Written even for a count of 0, since the scenes share one root and the previous scene's list
    // would otherwise be loaded again.
    if (list.open(QIODevice::WriteOnly)) list.write(BounceListFile::encoder(liste));
    list.close();
    if (logic) logic->setProjectPath(package);
    auto b = std::make_unique<Bounces>();
    b->setSearchFolders({});
    b->charger();
    b->tic();
    return b;
}

bool submenu(Bounces& b, const QString& path) {
    BouncesMenu menu(b);
    QMenu sub;
    // Called by hand because the menu is never opened here, so nothing else would fill it before
    // the picture.
    menu.menuNeedsUpdate(&sub);
    sub.adjustSize();
    return picture(sub, path);
}

} // namespace

bool saveBounceScreenshots(const QString& folder, sim::LogicModel* logic) {
    QTemporaryDir temporary;
    if (!temporary.isValid()) return false;
    const QString root = temporary.path();
    // Declared after the temporary directory, so it is destroyed first, while that directory still
    // exists.
    const ScopedFolders folders(root);
    const QDir dir(folder);
    const QString package = root + QStringLiteral("/Projects/Song.logicx");
    QDir().mkpath(package);
    const QString shown = logic ? logic->projectPath() : QString();
    bool ok = true;

    // The Bounces returned by scene is a temporary that lives until the end of the whole
    // statement, so it outlasts the menu built on it.
    ok = submenu(*scene(root, 12, QStringLiteral("Song"), package, logic),
                 dir.filePath(QStringLiteral("bounces-menu.png"))) &&
         ok;
    ok = submenu(*scene(root, 12, QString(), QString(), logic),
                 dir.filePath(QStringLiteral("bounces-menu-noproject.png"))) &&
         ok;
    ok = submenu(*scene(root, 0, QString(), QString(), logic),
                 dir.filePath(QStringLiteral("bounces-menu-empty.png"))) &&
         ok;

    {
        auto b = scene(root, 6, QStringLiteral("Song"), package, logic);
        BouncesVue vue(*b);
        vue.resize(520, 480);
        // The second entry of six; the picture is taken between the two calls on it.
        b->ecouter(b->liste().at(1));
        ok = picture(vue, dir.filePath(QStringLiteral("bounces-window.png"))) && ok;
        b->ecouter(b->liste().at(1));
    }
    {
        auto b = scene(root, 0, QString(), QString(), logic);
        BouncesVue vue(*b);
        vue.resize(520, 480);
        ok = picture(vue, dir.filePath(QStringLiteral("bounces-window-empty.png"))) && ok;
    }
    if (logic) logic->setProjectPath(shown);
    return ok;
}

} // namespace vl
