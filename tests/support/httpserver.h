#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP services. It keeps every request it
// receives and answers with the reply set beforehand, or holds the connection until release() or
// for good (a silent service). It listens on a free port from construction until it is destroyed,
// and at most maxLifeMs, so that a test that forgets it cannot hang: by default twice as long as a
// reply is awaited (waits.h), so that a long road on a loaded machine keeps its services.
#include "support/waits.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

namespace testing_support {

struct HttpRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent
    QByteArray body;
    // The value of a header, the name compared without case; null when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    enum class Mode { Answer, Hold, Silent };
    explicit HttpServer(int maxLifeMs = 2 * kAwaitedMs, QObject *parent = nullptr);
    ~HttpServer() override;

    quint16 port() const;
    QString url(const QString &path = QStringLiteral("/")) const;

    // The reply to every following request.
    void setReply(int status, const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");
    void setMode(Mode mode) { m_mode = mode; }
    // Answers the held requests now.
    void release();

    const QList<HttpRequest> &requests() const { return m_requests; }

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

signals:
    void requestReceived(const testing_support::HttpRequest &request);

private:
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    Mode m_mode = Mode::Answer;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QList<HttpRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace testing_support
