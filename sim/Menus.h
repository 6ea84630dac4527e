#pragma once

#include "MenuItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vl::sim {

class LogicModel;

// Logic's menu bar as the model keeps it: what each item shows in the current language, the
// toggles of the View menu, the commands pressed and what pressing them does.
// Every member is called with the model's lock held or takes it.
class Menus {
public:
    struct Pressed {
        QString command;
        QStringList path;
        double time = 0;
    };

    explicit Menus(LogicModel& model);

    MenuBar& bar() { return m_bar; }
    const MenuBar& bar() const { return m_bar; }
    MenuItem* item(const QString& command) const;
    // The title shown now (override, toggle state and language applied).
    QString titleOf(const MenuItem& item) const;
    // "✓" for an on toggle whose title does not change, else empty.
    QString markOf(const MenuItem& item) const;
    // Titles from the menu bar down to `command`, in the current language; empty when unknown.
    QStringList pathOf(const QString& command) const;
    void setEnabled(const QString& command, bool enabled);
    // Hides an item (and everything under it) from Logic's menus.
    void setHidden(const QString& command, bool hidden);
    void setTitle(const QString& command, const QString& title);
    // Adds a command at `path` (top menu first), creating the menus on the way with the same
    // titles in every language. Returns the new item.
    MenuItem& addCommand(const QStringList& path, const QString& command = {}, const QString& key = {});
    // Adds `count` recent projects under File > Open Recent (a large catalogue).
    void addRecentProjects(int count);

    // ---- Toggles (View > Show Mixer…) ----
    bool isOn(const QString& toggle) const;
    void setOn(const QString& toggle, bool on);
    // Called after a toggle was set.
    std::function<void()> onToggled;

    // ---- Commands ----
    // Presses a menu command and applies its effect. False (nothing done) when it is disabled,
    // hidden, a separator or a submenu.
    bool press(MenuItem& item);
    QList<Pressed> pressed() const;
    QStringList pressedCommands() const;
    // The command whose key equivalent is `character` (case-insensitive) with exactly the
    // modifiers of the event flags `flags`; null when none.
    MenuItem* keyEquivalent(const QString& character, std::uint64_t flags) const;

private:
    LogicModel& m_model;
    MenuBar m_bar;
    QSet<QString> m_on;
    QList<Pressed> m_pressed;
};

} // namespace vl::sim
