/*
 * Builds the channel strips of the inspector and the Mixer as view trees, and the look-alike
 * elements of other panels. fill prepares a panel's content once and remembers strip areas by view
 * id; build then replaces the strips in an area from the tracks, other strips and outputs, and
 * refresh repeats that for the remembered areas. The public methods take the model's mutex, and
 * the setters call refresh while holding it, so the mutex must let one thread lock it again. A
 * bypass change skips the rebuild and updates the check boxes in place through m_boxes.
 */
#include "ChannelStrips.h"

#include "InspectorName.h"
#include "LogicModel.h"
#include "TracksArea.h"
#include "ax/Attributes.h"

namespace vl::sim {

namespace {
const QString kStrip = QStringLiteral("channelStrip");
using namespace vl::ax::attr;

constexpr double stripWidth = 80;
constexpr double stripPitch = 84;
} // namespace

ChannelStrips::ChannelStrips(LogicModel& model, TracksArea& tracks) : m_model(model), m_tracks(tracks) {}

// Languages other than French and Spanish get the English text. The label is fixed when a view is
// built, so a language change reaches the strips at the next refresh.
QString ChannelStrips::tr(const char* en, const char* fr, const char* es) const {
    const Language l = m_model.language();
    return QString::fromUtf8(l == Language::fr ? fr : l == Language::es ? es : en);
}

void ChannelStrips::fill(const QString& kind, View& content) {
    std::lock_guard guard(m_model.mutex());
    const QRectF f = content.frame;
    Area area{kind, content.id(), 0};
    if (kind == QStringLiteral("inspector")) {
        // The inspector's track box reads like a track header; it and the track's name lie beside
        // the strip area.
        View& panel = content.parent() ? *content.parent() : content;
        decoy(panel, QRectF(f.x() + 8, f.y() + 8, f.width() - 16, 40), QStringLiteral("Inspector"));
        InspectorName::build(m_model, panel, QRectF(f.x() + 12, f.y() + 26, f.width() - 24, 20));
        // The track box ends at 48 and the strips start at 56, both from the old top. f is a copy,
        // so shrinking the content does not disturb it. This happens in fill alone, so refresh
        // does not shift the area again.
        content.frame = QRectF(f.x(), f.y() + 56, f.width(), f.height() - 56);
        area.strips = content.id();
    } else if (kind == QStringLiteral("mixer") || kind == QStringLiteral("mixerWindow")) {
        if (m_inspector.decoys && kind == QStringLiteral("mixer")) {
            View& group = content.add(ax::role::kGroup, {}, QStringLiteral("Mixer"));
            group.frame = QRectF(f.x(), f.y(), 220, 60);
            InspectorName::addDecoyRow(m_model, group, QRectF(f.x() + 12, f.y() + 26, 200, 20));
        }
        area.strips = content.id();
    } else if (kind == QStringLiteral("library") || kind == QStringLiteral("browsers") ||
               kind == QStringLiteral("smartControls")) {
        decoy(content, QRectF(f.x() + 8, f.y() + 8, f.width() - 16, 40), kind);
        if (m_inspector.decoys && kind == QStringLiteral("library"))
            InspectorName::addDecoyRow(m_model, content, QRectF(f.x() + 12, f.y() + 26, f.width() - 24, 20));
        // These panels hold no strips, so they return before an area is remembered and refresh
        // leaves them alone.
        m_model.touch();
        return;
    } else if (kind == QStringLiteral("editor") && m_inspector.decoys) {
        // The editor area shows the Piano Roll, whose own inspector names the region's track.
        View& pianoRoll = content.add(ax::role::kGroup, {}, QStringLiteral("Piano Roll"));
        pianoRoll.frame = f;
        InspectorName::addDecoyRow(m_model, pianoRoll, QRectF(f.x() + 12, f.y() + 26, 200, 20));
        m_model.touch();
        return;
    } else {
        return;
    }
    m_areas.append(area);
    build(m_areas.last());
    m_model.touch();
}

// The quoted name and the selected state make the item resemble the header of a selected track.
void ChannelStrips::decoy(View& parent, const QRectF& frame, const QString& name) {
    View& item = parent.add(ax::role::kLayoutItem, {}, QStringLiteral("Track 1 “%1”").arg(name));
    item.frame = frame;
    item.extra.emplace(kSelected, true);
}

void ChannelStrips::refresh() {
    std::lock_guard guard(m_model.mutex());
    // The rebuild below registers new check boxes, and the old ids belong to views about to be
    // removed.
    m_boxes.clear();
    for (auto it = m_areas.begin(); it != m_areas.end();) {
        // Areas keep ids rather than pointers, so a panel that has gone shows up as a failed
        // lookup and its area is dropped.
        if (!m_model.view(it->content)) {
            it = m_areas.erase(it);
            continue;
        }
        build(*it);
        ++it;
    }
    m_model.touch();
}

void ChannelStrips::build(Area& area) {
    View* strips = m_model.view(area.strips);
    if (!strips) return;
    // Collected first, because removing a child while walking the list would upset the walk. Only
    // views marked as strips go; decoy rows in the same content stay.
    std::vector<View*> old;
    for (const auto& child : strips->children())
        if (child->identifier == kStrip) old.push_back(child.get());
    for (View* v : old)
        strips->remove(v);

    const QRectF f = strips->frame;
    if (area.kind == QStringLiteral("inspector")) {
        // The name row is refreshed before the strips option is tested, so it stays current even
        // when the strip area is left empty.
        if (View* content = m_model.view(area.content))
            InspectorName::refresh(m_model, content->parent() ? *content->parent() : *content);
        if (!m_inspector.strips) return;
        // A number of 0 means that no track is inspected. The two inspector strips are 110 wide
        // and lie at 10 and 140 from the left.
        if (const int n = m_tracks.inspectedNumber())
            buildStrip(*strips, n, QRectF(f.x() + 10, f.y(), stripWidth + 30, f.height()));
        if (const int o = inspectorOutputIndex(); o >= 0)
            buildOutput(*strips, o, QRectF(f.x() + 140, f.y(), stripWidth + 30, f.height()));
        return;
    }
    // Tracks, other strips and outputs share one running x, a pitch of 84 leaving 4 between
    // strips: the third strip starts at 4 + 2 × 84 = 172.
    double x = f.x() + 4;
    for (int n : m_tracks.shownNumbers()) {
        buildStrip(*strips, n, QRectF(x, f.y() + 4, stripWidth, f.height() - 8));
        x += stripPitch;
    }
    for (const QString& name : m_otherStrips) {
        buildOther(*strips, name, QRectF(x, f.y() + 4, stripWidth, f.height() - 8));
        x += stripPitch;
    }
    for (int o = 0; o < m_outputs.size(); ++o) {
        buildOutput(*strips, o, QRectF(x, f.y() + 4, stripWidth, f.height() - 8));
        x += stripPitch;
    }
}

// The first output with the name wins; -1 comes back only when there are no outputs, and build
// then shows none.
int ChannelStrips::inspectorOutputIndex() const {
    for (int o = 0; o < m_outputs.size(); ++o)
        if (m_outputs.at(o).name == m_inspectorOutput) return o;
    return m_outputs.isEmpty() ? -1 : 0;
}

// Output 0 is number -1, output 1 is number -2, so a track's number must never be negative. Slot
// -1 means the instrument, for tracks only. The reference points into the stored lists and is good
// only until they change.
const Plugin& ChannelStrips::pluginAt(int number, int slot) const {
    if (number < 0) return m_outputs.at(-number - 1).effects.at(slot);
    const Track& t = m_tracks.track(number);
    return slot < 0 ? t.instrument : t.effects.at(slot);
}

void ChannelStrips::buildStrip(View& parent, int number, const QRectF& frame) {
    const Track& t = m_tracks.track(number);
    View& strip = parent.add(ax::role::kLayoutItem, {}, t.name);
    strip.identifier = kStrip;
    strip.help = tr("Channel strip", "Tranche de console", "Canal");
    strip.frame = frame;
    const double x = frame.x() + 4, w = frame.width() - 8, top = frame.y();

    View& setting = strip.add(ax::role::kButton, {}, tr("Setting", "Réglage", "Ajuste"));
    setting.frame = QRectF(x, top + 4, w, slotHeight);
    View& eq = strip.add(ax::role::kButton, {}, QStringLiteral("EQ"));
    eq.frame = QRectF(x, top + 26, w, 28);

    // On an instrument track the MIDI button is at 60, the instrument at 82 and the first effect
    // at 104; on other tracks the input is at 60 and the effects start at 82.
    double next = top + midiTop;
    if (t.hasMidiSlot()) {
        View& midi = strip.add(ax::role::kButton, {}, tr("MIDI FX", "Effet MIDI", "Efecto MIDI"));
        midi.help = tr("MIDI FX slot", "Logement d’effet MIDI", "Ranura de efecto MIDI");
        midi.frame = QRectF(x, next, w, slotHeight);
        next += slotHeight + 4;
        if (t.instrument.name.isEmpty()) {
            // With no instrument loaded, a plain group holds the place, without bypass box or Open
            // button, so the effects below keep their height.
            View& empty = strip.add(ax::role::kGroup, {}, tr("Instrument", "Instrument", "Instrumento"));
            empty.frame = QRectF(x, next, w, slotHeight);
        } else {
            buildSlot(strip, number, -1, next);
        }
    } else {
        View& input = strip.add(ax::role::kGroup, {}, tr("Input", "Entrée", "Entrada"));
        input.frame = QRectF(x, next, w, slotHeight);
    }
    next += slotPitch;
    for (int i = 0; i < t.effects.size(); ++i) {
        buildSlot(strip, number, i, next);
        next += slotPitch;
    }
    // next is now the first height below the last effect.
    m_model.insertMenu().addFreeSlots(strip, number, next);

    View& fader = strip.add(ax::role::kSlider, {}, tr("Volume", "Volume", "Volumen"));
    fader.value = -6.0;
    fader.frame = QRectF(x + w / 2 - 8, frame.bottom() - 200, 16, 150);
    View& name = strip.add(ax::role::kStaticText);
    name.value = t.name;
    name.frame = QRectF(x, frame.bottom() - 24, w, 18);
}

View& ChannelStrips::buildSlot(View& strip, int number, int slot, double top) {
    const Plugin& plugin = pluginAt(number, slot);
    const double x = strip.frame.x() + 4, w = strip.frame.width() - 8;
    View& group = strip.add(ax::role::kGroup, {}, plugin.name);
    group.frame = QRectF(x, top, w, slotHeight);

    View& bypass = group.add(ax::role::kCheckBox, {}, tr("Bypass", "Inactif", "Desactivar"));
    bypass.frame = QRectF(x, top, 14, slotHeight);
    bypass.value = plugin.bypassed ? 1.0 : 0.0;
    bypass.settable = {kValue};
    // Takes a number, where nonzero means bypassed, or a boolean; a value that converts to neither
    // is refused and changes nothing.
    bypass.onSet = [this, number, slot](const QString&, const ax::Value& value) {
        const auto n = value.toNumber();
        const auto b = value.toBool();
        if (!n && !b) return false;
        setBypassed(number, slot, n ? *n != 0 : *b);
        return true;
    };
    // The state is looked up at the press, not captured, since it may have changed after the strip
    // was built.
    bypass.onPress = [this, number, slot] { setBypassed(number, slot, !pluginAt(number, slot).bypassed); };
    // The same slot can be shown in the inspector and the Mixer at once, so it may have several
    // boxes.
    m_boxes.append(Box{number, slot, bypass.id()});

    View& open = group.add(ax::role::kButton, {}, tr("Open", "Ouvrir", "Abrir"));
    open.frame = QRectF(x + 16, top, w - 16, slotHeight);
    // Copied for the handler, which runs later, when the plug-in's reference may no longer be
    // valid.
    const QString name = plugin.name, stripName = strip.description;
    open.onPress = [this, name, stripName] {
        m_model.note(QStringLiteral("open plugin ") + name);
        m_model.pluginWindows().toggle(stripName, name);
    };
    return group;
}

void ChannelStrips::buildOutput(View& parent, int output, const QRectF& frame) {
    const OutputStrip& o = m_outputs.at(output);
    View& strip = parent.add(ax::role::kLayoutItem, {}, o.name);
    strip.identifier = kStrip;
    strip.frame = frame;
    const double x = frame.x() + 4, w = frame.width() - 8;
    View& setting = strip.add(ax::role::kButton, {}, tr("Setting", "Réglage", "Ajuste"));
    setting.frame = QRectF(x, frame.y() + 4, w, slotHeight);
    // One pitch is left free at the top, so effects start at 82, level with those of a track
    // without a MIDI slot.
    double next = frame.y() + midiTop + slotPitch;
    for (int i = 0; i < o.effects.size(); ++i) {
        buildSlot(strip, -output - 1, i, next);
        next += slotPitch;
    }
    // 0 stands for neither a track nor an output, whose numbers start at -1.
    m_model.insertMenu().addFreeSlots(strip, 0, next);
    View& fader = strip.add(ax::role::kSlider, {}, tr("Volume", "Volume", "Volumen"));
    fader.value = 0.0;
    fader.frame = QRectF(x + w / 2 - 8, frame.bottom() - 200, 16, 150);
}

void ChannelStrips::buildOther(View& parent, const QString& name, const QRectF& frame) {
    View& strip = parent.add(ax::role::kLayoutItem, {}, name);
    strip.identifier = kStrip;
    strip.frame = frame;
    View& setting = strip.add(ax::role::kButton, {}, tr("Setting", "Réglage", "Ajuste"));
    setting.frame = QRectF(frame.x() + 4, frame.y() + 4, frame.width() - 8, slotHeight);
}

void ChannelStrips::setOutputs(const QList<OutputStrip>& outputs) {
    std::lock_guard guard(m_model.mutex());
    m_outputs = outputs;
    refresh();
}

QList<OutputStrip> ChannelStrips::outputs() const {
    std::lock_guard guard(m_model.mutex());
    return m_outputs;
}

void ChannelStrips::setInspectorOutput(const QString& name) {
    std::lock_guard guard(m_model.mutex());
    m_inspectorOutput = name;
    refresh();
}

void ChannelStrips::setOtherStrips(const QStringList& names) {
    std::lock_guard guard(m_model.mutex());
    m_otherStrips = names;
    refresh();
}

void ChannelStrips::setInspectorOptions(const InspectorOptions& options) {
    std::lock_guard guard(m_model.mutex());
    m_inspector = options;
    // The decoy rows of the Library, Mixer and Editor panels are made in fill, so that option has
    // to be set before those panels are filled; the refresh below rebuilds only strips and the
    // inspector's name row.
    m_model.windowStack().retitle();
    refresh();
}

InspectorOptions ChannelStrips::inspectorOptions() const {
    std::lock_guard guard(m_model.mutex());
    return m_inspector;
}

// Stores the state, then corrects each box showing this slot. A refresh here would remove the very
// check box whose handler may be running.
void ChannelStrips::setBypassed(int number, int slot, bool bypassed) {
    std::lock_guard guard(m_model.mutex());
    if (number < 0)
        m_outputs[-number - 1].effects[slot].bypassed = bypassed;
    else
        m_tracks.setBypassed(number, slot, bypassed);
    for (const Box& box : m_boxes)
        if (box.track == number && box.slot == slot)
            if (View* v = m_model.view(box.view)) v->value = bypassed ? 1.0 : 0.0;
}

View* ChannelStrips::inspectorStrips() const {
    std::lock_guard guard(m_model.mutex());
    for (const Area& a : m_areas)
        if (a.kind == QStringLiteral("inspector"))
            if (View* v = m_model.view(a.strips)) return v;
    return nullptr;
}

// The pointer is good only until the next refresh, which removes the strips and builds new ones.
// Names may repeat; the first match in area order, then child order, is returned, and null when
// there is none.
View* ChannelStrips::strip(const QString& kind, const QString& name) const {
    std::lock_guard guard(m_model.mutex());
    for (const Area& a : m_areas) {
        if (a.kind != kind) continue;
        View* strips = m_model.view(a.strips);
        if (!strips) continue;
        for (const auto& child : strips->children())
            if (child->identifier == kStrip && child->description == name) return child.get();
    }
    return nullptr;
}

} // namespace vl::sim
