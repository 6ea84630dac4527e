#pragma once

#include "LogicTest.h"

#include "app/Program.h"
#include "ax/Trust.h"
#include "desktop/Application.h"
#include "desktop/Reveal.h"
#include "input/InProcessInput.h"
#include "shell/AppDelegate.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

#include <memory>

// The shell against the simulated Logic on the manual clock: a workspace and an event stream of
// its own, the shared signals as at launch, and the program built on demand (without the columns'
// contents: no column is built unless a test sets one).
class ShellTest : public vl::test::LogicTest {
protected:
    ShellTest() {
        resetShared();
        // Started from the applications folder: no offer to move there.
        vl::Application::setBundlePath(env.folders().applications + QStringLiteral("/VelmorTarnly"));
    }
    ~ShellTest() override {
        program.reset();
        logic.reset();
        resetShared();
    }

    static void resetShared() {
        vl::Application::reset();
        vl::Reveal::reset();
        vl::ax::setProcessTrusted(true);
    }

    void startLogic(vl::sim::LogicBuilder builder = vl::sim::LogicBuilder()) { logic = builder.build(); }

    // This program as the workspace lists it.
    vl::RunningApplication launchProgram() {
        return workspace.workspace().launch(QStringLiteral("com.dorlinquest.velmortarnly"),
                                            QStringLiteral("VelmorTarnly"),
                                            std::int32_t(QCoreApplication::applicationPid()));
    }

    vl::AppDelegate& create() {
        // The start-up's rule download goes to a closed local port, never out of the machine.
        env.defaults().setValue(QStringLiteral("serveurRegles"), QStringLiteral("http://127.0.0.1:9"));
        program = std::make_unique<vl::Program>(vl::AppDelegateOptions{vl::StatusItem::Mode::window});
        delegate = &program->delegate();
        return *delegate;
    }

    // Creates the delegate, runs the start-up sequence and lets the first pass run.
    vl::AppDelegate& launch() {
        create();
        program->applicationDidFinishLaunching();
        delegate->waitForBackgroundTasks();
        env.clock().advance(0);
        return *delegate;
    }

    // Lets `count` passes of the main loop run (each 0.4 s after the one before).
    void passes(int count) {
        for (int i = 0; i < count; ++i) {
            const auto before = delegate->mainLoop().tickCount();
            ASSERT_TRUE(
                env.clock().runUntil([&] { return delegate->mainLoop().tickCount() > before; }, 1000));
        }
    }

    std::int64_t detections() const { return delegate->mainLoop().detections(); }

    // The identifier of the store's context named `name`.
    std::optional<QUuid> context(const QString& name) {
        for (const vl::Contexte& c : delegate->shortcuts().store().contexts())
            if (c.name == name) return c.id;
        return std::nullopt;
    }
    std::optional<QUuid> detected() { return delegate->shortcuts().live().detected(); }

    vl::ScopedWorkspace workspace;
    vl::ScopedInput input;
    std::unique_ptr<vl::sim::SimulatedLogic> logic;
    std::unique_ptr<vl::Program> program;
    // The program's delegate, while there is a program.
    vl::AppDelegate* delegate = nullptr;
};
