#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

namespace vl {

// What the module "vl_network" sends for a `WebRequest`: one HTTP request in flight. Main thread.
class WebTransfer {
public:
    // The answer once the request has finished: `ok` is false on a network error or an abort.
    struct Answer {
        bool ok = false;
        int status = 0;
        QByteArray body;
    };
    using Done = std::function<void(const Answer&)>;

    virtual ~WebTransfer() = default;
    virtual bool isRunning() const = 0;
    // Ends the request at once, its answer given as failed.
    virtual void abort() = 0;
};

// The module's entry "vlWebSend": sends a GET when `body` is null, else a POST of `*body` typed
// `contentType`; `done` is called once, when it finishes, unless the transfer is deleted first.
using WebSend = WebTransfer* (*)(const QUrl& url, const QByteArray& contentType, const QByteArray* body,
                                 WebTransfer::Done done);

} // namespace vl
