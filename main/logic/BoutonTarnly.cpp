/*
 * Builds the button's whole look once, in the constructor, as a style sheet filled with theme
 * colours; the sheet is not rebuilt if the theme changes later.
 */
#include "BoutonTarnly.h"

#include "Theme.h"

namespace vl {

BoutonTarnly::BoutonTarnly(const QString& text, bool principal, QWidget* parent)
    : QPushButton(text, parent), m_principal(principal) {
    const QColor fond = principal ? Color::tbrBlue() : Color::tbrButton();
    QColor presse = fond;
    presse.setAlphaF(0.7);
    const QColor texteCouleur = principal ? QColor(Qt::white) : Color::tbrText();
    setCursor(Qt::PointingHandCursor);
    // The backgrounds are written as HexArgb because the plain `name()` leaves out alpha, and the
    // pressed colour differs from the normal one only by its 0.7 opacity.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                 " padding: 6px 12px; font-size: 12px; font-weight: 600; }"
                                 "QPushButton:pressed { background: %3; }"
                                 "QPushButton:disabled { color: %4; }")
                      .arg(texteCouleur.name(), fond.name(QColor::HexArgb), presse.name(QColor::HexArgb),
                           Color::tbrMuted().name()));
}

} // namespace vl
