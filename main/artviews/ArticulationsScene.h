#pragma once

#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace vl {

class ArtViews;

// The floating articulation window's content: the current articulation in large type between the
// previous and next buttons, the selected track, and every articulation of the track's set as a
// large button, by family, side by side from 560 pt wide. It follows the engine and the listener.
class ArticulationsScene final : public QWidget {
    Q_OBJECT
public:
    explicit ArticulationsScene(ArtViews& views, QWidget* parent = nullptr);

    // The families stand side by side.
    bool sideBySide() const { return m_sideBySide; }
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ArtViews& m_views;
    QVBoxLayout* m_column = nullptr;
    bool m_sideBySide = false;
};

} // namespace vl
