#include "ViewParts.h"

#include "logic/DarkBackground.h"
#include "logic/Texts.h"
#include "logic/Theme.h"

#include "symbols/Symbols.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace vl::ViewParts {

QColor secondaire() {
    return QColor(152, 152, 157);
}

QLabel* texte(const QString& text, double size, int weight, const QColor& colour, bool wrap) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(qRound(size));
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    if (!wrap) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel* symbole(const QString& name, double size, const QColor& colour) {
    auto* label = new QLabel(Symbols::glyph(name));
    label->setFont(Symbols::font(size));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

QHBoxLayout* ligneTitre(QLabel*& titre) {
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(0);
    ligne->addWidget(texte(vl::tr("Velmor"), 18, QFont::Bold, Color::tbrText()));
    ligne->addWidget(texte(vl::tr("Tarnly"), 18, QFont::Bold, Color::tbrBlue()));
    titre = texte({}, 18, QFont::DemiBold, Color::tbrMuted());
    titre->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ligne->addWidget(titre);
    ligne->addStretch();
    for (int i = 0; i < 2; ++i)
        ligne->itemAt(i)->widget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return ligne;
}

QFrame* encadre() {
    auto* cadre = new QFrame;
    cadre->setObjectName(QStringLiteral("encadre"));
    cadre->setStyleSheet(QStringLiteral("QFrame#encadre { background: %1; border-radius: 8px; }")
                             .arg(Color::tbrPanel().name()));
    return cadre;
}

QLineEdit* recherche(int largeur) {
    auto* champ = new QLineEdit;
    champ->setPlaceholderText(vl::tr("Search"));
    // Its width, narrower when long texts need the room.
    champ->setMaximumWidth(largeur);
    champ->setMinimumWidth(largeur * 2 / 3);
    champ->setClearButtonEnabled(true);
    champ->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 5px; padding: 3px 6px; }")
            .arg(Color::tbrButton().name(), Color::tbrText().name(), Color::tbrLine().name()));
    return champ;
}

QComboBox* filtre(int largeur) {
    auto* menu = new QComboBox;
    menu->setMaximumWidth(largeur);
    menu->setMinimumWidth(largeur * 2 / 3);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(
        40); // asks for the full width; the minimum width decides when room is short
    menu->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; color: %2; border-radius: 5px; padding: 3px 8px; }"
                       "QComboBox QAbstractItemView { background: %1; color: %2; }")
            .arg(Color::tbrButton().name(), Color::tbrText().name()));
    return menu;
}

QTableWidget* tableau(int colonnes) {
    auto* t = new QTableWidget(0, colonnes);
    t->setSelectionMode(QAbstractItemView::NoSelection);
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

void fondSombre(QWidget* vue) {
    darkBackground(vue);
}

} // namespace vl::ViewParts
