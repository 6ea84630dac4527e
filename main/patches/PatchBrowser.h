#pragma once

#include "PatchColumns.h"

#include <QWidget>

class QLabel;

namespace vl {

class PatchFooter;
class PatchHeader;
class PatchLib;
class PatchListView;
class PatchPaletteState;

// The palette drawer's view of one patch group: DEVELOPER, LIBRARY, SECTION and PATCH columns, a
// click creates a track, a multi-selection creates several from the footer. Keeps no state of its own.
class PatchBrowser final : public QWidget {
    Q_OBJECT
public:
    PatchBrowser(const QString& key, PatchLib& plib, PatchPaletteState& pal, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    // Recomputes the columns from the library and the palette's choices.
    void refresh();
    PatchListView* column(int index) const { return m_lists[index]; }
    PatchFooter* footer() const { return m_footer; }
    // Runs the footer's Create: every resolved selected patch, then an empty selection.
    void createSelection();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidths();

    QString m_key;
    PatchLib& m_plib;
    PatchPaletteState& m_pal;
    PatchColumns m_columns;
    PatchHeader* m_header;
    QWidget* m_columnBoxes[4];
    PatchListView* m_lists[4];
    PatchFooter* m_footer;
};

} // namespace vl
