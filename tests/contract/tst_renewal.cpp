// Renewal and supplementary contracts made from a contract in performance, through the window.
#include "ledger/signedinpost.h"
#include "contract/contract_actions.h"
#include "ledger/contractlife.h"
#include "contractfixture.h"
#include "common/errors.h"
#include "db/query.h"
#include "shell/signin.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// How a refusal of a second renewal names the renewal that counts: its number and stored state.
QString named(const QString &renewal)
{
    return QStringLiteral("\r\n\r\n续签合同【%1】当前状态为【%2】")
        .arg(renewal, TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {renewal}).toString());
}

const QString kContinue = QStringLiteral("请继续补充收付款计划等续签合同的相关信息，并按[确定]保存补充的信息");

// A contract in performance with its bank data and two parties.
int running(ContractFixture &f, const QString &number)
{
    const int id = f.contract(number, {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                       {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")},
                                       {QStringLiteral("合同终止日期"), QStringLiteral("2099-12-31")},
                                       {QStringLiteral("对方开户行"), QStringLiteral("旧开户行")},
                                       {QStringLiteral("对方帐号"), QStringLiteral("旧帐号")},
                                       {QStringLiteral("对方税号"), QStringLiteral("旧税号")},
                                       {QStringLiteral("流水号"), 7}});
    ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("青禾园林工程有限公司"), QStringLiteral("S001"));
    ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("手工单位"));
    return id;
}

// The record form on the running contract, active, its 续签/补充 panel opened by 补充.
Frm合同信息 *supplementPanel(ContractFixture &f, const QString &number)
{
    running(f, number);
    Frm合同信息 *form = f.open(QStringLiteral("修改"), number);
    if (!QTest::qWaitForWindowActive(form->window()))
        return nullptr;
    QTest::mouseClick(form->Command31, Qt::LeftButton);
    return form;
}

} // namespace

class RenewalTest : public QObject {
    Q_OBJECT

private slots:
    void monthEnd_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("days");
        QTest::newRow("January") << QStringLiteral("2025-01-15") << QStringLiteral("31");
        QTest::newRow("April") << QStringLiteral("2025-04-01") << QStringLiteral("30");
        QTest::newRow("leap February") << QStringLiteral("2024-02-10") << QStringLiteral("29");
        QTest::newRow("February 2100") << QStringLiteral("2100-02-01") << QStringLiteral("28");
        QTest::newRow("February 2000") << QStringLiteral("2000-02-01") << QStringLiteral("29");
        QTest::newRow("not a date") << QStringLiteral("abc") << QString();
    }
    void monthEnd()
    {
        QFETCH(QString, date);
        QFETCH(QString, days);
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QCOMPARE(form->月底日期(date), days);
    }

    void proposedTerm_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<QString>("newEnd");
        QTest::newRow("a year to the month end") << QStringLiteral("2025-01-01") << QStringLiteral("2025-12-31")
                                                 << QStringLiteral("2026-01-01") << QStringLiteral("2026-12-31");
        QTest::newRow("to February's end") << QStringLiteral("2023-03-01") << QStringLiteral("2024-02-29")
                                           << QStringLiteral("2024-03-01") << QStringLiteral("2025-02-28");
        QTest::newRow("mid-month") << QStringLiteral("2025-01-15") << QStringLiteral("2025-07-14")
                                   << QStringLiteral("2025-07-15") << QStringLiteral("2026-01-14");
        QTest::newRow("a day missing in the target month")
            << QStringLiteral("2024-08-30") << QStringLiteral("2024-11-29") << QStringLiteral("2024-11-30")
            << QStringLiteral("2025-02-29");
    }
    void proposedTerm()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, newStart);
        QFETCH(QString, newEnd);
        const contract::ProposedTerm t = contract::proposedRenewalTerm(QDate::fromString(start, Qt::ISODate),
                                                                       QDate::fromString(end, Qt::ISODate));
        QCOMPARE(t.start, newStart);
        QCOMPARE(t.end, newEnd);
    }

    void aRenewalIsMadeOnceThroughTheWindow()
    {
        ContractFixture f;
        running(f, QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QVERIFY(form->Command20->isEnabled());
        // A supplier clicked in the picker does not change the renewal's bank data.
        form->ChosenSupplier = {QStringLiteral("S002"), QStringLiteral("别的银行"), QStringLiteral("别的帐号"), QStringLiteral("别的税号")};
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        QCOMPARE(form->Label1[24]->text(), QStringLiteral("续签合同处理"));
        QCOMPARE(form->Text5[2]->text(), QStringLiteral("2100-01-01"));
        QCOMPARE(form->Text5[3]->text(), QStringLiteral("2174-12-31"));
        form->Text5[3]->setText(QStringLiteral("2100-12-31"));
        QVERIFY(form->Check3->isChecked());
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        const QString renewal = QStringLiteral("WX-00000008");
        QCOMPARE(form->Text1.text(1), renewal);
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        QVERIFY(!form->Picture6->isVisible());
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), QStringLiteral("WX-00000007")).toString(), renewal);
        QCOMPARE(column(QStringLiteral("合同状态"), renewal).toString(), QStringLiteral("未提交"));
        QCOMPARE(column(QStringLiteral("合同类型"), renewal).toString(), QStringLiteral("FK01"));
        QCOMPARE(column(QStringLiteral("对方开户行"), renewal).toString(), QStringLiteral("旧开户行"));
        QCOMPARE(column(QStringLiteral("对方帐号"), renewal).toString(), QStringLiteral("旧帐号"));
        QCOMPARE(column(QStringLiteral("对方税号"), renewal).toString(), QStringLiteral("旧税号"));
        QCOMPARE(column(QStringLiteral("流水号"), renewal).toInt(), 8);
        QCOMPARE(form->Label2->text(), QStringLiteral("未提交"));
        // The renewal has its type's stamp-duty rate, and its save works the duty out.
        QCOMPARE(column(QStringLiteral("印花税率"), renewal).toDouble(), 0.03);
        form->Text1.setText(20, QStringLiteral("1000"));
        form->Text1.setText(4, QStringLiteral("1000"));
        form->Text1.setText(15, QStringLiteral("6"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        for (const QString &t : f.prompts.texts())
            QVERIFY2(!t.contains(QStringLiteral("印花税率没有设置")), qPrintable(t));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(column(QStringLiteral("印花税额"), renewal).toDouble(), 0.3); // 1000 × 0.03%

        // Back on the old contract: the window refuses, and so does the database write itself.
        form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        f.prompts.clear();
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("已经有续签合同，不能生成多份续签合同%1").arg(named(renewal))});
        contract::FollowUpRequest r(QStringLiteral("WX-00000007"), TestDb::contractId(QStringLiteral("WX-00000007")));
        r.number = QStringLiteral("手工-2");
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        r.name = QStringLiteral("第二份续签");
        const ledger::Result<ledger::FollowUpResult> second = contract::addFollowUpContract(r);
        QCOMPARE(second.message(), QStringLiteral("已经有续签合同，不能生成多份续签合同%1").arg(named(renewal)));
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = '手工-2'")).isValid());
    }

    // A renewal deleted through its form: the contract it renewed names it no more, and once another
    // contract is given the freed number (here another contract's renewal), that one is not counted
    // as its renewal: 续签 on it makes a renewal again.
    void aDeletedRenewalNoLongerBlocksItsContract()
    {
        ContractFixture f;
        const QString old = QStringLiteral("WX-00000007");
        const QString other = QStringLiteral("WX-00000006");
        running(f, old);
        running(f, other);
        const QString freed = QStringLiteral("WX-00000008");
        const auto renew = [&](const QString &number) {
            Frm合同信息 *form = f.open(QStringLiteral("修改"), number);
            f.prompts.clear();
            QTest::mouseClick(form->Command20, Qt::LeftButton);
            if (form->Picture6->isVisible())
                QTest::mouseClick(form->Command28, Qt::LeftButton);
            return form;
        };
        Frm合同信息 *form = renew(old);
        QCOMPARE(form->Text1.text(1), freed);
        QVERIFY(form->Command3->isEnabled());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("删除操作完成！"));
        QVERIFY(column(QStringLiteral("对应续约合同编号"), old).isNull());

        form = renew(other);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        QCOMPARE(form->Text1.text(1), freed);
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), other).toString(), freed);

        form = renew(old);
        QCOMPARE(f.prompts.texts(), QStringList{kContinue});
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-00000009"));
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), old).toString(), QStringLiteral("WX-00000009"));
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), other).toString(), freed);
    }

    // A renewal that can never take effect frees its contract for the record form's 续签 too: voided
    // (its own 作废) or refused by its approval, the panel opens and 确定 makes the next renewal, which
    // the old row names; one still in approval is refused as a second renewal.
    void aVoidedOrRefusedRenewalFreesItsContract_data()
    {
        QTest::addColumn<QString>("fate");
        QTest::addColumn<bool>("free");
        QTest::addColumn<bool>("seenInForce"); // this program's record that it was in force
        QTest::newRow("voided") << QStringLiteral("合同状态 = '已作废', 作废日期 = '2025-02-01'") << true << false;
        QTest::newRow("refused") << QStringLiteral("合同状态 = '审批未通过', 提交日期 = '2025-02-01 09:00:00',"
                                                   " 流转结束日期 = '2025-02-03 09:00:00', 流转通过 = 0")
                                 << true << false;
        QTest::newRow("in approval") << QStringLiteral("合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'") << false << false;
        // Ended while its approval ran: the end stands against an approval arriving later.
        QTest::newRow("ended in approval") << QStringLiteral("合同状态 = '中止', 提交日期 = '2025-02-01 09:00:00',"
                                                             " 合同中止日期 = '2025-02-10'")
                                           << true << false;
        QTest::newRow("approved, ended unsigned") << QStringLiteral("合同状态 = '履行完成', 提交日期 = '2025-02-01 09:00:00',"
                                                                    " 流转结束日期 = '2025-02-03 09:00:00', 流转通过 = 1")
                                                  << true << false;
        // In force it counts, whatever an approval copied later writes into its columns.
        QTest::newRow("in force, settled as not passed") << QStringLiteral("合同状态 = '履行中', 提交日期 = '2025-02-01 09:00:00',"
                                                                           " 流转结束日期 = '2025-02-03 09:00:00', 流转通过 = 0,"
                                                                           " 合同签订日期 = '2025-02-05', 合同生效日期 = '2025-02-05'")
                                                         << false << false;
        // Ended with signing and effective dates: in force once only where this program saw it so
        // (taken into force, or ended in performance, here); the dates alone tell nothing (the
        // renewal made at termination is written with them), and it no longer keeps its contract.
        const QString endedDated = QStringLiteral("合同状态 = '中止', 合同签订日期 = '2025-02-05',"
                                                  " 合同生效日期 = '2025-02-05', 合同中止日期 = '2025-06-01'");
        QTest::newRow("ended after taking effect") << endedDated << false << true;
        QTest::newRow("ended with its dates, never seen in force") << endedDated << true << false;
    }
    void aVoidedOrRefusedRenewalFreesItsContract()
    {
        QFETCH(QString, fate);
        QFETCH(bool, free);
        QFETCH(bool, seenInForce);
        ContractFixture f;
        const QString old = QStringLiteral("WX-00000070");
        running(f, old);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), old);
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        const QString first = form->Text1.text(1);
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), old).toString(), first);
        db::execute(QStringLiteral("UPDATE 合同信息 SET %1 WHERE 合同编号 = ?").arg(fate), {first});
        if (seenInForce)
            TestDb::insert(QStringLiteral("合同生效记录"), {{QStringLiteral("合同ID"), TestDb::contractId(first)},
                                                         {QStringLiteral("记录方式"), QStringLiteral("合同终止")}});

        form = f.open(QStringLiteral("修改"), old);
        QVERIFY(form->Command20->isEnabled());
        f.prompts.clear();
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        if (!free) {
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("已经有续签合同，不能生成多份续签合同%1").arg(named(first))});
            QVERIFY(!form->Picture6->isVisible());
            return;
        }
        QVERIFY(f.prompts.texts().isEmpty());
        QVERIFY(form->Picture6->isVisible());
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{kContinue});
        const QString second = form->Text1.text(1);
        QVERIFY(second != first && second != old);
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), old).toString(), second);
        QCOMPARE(column(QStringLiteral("合同状态"), second).toString(), QStringLiteral("未提交"));
        // The second one counts: a third is refused, naming it.
        form = f.open(QStringLiteral("修改"), old);
        f.prompts.clear();
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("已经有续签合同，不能生成多份续签合同%1").arg(named(second))});
    }

    // A number that rows of a deleted contract still name (an older program's delete leaves a
    // renewal's link on the contract it renewed, and its plan) is never given to a renewal: the
    // panel's numbering steps over it, a typed one is refused and the panel stays; the termination
    // dialog's numbering steps over it too.
    void aRenewalIsNeverGivenANumberRowsStillName()
    {
        ContractFixture f;
        const QString old = QStringLiteral("WX-00000007");
        running(f, old);
        const QString left = QStringLiteral("WX-00000008");
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应续约合同编号 = ? WHERE 合同编号 = ?"), {left, old});
        TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), left}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), old);
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        form->Check3->setChecked(false);
        form->Text5[1]->setText(left);
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("【WX-00000008】编号仍被已删除合同的记录使用，请重新输入合同编号！")});
        QVERIFY(form->Picture6->isVisible());
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        form->Check3->setChecked(true);
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{kContinue});
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-00000009"));
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), old).toString(), QStringLiteral("WX-00000009"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同付款计划表")).toString(), left);

        // The termination dialog's renewal, numbered by the year.
        const QString running2 = QStringLiteral("C-2");
        running(f, running2);
        TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("2026-0000001")}});
        const ledger::Result<QString> renewal =
            ledger::renewAtTermination(running2, TestDb::contractId(running2), QDate(2026, 1, 1), QStringLiteral("1001"));
        QVERIFY2(renewal, qPrintable(renewal.message()));
        QCOMPARE(*renewal, QStringLiteral("2026-0000002"));
    }

    // A date box's calendar closes when Tab leaves the box it shows for: the renewal panel's dates
    // (whose calendar opens by Alt+Down) and the header's start date (opened by its button). Tab
    // through the panel opens no calendar.
    void calendarClosesWhenTabLeavesItsBox()
    {
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("C-1"));
        QVERIFY(form);
        form->Text5[1]->setFocus(Qt::TabFocusReason);
        for (int press = 0; press < 6; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!form->MonthView2->isVisible(), qPrintable(QApplication::focusWidget()->objectName()));
        }
        form->Text5[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Text5[2], Qt::Key_Down, Qt::AltModifier);
        QVERIFY(form->MonthView2->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != form->Text5[2]);
        QVERIFY(!form->MonthView2->isVisible());
        testing_support::clickButton(form->Image1);

        f.contract(QStringLiteral("C-2")); // waiting for its submission: the header dates take the calendar
        form = f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
        QLineEdit *start = form->Text1.edit(5);
        form->Text1.edit(6)->setFocus();
        QTest::keyClick(form->Text1.edit(6), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), start);
        QVERIFY(!form->Command13->isHidden());
        QTest::mouseClick(form->Command13, Qt::LeftButton);
        QVERIFY(form->MonthView1->isVisible());
        QTest::keyClick(start, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != start);
        QVERIFY(!form->MonthView1->isVisible());
        // A click elsewhere is no Tab: the calendar opened by the button stays until a day is picked.
        start->setFocus();
        QTest::mouseClick(form->Command13, Qt::LeftButton);
        QVERIFY(form->MonthView1->isVisible());
        form->Text1.edit(6)->setFocus(Qt::MouseFocusReason);
        QVERIFY(form->MonthView1->isVisible());
    }

    // The panel belongs to the contract it was opened for: showing another contract closes it, a
    // contract never approved offers neither 续签 nor 补充, and the renewal made afterwards is the
    // shown contract's own.
    void thePanelClosesWhenAnotherContractIsShown()
    {
        ContractFixture f;
        running(f, QStringLiteral("A-1"));
        f.contract(QStringLiteral("B-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("A-1"));
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        form = f.open(QStringLiteral("修改"), QStringLiteral("B-1"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("B-1"));
        QVERIFY(!form->Picture6->isVisible());
        QVERIFY(!form->Command20->isEnabled());
        QVERIFY(!form->Command31->isEnabled());

        form = f.open(QStringLiteral("修改"), QStringLiteral("A-1"));
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        form->Check3->setChecked(false);
        form->Text5[1]->setText(QStringLiteral("A-续"));
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), QStringLiteral("A-1")).toString(), QStringLiteral("A-续"));
        QVERIFY(column(QStringLiteral("对应续约合同编号"), QStringLiteral("B-1")).isNull());
    }

    // The renewal's number and row follow the old contract as the write reads it: its type and
    // department changed on another workstation after the panel opened give the number's 字 and the
    // row's department, not the type and department the form still shows.
    void numberFollowsTheStoredContract()
    {
        ContractFixture f;
        running(f, QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible() && form->Check3->isChecked());
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同类型 = 'SK01', 对应部门 = 'D10' WHERE 合同编号 = 'WX-00000007'"));
        QVERIFY(form->Text1.text(3).contains(QStringLiteral("工程维修合同")));
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        const QString renewal = QStringLiteral("GG-00000008");
        QCOMPARE(column(QStringLiteral("对应续约合同编号"), QStringLiteral("WX-00000007")).toString(), renewal);
        QCOMPARE(column(QStringLiteral("合同类型"), renewal).toString(), QStringLiteral("SK01"));
        QCOMPARE(column(QStringLiteral("对应部门"), renewal).toString(), QStringLiteral("D10"));
        QCOMPARE(form->Text1.text(1), renewal);
    }

    // 确定 of the renewal panel after another workstation renewed the contract (in the termination
    // dialog) since the panel opened: the window says so, keeps the panel, and nothing is written.
    void renewalRefusedWhenRenewedElsewhereMeanwhile()
    {
        ContractFixture f;
        running(f, QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        form->Text5[0]->setText(QStringLiteral("续签"));
        QVERIFY(ledger::renewAtTermination(QStringLiteral("C-1"), TestDb::contractId(QStringLiteral("C-1")), QDate(2026, 1, 1),
                                           QStringLiteral("1002")));
        const int before = TestDb::count(QStringLiteral("合同信息"));
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("已经有续签合同，不能生成多份续签合同%1").arg(named(QStringLiteral("2026-0000001")))});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), before);
        QVERIFY(form->Picture6->isVisible());
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1"));
    }

    // A post that may only view the contract's type gets no renewal nor supplement: the window shows
    // the refusal, keeps the panel with what was typed, and nothing is written.
    void aPostThatMayOnlyViewIsRefused()
    {
        ContractFixture f;
        running(f, QStringLiteral("A-1"));
        const QVariant handler = db::insertRow(QStringLiteral("合同事务处理人"),
                                               {QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("起草"), QStringLiteral("查看")},
                                               {QStringLiteral("D01"), QStringLiteral("P02"), 0, 1});
        TestDb::insert(QStringLiteral("合同事务处理人覆盖部门"), {{QStringLiteral("处理人ID"), handler}, {QStringLiteral("部门"), QStringLiteral("D03")}});
        TestDb::insert(QStringLiteral("合同事务处理人合同类型授权"),
                       {{QStringLiteral("处理人ID"), handler}, {QStringLiteral("合同类型"), QStringLiteral("FK01")}});
        shell::Session::signIn().setValues({QStringLiteral("1002"), QStringLiteral("李华"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P02"), QStringLiteral("合同查看员")});
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P02")});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("A-1"));
        // A supplement of 0 is refused before its question on the amount.
        for (const QString &amount : {QString(), QStringLiteral("100"), QStringLiteral("0")}) {
            const bool supplement = !amount.isEmpty();
            QTest::mouseClick(supplement ? form->Command31 : form->Command20, Qt::LeftButton);
            form->Text5[0]->setText(QStringLiteral("想要的新合同"));
            if (supplement) {
                form->Text5[4]->setText(amount);
                form->Text5[5]->setText(QStringLiteral("FK01 工程维修合同"));
            }
            f.prompts.clear();
            QTest::mouseClick(form->Command28, Qt::LeftButton);
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您所在的岗位没有起草该部门【工程维修合同】类合同的权限，不能%1！")
                                                        .arg(supplement ? QStringLiteral("补充") : QStringLiteral("续签"))});
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
            QVERIFY(column(QStringLiteral("对应续约合同编号"), QStringLiteral("A-1")).isNull());
            QCOMPARE(form->Text1.text(1), QStringLiteral("A-1"));
            QVERIFY(form->Picture6->isVisible());
            QCOMPARE(form->Text5[0]->text(), QStringLiteral("想要的新合同"));
            QVERIFY(form->Command28->isEnabled());
        }
    }

    void panelPickers()
    {
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("C-1"));
        QVERIFY(form);
        // The clicks reach the window where the mouse makes them.
        QVERIFY(testing_support::clickThroughWindow(form->Text5[3])); // into the box: its calendar button shows
        QVERIFY(form->Text5[3]->hasFocus());
        QVERIFY(!form->MonthView2->isVisible());
        QVERIFY(form->Command23[2]->isVisible());
        QVERIFY(testing_support::clickThroughWindow(form->Command23[2]));
        QVERIFY(form->MonthView2->isVisible());
        QCOMPARE(form->MonthView2->selectedDate(), QDate::currentDate());
        // A second click closes it, a third opens it again.
        QVERIFY(testing_support::clickThroughWindow(form->Command23[2]));
        QVERIFY(!form->MonthView2->isVisible());
        QVERIFY(testing_support::clickThroughWindow(form->Command23[2]));
        QVERIFY(form->MonthView2->isVisible());
        ContractFixture::clickDay(form->MonthView2, QDate(2027, 5, 6));
        QCOMPARE(form->Text5[3]->text(), QStringLiteral("2027-05-06"));
        // The calendar closes and stays closed: the box of the day has the focus again.
        QVERIFY(!form->MonthView2->isVisible());
        QVERIFY(form->Text5[3]->hasFocus());
        QVERIFY(testing_support::clickThroughWindow(form->Command23[0]));
        QVERIFY(form->List2->isVisible());
        ContractFixture::clickListRow(form->List2, form->List2->count() - 1);
        QCOMPARE(form->Text5[5]->text(), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Label1[34]->text(), QStringLiteral("收款合同"));
        QVERIFY(testing_support::clickThroughWindow(form->Image1));
        QVERIFY(!form->Picture6->isVisible());
    }

    // The panel by the keys: the supplement's type list takes the focus, Down moves, Enter chooses;
    // a date's calendar opens by Alt+Down, Escape closes it alone, the focus back in its box; the
    // list's Escape gives the focus back to its button.
    void panelByTheKeys()
    {
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("C-1"));
        QVERIFY(form);
        QVERIFY(form->Command23[0]->isVisible());
        form->Command23[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Command23[0], Qt::Key_Return);
        QVERIFY(form->List2->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->List2);
        QTest::keyClick(form->List2, Qt::Key_Down);
        QVERIFY(form->List2->isVisible()); // a move is no choice
        while (form->List2->currentRow() < form->List2->count() - 1)
            QTest::keyClick(form->List2, Qt::Key_Down);
        QTest::keyClick(form->List2, Qt::Key_Return);
        QVERIFY(!form->List2->isVisible());
        QCOMPARE(form->Text5[5]->text(), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Label1[34]->text(), QStringLiteral("收款合同"));
        QCOMPARE(QApplication::focusWidget(), form->Command23[0]);
        QTest::keyClick(form->Command23[0], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->List2);
        QTest::keyClick(form->List2, Qt::Key_Escape);
        QVERIFY(!form->List2->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Command23[0]);

        form->Text5[3]->setFocus(Qt::TabFocusReason);
        QVERIFY(!form->MonthView2->isVisible());
        QTest::keyClick(form->Text5[3], Qt::Key_Down, Qt::AltModifier);
        QVERIFY(form->MonthView2->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form->MonthView2->isVisible());
        QVERIFY(form->Picture6->isVisible() && form->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Text5[3]);
        QCOMPARE(form->Text5[5]->text(), QStringLiteral("SK01 广告位经营合同"));
    }

    // Opened by Enter on its button or by a click, the panel has the focus in its first box; Tab
    // and Shift+Tab walk its controls alone, in its order, and wrap around; Escape closes it and
    // gives the focus back to the button that opened it, with nothing written of what was typed.
    void panelKeepsTheKeys_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("order");
        const QStringList renewal{"Text5_0", "Text5_1", "Check3", "Text5_2", "Text5_3", "Text5_4", "Command28", "Command30"};
        const QStringList supplement{"Text5_0", "Text5_1", "Check3", "Text5_2", "Text5_3", "Text5_4",
                                     "Text5_5", "Command23_0", "Check4", "Command28", "Command30"};
        QTest::newRow("续签 by Enter") << false << true << renewal;
        QTest::newRow("续签 by a click") << false << false << renewal;
        QTest::newRow("补充 by Enter") << true << true << supplement;
        QTest::newRow("补充 by a click") << true << false << supplement;
    }
    void panelKeepsTheKeys()
    {
        QFETCH(bool, supplement);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, order);
        ContractFixture f;
        running(f, QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QPushButton *opener = supplement ? form->Command31 : form->Command20;
        if (byEnter) {
            opener->setFocus(Qt::TabFocusReason);
            QTest::keyClick(opener, Qt::Key_Return);
        } else {
            testing_support::clickButton(opener);
        }
        QVERIFY(form->Picture6->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Text5[0]);

        const auto walk = [&](Qt::Key key) {
            QStringList walked;
            for (qsizetype press = 0; press < order.size(); ++press) {
                QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                walked << QApplication::focusWidget()->objectName();
            }
            return walked;
        };
        QCOMPARE(walk(Qt::Key_Tab), order.mid(1) + QStringList{order.first()});
        QStringList back = order;
        std::reverse(back.begin(), back.end());
        QCOMPARE(walk(Qt::Key_Backtab), back);
        QVERIFY(!form->MonthView2->isVisible());

        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("不要的续签"));
        QCOMPARE(form->Text5[0]->text(), QStringLiteral("不要的续签"));
        f.prompts.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!form->Picture6->isVisible());
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::focusWidget(), opener);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
    }

    // However the panel closes, its pickers close with it: the calendar of a date box and the
    // supplement's type list; opened again, the panel shows without them.
    void pickersCloseWithThePanel_data()
    {
        QTest::addColumn<bool>("typeList");
        QTest::addColumn<QString>("closer");
        QTest::newRow("calendar, ×") << false << "Image1";
        QTest::newRow("calendar, 取消") << false << "Command30";
        QTest::newRow("type list, ×") << true << "Image1";
        QTest::newRow("type list, 取消") << true << "Command30";
    }
    void pickersCloseWithThePanel()
    {
        QFETCH(bool, typeList);
        QFETCH(QString, closer);
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("C-1"));
        QVERIFY(form);
        QVERIFY(form->Picture6->isVisible());
        QWidget *picker = typeList ? static_cast<QWidget *>(form->List2) : form->MonthView2;
        if (typeList) {
            QTest::mouseClick(form->Command23[0], Qt::LeftButton);
        } else {
            QVERIFY(testing_support::clickThroughWindow(form->Text5[2]));
            QVERIFY(testing_support::clickThroughWindow(form->Command23[1]));
        }
        QVERIFY(picker->isVisible());

        auto *close = form->Picture6->findChild<QAbstractButton *>(closer);
        QVERIFY(close);
        testing_support::clickButton(close);
        QVERIFY(!form->Picture6->isVisible());
        QVERIFY(!picker->isVisible());
        QVERIFY(form->isVisible());

        QTest::mouseClick(form->Command31, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        QVERIFY(!picker->isVisible());
    }

    // Entering a field of the panel that is no date closes the calendar and hides the calendar
    // buttons: a day clicked after can land in no date the user has left. By the mouse and by Tab.
    void anotherFieldClosesTheCalendar_data()
    {
        QTest::addColumn<int>("date");  // the date box whose calendar is open: 2 从, 3 至
        QTest::addColumn<int>("field"); // the field entered then
        QTest::addColumn<bool>("byTab");
        QTest::newRow("从, a click into 名称") << 2 << 0 << false;
        QTest::newRow("从, a click into 编号") << 2 << 1 << false;
        QTest::newRow("至, a click into 金额") << 3 << 4 << false;
        QTest::newRow("至, a click into 补合同类型") << 3 << 5 << false;
        QTest::newRow("至, Tab to 金额") << 3 << 4 << true;
    }
    void anotherFieldClosesTheCalendar()
    {
        QFETCH(int, date);
        QFETCH(int, field);
        QFETCH(bool, byTab);
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("C-1"));
        QVERIFY(form);
        QToolButton *button = form->Command23[size_t(date - 1)];
        QVERIFY(testing_support::clickThroughWindow(form->Text5[size_t(date)]));
        if (byTab) { // the calendar by the keys, Tab from it as from its box
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
            QVERIFY(form->MonthView2->isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            QVERIFY(testing_support::clickThroughWindow(button));
            QVERIFY(form->MonthView2->isVisible());
            QVERIFY(testing_support::clickThroughWindow(form->Text5[size_t(field)]));
        }
        QCOMPARE(QApplication::focusWidget(), form->Text5[size_t(field)]);
        QVERIFY(!form->MonthView2->isVisible());
        QVERIFY(!form->Command23[1]->isVisible());
        QVERIFY(!form->Command23[2]->isVisible());
        // Back into the date box: its button again, and it opens the calendar.
        QVERIFY(testing_support::clickThroughWindow(form->Text5[size_t(date)]));
        QVERIFY(button->isVisible());
        QVERIFY(testing_support::clickThroughWindow(button));
        QVERIFY(form->MonthView2->isVisible());
    }

    // Each check refuses with its words alone and writes nothing, a refusal before the question
    // of a supplement's amount of 0 and the one about a name typed into the form; the panel stays,
    // its 确定 in use.
    void checksRefuseAndWriteNothing_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<bool>("typed"); // a name typed into the form, not saved
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number"); // typed; auto numbering off when set
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << false << false << QString() << QString() << QStringLiteral("2026-01-01") << QString()
                                 << QStringLiteral("合同名称不能为空，请填写合同名称!");
        QTest::newRow("bad start") << false << false << QStringLiteral("续") << QString() << QStringLiteral("2026-02-30") << QString()
                                   << QStringLiteral("请输入正确合同的起止日期");
        QTest::newRow("taken number") << false << false << QStringLiteral("续") << QStringLiteral("C-9") << QStringLiteral("2026-01-01")
                                      << QString() << QStringLiteral("C-9编号的合同已经存在，请输入其他的合同编号");
        QTest::newRow("taken number, name typed") << false << true << QStringLiteral("续") << QStringLiteral("C-9")
                                                  << QStringLiteral("2026-01-01") << QString()
                                                  << QStringLiteral("C-9编号的合同已经存在，请输入其他的合同编号");
        QTest::newRow("supplement without type") << true << false << QStringLiteral("补") << QString() << QStringLiteral("2026-01-01")
                                                 << QString() << QStringLiteral("请确定补充合同的合同类型");
        QTest::newRow("supplement of 0 refused") << true << false << QStringLiteral("补") << QString() << QStringLiteral("2026-01-01")
                                                 << QStringLiteral("SK01 广告位经营合同") << QStringLiteral("确认补充合同的金额为0");
        QTest::newRow("supplement of 0 on a taken number") << true << false << QStringLiteral("补") << QStringLiteral("C-9")
                                                           << QStringLiteral("2026-01-01") << QStringLiteral("SK01 广告位经营合同")
                                                           << QStringLiteral("C-9编号的合同已经存在，请输入其他的合同编号");
    }
    void checksRefuseAndWriteNothing()
    {
        QFETCH(bool, supplement);
        QFETCH(bool, typed);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, start);
        QFETCH(QString, type);
        QFETCH(QString, message);
        ContractFixture f;
        running(f, QStringLiteral("C-1"));
        f.contract(QStringLiteral("C-9"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        if (typed)
            testing_support::retype(form->Text1.edit(0), QStringLiteral("泵房维修"));
        QTest::mouseClick(supplement ? form->Command31 : form->Command20, Qt::LeftButton);
        form->Text5[0]->setText(name);
        form->Check3->setChecked(number.isEmpty());
        form->Text5[1]->setText(number);
        form->Text5[2]->setText(start);
        form->Text5[5]->setText(type);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::No});
        QVERIFY(testing_support::clickThroughWindow(form->Command28));
        QCOMPARE(f.prompts.texts(), QStringList{message});
        // Once the box is answered the focus is back on 确定, not on the panel's next button.
        QCOMPARE(QApplication::focusWidget(), form->Command28);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
        QVERIFY(column(QStringLiteral("对应续约合同编号"), QStringLiteral("C-1")).isNull());
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1"));
    }

    // The contract suspended or ended on another workstation while the panel was open: the
    // panel's 确定 is refused in words that name the state, and the form then shows the contract as
    // stored (its state, 续签 and 补充 as that state offers them), the panel with what was typed
    // kept, its 确定 off where the form no longer offers its kind, so that no second press is
    // refused again. Where the kind is still offered (续签 of a contract suspended), 确定 makes it.
    void aPanelOverAStateMovedElsewhere_data()
    {
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<QString>("state"); // stored elsewhere
        QTest::addColumn<QString>("refusal"); // empty: made
        QTest::newRow("补充, suspended") << true << "已中止" << "合同【C-1】当前状态为【已中止】，不能补充！";
        QTest::newRow("续签, ended") << false << "履行完成" << "合同【C-1】当前状态为【履行完成】，不能续签！";
        QTest::newRow("续签, suspended") << false << "已中止" << "";
    }
    void aPanelOverAStateMovedElsewhere()
    {
        QFETCH(bool, supplement);
        QFETCH(QString, state);
        QFETCH(QString, refusal);
        ContractFixture f;
        running(f, QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QTest::mouseClick(supplement ? form->Command31 : form->Command20, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        testing_support::retype(form->Text5[0], QStringLiteral("新的协议"));
        testing_support::retype(form->Text5[4], QStringLiteral("300"));
        if (supplement) {
            QTest::mouseClick(form->Command23[0], Qt::LeftButton);
            ContractFixture::clickListRow(form->List2, 1);
            QCOMPARE(form->Text5[5]->text(), QStringLiteral("SK01 广告位经营合同"));
        }
        const QString failed = TestDb::runElsewhere(
            f.db.file(), QStringLiteral("UPDATE 合同信息 SET 合同状态 = '%1', 合同中止日期 = '2025-06-01' WHERE 合同编号 = 'C-1'").arg(state));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(f.prompts.texts().last(), kContinue);
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
            return;
        }
        QCOMPARE(f.prompts.texts(), QStringList{refusal});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(form->Label2->text(), state);
        QCOMPARE(form->Command31->isEnabled(), false);
        QCOMPARE(form->Command20->isEnabled(), state == QStringLiteral("已中止"));
        QVERIFY(form->Picture6->isVisible());
        QCOMPARE(form->Text5[0]->text(), QStringLiteral("新的协议"));
        QVERIFY(!form->Command28->isEnabled());
        QVERIFY(form->Command30->isEnabled()); // 取消 closes it
    }

    // The supplement carries the main contract's parties and main clauses as stored when it is
    // made: changed on another workstation after the form showed them, the stored ones.
    void aSupplementCarriesTheParties()
    {
        ContractFixture f;
        const int mainId = running(f, QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        db::execute(QStringLiteral("UPDATE 合同相关方设置 SET 合格供方编号 = 'S009' WHERE 合同id = ? AND 合格供方编号 = 'S001'"), {mainId});
        db::execute(QStringLiteral("UPDATE 合同信息 SET 主要条款 = '按季结算' WHERE ID = ?"), {mainId});
        QVERIFY(form->Command31->isEnabled());
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        QVERIFY(form->Text5[5]->isVisible());
        QVERIFY(form->Check4->isVisible());
        QCOMPARE(form->Text5[4]->text(), QStringLiteral("0"));
        form->Text5[0]->setText(QStringLiteral("补充协议一"));
        form->Text5[4]->setText(QStringLiteral("-500"));
        form->Text5[5]->setText(QStringLiteral("SK01 广告位经营合同"));
        form->Check4->setChecked(true);
        form->Check3->setChecked(false);
        form->Text5[1]->setText(QStringLiteral("WX-补-01"));
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        const QString number = QStringLiteral("WX-补-01");
        QCOMPARE(form->Text1.text(1), number);
        QCOMPARE(column(QStringLiteral("主合同编号"), number).toString(), QStringLiteral("WX-00000007"));
        QCOMPARE(column(QStringLiteral("补充"), number).toInt(), 1);
        QCOMPARE(column(QStringLiteral("收付款计划合并"), number).toInt(), 1);
        QCOMPARE(column(QStringLiteral("合同类型"), number).toString(), QStringLiteral("SK01"));
        QCOMPARE(column(QStringLiteral("印花税率"), number).toDouble(), 0.1);
        QCOMPARE(column(QStringLiteral("合同金额"), number).toDouble(), -500.0);
        QVERIFY(column(QStringLiteral("流水号"), number).isNull());
        QVERIFY(column(QStringLiteral("对方开户行"), number).isNull());
        const int id = column(QStringLiteral("ID"), number).toInt();
        const std::vector<contract::Party> parties = contract::contractParties(id);
        QCOMPARE(parties.size(), size_t(2));
        QCOMPARE(parties[0].supplierNumber, QStringLiteral("S009"));
        QCOMPARE(column(QStringLiteral("主要条款"), number).toString(), QStringLiteral("按季结算"));
        QCOMPARE(contract::contractParties(mainId).size(), size_t(2));
        QVERIFY(column(QStringLiteral("对应续约合同编号"), QStringLiteral("WX-00000007")).isNull());
    }

    // A contract in force whose dates another program left '' (submission, signing, effect): the
    // supplement's 确定 pressed while another workstation holds the database is told in the busy
    // words, nothing made, 确定 still offered; once the database is free the same press makes it.
    void aSupplementHeldThenFree()
    {
        ContractFixture f;
        running(f, QStringLiteral("WX-00000007"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = '', 合同签订日期 = ' ', 合同生效日期 = '' WHERE 合同编号 = 'WX-00000007'"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QVERIFY(form->Command31->isEnabled());
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        form->Text5[0]->setText(QStringLiteral("补充协议一"));
        form->Text5[4]->setText(QStringLiteral("500"));
        form->Text5[5]->setText(QStringLiteral("SK01 广告位经营合同"));
        {
            testing_support::HeldDatabase held(f.db.file());
            f.prompts.clear();
            QTest::mouseClick(form->Command28, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QVERIFY(form->Command28->isEnabled());
        }
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 主合同编号 = 'WX-00000007'")).toInt(), 0);
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 主合同编号 = 'WX-00000007'")).toInt(), 1);
    }

    // The supplement made, the database failing before the form reads it: told as made and not
    // shown; the form shows the supplement's number and nothing of the contract it was made from,
    // offering no action; back in the form, it shows the supplement.
    void aSupplementNotReadAgainShowsNothingOfItsContract()
    {
        ContractFixture f;
        Frm合同信息 *form = supplementPanel(f, QStringLiteral("WX-00000007"));
        QVERIFY(form && form->Picture6->isVisible());
        form->Text5[0]->setText(QStringLiteral("补充协议一"));
        form->Text5[4]->setText(QStringLiteral("500"));
        form->Text5[5]->setText(QStringLiteral("SK01 广告位经营合同"));
        form->Check3->setChecked(false);
        form->Text5[1]->setText(QStringLiteral("WX-补-01"));
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            QTest::mouseClick(form->Command28, Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts()[0].startsWith(common::storedNothingShownText(QStringLiteral("补充合同【WX-补-01】已生成！"))),
                 qPrintable(f.prompts.texts()[0]));
        QCOMPARE(column(QStringLiteral("主合同编号"), QStringLiteral("WX-补-01")).toString(), QStringLiteral("WX-00000007"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-补-01"));
        QVERIFY(form->Text1.text(0).isEmpty() && form->Text1.text(4).isEmpty() && form->Label2->text().isEmpty());
        QCOMPARE(form->MSFlexGrid5->Rows(), 1);
        QVERIFY(form->Picture6->isHidden());
        for (QPushButton *b : {form->Command2, form->Command7, form->Command19, form->Command20, form->Command31})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->Text1.text(0), QStringLiteral("补充协议一"));
        QCOMPARE(form->Label2->text(), QStringLiteral("未提交"));
    }

    // A contract stored without party rows shows its counterparty as the 甲方 row of the grid, and
    // the supplement made from it gets that row, with the bank data shown.
    void aSupplementTakesTheCounterpartyRowShown()
    {
        ContractFixture f;
        f.contract(QStringLiteral("FW-3"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                            {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")},
                                            {QStringLiteral("合同终止日期"), QStringLiteral("2099-12-31")},
                                            {QStringLiteral("对方单位"), QStringLiteral("城东物业")},
                                            {QStringLiteral("合格供方代码"), QStringLiteral("S002")},
                                            {QStringLiteral("对方开户行"), QStringLiteral("建设银行")},
                                            {QStringLiteral("对方帐号"), QStringLiteral("6217")},
                                            {QStringLiteral("对方税号"), QStringLiteral("91X")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-3"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 1), QStringLiteral("甲方"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("城东物业"));
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        testing_support::retype(form->Text5[0], QStringLiteral("补充协议"));
        testing_support::retype(form->Text5[4], QStringLiteral("300"));
        QTest::mouseClick(form->Command23[0], Qt::LeftButton);
        QVERIFY(form->List2->isVisible() && form->List2->count() > 0);
        QTest::mouseClick(form->List2->viewport(), Qt::LeftButton, {}, form->List2->visualItemRect(form->List2->item(0)).center());
        if (form->Check3->isChecked())
            testing_support::clickButton(form->Check3);
        testing_support::retype(form->Text5[1], QStringLiteral("FW-3-补"));
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT p.单位属性, p.单位名称, p.合格供方编号, p.开户行, p.银行账号, p.税号"
                                             " FROM 合同相关方设置 p INNER JOIN 合同信息 c ON c.ID = p.合同id"
                                             " WHERE c.合同编号 = 'FW-3-补'")),
                 QStringLiteral("甲方/城东物业/S002/建设银行/6217/91X"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("城东物业")); // the supplement shown
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 p INNER JOIN 合同信息 c ON c.ID = p.合同id"
                                              " WHERE c.合同编号 = 'FW-3'")).toInt(), 0);
    }

    // A supplement that lowers its main contract (made here, -300) is saved again in the record
    // form and in the effectiveness form: its name corrected, its amount kept below zero. An
    // ordinary contract keeps refusing a negative amount, in the box and in the save.
    void aSupplementBelowZeroIsSavedAgain()
    {
        EffectFormFixture f;
        running(f, QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        testing_support::retype(form->Text5[0], QStringLiteral("减项补充协议"));
        testing_support::retype(form->Text5[2], QStringLiteral("2026-01-01"));
        testing_support::retype(form->Text5[3], QStringLiteral("2026-12-31"));
        testing_support::retype(form->Text5[4], QStringLiteral("-300"));
        testing_support::retype(form->Text5[5], QStringLiteral("FK01 工程维修合同"));
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kContinue);
        const QString number = form->Text1.text(1);
        QCOMPARE(column(QStringLiteral("补充"), number).toInt(), 1);
        QCOMPARE(column(QStringLiteral("合同金额"), number).toDouble(), -300.0);

        // Leaving the amount box says nothing for the supplement; the record form's save keeps it.
        auto saveRenamed = [&](contract::ContractRecordForm *w, const QString &name) {
            f.prompts.clear();
            testing_support::retype(w->Text1.edit(4), QStringLiteral("-300"));
            QTest::keyClick(w->Text1.edit(4), Qt::Key_Tab);
            testing_support::retype(w->Text1.edit(0), name);
            if (!w->Check8->isChecked()) { // tax included, at the agreed rate
                testing_support::clickButton(w->Check8);
                testing_support::retype(w->Text1.edit(15), QStringLiteral("6"));
            }
            if (w->Text1.edit(20)->isVisible())
                testing_support::retype(w->Text1.edit(20), QStringLiteral("300")); // 合同价, for the stamp duty
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            return f.prompts.texts();
        };
        QStringList said = saveRenamed(form, QStringLiteral("减项补充协议（改）"));
        QVERIFY2(!said.join('|').contains(QStringLiteral("负数")) && !said.join('|').contains(QStringLiteral("小于")),
                 qPrintable(said.join('|')));
        QCOMPARE(column(QStringLiteral("合同名称"), number).toString(), QStringLiteral("减项补充协议（改）"));
        QCOMPARE(column(QStringLiteral("合同金额"), number).toDouble(), -300.0);

        // Its price below zero owes no stamp duty: 0.00 shown, none stored, the save not refused.
        QVERIFY(column(QStringLiteral("印花税率"), number).toDouble() > 0);
        testing_support::retype(form->Text1.edit(20), QStringLiteral("-500"));
        QTest::keyClick(form->Text1.edit(20), Qt::Key_Tab);
        QCOMPARE(form->Text1.text(19), QStringLiteral("0.00"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(column(QStringLiteral("合同价"), number).toDouble(), -500.0);
        QVERIFY(column(QStringLiteral("印花税额"), number).isNull());

        // The effectiveness form saves it too.
        Frm合同信息生效处理 *effect = f.openEffect(QStringLiteral("修改"), number);
        QVERIFY(effect->Command2->isEnabled());
        said = saveRenamed(effect, QStringLiteral("减项补充协议（再改）"));
        QVERIFY2(!said.join('|').contains(QStringLiteral("小于")), qPrintable(said.join('|')));
        QCOMPARE(column(QStringLiteral("合同名称"), number).toString(), QStringLiteral("减项补充协议（再改）"));
        QCOMPARE(column(QStringLiteral("合同金额"), number).toDouble(), -300.0);

        // An ordinary draft: the box says so on leaving it, and the save refuses.
        f.contract(QStringLiteral("CG-00000009"), {});
        form = f.open(QStringLiteral("修改"), QStringLiteral("CG-00000009"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        said = saveRenamed(form, QStringLiteral("普通合同"));
        QCOMPARE(said.first(), QStringLiteral("合同金额不能是负数！"));
        QVERIFY(said.contains(QStringLiteral("合同金额不能是负数！")));
        QVERIFY(column(QStringLiteral("合同金额"), QStringLiteral("CG-00000009")).toDouble() >= 0);
        QVERIFY(column(QStringLiteral("合同名称"), QStringLiteral("CG-00000009")).toString() != QStringLiteral("普通合同"));
    }
};

REGISTER_TEST(RenewalTest);
#include "tst_renewal.moc"
