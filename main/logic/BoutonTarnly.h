#pragma once

#include <QPushButton>

namespace vl {

// The main buttons of the program's procedure windows: a 12 pt semibold label on a rounded
// rectangle, blue and white for the window's main action (`principal`), else the theme's button
// colour; the background dims while pressed.
class BoutonTarnly final : public QPushButton {
    Q_OBJECT
public:
    BoutonTarnly(const QString& text, bool principal, QWidget* parent = nullptr);
    bool principal() const { return m_principal; }

private:
    bool m_principal;
};

} // namespace vl
