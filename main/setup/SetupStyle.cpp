/*
 * Gives the set-up screens their common look: fonts, a dimmed text colour, wrapping labels and two
 * painted widgets. StatusIcon and Carte keep what their constructors receive and read it again at
 * each paint. Neither has a setter, so showing another state or colour takes a new widget.
 */
#include "SetupStyle.h"
#include "widgets/AccentRoom.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace vl::setup {

QFont police(double points, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// Derived from the widget's own palette at 60% opacity, so it suits light and dark themes; the
// result is a snapshot that does not follow a later theme change.
QColor secondaire(const QWidget& widget) {
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(0.6f);
    return colour;
}

QLabel* texte(const QString& contenu, const QFont& font, QWidget* parent, const QColor& couleur) {
    auto* label = new QLabel(contenu, parent);
    label->setFont(font);
    roomForAccents(label);
    label->setWordWrap(true);
    // Shows characters such as "<" or "&" literally instead of letting QLabel detect rich text.
    label->setTextFormat(Qt::PlainText);
    // The default QColor is invalid, which leaves the label on its inherited palette.
    if (couleur.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, couleur);
        label->setPalette(palette);
    }
    return label;
}

StatusIcon::StatusIcon(EtatVerif etat, int taille, QWidget* parent)
    : QWidget(parent), m_etat(etat), m_taille(taille) {
    setFixedSize(taille, taille);
}

// Paints in two passes: the coloured shape for the state, then a white sign over it.
void StatusIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps smoothed edges inside the widget: a size of 18 leaves a square of
    // 16.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath forme;
    QColor couleur;
    switch (m_etat) {
    case EtatVerif::ok:
        couleur = QColor(52, 199, 89);
        forme.addEllipse(r);
        break;
    case EtatVerif::conseil:
        couleur = QColor(255, 149, 0);
        forme.moveTo(r.center().x(), r.top());
        forme.lineTo(r.right(), r.bottom());
        forme.lineTo(r.left(), r.bottom());
        forme.closeSubpath();
        break;
    case EtatVerif::bloque: {
        couleur = QColor(255, 59, 48);
        const QPointF c = r.center();
        // Dividing by cos(π/8) turns the distance to a flat side into the distance to a corner.
        // For a width of 16, that is 8 / 0.924 = 8.66; the 0.92 factor below then puts the sides
        // 7.36 from the centre.
        const double rayon = r.width() / 2.0 / std::cos(std::numbers::pi / 8);
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5° lays flat sides at the top, bottom, left and right.
            const double a = std::numbers::pi / 8 + i * std::numbers::pi / 4;
            const QPointF point(c.x() + std::cos(a) * rayon * 0.92, c.y() + std::sin(a) * rayon * 0.92);
            if (i == 0)
                forme.moveTo(point);
            else
                forme.lineTo(point);
        }
        forme.closeSubpath();
        break;
    }
    }
    p.fillPath(forme, couleur);
    // The stroke is a ninth of the size but at least 1.5: 18 gives 2, while 9 gives 1.5. The round
    // cap is also what makes the single point of the exclamation mark a dot.
    QPen trait(Qt::white, std::max(1.5, m_taille / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trait);
    const double w = r.width();
    const QPointF o = r.topLeft();
    switch (m_etat) {
    case EtatVerif::ok:
        p.drawPolyline(QPolygonF{o + QPointF(w * 0.28, w * 0.52), o + QPointF(w * 0.44, w * 0.68),
                                 o + QPointF(w * 0.72, w * 0.34)});
        break;
    case EtatVerif::conseil:
        p.drawLine(o + QPointF(w * 0.5, w * 0.38), o + QPointF(w * 0.5, w * 0.66));
        p.drawPoint(o + QPointF(w * 0.5, w * 0.82));
        break;
    case EtatVerif::bloque:
        p.drawLine(o + QPointF(w * 0.34, w * 0.34), o + QPointF(w * 0.66, w * 0.66));
        p.drawLine(o + QPointF(w * 0.66, w * 0.34), o + QPointF(w * 0.34, w * 0.66));
        break;
    }
}

Carte::Carte(QColor fond, double rayon, QWidget* parent) : QWidget(parent), m_fond(fond), m_rayon(rayon) {}

void Carte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_rayon, m_rayon);
    p.fillPath(path, m_fond);
}

} // namespace vl::setup
