#pragma once

#include "workspace/RunningApplication.h"

#include <QObject>
#include <QString>

class QWindow;

namespace vl {

class InProcessWorkspace;

// This program as the workspace lists it, with its top-level windows in the window list (the
// floating ones on layer 3; a window that stands for another application's is left out). While
// one of its windows has the keyboard focus it is the frontmost application, except for a window
// that stands for another application's (the simulation window of Logic), which brings that
// application to the front instead.
class OwnApplication final : public QObject {
    Q_OBJECT
public:
    OwnApplication(const QString& bundleIdentifier, const QString& name, QObject* parent = nullptr);
    ~OwnApplication() override;

    RunningApplication application() const { return m_application; }

    // Marks `window` as standing for the application of process `pid`.
    static void setStandsFor(QWindow* window, std::int32_t pid);

private:
    void focusChanged(QWindow* window);

    RunningApplication m_application;
    InProcessWorkspace* m_workspace = nullptr;
};

} // namespace vl
