#pragma once

#include "DrawerGeometry.h"
#include "library/FolderStore.h"
#include "patches/PatchFamily.h"
#include "patches/PatchPaletteState.h"

#include "core/Installed.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl {

// The one shared state of the palette and its floating drawer: which drawer is open and where it
// hangs, the height it wants, the patch browser's choices shown inside it, the folder being edited,
// the user's patch group order, and the hover bookkeeping that opens and closes the drawer.
// Main thread.
class PaletteState final : public QObject {
    Q_OBJECT
public:
    static constexpr double gap = DrawerGeometry::gap;
    static constexpr double rowGap = DrawerGeometry::rowGap;
    static constexpr double cardW = DrawerGeometry::cardW;
    static inline const QString searchKey = QStringLiteral("__search__");
    static inline const QString brandsKey = QStringLiteral("__brands__");
    static inline const QString patchSearchKey = QStringLiteral("__psearch__");

    // Reads the patch group order from the user defaults.
    explicit PaletteState(QObject* parent = nullptr);
    static PaletteState& current() { return Installed<PaletteState>::get(); }

    // ---- Published ----
    // Drawer key of the open drawer; none when closed.
    const std::optional<QString>& openCat() const { return m_openCat; }
    void setOpenCat(const std::optional<QString>& key);
    // The brand chosen in the brands drawer; none means the first brand.
    const std::optional<QString>& brand() const { return m_brand; }
    void setBrand(const std::optional<QString>& brand);
    const std::optional<PluginFolder>& editFolder() const { return m_editFolder; }
    void setEditFolder(const std::optional<PluginFolder>& folder);
    // Every assignment is stored at once under "patchGroupOrder".
    const QStringList& patchOrder() const { return m_patchOrder; }
    void setPatchOrder(const QStringList& order);
    // The top edge of the row or search field that opened the drawer, in the palette's coordinates.
    double anchorY() const { return m_anchorY; }
    void setAnchorY(double y);
    // The height the drawer wants.
    double boxH() const { return m_boxH; }
    void setBoxH(double h);
    // The patch browser's vendor, bank and section and the picked patches, which the patch views
    // read and write.
    PatchPaletteState& patchChoice() { return m_patchChoice; }
    const PatchPaletteState& patchChoice() const { return m_patchChoice; }

    // ---- Plain ----
    QString editFolderStore = FolderStore::plugins;
    // The palette row under the mouse.
    std::optional<QString> hoverCat;
    // The mouse is over the drawer.
    bool hoverDrawer = false;
    // A palette search field holds non-blank text.
    bool searching = false;

    // ---- Hover ----
    // A row reports the mouse entering (`inside`) or leaving it; `y` is its top edge when known.
    // Entering opens the row's drawer 0.1 s later (0.05 s while a drawer is open) if the row is still
    // hovered, then runs `onOpen`. Leaving schedules a close.
    void hover(const QString& key, bool inside, std::optional<double> y,
               const std::function<void()>& onOpen = {});
    // Closes the drawer 0.18 s from now unless a row or the drawer is hovered or a search drawer is
    // held open; while a mouse button is held it checks again every 0.18 s.
    void scheduleClose();
    // Whether a mouse button is held: the platform's left button unless set (tests).
    void setButtonHeld(std::function<bool()> held) { m_buttonHeld = std::move(held); }

    // ---- Actions ----
    // No vendor, bank, section or brand chosen; the picked patches stay.
    void resetSelection();
    // Closes the drawer and opens the folder editor on a new folder of `store` holding `item`.
    void newFolder(const QString& store, const std::optional<QString>& item);
    // Closes the drawer and opens the folder editor on `folder` of `store`.
    void edit(const PluginFolder& folder, const QString& store);
    // The patch groups in the user's order, then the others in their built-in order.
    QList<PatchFamily> orderedPatchGroups() const;
    // Moves a group by `offset` places; an unknown key or a move off either end does nothing.
    void movePatchGroup(const QString& key, int offset);

    // ---- Geometry of the current screen and settings ----
    // Computed once per run.
    static bool compact();
    static QSizeF libScreenSize();
    static QSizeF screenSize() { return libScreenSize(); }
    static QString drawerSize();
    static int columns();
    static double drawerW();
    static double drawerW(const std::optional<QString>& key);
    static double drawerH();

signals:
    void openCatChanged();
    void brandChanged();
    void editFolderChanged();
    void patchOrderChanged();
    void anchorYChanged();
    void boxHChanged();

private:
    std::optional<QString> m_openCat;
    std::optional<QString> m_brand;
    std::optional<PluginFolder> m_editFolder;
    QStringList m_patchOrder;
    double m_anchorY = 200;
    double m_boxH = 420;
    PatchPaletteState m_patchChoice;
    std::function<bool()> m_buttonHeld;
};

using ScopedPaletteState = Installed<PaletteState>::Scope;

// The display form of a brand: words of five letters or more written all in capitals are
// capitalised; spaces are kept as they are.
QString brandName(const QString& brand);
// The display form of a category name: "Favoris" and "Autres" in English.
QString paletteName(const QString& category);

} // namespace vl
