/*
 * Asks for confirmation before unused audio files are deleted, and answers true only when the
 * "Continue" button was clicked; without a screen the answer is false and no box is created.
 */
#include "AlerteNettoyage.h"

#include "desktop/Alerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace vl::AlerteNettoyage {

bool demander() {
    // Nobody could answer a box on no screen: deleting files is never taken unseen.
    if (Alerts::nobodySees()) {
        qInfo("no screen: the alert “You are about to delete unused audio files” takes “Cancel”");
        return false;
    }
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setText(QStringLiteral("You are about to delete unused audio files"));
    alert.setInformativeText(QStringLiteral(
        "Audio files in the project folder that are no longer used by any region will be permanently deleted "
        "from disk.\n\nLogic will first show the list of files: you can still untick them or cancel.\n\nSave "
        "the "
        "project first."));
    QPushButton* proceed = alert.addButton(QStringLiteral("Continue"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(proceed);
    // Escape and closing the window both count as "Cancel".
    alert.setEscapeButton(cancel);
    alert.exec();
    // Compared by pointer, because the result of `exec()` does not identify custom buttons by a
    // standard code.
    return alert.clickedButton() == proceed;
}

} // namespace vl::AlerteNettoyage
