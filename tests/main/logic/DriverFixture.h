#pragma once

#include "LogicSimFixture.h"
#include "logic/DriverElements.h"
#include "logic/PatchTrackMaker.h"

#include <QDir>
#include <QFile>

#include <ostream>

// Readable Qt texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vl {

namespace test {

// A test of the Logic driver against the simulated Logic, with the report folder in the temporary
// home (the developer folder exists unless a test removes it).
class DriverTest : public LogicSimTest {
protected:
    DriverTest() { QDir().mkpath(env.folders().developer()); }

    template <typename T> T run(Task<T> task) { return test::run(env.clock(), std::move(task)); }

    // Gives the driver Logic's application element, as its operations do first.
    static void attach(PatchTrackMaker& maker) { ASSERT_TRUE(maker.context().openApp(true)); }

    // The element of a view of the simulated Logic.
    static ax::Element element(const sim::SimulatedLogic& logic, const sim::View* view) {
        return ax::Element::make(logic.pid(), view->id());
    }

    static QList<int> numbers(const QList<EntetePiste>& list) {
        QList<int> out;
        for (const EntetePiste& h : list)
            out.append(h.index);
        return out;
    }
    static QList<int> range(int from, int to) {
        QList<int> out;
        for (int n = from; n <= to; ++n)
            out.append(n);
        return out;
    }

    QString stepLogPath() const {
        return QDir(env.folders().developer()).filePath(QStringLiteral("diagnostic-patch-etapes.txt"));
    }
    QString stepLogFile() const {
        QFile file(stepLogPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll());
    }
    // The step-log lines without their times.
    static QStringList texts(const PatchTrackMaker& maker) {
        QStringList out;
        for (const QString& line : maker.steps())
            out.append(line.mid(10));
        return out;
    }
    // Wheel events posted so far.
    static int wheelEvents() {
        int n = 0;
        for (const PostedEvent& e : InProcessInput::current().posted())
            if (e.type == EventType::scrollWheel) ++n;
        return n;
    }
};

} // namespace test
} // namespace vl
