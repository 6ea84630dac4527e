// The module "vl_network": HTTP requests sent by Qt Network, for `WebRequest`.
#include "web/WebTransfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// Made at the first request and parented to the application object; every transfer of the module
// shares it.
QNetworkAccessManager& manager() {
    static auto* made = new QNetworkAccessManager(QCoreApplication::instance());
    return *made;
}

// It ends in one of two ways: the reply finishes and its handler passes the answer to `done`, or
// the transfer is deleted first and `done` is never called.
class Transfer final : public vl::WebTransfer {
public:
    Transfer(QNetworkReply* reply, Done done) : m_reply(reply) {
        // The handler captures the reply and `done`, not `this`, so `done` may delete the transfer
        // while it runs.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            Answer answer;
            answer.ok = reply->error() == QNetworkReply::NoError;
            // Without an HTTP status the attribute is an invalid variant, which `toInt` turns into
            // 0.
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A reply that failed or was aborted may be closed, and reading one warns.
            if (reply->isOpen()) answer.body = reply->readAll();
            reply->deleteLater();
            done(answer);
        });
    }
    ~Transfer() override {
        if (!m_reply) return;
        // Disconnected before the abort, because `abort` emits `finished` and would otherwise call
        // `done` from the destructor.
        QObject::disconnect(m_reply, &QNetworkReply::finished, nullptr, nullptr);
        if (m_reply->isRunning()) m_reply->abort();
        m_reply->deleteLater();
    }
    bool isRunning() const override { return m_reply && m_reply->isRunning(); }
    void abort() override {
        if (m_reply) m_reply->abort();
    }

private:
    // Becomes null once the reply is deleted, after which `isRunning` is false and `abort` does
    // nothing.
    QPointer<QNetworkReply> m_reply;
};

} // namespace

extern "C" Q_DECL_EXPORT vl::WebTransfer* vlWebSend(const QUrl& url, const QByteArray& contentType,
                                                    const QByteArray* body, vl::WebTransfer::Done done) {
    QNetworkRequest request(url);
    // Only a null pointer means GET: an empty body is still posted.
    if (!body) return new Transfer(manager().get(request), std::move(done));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return new Transfer(manager().post(request, *body), std::move(done));
}
