#pragma once

#include "LogicModel.h"

#include "ax/Provider.h"

#include <QHash>

#include <atomic>
#include <optional>
#include <vector>

namespace vl::sim {

// Shows a LogicModel through the Accessibility interface: the application element, its menu bar
// and menus, its windows and their views, with the faults the model asks for.
class LogicAccessibility final : public ax::Provider {
public:
    LogicAccessibility(LogicModel& model, ax::Pid pid, QString name);

    ax::Reply attribute(ax::NodeId node, const QString& name) override;
    // One request, counted once, and once for each name.
    ax::Reply attributes(ax::NodeId node, const QStringList& names) override;
    ax::Reply attributeNames(ax::NodeId node) override;
    ax::Reply isSettable(ax::NodeId node, const QString& name) override;
    ax::Reply setAttribute(ax::NodeId node, const QString& name, const ax::Value& value) override;
    ax::Reply actionNames(ax::NodeId node) override;
    ax::Reply performAction(ax::NodeId node, const QString& action) override;
    ax::Reply elementAt(QPointF point) override;

    // Requests answered so far (all, or those for one attribute or action).
    int requests() const { return m_requests.load(); }
    int requests(const QString& key) const;
    void resetCounts();
    // Called when Logic is asked to come to the front ("AXFrontmost").
    std::function<void()> onActivate;
    // Whether Logic is the frontmost application.
    std::function<bool()> isFrontmost;

private:
    enum class Kind { application, menuBar, menuBarItem, menu, menuItem, view };
    struct Ref {
        Kind kind = Kind::application;
        MenuItem* item = nullptr;
        View* view = nullptr;
    };

    // Resolves a node; false when it is gone. Holds the model lock (caller).
    bool resolve(ax::NodeId node, Ref& ref);
    void reindex();
    // Counts one request for `key` to `node` and applies the faults.
    ax::Reply begin(const QString& key, ax::NodeId node = ax::applicationNode);
    ax::Value read(const Ref& ref, const QString& name);
    // `read` for each kind of element.
    ax::Value readApplication(const QString& name);
    ax::Value readMenuBar(const QString& name);
    ax::Value readMenuItem(const MenuItem& item, bool top, const QString& name);
    ax::Value readMenu(const MenuItem& item, const QString& name);
    ax::Value readView(View& v, const QString& name);
    // A batch to one view in one pass: the names are told apart once per list of names (a walk
    // asks the same list at every node), not compared at every element. Holds the model lock.
    void readBatch(const Ref& ref, const QStringList& names, const QList<std::optional<ax::Error>>& failed,
                   QList<ax::Value>& values);
    // Adds the batches counted since the list of names changed to each of its names. Holds m_countLock.
    void spreadBatchCounts() const;
    QStringList names(const Ref& ref) const;
    QStringList actions(const Ref& ref) const;
    bool settable(const Ref& ref, const QString& name) const;
    ax::Element element(ax::NodeId node) const { return ax::Element::make(m_pid, node); }
    QList<ax::Element> menuChildren(const MenuItem& item) const;
    QList<ax::Element> viewChildren(const View& view) const;

    LogicModel& m_model;
    ax::Pid m_pid;
    QString m_name;
    std::uint64_t m_indexRevision = 0;
    QHash<ax::NodeId, Ref> m_index;
    std::atomic<int> m_requests{0};
    mutable std::mutex m_countLock;
    mutable QHash<QString, int> m_counts;
    // Batches in a row with the same list of names, not yet in m_counts.
    mutable QStringList m_batchNames;
    mutable int m_batchRuns = 0;
    // The attributes of the last list of names of a batch (model lock).
    enum class Common : std::uint8_t { role, title, description, value, children, position, size, other };
    QStringList m_commonNames;
    std::vector<Common> m_common;
};

} // namespace vl::sim
