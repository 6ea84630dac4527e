#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace vl::sim {

class LogicModel;

// The open project as a package on disk: File ▸ Save rewrites its newest "ProjectData" with a
// "ProjectData.bak" beside it while the save lasts, File ▸ Close Project closes it (the main
// window's "AXDocument" goes), and a package opened with Logic becomes the open project.
// Every member is called with the model's lock held or takes it.
class ProjectFiles {
public:
    enum class Save {
        quick,         // written 1 s after the press
        slow,          // written 70 s after the press
        nothingToSave, // nothing written
    };
    enum class Close {
        atOnce,
        afterDelay,  // `closeDelay` seconds after the press
        secondPress, // only the second press closes
        never,
    };

    explicit ProjectFiles(LogicModel& model);
    ~ProjectFiles();
    ProjectFiles(const ProjectFiles&) = delete;
    ProjectFiles& operator=(const ProjectFiles&) = delete;

    void setSave(Save save);
    // Save writes the project data from the tracks as they are (names, numbers, strips, sets,
    // regions), creating it in a package that has none; otherwise it rewrites the file as it is.
    void setWritesTracks(bool on);
    // The articulations Logic stores with a track's set.
    void setArticulations(const QString& track, const QStringList& names);
    void setClose(Close close, double delay = 0);

    // Writes the project data from the tracks as they are now, into the package's newest
    // "ProjectData" (or a first one), left alone when it already holds them; false without a package or
    // when the file cannot be written.
    bool writeTracks();

    // The menu commands.
    void save();
    void close();
    // File ▸ Bounce ▸ Project or Section…: after `bounceTime` seconds, a short audio file named
    // after the project ("Quatuor.wav", then "Quatuor 2.wav"…) in the "Bounces" folder beside the
    // package. False without an open project.
    bool bounce(double bounceTime = 1.0);
    // The files bounced, oldest first.
    QStringList bounced() const { return m_bounced; }

    // Opens the package: it becomes the open project, its tracks those of its project data (the
    // regions of the project before are gone). False when it is not a ".logicx" folder.
    bool open(const QString& package);

    // The newest "ProjectData" of the package's alternatives; empty when none.
    static QString projectData(const QString& package);

private:
    void later(double seconds, std::function<void()> step);

    LogicModel& m_model;
    QByteArray trackData() const;
    QString trackDataPath() const;

    Save m_save = Save::quick;
    bool m_writesTracks = false;
    QHash<QString, QStringList> m_articulations;
    Close m_close = Close::atOnce;
    double m_closeDelay = 0;
    int m_closePresses = 0;
    std::vector<std::uint64_t> m_pending;
    QStringList m_bounced;
};

} // namespace vl::sim
