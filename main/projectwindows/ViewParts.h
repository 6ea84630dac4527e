#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class QWidget;

namespace vl {
class BoutonTarnly;
}

namespace vl::ViewParts {

// The small pieces the rename and optimisation windows share.

// A label in the given pixel size, weight and colour; wrapping when asked, else on one line.
QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap = false);
// A symbol of the symbols layer in one colour.
QLabel* symbole(const QString& name, double size, const QColor& colour);
// "Velmor" "Tarnly" ·  and the window's own title, 18 px.
QHBoxLayout* titleLine(QLabel*& titre);
// A box on a rounded rectangle of radius 8 filled with the theme's panel colour.
QFrame* encadre();
// The search field: a placeholder, a rounded border, a fixed width.
QLineEdit* recherche(int columnWidth);
// The filter pop-up, its label hidden, a fixed width.
QComboBox* filtre(int columnWidth);
// Once its items are in: the filter pop-up is never narrower than its widest item needs, so the
// choice shown is whole in every language.
void fitFilterItems(QComboBox* menu);
// A table on the panel colour, without row selection, its own background hidden.
QTableWidget* makeTable(int colonnes);
// The two first columns of both windows' tables: the tick box and the track's number.
enum FirstColumn { cCoche, cNumero, nFirstColumns };
// The secondary text colour of the dark theme.
QColor secondaire();
// Sets the window background and the default text colour of a view.
void darkenBackground(QWidget* vue);

// The column of a window's view: the dark background, at least 900 by 620, 18 around and 12
// between its rows.
QVBoxLayout* windowColumn(QWidget* view);

// The project row: the symbol, the project's name (with `summary` beside it, which then takes the
// room, when given), and the buttons that take the project open in Logic or choose one.
struct ProjectRow {
    QHBoxLayout* row;
    QLabel* name;
    BoutonTarnly* openInLogic;
    BoutonTarnly* choose;
};
ProjectRow projectRow(const QString& symbol, const QColor& symbolColour, QLabel* summary,
                      std::function<void()> takeOpen, std::function<void()> choose);

// The bottom row: the status line, the counts and the main button, which Return and Enter press
// while it is enabled.
struct BottomRow {
    QHBoxLayout* row;
    QLabel* message;
    QLabel* counts;
    BoutonTarnly* main;
};
BottomRow bottomRow(QWidget* view, bool wrapMessage, const QColor& countsColour, std::function<void()> run);
// The counts' text.
QString countsText(qsizetype shown, qsizetype ticked);

// The tick and number columns of a list, fixed at 28 and 44 points, its last column stretched.
void tickAndNumberColumns(QTableWidget* table, int tickColumn, int numberColumn);
// A tick box centred in its cell. Its changes reach `tick` queued on `model`, since a change may
// rebuild the table and delete the box.
QWidget* tickCell(QObject* model, std::function<void(bool)> tick);
// The number cell of a line, in the secondary colour.
QTableWidgetItem* numberCell(qint64 id);
// An empty cell for a secondary text.
QTableWidgetItem* secondaryCell();
// When the list is to show other lines than it shows (`ids`, in order, against `shown`): takes them
// into `shown`, gives the table that many empty rows and returns true, for the caller to build them.
// The same lines are left in place, so an edit in progress keeps its field.
bool newRows(QTableWidget* table, std::vector<qint64> ids, std::vector<qint64>& shown);
template <typename Lines> bool newRows(QTableWidget* table, const Lines& lines, std::vector<qint64>& shown) {
    std::vector<qint64> ids;
    for (const auto& line : lines)
        ids.push_back(line.id);
    return newRows(table, std::move(ids), shown);
}
// Shows a tick cell's state without telling the model.
void showTick(QTableWidget* table, int row, int column, bool ticked);

} // namespace vl::ViewParts
