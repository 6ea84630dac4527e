#pragma once

#include "Element.h"

#include <memory>

namespace vl::ax {

// One answer of an application to a request.
struct Reply {
    Error error = Error::success;
    Value value;
    // One value per attribute of a batched read, absent where the element has none.
    QList<Value> values;
    QStringList names;
    bool flag = false;
    // How long the application took to answer, in seconds; a reply slower than the messaging
    // time-out becomes `Error::timeout` once the time-out has passed (the application has still
    // acted on the request, as a busy application does once it catches up).
    double seconds = 0;

    static Reply fail(Error e, double s = 0) {
        Reply r;
        r.error = e;
        r.seconds = s;
        return r;
    }
};

// The Accessibility side of one running application. Elements are node ids of the provider;
// `applicationNode` is the application element. Calls may come from any thread.
class Provider {
public:
    virtual ~Provider() = default;
    virtual Reply attribute(NodeId node, const QString& name) = 0;
    // Several attributes in one request: `values` holds one value per name of `names`, in order,
    // absent where the element has none; the error is the request's own (the element is gone, the
    // application cannot complete). By default one `attribute` request per name, their times added.
    virtual Reply attributes(NodeId node, const QStringList& names);
    // `names` holds the attribute names.
    virtual Reply attributeNames(NodeId node) = 0;
    // `flag` tells whether the attribute is settable.
    virtual Reply isSettable(NodeId node, const QString& name) = 0;
    virtual Reply setAttribute(NodeId node, const QString& name, const Value& value) = 0;
    // `names` holds the action names.
    virtual Reply actionNames(NodeId node) = 0;
    virtual Reply performAction(NodeId node, const QString& action) = 0;
    // `value` holds the deepest element of this application at a screen point, or the reply
    // fails with `noValue`.
    virtual Reply elementAt(QPointF point) = 0;
};

// Registers the provider of process `pid`, replacing any earlier one.
void registerProvider(Pid pid, std::shared_ptr<Provider> provider);
// Removes the provider of `pid` when it is `provider`.
void unregisterProvider(Pid pid, const Provider* provider);
std::shared_ptr<Provider> providerFor(Pid pid);
// Every registered process, in order of registration.
QList<Pid> registeredProcesses();

} // namespace vl::ax
