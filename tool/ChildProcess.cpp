/*
 * Implements ChildProcess on top of QProcess, with start() blocking until the launch is settled
 * and the destructor killing a child that is still running.
 */
#include "ChildProcess.h"

#include <QProcess>

namespace vl {

namespace {

class SystemChildProcess final : public ChildProcess {
public:
    SystemChildProcess() { m_process.setProcessChannelMode(QProcess::ForwardedChannels); }

    ~SystemChildProcess() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    bool start(const QString& program, const QStringList& arguments, QString* error) override {
        m_process.start(program, arguments);
        // -1 means no time limit, so the return value reflects a launch that succeeded or failed,
        // not one still pending.
        if (m_process.waitForStarted(-1)) return true;
        if (error) *error = m_process.errorString();
        return false;
    }

    bool isRunning() const override { return m_process.state() != QProcess::NotRunning; }

    void waitForFinished(double seconds) override {
        // The minimum of 1 ms matters because QProcess takes -1 as an endless wait; 0.5 becomes
        // 500.
        if (isRunning()) m_process.waitForFinished(std::max(1, int(seconds * 1000)));
    }

    int exitStatus() const override {
        if (isRunning() || m_process.exitStatus() != QProcess::NormalExit) return -1;
        return m_process.exitCode();
    }

    void terminate() override { m_process.terminate(); }

    void kill() override { m_process.kill(); }

private:
    QProcess m_process;
};

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::create() {
    return std::make_unique<SystemChildProcess>();
}

} // namespace vl
