#pragma once

#include "LibraryControls.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vl {

class PatchTrackMaker;

// Saves the channel strip of the track selected in Logic as a user patch through the Library's
// Save… button, the way a user does it, and finds the package Logic wrote. One job on `maker`.
class LibrarySave final {
public:
    // The saved package, or nothing and one sentence for the user.
    using Result = std::pair<std::optional<QString>, QString>;

    explicit LibrarySave(PatchTrackMaker& maker) : m_maker(maker), m_controls(maker) {}

    Task<Result> enregistrerPatch(QString nom);

    // The ".patch" packages at most three levels below the user's "Patches/Instrument", in the
    // order the folders list them: packages not entered, hidden items and linked folders skipped.
    static QStringList patchesUtilisateur();

    // The Library's Save button among the Save-labelled buttons found, in visiting order: the first
    // with an ellipsis, else the first bare one that stands apart from transport buttons (French
    // Logic's Record button reads "Enregistrer"). -1 when none is.
    static int chooseSaveButton(const QStringList& labels, const QList<QStringList>& siblingLabels);

private:
    ax::Element findSaveButton(const ax::Element& w, double seconds);
    // The save dialog and its first enabled text field, or nulls.
    std::pair<ax::Element, ax::Element> findDialog(const ax::Element& w);
    void validate(const ax::Element& dialog);

    PatchTrackMaker& m_maker;
    LibraryControls m_controls;
};

} // namespace vl
