/*
 * Runs the floating articulation window: creates it on first opening, shows it only while Logic or
 * this application is in front, and remembers its state and frame in the defaults. Being open and
 * being visible are separate: `m_ouverte` is the user's wish, and `majVisibilite` shows or hides
 * the panel to suit the front application. `ouvrir` creates the panel, then starts following the
 * workspace, whose signals lead back to `majVisibilite`. `cacherSiSous` hides the panel for a
 * moment without closing it.
 */
#include "ArticulationsFenetre.h"

#include "ArtViewStyle.h"
#include "ArtViews.h"
#include "ArticulationsScene.h"

#include "articulations/ArtListener.h"
#include "core/Bundle.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"
#include "logic/LogicAX.h"
#include "panels/PanelGeometry.h"
#include "panels/PanelStyle.h"
#include "panels/ScreenAreas.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"
#include "workspace/Workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QVBoxLayout>

namespace vl {

namespace {

constexpr double defaultWidth = 820;
constexpr double defaultHeight = 440;

} // namespace

ArticulationsFenetre::ArticulationsFenetre(ArtViews& views, QObject* parent)
    : QObject(parent), m_views(views) {}

ArticulationsFenetre::~ArticulationsFenetre() {
    // The scheduled callback captures `this`, so it must not outlive the object.
    if (m_reaffichage) Clock::current().cancel(m_reaffichage);
}

void ArticulationsFenetre::setOuverte(bool ouverte) {
    // Observers hear of real changes only; closing a window already closed emits nothing.
    if (ouverte == m_ouverte) return;
    m_ouverte = ouverte;
    emit ouverteChanged();
}

void ArticulationsFenetre::toggle() {
    if (!m_ouverte) {
        ouvrir();
        return;
    }
    fermer();
}

void ArticulationsFenetre::fermer() {
    if (m_panel) m_panel->orderOut();
    setOuverte(false);
    Defaults::current().setValue(cle, false);
}

void ArticulationsFenetre::ouvrir() {
    // Opening the window drops the iPad as the source and returns to the automatic one; any other
    // source is kept.
    if (m_views.art().source() == ArtListener::Source::ipad)
        m_views.art().setSource(ArtListener::Source::auto_);
    if (!m_panel) creer();
    setOuverte(true);
    suivreLogic();
    // With another application in front, the window counts as open but stays hidden until
    // `majVisibilite` finds Logic or this application there.
    if (logicDevant()) m_panel->orderFront();
    Defaults::current().setValue(cle, true);
}

void ArticulationsFenetre::restaurer() {
    // Following starts even if the window was left closed. The signals then have no effect, since
    // `majVisibilite` returns at once while it is not open.
    suivreLogic();
    if (Defaults::current().boolValue(cle)) ouvrir();
}

void ArticulationsFenetre::windowWillClose() {
    if (m_panel) m_panel->orderOut();
    setOuverte(false);
    Defaults::current().setValue(cle, false);
}

bool ArticulationsFenetre::logicDevant() const {
    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) return false;
    const std::optional<RunningApplication> front = Workspace::current().frontmostApplication();
    if (!front) return false;
    if (front->processIdentifier() == logic->processIdentifier()) return true;
    // This application counts as well, or a click that activates it would hide the very window
    // being used. Both cases need Logic to be found first.
    return front->bundleIdentifier() == Bundle::identifier();
}

void ArticulationsFenetre::majVisibilite() {
    if (!m_ouverte || !m_panel) return;
    const bool devant = logicDevant();
    // Acts only on a mismatch, so a panel already visible is not raised again at each workspace
    // signal.
    if (devant && !m_panel->isVisible())
        m_panel->orderFront();
    else if (!devant && m_panel->isVisible())
        m_panel->orderOut();
}

void ArticulationsFenetre::suivreLogic() {
    // A second set of connections would run the update twice per signal; the flag is never reset.
    if (m_observe) return;
    m_observe = true;
    Workspace& workspace = Workspace::current();
    for (auto signal : {&Workspace::applicationActivated, &Workspace::applicationTerminated,
                        &Workspace::applicationLaunched})
        connect(&workspace, signal, this, [this] { majVisibilite(); });
}

bool ArticulationsFenetre::cacherSiSous(QPointF point) {
    if (!m_panel || !m_panel->isVisible()) return false;
    if (Workspace::current().screens().isEmpty()) return false;
    // `point` must be in the same global coordinates as the panel's frame. The result tells the
    // caller whether the panel was hidden.
    if (!QRectF(m_panel->frameGeometry()).contains(point)) return false;
    m_panel->orderOut();
    // A return still pending from an earlier call is dropped, so the delay starts afresh and one
    // callback at most is waiting.
    if (m_reaffichage) Clock::current().cancel(m_reaffichage);
    m_reaffichage = Clock::current().schedule(1.5, [this] {
        // Cleared first, because the handle is spent and must not be cancelled later. The state is
        // then read anew: a window closed in the meantime stays hidden.
        m_reaffichage = 0;
        if (!m_ouverte) return;
        majVisibilite();
        // Raises the panel even if a workspace signal had already made it visible.
        if (logicDevant()) m_panel->orderFront();
    });
    return true;
}

void ArticulationsFenetre::creer() {
    m_panel = std::make_unique<FloatingPanel>();
    m_panel->setWindowTitle(vl::tr("Articulations"));
    m_panel->setMinimumSize(220, 200);
    auto* frame = new QWidget;
    PanelStyle::darkAppearance(frame);
    frame->setObjectName(QStringLiteral("articulationsFrame"));
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, QColor::fromRgbF(0.11f, 0.11f, 0.12f));
    frame->setPalette(p);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The window's bar: its title and close button; the whole background moves the window.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 4, 6, 0);
    QLabel* title =
        ArtViewStyle::text(vl::tr("Articulations"), 11, QFont::DemiBold, Color::tbrMuted(), frame);
    // Presses on the title go through to the frame, where the event filter starts the move.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->addWidget(title, 1);
    auto* close = new ArtViewStyle::RoundButton(frame);
    close->setObjectName(QStringLiteral("close"));
    close->setSymbol(QStringLiteral("xmark"), 12);
    close->setLook(PanelStyle::faded(Qt::white, 0.08), Color::tbrText(), 4);
    close->setPadding(3, 1);
    close->setCentred(true);
    // Replaces the expanding width that `RoundButton` sets, which would compete with the title for
    // the bar.
    close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(close, &QAbstractButton::clicked, this, &ArticulationsFenetre::windowWillClose);
    bar->addWidget(close);
    column->addLayout(bar);

    m_scene = new ArticulationsScene(m_views, frame);
    column->addWidget(m_scene, 1);
    auto* grip = new QSizeGrip(frame);
    column->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    // Frame and scene are watched for presses that move the window, the panel itself for resizing.
    frame->installEventFilter(this);
    m_scene->installEventFilter(this);
    m_panel->setContent(frame);

    // The frame is put back before the filter, the connection and the flag are in place, so this
    // first placement is not saved as if the user had made it.
    restaurerCadre();
    m_panel->installEventFilter(this);
    connect(m_panel.get(), &FloatingPanel::moved, this, &ArticulationsFenetre::saveFrame);
    m_suivreCadre = true;
}

void ArticulationsFenetre::restaurerCadre() {
    const QList<PanelGeometry::ScreenArea> screens = screenAreas();
    const QRectF saved = PanelGeometry::parseRect(Defaults::current().stringValue(frameKey));
    if (!saved.isEmpty() && PanelGeometry::surUnEcran(saved, screens)) {
        // The saved corner is kept and the size raised to the minimum: 180 by 150 becomes 220 by
        // 200 at the same place.
        m_panel->setFrame(QRectF(saved.topLeft(), saved.size().expandedTo(QSizeF(220, 200))));
        return;
    }
    const QRectF visible = PanelGeometry::firstVisible(screens);
    // Without a usable saved frame, the window is centred at its default size. On a visible area
    // of 1440 by 900 from the origin, it starts at 720 - 410 = 310 and 450 - 220 = 230.
    m_panel->setFrame(QRectF(visible.center().x() - defaultWidth / 2,
                             visible.center().y() - defaultHeight / 2, defaultWidth, defaultHeight));
}

void ArticulationsFenetre::saveFrame() {
    if (!m_suivreCadre || !m_panel) return;
    Defaults::current().setValue(frameKey, PanelGeometry::rectString(m_panel->frame()));
}

bool ArticulationsFenetre::eventFilter(QObject* watched, QEvent* event) {
    if (m_panel && watched == m_panel.get() && event->type() == QEvent::Resize)
        saveFrame();
    else if (m_panel && watched != m_panel.get() && event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_panel->startMove();
    // The events are only observed here: they go on to their widgets after the save or the start
    // of a move.
    return QObject::eventFilter(watched, event);
}

} // namespace vl

#include "moc_ArticulationsFenetre.cpp"
