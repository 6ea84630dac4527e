#include "LogicBuilder.h"

namespace vl::sim {

LogicBuilder& LogicBuilder::bundleID(const QString& id) {
    m_bundleID = id;
    return *this;
}

LogicBuilder& LogicBuilder::name(const QString& name) {
    m_name = name;
    return *this;
}

LogicBuilder& LogicBuilder::language(Language language) {
    m_steps.push_back([language](SimulatedLogic& l) { l.model().setLanguage(language); });
    return *this;
}

LogicBuilder& LogicBuilder::background() {
    m_frontmost = false;
    return *this;
}

LogicBuilder& LogicBuilder::project(const QString& name) {
    m_steps.push_back([name](SimulatedLogic& l) { l.model().setProjectName(name); });
    return *this;
}

LogicBuilder& LogicBuilder::disabled(const QString& command) {
    m_steps.push_back([command](SimulatedLogic& l) {
        if (!l.model().item(command)) throw std::invalid_argument("no command " + command.toStdString());
        l.model().setEnabled(command, false);
    });
    return *this;
}

LogicBuilder& LogicBuilder::missing(const QString& command) {
    m_steps.push_back([command](SimulatedLogic& l) {
        if (!l.model().item(command)) throw std::invalid_argument("no command " + command.toStdString());
        l.model().setHidden(command, true);
    });
    return *this;
}

LogicBuilder& LogicBuilder::on(const QString& toggle) {
    m_steps.push_back([toggle](SimulatedLogic& l) { l.model().setOn(toggle, true); });
    return *this;
}

LogicBuilder& LogicBuilder::title(const QString& command, const QString& title) {
    m_steps.push_back([command, title](SimulatedLogic& l) { l.model().setTitle(command, title); });
    return *this;
}

LogicBuilder& LogicBuilder::command(const QStringList& path, const QString& id, const QString& key) {
    m_steps.push_back([path, id, key](SimulatedLogic& l) { l.model().addCommand(path, id, key); });
    return *this;
}

LogicBuilder& LogicBuilder::recentProjects(int count) {
    m_steps.push_back([count](SimulatedLogic& l) { l.model().addRecentProjects(count); });
    return *this;
}

LogicBuilder& LogicBuilder::window(const QString& kind) {
    m_steps.push_back([kind](SimulatedLogic& l) { l.model().openWindow(kind); });
    return *this;
}

LogicBuilder& LogicBuilder::focusedField(const QString& value, const QString& description,
                                         const QString& role) {
    m_steps.push_back([value, description, role](SimulatedLogic& l) {
        LogicModel& m = l.model();
        std::lock_guard guard(m.mutex());
        Window* w = m.focusedWindow();
        if (!w) throw std::logic_error("no window to hold the field");
        View* area = w->findFirst([](const View& v) { return v.role == QStringLiteral("AXLayoutArea"); });
        View& parent = area ? *area : *w;
        auto field = std::make_unique<View>(role, QString(), description);
        field->value = value;
        field->frame = QRectF(parent.frame.x() + 10, parent.frame.y() + 10, 200, 22);
        View& added = parent.add(std::move(field));
        m.touch();
        m.setFocus(&added);
    });
    return *this;
}

LogicBuilder& LogicBuilder::latency(double seconds, const QString& key) {
    m_steps.push_back([seconds, key](SimulatedLogic& l) { l.faults().setLatency(seconds, key); });
    return *this;
}

LogicBuilder& LogicBuilder::with(std::function<void(LogicModel&)> step) {
    m_steps.push_back([step = std::move(step)](SimulatedLogic& l) { step(l.model()); });
    return *this;
}

std::unique_ptr<SimulatedLogic> LogicBuilder::build() const {
    auto logic = std::make_unique<SimulatedLogic>(m_bundleID, m_name);
    for (const auto& step : m_steps)
        step(*logic);
    if (m_frontmost) logic->activate();
    return logic;
}

} // namespace vl::sim
