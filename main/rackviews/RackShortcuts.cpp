/*
 * Fills the foot of the rack panel from two sources: the store supplies the contexts, and the live
 * object supplies the pinned and detected ones and the status text. A change in the contexts, the
 * pin or the detection runs a full rebuild, while a status change touches the amber label alone.
 * The rebuild empties one layout and refills it, with the rows of "always" contexts first and
 * those of the current context after them. The accessors read back from the widgets, so they
 * report what the last rebuild left.
 */
#include "RackShortcuts.h"

#include "RackPanelRules.h"

#include "panels/PanelStyle.h"
#include "panels/ShortcutRow.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vl {

namespace {
QLabel* colouredLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}
} // namespace

RackShortcuts::RackShortcuts(Store& store, Live& live, OnRun onRun, std::function<void()> onEdit,
                             QWidget* parent)
    : QWidget(parent), m_store(store), m_live(live), m_onRun(std::move(onRun)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(5);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(colouredLabel(vl::tr("Shortcuts and macros"), PanelStyle::font(12.5, QFont::Medium),
                                  Color::tbrText(), this));
    head->addStretch(1);
    auto* pencil = new QToolButton(this);
    pencil->setAutoRaise(true);
    pencil->setObjectName(QStringLiteral("editShortcuts"));
    pencil->setIcon(PanelStyle::symbolIcon(QStringLiteral("pencil"), 13, Color::tbrMuted()));
    pencil->setToolTip(vl::tr("Edit shortcuts and macros"));
    // The callback moves into the connection, which owns it from here on; it may be empty, hence
    // the test.
    connect(pencil, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
        if (onEdit) onEdit();
    });
    head->addWidget(pencil);
    column->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(300);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    scroll->setWidget(m_list);
    column->addWidget(scroll);

    m_status = colouredLabel(QString(), PanelStyle::font(10.5), Color::tbrAmber(), this);
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    connect(&m_store, &Store::contextsChanged, this, &RackShortcuts::rebuild);
    connect(&m_live, &Live::manualChanged, this, &RackShortcuts::rebuild);
    connect(&m_live, &Live::detectedChanged, this, &RackShortcuts::rebuild);
    connect(&m_live, &Live::statusChanged, this, &RackShortcuts::statusChanged);
    // The signals report later changes only, so both parts are filled once by hand.
    rebuild();
    statusChanged();
}

QList<ShortcutRow*> RackShortcuts::rows() const {
    QList<ShortcutRow*> out;
    // The context title fails the cast and the closing stretch has no widget, so both drop out and
    // the rows keep their layout order.
    for (int i = 0; i < m_rows->count(); ++i)
        if (auto* row = qobject_cast<ShortcutRow*>(m_rows->itemAt(i)->widget())) out.append(row);
    return out;
}

QString RackShortcuts::title() const {
    return m_title ? m_title->text() : QString();
}

QString RackShortcuts::status() const {
    // isHidden() tells whether the label itself was hidden, so the answer is right even before the
    // panel is on screen.
    return m_status->isHidden() ? QString() : m_status->text();
}

void RackShortcuts::rebuild() {
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Later: the row's own click may have led here.
            w->deleteLater();
        }
        delete item;
    }
    // The old title was just scheduled for deletion, so title() must not reach it any more.
    m_title = nullptr;
    auto add = [this](const Raccourci& item) {
        m_rows->addWidget(new ShortcutRow(item, m_live, m_onRun, true, m_list));
    };
    for (const Contexte& c : m_store.contexts())
        if (c.toujours())
            for (const Raccourci& item : c.items)
                add(item);
    // "Always" contexts are never returned here, so their rows are not listed twice.
    const std::optional<Contexte> current =
        RackPanelRules::currentContext(m_store.contexts(), m_live.manual(), m_live.detected());
    if (current && !current->items.isEmpty()) {
        m_title = colouredLabel(Store::shown(current->name), PanelStyle::font(12.5, QFont::Medium),
                                Color::tbrBlue(), m_list);
        m_title->setContentsMargins(4, 6, 0, 0);
        m_rows->addWidget(m_title);
        for (const Raccourci& item : current->items)
            add(item);
    }
    // Takes the spare height so the rows stay at the top; the loop above removed the previous
    // stretch with the other items.
    m_rows->addStretch(1);
}

void RackShortcuts::statusChanged() {
    m_status->setText(m_live.status());
    m_status->setVisible(!m_live.status().isEmpty());
}

} // namespace vl

#include "moc_RackShortcuts.cpp"
