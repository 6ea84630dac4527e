#pragma once

#include "LogicTest.h"

#include "ax/Trust.h"
#include "input/InProcessInput.h"
#include "input/KeyboardLayout.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

#include <memory>

// A test of the shortcut engine against the simulated Logic on the manual clock. The engine's
// neighbours (the rack's open-all command, the Clean Up alert, the developer-machine test) are
// the hooks below, which record their calls.
class ShortcutsSimTest : public vl::test::LogicTest {
protected:
    ShortcutsSimTest() { vl::ax::setProcessTrusted(true); }
    ~ShortcutsSimTest() override { vl::ax::setProcessTrusted(true); }

    // Lets the pending feedback tasks end while the engine still lives.
    void TearDown() override { env.clock().runAll(); }

    std::unique_ptr<vl::sim::SimulatedLogic> logic(vl::sim::Language language = vl::sim::Language::en) {
        return vl::sim::LogicBuilder().language(language).build();
    }

    vl::VelmorShortCuts& engine() {
        if (!m_engine) {
            vl::VelmorShortCuts::Hooks hooks;
            hooks.confirmer = [this] {
                ++asked;
                const auto front = vl::Workspace::current().frontmostApplication();
                frontWhenAsked = front ? front->processIdentifier() : 0;
                return answer;
            };
            hooks.openAll = [this](bool master) {
                openAllCalls.push_back(master);
                return openAllResult;
            };
            hooks.isOrwenSetup = [this] { return developerMachine; };
            m_engine = std::make_unique<vl::VelmorShortCuts>(hooks);
        }
        return *m_engine;
    }
    // Ends the engine as quitting the program does; the next `engine()` makes a new one.
    void destroyEngine() { m_engine.reset(); }

    // This program as the workspace lists it, so that it can come in front for its alert.
    vl::RunningApplication launchProgram() {
        return vl::InProcessWorkspace::current().launch(QStringLiteral("com.velmor.tarnly"),
                                                        QStringLiteral("VelmorTarnly"),
                                                        std::int32_t(QCoreApplication::applicationPid()));
    }

    vl::ScopedWorkspace workspace;
    vl::ScopedInput input;
    vl::ScopedKeyboardLayout layout{&vl::KeyboardLayout::us()};

    // Hook state.
    bool answer = true;
    int asked = 0;
    std::int32_t frontWhenAsked = 0;
    std::vector<bool> openAllCalls;
    std::pair<int, QString> openAllResult{2, QString()};
    bool developerMachine = false;

private:
    std::unique_ptr<vl::VelmorShortCuts> m_engine;
};
