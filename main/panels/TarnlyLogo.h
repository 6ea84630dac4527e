#pragma once

#include <QWidget>

namespace vl {

// The product's word mark: "Vel" and "mor" in the two logo fonts, then "Tarnly" in blue, read as
// one word.
class TarnlyLogo final : public QWidget {
    Q_OBJECT
public:
    explicit TarnlyLogo(double size, QWidget* parent = nullptr);

    // Makes the two logo fonts available to the process, once, before any view is built. A
    // missing font file is skipped; the mark then draws in the default font.
    static void registerFonts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };
    QList<Run> runs() const;

    double m_size;
};

} // namespace vl
