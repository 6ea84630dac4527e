#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace vl::ViewParts {

// The small pieces the rename and optimisation windows share.

// A label in the given pixel size, weight and colour; wrapping when asked, else on one line.
QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap = false);
// A symbol of the symbols layer in one colour.
QLabel* symbole(const QString& name, double size, const QColor& colour);
// "Velmor" "Tarnly" ·  and the window's own title, 18 px.
QHBoxLayout* ligneTitre(QLabel*& titre);
// A box on a rounded rectangle of radius 8 filled with the theme's panel colour.
QFrame* encadre();
// The search field: a placeholder, a rounded border, a fixed width.
QLineEdit* recherche(int largeur);
// The filter pop-up, its label hidden, a fixed width.
QComboBox* filtre(int largeur);
// A table on the panel colour, without row selection, its own background hidden.
QTableWidget* tableau(int colonnes);
// The secondary text colour of the dark theme.
QColor secondaire();
// Sets the window background and the default text colour of a view.
void fondSombre(QWidget* vue);

} // namespace vl::ViewParts
