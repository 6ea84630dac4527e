/*
 * Shows the library's brand filter on a button and lets the user change it from a popup list. A
 * click goes through setOpen to showList, which builds the rows from ClassicModel at each opening;
 * a click on a row sets the filter and then closes the list. The button's title does not follow
 * the click itself but the library's brandFilterChanged signal. The popup can go in two ways,
 * through setOpen(false) or by hiding itself, and m_open decides which of the two paths clears
 * m_popup, m_list and m_rows.
 */
#include "BrandPicker.h"

#include "ClassicModel.h"
#include "ClassicParts.h"
#include "library/Library.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/DarkBackground.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace vl {

namespace {

QFont sized(double size, bool bold = false) {
    QFont f;
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

QFont symbol(double size) {
    QFont f = Symbols::font(size);
    f.setBold(true);
    return f;
}

} // namespace

// ---- Row ----

BrandRow::BrandRow(QString name, std::optional<int> count, bool selected, std::function<void()> action,
                   QWidget* parent)
    : QAbstractButton(parent), m_count(count), m_selected(selected) {
    // The name is kept as the button's own text, which paintEvent reads back and shortens to fit.
    setText(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize BrandRow::sizeHint() const {
    // 244 is the popup's width of 260 less the 8 pixel margins on both sides. The height follows
    // the name's font, rounded up so that no part of a line is cut.
    return {244, static_cast<int>(std::ceil(QFontMetricsF(sized(12.5)).height() + 10))};
}

void BrandRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hover = true;
    // The highlight is drawn from m_hover, so a change shows only after a repaint.
    update();
}

void BrandRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void BrandRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Color::tbrSelect());
        p.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    const QFont mark = symbol(10);
    const QString check = Symbols::glyph(QStringLiteral("checkmark"));
    // The mark is measured even when the row is not selected, so names start at the same x in
    // every row.
    const double markW = QFontMetricsF(mark).horizontalAdvance(check);
    if (m_selected) {
        p.setFont(mark);
        p.setPen(Color::tbrBlue());
        p.drawText(QRectF(8, 0, markW, height()), Qt::AlignCenter, check);
    }
    // right is the edge still free for the name. A count moves it left by its own width and a gap
    // of 6; without a count the name gets that room.
    double right = width() - 8;
    if (m_count) {
        const QFont countFont = sized(11);
        const QString count = QLocale().toString(*m_count);
        const double countW = QFontMetricsF(countFont).horizontalAdvance(count);
        p.setFont(countFont);
        p.setPen(Color::tbrMuted());
        p.drawText(QRectF(right - countW, 0, countW, height()), Qt::AlignVCenter | Qt::AlignRight, count);
        right -= countW + 6;
    }
    QFont nameFont = sized(12.5);
    nameFont.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    const double x = 8 + markW + 6;
    // In a very narrow row the count can reach past x, and the clamp keeps the width from going
    // negative.
    const double nameW = std::max(0.0, right - x);
    p.setFont(nameFont);
    p.setPen(Color::tbrText());
    p.drawText(QRectF(x, 0, nameW, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(nameFont).elidedText(text(), Qt::ElideRight, nameW));
}

// ---- Picker ----

BrandPicker::BrandPicker(Library& lib, QWidget* parent) : QAbstractButton(parent), m_lib(lib) {
    setToolTip(vl::tr("Afficher seulement les plugins d'une marque"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setText(ClassicModel::brandButtonTitle(m_lib.brandFilter()));
    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!m_open); });
    connect(&m_lib, &Library::brandFilterChanged, this, [this] {
        setText(ClassicModel::brandButtonTitle(m_lib.brandFilter()));
        // sizeHint depends on the title, so the layout has to ask for it again when the brand
        // changes.
        updateGeometry();
        update();
    });
}

BrandPicker::~BrandPicker() {
    // The popup has no parent, so Qt would not delete it along with the button. The QPointer is
    // null once the popup is gone, and deleting null does nothing.
    delete m_popup;
}

QSize BrandPicker::sizeHint() const {
    const QFontMetricsF title(sized(titlePointSize));
    const double chevron =
        QFontMetricsF(symbol(9)).horizontalAdvance(Symbols::glyph(QStringLiteral("chevron.down")));
    // One line at most: a long brand is cut rather than widening the search row past the column.
    const double w = std::min(title.horizontalAdvance(text()), 110.0) + 4 + chevron + 16;
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(title.height() + 8))};
}

void BrandPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::tbrPanel());
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    const QFont chevronFont = symbol(9);
    const QString chevron = Symbols::glyph(QStringLiteral("chevron.down"));
    const double chevronW = QFontMetricsF(chevronFont).horizontalAdvance(chevron);
    // These are the insets that sizeHint adds: 8 on each side and 4 before the chevron. At a width
    // of 140 with a chevron of 10, 110 is left for the title. Change both places together, or
    // titles shrink without need.
    const double titleW = std::max(0.0, width() - 16 - 4 - chevronW);
    // A long title gives up size before it is cut.
    const QFont title = fontToFit(sized(titlePointSize), text(), titleW, 0.7);
    p.setFont(title);
    p.setPen(Color::tbrText());
    p.drawText(QRectF(8, 0, titleW, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(title).elidedText(text(), Qt::ElideRight, titleW));
    p.setFont(chevronFont);
    p.setPen(Color::tbrMuted());
    p.drawText(QRectF(width() - 8 - chevronW, 0, chevronW, height()), Qt::AlignCenter, chevron);
}

void BrandPicker::setOpen(bool open) {
    if (open == m_open) return;
    // The state changes before hide() is called. The hide event reaches eventFilter, which then
    // sees m_open false and leaves the clearing to this method.
    m_open = open;
    if (m_open) {
        showList();
    } else if (m_popup) {
        m_popup->hide();
        // This can run inside the click of a row that belongs to the popup, so deletion waits
        // until control is back in the event loop.
        m_popup->deleteLater();
        m_popup = nullptr;
        // The scroll area and the rows die with the popup, so these plain pointers must not
        // outlive it.
        m_list = nullptr;
        m_rows.clear();
    }
}

BrandRow* BrandPicker::row(const QString& name, std::optional<int> count, bool selected,
                           std::function<void()> action) {
    // The action runs before the list closes. The row has no parent yet; it gets one when showList
    // puts it into the layout.
    return new BrandRow(name, count, selected, [this, action = std::move(action)] {
        action();
        setOpen(false);
    });
}

void BrandPicker::showList() {
    // Qt closes a Qt::Popup window by itself on a click outside it, which arrives in eventFilter
    // as a hide event.
    m_popup = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    // Closing must not delete the popup, since setOpen, eventFilter and the destructor look after
    // its lifetime.
    m_popup->setAttribute(Qt::WA_DeleteOnClose, false);
    m_popup->setFixedSize(260, 420);
    m_popup->setAutoFillBackground(true);
    m_popup->setPalette(darkPalette(m_popup->palette()));
    m_popup->installEventFilter(this);
    m_popup->setStyleSheet(classicStyle());
    auto* frame = new QVBoxLayout(m_popup);
    frame->setContentsMargins(0, 0, 0, 0);
    m_list = new QScrollArea;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("brandRows"));
    // The transparent backgrounds let the popup's dark palette show through; the object name
    // limits the rule to the content widget.
    m_list->setStyleSheet(QStringLiteral("QScrollArea, #brandRows { background: transparent; }"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(1);
    // This is a snapshot: counts and check marks do not change while the list stays open.
    const QList<ClassicModel::BrandRow> model = ClassicModel::brandRows(m_lib);
    for (int i = 0; i < model.size(); ++i) {
        const ClassicModel::BrandRow& r = model[i];
        // The filter is set from r.value, not from the name the row displays.
        BrandRow* widget =
            row(r.name, r.count, r.selected, [this, value = r.value] { m_lib.setBrandFilter(value); });
        rows->addWidget(widget);
        // m_rows keeps the indices of the model, which the centring below relies on. The rule
        // under the first row is not added to it.
        m_rows.append(widget);
        if (i == 0) {
            auto* rule = new QWidget;
            rule->setFixedHeight(1);
            rule->setAutoFillBackground(true);
            QPalette line = rule->palette();
            line.setColor(QPalette::Window, Color::tbrLine());
            rule->setPalette(line);
            rows->addSpacing(4);
            rows->addWidget(rule);
            rows->addSpacing(4);
        }
    }
    rows->addStretch(1);
    m_list->setWidget(content);
    frame->addWidget(m_list);
    // Centred under the button, as a popover with its arrow on the button's bottom edge.
    m_popup->move(mapToGlobal(QPoint(width() / 2 - m_popup->width() / 2, height() + 4)));
    m_popup->show();
    // The rows need their final positions before y() is read below, so the layout is settled now
    // instead of at the next event.
    content->adjustSize();
    rows->activate();
    if (const std::optional<int> centred = ClassicModel::centredRow(model)) {
        const QWidget* chosen = m_rows[*centred];
        const int middle = chosen->y() + chosen->height() / 2;
        // With the row's middle at 600 and a viewport 420 high, the value is 390. The scroll bar
        // limits it to its range, so rows near either end are not centred.
        m_list->verticalScrollBar()->setValue(middle - m_list->viewport()->height() / 2);
    }
}

bool BrandPicker::eventFilter(QObject* watched, QEvent* event) {
    // A click outside the popup closes it: the list goes and the state follows.
    if (watched == m_popup && event->type() == QEvent::Hide && m_open) {
        // Reached only when the popup hid without setOpen. Clearing the state here makes the next
        // click open the list again.
        m_open = false;
        // The popup is still handling its own hide event, so it cannot be deleted on the spot.
        m_popup->deleteLater();
        m_popup = nullptr;
        m_list = nullptr;
        m_rows.clear();
    }
    return QAbstractButton::eventFilter(watched, event);
}

} // namespace vl

#include "moc_BrandPicker.cpp"
