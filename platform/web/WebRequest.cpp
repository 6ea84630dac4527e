/*
 * Passes HTTP requests to an entry point looked up in a separate module and keeps the answer for
 * the caller. Both kinds of request go through `send`, and the answer comes back in a callback
 * that fills in the result before it emits `finished`.
 */
#include "WebRequest.h"

#include "WebTransfer.h"
#include "core/ProgramModule.h"

#include <QCoreApplication>
#include <QPointer>

namespace vl {

namespace {

// Looked up once: a failed lookup is kept too, so later requests also return null.
WebSend webSend() {
    static const WebSend entry =
        programModuleFunction<WebSend>(QStringLiteral("vl_network"), "vlWebSend", "No request is sent");
    return entry;
}

} // namespace

WebRequest::WebRequest() : QObject(QCoreApplication::instance()) {}

// Defined here because deleting `m_transfer` needs the complete `WebTransfer`, which the header
// only declares.
WebRequest::~WebRequest() = default;

WebRequest* WebRequest::get(const QUrl& url) {
    return send(url, {}, nullptr);
}

WebRequest* WebRequest::post(const QUrl& url, const QByteArray& contentType, const QByteArray& body) {
    return send(url, contentType, &body);
}

WebRequest* WebRequest::send(const QUrl& url, const QByteArray& contentType, const QByteArray* body) {
    const WebSend entry = webSend();
    if (!entry) return nullptr;
    auto* request = new WebRequest;
    request->m_transfer.reset(entry(
        url, contentType, body, [request = QPointer<WebRequest>(request)](const WebTransfer::Answer& answer) {
            // The guarded pointer makes an answer that comes after the request's deletion a no-op.
            if (!request) return;
            request->m_succeeded = answer.ok;
            request->m_status = answer.status;
            request->m_body = answer.body;
            emit request->finished();
        }));
    return request;
}

bool WebRequest::isRunning() const {
    return m_transfer && m_transfer->isRunning();
}

void WebRequest::abort() {
    if (m_transfer) m_transfer->abort();
}

} // namespace vl

#include "moc_WebRequest.cpp"
