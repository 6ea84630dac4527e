#pragma once

#include <QColor>
#include <QWidget>

namespace vl {

// The line at the right of the patch headers: the library's status message, or the hint that a
// patch can be dragged onto a Logic track.
class AstuceGlisser final : public QWidget {
    Q_OBJECT
public:
    AstuceGlisser(const QString& message, bool busy, QWidget* parent = nullptr);

    void set(const QString& message, bool busy);
    // The colour of a message: green for a success ("✓"), muted while busy, amber otherwise.
    static QColor messageColor(const QString& message, bool busy);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    bool m_busy = false;
};

} // namespace vl
