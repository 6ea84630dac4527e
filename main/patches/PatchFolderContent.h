#pragma once

#include "PatchFolderMenu.h"

#include <QWidget>

class QLabel;

namespace vl {

class PatchHeader;
class PatchLib;
class PatchListView;

// The palette drawer's view of one patch folder: its patches in the folder's order; a click creates a
// track, the context menu moves a patch or takes it out of the folder.
class PatchFolderContent final : public QWidget {
    Q_OBJECT
public:
    PatchFolderContent(const QString& id, PatchLib& plib,
                       const PatchFolderHooks& hooks = PatchFolderHooks::current(),
                       QWidget* parent = nullptr);

    void refresh();
    PatchListView* list() const { return m_list; }
    bool showsEmptyText() const;

private:
    QString m_id;
    PatchLib& m_plib;
    const PatchFolderHooks& m_hooks;
    PatchHeader* m_header;
    QLabel* m_empty;
    PatchListView* m_list;
};

} // namespace vl
