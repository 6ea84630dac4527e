/*
 * Shows one of two stacked pages, the offer or the batch's progress, or hides itself. refresh
 * makes that choice from the shared batch, the stored "Later" answer and the number of plug-ins
 * without a picture, and signals from the library, the batch and the tile store lead to it. The
 * buttons start or stop the batch or store the answer, and leave the pages to refresh. Apart from
 * that, a resize lets placeButtons fit the offer's buttons to the new width, and heightForWidth
 * follows the page on show.
 */
#include "ThumbBatchBanner.h"

#include "Insertion.h"
#include "ThumbCapture.h"

#include "core/Defaults.h"
#include "library/Library.h"
#include "library/ThumbCache.h"
#include "texts/Texts.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>

namespace vl {

namespace {
// Set to true by Later and read by refresh when no batch runs; a running batch shows its progress
// whatever this holds.
const QString kBannerHidden = QStringLiteral("thumbBannerHidden");
// The room between the banner's edges and its texts and buttons.
constexpr int marginH = 10;
constexpr int marginV = 8;

QFont systemFont(double size, bool semibold = false) {
    QFont f;
    f.setPointSizeF(size);
    if (semibold) f.setWeight(QFont::DemiBold);
    return f;
}

void colour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::Highlight, c);
    w->setPalette(p);
}
} // namespace

ThumbBatchBanner::ThumbBatchBanner(Insertion& insertion, QWidget* parent)
    : QWidget(parent), m_insertion(insertion) {
    // Buttons and the progress track dark, as the column around.
    setPalette(darkPalette(palette()));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The column decides the width; the buttons stack when it is too narrow for them side by side.
    m_stack->setSizeConstraint(QLayout::SetNoConstraint);

    m_offer = new QWidget(this);
    auto* offer = new QVBoxLayout(m_offer);
    offer->setContentsMargins(marginH, marginV, marginH, marginV);
    offer->setSpacing(4);
    m_count = new QLabel(m_offer);
    m_count->setFont(systemFont(11, true));
    colour(m_count, Color::tbrText());
    // A long count in a narrow column wraps rather than widening the banner.
    m_count->setWordWrap(true);
    auto* help = new QLabel(
        vl::tr("Select a track with a free effect slot in Logic, then click Create: each plugin is "
               "inserted, captured and removed (about 4 s each). Keep Logic in front."),
        m_offer);
    help->setWordWrap(true);
    help->setFont(systemFont(10));
    colour(help, Color::tbrMuted());
    QSizePolicy helpPolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    helpPolicy.setHeightForWidth(true); // kept from the wrapping, so the text gets all its lines
    help->setSizePolicy(helpPolicy);
    m_create = new QPushButton(vl::tr("Create Thumbnails"), m_offer);
    m_later = new QPushButton(vl::tr("Later"), m_offer);
    for (QPushButton* b : {m_create, m_later}) {
        b->setFont(systemFont(11));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // A click acts without taking the front from Logic: the batch pauses when Logic loses it.
        b->setFocusPolicy(Qt::NoFocus);
    }
    offer->addWidget(m_count);
    offer->addWidget(help);
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons->setSpacing(6);
    offer->addLayout(m_buttons);
    placeButtons();

    m_progress = new QWidget(this);
    auto* progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(marginH, marginV, marginH, marginV);
    progress->setSpacing(4);
    auto* row = new QHBoxLayout;
    m_progressText = new QLabel(m_progress);
    m_progressText->setFont(systemFont(11, true));
    colour(m_progressText, Color::tbrBlue());
    m_stop = new QPushButton(vl::tr("Stop"), m_progress);
    m_stop->setFont(systemFont(11));
    m_stop->setFocusPolicy(Qt::NoFocus);
    // A count too long for the column wraps beside the button.
    m_progressText->setWordWrap(true);
    row->addWidget(m_progressText, 1);
    row->addWidget(m_stop, 0, Qt::AlignTop);
    m_bar = new QProgressBar(m_progress);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    colour(m_bar, Color::tbrBlue());
    m_current = new QLabel(m_progress);
    m_current->setFont(systemFont(10));
    colour(m_current, Color::tbrMuted());
    progress->addLayout(row);
    progress->addWidget(m_bar);
    progress->addWidget(m_current);
    progress->addStretch(1);

    m_stack->addWidget(m_offer);
    m_stack->addWidget(m_progress);

    connect(m_create, &QPushButton::clicked, this,
            [this] { m_insertion.tasks().spawn(ThumbCapture::captureMissingThumbs(m_insertion)); });
    // None of the signals connected here reports a changed default, so the banner hides through
    // this direct call to refresh.
    connect(m_later, &QPushButton::clicked, this, [this] {
        Defaults::current().setValue(kBannerHidden, true);
        refresh();
    });
    // Only raises a flag, without a signal: the batch reads it before its next plug-in, so the one
    // in hand is finished and the progress page stays until then.
    connect(m_stop, &QPushButton::clicked, this, [] { ThumbBatch::shared().setStop(true); });

    Library& lib = m_insertion.library();
    for (auto signal : {&Library::pluginsChanged, &Library::hiddenChanged, &Library::busyChanged,
                        &Library::missingChanged, &Library::favoritesChanged})
        connect(&lib, signal, this, &ThumbBatchBanner::refresh);
    connect(&ThumbBatch::shared(), &ThumbBatch::changed, this, &ThumbBatchBanner::refresh);
    connect(&TileStore::current(), &TileStore::versionChanged, this, &ThumbBatchBanner::refresh);
    refresh();
}

// Progress wins over the offer, and the offer needs both no "Later" and at least one plug-in
// missing; otherwise next stays nothing and the widget hides. Labels are filled before their page
// is brought up.
void ThumbBatchBanner::refresh() {
    const ThumbBatch& batch = ThumbBatch::shared();
    Shown next = Shown::nothing;
    if (batch.running()) {
        next = Shown::progress;
        m_progressText->setText(vl::tr("Creating thumbnails: %d / %d", batch.done(), batch.total()));
        // A maximum of 0 would turn the bar into Qt's busy indicator, so the range is at least 0
        // to 1.
        m_bar->setMaximum(std::max(1, batch.total()));
        // QProgressBar ignores a value beyond its maximum, so done is capped: 4 of 9 gives 4,
        // while 1 of 0 gives 1 of 1.
        m_bar->setValue(std::min(batch.done(), std::max(1, batch.total())));
        m_current->setText(batch.current());
        m_current->setVisible(!batch.current().isEmpty());
    } else if (!Defaults::current().value(kBannerHidden).toBool()) {
        const qsizetype missing =
            ThumbCapture::pluginsWithoutThumb(m_insertion.library(), m_insertion.pictures().hasThumb).size();
        if (missing >= 1) {
            next = Shown::offer;
            m_count->setText(vl::trCount("%d plugins have no thumbnail yet.", int(missing), int(missing)));
            // busyChanged is connected to refresh, so the button comes back once the library is no
            // longer busy.
            m_create->setEnabled(!m_insertion.library().busy());
        }
    }
    m_shown = next;
    if (next == Shown::progress) m_stack->setCurrentWidget(m_progress);
    if (next == Shown::offer) m_stack->setCurrentWidget(m_offer);
    // The banner is as tall as the page it shows, not as the taller of the two.
    for (QWidget* page : {m_offer, m_progress})
        page->setSizePolicy(page == m_stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                            page == m_stack->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    setVisible(next != Shown::nothing);
    updateGeometry();
}

int ThumbBatchBanner::heightForWidth(int width) const {
    const QWidget* page = m_stack->currentWidget();
    if (!page) return 0;
    return page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
}

bool ThumbBatchBanner::buttonsInRow() const {
    return m_buttons->direction() == QBoxLayout::LeftToRight;
}

// Picks the label first, then the direction, because the shorter label can make a row possible.
// Runs again on each resize, but rebuilds the layout only when the direction changes.
void ThumbBatchBanner::placeButtons() {
    // A column too narrow for the whole label shows the word the help text names.
    m_create->setText(vl::tr("Create Thumbnails"));
    // The margins on both sides are taken off: a width of 180 leaves room for 160, so a button
    // that needs 170 gets the short word.
    if (width() > 0 && m_create->sizeHint().width() > width() - 2 * marginH)
        m_create->setText(vl::tr("Create"));
    // The 12 is kept free for the gap between the buttons. With buttons of 80 and 60 the need is
    // 152: a width of 180 leaves 160 and gives a row, a width of 170 leaves 150 and stacks them.
    const int needed = m_create->sizeHint().width() + m_later->sizeHint().width() + 12;
    const bool row = width() <= 0 || needed <= width() - 2 * marginH;
    const auto direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // An empty layout goes on even when the direction already fits, or the call in the constructor
    // could leave the buttons out of the layout.
    if (m_buttons->count() && m_buttons->direction() == direction) return;
    // takeAt hands over the layout item, which is deleted here; the buttons themselves belong to
    // m_offer and are added again below.
    while (m_buttons->count())
        delete m_buttons->takeAt(0);
    m_buttons->setDirection(direction);
    m_buttons->addWidget(m_create, 0, Qt::AlignLeft);
    if (row) m_buttons->addStretch(1);
    m_buttons->addWidget(m_later, 0, Qt::AlignLeft);
}

void ThumbBatchBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

} // namespace vl

#include "moc_ThumbBatchBanner.cpp"
