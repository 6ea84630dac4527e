/*
 * Keeps observers in a list and calls those that match a posted name, in the order they were
 * added. A post on the application's thread, or with no application object, runs the handlers
 * before it returns; from another thread it is queued with copies of the name and object.
 */
#include "DistributedNotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

namespace vl {

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
    static DistributedNotificationCenter* center = new DistributedNotificationCenter;
    return *center;
}

int DistributedNotificationCenter::addObserver(const QString& name, QObject* context, Handler handler) {
    const int token = m_next++;
    m_observers.append({token, name, QPointer<QObject>(context), context != nullptr, std::move(handler)});
    return token;
}

void DistributedNotificationCenter::removeObserver(int token) {
    m_observers.removeIf([&](const Observer& o) { return o.token == token; });
}

void DistributedNotificationCenter::post(const QString& name, const QVariant& object) {
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            this, [this, name, object] { deliver(name, object); }, Qt::QueuedConnection);
        return;
    }
    deliver(name, object);
}

void DistributedNotificationCenter::deliver(const QString& name, const QVariant& object) {
    // Observers whose context is gone are dropped; a handler may add or remove observers.
    m_observers.removeIf([](const Observer& o) { return o.hasContext && !o.context; });
    // Handlers run over a copy so that changes to m_observers cannot upset the loop; an observer
    // added meanwhile first hears the next notification.
    const QList<Observer> observers = m_observers;
    for (const Observer& o : observers) {
        if (!o.name.isEmpty() && o.name != name) continue;
        // Checked again because an earlier handler in this same loop may have destroyed the
        // context.
        if (o.hasContext && !o.context) continue;
        o.handler(name, object);
    }
}

} // namespace vl

#include "moc_DistributedNotificationCenter.cpp"
