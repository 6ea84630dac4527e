/*
 * Recolours a widget through a modified copy of its own palette, so roles not set here keep their
 * values.
 */
#include "DarkBackground.h"

#include "Theme.h"

#include <QPalette>
#include <QWidget>

namespace vl {

void darkBackground(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Color::tbrBg());
    p.setColor(QPalette::WindowText, Color::tbrText());
    p.setColor(QPalette::Text, Color::tbrText());
    p.setColor(QPalette::Base, Color::tbrPanel());
    p.setColor(QPalette::Button, Color::tbrButton());
    p.setColor(QPalette::ButtonText, Color::tbrText());
    p.setColor(QPalette::PlaceholderText, Color::tbrMuted());
    widget->setPalette(p);
    // A plain child widget does not paint its Window colour without this.
    widget->setAutoFillBackground(true);
}

} // namespace vl
