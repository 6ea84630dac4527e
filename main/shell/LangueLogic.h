#pragma once

#include "ax/Element.h"
#include "desktop/Alerts.h"

#include <QString>

namespace vl {

// The once-per-run check of the language Logic's menus are in: in a language other than English,
// French or Spanish, Logic's controls cannot be recognised, so the user is told how to switch
// Logic's language and may ask the maker, by e-mail, to support theirs. Main thread.
class LangueLogic final {
public:
    // Checks Logic's menu language unless it was determined in this run already. Logic not
    // running or its menus not readable yet leave the check for a later call.
    void verifier();

    // Logic's menu language has been determined in this run.
    bool langueVerifiee() const { return m_langueVerifiee; }

    // The alert that tells how to switch Logic's language, in the UI language.
    static Alert alerte();
    // The title of Logic's File menu (the third item of its menu bar), or empty.
    static QString fileMenuTitle(ax::Pid pid);

private:
    bool m_langueVerifiee = false;
};

} // namespace vl
