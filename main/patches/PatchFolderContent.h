#pragma once

#include <QWidget>

class QLabel;

namespace vl {

class PatchHeader;
class PatchLib;
class PatchListView;

// The palette drawer's view of one patch folder of the folder store "patchFolders": its patches in the
// folder's order; a click creates a track, the context menu moves a patch or takes it out of the
// folder. It follows every write of the store.
class PatchFolderContent final : public QWidget {
    Q_OBJECT
public:
    PatchFolderContent(const QString& id, PatchLib& plib, QWidget* parent = nullptr);

    void refresh();
    PatchListView* list() const { return m_list; }
    bool showsEmptyText() const;

private:
    QString m_id;
    PatchLib& m_plib;
    PatchHeader* m_header;
    QLabel* m_empty;
    PatchListView* m_list;
};

} // namespace vl
