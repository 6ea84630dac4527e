/*
 * Draws the list of bounces as rows that can be played, copied, dragged, shown and removed.
 * BouncesVue listens to Bounces: a change of list or project makes reconstruire build the whole
 * content again, while a change of playback just refreshes the rows' icons. A BounceRow holds its
 * own copy of an entry and passes each action to Bounces, whose signals then bring the result back
 * to the view. Colours and dates are worked out as the content is built, so the palette has to be
 * set before the first build.
 */
#include "BouncesVue.h"

#include "BounceTexts.h"
#include "Bounces.h"
#include "core/Clock.h"
#include "desktop/Reveal.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/DarkBackground.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vl {

namespace {

// The muted colour of secondary text, read from the widget's current palette.
QColor secondaire(const QWidget* w) {
    return w->palette().color(QPalette::PlaceholderText);
}

// Made without a parent: the layout it is added to gives it one. Its colour is the palette's Mid,
// which the view's constructor sets.
QFrame* separateur() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

QToolButton* symbolButton(const QString& symbol, const QString& aide, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    // The colour is fixed in the icon here; a later palette change does not repaint it.
    b->setIcon(Symbols::icon(symbol, 15, parent->palette().color(QPalette::WindowText)));
    b->setIconSize(QSize(15, 15));
    b->setToolTip(BounceTexts::bulle(aide));
    return b;
}

QLabel* texte(const QString& text, double points, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text is forced because a label otherwise guesses, and could read a text with tags as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont f = label->font();
    f.setPointSizeF(points);
    label->setFont(f);
    roomForAccents(label);
    return label;
}

// The text on one line; unlike a menu item, a plain line keeps its ampersands single.
QString oneLine(const QString& text) {
    // singleLine doubles each ampersand and this halves them again, so even "A&&B" passes through
    // four ampersands and comes back as written.
    return BounceTexts::singleLine(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

// ---- One row ----

BounceRow::BounceRow(Bounces& bounces, BounceFichier entree, QWidget* parent)
    : QWidget(parent), m_bounces(bounces), m_entree(std::move(entree)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(10);

    m_play = new QToolButton(this);
    m_play->setAutoRaise(true);
    m_play->setFixedSize(22, 22);
    m_play->setIconSize(QSize(16, 16));
    m_play->setToolTip(BounceTexts::bulle(BounceTexts::ecouter()));
    // The same click starts or stops, as Bounces decides. The icon is not changed here but by
    // followPlayback, once lectureChanged comes.
    connect(m_play, &QToolButton::clicked, this, [this] { m_bounces.ecouter(m_entree); });
    row->addWidget(m_play);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QFont f = font();
    f.setPointSizeF(13);
    f.setWeight(QFont::DemiBold);
    auto* nom = new ElidedLine(oneLine(m_entree.nom()), f, this);
    // Cutting the middle keeps the beginning of the name and its extension visible.
    nom->setElideMode(Qt::ElideMiddle);
    QFont small = font();
    small.setPointSizeF(11);
    // The project and the date stay whole; the folder gives up its middle, keeping the root it is
    // on and its own name.
    const QString start = oneLine(BouncesVue::detailStart(m_entree));
    auto* detail = new ElidedLine(start + oneLine(QFileInfo(m_entree.chemin).path()), small, this);
    detail->setElideMode(Qt::ElideMiddle);
    // The count is taken from the flattened text, the one actually shown, so that it ends exactly
    // where the folder begins.
    detail->setKeptStart(start.size());
    QPalette muted = detail->palette();
    muted.setColor(QPalette::WindowText, secondaire(this));
    detail->setPalette(muted);
    names->addWidget(nom);
    names->addWidget(detail);
    // The names take the width left by the buttons, and give it up first when the window narrows.
    row->addLayout(names, 1);
    row->addSpacing(6);

    QToolButton* copy = symbolButton(QStringLiteral("doc.on.doc"), BounceTexts::copierAide(), this);
    connect(copy, &QToolButton::clicked, this, [this] { m_bounces.copier(m_entree); });
    row->addWidget(copy);
    QToolButton* show = symbolButton(QStringLiteral("folder"), BounceTexts::montrerDansFinder(), this);
    connect(show, &QToolButton::clicked, this, [this] { m_bounces.montrerDansFinder(m_entree); });
    row->addWidget(show);

    // A row built during playback has missed the signal, so it reads the state once itself.
    followPlayback();
}

void BounceRow::followPlayback() {
    // With nothing playing the optional is empty and equals no path, so the row shows the play
    // icon.
    const bool playing = m_bounces.lecture() == m_entree.chemin;
    m_play->setIcon(Symbols::icon(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"), 16,
                                  palette().color(QPalette::WindowText)));
    // Makes the state readable from outside, which the icon alone does not allow.
    m_play->setProperty("playing", playing);
}

// Builds the menu without showing it. It is a child of the row, so it goes with the row at the
// latest.
QMenu* BounceRow::menuContextuel() {
    auto* menu = new QMenu(this);
    connect(menu->addAction(BounceTexts::montrerDansFinder()), &QAction::triggered, this,
            [this] { m_bounces.montrerDansFinder(m_entree); });
    connect(menu->addAction(BounceTexts::copyFile()), &QAction::triggered, this,
            [this] { m_bounces.copier(m_entree); });
    const BounceFichier entree = m_entree;
    Bounces* bounces = &m_bounces;
    // Removing rebuilds the list, and this row with it: the entry is copied first.
    connect(menu->addAction(BounceTexts::removeFromList()), &QAction::triggered, bounces,
            [bounces, entree] { bounces->retirer(entree); });
    return menu;
}

QMimeData* BounceRow::dragData() const {
    auto* data = new QMimeData;
    // If the file has gone since the row was built, the data stays empty and a drop delivers no
    // file.
    if (m_entree.existe()) data->setUrls({m_entree.url()});
    return data;
}

void BounceRow::mousePressEvent(QMouseEvent* event) {
    // A press with another button clears the mark, so the right button does not start a drag.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

// A drag starts only after a real movement, which keeps a slightly shaky click a click. With a
// start distance of 10, a move of 6 across and 5 down counts 11 and starts it; 5 and 4 do not.
void BounceRow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed ||
        (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs its own event loop and may take the button's release, so a
    // later move cannot start a second drag from the same press.
    m_pressed = false;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction);
}

void BounceRow::mouseDoubleClickEvent(QMouseEvent*) {
    m_bounces.montrerDansFinder(m_entree);
}

void BounceRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = menuContextuel();
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- The view ----

QString BouncesVue::heure(const QDateTime& date) {
    // Entries are compared by local calendar day, not by elapsed hours: a bounce of 23:50 seen at
    // 00:10 is "Yesterday".
    const QDateTime local = date.toLocalTime();
    // The day comes from the program's clock, the one that also dates the entries.
    const QDate today = QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000)).date();
    const QLocale locale;
    QString day;
    if (local.date() == today)
        day = L(QStringLiteral("Today"), QStringLiteral("Aujourd’hui"), QStringLiteral("Hoy"));
    else if (local.date() == today.addDays(-1))
        day = L(QStringLiteral("Yesterday"), QStringLiteral("Hier"), QStringLiteral("Ayer"));
    else
        day = locale.toString(local.date(), QLocale::ShortFormat);
    return day + QStringLiteral(", ") + locale.toString(local.time(), QLocale::ShortFormat);
}

// Gives for example "Song · Today, 14:05 · ". The trailing separator lets the folder follow
// directly, and the row keeps this part whole when space is short.
QString BouncesVue::detailStart(const BounceFichier& b) {
    QString line;
    if (!b.projet.isEmpty()) line = b.projet + QStringLiteral(" · ");
    return line + heure(b.dateTime()) + QStringLiteral(" · ");
}

// The complete line without flattening or shortening; the row composes its own from the same
// parts.
QString BouncesVue::detail(const BounceFichier& b) {
    return detailStart(b) + QFileInfo(b.chemin).path();
}

BouncesVue::BouncesVue(Bounces& bounces, QWidget* parent) : QWidget(parent), m_bounces(bounces) {
    setMinimumSize(420, 260);
    // Dark, as the other task windows.
    darkBackground(this);
    QPalette p = palette();
    // separateur draws with this colour, and the heading's symbol with Highlight below.
    p.setColor(QPalette::Mid, Color::tbrLine());
    p.setColor(QPalette::Highlight, Color::tbrBlue());
    setPalette(p);
    m_corps = new QVBoxLayout(this);
    m_corps->setContentsMargins(0, 0, 0, 0);
    m_corps->setSpacing(0);
    // Built once by hand, as the signals connected below report later changes only.
    reconstruire();
    connect(&m_bounces, &Bounces::listeChanged, this, &BouncesVue::reconstruire);
    connect(&m_bounces, &Bounces::projetChanged, this, &BouncesVue::reconstruire);
    // Rows are updated in place here. A rebuild would replace the scroll area and lose its
    // position each time playback starts or stops.
    connect(&m_bounces, &Bounces::lectureChanged, this, [this] {
        for (BounceRow* ligne : lignes())
            ligne->followPlayback();
    });
}

// Looks only inside the current content, so rows of an old content still waiting for deletion are
// left out.
QList<BounceRow*> BouncesVue::lignes() const {
    return m_contenu ? m_contenu->findChildren<BounceRow*>() : QList<BounceRow*>();
}

// Replaces the whole content instead of adjusting it, so the heading's button, the rows and the
// footer agree with the same state of Bounces.
void BouncesVue::reconstruire() {
    if (m_contenu) {
        m_corps->removeWidget(m_contenu);
        // Deleted later because the rebuild can start from a click inside this very content, as
        // with the clear button: the sender must outlive its own signal.
        m_contenu->deleteLater();
    }
    auto* contenu = new QWidget(this);
    m_contenu = contenu;
    auto* column = new QVBoxLayout(contenu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(14, 10, 14, 10);
    heading->setSpacing(8);
    auto* symbol = new QLabel(contenu);
    symbol->setPixmap(Symbols::icon(QStringLiteral("waveform"), 18, palette().color(QPalette::Highlight))
                          .pixmap(QSize(18, 18)));
    heading->addWidget(symbol);
    QLabel* title = texte(BounceTexts::titre(), 15, contenu);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(title);
    heading->addStretch(1);
    // The former button goes with the old content, so the pointer is emptied even if no new button
    // follows.
    m_dossier = nullptr;
    if (const std::optional<QString> dossier = m_bounces.dossierBounces()) {
        auto* button = new QPushButton(BounceTexts::dossierDuProjet(), contenu);
        const QString path = *dossier;
        // The button opens the folder found at this build, from its own copy of the path; a
        // project change rebuilds it.
        connect(button, &QPushButton::clicked, contenu, [path] {
            Workspace::current().openURL(QUrl::fromLocalFile(path));
            Bounces::finderDevant();
        });
        heading->addWidget(button);
        m_dossier = button;
    }
    column->addLayout(heading);
    column->addWidget(separateur());

    // Files missing now get no row. One deleted later keeps its row until the next rebuild.
    const QList<BounceFichier> shown = m_bounces.existants();
    m_empty = shown.isEmpty();
    if (!m_empty) {
        auto* scroll = new QScrollArea(contenu);
        // The list follows the width of the viewport. With no horizontal bar either, long lines
        // are shortened rather than scrolled.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const BounceFichier& b : shown) {
            rows->addWidget(new BounceRow(m_bounces, b, list));
            rows->addWidget(separateur());
        }
        // Takes the spare height, so that a few rows stay at the top.
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    } else {
        auto* empty = new QVBoxLayout;
        empty->setSpacing(8);
        empty->addStretch(1);
        auto* symbolEmpty = new QLabel(contenu);
        symbolEmpty->setPixmap(
            Symbols::icon(QStringLiteral("square.and.arrow.down.on.square"), 28, secondaire(this))
                .pixmap(QSize(28, 28)));
        symbolEmpty->setAlignment(Qt::AlignCenter);
        empty->addWidget(symbolEmpty, 0, Qt::AlignHCenter);
        QLabel* text = texte(BounceTexts::noneInWindowText(), font().pointSizeF(), contenu);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        // A wrapped label takes the height its width needs only with a width of its own.
        text->setFixedWidth(qMin(340, text->fontMetrics().horizontalAdvance(text->text()) + 8));
        // Has to come after the fixed width, from which the height is computed. A text 600 wide on
        // one line gets 340 and wraps; one of 200 gets 208 and stays on one line.
        text->setMinimumHeight(text->heightForWidth(text->width()));
        QPalette muted = text->palette();
        muted.setColor(QPalette::WindowText, secondaire(this));
        text->setPalette(muted);
        empty->addWidget(text, 0, Qt::AlignHCenter);
        empty->addStretch(1);
        column->addLayout(empty, 1);
    }

    column->addWidget(separateur());
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 8, 14, 8);
    QLabel* hint = texte(BounceTexts::astuce(), 11, contenu);
    QPalette muted = hint->palette();
    muted.setColor(QPalette::WindowText, secondaire(this));
    hint->setPalette(muted);
    hint->setWordWrap(true);
    footer->addWidget(hint, 1);
    m_vider = nullptr;
    // Asks the full list, not the shown rows: when the files of all entries are gone, the empty
    // message appears but the entries can still be cleared.
    if (!m_bounces.liste().isEmpty()) {
        auto* clear = new QPushButton(BounceTexts::clearList(), contenu);
        QFont f = clear->font();
        f.setPointSizeF(11);
        clear->setFont(f);
        // Clearing signals listeChanged, so the view is rebuilt before this click handler returns.
        connect(clear, &QPushButton::clicked, &m_bounces, [this] { m_bounces.vider(); });
        footer->addWidget(clear);
        m_vider = clear;
    }
    column->addLayout(footer);
    // Added once it is complete, in the place the old content has left.
    m_corps->addWidget(contenu);
}

} // namespace vl

#include "moc_BouncesVue.cpp"
