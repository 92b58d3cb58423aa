// The paper VAT invoice window on the simulator: activation, issue and print, a failed print,
// reprint and void, the margin panel.
#include "devicefixture.h"
#include "grid/flexgrid.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "support/handback.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "shell/childwindows.h"
#include "shell/invoicingopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QtTest>

using namespace invoicing;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {
shell::PaperVatInvoiceRequest request()
{
    shell::PaperVatInvoiceRequest r;
    r.mode = QStringLiteral("合同收款");
    r.deptCode = QStringLiteral("D10");
    r.deptName = QStringLiteral("东湖管理处");
    r.officeCode = QStringLiteral("01");
    r.invoiceKind = QStringLiteral("增值税普通发票");
    r.issueDate = QStringLiteral("2026-12-12");
    r.totalWithTax = QStringLiteral("106.00");
    r.buyer = {QStringLiteral("甲公司"), QStringLiteral("9144A"), QString(), QStringLiteral("工行 9")};
    r.lines = {{QStringLiteral("物业费"), {}, QStringLiteral("月"), QStringLiteral("1"), QStringLiteral("100"),
                QStringLiteral("100.00"), QStringLiteral("6%"), QStringLiteral("6.00"), QStringLiteral("304")}};
    r.totalAmount = QStringLiteral("100.00");
    r.totalTax = QStringLiteral("6.00");
    return r;
}

struct Buttons {
    bool print, reprint, voidIt;
    bool operator==(const Buttons &o) const = default;
};
Buttons buttons(frm百旺增值税发票打印 *w)
{
    return {w->button(2)->isEnabled(), w->button(3)->isEnabled(), w->button(8)->isEnabled()};
}
// The window for the request, shown and activated: the key's next number read.
QPointer<frm百旺增值税发票打印> shownWindow(const shell::PaperVatInvoiceRequest &r)
{
    QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
    w->setRequest(r);
    w->show();
    w->activate();
    return w;
}
// A cell of the buyer's or the seller's grid written as a user does: a click on it, the text typed
// into the editor laid over it, Enter.
void writeCell(frm百旺增值税发票打印 *w, bool buyer, int row, const QString &text)
{
    testing_support::clickCell(buyer ? w->buyerGrid() : w->sellerGrid(), row, 2);
    auto *editor = w->findChild<QLineEdit *>(buyer ? QStringLiteral("Text5") : QStringLiteral("Text6"));
    QCOMPARE(QApplication::focusWidget(), editor);
    testing_support::typeInto(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}
// The window, shown, with the invoice 00000101 issued on the key by a click on 发票打印 while the
// database refuses its record: updates of the request row matching `refusedWhen` fail.
QPointer<frm百旺增值税发票打印> issuedButNotRecorded(const QString &refusedWhen, platform::PromptRecorder &prompts)
{
    DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
    TestDb::value(QStringLiteral("CREATE TRIGGER busy BEFORE UPDATE ON 发票请求流水号 WHEN %1"
                                 " BEGIN SELECT RAISE(ABORT, 'database is locked'); END")
                      .arg(refusedWhen));
    QPointer<frm百旺增值税发票打印> w = shownWindow(request());
    prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
    QTest::mouseClick(w->button(2), Qt::LeftButton);
    return w;
}
} // namespace

class TestPaperInvoice : public QObject {
    Q_OBJECT
private:
    QStringList m_handedBack;

private slots:
    void init()
    {
        m_handedBack.clear();
        shell::setPrintResultHandBack([this](const shell::PrintResult &r) { m_handedBack << testing_support::handBackText(r); });
    }
    void cleanup() { shell::setPrintResultHandBack({}); }

    void activationAndIssue()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        // The issuer defaults: a payee set, a reviewer missing.
        const QString ini = platform::ProgramFolder::file(QStringLiteral("开票人配置.ini"));
        QVERIFY(platform::writeGbkLines(ini, {QStringLiteral("[开票人]"), QStringLiteral("收款人=张三")}));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->Text1(5)->setText(QStringLiteral("原复核人"));
        w->activate();
        QFile::remove(ini);
        QCOMPARE(w->Text1(4)->text(), QStringLiteral("张三"));
        QCOMPARE(w->Text1(5)->text(), QStringLiteral("原复核人"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(w->Text1(1)->text(), QStringLiteral("144031900111"));
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000101"));
        QCOMPARE(buttons(w), (Buttons{true, false, false}));
        QCOMPARE(w->sellerGrid()->TextMatrix(2, 2), QStringLiteral("东湖路1号"));

        // Issue, then the printer fails (scripted).
        f.addState(QStringLiteral("fail.20004"), QStringLiteral("打印机缺纸"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QVERIFY(prompts.texts().last().startsWith(QStringLiteral("发票打印报文返回错误信息：\n【打印机缺纸】")));
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        const QString serial = w->device().s.CurrentRequestSerial;
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 发票号码 FROM 发票请求流水号 WHERE 发票请求流水号 = ?"), {serial}).toString(),
                 QStringLiteral("00000101"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 购方地址电话 FROM 发票请求流水号")).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合计税额 FROM 发票请求流水号")).toDouble(), 6.0);
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'")).isNull());
        QCOMPARE(TestDb::count(QStringLiteral("发票抬头库")), 1);

        // Coming back to the window keeps the invoice in hand.
        prompts.clear();
        w->activate();
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000101"));
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QVERIFY(prompts.messages().isEmpty());

        // Reprint succeeds, the user confirms: the result goes back, the window closes.
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        w->reprint();
        QCOMPARE(m_handedBack, QStringList{QStringLiteral("RK01,00000101,%1,打印成功,144031900111")
                                               .arg(TestDb::value(QStringLiteral("SELECT ID FROM 票据")).toInt())});
        QTRY_VERIFY(w.isNull());
    }

    // The blank number written off by another program after the window read it: 发票打印 says so,
    // not that it was issued or voided, and nothing goes to the key.
    void writtenOffElsewhere()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        TestDb::value(QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-12 09:00:00', 核销人 = '财务' WHERE 票据编号 = '00000101'"));
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("发票号码【00000101】\n已核销，不是空白发票！\n请重新读取发票号码！")});
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'")).isNull());
    }

    // The bill voided on another workstation after the issue: 发票重打 prints nothing and hands
    // nothing back; the user is told why, and only 发票作废 stays. The number the window read used
    // elsewhere before 发票打印: the refusal says so (not that it was never booked) and nothing goes
    // to the key.
    void changedElsewhere()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        // Issued on another workstation after this window read the number.
        TestDb::value(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-12' WHERE 票据编号 = '00000101'"));
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("发票号码【00000101】\n已在其他工作站开具或作废，不是空白发票！\n请重新读取发票号码！")});
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        QCOMPARE(buttons(w), (Buttons{false, false, false}));
        TestDb::value(QStringLiteral("UPDATE 票据 SET 开票日期 = NULL"));

        // Issued here, the printer fails; then the bill is voided on another workstation.
        w->activate();
        f.addState(QStringLiteral("fail.20004"), QStringLiteral("打印机缺纸"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        TestDb::value(QStringLiteral("UPDATE 票据 SET 作废日期 = '2026-12-12', 作废原因 = '信息出错' WHERE 票据编号 = '00000101'"));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 发票请求流水号"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(3), Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据【00000101】已在其他工作站作废或核销，不能再打印！\n请选择【发票作废】操作！"));
        QVERIFY(m_handedBack.isEmpty());
        QCOMPARE(buttons(w), (Buttons{false, false, true}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 发票请求流水号")), before);
        QVERIFY(w);
        delete w;
    }

    // The book of the number the window read written off or returned on another workstation
    // before 发票打印: the refusal says that the book was written off or returned, naming it (not
    // that the number was never booked); nothing goes to the key and nothing is written.
    void bookClosedElsewhere_data()
    {
        QTest::addColumn<QString>("date"); // the column of 票据领用清单 set elsewhere
        QTest::addColumn<QString>("message");
        QTest::newRow("written off") << "核销日期" << "发票号码【00000101】\n所在的票据簿 RK01 已核销，不是可用的空白发票！";
        QTest::newRow("returned") << "归还日期" << "发票号码【00000101】\n所在的票据簿 RK01 已归还，不是可用的空白发票！";
    }
    void bookClosedElsewhere()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000101"));
        QCOMPARE(buttons(w), (Buttons{true, false, false}));
        const QString failed = TestDb::runElsewhere(
            f.db.file(), QStringLiteral("UPDATE 票据领用清单 SET %1 = '2026-12-12' WHERE 入库单编号 = 'RK01'").arg(date));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        QCOMPARE(buttons(w), (Buttons{false, false, false}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QVERIFY(m_handedBack.isEmpty());
        delete w;
    }

    // The totals are those of the lines: 999 beside a line of 100.00 is refused before anything
    // goes to the key.
    void totalsThatAreNotTheLines()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        auto r = request();
        r.totalAmount = QStringLiteral("999");
        QPointer<frm百旺增值税发票打印> w = shownWindow(r);
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("合计金额【999】与开票明细的合计【100.00】不符，不能开具发票！")});
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        delete w;
    }

    void voidAfterUnconfirmedPrint()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        // A buyer already in the library is not added again.
        TestDb::insert(QStringLiteral("发票抬头库"), {{QStringLiteral("纳税人名称"), QStringLiteral("旧名")},
                                                       {QStringLiteral("纳税人识别号"), QStringLiteral("9144A")}});
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->activate();
        w->Text1(6)->setText(QStringLiteral("王五"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::No});
        w->issueAndPrint();
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QCOMPARE(TestDb::count(QStringLiteral("发票抬头库")), 1);

        // The key refuses the first void: only void stays available, nothing recorded.
        f.addState(QStringLiteral("fail.10009"), QStringLiteral("作废不成功"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        w->voidInvoice();
        QVERIFY(prompts.texts().last().contains(QStringLiteral("【作废不成功】")));
        QCOMPARE(buttons(w), (Buttons{false, false, true}));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 发票作废日期 FROM 发票请求流水号")).isNull());

        // An issuer the key cannot read in GBK: told before anything is asked or sent.
        w->show();
        QTest::mouseClick(w->Text1(6), Qt::LeftButton);
        QTest::keyClick(w->Text1(6), Qt::Key_End);
        testing_support::pressKeyTyping(w->Text1(6), QStringLiteral("😀"));
        prompts.clear();
        QTest::mouseClick(w->button(8), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【开票人】中的字符“😀”（U+1F600）是GBK编码中没有的字符，"
                                                             "不能发送给税控钥匙，发票没有作废！")});
        QVERIFY(!f.state().contains(QStringLiteral("voided=")));
        QCOMPARE(buttons(w), (Buttons{false, false, true}));
        QTest::keyClick(w->Text1(6), Qt::Key_Backspace);
        QCOMPARE(w->Text1(6)->text(), QStringLiteral("王五"));

        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        w->voidInvoice();
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废人 FROM 发票请求流水号")).toString(), QStringLiteral("王五"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 发票请求流水号")).toString(), QStringLiteral("纸质发票打印作废"));
        // The day of the void, as a date.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 发票作废日期 FROM 发票请求流水号")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The 票据 row the issue marked is voided with it.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL")),
                 QStringLiteral("00000101/纸质发票打印作废/王五"));
        QCOMPARE(m_handedBack.size(), 1);
        QVERIFY(m_handedBack.first().contains(QStringLiteral(",发票作废,")));
        QVERIFY(f.state().contains(QStringLiteral("voided=144031900111:00000101")));
        QTRY_VERIFY(w.isNull());
    }

    // The buyer library keeps a buyer by the tax id the buyer grid holds: an empty name or tax id
    // is stored as the empty text (the address and account Null when empty), and a buyer whose
    // empty tax id is in the library already is not added again.
    void buyerLibraryRows_data()
    {
        QTest::addColumn<QStringList>("buyer");
        QTest::addColumn<QString>("inLibrary"); // the name of a library row with an empty tax id ("": none)
        QTest::addColumn<QString>("library");
        QTest::newRow("empty tax id") << QStringList{QStringLiteral("甲公司"), QString(), QString(), QStringLiteral("工行 9")} << QString()
                                      << QStringLiteral("'甲公司'/''/NULL/NULL/'工行 9'");
        QTest::newRow("empty name and tax id") << QStringList{QString(), QString(), QString(), QString()} << QString()
                                               << QStringLiteral("''/''/NULL/NULL/NULL");
        QTest::newRow("empty tax id in the library") << QStringList{QStringLiteral("甲公司"), QString(), QStringLiteral("东湖路"), QString()}
                                                     << QStringLiteral("旧名") << QStringLiteral("'旧名'/''/NULL/NULL/NULL");
    }
    void buyerLibraryRows()
    {
        QFETCH(QStringList, buyer);
        QFETCH(QString, inLibrary);
        QFETCH(QString, library);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        if (!inLibrary.isEmpty())
            TestDb::insert(QStringLiteral("发票抬头库"), {{QStringLiteral("纳税人名称"), inLibrary}, {QStringLiteral("纳税人识别号"), QStringLiteral("")}});
        platform::PromptRecorder prompts;
        shell::PaperVatInvoiceRequest r = request();
        r.buyer = buyer;
        QPointer<frm百旺增值税发票打印> w = shownWindow(r);
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(纳税人名称), quote(纳税人识别号), quote(拼音), quote(地址电话), quote(银行账号)"
                                             " FROM 发票抬头库 ORDER BY ID")),
                 library);
    }

    // The buyer editor belongs to the cell it is laid over: Enter writes there also after a click
    // on the row's label, and a key that takes the current row from under it takes the editor away
    // with what was typed, so no label and no other field is written. The invoice goes out with
    // the buyer as the grid shows it.
    void buyerEditorBelongsToItsCell()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        grid::FlexGrid *g = w->buyerGrid();
        auto *editor = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
        testing_support::clickCell(g, 1, 2);
        QVERIFY(editor->isVisible());
        testing_support::typeInto(editor, QStringLiteral("91440101X"));
        testing_support::clickCell(g, 1, 1);
        QVERIFY(editor->isVisible());
        QVERIFY(testing_support::clickThroughWindow(editor));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("纳税人识别号"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("91440101X"));
        QCOMPARE(g->Row(), 2);
        QVERIFY(editor->isVisible());
        testing_support::typeInto(editor, QStringLiteral("东湖路"));
        testing_support::clickCell(g, 2, 1);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 3);
        QVERIFY(editor->isHidden());
        QVERIFY(!testing_support::clickThroughWindow(editor));
        QStringList labels;
        for (int r = 0; r < 4; ++r)
            labels << g->TextMatrix(r, 1);
        QCOMPARE(labels, (QStringList{"名称", "纳税人识别号", "地址及电话", "开户行及账号"}));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 购方名称, 购方税号, COALESCE(购方地址电话, ''), 购方银行账号 FROM 发票请求流水号")),
                 QStringLiteral("甲公司/91440101X//工行 9"));
    }

    // 发票打印 pressed while an editor still shows what was typed over its cell, at once or after a
    // click into another box: the invoice goes out, and is kept, with what the editor shows.
    void printTakesWhatTheEditorShows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clickElsewhere"); // into 备注 first, the editor left open
        QTest::addColumn<QString>("stored");
        QTest::newRow("name, 发票打印 at once") << 0 << QStringLiteral("乙公司") << false
                                             << QStringLiteral("乙公司/9144A/工行 9");
        QTest::newRow("tax id, after a click into 备注") << 1 << QStringLiteral("91440101Y") << true
                                                     << QStringLiteral("甲公司/91440101Y/工行 9");
    }
    void printTakesWhatTheEditorShows()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(bool, clickElsewhere);
        QFETCH(QString, stored);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *editor = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
        testing_support::clickCell(w->buyerGrid(), row, 2);
        QCOMPARE(QApplication::focusWidget(), editor);
        testing_support::typeInto(editor, typed);
        if (clickElsewhere) {
            QVERIFY(testing_support::clickThroughWindow(w->Text1(7)));
            QCOMPARE(QApplication::focusWidget(), w->Text1(7));
        }
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), typed);
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 购方名称, 购方税号, 购方银行账号 FROM 发票请求流水号")), stored);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 纳税人名称, 纳税人识别号, 银行账号 FROM 发票抬头库")), stored);
    }

    // An invoice issued while its record failed: a buyer entered over the grid afterwards changes
    // nothing of what 发票重打 records, which is the invoice the key issued.
    void reprintRecordsTheBuyerIssued()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = issuedButNotRecorded(QStringLiteral("1 = 1"), prompts);
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QVERIFY(QTest::qWaitForWindowActive(w));
        writeCell(w, true, 0, QStringLiteral("乙公司"));
        QCOMPARE(w->buyerGrid()->TextMatrix(0, 2), QStringLiteral("乙公司"));
        TestDb::value(QStringLiteral("DROP TRIGGER busy"));
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(3), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 购方名称, 购方税号 FROM 发票请求流水号")), QStringLiteral("甲公司/9144A"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 纳税人名称 FROM 发票抬头库")), QStringLiteral("甲公司"));
    }

    // An editor a click beside it leaves open selects its whole text when clicked into again, as
    // when it opens: what is typed then replaces the cell's text instead of going into it.
    void editorClickedIntoSelectsItsText_data()
    {
        QTest::addColumn<bool>("buyer");
        QTest::addColumn<int>("row");
        QTest::newRow("buyer's name") << true << 0;
        QTest::newRow("seller's address") << false << 2;
    }
    void editorClickedIntoSelectsItsText()
    {
        QFETCH(bool, buyer);
        QFETCH(int, row);
        DeviceFixture f;
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = buyer ? w->buyerGrid() : w->sellerGrid();
        auto *editor = w->findChild<QLineEdit *>(buyer ? QStringLiteral("Text5") : QStringLiteral("Text6"));
        QVERIFY(g->TextMatrix(row, 2).size() > 2);
        testing_support::clickCell(g, row, 2);
        testing_support::clickCell(g, row, 1);
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), g);
        QVERIFY(testing_support::clickThroughWindow(editor, testing_support::textPoint(editor, 1)));
        QCOMPARE(QApplication::focusWidget(), editor);
        testing_support::typeInto(editor, QStringLiteral("乙公司"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(row, 2), QStringLiteral("乙公司"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
    }

    void refusals()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        // A blank of another department's book does not count.
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK09"), QStringLiteral("D99"));
        auto *w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->activate();
        w->issueAndPrint();
        QVERIFY(prompts.texts().last().contains(QStringLiteral("未做票据入库及领用处理！")));
        QCOMPARE(buttons(w), (Buttons{false, false, false}));

        // A failed issue deletes its request row only.
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        w->activate();
        f.addState(QStringLiteral("fail.10008"), QStringLiteral("开具失败"));
        prompts.clear();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QVERIFY(prompts.texts().last().startsWith(QStringLiteral("发票开具报文返回错误信息：\n【开具失败】")));
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QCOMPARE(buttons(w), (Buttons{true, false, false}));

        // No key row for the department.
        prompts.clear();
        auto r = request();
        r.deptCode = QStringLiteral("D77");
        w->setRequest(r);
        w->activate();
        QVERIFY(prompts.texts().last().contains(QStringLiteral("对应的税控钥匙没有设置！")));
        QCOMPARE(buttons(w), (Buttons{false, false, false}));
        delete w;
    }

    // An invoice kind the key does not print (neither 普通发票 nor 专用发票) is told alone by 发票打印,
    // before its questions; nothing goes to the key and no request is recorded.
    void anInvoiceKindTheKeyDoesNotPrintIsToldBeforeTheQuestions()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        auto r = request();
        r.invoiceKind = QStringLiteral("机动车销售统一发票");
        QPointer<frm百旺增值税发票打印> w = shownWindow(r);
        QVERIFY(w->button(2)->isEnabled());
        prompts.clear();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("发票类型不正确！\n程序只支持百旺金赋增值税发票打印!")});
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        delete w;
    }

    // A key row that stands but lacks its serial is told as such: never also as a department
    // without a key row; the invoice buttons stay off.
    void anIncompleteKeyRowIsToldAsWhatItIs()
    {
        DeviceFixture f;
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 税控钥匙SN = NULL WHERE 部门代号 = 'D10'"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QVERIFY(!prompts.texts().isEmpty());
        for (const QString &told : prompts.texts())
            QVERIFY2(told.contains(QStringLiteral("税控钥匙设置不完整")), qPrintable(told));
        QCOMPARE(buttons(w), (Buttons{false, false, false}));
        delete w;
    }

    void recordingFailureAfterIssue()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        // Someone else uses the blank while the key issues the invoice.
        TestDb::value(QStringLiteral("CREATE TRIGGER taken BEFORE UPDATE ON 发票请求流水号 BEGIN "
                                     "UPDATE 票据 SET 开票日期 = '2026-01-01'; END"));
        platform::PromptRecorder prompts;
        auto *w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->activate();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QVERIFY(prompts.texts().last().startsWith(QStringLiteral("发票【代码：144031900111 ， 号码：00000101】已在税控钥匙开具")));
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        // Nothing of the issue is recorded; the void stays possible.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 发票代码 FROM 发票请求流水号")).isNull());
        QCOMPARE(TestDb::count(QStringLiteral("发票抬头库")), 0);
        delete w;
    }

    // The record failed once (the database refused it for a moment): 发票重打 records the issue
    // before it prints, so that the number is marked, the request row holds code and number, and
    // the hand-back names the row; while the record still fails, nothing is printed or handed back.
    void reprintRecordsAFailedRecording()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = issuedButNotRecorded(QStringLiteral("1 = 1"), prompts);
        const QString notRecorded = QStringLiteral("发票【代码：144031900111 ， 号码：00000101】已在税控钥匙开具，但开票记录没有保存：");
        QVERIFY(prompts.texts().last().startsWith(notRecorded));
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QVERIFY(f.state().contains(QStringLiteral("issued=")));

        // Still failing: told again, nothing printed, nothing handed back.
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->button(3), Qt::LeftButton);
        QVERIFY(prompts.texts().last().startsWith(notRecorded));
        QVERIFY(m_handedBack.isEmpty());
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据")).isNull());

        // The database takes it again: the reprint records, prints and hands back the row.
        TestDb::value(QStringLiteral("DROP TRIGGER busy"));
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(3), Qt::LeftButton);
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 票据编号 = '00000101' AND 开票日期 IS NOT NULL")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 入库单编号, 发票代码, 发票号码 FROM 发票请求流水号")),
                 QStringLiteral("RK01/144031900111/00000101"));
        QCOMPARE(m_handedBack, QStringList{QStringLiteral("RK01,00000101,%1,打印成功,144031900111").arg(id)});
        QTRY_VERIFY(w.isNull());
    }

    // A void after a failed recording voids the request row; no 票据 row was marked, none is voided.
    void voidAfterAFailedRecording()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        // The void's own update goes through.
        QPointer<frm百旺增值税发票打印> w = issuedButNotRecorded(QStringLiteral("NEW.发票作废日期 IS NULL"), prompts);
        prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(8), Qt::LeftButton);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 作废原因, 发票代码 IS NULL FROM 发票请求流水号")), QStringLiteral("纸质发票打印作废/1"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL OR 作废日期 IS NOT NULL")).toInt(), 0);
        QTRY_VERIFY(w.isNull());
    }

    // The key may issue another number than the one it announced (another workstation on the same
    // key, a skipped form): the number it issued is marked, and the hand-back carries that number
    // with its own row's ID; the announced number stays blank.
    void keyIssuesAnotherNumber()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        DeviceFixture::blankInvoice(QStringLiteral("00000105"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->activate();
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000101"));
        f.addState(QStringLiteral("next"), QStringLiteral("00000105"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QTRY_VERIFY(w.isNull());
        const int id105 = TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 票据编号 = '00000105'")).toInt();
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE ID = ?"), {id105}).isNull());
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'")).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 发票号码 FROM 发票请求流水号")).toString(), QStringLiteral("00000105"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 入库单编号 FROM 发票请求流水号")).toString(), QStringLiteral("RK01"));
        QCOMPARE(m_handedBack, QStringList{QStringLiteral("RK01,00000105,%1,打印成功,144031900111").arg(id105)});
    }

    // An issued number that is no blank of the department's open books is not recorded against
    // another row: nothing is written, the announced number stays blank, reprint and void remain.
    void issuedNumberNotTheDepartments_data()
    {
        QTest::addColumn<QString>("where"); // where 00000105 stands
        QTest::newRow("another department's book") << QStringLiteral("D99");
        QTest::newRow("a book written off") << QStringLiteral("written off");
        QTest::newRow("nowhere") << QString();
    }
    void issuedNumberNotTheDepartments()
    {
        QFETCH(QString, where);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        if (where == QStringLiteral("D99")) {
            DeviceFixture::blankInvoice(QStringLiteral("00000105"), QStringLiteral("RK09"), QStringLiteral("D99"));
        } else if (!where.isEmpty()) {
            DeviceFixture::blankInvoice(QStringLiteral("00000105"), QStringLiteral("RK02"), QStringLiteral("D10"));
            TestDb::value(QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = '2026-12-01' WHERE 入库单编号 = 'RK02'"));
        }
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->activate();
        f.addState(QStringLiteral("next"), QStringLiteral("00000105"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QVERIFY(prompts.texts().last().startsWith(
            QStringLiteral("发票【代码：144031900111 ， 号码：00000105】已在税控钥匙开具，但开票记录没有保存：\n发票号码【00000105】")));
        QCOMPARE(buttons(w), (Buttons{false, true, true}));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL")).toInt(), 0);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 发票代码 FROM 发票请求流水号")).isNull());
        QCOMPARE(TestDb::count(QStringLiteral("发票抬头库")), 0);
        delete w;
    }

    // The opener decides ordinary or negative; a negative invoice without "code|number" is refused
    // before anything is sent; the issue-kind box decides nothing.
    void negativeInvoice_data()
    {
        QTest::addColumn<QString>("reversed");
        QTest::addColumn<QString>("told"); // empty: issued
        const auto notTheForm = [](const QString &reversed) {
            return QStringLiteral("负数发票的原发票代码和号码【") + reversed + QStringLiteral("】不是“发票代码|发票号码”的形式，不能开具负数发票！");
        };
        const auto pastItsColumn = [](const QString &field) {
            return QStringLiteral("【%1】最多20个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有21个字符，没有写入任何内容，请修改！"
                                  "\n发票没有开具！")
                .arg(field);
        };
        QTest::newRow("code and number") << QStringLiteral("1440|00000007") << QString();
        QTest::newRow("no bar") << QStringLiteral("144000000007") << notTheForm(QStringLiteral("144000000007"));
        QTest::newRow("no number") << QStringLiteral("1440|") << notTheForm(QStringLiteral("1440|"));
        QTest::newRow("no code") << QStringLiteral("|00000007") << notTheForm(QStringLiteral("|00000007"));
        QTest::newRow("empty") << QString() << notTheForm(QString());
        // Stored in the request row once the key has issued the negative invoice: told before.
        QTest::newRow("code past its column") << QString(21, QLatin1Char('1')) + QStringLiteral("|00000007")
                                              << pastItsColumn(QStringLiteral("原发票代码"));
        QTest::newRow("number past its column") << QStringLiteral("1440|") + QString(21, QLatin1Char('7'))
                                                << pastItsColumn(QStringLiteral("原发票号码"));
    }
    void negativeInvoice()
    {
        QFETCH(QString, reversed);
        QFETCH(QString, told);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        auto r = request();
        r.issue = shell::PaperVatIssue::Negative;
        r.reversedInvoice = reversed;
        w->setRequest(r);
        QCOMPARE(w->Text1(9)->text(), QStringLiteral("负数票开具"));
        w->activate();
        prompts.clear();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        if (!told.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList{told});
            QCOMPARE(buttons(w), (Buttons{false, false, false}));
            QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
            QVERIFY(!f.state().contains(QStringLiteral("issued=")));
            delete w;
            return;
        }
        QTRY_VERIFY(w.isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开票类型 FROM 发票请求流水号")).toString(), QStringLiteral("负数票开具"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 原发票代码 FROM 发票请求流水号")).toString(), QStringLiteral("1440"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 原发票号码 FROM 发票请求流水号")).toString(), QStringLiteral("00000007"));
    }

    void issueKindBoxDecidesNothing()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        QCOMPARE(w->Text1(9)->text(), QStringLiteral("正数票开具"));
        w->activate();
        w->Text1(9)->setText(QStringLiteral("负数票开具"));
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        w->issueAndPrint();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开票类型 FROM 发票请求流水号")).toString(), QStringLiteral("正数票开具"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 原发票代码 FROM 发票请求流水号")).isNull());
    }

    // Totals that are not numbers are refused before the key issues anything, never stored as 0.
    void totalsThatAreNoNumbers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount") << 5 << QStringLiteral("100元") << QStringLiteral("合计金额【100元】不是数字，不能开具发票！");
        QTest::newRow("tax") << 7 << QStringLiteral("6%") << QStringLiteral("合计税额【6%】不是数字，不能开具发票！");
    }
    void totalsThatAreNoNumbers()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        auto r = request();
        (column == 5 ? r.totalAmount : r.totalTax) = text;
        auto *w = new frm百旺增值税发票打印;
        w->setRequest(r);
        w->activate();
        prompts.clear();
        w->issueAndPrint();
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        delete w;
    }

    // What the window stores once the key has answered is told before the key is asked when its
    // column cannot hold it: 开票人 as 开票人配置.ini names it (50 characters in 票据.开票人 and as
    // 作废人), a buyer as the opener hands it (the request row's and the buyer library's columns),
    // totals past a money column. Nothing goes to the key, no request serial is taken and the blank
    // stays blank; 发票打印 stays on for a text the window can correct (not for the opener's totals).
    void textsPastTheirColumns_data()
    {
        QTest::addColumn<QString>("issuer"); // 开票人配置.ini's 开票人
        QTest::addColumn<int>("buyerRow");   // a buyer cell one character past its column (-1: none)
        QTest::addColumn<int>("lines");      // lines of 999999999999999 (0: the request's own)
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("printStaysOn");
        const QString bound = QStringLiteral("最多%1个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有%2个字符，没有写入任何内容，请修改！");
        QTest::newRow("开票人 of the settings") << QString(51, QChar(0x5f20)) << -1 << 0
                                               << QStringLiteral("【开票人】") + bound.arg(50).arg(51)
                                                      + QStringLiteral("\n（【开票人】中是开票人配置.ini设置的默认开票人）\n发票没有开具！")
                                               << true;
        QTest::newRow("buyer's name") << QStringLiteral("张三") << 0 << 0
                                      << QStringLiteral("【购买方名称】") + bound.arg(200).arg(201) + QStringLiteral("\n发票没有开具！") << true;
        QTest::newRow("buyer's tax id") << QStringLiteral("张三") << 1 << 0
                                        << QStringLiteral("【购买方纳税人识别号】") + bound.arg(30).arg(31) + QStringLiteral("\n发票没有开具！")
                                        << true;
        QTest::newRow("totals of five lines") << QStringLiteral("张三") << -1 << 5
                                              << QStringLiteral("【合计金额】最多15位整数、4位小数，没有写入任何内容，请修改！\n不能开具发票！")
                                              << false;
    }
    void textsPastTheirColumns()
    {
        QFETCH(QString, issuer);
        QFETCH(int, buyerRow);
        QFETCH(int, lines);
        QFETCH(QString, told);
        QFETCH(bool, printStaysOn);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        const QString ini = platform::ProgramFolder::file(QStringLiteral("开票人配置.ini"));
        QVERIFY(platform::writeGbkLines(ini, {QStringLiteral("[开票人]"), QStringLiteral("开票人=") + issuer}));
        const auto removeIni = qScopeGuard([&] { QFile::remove(ini); });
        shell::PaperVatInvoiceRequest r = request();
        const int lengths[] = {200, 30, 200, 200};
        if (buyerRow >= 0)
            r.buyer[buyerRow] = QString(lengths[buyerRow] + 1, QLatin1Char('9'));
        if (lines > 0) {
            r.lines = QList<QStringList>(lines, {QStringLiteral("物业费"), {}, QStringLiteral("年"), QStringLiteral("1"),
                                                 QStringLiteral("999999999999999"), QStringLiteral("999999999999999"),
                                                 QStringLiteral("0%"), QStringLiteral("0"), QStringLiteral("304")});
            r.totalAmount = QStringLiteral("4999999999999995");
            r.totalTax = QStringLiteral("0");
        }
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(r);
        QCOMPARE(w->Text1(6)->text(), issuer); // shown whole, never cut
        if (buyerRow >= 0) {
            // The cell's editor shows it whole too, and Enter gives it back as it stands.
            testing_support::clickCell(w->buyerGrid(), buyerRow, 2);
            auto *editor = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
            QCOMPARE(editor->text(), r.buyer[buyerRow]);
            QTest::keyClick(editor, Qt::Key_Return);
            QCOMPARE(w->buyerGrid()->TextMatrix(buyerRow, 2), r.buyer[buyerRow]);
        }
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{told});
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'")).isNull());
        QCOMPARE(buttons(w), (Buttons{printStaysOn, false, false}));
        delete w;
    }

    // 开票人 longer than its columns, as 开票人配置.ini names it, is shown whole; the keys that bring
    // it within the columns bound the box again (a character more is not taken), and 发票打印 then
    // issues under the name as it stands.
    void issuerOfTheSettingsMadeToFit()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        const QString ini = platform::ProgramFolder::file(QStringLiteral("开票人配置.ini"));
        QVERIFY(platform::writeGbkLines(ini, {QStringLiteral("[开票人]"), QStringLiteral("开票人=") + QString(60, QChar(0x5f20))}));
        const auto removeIni = qScopeGuard([&] { QFile::remove(ini); });
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QLineEdit *issuer = w->Text1(6);
        QCOMPARE(issuer->text(), QString(60, QChar(0x5f20)));
        QTest::mouseClick(issuer, Qt::LeftButton);
        QTest::keyClick(issuer, Qt::Key_Home);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(issuer, Qt::Key_Delete);
        QCOMPARE(issuer->text(), QString(50, QChar(0x5f20)));
        QCOMPARE(issuer->cursorPosition(), 0); // the keys edit where the cursor stands
        testing_support::typeInto(issuer, QStringLiteral("李"));
        QCOMPARE(issuer->text(), QString(50, QChar(0x5f20)));
        prompts.clear();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QVERIFY(f.state().contains(QStringLiteral("issued=144031900111:00000101")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开票人 FROM 票据 WHERE 票据编号 = '00000101'")).toString(), QString(50, QChar(0x5f20)));
    }

    // A character GBK lacks, typed into the buyer grid or the remark or handed over in a line, is
    // told with the field before anything happens: no request goes to the key, no request serial
    // is recorded, no blank is used. Corrected, the same press issues under the name as typed.
    void textsGbkLacks_data()
    {
        QTest::addColumn<QString>("where"); // buyer (grid editor), remark (box), line (from the opener)
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("told");
        QTest::newRow("buyer name") << QStringLiteral("buyer") << QStringLiteral("𠮷祥物业有限公司")
                                    << QStringLiteral("吉祥物业有限公司")
                                    << QStringLiteral("【购买方名称】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，不能发送给税控钥匙，发票没有开具！");
        QTest::newRow("remark") << QStringLiteral("remark") << QStringLiteral("十二月物业费😀") << QStringLiteral("十二月物业费")
                                << QStringLiteral("【备注】中的字符“😀”（U+1F600）是GBK编码中没有的字符，不能发送给税控钥匙，发票没有开具！");
        QTest::newRow("item of a line") << QStringLiteral("line") << QStringLiteral("𠮷物业费") << QString()
                                        << QStringLiteral("【第1行的项目】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，不能发送给税控钥匙，发票没有开具！");
    }
    void textsGbkLacks()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(QString, corrected);
        QFETCH(QString, told);
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        platform::PromptRecorder prompts;
        shell::PaperVatInvoiceRequest r = request();
        if (where == QStringLiteral("line"))
            r.lines[0][0] = text;
        QPointer<frm百旺增值税发票打印> w = shownWindow(r);
        const auto type = [&](const QString &typed) {
            if (where == QStringLiteral("buyer")) {
                testing_support::clickCell(w->buyerGrid(), 0, 2);
                auto *editor = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
                QVERIFY(editor && editor->isVisible());
                QCOMPARE(w->focusWidget(), editor);
                testing_support::pressKeyTyping(editor, typed);
                QTest::keyClick(editor, Qt::Key_Return);
                QCOMPARE(w->buyerGrid()->TextMatrix(0, 2), typed);
            } else if (where == QStringLiteral("remark")) {
                QTest::mouseClick(w->Text1(7), Qt::LeftButton);
                QTest::keyClick(w->Text1(7), Qt::Key_A, Qt::ControlModifier);
                testing_support::pressKeyTyping(w->Text1(7), typed);
                QCOMPARE(w->Text1(7)->text(), typed);
            }
        };
        type(text);
        prompts.clear();
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{told});
        QCOMPARE(TestDb::count(QStringLiteral("发票请求流水号")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("发票抬头库")), 0);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000101'")).isNull());
        QVERIFY(!f.state().contains(QStringLiteral("issued=")));
        QCOMPARE(buttons(w), (Buttons{true, false, false}));
        if (corrected.isEmpty())
            return;

        type(corrected);
        prompts.clear();
        prompts.script({PromptAnswer::Ok, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->button(2), Qt::LeftButton);
        QTRY_VERIFY2(w.isNull(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QVERIFY(f.state().contains(QStringLiteral("issued=144031900111:00000101")));
        if (where == QStringLiteral("buyer"))
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 购方名称 FROM 发票请求流水号")).toString(), corrected);
    }

    void marginPanel()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        auto *w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->openMarginPanel();
        auto *top = w->findChild<QLineEdit *>(QStringLiteral("Text3_0"));
        auto *left = w->findChild<QLineEdit *>(QStringLiteral("Text3_1"));
        QVERIFY(top->text().isEmpty());
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Text4_1"))->text(), QStringLiteral("前台"));
        top->setText(QStringLiteral("abc"));
        w->saveMargins();
        QCOMPARE(prompts.texts().last(), QStringLiteral("必须输入数字！"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 打印机名称 FROM 开票部门对应税控钥匙设置")).isNull());
        top->setText(QStringLiteral(" 12 "));
        left->setText(QStringLiteral("-3"));
        // A printer whose name is longer than its column holds is told; nothing is stored.
        auto *printer = w->findChild<QLineEdit *>(QStringLiteral("Text2"));
        const QString shown = printer->text();
        printer->setText(QStringLiteral("\\\\打印服务器\\") + QString(93, QLatin1Char('P')));
        w->saveMargins();
        QCOMPARE(prompts.texts().last(), QStringLiteral("【当前打印机】最多100个字符（汉字算一个字符，个别生僻字和表情符号算两个），"
                                                        "输入的内容有101个字符，没有写入任何内容，请修改！"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 打印上边距 FROM 开票部门对应税控钥匙设置")).isNull());
        printer->setText(shown);
        w->saveMargins();
        QCOMPARE(prompts.texts().last(), QStringLiteral("打印页边距设置已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 打印上边距 FROM 开票部门对应税控钥匙设置")).toInt(), 12);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 打印左边距 FROM 开票部门对应税控钥匙设置")).toInt(), -3);
        top->clear();
        w->saveMargins();
        QVERIFY(TestDb::value(QStringLiteral("SELECT 打印上边距 FROM 开票部门对应税控钥匙设置")).isNull());
        delete w;
    }

    // The margin panel's picture closes it as 关闭 does: the invoice panel takes the keys again and
    // 打印页边距设置 the focus, nothing is saved or asked; the panel opens again as before.
    void marginPanelClosedByItsPicture_data()
    {
        QTest::addColumn<QString>("closer");
        QTest::newRow("关闭") << QStringLiteral("Command7");
        QTest::newRow("its picture") << QStringLiteral("Image1");
    }
    void marginPanelClosedByItsPicture()
    {
        QFETCH(QString, closer);
        DeviceFixture f;
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *invoicePanel = w->findChild<QFrame *>(QStringLiteral("Picture1"));
        const QString keyRow = TestDb::rows(QStringLiteral("SELECT * FROM 开票部门对应税控钥匙设置"));
        for (int time = 0; time < 2; ++time) {
            QVERIFY(testing_support::clickThroughWindow(w->button(5)));
            QVERIFY(w->marginPanel()->isVisible());
            QVERIFY(!invoicePanel->isEnabled());
            auto *close = w->marginPanel()->findChild<QAbstractButton *>(closer);
            QVERIFY(close);
            QVERIFY(testing_support::clickThroughWindow(close));
            QVERIFY(w->marginPanel()->isHidden());
            QVERIFY(invoicePanel->isEnabled());
            QCOMPARE(QApplication::focusWidget(), w->button(5));
        }
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 开票部门对应税控钥匙设置")), keyRow);
        delete w;
    }

    // Margins typed into the panel and not saved go only by the user's word: 关闭 or a click on its
    // picture asks, and so does the window's close; Enter (否, the default) keeps the panel with the
    // margins and the focus where it was, 是 closes it with nothing stored. Esc drops nothing.
    // Saved, they close without a question.
    void typedMarginsGoOnlyByTheUsersWord_data() { marginPanelClosedByItsPicture_data(); }
    void typedMarginsGoOnlyByTheUsersWord()
    {
        QFETCH(QString, closer);
        DeviceFixture f;
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 2, 打印左边距 = 3"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *topBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_0"));
        auto *leftBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_1"));
        auto *close = w->marginPanel()->findChild<QAbstractButton *>(closer);
        const auto shown = [&] { return topBox->text() + "/" + leftBox->text(); };
        const auto stored = [] { return TestDb::rows(QStringLiteral("SELECT 打印上边距, 打印左边距 FROM 开票部门对应税控钥匙设置")); };
        const QStringList question{QStringLiteral("【打印页边距设置】中输入的内容还没有确定，是否放弃？")};

        QVERIFY(testing_support::clickThroughWindow(w->button(5)));
        testing_support::retype(leftBox, QStringLiteral("-4"));
        QTest::keyClick(leftBox, Qt::Key_Escape);
        QVERIFY(w->isVisible() && w->marginPanel()->isVisible());
        QCOMPARE(shown(), QStringLiteral("2/-4"));
        QVERIFY(prompts.texts().isEmpty());
        // The window's close (its title bar's ×) asks alike; 否 keeps the window and the panel.
        prompts.script({PromptAnswer::No});
        testing_support::queueWindowClose(w);
        QTRY_COMPARE(prompts.texts(), question);
        QVERIFY(w && w->isVisible() && w->marginPanel()->isVisible());
        QCOMPARE(shown(), QStringLiteral("2/-4"));
        prompts.clear();
        {
            testing_support::PromptsAnsweredByKey boxes(Qt::Key_Return);
            QVERIFY(testing_support::clickThroughWindow(close));
            QCOMPARE(boxes.texts(), question);
        }
        QVERIFY(w->marginPanel()->isVisible());
        QCOMPARE(shown(), QStringLiteral("2/-4"));
        // The press on 关闭 took the focus; the picture takes none: the box the margin was typed in.
        QCOMPARE(QApplication::focusWidget(), closer == QStringLiteral("Image1") ? static_cast<QWidget *>(leftBox) : close);
        prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(close));
        QCOMPARE(prompts.texts(), question);
        QVERIFY(w->marginPanel()->isHidden());
        QCOMPARE(QApplication::focusWidget(), w->button(5));
        QCOMPARE(stored(), QStringLiteral("2/3"));

        // Opened again it shows the stored margins; typed and saved, they close without a question.
        QVERIFY(testing_support::clickThroughWindow(w->button(5)));
        QCOMPARE(shown(), QStringLiteral("2/3"));
        testing_support::retype(topBox, QStringLiteral("12"));
        prompts.clear();
        QVERIFY(testing_support::clickThroughWindow(w->marginPanel()->findChild<QPushButton *>(QStringLiteral("Command6"))));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("打印页边距设置已保存！")});
        QCOMPARE(stored(), QStringLiteral("12/3"));
        QVERIFY(testing_support::clickThroughWindow(close));
        QVERIFY(w->marginPanel()->isHidden());
        QCOMPARE(prompts.texts().size(), 1);
        delete w;
    }

    // Another workstation of the department saves its margins while this one has the margin panel
    // open: a 保存 with the margins untyped stores this printer's name alone; margins typed here are
    // refused, the stored ones shown with what was typed put back, and the next 保存 stores them.
    void marginsChangedElsewhere_data()
    {
        QTest::addColumn<QString>("top"); // typed into the top margin ("" types nothing)
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing typed") << "" << "打印页边距设置已保存！" << "5/7";
        QTest::newRow("top typed") << "12" << "本部门税控钥匙【KEY10】设置的打印页边距已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。"
                                   << "5/7";
    }
    void marginsChangedElsewhere()
    {
        QFETCH(QString, top);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        DeviceFixture f;
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 2, 打印左边距 = 3"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QTest::mouseClick(w->button(5), Qt::LeftButton);
        auto *topBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_0"));
        auto *leftBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_1"));
        QCOMPARE(topBox->text() + "/" + leftBox->text(), QStringLiteral("2/3"));
        if (!top.isEmpty()) {
            QTest::mouseClick(topBox, Qt::LeftButton);
            QTest::keyClick(topBox, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(topBox, top);
        }
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 5, 打印左边距 = 7"));
        auto *save = w->marginPanel()->findChild<QPushButton *>(QStringLiteral("Command6"));
        prompts.clear();
        QString shownAtTheBox; // the box stands over the margins as shown after it
        prompts.onAsk = [&] { shownAtTheBox = topBox->text() + "/" + leftBox->text(); };
        QTest::mouseClick(save, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts(), QStringList{told});
        QCOMPARE(shownAtTheBox, topBox->text() + "/" + leftBox->text());
        const auto margins = [] { return TestDb::rows(QStringLiteral("SELECT 打印上边距, 打印左边距 FROM 开票部门对应税控钥匙设置")); };
        QCOMPARE(margins(), stored);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 打印机名称 FROM 开票部门对应税控钥匙设置")).isNull(), !top.isEmpty());
        if (top.isEmpty())
            return;
        QCOMPARE(topBox->text() + "/" + leftBox->text(), top + QStringLiteral("/7"));
        prompts.clear();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("打印页边距设置已保存！")});
        QCOMPARE(margins(), top + QStringLiteral("/7"));
        delete w;
    }

    // Margins typed here and changed on another workstation, the rows then not readable again: the
    // failed reading is told first, then the refusal, which says nothing of rows read again.
    void marginsChangedElsewhereThenNotReadAgain()
    {
        DeviceFixture f;
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QTest::mouseClick(w->button(5), Qt::LeftButton);
        auto *topBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_0"));
        QTest::mouseClick(topBox, Qt::LeftButton);
        QTest::keyClick(topBox, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(topBox, QStringLiteral("12"));
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 5, 打印左边距 = 7"));
        prompts.clear();
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(w->marginPanel()->findChild<QPushButton *>(QStringLiteral("Command6")), Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        const QStringList texts = prompts.texts();
        QVERIFY2(texts.size() == 2 && texts.first().startsWith(QStringLiteral("错误代码："))
                     && texts.last() == QStringLiteral("本部门税控钥匙【KEY10】设置的打印页边距已在其他工作站被修改，本次修改没有保存！"),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(topBox->text(), QStringLiteral("12"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 打印上边距, 打印左边距 FROM 开票部门对应税控钥匙设置")), QStringLiteral("5/7"));
        delete w;
    }

    // The department has a withdrawn key row (删除日期 set, older margins) stored before the row in
    // force: the panel shows the margins the device is given, and 保存 writes every row of the
    // department and office, each compared with what the panel read of it; a row another workstation
    // changed, removed or added meanwhile refuses the save, named, with nothing written.
    void marginsOfEveryKeyRow_data()
    {
        QTest::addColumn<QString>("elsewhere"); // run after the panel opened
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");    // key, margins, printer of every row
        QTest::addColumn<QString>("shown");     // the margin boxes after 保存, and behind its box
        const QString changed = QStringLiteral("设置的打印页边距已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。");
        const QString untouched = QStringLiteral("KEY09/1/1/ KEY10/2/3/");
        QTest::newRow("nothing moved") << "" << "打印页边距设置已保存！" << "KEY09/12/3/P1 KEY10/12/3/P1" << "12/3";
        QTest::newRow("row in force changed")
            << "UPDATE 开票部门对应税控钥匙设置 SET 打印左边距 = 4 WHERE 税控钥匙标识 = 'KEY10'"
            << "本部门税控钥匙【KEY10】" + changed << "KEY09/1/1/ KEY10/2/4/" << "12/4";
        QTest::newRow("withdrawn row changed")
            << "UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = NULL WHERE 税控钥匙标识 = 'KEY09'"
            << "本部门税控钥匙【KEY09】（已删除）" + changed << "KEY09//1/ KEY10/2/3/" << "12/3";
        QTest::newRow("row removed")
            << "DELETE FROM 开票部门对应税控钥匙设置 WHERE 税控钥匙标识 = 'KEY09'"
            << "本部门税控钥匙【KEY09】（已删除）设置的打印页边距已在其他工作站被删除，本次修改没有保存！" << "KEY10/2/3/" << "12/3";
        QTest::newRow("row added")
            << "INSERT INTO 开票部门对应税控钥匙设置 (部门代号, 管理处代号, 税控钥匙标识, 打印上边距, 打印左边距) "
               "VALUES ('D10', '01', 'KEY11', 2, 3)"
            << "本部门税控钥匙【KEY11】" + changed << untouched + " KEY11/2/3/" << "12/3";
    }
    void marginsOfEveryKeyRow()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        DeviceFixture f;
        TestDb::value(QStringLiteral("DELETE FROM 开票部门对应税控钥匙设置"));
        DeviceFixture::keyRow(QStringLiteral("D10"), QStringLiteral("01"), QStringLiteral("KEY09"), QStringLiteral("ABC-009"),
                              QStringLiteral("2025-06-30"));
        DeviceFixture::keyRow(QStringLiteral("D10"), QStringLiteral("01"), QStringLiteral("KEY10"), QStringLiteral("ABC-123"));
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 1, 打印左边距 = 1 WHERE 税控钥匙标识 = 'KEY09'"));
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 打印上边距 = 2, 打印左边距 = 3 WHERE 税控钥匙标识 = 'KEY10'"));
        platform::PromptRecorder prompts;
        QPointer<frm百旺增值税发票打印> w = shownWindow(request());
        QTest::mouseClick(w->button(5), Qt::LeftButton);
        auto *topBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_0"));
        auto *leftBox = w->findChild<QLineEdit *>(QStringLiteral("Text3_1"));
        QCOMPARE(topBox->text() + "/" + leftBox->text(), QStringLiteral("2/3"));
        w->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("P1")); // the workstation's printer
        QTest::mouseClick(topBox, Qt::LeftButton);
        QTest::keyClick(topBox, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(topBox, QStringLiteral("12"));
        if (!elsewhere.isEmpty())
            TestDb::value(elsewhere);
        prompts.clear();
        QString shownAtTheBox; // the box, which says the rows were read again, stands over them
        prompts.onAsk = [&] { shownAtTheBox = topBox->text() + "/" + leftBox->text(); };
        QTest::mouseClick(w->marginPanel()->findChild<QPushButton *>(QStringLiteral("Command6")), Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts(), QStringList{told});
        QCOMPARE(shownAtTheBox, topBox->text() + "/" + leftBox->text());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税控钥匙标识, 打印上边距, 打印左边距, 打印机名称 FROM 开票部门对应税控钥匙设置 "
                                             "ORDER BY 税控钥匙标识")),
                 stored);
        // Refused, the panel shows the rows as stored now with what was typed kept.
        QCOMPARE(topBox->text() + "/" + leftBox->text(), shown);
        delete w;
    }

    // A return to the window (another child window in front and back by Ctrl+Tab) reads the
    // issuer defaults, the key's settings and its next number again, as every activation does;
    // a payee typed over the default and a seller's cell written through its editor stay as typed,
    // the boxes and cells not typed into take what is read now.
    void aReturnKeepsWhatWasTyped()
    {
        DeviceFixture f;
        DeviceFixture::blankInvoice(QStringLiteral("00000101"), QStringLiteral("RK01"), QStringLiteral("D10"));
        const QString ini = platform::ProgramFolder::file(QStringLiteral("开票人配置.ini"));
        const auto issuers = [&ini](const QString &reviewer) {
            return platform::writeGbkLines(ini, {QStringLiteral("[开票人]"), QStringLiteral("收款人=张三"),
                                                 QStringLiteral("复核人=") + reviewer, QStringLiteral("开票人=王五")});
        };
        QVERIFY(issuers(QStringLiteral("李四")));
        const struct IniCleanup {
            QString path;
            ~IniCleanup() { QFile::remove(path); }
        } iniCleanup{ini};
        platform::PromptRecorder prompts;
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1280, 900);
        shell::ChildWindows::setArea(area);
        const struct AreaCleanup {
            ~AreaCleanup() { shell::ChildWindows::setArea(nullptr); }
        } areaCleanup;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto *other = new QLineEdit;
        other->setWindowTitle(QStringLiteral("其它窗口"));
        shell::ChildWindows::show(other);
        frm百旺增值税发票打印::open(request());
        QPointer<frm百旺增值税发票打印> w = frm百旺增值税发票打印::instance();
        QCOMPARE(area->activeSubWindow()->widget(), w.data());
        QCOMPARE((QStringList{w->Text1(4)->text(), w->Text1(5)->text(), w->Text1(6)->text()}),
                 (QStringList{"张三", "李四", "王五"}));
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000101"));

        testing_support::retype(w->Text1(4), QStringLiteral("赵六"));
        writeCell(w, false, 2, QStringLiteral("西湖路2号"));
        QCOMPARE(w->sellerGrid()->TextMatrix(2, 2), QStringLiteral("西湖路2号"));

        // Meanwhile the defaults, the department's bank and the key's next number change.
        QVERIFY(issuers(QStringLiteral("钱七")));
        TestDb::value(QStringLiteral("UPDATE 开票部门对应税控钥匙设置 SET 开户银行及账号 = '建行 456'"));
        f.writeState({{"password", "pw&1"}, {"keyno", "ABC123"}, {"code", "144031900111"}, {"next", "00000102"}});
        QVERIFY(testing_support::ctrlTab());
        QCOMPARE(area->activeSubWindow()->widget(), other);
        QVERIFY(testing_support::ctrlTab());
        QCOMPARE(area->activeSubWindow()->widget(), w.data());

        QCOMPARE((QStringList{w->Text1(4)->text(), w->Text1(5)->text(), w->Text1(6)->text()}),
                 (QStringList{"赵六", "钱七", "王五"}));
        QCOMPARE(w->sellerGrid()->TextMatrix(2, 2), QStringLiteral("西湖路2号"));
        QCOMPARE(w->sellerGrid()->TextMatrix(3, 2), QStringLiteral("建行 456"));
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000102"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        delete w;
    }

    // The invoice panel stays in the middle of the window as the user resizes it, top to bottom as
    // well as across; resized below the panel, the window keeps the panel whole and within reach.
    void panelStaysCentred()
    {
        DeviceFixture f;
        QPointer<frm百旺增值税发票打印> w = new frm百旺增值税发票打印;
        w->setRequest(request());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *panel = w->findChild<QFrame *>(QStringLiteral("Picture1"));
        QVERIFY(panel);
        const QSize needed = panel->sizeHint();
        const QSize least = w->findChild<QWidget *>(QStringLiteral("Picture1_page"))->minimumSizeHint(); // the panel and its margins
        for (const QSize grown : {least + QSize(300, 240), least + QSize(41, 301), least + QSize(0, 90)}) {
            w->resize(grown);
            QTRY_COMPARE(w->size(), grown);
            const QRect r = panel->geometry();
            const QSize room = panel->parentWidget()->size(); // the window above its button bar
            // The bar at the window's foot, the room above it all the rest (the panel is centred in
            // the window less its bar, which stays in view when the panel must scroll).
            const QWidget *bar = w->findChild<QWidget *>(QStringLiteral("Picture2"));
            QCOMPARE(bar->geometry().bottom(), w->height() - 1);
            QCOMPARE(room.height() + bar->height(), w->height());
            QCOMPARE(r.size(), needed);
            QVERIFY2(qAbs(r.top() - (room.height() - r.height()) / 2) <= 1, qPrintable(QStringLiteral("top %1 in %2").arg(r.top()).arg(room.height())));
            QVERIFY2(qAbs(r.left() - (room.width() - r.width()) / 2) <= 1, qPrintable(QStringLiteral("left %1 in %2").arg(r.left()).arg(room.width())));
        }
        // In a window smaller than the panel, the window scrolls it: it starts at the top left corner
        // of the scrolled page, which holds all of it; the button bar stays under it.
        w->resize(needed / 2);
        QTRY_COMPARE(w->size(), (needed / 2).expandedTo(w->minimumSizeHint())); // as narrow as its button bar lets it
        QVERIFY(panel->x() >= 0 && panel->y() >= 0);
        QVERIFY(panel->parentWidget()->rect().contains(panel->geometry()));
        auto *area = w->findChild<QScrollArea *>();
        QVERIFY(area && area->widget() == panel->parentWidget());
        QVERIFY(area->verticalScrollBar()->maximum() > 0 && area->horizontalScrollBar()->maximum() > 0);
        delete w;
    }
};

REGISTER_TEST(TestPaperInvoice);
#include "tst_paperinvoice.moc"
