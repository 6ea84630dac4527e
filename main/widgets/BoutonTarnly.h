#pragma once

#include <QPushButton>

namespace vl {

// The one look of the text buttons of the task windows: a 12 pt semibold label with 12 × 6 margins
// on a rounded rectangle (radius 6), accent blue with white text for the window's main action
// (`principal`), else the theme's button grey with its text colour. While pressed the background
// is drawn at 70 % opacity, the label at full strength. There is no disabled look of its own: a
// disabled button only stops reacting. An icon, when set, is drawn before the label.
class BoutonTarnly final : public QPushButton {
    Q_OBJECT
public:
    explicit BoutonTarnly(const QString& text, bool principal = false, QWidget* parent = nullptr);
    bool principal() const { return m_principal; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_principal;
};

} // namespace vl
