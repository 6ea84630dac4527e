#include "AlerteNettoyage.h"

#include <QMessageBox>
#include <QPushButton>

namespace vl::AlerteNettoyage {

bool demander() {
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
    alert.setEscapeButton(cancel);
    alert.exec();
    return alert.clickedButton() == proceed;
}

} // namespace vl::AlerteNettoyage
