/*
 * Builds the classic library column once, header first and a stack of pages under it, then keeps
 * both in step with the library and the column's state. A click or a keystroke does not touch the
 * labels itself: it writes to Library or LibraryView, whose signals come back here. Most of them
 * go through schedule(), which queues one settle() and so one rebuild(); rebuild() refreshes the
 * header, then shows the page of the current mode. The empty page and the sections live as long as
 * the view, while the order and hidden pages are dropped when their mode ends.
 */
#include "ClassicView.h"

#include "BrandPicker.h"
#include "CategoryOrderPage.h"
#include "ClassicModel.h"
#include "ClassicParts.h"
#include "ClassicSections.h"
#include "HiddenPage.h"
#include "LibraryView.h"
#include "PaletteColumnModel.h"
#include "library/Library.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/DarkBackground.h"
#include "widgets/ElidedLine.h"
#include "widgets/HintLineEdit.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vl {

namespace {

// HexArgb writes the alpha as well, as #AARRGGBB; the default form of name() would turn a
// translucent colour opaque.
QString transparentTextCss(const QColor& color) {
    return QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb));
}

// The style sheet sets colour and background but no font, so the size and weight given through
// setFont() stay in force. The label has no parent until a layout takes it in, so the caller has
// to place it.
QLabel* text(const QString& value, double size, const QColor& color, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(value);
    QFont font = label->font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(transparentTextCss(color));
    return label;
}

// The menu-indicator rule removes the small arrow Qt draws on a tool button that has a menu, which
// the pictures and options buttons do.
QToolButton* iconButton(const QString& symbol, const QString& tooltip,
                        const QColor& color = Color::tbrMuted()) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, 14, color));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 1px; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A plain QWidget paints its Window colour only with autoFillBackground set; without it the line
// would not show.
QWidget* rule() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    colors.setColor(QPalette::Window, Color::tbrLine());
    line->setPalette(colors);
    return line;
}

} // namespace

// toolbar(), searchRow() and banner() fill the member pointers that refreshHeader() uses without
// checking them. They must therefore have run, and the message label and pages must exist, before
// the rebuild() at the end.
ClassicView::ClassicView(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    setFixedWidth(static_cast<int>(Library::width));
    setAutoFillBackground(true);
    QPalette colors = darkPalette(palette());
    QColor bg = Color::tbrBg();
    bg.setAlphaF(0.98f);
    colors.setColor(QPalette::Window, bg);
    setPalette(colors);
    setStyleSheet(classicStyle());

    auto* column = new QVBoxLayout(this);
    // The one-pixel left margin keeps the children off the edge line that paintEvent() draws
    // there.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    auto* block = new QVBoxLayout(header);
    block->setContentsMargins(14, 14, 14, 14);
    block->setSpacing(10);
    block->addWidget(toolbar());
    block->addWidget(searchRow());

    // banner() creates these buttons and hands them back through its reference and pointer
    // parameters, so they are null until the call returns.
    QPushButton* hideSelected = nullptr;
    QPushButton* cancelSelection = nullptr;
    m_selectionBar = banner(Color::tbrAmber(), QStringLiteral("checkmark.circle"), m_selectionText,
                            hideSelected, &cancelSelection);
    hideSelected->setText(vl::tr("Masquer"));
    cancelSelection->setText(vl::tr("Annuler"));
    connect(hideSelected, &QPushButton::clicked, this, [this] {
        // The union keeps the plug-ins already hidden and merges those in both sets. It has to
        // read the selection before the next line empties it.
        m_view.lib().setHidden(m_view.lib().hidden() | m_view.selected);
        // The selection is a public field, so clearing it tells nobody; announceSelection() must
        // follow each direct change.
        m_view.selected.clear();
        m_view.announceSelection();
    });
    connect(cancelSelection, &QPushButton::clicked, this, [this] {
        m_view.selected.clear();
        m_view.announceSelection();
    });
    block->addWidget(m_selectionBar);

    QPushButton* sortDone = nullptr;
    m_sortBanner = banner(Color::tbrAmber(), QStringLiteral("eye.slash"), m_sortText, sortDone);
    sortDone->setText(vl::tr("Terminé"));
    connect(sortDone, &QPushButton::clicked, this, [this] { m_view.lib().setTriMode(false); });
    block->addWidget(m_sortBanner);

    // This button is kept in a member, unlike those of the other banners, because refreshHeader()
    // changes its title with the state.
    m_inactiveBanner =
        banner(Color::tbrMuted(), QStringLiteral("eye.slash"), m_inactiveText, m_inactiveButton);
    m_inactiveBanner->setToolTip(vl::tr(
        "Plugins isolés ou jugés inactifs par Velmor Maintenance (licence non activée, essai expiré, UAD non "
        "autorisé…). Les plugins Logic restent toujours visibles."));
    connect(m_inactiveButton, &QPushButton::clicked, this, &ClassicView::toggleShowMissing);
    block->addWidget(m_inactiveBanner);

    // The empty symbol makes banner() leave out the icon.
    QPushButton* seen = nullptr;
    m_newBanner = banner(Color::tbrGreen(), QString(), m_newText, seen);
    seen->setText(vl::tr("Vu"));
    connect(seen, &QPushButton::clicked, this, [this] { m_view.lib().setNewNames({}); });
    block->addWidget(m_newBanner);

    // Both the hook and the widget it returns are optional; with either absent the header simply
    // has no such row. A widget that is returned becomes a child of the header through the layout.
    if (m_view.hooks().banner)
        if (QWidget* pictures = m_view.hooks().banner()) block->addWidget(pictures);

    m_message = text(QString(), 11, Color::tbrAmber());
    fitWrapped(m_message);
    block->addWidget(m_message);
    column->addWidget(header);
    column->addWidget(rule());

    // The stretch of 1 gives the pages the height the header and the line leave.
    m_pages = new QStackedLayout;
    column->addLayout(m_pages, 1);
    auto* emptyPage = new QWidget;
    auto* emptyBox = new QVBoxLayout(emptyPage);
    emptyBox->setContentsMargins(14, 14, 14, 14);
    m_empty = text(vl::tr("Aucun plugin trouvé. Cliquez sur ↻ pour lire vos plugins dans Logic : la piste "
                          "sélectionnée doit avoir un emplacement d'effet libre, et l'inspecteur doit être "
                          "affiché (menu Présentation › Afficher l’inspecteur)."),
                   12, Color::tbrMuted());
    fitWrapped(m_empty);
    emptyBox->addWidget(m_empty);
    emptyBox->addStretch(1);
    // This page must be added first, since rebuild() selects it as index 0.
    m_pages->addWidget(emptyPage);
    m_sections = new ClassicSections(m_view);
    m_pages->addWidget(m_sections);

    Library& lib = m_view.lib();
    // The braced list compiles only if its signals share one pointer type, so a signal with other
    // arguments needs a connect() of its own. The same holds for the two lists below.
    for (auto signal : {&Library::pluginsChanged, &Library::hiddenChanged, &Library::favoritesChanged,
                        &Library::catOverrideChanged, &Library::catOrderChanged, &Library::missingChanged,
                        &Library::showMissingChanged, &Library::forceShowChanged, &Library::searchChanged,
                        &Library::brandFilterChanged, &Library::triModeChanged, &Library::newNamesChanged,
                        &Library::missingReasonChanged})
        connect(&lib, signal, this, &ClassicView::schedule);
    // The message and the busy state show in the header alone, so it is refreshed at once and the
    // pages are left as they are.
    for (auto signal : {&Library::messageChanged, &Library::busyChanged})
        connect(&lib, signal, this, &ClassicView::refreshHeader);
    for (auto signal : {&LibraryView::modeChanged, &LibraryView::hiddenCatChanged, &LibraryView::onlyChanged,
                        &LibraryView::expandedChanged, &LibraryView::selectionChanged})
        connect(&m_view, signal, this, &ClassicView::schedule);
    // Carries searches set elsewhere into the field. While the user types, the library's text
    // already equals the field's, and the comparison avoids a setText() that would move the cursor
    // to the end.
    connect(&lib, &Library::searchChanged, this, [this] {
        if (m_search->text() != m_view.lib().search()) m_search->setText(m_view.lib().search());
    });
    // Called directly rather than scheduled, so the header and the page are filled when the
    // constructor returns.
    rebuild();
}

void ClassicView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.fillRect(QRect(0, 0, 1, height()), Color::tbrLine());
}

// Besides returning the row, this sets the count label and the picture, options, re-read and close
// buttons that other methods and the accessors use.
QWidget* ClassicView::toolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    QFont heavy = font();
    heavy.setPointSizeF(15);
    heavy.setWeight(QFont::Black);
    auto* title = ElidedLine::shrinkingTitle(vl::tr("Bibliothèque"), heavy);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(title);
    m_count = text(QString(), 12, Color::tbrMuted(), QFont::Bold);
    row->addWidget(m_count);
    row->addStretch(1);

    // Tested once, while the row is built: a help hook set later adds no button here.
    if (m_view.hooks().help) {
        QToolButton* help =
            iconButton(QStringLiteral("questionmark.circle"), vl::tr("Aide · vérifier ma configuration"));
        connect(help, &QToolButton::clicked, this, [this] { m_view.hooks().help(); });
        row->addWidget(help);
        row->addSpacing(6);
    }

    m_pictures = iconButton(QStringLiteral("photo.on.rectangle"), vl::tr("Vignettes et liste des plugins"));
    auto* pictureMenu = new QMenu(m_pictures);
    QAction* import = pictureMenu->addAction(vl::tr("Importer un dossier de vignettes…"));
    import->setEnabled(bool(m_view.hooks().importThumbs));
    // The item's enabled state is fixed when the menu is built, whereas the hook is looked up
    // again at the click, hence the second test.
    connect(import, &QAction::triggered, this, [this] {
        if (m_view.hooks().importThumbs) m_view.hooks().importThumbs();
    });
    m_pictures->setMenu(pictureMenu);
    m_pictures->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(m_pictures);
    row->addSpacing(6);

    m_options = iconButton(QStringLiteral("list.bullet.indent"), vl::tr("Ranger la bibliothèque"));
    auto* options = new QMenu(m_options);
    // The menu is emptied and filled again each time it opens, so its titles and enabled states
    // match the library at that moment. clear() also deletes the menu's own old actions, and their
    // connections go with them.
    connect(options, &QMenu::aboutToShow, this, [this, options] {
        options->clear();
        fillOptions(*options);
    });
    m_options->setMenu(options);
    m_options->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(m_options);

    m_reread =
        iconButton(QStringLiteral("arrow.clockwise"), vl::tr("Relire la liste des plugins dans Logic"));
    // refreshHeader() disables the button during a read, but the busy state is checked here too,
    // so a click never starts a scan on top of one that is running.
    connect(m_reread, &QToolButton::clicked, this, [this] {
        if (!m_view.lib().busy() && m_view.hooks().scan) m_view.hooks().scan();
    });
    row->addWidget(m_reread);
    m_close = iconButton(QStringLiteral("xmark"), vl::tr("Replier la bibliothèque"));
    connect(m_close, &QToolButton::clicked, this, [this] { m_view.close(); });
    row->addWidget(m_close);
    return bar;
}

QWidget* ClassicView::searchRow() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* search = new HintLineEdit(m_view.lib().search());
    search->setHint(vl::tr("Rechercher un plugin…"));
    m_search = search;
    m_search->setClearButtonEnabled(false);
    // At the size of the brand picker beside it.
    QFont font = m_search->font();
    font.setPointSizeF(BrandPicker::titlePointSize);
    m_search->setFont(font);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 5px; padding: 2px 6px; }")
            .arg(Color::tbrText().name(), Color::tbrPanel().name(), Color::tbrLine().name()));
    // textEdited is sent for the user's edits and not for setText(), so text copied back from the
    // library does not trigger another setSearch().
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { m_view.lib().setSearch(t); });
    row->addWidget(m_search, 1);
    m_brand = new BrandPicker(m_view.lib());
    row->addWidget(m_brand);
    m_brandClear = iconButton(QStringLiteral("xmark.circle.fill"), vl::tr("Toutes les marques"));
    // An empty optional means no brand filter; the refresh that follows then hides this button,
    // which is visible only while a filter is set.
    connect(m_brandClear, &QToolButton::clicked, this, [this] { m_view.lib().setBrandFilter(std::nullopt); });
    row->addWidget(m_brandClear);
    return box;
}

// Returns the widget to show or hide as a whole, and gives the label and buttons back with empty
// texts for the caller to fill. With `second` set, that widget is the outer one holding both the
// text row and the button row, so hiding it hides the buttons too.
QWidget* ClassicView::banner(const QColor& color, const QString& symbol, QLabel*& label, QPushButton*& button,
                             QPushButton** second) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    if (!symbol.isEmpty()) {
        auto* icon = new QLabel(Symbols::glyph(symbol));
        icon->setFont(Symbols::font(12));
        icon->setStyleSheet(transparentTextCss(color));
        row->addWidget(icon);
    }
    label = text(QString(), 11, color, QFont::DemiBold);
    fitWrapped(label);
    row->addWidget(label, 1);
    button = smallButton(QString());
    if (!second) {
        row->addWidget(button);
        return box;
    }
    // Two buttons leave the text too little room in the narrow column: they go under it.
    *second = smallButton(QString());
    auto* stacked = new QWidget;
    auto* lines = new QVBoxLayout(stacked);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(box);
    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(button);
    buttons->addWidget(*second);
    lines->addLayout(buttons);
    return stacked;
}

// Shared by the inactive banner's button and the options menu, so both flip the same library
// setting.
void ClassicView::toggleShowMissing() {
    m_view.lib().setShowMissing(!m_view.lib().showMissing());
}

// Appends to the menu without clearing it; the caller does that. Each item gets a function to run,
// and an item left without one, such as a hook that is not set, is still listed but disabled.
void ClassicView::fillOptions(QMenu& menu) {
    Library& lib = m_view.lib();
    const LibraryHooks& hooks = m_view.hooks();
    for (const ClassicModel::OptionItem& item : ClassicModel::options(lib)) {
        if (item.option == ClassicModel::Option::separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.title);
        std::function<void()> run;
        switch (item.option) {
        case ClassicModel::Option::sortMode:
            run = [this] { m_view.lib().setTriMode(!m_view.lib().triMode()); };
            break;
        case ClassicModel::Option::categoryOrder:
            run = [this] { m_view.setMode(LibraryView::Mode::order); };
            break;
        case ClassicModel::Option::hiddenPlugins:
            // The category is reset before the mode changes, so the page does not open on the one
            // chosen during an earlier visit.
            run = [this] {
                m_view.setHiddenCat(std::nullopt);
                m_view.setMode(LibraryView::Mode::hidden);
            };
            break;
        case ClassicModel::Option::bounces:
            run = hooks.recentBounces;
            break;
        case ClassicModel::Option::help:
            run = hooks.help;
            break;
        case ClassicModel::Option::setup:
            run = hooks.setup;
            break;
        case ClassicModel::Option::inactive:
            run = [this] { toggleShowMissing(); };
            break;
        case ClassicModel::Option::resetCategories:
            run = [this] { m_view.lib().setCatOverride({}); };
            break;
        case ClassicModel::Option::palette:
            run = [this] {
                // The view goes with the presentation: everything it touches is the column's.
                LibraryView& view = m_view;
                // The mode returns to the list before the presentation is switched. setClassic()
                // has to stay last, because this object may be gone when it returns.
                view.setMode(LibraryView::Mode::list);
                view.lib().setClassic(false);
            };
            break;
        // Not reached, since separators leave the loop body above; the case is there to keep the
        // switch complete.
        case ClassicModel::Option::separator:
            break;
        }
        action->setEnabled(bool(run));
        if (run) connect(action, &QAction::triggered, this, run);
    }
}

// Static because it serves the palette, where no ClassicView need exist. The connections use the
// column as their context, so they end with it, and the lambdas hold a pointer to it.
void ClassicView::fillPaletteOptions(LibraryView& view, QMenu& menu) {
    LibraryView* target = &view;
    QObject::connect(menu.addAction(vl::tr("Category Order…")), &QAction::triggered, &view,
                     [target] { target->setMode(LibraryView::Mode::order); });
    // The type matches the %lld of the title. The number is the one at the time of filling and
    // does not follow later changes.
    const long long hidden = view.lib().hiddenPlugins(std::nullopt).size();
    QObject::connect(menu.addAction(vl::tr("Hidden Plugins (%lld)…", hidden)), &QAction::triggered, &view,
                     [target] {
                         target->setHiddenCat(std::nullopt);
                         target->setMode(LibraryView::Mode::hidden);
                     });
}

// Merges a burst of changes: hiddenChanged followed by selectionChanged in the same turn sets the
// flag once and queues one settle(), hence one rebuild().
void ClassicView::schedule() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ClassicView::settle, Qt::QueuedConnection);
}

// Runs from the queue or earlier by a direct call. After an early call the queued one finds the
// flag down and does nothing, unless a new change has raised it again, in which case it does that
// rebuild.
void ClassicView::settle() {
    if (!m_pending) return;
    rebuild();
}

void ClassicView::refreshHeader() {
    Library& lib = m_view.lib();
    m_count->setText(QString::number(lib.visibleCount()));
    m_reread->setIcon(Symbols::icon(
        lib.busy() ? QStringLiteral("hourglass") : QStringLiteral("arrow.clockwise"), 14, Color::tbrMuted()));
    m_reread->setEnabled(!lib.busy());
    m_brandClear->setVisible(lib.brandFilter().has_value());

    // Each banner text is an optional: a missing one hides its banner, and value_or() empties the
    // label so no old text stays in it.
    const ClassicModel::Banners b = ClassicModel::banners(lib, m_view.selected.size());
    m_selectionBar->setVisible(b.selection.has_value());
    m_selectionText->setText(b.selection.value_or(QString()));
    m_sortBanner->setVisible(b.sortMode.has_value());
    m_sortText->setText(b.sortMode.value_or(QString()));
    m_inactiveBanner->setVisible(b.inactive.has_value());
    m_inactiveText->setText(b.inactive.value_or(QString()));
    m_inactiveButton->setText(b.inactiveButton);
    m_newBanner->setVisible(b.newPlugins.has_value());
    m_newText->setText(b.newPlugins.value_or(QString()));

    m_message->setText(lib.message());
    m_message->setStyleSheet(transparentTextCss(PaletteColumnModel::messageColor(lib.message())));
    m_message->setVisible(!lib.message().isEmpty());
    // Comes after the setText() calls, as the labels have to be fitted to their new texts.
    for (QLabel* label : {m_selectionText, m_sortText, m_inactiveText, m_newText, m_message})
        refit(label);
}

QWidget* ClassicView::currentPage() const {
    return m_pages->currentWidget();
}

void ClassicView::rebuild() {
    // Lowered before the work starts, so a change signalled during the rebuild queues another one
    // instead of being lost.
    m_pending = false;
    refreshHeader();
    const LibraryView::Mode mode = m_view.mode();
    // removeWidget() takes the page off the stack now, while deleteLater() frees it once control
    // is back in the event loop. Clearing the pointer makes the next visit create a fresh page.
    if (mode != LibraryView::Mode::order && m_order) {
        m_pages->removeWidget(m_order);
        m_order->deleteLater();
        m_order = nullptr;
    }
    if (mode != LibraryView::Mode::hidden && m_hidden) {
        m_pages->removeWidget(m_hidden);
        m_hidden->deleteLater();
        m_hidden = nullptr;
    }
    switch (mode) {
    case LibraryView::Mode::order:
        // A page that is already open is refreshed in place, so a library change does not replace
        // the widget under the user.
        if (m_order)
            m_order->rebuild();
        else
            m_pages->addWidget(m_order = new CategoryOrderPage(m_view));
        m_pages->setCurrentWidget(m_order);
        break;
    case LibraryView::Mode::hidden:
        if (m_hidden)
            m_hidden->rebuild();
        else
            m_pages->addWidget(m_hidden = new HiddenPage(m_view));
        m_pages->setCurrentWidget(m_hidden);
        m_hidden->setFocus();
        break;
    case LibraryView::Mode::list:
        // With no plug-ins the sections are not rebuilt; they keep their former content out of
        // sight until the list fills again.
        if (m_view.lib().plugins().isEmpty()) {
            m_pages->setCurrentIndex(0);
        } else {
            m_sections->rebuild();
            m_pages->setCurrentWidget(m_sections);
        }
        break;
    }
}

} // namespace vl

#include "moc_ClassicView.cpp"
