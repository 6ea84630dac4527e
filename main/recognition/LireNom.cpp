#include "LireNom.h"

#include "Amelioration.h"
#include "Analyser.h"
#include "Ocr.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/CocoaFormat.h"
#include "desktop/Alerts.h"
#include "desktop/ScreenSpace.h"
#include "input/Input.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"

#include <QPointer>

#include <algorithm>

namespace vl::KontaktLecture {

namespace {

constexpr std::uint16_t keyK = 40;
constexpr int tries = 11;
constexpr qsizetype loggedLines = 150;

LeftRead& left() {
    return Installed<LeftRead>::get();
}

QString quoted(const QString& piste) {
    return QStringLiteral("« ") + piste + QStringLiteral(" »");
}

// The instrument's window among Logic's: the one titled exactly `piste`, else a new one (not in
// `before`) that is no project window and is wider than 150 points.
ax::Element fenetre(const ax::Element& app, const QString& piste, const QList<ax::Element>& before) {
    const QList<ax::Element> windows = PluginOpener::windows(app);
    for (const ax::Element& w : windows)
        if (LogicAX::title(w) == piste) return w;
    for (const ax::Element& w : windows)
        if (!before.contains(w) && !LogicAX::title(w).contains(QLatin1String(".logicx")) &&
            PluginOpener::frame(w).width() > 150)
            return w;
    return {};
}

Task<ax::Element> attendre(const ax::Element& app, const QString& piste, const QList<ax::Element>& before) {
    for (int i = 0; i < 30; ++i) {
        if (ax::Element w = fenetre(app, piste, before); !w.isNull()) co_return w;
        co_await sleep(0.1);
    }
    co_return ax::Element{};
}

QString box(double v) {
    return formatCocoa(QStringLiteral("%3.0f"), {v});
}

} // namespace

const LectureHooks& lectureHooks() {
    static const LectureHooks none;
    const LectureHooks* installed = Installed<LectureHooks>::find();
    return installed ? *installed : none;
}

const QList<Ligne>& dernieresLignes() {
    return left().lines;
}

void viderDernieresLignes() {
    left().lines.clear();
}

std::optional<QRectF> cadreLaisse() {
    return left().frame;
}

void setCadreLaisse(const std::optional<QRectF>& frame) {
    // A procedure's clean-up may run as its owner goes, after the run's objects: nothing to forget then.
    if (!frame && !Installed<LeftRead>::find()) return;
    left().frame = frame;
}

void fermerLaissee() {
    LeftRead* l = Installed<LeftRead>::find();
    if (!l) return;
    if (auto close = std::exchange(l->close, nullptr)) close();
    l->frame.reset();
}

QString chrono(double start) {
    return formatCocoa(QStringLiteral("%.2f s"), {Clock::current().now() - start});
}

QPointF placement(const QRectF& cadre, const QSizeF& alerte, const QRectF& visible, double hauteur) {
    const QRectF r(cadre.x(), hauteur - cadre.bottom(), cadre.width(), cadre.height());
    const double w = alerte.width(), h = alerte.height();
    double x = visible.right() - r.right() >= r.left() - visible.left() ? r.right() + 20 : r.left() - w - 20;
    double y = r.center().y() - h * 0.5;
    x = std::min(std::max(x, visible.left() + 10), visible.right() - w - 10);
    y = std::min(std::max(y, visible.top() + 10), visible.bottom() - h - 10);
    return {x, y};
}

void placer(Alert& alert) {
    const std::optional<QRectF> cadre = left().frame;
    if (!cadre) return;
    alert.place = [cadre = *cadre](QSizeF size) -> std::optional<QPointF> {
        const QList<Screen> screens = ScreenSpace::screens();
        if (screens.isEmpty()) return std::nullopt;
        return placement(cadre, size, screens.first().visibleFrame, screens.first().frame.height());
    };
}

Task<Name> lireNom(QString piste) {
    fermerLaissee();
    left().lines.clear();

    const std::optional<RunningApplication> logic = LogicAX::app();
    if (!logic) {
        trace(QStringLiteral("Logic absent"));
        co_return std::nullopt;
    }
    const std::int32_t pid = logic->processIdentifier();
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(1.0f);
    Clock& clock = Clock::current();
    const double debut = clock.now();
    const QString nomPiste = quoted(piste);
    auto resume = [&] {
        trace(nomPiste + QStringLiteral(" : lecture complète (rack + ouverture + lecture + fermeture) en ") +
              chrono(debut));
    };

    // The rack must show this track with its instrument.
    const QString cle = LogicAX::fold(piste);
    std::optional<RackSlot> slot;
    QPointer<Rack> rack;
    for (int i = 0; i < 20 && !slot; ++i) {
        if (Rack* r = Installed<Rack>::find()) {
            r->refresh();
            if (LogicAX::fold(r->trackName()) == cle && r->instrument()) {
                slot = r->instrument();
                rack = r;
                break;
            }
        }
        co_await sleep(0.1);
    }
    if (!slot) {
        Rack* r = Installed<Rack>::find();
        trace(nomPiste + QStringLiteral(" : le rack ne montre pas cette piste (rack sur « ") +
              (r ? r->trackName() : QStringLiteral("—")) + QStringLiteral(" »)"));
        resume();
        co_return std::nullopt;
    }
    const QString lecteur = slot->name;
    const QString lecteurMin = lecteur.toLower();
    const bool kontakt = lecteurMin.contains(QLatin1String("kontakt"));

    // Opening.
    const QList<ax::Element> before = PluginOpener::windows(app);
    const double ouverture = clock.now();
    ax::Element window = fenetre(app, piste, before);
    const bool dejaOuverte = !window.isNull();
    bool parK = false;
    if (!dejaOuverte) {
        if (rack && lectureHooks().toggle) lectureHooks().toggle(*rack, *slot);
        window = co_await attendre(app, piste, before);
        if (window.isNull()) {
            if (const auto running = LogicAX::app()) running->activate();
            co_await sleep(0.2);
            Input::current().postKeyToProcess(pid, keyK, true, 0);
            Input::current().postKeyToProcess(pid, keyK, false, 0);
            window = co_await attendre(app, piste, before);
            parK = !window.isNull();
        }
    }
    if (window.isNull()) {
        QStringList titres;
        for (const ax::Element& w : PluginOpener::windows(app))
            titres << quoted(LogicAX::title(w));
        trace(nomPiste + QStringLiteral(" [") + lecteur +
              QStringLiteral("] : la fenêtre de l'instrument ne s'est pas ouverte (fenêtres de plugins : ") +
              (titres.isEmpty() ? QStringLiteral("aucune") : titres.join(QStringLiteral(", "))) +
              QStringLiteral(")"));
        resume();
        co_return std::nullopt;
    }

    window.performAction(ax::action::kRaise);
    if (kontakt) {
        for (const PluginOpener::Node& node : PluginOpener::walk(window, 800, 12, {}, 0.4))
            if (node.role == ax::role::kButton && node.title == QLatin1String("Close Browser")) {
                node.el.performAction(ax::action::kPress);
                trace(nomPiste + QStringLiteral(" : navigateur de Kontakt fermé (Close Browser)"));
                co_await sleep(0.3);
                break;
            }
    }
    trace(nomPiste + QStringLiteral(" : fenêtre ouverte en ") + chrono(ouverture) +
          (parK ? QStringLiteral(" (touche K)") : QString()));

    // Reading.
    const double lecture = clock.now();
    co_await sleep(0.2);
    Name name;
    bool laisser = false;
    for (int essai = 1; essai <= tries; ++essai) {
        const ax::Element w = fenetre(app, piste, before);
        const QString titre = w.isNull() ? piste : LogicAX::title(w);
        const QList<Ligne> lines = co_await ocr(titre, pid);
        name = analyser(lines, lecteur);
        if (name) {
            if (generique()) {
                left().lines = lines;
                laisser = true;
                trace(nomPiste + QStringLiteral(" [") + lecteur +
                      QStringLiteral("] nom deviné (lecteur sans règle) : à confirmer"));
            }
            trace(nomPiste + QStringLiteral(" [") + lecteur + QStringLiteral("] lu à l'essai ") +
                  QString::number(essai) + QStringLiteral(" en ") + chrono(lecture) + QStringLiteral(" (") +
                  origine() + QStringLiteral(")"));
            if (kontakt)
                for (qsizetype i = 0; i < std::min(lines.size(), loggedLines); ++i) {
                    const QRectF& b = lines[i].box;
                    trace(QStringLiteral("    ") + box(b.left() * 100) + QLatin1Char(' ') +
                          box((1 - b.bottom()) * 100) + QLatin1Char(' ') + box(b.height() * 1000) +
                          QStringLiteral("  ") + lines[i].text);
                }
            break;
        }
        static const QRegularExpression home(
            QStringLiteral("(?i)show credits|diagnostics|check for updates"));
        if (lecteurMin.contains(QLatin1String("keyscape")) &&
            std::any_of(lines.begin(), lines.end(), [](const Ligne& l) { return l.text.contains(home); })) {
            trace(nomPiste + QStringLiteral(" : Keyscape sur sa page d'accueil"));
            laisser = true;
            break;
        }
        if (essai == tries) {
            QStringList textes;
            for (const Ligne& l : lines)
                textes << l.text;
            Amelioration::noterNonLu(lecteur, textes);
            left().lines = lines;
            laisser = true;
            trace(nomPiste + QStringLiteral(" [") + lecteur + QStringLiteral("] dernier essai, ") +
                  QString::number(lines.size()) + QStringLiteral(" textes :"));
            for (qsizetype i = 0; i < std::min(lines.size(), loggedLines); ++i) {
                const QRectF& b = lines[i].box;
                trace(QStringLiteral("    ") + box(b.left() * 100) + QLatin1Char(' ') +
                      box((1 - b.bottom()) * 100) + QStringLiteral("  ") + lines[i].text);
            }
            break;
        }
        co_await sleep(0.25);
    }

    // Closing.
    if (!dejaOuverte) {
        auto fermer = [parK, app, piste, before, rack, slot = *slot] {
            if (parK) {
                const ax::Element w = fenetre(app, piste, before);
                const ax::Element button =
                    w.isNull() ? ax::Element{} : LogicAX::el(LogicAX::attr(w, ax::attr::kCloseButton));
                if (!button.isNull()) {
                    button.performAction(ax::action::kPress);
                    return;
                }
            }
            if (rack && lectureHooks().toggle) lectureHooks().toggle(*rack, slot);
        };
        if (!laisser) {
            fermer();
        } else {
            left().close = std::move(fermer);
            const ax::Element w = fenetre(app, piste, before);
            left().frame = w.isNull() ? std::nullopt : std::optional<QRectF>(PluginOpener::frame(w));
        }
    }
    trace(nomPiste + QStringLiteral(" → ") + name.value_or(QStringLiteral("rien trouvé")));
    resume();
    co_return name;
}

} // namespace vl::KontaktLecture
