/*
 * Gives the program its default pasteboard. A write goes to the desktop clipboard when there is
 * one and to an in-memory copy in either case, while a read takes the copy only when there is no
 * clipboard.
 */
#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vl {

namespace {

// The system clipboard; without a GUI application (a headless tool) a pasteboard of the process.
class SystemPasteboard final : public Pasteboard {
public:
    void clearContents() override {
        if (QClipboard* clipboard = board()) clipboard->clear();
        m_fallback.clearContents();
    }
    void setString(const QString& text) override {
        if (QClipboard* clipboard = board()) clipboard->setText(text);
        m_fallback.setString(text);
    }
    QString string() const override {
        if (QClipboard* clipboard = board()) return clipboard->text();
        return m_fallback.string();
    }

private:
    // Asked anew at each call, so an object made before the GUI application picks the clipboard up
    // later.
    static QClipboard* board() {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                            : nullptr;
    }
    MemoryPasteboard m_fallback;
};

} // namespace

Pasteboard& ProcessDefault<Pasteboard>::object() {
    static SystemPasteboard system;
    return system;
}

} // namespace vl
