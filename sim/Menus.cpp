/*
 * Answers what the menu bar shows at the moment and carries out its commands. The set of toggles
 * that are on drives titles and check marks; a press checks that the item is available, records
 * it, then applies its effects to the model. Items can be found by command or by key equivalent,
 * and tests can hide, disable, rename or add them. Methods take the model's mutex and call one
 * another while holding it, so that mutex has to be recursive.
 */
#include "Menus.h"

#include "LogicModel.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "input/Input.h"

#include <algorithm>

namespace vl::sim {

Menus::Menus(LogicModel& model) : m_model(model), m_bar(MenuBar::logic()) {}

MenuItem* Menus::item(const QString& command) const {
    std::lock_guard guard(m_model.mutex());
    return m_bar.byCommand(command);
}

// An override wins over everything but a separator, even over the on title of a toggle. An on
// title that is empty in the current language falls back to the normal title.
QString Menus::titleOf(const MenuItem& item) const {
    std::lock_guard guard(m_model.mutex());
    if (item.separator) return {};
    if (item.overrideTitle) return *item.overrideTitle;
    const Language l = m_model.language();
    if (!item.toggle.isEmpty() && m_on.contains(item.toggle) && !item.onTitles.in(l).isEmpty())
        return item.onTitles.in(l);
    return item.titles.in(l);
}

QString Menus::markOf(const MenuItem& item) const {
    std::lock_guard guard(m_model.mutex());
    // The English on title decides for every language: an item that has one shows its state by its
    // title and gets no mark.
    if (item.toggle.isEmpty() || !item.onTitles.en.isEmpty() || !m_on.contains(item.toggle)) return {};
    return QStringLiteral("✓");
}

// Climbs from the command to the bar by the parent links. An unknown command gives a null start,
// so the loop doesn't run and the path is empty.
QStringList Menus::pathOf(const QString& command) const {
    std::lock_guard guard(m_model.mutex());
    QStringList path;
    for (const MenuItem* it = m_bar.byCommand(command); it; it = it->parent)
        path.prepend(titleOf(*it));
    return path;
}

void Menus::setEnabled(const QString& command, bool enabled) {
    std::lock_guard guard(m_model.mutex());
    if (MenuItem* it = item(command)) it->enabled = enabled;
}

// Only the item itself is flagged. Its descendants disappear because press() checks all ancestors
// and keyEquivalent() doesn't enter a hidden submenu. An unknown command changes nothing.
void Menus::setHidden(const QString& command, bool hidden) {
    std::lock_guard guard(m_model.mutex());
    if (MenuItem* it = item(command)) {
        it->hidden = hidden;
        m_model.touch();
    }
}

// Since addCommand() finds menus by the title they show, a path given later has to use the new
// title.
void Menus::setTitle(const QString& command, const QString& title) {
    std::lock_guard guard(m_model.mutex());
    if (MenuItem* it = item(command)) it->overrideTitle = title;
}

// Follows the path by the titles shown in the current language and creates the menus it doesn't
// find. The last title always makes a new item, even beside one with the same title. The path
// needs at least one title, because the result is the item made for the last one.
MenuItem& Menus::addCommand(const QStringList& path, const QString& command, const QString& key) {
    std::lock_guard guard(m_model.mutex());
    auto same = [](const QString& t) { return Texts{t, t, t}; };
    auto findIn = [&](std::vector<std::unique_ptr<MenuItem>>& items, const QString& title) -> MenuItem* {
        for (auto& it : items)
            if (!it->separator && titleOf(*it) == title) return it.get();
        return nullptr;
    };
    MenuItem* level = nullptr;
    for (int i = 0; i < path.size(); ++i) {
        const bool last = i == path.size() - 1;
        auto& items = level ? level->children : m_bar.menus();
        MenuItem* found = last ? nullptr : findIn(items, path[i]);
        if (!found) {
            auto fresh = std::make_unique<MenuItem>();
            fresh->titles = same(path[i]);
            // Menus made on the way, and a command given no name, are named by their path so far:
            // the second step of "Window", "Tools", "Tune" becomes "Window/Tools".
            fresh->command = last && !command.isEmpty() ? command : path.mid(0, i + 1).join(u'/');
            if (!last) fresh->submenu = true;
            if (last) {
                const auto [ch, mask] = parseKeyEquivalent(key);
                fresh->keyChar = ch;
                fresh->keyModifiers = mask;
            }
            // MenuItem::add() sets the parent link; a top-level item goes straight into the bar
            // and keeps a null parent.
            if (level) {
                found = &level->add(std::move(fresh));
            } else {
                items.push_back(std::move(fresh));
                found = items.back().get();
            }
        }
        level = found;
    }
    m_model.touch();
    return *level;
}

// Names are padded to four digits, so the first is "Project 0001.logicx". Does nothing when the
// bar has no Open Recent item.
void Menus::addRecentProjects(int count) {
    std::lock_guard guard(m_model.mutex());
    MenuItem* recent = item(QStringLiteral("file.openRecent"));
    if (!recent) return;
    for (int i = 1; i <= count; ++i) {
        auto it = std::make_unique<MenuItem>();
        const QString name = QStringLiteral("Project %1.logicx").arg(i, 4, 10, QLatin1Char('0'));
        it->titles = {name, name, name};
        it->command = QStringLiteral("file.recent.generated.%1").arg(i);
        recent->add(std::move(it));
        // Keep "Clear Menu" and its separator at the end.
        auto& kids = recent->children;
        // The last three children are now separator, Clear Menu, new item; the rotation turns them
        // into new item, separator, Clear Menu. The submenu must therefore hold at least two items
        // before the first addition.
        std::rotate(kids.end() - 3, kids.end() - 1, kids.end());
    }
    m_model.touch();
}

bool Menus::isOn(const QString& toggle) const {
    std::lock_guard guard(m_model.mutex());
    return m_on.contains(toggle);
}

// The callback runs with the model's mutex held, and also when the toggle already had the
// requested state.
void Menus::setOn(const QString& toggle, bool on) {
    std::lock_guard guard(m_model.mutex());
    if (on)
        m_on.insert(toggle);
    else
        m_on.remove(toggle);
    if (onToggled) onToggled();
}

// All refusals come before the press is recorded, so a press that returns false leaves no entry
// and no effect of the item. Once it is recorded the result is true, whatever the effects report.
bool Menus::press(MenuItem& item) {
    std::lock_guard guard(m_model.mutex());
    // A hidden menu makes everything below it unreachable, so the ancestors are checked along with
    // the item.
    for (const MenuItem* it = &item; it; it = it->parent)
        if (it->hidden) return false;
    if (!item.enabled || item.separator || item.submenu) return false;
    // A modal dialog disables the menus until it is answered.
    if (const Window* front = m_model.focusedWindow(); front && front->modal) return false;
    if (item.command == QStringLiteral("track.newInstrument") && !m_model.library().acceptNewTrack())
        return false;
    // The titles are collected before the toggle flips, so the record shows what was pressed:
    // "Show Mixer", not the "Hide Mixer" that replaces it.
    QStringList path;
    for (const MenuItem* it = &item; it; it = it->parent)
        path.prepend(titleOf(*it));
    m_pressed.append({item.command, path, Clock::current().now()});

    // The effects are independent tests rather than alternatives, so one item can flip a toggle
    // and also open a window, in this order.
    if (!item.toggle.isEmpty()) setOn(item.toggle, !m_on.contains(item.toggle));
    if (!item.opens.isEmpty()) m_model.openWindow(item.opens);
    if (!item.dialog.isEmpty()) m_model.dialogs().open(item.dialog);
    if (item.focus == QStringLiteral("trackName")) m_model.renaming().start();
    if (item.command == QStringLiteral("track.delete")) m_model.editing().deleteSelected();
    if (item.command == QStringLiteral("file.save")) m_model.projectFiles().save();
    if (item.command == QStringLiteral("file.close")) m_model.projectFiles().close();
    if (item.command == QStringLiteral("file.bounce.project")) m_model.projectFiles().bounce();
    if (item.command == QStringLiteral("track.newInstrument")) m_model.editing().newInstrumentTrack();
    // Both commands flip the recording state, so pressing either one a second time stops the
    // recording.
    if (item.command == QStringLiteral("record.record") || item.command == QStringLiteral("record.toggle"))
        m_model.regions().setRecording(!m_model.regions().recording());
    if (item.command == QStringLiteral("edit.undo")) m_model.insertMenu().undo();
    if (item.command == QStringLiteral("navigate.goTo.position")) m_model.regions().openGoToPosition();
    if (item.command == QStringLiteral("edit.split.playhead")) m_model.regions().splitAtPlayhead();
    // With nothing earlier to select, the press still succeeds and only a beep is noted.
    if (item.command == QStringLiteral("edit.select.previous") && !m_model.regions().selectPrevious())
        m_model.note(QStringLiteral("beep"));
    if (item.command == QStringLiteral("window.minimize"))
        m_model.setMinimized(m_model.focusedWindow(), true);
    return true;
}

QList<Menus::Pressed> Menus::pressed() const {
    std::lock_guard guard(m_model.mutex());
    return m_pressed;
}

QStringList Menus::pressedCommands() const {
    std::lock_guard guard(m_model.mutex());
    QStringList list;
    for (const Pressed& p : m_pressed)
        list.append(p.command);
    return list;
}

// Returns the first match in menu order. A disabled item is returned too; it is press() that
// refuses it.
MenuItem* Menus::keyEquivalent(const QString& character, std::uint64_t flags) const {
    std::lock_guard guard(m_model.mutex());
    namespace mod = ax::cmdModifier;
    const bool command = flags & EventFlags::command, shift = flags & EventFlags::shift,
               option = flags & EventFlags::option, control = flags & EventFlags::control;
    std::function<MenuItem*(const std::vector<std::unique_ptr<MenuItem>>&)> search =
        [&](const std::vector<std::unique_ptr<MenuItem>>& items) -> MenuItem* {
        for (const auto& it : items) {
            if (it->hidden || it->separator) continue;
            if (it->submenu) {
                // A submenu is only searched, so a key equivalent of its own would not be matched.
                if (MenuItem* found = search(it->children)) return found;
                continue;
            }
            if (it->keyChar.isEmpty() || it->keyChar.compare(character, Qt::CaseInsensitive) != 0) continue;
            const int m = it->keyModifiers;
            // kNoCommand means the opposite of the Command flag, so equality is the mismatch here,
            // unlike the other three. "⇧⌘S" is stored as kShift alone: Shift and Command held
            // match it, while Shift alone or an added Option doesn't.
            if (command == bool(m & mod::kNoCommand) || shift != bool(m & mod::kShift) ||
                option != bool(m & mod::kOption) || control != bool(m & mod::kControl))
                continue;
            return it.get();
        }
        return nullptr;
    };
    return search(m_bar.menus());
}

} // namespace vl::sim
