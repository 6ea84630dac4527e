/*
 * Shows the pads as a grid of buttons, four to a row, over a status line describing the pad under
 * the pointer. PadButton draws one pad and reports clicks, hovering and menu requests; PadsView
 * owns the buttons and the hovered index and turns those reports into runs, edits and menus.
 * Changes go to the PadStore, whose padsChanged signal leads back to rebuild(), so the buttons are
 * not altered directly by the menu. Syncing with the Store starts only once the view has been
 * shown.
 */
#include "PadsView.h"

#include "EditorStyle.h"
#include "panels/PanelStyle.h"
#include "shortcuts/Live.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vl {

// ---- PadButton ----

PadButton::PadButton(Pad pad, Live& live, bool hover, OnRun onRun, std::function<void()> onEmpty,
                     QWidget* parent)
    : QWidget(parent), m_pad(std::move(pad)), m_live(live), m_hover(hover), m_onRun(std::move(onRun)),
      m_onEmpty(std::move(onEmpty)) {
    setFixedHeight(30);
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Each button repaints on any flash, and background() then decides by id whether the flash is
    // its own. The overload is named because QWidget::update has several.
    connect(&m_live, &Live::flashChanged, this, qOverload<>(&QWidget::update));
    updateToolTip();
}

void PadButton::setPad(const Pad& pad) {
    // rebuild() passes a pad to each button on any change, so equal pads return here without a
    // repaint.
    if (m_pad == pad) return;
    m_pad = pad;
    updateToolTip();
    update();
}

void PadButton::setHover(bool hover) {
    if (m_hover == hover) return;
    m_hover = hover;
    update();
}

void PadButton::updateToolTip() {
    setToolTip(m_pad.action
                   ? PadStore::shown(m_pad.action->label) + QStringLiteral(" — ") + m_pad.action->detail()
                   : QStringLiteral("Empty pad: click to set it up"));
}

// An empty pad has no fill. Otherwise the flash comes before the hover colour, so the result of a
// run shows while the pointer is still on the pad: green when it went well, amber when not.
QColor PadButton::background() const {
    if (!m_pad.action) return {};
    if (m_live.flashID() == m_pad.action->id)
        return PanelStyle::faded(m_live.flashOK() ? Color::tbrGreen() : Color::tbrAmber(), 0.45);
    return m_hover ? Color::tbrSelect() : Color::tbrButton();
}

QString PadButton::symbol() const {
    if (!m_pad.action) return QStringLiteral("plus");
    return m_pad.icon.isEmpty() ? QStringLiteral("questionmark") : m_pad.icon;
}

// Chooses by the pad's state at the time of the click: an empty pad asks for setup and a filled
// one runs. Either callback may be unset, and then nothing happens.
void PadButton::press() {
    if (!m_pad.action) {
        if (m_onEmpty) m_onEmpty();
    } else if (m_onRun) {
        // The run may change the pads (`setPad`) while it reads its item: it works on copies.
        const OnRun run = m_onRun;
        run(Raccourci(*m_pad.action));
    }
}

void PadButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel dashed outline on pixel centres and inside the
    // widget, where its outer half would otherwise be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QFont f = Symbols::font(m_pad.action ? 14 * 0.75 * 1.3 : 10 * 0.75 * 1.3);
    if (!m_pad.action) {
        QPen pen(Color::tbrLine(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash lengths count in pen widths, so with a pen of 1 this is 3 on and 2 off.
        pen.setDashPattern({3, 2});
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 7, 7);
        f.setWeight(QFont::DemiBold);
        p.setPen(PanelStyle::faded(Color::tbrMuted(), 0.6));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(background());
        p.drawRoundedRect(r, 7, 7);
        p.setPen(Color::tbrText());
    }
    Symbols::draw(p, rect(), symbol(), f);
}

void PadButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit entered();
}

void PadButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit exited();
}

void PadButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts on release, and only inside the pad, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        press();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PadButton::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(event->globalPos());
}

// ---- PadsView ----

PadsView::PadsView(Store& store, Live& live, PadButton::OnRun onRun, PadStore& ps, QWidget* parent)
    : QWidget(parent), m_store(store), m_live(live), m_onRun(std::move(onRun)), m_ps(ps) {
    setObjectName(QStringLiteral("padsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* title = EditorStyle::text(vl::tr("Pads"), 12.5, Color::tbrText());
    title->setFont(PanelStyle::font(12.5, QFont::Medium));
    column->addWidget(title);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(5);
    m_grid->setVerticalSpacing(5);
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, 1);
    column->addLayout(m_grid);

    auto* status = new EditorStyle::Box(Color::tbrToolbar(), 5);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(6, 3, 6, 3);
    statusRow->setSpacing(4);
    m_statusLabel = new QLabel(status);
    m_statusLabel->setObjectName(QStringLiteral("padStatus"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusRow->addWidget(m_statusLabel);
    statusRow->addStretch(1);
    m_statusKey = EditorStyle::text(QString(), 9, Color::tbrMuted(), status);
    m_statusKey->setFont(PanelStyle::monospaced(9));
    statusRow->addWidget(m_statusKey);
    column->addWidget(status);

    connect(&m_ps, &PadStore::padsChanged, this, &PadsView::rebuild);
    connect(&m_store, &Store::contextsChanged, this, [this] {
        // Before the first show a change is ignored here; showEvent() then syncs with whatever the
        // store holds by that time.
        if (m_appeared) m_ps.sync(m_store);
    });
    rebuild();
}

void PadsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show syncs. Hiding and showing again needs none, because the contextsChanged
    // handler stays active from then on.
    if (m_appeared) return;
    m_appeared = true;
    m_ps.sync(m_store);
}

// Returns null for an index without a button, which enter() and exit() rely on when the number of
// pads has changed under a remembered hover.
PadButton* PadsView::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void PadsView::rebuild() {
    const QList<Pad>& pads = m_ps.pads();
    // The buttons stay while the number of pads does: only their pads change.
    if (m_buttons.size() != pads.size()) {
        // Later: a pad's own click may have led here.
        for (PadButton* b : m_buttons) {
            m_grid->removeWidget(b);
            b->hide();
            b->deleteLater();
        }
        m_buttons.clear();
        for (int i = 0; i < pads.size(); ++i) {
            // An empty m_hovered equals no index, so a new button starts highlighted only if its
            // place was hovered before.
            auto* b = new PadButton(
                pads[i], m_live, m_hovered == i, m_onRun,
                [this, i] {
                    // The callback is read at the click, not when the button is made, so setting
                    // it later still takes effect.
                    if (m_openEditor) m_openEditor(i);
                },
                this);
            b->setObjectName(QStringLiteral("pad%1").arg(i));
            connect(b, &PadButton::entered, this, [this, i] { enter(i); });
            connect(b, &PadButton::exited, this, [this, i] { exit(i); });
            connect(b, &PadButton::menuRequested, this, [this, i](const QPoint& at) {
                // The pad is looked up when the menu is requested, since the store may have
                // changed after the button was made.
                if (i >= m_ps.pads().size()) return;
                QMenu* m = menu(i, m_ps.pads()[i], this);
                // popup() returns at once and the view is the menu's parent, so without this each
                // right click would leave a menu behind until the view goes.
                m->setAttribute(Qt::WA_DeleteOnClose);
                m->popup(at);
            });
            // Four columns: pad 6 goes to row 1, column 2.
            m_grid->addWidget(b, i / 4, i % 4);
            m_buttons.append(b);
        }
    } else {
        for (int i = 0; i < pads.size(); ++i)
            m_buttons[i]->setPad(pads[i]);
    }
    updateStatus();
}

void PadsView::enter(int index) {
    if (m_hovered == index) return;
    if (PadButton* old = m_hovered ? button(*m_hovered) : nullptr) old->setHover(false);
    m_hovered = index;
    if (PadButton* b = button(index)) b->setHover(true);
    updateStatus();
}

// Clears the hover only if this pad still holds it. Moving from pad 2 to pad 3 may call enter(3)
// and then exit(2); the second call returns here and pad 3 stays lit.
void PadsView::exit(int index) {
    // The exit of the pad just left may arrive after the enter of its neighbour.
    if (m_hovered != index) return;
    if (PadButton* b = button(index)) b->setHover(false);
    m_hovered.reset();
    updateStatus();
}

QString PadsView::statusText() const {
    const QList<Pad>& pads = m_ps.pads();
    if (!m_hovered || *m_hovered < 0 || *m_hovered >= pads.size()) return QStringLiteral(" ");
    const Pad& pad = pads[*m_hovered];
    return pad.action ? PadStore::shown(pad.action->label) : vl::tr("Empty pad · click to set it up");
}

// Checks the hovered index against the current pads, because the list can shrink while the index
// stays. An empty pad gets a smaller muted hint, a filled one its name in bold, and the key label
// appears only for keystroke actions.
void PadsView::updateStatus() {
    const QList<Pad>& pads = m_ps.pads();
    const bool inside = m_hovered && *m_hovered >= 0 && *m_hovered < pads.size();
    const Pad* pad = inside ? &pads[*m_hovered] : nullptr;
    m_statusLabel->setText(statusText());
    if (pad && !pad->action) {
        m_statusLabel->setFont(PanelStyle::font(9.5));
        m_statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
    } else {
        m_statusLabel->setFont(PanelStyle::font(10, pad ? QFont::DemiBold : QFont::Normal));
        m_statusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrText().name()));
    }
    const bool keys = pad && pad->action && pad->action->kind == Raccourci::Kind::keys;
    m_statusKey->setText(keys ? pad->action->keyLabel : QString());
    m_statusKey->setVisible(keys);
}

// Builds the menu without showing it; the caller pops it up and sees to its deletion. The actions
// keep the index and copies of their items, not references, because they fire after this method
// has returned.
QMenu* PadsView::menu(int index, const Pad& pad, QWidget* parent) {
    auto* m = new QMenu(parent);
    m->setObjectName(QStringLiteral("padMenu"));
    m->addAction(vl::tr("Edit Pad…"), this, [this, index] {
        if (m_openEditor) m_openEditor(index);
    });
    m->addSeparator();
    QMenu* action = m->addMenu(vl::tr("Action"));
    for (const Contexte& context : m_store.contexts()) {
        if (context.items.isEmpty()) continue;
        QMenu* sub = action->addMenu(Store::shown(context.name));
        for (const Raccourci& item : context.items)
            sub->addAction(item.label, this, [this, index, item] { m_ps.assign(index, item); });
    }
    action->addSeparator();
    // The stored label is the untranslated key, while the menu shows its translation. The inner
    // lambda copies what it needs, since the locals captured by reference are gone when the user
    // chooses.
    const auto builtIn = [&](const char* key, Raccourci::Kind kind, QStringList path) {
        const QString label = QString::fromUtf8(key);
        action->addAction(vl::tr(key), this, [this, index, label, kind, path] {
            m_ps.assign(index, Raccourci(label, kind, path));
        });
    };
    builtIn("Open Track Plugins", Raccourci::Kind::openPlugins, {});
    // Both plugin entries share one kind; the path sets them apart, empty for the track and
    // "master" for the master.
    builtIn("Open Master Plugins", Raccourci::Kind::openPlugins, {QStringLiteral("master")});
    builtIn("Clean Up (unused audio)", Raccourci::Kind::cleanup, {});

    QMenu* icons = m->addMenu(vl::tr("Icon"));
    for (const PadStore::Icon& icon : PadStore::icons()) {
        const QString symbol = icon.symbol;
        icons->addAction(PanelStyle::symbolIcon(symbol, 12, Color::tbrText()), icon.name, this,
                         [this, index, symbol] {
                             if (index < 0 || index >= m_ps.pads().size()) return;
                             // Starts from the pad as it is now, not as it was when the menu
                             // opened, so only the icon changes.
                             Pad changed = m_ps.pads()[index];
                             changed.icon = symbol;
                             m_ps.setPad(index, changed);
                         });
    }
    // Clearing is offered only if the pad had an action when the menu was built.
    if (pad.action) {
        m->addSeparator();
        m->addAction(vl::tr("Clear Pad"), this, [this, index] {
            if (index < 0 || index >= m_ps.pads().size()) return;
            m_ps.setPad(index, Pad(QString(), std::nullopt));
        });
    }
    m->addSeparator();
    // Replaces the whole set of pads, not just the one under the menu.
    m->addAction(vl::tr("Restore Default Pads"), this, [this] { m_ps.setPads(PadStore::defaults()); });
    return m;
}

} // namespace vl

#include "moc_PadsView.cpp"
