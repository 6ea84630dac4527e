#pragma once

#include "AmeliorationEtat.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace vl {

// The improvement-data window's content: heading, explanation, one row per kind, the reminder's
// frequency, the status message and the two buttons. It shows its model as `actualiser` last read
// it; a tick, the frequency and the buttons act on the model at once.
class AmeliorationVue : public QWidget {
public:
    explicit AmeliorationVue(AmeliorationEtat& etat = AmeliorationEtat::current(), QWidget* parent = nullptr);

    // Shows the model again: rows, heading, frequency and message.
    void actualiser();

    // For tests and pictures.
    QLabel* titre() const { return m_titre; }
    QLabel* message() const { return m_message; }
    const QList<QCheckBox*>& coches() const { return m_coches; }
    QAbstractButton* frequence(const QString& value) const;
    QAbstractButton* plusTard() const { return m_plusTard; }
    QAbstractButton* preparer() const { return m_preparer; }

private:
    void fillRows();
    void actualiserMessage();

    AmeliorationEtat& m_etat;
    QLabel* m_titre = nullptr;
    QVBoxLayout* m_liste = nullptr;
    QList<QCheckBox*> m_coches;
    QList<QAbstractButton*> m_frequences;
    QLabel* m_message = nullptr;
    QAbstractButton* m_plusTard = nullptr;
    QAbstractButton* m_preparer = nullptr;
};

namespace Amelioration {

// Loads the shared model and shows the improvement-data window (made at the first opening, then
// kept), centred and in front; `rappel` gives the reminder's heading.
void ouvrir(bool rappel);
// Hides the window; it stays for the next opening.
void fermer();
// The window once made (tests, pictures); null before.
QDialog* panneau();

} // namespace Amelioration
} // namespace vl
