/*
 * Remembers where the user leaves each column and puts the columns back there. A panel's `moved`
 * signal, or the end of a grip's drag, arms that column's delayed check; once the button is up,
 * the check snaps the panel, stores its frame and runs the callback. `imposer` works the other
 * way, from stored frame to panel, and stays out of the way while the shared dragging flag is set.
 */
#include "ColumnLayout.h"

#include "PanelGeometry.h"
#include "ScreenAreas.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "input/Input.h"
#include "workspace/Workspace.h"

namespace vl {

namespace {

const QString lockKey = QStringLiteral("layoutLocked");

bool buttonHeld() {
    return Input::current().leftButtonHeld();
}

} // namespace

ColumnLayout::ColumnLayout(QObject* parent)
    : QObject(parent), m_settle(screensSettle, [this] { imposer(false); }) {}

ColumnLayout::~ColumnLayout() = default;

void ColumnLayout::attach(FloatingPanel* panel, const QString& key, bool anchorRight,
                          std::function<void()> onMove) {
    if (!panel) return;
    auto column = std::make_unique<Column>();
    column->panel = panel;
    column->key = key;
    column->anchorRight = anchorRight;
    column->onMove = std::move(onMove);
    // The raw pointer stays valid in the callbacks when the vector grows, because each column
    // lives in its own allocation, and columns are not removed once attached.
    Column* c = column.get();
    column->check = std::make_unique<Debounce>(moveQuiet, [this, c] { finirGlisser(c->panel, c->key); });
    m_columns.push_back(std::move(column));
    // Done before `moved` is connected, so restoring the frame is not taken for a move.
    if (const auto target = cible(panel, key)) panel->setFrame(*target);
    connect(panel, &FloatingPanel::moved, this, [this, c] { moved(*c); });
    if (!m_observing) {
        m_observing = true;
        connect(&Workspace::current(), &Workspace::screensChanged, this, &ColumnLayout::screensChanged);
        connect(&Workspace::current(), &Workspace::screensWoke, this, &ColumnLayout::screensWoke);
    }
}

ColumnLayout::Column* ColumnLayout::columnOf(const QWidget* panel) {
    // A destroyed panel leaves a null pointer in its column, so without the null test a null
    // argument would match that dead entry.
    for (auto& c : m_columns)
        if (panel && c->panel == panel) return c.get();
    return nullptr;
}

const ColumnLayout::Column* ColumnLayout::byKey(const QString& key) const {
    for (const auto& c : m_columns)
        if (c->key == key) return c.get();
    return nullptr;
}

std::optional<QRectF> ColumnLayout::cible(const FloatingPanel* panel, const QString& key) const {
    const Defaults& defaults = Defaults::current();
    if (!panel || !defaults.contains(key)) return std::nullopt;
    const Column* column = byKey(key);
    const QRectF remembered = PanelGeometry::parseRect(defaults.stringValue(key));
    return PanelGeometry::cible(remembered, panel->frame().width(), column && column->anchorRight,
                                screenAreas());
}

void ColumnLayout::fit(FloatingPanel* panel) {
    if (!panel) return;
    const QList<PanelGeometry::ScreenArea> screens = screenAreas();
    const QRectF frame = panel->frame();
    std::optional<QRectF> own;
    // Takes the first screen the panel touches, even if more of it lies on another one.
    for (const auto& s : screens)
        if (s.frame.intersects(frame)) {
            own = s.visible;
            break;
        }
    if (const auto snapped = PanelGeometry::snapColumn(frame, screens, own))
        panel->setFrameIfDiffers(*snapped);
}

void ColumnLayout::imposer(bool continu) {
    // Acting now would pull the window from under the user's hand.
    if (m_dragging || (continu && !locked()) || buttonHeld()) return;
    for (const auto& c : m_columns) {
        if (!c->panel) continue;
        if (const auto target = cible(c->panel, c->key))
            c->panel->setFrameIfDiffers(*target);
        else
            fit(c->panel);
    }
}

void ColumnLayout::moved(Column& column) {
    if (locked()) return;
    // Filters out moves made by code, such as those of `imposer`, which would otherwise be stored
    // as the user's choice.
    if (!m_dragging && !buttonHeld()) return;
    m_dragging = true;
    column.check->triggerIn(moveQuiet);
}

void ColumnLayout::finirGlisser(FloatingPanel* panel, const QString& key) {
    Column* column = columnOf(panel);
    if (buttonHeld()) {
        // The button is still down, so the move is not over: look again in 0.3 s and store nothing
        // yet.
        if (column) column->check->triggerIn(buttonHeldAgain);
        return;
    }
    // Cleared before the null test, as a panel destroyed during its drag would otherwise leave
    // `imposer` blocked.
    m_dragging = false;
    if (!panel) return;
    // Snapping comes first so that the stored frame is the snapped one.
    fit(panel);
    Defaults::current().setValue(key, PanelGeometry::rectString(panel->frame()));
    if (column && column->onMove) column->onMove();
}

void ColumnLayout::dragEnded(QWidget* window) {
    if (Column* column = columnOf(window))
        column->check->triggerIn(afterDrag);
    else
        m_dragging = false;
}

void ColumnLayout::retenirTout() {
    for (const auto& c : m_columns)
        if (c->panel && c->panel->isVisible())
            Defaults::current().setValue(c->key, PanelGeometry::rectString(c->panel->frame()));
}

void ColumnLayout::reset() {
    // Only the stored frames go; the panels stay where they are, and the next `imposer` that acts
    // snaps them with `fit` instead.
    for (const auto& c : m_columns)
        Defaults::current().remove(c->key);
}

bool ColumnLayout::isCustom(const QString& key) {
    return Defaults::current().contains(key);
}

bool ColumnLayout::locked() {
    return Defaults::current().boolValue(lockKey);
}

void ColumnLayout::setLocked(bool locked) {
    Defaults::current().setValue(lockKey, locked);
}

bool ColumnLayout::pendingCheck(const QString& key) const {
    const Column* column = byKey(key);
    return column && column->check->pending();
}

void ColumnLayout::screensChanged() {
    // The second pass, after the delay, catches screen areas that were still changing during the
    // first.
    imposer(false);
    m_settle.trigger();
}

void ColumnLayout::screensWoke() {
    m_settle.trigger();
}

} // namespace vl

#include "moc_ColumnLayout.cpp"
