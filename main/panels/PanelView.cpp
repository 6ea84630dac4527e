/*
 * Builds the header and the list container once, then fills them again from the store and the live
 * state whenever one of these signals a change. Buttons do not touch what is displayed: they
 * change `Live` or run a callback, and the resulting signal leads to `rebuild`. Each rebuild ends
 * by measuring the layout and handing the size to `onResize`; a width change only measures again.
 * Painting uses the same measurement, so the rounded background ends where the content ends even
 * if the widget is taller.
 */
#include "PanelView.h"

#include "PanelEdges.h"
#include "PanelStyle.h"
#include "ShortcutRow.h"
#include "TarnlyLogo.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr double cornerRadius = 12;

QString buttonStyle() {
    return QStringLiteral("QToolButton { border: none; background: transparent; color: %1; padding: 0px; }"
                          "QToolButton::menu-indicator { image: none; width: 0px; }")
        .arg(Color::tbrText().name());
}

QToolButton* symbolButton(const QString& symbol, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setStyleSheet(buttonStyle());
    // A symbol of size 12 comes back on a 15 x 15 canvas, so the icon size below shows it
    // unscaled.
    button->setIcon(PanelStyle::symbolIcon(symbol, 12, Color::tbrText()));
    button->setIconSize(QSize(15, 15));
    button->setToolTip(toolTip);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

// The move grip: the move symbol centred in a 22 x 20 rounded box. Clicks fall through to the
// header, which moves the panel.
class MoveGrip final : public QWidget {
public:
    explicit MoveGrip(QWidget* parent) : QWidget(parent) {
        setFixedSize(22, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(PanelStyle::faded(Color::tbrLine(), 0.6));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        // The scale `symbolIcon` uses: 11 x 0.75 x 1.2 = 9.9 Qt points.
        QFont f = Symbols::font(11 * 72.0 / 96.0 * 1.2);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(Color::tbrMuted());
        p.drawText(QRectF(rect()), Qt::AlignCenter,
                   Symbols::glyph(QStringLiteral("arrow.up.and.down.and.arrow.left.and.right")));
    }
};

// The context's button: the pin, when pinned, and the context's whole name, smaller down to 75 %
// of its size, then on two lines, and only then cut.
class ContextButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

    // The width of the whole name on one line at full size, icon included. The shrinking and
    // wrapping in `fitted` come into play when the layout grants less than this.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(iconRoom() + bearings(metrics, text()) + metrics.horizontalAdvance(text()))),
                int(std::ceil(std::max<double>(metrics.height(), iconSize().height())))};
    }
    QSize minimumSizeHint() const override { return {24, sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    // Goes through the same `fitted` as `paintEvent`, so the height reserved matches the lines
    // drawn. A shrunken single line still gets the full-size height, which keeps the header from
    // jumping.
    int heightForWidth(int width) const override {
        const Fitted shown = fitted(width);
        const double lines = double(shown.lines.size()) * QFontMetricsF(shown.font).lineSpacing();
        return std::max(int(std::ceil(lines)), sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!icon().isNull())
            icon().paint(
                &p, QRect(0, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height()));
        const Fitted shown = fitted(width());
        p.setFont(shown.font);
        p.setPen(Color::tbrText());
        const double line = QFontMetricsF(shown.font).lineSpacing();
        // The lines are centred as one block: two lines of 13 in a height of 30 start at y = 2.
        double y = (height() - double(shown.lines.size()) * line) / 2;
        const QFontMetricsF metrics(shown.font);
        for (const QString& text : shown.lines) {
            const double left = iconRoom() + lead(metrics, text);
            p.drawText(QRectF(left, y, width() - left, line), Qt::AlignLeft | Qt::AlignVCenter, text);
            y += line;
        }
    }

private:
    struct Fitted {
        QFont font;
        QStringList lines;
    };

    // A pin 12 wide takes 16 with its gap; without a pin the icon is null and the name starts at
    // the left edge.
    int iconRoom() const { return icon().isNull() ? 0 : iconSize().width() + 4; }
    // The room a first letter reaching left of its start (the bar of a T) needs, and with it the
    // room a last letter reaching past its advance needs, so that neither is clipped.
    static double lead(const QFontMetricsF& metrics, const QString& text) {
        // Qt gives a negative left bearing when a glyph reaches left of its origin, so -0.4
        // reserves 1 pixel and a positive bearing reserves none.
        return text.isEmpty() ? 0 : std::ceil(std::max(0.0, -metrics.leftBearing(text.front())));
    }
    static double bearings(const QFontMetricsF& metrics, const QString& text) {
        if (text.isEmpty()) return 0;
        return lead(metrics, text) + std::ceil(std::max(0.0, -metrics.rightBearing(text.back())));
    }

    Fitted fitted(int width) const {
        const QString name = text();
        // Measured with the full-size font, before any shrinking. A pinned button 100 wide with
        // bearings of 1 leaves 100 - 16 - 1 = 83 for the name; the floor of 1 keeps a very narrow
        // button from passing on a zero or negative width.
        const double room = std::max(1.0, width - iconRoom() - bearings(QFontMetricsF(font()), name));
        const QFont smaller = fontToFit(font(), name, room, 0.75);
        return {smaller, twoLines(name, QFontMetricsF(smaller), room)};
    }
};

// The header: the whole row moves the panel, except where a control takes the click. Drawn by
// the panel view, which clips it to the panel's rounded shape.
class Header final : public DragHandle {
public:
    explicit Header(QWidget* parent) : DragHandle(parent) {}
};

QLabel* wrappingLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(font);
    roomForAccents(label);
    // QLabel guesses the format by default; plain text shows a context name that contains tags
    // exactly as typed.
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

PanelView::PanelView(Store& store, Live& live, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_store(store), m_live(live), m_callbacks(std::move(callbacks)) {
    PanelStyle::darkAppearance(this);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout must not impose its own minimum size on the panel: the height is reported through
    // `onResize` instead.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    m_header = buildHeader();
    column->addWidget(m_header);
    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(13, 8, 13, 8);
    m_listLayout->setSpacing(3);
    column->addWidget(m_list);
    // Takes up any height beyond the content, so the header and the list stay packed at the top.
    column->addStretch(1);

    // The grips stay outside the layout, since they lie over the header and the list;
    // `resizeEvent` places them.
    m_leftGrip = new EdgeGrip(&m_live, true, this);
    m_rightGrip = new EdgeGrip(&m_live, false, this);

    connect(&m_store, &Store::contextsChanged, this, &PanelView::rebuild);
    for (auto signal :
         {&Live::detectedChanged, &Live::manualChanged, &Live::collapsedChanged, &Live::statusChanged})
        connect(&m_live, signal, this, &PanelView::rebuild);
    connect(&m_live, &Live::widthChanged, this, &PanelView::followWidth);
    setFixedWidth(int(m_live.width()));
    // Needs the header and the list made above. It already calls `onResize`, before the
    // constructor returns, so that callback cannot count on its owner holding a pointer to this
    // view yet.
    rebuild();
}

std::optional<Contexte> PanelView::current(const Store& store, const Live& live) {
    return live.currentContext(store.contexts());
}

QList<Contexte> PanelView::always(const Store& store) {
    QList<Contexte> list;
    for (const Contexte& c : store.contexts())
        if (c.toujours()) list.append(c);
    return list;
}

// Uses the same conditions as the rows in `rebuild`, so an unfolded panel shows the empty line
// exactly when it has no row.
bool PanelView::isEmpty(const Store& store, const Live& live) {
    for (const Contexte& c : always(store))
        if (!c.items.isEmpty()) return false;
    const auto cur = current(store, live);
    return !cur || cur->items.isEmpty();
}

QWidget* PanelView::buildHeader() {
    auto* header = new Header(this);
    header->setFont(PanelStyle::font(11));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(13, 7, 13, 7);
    row->setSpacing(7);

    auto* grip = new MoveGrip(header);
    grip->setToolTip(vl::tr("Glisser pour déplacer le panneau"));
    row->addWidget(grip);
    m_logo = new TarnlyLogo(11.5, header);
    row->addWidget(m_logo);
    row->addSpacing(4);
    // Pushes the context button and the three symbol buttons to the right, away from the grip and
    // the logo.
    row->addStretch(1);

    m_menuButton = new ContextButton(header);
    m_menuButton->setStyleSheet(buttonStyle());
    m_menuButton->setFont(PanelStyle::font(10.5, QFont::DemiBold));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuButton->setIconSize(QSize(12, 12));
    // A long context name gives way first; the logo and the buttons keep their size.
    m_menuButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_menuButton->setMinimumWidth(24);
    m_menuButton->setToolTip(vl::tr("Contexte affiché : automatique, ou épinglé à la main"));
    m_menu = new QMenu(m_menuButton);
    // Filled on each opening, so the menu needs no update when the contexts change.
    connect(m_menu, &QMenu::aboutToShow, this, &PanelView::fillMenu);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);

    m_remember = symbolButton(QStringLiteral("rectangle.badge.checkmark"),
                              vl::tr("Mémoriser l'emplacement des plugins : placez une fenêtre de plugin où "
                                     "vous voulez, puis cliquez ici"),
                              header);
    connect(m_remember, &QToolButton::clicked, this, [this] {
        // The sentence goes through `Live` because `rebuild` makes the status label anew from
        // there; text set straight on the label would be lost at the next change.
        if (m_callbacks.rememberSpot) m_live.setStatus(m_callbacks.rememberSpot());
    });
    row->addWidget(m_remember);

    m_edit = symbolButton(QStringLiteral("pencil"), vl::tr("Modifier les raccourcis"), header);
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onEdit) m_callbacks.onEdit();
    });
    row->addWidget(m_edit);

    // The icon and the empty tooltip are provisional: `rebuild` sets both to suit the folded
    // state.
    m_fold = symbolButton(QStringLiteral("chevron.up"), QString(), header);
    connect(m_fold, &QToolButton::clicked, this, [this] { m_live.setCollapsed(!m_live.collapsed()); });
    row->addWidget(m_fold);
    return header;
}

void PanelView::fillMenu() {
    // Clearing deletes the menu's earlier actions, so pointers obtained from `menuEntries` last
    // only until the next filling.
    m_menu->clear();
    m_menu->addAction(vl::tr("Automatique (selon la zone de Logic)"), this,
                      [this] { m_live.setManual(std::nullopt); });
    m_menu->addSeparator();
    for (const Contexte& c : m_store.contexts()) {
        // The always contexts are on show whatever is pinned, so they are not offered as a choice.
        if (c.toujours()) continue;
        // The action keeps a copy of the id, not a reference to the context, which may be gone
        // from the store when the entry is chosen.
        const QUuid id = c.id;
        m_menu->addAction(c.name, this, [this, id] { m_live.setManual(id); });
    }
}

QList<QAction*> PanelView::menuEntries() {
    fillMenu();
    return m_menu->actions();
}

QString PanelView::menuTitle() const {
    return m_menuButton->text();
}

QString PanelView::title() const {
    return m_title ? m_title->text() : QString();
}

bool PanelView::emptyShown() const {
    return m_empty != nullptr;
}

QString PanelView::statusText() const {
    return m_status ? m_status->text() : QString();
}

// Works in a fixed order: header, old widgets out of the layout, new content in, leftovers
// dropped, then the size.
void PanelView::rebuild() {
    const auto cur = current(m_store, m_live);
    m_pinShown = m_live.manual().has_value();
    m_menuButton->setText(cur ? Store::shown(cur->name) : vl::tr("Général"));
    m_menuButton->setIcon(
        m_pinShown ? PanelStyle::symbolIcon(QStringLiteral("pin.fill"), 10.5, Color::tbrText()) : QIcon());
    // A pinned context's name takes the logo's place, so that it can be read at the usual width.
    m_logo->setVisible(!m_pinShown);
    const bool folded = m_live.collapsed();
    m_fold->setIcon(PanelStyle::symbolIcon(
        folded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"), 12, Color::tbrText()));
    m_fold->setToolTip(folded ? vl::tr("Déplier") : vl::tr("Replier"));

    // Built again at once, so that the size is right as soon as the change is. The rows are kept
    // for the new items (a row hands its run a copy of its item); the other widgets, and the rows
    // left over, go later, since a row's own click (its run sets the status) may have led here.
    QList<ShortcutRow*> spare = m_rows;
    // Reversed so that `takeLast` hands the rows out in their old order: A, B, C becomes C, B, A,
    // and the first item gets A again.
    std::reverse(spare.begin(), spare.end());
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        // `takeAt` releases only the layout item, not its widget. Rows are passed over here
        // because `spare` holds them, so `m_rows` must keep its old content until this loop ends.
        if (QWidget* w = item->widget(); w && !m_rows.contains(qobject_cast<ShortcutRow*>(w))) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
    // The old labels live until the event loop deletes them, so the guarded pointers would not be
    // null yet and `emptyShown` could still answer for a label on its way out.
    m_title = nullptr;
    m_empty = nullptr;
    m_status = nullptr;
    m_list->setVisible(!folded);
    if (!folded) {
        auto addRow = [this, &spare](const Raccourci& item) {
            ShortcutRow* row = nullptr;
            if (spare.isEmpty()) {
                row = new ShortcutRow(item, m_live, m_callbacks.onRun, false, m_list);
            } else {
                row = spare.takeLast();
                row->setItem(item);
            }
            m_rows.append(row);
            m_listLayout->addWidget(row);
        };
        for (const Contexte& c : always(m_store))
            for (const Raccourci& item : c.items)
                addRow(item);
        // A current context without items gets no title either.
        if (cur && !cur->items.isEmpty()) {
            m_title = wrappingLabel(Store::shown(cur->name).toUpper(), PanelStyle::font(9.5, QFont::Bold),
                                    Color::tbrBlue(), m_list);
            m_title->setContentsMargins(4, 6, 0, 0);
            m_listLayout->addWidget(m_title);
            for (const Raccourci& item : cur->items)
                addRow(item);
        }
        if (isEmpty(m_store, m_live)) {
            m_empty = wrappingLabel(vl::tr("Aucun raccourci ici. Cliquez sur le crayon pour en ajouter."),
                                    PanelStyle::font(11), Color::tbrMuted(), m_list);
            m_empty->setContentsMargins(4, 4, 4, 4);
            m_listLayout->addWidget(m_empty);
        }
        if (!m_live.status().isEmpty()) {
            m_status = wrappingLabel(m_live.status(), PanelStyle::font(10.5), Color::tbrAmber(), m_list);
            m_status->setContentsMargins(4, 4, 4, 0);
            m_listLayout->addWidget(m_status);
        }
    }
    // With five old rows and three items, two end up here; when folded, all of them do. They
    // remain children of the list until deleted, so they are hidden at once to keep them from
    // being painted over the new content.
    for (ShortcutRow* row : spare) {
        row->hide();
        row->deleteLater();
    }
    // A widget added to a shown list would show, and count in its size, only on the next turn of the
    // event loop.
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (QWidget* w = m_listLayout->itemAt(i)->widget()) w->show();
    // Measured at once, before the posted layout requests arrive.
    m_listLayout->invalidate();
    // The outer layout keeps its own cached size for the list, so both levels are cleared before
    // `reportSize` reads them.
    m_list->updateGeometry();
    layout()->invalidate();
    reportSize();
}

void PanelView::followWidth() {
    // The content is unchanged, but labels may wrap differently at the new width, so the height is
    // measured again.
    setFixedWidth(int(m_live.width()));
    reportSize();
}

int PanelView::measuredHeight(int width) const {
    QLayout* column = layout();
    // Applies pending layout changes first. The height depends on the width because the labels and
    // the context's name wrap; a folded list is hidden and counts for nothing, which leaves the
    // header alone.
    column->activate();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

void PanelView::reportSize() {
    if (m_callbacks.onResize)
        m_callbacks.onResize(QSizeF(m_live.width(), measuredHeight(int(m_live.width()))));
}

void PanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_leftGrip->setGeometry(0, 0, EdgeGrip::width, height());
    m_rightGrip->setGeometry(width() - EdgeGrip::width, 0, EdgeGrip::width, height());
    // Raised above the header and the list, which would otherwise take the mouse along the side
    // edges.
    m_leftGrip->raise();
    m_rightGrip->raise();
}

void PanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With a height of 300 and content needing 180, only the top 180 are painted and the rest
    // stays transparent. A widget shorter than its content still gets a closed bottom edge.
    const int contentHeight = std::min(height(), measuredHeight(width()));
    // The half-pixel inset centres the 1-wide outline on whole pixels, so it stays sharp and
    // inside the widget.
    const QRectF shape = QRectF(0, 0, width(), contentHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    // The header band is a plain rectangle, and this clip rounds its top corners. It is lifted
    // before the outline, whose outer half would otherwise be cut off.
    p.setClipPath(path);
    p.fillPath(path, PanelStyle::faded(Color::tbrBg(), 0.97));
    p.fillRect(QRectF(0, 0, width(), m_header->height()), Color::tbrPanel());
    p.setClipping(false);
    p.setPen(QPen(Color::tbrLine(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace vl

#include "moc_PanelView.cpp"
