#pragma once

#include "Debounce.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vl {

class FloatingPanel;

// Keeps the full-height columns where the user put them: each column's frame is remembered under
// its settings key ("{{x, y}, {w, h}}", platform coordinates), put back on its screen and side at
// attach and on screen changes and wake-ups, snapped to the full visible height of its screen
// after a user move, and put back on each main-loop pass while the layout is locked
// ("layoutLocked"). A move counts as the user's only while a drag is in progress or the left
// button is held; it ends once the button is up. Main thread.
class ColumnLayout final : public QObject {
    Q_OBJECT
public:
    explicit ColumnLayout(QObject* parent = nullptr);
    ~ColumnLayout() override;

    // Starts handling `panel` under `key`; a right-anchored column keeps its remembered right
    // edge when its width changes. `onMove` runs after each user move ends.
    void attach(FloatingPanel* panel, const QString& key, bool anchorRight, std::function<void()> onMove);

    // The frame the column must take from its remembered frame; none without one or when no
    // screen holds it.
    std::optional<QRectF> cible(const FloatingPanel* panel, const QString& key) const;
    // Snaps the panel to the full visible height of its screen, inside it horizontally.
    void fit(FloatingPanel* panel);
    // Puts every column on its target (or snaps it). `continu` is the main loop's call, which acts
    // only while the layout is locked. Nothing during a drag or while the left button is held.
    void imposer(bool continu);
    // Ends a move once the button is up: snaps, remembers and reports the frame.
    void finirGlisser(FloatingPanel* panel, const QString& key);
    // A grip's window drag returned.
    void dragEnded(QWidget* window);
    // Remembers the frame of every visible column.
    void retenirTout();
    // Forgets every remembered frame.
    void reset();
    static bool isCustom(const QString& key);

    static bool locked();
    static void setLocked(bool locked);

    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging) { m_dragging = dragging; }
    // Whether an end-of-move check is pending for `key`.
    bool pendingCheck(const QString& key) const;

    // The displays changed: put the columns back at once and 1.5 s later.
    void screensChanged();
    // The system woke: put the columns back 1.5 s later.
    void screensWoke();

    static constexpr double moveQuiet = 0.4;
    static constexpr double buttonHeldAgain = 0.3;
    static constexpr double afterDrag = 0.2;
    static constexpr double screensSettle = 1.5;

private:
    struct Column {
        QPointer<FloatingPanel> panel;
        QString key;
        bool anchorRight = false;
        std::function<void()> onMove;
        std::unique_ptr<Debounce> check;
    };

    Column* columnOf(const QWidget* panel);
    const Column* byKey(const QString& key) const;
    void moved(Column& column);

    std::vector<std::unique_ptr<Column>> m_columns;
    bool m_dragging = false;
    bool m_observing = false;
    Debounce m_settle;
};

} // namespace vl
