#pragma once

#include "RunningApplication.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vl {

// One entry of the window list, front to back.
struct WindowInfo {
    std::uint32_t number = 0;
    std::int32_t ownerPid = 0;
    QString ownerName;
    QString name;
    int layer = 0;
    bool onScreen = true;
    // Screen coordinates, origin at the top left of the main screen.
    QRectF bounds;
    double alpha = 1.0;
};

struct Screen {
    QString name;
    QRectF frame;
    // The frame less the menu bar and the Dock.
    QRectF visibleFrame;
    double scale = 1.0;
};

// Running applications, the frontmost one, the window list, screens and opening URLs: what the
// program asks of the system. `current()` is the one the program uses.
class Workspace : public QObject {
    Q_OBJECT
public:
    ~Workspace() override = default;

    static Workspace& current();

    // Every application that has not terminated, in launch order.
    virtual QList<RunningApplication> runningApplications() const = 0;
    // Those with `bundleIdentifier`, in launch order.
    virtual QList<RunningApplication> runningApplications(const QString& bundleIdentifier) const = 0;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The application of `pid`, or a null one.
    virtual RunningApplication application(std::int32_t pid) const = 0;
    // Makes the application frontmost. False when it does not run.
    virtual bool activate(std::int32_t pid) = 0;

    // The window list: the frontmost application's windows first, then the others by most recent
    // activation. With `onScreenOnly`, windows that are not on screen are left out.
    virtual QList<WindowInfo> windowList(bool onScreenOnly = true) const = 0;
    virtual QList<Screen> screens() const = 0;
    // Every location where an application bundle with `bundleIdentifier` is installed, in the order
    // the system knows them; empty when none.
    virtual QStringList applicationLocations(const QString& bundleIdentifier) const = 0;

    // Opens a URL with its default application. False for an invalid URL or when no application
    // takes it.
    virtual bool openURL(const QUrl& url) = 0;
    // Opens a URL with the running application whose bundle lies at `applicationLocation`. False
    // for an invalid URL or when no running application lies there.
    virtual bool openURL(const QUrl& url, const QString& applicationLocation) = 0;

signals:
    void applicationLaunched(vl::RunningApplication application);
    void applicationTerminated(vl::RunningApplication application);
    void applicationActivated(vl::RunningApplication application);
    // The screens were added, removed, moved or resized.
    void screensChanged();
    // The system woke from sleep (the displays come back).
    void screensWoke();
    // The user moved to another desktop (workspace, space).
    void activeSpaceChanged();

protected:
    Workspace() = default;
};

} // namespace vl
