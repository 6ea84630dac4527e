/*
 * Draws the shortcut editor and turns what the user does into calls on EditorModel, keeping no
 * edit of its own. A signal from the store, the live state or the model leads to `refresh`, which
 * redraws the contexts column and hands the shown context to Detail, the right-hand column built
 * for one context. Detail makes its fixed widgets once; its rows are rebuilt or refilled when a
 * signature, a list of the strings they depend on, differs from the last one drawn. Fields report
 * user edits alone, so writing the model's values back into them starts no loop. Handlers hold
 * identifiers, positions or copies rather than references into the store, because lists may change
 * while a row exists.
 */
#include "EditorView.h"

#include "EditorStyle.h"
#include "ax/Trust.h"
#include "panels/PanelStyle.h"
#include "panels/TarnlyLogo.h"
#include "shortcuts/Live.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"
#include "symbols/Symbols.h"
#include "texts/DateText.h"
#include "texts/Texts.h"
#include "widgets/LayoutRows.h"
#include "widgets/Theme.h"
#include "workspace/Workspace.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace vl {

using EditorStyle::Box;

namespace {

// Address of the Accessibility page in the system's privacy settings, opened by the banner's
// button.
const QString accessibilitySettings =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

// A symbol drawn as a label.
QLabel* symbolLabel(const QString& name, double size, const QColor& color, QWidget* parent) {
    // The pixmap is requested at 1.4 times the symbol's size, the same factor `symbolButton` uses:
    // 14 gives int(19.6), so 19 a side.
    auto* label = new QLabel(parent);
    const int side = int(size * 1.4);
    label->setPixmap(PanelStyle::symbolIcon(name, size, color).pixmap(side, side));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// A description on up to two lines, wrapped between words. Longer, it is cut in the middle, so that
// its start and its end (the menu path the user looks for) both stay.
class TwoLineDetail final : public QWidget {
public:
    // The horizontal policy ignores the size hint, so a long description cannot widen its row; the
    // layout gives a width and then asks `heightForWidth` for the height. The whole text stays
    // readable in the tooltip when the drawn one is cut.
    TwoLineDetail(QString text, const QFont& font, const QColor& color, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_color(color) {
        setFont(font);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setToolTip(m_text);
    }
    QSize sizeHint() const override {
        // The hint is the width of the unwrapped text on one line; the height for a narrower width
        // comes from `heightForWidth`.
        return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))), lineHeight()};
    }
    QSize minimumSizeHint() const override { return {10, lineHeight()}; }
    bool hasHeightForWidth() const override { return true; }
    // Uses the same `shown` as the painting, so the room reserved matches the lines drawn: one or
    // two line heights.
    int heightForWidth(int width) const override { return int(shown(width).size()) * lineHeight(); }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(m_color);
        int y = 0;
        // Wrapped again at the actual width, which may differ from the one last asked about by the
        // layout.
        for (const QString& line : shown(width())) {
            p.drawText(QRect(0, y, width(), lineHeight()), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight();
        }
    }

private:
    // Rounded up to a whole pixel: a spacing of 13.4 gives 14, so neither the second line nor the
    // bottom of the last one is clipped.
    int lineHeight() const { return int(std::ceil(QFontMetricsF(font()).lineSpacing())); }

    // The lines of `text` wrapped at `width`.
    QStringList wrapped(const QString& text, int width) const {
        QTextLayout layout(text, font());
        QTextOption option;
        // Breaks between words where possible and inside a word that is wider than the line on its
        // own, so no line runs past `width`.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList out;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line has no extent until its width is set, so this must come before its start and
            // length are read and before the next `createLine`, which continues where this one
            // ended.
            line.setLineWidth(width);
            // Trimming drops the space left at a break, which would otherwise count as part of the
            // line.
            out << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return out;
    }

    QStringList shown(int width) const {
        // Layouts may ask about tiny widths; below 10 the wrapping and the step computed further
        // down would have nothing sensible to work on.
        width = std::max(width, 10);
        QStringList lines = wrapped(m_text, width);
        // Gives back at least one line, even for an empty text, so the height does not fall to
        // zero.
        if (lines.size() <= 2) return lines.isEmpty() ? QStringList{QString()} : lines;
        // Cut in the middle, a little more each time, until two lines hold it.
        const QFontMetrics metrics(font());
        // Wrapping between words leaves unused room at line ends, so a text elided to exactly two
        // widths can still need three lines. At width 200 the room goes 400, 390, 380 and so on
        // until the result fits; at small widths the step is at least 4, which guarantees that the
        // loop ends.
        for (int room = 2 * width; room > 10; room -= std::max(4, width / 20)) {
            lines = wrapped(metrics.elidedText(m_text, Qt::ElideMiddle, room), width);
            if (lines.size() <= 2) return lines;
        }
        // Reached when no cut fitted two lines: the text is elided to a single line of the full
        // width.
        return {metrics.elidedText(m_text, Qt::ElideMiddle, width)};
    }

    QString m_text;
    QColor m_color;
};

// A result row's texts, drawn rather than laid out as labels: the command's title over its menu
// path, its shortcut at the right.
class ResultTexts final : public QWidget {
public:
    // The height is fixed from the two fonts plus one pixel between the lines, so a row refilled
    // with another command keeps its height and the list below does not move.
    explicit ResultTexts(QWidget* parent)
        : QWidget(parent), m_titleFont(PanelStyle::font(13, QFont::DemiBold)),
          m_pathFont(PanelStyle::font(11)), m_shortcutFont(PanelStyle::monospaced(11)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(m_titleFont).height() + 1 + QFontMetrics(m_pathFont).height());
    }
    void set(const QString& title, const QString& path, const QString& shortcut) {
        // Rows are refilled at each change of the results, and one whose texts stay the same costs
        // neither a new tooltip nor a repaint.
        if (title == m_title && path == m_path && shortcut == m_shortcut) return;
        m_title = title;
        m_path = path;
        m_shortcut = shortcut;
        // Shows the full command, as both the title and the path may be drawn cut.
        setToolTip(path.isEmpty() ? title : path + QStringLiteral(" ▸ ") + title);
        update();
    }
    QSize sizeHint() const override { return {200, height()}; }
    QSize minimumSizeHint() const override { return {40, height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QRect texts = rect();
        // The shortcut is placed first because it is not shortened; the title and the path share
        // what is left of the width.
        if (!m_shortcut.isEmpty()) {
            const QFontMetrics metrics(m_shortcutFont);
            const int width = metrics.horizontalAdvance(m_shortcut);
            p.setFont(m_shortcutFont);
            p.setPen(Color::tbrMuted());
            // `QRect::right()` is the last pixel inside, hence the + 1. In a widget 200 wide a
            // shortcut of 30 starts at 199 - 30 + 1 = 170 and ends on pixel 199.
            p.drawText(QRect(rect().right() - width + 1, 0, width, height()),
                       Qt::AlignRight | Qt::AlignVCenter, m_shortcut);
            // Leaves a gap of 10: in the same example the texts end at pixel 159 and the shortcut
            // starts at 170.
            texts.setRight(rect().right() - width - 10);
        }
        const QFontMetrics titleMetrics(m_titleFont);
        p.setFont(m_titleFont);
        p.setPen(Color::tbrText());
        // The title loses its end when too long, while the path below is cut in the middle so that
        // its top menu and its last submenu both stay.
        p.drawText(QRect(texts.left(), 0, texts.width(), titleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(m_title, Qt::ElideRight, texts.width()));
        const QFontMetrics pathMetrics(m_pathFont);
        p.setFont(m_pathFont);
        p.setPen(Color::tbrMuted());
        p.drawText(QRect(texts.left(), titleMetrics.height() + 1, texts.width(), pathMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   pathMetrics.elidedText(m_path, Qt::ElideMiddle, texts.width()));
    }

private:
    QFont m_titleFont;
    QFont m_pathFont;
    QFont m_shortcutFont;
    QString m_title;
    QString m_path;
    QString m_shortcut;
};

// Sets a field's text unless it already shows it, so the cursor of the field being typed in stays.
void showText(QLineEdit* field, const QString& value) {
    // `setText` moves the cursor to the end, hence the comparison. It does not emit `textEdited`,
    // the signal the handlers listen to, so a value coming from the model is not sent back as an
    // edit.
    if (field->text() != value) field->setText(value);
}

QString joinedPath(const QStringList& path) {
    return path.join(QStringLiteral(" ▸ "));
}

} // namespace

// ---- The detail column of one context ----

class EditorView::Detail final : public QScrollArea {
public:
    // Builds the fixed widgets without any value of the context; `update` must follow before the
    // column is shown. One Detail serves one context for its whole life, so its handlers can use
    // `m_id` directly, and another context gets another Detail.
    Detail(EditorModel& model, const QUuid& id, QWidget* parent)
        : QScrollArea(parent), m_model(model), m_id(id) {
        setObjectName(QStringLiteral("detail"));
        setWidgetResizable(true);
        // With the bar permanently there, the width of the content does not jump when rows are
        // added or removed, and the wrapped texts keep their line breaks.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(18);

        // Name.
        auto* nameBlock = new QVBoxLayout;
        nameBlock->setSpacing(6);
        nameBlock->addWidget(EditorStyle::caption(vl::tr("NOM DU CONTEXTE")));
        m_name = EditorStyle::field(vl::tr("Nom"));
        m_name->setObjectName(QStringLiteral("nameField"));
        m_name->setMaximumWidth(360);
        // `textEdited` fires for the user's typing and not for `setText`. With `this` as the
        // receiver, the connection ends when the column is deleted.
        QObject::connect(m_name, &QLineEdit::textEdited, this,
                         [this](const QString& t) { m_model.setName(m_id, t); });
        nameBlock->addWidget(m_name);
        column->addLayout(nameBlock);

        // Keywords.
        auto* keywordsBlock = new QVBoxLayout;
        keywordsBlock->setSpacing(6);
        keywordsBlock->addWidget(EditorStyle::caption(vl::tr("MOTS-CLÉS (séparés par des virgules)")));
        m_keywords = EditorStyle::field(vl::tr("vide = toujours affiché"));
        m_keywords->setObjectName(QStringLiteral("keywordsField"));
        QObject::connect(m_keywords, &QLineEdit::textEdited, this,
                         [this](const QString& t) { m_model.setKeywords(m_id, t); });
        keywordsBlock->addWidget(m_keywords);
        keywordsBlock->addWidget(
            EditorStyle::text(vl::tr("Le contexte apparaît quand l'un de ces mots se trouve dans ce que "
                                     "l'appli voit de Logic. Sans "
                                     "mot-clé, ses raccourcis sont toujours en haut du panneau."),
                              11, Color::tbrMuted(), nullptr, false, true));
        auto* seen = new EditorStyle::Box(Color::tbrPanel(), 8);
        auto* seenLayout = new QVBoxLayout(seen);
        seenLayout->setContentsMargins(10, 10, 10, 10);
        seenLayout->setSpacing(3);
        auto* seenCaption = EditorStyle::text(
            vl::tr("Ce que l'appli voit dans Logic (dernier passage dans Logic) :"), 11, Color::tbrMuted());
        seenCaption->setFont(PanelStyle::font(11, QFont::DemiBold));
        seenLayout->addWidget(seenCaption);
        m_haystack = new QLabel;
        m_haystack->setObjectName(QStringLiteral("haystack"));
        m_haystack->setFont(PanelStyle::monospaced(11));
        m_haystack->setWordWrap(true);
        m_haystack->setTextFormat(Qt::PlainText);
        // Lets the user copy a word seen in Logic from here into the keywords field above.
        m_haystack->setTextInteractionFlags(Qt::TextSelectableByMouse);
        seenLayout->addWidget(m_haystack);
        keywordsBlock->addWidget(seen);
        column->addLayout(keywordsBlock);

        // Items.
        auto* itemsBlock = new QVBoxLayout;
        itemsBlock->setSpacing(6);
        itemsBlock->addWidget(
            EditorStyle::caption(vl::tr("RACCOURCIS DE CE CONTEXTE (dans l'ordre du panneau)")));
        m_items = new QVBoxLayout;
        m_items->setSpacing(6);
        itemsBlock->addLayout(m_items);
        column->addLayout(itemsBlock);

        // Creates the widgets that `updateAddSection` uses without checking them for null, so it
        // has to happen in the constructor, before any `update`.
        column->addWidget(addSection());
        column->addStretch(1);
        // The scroll area takes ownership of the content, and with it of the widgets laid out
        // above; the members pointing to them are plain borrowed pointers.
        setWidget(content);
    }

    QUuid id() const { return m_id; }

    // Brings the column up to date with the context and can be called as often as wanted: fields
    // are compared first and rows go through their signatures. This overload hides
    // `QWidget::update()`, so a repaint of a Detail has to name the base class.
    void update(const Contexte& context, const QList<Contexte>& others, const QString& haystack) {
        showText(m_name, Store::shown(context.name));
        showText(m_keywords, context.motsCles);
        m_haystack->setText(haystack.isEmpty() ? QStringLiteral("—") : haystack);
        updateItems(context, others);
        updateAddSection(context);
    }

private:
    // ---- Items ----

    void updateItems(const Contexte& context, const QList<Contexte>& others) {
        // Lists what the rows' construction depends on. An item's label is not added as such: it
        // is typed inside the row, and a rebuild at each keystroke would destroy the field with
        // its focus and cursor.
        QStringList signature;
        for (const Raccourci& item : context.items)
            signature << item.id.toString() << Raccourci::kindName(item.kind) << item.detail()
                      << item.keyLabel;
        // The other contexts count too, since each row's transfer menu lists them by name.
        for (const Contexte& other : others)
            signature << other.id.toString() << other.name;
        // Arming or ending a re-key changes the text and colour of one row's button, so it has to
        // cause a rebuild. As this entry is added even when nothing is armed, the signature is
        // never an empty list.
        signature << (m_model.rekeyID() ? m_model.rekeyID()->toString() : QString());
        if (signature != m_itemsSignature) {
            m_itemsSignature = signature;
            clearLayout(m_items);
            // The map points to fields inside the rows just cleared, so the two are emptied
            // together.
            m_labels.clear();
            if (context.items.isEmpty())
                appendShown(m_items,
                            EditorStyle::text(vl::tr("Aucun pour l'instant : ajoutez-les ci-dessous."), 12,
                                              Color::tbrMuted()));
            for (const Raccourci& item : context.items)
                appendShown(m_items, itemRow(item, others));
        }
        // Runs on each pass, after a rebuild as well: `itemRow` creates its field empty and this
        // is where it gets its text. An item without a field in the map is skipped.
        for (const Raccourci& item : context.items)
            if (QLineEdit* field = m_labels.value(item.id)) showText(field, item.label);
    }

    // Makes the row of one item. Its handlers capture the item's identifier by value, as `item`
    // refers to a list that does not outlive the refresh, and a position would be wrong after a
    // move.
    QWidget* itemRow(const Raccourci& item, const QList<Contexte>& others) {
        auto* row = new EditorStyle::Box(Color::tbrPanel(), 9);
        row->setObjectName(QStringLiteral("itemRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(10);
        auto* kind = symbolLabel(PadStore::defaultIcon(item.kind), 14, Color::tbrBlue(), row);
        kind->setFixedWidth(20);
        layout->addWidget(kind);

        auto* middle = new QVBoxLayout;
        middle->setSpacing(3);
        auto* label = EditorStyle::field(vl::tr("Texte affiché"), row);
        label->setObjectName(QStringLiteral("labelField"));
        const QUuid itemId = item.id;
        QObject::connect(label, &QLineEdit::textEdited, this,
                         [this, itemId](const QString& t) { m_model.setLabel(m_id, itemId, t); });
        // Registered so that `updateItems` can fill the field and later follow the label without
        // rebuilding the row.
        m_labels.insert(item.id, label);
        middle->addWidget(label);
        middle->addWidget(new TwoLineDetail(item.detail(), PanelStyle::font(11), Color::tbrMuted(), row));
        layout->addLayout(middle, 1);

        // Items that press keys are the ones with a combination to change; other kinds go without
        // this button.
        if (item.kind == Raccourci::Kind::keys) {
            // The model arms at most one item. An empty optional is unequal to any identifier, so
            // with nothing armed each row shows its current key.
            const bool armed = m_model.rekeyID() == item.id;
            auto* rekey = EditorStyle::button(armed ? vl::tr("Appuyez sur la touche… (Échap = annuler)")
                                                    : vl::tr("Changer la touche  %@", item.keyLabel),
                                              row);
            rekey->setObjectName(QStringLiteral("rekeyButton"));
            rekey->setFont(PanelStyle::font(11, QFont::DemiBold));
            rekey->setToolTip(vl::tr("Cliquez, puis appuyez sur la nouvelle combinaison de touches"));
            rekey->setStyleSheet(
                QStringLiteral("color: %1;").arg((armed ? Color::tbrAmber() : Color::tbrText()).name()));
            QObject::connect(rekey, &QPushButton::clicked, this,
                             [this, itemId] { m_model.startRekey(m_id, itemId); });
            layout->addWidget(rekey);
        }
        auto* up =
            EditorStyle::symbolButton(QStringLiteral("chevron.up"), vl::tr("Monter"), Color::tbrText(), row);
        QObject::connect(up, &QToolButton::clicked, this, [this, itemId] { m_model.move(m_id, itemId, -1); });
        layout->addWidget(up);
        auto* down = EditorStyle::symbolButton(QStringLiteral("chevron.down"), vl::tr("Descendre"),
                                               Color::tbrText(), row);
        QObject::connect(down, &QToolButton::clicked, this,
                         [this, itemId] { m_model.move(m_id, itemId, +1); });
        layout->addWidget(down);
        auto* transfer =
            EditorStyle::symbolButton(QStringLiteral("arrow.right.square"),
                                      vl::tr("Déplacer vers un autre contexte"), Color::tbrText(), row);
        // A click opens the menu at once, so the button needs no `clicked` handler of its own.
        transfer->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(transfer);
        // One entry for each other context; the shown one is not in `others`. The rows are rebuilt
        // when a context is added, renamed or removed, which keeps these entries current.
        for (const Contexte& other : others) {
            const QUuid target = other.id;
            menu->addAction(other.name, this,
                            [this, itemId, target] { m_model.transfer(m_id, itemId, target); });
        }
        transfer->setMenu(menu);
        layout->addWidget(transfer);
        auto* remove =
            EditorStyle::symbolButton(QStringLiteral("trash"), vl::tr("Supprimer"), Color::tbrRed(), row);
        QObject::connect(remove, &QToolButton::clicked, this,
                         [this, itemId] { m_model.remove(m_id, itemId); });
        layout->addWidget(remove);
        return row;
    }

    // ---- Add section ----

    QWidget* addSection() {
        // The invalid fill makes Box draw its outline alone, over the window's background.
        auto* box = new EditorStyle::Box(QColor(), 10, nullptr, Color::tbrLine());
        box->setObjectName(QStringLiteral("addSection"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->setSpacing(10);
        m_addCaption = EditorStyle::caption(QString());
        layout->addWidget(m_addCaption);

        auto* segments = new QHBoxLayout;
        segments->setSpacing(0);
        // A button group is exclusive by default, so checking one segment unchecks the others. The
        // identifier given to each button is the tab's number.
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < 3; ++i) {
            // Created without text: `updateAddSection` writes it at each pass, as the third title
            // carries the number of steps.
            auto* segment = EditorStyle::button(QString());
            segment->setCheckable(true);
            segment->setObjectName(QStringLiteral("tab%1").arg(i));
            group->addButton(segment, i);
            segments->addWidget(segment);
            m_segments[i] = segment;
        }
        auto* segmentsBox = new QWidget;
        segmentsBox->setFixedWidth(560);
        segmentsBox->setLayout(segments);
        layout->addWidget(segmentsBox);
        // `idClicked` comes from clicks and not from `setChecked`, so showing the model's tab does
        // not set it again.
        QObject::connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_model.setTab(id); });

        // Only the shown tab takes room: the others are hidden.
        m_panes[0] = menuAdder();
        m_panes[1] = keyAdder();
        m_panes[2] = sequenceAdder();
        for (QWidget* pane : m_panes)
            layout->addWidget(pane);
        return box;
    }

    // Makes the search tab: field, button to read the menus again, status line and an empty list.
    // Result rows are added later by `updateMenuAdder`, when a query first needs them.
    QWidget* menuAdder() {
        auto* pane = new QWidget;
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* row = new QHBoxLayout;
        m_search = EditorStyle::field(vl::tr("Rechercher une commande (ex. : masquer, bounce, quantifier…)"));
        m_search->setObjectName(QStringLiteral("searchField"));
        QObject::connect(m_search, &QLineEdit::textEdited, this,
                         [this](const QString& t) { m_model.setSearch(t); });
        row->addWidget(m_search, 1);
        auto* reread = EditorStyle::button(vl::tr("Relire les menus de Logic"));
        QObject::connect(reread, &QPushButton::clicked, this, [this] { m_model.loadCatalog(); });
        row->addWidget(reread);
        layout->addLayout(row);
        m_menuStatus = EditorStyle::text(QString(), 11, Color::tbrMuted(), nullptr, false, true);
        m_menuStatus->setObjectName(QStringLiteral("menuStatus"));
        layout->addWidget(m_menuStatus);
        m_results = new QVBoxLayout;
        m_results->setSpacing(2);
        layout->addLayout(m_results);
        return pane;
    }

    // Makes the key tab. One recording can go two ways: with the typed name into the shown
    // context, or as a step of the sequence being composed.
    QWidget* keyAdder() {
        auto* pane = new QWidget;
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* row = new QHBoxLayout;
        m_keyName = EditorStyle::field(vl::tr("Texte affiché (ex. : Cacher les pistes non sélectionnées)"));
        m_keyName->setObjectName(QStringLiteral("keyNameField"));
        QObject::connect(m_keyName, &QLineEdit::textEdited, this,
                         [this](const QString& t) { m_model.setKeyName(t); });
        row->addWidget(m_keyName, 1);
        m_record = EditorStyle::button(QString());
        m_record->setObjectName(QStringLiteral("recordButton"));
        QObject::connect(m_record, &QPushButton::clicked, this, [this] { m_model.startRecording(); });
        row->addWidget(m_record);
        m_addKeys = EditorStyle::button(vl::tr("Ajouter"));
        m_addKeys->setObjectName(QStringLiteral("addKeysButton"));
        QObject::connect(m_addKeys, &QPushButton::clicked, this, [this] { m_model.addKeys(m_id); });
        row->addWidget(m_addKeys);
        m_chainKeys = EditorStyle::button(vl::tr("＋ Enchaînement"));
        m_chainKeys->setObjectName(QStringLiteral("chainKeysButton"));
        QObject::connect(m_chainKeys, &QPushButton::clicked, this, [this] { m_model.addKeysStep(); });
        row->addWidget(m_chainKeys);
        layout->addLayout(row);
        layout->addWidget(EditorStyle::text(vl::tr("Pour une commande absente des menus : attribuez-lui "
                                                   "d'abord un raccourci dans la fenêtre des "
                                                   "raccourcis clavier de Logic, puis enregistrez ce "
                                                   "raccourci ici avec le texte de votre choix."),
                                            11, Color::tbrMuted(), nullptr, false, true));
        return pane;
    }

    // Makes the sequence tab. The name and the steps are held by the model, not by this pane, so a
    // column newly built for another context draws them from there.
    QWidget* sequenceAdder() {
        auto* pane = new QWidget;
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(EditorStyle::text(
            vl::tr("Un seul bouton qui lance plusieurs actions, l'une après l'autre. Ajoutez des étapes "
                   "depuis vos "
                   "boutons ci-dessous, ou avec « ＋ Enchaînement » dans les deux autres onglets."),
            11, Color::tbrMuted(), nullptr, false, true));
        m_draftName = EditorStyle::field(vl::tr("Texte du bouton (ex. : Préparer le bounce)"));
        m_draftName->setObjectName(QStringLiteral("draftNameField"));
        QObject::connect(m_draftName, &QLineEdit::textEdited, this,
                         [this](const QString& t) { m_model.setDraftName(t); });
        layout->addWidget(m_draftName);
        layout->addWidget(EditorStyle::caption(vl::tr("ÉTAPES")));
        m_steps = new QVBoxLayout;
        m_steps->setSpacing(4);
        layout->addLayout(m_steps);
        auto* row = new QHBoxLayout;
        m_create = EditorStyle::button(vl::tr("Créer le bouton"));
        m_create->setObjectName(QStringLiteral("createMacroButton"));
        // The new button goes into the context of this column, whichever contexts its steps were
        // taken from.
        QObject::connect(m_create, &QPushButton::clicked, this, [this] { m_model.createMacro(m_id); });
        row->addWidget(m_create);
        m_clearSteps = EditorStyle::button(vl::tr("Tout effacer"));
        m_clearSteps->setObjectName(QStringLiteral("clearStepsButton"));
        QObject::connect(m_clearSteps, &QPushButton::clicked, this, [this] { m_model.clearSteps(); });
        row->addWidget(m_clearSteps);
        row->addStretch(1);
        layout->addLayout(row);
        layout->addWidget(EditorStyle::caption(vl::tr("VOS BOUTONS (clic = ajouter comme étape)")));
        m_buttons = new QVBoxLayout;
        m_buttons->setSpacing(3);
        layout->addLayout(m_buttons);
        return pane;
    }

    void updateAddSection(const Contexte& context) {
        m_addCaption->setText(vl::tr("AJOUTER UN RACCOURCI À « %@ »", Store::shown(context.name).toUpper()));
        const int steps = int(m_model.draftSteps().size());
        m_segments[0]->setText(vl::tr("Commande des menus de Logic"));
        m_segments[1]->setText(vl::tr("Raccourci clavier"));
        m_segments[2]->setText(steps > 0 ? vl::tr("Enchaînement (%lld)", steps) : vl::tr("Enchaînement"));
        // Tab numbers other than 0 and 1 show the third pane, so exactly one segment is checked
        // and one pane visible whatever the model holds.
        const int tab = m_model.tab() == 0 || m_model.tab() == 1 ? m_model.tab() : 2;
        for (int i = 0; i < 3; ++i) {
            m_segments[i]->setChecked(i == tab);
            m_panes[i]->setVisible(i == tab);
        }
        // The three panes are filled even while hidden, so a change of tab shows current content
        // at once.
        updateMenuAdder(context);
        updateKeyAdder();
        updateSequenceAdder();
    }

    // Fills the search tab. The status line is set on each pass, while the result rows are touched
    // only when their signature changes.
    void updateMenuAdder(const Contexte& context) {
        showText(m_search, m_model.search());
        const QList<MenuNode> results = m_model.results();
        QString status;
        QColor statusColor = Color::tbrMuted();
        // The first case that applies wins: a note about the catalogue in amber, then the
        // invitation to type, then the message that nothing matches. With results to show, the
        // status stays empty and its label is hidden, taking no room.
        if (!m_model.catalogNote().isEmpty()) {
            status = m_model.catalogNote();
            statusColor = Color::tbrAmber();
        } else if (m_model.search().trimmed().isEmpty()) {
            status = vl::tr("Tapez un mot pour chercher parmi les %lld commandes des menus de Logic.",
                            qint64(m_model.catalog().size()));
        } else if (results.isEmpty()) {
            status = vl::tr(
                "Aucune commande ne correspond. Si elle n'existe pas dans les menus, passe par « Raccourci "
                "clavier ».");
        }
        m_menuStatus->setText(status);
        m_menuStatus->setVisible(!status.isEmpty());
        m_menuStatus->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(statusColor.name()));

        QStringList signature{m_model.search(), QString::number(m_model.catalog().size()),
                              m_model.catalogNote()};
        // The context's own menu paths belong here because they decide which results are marked as
        // already added. The separator keeps the parts of a path apart: "a", "b" and a single "ab"
        // give different strings.
        for (const Raccourci& item : context.items)
            signature << item.menuPath.join(u'\x1f');
        if (signature == m_resultsSignature) return;
        m_resultsSignature = signature;
        // The rows are kept from query to query and filled again: a keystroke costs the texts it
        // changes, not a hundred and fifty rows built and polished.
        while (m_resultRows.size() < results.size()) {
            // The row is told the index it is about to take in `m_resultRows`. Rows are appended
            // and not removed or reordered, so that number stays right for the handlers that
            // captured it.
            ResultRow row = resultRow(int(m_resultRows.size()));
            m_results->addWidget(row.box);
            m_resultRows.append(row);
        }
        // If a first query gives 40 results and the next 12, rows 0 to 11 are refilled and 12 to
        // 39 hidden. A third query with 60 then builds 20 more and shows the others again.
        for (qsizetype i = 0; i < m_resultRows.size(); ++i) {
            ResultRow& row = m_resultRows[i];
            if (i >= results.size()) {
                row.box->hide();
                continue;
            }
            const MenuNode& entry = results[i];
            // A copy, as `results` is gone when the button is clicked. It is replaced together
            // with the texts, so a click acts on the command the row displays.
            row.entry = entry;
            // The last part of the path is the title and the rest is the line below: "Fichier",
            // "Bounce", "Projet" gives "Projet" over "Fichier ▸ Bounce". An empty path gives two
            // empty texts.
            row.texts->set(entry.path.isEmpty() ? QString() : entry.path.last(),
                           joinedPath(entry.path.mid(0, entry.path.size() - 1)), entry.shortcut);
            // A command already in this context cannot be added twice, but its chain button stays
            // enabled, so it can still serve as a step.
            const bool added = EditorModel::holds(context, entry.path);
            const QString addText = added ? vl::tr("✓ Ajoutée") : vl::tr("Ajouter");
            if (row.add->text() != addText) row.add->setText(addText);
            row.add->setEnabled(!added);
            row.box->show();
        }
    }

    // A row of the results, filled by `updateMenuAdder`; its buttons act on the entry it shows then.
    struct ResultRow {
        // The widgets belong to the layout's parent; this struct merely points to them. It is
        // stored by value in a list that may move its elements as it grows, so nothing should keep
        // a pointer to a ResultRow.
        EditorStyle::Box* box = nullptr;
        ResultTexts* texts = nullptr;
        QPushButton* add = nullptr;
        MenuNode entry;
    };

    // Builds an empty row for the given index. Its handlers look the entry up by that index at the
    // moment of the click, which is what allows the row to be filled again for another command.
    ResultRow resultRow(int position) {
        ResultRow made;
        auto* row = new EditorStyle::Box(Color::tbrPanel(), 6);
        row->setObjectName(QStringLiteral("resultRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 5, 8, 5);
        layout->setSpacing(10);
        made.box = row;
        made.texts = new ResultTexts(row);
        layout->addWidget(made.texts, 1);
        made.add = EditorStyle::button(vl::tr("Ajouter"), row);
        made.add->setObjectName(QStringLiteral("addMenuButton"));
        QObject::connect(made.add, &QPushButton::clicked, this, [this, position] {
            // `addMenu` takes its entry by reference, and the change it makes can run `refresh`,
            // which writes a new entry into this very row. The temporary copy keeps the argument
            // unchanged until the call returns.
            if (position < m_resultRows.size()) m_model.addMenu(m_id, MenuNode(m_resultRows[position].entry));
        });
        layout->addWidget(made.add);
        auto* chain = EditorStyle::button(vl::tr("＋ Enchaînement"), row);
        chain->setObjectName(QStringLiteral("chainMenuButton"));
        chain->setToolTip(vl::tr("Ajouter comme étape de l'enchaînement en préparation"));
        QObject::connect(chain, &QPushButton::clicked, this, [this, position] {
            // Copied for the same reason: adding a step also changes the model and may redraw the
            // rows during the call.
            if (position < m_resultRows.size()) m_model.addMenuStep(MenuNode(m_resultRows[position].entry));
        });
        layout->addWidget(chain);
        return made;
    }

    // Needs no signature: it sets a few properties on existing widgets and rebuilds nothing.
    void updateKeyAdder() {
        showText(m_keyName, m_model.keyName());
        // Recording is tested first, so the invitation to press a key replaces an earlier
        // combination while a new one is awaited. Otherwise the button shows the recorded
        // combination, or the offer to record one.
        m_record->setText(m_model.recording()  ? vl::tr("Appuyez sur le raccourci…")
                          : !m_model.recCode() ? vl::tr("Enregistrer le raccourci")
                                               : m_model.recLabel());
        m_record->setStyleSheet(
            m_model.recording() ? QStringLiteral("color: %1;").arg(Color::tbrAmber().name()) : QString());
        // The two buttons have different conditions: adding to the context is decided by
        // `canAddKeys`, while chaining asks for no more than a recorded key.
        m_addKeys->setEnabled(m_model.canAddKeys());
        m_chainKeys->setEnabled(m_model.recCode().has_value());
    }

    // Fills the sequence tab. The field and the two buttons follow the model on each pass; the
    // lists of steps and of available buttons are rebuilt together when either has changed.
    void updateSequenceAdder() {
        showText(m_draftName, m_model.draftName());
        m_create->setEnabled(m_model.canCreateMacro());
        m_clearSteps->setVisible(!m_model.draftSteps().isEmpty());

        // Labels are included here, unlike in `updateItems`: these rows show them as fixed text,
        // with no field being typed in that a rebuild could destroy.
        QStringList signature;
        for (const Raccourci& step : m_model.draftSteps())
            signature << step.id.toString() << step.label;
        // Marks where the steps end and the buttons begin. It is added even when both lists are
        // empty, so the signature has at least one entry.
        signature << QStringLiteral("|");
        const QList<Raccourci> buttons = m_model.buttons();
        for (const Raccourci& item : buttons)
            signature << item.id.toString() << item.label << item.keyLabel;
        if (signature == m_stepsSignature) return;
        m_stepsSignature = signature;

        clearLayout(m_steps);
        if (m_model.draftSteps().isEmpty())
            appendShown(m_steps,
                        EditorStyle::text(vl::tr("Aucune étape pour l'instant."), 12, Color::tbrMuted()));
        for (int i = 0; i < m_model.draftSteps().size(); ++i)
            appendShown(m_steps, stepRow(i, m_model.draftSteps()[i]));

        clearLayout(m_buttons);
        for (const Raccourci& item : buttons)
            appendShown(m_buttons, buttonRow(item));
    }

    // Makes the row of one step, whose handlers use its position. That is correct because moving
    // or removing a step changes the order of identifiers in the signature and the rows are then
    // made anew with fresh positions.
    QWidget* stepRow(int position, const Raccourci& step) {
        auto* row = new EditorStyle::Box(Color::tbrPanel(), 6);
        row->setObjectName(QStringLiteral("stepRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(8);
        // Positions count from 0 and the display from 1: the step at position 0 reads "1.".
        auto* number =
            EditorStyle::text(QStringLiteral("%1.").arg(position + 1), 12, Color::tbrBlue(), row, true);
        number->setFixedWidth(22);
        number->setAlignment(Qt::AlignCenter);
        layout->addWidget(number);
        auto* label = EditorStyle::text(step.label, 12, Color::tbrText(), row);
        label->setFont(PanelStyle::font(12, QFont::DemiBold));
        layout->addWidget(label);
        // A key step shows its combination and any other its menu path. Macros need no case here,
        // as the model does not offer them as steps.
        layout->addWidget(
            EditorStyle::text(step.kind == Raccourci::Kind::keys ? step.keyLabel : joinedPath(step.menuPath),
                              11, Color::tbrMuted(), row));
        layout->addStretch(1);
        auto* up = EditorStyle::symbolButton(QStringLiteral("chevron.up"), QString(), Color::tbrText(), row);
        QObject::connect(up, &QToolButton::clicked, this, [this, position] { m_model.stepUp(position); });
        layout->addWidget(up);
        auto* remove = EditorStyle::symbolButton(QStringLiteral("xmark"), QString(), Color::tbrText(), row);
        QObject::connect(remove, &QToolButton::clicked, this,
                         [this, position] { m_model.removeStep(position); });
        layout->addWidget(remove);
        return row;
    }

    // Makes the row of an existing button, clickable over its whole surface. A click appends a
    // copy with a new identifier, so the same button can appear several times in a sequence.
    QWidget* buttonRow(const Raccourci& item) {
        auto* row = new EditorStyle::Box(Color::tbrPanel(), 6);
        row->setObjectName(QStringLiteral("buttonRow"));
        row->setCursor(Qt::PointingHandCursor);
        // The item is captured whole, as the list it comes from ends with the update. Box calls a
        // copy of this handler, so the item also survives a rebuild of the row caused by
        // `addStep`.
        row->setOnClick([this, item] { m_model.addStep(item); });
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(symbolLabel(QStringLiteral("plus.circle"), 12, Color::tbrBlue(), row));
        layout->addWidget(EditorStyle::text(item.label, 12, Color::tbrText(), row));
        layout->addStretch(1);
        auto* tag =
            EditorStyle::text(item.kind == Raccourci::Kind::keys ? item.keyLabel : QStringLiteral("menu"), 10,
                              Color::tbrMuted(), row);
        tag->setFont(PanelStyle::monospaced(10));
        layout->addWidget(tag);
        return row;
    }

    // Borrowed from the view, which has it as a member. Members are destroyed before child
    // widgets, so this column may still exist after the model: nothing run from its destructor may
    // use it.
    EditorModel& m_model;
    QUuid m_id;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_keywords = nullptr;
    QLabel* m_haystack = nullptr;
    QVBoxLayout* m_items = nullptr;
    // The label field of each item row, by item identifier. The pointers are valid until the rows
    // are next cleared.
    QHash<QUuid, QLineEdit*> m_labels;
    // Starts as an empty list, which no computed signature equals, so the first update builds the
    // rows or the text saying there are none.
    QStringList m_itemsSignature;
    QLabel* m_addCaption = nullptr;
    QPushButton* m_segments[3] = {};
    QWidget* m_panes[3] = {};
    QLineEdit* m_search = nullptr;
    QLabel* m_menuStatus = nullptr;
    QVBoxLayout* m_results = nullptr;
    QList<ResultRow> m_resultRows;
    // A starting value of one entry, where a computed signature has at least three: the first
    // update cannot take the rows for already drawn.
    QStringList m_resultsSignature{QStringLiteral("\x01")};
    QLineEdit* m_keyName = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_addKeys = nullptr;
    QPushButton* m_chainKeys = nullptr;
    QLineEdit* m_draftName = nullptr;
    QVBoxLayout* m_steps = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_clearSteps = nullptr;
    QVBoxLayout* m_buttons = nullptr;
    // Differs from the lone "|" obtained without steps or buttons, so even then the first update
    // runs and writes that there is no step.
    QStringList m_stepsSignature{QStringLiteral("\x01")};
};

// ---- The frame ----

EditorView::EditorView(Store& store, Live& live, QWidget* parent)
    : QWidget(parent), m_store(store), m_live(live), m_model(store, live) {
    setObjectName(QStringLiteral("editorView"));
    setMinimumSize(920, 640);
    PanelStyle::darkAppearance(this);
    setAutoFillBackground(true);
    // Applies to the child widgets too, including those created later. Labels and symbol buttons
    // override it with a sheet of their own.
    setStyleSheet(EditorStyle::sheet());

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Header.
    auto* header = new EditorStyle::Box(Color::tbrPanel(), 0);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 16, 24, 16);
    headerRow->addWidget(new TarnlyLogo(26, header));
    headerRow->addStretch(1);
    headerRow->addWidget(EditorStyle::text(
        vl::tr("Le panneau apparaît seul quand Logic est au premier plan."), 12, Color::tbrMuted()));
    stack->addWidget(header);

    // Accessibility banner.
    m_banner = new EditorStyle::Box(PanelStyle::faded(Color::tbrAmber(), 0.15), 0);
    m_banner->setObjectName(QStringLiteral("axBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(24, 10, 24, 10);
    bannerRow->addWidget(
        symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 14, Color::tbrAmber(), m_banner));
    auto* bannerText =
        EditorStyle::text(vl::tr("Autorisez VelmorTarnly dans Réglages Système ▸ Confidentialité et "
                                 "sécurité ▸ Accessibilité, sinon il ne peut pas piloter Logic."),
                          12, Color::tbrText(), m_banner, false, true);
    bannerRow->addWidget(bannerText, 1);
    auto* settings = EditorStyle::button(vl::tr("Ouvrir les réglages"), m_banner);
    connect(settings, &QPushButton::clicked, this, [] {
        const QUrl url(accessibilitySettings);
        if (url.isValid()) Workspace::current().openURL(url);
    });
    bannerRow->addWidget(settings);
    stack->addWidget(m_banner);

    // Contexts column, line, detail.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto* zones = new QWidget;
    zones->setFixedWidth(230);
    auto* zonesLayout = new QVBoxLayout(zones);
    zonesLayout->setContentsMargins(14, 14, 14, 14);
    zonesLayout->setSpacing(8);
    zonesLayout->addWidget(EditorStyle::caption(vl::tr("CONTEXTES")));
    auto* zonesScroll = new QScrollArea;
    zonesScroll->setWidgetResizable(true);
    zonesScroll->setFrameShape(QFrame::NoFrame);
    auto* zonesContent = new QWidget;
    auto* zonesContentLayout = new QVBoxLayout(zonesContent);
    zonesContentLayout->setContentsMargins(0, 0, 0, 0);
    zonesContentLayout->setSpacing(4);
    // The rows have a layout of their own inside the column, so clearing them leaves the stretch
    // that pushes them to the top in place.
    m_zoneRows = new QVBoxLayout;
    m_zoneRows->setSpacing(4);
    zonesContentLayout->addLayout(m_zoneRows);
    zonesContentLayout->addStretch(1);
    zonesScroll->setWidget(zonesContent);
    zonesLayout->addWidget(zonesScroll, 1);
    auto* zoneButtons = new QHBoxLayout;
    auto* add = EditorStyle::button(vl::tr("Nouveau contexte"));
    add->setObjectName(QStringLiteral("newContext"));
    connect(add, &QPushButton::clicked, this, [this] { m_model.newContext(); });
    zoneButtons->addWidget(add);
    zoneButtons->addStretch(1);
    m_deleteButton = EditorStyle::button(QString());
    m_deleteButton->setObjectName(QStringLiteral("deleteContext"));
    m_deleteButton->setIcon(PanelStyle::symbolIcon(QStringLiteral("trash"), 12, Color::tbrText()));
    m_deleteButton->setToolTip(vl::tr("Supprimer ce contexte et ses raccourcis"));
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { m_model.deleteContext(); });
    zoneButtons->addWidget(m_deleteButton);
    zonesLayout->addLayout(zoneButtons);
    middle->addWidget(zones);

    auto* line = new EditorStyle::Box(Color::tbrLine(), 0);
    line->setFixedWidth(1);
    middle->addWidget(line);

    // Holds the placeholder from the start; `refresh` adds at most one Detail beside it and
    // chooses which of the two is on top.
    m_right = new QStackedWidget;
    m_placeholder = EditorStyle::text(vl::tr("Choisissez un contexte à gauche."), 13, Color::tbrMuted());
    m_placeholder->setObjectName(QStringLiteral("placeholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_right->addWidget(m_placeholder);
    middle->addWidget(m_right, 1);
    stack->addLayout(middle, 1);

    // Footer.
    auto* footer = new EditorStyle::Box(Color::tbrPanel(), 0);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 10, 24, 10);
    footerRow->addWidget(EditorStyle::text(vl::tr("VelmorTarnly · %@ · %@", appVersion(), dayText(appDate())),
                                           11, Color::tbrMuted()));
    footerRow->addStretch(1);
    footerRow->addWidget(
        EditorStyle::text(vl::tr("Chaque modification est enregistrée aussitôt."), 11, Color::tbrMuted()));
    stack->addWidget(footer);

    // Store, live state and model lead to the same full pass, so no handler has to know which part
    // of the view a change touches. What has not changed is filtered out further down, by
    // signatures and comparisons.
    connect(&m_store, &Store::contextsChanged, this, &EditorView::refresh);
    connect(&m_live, &Live::changed, this, &EditorView::refresh);
    connect(&m_model, &EditorModel::changed, this, &EditorView::refresh);
    // First drawing, needed because no signal has been received yet. `opening` runs later, when
    // the view is shown.
    refresh();
}

EditorView::~EditorView() = default;

void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model.opening();
}

void EditorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A recording left pending would swallow the next key pressed anywhere in the program.
    m_model.stopRecording();
}

// Draws the contexts column in one of two ways: with the same contexts in the same order, the
// existing rows are corrected in place; otherwise they are cleared and made again.
void EditorView::rebuildZones() {
    const auto& contexts = m_store.contexts();
    const auto detected = m_live.detected();
    // Compares identifiers in order. The sizes are compared first and `same` is tested before each
    // index, so neither list is read past its end.
    bool same = m_zones.size() == contexts.size();
    for (qsizetype i = 0; same && i < contexts.size(); ++i)
        same = m_zones[i].id == contexts[i].id;
    // Selecting a context comes through here, so the row being clicked stays alive. The same holds
    // for a name typed in the detail column: its row changes text without being replaced.
    if (same) {
        for (qsizetype i = 0; i < contexts.size(); ++i) {
            const Contexte& context = contexts[i];
            ZoneRow& zone = m_zones[i];
            const auto rowText = EditorModel::rowText(context, detected);
            // The cast is sound because rows are put into `m_zones` by the code below, which makes
            // each one a Box.
            static_cast<EditorStyle::Box*>(zone.row)->setFill(
                m_model.selected() == context.id ? Color::tbrSelect() : Color::tbrPanel());
            if (zone.title->text() != rowText.title) zone.title->setText(rowText.title);
            if (zone.subtitle->text() != rowText.subtitle) zone.subtitle->setText(rowText.subtitle);
            // The colour is remembered as a flag, as setting a style sheet makes Qt style the
            // widget again; it is set only when the flag turns.
            if (zone.green != rowText.green) {
                zone.green = rowText.green;
                zone.subtitle->setStyleSheet(
                    QStringLiteral("color: %1; background: transparent;")
                        .arg((rowText.green ? Color::tbrGreen() : Color::tbrMuted()).name(QColor::HexArgb)));
            }
            const QString count = vl::tr("%lld", qint64(context.items.size()));
            if (zone.count->text() != count) zone.count->setText(count);
        }
        return;
    }
    clearLayout(m_zoneRows);
    // These entries point into the rows just cleared and must not outlive them.
    m_zones.clear();
    for (const Contexte& context : contexts) {
        const bool selected = m_model.selected() == context.id;
        auto* row = new EditorStyle::Box(selected ? Color::tbrSelect() : Color::tbrPanel(), 8);
        row->setObjectName(QStringLiteral("zoneRow"));
        // Copied for the handler, since `context` refers to the store's list, which may change
        // while the row exists.
        const QUuid id = context.id;
        row->setOnClick([this, id] { m_model.setSelected(id); });
        row->setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 7, 10, 7);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        const auto rowText = EditorModel::rowText(context, detected);
        auto* title = EditorStyle::text(rowText.title, 13, Color::tbrText(), row);
        title->setFont(PanelStyle::font(13, QFont::DemiBold));
        texts->addWidget(title);
        auto* subtitle = EditorStyle::text(rowText.subtitle, 10,
                                           rowText.green ? Color::tbrGreen() : Color::tbrMuted(), row);
        texts->addWidget(subtitle);
        layout->addLayout(texts);
        layout->addStretch(1);
        auto* count =
            EditorStyle::text(vl::tr("%lld", qint64(context.items.size())), 12, Color::tbrMuted(), row, true);
        layout->addWidget(count);
        appendShown(m_zoneRows, row);
        // Records the colour the subtitle was just given, so the next pass in place compares with
        // what is on screen.
        m_zones.append({id, row, title, subtitle, count, rowText.green});
    }
}

// Redraws the whole view from the current state. It takes no argument and may be called at any
// time, even when nothing has changed.
void EditorView::refresh() {
    // A change made while drawing (a field's own edit echoing back) is drawn by the pass under way.
    if (m_refreshing) return;
    // From here on the end of the function has to be reached: a return before the flag is cleared
    // would make later calls leave at once and freeze the view.
    m_refreshing = true;
    // The permission is read at each pass and not watched, so the banner follows a change at the
    // next refresh.
    m_banner->setVisible(!ax::isProcessTrusted(false));
    rebuildZones();
    m_deleteButton->setEnabled(m_model.canDelete());

    // A copy of the context, which stays valid for the whole pass even if the store's list
    // changes.
    const auto shown = m_model.shownContext();
    if (!shown) {
        // The column stays behind the placeholder, for its context may come back.
        m_right->setCurrentWidget(m_placeholder);
    } else {
        // The column belongs to one context, so choosing another replaces it. Coming back to the
        // same one after the placeholder keeps the widget, with its scroll position.
        if (m_detail && m_detail->id() != shown->id) {
            m_right->removeWidget(m_detail);
            // `removeWidget` takes the column out of the stack without deleting it or changing its
            // parent, so it is hidden as well.
            m_detail->hide();
            // Deferred, because this refresh may have been started by a signal from one of the
            // column's own widgets, which must survive until its handler has returned.
            m_detail->deleteLater();
            m_detail = nullptr;
        }
        if (!m_detail) {
            m_detail = new Detail(m_model, shown->id, m_right);
            m_right->addWidget(m_detail);
        }
        QList<Contexte> others;
        for (const Contexte& context : m_store.contexts())
            if (context.id != shown->id) others.append(context);
        // Filled before being put on top, so a new column is not shown with empty fields.
        m_detail->update(*shown, others, m_live.haystack());
        m_right->setCurrentWidget(m_detail);
    }
    m_refreshing = false;
}

} // namespace vl

#include "moc_EditorView.cpp"
