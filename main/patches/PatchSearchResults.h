#pragma once

#include "TarnlyPatch.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace vl {

class PatchFooter;
class PatchHeader;
class PatchLib;
class PatchListView;
class PatchPaletteState;

// The palette drawer's view of the patch search: the patches matching the search field's text, a click
// creates a track, a multi-selection creates several from the footer. Keeps no state of its own.
class PatchSearchResults final : public QWidget {
    Q_OBJECT
public:
    PatchSearchResults(PatchLib& plib, PatchPaletteState& pal, QWidget* parent = nullptr);

    void refresh();
    const QList<TarnlyPatch>& results() const { return m_results; }
    // The text shown when nothing is found (empty while there are results).
    QString emptyText() const;
    // The header's status text: the library's message, else the usage hint.
    QString statusText() const;
    PatchFooter* footer() const { return m_footer; }
    void createSelection();

private:
    PatchLib& m_plib;
    PatchPaletteState& m_pal;
    QList<TarnlyPatch> m_results;
    PatchHeader* m_header;
    QLabel* m_empty;
    PatchListView* m_list;
    PatchFooter* m_footer;
};

} // namespace vl
