#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QLabel;

namespace vl {

// The "Do not touch" card of a procedure that drives Logic with the user's mouse and keyboard: a
// raised hand, the warning, what the procedure does, the step line (one line, cut with an ellipsis)
// beside a small progress indicator, and the Stop button, on a dark rounded card edged in orange.
// It shows the step it is given and keeps no other state.
class DoNotTouchCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 150;

    // `doing` says what the procedure does; `stop` is called by the Stop button.
    DoNotTouchCard(const QString& doing, std::function<void()> stop, QWidget* parent = nullptr);

    // A text in the card's manner: a pixel size, a weight and a colour.
    static QLabel* text(const QString& content, double size, QFont::Weight weight, const QColor& colour);

    void setStep(const QString& step);
    // The step line as shown (elided to its width).
    QString shownStep() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStep();

    QString m_step;
    QLabel* m_stepLine = nullptr;
};

} // namespace vl
