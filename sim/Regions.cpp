/*
 * Holds the simulated project's regions, articulation sets, take and playhead, and draws them into
 * the control bar and the region and track inspector. Setters change this state under the model's
 * lock, then call `refresh` or `refreshBar`, which build the views anew from it; the views'
 * callbacks lead back to the same setters. `refresh` lifts certain controls out of the old group
 * with `keepDelay`, and the builders put them back with `reuse`, so they stay the same elements.
 * The inspector is drawn only once `setScene` has been called. These calls nest, so the model's
 * mutex has to be recursive.
 */
#include "Regions.h"

#include "LogicModel.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

#include <cmath>

namespace vl::sim {

namespace {

const QString kBarPart = QStringLiteral("barPart");
const QString kDelayMenu = QStringLiteral("regionDelayMenu");
const QString kDelayField = QStringLiteral("regionDelayField");

View& text(View& parent, const QString& value) {
    View& v = parent.add(ax::role::kStaticText);
    v.value = value;
    return v;
}

// Logic's label fields before 13: a text field whose value is the label.
View& label(View& parent, const QString& value) {
    View& v = parent.add(ax::role::kTextField);
    v.value = value;
    return v;
}

// Accepts a number or a text holding nothing but a whole number: 12.6 gives 13 and " 10 " gives
// 10, while "10 ms" and "12.5" as texts give nothing.
std::optional<int> readNumber(const ax::Value& value) {
    if (auto n = value.toNumber()) return int(std::lround(*n));
    if (auto s = value.toString()) {
        bool ok = false;
        const int n = s->trimmed().toInt(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

} // namespace

Regions::Regions(LogicModel& model) : m_model(model) {}

QString Regions::tr(const char* en, const char* fr, const char* es) const {
    return localized(m_model.language(), en, fr, es);
}

void Regions::setScene(const InspectorScene& scene) {
    std::lock_guard guard(m_model.mutex());
    m_scene = scene;
    // While this is false, `refresh` stops after the bar and a finished take adds no region.
    m_active = true;
    // The scene is the inspector's: it is shown.
    if (!m_model.isOn(QStringLiteral("inspector"))) m_model.setOn(QStringLiteral("inspector"), true);
    refresh();
}

// Runs `step` on the scene under the lock, then redraws. The fold and More controls go through
// here, so a changed flag and the views showing it stay together.
void Regions::change(const std::function<void(InspectorScene&)>& step) {
    std::lock_guard guard(m_model.mutex());
    step(m_scene);
    refresh();
}

// An empty `track` means the inspected one. Without `select` the current selection stays.
void Regions::addRegion(const QString& name, const QString& track, int delay, bool select) {
    std::lock_guard guard(m_model.mutex());
    if (select) deselect();
    m_regions.append(Region{name, track.isEmpty() ? inspectedTrack() : track, delay, select});
    refresh();
}

int Regions::selectedIndex() const {
    std::lock_guard guard(m_model.mutex());
    // Searched from the end, so the latest region wins should several be selected. -1 stands for
    // no selection, which the inspector shows as "MIDI Thru".
    for (int i = int(m_regions.size()) - 1; i >= 0; --i)
        if (m_regions.at(i).selected) return i;
    return -1;
}

void Regions::deselect() {
    std::lock_guard guard(m_model.mutex());
    for (Region& r : m_regions)
        r.selected = false;
}

void Regions::clear() {
    std::lock_guard guard(m_model.mutex());
    m_regions.clear();
    refresh();
}

void Regions::setTrackSet(const QString& track, const QString& set) {
    std::lock_guard guard(m_model.mutex());
    m_sets.insert(track, set);
    refresh();
}

QString Regions::trackSet(const QString& track) const {
    std::lock_guard guard(m_model.mutex());
    return m_sets.value(track);
}

// Sets and regions refer to tracks by name, so each place holding the old name has to follow. A
// set already stored under `to` is replaced if `from` has one.
void Regions::renameTrack(const QString& from, const QString& to) {
    std::lock_guard guard(m_model.mutex());
    if (m_sets.contains(from)) m_sets.insert(to, m_sets.take(from));
    for (Region& r : m_regions)
        if (r.track == from) r.track = to;
    // A running take must end on the track it began on, under its new name.
    if (m_recordTrack == from) m_recordTrack = to;
    refresh();
}

// During a take this is the track inspected when it started, whatever has been selected since.
QString Regions::takeTrack() const {
    std::lock_guard guard(m_model.mutex());
    return m_recording ? m_recordTrack : inspectedTrack();
}

QString Regions::inspectedTrack() const {
    // Track numbers count from 1; 0 means that no track is inspected and gives an empty name.
    const int n = m_model.tracks().inspectedNumber();
    return n ? m_model.tracks().track(n).name : QString();
}

void Regions::setRecording(bool on) {
    std::lock_guard guard(m_model.mutex());
    // A repeated call must not restart the take or add its region twice.
    if (on == m_recording) return;
    const double now = Clock::current().now();
    if (on) {
        m_recordStartTime = now;
        m_recordStartBeat = m_playhead;
        m_recordTrack = inspectedTrack();
        m_takeNotes.clear();
    } else {
        // Worked out while the start values still describe the take: from beat 4 at 120 bpm, 3
        // seconds give 4 + 3 * 120 / 60 = 10. The playhead rests there, and the new region ends
        // there.
        m_playhead = m_recordStartBeat + (now - m_recordStartTime) * m_tempo / 60.0;
    }
    m_recording = on;
    m_model.note(on ? QStringLiteral("recording") : QStringLiteral("stopped recording"));
    if (!on && m_active) {
        const QString track = m_recordTrack;
        deselect();
        m_regions.append(Region{track, track, 0, true, m_recordStartBeat, m_playhead, m_takeNotes});
        // An open menu or field belonged to the region selected before; the new take is selected
        // now.
        m_menuOpen = m_editing = false;
        switch (m_scene.afterTake) {
        case InspectorScene::AfterTake::shown:
            m_scene.regionOpen = true;
            break;
        case InspectorScene::AfterTake::folded:
            m_scene.regionOpen = false;
            break;
        case InspectorScene::AfterTake::hidden:
            m_model.setOn(QStringLiteral("inspector"), false);
            break;
        }
    }
    refresh();
}

double Regions::playhead() const {
    // While recording, the position is derived from the clock at each call; `m_playhead` is set to
    // it only when the take stops.
    std::lock_guard guard(m_model.mutex());
    if (!m_recording) return m_playhead;
    return m_recordStartBeat + (Clock::current().now() - m_recordStartTime) * m_tempo / 60.0;
}

void Regions::setPlayhead(double beats) {
    std::lock_guard guard(m_model.mutex());
    m_playhead = std::max(0.0, beats);
}

void Regions::setSignature(const QString& text) {
    std::lock_guard guard(m_model.mutex());
    m_signature = text;
    refreshBar();
}

// The number before the slash: "6/8" gives 6. A text without a positive number there gives 4, so
// the bar and beat displays never divide by zero.
int Regions::beatsPerBar() const {
    std::lock_guard guard(m_model.mutex());
    const int n = m_signature.section(u'/', 0, 0).toInt();
    return n > 0 ? n : 4;
}

void Regions::recordNote(const QString& articulation, double at) {
    std::lock_guard guard(m_model.mutex());
    if (!m_recording) return;
    // `at` is in seconds on the same clock as the take's start. With a take begun at 10.0 s on
    // beat 4 at 120 bpm, a note at 11.5 s falls on beat 7; one from before the start is placed on
    // the start beat.
    const double beat =
        m_recordStartBeat + (std::max(at, m_recordStartTime) - m_recordStartTime) * m_tempo / 60.0;
    m_takeNotes.append(RecordedNote{beat, articulation});
}

void Regions::setTempo(double bpm) {
    std::lock_guard guard(m_model.mutex());
    m_tempo = bpm;
    refreshBar();
}

QString Regions::tempoText() const {
    std::lock_guard guard(m_model.mutex());
    // A whole tempo shows no decimals and others show one: 120 gives "120", 97.5 gives "97.5", or
    // "97,5" in French and Spanish.
    QString t = QString::number(m_tempo, 'f', m_tempo == std::floor(m_tempo) ? 0 : 1);
    if (m_model.language() != Language::en) t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

void Regions::buildBar(View& bar) {
    std::lock_guard guard(m_model.mutex());
    m_bar = bar.id();
    fillBar(bar);
}

// Looks the bar up by id, so nothing happens before `buildBar` or once the bar is gone. Callers
// hold the lock.
void Regions::refreshBar() {
    if (View* bar = m_model.view(m_bar)) fillBar(*bar);
}

void Regions::fillBar(View& barView) {
    View* bar = &barView;
    // Collected first, as removing a child changes the list being walked. Only the parts marked by
    // an earlier fill go; the bar's other children stay.
    std::vector<View*> old;
    for (const auto& c : bar->children())
        if (c->identifier == kBarPart) old.push_back(c.get());
    for (View* v : old)
        bar->remove(v);
    const QRectF f = bar->frame;
    double x = f.x() + 20;
    auto add = [&](const QString& role, const QString& description, const ax::Value& value) {
        View& v = bar->add(role, {}, description);
        v.identifier = kBarPart;
        v.value = value;
        v.frame = QRectF(x, f.y() + 10, 60, 30);
        x += 66;
        return &v;
    };
    // The bar and beat of the playhead, counted from 1.
    View* barField = add(ax::role::kSlider, tr("Bar", "Mesure", "Compás"), QStringLiteral("1"));
    // Computed when read, so the display follows the playhead during a take without a redraw. At
    // 9.5 beats in 4/4, the bar is floor(2.375) + 1 = 3 and the beat is floor(1.5) + 1 = 2.
    barField->liveValue = [this] {
        return ax::Value(QString::number(qint64(std::floor(playhead() / beatsPerBar())) + 1));
    };
    View* beatField = add(ax::role::kSlider, tr("Beat", "Temps", "Pulso"), QStringLiteral("1"));
    beatField->liveValue = [this] {
        const int n = beatsPerBar();
        return ax::Value(QString::number(qint64(std::floor(std::fmod(playhead(), double(n)))) + 1));
    };
    add(ax::role::kSlider, QStringLiteral("Tempo"), tempoText());
    add(ax::role::kStaticText, tr("Time Signature", "Signature rythmique", "Compás"), m_signature);
    View& record =
        *add(ax::role::kCheckBox, tr("Record", "Enregistrer", "Grabar"), double(m_recording ? 1 : 0));
    // Replaces the running position from `add`: Record sits at a fixed x.
    record.frame = QRectF(572, f.y() + 10, 30, 30);
    record.onPress = [this] { setRecording(!m_recording); };
    m_model.touch();
}

void Regions::buildInspector(View& panel) {
    std::lock_guard guard(m_model.mutex());
    m_panel = panel.id();
    refresh();
}

// Redraws the bar, then the inspector group in the panel and, before 13 with a detached scene, a
// second group in its own window. The panel then holds the track part and the window the region
// part. Each old group is removed whole, so its lasting controls are taken out first.
void Regions::refresh() {
    std::lock_guard guard(m_model.mutex());
    refreshBar();
    if (!m_active) return;
    if (Window* w = m_model.window(detachedKind); w && !m_scene.detached) m_model.closeWindow(w);
    View* panel = m_model.view(m_panel);
    if (panel) {
        if (View* old = panel->findFirst([](const View& v) { return v.identifier == groupIdentifier; })) {
            // Has to come before the removal, which would destroy the controls together with the
            // group. In a scene just detached, region controls saved here are taken up again by
            // the window built below.
            keepDelay(*old);
            panel->remove(old);
        }
        View& group = panel->add(ax::role::kGroup);
        group.identifier = groupIdentifier;
        group.frame = QRectF(panel->frame.x(), panel->frame.y() + 300, panel->frame.width(), 400);
        if (m_scene.logic13)
            build13(group);
        else
            buildBefore13(group, !m_scene.detached, true);
    }
    if (m_scene.detached && !m_scene.logic13) {
        Window* w = m_model.window(detachedKind);
        if (!w) {
            // Opening the inspector's window must not leave it in front, so the main window is
            // remembered before and raised after.
            Window* main = m_model.mainWindow();
            w = &m_model.openWindow(detachedKind);
            w->frame = QRectF(1200, 120, 240, 400);
            if (main) m_model.raise(main);
        }
        if (View* old = w->findFirst([](const View& v) { return v.identifier == groupIdentifier; })) {
            keepDelay(*old);
            old->parent()->remove(old);
        }
        View& group = w->add(ax::role::kGroup);
        group.identifier = groupIdentifier;
        group.frame = w->frame.adjusted(0, 22, 0, 0);
        buildBefore13(group, true, false);
    }
    m_model.touch();
}

void Regions::buildBefore13(View& group, bool regionPart, bool trackPart) {
    const int index = selectedIndex();
    // Points into `m_regions` and serves only while the views are built. The callbacks do not
    // capture it; `writeDelay` looks the selection up again.
    const Region* region = index >= 0 ? &m_regions.at(index) : nullptr;
    const QRectF f = group.frame;
    if (regionPart) {
        View& section = group.add(ax::role::kGroup);
        section.frame = QRectF(f.x(), f.y(), f.width(), 120);
        View& triangle = reuse(section, QStringLiteral("regionTriangle"), ax::role::kDisclosureTriangle, {});
        triangle.value = double(m_scene.regionOpen ? 1 : 0);
        triangle.frame = QRectF(f.x() + 4, f.y() + 4, 12, 12);
        triangle.onPress = [this] { change([](InspectorScene& s) { s.regionOpen = !s.regionOpen; }); };
        text(section, region ? region->name : QStringLiteral("MIDI Thru")).frame =
            QRectF(f.x() + 20, f.y() + 2, 200, 16);
        if (m_scene.regionOpen) {
            View& params = section.add(ax::role::kGroup);
            params.frame = QRectF(f.x(), f.y() + 20, f.width(), 90);
            label(params, tr("Mute:", "Muet\u00A0:", "Silenciar:"));
            params.add(ax::role::kCheckBox).value = 0.0;
            label(params, tr("Loop:", "Boucle\u00A0:", "Bucle:"));
            params.add(ax::role::kCheckBox).value = 0.0;
            label(params, tr("Delay:", "Délai\u00A0:", "Retardo:"));
            View& control = reuse(params, delayIdentifier, ax::role::kSlider, {});
            control.identifier = delayIdentifier;
            control.value = double(region ? region->delay : 0);
            control.frame = QRectF(f.x() + 90, f.y() + 80, 120, 16);
            // `reuse` hands the slider back without settable attributes or handlers, so both are
            // set at each build.
            control.settable = {ax::attr::kValue};
            // The result tells whether the value was taken: false for something that is not a
            // whole number, and when `writeDelay` refuses it.
            control.onSet = [this](const QString&, const ax::Value& value) {
                const auto n = readNumber(value);
                return n && writeDelay(*n);
            };
        }
    }
    if (trackPart) {
        View& section = group.add(ax::role::kGroup);
        section.frame = QRectF(f.x(), f.y() + 130, f.width(), 80);
        View& triangle = reuse(section, QStringLiteral("trackTriangle"), ax::role::kDisclosureTriangle, {});
        triangle.value = double(m_scene.trackOpen ? 1 : 0);
        triangle.frame = QRectF(f.x() + 4, f.y() + 134, 12, 12);
        triangle.onPress = [this] { change([](InspectorScene& s) { s.trackOpen = !s.trackOpen; }); };
        text(section, inspectedTrack()).frame = QRectF(f.x() + 20, f.y() + 132, 200, 16);
        if (m_scene.trackOpen && m_scene.showSet) buildSetField(section, false);
    }
}

// Three ways to present the same set. `popUp` carries the label as its own description; in the
// other two the label is a separate text and the button has no description, with a text field in
// between in the last. The layout for 13 asks for `popUp` whatever the scene says.
void Regions::buildSetField(View& parent, bool popUpOnly) {
    QString set = m_sets.value(inspectedTrack());
    if (set.isEmpty()) set = tr("None", "Aucun", "Ninguno");
    const QString described = tr("Articulation Set", "Jeu d’articulations", "Juego de articulaciones");
    const auto shape = popUpOnly ? InspectorScene::SetField::popUp : m_scene.setField;
    switch (shape) {
    case InspectorScene::SetField::popUp: {
        View& popUp = parent.add(ax::role::kPopUpButton, {}, described);
        popUp.value = set;
        break;
    }
    case InspectorScene::SetField::labelThenPopUp:
        text(parent, described + QLatin1Char(':'));
        parent.add(ax::role::kPopUpButton).value = set;
        break;
    case InspectorScene::SetField::labelFieldThenPopUp:
        text(parent, QStringLiteral("Jeu d’articulations\u00A0:"));
        parent.add(ax::role::kTextField).value = QStringLiteral("1");
        parent.add(ax::role::kPopUpButton).value = set;
        break;
    }
}

void Regions::build13(View& group) {
    const int index = selectedIndex();
    const Region* region = index >= 0 ? &m_regions.at(index) : nullptr;
    const QRectF f = group.frame;
    View& header =
        text(group, region ? tr("Region:", "Région\u00A0:", "Pasaje:")
                           : tr("Default Settings:", "Réglages par défaut\u00A0:", "Ajustes por omisión:"));
    header.frame = QRectF(f.x() + 4, f.y(), 80, 16);
    text(group, region ? region->name : QStringLiteral("MIDI Thru")).frame =
        QRectF(f.x() + 90, f.y(), 150, 16);
    // Without a selected region there is neither a delay nor a fold button, only the default
    // settings header.
    if (region) {
        if (m_scene.regionOpen) {
            View& quantize =
                group.add(ax::role::kButton, {},
                          tr("Quantize, Off", "Quantifier, Désactivé", "Cuantizar, Desactivado"));
            quantize.frame = QRectF(f.x() + 4, f.y() + 20, 230, 16);
            buildDelay13(group, region);
        } else {
            View& fold = reuse(group, QStringLiteral("regionFold"), ax::role::kButton,
                               tr("Region", "Région", "Pasaje"));
            fold.value = tr("collapsed", "fermé", "contraído");
            fold.frame = QRectF(f.x() + 4, f.y() + 20, 230, 16);
            // This button exists only while the part is folded, so pressing it opens rather than
            // toggles.
            fold.onPress = [this] { change([](InspectorScene& s) { s.regionOpen = true; }); };
        }
    }
    text(group, tr("Track:", "Piste\u00A0:", "Pista:")).frame = QRectF(f.x() + 4, f.y() + 100, 80, 16);
    group.add(ax::role::kButton, {}, tr("Track", "Piste", "Pista")).value =
        tr("expanded", "ouvert", "desplegado");
    text(group, inspectedTrack());
    View& more = reuse(group, QStringLiteral("moreButton"), ax::role::kButton, tr("More", "Plus", "Más"));
    more.value =
        m_scene.moreOpen ? tr("expanded", "ouvert", "desplegado") : tr("collapsed", "fermé", "contraído");
    more.frame = QRectF(f.x() + 4, f.y() + 140, 230, 16);
    more.onPress = [this] { change([](InspectorScene& s) { s.moreOpen = !s.moreOpen; }); };
    if (m_scene.moreOpen && m_scene.showSet) buildSetField(group, true);
}

// `region` must not be null; `build13` calls this only with a region selected and its part open.
void Regions::buildDelay13(View& group, const Region* region) {
    const QRectF f = group.frame;
    const QString shown = m_scene.milliseconds ? QStringLiteral("%1 ms").arg(region->delay)
                                               : tr("%1 ticks", "%1 tics", "%1 tics").arg(region->delay);
    View& button = reuse(group, delayIdentifier, ax::role::kButton,
                         tr("Delay", "Délai", "Retardo") + QStringLiteral(", ") + shown);
    button.identifier = delayIdentifier;
    // For a delay of 10 in milliseconds the description reads "Delay, 10 ms" in English, while the
    // value is "10 ms" or just "10", as the scene asks.
    button.value = m_scene.valueWithUnit ? shown : QString::number(region->delay);
    button.frame = QRectF(f.x() + 4, f.y() + 40, 230, 16);
    // Otherwise the value cannot be set directly, since `reuse` has cleared what an earlier scene
    // allowed; the menu and the field remain.
    if (m_scene.direct) {
        button.settable = {ax::attr::kValue};
        button.onSet = [this](const QString&, const ax::Value& value) {
            const auto n = readNumber(value);
            return n && writeDelay(*n);
        };
    }
    // A press or a lone click opens the parameter's menu; a double-click within the interval opens
    // the number's field instead.
    button.onPress = [this] { openDelayMenu(); };
    // The menu waits for the double-click interval, and each new click or double-click raises the
    // serial. A click takes 1 and a double-click makes it 2, so the delayed step, still holding 1,
    // opens nothing.
    button.onClick = [this](std::uint64_t) {
        const std::uint64_t serial = ++m_clickSerial;
        Clock::current().schedule(m_model.pointer().doubleClickInterval,
                                  [this, serial, life = std::weak_ptr<char>(m_alive)] {
                                      // This step is not cancelled when the object goes, so it
                                      // checks the weak pointer before it touches any member.
                                      if (life.expired()) return;
                                      std::lock_guard guard(m_model.mutex());
                                      if (serial == m_clickSerial) openDelayMenu();
                                  });
    };
    button.onDoubleClick = [this] {
        // Raised before the test below: the waiting menu is called off even in a scene where no
        // field opens.
        ++m_clickSerial;
        if (!m_scene.fieldOpens) return;
        m_editing = true;
        m_menuOpen = false;
        refresh();
    };
    if (m_menuOpen) {
        View& menu = button.add(ax::role::kMenu);
        menu.identifier = kDelayMenu;
        menu.onCancel = [this] {
            m_menuOpen = false;
            refresh();
        };
        for (const char* item : {"-10", "0", "10"})
            menu.add(ax::role::kMenuItem, QString::fromLatin1(item));
    }
    if (m_editing) {
        View& field = group.add(ax::role::kTextField);
        field.identifier = kDelayField;
        field.value = QString::number(region->delay);
        // The whole number is selected, so that typing replaces it.
        field.selection = {0, field.text().size()};
        field.frame = button.frame.adjusted(150, 0, 0, 0);
        const ax::NodeId id = field.id();
        field.onConfirm = [this, id] {
            View* v = m_model.view(id);
            bool ok = false;
            const int n = v ? v->text().trimmed().toInt(&ok) : 0;
            // Cleared before `writeDelay`, whose own refresh would otherwise build the field
            // again.
            m_editing = false;
            if (ok) writeDelay(n);
            // Still needed when the text was no number or the delay was refused, since
            // `writeDelay` has not redrawn then and the field has to go.
            refresh();
        };
        field.onCancel = [this] {
            m_editing = false;
            refresh();
        };
        // Each refresh while editing makes a new field with a new id, so the focus has to be
        // handed on each time.
        m_model.focus().setId(id);
    }
}

void Regions::keepDelay(View& group) {
    // Logic keeps its controls while the inspector redraws: the same elements before and after.
    for (const QString& key :
         {delayIdentifier, QStringLiteral("regionTriangle"), QStringLiteral("trackTriangle"),
          QStringLiteral("regionFold"), QStringLiteral("moreButton")}) {
        View* control = group.findFirst([&](const View& v) { return v.identifier == key; });
        if (!control) continue;
        std::unique_ptr<View> kept = control->parent()->remove(control);
        // Only the control itself is kept. Its children, such as an open delay menu, are built
        // anew if the state still calls for them.
        while (!kept->children().empty())
            kept->remove(kept->children().front().get());
        m_kept[key] = std::move(kept);
    }
}

View& Regions::reuse(View& parent, const QString& key, const QString& role, const QString& description) {
    auto it = m_kept.find(key);
    // The role has to match too: the delay is a slider before 13 and a button in 13, so a change
    // of layout gets a fresh element instead of one of the wrong kind.
    if (it != m_kept.end() && it->second && it->second->role == role) {
        View& kept = parent.add(std::move(it->second));
        m_kept.erase(it);
        kept.description = description;
        kept.value = {};
        // Emptied so that nothing from the previous build lingers, such as a settable value the
        // new scene forbids. Callers have to set value, frame and handlers again.
        kept.settable.clear();
        kept.onSet = nullptr;
        kept.onPress = nullptr;
        kept.onClick = nullptr;
        kept.onDoubleClick = nullptr;
        return kept;
    }
    View& fresh = parent.add(role, {}, description);
    // The key is also the identifier by which `keepDelay` finds the control at the next redraw.
    fresh.identifier = key;
    return fresh;
}

void Regions::openDelayMenu() {
    // A press while the menu or the number's field is open changes nothing.
    if (m_menuOpen || m_editing) return;
    m_menuOpen = true;
    refresh();
}

// Finds the selected region at the moment of writing, so a late confirmation goes to the current
// selection. False, with nothing changed, when none is selected or the scene does not accept
// delays.
bool Regions::writeDelay(int value) {
    const int index = selectedIndex();
    if (index < 0 || !m_scene.accepts) return false;
    m_regions[index].delay = value;
    m_model.note(QStringLiteral("region delay %1").arg(value));
    refresh();
    return true;
}

// Puts a text field holding the selected region's name in the tracks area, which `refresh` does
// not rebuild. False without a selected region, a main window or a tracks area.
bool Regions::startRenaming() {
    std::lock_guard guard(m_model.mutex());
    const int index = selectedIndex();
    Window* main = m_model.mainWindow();
    if (index < 0 || !main) return false;
    View* area = main->findFirst([](const View& v) {
        return v.role == ax::role::kLayoutArea && v.identifier == QStringLiteral("tracksArea");
    });
    if (!area) return false;
    const QString current = m_regions.at(index).name;
    auto field = std::make_unique<View>(ax::role::kTextField);
    field->identifier = nameFieldIdentifier;
    field->value = current;
    field->selection = {0, current.size()};
    field->frame = QRectF(area->frame.x() + 300, area->frame.y() + 40, 160, 20);
    View& added = area->add(std::move(field));
    const ax::NodeId id = added.id();
    auto end = [this, id, index](bool keep) {
        View* f = m_model.view(id);
        // The field is looked up by id, so ending the renaming again after it is gone does
        // nothing.
        if (!f) return;
        const QString name = f->text();
        // The name and the parent are taken before the removal, which destroys the field; the
        // parent then receives the focus.
        View* parent = f->parent();
        parent->remove(f);
        m_model.focus().setId(parent->id());
        // The list may have shrunk while the field was open, so the index is checked again before
        // the name is stored.
        if (keep && index < m_regions.size()) {
            m_regions[index].name = name;
            m_model.note(QStringLiteral("renamed region ") + name);
        }
        refresh();
    };
    added.onConfirm = [end] { end(true); };
    added.onCancel = [end] { end(false); };
    m_model.focus().setId(id);
    m_model.touch();
    return true;
}

} // namespace vl::sim
