#pragma once

#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "workspace/InProcessWorkspace.h"

// The panels on one 1440 x 900 screen (a 25 pt menu bar on top), with the shortcut store and live
// state of a fresh home.
class PanelTest : public vl::test::EnvTest {
protected:
    PanelTest() {
        workspace.workspace().setScreens(
            {{QStringLiteral("Main"), QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), 1.0}});
    }

    static vl::Raccourci keys(const QString& label, const QString& keyLabel = QStringLiteral("⌘K")) {
        return vl::Raccourci(label, vl::Raccourci::Kind::keys, {}, 40, 0x100000, keyLabel);
    }
    static vl::Raccourci menu(const QString& label) {
        return vl::Raccourci(label, vl::Raccourci::Kind::menu, {QStringLiteral("Edit"), label});
    }

    vl::ScopedWorkspace workspace;
    vl::ScopedInput input;
    vl::Store store;
    vl::Live live;
};
