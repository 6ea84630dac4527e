#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedLayout;

namespace vl {

class Insertion;

// The banner above the library's plug-ins that offers pictures for the plug-ins without one,
// starts the batch, shows its progress and stops it. Hidden (no space taken) when nothing is
// missing or the user chose "Later" ("thumbBannerHidden", for good). Redrawn from the batch,
// the library and the pictures; keeps no state of its own. Main thread.
class ThumbBatchBanner final : public QWidget {
    Q_OBJECT
public:
    enum class Shown { nothing, offer, progress };

    explicit ThumbBatchBanner(Insertion& insertion, QWidget* parent = nullptr);

    // Decides again what to show (the views' redraw).
    void refresh();
    Shown shown() const { return m_shown; }
    // The offer's buttons side by side (else stacked, "Create Thumbnails" first).
    bool buttonsInRow() const;

    QPushButton* createButton() const { return m_create; }
    QPushButton* laterButton() const { return m_later; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* headline() const { return m_count; }
    QLabel* progressText() const { return m_progressText; }
    QProgressBar* progressBar() const { return m_bar; }

    // As tall as the page it shows at `width` (a stacked layout asks every page).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    Insertion& m_insertion;
    Shown m_shown = Shown::nothing;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_offer = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_count = nullptr;
    QBoxLayout* m_buttons = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_later = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_stop = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_current = nullptr;
};

} // namespace vl
