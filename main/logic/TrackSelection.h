#pragma once

#include "EntetePiste.h"
#include "TrackHeaders.h"

#include "core/Task.h"

#include <QString>

namespace vl {

class DriverContext;

// Reveals and selects tracks of Logic's track list for one job's driver.
class TrackSelection final {
public:
    TrackSelection(DriverContext& context, TrackHeaders& headers) : m_context(context), m_headers(headers) {}

    // What the last selection of a track did, for the jobs' own logs.
    const QString& dernierClic() const { return m_dernierClic; }

    // Scrolls the list until the header of `e`'s track is in view and returns it read afresh
    // (nothing measured); `e` itself when the list's zone is unknown or after 120 steps.
    Task<EntetePiste> amenerEnVue(EntetePiste e, ReadMode mode);
    // Selects the header's track: by a click on its name (`clic`) or by its Accessibility selection.
    Task<void> selectionnerPiste(EntetePiste e, bool clic, ReadMode mode);
    // Extends the selection to the header's track with a Shift-click.
    Task<void> ajouterJusqua(EntetePiste e, ReadMode mode);

private:
    DriverContext& m_context;
    TrackHeaders& m_headers;
    QString m_dernierClic;
};

} // namespace vl
