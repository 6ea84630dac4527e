/*
 * Assembles small scenes out of the columns' own widgets, each on a plain background, and saves
 * them as pictures. A scene is a parent widget that is never shown: grab lays it out and renders
 * it, and its children are destroyed along with it. The grip scene also switches the shared lock
 * setting, which is set back once both its pictures are taken. A failed picture lowers the result
 * but the remaining ones are still made.
 */
#include "ColumnPictures.h"

#include "app/SimulationControl.h"
#include "core/Defaults.h"
#include "panels/ColumnGrip.h"
#include "panels/ColumnLayout.h"
#include "panels/Furtif.h"
#include "panels/LibraryTab.h"
#include "panels/PanelStyle.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vl {

namespace {

bool shoot(QWidget& widget, const QString& path) {
    widget.ensurePolished();
    const bool ok = widget.grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// A dark sheet standing for a column's background.
QWidget* sheet(QWidget* parent, int width, int height) {
    auto* w = new QWidget(parent);
    PanelStyle::darkAppearance(w);
    // Without this the widget would not paint its Window colour. The palette is read after the
    // dark appearance is applied, so its other colours are kept.
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Color::tbrPanel());
    w->setPalette(palette);
    w->setFixedSize(width, height);
    return w;
}

// Over a desktop-grey background, as the tab and the line show beside a column.
QWidget* desk(QWidget* parent = nullptr) {
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor(0x3a, 0x3d, 0x44));
    w->setPalette(palette);
    return w;
}

bool saveTab(const QDir& dir, bool open) {
    std::unique_ptr<QWidget> picture(desk());
    auto* row = new QHBoxLayout(picture.get());
    // No left margin, so the sheet runs to the picture's edge like a column at the edge of a
    // screen.
    row->setContentsMargins(0, 12, 12, 12);
    row->setSpacing(0);
    row->addWidget(sheet(picture.get(), 60, 160), 0, Qt::AlignVCenter);
    // 2 pt into the column.
    auto* tab = new LibraryTab(open, {}, picture.get());
    row->addSpacing(-2);
    row->addWidget(tab, 0, Qt::AlignVCenter);
    picture->adjustSize();
    return shoot(*picture,
                 dir.filePath(open ? QStringLiteral("tab-open.png") : QStringLiteral("tab-closed.png")));
}

bool saveGrips(ColumnLayout& layout, const QDir& dir) {
    Defaults& defaults = Defaults::current();
    const bool wasLocked = ColumnLayout::locked();
    bool ok = true;
    // The two states differ in content: unlocked shows a plain grip and a hovered one, locked
    // shows a single grip.
    for (const bool locked : {false, true}) {
        ColumnLayout::setLocked(locked);
        // Rebuilt on each turn, which also deletes the grips and the label of the previous one, as
        // they are its children.
        QWidget picture;
        PanelStyle::darkAppearance(&picture);
        picture.setAutoFillBackground(true);
        QPalette palette = picture.palette();
        palette.setColor(QPalette::Window, Color::tbrPanel());
        picture.setPalette(palette);
        picture.setFixedWidth(230);
        auto* column = new QVBoxLayout(&picture);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new ColumnGrip(layout, &picture));
        if (!locked) {
            auto* hovered = new ColumnGrip(layout, &picture);
            // Sent by hand because there is no pointer over the widget; sendEvent delivers it at
            // once, so the event can live on the stack.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(hovered, &enter);
            column->addSpacing(6);
            column->addWidget(hovered);
        }
        auto* content = new QLabel(QStringLiteral("Channel EQ\nCompressor\nChromaVerb"), &picture);
        content->setContentsMargins(12, 10, 12, 10);
        column->addWidget(content);
        picture.adjustSize();
        ok = shoot(picture, dir.filePath(locked ? QStringLiteral("grip-locked.png")
                                                : QStringLiteral("grip-unlocked.png"))) &&
             ok;
    }
    // The loop ends locked. If it was locked before, nothing has to change; if not, it is unlocked
    // here and the stored key is then removed, leaving no explicit value behind.
    if (wasLocked != ColumnLayout::locked()) ColumnLayout::setLocked(wasLocked);
    if (!wasLocked) defaults.remove(QStringLiteral("layoutLocked"));
    return ok;
}

// The left edge of a screen with a hidden column's line: 3 pt, and 8 pt on an edge shared with
// another screen.
bool saveEdgeLine(const QDir& dir) {
    std::unique_ptr<QWidget> picture(desk());
    picture->setFixedSize(140, 300);
    // Position and width of each line: 3 points at the picture's left edge, and 8 points starting
    // at 70, directly right of the divider that covers 68 and 69.
    for (const auto& [x, width] : {std::pair{0, 3}, std::pair{70, 8}}) {
        QWidget* line = Furtif::newLineView();
        // Comes without a parent; giving it one makes the picture both show it and delete it.
        line->setParent(picture.get());
        line->setGeometry(x, 40, width, 220);
    }
    // A black bar over the full height, standing for the border between two screens.
    auto* divide = new QWidget(picture.get());
    divide->setAutoFillBackground(true);
    QPalette palette = divide->palette();
    palette.setColor(QPalette::Window, Qt::black);
    divide->setPalette(palette);
    divide->setGeometry(68, 0, 2, 300);
    return shoot(*picture, dir.filePath(QStringLiteral("edge-line.png")));
}

} // namespace

bool saveColumnPictures(ColumnLayout& layout, const QString& folder) {
    const QDir dir(folder);
    bool ok = saveTab(dir, true);
    ok = saveTab(dir, false) && ok;
    ok = saveGrips(layout, dir) && ok;
    ok = saveEdgeLine(dir) && ok;
    return ok;
}

} // namespace vl
