#pragma once

#include "TestEnv.h"
#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <functional>
#include <memory>
#include <optional>

namespace vl::test {

// The simulated Logic that the watcher reads, running with a project open or without one, in the
// workspace its owner installed before it.
class RunningLogic {
public:
    void show(const std::optional<QString>& project) {
        m_logic.reset();
        sim::LogicBuilder builder;
        if (project) builder.projectPath(*project);
        m_logic = builder.build();
    }

private:
    ScopedInput m_input;
    std::unique_ptr<sim::SimulatedLogic> m_logic;
};

// A mono 16-bit PCM WAV file of `seconds` of silence at 8 kHz.
inline bool writeWav(const QString& path, double seconds) {
    const quint32 rate = 8000;
    const quint32 data = quint32(seconds * rate) * 2;
    QByteArray b;
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    b += "RIFF";
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    b.append(QByteArray(qsizetype(data), '\0'));
    return writeAll(path, b);
}

// Appends `bytes` bytes to `path` (creating it and its folder).
inline bool grow(const QString& path, int bytes) {
    const QByteArray before = readAll(path);
    return writeAll(path, before + QByteArray(bytes, 'x'));
}

// Sets the file's modification time to `secondsSince2001`.
inline bool setModified(const QString& path, double secondsSince2001) {
    return test::setModified(
        path, QDateTime::fromMSecsSinceEpoch(qint64((secondsSince2001 + 978307200.0) * 1000), Qt::UTC));
}

// Handles posted events (the watches' hand-overs) until `done` holds, for at most `limitMs` of real
// time (the watches' threads run in real time); false when it never does.
inline bool pump(const std::function<bool()>& done, int limitMs = 5000) {
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

} // namespace vl::test
