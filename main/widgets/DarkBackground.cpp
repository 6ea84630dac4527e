/*
 * Makes one dark palette from the theme's colours and puts it on a widget. The active and inactive
 * groups get the same colours, so a window keeps its look when it loses the focus; the disabled
 * group is told apart by muted text. Roles not set here stay as the base palette has them.
 */
#include "DarkBackground.h"

#include "Theme.h"

#include <QPalette>
#include <QWidget>

namespace vl {

QPalette darkPalette(const QPalette& base) {
    QPalette p = base;
    // Naming the groups keeps these colours out of the disabled one, which is set separately
    // below.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, Color::tbrBg());
        p.setColor(group, QPalette::WindowText, Color::tbrText());
        p.setColor(group, QPalette::Text, Color::tbrText());
        p.setColor(group, QPalette::Base, Color::tbrPanel());
        p.setColor(group, QPalette::AlternateBase, Color::tbrToolbar());
        p.setColor(group, QPalette::Button, Color::tbrButton());
        p.setColor(group, QPalette::ButtonText, Color::tbrText());
        p.setColor(group, QPalette::BrightText, Color::tbrText());
        p.setColor(group, QPalette::PlaceholderText, Color::tbrMuted());
        p.setColor(group, QPalette::Highlight, Color::tbrSelect());
        p.setColor(group, QPalette::HighlightedText, Color::tbrText());
        p.setColor(group, QPalette::ToolTipBase, Color::tbrPanel());
        p.setColor(group, QPalette::ToolTipText, Color::tbrText());
        // The shades of bevels, scroll bars and frames.
        p.setColor(group, QPalette::Light, Color::tbrButton().lighter(130));
        // The percentages are relative to the source colour: 115 is 15 % brighter, while the 200
        // of the shadow halves the brightness.
        p.setColor(group, QPalette::Midlight, Color::tbrButton().lighter(115));
        p.setColor(group, QPalette::Mid, Color::tbrLine());
        p.setColor(group, QPalette::Dark, Color::tbrBg().darker(130));
        p.setColor(group, QPalette::Shadow, Color::tbrBg().darker(200));
    }
    // Six roles are set for disabled controls; their selection, tool tip and bevel colours come
    // from the base.
    p.setColor(QPalette::Disabled, QPalette::Window, Color::tbrBg());
    p.setColor(QPalette::Disabled, QPalette::Base, Color::tbrPanel());
    p.setColor(QPalette::Disabled, QPalette::Button, Color::tbrButton());
    p.setColor(QPalette::Disabled, QPalette::WindowText, Color::tbrMuted());
    p.setColor(QPalette::Disabled, QPalette::Text, Color::tbrMuted());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Color::tbrMuted());
    return p;
}

void darkBackground(QWidget* widget) {
    widget->setPalette(darkPalette(widget->palette()));
    // Without this Qt would leave a plain child widget's background unpainted, and the parent
    // would show through.
    widget->setAutoFillBackground(true);
}

} // namespace vl
