/*
 * Builds a narrow scrolling form around a private copy of one folder and keeps every widget in
 * step with that copy. The setters change the copy and then call sync, which redraws the title,
 * preview, icon grid, colour row, count and buttons from it, so widgets hold no decisions of their
 * own. Store and library notices also lead to sync, because whether the folder is new depends on
 * what is stored. Saving and deleting write to the store, and all three ways out end with the
 * callback given at construction.
 */
#include "FolderEditor.h"

#include "library/Library.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/DarkBackground.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vl {

namespace {

constexpr int editorWidth = 230;
constexpr int margin = 14;
// 230 less two margins of 14 leaves 202, the width that the icon grid, the colour dots and the
// button row are fitted to.
constexpr int contentWidth = editorWidth - 2 * margin;
constexpr int dotSide = 18;

// A standard button that may narrow down to its text, so a row of them fits the editor's column.
void narrowable(QPushButton* button) {
    // An explicit minimum width takes precedence over the style's own minimum in a layout. It is
    // computed from the current text, so it has to be set again after the text changes, as sync
    // does for the confirm button.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 12);
}
// Five cells of 34 with four gaps of 8 take 170 + 32 = 202, exactly the content width; a sixth
// column or a larger cell would not fit.
constexpr int gridColumns = 5;

QFont sized(double points, QFont::Weight weight = QFont::Normal) {
    QFont f;
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

QColor alpha(QColor c, double opacity) {
    c.setAlphaF(float(opacity));
    return c;
}

void textColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// The folder's symbol on a tinted rounded square (the preview), or a cell of the symbol grid.
class SymbolTile final : public QPushButton {
public:
    SymbolTile(int side, double radius, double symbolSize, QWidget* parent)
        : QPushButton(parent), m_radius(radius), m_symbolSize(symbolSize) {
        setFixedSize(side, side);
        setFlat(true);
        // Without focus, a click on a tile leaves the keyboard in the name field.
        setFocusPolicy(Qt::NoFocus);
    }
    void present(const QString& symbol, const QColor& tint, const QColor& background) {
        m_symbol = symbol;
        m_tint = tint;
        m_background = background;
        update();
    }

protected:
    // Replaces the button's own painting entirely, so pressed or disabled states look no
    // different; the colours come from the last call to present.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_background);
        p.setPen(m_tint);
        Symbols::draw(p, rect(), m_symbol, Symbols::font(m_symbolSize));
    }

private:
    double m_radius, m_symbolSize;
    QString m_symbol;
    QColor m_tint, m_background;
};

// One colour of the colour row: a circle with a ring inside its edge when chosen.
class ColourDot final : public QPushButton {
public:
    ColourDot(const QColor& colour, QWidget* parent) : QPushButton(parent), m_colour(colour) {
        setFixedSize(dotSide, dotSide);
        setFlat(true);
        setFocusPolicy(Qt::NoFocus);
    }
    void setRinged(bool ringed) {
        // sync calls this for every dot after each change, so an unchanged dot skips its repaint.
        if (m_ringed == ringed) return;
        m_ringed = ringed;
        update();
    }
    bool ringed() const { return m_ringed; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(QRectF(rect()));
        if (!m_ringed) return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Color::tbrText(), 2));
        // The pen is 2 wide and centred on its path, so an inset of 1 puts the ring's outer edge
        // on the widget's edge instead of clipping it.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QColor m_colour;
    bool m_ringed = false;
};

// The folder's name beside its tile: drawn on one line, smaller down to 70 % of its size, then on
// two lines, then ended by an ellipsis, so a long name never widens the editor.
class PreviewName final : public QLabel {
public:
    using QLabel::QLabel;
    // A width of 0 stops the text from pushing the layout wider; the actual width comes from the
    // stretch given to this label in the preview row. The height stays that of an ordinary label.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        const QFont shown = fontToFit(font(), text(), width(), 0.7);
        p.setFont(shown);
        const QFontMetricsF metrics(shown);
        const QStringList lines = twoLines(text(), metrics, width());
        // Centres the block of lines vertically: two lines of 18 in a height of 42 start at (42 -
        // 36) / 2 = 3.
        double y = (height() - double(lines.size()) * metrics.lineSpacing()) / 2;
        for (const QString& line : lines) {
            p.drawText(QRectF(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += metrics.lineSpacing();
        }
    }
};

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = sized(10, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(f);
    roomForAccents(label);
    textColour(label, Color::tbrMuted());
    return label;
}

} // namespace

// Creates the widgets once, in column order, and leaves the state-dependent text, colours and
// visibility to the sync at the end. The folder and the store name are copied; the callback may be
// empty, since each use tests it.
FolderEditor::FolderEditor(Library& lib, const PluginFolder& folder, const QString& store,
                           std::function<void()> onDone, QWidget* parent)
    : QScrollArea(parent), m_folder(folder), m_store(store), m_onDone(std::move(onDone)) {
    setFixedWidth(editorWidth);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    // The name field and the buttons on the dark panel.
    darkBackground(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(14);

    m_title = new QLabel(m_content);
    m_title->setFont(sized(16, QFont::Black));
    // Smaller when too long for the column (see sync), then on two lines.
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    auto* preview = new QHBoxLayout;
    preview->setSpacing(10);
    auto* tile = new SymbolTile(42, 10, 20, m_content);
    // The preview shares its class with the clickable grid cells; disabling it makes it ignore
    // clicks without changing how it is drawn.
    tile->setEnabled(false);
    m_tile = tile;
    m_previewName = new PreviewName(m_content);
    m_previewName->setFont(sized(15, QFont::DemiBold));
    preview->addWidget(m_tile);
    preview->addWidget(m_previewName, 1);
    column->addLayout(preview);

    m_name = new QLineEdit(m_folder.name, m_content);
    m_name->setPlaceholderText(vl::tr("Folder name"));
    // textEdited fires for typing only, not for setText, so setName can write to the field without
    // being called again by it.
    connect(m_name, &QLineEdit::textEdited, this, &FolderEditor::setName);
    column->addWidget(m_name);

    column->addWidget(caption(vl::tr("ICON"), m_content));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QStringList icons = FolderStyle::icons();
    for (int i = 0; i < icons.size(); ++i) {
        auto* cell = new SymbolTile(34, 8, 15, m_content);
        const QString name = icons.at(i);
        connect(cell, &QPushButton::clicked, this, [this, name] { chooseIcon(name); });
        // Fills the grid row by row: icon 7 lands in row 1, column 2.
        grid->addWidget(cell, i / gridColumns, i % gridColumns, Qt::AlignLeft);
        m_icons.append(cell);
    }
    // The empty column after the last cell absorbs spare width, which keeps the cells packed to
    // the left.
    grid->setColumnStretch(gridColumns, 1);
    column->addLayout(grid);

    column->addWidget(caption(vl::tr("COLOR"), m_content));
    auto* colours = new QHBoxLayout;
    // 8 pt between dots, closer when the nine dots would not fit the column otherwise.
    const qsizetype dots = FolderStyle::colors().size();
    // Nine dots of 18 take 162 of the 202, leaving 40 for eight gaps, so the spacing becomes 5
    // rather than 8. The test on the count avoids dividing by zero for a single dot.
    colours->setSpacing(dots > 1 ? std::min<int>(8, (contentWidth - int(dots) * dotSide) / int(dots - 1))
                                 : 8);
    for (int i = 0; i < FolderStyle::colors().size(); ++i) {
        auto* dot = new ColourDot(FolderStyle::colors().at(i), m_content);
        connect(dot, &QPushButton::clicked, this, [this, i] { chooseColor(i); });
        colours->addWidget(dot);
        m_colors.append(dot);
    }
    colours->addStretch(1);
    column->addLayout(colours);

    m_count = new QLabel(m_content);
    m_count->setFont(sized(11));
    m_count->setWordWrap(true);
    textColour(m_count, Color::tbrMuted());
    column->addWidget(m_count);

    // Delete on the row of Cancel and Create or Save, or above them when the three do not fit.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    m_deleteRow = new QHBoxLayout;
    m_actionRow = new QHBoxLayout;
    buttons->addLayout(m_deleteRow);
    buttons->addLayout(m_actionRow);
    m_delete = new QPushButton(vl::tr("Delete"), m_content);
    auto* cancelButton = new QPushButton(vl::tr("Cancel"), m_content);
    m_cancel = cancelButton;
    m_confirm = new QPushButton(m_content);
    m_confirm->setDefault(true);
    for (QPushButton* b : {m_delete, cancelButton, m_confirm})
        b->setFocusPolicy(Qt::NoFocus);
    narrowable(m_delete);
    narrowable(cancelButton);
    connect(m_delete, &QPushButton::clicked, this, &FolderEditor::remove);
    connect(cancelButton, &QPushButton::clicked, this, &FolderEditor::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &FolderEditor::create);
    // Return in the name field saves just as the confirm button does.
    connect(m_name, &QLineEdit::returnPressed, this, &FolderEditor::create);
    m_actionRow->addWidget(m_delete);
    m_actionRow->addStretch(1);
    m_actionRow->addWidget(cancelButton);
    m_actionRow->addWidget(m_confirm);
    // Delete is inserted at index 0 when it moves to this row, so the stretch behind it keeps it
    // at the left at its own width.
    m_deleteRow->addStretch(1);
    column->addLayout(buttons);

    m_hint =
        new QLabel(store == FolderStore::patches ? vl::tr("Then right-click any patch ▸ Add to Folder.")
                                                 : vl::tr("Then right-click any plugin ▸ Add to Folder."),
                   m_content);
    m_hint->setWordWrap(true);
    m_hint->setFont(sized(10.5));
    textColour(m_hint, Color::tbrMuted());
    column->addWidget(m_hint);
    column->addStretch(1);
    setWidget(m_content);

    connect(&lib, &Library::foldersChanged, this, &FolderEditor::sync);
    connect(&FolderNotices::current(), &FolderNotices::storeChanged, this, &FolderEditor::sync);
    // Has to come after every widget above exists, since sync dereferences nearly all of them. It
    // also gives the confirm button its first text.
    sync();
}

// Reloads the store at each call and compares ids, so renaming the copy does not make it look new.
// As sync relies on this, the answer follows folders added or deleted while the editor is open.
bool FolderEditor::isNew() const {
    for (const PluginFolder& f : FolderStore::load(m_store))
        if (f.id == m_folder.id) return false;
    return true;
}

void FolderEditor::setName(const QString& name) {
    m_folder.name = name;
    // Typed text already matches and is left alone, because setText would throw the cursor to the
    // end of the field in mid-word. Only a name set from code is written back.
    if (m_name->text() != name) m_name->setText(name);
    sync();
}

void FolderEditor::chooseIcon(const QString& icon) {
    m_folder.icon = icon;
    sync();
}

void FolderEditor::chooseColor(int index) {
    m_folder.color = index;
    sync();
}

// Reads the dots themselves rather than the folder's colour index, so it reports what is drawn.
// The cast holds because the constructor puts only ColourDot objects in this list.
int FolderEditor::ringedColor() const {
    for (int i = 0; i < m_colors.size(); ++i)
        if (static_cast<ColourDot*>(m_colors.at(i))->ringed()) return i;
    return -1;
}

// Pushes the whole state of the copy into the widgets. It can run at any time and as often as
// needed, as it changes neither the copy nor the store.
void FolderEditor::sync() {
    const bool fresh = isNew();
    m_title->setText(fresh ? vl::tr("New Folder") : vl::tr("Edit Folder"));
    // Fitting starts from the full 16 pt each time, not from the label's current font, so a
    // shorter title regains its size. It must follow setText, whose text it measures.
    m_title->setFont(fontToFit(sized(16, QFont::Black), m_title->text(), contentWidth, 0.75));
    const QColor tint = FolderStyle::color(m_folder.color);
    static_cast<SymbolTile*>(m_tile)->present(m_folder.icon, tint, alpha(tint, 0.16));
    m_previewName->setText(m_folder.name.isEmpty() ? vl::tr("Folder name") : m_folder.name);
    textColour(m_previewName, m_folder.name.isEmpty() ? Color::tbrMuted() : Color::tbrText());
    const QStringList icons = FolderStyle::icons();
    for (int i = 0; i < m_icons.size(); ++i) {
        // The cells were created from this same icon list in this same order, so one index serves
        // both.
        const bool chosen = icons.at(i) == m_folder.icon;
        static_cast<SymbolTile*>(m_icons.at(i))
            ->present(icons.at(i), chosen ? tint : Color::tbrMuted(),
                      chosen ? alpha(tint, 0.2) : Color::tbrPanel());
    }
    for (int i = 0; i < m_colors.size(); ++i)
        static_cast<ColourDot*>(m_colors.at(i))->setRinged(m_folder.color == i);
    // The count comes from the copy taken when the editor opened, and the line disappears for an
    // empty folder.
    m_count->setVisible(!m_folder.plugins.isEmpty());
    m_count->setText(vl::trCount("%d plugin(s) in this folder", int(m_folder.plugins.size()),
                                 int(m_folder.plugins.size())));
    m_delete->setVisible(!fresh);
    m_confirm->setText(fresh ? vl::tr("Create") : vl::tr("Save"));
    // Create and Save differ in width, so the minimum is renewed here, before placeDelete adds up
    // the three buttons.
    narrowable(m_confirm);
    placeDelete(!fresh);
}

void FolderEditor::placeDelete(bool shown) {
    // A layout may report a negative spacing when it has none to give; 6 then stands in for it.
    const int spacing = m_actionRow->spacing() >= 0 ? m_actionRow->spacing() : 6;
    // With minimum widths of 60, 62 and 58 and a spacing of 6, the sum is 192 and fits in 202;
    // three buttons of 70 need 222 and send Delete to its own row.
    const int together =
        m_delete->minimumWidth() + m_cancel->minimumWidth() + m_confirm->minimumWidth() + 2 * spacing;
    QBoxLayout* wanted = shown && together > contentWidth ? m_deleteRow : m_actionRow;
    // Already in the right row, which is the usual case while typing, so the layouts are left
    // undisturbed.
    if (wanted->indexOf(m_delete) >= 0) return;
    (wanted == m_deleteRow ? m_actionRow : m_deleteRow)->removeWidget(m_delete);
    // Index 0 places Delete ahead of the stretch in either row, hence at the left edge.
    wanted->insertWidget(0, m_delete);
}

// Saves a cleaned copy and leaves the edited folder as it is. Only spaces and tabs are trimmed, at
// both ends: two spaces, "Bass" and a tab become "Bass", while inner spaces stay.
void FolderEditor::create() {
    PluginFolder out = m_folder;
    qsizetype start = 0, end = out.name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(out.name.at(start)))
        ++start;
    while (end > start && blank(out.name.at(end - 1)))
        --end;
    // For a name made only of blanks the first scan runs up to the end, so this yields an empty
    // string and the default name applies.
    out.name = out.name.mid(start, end - start);
    if (out.name.isEmpty()) out.name = vl::tr("My Folder");
    // Takes the items from the store at the moment of saving, so those added or removed while the
    // editor was open are not overwritten by the older copy. A new folder has no match and keeps
    // the items it was opened with.
    for (const PluginFolder& stored : FolderStore::load(m_store))
        if (stored.id == out.id) out.plugins = stored.plugins;
    FolderStore::upsert(m_store, out);
    // The callback runs last, once the store has been written, and no member is used after it.
    if (m_onDone) m_onDone();
}

// Deletes by id, so unsaved changes of name, icon or colour have no bearing on which folder goes.
void FolderEditor::remove() {
    FolderStore::remove(m_store, m_folder.id);
    if (m_onDone) m_onDone();
}

void FolderEditor::cancel() {
    if (m_onDone) m_onDone();
}

} // namespace vl

#include "moc_FolderEditor.cpp"
