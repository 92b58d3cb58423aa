#include <QLabel>
#include "receiptsfixture.h"

#include "common/boxbounds.h"
#include "common/errors.h"
#include "contract_list/contractgrid.h"
#include "contract_list/frm合同管理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/bills.h"
#include "platform/dialogrunner.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "shell/childwindows.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "shell/signinservice.h"
#include "support/helddatabase.h"
#include "support/httpserver.h"
#include "support/logsblocked.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "support/waits.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace receipts_test;
using testing_support::HttpServer;
using testing_support::chooseItem;
using testing_support::clickButton;

namespace {
void setting(const QString &name, const QString &value)
{
    TestDb::insert(QStringLiteral("系统设置表"), {{QStringLiteral("名称"), name}, {QStringLiteral("值"), value}});
}
QJsonObject json(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }
QStringList logs(const QString &prefix)
{
    return QDir(platform::ProgramFolder::path()).entryList({prefix + QStringLiteral("*.Log")}, QDir::Files);
}
struct Timeout {
    explicit Timeout(const QString &seconds)
        : previous(platform::SettingsStore::value(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds")))
    {
        (void)platform::SettingsStore::setValue(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds"), seconds);
    }
    ~Timeout() { (void)platform::SettingsStore::setValue(QStringLiteral("Http"), QStringLiteral("TimeoutSeconds"), previous); }
    QString previous;
};
// The three settings of the two services, pointing at the test servers.
void services(const HttpServer &tickets, const HttpServer &issuing)
{
    setting(QStringLiteral("获取PC小票接口"), tickets.url());
    setting(QStringLiteral("全电发票客户ID"), QStringLiteral("C01"));
    setting(QStringLiteral("全电发票PC开票接口"), issuing.url());
}
const QString IssueFailed = QStringLiteral("全电发票请求失败，不要关闭画面！\n请点击【全电票重新请求】按钮！");

// Fills the receipt window for an all-electronic ordinary invoice of 9000 on the first plans.
void prepareAllElectric(frm合同收款 &w, const QString &buyer)
{
    w.Text3[2]->setText(QStringLiteral("9000"));
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    testing_support::clickCell(w.MSFlexGrid2, 1, 1);
    QVERIFY(testing_support::clickItem(w.TreeView3, itemNode(w.TreeView3, QStringLiteral("101"))));
    // The bill type 全电发票 (its option button is off: no e-invoice service is set up here).
    QVERIFY(chooseItem(w.Combo2, w.Combo2->findText(QStringLiteral("全电发票"), Qt::MatchContains)));
    QVERIFY(w.Option2[0]->isChecked());
    QVERIFY(chooseItem(w.Combo1, 1));
    clickButton(w.Option4);
    QVERIFY(w.Option4->isChecked());
    w.Text1[4]->setText(QStringLiteral("13900000000"));
    w.Text5[0]->setText(buyer);
}
// The receipt window of GG-00000107 with an all-electronic receipt confirmed.
std::unique_ptr<frm合同收款> confirmAllElectric(platform::PromptRecorder &prompts)
{
    auto w = std::make_unique<frm合同收款>();
    w->setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
    w->Form_Activate();
    w->show();
    prepareAllElectric(*w, QStringLiteral("星图"));
    prompts.script({platform::PromptAnswer::Yes});
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    return w;
}
// The same, stored under the ticket T1 and its issue refused by the service.
std::unique_ptr<frm合同收款> refusedIssue(HttpServer &tickets, HttpServer &issuing, platform::PromptRecorder &prompts)
{
    services(tickets, issuing);
    tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
    issuing.setReply(200, "{\"code\":1,\"msg\":\"忙\"}");
    return confirmAllElectric(prompts);
}
} // namespace

class AllElectricRoadTest : public QObject {
    Q_OBJECT
private slots:
    // Sign-in, the contract list, the receipt window of a receivable contract in force: an
    // all-electronic receipt is requested, rejected, retried with a corrected buyer and accepted;
    // the bill query then shows it, and bills are collected, reissued and voided.
    void allElectricReceiptRoad()
    {
        TestDb db(true);
        QVERIFY(shell::SignInService::passwordMatches(QStringLiteral("1001"), QStringLiteral("123")));
        bool signedIn = false;
        for (const shell::PostChoice &p : shell::SignInService::currentPosts(QStringLiteral("1001"))) {
            if (p.values.value(2) == QStringLiteral("D01")) {
                shell::Session::signIn().setValues(p.values);
                signedIn = true;
            }
        }
        QVERIFY(signedIn);
        HttpServer tickets, issuing;
        setting(QStringLiteral("获取PC小票接口"), tickets.url(QStringLiteral("/pcticket")));
        setting(QStringLiteral("全电发票客户ID"), QStringLiteral("C&01 客户"));
        setting(QStringLiteral("全电发票PC开票接口"), issuing.url(QStringLiteral("/issue")));
        tickets.setReply(200, "{\"code\":0,\"data\":\"PC20260001\",\"msg\":\"ok\"}", "application/json");
        issuing.setReply(200, "{\"code\":1,\"msg\":\"购方名称有误\"}", "application/json");

        platform::PromptRecorder prompts;
        QMdiArea area;
        area.resize(1200, 700);
        area.show();
        shell::ChildWindows::setArea(&area);
        frm合同收款::registerOpener();
        shell::ChildWindows::show(frm合同管理::instance());
        grid::FlexGrid &list = *frm合同管理::instance()->MSFlexGrid1;
        int row = 0;
        for (int r = 1; r < list.Rows() && !row; ++r)
            if (list.TextMatrix(r, contract_list::col::合同编号) == QStringLiteral("GG-00000107"))
                row = r;
        QVERIFY2(row > 0, "the receivable contract in force is listed");
        list.setRow(row);

        bool played = false;
        const std::function<void(frm票据查询 *)> playQuery = [&](frm票据查询 *query) {
                query->show();
                QCOMPARE(entries(query->List1), (QStringList{"0000100 [预开]", "PC20260001"}));
                query->List1->setCurrentRow(1);
                QCOMPARE(query->MSFlexGrid1->Rows(), 2);
                QCOMPARE(query->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("9000.00"));
                QCOMPARE(query->Label2[0]->text(), QStringLiteral("星图传媒广告有限公司"));
                // Collect the pre-issued bill, reissue it, void the all-electronic one.
                query->List1->setCurrentRow(0);
                query->Combo3->setCurrentIndex(0);
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(query->Command2, Qt::LeftButton);
                QCOMPARE(entries(query->List1).first(), QStringLiteral("0000100"));
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(query->Command1, Qt::LeftButton);
                QCOMPARE(prompts.texts().last(), QStringLiteral("票据重开处理成功！"));
                query->List1->setCurrentRow(0);
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(query->Command3, Qt::LeftButton);
                QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
                QVERIFY(!query->Command1->isEnabled());
                QTest::mouseClick(query->Command4, Qt::LeftButton);
        };
        const std::function<void(frm合同收款 &)> playReceipt = [&](frm合同收款 &w) {
            w.show();
            w.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &w); // the keys and the mouse are the window's
            QVERIFY(!w.Command38->isEnabled());
            prepareAllElectric(w, QStringLiteral("星图\"传媒\"\\ \r\n"));
            w.grab().save(QDir::temp().filePath(QStringLiteral("receipt-allelectric.png")));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), IssueFailed);

            // The ticket request, then the bill, lines and records, then the issue request.
            QCOMPARE(tickets.requests().size(), 1);
            QCOMPARE(tickets.requests()[0].body, QByteArray("cid=C%2601%20%E5%AE%A2%E6%88%B7"));
            QCOMPARE(tickets.requests()[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
            QCOMPARE(issuing.requests().size(), 1);
            QCOMPARE(issuing.requests()[0].header("Content-Type"), QByteArray("application/json"));
            const QJsonObject first = json(issuing.requests()[0].body);
            QCOMPARE(first.value(QStringLiteral("orderNum")).toString(), QStringLiteral("PC20260001"));
            QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("星图\"传媒\"\\"));
            QCOMPARE(first.value(QStringLiteral("cid")).toString(), QStringLiteral("C&01 客户"));
            QCOMPARE(first.value(QStringLiteral("fplxdm")).toString(), QStringLiteral("02"));
            const int id = numberId(QStringLiteral("PC小票"), QStringLiteral("PC20260001"));
            QVERIFY(id > 0);
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 票据类型编号 FROM 票据入库单 WHERE 入库单编号 = 'PC小票'")).toString(), QStringLiteral("05"));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ?"), {id}).toInt(), 1);
            QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 票据编号 = 'PC20260001'")).toDouble(), 9000.0);
            QCOMPARE(logs(QStringLiteral("全电发票请求失败")).size(), 1);
            // Rejected: the lines stay, the retry is offered.
            QCOMPARE(w.MSFlexGrid2->Rows(), 2);
            QVERIFY(w.Command38->isEnabled());

            // The retry with a corrected buyer; while it waits the window takes no clicks.
            w.Text5[0]->setText(QStringLiteral("星图传媒广告有限公司"));
            issuing.setReply(200, "{\"code\":0,\"msg\":\"受理成功\"}", "application/json");
            issuing.setMode(HttpServer::Mode::Hold);
            w.Command1->setFocus();
            const int asked = prompts.texts().size();
            QMetaObject::Connection meanwhile;
            meanwhile = connect(&issuing, &HttpServer::requestReceived, this, [&] {
                disconnect(meanwhile);
                QTest::mouseClick(w.Command1, Qt::LeftButton);
                QTest::mouseClick(w.Command38, Qt::LeftButton);
                issuing.release();
            });
            QTest::mouseClick(w.Command38, Qt::LeftButton);
            QCOMPARE(prompts.texts().mid(asked), QStringList{QStringLiteral("全电发票重新请求成功！")});
            QCOMPARE(tickets.requests().size(), 1);
            QCOMPARE(issuing.requests().size(), 2);
            QCOMPARE(json(issuing.requests()[1].body).value(QStringLiteral("orderNum")).toString(), QStringLiteral("PC20260001"));
            QCOMPARE(json(issuing.requests()[1].body).value(QStringLiteral("title")).toString(), QStringLiteral("星图传媒广告有限公司"));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("星图传媒广告有限公司"));
            QCOMPARE(w.MSFlexGrid2->Rows(), 1);
            QCOMPARE(w.Text1[1]->text(), QStringLiteral("0"));
            QVERIFY(!w.Command38->isEnabled());

            // The bill query, then the plans again.
            QTest::mouseClick(w.Command3, Qt::LeftButton);
            QCOMPARE(w.MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("12000.00"));
            played = true;
        };
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            if (auto *query = dynamic_cast<frm票据查询 *>(&d)) {
                playQuery(query);
                return 1;
            }
            playReceipt(static_cast<frm合同收款 &>(d));
            return 0;
        });
        QTest::mouseClick(frm合同管理::instance()->Command7, Qt::LeftButton);
        QVERIFY(played);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = 'PC20260001'")).toString(), QStringLiteral("信息出错"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 IN ('PC20260001', '0000100')")).toInt(), 0);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0000100'")).isNull());
        shell::setReceiptWindowOpener({});
        shell::ChildWindows::setArea(nullptr);
    }

    // After its receipt, its invoice issued or waiting for 全电票重新请求, the window shows the plans
    // as stored with nothing ticked, the line chosen still chosen: the next 收款处理 has nothing to
    // book, where the ticks left standing made a second receipt one press away.
    void aReceiptShowsThePlansAsStored_data()
    {
        QTest::addColumn<bool>("issued");
        QTest::newRow("issued") << true;
        QTest::newRow("waiting for its invoice") << false;
    }
    void aReceiptShowsThePlansAsStored()
    {
        QFETCH(bool, issued);
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        services(tickets, issuing);
        tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
        issuing.setReply(200, issued ? "{\"code\":0}" : "{\"code\":1,\"msg\":\"忙\"}");
        platform::PromptRecorder prompts;
        auto w = std::make_unique<frm合同收款>();
        w->setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
        w->Form_Activate();
        w->show();
        prepareAllElectric(*w, QStringLiteral("星图"));
        grid::FlexGrid &plans = *w->MSFlexGrid1;
        testing_support::clickCell(&plans, 2, 2); // the second line chosen
        const qint64 second = plans.RowData(2);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), issued ? QStringLiteral("收款处理完成！") : IssueFailed);
        QCOMPARE(plans.RowData(plans.Row()), second);
        // 7000 on the first line (its whole balance), 2000 on the second.
        QCOMPARE(plans.TextMatrix(1, 4) + QLatin1Char('/') + plans.TextMatrix(1, 5), QStringLiteral("12000.00/0.00"));
        QCOMPARE(plans.TextMatrix(2, 4), QStringLiteral("2000.00"));
        for (int r = 1; r < plans.Rows(); ++r)
            QVERIFY2(!w->isTicked(r) && plans.TextMatrix(r, 6).isEmpty(), qPrintable(QString::number(r)));
        prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请选择收款金额！")});
    }

    // A plan line received on elsewhere after the window read it, so that it no longer takes what
    // is ticked on it: the receipt is refused before a PC ticket is asked of the service, whether
    // that happened before 收款确定 (told before its question) or while its question was up.
    void aLineReceivedElsewhereIsRefusedBeforeATicket_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::newRow("before the question") << false;
        QTest::newRow("while the question is up") << true;
    }
    void aLineReceivedElsewhereIsRefusedBeforeATicket()
    {
        QFETCH(bool, whileAsked);
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        services(tickets, issuing);
        tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
        issuing.setReply(200, "{\"code\":0}");
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        prepareAllElectric(*w, QStringLiteral("星图"));
        QVERIFY(w->isTicked(1));
        // 3000 of the first line's 7000 received on another workstation: the 7000 ticked no longer fit.
        const QString elsewhere = QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 作废) VALUES (%1, '2025-06-01', 3000, 0)")
                                      .arg(w->MSFlexGrid1->RowData(1));
        if (whileAsked)
            prompts.onAsk = [&] {
                if (prompts.messages().size() == 1)
                    TestDb::runElsewhere(db.file(), elsewhere);
            };
        else
            TestDb::runElsewhere(db.file(), elsewhere);
        const int bills = TestDb::count(QStringLiteral("票据"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        prompts.onAsk = nullptr;
        // Told over the plans as stored: the line at its balance now, its tick gone.
        const QString changed = QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！\n\n"
                                               "收款计划已重新读取，以下已勾选的收款计划不再勾选，本次收款金额随之改变：\n\n"
                                               "收款计划【2025-12-31】的计划余额现为【4000.00】，不够本次收款【7000.00】。");
        const QStringList told = whileAsked ? QStringList{QStringLiteral("您确定要开具“全电发票普票”吗？"), changed} : QStringList{changed};
        QCOMPARE(prompts.texts(), told);
        QCOMPARE(tickets.requests().size(), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("4000.00"));
        QVERIFY(!w->isTicked(1));
    }

    // After a rejected issue, a second 收款确定 is a new receipt: it asks for no ticket, sends
    // nothing and is refused naming the waiting bill; the bill keeps its buyer.
    // The receipt stored under its ticket, and the database failing right after, before the
    // invoice is asked for: told as a receipt stored whose invoice was not asked for, never in the
    // bare words of a database error, and 全电票重新请求 stays offered (the request it could not let
    // go is asked for again once its claim lapses).
    void storedThenTheDatabaseFails()
    {
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        platform::PromptRecorder prompts;
        services(tickets, issuing);
        tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
        issuing.setReply(200, "{\"code\":0}");
        std::unique_ptr<frm合同收款> w;
        {
            testing_support::FailingAfterWrite failing;
            w = confirmAllElectric(prompts);
            QVERIFY(failing.failing());
        }
        // Then that the plans as stored could not be read: none are shown.
        const QStringList told = prompts.texts().mid(1);
        QVERIFY2(told.size() == 2 && told.first().startsWith(QStringLiteral("收款已经保存，但全电发票没有请求开具。\n") + IssueFailed)
                     && told.last().startsWith(common::storedNotReadText(QStringLiteral("收款已经保存。"), QStringLiteral("收款计划"))),
                 qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(issuing.requests().size(), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 入库单编号 = 'PC小票'")).toDouble(), 9000.0);
        QVERIFY(w->Command38->isEnabled());
    }

    void aSecondConfirmIsRefusedWhileTheTicketWaits()
    {
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        platform::PromptRecorder prompts;
        auto w = refusedIssue(tickets, issuing, prompts);
        QCOMPARE(prompts.texts().last(), IssueFailed);
        tickets.setReply(200, "{\"code\":0,\"data\":\"T2\"}");
        issuing.setReply(200, "{\"code\":0}");
        w->Text5[0]->setText(QStringLiteral("另一买方"));
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Told before the question (a ticket is asked for only after it).
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("PC小票“T1”的收款（9000.00元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                                                             "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。")});
        QCOMPARE(tickets.requests().size(), 1);
        QCOMPARE(issuing.requests().size(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE 入库单编号 = 'PC小票'")).toString(), QStringLiteral("星图"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 入库单编号 = 'PC小票'")).toDouble(), 9000.0);
        QVERIFY(w->Command38->isEnabled());
    }

    // After a refused issue, 收款处理 starts the next receipt and keeps the retry of the window's
    // ticket: 全电票重新请求 stays enabled, another receipt's 收款确定 (without printing, or
    // all-electronic with another buyer) is refused naming the waiting bill and books nothing, and
    // the retry sends the waiting ticket with the buyer its bill stores, not the new receipt's. A
    // window opened again on the contract did not issue the ticket: it offers no retry, and a
    // receipt confirmed there is refused the same way.
    void receiptProcessingKeepsThePendingRetry()
    {
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        platform::PromptRecorder prompts;
        auto w = refusedIssue(tickets, issuing, prompts);
        QCOMPARE(prompts.texts().last(), IssueFailed);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The plans as stored: the next receipt, 1000 of what the second line has left.
        w->Text3[2]->setText(QStringLiteral("1000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(!w->isTicked(1) && w->isTicked(2));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(w->Command38->isEnabled());
        {
            frm合同收款 again;
            again.setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
            again.Form_Activate();
            again.show();
            QVERIFY(!again.Command38->isEnabled());
            prepareAllElectric(again, QStringLiteral("另一买方"));
            again.Text3[2]->setText(QStringLiteral("1000"));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(again.Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("PC小票“T1”的收款（9000.00元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                                                        "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。"));
            QCOMPARE(tickets.requests().size(), 1);
        }
        // Today's records: the first confirmation's two shares, 9000 together.
        const auto booked = [] {
            const QVariantList today{QDate::currentDate().toString(Qt::ISODate)};
            return TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 作废 = 0 AND 收款日期 >= ?"), today).toString() + QLatin1Char('/')
                   + QString::number(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 作废 = 0 AND 收款日期 >= ?"), today).toDouble());
        };
        QCOMPARE(booked(), QStringLiteral("2/9000"));

        // The same receipt without printing on a book: refused, told why, the retry kept.
        QVERIFY(testing_support::clickItem(w->TreeView3, itemNode(w->TreeView3, QStringLiteral("101"))));
        QVERIFY(chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("01 收款收据"))));
        if (!w->Check6->isChecked())
            clickButton(w->Check6);
        QVERIFY(w->Check6->isChecked());
        QVERIFY(chooseItem(w->Combo5, 0));
        QVERIFY(chooseItem(w->Combo1, 1));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("PC小票“T1”的收款（9000.00元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                                                        "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。"));
        QVERIFY(w->Command38->isEnabled());
        QCOMPARE(booked(), QStringLiteral("2/9000"));

        // The all-electronic 收款确定 with another buyer: refused the same way, no ticket asked.
        QVERIFY(chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("全电发票"), Qt::MatchContains)));
        QVERIFY(chooseItem(w->Combo1, 1));
        w->Option4->setChecked(true);
        w->Text5[0]->setText(QStringLiteral("另一买方"));
        tickets.setReply(200, "{\"code\":0,\"data\":\"T2\"}");
        issuing.setReply(200, "{\"code\":0}");
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("PC小票“T1”的收款（9000.00元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                                                        "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。"));
        QCOMPARE(tickets.requests().size(), 1);
        QCOMPARE(issuing.requests().size(), 1);

        // The retry: the waiting ticket with the buyer its bill stores.
        QTest::mouseClick(w->Command38, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("全电发票重新请求成功！"));
        QCOMPARE(issuing.requests().size(), 2);
        QCOMPARE(json(issuing.requests()[1].body).value(QStringLiteral("orderNum")).toString(), QStringLiteral("T1"));
        QCOMPARE(json(issuing.requests()[1].body).value(QStringLiteral("title")).toString(), QStringLiteral("星图"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE 入库单编号 = 'PC小票'")).toString(), QStringLiteral("星图"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'PC小票'")).toInt(), 1);
        QCOMPARE(booked(), QStringLiteral("2/9000"));
        QVERIFY(!w->Command38->isEnabled());
        // Nothing waits any more: the next receipt offers no retry.
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(!w->Command38->isEnabled());
    }

    // 全电票重新请求 pressed, its box answered by Enter: accepted, the focus goes on to the panel's
    // close (nothing is left to request; the next receipt starts back at the plans), not to the next
    // button; refused again, it is back on the button, offered again.
    void theFocusAfterARetry_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused again") << false;
    }
    void theFocusAfterARetry()
    {
        QFETCH(bool, accepted);
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        std::unique_ptr<frm合同收款> w;
        {
            platform::PromptRecorder refused;
            w = refusedIssue(tickets, issuing, refused);
            QCOMPARE(refused.texts().last(), IssueFailed);
        }
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        issuing.setReply(200, accepted ? "{\"code\":0}" : "{\"code\":1,\"msg\":\"忙\"}");
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QTest::mouseClick(w->Command38, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), accepted ? QStringLiteral("全电发票重新请求成功！") : IssueFailed);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 全电发票待开具")).toInt(), accepted ? 0 : 1);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.get()));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == (accepted ? static_cast<QWidget *>(w->Image4) : w->Command38),
                 qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
    }

    // The ticket request leaves as 收款确定's question closes, before the desktop makes any window
    // active again: the window's title bar × (or Alt+F4) pressed then finds the receipt window
    // waiting. It says so and stays; the reply is handled on it (the receipt stored under the
    // ticket, its invoice requested), and it closes once that is done.
    void aCloseAsTheTicketRequestLeavesWaits()
    {
        TestDb db(true);
        signIn();
        Timeout timeout(testing_support::awaitedSeconds()); // a close that went through leaves the ticket held
        HttpServer tickets, issuing;
        services(tickets, issuing);
        tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
        tickets.setMode(HttpServer::Mode::Hold);
        issuing.setReply(200, "{\"code\":0}");
        auto w = openShown(QStringLiteral("GG-00000107"));
        prepareAllElectric(*w, QStringLiteral("星图"));
        const QPointer<frm合同收款> alive = w.get();
        const QString waitingText = QStringLiteral("正在等待服务器的答复，请稍等......\n\n答复之后才能关闭窗口！");
        QMetaObject::Connection meanwhile;
        meanwhile = connect(&tickets, &HttpServer::requestReceived, this, [&] {
            disconnect(meanwhile);
            testing_support::queueWindowClose(w.get());
        });
        // The question answered by Enter in its box; the receipt window is active again only once
        // the program waits, after the request has left.
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        prompts.whileUp = [&](QMessageBox &box) {
            if (box.text() == waitingText)
                tickets.release();
        };
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("您确定要开具“全电发票普票”吗？"), waitingText,
                                               QStringLiteral("收款处理完成！")}));
        QVERIFY(alive && alive->isVisible());
        QCOMPARE(issuing.requests().size(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 全电发票待开具")).toInt(), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 票据编号 = 'T1'")).toDouble(), 9000.0);
        QCOMPARE(w->MSFlexGrid2->Rows(), 1);
        // The reply in, the window takes its close.
        testing_support::queueWindowClose(w.get());
        QTRY_VERIFY(!w->isVisible());
    }

    // A retry for a bill put back to blank (or voided) since sends nothing.
    void aRetryNeedsItsBillStillIssued()
    {
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        platform::PromptRecorder prompts;
        auto w = refusedIssue(tickets, issuing, prompts);
        QVERIFY(w->Command38->isEnabled());
        QVERIFY(ledger::reissueBill(ledger::billAsStored(numberId(QStringLiteral("PC小票"), QStringLiteral("T1")))));
        issuing.setReply(200, "{\"code\":0}");
        QTest::mouseClick(w->Command38, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("没有等待开具全电发票的收款（已开具成功、已重开或已作废），不需要重新请求！"));
        QVERIFY(!w->Command38->isEnabled());
        QCOMPARE(issuing.requests().size(), 1);
        // Nor does a second 收款确定 send it.
        QVERIFY(w->Command1->isEnabled());
        prompts.script({platform::PromptAnswer::Yes});
        tickets.setReply(200, "{\"code\":1}");
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(issuing.requests().size(), 1);
    }

    void ticketFailuresStoreNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("logged");
        QTest::newRow("html") << 200 << QByteArray("<html>:0</html>") << false << true;
        QTest::newRow("status 500") << 500 << QByteArray("{\"code\":500}") << false << true;
        QTest::newRow("first member 1") << 200 << QByteArray("{\"code\":1,\"rate\":0.5}") << false << true;
        QTest::newRow("no ticket") << 200 << QByteArray("{\"code\":0}") << false << true;
        QTest::newRow("empty body") << 200 << QByteArray() << false << false;
        QTest::newRow("time-out") << 200 << QByteArray() << true << false;
    }
    void ticketFailuresStoreNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, silent);
        QFETCH(bool, logged);
        TestDb db(true);
        signIn();
        // Short only where the service never answers: a reply is awaited as long as one may take.
        Timeout timeout(silent ? QStringLiteral("0.2") : testing_support::awaitedSeconds());
        HttpServer tickets, issuing;
        setting(QStringLiteral("获取PC小票接口"), tickets.url());
        setting(QStringLiteral("全电发票客户ID"), QStringLiteral("C01"));
        setting(QStringLiteral("全电发票PC开票接口"), issuing.url());
        tickets.setReply(status, reply);
        if (silent)
            tickets.setMode(HttpServer::Mode::Silent);
        for (const QString &f : logs(QStringLiteral("获取PC小票失败")))
            QFile::remove(QDir(platform::ProgramFolder::path()).filePath(f));
        platform::PromptRecorder prompts;
        const int bills = TestDb::count(QStringLiteral("票据"));
        auto w = confirmAllElectric(prompts);
        QCOMPARE(prompts.texts().last(), QStringLiteral("获取PC小票失败，请重新开具全电发票！"));
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills);
        QCOMPARE(issuing.requests().size(), 0);
        QVERIFY(!w->Command38->isEnabled());
        const QStringList written = logs(QStringLiteral("获取PC小票失败"));
        QCOMPARE(written.size(), logged ? 1 : 0);
        if (logged) {
            QFile f(QDir(platform::ProgramFolder::path()).filePath(written.first()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), reply + "\r\n");
        }
    }

    // A failure log that cannot be written (a folder of its name stands in its place) is told with
    // the failure, naming the log and the cause: the ticket the service refused (nothing stored) and
    // the invoice it refused to issue (the receipt stored, the retry offered).
    void aFailureLogNotWrittenIsTold_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the ticket") << QStringLiteral("获取PC小票失败") << QStringLiteral("获取PC小票失败，请重新开具全电发票！");
        QTest::newRow("the issue") << QStringLiteral("全电发票请求失败") << IssueFailed;
    }
    void aFailureLogNotWrittenIsTold()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, failure);
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        services(tickets, issuing);
        const bool ticketRefused = prefix == QStringLiteral("获取PC小票失败");
        tickets.setReply(200, ticketRefused ? "{\"code\":1}" : "{\"code\":0,\"data\":\"T1\"}");
        issuing.setReply(200, "{\"code\":1,\"msg\":\"忙\"}");
        platform::PromptRecorder prompts;
        const QStringList logsBefore = logs(prefix);
        std::unique_ptr<frm合同收款> w;
        {
            const testing_support::LogsBlocked blocked(prefix);
            w = confirmAllElectric(prompts);
        }
        const QString told = prompts.texts().last();
        const QString logPath = QDir::toNativeSeparators(platform::ProgramFolder::file(prefix));
        QVERIFY2(told.startsWith(failure + QStringLiteral("\n失败记录文件“") + logPath)
                     && told.endsWith(QStringLiteral(".Log”没有能写入（已有同名的文件夹），这次失败没有记入日志。")),
                 qPrintable(told));
        QCOMPARE(logs(prefix), logsBefore);
        QCOMPARE(w->Command38->isEnabled(), !ticketRefused);
    }

    // A ticket the service gives that the bill's number cannot hold is told, naming it, before
    // anything is stored or an invoice is asked for; the next ticket that fits is stored.
    void anOverlongTicketIsToldBeforeAnythingIsStored()
    {
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        services(tickets, issuing);
        const QString ticket(300, QLatin1Char('7'));
        tickets.setReply(200, "{\"code\":0,\"data\":\"" + ticket.toLatin1() + "\"}");
        issuing.setReply(200, "{\"code\":0}");
        platform::PromptRecorder prompts;
        const int bills = TestDb::count(QStringLiteral("票据"));
        const int records = TestDb::count(QStringLiteral("合同收款记录"));
        auto w = confirmAllElectric(prompts);
        QCOMPARE(prompts.texts().last(), common::lengthRefusal(QStringLiteral("PC小票号码"), ticket, 50));
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), records);
        QCOMPARE(issuing.requests().size(), 0);
        QVERIFY(!w->Command38->isEnabled());

        tickets.setReply(200, "{\"code\":0,\"data\":\"" + QByteArray(50, '7') + "\"}");
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(issuing.requests().size(), 1);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills + 1);
    }

    void missingSettingsAreToldBeforeAnything_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::newRow("ticket address") << QStringLiteral("获取PC小票接口");
        QTest::newRow("client id") << QStringLiteral("全电发票客户ID");
        QTest::newRow("issue address") << QStringLiteral("全电发票PC开票接口");
    }
    void missingSettingsAreToldBeforeAnything()
    {
        QFETCH(QString, blank);
        TestDb db(true);
        signIn();
        HttpServer tickets, issuing;
        tickets.setReply(200, "{\"code\":0,\"data\":\"T1\"}");
        setting(QStringLiteral("获取PC小票接口"), tickets.url());
        setting(QStringLiteral("全电发票客户ID"), QStringLiteral("C01"));
        setting(QStringLiteral("全电发票PC开票接口"), issuing.url());
        db::execute(QStringLiteral("UPDATE 系统设置表 SET 值 = ' ' WHERE 名称 = ?"), {blank});
        platform::PromptRecorder prompts;
        const int bills = TestDb::count(QStringLiteral("票据"));
        auto w = confirmAllElectric(prompts);
        QVERIFY2(prompts.texts().last().contains(blank), qPrintable(prompts.texts().last()));
        QCOMPARE(tickets.requests().size() + issuing.requests().size(), 0);
        QCOMPARE(TestDb::count(QStringLiteral("票据")), bills);
    }
};

REGISTER_TEST(AllElectricRoadTest);
#include "tst_allelectricroad.moc"
