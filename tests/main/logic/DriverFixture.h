#pragma once

#include "LogicSimFixture.h"
#include "logic/PatchTrackMaker.h"

#include <QDir>
#include <QFile>

#include <ostream>

// Readable Qt texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace vl {

// Reaches the driver's own steps, which the jobs reach only through its public operations.
class PatchTrackMakerProbe {
public:
    explicit PatchTrackMakerProbe(PatchTrackMaker& maker) : m(maker) {}

    void trace(const QString& line) { m.trace(line); }
    std::optional<QRectF> frame(const ax::Element& el) const { return m.frame(el); }
    std::optional<bool> etatTriangle(const ax::Element& el) const { return m.etatTriangle(el); }
    QList<ax::Element> all(const ax::Element& root, int limit, double seconds, const QStringList& skip,
                           const std::function<bool(const ax::Element&)>& match) {
        return m.all(root, limit, seconds, skip, match);
    }
    bool ouvrirApp() { return m.ouvrirApp(true); }
    QList<ax::Element> windows() const { return m.windows(); }
    ax::Element mainWindow() const { return m.mainWindow(); }
    ax::Element menuItem(const QStringList& path) const { return m.menuItem(path); }
    Task<void> focusTracks(ax::Element window) { return m.focusTracks(window); }
    std::optional<EntetePiste> lireEntete(const ax::Element& el) { return m.lireEntete(el); }
    ax::Element trianglePile(const ax::Element& el) { return m.trianglePile(el); }
    QList<EntetePiste> entetesVisibles() { return m.entetesVisibles(); }
    Task<void> molette(double delta) { return m.molette(delta); }
    Task<EntetePiste> amenerEnVue(EntetePiste e) { return m.amenerEnVue(std::move(e)); }
    Task<bool> basculerPile(EntetePiste e, bool ouvrir) { return m.basculerPile(std::move(e), ouvrir); }
    Task<bool> toutesLesPiles(EntetePiste e, bool ouvrir) { return m.toutesLesPiles(std::move(e), ouvrir); }
    EntetePiste substitut(int n) const { return m.substitut(n); }
    void setSensMolette(double s) { m.m_sensMolette = s; }
    void setToutOuvert(bool on) { m.m_toutOuvert = on; }
    void clearParent() { m.m_parentEntetes = {}; }

private:
    PatchTrackMaker& m;
};

namespace test {

// A test of the Logic driver against the simulated Logic, with the report folder in the temporary
// home (the developer folder exists unless a test removes it).
class DriverTest : public LogicSimTest {
protected:
    DriverTest() {
        QDir().mkpath(env.folders().developer());
        PatchTrackMaker::precedents().clear();
    }
    ~DriverTest() override { PatchTrackMaker::precedents().clear(); }

    template <typename T> T run(Task<T> task) { return test::run(env.clock(), std::move(task)); }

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
        for (const PostedEvent& e : Input::current().posted())
            if (e.type == EventType::scrollWheel) ++n;
        return n;
    }
};

} // namespace test
} // namespace vl
