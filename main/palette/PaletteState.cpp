/*
 * Holds which drawer is open and where, and decides when hovering opens or closes it. Setters emit
 * only on a real change, so views can write back what they read without causing a loop. Hovering
 * works with timers that are not cancelled: each one checks the state again when it fires and
 * gives up if the mouse has moved on. The patch group order and the drawer's size settings come
 * from the user defaults, and the drawer's measures are worked out from these and the current
 * screens.
 */
#include "PaletteState.h"

#include "core/Clock.h"
#include "core/Defaults.h"
#include "input/Input.h"
#include "library/CategoryTable.h"
#include "panels/PanelGeometry.h"
#include "patches/PatchLib.h"
#include "texts/Texts.h"
#include "workspace/Workspace.h"

#include <QPointer>

namespace vl {

namespace {

const QString orderKey = QStringLiteral("patchGroupOrder");

// The stored order when it is a list of texts, else nothing.
QStringList storedOrder() {
    const QVariant value = Defaults::current().value(orderKey);
    // A list of texts may come back as a string list or as a list of variants, so both forms are
    // read.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList) return {};
    QStringList order;
    for (const QVariant& item : value.toList()) {
        // One entry that is not a text discards the whole list, and the groups then keep their
        // built-in order.
        if (item.typeId() != QMetaType::QString) return {};
        order.append(item.toString());
    }
    return order;
}

} // namespace

PaletteState::PaletteState(QObject* parent) : QObject(parent), m_patchOrder(storedOrder()) {}

void PaletteState::setOpenCat(const std::optional<QString>& key) {
    if (key == m_openCat) return;
    m_openCat = key;
    emit openCatChanged();
}

void PaletteState::setBrand(const std::optional<QString>& brand) {
    if (brand == m_brand) return;
    m_brand = brand;
    emit brandChanged();
}

void PaletteState::setEditFolder(const std::optional<PluginFolder>& folder) {
    if (folder == m_editFolder) return;
    m_editFolder = folder;
    emit editFolderChanged();
}

void PaletteState::setPatchOrder(const QStringList& order) {
    // Written before the comparison, so that even an unchanged order is stored.
    Defaults::current().setValue(orderKey, order);
    if (order == m_patchOrder) return;
    m_patchOrder = order;
    emit patchOrderChanged();
}

void PaletteState::setAnchorY(double y) {
    if (y == m_anchorY) return;
    m_anchorY = y;
    emit anchorYChanged();
}

void PaletteState::setBoxH(double h) {
    if (h == m_boxH) return;
    m_boxH = h;
    emit boxHChanged();
}

void PaletteState::hover(const QString& key, bool inside, std::optional<double> y,
                         const std::function<void()>& onOpen) {
    if (!inside) {
        // When the mouse has already entered another row, hoverCat names that one and a late leave
        // of this row must not clear it.
        if (hoverCat == key) {
            hoverCat.reset();
            scheduleClose();
        }
        return;
    }
    hoverCat = key;
    const double wait = m_openCat ? 0.05 : 0.1;
    // The state may be gone when the timer fires; the QPointer is then null and the callback
    // returns.
    QPointer<PaletteState> self(this);
    Clock::current().schedule(wait, [self, key, y, onOpen] {
        // Crossing rows A and B quickly starts two timers. A's finds hoverCat at B and stops, so
        // only B opens.
        if (!self || self->hoverCat != key || self->m_openCat == key) return;
        // The key comes last, so that the drawer opens at its new anchor and with no old
        // selection.
        if (y) self->setAnchorY(*y);
        self->resetSelection();
        self->setOpenCat(key);
        if (onOpen) onOpen();
    });
}

void PaletteState::scheduleClose() {
    QPointer<PaletteState> self(this);
    Clock::current().schedule(0.18, [self] {
        // Moving from one row to the next also schedules a close, but the new row has set hoverCat
        // by the time it fires, which keeps the drawer open.
        if (!self || self->hoverCat || self->hoverDrawer) return;
        if (self->searching && (self->m_openCat == searchKey || self->m_openCat == patchSearchKey)) return;
        // During a drag out of the drawer the button is down, and closing would take the drag's
        // source away. The check therefore repeats until the button is released.
        const bool held = self->m_buttonHeld ? self->m_buttonHeld() : Input::current().leftButtonHeld();
        if (held)
            self->scheduleClose();
        else
            self->setOpenCat(std::nullopt);
    });
}

void PaletteState::resetSelection() {
    m_patchChoice.resetSelection();
    setBrand(std::nullopt);
}

void PaletteState::newFolder(const QString& store, const std::optional<QString>& item) {
    setOpenCat(std::nullopt);
    // Set before the folder, because no signal reports the store: listeners to editFolderChanged
    // must already find the right one.
    editFolderStore = store;
    setEditFolder(PluginFolder::make(item));
}

void PaletteState::edit(const PluginFolder& folder, const QString& store) {
    setOpenCat(std::nullopt);
    editFolderStore = store;
    setEditFolder(folder);
}

QList<PatchFamily> PaletteState::orderedPatchGroups() const {
    const QList<PatchFamily>& groups = PatchLib::groups();
    QList<PatchFamily> ordered;
    // Stored keys that match no group are skipped. With groups A, B, C and the stored order C, X
    // the result is C, A, B.
    for (const QString& key : m_patchOrder)
        for (const PatchFamily& group : groups)
            if (group.key == key) {
                ordered.append(group);
                break;
            }
    for (const PatchFamily& group : groups)
        if (!m_patchOrder.contains(group.key)) ordered.append(group);
    return ordered;
}

void PaletteState::movePatchGroup(const QString& key, int offset) {
    // Works on the complete order, so the first move also stores the groups that had no stored
    // place. Moving A by 1 in A, B, C stores B, A, C.
    QStringList keys;
    for (const PatchFamily& group : orderedPatchGroups())
        keys.append(group.key);
    const qsizetype i = keys.indexOf(key);
    if (i < 0) return;
    const qsizetype j = i + offset;
    if (j < 0 || j >= keys.size()) return;
    keys.swapItemsAt(i, j);
    setPatchOrder(keys);
}

bool PaletteState::compact() {
    // Being static, the value is fixed at the first call; a later change of the setting or the
    // screen has no effect in this run.
    static const bool value = PanelGeometry::compactLayout(
        Defaults::current().stringValue(QStringLiteral("layoutMode"), QStringLiteral("auto")),
        libScreenSize().width());
    return value;
}

QSizeF PaletteState::libScreenSize() {
    QList<QRectF> frames;
    for (const Screen& screen : Workspace::current().screens())
        frames.append(screen.frame);
    const QString frameKey = QStringLiteral("libFrame");
    std::optional<QString> libFrame;
    // An absent key is passed on as none, which keeps it distinct from a stored empty text.
    if (Defaults::current().contains(frameKey)) libFrame = Defaults::current().stringValue(frameKey);
    return DrawerGeometry::libScreenSize(frames, libFrame);
}

QString PaletteState::drawerSize() {
    return Defaults::current().stringValue(QStringLiteral("drawerSize"), QStringLiteral("auto"));
}

int PaletteState::columns() {
    return DrawerGeometry::columns(libScreenSize().width(), drawerSize());
}

double PaletteState::drawerW() {
    return DrawerGeometry::drawerW(columns());
}

double PaletteState::drawerW(const std::optional<QString>& key) {
    return DrawerGeometry::drawerW(key, libScreenSize().width(), drawerSize());
}

double PaletteState::drawerH() {
    return DrawerGeometry::drawerH(libScreenSize().height(), drawerSize());
}

QString brandName(const QString& brand) {
    QStringList pieces = brand.split(QLatin1Char(' '));
    for (QString& piece : pieces) {
        int letters = 0;
        bool upper = true;
        for (const QChar c : piece)
            if (c.isLetter()) {
                ++letters;
                if (c != c.toUpper()) upper = false;
            }
        // "STUDIO" has six letters and becomes "Studio"; "ABCD" has four and "Studio" has small
        // letters, so both stay. Digits and signs do not count as letters.
        if (letters >= 5 && upper) piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

QString paletteName(const QString& category) {
    if (category == CategoryTable::favName()) return vl::tr("Favorites");
    if (category == QLatin1String("Autres")) return vl::tr("Others");
    return category;
}

} // namespace vl

#include "moc_PaletteState.cpp"
