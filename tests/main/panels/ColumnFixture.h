#pragma once

#include "PanelFixture.h"

#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"

#include <QLabel>

// Columns on the 1440 x 900 screen, optionally with a second 1920 x 1080 screen to its right;
// panels hold a plain test widget. Points and frames are in the platform's coordinates.
class ColumnTest : public PanelTest {
protected:
    static vl::Screen mainScreen() {
        return {QStringLiteral("Main"), QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), 1.0};
    }
    // In Qt's coordinates: right of the main screen, tops aligned.
    static vl::Screen secondScreen() {
        return {QStringLiteral("Second"), QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080), 1.0};
    }
    void twoScreens() { workspace.workspace().setScreens({mainScreen(), secondScreen()}); }

    // A shown panel with a test widget.
    static std::unique_ptr<vl::FloatingPanel> column(const QRectF& frame) {
        auto panel = std::make_unique<vl::FloatingPanel>();
        panel->setContent(new QLabel(QStringLiteral("column")));
        panel->setFrame(frame);
        panel->orderFront();
        return panel;
    }
    static QWidget* testView() { return new QLabel(QStringLiteral("content")); }

    // The pointer at a point in the platform's coordinates.
    void pointAt(QPointF p) { input.input().setPointer(QPointF(p.x(), vl::ScreenSpace::axis() - p.y())); }
    void hold(bool held) { input.input().setLeftButtonHeld(held); }
};
