/*
 * Builds the welcome page and decides when it appears. Bienvenue owns the panel and the delayed
 * first showing; BienvenueVue is only the page and reports "Got it" through the function it was
 * given. That function leads back to Bienvenue::fermer, which stores the "seen" setting and gives
 * the panel up, so the next montrer builds a new one. The close box merely hides the panel: the
 * setting stays as it was and montrer shows the same panel again.
 */
#include "Bienvenue.h"

#include "SetupStyle.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "texts/Texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl {

using setup::police;
using setup::texte;

namespace {

// Settings key written by Bienvenue::fermer and read by montrerSiPremiere. With another text here,
// the page would count as unseen again for those who already closed it.
const QString kVue = QStringLiteral("bienvenueVue");
const QColor kAmbre = QColor::fromRgbF(0.93f, 0.72f, 0.27f);
const QColor kBleu = QColor::fromRgbF(0.04f, 0.52f, 1.0f);

// A glyph for each symbol the page names.
QString glyphe(const QString& symbole) {
    // Built on the first call and kept. A name that is not in the table gives a bullet, so a new
    // section still gets a mark before its symbol is added here.
    static const QHash<QString, QString> glyphes = {
        {QStringLiteral("lock.shield"), QStringLiteral("◈")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("▥")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("▤")},
        {QStringLiteral("music.note.list"), QStringLiteral("♫")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("☰")},
        {QStringLiteral("wand.and.stars"), QStringLiteral("✦")},
        {QStringLiteral("square.grid.3x3"), QStringLiteral("▦")},
        {QStringLiteral("text.alignleft"), QStringLiteral("≡")},
        {QStringLiteral("lightbulb.fill"), QStringLiteral("✱")},
    };
    return glyphes.value(symbole, QStringLiteral("•"));
}

// A plain line is drawn in the widget's foreground colour, which the style sheet sets to a
// half-transparent grey that shows on light and dark backgrounds.
QFrame* separateur(QWidget* parent) {
    auto* ligne = new QFrame(parent);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setFrameShadow(QFrame::Plain);
    ligne->setStyleSheet(QStringLiteral("color: rgba(128,128,128,90);"));
    return ligne;
}

} // namespace

QList<Rubrique> BienvenueVue::rubriques() {
    // The icon name is not translated because glyphe looks it up as it stands; the three texts go
    // through vl::tr.
    auto r = [](const char* icone, const char* titre, const char* texte, const char* astuce) {
        return Rubrique{QString::fromLatin1(icone), vl::tr(titre), vl::tr(texte), vl::tr(astuce)};
    };
    // The page lists the sections in this order. Adjacent literals are joined before vl::tr
    // receives them, so the place of a line break does not matter, but changing a single character
    // hands vl::tr a different string.
    return {
        r("lock.shield", "Before you start",
          "Tarnly reads and drives Logic for you. Allow it in System Settings › Privacy & Security › "
          "Accessibility, "
          "and Screen Recording for plugin thumbnails.",
          "Keep Logic in front: the columns appear only when Logic is the active app."),
        r("rectangle.split.3x1", "Two columns around Logic",
          "The left column follows the selected track. The right column holds your patches and plugins. Move "
          "a "
          "column by dragging it, then lock it in place.",
          "On a small screen, choose the column layout from the menu bar icon."),
        r("square.stack.3d.up", "Your track’s rack",
          "Plugins appear as thumbnails, with their latency. Click to open or close, drag to reorder, ON/OFF "
          "to "
          "bypass, right-click to move or remove.",
          "The output tabs (Stereo Out, Master, Premaster) read your outputs directly, without selecting a "
          "track."),
        r("music.note.list", "Patch library",
          "Pick a developer, a library, then a section. Click a patch: a new track is created with it. "
          "⌘-click to "
          "select several, then Create tracks.",
          "Dragging a patch below Logic’s last track is faster than clicking: the track appears instantly."),
        r("slider.horizontal.3", "Plugin library",
          "Every plugin, by category and brand, with its thumbnail. Click: inserted on the selected track. "
          "Right-click: favorite, hide, new thumbnail.",
          "Clicking is more precise than dragging: the plugin goes into the first free slot of the selected "
          "track, "
          "while a drag depends on exactly where you drop it."),
        // The example set is named without its maker.
        r("wand.and.stars", "Articulations window",
          "Needs a Logic articulation set on the track (for example Ved Ozodevero). Pick the articulation "
          "while you "
          "play: at the end of the take, the region is named after it.",
          "Create your tracks with VelmorTemplate: Tarnly recognises its patches and sets each "
          "articulation’s "
          "negative delay automatically. Open the window from the menu bar icon › Articulations window."),
        r("square.grid.3x3", "Pads", "Buttons that run a Logic command or chain several steps (macros).",
          "Hover a pad to read what it does. Click an empty pad to set it up."),
        r("text.alignleft", "Shortcuts in plain words",
          "Logic commands written as text, changing with the zone you work in (tracks, mixer, editors).",
          "Edit them from the menu bar icon › Edit shortcuts. Shortcut ideas are in the same menu."),
    };
}

BienvenueVue::BienvenueVue(std::function<void()> fermer, QWidget* parent) : QDialog(parent) {
    // Replaces the dialog's default flags: the title bar keeps only a close button, and the panel
    // floats above other windows. As it is not modal either, the program stays usable while the
    // page is read.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(660, 620);
    setModal(false);
    // Taken once from the dialog and shared by the greeting, the tips and the footer, so these
    // stay in the same shade.
    const QColor secondaire = setup::secondaire(*this);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* entete = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(entete);
    headerLayout->setContentsMargins(28, 30, 28, 16);
    headerLayout->setSpacing(6);
    auto* nom = new QLabel(entete);
    nom->setTextFormat(Qt::RichText);
    nom->setFont(police(26));
    // The two markers receive the colours as #rrggbb text, the form the span styles need.
    nom->setText(QStringLiteral("<span style=\"font-weight:500\">Vel</span>"
                                "<span style=\"font-weight:900; color:%1\">mor</span>"
                                "<span style=\"font-weight:500; color:%2\">Tarnly</span>")
                     .arg(kAmbre.name(), kBleu.name()));
    headerLayout->addWidget(nom);
    headerLayout->addWidget(texte(vl::tr("Welcome. Here is what each part does, with a tip for each."),
                                  police(13), entete, secondaire));
    colonne->addWidget(entete);
    colonne->addWidget(separateur(this));

    auto* defilement = new QScrollArea(this);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenu = new QWidget(defilement);
    auto* liste = new QVBoxLayout(contenu);
    liste->setContentsMargins(28, 18, 28, 18);
    liste->setSpacing(18);
    for (const Rubrique& rubrique : rubriques()) {
        auto* rang = new QHBoxLayout();
        rang->setSpacing(14);
        auto* icone = texte(glyphe(rubrique.icone), police(18, QFont::DemiBold), contenu, kBleu);
        // The glyphs differ in width; a fixed column makes the titles and texts of all sections
        // start at the same x.
        icone->setFixedWidth(26);
        icone->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        rang->addWidget(icone, 0, Qt::AlignTop);
        auto* textes = new QVBoxLayout();
        textes->setSpacing(5);
        textes->addWidget(texte(rubrique.titre, police(14, QFont::Bold), contenu));
        textes->addWidget(texte(rubrique.texte, police(12.5), contenu));
        auto* astuce = new QHBoxLayout();
        astuce->setSpacing(6);
        astuce->addWidget(texte(glyphe(QStringLiteral("lightbulb.fill")), police(11), contenu, kAmbre), 0,
                          Qt::AlignTop);
        // The stretch factor gives the tip all the width beside its glyph, so it wraps there
        // instead of pushing the row wider.
        astuce->addWidget(texte(rubrique.astuce, police(12), contenu, secondaire), 1);
        textes->addLayout(astuce);
        rang->addLayout(textes, 1);
        liste->addLayout(rang);
    }
    // Takes up spare height below the last section, so the sections are not spread apart.
    liste->addStretch(1);
    // Set once the content has its layout; a layout added after setWidget would leave the content
    // unseen.
    defilement->setWidget(contenu);
    colonne->addWidget(defilement, 1);
    colonne->addWidget(separateur(this));

    auto* pied = new QHBoxLayout();
    pied->setContentsMargins(28, 14, 28, 14);
    pied->addWidget(texte(vl::tr("Open this window again from the menu bar icon › Welcome tips."), police(11),
                          this, secondaire),
                    1);
    auto* compris = new QPushButton(vl::tr("Got it"), this);
    compris->setMinimumWidth(70);
    compris->setDefault(true);
    // The function is moved into the connection, so the parameter must not be used after this
    // point. An empty one is allowed and makes the button do nothing.
    connect(compris, &QPushButton::clicked, this, [fermer = std::move(fermer)] {
        if (fermer) fermer();
    });
    pied->addWidget(compris);
    colonne->addLayout(pied);
}

// Stores where inside the window frame the pointer took hold. With the frame at (100,50) and a
// press at (130,70), m_prise is (30,20); a later move to (230,170) puts the frame at (200,150).
void BienvenueVue::mousePressEvent(QMouseEvent* event) {
    // The panel moves by any empty part of its background.
    if (event->button() == Qt::LeftButton)
        m_prise = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void BienvenueVue::mouseMoveEvent(QMouseEvent* event) {
    // A move event reports no single button(), so the held ones are read from buttons().
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_prise);
    QDialog::mouseMoveEvent(event);
}

Bienvenue::Bienvenue(QObject* parent) : QObject(parent) {}

Bienvenue::~Bienvenue() {
    // The pending call captures this and would run on a destroyed object if left booked. The clock
    // is touched only while its lifetime pointer is still valid.
    if (m_differe != 0 && !m_horloge.expired()) m_clock->cancel(m_differe);
}

void Bienvenue::montrerSiPremiere() {
    if (Defaults::current().boolValue(kVue)) return;
    m_clock = &Clock::current();
    m_horloge = m_clock->lifetime();
    m_differe = m_clock->schedule(1.2, [this] {
        // Cleared first: the shot is spent, and the destructor must not cancel its number.
        m_differe = 0;
        montrer();
    });
}

void Bienvenue::montrer() {
    // The panel is made when first needed and reused while it exists, including after its close
    // box has hidden it.
    if (!m_panneau) m_panneau = std::make_unique<BienvenueVue>([this] { fermer(); });
    m_panneau->show();
    m_panneau->raise();
    m_panneau->activateWindow();
}

void Bienvenue::fermer() {
    // Stored before the panel is looked at, so the page counts as seen even when there is no panel
    // to close.
    Defaults::current().setValue(kVue, true);
    if (!m_panneau) return;
    m_panneau->hide();
    // Destroyed later: "Got it" runs from inside the panel's own button.
    m_panneau.release()->deleteLater();
}

} // namespace vl

#include "moc_Bienvenue.cpp"
