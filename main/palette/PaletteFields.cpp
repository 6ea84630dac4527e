/*
 * Provides the palette's search field and its section titles with a new-folder button. The field
 * separates input from display: typing and the clear button only call `write`, while textChanged
 * takes the text to show and opens or closes the field's drawer page through PaletteState. A title
 * made with a store can start a folder in it, empty on a click or with the dropped item.
 */
#include "PaletteFields.h"

#include "PaletteState.h"
#include "PluginDrag.h"
#include "library/FolderStore.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/HintLineEdit.h"
#include "widgets/Theme.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

namespace vl {

namespace {

// Removes spaces and tabs at both ends but no other white space, and keeps those inside: "\t a b "
// gives "a b". For a text of blanks alone, `from` reaches `to` and the result is empty.
QString blankTrimmed(const QString& text) {
    qsizetype from = 0, to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// Returned without a parent; the layout it is added to gives it one.
QToolButton* symbolButton(const QString& symbol, double size, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, size, Color::tbrMuted()));
    button->setIconSize(QSize(int(size), int(size)));
    button->setToolTip(tooltip);
    button->setCursor(Qt::ArrowCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    return button;
}

// The new-folder button: takes drops of one type, from this program only.
class DropButton final : public QToolButton {
public:
    DropButton(QString type, std::function<bool(const QMimeData*, bool)> drop)
        : m_type(std::move(type)), m_drop(std::move(drop)) {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // The drag's source is null when it began in another program. Without acceptance here, Qt
        // sends no drop to the button.
        if (event->source() && event->mimeData()->hasFormat(m_type)) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        // The final decision is the callback's; a refused drop is ignored, so the drag's source
        // learns that nothing was taken.
        if (m_drop(event->mimeData(), event->source() != nullptr))
            event->acceptProposedAction();
        else
            event->ignore();
    }

private:
    QString m_type;
    std::function<bool(const QMimeData*, bool)> m_drop;
};

} // namespace

PaletteSearchField::PaletteSearchField(const QString& placeholder, QString key, PaletteState& pal,
                                       std::function<std::optional<double>()> top, QWidget* parent)
    : QWidget(parent), m_key(std::move(key)), m_pal(pal), m_top(std::move(top)) {
    auto* row = new QHBoxLayout(this);
    // 9 × 7 inside the rounded field, 2 under it.
    row->setContentsMargins(9, 7, 9, 9);
    row->setSpacing(6);
    auto* glass = new QLabel(Symbols::glyph(QStringLiteral("magnifyingglass")));
    glass->setFont(Symbols::font(12));
    glass->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
    row->addWidget(glass);
    auto* edit = new HintLineEdit;
    edit->setFrame(false);
    // Qualified because a plain tr inside a QObject class finds QObject::tr first.
    edit->setHint(vl::tr(placeholder));
    m_edit = edit;
    QFont font = m_edit->font();
    font.setPointSizeF(13);
    m_edit->setFont(font);
    m_edit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(Color::tbrText().name()));
    row->addWidget(m_edit, 1);
    m_clear = symbolButton(QStringLiteral("xmark.circle.fill"), 13, QString());
    m_clear->hide();
    row->addWidget(m_clear);
    // textEdited comes only from the user's typing, not from setText, so textChanged can update
    // the field without calling `write` again.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (write) write(text);
    });
    // Leaves the line edit as it is; it empties when the cleared text arrives in textChanged.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (write) write(QString());
    });
}

// Brings the field and the drawer in line with `text`. A text of blanks alone counts as no search,
// yet the clear button shows because there is something to remove.
void PaletteSearchField::textChanged(const QString& text) {
    // Setting an equal text would move the cursor to the end while the user types.
    if (m_edit->text() != text) m_edit->setText(text);
    m_clear->setVisible(!text.isEmpty());
    if (!blankTrimmed(text).isEmpty()) {
        // The search flag and the anchor are set before the key, so handlers of openCatChanged
        // already find them. Without a known top edge, the old anchor stays.
        m_pal.searching = true;
        if (const std::optional<double> y = m_top ? m_top() : std::nullopt) m_pal.setAnchorY(*y);
        m_pal.setOpenCat(m_key);
    } else if (m_pal.openCat() == m_key) {
        // Reached only when this field's own page is open, so emptying the field leaves a page
        // opened from elsewhere alone.
        m_pal.searching = false;
        m_pal.setOpenCat(std::nullopt);
    }
}

void PaletteSearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom inset is 2 larger than the others: in a field 40 high, the outline ends at 38 and
    // leaves 2 clear.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -2.5);
    p.setPen(QPen(Color::tbrLine(), 1));
    p.setBrush(Color::tbrToolbar());
    p.drawRoundedRect(r, 8, 8);
}

// Any store other than the patch one takes plug-in drags.
QString SectionTitle::dropType(const QString& store) {
    return store == FolderStore::patches ? FolderStore::patchType : PluginDrag::type;
}

// Without a store the title is just a label: m_store stays empty, no button is made, and drop
// refuses everything.
SectionTitle::SectionTitle(const QString& title, const std::optional<QString>& store, PaletteState& pal,
                           QWidget* parent)
    : QWidget(parent), m_store(store.value_or(QString())), m_pal(pal) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 2);
    row->setSpacing(6);
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setPointSizeF(10);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Color::tbrMuted().name()));
    row->addWidget(label);
    row->addStretch(1);
    if (!store) return;
    auto* button = new DropButton(dropType(*store), [this](const QMimeData* data, bool fromThisProgram) {
        return drop(data, fromThisProgram);
    });
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(QStringLiteral("folder.badge.plus"), 12, Color::tbrMuted()));
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(20, 20);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->setToolTip(
        vl::tr("New folder (name, icon, color) · drop a plugin or patch here to start a folder with it"));
    // `store` is copied because the constructor's argument may be gone by the time of a click.
    // `pal` is held by reference and has to outlive the title.
    connect(button, &QToolButton::clicked, this,
            [&pal, store = *store] { pal.newFolder(store, std::nullopt); });
    row->addWidget(button);
    m_button = button;
}

// Passes on the check of type and origin together with the action to run for the dropped item. The
// result tells the button whether to accept the drop.
bool SectionTitle::drop(const QMimeData* data, bool fromThisProgram) {
    if (m_store.isEmpty()) return false;
    return FolderStore::dropped(
        data, fromThisProgram, dropType(m_store),
        [&pal = m_pal, store = m_store](const QString& item) { pal.newFolder(store, item); });
}

} // namespace vl

#include "moc_PaletteFields.cpp"
