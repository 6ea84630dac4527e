#pragma once

#include <QWidget>

class QLabel;

namespace vl {

class CaptureSons;
class DoNotTouchCard;

// The content of the capture's panel. While the capture waits for the user (`consigne` holds a
// text) it shows the instruction and the step on a blue card with a Cancel button; otherwise the
// shared "Do not touch" card with the step. Both buttons stop the capture. It follows the controller's
// published state and keeps none of its own.
class CaptureSonsVue final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 150;

    explicit CaptureSonsVue(CaptureSons& c, QWidget* parent = nullptr);

    // Whether the instruction layout is shown.
    bool instructionShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void suivre();

    CaptureSons& m_c;
    DoNotTouchCard* m_progres = nullptr;
    QWidget* m_instruction = nullptr;
    QLabel* m_consigne = nullptr;
    QLabel* m_instructionStep = nullptr;
};

} // namespace vl
