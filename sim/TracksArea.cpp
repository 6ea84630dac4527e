/*
 * Keeps the tracks and the header views that show them, with entry n - 1 of the track list and of
 * the row list both belonging to track n. A change of the list itself discards all headers and
 * makes, labels and places them again, while selecting, folding and scrolling update the existing
 * views. Handlers on the headers hold track numbers and lead back into the same operations that
 * callers use. Until build has made the list view no headers are made; build then makes them for
 * the tracks already set.
 */
#include "TracksArea.h"

#include "InspectorName.h"
#include "LogicModel.h"
#include "ax/Attributes.h"
#include "input/Input.h"

#include <algorithm>

namespace vl::sim {

namespace {

using namespace vl::ax::attr;

// Width of the header column.
constexpr double listWidth = 220;
// Height of the ruler above the list.
constexpr double rulerHeight = 30;

// Children have frames in the same coordinates as their parent, not relative to it, so a header
// can only be moved together with everything inside it.
void shift(View& view, QPointF by) {
    view.frame.translate(by);
    for (const auto& child : view.children())
        shift(*child, by);
}

// Takes a boolean, or a number where anything but 0 is true. Other values give nothing, which the
// setters below report as a refused write.
std::optional<bool> truth(const ax::Value& value) {
    if (auto b = value.toBool()) return b;
    if (auto n = value.toNumber()) return *n != 0;
    return std::nullopt;
}

} // namespace

TracksArea::TracksArea(LogicModel& model) : m_model(model) {}

Language TracksArea::language() const {
    return m_model.language();
}

View& TracksArea::build(View& group) {
    // The view tree owns these views; the pointers kept here are only good while the group exists.
    m_group = &group;
    const QRectF g = group.frame;
    // A group of 1000 by 400 at the origin gives a list 220 wide and 370 high starting at y 30,
    // with the contents filling the 780 to its right.
    const QRectF listFrame(g.x(), g.y() + rulerHeight, listWidth, g.height() - rulerHeight);

    View& scroll = group.add(ax::role::kScrollArea);
    // The scroll area and the list inside it share this identifier, so a search has to check the
    // role too, as the rename command does.
    scroll.identifier = QStringLiteral("tracksArea");
    scroll.frame = listFrame;
    scroll.onScroll = [this](double pixels) { wheel(pixels); };
    m_scroll = &scroll;

    View& list = scroll.add(ax::role::kLayoutArea);
    list.identifier = QStringLiteral("tracksArea");
    list.frame = listFrame;
    m_list = &list;

    View& contents = group.add(ax::role::kLayoutArea);
    contents.identifier = QStringLiteral("tracksContents");
    contents.frame = QRectF(g.x() + listWidth, listFrame.y(), g.width() - listWidth, listFrame.height());
    // The wheel over the contents scrolls the same offset as over the headers.
    contents.onScroll = [this](double pixels) { wheel(pixels); };
    m_contents = &contents;
    // A region whose text reads like a header: the header search must not enter the contents.
    View& region = contents.add(ax::role::kLayoutItem, {}, QStringLiteral("Track 1 “Region”"));
    region.frame = QRectF(contents.frame.x() + 20, contents.frame.y() + 4, 200, 40);
    region.extra.insert(kSelected, true);

    rebuild();
    return list;
}

void TracksArea::setOptions(const TracksOptions& options) {
    std::lock_guard guard(m_model.mutex());
    // Options such as nesting, disclosure and header field decide which views a header consists
    // of, so new options need new headers.
    m_options = options;
    rebuild();
}

void TracksArea::setTracks(std::vector<Track> tracks) {
    std::lock_guard guard(m_model.mutex());
    m_tracks = std::move(tracks);
    // The anchor becomes the last selected track, or 0 without one: with tracks 2 and 5 selected
    // it is 5.
    m_anchor = 0;
    for (int n = 1; n <= count(); ++n)
        if (track(n).selected) m_anchor = n;
    // The rows must match the new tracks before the change is reported, so that a listener asking
    // for a header gets a current one.
    rebuild();
    stripsChanged();
}

void TracksArea::addTrack(Track track) {
    std::lock_guard guard(m_model.mutex());
    m_tracks.push_back(std::move(track));
    // A track added as selected becomes the anchor, but the others keep their selection; callers
    // wanting it alone set the selection afterwards.
    if (m_tracks.back().selected) m_anchor = count();
    rebuild();
    stripsChanged();
}

void TracksArea::rename(int number, const QString& name) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    // A copy, because the next line overwrites the name and the listener needs both. It is told
    // only of a real change, and before the headers show the new name.
    const QString old = m_tracks[std::size_t(number - 1)].name;
    m_tracks[std::size_t(number - 1)].name = name;
    if (old != name && onRenamed) onRenamed(old, name);
    // A rebuild replaces the header views, so pointers to the old ones go stale; relabelling keeps
    // the views and changes their texts.
    if (m_options.rebuildOnRename)
        rebuild();
    else
        relabel();
    stripsChanged();
}

void TracksArea::setStrip(int number, const QByteArray& strip) {
    std::lock_guard guard(m_model.mutex());
    // Only stored: no header shows it, and no strip change is reported. Numbers out of range are
    // ignored.
    if (number >= 1 && number <= count()) m_tracks[std::size_t(number - 1)].strip = strip;
}

void TracksArea::setPatch(int number, const QString& patch) {
    std::lock_guard guard(m_model.mutex());
    if (number >= 1 && number <= count()) m_tracks[std::size_t(number - 1)].patch = patch;
}

void TracksArea::addEffect(int number, const Plugin& plugin) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    m_tracks[std::size_t(number - 1)].effects.append(plugin);
    stripsChanged();
}

void TracksArea::removeEffect(int number, const QString& name) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    QList<Plugin>& effects = m_tracks[std::size_t(number - 1)].effects;
    // The search runs from the end and stops at the first match, so of "EQ", "Comp", "EQ" only the
    // last one goes.
    for (qsizetype i = effects.size() - 1; i >= 0; --i)
        if (effects.at(i).name == name) {
            effects.removeAt(i);
            stripsChanged();
            return;
        }
}

void TracksArea::setBypassed(int number, int slot, bool bypassed) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    Track& t = m_tracks[std::size_t(number - 1)];
    // A negative slot means the instrument, 0 and up the effects. A slot past the last effect
    // gives no plug-in and nothing happens.
    Plugin* plugin = slot < 0 ? &t.instrument : slot < t.effects.size() ? &t.effects[slot] : nullptr;
    if (!plugin || plugin->bypassed == bypassed) return;
    plugin->bypassed = bypassed;
    m_model.note(QStringLiteral("bypass %1 %2").arg(plugin->name, bypassed ? "on" : "off"));
}

void TracksArea::removeEffect(int number, int slot) {
    {
        // The inner block releases this lock before the listener is called. The note is written
        // before the removal, while the name can still be read.
        std::lock_guard guard(m_model.mutex());
        if (number < 1 || number > count()) return;
        Track& t = m_tracks[std::size_t(number - 1)];
        if (slot < 0 || slot >= t.effects.size()) return;
        m_model.note(QStringLiteral("remove plugin ") + t.effects.at(slot).name);
        t.effects.removeAt(slot);
    }
    if (onStripsChanged) onStripsChanged();
}

void TracksArea::moveEffect(int number, int from, int to) {
    {
        std::lock_guard guard(m_model.mutex());
        if (number < 1 || number > count()) return;
        Track& t = m_tracks[std::size_t(number - 1)];
        // Both places must exist, as the target is the index the plug-in has after the move:
        // moving 0 to 2 in A, B, C gives B, C, A.
        if (from < 0 || to < 0 || from >= t.effects.size() || to >= t.effects.size() || from == to) return;
        m_model.note(QStringLiteral("move plugin %1 to %2").arg(t.effects.at(from).name).arg(to));
        t.effects.move(from, to);
    }
    if (onStripsChanged) onStripsChanged();
}

// ---- Structure ------------------------------------------------------------------------------

int TracksArea::stackOf(int number) const {
    if (number < 1 || number > count()) return 0;
    const int level = track(number).level;
    if (level <= 0) return 0;
    // The nearest earlier track with a lower level is the one around this track. For a stack at
    // level 0 followed by two tracks at level 1, track 3 skips track 2 and finds 1. If that track
    // is not a stack the answer is 0.
    for (int n = number - 1; n >= 1; --n)
        if (track(n).level < level) return track(n).isStack() ? n : 0;
    return 0;
}

bool TracksArea::isShown(int number) const {
    // Climbs through all enclosing stacks, since one closed stack at any depth hides the track. It
    // ends because each stack has a lower number than what it holds.
    for (int s = stackOf(number); s; s = stackOf(s))
        if (!track(s).open) return false;
    return number >= 1 && number <= count();
}

QList<int> TracksArea::shownNumbers() const {
    std::lock_guard guard(m_model.mutex());
    QList<int> list;
    for (int n = 1; n <= count(); ++n)
        if (isShown(n)) list.append(n);
    return list;
}

QList<int> TracksArea::exposedNumbers() const {
    std::lock_guard guard(m_model.mutex());
    QList<int> list;
    // Reads what the last layout recorded, unlike shownNumbers, which works from the tracks and
    // ignores scrolling.
    for (int n = 1; n <= int(m_rows.size()); ++n)
        if (m_rows[std::size_t(n - 1)].exposed) list.append(n);
    return list;
}

QString TracksArea::label(int number) const {
    const Track& t = track(number);
    const Language l = language();
    const bool bare = m_options.labels == TracksOptions::Labels::bare;
    switch (l) {
    case Language::fr:
        // The number is filled in first and the name last, so a "%1" within a track's name is not
        // taken for a placeholder.
        return bare ? QStringLiteral("Piste %1 : %2").arg(number).arg(t.name)
                    : QStringLiteral("Piste %1 « %2 »").arg(number).arg(t.name);
    case Language::es:
        return bare ? QStringLiteral("Pista %1 – %2").arg(number).arg(t.name)
                    : QStringLiteral("Pista %1 “%2”").arg(number).arg(t.name);
    case Language::en:
        break;
    }
    return bare ? QStringLiteral("Track %1: %2").arg(number).arg(t.name)
                : QStringLiteral("Track %1 “%2”").arg(number).arg(t.name);
}

// Builds the views of one header and records them in its row. Texts and states are left to relabel
// and the vertical place to layout, so both have to follow. The captured number stays right for
// the header's life, because a change of the track list makes new headers.
View& TracksArea::makeHeader(int number) {
    const Track& t = track(number);
    // Only the number, disclosure and name are indented; at level 2 with an indent of 16 they
    // start 32 further right. The header itself keeps the full width.
    const double x0 = m_list->frame.x() + t.level * m_options.indent;
    const double w = m_list->frame.width();
    Row& row = m_rows[std::size_t(number - 1)];

    auto header = std::make_unique<View>(ax::role::kLayoutItem);
    // The top is provisional: the child frames below are laid out from y 0, and layout shifts the
    // whole header into place.
    header->frame = QRectF(m_list->frame.x(), 0, w, t.height);
    header->settable = {kSelected};
    // Writing true selects this track alone, and the write succeeds even if that selection is
    // ignored. Writing false deselects just this track and leaves the anchor where it is.
    header->onSet = [this, number](const QString&, const ax::Value& value) {
        const auto on = truth(value);
        if (!on) return false;
        if (*on) {
            select(number);
        } else {
            m_tracks[std::size_t(number - 1)].selected = false;
            refreshRow(number);
        }
        return true;
    };
    // The menu handler is attached only if a callback is set when the header is built; one set
    // later takes effect with the next rebuild. The inner test covers a callback removed since.
    if (onHeaderMenu) {
        header->onShowMenu = [this, number] {
            if (onHeaderMenu) onHeaderMenu(number);
        };
        header->refusesShowMenu = headerMenuRefused;
    }
    header->onClick = [this, number](std::uint64_t flags) {
        // Command is tested first, so it wins when Shift is held too.
        if (flags & EventFlags::command)
            toggleSelected(number);
        else if (flags & EventFlags::shift)
            extendTo(number);
        else
            select(number);
    };

    View& num = header->add(ax::role::kStaticText);
    num.value = QString::number(number);
    num.frame = QRectF(x0 + 2, 4, 18, 16);
    row.number = &num;

    if (t.isStack()) {
        const bool triangle = m_options.disclosure == TracksOptions::Disclosure::triangle;
        View& d = header->add(triangle ? ax::role::kDisclosureTriangle : ax::role::kButton);
        // Low headers get a centred control, others one at 14: a height of 30 gives 9, a height of
        // 44 gives 14.
        d.frame = QRectF(x0 + 22, std::min(14.0, t.height / 2 - 6), 12, 12);
        d.onPress = [this, number] {
            if (m_options.pressToggles) setOpen(number, !track(number).open);
        };
        d.onClick = [this, number](std::uint64_t flags) {
            if (!m_options.clickToggles) return;
            // An Option-click gives all stacks the opposite of this stack's state, whatever their
            // own state was.
            if (flags & EventFlags::option)
                setAllOpen(!track(number).open);
            else
                setOpen(number, !track(number).open);
        };
        if (m_options.valueSettable) {
            d.settable = {kValue};
            d.onSet = [this, number](const QString&, const ax::Value& value) {
                const auto on = truth(value);
                if (!on) return false;
                setOpen(number, *on);
                return true;
            };
        }
        row.disclosure = &d;
    }

    View& name = header->add(ax::role::kStaticText);
    // The name loses the width its indent takes, but keeps at least 30: 110 at level 0, and 78 at
    // level 2 with an indent of 16.
    name.frame = QRectF(x0 + 38, 4, std::max(30.0, 110 - t.level * m_options.indent), 18);
    row.name = &name;
    if (m_options.headerField) {
        View& field = header->add(ax::role::kTextField);
        field.frame = name.frame;
        InspectorName::takeNames(
            m_model, field, *m_options.headerField, [number] { return number; },
            QStringLiteral("renamed track in the header "));
        row.field = &field;
    }

    for (int i = 0; i < 2; ++i) {
        View& box = header->add(ax::role::kCheckBox);
        box.identifier = i == 0 ? QStringLiteral("mute") : QStringLiteral("solo");
        box.value = 0.0;
        box.frame = QRectF(m_list->frame.x() + 160 + 22 * i, 4, 18, 16);
        // The state lives in the box alone, so a rebuild starts it at off again. The press handler
        // finds the box by its id.
        const ax::NodeId id = box.id();
        box.onPress = [this, id] {
            if (View* v = m_model.view(id)) v->value = v->value.toNumber().value_or(0) != 0 ? 0.0 : 1.0;
        };
    }

    // With nested stacks the header goes into the group of its enclosing stack. That group exists
    // already, because headers are made in ascending order and a stack precedes its sub-tracks.
    View* parent = m_list;
    if (m_options.nestedStacks)
        if (const int s = stackOf(number)) parent = m_rows[std::size_t(s - 1)].group;
    // The pointers stored in the row stay valid, since handing over the header moves its owner and
    // not the views.
    View& added = parent->add(std::move(header));
    row.header = &added;
    if (t.isStack() && m_options.nestedStacks) {
        // The group stands beside the stack's own header, not inside it, so hiding that header
        // does not hide the sub-tracks.
        View& group = parent->add(ax::role::kGroup);
        row.group = &group;
    }
    return added;
}

void TracksArea::rebuild() {
    if (!m_list) return;
    // From here until the rows are reset, their pointers lead to removed views and must not be
    // used.
    while (!m_list->children().empty())
        m_list->remove(m_list->children().back().get());
    m_rows.assign(m_tracks.size(), Row{});
    for (int n = 1; n <= count(); ++n)
        makeHeader(n);
    // The new headers are still without texts and at y 0; labelling and layout complete them
    // before the change is announced.
    relabel();
    layout();
    m_model.touch();
}

// Writes all that depends on names or language into the existing headers, along with their
// selection and disclosure state, so no view is replaced.
void TracksArea::relabel() {
    std::lock_guard guard(m_model.mutex());
    const Language l = language();
    for (int n = 1; n <= int(m_rows.size()); ++n) {
        Row& row = m_rows[std::size_t(n - 1)];
        if (!row.header) continue;
        row.header->description = label(n);
        row.name->value = track(n).name;
        if (row.field) row.field->value = track(n).name;
        // The boxes have no pointers in the row and are recognised by their identifiers, which
        // stay the same in all languages.
        for (const auto& child : row.header->children()) {
            if (child->identifier == QStringLiteral("mute"))
                child->description = l == Language::fr   ? QStringLiteral("Muet")
                                     : l == Language::es ? QStringLiteral("Silenciar")
                                                         : QStringLiteral("Mute");
            else if (child->identifier == QStringLiteral("solo"))
                child->description = QStringLiteral("Solo");
        }
        if (row.disclosure && m_options.disclosure == TracksOptions::Disclosure::helpButton)
            row.disclosure->help = l == Language::fr   ? QStringLiteral("Afficher ou masquer les sous-pistes")
                                   : l == Language::es ? QStringLiteral("Mostrar u ocultar las subpistas")
                                                       : QStringLiteral("Show or hide the subtracks");
        refreshRow(n);
    }
}

void TracksArea::refreshRow(int number) {
    Row& row = m_rows[std::size_t(number - 1)];
    if (!row.header) return;
    row.header->extra.insert(kSelected, track(number).selected);
    refreshDisclosure(number);
}

void TracksArea::refreshDisclosure(int number) {
    View* d = m_rows[std::size_t(number - 1)].disclosure;
    if (!d) return;
    const bool open = track(number).open;
    const bool triangle = m_options.disclosure == TracksOptions::Disclosure::triangle;
    // Both forms of the state are cleared first, so with an unreadable state neither remains.
    // Otherwise a triangle tells it by its value, 1 or 0, and a button by the expanded attribute.
    d->value = {};
    d->extra.remove(kExpanded);
    if (!m_options.stateReadable) return;
    if (triangle)
        d->value = open ? 1.0 : 0.0;
    else
        d->extra.insert(kExpanded, open);
}

// ---- Layout ---------------------------------------------------------------------------------

QRectF TracksArea::zone() const {
    std::lock_guard guard(m_model.mutex());
    return m_scroll ? m_scroll->frame : QRectF();
}

double TracksArea::contentHeight() const {
    double h = 0;
    for (int n = 1; n <= count(); ++n)
        if (isShown(n)) h += track(n).height;
    return h;
}

// Places every header for the current offset and hides those outside the list. It needs one row
// with a header for each track, so it runs after a rebuild and never in the middle of one.
void TracksArea::layout() {
    if (!m_scroll) return;
    const QRectF z = m_scroll->frame;
    // The offset ends where the last row meets the bottom: 20 shown tracks of 44 make 880, so in a
    // list 370 high it goes up to 510. Content shorter than the list does not scroll.
    m_offset = std::clamp(m_offset, 0.0, std::max(0.0, contentHeight() - z.height()));
    // Which tracks are shown, in one pass: the stacks around a track and whether they show theirs.
    std::vector<std::pair<int, bool>> around;
    bool changed = false;
    double y = 0;
    for (int n = 1; n <= count(); ++n) {
        const Track& t = track(n);
        // Stacks of the same or a deeper level no longer surround this track.
        while (!around.empty() && around.back().first >= t.level)
            around.pop_back();
        // The innermost entry is enough, as each entry already includes the state of the stacks
        // outside it. A closed stack at level 0 with an open one at level 1 gives false for both,
        // so a track at level 2 is hidden.
        const bool shown = around.empty() || around.back().second;
        if (t.isStack()) around.emplace_back(t.level, shown && t.open);
        Row& row = m_rows[std::size_t(n - 1)];
        // A hidden track gets the top of the next shown row and adds no height.
        row.top = y;
        if (shown) y += t.height;
        const QRectF f(z.x(), z.y() + row.top - m_offset, z.width(), t.height);
        // The comparisons are strict: without overscan, a row that merely touches the list's edge
        // is not exposed.
        const bool exposed =
            shown && f.bottom() > z.top() - m_options.overscan && f.top() < z.bottom() + m_options.overscan;
        // Compares with the view as well as the row, because a new header is not yet hidden while
        // its row says not exposed. Movement alone does not count as a change.
        if (exposed != row.exposed || row.header->hidden == exposed) changed = true;
        row.exposed = exposed;
        row.header->hidden = !exposed;
        shift(*row.header, f.topLeft() - row.header->frame.topLeft());
    }
    // Groups of sub-tracks, innermost first: the union of what they show.
    for (int n = count(); n >= 1; --n) {
        View* group = m_rows[std::size_t(n - 1)].group;
        if (!group) continue;
        // Stays null until a visible child is found. An inner group has a higher number than the
        // outer one, so its frame and visibility are settled before the outer group reads them.
        QRectF united;
        for (const auto& child : group->children())
            if (!child->hidden) united = united.isNull() ? child->frame : united.united(child->frame);
        const bool hide = united.isNull();
        if (group->hidden != hide) changed = true;
        group->hidden = hide;
        if (!hide) group->frame = united;
    }
    if (changed) m_model.touch();
}

void TracksArea::setOffset(double offset) {
    std::lock_guard guard(m_model.mutex());
    // Stored unchecked; layout brings it into range, so -50 becomes 0.
    m_offset = offset;
    layout();
}

void TracksArea::wheel(double pixels) {
    std::lock_guard guard(m_model.mutex());
    // With the default sign of -1, a delta of -30 raises the offset by 30 and moves towards higher
    // track numbers.
    setOffset(m_offset + pixels * m_options.wheelSign);
}

void TracksArea::scrollTo(int number) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    // Brings the row tops up to date before one is used. The offset is limited afterwards, so a
    // track near the end may stop short of the top.
    layout();
    setOffset(m_rows[std::size_t(number - 1)].top);
}

void TracksArea::setBottom(double bottom) {
    std::lock_guard guard(m_model.mutex());
    if (!m_group) return;
    // The bottom is a coordinate, not a height: with the list starting at 30, a bottom of 330
    // leaves 300. A bottom above the list gives 0.
    const double height = std::max(0.0, bottom - m_scroll->frame.y());
    if (height == m_scroll->frame.height()) return;
    m_group->frame.setHeight(bottom - m_group->frame.y());
    for (View* v : {m_scroll, m_list, m_contents})
        v->frame.setHeight(height);
    layout();
}

// ---- Selection ------------------------------------------------------------------------------

QList<int> TracksArea::selectedNumbers() const {
    std::lock_guard guard(m_model.mutex());
    QList<int> list;
    for (int n = 1; n <= count(); ++n)
        if (track(n).selected) list.append(n);
    return list;
}

// Prefers the anchor, then the first selected track, then track 1, so 0 means that there are no
// tracks.
int TracksArea::inspectedNumber() const {
    std::lock_guard guard(m_model.mutex());
    if (count() == 0) return 0;
    if (m_anchor >= 1 && m_anchor <= count()) return m_anchor;
    const QList<int> selected = selectedNumbers();
    return selected.isEmpty() ? 1 : selected.first();
}

void TracksArea::select(int number) {
    std::lock_guard guard(m_model.mutex());
    // The range is tested first, so a bad number does not use up one of the selections to be
    // ignored.
    if (number < 1 || number > count() || !m_model.editing().acceptSelection()) return;
    for (int n = 1; n <= count(); ++n) {
        m_tracks[std::size_t(n - 1)].selected = n == number;
        refreshRow(n);
    }
    m_anchor = number;
    m_model.setSelectedTrackName(track(number).name);
    stripsChanged();
}

void TracksArea::extendTo(int number) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    // Without a usable anchor there is no range to extend, and the click selects like a plain one.
    if (m_anchor < 1 || m_anchor > count()) {
        select(number);
        return;
    }
    const int low = std::min(m_anchor, number), high = std::max(m_anchor, number);
    for (int n = 1; n <= count(); ++n) {
        // Replaces the selection with the range and leaves out tracks hidden in closed stacks. The
        // anchor stays put, so from anchor 3 a click on 6 selects 3 to 6 and a following click on
        // 1 selects 1 to 3.
        m_tracks[std::size_t(n - 1)].selected = n >= low && n <= high && isShown(n);
        refreshRow(n);
    }
    stripsChanged();
}

void TracksArea::toggleSelected(int number) {
    std::lock_guard guard(m_model.mutex());
    if (number < 1 || number > count()) return;
    Track& t = m_tracks[std::size_t(number - 1)];
    t.selected = !t.selected;
    // The track becomes the anchor even when it was just deselected, so the next range starts from
    // it.
    m_anchor = number;
    refreshRow(number);
    stripsChanged();
}

// Sets the selection directly, without asking whether it is to be ignored.
void TracksArea::setSelection(const QList<int>& numbers) {
    std::lock_guard guard(m_model.mutex());
    for (int n = 1; n <= count(); ++n) {
        m_tracks[std::size_t(n - 1)].selected = numbers.contains(n);
        refreshRow(n);
    }
    // The last number listed becomes the anchor, not the highest: 5, 2 gives 2. It may lie outside
    // the list, so the range is checked before its name is read.
    m_anchor = numbers.isEmpty() ? 0 : numbers.last();
    if (m_anchor >= 1 && m_anchor <= count()) m_model.setSelectedTrackName(track(m_anchor).name);
    stripsChanged();
}

// ---- Track Stacks ---------------------------------------------------------------------------

void TracksArea::setOpen(int number, bool open) {
    std::lock_guard guard(m_model.mutex());
    // Asking for the state a stack already has does nothing, so no note is written and no change
    // reported.
    if (number < 1 || number > count() || !track(number).isStack() || track(number).open == open) return;
    m_tracks[std::size_t(number - 1)].open = open;
    refreshDisclosure(number);
    m_model.note(QStringLiteral("stack %1 %2").arg(number).arg(open ? "opened" : "closed"));
    layout();
    stripsChanged();
}

// However many stacks there are, this writes one note, lays out once and reports once, even if no
// state changed.
void TracksArea::setAllOpen(bool open) {
    std::lock_guard guard(m_model.mutex());
    for (int n = 1; n <= count(); ++n) {
        if (!track(n).isStack()) continue;
        m_tracks[std::size_t(n - 1)].open = open;
        refreshDisclosure(n);
    }
    m_model.note(open ? QStringLiteral("all stacks opened") : QStringLiteral("all stacks closed"));
    layout();
    stripsChanged();
}

// ---- Views ----------------------------------------------------------------------------------

View* TracksArea::header(int number) const {
    std::lock_guard guard(m_model.mutex());
    // The view belongs to the current headers; the next rebuild removes it, so callers should ask
    // again instead of keeping the pointer.
    return number >= 1 && number <= int(m_rows.size()) ? m_rows[std::size_t(number - 1)].header : nullptr;
}

View* TracksArea::disclosure(int number) const {
    std::lock_guard guard(m_model.mutex());
    return number >= 1 && number <= int(m_rows.size()) ? m_rows[std::size_t(number - 1)].disclosure : nullptr;
}

View* TracksArea::headerField(int number) const {
    std::lock_guard guard(m_model.mutex());
    return number >= 1 && number <= int(m_rows.size()) ? m_rows[std::size_t(number - 1)].field : nullptr;
}

View* TracksArea::nameField(int number) const {
    std::lock_guard guard(m_model.mutex());
    return number >= 1 && number <= int(m_rows.size()) ? m_rows[std::size_t(number - 1)].name : nullptr;
}

void TracksArea::stripsChanged() {
    // Callers of this still hold the model's lock, so the listener runs under it, whereas removing
    // by slot and moving an effect release their own lock first.
    if (onStripsChanged) onStripsChanged();
}

} // namespace vl::sim
