/*
 * Builds the editor window for one pad and works on a copy of its name, icon and action until the
 * user saves. load() fills the view's fields from the store, the three panes replace the action,
 * and refresh() brings the shared controls in line with those fields. The menu pane runs from a
 * catalogue through folded search texts to a list model, rebuilt in that order. save() writes a
 * single pad back and closes, and hiding the view ends any key recording. open() keeps one window
 * by closing the one before.
 */
#include "PadEditor.h"

#include "EditorStyle.h"
#include "input/Input.h"
#include "logic/KeyLabel.h"
#include "panels/PanelStyle.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vl {

using EditorStyle::Box;

// The menu pane's rows: the filtered entries, the chosen one highlighted. A list view draws only
// the rows in sight, so a new query lays out nothing but them.
class MenuRows final : public QAbstractListModel {
public:
    // Custom roles start at Qt::UserRole so that they cannot collide with the roles Qt asks for
    // itself.
    enum Role { tag = Qt::UserRole, chosen };

    using QAbstractListModel::QAbstractListModel;

    // Takes the whole new state in one model reset, so the view never sees rows from one query
    // with texts or a choice from another. The paths are joined here once, because data() is asked
    // for them on each repaint.
    void setRows(QList<MenuNode> rows, std::optional<QStringList> chosenPath) {
        beginResetModel();
        m_rows = std::move(rows);
        m_texts.clear();
        m_texts.reserve(m_rows.size());
        for (const MenuNode& entry : m_rows)
            m_texts.append(entry.path.join(QStringLiteral(" ▸ ")));
        m_chosen = std::move(chosenPath);
        endResetModel();
    }
    // Needs an index inside the current rows. The reference lasts only until the next setRows().
    const MenuNode& row(int i) const { return m_rows[i]; }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_texts[index.row()];
        case tag:
            return m_rows[index.row()].shortcut;
        case chosen:
            // True for the row whose full path equals the chosen one. With no chosen path it is
            // false for each row, so nothing is highlighted.
            return m_chosen && *m_chosen == m_rows[index.row()].path;
        default:
            return {};
        }
    }

private:
    QList<MenuNode> m_rows;
    QStringList m_texts;
    std::optional<QStringList> m_chosen;
};

namespace {

QPixmap symbolPixmap(const QString& name, double size, const QColor& color) {
    // The pixmap is wider than the symbol's size to leave a margin around it: size 22 gives 30.8,
    // cut to 30 pixels a side.
    const int side = int(size * 1.4);
    return PanelStyle::symbolIcon(name, size, color).pixmap(side, side);
}

// A list row: a text, a flexible space and a muted tag, highlighted when it is the current choice.
QWidget* listRow(const QString& text, const QString& tag, bool chosen, std::function<void()> onClick) {
    auto* row = new Box(chosen ? PanelStyle::faded(Color::tbrAccent(), 0.6) : QColor(), 4);
    row->setObjectName(QStringLiteral("listRow"));
    row->setOnClick(std::move(onClick));
    row->setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* label = EditorStyle::text(text, 11.5, Color::tbrText(), row);
    // An ignored width hint keeps a long text from widening the list. The label takes what the tag
    // leaves over.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label, 1);
    if (!tag.isEmpty()) {
        auto* t = EditorStyle::text(tag, 10.5, Color::tbrMuted(), row);
        t->setFont(PanelStyle::monospaced(10.5));
        layout->addWidget(t);
    }
    return row;
}

// Paints a menu row as the other lists' rows look: a text, a flexible space and a muted tag on
// a highlight when it is the current choice.
class MenuRowDelegate final : public QStyledItemDelegate {
public:
    // Fonts and height are worked out once for all rows. The 4 added to the taller font matches
    // the 2 pixels paint() leaves above and below the text.
    explicit MenuRowDelegate(QObject* parent)
        : QStyledItemDelegate(parent), m_font(PanelStyle::font(11.5)),
          m_tagFont(PanelStyle::monospaced(10.5)),
          m_height(std::max(QFontMetrics(m_font).height(), QFontMetrics(m_tagFont).height()) + 4) {}

    // Asks for no width, so a long path does not call for more room sideways; paint() clips it
    // instead.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, m_height}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The view's painter is shared by the rows, so the clip, pen and font set here must be
        // undone before the next one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (index.data(MenuRows::chosen).toBool()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(PanelStyle::faded(Color::tbrAccent(), 0.6));
            painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
        QRect content = r.adjusted(6, 2, -6, -2);
        const QString tag = index.data(MenuRows::tag).toString();
        if (!tag.isEmpty()) {
            const int width = QFontMetrics(m_tagFont).horizontalAdvance(tag);
            painter->setFont(m_tagFont);
            painter->setPen(Color::tbrMuted());
            // QRect::right() is the last pixel inside, hence the + 1. For a row 300 wide from 0,
            // the content spans 6 to 293, and a tag 40 wide starts at 254 and ends exactly at 293.
            painter->drawText(QRect(content.right() - width + 1, content.top(), width, content.height()),
                              Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, tag);
            // Leaves a gap of 6 pixels before the tag. In the same example the text ends at 247
            // and the tag begins at 254.
            content.setRight(content.right() - width - 6);
        }
        // Set after the tag is drawn, since the content no longer covers the tag's place. A path
        // that is too long is cut here rather than running under the tag.
        painter->setClipRect(content);
        painter->setFont(m_font);
        painter->setPen(Color::tbrText());
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    QFont m_font;
    QFont m_tagFont;
    int m_height;
};

// The area takes ownership of the content, and the caller must give the area itself a parent.
QScrollArea* scrolling(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

} // namespace

QString PadEditorView::rawValue(Mode mode) {
    switch (mode) {
    case Mode::keys:
        return QStringLiteral("Learn Keystroke");
    case Mode::menu:
        return QStringLiteral("Logic Menu Command");
    case Mode::mine:
        return QStringLiteral("My Shortcuts");
    }
    return {};
}

QString PadEditorView::title(Mode mode) {
    switch (mode) {
    case Mode::keys:
        return vl::tr("Learn Keystroke");
    case Mode::menu:
        return vl::tr("Logic Menu Command");
    case Mode::mine:
        return vl::tr("My Shortcuts");
    }
    return {};
}

// The order matters: the panes and the footer must exist before load(), because load() ends in
// refresh(), which writes to controls in all of them. The store and the pad store are held by
// reference and must outlive the view.
PadEditorView::PadEditorView(int index, Store& store, std::function<void()> close, PadStore& ps,
                             QWidget* parent)
    : QWidget(parent), m_index(index), m_store(store), m_close(std::move(close)), m_ps(ps) {
    setObjectName(QStringLiteral("padEditor"));
    setFixedSize(560, 620);
    PanelStyle::darkAppearance(this);
    setAutoFillBackground(true);
    setStyleSheet(EditorStyle::sheet());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    // Header: the icon tile and the name.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* tile = new Box(Color::tbrButton(), 10);
    tile->setFixedSize(52, 52);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_tile = new QLabel(tile);
    m_tile->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(m_tile);
    header->addWidget(tile);
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(4);
    nameColumn->addWidget(EditorStyle::caption(vl::tr("NAME")));
    m_nameField = EditorStyle::field(vl::tr("Pad name"));
    m_nameField->setObjectName(QStringLiteral("padName"));
    // Typing changes only the name. The action keeps its own label until save() merges the two,
    // which lets the pickers tell a typed name from one they filled in.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& t) { m_name = t; });
    nameColumn->addWidget(m_nameField);
    header->addLayout(nameColumn, 1);
    column->addLayout(header);

    // Icons.
    column->addWidget(EditorStyle::caption(vl::tr("ICON")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto& icons = PadStore::icons();
    for (int i = 0; i < icons.size(); ++i) {
        auto* b = new QPushButton;
        b->setFixedSize(36, 30);
        b->setIcon(PanelStyle::symbolIcon(icons[i].symbol, 14, Color::tbrText()));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(icons[i].name);
        b->setCursor(Qt::PointingHandCursor);
        const QString symbol = icons[i].symbol;
        connect(b, &QPushButton::clicked, this, [this, symbol] { setIcon(symbol); });
        // Twelve icons a row: icon 13 lands in row 1, column 1. A full row takes 12 × 36 + 11 × 6
        // = 498 pixels, within the 524 left between the margins.
        grid->addWidget(b, i / 12, i % 12);
        m_iconButtons.append(b);
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);

    // Action.
    column->addWidget(EditorStyle::caption(vl::tr("ACTION")));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_modes = new QButtonGroup(this);
    // The button ids are the Mode values, and the panes below are added in the same order.
    // refresh() relies on both when it uses one number for the checked segment and the current
    // pane.
    for (Mode mode : {Mode::keys, Mode::menu, Mode::mine}) {
        auto* segment = EditorStyle::button(title(mode));
        segment->setCheckable(true);
        m_modes->addButton(segment, int(mode));
        segments->addWidget(segment);
    }
    // idClicked comes only from clicks, so the setChecked() in refresh() does not call setMode()
    // again.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { setMode(Mode(id)); });
    column->addLayout(segments);
    m_panes = new QStackedWidget;
    m_panes->addWidget(keysPane());
    m_panes->addWidget(menuPane());
    m_panes->addWidget(minePane());
    column->addWidget(m_panes, 1);

    // Footer.
    auto* footer = new QHBoxLayout;
    m_summary = EditorStyle::text(QString(), 11, Color::tbrMuted(), nullptr, false, true);
    m_summary->setObjectName(QStringLiteral("padSummary"));
    // Caps the wrapped summary at two lines, so a long menu path cannot push the panes up.
    m_summary->setMaximumHeight(m_summary->fontMetrics().lineSpacing() * 2 + 2);
    footer->addWidget(m_summary, 1);
    auto* cancel = EditorStyle::button(vl::tr("Cancel"));
    cancel->setObjectName(QStringLiteral("padCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        stop();
        if (m_close) m_close();
    });
    footer->addWidget(cancel);
    m_save = EditorStyle::button(vl::tr("Save"));
    m_save->setObjectName(QStringLiteral("padSave"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(m_save);
    column->addLayout(footer);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
    // Return and the keypad's Enter are separate keys in Qt, so each needs its shortcut. Both
    // check the button first, because the shortcut would otherwise call save() while it is
    // disabled.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            if (m_save->isEnabled()) save();
        });
    }

    // The user's own buttons may change while the editor is open, so the list follows the store.
    connect(&m_store, &Store::contextsChanged, this, &PadEditorView::rebuildMineList);
    load();
    // Comes after load(), because the highlighted row depends on the action read there.
    rebuildMineList();
    // load() returns early for an index with no pad, without refreshing. This call still gives the
    // controls their first state.
    refresh();
}

PadEditorView::~PadEditorView() {
    // The monitor's callback holds this view's pointer, so it must be gone before the view is.
    // Nothing needs repainting here, so stop() is not used.
    if (m_monitor) KeyMonitor::remove(m_monitor);
}

// Covers the ways out that do not pass through Cancel or Save, such as the title bar's close
// button, so that keys are not still recorded for a window out of sight.
void PadEditorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stop();
}

void PadEditorView::setName(const QString& name) {
    m_name = name;
    refresh();
}

void PadEditorView::setIcon(const QString& icon) {
    m_icon = icon;
    refresh();
}

void PadEditorView::setMode(Mode mode) {
    const bool changed = m_mode != mode;
    m_mode = mode;
    // The menus are read on the first switch to this mode and then kept. If the last read came
    // back empty, switching here again tries once more; Reload forces a new read.
    if (changed && mode == Mode::menu && m_catalog.isEmpty()) loadCatalog();
    refresh();
}

void PadEditorView::setQuery(const QString& query) {
    m_query = query;
    rebuildMenuList();
}

void PadEditorView::load() {
    if (m_index < 0 || m_index >= m_ps.pads().size()) return;
    const Pad& pad = m_ps.pads()[m_index];
    m_name = pad.action ? PadStore::shown(pad.action->label) : QString();
    m_icon = pad.icon;
    m_action = pad.action;
    // The mode follows the kind of action. A pad without one opens on key recording, and the kinds
    // other than keys and menu, such as the plugin and clean-up actions, open on the user's own
    // buttons.
    if (!pad.action || pad.action->kind == Raccourci::Kind::keys)
        m_mode = Mode::keys;
    else if (pad.action->kind == Raccourci::Kind::menu)
        m_mode = Mode::menu;
    else
        m_mode = Mode::mine;
    // m_mode was set directly, so setMode() had no change to react to and the catalogue must be
    // read here.
    if (m_mode == Mode::menu) loadCatalog();
    refresh();
}

// Writes nothing without an action or for an index that no longer has a pad. The saved action gets
// a fresh id while the pad keeps its old one. An empty or blank name leaves the action's own label
// in place.
void PadEditorView::save() {
    if (!m_action) return;
    if (m_index < 0 || m_index >= m_ps.pads().size()) return;
    // Recording ends before the pad is written, so no key can replace the action after this point.
    stop();
    Raccourci action = *m_action;
    action.id = QUuid::createUuid();
    const QString n = m_name.trimmed();
    // A default pad's name left as shown keeps its stored label.
    if (!n.isEmpty() && n != PadStore::shown(action.label)) action.label = n;
    const QString icon = m_icon.isEmpty() ? PadStore::defaultIcon(action.kind) : m_icon;
    const Pad old = m_ps.pads()[m_index];
    m_ps.setPad(m_index, Pad(icon, action, true, old.id));
    if (m_close) m_close();
}

// May be called repeatedly: Cancel calls it, then the hide that follows calls it again and finds
// nothing to do. The controls are refreshed only if a recording was really running.
void PadEditorView::stop() {
    if (m_monitor) KeyMonitor::remove(m_monitor);
    m_monitor = 0;
    if (!m_recording) return;
    m_recording = false;
    refresh();
}

// Tells two empty results apart in the note: Logic is not running, or it runs but its menus gave
// nothing. A successful read clears the note, and each outcome ends by rebuilding the search texts
// and the rows.
void PadEditorView::loadCatalog() {
    if (const auto logic = LogicAX::app()) {
        m_catalog = LogicAX::walk(logic->processIdentifier());
        m_catalogNote =
            m_catalog.isEmpty()
                ? QStringLiteral("Could not read Logic's menus: check the Accessibility permission.")
                : QString();
    } else {
        m_catalog.clear();
        m_catalogNote =
            QStringLiteral("Open Logic (with a project) to list its commands, then click Reload.");
    }
    // Must precede the rebuild, since filtered() reads m_folded at the catalogue's indexes.
    foldCatalog();
    rebuildMenuList();
}

void PadEditorView::setCatalog(QList<MenuNode> catalog, QString note) {
    m_catalog = std::move(catalog);
    m_catalogNote = std::move(note);
    foldCatalog();
    rebuildMenuList();
}

void PadEditorView::startRecording() {
    // A second click while recording starts afresh, and removing the old monitor first keeps two
    // from running at once.
    stop();
    m_recording = true;
    m_monitor = KeyMonitor::add([this](const KeyDown& key) { return keyDown(key); });
    refresh();
}

// Handles one key and then ends the recording, whatever the key was. Esc with no modifier leaves
// the former action as it is; Esc with a modifier is learned like other keys. A name already
// present becomes the label, otherwise the key's own label does.
bool PadEditorView::keyDown(const KeyDown& key) {
    // Keeps only the modifier bits covered by the mask, so other event flags neither reach the
    // stored shortcut nor spoil the test for Esc alone.
    const std::uint64_t flags = key.flags & EventFlags::keyMask;
    if (!(key.keyCode == 53 && flags == 0)) {
        const QString keyLabel = KeyLabel::make(key.keyCode, flags, key.charactersIgnoringModifiers);
        m_action = Raccourci(m_name.isEmpty() ? keyLabel : m_name, Raccourci::Kind::keys, {}, key.keyCode,
                             flags, keyLabel);
    }
    m_recording = false;
    KeyMonitor::remove(m_monitor);
    m_monitor = 0;
    refresh();
    return true;
}

// Compares the folded query with the folded paths, so both sides went through the same
// LogicAX::fold(). Blank queries match each entry: with 1000 entries the result is the first 300,
// in catalogue order.
QList<MenuNode> PadEditorView::filtered() const {
    const QString q = LogicAX::fold(m_query.trimmed());
    QList<MenuNode> list;
    for (qsizetype i = 0; i < m_catalog.size(); ++i) {
        if (!q.isEmpty() && !m_folded[i].contains(q)) continue;
        list.append(m_catalog[i]);
        if (list.size() == maxFiltered) break;
    }
    return list;
}

void PadEditorView::pickMenu(const MenuNode& entry) {
    const QString t = entry.path.isEmpty() ? QString() : LogicAX::clean(entry.path.last());
    // Must run before m_action is replaced. The name follows the pick only while it is empty or
    // still equals the former action's label: after picking "Bounce", picking "Split" renames the
    // pad, but a typed "My mix" stays.
    if (m_name.isEmpty() || (m_action && m_action->label == m_name)) m_name = t;
    m_action = Raccourci(t, Raccourci::Kind::menu, entry.path);
    rebuildMenuList();
    refresh();
}

void PadEditorView::pickMine(const Raccourci& item) {
    if (m_name.isEmpty() || (m_action && m_action->label == m_name)) m_name = item.label;
    Raccourci copy = item;
    // The pad's action gets an id of its own, apart from the button it was copied from. PadButton
    // matches its flash by that id.
    copy.id = QUuid::createUuid();
    m_action = copy;
    rebuildMineList();
    refresh();
}

QString PadEditorView::summary() const {
    return m_action ? m_action->detail() : vl::tr("No action yet");
}

QWidget* PadEditorView::keysPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_record = new QPushButton;
    m_record->setObjectName(QStringLiteral("padRecord"));
    m_record->setMinimumHeight(44);
    m_record->setFont(PanelStyle::monospaced(15));
    m_record->setCursor(Qt::PointingHandCursor);
    connect(m_record, &QPushButton::clicked, this, [this] { startRecording(); });
    layout->addWidget(m_record);
    layout->addWidget(
        EditorStyle::text(vl::tr("Click, then press the keys exactly as you use them in Logic (the same as "
                                 "in Logic's Key Commands). Esc alone cancels."),
                          11, Color::tbrMuted(), nullptr, false, true));
    layout->addStretch(1);
    return pane;
}

QWidget* PadEditorView::menuPane() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    m_queryField = EditorStyle::field(vl::tr("Search Logic's menus"));
    m_queryField->setObjectName(QStringLiteral("padQuery"));
    connect(m_queryField, &QLineEdit::textEdited, this, &PadEditorView::setQuery);
    row->addWidget(m_queryField, 1);
    auto* reload = EditorStyle::button(vl::tr("Reload"));
    connect(reload, &QPushButton::clicked, this, &PadEditorView::loadCatalog);
    row->addWidget(reload);
    layout->addLayout(row);
    m_note = EditorStyle::text(QString(), 11, Color::tbrAmber(), nullptr, false, true);
    m_note->setObjectName(QStringLiteral("padNote"));
    layout->addWidget(m_note);
    // A view does not own its model, so the editor is the parent. The delegate below is likewise
    // not owned through setItemDelegate() and gets the list as parent.
    m_menuRows = new MenuRows(this);
    m_menuList = new QListView;
    m_menuList->setObjectName(QStringLiteral("padMenuList"));
    m_menuList->setModel(m_menuRows);
    m_menuList->setItemDelegate(new MenuRowDelegate(m_menuList));
    // All rows share the delegate's height, so the view can measure one row rather than each of
    // them.
    m_menuList->setUniformItemSizes(true);
    // The highlight comes from the model's chosen role, which follows m_action. Qt's own selection
    // would be a second, separate state.
    m_menuList->setSelectionMode(QAbstractItemView::NoSelection);
    m_menuList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_menuList->setFocusPolicy(Qt::NoFocus);
    m_menuList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_menuList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_menuList->setFrameShape(QFrame::NoFrame);
    m_menuList->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_menuList->viewport()->setAutoFillBackground(false);
    m_menuList->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_menuList, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Picking resets the rows, this one with them.
        const MenuNode entry = m_menuRows->row(index.row());
        pickMenu(entry);
    });
    layout->addWidget(m_menuList, 1);
    return pane;
}

QWidget* PadEditorView::minePane() {
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    m_mineList = new QVBoxLayout;
    // The rows sit in a layout of their own, so clearing it leaves the stretch that keeps them at
    // the top.
    m_mineList->setSpacing(0);
    contentLayout->addLayout(m_mineList);
    contentLayout->addStretch(1);
    return scrolling(content);
}

void PadEditorView::rebuildMenuList() {
    if (!m_menuList) return;
    m_note->setText(m_catalogNote);
    m_note->setVisible(!m_catalogNote.isEmpty());
    std::optional<QStringList> chosen;
    // Stays empty when the action is of another kind, which clears the highlight once the user
    // records a key or picks a button and the rows are rebuilt.
    if (m_action && m_action->kind == Raccourci::Kind::menu) chosen = m_action->menuPath;
    m_menuRows->setRows(filtered(), std::move(chosen));
}

// Levels are joined with a plain space, not the arrow shown in the list, so a query can span them:
// a path of "File" and "Open" is searched as "File Open", folded.
void PadEditorView::foldCatalog() {
    m_folded.clear();
    m_folded.reserve(m_catalog.size());
    for (const MenuNode& entry : m_catalog)
        m_folded.append(LogicAX::fold(entry.path.join(u' ')));
}

void PadEditorView::rebuildMineList() {
    if (!m_mineList) return;
    clearLayout(m_mineList);
    for (const Contexte& context : m_store.contexts()) {
        if (context.items.isEmpty()) continue;
        auto* heading = EditorStyle::caption(Store::shown(context.name));
        heading->setContentsMargins(2, 6, 2, 2);
        appendShown(m_mineList, heading);
        for (const Raccourci& item : context.items) {
            // pickMine() gives the copy a new id, so ids cannot show which button was chosen. The
            // label and kind are compared instead.
            const bool chosen = m_action && m_action->label == item.label && m_action->kind == item.kind;
            appendShown(m_mineList,
                        listRow(item.label, item.kind == Raccourci::Kind::keys ? item.keyLabel : QString(),
                                chosen, [this, item] { pickMine(item); }));
        }
    }
}

// Brings the controls in line with the fields; it does not touch the menu and button lists, which
// have their own rebuilds. Call it after changing the name, icon, mode, action or recording state.
void PadEditorView::refresh() {
    m_tile->setPixmap(
        symbolPixmap(m_icon.isEmpty() ? QStringLiteral("questionmark") : m_icon, 22, Color::tbrText()));
    // Writing the same text again would move the cursor to the end, so the field is set only when
    // it differs. setText() does not emit textEdited, so m_name is not written back.
    if (m_nameField->text() != m_name) m_nameField->setText(m_name);
    const auto& icons = PadStore::icons();
    // Button i belongs to icon i, as the constructor made them in the order of PadStore::icons().
    for (int i = 0; i < m_iconButtons.size(); ++i)
        m_iconButtons[i]->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 6px; background: %1; padding: 0px; }")
                .arg((m_icon == icons[i].symbol ? Color::tbrAccent() : Color::tbrButton()).name()));
    m_modes->button(int(m_mode))->setChecked(true);
    m_panes->setCurrentIndex(int(m_mode));
    // Recording takes precedence over a learned key, and an action of another kind shows the
    // record prompt, not its label.
    m_record->setText(m_recording                                           ? vl::tr("Press the shortcut…")
                      : m_action && m_action->kind == Raccourci::Kind::keys ? m_action->keyLabel
                                                                            : vl::tr("Record Shortcut"));
    m_record->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 8px; background: %1; }")
            .arg((m_recording ? Color::tbrAccent() : Color::tbrButton()).name()));
    m_summary->setText(summary());
    m_save->setEnabled(m_action.has_value());
}

// ---- The window ----

namespace PadEditor {

namespace {
// A QPointer turns null when the window is destroyed, so window() cannot return a dangling
// pointer.
QPointer<QWidget>& current() {
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void open(int index, Store& store, PadStore& ps) {
    if (QWidget* old = current()) {
        // Closing only hides this window, as it is not set to delete on close; the hide stops a
        // recording. Deletion waits for the event loop, in case the call came from one of its own
        // handlers.
        old->close();
        old->deleteLater();
    }
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::CustomizeWindowHint);
    window->setWindowTitle(QStringLiteral("Pad %1").arg(index + 1));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view keeps the close callback, which therefore tests a guarded pointer instead of
    // holding a bare one.
    QPointer<QWidget> self(window);
    layout->addWidget(new PadEditorView(
        index, store,
        [self] {
            if (self) self->close();
        },
        ps, window));
    window->setFixedSize(560, 620);
    // Uses the size fixed just above. On an available area of 1440 × 900 from 0, the centres are
    // (719, 449) and (279, 309), so the window goes to (440, 140).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    current() = window;
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* window() {
    return current();
}

} // namespace PadEditor

} // namespace vl

#include "moc_PadEditor.cpp"
