/*
 * Makes the labels, fields, tables and rows from which a window's view is assembled, styled as
 * they are created. Widgets are made without a parent and belong to the one whose layout or table
 * later takes them. For a list, newRows empties the table when its lines change, the caller fills
 * the rows with tickCell and the other cell makers, and showTick then brings the boxes up to date.
 * A user's tick travels the other way, from the box to the model through the event queue.
 */
#include "ViewParts.h"

#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/BoutonTarnly.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include "symbols/Symbols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vl::ViewParts {

QColor secondaire() {
    return QColor(152, 152, 157);
}

// The size is rounded to whole pixels, so 12.5 becomes 13. A label made without wrapping has no
// say in the width of its row; callers that need its natural width set the Preferred policy
// afterwards, as titleLine and bottomRow do.
QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(qRound(size));
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    roomForAccents(label);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    // Keeps a name that contains markup, such as "<b>Mix</b>", from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    // Ignored drops the text's width from the layout's reckoning, so a long name is cut short
    // rather than widening the window.
    if (!wrap) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The symbol is drawn as a character of the symbols font, so it takes its colour from the palette
// like ordinary text.
QLabel* symbole(const QString& name, double size, const QColor& colour) {
    auto* label = new QLabel(Symbols::glyph(name));
    label->setFont(Symbols::font(size));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

// Hands the title label back empty through `titre`, for the caller to fill.
QHBoxLayout* titleLine(QLabel*& titre) {
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(0);
    ligne->addWidget(texte(vl::tr("Velmor"), 18, QFont::Bold, Color::tbrText()));
    ligne->addWidget(texte(vl::tr("Tarnly"), 18, QFont::Bold, Color::tbrBlue()));
    titre = texte({}, 18, QFont::DemiBold, Color::tbrMuted());
    titre->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ligne->addWidget(titre);
    ligne->addStretch();
    // Items 0 and 1 are the two words added first. Fixed holds them at full width while the title
    // beside them can shrink. A widget inserted before them would shift these indexes.
    for (int i = 0; i < 2; ++i)
        ligne->itemAt(i)->widget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return ligne;
}

QFrame* encadre() {
    auto* cadre = new QFrame;
    // The style names this object because a QLabel is also a QFrame: a plain QFrame rule would
    // paint the labels inside the box as well.
    cadre->setObjectName(QStringLiteral("encadre"));
    cadre->setStyleSheet(QStringLiteral("QFrame#encadre { background: %1; border-radius: 8px; }")
                             .arg(Color::tbrPanel().name()));
    return cadre;
}

QLineEdit* recherche(int columnWidth) {
    auto* champ = new QLineEdit;
    champ->setPlaceholderText(vl::tr("Search"));
    // Its width, narrower when long texts need the room.
    champ->setMaximumWidth(columnWidth);
    // Whole-number arithmetic: a column of 200 lets the field shrink to 133.
    champ->setMinimumWidth(columnWidth * 2 / 3);
    champ->setClearButtonEnabled(true);
    champ->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 5px; padding: 3px 6px; }")
            .arg(Color::tbrButton().name(), Color::tbrText().name(), Color::tbrLine().name()));
    return champ;
}

QComboBox* filtre(int columnWidth) {
    auto* menu = new QComboBox;
    menu->setMaximumWidth(columnWidth);
    menu->setMinimumWidth(columnWidth * 2 / 3);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(
        40); // asks for the full width; the minimum width decides when room is short
    menu->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; color: %2; border-radius: 5px; padding: 3px 8px; }"
                       "QComboBox QAbstractItemView { background: %1; color: %2; }")
            .arg(Color::tbrButton().name(), Color::tbrText().name()));
    return menu;
}

// Measures the items by switching the menu to its content-based policy for one size hint, then
// puts the former settings back. With limits of 133 and 200, a need of 150 gives 150 and 200, and
// a need of 240 gives 240 and 240. The limits grow but do not shrink, so shorter items put in
// later leave the menu as wide as before.
void fitFilterItems(QComboBox* menu) {
    const auto policy = menu->sizeAdjustPolicy();
    const int length = menu->minimumContentsLength();
    // Without this the 40 characters asked for in filtre would count in the hint and hide what the
    // items need.
    menu->setMinimumContentsLength(0);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int needed = menu->sizeHint().width();
    menu->setSizeAdjustPolicy(policy);
    menu->setMinimumContentsLength(length);
    menu->setMinimumWidth(std::max(menu->minimumWidth(), needed));
    menu->setMaximumWidth(std::max(menu->maximumWidth(), needed));
}

QTableWidget* makeTable(int colonnes) {
    auto* t = new QTableWidget(0, colonnes);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    // The table opens no editor of its own, so a cell that can be edited needs a widget placed in
    // it.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setMinimumHeight(360);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideRight);
    QFont f = t->font();
    f.setPixelSize(13);
    t->setFont(f);
    t->setStyleSheet(
        QStringLiteral("QTableWidget { background: %1; color: %2; border: none; border-radius: 8px; }"
                       "QHeaderView::section { background: %1; color: %3; border: none;"
                       " border-bottom: 1px solid %4; padding: 4px; }"
                       "QTableCornerButton::section { background: %1; border: none; }")
            .arg(Color::tbrPanel().name(), Color::tbrText().name(), Color::tbrMuted().name(),
                 Color::tbrLine().name()));
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

void darkenBackground(QWidget* vue) {
    darkBackground(vue);
}

QVBoxLayout* windowColumn(QWidget* view) {
    darkenBackground(view);
    view->setMinimumSize(900, 620);
    auto* column = new QVBoxLayout(view);
    column->setSpacing(12);
    column->setContentsMargins(18, 18, 18, 18);
    return column;
}

ProjectRow projectRow(const QString& symbol, const QColor& symbolColour, QLabel* summary,
                      std::function<void()> takeOpen, std::function<void()> choose) {
    ProjectRow out;
    out.row = new QHBoxLayout;
    out.row->setSpacing(10);
    out.row->addWidget(symbole(symbol, 13, symbolColour));
    out.name = texte({}, 15, QFont::DemiBold, Color::tbrText());
    if (summary) {
        // texte leaves the name with an ignored width. Preferred gives it its natural width here,
        // because the stretch goes to the summary.
        out.name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        out.row->addWidget(out.name);
        out.row->addWidget(summary, 1);
    } else {
        out.row->addWidget(out.name, 1);
    }
    out.openInLogic = new BoutonTarnly(vl::tr("Project open in Logic"));
    out.choose = new BoutonTarnly(vl::tr("Choose…"));
    // The button is also the context of the connection, so the callback lives as long as the
    // button does.
    QObject::connect(out.openInLogic, &QPushButton::clicked, out.openInLogic, std::move(takeOpen));
    QObject::connect(out.choose, &QPushButton::clicked, out.choose, std::move(choose));
    out.row->addWidget(out.openInLogic);
    out.row->addWidget(out.choose);
    return out;
}

// `run` is reached through the button's click, whether it comes from the mouse or the keyboard, so
// both paths obey the button's enabled state.
BottomRow bottomRow(QWidget* view, bool wrapMessage, const QColor& countsColour, std::function<void()> run) {
    BottomRow out;
    out.row = new QHBoxLayout;
    out.message = texte({}, 12, QFont::DemiBold, Color::tbrText(), wrapMessage);
    out.row->addWidget(out.message, 1);
    out.counts = texte({}, 12, QFont::Normal, countsColour);
    out.counts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    out.row->addWidget(out.counts);
    out.main = new BoutonTarnly({}, true);
    QObject::connect(out.main, &QPushButton::clicked, out.main, std::move(run));
    out.row->addWidget(out.main);
    // The shortcuts outlive this call, so they capture the button's pointer and not the local
    // `out`.
    BoutonTarnly* main = out.main;
    // Return and the keypad's Enter are different keys in Qt and need a shortcut each.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter})
        QObject::connect(new QShortcut(QKeySequence(key), view), &QShortcut::activated, main, [main] {
            if (main->isEnabled()) main->click();
        });
    return out;
}

QString countsText(qsizetype shown, qsizetype ticked) {
    return vl::tr("%ld shown · %ld ticked", qint64(shown), qint64(ticked));
}

void tickAndNumberColumns(QTableWidget* table, int tickColumn, int numberColumn) {
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(tickColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(numberColumn, QHeaderView::Fixed);
    // Comes before the widths because the header raises a section narrower than its minimum to
    // that minimum, which could otherwise make the tick column wider than 28.
    header->setMinimumSectionSize(28);
    table->setColumnWidth(tickColumn, 28);
    table->setColumnWidth(numberColumn, 44);
    header->setStretchLastSection(true);
}

// The box sits inside a plain widget so that the layout can centre it; showTick relies on this
// nesting to find it again.
QWidget* tickCell(QObject* model, std::function<void(bool)> tick) {
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox;
    // Dark before the table's style sheet fixes its palette.
    box->setPalette(darkPalette(box->palette()));
    layout->addWidget(box, 0, Qt::AlignCenter);
    // The queued call carries its own copy of `tick`, since the box and the function it holds may
    // be gone when the call runs. With `model` as context, a call still waiting is dropped if the
    // model is destroyed.
    QObject::connect(box, &QCheckBox::toggled, model, [model, tick = std::move(tick)](bool ticked) {
        QMetaObject::invokeMethod(
            model, [tick, ticked] { tick(ticked); }, Qt::QueuedConnection);
    });
    return cell;
}

QTableWidgetItem* numberCell(qint64 id) {
    auto* item = new QTableWidgetItem(QString::number(id));
    item->setForeground(secondaire());
    return item;
}

QTableWidgetItem* secondaryCell() {
    auto* item = new QTableWidgetItem;
    item->setForeground(secondaire());
    return item;
}

// Order counts: {1, 2} against {2, 1} rebuilds the table. When this returns true the rows have no
// items or widgets yet, so the caller must fill them before calling showTick.
bool newRows(QTableWidget* table, std::vector<qint64> ids, std::vector<qint64>& shown) {
    if (ids == shown) return false;
    shown = std::move(ids);
    // Going through zero removes the old cells. Going straight from three rows to two would leave
    // the first two rows with the widgets of the former lines.
    table->setRowCount(0);
    table->setRowCount(int(shown.size()));
    return true;
}

// The cell must already hold a widget made by tickCell, because the box is looked up inside it
// without a null check.
void showTick(QTableWidget* table, int row, int column, bool ticked) {
    auto* box = table->cellWidget(row, column)->findChild<QCheckBox*>();
    // Blocks toggled while the state is set, so a refresh from the model is not sent back to it as
    // a user's change.
    const QSignalBlocker quiet(box);
    box->setChecked(ticked);
}

} // namespace vl::ViewParts
