/*
 * Checks the program's two HTTP posts, common::PostHttpRequest and common::PostJsonRequest,
 * against a local HttpServer: which Content-Type goes out for each invoice kind, that
 * Content-Length counts UTF-8 bytes, and how the numbered result kind shapes the returned
 * QVariant. Every failure (no address, refused connection, time-out, undecodable reply) must come
 * back as an empty string with exactly one OK prompt under the application title. Timeout changes
 * the program's reply time-out setting for one test and puts it back when it goes out of scope.
 * The last two tests hold the server's reply while clicks, keys and a close reach the waiting
 * window, and other windows keep working meanwhile.
 */
#include "common/http.h"
#include "platform/codepage.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "support/httpserver.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "support/waits.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using testing_support::HttpServer;
using platform::PromptRecorder;

// Each test builds its own PromptRecorder and HttpServer on the stack, so the prompts and requests
// it checks are those of that test alone.
class HttpTest : public QObject {
    Q_OBJECT

    // The program's time-out for a reply, restored afterwards: short for a service that never
    // answers, as long as a reply may take where one is awaited.
    struct Timeout {
        // The old value is read before the new one is written, so the destructor can restore it
        // even when a failed check returns from the test early.
        explicit Timeout(const QString &seconds)
            : previous(platform::SettingsStore::value(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds")))
        {
            (void)platform::SettingsStore::setValue(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds"), seconds);
        }
        ~Timeout() { (void)platform::SettingsStore::setValue(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds"), previous); }
        QString previous;
    };

    // The one shape of a failure: a result typed QString and empty, which the type check tells
    // apart from an invalid QVariant, and exactly one prompt with text, the application's title,
    // no icon and only an OK button.
    static void expectFailure(const PromptRecorder &rec, const QVariant &result)
    {
        QCOMPARE(result.typeId(), QMetaType::QString);
        QCOMPARE(result.toString(), QString());
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(!rec.messages().at(0).text.isEmpty());
        QCOMPARE(rec.messages().at(0).title, platform::Prompt::applicationTitle());
        QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::None);
        QCOMPARE(rec.messages().at(0).buttons, platform::PromptButtons::Ok);
    }

private slots:
    // With json set the invoice kind is not passed at all; otherwise the kind alone decides the
    // header, 全电发票 sending a form type and 纸质发票 JSON.
    void contentTypeByInvoiceKind_data()
    {
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("invoiceKind");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("全电发票") << false << "全电发票" << QByteArray("application/x-www-form-urlencoded");
        QTest::newRow("纸质发票") << false << "纸质发票" << QByteArray("application/json");
        // We set none for other kinds; Qt's HTTP client then gives the body its default type.
        const QByteArray clientDefault("application/x-www-form-urlencoded");
        QTest::newRow("电子发票: the client's") << false << "电子发票" << clientDefault;
        // The kind is compared exactly, so a trailing blank makes it an unknown kind and the
        // client's default type shows.
        QTest::newRow("exact comparison") << false << "纸质发票 " << clientDefault;
        QTest::newRow("PostJsonRequest") << true << "" << QByteArray("application/json");
    }
    void contentTypeByInvoiceKind()
    {
        QFETCH(bool, json);
        QFETCH(QString, invoiceKind);
        QFETCH(QByteArray, contentType);
        PromptRecorder rec;
        HttpServer server;
        server.setReply(200, "{\"code\":0}");
        const QString body = QStringLiteral("cid=12345");
        // The third argument is the result kind, 1 giving the reply as text; no window is passed,
        // so no wait is tied to one.
        const QVariant result = json ? common::PostJsonRequest(server.url(QStringLiteral("/pc")), body, 1, nullptr)
                                     : common::PostHttpRequest(server.url(QStringLiteral("/pc")), body, 1, invoiceKind, nullptr);
        QCOMPARE(result.toString(), QStringLiteral("{\"code\":0}"));
        QVERIFY(rec.messages().isEmpty());
        QCOMPARE(server.requests().size(), 1);
        const auto &r = server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QByteArray("/pc"));
        QCOMPARE(r.header("Content-Type"), contentType);
        // Where the program sets the header itself, the raw names received must include it spelt
        // in capitals; the names are joined into the failure message to show what arrived instead.
        if (invoiceKind == QStringLiteral("全电发票") || invoiceKind == QStringLiteral("纸质发票") || json) {
            QStringList names;
            for (const auto &h : r.headers)
                names << QString::fromLatin1(h.first);
            QVERIFY2(names.contains(QStringLiteral("CONTENT-TYPE")), qPrintable(names.join(u',')));
        }
        // The body goes out as its UTF-8 bytes, unchanged.
        QCOMPARE(r.body, body.toUtf8());
    }

    void contentLengthCountsBytes_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("length");
        QTest::newRow("ten ASCII characters") << "cid=123456" << 10;
        // Twelve ASCII bytes ({, "title" with its quotes, the colon, two quotes and }) plus five
        // Chinese characters at three UTF-8 bytes each: 27.
        QTest::newRow("JSON with Chinese") << "{\"title\":\"东湖管理处\"}" << 12 + 5 * 3;
        QTest::newRow("empty") << "" << 0;
    }
    void contentLengthCountsBytes()
    {
        QFETCH(QString, body);
        QFETCH(int, length);
        HttpServer server;
        // The reply is not looked at; only what reached the server counts.
        common::PostJsonRequest(server.url(), body, 1, nullptr);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().at(0).header("Content-Length").toInt(), length);
        QCOMPARE(server.requests().at(0).body, body.toUtf8());
    }

    void resultKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QVariant>("expected");
        // Kind 1 decodes by the reply's charset, UTF-8 when none is given; kind 2 returns the
        // bytes as a QByteArray; kind 3 decodes them as GBK whatever the header says; kind 7
        // returns an empty string whatever arrives.
        const QByteArray gbk = platform::toGbk(QStringLiteral("开票成功"));
        QTest::newRow("1: UTF-8 text") << 1 << QByteArray("{\"msg\":\"成功\"}") << QByteArray("application/json")
                                       << QVariant(QStringLiteral("{\"msg\":\"成功\"}"));
        QTest::newRow("1: charset GBK") << 1 << gbk << QByteArray("text/plain; charset=GBK")
                                        << QVariant(QStringLiteral("开票成功"));
        QTest::newRow("2: bytes") << 2 << gbk << QByteArray("text/plain") << QVariant(gbk);
        QTest::newRow("3: bytes as GBK") << 3 << gbk << QByteArray("text/plain") << QVariant(QStringLiteral("开票成功"));
        QTest::newRow("7: empty text") << 7 << QByteArray("ok") << QByteArray("text/plain") << QVariant(QString());
    }
    void resultKinds()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, contentType);
        QFETCH(QVariant, expected);
        PromptRecorder rec;
        HttpServer server;
        server.setReply(200, reply, contentType);
        const QVariant result = common::PostHttpRequest(server.url(), QStringLiteral("x"), kind, QStringLiteral("全电发票"), nullptr);
        // Types are compared first, so a QByteArray cannot pass for a QString with the same
        // content.
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(result, expected);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(rec.messages().isEmpty());
    }

    // A 500 status is not a failure: its body is returned as text and no prompt is raised.
    void errorStatusIsAReply()
    {
        PromptRecorder rec;
        HttpServer server;
        server.setReply(500, "{\"code\":500,\"msg\":\"服务器内部错误\"}", "application/json; charset=utf-8");
        const QVariant result = common::PostJsonRequest(server.url(), QStringLiteral("{}"), 1, nullptr);
        QCOMPARE(result.toString(), QStringLiteral("{\"code\":500,\"msg\":\"服务器内部错误\"}"));
        QVERIFY(rec.messages().isEmpty());
    }

    void unreachableService_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("words"); // the program's, never Qt's English
        QTest::newRow("nothing listens") << QStringLiteral("http://127.0.0.1:%1/").arg(HttpServer::closedPort())
                                         << QStringLiteral("服务的服务器拒绝连接，请检查服务地址，或服务是否在运行。");
        QTest::newRow("no address configured") << QString() << QStringLiteral("没有设置服务地址，请在系统设置中填写服务地址后再试。");
        QTest::newRow("not an address") << QStringLiteral("获取PC小票接口")
                                        << QStringLiteral("服务地址“获取PC小票接口”不是可以访问的网址，请检查系统设置中的服务地址。");
    }
    void unreachableService()
    {
        QFETCH(QString, url);
        QFETCH(QString, words);
        PromptRecorder rec;
        // Each case fails before any reply exists, and the prompt carries the program's own
        // sentence for that cause.
        expectFailure(rec, common::PostHttpRequest(url, QStringLiteral("cid=1"), 2, QStringLiteral("全电发票"), nullptr));
        QCOMPARE(rec.texts(), QStringList{words});
    }

    void silentServiceTimesOut()
    {
        // The setting takes fractional seconds, so 0.2 keeps the test short.
        Timeout timeout(QStringLiteral("0.2"));
        PromptRecorder rec;
        HttpServer server;
        server.setMode(HttpServer::Mode::Silent);
        QElapsedTimer clock;
        clock.start();
        const QVariant result = common::PostJsonRequest(server.url(), QStringLiteral("{}"), 1, nullptr);
        QVERIFY(clock.elapsed() < 30000); // the setting's, not the minute the program waits by default
        expectFailure(rec, result);
        // The expected text comes from httpTimeoutText with the same seconds, so the test follows
        // any change of its wording.
        QCOMPARE(rec.messages().at(0).text, common::httpTimeoutText(0.2));
        // The request did arrive; the failure is the silence, not the connection.
        QCOMPARE(server.requests().size(), 1);
    }

    void undecodableReplyFails()
    {
        PromptRecorder rec;
        HttpServer server;
        // The trailing lone byte leaves kind 3 unable to decode the reply, so the result is the
        // empty failure, not partial text.
        server.setReply(200, "AB\xB0", "text/plain");
        expectFailure(rec, common::PostHttpRequest(server.url(), QStringLiteral("x"), 3, QStringLiteral("电子发票"), nullptr));
    }

    // While a reply is awaited other windows go on working (another request included), but a
    // second click or key on the window that waits does not start its handler again, and its ×
    // does not close it: the window says it waits for its work, which goes on to its end.
    void waitingWindowIsNotEnteredAgain()
    {
        Timeout timeout(testing_support::awaitedSeconds()); // a second entry would wait for a held reply
        platform::PromptRecorder rec;
        HttpServer server;
        server.setMode(HttpServer::Mode::Hold);
        server.setReply(200, "{\"code\":0}");

        QWidget receipt;
        auto *issue = new QPushButton(QStringLiteral("开票"), &receipt);
        int entries = 0;
        QString result;
        // A second entry while the first waits would show here as entries reaching 2.
        connect(issue, &QPushButton::clicked, this, [&] {
            ++entries;
            result = common::PostJsonRequest(server.url(), QStringLiteral("{}"), 1, &receipt).toString();
        });
        QWidget other;
        auto *otherButton = new QPushButton(QStringLiteral("查询"), &other);
        int otherClicks = 0;
        QString otherResult;
        // A second server, so the other window's request is answered at once while the first stays
        // held.
        HttpServer otherService;
        otherService.setReply(200, "B");
        connect(otherButton, &QPushButton::clicked, this, [&] {
            ++otherClicks;
            otherResult = common::PostJsonRequest(otherService.url(), QStringLiteral("{}"), 1, &other).toString();
        });
        other.show();
        receipt.show();
        receipt.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&receipt));
        issue->setFocus();

        bool waitedWhileClicked = false;
        QMetaObject::Connection meanwhile;
        // Runs once the held request has reached the server, while the first click's handler is
        // still waiting; it disconnects itself first so the later request does not run it again.
        meanwhile = connect(&server, &HttpServer::requestReceived, this, [&] {
            disconnect(meanwhile);
            QTest::mouseClick(issue, Qt::LeftButton);
            QTest::keyClick(issue, Qt::Key_Space);
            QTest::mouseClick(otherButton, Qt::LeftButton);
            receipt.windowHandle()->close(); // the ×
            // Taken before the release: no result yet and the window still shown prove the clicks
            // and the close came during the wait.
            waitedWhileClicked = result.isEmpty() && receipt.isVisible();
            // Lets the held reply go, so the waiting handler, and with it the outer click, can
            // return.
            server.release();
        });
        // Returns only after the whole exchange above, since the handler waits for the reply
        // inside the click.
        QTest::mouseClick(issue, Qt::LeftButton);

        QCOMPARE(entries, 1);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(otherClicks, 1);
        QCOMPARE(otherResult, QStringLiteral("B"));
        QVERIFY(waitedWhileClicked);
        // The close is answered by one prompt, and the second click and key add none.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("正在等待服务器的答复，请稍等......\n\n答复之后才能关闭窗口！")});
        QCOMPARE(result, QStringLiteral("{\"code\":0}"));

        QVERIFY(receipt.isVisible());

        // Once the reply is in, the window takes clicks again, and its × closes it.
        server.setMode(HttpServer::Mode::Answer);
        QTest::mouseClick(issue, Qt::LeftButton);
        QCOMPARE(entries, 2);
        QVERIFY(receipt.windowHandle()->close());
        QVERIFY(!receipt.isVisible());
    }

    // The window that waits for a reply is not closed meanwhile (its title bar's ×, as the window
    // manager sends it): it says why and stays, and the reply is handled on it.
    void waitingWindowIsNotClosed()
    {
        Timeout timeout(testing_support::awaitedSeconds()); // a close that went through would leave the reply held
        platform::PromptRecorder rec;
        HttpServer server;
        server.setMode(HttpServer::Mode::Hold);
        server.setReply(200, "{\"code\":0}");
        QWidget receipt;
        auto *issue = new QPushButton(QStringLiteral("开票"), &receipt);
        QString result;
        bool shownWhenHandled = false;
        connect(issue, &QPushButton::clicked, this, [&] {
            result = common::PostJsonRequest(server.url(), QStringLiteral("{}"), 1, &receipt).toString();
            shownWhenHandled = receipt.isVisible();
        });
        receipt.show();
        receipt.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&receipt));
        issue->setFocus();
        QMetaObject::Connection meanwhile;
        meanwhile = connect(&server, &HttpServer::requestReceived, this, [&] {
            disconnect(meanwhile);
            // The close is asked for only once the request is in, while the click's handler still
            // waits.
            testing_support::queueWindowClose(&receipt);
        });
        // The reply is released only when the program prompts, so the test can end only if the
        // close is met by a prompt during the wait.
        rec.onAsk = [&] { server.release(); };
        QTest::mouseClick(issue, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("正在等待服务器的答复，请稍等......\n\n答复之后才能关闭窗口！")});
        QCOMPARE(result, QStringLiteral("{\"code\":0}"));
        // The window is still shown when the handler goes on after the reply.
        QVERIFY(shownWhenHandled);
        QVERIFY(receipt.isVisible());
        // Once the reply is in, the window closes.
        QVERIFY(receipt.close());
    }
};
REGISTER_TEST(HttpTest);

#include "tst_http.moc"
