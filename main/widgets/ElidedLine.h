#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vl {

// `font` made smaller in half-point steps, down to `smallestScale` of its size, until `text` fits in
// `width`. Pixel-sized fonts keep their size.
QFont fontToFit(const QFont& font, const QString& text, double width, double smallestScale);

// `text` on one line when it fits `width`, else on two, broken at the space that makes the longer
// line shortest; a line still too long (or a text without a space) is cut with an ellipsis.
QStringList twoLines(const QString& text, const QFontMetricsF& metrics, double width);

// `text` cut with an ellipsis to fit `width`, only after its first `kept` characters, which stay
// whole (the rest is cut where `mode` says); when they alone do not fit, the text is cut at its end.
QString elidedAfter(const QString& text, qsizetype kept, const QFontMetricsF& metrics, double width,
                    Qt::TextElideMode mode);

// One line of text that first gives up size, down to a share of its font, then is cut where its
// elide mode says. Drawn in its own colour, or in the palette's text colour when it has none.
class ElidedLine final : public QWidget {
    Q_OBJECT
public:
    ElidedLine(QString text, const QFont& font, QWidget* parent = nullptr);
    // A title that shrinks to 60 % of its size before its end is cut.
    static ElidedLine* shrinkingTitle(QString text, const QFont& font, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setElideMode(Qt::TextElideMode mode);
    // The first `length` characters are never cut, unless nothing else is left to cut.
    void setKeptStart(qsizetype length);
    void setSmallestScale(double scale);
    void setColour(const QColor& colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width of the text at its smallest size.
    int smallestWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_colour;
    Qt::TextElideMode m_mode = Qt::ElideRight;
    qsizetype m_kept = 0;
    double m_smallest = 1.0;
};

} // namespace vl
