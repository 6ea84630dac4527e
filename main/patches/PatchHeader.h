#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vl {

class AstuceGlisser;
namespace patchviews {
class SymbolView;
}

// The header of a patch view: a symbol, a bold title, a count, and a status line at the right.
class PatchHeader final : public QWidget {
    Q_OBJECT
public:
    explicit PatchHeader(QWidget* parent = nullptr);

    void set(const QString& symbol, const QColor& tint, const QString& title, int count);
    // The right part: either the drag hint line or a plain status text.
    void setHint(const QString& message, bool busy);
    void setStatus(const QString& text, const QColor& color);

private:
    patchviews::SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_count;
    AstuceGlisser* m_hint;
    QLabel* m_status;
};

// A selection footer: check mark, count text, names, and the Clear and Create buttons.
class PatchFooter final : public QWidget {
    Q_OBJECT
public:
    explicit PatchFooter(QWidget* parent = nullptr);

    void set(const QString& count, const QString& names, const QString& create, bool createEnabled);
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* createButton() const { return m_create; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_count;
    QLabel* m_names;
    QPushButton* m_clear;
    QPushButton* m_create;
};

} // namespace vl
