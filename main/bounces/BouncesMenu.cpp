/*
 * Fills a menu with the latest bounces just before it opens, so no signal from Bounces is needed
 * to keep it current. attacher ties a menu to menuNeedsUpdate, which rebuilds the items from the
 * files that exist at that moment. An item carries its path, and montrer looks the entry up again
 * by that path when it is chosen.
 */
#include "BouncesMenu.h"

#include "BounceTexts.h"
#include "Bounces.h"
#include "BouncesFenetre.h"
#include "symbols/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPalette>

namespace vl {

BouncesMenu::BouncesMenu(Bounces& bounces, QObject* parent) : QObject(parent), m_bounces(bounces) {}

QMenu* BouncesMenu::element() {
    auto* menu = new QMenu(BounceTexts::titre());
    attacher(menu);
    return menu;
}

void BouncesMenu::attacher(QMenu* menu) {
    menu->setToolTipsVisible(true);
    // The caller owns the menu, so it is followed through a guarded pointer.
    QPointer<QMenu> guarded(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, guarded] {
        if (guarded) menuNeedsUpdate(guarded);
    });
}

void BouncesMenu::menuNeedsUpdate(QMenu* menu) {
    // Deletes the menu's own actions of the last opening, and their connections with them.
    menu->clear();
    const QList<BounceFichier> shown = m_bounces.existants();
    const QIcon waveform =
        Symbols::icon(QStringLiteral("waveform"), 14, menu->palette().color(QPalette::WindowText));
    // Missing files are already filtered out, so they take none of the ten places.
    for (qsizetype i = 0; i < shown.size() && i < kElements; ++i) {
        const BounceFichier& b = shown[i];
        // With a project the title reads like "Mix.wav   Song · 14:05", without one like "Mix.wav
        // 14:05".
        QString title = b.nom() + QStringLiteral("   ");
        if (!b.projet.isEmpty()) title += b.projet + QStringLiteral(" · ");
        title += QLocale().toString(b.dateTime().toLocalTime().time(), QLocale::ShortFormat);
        QAction* item = menu->addAction(waveform, BounceTexts::singleLine(title));
        item->setData(b.chemin);
        item->setToolTip(BounceTexts::bulle(b.chemin));
        connect(item, &QAction::triggered, this, [this, item] { montrer(item); });
    }
    if (shown.isEmpty())
        menu->addAction(BounceTexts::singleLine(BounceTexts::noneInMenuText()))->setEnabled(false);
    menu->addSeparator();
    connect(menu->addAction(BounceTexts::allBounces()), &QAction::triggered, this, [this] { fenetre(); });
    // Without an open project there is no folder, and the item is left out.
    if (m_bounces.dossierBounces())
        connect(menu->addAction(BounceTexts::openProjectFolder()), &QAction::triggered, this,
                [this] { dossier(); });
}

// Searches the whole list, so a file deleted since the menu opened still leads to its folder. An
// entry removed meanwhile does nothing.
void BouncesMenu::montrer(const QAction* item) {
    const QString chemin = item ? item->data().toString() : QString();
    for (const BounceFichier& b : m_bounces.liste()) {
        if (b.chemin == chemin) {
            m_bounces.montrerDansFinder(b);
            return;
        }
    }
}

void BouncesMenu::fenetre() {
    BouncesFenetre::montrer();
}

void BouncesMenu::dossier() {
    m_bounces.ouvrirDossierBounces();
}

} // namespace vl

#include "moc_BouncesMenu.cpp"
