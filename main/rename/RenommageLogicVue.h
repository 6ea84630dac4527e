#pragma once

#include <QWidget>

namespace vl {

class DoNotTouchCard;
class RenommageLogic;

// The content of the rename's "Do not touch" panel: the shared card, saying that the tracks are
// being renamed, its step line following the engine's `etape`, its Stop button asking the engine to
// stop. It keeps no state of its own.
class RenommageLogicVue final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 150;

    explicit RenommageLogicVue(RenommageLogic& r, QWidget* parent = nullptr);

    // The step line as shown (elided to its width).
    QString displayedStep() const;

private:
    RenommageLogic& m_r;
    DoNotTouchCard* m_card = nullptr;
};

} // namespace vl
