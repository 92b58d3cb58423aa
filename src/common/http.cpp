/*
 * Sends a text body by HTTP POST and waits for the answer while a waiting window holds the asking
 * window. It then returns the reply in the requested form, or shows a message and returns empty
 * text. post does the work: it builds the request, runs a local event loop until the reply
 * finishes or a timer aborts it, sorts the outcome into timeout, no reply or reply, and converts
 * the body by resultKind. PostHttpRequest chooses the content type from the invoice kind,
 * PostJsonRequest always sends JSON, and the timeout comes from the settings store.
 */
#include "common/http.h"

#include "common/textdecode.h"
#include "platform/codepage.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "platform/waitingwindow.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

namespace common {

namespace {

// Http/TimeoutSeconds; fractions of a second are allowed, anything unusable gives 60.
double timeoutSeconds()
{
    bool ok = false;
    const double seconds = platform::SettingsStore::value(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds"),
                                                          QStringLiteral("60"))
                               .toDouble(&ok);
    // Examples: "0.5" gives 0.5, "abc", "0" or "-3" give 60, and "100000" is capped at 86400, one
    // day.
    return ok && seconds > 0 ? qMin(seconds, 86400.0) : 60.0;
}

// The reply text as the charset of its content type says, UTF-8 when it names none; a byte-order
// mark decides first.
QString replyText(const QByteArray &bytes, const QByteArray &contentType)
{
    // A byte-order mark overrides whatever the header names.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder d(*bom);
        return d(bytes);
    }
    QByteArray charset;
    // Each ";" part is trimmed and the last "charset=" part wins, with quotes removed and the name
    // lower-cased: text/html; charset="GBK" gives "gbk".
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset="))
            charset = p.mid(8).trimmed().replace('"', "").toLower();
    }
    // These names go to platform::fromGbk rather than to QStringDecoder.
    if (charset == "gbk" || charset == "gb2312" || charset == "gb18030" || charset == "cp936" || charset == "x-gbk")
        return platform::fromGbk(bytes);
    // A charset that QStringDecoder cannot build falls through to UTF-8.
    if (!charset.isEmpty()) {
        QStringDecoder d(charset.constData());
        if (d.isValid())
            return d(bytes);
    }
    return QString::fromUtf8(bytes);
}

// A reply came when the server sent a status line and the transfer itself did not break down;
// an error status (404, 500 ...) is a reply.
bool replyCame(const QNetworkReply &reply)
{
    // Without a status code no HTTP response arrived at all. The two ranges accepted below are
    // Qt's content errors and server errors, so a 404 or a 500 still counts as a reply whose body
    // is read.
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const int e = reply.error();
    return e == QNetworkReply::NoError || (e >= QNetworkReply::ContentAccessDenied && e < QNetworkReply::ProtocolUnknownError)
           || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

// The program's words for a request that got no reply, by what the network met (Qt's own words are
// English).
QString noReplyText(const QNetworkReply &reply, const QString &url)
{
    // An empty address is reported first, whatever error Qt gives for it.
    if (url.trimmed().isEmpty())
        return QStringLiteral("没有设置服务地址，请在系统设置中填写服务地址后再试。");
    switch (reply.error()) {
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("服务地址“%1”不是可以访问的网址，请检查系统设置中的服务地址。").arg(url);
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务的服务器拒绝连接，请检查服务地址，或服务是否在运行。");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务的服务器，请检查服务地址和网络。");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务的服务器在答复之前断开了连接，请稍后再试。");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接服务的服务器超时，请检查网络后再试。");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("与服务的服务器没有建立安全连接（证书或加密方式不被接受）。");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("代理服务器出错，无法访问服务，请检查网络设置。");
    default:
        // Any other error shows Qt's enum number in the message.
        return QStringLiteral("网络出错，无法访问服务（错误号%1），请检查网络后再试。").arg(int(reply.error()));
    }
}

QVariant post(const QString &url, const QString &body, int resultKind, const QByteArray &contentType, QWidget *asking)
{
    bool failed = false;
    QString failure;
    // The result starts as empty text, so a resultKind other than 1, 2 or 3 also returns empty
    // text.
    QVariant result = QString();
    {
        // The inner block destroys the reply and the manager before any message is shown.
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        if (!contentType.isEmpty())
            request.setRawHeader("CONTENT-TYPE", contentType);
        const QByteArray data = body.toUtf8();
        // The length is the UTF-8 byte count: "张三" is 2 characters but 6 bytes.
        request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());

        QNetworkReply *reply = manager.post(request, data);
        bool timedOut = false;
        const double seconds = timeoutSeconds();
        // A reply that finished at once would never emit finished into the loop, so the loop runs
        // only for an unfinished reply.
        if (!reply->isFinished()) {
            // The window that asked takes no input and refuses to close until the reply is in.
            const platform::WaitingWindow waiting(
                asking, QStringLiteral("正在等待服务器的答复，请稍等......\n\n答复之后才能关闭窗口！"), QStringLiteral("系统提示"));
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
                timedOut = true;
                reply->abort();
                loop.quit();
            });
            // At least 1 ms, because int(0.0004 * 1000) is 0.
            timer.start(qMax(1, int(seconds * 1000)));
            loop.exec();
        }
        // A timeout is checked first, so an aborted request reports the timeout rather than the
        // network error the abort leaves behind.
        if (timedOut) {
            failed = true;
            failure = httpTimeoutText(seconds);
        } else if (!replyCame(*reply)) {
            failed = true;
            failure = noReplyText(*reply, url);
        } else {
            const QByteArray bytes = reply->readAll();
            try {
                // Kind 1 decodes the body by its content type, kind 2 keeps the raw bytes, and
                // kind 3 goes through BytesToText. A conversion that throws becomes the message
                // shown.
                switch (resultKind) {
                case 1:
                    result = replyText(bytes, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
                    break;
                case 2:
                    result = bytes;
                    break;
                case 3:
                    result = BytesToText(bytes);
                    break;
                default:
                    break;
                }
            } catch (const std::exception &e) {
                failed = true;
                failure = QString::fromUtf8(e.what());
            }
        }
        // The reply is deleted here, before the manager it came from goes out of scope.
        delete reply;
    }
    if (failed) {
        // The message uses Prompt's default title. The caller gets the same empty text as for an
        // empty reply body.
        platform::Prompt::show(failure);
        return QString();
    }
    return result;
}

} // namespace

QVariant PostHttpRequest(const QString &url, const QString &body, int resultKind, const QString &invoiceKind,
                         QWidget *asking)
{
    QByteArray contentType;
    // Any other invoice kind sends no content-type header.
    if (invoiceKind == QStringLiteral("全电发票"))
        contentType = "application/x-www-form-urlencoded";
    else if (invoiceKind == QStringLiteral("纸质发票"))
        contentType = "application/json";
    return post(url, body, resultKind, contentType, asking);
}

QVariant PostJsonRequest(const QString &url, const QString &body, int resultKind, QWidget *asking)
{
    return post(url, body, resultKind, "application/json", asking);
}

QString httpTimeoutText(double seconds)
{
    // QString::number gives "60" for 60 and "0.5" for 0.5.
    return QStringLiteral("服务在 %1 秒内没有完整答复，请求已取消。").arg(QString::number(seconds));
}

} // namespace common
