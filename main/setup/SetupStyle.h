#pragma once

#include "Verifications.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;

namespace vl::setup {

// The system font at `points`, with `weight`.
QFont police(double points, QFont::Weight weight = QFont::Normal);
// The secondary text colour of the current palette.
QColor secondaire(const QWidget& widget);
// A plain text that wraps, in `font`, in `couleur` when given.
QLabel* texte(const QString& contenu, const QFont& font, QWidget* parent, const QColor& couleur = {});

// The state mark of a set-up row: a green check, an orange triangle or a red octagon.
class StatusIcon final : public QWidget {
public:
    StatusIcon(EtatVerif etat, int taille, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_taille, m_taille}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EtatVerif m_etat;
    int m_taille;
};

// A filled rounded rectangle behind a widget's content.
class Carte final : public QWidget {
public:
    Carte(QColor fond, double rayon, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fond;
    double m_rayon;
};

} // namespace vl::setup
