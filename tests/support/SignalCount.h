#pragma once

#include <QObject>

// Counts the emissions of one signal for as long as it lives.
class SignalCount {
public:
    template <typename Object, typename Signal> SignalCount(Object* object, Signal signal) {
        m_connection = QObject::connect(object, signal, [this] { ++m_count; });
    }
    ~SignalCount() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};
