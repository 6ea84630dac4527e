/*
 * Plays Logic's File commands against a package folder on disk: saving, closing, bouncing and
 * opening. A command checks its conditions under the model's lock, then acts at once or hands a
 * step to `later`, which runs it on the simulated clock; the destructor cancels the steps still
 * waiting. A save writes either data built from the tracks and regions as they stand at the press,
 * or the file's own bytes again. Locked members call others that take the same lock, so the
 * model's mutex has to be recursive.
 */
#include "ProjectFiles.h"

#include "LogicModel.h"
#include "ProjectDataFile.h"
#include "ProjectDataWriter.h"
#include "Regions.h"
#include "TracksArea.h"

#include "core/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace vl::sim {

namespace {

constexpr double quickSave = 1.0;
constexpr double slowSave = 70.0;

// Dates a saved file on the simulated clock, at least a second after its date before the save:
// a file system's clock may not have moved between two writes made within the same instant.
void dateSaved(const QString& path, const QDateTime& before) {
    QDateTime date =
        QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000), QTimeZone::utc());
    // With a date before the save of 10:00:05.0 and a clock at 10:00:05.4, the file gets
    // 10:00:06.0. `before` is invalid when the file did not exist yet; the clock's time then
    // stands as it is.
    if (before.isValid() && date < before.addSecs(1)) date = before.addSecs(1);
    QFile file(path);
    // QFile sets a date only on an open file, and ReadWrite opens it without truncating it.
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(date, QFileDevice::FileModificationTime);
}

// Rewrites the file with its own bytes, so that its date moves on.
bool rewrite(const QString& path) {
    const QDateTime before = QFileInfo(path).lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const QByteArray bytes = file.readAll();
    if (!file.seek(0) || file.write(bytes) != bytes.size()) return false;
    // Closed before it is dated: bytes flushed afterwards would move the date again.
    file.close();
    dateSaved(path, before);
    return true;
}

// A mono 16-bit WAVE file of `frames` silent frames at 44.1 kHz.
QByteArray silentWave(int frames) {
    QByteArray bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    const std::uint32_t data = std::uint32_t(frames) * 2;
    bytes.append("RIFF");
    // The RIFF size leaves out the first 8 bytes: 22050 frames give 44100 data bytes, a size field
    // of 44136 and a file of 44144 bytes.
    u32(36 + data);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    bytes.append("data");
    u32(data);
    bytes.append(QByteArray(qsizetype(data), '\0'));
    return bytes;
}

} // namespace

ProjectFiles::ProjectFiles(LogicModel& model) : m_model(model) {}

ProjectFiles::~ProjectFiles() {
    // The waiting steps capture `this`, so none may run once the object is gone.
    for (std::uint64_t id : m_pending)
        Clock::current().cancel(id);
}

void ProjectFiles::setSave(Save save) {
    std::lock_guard guard(m_model.mutex());
    m_save = save;
}

void ProjectFiles::setClose(Close close, double delay) {
    std::lock_guard guard(m_model.mutex());
    m_close = close;
    m_closeDelay = delay;
    // Presses made under the earlier setting do not count towards `secondPress`.
    m_closePresses = 0;
}

QString ProjectFiles::projectData(const QString& package) {
    QString newest;
    QDateTime date;
    const QDir alternatives(QDir(package).filePath(QStringLiteral("Alternatives")));
    for (const QString& name : alternatives.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo info(alternatives.filePath(name + QStringLiteral("/ProjectData")));
        if (!info.isFile()) continue;
        // The comparison is strict and the folders come in name order, so of two files with the
        // same date the one in the first folder wins.
        if (newest.isEmpty() || info.lastModified() > date) {
            newest = info.absoluteFilePath();
            date = info.lastModified();
        }
    }
    return newest;
}

void ProjectFiles::later(double seconds, std::function<void()> step) {
    // The id is known only once `schedule` returns, so the callback shares a slot that is filled
    // afterwards. Callers hold the model's lock until the id is in `m_pending`; a callback on
    // another thread waits for that lock before it looks the id up.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = Clock::current().schedule(seconds, [this, id, step = std::move(step)] {
        {
            std::lock_guard guard(m_model.mutex());
            std::erase(m_pending, *id);
        }
        // Run outside the block above, with its lock released; each step takes the lock itself.
        step();
    });
    m_pending.push_back(*id);
}

void ProjectFiles::setWritesTracks(bool on) {
    std::lock_guard guard(m_model.mutex());
    m_writesTracks = on;
}

void ProjectFiles::setArticulations(const QString& track, const QStringList& names) {
    std::lock_guard guard(m_model.mutex());
    m_articulations.insert(track, names);
}

// Needs the model's lock held. Regions are counted by track name, so tracks of the same name get
// the same count. Articulations given for a track are written only while it has a set; without one
// the list is empty.
QByteArray ProjectFiles::trackData() const {
    QHash<QString, int> regions;
    for (const Region& r : m_model.regions().regions())
        ++regions[r.track];
    std::vector<SavedTrack> saved;
    for (const Track& t : m_model.tracks().tracks()) {
        const QString set = m_model.regions().trackSet(t.name);
        saved.push_back(
            {t, set, set.isEmpty() ? QStringList() : m_articulations.value(t.name), regions.value(t.name)});
    }
    return projectDataFile(saved);
}

QString ProjectFiles::trackDataPath() const {
    const QString data = projectData(m_model.projectPath());
    return data.isEmpty() ? m_model.projectPath() + QStringLiteral("/Alternatives/000/ProjectData") : data;
}

bool ProjectFiles::writeTracks() {
    std::lock_guard guard(m_model.mutex());
    if (m_model.projectPath().isEmpty()) return false;
    return writeFileIfChanged(trackDataPath(), trackData());
}

void ProjectFiles::save() {
    std::lock_guard guard(m_model.mutex());
    if (m_save == Save::nothingToSave) return;
    if (m_writesTracks && !m_model.projectPath().isEmpty()) {
        const QString data = trackDataPath();
        // The path and the bytes are fixed at the press: tracks edited, or a project closed,
        // during the 1 or 70 seconds before the write do not change what is saved or where.
        const QByteArray bytes = trackData();
        later(m_save == Save::slow ? slowSave : quickSave, [this, data, bytes] {
            std::lock_guard guard(m_model.mutex());
            const QDateTime before = QFileInfo(data).lastModified();
            if (writeFile(data, bytes)) dateSaved(data, before);
            m_model.note(QStringLiteral("saved ") + data);
        });
        return;
    }
    const QString data = projectData(m_model.projectPath());
    if (data.isEmpty()) return;
    const QString backup = data + QStringLiteral(".bak");
    // QFile::copy refuses to overwrite, so a backup left from an earlier save has to go first.
    QFile::remove(backup);
    QFile::copy(data, backup);
    later(m_save == Save::slow ? slowSave : quickSave, [this, data, backup] {
        std::lock_guard guard(m_model.mutex());
        rewrite(data);
        QFile::remove(backup);
        m_model.note(QStringLiteral("saved ") + data);
    });
}

void ProjectFiles::close() {
    std::lock_guard guard(m_model.mutex());
    if (m_model.projectPath().isEmpty()) return;
    ++m_closePresses;
    // Takes the lock itself because `afterDelay` runs it later from the clock; with `atOnce` it
    // nests inside the lock held here.
    auto closeNow = [this] {
        std::lock_guard guard(m_model.mutex());
        m_model.note(QStringLiteral("closed ") + m_model.projectPath());
        m_model.setProjectPath({});
    };
    switch (m_close) {
    case Close::atOnce:
        closeNow();
        break;
    case Close::afterDelay:
        later(m_closeDelay, closeNow);
        break;
    case Close::secondPress:
        if (m_closePresses >= 2) closeNow();
        break;
    case Close::never:
        break;
    }
}

bool ProjectFiles::bounce(double bounceTime) {
    std::lock_guard guard(m_model.mutex());
    const QString package = m_model.projectPath();
    if (package.isEmpty()) return false;
    const QFileInfo info(package);
    const QString folder = QDir(info.path()).filePath(QStringLiteral("Bounces"));
    m_model.note(QStringLiteral("bouncing ") + info.completeBaseName());
    later(bounceTime, [this, folder, name = info.completeBaseName()] {
        std::lock_guard guard(m_model.mutex());
        QDir().mkpath(folder);
        // The name is chosen when the bounce ends, so files that appeared since the press count
        // too. With "Quatuor.wav" and "Quatuor 2.wav" present, n stops at 3.
        QString path = QDir(folder).filePath(name + QStringLiteral(".wav"));
        for (int n = 2; QFileInfo::exists(path); ++n)
            path =
                QDir(folder).filePath(name + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".wav"));
        // A file that cannot be written is neither listed in `m_bounced` nor noted.
        if (!writeFile(path, silentWave(22050))) return;
        m_bounced.append(path);
        m_model.note(QStringLiteral("bounced ") + path);
    });
    return true;
}

bool ProjectFiles::open(const QString& package) {
    const QFileInfo info(package);
    // The suffix test is case-sensitive and looks at the path as given, so a trailing slash fails
    // it.
    if (!info.isDir() || !package.endsWith(QStringLiteral(".logicx"))) return false;
    std::lock_guard guard(m_model.mutex());
    m_closePresses = 0;
    // Logic ends a running take before it opens another project: the take stays with its own.
    m_model.regions().setRecording(false);
    // Logic shows the tracks the package's project data holds, selecting the first.
    const QString data = projectData(info.absoluteFilePath());
    QFile file(data);
    if (!data.isEmpty() && file.open(QIODevice::ReadOnly)) {
        std::vector<Track> tracks = loadedTracks(file.readAll());
        // The old regions are cleared only when there are tracks to replace the present ones; data
        // that yields none leaves tracks and regions as they are.
        if (!tracks.empty()) {
            m_model.regions().clear();
            m_model.tracks().setTracks(std::move(tracks));
            m_model.tracks().select(1);
        }
    }
    m_model.setProjectPath(info.absoluteFilePath());
    m_model.setProjectName(info.completeBaseName());
    m_model.note(QStringLiteral("opened ") + info.absoluteFilePath());
    return true;
}

} // namespace vl::sim
