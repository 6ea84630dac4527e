#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace vl {

// Notifications between applications, by name, with an optional object (a string as a rule).
// Observers are called on the main thread: at once when posted there, else queued to it.
class DistributedNotificationCenter final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& name, const QVariant& object)>;

    static DistributedNotificationCenter& defaultCenter();

    // Observes `name` (every name when empty) for as long as `context` lives, or until
    // `removeObserver`. Returns a token.
    int addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(int token);
    // Posts to every observer of `name`. A null QVariant means no object.
    void post(const QString& name, const QVariant& object = {});

private:
    struct Observer {
        int token;
        QString name;
        QPointer<QObject> context;
        bool hasContext;
        Handler handler;
    };
    void deliver(const QString& name, const QVariant& object);

    QList<Observer> m_observers;
    int m_next = 1;
};

} // namespace vl
