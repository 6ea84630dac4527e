#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QFrame;
class QScrollArea;

namespace vl {

class Library;

// One row of the brand list: a check mark kept in place, the name on one line and the count at the
// right edge; the whole row takes clicks and is lit while hovered.
class BrandRow final : public QAbstractButton {
    Q_OBJECT
public:
    BrandRow(QString name, std::optional<int> count, bool selected, std::function<void()> action,
             QWidget* parent = nullptr);

    const std::optional<int>& count() const { return m_count; }
    bool selected() const { return m_selected; }
    bool hover() const { return m_hover; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<int> m_count;
    bool m_selected;
    bool m_hover = false;
};

// The classic view's brand filter: a button showing the chosen brand, and under it a popup list of
// every brand with its count. A row sets the filter and closes the list; a click outside closes it.
class BrandPicker final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BrandPicker(Library& lib, QWidget* parent = nullptr);
    ~BrandPicker() override;

    // The point size of the brand shown on the button.
    static constexpr double titlePointSize = 12;

    bool open() const { return m_open; }
    void setOpen(bool open);
    // The open list: its scroll area and rows; empty while closed.
    QFrame* popup() const { return m_popup; }
    QScrollArea* list() const { return m_list; }
    QList<BrandRow*> rows() const { return m_rows; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrandRow* row(const QString& name, std::optional<int> count, bool selected, std::function<void()> action);
    void showList();

    Library& m_lib;
    bool m_open = false;
    QPointer<QFrame> m_popup;
    QScrollArea* m_list = nullptr;
    QList<BrandRow*> m_rows;
};

} // namespace vl
