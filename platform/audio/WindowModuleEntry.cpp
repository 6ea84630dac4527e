// The module "vl_window": the GUI application and the hosted unit's window, for `WindowModule`.
#include "InstrumentWindow.h"

#include <QApplication>

namespace {

class Module final : public vl::WindowModule {
public:
    std::unique_ptr<QCoreApplication> application(int& argc, char** argv) const override {
        // Qt keeps the reference to `argc`, so both arguments must outlive the application.
        return std::make_unique<QApplication>(argc, argv);
    }
    QString platform() const override { return QGuiApplication::platformName(); }
    std::unique_ptr<vl::ShownWindow> open(ViewReader read, const QString& title) const override {
        return vl::InstrumentWindow::openReading(std::move(read), title);
    }
    bool anyOpen() const override { return vl::InstrumentWindow::anyOpen(); }
};

} // namespace

// C linkage keeps the exported name plain, so that it can be looked up as "vlWindowModule". The
// caller gets a pointer to a static object and must not delete it.
extern "C" Q_DECL_EXPORT const vl::WindowModule* vlWindowModule() {
    static const Module module;
    return &module;
}
