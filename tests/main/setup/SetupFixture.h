/*
 * Gives the setup tests a common starting state and puts the process-wide parts of it back
 * afterwards. The constructor runs before that of a derived fixture, which can therefore override
 * its choices, as can a test body. The destructor grants the permissions again because tests
 * withdraw them.
 */
#pragma once

#include "TestEnv.h"
#include "ax/Trust.h"
#include "core/Bundle.h"
#include "desktop/Application.h"
#include "desktop/Reveal.h"
#include "desktop/ScreenCapture.h"
#include "sim/Installations.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

// A machine of the test's own: a home, the workspace, both permissions granted, the program
// started from the system applications folder.
class SetupTest : public vl::test::EnvTest {
protected:
    SetupTest() {
        vl::Bundle::setIdentifier(QStringLiteral("com.velmor.tarnly"));
        vl::ax::setProcessTrusted(true);
        vl::ScreenCapture::setAccessGranted(true);
        vl::Reveal::setHandler([](const QStringList&) { return true; });
        vl::Application::setBundlePath(
            QDir(env.folders().applications).filePath(QStringLiteral("VelmorTarnly")));
        env.defaults().setValue(QStringLiteral("vlLang"), QStringLiteral("en"));
    }
    ~SetupTest() override {
        vl::ax::setProcessTrusted(true);
        vl::ScreenCapture::setAccessGranted(true);
        vl::Reveal::reset();
        vl::Application::reset();
        vl::Bundle::setIdentifier(m_identifier);
    }

    vl::InProcessWorkspace& workspace() { return m_workspace.workspace(); }
    QString logic(const QString& fileName, const std::optional<QString>& version) {
        return vl::sim::installLogic(workspace(), env.folders().applications, fileName, version);
    }
    // A version of std::nullopt installs a component without one. The user flag selects the folder
    // in the home instead of the system one.
    QString component(const QString& name, const std::optional<QString>& version, bool user = false) {
        return vl::sim::installComponent(
            user ? env.folders().userComponents() : env.folders().systemComponents(), name, version);
    }
    QString articulations() const {
        return env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings"));
    }

private:
    // Initialised before the constructor body replaces the identifier, so this holds the earlier
    // value for the destructor to restore.
    QString m_identifier = vl::Bundle::identifier();
    vl::ScopedWorkspace m_workspace;
};
