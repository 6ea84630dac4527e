#pragma once

#include <QLineEdit>

namespace vl {

// A line edit whose empty-field hint gives up size (down to 75 % of the field's font) before it is
// cut, so that a translated hint stays readable in a narrow field.
class HintLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit HintLineEdit(const QString& text = {}, QWidget* parent = nullptr);
    const QString& hint() const { return m_hint; }
    void setHint(const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_hint;
};

} // namespace vl
