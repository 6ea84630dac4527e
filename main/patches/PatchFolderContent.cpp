/*
 * Shows the patches of one stored folder as a list with a header and a text for the empty case.
 * refresh() is the single path to the screen: it reads the folder store and the library afresh and
 * rebuilds header, hint and rows. Library signals, store notices and the row menu all end there,
 * so no row data needs to be kept in step by hand.
 */
#include "PatchFolderContent.h"

#include "PatchHeader.h"
#include "PatchLib.h"
#include "PatchListView.h"
#include "PatchViewsCommon.h"

#include "library/FolderStore.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace vl {

using namespace patchviews;

PatchFolderContent::PatchFolderContent(const QString& id, PatchLib& plib, QWidget* parent)
    : QWidget(parent), m_id(id), m_plib(plib) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_header = new PatchHeader(this);
    stack->addWidget(m_header);
    m_empty = new QLabel(vl::tr("Empty folder: right-click a patch ▸ Add to Folder."), this);
    m_empty->setFont(pointFont(12));
    QPalette muted = m_empty->palette();
    muted.setColor(QPalette::WindowText, Color::tbrMuted());
    m_empty->setPalette(muted);
    stack->addWidget(m_empty);
    m_list = new PatchListView(this);
    stack->addWidget(m_list, 1);
    // The three signals can share one loop because their member pointers have the same type; a
    // signal with other parameters needs its own connect.
    for (auto signal : {&PatchLib::patchesChanged, &PatchLib::busyChanged, &PatchLib::messageChanged})
        connect(&m_plib, signal, this, &PatchFolderContent::refresh);
    // Every write of the store, from the palette's drops and folder editor too.
    connect(&FolderNotices::current(), &FolderNotices::storeChanged, this, [this](const QString& key) {
        // The notice covers other stores as well, and their keys are ignored here.
        if (key == FolderStore::patches) refresh();
    });
    refresh();
}

// Asks for the explicit hidden flag, not isVisible(), so the answer is also right while the drawer
// itself is not on screen.
bool PatchFolderContent::showsEmptyText() const {
    return !m_empty->isHidden();
}

void PatchFolderContent::refresh() {
    // Stays empty when the store has no folder with this id; the header then falls back to the
    // default icon, colour 0 and an empty name.
    std::optional<PluginFolder> folder;
    for (const PluginFolder& f : FolderStore::load(FolderStore::patches))
        if (f.id == m_id) folder = f;
    const QList<TarnlyPatch> patches = m_plib.folderPatches(m_id);
    m_header->set(folder ? folder->icon : QStringLiteral("folder.fill"),
                  FolderStyle::color(folder ? folder->color : 0), folder ? folder->name : QString(),
                  int(patches.size()));
    m_header->setHint(m_plib.message(), !m_plib.busy().isEmpty());
    m_empty->setVisible(patches.isEmpty());

    QList<PatchListView::Entry> entries;
    for (const TarnlyPatch& patch : patches) {
        const PatchFamily* family = PatchLib::group(PatchLib::groupKey(patch.family));
        // The callbacks outlive this call, so they hold copies of the patch and its path, not
        // references to the loop variable. Rows here are never picked, and the click ignores
        // modifiers, so each click creates a track. Busy is matched by name, so patches with equal
        // names are marked together.
        entries.append({.values = {.patch = patch,
                                   .showBank = true,
                                   .picked = false,
                                   .busy = m_plib.busy() == patch.name,
                                   .selecting = false},
                        .color = family ? family->color : Color::tbrMuted(),
                        .onClick = [this, patch](Qt::KeyboardModifiers) { m_plib.create(patch); },
                        .menu =
                            [this, path = patch.path](QMenu& menu) {
                                // Captures by value because the menu actions run after this
                                // function has returned; a negative step moves the patch up. The
                                // handlers use the menu as context object and are disconnected
                                // when it is destroyed.
                                const auto move = [this, path](int by) {
                                    FolderStore::move(FolderStore::patches, path, m_id, by);
                                    refresh();
                                };
                                QObject::connect(menu.addAction(vl::tr("Move Up")), &QAction::triggered,
                                                 &menu, [move] { move(-1); });
                                QObject::connect(menu.addAction(vl::tr("Move Down")), &QAction::triggered,
                                                 &menu, [move] { move(1); });
                                menu.addSeparator();
                                QObject::connect(menu.addAction(vl::tr("Remove from Folder")),
                                                 &QAction::triggered, &menu, [this, path] {
                                                     // The store offers a toggle, which removes here
                                                     // because the row exists only for a patch that is in
                                                     // the folder.
                                                     FolderStore::toggle(FolderStore::patches, path, m_id);
                                                     refresh();
                                                 });
                            }});
    }
    m_list->setPatches(entries);
}

} // namespace vl

#include "moc_PatchFolderContent.cpp"
