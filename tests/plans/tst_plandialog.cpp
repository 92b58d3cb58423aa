#include <QListWidget>
#include <QLabel>
#include <QGroupBox>
#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/prompt.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/signin.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using testing_support::TestDb;

namespace {

const QString kContract = QStringLiteral("WX-2009-01");

qint64 planRow(const QString &date, double amount, const QString &condition, const QString &table = QStringLiteral("合同付款计划表"))
{
    const QString k = table.mid(2, 2);
    TestDb::insert(table, {{QStringLiteral("合同编号"), kContract},
                           {k + QStringLiteral("日期"), date},
                           {k + QStringLiteral("金额"), amount},
                           {QStringLiteral("余额"), amount},
                           {k + QStringLiteral("条件"), condition}});
    return TestDb::value(QStringLiteral("SELECT MAX(ID) FROM ") + table).toLongLong();
}

void payment(qint64 planId, double amount, int voided = 0)
{
    TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), planId},
                                                     {QStringLiteral("付款金额"), amount},
                                                     {QStringLiteral("作废"), voided}});
}

// The ledger decides from the stored contract: a draft as the dialog's header shows it, of a
// receivable (SK) or a paying (FK) type.
void storeContract(const QString &number, const QString &amount, bool open, bool receipt = false)
{
    if (!db::exists(QStringLiteral("SELECT 1 FROM 合同类型 WHERE 合同类型编号 = 'FK'"))) {
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("维修合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("付款合同")}});
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("SK")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("广告位经营合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
    }
    const QString type = receipt ? QStringLiteral("SK") : QStringLiteral("FK");
    if (db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = ?"), {number}))
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = ?, 开口合同 = ?, 合同类型 = ? WHERE 合同编号 = ?"),
                    {amount, open ? 1 : 0, type, number});
    else
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number},
                                                  {QStringLiteral("合同金额"), amount},
                                                  {QStringLiteral("开口合同"), open ? 1 : 0},
                                                  {QStringLiteral("合同类型"), type},
                                                  {QStringLiteral("合同状态"), QStringLiteral("未提交")}});
}

// kContract approved for 1000.00 and waiting in 签约中, as an older program left it: its plan is
// mended there until it adds up.
void storeApprovedInSigning()
{
    storeContract(kContract, QStringLiteral("1000.00"), false);
    db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '签约中', 提交日期 = '2009-01-05 10:00:00',"
                               " 流转结束日期 = '2009-01-06 10:00:00', 流转通过 = 1"));
}

// Lines 1 and 2 of 9000.00 each (2009-02-01 首付, 2009-06-01 尾款).
void twoLinesOf9000()
{
    planRow("2009-02-01", 9000, "首付");
    planRow("2009-06-01", 9000, "尾款");
}

struct Dialog {
    frm合同收付款计划设置 w;
    explicit Dialog(const QString &amount = QStringLiteral("1000.00"), bool receipt = false, const QString &mode = QStringLiteral("修改"),
                    bool open = false)
    {
        storeContract(kContract, amount, open, receipt);
        shell::PlanDialogRequest r;
        r.table = receipt ? shell::PlanDialogTable::Receipt : shell::PlanDialogTable::Payment;
        r.contractNumber = kContract;
        r.contractId = TestDb::contractId(kContract);
        r.contractName = QStringLiteral("泵房维修");
        r.amount = amount;
        r.openContract = open;
        r.caption = receipt ? QStringLiteral("合同收款计划设置") : QStringLiteral("合同付款计划设置");
        r.planKind = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
        r.mode = mode;
        r.start = QDate(2009, 1, 1);
        r.end = QDate(2009, 12, 31);
        w.apply(r);
        w.Form_Activate();
        w.show();
    }
    grid::FlexGrid &g() { return *w.MSFlexGrid1; }
    // Brought to the front, as the user's click on it does.
    bool active()
    {
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    // "date amount 余额" per row of the grid, the total row last.
    QStringList rows()
    {
        QStringList out;
        for (int r = 1; r < g().Rows(); ++r)
            out << QStringList{g().TextMatrix(r, 2), g().TextMatrix(r, 3), g().TextMatrix(r, 4)}.join(QLatin1Char(' ')).trimmed();
        return out;
    }
    void generateByRatio(const QString &text)
    {
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        // Over existing rows the panel keeps the total it had; here it is the contract amount.
        w.Text8->setText(w.Label13[1]->text());
        testing_support::clickButton(w.Option4[1]);
        w.Text7->setPlainText(text);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
    }
    // The generator panel opened on the active dialog, the rule clicked.
    [[nodiscard]] bool openPanel(int rule)
    {
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return false;
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        testing_support::clickButton(w.Option4[size_t(rule)]);
        return true;
    }
    // A date typed over a date box's text, taken by Tab.
    static void typeDate(QDateEdit *box, const QString &date)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(box, date);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // 生成计划 pressed: the one message it shows, empty when it shows none or several.
    QString generate(platform::PromptRecorder &prompts)
    {
        prompts.clear();
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        return prompts.texts().size() == 1 ? prompts.texts().first() : QString();
    }
    // A mouse click on the row's date.
    void click(int row)
    {
        g().setTopRow(row);
        testing_support::clickCell(&g(), row, 2);
    }
    // A new line typed in (its amount and 付款条件, today's date) and put into the grid by 计划确定.
    void addLine(const QString &amount, const QString &condition)
    {
        if (w.Command2->text() == QStringLiteral("新增计划"))
            QTest::mouseClick(w.Command2, Qt::LeftButton);
        testing_support::retype(w.Text1, amount);
        QTest::mouseClick(w.Text3->viewport(), Qt::LeftButton);
        testing_support::typeInto(w.Text3, condition);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }
    // Which of the six editing buttons are enabled: "x" enabled, "." not, in the order 计划确定,
    // 新增计划, 计划删除, 自动生成计划, 计划保存, 清空计划.
    QString editable()
    {
        QString got;
        for (QPushButton *b : {w.Command1, w.Command2, w.Command3, w.Command5, w.Command8, w.Command9})
            got += b->isEnabled() ? QLatin1Char('x') : QLatin1Char('.');
        return got;
    }
};

QStringList stored(const QString &table = QStringLiteral("合同付款计划表"))
{
    const QString k = table.mid(2, 2);
    db::Query q = db::exec(QStringLiteral("SELECT %1日期, %1金额, 余额 FROM %2 WHERE 合同编号 = ? ORDER BY %1日期").arg(k, table), {kContract});
    QStringList out;
    while (q.next())
        out << common::dateText(q.value(0)) + QLatin1Char(' ') + common::formatNumber(common::decimalOf(q.value(1)), "0.00") + QLatin1Char(' ')
                   + (q.value(2).isNull() ? QString() : common::formatNumber(common::decimalOf(q.value(2)), "0.00"));
    return out;
}

} // namespace

class PlanDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { shell::Session::signIn().setValues({QStringLiteral("1001")}); }

    // A plan generated by ratio replaces the loaded rows: the stored plan equals the grid, the
    // grid gets the new IDs, and a reopened dialog shows what was saved.
    void ratioPlanSavedAndReopened()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00", "1000.00"}));
        QCOMPARE(d.w.Command2->text(), QStringLiteral("新增计划"));
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600.00"));
        QCOMPARE(d.w.DTPicker1->date(), QDate(2009, 6, 1)); // the editor shows the current row, its date too

        prompts.script({platform::PromptAnswer::No}); // not a long-term contract
        d.generateByRatio(QStringLiteral("30[20090108]/40[20090408]/30[20091218]"));
        QVERIFY(d.w.Picture1->isHidden());
        QCOMPARE(d.rows(), (QStringList{"2009-01-08 300.00 300.00", "2009-04-08 400.00 400.00", "2009-12-18 300.00 300.00", "1000.00"}));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-01-08 300.00 300.00", "2009-04-08 400.00 400.00", "2009-12-18 300.00 300.00"}));
        for (int r = 1; r <= 3; ++r)
            QVERIFY(d.g().TextMatrix(r, 6).toLongLong() > 0);
        // A second save updates the same rows.
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 3);
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同付款计划表 WHERE CzyDH = '1001'").toInt(), 3);

        Dialog again;
        QCOMPARE(again.rows(), d.rows());
    }

    // A plan of more lines than SQL Server binds values in one statement (here 2,200, a daily plan
    // of six years) is regenerated through the dialog and saved: every old line goes.
    void aPlanOfThousandsOfLinesIsRegenerated()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        db::execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2200)"
                                   " INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废)"
                                   " SELECT ?, '2009-01-01', CASE WHEN i <= 2000 THEN 0.45 ELSE 0.5 END,"
                                   " CASE WHEN i <= 2000 THEN 0.45 ELSE 0.5 END, 0 FROM n"),
                    {kContract});
        Dialog d;
        QCOMPARE(d.g().Rows(), 2200 + 2);
        prompts.script({platform::PromptAnswer::No}); // not a long-term contract
        d.generateByRatio(QStringLiteral("30[20090108]/40[20090408]/30[20091218]"));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-01-08 300.00 300.00", "2009-04-08 400.00 400.00", "2009-12-18 300.00 300.00"}));
    }

    // The plan's date is taken as typed: 2027-06-30 typed into 付款日期 (where 新增计划 leaves the
    // focus) is the new line's date and the stored one; a day the month lacks is refused with a
    // message and the box keeps its date.
    void typedPlanDateIsStoredAsTyped()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d;
        d.w.show();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
        d.w.DTPicker1->setFocus();
        QTest::keyClicks(d.w.DTPicker1, QStringLiteral("2027-02-30"));
        QTest::keyClick(d.w.DTPicker1, Qt::Key_Tab);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("“2027-02-30”不是有效的日期，请按“yyyy-mm-dd”输入！")});
        QCOMPARE(d.w.DTPicker1->date(), QDate::currentDate());

        d.w.DTPicker1->setFocus();
        QTest::keyClicks(d.w.DTPicker1, QStringLiteral("2027-06-30"));
        QTest::keyClick(d.w.DTPicker1, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != d.w.DTPicker1);
        QTest::keyClicks(d.w.Text1, QStringLiteral("1000"));
        d.w.Text3->setPlainText(QStringLiteral("一次付清"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2027-06-30 1000.00 1000.00", "1000.00"}));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), QStringList{"2027-06-30 1000.00 1000.00"});
    }

    // Once valid money was recorded against the plan it is the record of money moved. A dialog
    // opened then offers no change; one opened before the money was recorded (on another
    // workstation) refuses 计划删除 (of the paid row or another), 清空计划, a save that would drop or
    // lower the paid row and one that only raises it, and nothing is written. A voided payment alone
    // does not freeze the plan.
    void paidInstalmentIsKept()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        const qint64 paid = planRow("2009-02-01", 500, "首付");
        planRow("2009-06-01", 500, "尾款");
        payment(paid, 50, 1); // void: not counted
        Dialog d;
        payment(paid, 300);
        const QStringList before = stored();
        const QString frozen = QStringLiteral("合同【WX-2009-01】的收付款计划已有有效的收付款记录（当前状态【未提交】），不能修改计划！");

        d.click(1);
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), frozen);
        QCOMPARE(d.g().Rows(), 4);
        d.click(2);
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), frozen);

        QTest::mouseClick(d.w.Command9, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), frozen);

        prompts.script({platform::PromptAnswer::No});
        d.generateByRatio(QStringLiteral("50[20090108]/50[20090408]"));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), frozen);
        QCOMPARE(stored(), before);

        {
            Dialog shut;
            for (QPushButton *b : {shut.w.Command1, shut.w.Command2, shut.w.Command3, shut.w.Command5, shut.w.Command8, shut.w.Command9})
                QVERIFY(!b->isEnabled());
        }

        for (const QString &amount : {QStringLiteral("200"), QStringLiteral("600")}) {
            db::execute(QStringLiteral("UPDATE 合同付款记录 SET 作废 = 1 WHERE 付款金额 = 300"));
            Dialog e(QStringLiteral("1000.00"), false, QStringLiteral("修改"), true);
            db::execute(QStringLiteral("UPDATE 合同付款记录 SET 作废 = 0 WHERE 付款金额 = 300"));
            e.click(1);
            e.w.Text1->setText(amount);
            QTest::mouseClick(e.w.Command1, Qt::LeftButton);
            QTest::mouseClick(e.w.Command8, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), frozen);
            QCOMPARE(stored(), before);
        }

        // The payment voided: the unpaid row goes at once.
        db::execute(QStringLiteral("UPDATE 合同付款记录 SET 作废 = 1"));
        Dialog e(QStringLiteral("1000.00"), false, QStringLiteral("修改"), true);
        e.click(2);
        QTest::mouseClick(e.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同【2009-06-01】日期付款计划已删除！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 1);
    }

    void editorAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands separator") << "1,200" << "1,200" << "1200.00 1200.00";
        QTest::newRow("decimals") << "12.345" << "" << "12.35";
        QTest::newRow("trailing letters") << "12abc" << "12abc" << "请输入付款金额！";
        QTest::newRow("blank") << "  " << "" << "请输入付款金额！";
        QTest::newRow("balance not a number") << "12" << "1x" << "请输入余额！";
    }
    void editorAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QFETCH(QString, expected);
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d;
        QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增")); // an empty plan opens in add mode
        d.w.Text1->setText(amount);
        d.w.Text2->setText(balance);
        d.w.Text3->setPlainText(QStringLiteral("验收后"));
        d.w.DTPicker1->setDate(QDate(2009, 3, 1));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        if (expected.startsWith(QStringLiteral("请输入"))) {
            QCOMPARE(prompts.texts(), QStringList{expected});
            QCOMPARE(d.g().Rows(), 1);
        } else {
            QVERIFY(prompts.texts().isEmpty());
            QCOMPARE(d.rows().first(), QStringLiteral("2009-03-01 ") + expected);
            QCOMPARE(d.g().TextMatrix(2, 1), QStringLiteral("合计"));
        }
    }

    // Confirming in edit mode with the total row current changes nothing; a row changed in edit
    // mode leaves one total row with the new sum.
    void editModeNeedsAPlanRow()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.click(3); // the total row
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600.00"));
        d.g().setRow(3);
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00", "1000.00"}));
        d.click(1);
        d.w.Text1->setText(QStringLiteral("500"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 500.00 500.00", "2009-06-01 600.00 600.00", "1100.00"}));
        // A closed contract's plan must add up to its amount.
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！"));
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00"}));
    }

    // The editor shows the row it writes: a row made current by the keys is shown in it (what was
    // typed for the other row given up at the question), so that 计划确定 never puts one row's typed
    // values on another.
    void editorFollowsTheCurrentRow()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        prompts.script({platform::PromptAnswer::Yes});
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.w.show();
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        grid::FlexGrid *g = d.w.MSFlexGrid1;
        auto click = [g](int row) { testing_support::clickCell(g, row, 2); };
        click(1);
        QCOMPARE(d.w.Text1->text(), QStringLiteral("400.00"));
        d.w.Text1->setFocus();
        d.w.Text1->selectAll();
        QTest::keyClicks(d.w.Text1, QStringLiteral("450"));
        g->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600.00"));
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("尾款"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00", "1000.00"}));
        click(1);
        d.w.Text1->setFocus();
        d.w.Text1->selectAll();
        QTest::keyClicks(d.w.Text1, QStringLiteral("450"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 450.00 450.00", "2009-06-01 600.00 600.00", "1050.00"}));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
    }

    // An amount retyped in the editor stays with the line the editor shows, whatever press or key
    // would make the total row current: a click or a double click on 合计 leaves that line current
    // (the grid's highlight on it), Down on the last line stays there, and 计划确定 writes the
    // amount into it, with the new total.
    void typedAmountStaysOnItsLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("input");
        QTest::newRow("a click on the total row") << 1 << "click";
        QTest::newRow("a double click on the total row") << 1 << "double";
        QTest::newRow("Down from the last line") << 2 << "Down";
        QTest::newRow("Ctrl+End from the last line") << 2 << "Ctrl+End";
    }
    void typedAmountStaysOnItsLine()
    {
        QFETCH(int, line);
        QFETCH(QString, input);
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        grid::FlexGrid &g = d.g();
        d.click(line);
        QCOMPARE(d.w.Text1->text(), QStringLiteral("9000.00"));
        testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        if (input == QStringLiteral("click")) {
            d.click(3);
        } else if (input == QStringLiteral("double")) {
            testing_support::doubleClickCell(&g, 3, 2);
        } else {
            g.setFocus(Qt::MouseFocusReason);
            QTest::keyClick(&g, input == QStringLiteral("Down") ? Qt::Key_Down : Qt::Key_End,
                            input == QStringLiteral("Down") ? Qt::NoModifier : Qt::ControlModifier);
        }
        QCOMPARE(g.Row(), line);
        QCOMPARE(g.RowSel(), line);
        QCOMPARE(d.w.Text1->text(), QStringLiteral("8000"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QStringList expected{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00", "17000.00"};
        expected[line - 1].replace(QStringLiteral("9000.00 9000.00"), QStringLiteral("8000.00 8000.00"));
        QCOMPARE(d.rows(), expected);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // An amount retyped for a line is never refilled without a word: a key or a press that would
    // show the other line in the editor asks first. Enter takes the question's default (否), which
    // keeps the line current, the grid in use and the 8000 in the editor, and 计划确定 then writes it
    // into that line; 是 gives it up, and the editor shows the line now current as stored.
    void typedLineIsAskedAboutBeforeAnother_data()
    {
        QTest::addColumn<int>("line"); // the line clicked and retyped
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("Down") << 1 << "Down" << false;
        QTest::newRow("Up") << 2 << "Up" << false;
        QTest::newRow("Ctrl+End") << 1 << "Ctrl+End" << false;
        QTest::newRow("Ctrl+Home") << 2 << "Ctrl+Home" << false;
        QTest::newRow("PageDown") << 1 << "PgDown" << false;
        QTest::newRow("a click on the other line") << 2 << "click" << false;
        QTest::newRow("Down, given up") << 1 << "Down" << true;
        QTest::newRow("a click, given up") << 1 << "click" << true;
    }
    void typedLineIsAskedAboutBeforeAnother()
    {
        QFETCH(int, line);
        QFETCH(QString, input);
        QFETCH(bool, givenUp);
        TestDb db;
        std::unique_ptr<platform::PromptRecorder> prompts;
        if (givenUp) {
            prompts = std::make_unique<platform::PromptRecorder>();
            prompts->script({platform::PromptAnswer::Yes});
        } else {
            prompts = std::make_unique<testing_support::PromptsAnsweredByKey>(Qt::Key_Return);
        }
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        grid::FlexGrid &g = d.g();
        const int other = 3 - line;
        d.click(line);
        testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        if (input == QStringLiteral("click")) {
            d.click(other);
        } else {
            d.click(line); // the grid in use again: a press on the line shown keeps what was typed
            QCOMPARE(QApplication::focusWidget(), &g);
            QCOMPARE(d.w.Text1->text(), QStringLiteral("8000"));
            QTest::keySequence(&g, QKeySequence(input));
        }
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
        QStringList expected{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00", "18000.00"};
        if (givenUp) {
            QCOMPARE(g.Row(), other);
            QCOMPARE(d.w.Text1->text(), QStringLiteral("9000.00"));
        } else {
            QCOMPARE(g.Row(), line);
            QCOMPARE(g.RowSel(), line);
            QCOMPARE(QApplication::focusWidget(), &g);
            QCOMPARE(d.w.Text1->text(), QStringLiteral("8000"));
            expected = QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00", "17000.00"};
            expected[line - 1].replace(QStringLiteral("9000.00 9000.00"), QStringLiteral("8000.00 8000.00"));
        }
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), expected);
        QCOMPARE(prompts->texts().size(), 1);
    }

    // A calendar opened over the date and closed again (Escape, or a click on the date it shows)
    // types nothing: the next line is shown without a question, and Escape then closes the dialog
    // without one. Another day clicked in it is typed, and asked about.
    void aCalendarOpenedAndClosedTypesNothing_data()
    {
        QTest::addColumn<QDate>("day"); // clicked in the calendar; none: Escape
        QTest::newRow("closed by Escape") << QDate();
        QTest::newRow("the same day clicked") << QDate(2009, 2, 1);
        QTest::newRow("another day clicked") << QDate(2009, 2, 3);
    }
    void aCalendarOpenedAndClosedTypesNothing()
    {
        QFETCH(QDate, day);
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        d.click(1);
        QCalendarWidget *calendar = testing_support::openCalendar(d.w.DTPicker1);
        QVERIFY(calendar);
        if (day.isValid())
            QVERIFY(testing_support::clickDay(calendar, day));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        QVERIFY(d.w.isVisible());
        QCOMPARE(d.w.DTPicker1->date(), day.isValid() ? day : QDate(2009, 2, 1));
        const bool typed = day.isValid() && day != QDate(2009, 2, 1);
        prompts.script({platform::PromptAnswer::Yes});
        d.click(2);
        QCOMPARE(prompts.texts(), typed ? QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")} : QStringList{});
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("尾款"));
        prompts.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(d.w.isHidden());
    }

    // A line typed after 新增计划 belongs to no line shown: the keys leave it in the editor, and a
    // press that would show a line there instead asks first; Enter (否) keeps it, still to be added.
    void newLineIsAskedAboutBeforeAPressShowsALine()
    {
        TestDb db;
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        planRow("2009-02-01", 400, "首付");
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QTest::mouseClick(d.w.Command2, Qt::LeftButton);
        QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
        testing_support::retype(d.w.Text1, QStringLiteral("600"));
        d.w.Text3->setFocus();
        testing_support::typeInto(d.w.Text3, QStringLiteral("尾款"));
        d.g().setFocus(Qt::TabFocusReason);
        QTest::keyClick(&d.g(), Qt::Key_Up);
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600"));
        d.click(1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
        QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600"));
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("尾款"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 400.00 400.00", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + " 600.00 600.00", "1000.00"}));
    }

    // A button that would put other values into the editor asks about what it holds and
    // 计划确定 did not take: 新增计划 over line 2 retyped 8000, 取消新增 over a line typed to add,
    // 计划删除 and 清空计划 while a line is being added. 否 (Enter, the default) keeps the editor,
    // its mode and the plan as they are; 是 gives the work up and the button acts.
    void typedWorkIsAskedAboutBeforeAButtonReplacesIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("givenUp");
        for (const char *button : {"新增计划", "取消新增", "计划删除", "清空计划"})
            for (const bool givenUp : {false, true})
                QTest::addRow("%s, %s", button, givenUp ? "是" : "否") << QString::fromUtf8(button) << givenUp;
    }
    void typedWorkIsAskedAboutBeforeAButtonReplacesIt()
    {
        QFETCH(QString, button);
        QFETCH(bool, givenUp);
        TestDb db;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        const bool adding = button != QStringLiteral("新增计划");
        if (adding) {
            d.click(1);
            QTest::mouseClick(d.w.Command2, Qt::LeftButton); // 新增计划, line 1 current
            testing_support::retype(d.w.Text1, QStringLiteral("600"));
        } else {
            d.click(2);
            testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        }
        const QString typed = d.w.Text1->text();
        QPushButton *pressed = button == QStringLiteral("计划删除") ? d.w.Command3
                               : button == QStringLiteral("清空计划") ? d.w.Command9
                                                                     : d.w.Command2;
        const QString question = QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？");
        if (!givenUp) {
            {
                testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
                QTest::mouseClick(pressed, Qt::LeftButton);
                QCOMPARE(enter.texts(), QStringList{question});
            }
            QCOMPARE(QApplication::focusWidget(), pressed);
            QCOMPARE(d.w.Text1->text(), typed);
            QCOMPARE(d.w.Command2->text(), adding ? QStringLiteral("取消新增") : QStringLiteral("新增计划"));
            QCOMPARE(d.g().Row(), adding ? 1 : 2);
            QCOMPARE(stored(), (QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00"}));
            return;
        }
        platform::PromptRecorder prompts; // 是 to every question
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(prompts.texts().value(0), question);
        if (button == QStringLiteral("新增计划")) {
            QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
            QCOMPARE(d.w.Text1->text(), QString());
        } else if (button == QStringLiteral("取消新增")) {
            QCOMPARE(d.w.Command2->text(), QStringLiteral("新增计划"));
            QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("首付"));
        } else if (button == QStringLiteral("计划删除")) {
            QCOMPARE(prompts.texts().value(1), QStringLiteral("您确定要删除【2009-02-01】的付款计划吗？"));
            QCOMPARE(stored(), QStringList{"2009-06-01 9000.00 9000.00"});
            QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("尾款"));
        } else {
            QCOMPARE(stored(), QStringList{});
            QCOMPARE(d.w.Text1->text(), QString());
        }
    }

    // 生成计划 replaces every line of the grid: line 2 retyped 8000, or a line typed to add, is asked
    // about first. 否 keeps the lines, the editor and its mode, and the panel stays open; 是 fills the
    // generated lines and empties the editor, which belongs to no line: 计划确定 then puts nothing of
    // what was given up into a generated line.
    void generatingAsksAboutTheEditorsWork_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("givenUp");
        for (const bool adding : {false, true})
            for (const bool givenUp : {false, true})
                QTest::addRow("%s, %s", adding ? "a line to add" : "line 2 retyped", givenUp ? "是" : "否") << adding << givenUp;
    }
    void generatingAsksAboutTheEditorsWork()
    {
        QFETCH(bool, adding);
        QFETCH(bool, givenUp);
        TestDb db;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        if (adding) {
            QTest::mouseClick(d.w.Command2, Qt::LeftButton); // 新增计划
            testing_support::retype(d.w.Text1, QStringLiteral("600"));
        } else {
            d.click(2);
            testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        }
        const QStringList before = d.rows();
        platform::PromptRecorder prompts;
        prompts.script({platform::PromptAnswer::No, platform::PromptAnswer::Yes}); // not a long-term contract
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        QVERIFY(d.w.Picture1->isVisible());
        testing_support::clickButton(d.w.Option4[1]);
        d.w.Text8->setText(QStringLiteral("18000.00"));
        d.w.Text7->setPlainText(QStringLiteral("50[20090301]/50[20090901]"));
        const QString question = QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？");
        prompts.clear();
        prompts.script({givenUp ? platform::PromptAnswer::Yes : platform::PromptAnswer::No});
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{question});
        if (!givenUp) {
            QVERIFY(d.w.Picture1->isVisible());
            QCOMPARE(d.rows(), before);
            QCOMPARE(d.w.Text1->text(), adding ? QStringLiteral("600") : QStringLiteral("8000"));
            QCOMPARE(d.w.Command2->text(), adding ? QStringLiteral("取消新增") : QStringLiteral("新增计划"));
            return;
        }
        QVERIFY(!d.w.Picture1->isVisible());
        const QStringList generated{"2009-03-01 9000.00 9000.00", "2009-09-01 9000.00 9000.00", "18000.00"};
        QCOMPARE(d.rows(), generated);
        QCOMPARE(d.w.Text1->text(), QString());
        QCOMPARE(d.w.Command2->text(), QStringLiteral("新增计划"));
        prompts.clear();
        QTest::mouseClick(d.w.Command1, Qt::LeftButton); // 计划确定
        QCOMPARE(d.rows(), generated);
    }

    // 计划删除 of the last line while a line is being added leaves the total row current and the
    // editor as it is: only the delete is asked about, and the line typed is still to be added.
    void deletingTheLastLineKeepsTheLineBeingAdded()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        QTest::mouseClick(d.w.Command2, Qt::LeftButton); // 新增计划, line 2 current
        testing_support::retype(d.w.Text1, QStringLiteral("600"));
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("您确定要删除【2009-06-01】的付款计划吗？")}
                                      + QStringList{QStringLiteral("合同【2009-06-01】日期付款计划已删除！")});
        QCOMPARE(d.w.Text1->text(), QStringLiteral("600"));
        QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
        prompts.clear();
        d.click(1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
    }

    // 计划保存 stores the grid and leaves the editor as it stood: line 2 retyped 8000 and not taken
    // by 计划确定 stays in the editor for line 2, shown chosen, and 计划确定 then puts it there; a line
    // typed to add stays in the editor, still to be added.
    void theSaveKeepsWhatTheEditorHolds_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("a line retyped") << false;
        QTest::newRow("a line typed to add") << true;
    }
    void theSaveKeepsWhatTheEditorHolds()
    {
        QFETCH(bool, adding);
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        if (adding) {
            QTest::mouseClick(d.w.Command2, Qt::LeftButton);
            testing_support::retype(d.w.Text1, QStringLiteral("600"));
        } else {
            d.click(2);
            testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        }
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00"}));
        QCOMPARE(d.w.Text1->text(), adding ? QStringLiteral("600") : QStringLiteral("8000"));
        QCOMPARE(d.w.Command2->text(), adding ? QStringLiteral("取消新增") : QStringLiteral("新增计划"));
        QCOMPARE(d.g().Row(), 2);
        testing_support::retype(d.w.Text1, adding ? QStringLiteral("600") : QStringLiteral("8000"));
        if (adding) {
            QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
            testing_support::typeInto(d.w.Text3, QStringLiteral("尾款"));
        }
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(d.rows(), adding ? (QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00", today + " 600.00 600.00", "18600.00"})
                                  : (QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 8000.00 8000.00", "17000.00"}));
    }

    // Escape closes the dialog at once while the grid is the plan as stored and the editor holds
    // nothing 计划确定 did not take; a line put into the grid and not saved, or a line retyped in the
    // editor, is asked about first: 否 (Enter, the default) keeps the dialog and the work, 是 closes it.
    void escapeAsksBeforeTypedWorkIsLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a line put into the grid") << "confirmed" << true;
        QTest::newRow("a line retyped in the editor") << "retyped" << true;
        QTest::newRow("a line put into the grid and saved") << "saved" << false;
        QTest::newRow("a line typed after 新增计划") << "adding" << true;
    }
    void escapeAsksBeforeTypedWorkIsLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"), false, QStringLiteral("修改"), true);
        QVERIFY(d.active());
        d.click(2);
        if (entry == QStringLiteral("adding"))
            QTest::mouseClick(d.w.Command2, Qt::LeftButton);
        if (entry != QStringLiteral("nothing"))
            testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        if (entry == QStringLiteral("confirmed") || entry == QStringLiteral("saved"))
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        if (entry == QStringLiteral("saved"))
            QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        prompts.clear();
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        if (asks) {
            QWidget *inUse = QApplication::focusWidget();
            QCOMPARE(testing_support::escapeAnsweredBy(Qt::Key_Return), QStringList{question});
            QVERIFY(d.w.isVisible());
            QCOMPARE(QApplication::focusWidget(), inUse);
            QCOMPARE(d.w.Text1->text(), QStringLiteral("8000"));
            escape();
            QCOMPARE(prompts.texts(), QStringList{question});
        } else {
            escape();
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        }
        QVERIFY(d.w.isHidden());
    }

    // 是 to the question a press on a line raises gives the line being added up, also where the
    // desktop hands the press's release to the dialog the box blocked: the editor shows the line
    // pressed, in edit mode, a later click asks nothing and 计划确定 adds no line.
    void yesToAPressGivesTheLineBeingAddedUp()
    {
        TestDb db;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        QTest::mouseClick(d.w.Command2, Qt::LeftButton);
        testing_support::retype(d.w.Text1, QStringLiteral("600"));
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        testing_support::typeInto(d.w.Text3, QStringLiteral("尾款"));
        {
            testing_support::PromptsAnsweredYes yes;
            testing_support::queueClick(d.g().viewport(), testing_support::cellCentre(&d.g(), 1, 2));
            QTRY_COMPARE(yes.texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
        }
        QTRY_COMPARE(d.w.Text1->text(), QStringLiteral("9000.00"));
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("首付"));
        QCOMPARE(d.w.Command2->text(), QStringLiteral("新增计划"));
        QCOMPARE(d.g().Row(), 1);
        platform::PromptRecorder prompts;
        d.click(2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 9000.00 9000.00", "2009-06-01 9000.00 9000.00", "18000.00"}));
    }

    // After a confirmation the total row is current: a confirmation then meant for no line asks for
    // one, and the editor keeps what was typed into it.
    void confirmationWithoutALineAsksForOne()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        twoLinesOf9000();
        Dialog d(QStringLiteral("18000.00"));
        QVERIFY(d.active());
        d.click(1);
        testing_support::retype(d.w.Text1, QStringLiteral("8000"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        const QStringList confirmed{"2009-02-01 8000.00 8000.00", "2009-06-01 9000.00 9000.00", "17000.00"};
        QCOMPARE(d.rows(), confirmed);
        QCOMPARE(d.g().Row(), 3);
        QVERIFY(prompts.texts().isEmpty());
        testing_support::retype(d.w.Text1, QStringLiteral("7000"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请先在计划表中选择要修改的付款计划，或按“新增计划”新增！")});
        QCOMPARE(d.rows(), confirmed);
        QCOMPARE(d.w.Text1->text(), QStringLiteral("7000"));
    }

    // The dialog opens with the date editor showing the current row's date (not today's); Tab in 付款条件
    // moves on and stores no tab; Escape in the generator panel closes the panel, not the dialog.
    void editorByTheKeys()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2027-12-31", 400, "首期");
        Dialog d(QStringLiteral("1000.00"));
        d.w.show();
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        grid::FlexGrid *g = d.w.MSFlexGrid1;
        QCOMPARE(g->Row(), 1);
        QCOMPARE(d.w.DTPicker1->date(), QDate(2027, 12, 31));
        QCOMPARE(d.w.DTPicker1->text(), QStringLiteral("2027-12-31"));
        QVERIFY(d.w.grab().save(QDir::temp().filePath(QStringLiteral("plan-editor-row-date.png"))));
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        QTest::keyClick(d.w.Text3, Qt::Key_End, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, d.w.Text3, Qt::Key_unknown, QStringLiteral("款"), Qt::NoModifier); // an input method
        QTest::keyClick(d.w.Text3, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != d.w.Text3);
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("首期款"));
        // A tab pasted in becomes a blank.
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        QTest::keyClick(d.w.Text3, Qt::Key_End, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("\t一"));
        QTest::keyClick(d.w.Text3, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d.w.Text3->toPlainText(), QStringLiteral("首期款 一"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("首期款 一"));

        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        prompts.script({platform::PromptAnswer::No}); // not a long-term contract
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        QVERIFY(d.w.Picture1->isVisible());
        QVERIFY(d.w.Picture1->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(d.w.isVisible());
        QVERIFY(!d.w.Picture1->isVisible());
        QCOMPARE(QApplication::focusWidget(), d.w.Command5);
    }

    // A refused generator input keeps the grid's rows.
    void refusedInputKeepsRows()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 1000, "一次付清");
        Dialog d;
        const QStringList before = d.rows();
        prompts.script({platform::PromptAnswer::No});
        d.generateByRatio(QStringLiteral("30[2009/01/08]/70[20090408]"));
        QCOMPARE(prompts.texts().last(), QStringLiteral("分割符“/”数量不匹配"));
        QVERIFY(d.w.Picture1->isVisible() || !d.w.isVisible());
        QCOMPARE(d.rows(), before);
        testing_support::clickButton(d.w.Option4[0]);
        d.w.Text4->setText(QStringLiteral("2.5"));
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("请输入整数！"));
        QCOMPARE(d.rows(), before);
        d.w.Text4->setText(QStringLiteral("2"));
        d.w.DTPicker2->setDate(QDate(1989, 12, 31));
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("起始日期或终止日期非法，请输入正确的日期值!"));
        QCOMPARE(d.rows(), before);
    }

    // 长期合同 whose instalments would run past 9999-12-31 (12 yearly from 9990-01-01) is refused
    // naming 计划次数 before a row is made: the grid stays empty and nothing can be saved; ten
    // yearly instalments fit, and each is stored with its date.
    void longTermPlanPastTheLastDateIsRefused()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d;
        QVERIFY(d.openPanel(3));
        testing_support::clickButton(d.w.Option1[5]); // 按年
        d.w.DTPicker4->setFocus();
        QTest::keyClicks(d.w.DTPicker4, QStringLiteral("9990-01-01"));
        testing_support::retype(d.w.Text5, QStringLiteral("100"));
        for (const QString count : {QStringLiteral("12"), QStringLiteral("999999999")}) {
            testing_support::retype(d.w.Text6, count);
            const QString refusal = d.generate(prompts);
            QVERIFY2(refusal.contains(QStringLiteral("计划次数")), qPrintable(prompts.texts().join('|')));
            QVERIFY(d.w.Picture1->isVisible());
            QCOMPARE(d.rows(), QStringList{});
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 0);

        testing_support::retype(d.w.Text6, QStringLiteral("10"));
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QVERIFY(d.w.Picture1->isHidden());
        QCOMPARE(d.rows().size(), 11);
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        const QStringList lines = stored();
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first(), QStringLiteral("9990-01-01 100.00 100.00"));
        QCOMPARE(lines.last(), QStringLiteral("9999-01-01 100.00 100.00"));
    }

    // A plan line's date is a datetime on the server (from 1753-01-01): a ratio date before it is
    // refused naming its part before the grid changes, as the editor's date box refuses one typed;
    // the first and the last day a line stores are generated, stored and read back as they are.
    void aPlanDateTheLineCannotStoreIsRefused()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d;
        QVERIFY(d.openPanel(1));
        const auto typeRatios = [&](const QString &text) {
            QTest::mouseClick(d.w.Text7->viewport(), Qt::LeftButton);
            QTest::keyClick(d.w.Text7, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(d.w.Text7, text);
        };
        for (const auto &[text, part] : {std::pair{QStringLiteral("30[20090108]/70[09991218]"), QStringLiteral("第2个日期“09991218”")},
                                         std::pair{QStringLiteral("30[17521231]/70[20091218]"), QStringLiteral("第1个日期“17521231”")}}) {
            typeRatios(text);
            const QString refusal = d.generate(prompts);
            QVERIFY2(refusal.startsWith(part) && refusal.contains(QStringLiteral("1753-01-01")), qPrintable(prompts.texts().join('|')));
            QVERIFY(d.w.Picture1->isVisible());
            QCOMPARE(d.rows(), QStringList{});
            // The ratio text takes the focus, whole, to be mended.
            QCOMPARE(QApplication::focusWidget(), d.w.Text7);
            QCOMPARE(d.w.Text7->textCursor().selectedText(), text);
        }
        typeRatios(QStringLiteral("30[17530101]/70[99991231]"));
        QCOMPARE(d.generate(prompts), QString());
        QVERIFY(d.w.Picture1->isHidden());
        QCOMPARE(d.rows(), (QStringList{"1753-01-01 300.00 300.00", "9999-12-31 700.00 700.00", "1000.00"}));

        // The editor's date box takes no date before the column's first day.
        d.click(1);
        QCOMPARE(QApplication::focusWidget(), d.w.DTPicker1);
        Dialog::typeDate(d.w.DTPicker1, QStringLiteral("1752-12-31"));
        QCOMPARE(prompts.texts().last(), QStringLiteral("日期不能早于1753-01-01！"));
        QCOMPARE(d.w.DTPicker1->date(), QDate(1753, 1, 1));

        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"1753-01-01 300.00 300.00", "9999-12-31 700.00 700.00"}));
    }

    // A line's date the column cannot hold, whatever brought it into the rows, is refused by the
    // save naming the row, before its question and in its write: never stored as no date.
    void theSaveRefusesADateItCannotStore()
    {
        TestDb db;
        storeContract(kContract, QStringLiteral("1000.00"), false);
        const ledger::ShownPlan shown{kContract, TestDb::contractId(kContract), false};
        for (const QString date : {QStringLiteral("0999-12-18"), QStringLiteral("1752-12-31")}) {
            const QList<ledger::PlanRow> rows{{0, QStringLiteral("2009-01-08"), QStringLiteral("300.00"), QString(), QString()},
                                              {0, date, QStringLiteral("700.00"), QString(), QString()}};
            const ledger::Done checked = ledger::checkSavePlan(shown, rows, {});
            QVERIFY(!checked);
            QVERIFY2(checked.refusal().text.contains(QStringLiteral("第2行的付款日期")) && checked.refusal().text.contains(date),
                     qPrintable(checked.refusal().text));
            const auto saved = ledger::savePlan(shown, rows, {}, QStringLiteral("1001"));
            QVERIFY(!saved);
            QCOMPARE(saved.refusal().text, checked.refusal().text);
            QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 0);
        }
    }

    // 每次相同金额 puts each instalment on a date of its own: a count its period cannot space out
    // (nine digits over ten days, by days or by months) is refused naming 计划次数 before a row is
    // made, the count typed over at once; the period itself is bounded too.
    void equalAmountsCountIsBoundedByItsPeriod()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d;
        QVERIFY(d.openPanel(0));
        Dialog::typeDate(d.w.DTPicker3, QStringLiteral("2009-01-10"));
        testing_support::retype(d.w.Text10, QStringLiteral("32")); // a day the months lack: typed over too
        QCOMPARE(d.generate(prompts), QStringLiteral("付款日期请输入0到31之间的整数！"));
        QCOMPARE(QApplication::focusWidget(), d.w.Text10);
        QCOMPARE(d.w.Text10->selectedText(), QStringLiteral("32"));
        for (const QString day : {QStringLiteral("0"), QStringLiteral("25")})
            for (const QString count : {QStringLiteral("100"), QStringLiteral("999999999")}) {
                testing_support::retype(d.w.Text10, day);
                testing_support::retype(d.w.Text4, count);
                const QString refusal = d.generate(prompts);
                QVERIFY2(refusal.startsWith(QStringLiteral("计划次数太多")), qPrintable(prompts.texts().join('|')));
                QVERIFY(d.w.Picture1->isVisible());
                QCOMPARE(d.rows(), QStringList{});
                QCOMPARE(QApplication::focusWidget(), d.w.Text4);
                QCOMPARE(d.w.Text4->selectedText(), count);
            }
        // Ten instalments over ten days: one a day.
        testing_support::retype(d.w.Text10, QStringLiteral("0"));
        testing_support::retype(d.w.Text4, QStringLiteral("10"));
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QVERIFY(d.w.Picture1->isHidden());
        QCOMPARE(d.rows().size(), 11);
        QCOMPARE(d.rows().at(9), QStringLiteral("2009-01-10 100.00 100.00"));

        // A period of more than 32767 days is refused whatever the count; the rows stay.
        prompts.script({platform::PromptAnswer::No}); // not a long-term contract
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        Dialog::typeDate(d.w.DTPicker3, QStringLiteral("2099-12-31"));
        testing_support::retype(d.w.Text4, QStringLiteral("1"));
        QCOMPARE(d.generate(prompts), QStringLiteral("起始日期到终止日期超过了32767天，请输入正确的日期值！"));
        QVERIFY(d.w.Picture1->isVisible());
        QCOMPARE(d.rows().size(), 11);
        // A start before the first date the plans take: the start box takes the focus.
        Dialog::typeDate(d.w.DTPicker2, QStringLiteral("1989-12-31"));
        QCOMPARE(d.generate(prompts), QStringLiteral("起始日期或终止日期非法，请输入正确的日期值!"));
        QCOMPARE(QApplication::focusWidget(), d.w.DTPicker2);
        QCOMPARE(d.rows().size(), 11);
    }

    // 长期合同 without an amount or a count says so and hands that box the focus with its whole
    // text selected, to be typed over; so does a count whose dates would run past the last day.
    void longTermRefusalsFocusTheirBox()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        Dialog d(QStringLiteral("金额未定"));
        QVERIFY(d.openPanel(3));
        struct Case {
            QString amount, count, message;
            QLineEdit *box;
        };
        for (const Case &c : {Case{QStringLiteral("abc"), QStringLiteral("12"), QStringLiteral("请输入计划每次金额"), d.w.Text5},
                              Case{QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("请输入计划次数"), d.w.Text6},
                              Case{QStringLiteral("100"), QStringLiteral("999999999"), QString(), d.w.Text6}}) {
            testing_support::retype(d.w.Text5, c.amount);
            testing_support::retype(d.w.Text6, c.count);
            const QString refusal = d.generate(prompts);
            QVERIFY2(c.message.isEmpty() ? refusal.contains(QStringLiteral("计划次数")) : refusal == c.message,
                     qPrintable(prompts.texts().join('|')));
            QVERIFY(d.w.Picture1->isVisible());
            QCOMPARE(QApplication::focusWidget(), c.box);
            QCOMPARE(c.box->selectedText(), c.box->text());
            QVERIFY(!c.box->text().isEmpty());
        }
    }

    // The panel offers only 长期合同 when the amount is no number; the nodes come from the
    // performance plan.
    void panelChoicesAndNodes()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), kContract}, {QStringLiteral("阶段"), QStringLiteral("进场")},
                                                           {QStringLiteral("时间节点"), QStringLiteral("2009-03-01")}});
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), kContract}, {QStringLiteral("阶段"), QStringLiteral("验收")},
                                                           {QStringLiteral("时间节点"), QStringLiteral("2009-09-30")}});
        Dialog d;
        QCOMPARE(d.w.List1->count(), 2);
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        QCOMPARE(d.w.Text8->text(), QStringLiteral("1000.00"));
        testing_support::clickButton(d.w.Option4[2]);
        testing_support::clickButton(d.w.Option1[3]);
        d.w.List1->item(0)->setSelected(true);
        d.w.List1->item(1)->setSelected(true);
        d.w.Text9->setText(QStringLiteral("40/60"));
        QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        QCOMPARE(d.rows(), (QStringList{"2009-03-01 400.00 400.00", "2009-09-30 600.00 600.00", "1000.00"}));

        Dialog noAmount(QStringLiteral("金额未定"));
        QTest::mouseClick(noAmount.w.Command5, Qt::LeftButton);
        QVERIFY(!noAmount.w.Option4[0]->isEnabled() && noAmount.w.Option4[3]->isChecked() && noAmount.w.Frame5->isEnabled());
    }

    // A supplement that lowers its main contract (-300) is planned by ratio and by control node as
    // one above zero: the panel shares the total, the grid shows it and the save stores it. Ratios
    // over 100 that leave the last instalment above zero are refused, and the panel stays open.
    void aSupplementBelowZeroIsPlannedByRatios_data()
    {
        QTest::addColumn<bool>("byNodes");
        QTest::newRow("按比例") << false;
        QTest::newRow("按节点") << true;
    }
    void aSupplementBelowZeroIsPlannedByRatios()
    {
        QFETCH(bool, byNodes);
        TestDb db;
        platform::PromptRecorder prompts;
        storeContract(QStringLiteral("WX-2009"), QStringLiteral("5000.00"), false);
        storeContract(kContract, QStringLiteral("-300.00"), false);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中' WHERE 合同编号 = 'WX-2009'"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 补充 = 1, 主合同编号 = 'WX-2009' WHERE 合同编号 = ?"), {kContract});
        for (const auto &[stage, date] : {std::pair{"进场", "2009-03-01"}, std::pair{"验收", "2009-09-30"}})
            TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), kContract},
                                                               {QStringLiteral("阶段"), QString::fromUtf8(stage)},
                                                               {QStringLiteral("时间节点"), QString::fromUtf8(date)}});
        Dialog d(QStringLiteral("-300.00"));
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        QCOMPARE(d.w.Text8->text(), QStringLiteral("-300.00"));
        auto generate = [&](const QString &ratios) {
            if (byNodes) {
                QTest::mouseClick(d.w.Text9, Qt::LeftButton);
                QTest::keyClick(d.w.Text9, Qt::Key_A, Qt::ControlModifier);
                testing_support::typeInto(d.w.Text9, ratios);
            } else {
                QStringList parts = ratios.split(QLatin1Char('/'));
                parts[0] += QStringLiteral("[20090301]");
                if (parts.size() > 1)
                    parts[1] += QStringLiteral("[20090930]");
                QTest::mouseClick(d.w.Text7->viewport(), Qt::LeftButton);
                QTest::keyClick(d.w.Text7, Qt::Key_A, Qt::ControlModifier);
                testing_support::typeInto(d.w.Text7, parts.join(QLatin1Char('/')));
            }
            QTest::mouseClick(d.w.Command6, Qt::LeftButton);
        };
        if (byNodes) {
            testing_support::clickButton(d.w.Option4[2]);
            testing_support::clickButton(d.w.Option1[3]);
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(d.w.List1->viewport(), Qt::LeftButton, {}, d.w.List1->visualItemRect(d.w.List1->item(i)).center());
            QCOMPARE(d.w.List1->selectedItems().size(), 2);
        } else {
            testing_support::clickButton(d.w.Option4[1]);
        }

        generate(QStringLiteral("120/10"));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("各次比例之和超过100%，最后一次的金额为正数，请检查比例！")});
        QVERIFY(d.w.Picture1->isVisible());
        QCOMPARE(d.g().Rows(), 1);
        // The ratios take the focus, whole, to be typed over.
        if (byNodes) {
            QCOMPARE(QApplication::focusWidget(), d.w.Text9);
            QCOMPARE(d.w.Text9->selectedText(), QStringLiteral("120/10"));
        } else {
            QCOMPARE(QApplication::focusWidget(), d.w.Text7);
            QCOMPARE(d.w.Text7->textCursor().selectedText(), d.w.Text7->toPlainText());
        }

        generate(QStringLiteral("30/70"));
        QVERIFY(d.w.Picture1->isHidden());
        QCOMPARE(d.rows(), (QStringList{"2009-03-01 -90.00 -90.00", "2009-09-30 -210.00 -210.00", "-300.00"}));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-03-01 -90.00 -90.00", "2009-09-30 -210.00 -210.00"}));

        // One part of 100: the whole total on one instalment.
        prompts.script({platform::PromptAnswer::Yes}); // 清空计划
        QTest::mouseClick(d.w.Command9, Qt::LeftButton);
        QCOMPARE(d.g().Rows(), 1);
        QTest::mouseClick(d.w.Command5, Qt::LeftButton);
        if (byNodes)
            QTest::mouseClick(d.w.List1->viewport(), Qt::LeftButton, {}, d.w.List1->visualItemRect(d.w.List1->item(1)).center());
        generate(QStringLiteral("100"));
        QCOMPARE(d.rows(), (QStringList{"2009-03-01 -300.00 -300.00", "-300.00"}));
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-03-01 -300.00 -300.00"}));
    }

    // A line another workstation deleted while the dialog is open. A line not typed into here:
    // 计划保存 is refused once, naming it; the dialog reads the plan again and the line leaves the
    // grid, what was typed stays, and the next 计划保存 stores it. A line typed into here: it stays
    // in the grid as a line to add again, the user told so and how to drop it (计划删除); the next
    // 计划保存 adds it. 清空计划 is not held back by a line already gone.
    void aLineDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("refusal"); // empty: done at the first press
        QTest::addColumn<QStringList>("shown"); // the grid after the refusal
        QTest::addColumn<QStringList>("saved"); // stored after the second press
        const QString gone = ledger::rowGoneElsewhereText(QStringLiteral("付款计划【2009-02-01】"));
        QTest::newRow("not typed into, 计划保存")
            << "save" << gone + QStringLiteral("\n已重新读取，付款计划【2009-02-01】已从计划表中移去，您输入的内容已保留，请核对后再保存。")
            << QStringList{"2009-06-01 600.00 600.00", "2009-09-01 100.00 100.00", "700.00"}
            << QStringList{"2009-06-01 600.00 600.00", "2009-09-01 100.00 100.00"};
        QTest::newRow("typed into, 计划保存")
            << "retyped"
            << gone + QStringLiteral("\n您修改过的付款计划【2009-02-01】仍在计划表中，保存时将作为新的计划添加；如不再需要，请选中该行后按“计划删除”。")
            << QStringList{"2009-06-01 600.00 600.00", "2009-02-01 450.00 450.00", "2009-09-01 100.00 100.00", "1150.00"}
            << QStringList{"2009-02-01 450.00 450.00", "2009-06-01 600.00 600.00", "2009-09-01 100.00 100.00"};
        // Typed into the editor only, not yet put into the grid: kept too, the editor as typed.
        QTest::newRow("typed into the editor, 计划保存")
            << "editor"
            << gone + QStringLiteral("\n您修改过的付款计划【2009-02-01】仍在计划表中，保存时将作为新的计划添加；如不再需要，请选中该行后按“计划删除”。")
            << QStringList{"2009-06-01 600.00 600.00", "2009-02-01 400.00 400.00", "2009-09-01 100.00 100.00", "1100.00"}
            << QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00", "2009-09-01 100.00 100.00"};
        QTest::newRow("清空计划") << "clear" << "" << QStringList() << QStringList();
    }
    void aLineDeletedElsewhere()
    {
        QFETCH(QString, press);
        QFETCH(QString, refusal);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, saved);
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d(QStringLiteral("1000.00"), false, QStringLiteral("修改"), true);
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        if (press != QStringLiteral("clear")) {
            QTest::mouseClick(d.w.Command2, Qt::LeftButton); // add mode
            d.w.DTPicker1->setDate(QDate(2009, 9, 1));
            testing_support::retype(d.w.Text1, QStringLiteral("100"));
            QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
            testing_support::typeInto(d.w.Text3, QStringLiteral("追加"));
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        }
        if (press == QStringLiteral("retyped") || press == QStringLiteral("editor")) {
            d.click(1);
            testing_support::retype(d.w.Text1, QStringLiteral("450"));
            if (press == QStringLiteral("retyped"))
                QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        }
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("DELETE FROM 合同付款计划表 WHERE 付款条件 = '首付'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        QPushButton *button = press == QStringLiteral("clear") ? d.w.Command9 : d.w.Command8;
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(prompts.texts().last(), QStringLiteral("合同【WX-2009-01 泵房维修】的付款计划表删除成功！"));
            QCOMPARE(stored(), QStringList());
            return;
        }
        QCOMPARE(prompts.texts(), QStringList{refusal}); // before the question
        QCOMPARE(stored(), QStringList{"2009-06-01 600.00 600.00"});
        QCOMPARE(d.rows(), shown);
        QCOMPARE(d.editable(), QStringLiteral("xxxxxx"));
        if (press == QStringLiteral("editor")) {
            QCOMPARE(d.g().Row(), 2);
            QCOMPARE(d.w.Text1->text(), QStringLiteral("450"));
        }

        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("您确定要保存本次合同的付款计划表吗？"), QStringLiteral("付款计划保存成功！")}));
        QCOMPARE(stored(), saved);
    }

    // A closed contract's total: a grid whose total is not the contract's amount is told before the
    // question, nothing written. A line changed on another workstation so that the stored lines no
    // longer add up: the refusal names it and how it moved, also before the question; the plan is
    // read again keeping what was typed, so that the grid shows the real total, and the next press
    // is judged on what is shown.
    void theTotalIsCheckedBeforeTheQuestion()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        const QString differs = QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！");
        const auto press = [&] {
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(d.w.Command8, Qt::LeftButton);
            return prompts.texts();
        };
        // Typed short of the amount.
        d.click(1);
        testing_support::retype(d.w.Text1, QStringLiteral("300"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows().last(), QStringLiteral("900.00"));
        QCOMPARE(press(), QStringList{differs});
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00"}));

        // Typed back, its 付款条件 retyped; meanwhile another workstation raises line 2 to 700.
        d.click(1);
        testing_support::retype(d.w.Text1, QStringLiteral("400"));
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        QTest::keyClick(d.w.Text3, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(d.w.Text3, QStringLiteral("签约后付"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.rows().last(), QStringLiteral("1000.00"));
        const QString failed =
            TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 合同付款计划表 SET 付款金额 = 700, 余额 = 700 WHERE 付款条件 = '尾款'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(press(), QStringList{differs + QStringLiteral("\n付款计划【2009-06-01】已在其他工作站被修改（付款金额600.00改为700.00）。"
                                                               "\n已重新读取，您输入的内容已保留，请核对后再保存。")});
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 700.00 700.00"}));
        QCOMPARE(d.rows(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 700.00 700.00", "1100.00"}));
        QCOMPARE(d.g().TextMatrix(1, 5), QStringLiteral("签约后付"));
        // Judged on what is shown.
        QCOMPARE(press(), QStringList{differs});
        d.click(1);
        testing_support::retype(d.w.Text1, QStringLiteral("300"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(press(), (QStringList{QStringLiteral("您确定要保存本次合同的付款计划表吗？"), QStringLiteral("付款计划保存成功！")}));
        QCOMPARE(stored(), (QStringList{"2009-02-01 300.00 300.00", "2009-06-01 700.00 700.00"}));
    }

    // The contract's amount stored anew since the dialog opened (on another workstation, or typed
    // in the record form and not saved): the total is checked against the stored amount, and the
    // refusal says so, shows that amount in the header and the next press is judged on it.
    void theAmountStoredSinceIsShownWithTheTotal()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 合同信息 SET 合同金额 = 1100"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const auto press = [&] {
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(d.w.Command8, Qt::LeftButton);
            return prompts.texts();
        };
        QCOMPARE(press(), QStringList{QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！")
                                      + ledger::storedAmountDiffersText(QStringLiteral("1000.00"), QStringLiteral("1100.00"))});
        QCOMPARE(d.w.Label13[1]->text(), QStringLiteral("1100.00"));
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00"}));
        // Judged on what is shown now: the plain words, then fixed and saved.
        QCOMPARE(press(), QStringList{QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！")});
        d.click(2);
        testing_support::retype(d.w.Text1, QStringLiteral("700"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(press(), (QStringList{QStringLiteral("您确定要保存本次合同的付款计划表吗？"), QStringLiteral("付款计划保存成功！")}));
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 700.00 700.00"}));
    }

    // 计划删除 and 清空计划 of a line that money was recorded against (a voided payment: the plan
    // may still change) are refused before their question, read from the stored rows.
    void aPaidLineIsRefusedBeforeTheQuestion()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        const qint64 paid = planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d(QStringLiteral("1000.00"), false, QStringLiteral("修改"), true);
        // Recorded on another workstation after the dialog opened.
        const QString failed = TestDb::runElsewhere(
            db.file(), QStringLiteral("INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额, 作废) VALUES (%1, 400, 1)").arg(paid));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString refused = QStringLiteral("【2009-02-01】的付款计划已有付款记录，不能删除！");
        for (QPushButton *button : {d.w.Command3, d.w.Command9}) {
            d.click(1);
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{refused});
            QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-06-01 600.00 600.00"}));
            QCOMPARE(d.g().Rows(), 4);
        }
        // The other line goes after the question.
        d.click(2);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("您确定要删除【2009-06-01】的付款计划吗？"),
                                               QStringLiteral("合同【2009-06-01】日期付款计划已删除！")}));
        QCOMPARE(stored(), QStringList{"2009-02-01 400.00 400.00"});
    }

    // Two workstations on one plan: B changes line 2's date and 付款条件 and saves while A has the
    // dialog open. A line A did not change is not written: A's save of line 1 keeps B's line 2 (the
    // grid then shows it). Every press of A that would write line 2 (retyped, deleted, cleared,
    // replaced by a generated plan) is refused naming it, and nothing is written; the dialog reads
    // the plan again and puts back what A typed: the grid shows B's change in the cells A did not
    // type, and a second press does what A asked without writing over them.
    void aLineChangedElsewhereIsNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("shown");   // after the refusal: each line's date and 付款条件
        QTest::addColumn<QString>("saved");   // after a second press: 付款日期/付款条件 stored
        const QString line2 = QStringLiteral("付款计划【2009-06-01】");
        const QString b = QStringLiteral("2009-07-01/下半年服务费 (B: after acceptance)");
        QTest::newRow("line 1 retyped, 计划保存") << "line 1" << "" << "" << "";
        QTest::newRow("line 2 retyped, 计划保存")
            << "line 2" << ledger::rowChangedElsewhereText(QStringLiteral("第2行付款计划"))
            << "2009-02-01/上半年服务费 2009-07-01/下半年服务费（A）" << "2009-02-01/上半年服务费 2009-07-01/下半年服务费（A）";
        QTest::newRow("计划删除 of line 2") << "delete" << ledger::rowChangedBeforeRemovalText(line2, QStringLiteral("删除"))
                                            << "2009-02-01/上半年服务费 " + b << "2009-02-01/上半年服务费";
        QTest::newRow("清空计划") << "clear" << ledger::rowChangedBeforeRemovalText(line2, QStringLiteral("清空"))
                                  << "2009-02-01/上半年服务费 " + b << "";
        // Line 1, deleted here and unchanged, stays out; B's line 2 is shown again over the new plan.
        QTest::newRow("a generated plan, 计划保存")
            << "generated" << ledger::rowChangedElsewhereText(line2) << b + " 2009-03-01/ 2009-09-01/" << "";
    }
    void aLineChangedElsewhereIsNeverWrittenOver()
    {
        QFETCH(QString, press);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "上半年服务费");
        planRow("2009-06-01", 600, "下半年服务费");
        const QString bLine2 = QStringLiteral("下半年服务费 (B: after acceptance)");
        const auto retypeCondition = [](Dialog &d, int row, const QString &text, const QDate &date = {}) {
            d.click(row);
            if (date.isValid())
                d.w.DTPicker1->setDate(date);
            QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
            QTest::keyClick(d.w.Text3, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(d.w.Text3, text);
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        };
        Dialog a;
        {
            Dialog b;
            b.w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&b.w));
            retypeCondition(b, 2, bLine2, QDate(2009, 7, 1));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(b.w.Command8, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        }
        const auto lines = [] {
            return TestDb::rows(QStringLiteral("SELECT substr(付款日期, 1, 10), 付款条件 FROM 合同付款计划表 ORDER BY 付款日期"));
        };
        const QString bStored = lines();
        QCOMPARE(bStored, QStringLiteral("2009-02-01/上半年服务费 2009-07-01/") + bLine2);

        a.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a.w));
        QPushButton *button = a.w.Command8;
        if (press == QStringLiteral("line 1")) {
            retypeCondition(a, 1, QStringLiteral("上半年服务费（已验收）"));
        } else if (press == QStringLiteral("line 2")) {
            retypeCondition(a, 2, QStringLiteral("下半年服务费（A）"));
        } else if (press == QStringLiteral("delete")) {
            a.click(2);
            button = a.w.Command3;
        } else if (press == QStringLiteral("clear")) {
            // Typed into the editor, not yet put into the grid: kept over the line read again.
            a.click(2);
            QTest::mouseClick(a.w.Text3->viewport(), Qt::LeftButton);
            QTest::keyClick(a.w.Text3, Qt::Key_End, Qt::ControlModifier);
            testing_support::typeInto(a.w.Text3, QStringLiteral("（待定）"));
            button = a.w.Command9;
        } else {
            prompts.script({platform::PromptAnswer::No}); // not a long-term contract
            a.generateByRatio(QStringLiteral("50[20090301]/50[20090901]"));
            QVERIFY(a.w.Picture1->isHidden());
        }
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
            QCOMPARE(lines(), QStringLiteral("2009-02-01/上半年服务费（已验收） 2009-07-01/") + bLine2);
            QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-07-01 600.00 600.00"}));
            QCOMPARE(a.g().TextMatrix(2, 5), bLine2); // the stored plan, read again
            return;
        }
        QCOMPARE(prompts.texts().last(), refusal);
        QCOMPARE(lines(), bStored);
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 400.00", "2009-07-01 600.00 600.00"}));
        QStringList inGrid;
        for (int r = 1; r < a.g().Rows() - 1; ++r)
            inGrid << a.g().TextMatrix(r, 2) + QLatin1Char('/') + a.g().TextMatrix(r, 5);
        QCOMPARE(inGrid.join(QLatin1Char(' ')), shown);
        QCOMPARE(a.editable(), QStringLiteral("xxxxxx"));
        if (press == QStringLiteral("clear")) {
            QCOMPARE(a.w.DTPicker1->date(), QDate(2009, 7, 1));
            QCOMPARE(a.w.Text3->toPlainText(), QStringLiteral("下半年服务费（待定）"));
        }
        if (press == QStringLiteral("generated"))
            return;

        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(!prompts.texts().contains(refusal), qPrintable(prompts.texts().join('|')));
        QCOMPARE(lines(), saved);
    }

    // A condition as another program stored it stays byte for byte through 计划确定 and 计划保存 that
    // did not change it (nor is such a line taken for one changed here, which a change made
    // elsewhere would refuse); a line typed after it, Enter making its line break, is stored with
    // CR LF.
    void aConditionKeepsItsLineBreaksUntilChanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF") << QStringLiteral("合同签订后\r\n支付首付款");
        QTest::newRow("line feeds alone") << QStringLiteral("合同签订后\n支付首付款");
    }
    void aConditionKeepsItsLineBreaksUntilChanged()
    {
        QFETCH(QString, stored);
        TestDb db;
        platform::PromptRecorder prompts;
        const qint64 first = planRow("2009-02-01", 400, stored);
        planRow("2009-06-01", 600, QStringLiteral("尾款"));
        Dialog d;
        QVERIFY(d.active());
        db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 付款日期 = '2009-03-01' WHERE ID = ?"), {first}); // elsewhere
        const auto condition = [first] {
            return TestDb::value(QStringLiteral("SELECT 付款条件 FROM 合同付款计划表 WHERE ID = ?"), {first}).toString();
        };
        d.click(1);
        QCOMPARE(d.w.Text3->document()->blockCount(), 2);
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(condition(), stored);

        d.click(1);
        testing_support::typeLineAtEnd(d.w.Text3, QStringLiteral("验收后"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(condition(), QStringLiteral("合同签订后\r\n支付首付款\r\n验收后"));
    }

    // A quote in the contract number is only a character of it.
    void quoteInContractNumber()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        TestDb::insert(QStringLiteral("合同收款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("GG'01")},
                                                         {QStringLiteral("收款日期"), QStringLiteral("2009-02-01")},
                                                         {QStringLiteral("收款金额"), 50}});
        storeContract(QStringLiteral("GG'01"), QStringLiteral("50.00"), false, true);
        frm合同收付款计划设置 w;
        shell::PlanDialogRequest r;
        r.contractNumber = QStringLiteral("GG'01");
        r.contractId = TestDb::contractId(r.contractNumber);
        r.contractName = QStringLiteral("广告");
        r.amount = QStringLiteral("50.00");
        r.table = shell::PlanDialogTable::Receipt;
        r.caption = QStringLiteral("合同收款计划设置");
        r.planKind = QStringLiteral("收款");
        r.mode = QStringLiteral("修改");
        w.apply(r);
        w.Form_Activate();
        w.show();
        QCOMPARE(w.MSFlexGrid1->Rows(), 3);
        QCOMPARE(w.MSFlexGrid1->TextMatrix(1, 4), QString()); // an empty 余额 stays empty
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("收款计划保存成功！"));
        QTest::mouseClick(w.Command9, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), 0);
        QVERIFY(prompts.texts().last().contains(QStringLiteral("【GG'01 广告】")));
    }

    // The stored category of the contract's type picks the plan, whatever the opener and its caption
    // say: a receivable contract opened as a payment plan shows, saves and clears its receipt plan.
    void theStoredCategoryPicksThePlan()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 1000, "一次收清", QStringLiteral("合同收款计划表"));
        storeContract(kContract, QStringLiteral("1000.00"), false, true);
        frm合同收付款计划设置 w;
        shell::PlanDialogRequest r;
        r.contractNumber = kContract;
        r.contractId = TestDb::contractId(kContract);
        r.amount = QStringLiteral("1000.00");
        r.table = shell::PlanDialogTable::Payment;
        r.caption = QStringLiteral("合同付款计划设置");
        r.planKind = QStringLiteral("付款");
        r.mode = QStringLiteral("修改");
        w.apply(r);
        w.Form_Activate();
        w.show();
        QCOMPARE(w.PlanTableName, QStringLiteral("合同收款计划表"));
        QCOMPARE(w.windowTitle(), QStringLiteral("合同收款计划设置"));
        QCOMPARE(w.MSFlexGrid1->Rows(), 3);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("收款计划保存成功！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), 1);
    }

    // The contract moved on after the dialog opened (submitted, or in signing): 计划保存, 清空计划
    // and 计划删除 are refused in words that name why and nothing is written; the dialog then stands
    // as it opens on such a contract, its editing buttons off but 关闭, and Escape over the lines
    // typed, which no press can store now, closes it without a word.
    void aContractThatMovedOnKeepsItsPlan_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("refusal");
        for (const char *state : {"审批中", "签约中"})
            for (const char *press : {"计划保存", "清空计划", "计划删除"})
                QTest::addRow("%s, %s", state, press)
                    << QString::fromUtf8(state) << QString::fromUtf8(press)
                    << QStringLiteral("合同【WX-2009-01】已被提交（当前状态【%1】），不能修改计划！").arg(QString::fromUtf8(state));
    }
    void aContractThatMovedOnKeepsItsPlan()
    {
        QFETCH(QString, state);
        QFETCH(QString, press);
        QFETCH(QString, refusal);
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.w.show();
        QVERIFY(d.active());
        QList<QPushButton *> editing{d.w.Command1, d.w.Command2, d.w.Command3, d.w.Command5, d.w.Command8, d.w.Command9};
        for (QPushButton *b : editing)
            QVERIFY(b->isEnabled());
        // A condition typed and put into line 1 by 计划确定: a line typed, not saved.
        d.click(1);
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        QTest::keyClick(d.w.Text3, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(d.w.Text3, QStringLiteral("首付款"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        QCOMPARE(d.g().TextMatrix(1, 5), QStringLiteral("首付款"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ?, 提交日期 = '2009-01-05 10:00:00'"), {state});
        const QStringList before = stored();
        QPushButton *button = press == QStringLiteral("计划保存") ? d.w.Command8 : press == QStringLiteral("清空计划") ? d.w.Command9 : d.w.Command3;
        d.click(1);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{refusal});
        QCOMPARE(stored(), before);
        for (QPushButton *b : editing)
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(d.w.Command4->isEnabled());
        prompts.clear();
        QTest::keyClick(&d.w, Qt::Key_Escape);
        QVERIFY(prompts.texts().isEmpty());
        QVERIFY(!d.w.isVisible());
        QCOMPARE(stored(), before);
    }

    // A contract suspended or ended after a payment: its unpaid instalments are re-dated and
    // removed as in any state outside approval, signing and force, while the paid one stays: its
    // 计划删除 and 清空计划 are refused naming it, and nothing of it is deleted.
    void aSuspendedOrEndedContractChangesItsUnpaidLines_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("已中止") << "已中止";
        QTest::newRow("中止") << "中止";
        QTest::newRow("履行完成") << "履行完成";
    }
    void aSuspendedOrEndedContractChangesItsUnpaidLines()
    {
        QFETCH(QString, state);
        TestDb db;
        platform::PromptRecorder prompts;
        const qint64 paid = planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 300, "二期");
        planRow("2009-09-01", 300, "尾款");
        storeContract(kContract, QStringLiteral("1000.00"), false);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ?, 提交日期 = '2009-01-05 10:00:00',"
                                   " 流转结束日期 = '2009-01-06 10:00:00', 流转通过 = 1, 合同签订日期 = '2009-01-08',"
                                   " 合同生效日期 = '2009-01-08'"),
                    {state});
        payment(paid, 100);
        db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 300 WHERE ID = ?"), {paid}); // as the payment stores it
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QCOMPARE(d.editable(), QStringLiteral("xxxxxx"));

        // The second instalment re-dated in the editor and saved.
        d.click(2);
        d.w.DTPicker1->setFocus();
        QTest::keyClicks(d.w.DTPicker1, QStringLiteral("2009-07-15"));
        QTest::keyClick(d.w.DTPicker1, Qt::Key_Tab);
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 300.00", "2009-07-15 300.00 300.00", "2009-09-01 300.00 300.00"}));

        // The last instalment removed at once.
        d.click(3);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同【2009-09-01】日期付款计划已删除！"));
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 300.00", "2009-07-15 300.00 300.00"}));

        // The paid one stays, by either button.
        const QString kept = QStringLiteral("【2009-02-01】的付款计划已有付款记录，不能删除！");
        d.click(1);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), kept);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command9, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), kept);
        QCOMPARE(stored(), (QStringList{"2009-02-01 400.00 300.00", "2009-07-15 300.00 300.00"}));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息")).toString(), state);
    }

    // An approved closed contract an older program left in 签约中 with a plan short of its amount
    // (600 at 1000, or none) opens editable, as in 审批通过: a line typed in that leaves the plan
    // short is refused at 计划保存 in the dialog's words, nothing written; the line retyped to
    // what is missing is saved, and the plan, now adding up, is frozen: the editing buttons go
    // (only 关闭 stays). One whose plan adds up opens frozen.
    void aPlanInSigningIsMendedUntilItAddsUp_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("missing"); // what the plan lacks of 1000; empty: it adds up
        QTest::newRow("a plan of 600") << QStringList{"600"} << "400";
        QTest::newRow("no plan") << QStringList{} << "1000";
        QTest::newRow("a plan adding up") << QStringList{"400", "600"} << "";
    }
    void aPlanInSigningIsMendedUntilItAddsUp()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, missing);
        TestDb db;
        platform::PromptRecorder prompts;
        for (const QString &amount : lines)
            planRow("2009-02-01", amount.toDouble(), "首付");
        storeApprovedInSigning();
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        const auto editable = [&] { return d.editable(); };
        if (missing.isEmpty()) {
            QCOMPARE(editable(), QStringLiteral("......"));
            QVERIFY(d.w.Command4->isEnabled());
            return;
        }
        QCOMPARE(editable(), QStringLiteral("xxxxxx"));
        const QStringList before = stored();
        // A new line of 300, typed in: the plan stays short.
        d.addLine(QStringLiteral("300"), QStringLiteral("尾款"));
        const int added = d.g().Rows() - 2;
        QCOMPARE(d.g().TextMatrix(added, 3), QStringLiteral("300.00"));
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！"));
        QCOMPARE(stored(), before);
        QCOMPARE(editable(), QStringLiteral("xxxxxx"));
        // Retyped to what is missing: saved, and frozen from then on.
        d.click(added);
        testing_support::retype(d.w.Text1, missing);
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(付款金额) FROM 合同付款计划表")).toDouble(), 1000.0);
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), lines.size() + 1);
        QCOMPARE(editable(), QStringLiteral("......"));
        QVERIFY(d.w.Command4->isEnabled());
    }

    // The same plan mended in another window meanwhile, so that it adds up: 计划保存 (of a line
    // typed in), 计划删除 and 清空计划 are refused in words that say the plan was changed elsewhere
    // and adds up now, nothing is written, and the dialog turns frozen at once, as it opens on a
    // plan that adds up (only 关闭 stays), showing the plan as stored.
    void aPlanMendedElsewhereFreezesTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("计划保存") << "计划保存";
        QTest::newRow("计划删除") << "计划删除";
        QTest::newRow("清空计划") << "清空计划";
    }
    void aPlanMendedElsewhereFreezesTheDialog()
    {
        QFETCH(QString, button);
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 600, "首付");
        storeApprovedInSigning();
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QCOMPARE(d.editable(), QStringLiteral("xxxxxx"));
        {
            Dialog other;
            other.w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other.w));
            other.addLine(QStringLiteral("400"), QStringLiteral("尾款"));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(other.w.Command8, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("付款计划保存成功！"));
        }
        const QStringList before = stored();
        QCOMPARE(before.size(), 2);

        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        QPushButton *press = d.w.Command8;
        if (button == QStringLiteral("计划保存")) {
            d.addLine(QStringLiteral("300"), QStringLiteral("尾款"));
        } else if (button == QStringLiteral("计划删除")) {
            d.click(1);
            press = d.w.Command3;
        } else {
            press = d.w.Command9;
        }
        QVERIFY(d.rows().last() != QStringLiteral("1000.00"));
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QStringList shownAtTheRefusal; // the refusal stands over the plan as stored
        prompts.onAsk = [&] { shownAtTheRefusal = d.rows(); };
        QTest::mouseClick(press, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts().size(), 1); // the refusal, known before the question
        QCOMPARE(prompts.texts().last(),
                 QStringLiteral("合同【WX-2009-01】的付款计划已在别处修改，合计已等于合同金额【1000.00】，计划不能再修改！"));
        QCOMPARE(stored(), before);
        QStringList shown;
        for (const QString &line : before)
            shown << line.trimmed();
        shown << QStringLiteral("1000.00");
        QCOMPARE(d.rows(), shown);
        QCOMPARE(shownAtTheRefusal, shown);
        QCOMPARE(d.editable(), QStringLiteral("......"));
        QVERIFY(d.w.Command4->isEnabled());
    }

    // The contract the dialog opened on is deleted on another workstation, or deleted and its
    // number given to another contract, before the first press of 计划保存 (of the lines it loaded,
    // one retyped, or of new lines only, typed into a plan it opened empty), 清空计划 or 计划删除:
    // the dialog says the contract it showed is no longer stored, loads no other contract's plan,
    // keeps the grid as typed and edits nothing more, so that no press writes it into the other
    // contract, nor clears or cuts the other contract's plan. A row of its own plan deleted
    // elsewhere is named, the grid kept as typed, and the dialog stays open for editing.
    void theContractShownGoneKeepsTheGrid_data()
    {
        QTest::addColumn<QString>("press"); // 计划保存, 新增后计划保存 (new lines only), 清空计划, 计划删除
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<bool>("typing"); // a line typed or retyped before the press
        const QString deleted =
            QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = 'WX-2009-01';DELETE FROM 合同信息 WHERE 合同编号 = 'WX-2009-01'");
        const QString taken = deleted
                              + QStringLiteral(";INSERT INTO 合同信息 (合同编号, 合同名称, 合同金额, 开口合同, 合同类型, 合同状态)"
                                               " VALUES ('WX-2009-01', '别人的合同', 300, 1, 'FK', '未提交')"
                                               ";INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件)"
                                               " VALUES ('WX-2009-01', '2009-08-01', 300, 300, '别人的计划')");
        QTest::newRow("a row of its plan deleted") << "计划保存" << "DELETE FROM 合同付款计划表 WHERE 付款条件 = '首付'" << false << true;
        QTest::newRow("the contract deleted") << "计划保存" << deleted << true << true;
        QTest::newRow("its number taken by another") << "计划保存" << taken << true << true;
        QTest::newRow("new lines only, its number taken by another") << "新增后计划保存" << taken << true << true;
        QTest::newRow("清空计划, its number taken by another") << "清空计划" << taken << true << true;
        QTest::newRow("计划删除, its number taken by another") << "计划删除" << taken << true << true;
        QTest::newRow("计划删除, nothing typed, the contract deleted") << "计划删除" << deleted << true << false;
    }
    void theContractShownGoneKeepsTheGrid()
    {
        QFETCH(QString, press);
        QFETCH(QString, elsewhere);
        QFETCH(bool, gone);
        QFETCH(bool, typing);
        TestDb db;
        platform::PromptRecorder prompts;
        const bool newLinesOnly = press == QStringLiteral("新增后计划保存");
        if (!newLinesOnly) {
            planRow("2009-02-01", 400, "首付");
            planRow("2009-06-01", 600, "尾款");
        }
        Dialog d;
        d.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.w));
        const auto typeCondition = [&](const QString &text) {
            QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
            QTest::keyClick(d.w.Text3, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(d.w.Text3, text);
        };
        if (newLinesOnly) {
            // Opened on no plan, in add mode: two lines typed in.
            QCOMPARE(d.w.Command2->text(), QStringLiteral("取消新增"));
            testing_support::retype(d.w.Text1, QStringLiteral("400"));
            typeCondition(QStringLiteral("首付"));
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
            testing_support::retype(d.w.Text1, QStringLiteral("600"));
            typeCondition(QStringLiteral("验收后付清"));
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
            QCOMPARE(d.g().Rows(), 4);
        } else if (typing) {
            // 付款条件 of the second line retyped.
            d.click(2);
            typeCondition(QStringLiteral("验收后付清"));
            QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        }
        const QStringList typed = d.rows();
        const QString condition = typing ? QStringLiteral("验收后付清") : QStringLiteral("尾款");
        QCOMPARE(d.g().TextMatrix(2, 5), condition);

        const QString failed = TestDb::runElsewhere(db.file(), elsewhere);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QStringList before = stored();
        const QString otherRow = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        QPushButton *button = d.w.Command8;
        if (press == QStringLiteral("清空计划")) {
            button = d.w.Command9;
        } else if (press == QStringLiteral("计划删除")) {
            d.click(1);
            button = d.w.Command3;
        }
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(stored(), before);
        if (!gone) {
            // The line deleted elsewhere, not typed into here, leaves the grid; the line typed stays.
            QCOMPARE(prompts.texts().last(), ledger::rowGoneElsewhereText(QStringLiteral("付款计划【2009-02-01】"))
                                                 + QStringLiteral("\n已重新读取，付款计划【2009-02-01】已从计划表中移去，您输入的内容已保留，请核对后再保存。"));
            QCOMPARE(d.rows(), typed.mid(1, 1) + QStringList{QStringLiteral("600.00")});
            QCOMPARE(d.w.MSFlexGrid1->TextMatrix(1, 5), condition);
            QCOMPARE(d.editable(), QStringLiteral("xxxxxx"));
            return;
        }
        // What was typed is written nowhere; with nothing typed, the contract is only gone. Told
        // before the question: there is nothing its 是 could do.
        QCOMPARE(prompts.texts().size(), 1);
        QCOMPARE(prompts.texts().last(), typing ? ledger::shownContractGoneText(kContract) : ledger::shownContractGoneNotice(kContract));
        QCOMPARE(d.rows(), typed);
        QCOMPARE(d.g().TextMatrix(2, 5), condition);
        QCOMPARE(d.editable(), QStringLiteral("......"));
        QVERIFY(d.w.Command4->isEnabled());
        // Pressed again, 计划保存 and 清空计划 do nothing: the other contract keeps its plan and row.
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes, platform::PromptAnswer::Yes});
        QTest::mouseClick(d.w.Command8, Qt::LeftButton);
        QTest::mouseClick(d.w.Command9, Qt::LeftButton);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(stored(), before);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), otherRow);
    }

    // A contract whose state lets no plan change opens with the editing buttons disabled, as the
    // ledger would refuse them; a draft opens with them enabled.
    void theLifeTableDecidesTheButtons()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 1000, "一次付清");
        storeContract(kContract, QStringLiteral("1000.00"), false);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2009-01-05 10:00:00'"));
        frm合同收付款计划设置 w;
        shell::PlanDialogRequest r;
        r.contractNumber = kContract;
        r.contractId = TestDb::contractId(kContract);
        r.amount = QStringLiteral("1000.00");
        r.mode = QStringLiteral("修改");
        w.apply(r);
        w.Form_Activate();
        for (QPushButton *b : {w.Command1, w.Command2, w.Command3, w.Command5, w.Command8, w.Command9})
            QVERIFY(!b->isEnabled());
        QVERIFY(w.Command4->isEnabled());
        QCOMPARE(w.MSFlexGrid1->Rows(), 3);
        QVERIFY(prompts.texts().isEmpty());
    }

    // 查看 and a locking state leave only 关闭; a receipt plan is cleared by its own table.
    void readOnlyAndReceiptClear()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 1000, "一次收清", QStringLiteral("合同收款计划表"));
        Dialog view(QStringLiteral("1000.00"), true, QStringLiteral("查看"));
        for (QPushButton *b : {view.w.Command1, view.w.Command2, view.w.Command3, view.w.Command5, view.w.Command8, view.w.Command9})
            QVERIFY(!b->isEnabled());
        QVERIFY(view.w.Command4->isEnabled());
        QCOMPARE(view.w.PlanTableName, QStringLiteral("合同收款计划表"));

        Dialog d(QStringLiteral("1000.00"), true);
        QTest::mouseClick(d.w.Command9, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同【WX-2009-01 泵房维修】的收款计划表删除成功！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), 0);
        QCOMPARE(d.g().Rows(), 1);
        QCOMPARE(d.w.Command2->text(), QStringLiteral("新增计划"));
    }

    // A contract another program ended (中止) with its dates left '' and money paid on its first
    // line: its plan is open (unpaid lines re-dated and removed). 计划保存 and 计划删除 pressed while
    // another workstation holds the database are told in the busy words with nothing written, and
    // go through once it is free; the paid line stays.
    void anEndedContractsPlanHeldThenFree()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        payment(planRow("2009-02-01", 400, "首付"), 400);
        db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 0 WHERE 付款条件 = '首付'"));
        planRow("2009-06-01", 600, "尾款");
        storeContract(kContract, QStringLiteral("1000.00"), false);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '中止', 提交日期 = '', 流转结束日期 = ' ', 合同生效日期 = '',"
                                   " 合同中止日期 = '', 流转通过 = 1"));
        Dialog d;
        QVERIFY(prompts.texts().isEmpty());
        for (QPushButton *b : {d.w.Command2, d.w.Command3, d.w.Command8, d.w.Command9})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        d.click(2);
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        testing_support::typeInto(d.w.Text3, QStringLiteral("（改）"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        for (QPushButton *press : {d.w.Command8, d.w.Command3}) {
            const QStringList before = stored();
            {
                testing_support::HeldDatabase held(db.file());
                prompts.clear();
                prompts.script({platform::PromptAnswer::Yes});
                if (press == d.w.Command3)
                    d.click(2);
                QTest::mouseClick(press, Qt::LeftButton);
                QVERIFY2(prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()),
                         qPrintable(prompts.texts().join(QLatin1Char('|'))));
                QVERIFY(press->isEnabled());
            }
            QCOMPARE(stored(), before);
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            if (press == d.w.Command3)
                d.click(2);
            QTest::mouseClick(press, Qt::LeftButton);
            QVERIFY2(!prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        }
        QCOMPARE(stored(), QStringList{"2009-02-01 400.00 0.00"});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款记录")).toInt(), 1);
    }

    // Opened while another workstation holds the database: told once, and the dialog offers no
    // write against a plan it could not read. Saved, and the plan then not read again: told that
    // it was saved, the grid as it was, no second save of the same lines (reopened, it reads).
    void databaseNotAnswering()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 1000, "一次付清");
        storeContract(kContract, QStringLiteral("1000.00"), false);
        {
            shell::PlanDialogRequest r;
            r.contractNumber = kContract;
            r.contractId = TestDb::contractId(kContract);
            r.amount = QStringLiteral("1000.00");
            r.planKind = QStringLiteral("付款");
            r.mode = QStringLiteral("修改");
            frm合同收付款计划设置 w;
            testing_support::HeldDatabase held(db.file());
            w.apply(r);
            w.Form_Activate();
            w.show();
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY2(prompts.texts().constFirst().contains(testing_support::busyText()), qPrintable(prompts.texts().constFirst()));
            for (QPushButton *b : {w.Command1, w.Command2, w.Command3, w.Command5, w.Command8, w.Command9})
                QVERIFY(!b->isEnabled());
        }
        prompts.clear();
        Dialog d;
        QVERIFY(prompts.texts().isEmpty());
        d.click(1); // its condition changed and put into the grid
        QTest::mouseClick(d.w.Text3->viewport(), Qt::LeftButton);
        testing_support::typeInto(d.w.Text3, QStringLiteral("（改）"));
        QTest::mouseClick(d.w.Command1, Qt::LeftButton);
        const QStringList shown = d.rows();
        {
            testing_support::FailingAfterWrite failing;
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(d.w.Command8, Qt::LeftButton);
            QVERIFY(failing.failing());
            QVERIFY2(prompts.texts().last().startsWith(common::storedNotShownText(QStringLiteral("付款计划保存成功！"))),
                     qPrintable(prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(d.rows(), shown);
            QVERIFY(!d.w.Command8->isEnabled());
        }
        QCOMPARE(stored(), QStringList{"2009-02-01 1000.00 1000.00"});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款条件 FROM 合同付款计划表")).toString(), QStringLiteral("一次付清（改）"));
    }

    // A line deleted, or the plan cleared, and the database failing right after: told as stored,
    // in the words of a write the dialog could not read again, never in words saying nothing was
    // written; nothing more is written from the dialog.
    void deletedThenNotReadAgain_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("told");
        QTest::newRow("计划删除") << false << "合同【2009-06-01】日期付款计划已删除！";
        QTest::newRow("清空计划") << true << "合同【WX-2009-01 泵房维修】的付款计划表删除成功！";
    }
    void deletedThenNotReadAgain()
    {
        QFETCH(bool, clear);
        QFETCH(QString, told);
        TestDb db;
        platform::PromptRecorder prompts;
        planRow("2009-02-01", 400, "首付");
        planRow("2009-06-01", 600, "尾款");
        Dialog d;
        d.click(2);
        {
            testing_support::FailingAfterWrite failing;
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(clear ? d.w.Command9 : d.w.Command3, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = prompts.texts();
            QVERIFY2(texts.size() == 2 && texts.last().startsWith(common::storedNotShownText(told)), qPrintable(texts.join(QLatin1Char('|'))));
            for (QPushButton *b : {d.w.Command1, d.w.Command2, d.w.Command3, d.w.Command5, d.w.Command8, d.w.Command9})
                QVERIFY(!b->isEnabled());
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同付款计划表")), clear ? 0 : 1);
    }
};

REGISTER_TEST(PlanDialogTest);
#include "tst_plandialog.moc"
