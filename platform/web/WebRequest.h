#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <memory>

namespace vl {

class WebTransfer;

// One HTTP request, sent by Qt Network in the module "vl_network", loaded at the first request, so
// that a run that sends none neither links nor loads Qt Network and its libraries (Kerberos, the
// proxy resolver, brotli). Owned by the application object until its owner deletes it. Main thread.
class WebRequest final : public QObject {
    Q_OBJECT

public:
    // The request sent; null when the module is missing (a warning says why).
    static WebRequest* get(const QUrl& url);
    static WebRequest* post(const QUrl& url, const QByteArray& contentType, const QByteArray& body);
    ~WebRequest() override;

    bool isRunning() const;
    // Ends the request at once: it finishes as failed.
    void abort();

    // Once finished: false on a network error or an abort; the HTTP status (0 when none came) and
    // the answer's body.
    bool succeeded() const { return m_succeeded; }
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }

signals:
    void finished();

private:
    WebRequest();
    static WebRequest* send(const QUrl& url, const QByteArray& contentType, const QByteArray* body);

    std::unique_ptr<WebTransfer> m_transfer;
    bool m_succeeded = false;
    int m_status = 0;
    QByteArray m_body;
};

} // namespace vl
