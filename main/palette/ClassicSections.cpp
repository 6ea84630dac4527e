/*
 * Shows the row of category chips above a scrolling column of sections, with the current section's
 * header pinned at the top. `rebuild` recreates chips and sections from the library and the view's
 * state, then sizes the chip row and places the pinned header. Clicks go back to the view through
 * callbacks, and nothing here changes the library directly. Scrolling, resizing and layout changes
 * lead to `placePinned`, which depends on `m_sections` being in the same top-down order as the
 * layout.
 */
#include "ClassicSections.h"

#include "ClassicModel.h"
#include "ClassicParts.h"
#include "FlowLayout.h"
#include "LibraryView.h"
#include "PluginGrid.h"
#include "library/CategoryTable.h"
#include "library/Library.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr double cardW = 132, columnGap = 14, rowGap = 16;

} // namespace

ClassicSections::ClassicSections(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chipBox = new QWidget;
    // The spacing given here is read back through `flowSpacing` in `fitChips`, so the measured and
    // the laid-out rows agree.
    m_chips = new FlowLayout(6, m_chipBox);
    m_chipBox->setContentsMargins(14, 10, 14, 10);
    column->addWidget(m_chipBox);
    column->addWidget(horizontalRule());

    m_scroll = transparentScroll();
    m_content = new QWidget;
    m_list = new QVBoxLayout(m_content);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_scroll->setWidget(m_content);
    // The content can change height while this widget keeps its size, so its own events are
    // watched too.
    m_content->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClassicSections::placePinned);
    // A change of range can move the sections relative to the viewport without any change of the
    // scroll value.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ClassicSections::placePinned);
}

QList<QWidget*> ClassicSections::chips() const {
    QList<QWidget*> result;
    for (int i = 0; i < m_chips->count(); ++i)
        if (QWidget* w = m_chips->itemAt(i)->widget()) result.append(w);
    return result;
}

void ClassicSections::rebuild() {
    Library& lib = m_view.lib();
    // A copy, so the whole rebuild works from one narrowing state.
    const std::optional<QString> only = m_view.only();
    const CategoryGrouping::Groups groups = lib.categories();

    clearLayout(m_chips);
    m_chips->addWidget(m_view.chip(vl::tr("Tous"), QStringLiteral("square.grid.2x2.fill"), Color::tbrMuted(),
                                   !only, [this] { m_view.setOnly(std::nullopt); }));
    // Every category gets a chip, even while narrowed. The callback asks for the narrowing at
    // click time and holds its own copy of the name.
    for (const auto& [name, plugins] : groups)
        m_chips->addWidget(
            m_view.chip(name, CategoryStyle::icon(name), CategoryStyle::color(name), only == name,
                        [this, name] { m_view.setOnly(ClassicModel::toggled(m_view.only(), name)); }));

    // Deletion waits for the event loop, so a header that is still delivering its click is not
    // destroyed in the middle of it. Clearing pointer and index makes `placePinned` build a new
    // one.
    if (m_pinned) m_pinned->deleteLater();
    m_pinned = nullptr;
    m_pinnedIndex = -1;
    clearLayout(m_list);
    // The entries point at widgets of the list just cleared, so they must go before anything reads
    // them again.
    m_sections.clear();
    for (const auto& [name, plugins] : groups) {
        if (only && *only != name) continue;
        Section section;
        section.name = name;
        section.count = plugins.size();
        // The cast is unchecked: the view's `categoryHeader` has to return a CategoryHeader.
        section.header = static_cast<CategoryHeader*>(m_view.categoryHeader(name, plugins.size()));
        m_list->addWidget(section.header);

        section.body = new QWidget;
        auto* body = new QVBoxLayout(section.body);
        body->setContentsMargins(14, 14, 14, 26);
        body->setSpacing(12);
        if (plugins.isEmpty()) {
            section.empty = new QLabel(ClassicModel::emptySection(name));
            QFont font = section.empty->font();
            font.setPointSizeF(11);
            section.empty->setFont(font);
            fitWrapped(section.empty);
            section.empty->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
            body->addWidget(section.empty);
        }
        // With 7 plug-ins, a folded section gets 4 cards and a button, an expanded one 7 and a
        // button, and a narrowed one 7 without a button.
        const bool open = ClassicModel::unfolded(name, m_view.expanded(), only);
        const qsizetype shown = ClassicModel::shownCount(plugins.size(), open);
        // An empty section gets no grid, so `section.grid` must be checked before use.
        if (shown > 0) {
            QList<LibCardLook> looks;
            looks.reserve(shown);
            for (qsizetype i = 0; i < shown; ++i)
                looks.append(m_view.cardLook(plugins[i]));
            section.grid = new PluginGrid(2, cardW);
            section.grid->setGaps(columnGap, rowGap);
            section.grid->setTiles(std::move(looks));
            section.grid->onClick = [this](const LibPlugin& plugin) {
                m_view.cardClick(plugin, QGuiApplication::keyboardModifiers());
            };
            section.grid->menu = [this](const LibPlugin& plugin, QMenu& menu) {
                m_view.cardMenu(plugin, menu);
            };
            // The drag hook is optional and is tested at each drag.
            section.grid->onDrag = [this](const LibPlugin& plugin) {
                if (m_view.hooks().drag) m_view.hooks().drag(plugin);
            };
            body->addWidget(section.grid);
        }
        if (ClassicModel::hasFoldButton(plugins.size(), only)) {
            // The button exists only without narrowing, where the `expanded` set alone decides
            // whether the section is open.
            section.fold =
                new FoldButton(m_view.expanded().contains(name), plugins.size(), CategoryStyle::color(name));
            connect(section.fold, &QAbstractButton::clicked, this,
                    [this, name] { m_view.toggleExpanded(name); });
            body->addWidget(section.fold);
        }
        m_list->addWidget(section.body);
        m_sections.append(section);
    }
    // Every card of the page writes its caption at one size: the smallest any section needs.
    double caption = 0;
    // Zero means that no grid has been met yet. Sizes of 11, 9.5 and 10 give 9.5; the second loop
    // is separate because the minimum is known only after the last section.
    for (const Section& section : std::as_const(m_sections))
        if (section.grid)
            caption =
                caption > 0 ? std::min(caption, section.grid->captionSize()) : section.grid->captionSize();
    for (const Section& section : std::as_const(m_sections))
        if (section.grid) section.grid->setCaptionSize(caption);
    // Takes up the spare height, so that a few short sections stay at the top and do not spread
    // out.
    m_list->addStretch(1);
    fitChips();
    m_content->adjustSize();
    // Comes last because it reads the positions of the headers just laid out.
    placePinned();
}

void ClassicSections::fitChips() {
    // The wrapping row of chips takes the height its rows need at the column's width.
    const QMargins m = m_chipBox->contentsMargins();
    // Before the first layout the width can be smaller than the margins; the floor of 1 keeps the
    // measure positive.
    const int inner = std::max(width() - m.left() - m.right(), 1);
    // The widgets' own hints: a chip just added is not shown yet, and the layout counts it as empty.
    QList<QSizeF> sizes;
    for (QWidget* chip : chips())
        sizes.append(chip->sizeHint());
    const double height = FlowLayout::sizeThatFits(sizes, inner, m_chips->flowSpacing()).height();
    // Rows 58 high with margins of 10 above and below give a box of 78.
    m_chipBox->setFixedHeight(static_cast<int>(std::ceil(height)) + m.top() + m.bottom());
}

void ClassicSections::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the chips into more or fewer rows, so their height is refitted first.
    fitChips();
    placePinned();
}

bool ClassicSections::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placePinned();
    return QWidget::eventFilter(watched, event);
}

// In viewport coordinates, the part of the content that is really drawn. An empty mask stands for
// no mask, hence the full rectangle. The content's position is negative once scrolled: at -200, a
// mask starting at 249 begins at 49.
QRegion ClassicSections::shownRegion() const {
    const QRegion mask = m_content->mask();
    return (mask.isEmpty() ? QRegion(m_content->rect()) : mask).translated(m_content->pos()) &
           QRegion(m_scroll->viewport()->rect());
}

void ClassicSections::placePinned() {
    if (m_sections.isEmpty()) {
        m_content->clearMask();
        return;
    }
    // Applies any pending layout now; otherwise the header positions read below could be out of
    // date.
    m_list->activate();
    const int top = m_scroll->verticalScrollBar()->value();
    int index = 0;
    // The last header at or above the scroll position wins. With headers at 0, 400 and 900 and a
    // position of 450, that is index 1.
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].header->y() <= top) index = i;
    // The header is replaced only when the section changes, so ordinary scrolling just moves the
    // existing one.
    if (index != m_pinnedIndex || !m_pinned) {
        if (m_pinned) m_pinned->deleteLater();
        const Section& section = m_sections[index];
        m_pinned = static_cast<CategoryHeader*>(m_view.categoryHeader(section.name, section.count));
        // As a child of the viewport it stays in place while the content scrolls beneath it.
        m_pinned->setParent(m_scroll->viewport());
        m_pinnedIndex = index;
    }
    const int height = m_sections[index].header->sizeHint().height();
    int y = 0;
    // The next header pushes the pinned one up as it arrives. At 900 with a scroll position of 870
    // and a height of 49, `y` is 900 - 870 - 49 = -19, so the two touch without overlapping.
    if (index + 1 < m_sections.size()) y = std::min(0, m_sections[index + 1].header->y() - top - height);
    m_pinned->setGeometry(0, y, m_scroll->viewport()->width(), height);
    // Changing the parent hides a widget, so it has to be shown again.
    m_pinned->show();
    m_pinned->raise();
    // Nothing of the sections is drawn under the pinned header: the scroll shows them below it.
    const QRect covered(0, top, m_content->width(), std::max(0, y + height));
    // The mask is in content coordinates, so the cut starts at the scroll position. In the example
    // above it runs from 870 for 30 pixels and ends exactly at the next header.
    const QRegion shown = QRegion(m_content->rect()).subtracted(covered);
    // Setting an equal mask again would only cause needless work on each scroll step.
    if (m_content->mask() != shown) m_content->setMask(shown);
}

} // namespace vl

#include "moc_ClassicSections.cpp"
