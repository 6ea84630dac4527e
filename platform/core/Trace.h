#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <memory>

namespace vl {

// The one path of the program's traces: each trace is a message of a logging category (one per
// subsystem and file), written at the info level, so that Qt's logging rules ("vl.delays.trace=false")
// switch any of them off. `TraceRouter` is the one message handler, which each program installs
// first thing: a message of a routed category goes to its route's sink alone, unchanged; any other
// message goes on to the handler installed before it (the standard error by default). A category
// defined with `VL_TRACE_CATEGORY` is routed to its sink from its first use to the end of the run.
void writeTrace(const QLoggingCategory& category, const QString& text);

class TraceRouter final {
public:
    using Sink = std::function<void(const QString& text)>;

    // Installs the handler; later calls do nothing. Messages may come from any thread; a sink is
    // called on the thread that wrote the message.
    static void install();

    // Routes one category's messages to `sink` while it lives. Routes of one category nest: the
    // latest made takes the messages, and its end gives them back to the one before. Main thread.
    class Route final {
    public:
        Route(const QLoggingCategory& category, Sink sink);
        ~Route();
        Route(const Route&) = delete;
        Route& operator=(const Route&) = delete;

    private:
        QByteArray m_category;
        std::shared_ptr<const Sink> m_sink;
    };

    // Whether a category has a route now.
    static bool routed(const QLoggingCategory& category);
};

// A sink for a developer diagnostic: each message is the whole text of the file `name` in the
// developer folder, written atomically, and only while that folder exists.
TraceRouter::Sink developerFile(const QString& name);
// A sink for a developer log: each message is a line appended to the file `name` in the developer
// folder (the file rewritten atomically), only while that folder exists.
TraceRouter::Sink developerLog(const QString& name);

} // namespace vl

// Defines `name()`, the category `categoryName` (info and above on by default), routed to `sink` (a
// function of the text) from its first use on.
#define VL_TRACE_CATEGORY(name, categoryName, sink)                                                          \
    const QLoggingCategory& name() {                                                                         \
        static const QLoggingCategory category(categoryName, QtInfoMsg);                                     \
        static const ::vl::TraceRouter::Route route(category, sink);                                         \
        return category;                                                                                     \
    }
