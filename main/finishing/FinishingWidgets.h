#pragma once

#include "widgets/BoutonTarnly.h"
#include "widgets/ProgressRing.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace vl {

// The symbols the finishing windows show, drawn in one colour at a given size.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    enum class Symbol { checkmarkCircleFill, exclamationmarkTriangleFill, handRaisedFill };

    SymbolView(Symbol symbol, const QColor& colour, int size, QWidget* parent = nullptr);
    Symbol symbol() const { return m_symbol; }
    const QColor& colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    QColor m_colour;
};

// A small progress indicator: the turning open ring, in the muted colour.
class Spinner final : public ProgressRing {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
};

// A label in the given pixel size, weight and colour; wrapping when asked.
QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap = false,
              QWidget* parent = nullptr);

} // namespace vl
