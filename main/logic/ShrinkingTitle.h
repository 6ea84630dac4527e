#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace vl {

// One line of text that first gives up size, down to 60 % of its font, then is cut.
class ShrinkingTitle final : public QWidget {
    Q_OBJECT
public:
    ShrinkingTitle(QString text, QFont font, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
};

} // namespace vl
