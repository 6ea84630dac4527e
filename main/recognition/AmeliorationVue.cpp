/*
 * Builds the improvement-data window over its model and looks after the single dialog that holds
 * it. The constructor lays out the fixed parts once and `actualiser` fills in what depends on the
 * model, while clicks go straight to the model. The free functions at the end keep one dialog from
 * opening to opening. Two callbacks placed on the model tie them together: one hides the dialog
 * after a successful send, the other destroys it when the model ends, since the view holds a
 * reference to that model.
 */
#include "AmeliorationVue.h"

#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/AccentRoom.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vl {

namespace {

constexpr int kWidth = 620;
constexpr int kHeight = 560;
// The system's orange in the dark appearance.
const QColor kOrange(255, 159, 10);

// In `color`, whatever the style sheets around take from the application's palette.
void colorier(QWidget* widget, const QColor& color) {
    // Starting from the widget's own palette keeps its other roles. Each colour is set for the
    // disabled state too, so disabling a row does not change its text colour in the palette.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

QLabel* texte(const QString& text, double points, QFont::Weight weight, const QColor& color,
              QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this, QLabel would guess the format and could read a text with tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(PanelStyle::font(points, weight));
    roomForAccents(label);
    colorier(label, color);
    return label;
}

// Alpha is dropped, so a translucent colour comes out opaque in the style sheets.
QString rgb(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

struct Choice {
    const char* value;
    const char* texte;
};
// `value` is what the setting stores and what the buttons are looked up by; `texte` stays in
// English here and is translated when the button is made.
constexpr Choice kFrequences[] = {{"jamais", "Never"}, {"semaine", "Every week"}, {"mois", "Every month"}};

} // namespace

AmeliorationVue::AmeliorationVue(AmeliorationEtat& etat, QWidget* parent) : QWidget(parent), m_etat(etat) {
    PanelStyle::darkAppearance(this);
    setAutoFillBackground(true);
    setFixedSize(kWidth, kHeight);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(20, 20, 20, 20);
    pile->setSpacing(14);

    m_titre = texte({}, 17, QFont::DemiBold, Color::tbrText(), this);
    pile->addWidget(m_titre);
    QLabel* explication = texte(
        vl::tr(
            "Tick what you agree to send. VelmorTarnly prepares an e-mail with a .zip attachment: you see "
            "it before sending, nothing leaves without you. No user name or path from your Mac is included."),
        12, QFont::Normal, Color::tbrMuted(), this);
    explication->setWordWrap(true);
    pile->addWidget(explication);

    auto* cadre = new QFrame(this);
    // The name lets the style sheet aim at this frame alone, so the rows inside do not take its
    // background.
    cadre->setObjectName(QStringLiteral("sortes"));
    cadre->setStyleSheet(
        QStringLiteral("QFrame#sortes { background: rgba(255, 255, 255, 13); border-radius: 8px; }"));
    m_liste = new QVBoxLayout(cadre);
    m_liste->setContentsMargins(12, 12, 12, 12);
    m_liste->setSpacing(10);
    pile->addWidget(cadre);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(texte(vl::tr("Remind me:"), 12, QFont::Normal, Color::tbrText(), this));
    auto* segments = new QWidget(this);
    segments->setObjectName(QStringLiteral("frequence"));
    segments->setFixedWidth(300);
    segments->setStyleSheet(
        QStringLiteral("QWidget#frequence { background: rgba(255, 255, 255, 20); border-radius: 6px; }"
                       "QToolButton { border: none; border-radius: 5px; padding: 3px 0; color: %1; }"
                       "QToolButton:checked { background: rgba(255, 255, 255, 60); }")
            .arg(rgb(Color::tbrText())));
    auto* boutons = new QHBoxLayout(segments);
    boutons->setContentsMargins(2, 2, 2, 2);
    boutons->setSpacing(2);
    // The group is exclusive by default: checking one button unchecks the others, and a click on
    // the checked one leaves it checked.
    auto* groupe = new QButtonGroup(segments);
    for (const Choice& c : kFrequences) {
        auto* b = new QToolButton(segments);
        b->setText(vl::tr(c.texte));
        b->setFont(PanelStyle::font(12));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        b->setProperty("valeur", QString::fromLatin1(c.value));
        groupe->addButton(b);
        boutons->addWidget(b);
        m_frequences.append(b);
        // `clicked` comes from the user and not from setChecked(), so `actualiser` can set the
        // buttons without writing the setting again.
        connect(b, &QToolButton::clicked, this,
                [this, value = QString::fromLatin1(c.value)] { m_etat.setFrequence(value); });
    }
    row->addWidget(segments);
    row->addStretch(1);
    pile->addLayout(row);

    m_message = texte({}, 12, QFont::Normal, kOrange, this);
    m_message->setWordWrap(true);
    pile->addWidget(m_message);
    pile->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const QString bouton =
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 5px; "
                       "padding: 4px 14px; }"
                       "QPushButton:pressed { background: %3; }");
    auto* plusTard = new QPushButton(vl::tr("Later"), this);
    // In a dialog a push button is auto-default and would take the Return key while it has the
    // focus; this leaves Return to the default button.
    plusTard->setAutoDefault(false);
    plusTard->setStyleSheet(
        bouton.arg(rgb(Color::tbrButton()), rgb(Color::tbrText()), rgb(Color::tbrSelect())));
    connect(plusTard, &QPushButton::clicked, this, [] { Amelioration::fermer(); });
    auto* preparer = new QPushButton(vl::tr("Prepare the e-mail"), this);
    preparer->setDefault(true);
    preparer->setStyleSheet(bouton.arg(rgb(Color::tbrBlue()), rgb(Qt::white), rgb(Color::tbrAccent())));
    // A successful send hides the window and a failed one leaves a message. Only the message is
    // refreshed, so the rows and their ticks stay as they are.
    connect(preparer, &QPushButton::clicked, this, [this] {
        m_etat.envoyer();
        actualiserMessage();
    });
    bottom->addWidget(plusTard);
    bottom->addWidget(preparer);
    m_plusTard = plusTard;
    m_preparer = preparer;
    pile->addLayout(bottom);

    // Must stay last: it writes to the title, the rows, the frequency buttons and the message made
    // above.
    actualiser();
}

QAbstractButton* AmeliorationVue::frequence(const QString& value) const {
    for (QAbstractButton* b : m_frequences)
        if (b->property("valeur").toString() == value) return b;
    return nullptr;
}

void AmeliorationVue::actualiser() {
    m_titre->setText(m_etat.rappel() ? vl::tr("Time to send your improvement data?")
                                     : vl::tr("Send my improvement data"));
    // An exclusive group ignores unchecking its checked button, which gives way only when another
    // is checked. A frequency that no button carries therefore leaves the selection unchanged.
    for (QAbstractButton* b : m_frequences)
        b->setChecked(b->property("valeur").toString() == m_etat.frequence());
    fillRows();
    actualiserMessage();
}

void AmeliorationVue::actualiserMessage() {
    m_message->setText(m_etat.message());
    m_message->setVisible(!m_etat.message().isEmpty());
}

void AmeliorationVue::fillRows() {
    // takeAt() gives up the item but not its widget, so both are deleted. The deletion is
    // immediate, so this must not run from a signal of one of these check boxes.
    while (QLayoutItem* item = m_liste->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_coches.clear();
    QWidget* cadre = m_liste->parentWidget();
    for (const AmeliorationEtat::Ligne& l : m_etat.lignes()) {
        auto* ligne = new QWidget(cadre);
        auto* pile = new QVBoxLayout(ligne);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(2);
        auto* coche =
            new QCheckBox(Amelioration::titre(l.id) + QStringLiteral("  ·  ") + QString::number(l.n), ligne);
        coche->setFont(PanelStyle::font(13, QFont::Medium));
        // Dark before the frame's style sheet fixes its palette.
        coche->setPalette(darkPalette(coche->palette()));
        colorier(coche, Color::tbrText());
        // Set before the connection, so the first tick is not sent back to the model. The slot
        // copies the id because `l` belongs to a list that `charger` rebuilds.
        coche->setChecked(l.coche);
        connect(coche, &QCheckBox::toggled, this, [this, id = l.id](bool on) { m_etat.setCoche(id, on); });
        pile->addWidget(coche);
        QLabel* detail = texte(Amelioration::detail(l.id), 11, QFont::Normal, Color::tbrMuted(), ligne);
        // Under the title, not under the box.
        const int retrait = coche->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, coche) +
                            coche->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, coche);
        detail->setContentsMargins(retrait, 0, 0, 0);
        pile->addWidget(detail);
        // A kind with nothing to send cannot be ticked; the opacity effect dims the whole row,
        // title and detail together.
        if (l.n == 0) {
            ligne->setEnabled(false);
            auto* voile = new QGraphicsOpacityEffect(ligne);
            voile->setOpacity(0.45);
            ligne->setGraphicsEffect(voile);
        }
        m_liste->addWidget(ligne);
        m_coches.append(coche);
    }
}

namespace Amelioration {

namespace {
// The dialog has no parent, so this pointer is what owns it; the view is its child and is deleted
// with it.
QDialog* g_panneau = nullptr;
AmeliorationVue* g_vue = nullptr;
// The model the window shows.
AmeliorationEtat* g_etat = nullptr;

void forgetPanel() {
    // The old model may outlive its window. Without this, its end would later delete a window made
    // over another model.
    if (g_etat) g_etat->onEnd = nullptr;
    delete g_panneau;
    g_panneau = nullptr;
    g_vue = nullptr;
    g_etat = nullptr;
}
} // namespace

void ouvrir(bool rappel) {
    AmeliorationEtat& etat = AmeliorationEtat::current();
    // Loaded before the window is made or refreshed, since both read the model. Each opening
    // therefore counts afresh and resets the ticks.
    etat.charger(rappel);
    // A window made over another model is made again over this one.
    if (g_panneau && g_etat != &etat) forgetPanel();
    if (!g_panneau) {
        // Floating, with a title bar and a close button only; closing hides it.
        auto* panneau = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        panneau->setWindowTitle(vl::tr("Send my improvement data"));
        PanelStyle::darkAppearance(panneau);
        auto* pile = new QVBoxLayout(panneau);
        pile->setContentsMargins(0, 0, 0, 0);
        g_vue = new AmeliorationVue(etat, panneau);
        pile->addWidget(g_vue);
        panneau->setFixedSize(kWidth, kHeight);
        etat.fermer = [] { fermer(); };
        etat.onEnd = [] {
            // Cleared first so that `forgetPanel` does not reset `onEnd` while that very function
            // is running.
            g_etat = nullptr;
            forgetPanel();
        };
        g_panneau = panneau;
        g_etat = &etat;
    } else {
        // Only a kept view needs this; a new one read the model in its constructor.
        g_vue->actualiser();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = g_panneau->frameGeometry();
        // Centres the frame within the area left free by the system's bars. For a frame of 620 by
        // 560 in an area of 1440 by 900 at the origin, the top left lands at (410, 170).
        frame.moveCenter(screen->availableGeometry().center());
        g_panneau->move(frame.topLeft());
    }
    g_panneau->show();
    g_panneau->raise();
    g_panneau->activateWindow();
}

void fermer() {
    // There may be no window yet, or it may have gone with its model.
    if (g_panneau) g_panneau->hide();
}

QDialog* panneau() {
    return g_panneau;
}

} // namespace Amelioration
} // namespace vl
