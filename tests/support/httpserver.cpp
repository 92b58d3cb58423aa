/*
 * Serves tests as a minimal HTTP endpoint. Each accepted socket gathers its bytes in a dynamic
 * property until the headers and the Content-Length body have come. The parsed request is then
 * stored and announced, and, by the mode at that moment, answered, kept in m_held for release(),
 * or left unanswered. A single-shot timer closes the server and aborts every kept socket after
 * maxLifeMs.
 */
#include "support/httpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testing_support {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // The first header of the name wins when it was sent more than once.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HttpServer::HttpServer(int maxLifeMs, QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which port() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            // Kept until the server goes: a reply may be answered from inside its own readyRead.
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, s, [this, s] { onReadyRead(s); });
        }
    });
    QTimer::singleShot(maxLifeMs, this, [this] {
        m_server->close();
        // Sockets are children of the server, so every one still kept is found, including those
        // already answered.
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    });
    // Gives a 200 "OK" plain-text reply, so requests are answered before any setReply().
    setReply(200, "OK");
}

HttpServer::~HttpServer() = default;

quint16 HttpServer::port() const { return m_server->serverPort(); }

QString HttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::setReply(int status, const QByteArray &body, const QByteArray &contentType)
{
    m_status = status;
    m_body = body;
    m_contentType = contentType;
}

void HttpServer::release()
{
    // Works on a copy cleared first; QPointer entries of sockets destroyed meanwhile are null and
    // skipped.
    const auto held = m_held;
    m_held.clear();
    for (const auto &s : held)
        if (s)
            answer(s);
}

quint16 HttpServer::closedPort()
{
    // Takes a free port from the system and closes it again, so nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpServer::onReadyRead(QTcpSocket *socket)
{
    // A request may arrive in several pieces, so bytes are carried across readyRead calls in the
    // socket's "buffer" property.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    HttpRequest r;
    // Lines split on '\n' and trimmed below, so the '\r' of each "\r\n" never reaches names or
    // values.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            r.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
    }
    // A missing Content-Length reads as 0, so a request without a body is complete at the blank
    // line. With the blank line at 100 and length 5, at least 109 bytes are needed.
    const qsizetype length = r.header("Content-Length").toLongLong();
    if (buffer.size() - end - 4 < length)
        return;
    r.body = buffer.mid(end + 4, length);
    // Emptied after one request, so bytes past the body are dropped.
    socket->setProperty("buffer", QByteArray());
    m_requests.append(r);
    // Held before the signal, so that a receiver may release it at once.
    const Mode mode = m_mode;
    if (mode == Mode::Hold)
        m_held.append(socket);
    emit requestReceived(r);
    if (mode == Mode::Answer)
        answer(socket);
}

void HttpServer::answer(QTcpSocket *socket)
{
    // The reason phrase is " OK" below 400 and " Error" from 400, e.g. "HTTP/1.1 404 Error".
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + (m_status < 400 ? " OK" : " Error") + "\r\n";
    if (!m_contentType.isEmpty())
        reply += "Content-Type: " + m_contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
    socket->write(reply);
    // Matches the "Connection: close" header: one exchange per connection.
    socket->disconnectFromHost();
}

} // namespace testing_support
