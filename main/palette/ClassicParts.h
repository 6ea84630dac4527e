#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QLabel;
class QScrollArea;
class QWidget;

namespace vl {

// The classic view's look of push buttons (small, dark, rounded) and of slim overlay scroll bars,
// for a widget and its children.
QString classicStyle();
// Keeps a wrapping label as tall as its text needs at its width, inside layouts that do not ask.
void fitWrapped(QLabel* label);
// Fits it again after a change of its text.
void refit(QLabel* label);
// A one-point line in the column's rule colour.
QWidget* horizontalRule();
// A frameless vertical scroll area that shows the column's background through it.
QScrollArea* transparentScroll();

// The title bar of a classic section: the category's symbol on its tinted square, its name, its
// count and a trailing chevron, or a cross while the view is narrowed to it. Drawn on the column's
// background so that a pinned copy hides the cards under it.
class CategoryHeader final : public QAbstractButton {
    Q_OBJECT
public:
    CategoryHeader(QString category, qsizetype count, bool narrowed, QWidget* parent = nullptr);

    const QString& category() const { return m_category; }
    bool narrowed() const { return m_narrowed; }
    QString trailingSymbol() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_category;
    qsizetype m_count;
    bool m_narrowed;
};

// A filter capsule: a small symbol and a title, filled with the accent colour when selected.
class CategoryChip final : public QAbstractButton {
    Q_OBJECT
public:
    CategoryChip(QString title, QString icon, QColor color, bool selected, QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    // The symbol's colour: the text colour when selected, else the chip's own.
    QColor symbolColor() const;
    // No outline when selected.
    bool outlined() const { return !m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QColor m_color;
    bool m_selected;
};

// A section's fold capsule: "Voir les N" with a chevron down, or "Réduire" with a chevron up, in
// the category's colour.
class FoldButton final : public QAbstractButton {
    Q_OBJECT
public:
    FoldButton(bool expanded, qsizetype total, QColor color, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
};

} // namespace vl
