// A contract's life read from what happened to it, on the demo data, as the user reaches it: the list's
// 合同到期/中止处理 ends a contract, and its record form shows what is left. A contract ended before it
// ever took effect (the renewal the dialog made, ended while waiting in 签约中; an older program's
// draft carrying an effective date) is a draft that may be corrected, voided or deleted, and no
// renewal counts by it; one that was in force (the program saw it 履行中 or 已中止 as it ended it, or
// money moved on it) is never a draft again, whatever its dates say. A row another program wrote
// with dates '' or Null against its state and approval flag is read as far as its state and flag
// show it: signed from the effectiveness worklist when approved, kept when in approval.
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同管理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/signedinpost.h"
#include "listrows.h"
#include "openwindows.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

QString storedOf(const QString &column, const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT %1 FROM 合同信息 WHERE 合同编号 = ?").arg(column), {number}).toString();
}

// A date typed into a date box as the user does, section by section: a click into it, the text, Tab.
void typeDate(QDateEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

class LifeAfterEndTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_main;

    // The list of every state and department, the contract's row clicked.
    frm合同管理 *listShowing(const QString &number)
    {
        shell::ChildWindows::show(frm合同管理::instance());
        frm合同管理 *w = frm合同管理::instance();
        if (app_test::rowOf(w->MSFlexGrid1, number) < 0) {
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            testing_support::clickButton(w->Option6[8]); // 全部合同
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        }
        if (app_test::rowOf(w->MSFlexGrid1, number) < 0 && w->Check1->isEnabled() && !w->Check1->isChecked())
            testing_support::clickButton(w->Check1);
        const int row = app_test::rowOf(w->MSFlexGrid1, number);
        if (row > 0)
            app_test::clickRow(w->MSFlexGrid1, row);
        return w;
    }

    // What the list's 合同到期/中止处理 shows and does for the contract: with `renew`, 合同续签 ticked
    // and 续签合同 pressed when it is offered; with a category (its index in the list), the contract
    // ended with 确定. Whether 续签合同 was offered, and the words beside it.
    struct Dialog {
        bool renewalOffered = false;
        QString renewedBefore;
    };
    Dialog inTerminationDialog(const QString &number, bool renew, int category)
    {
        Dialog seen;
        frm合同管理 *w = listShowing(number);
        if (!w->Command9->isEnabled()) {
            QTest::qFail("合同到期/中止处理 is not offered", __FILE__, __LINE__);
            return seen;
        }
        platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
            auto &d = static_cast<frm合同到期处理 &>(dialog);
            d.show();
            d.activateWindow();
            if (!QTest::qWaitForWindowActive(&d))
                return int(QDialog::Rejected);
            typeDate(d.DTPicker1, QStringLiteral("2026-06-30"));
            if (renew) {
                testing_support::clickButton(d.Check2);
                seen.renewalOffered = d.Command3->isEnabled();
                seen.renewedBefore = d.RenewedBefore->text();
                if (seen.renewalOffered) {
                    m_main.prompts->script({PromptAnswer::Yes});
                    QTest::mouseClick(d.Command3, Qt::LeftButton);
                }
            }
            if (category >= 0) {
                testing_support::chooseItem(d.Combo1, category);
                m_main.prompts->script({PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
            }
            QTest::mouseClick(d.Command2, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        return seen;
    }

    Frm合同信息 *recordForm(const QString &number)
    {
        const QString dept = storedOf(QStringLiteral("对应部门"), number);
        shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"), dept,
                                                   TestDb::value(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"),
                                                                 {dept})
                                                       .toString(),
                                                   number));
        app_test::settle();
        Frm合同信息 *form = Frm合同信息::instance();
        if (!QTest::qWaitForWindowActive(form->window()))
            QTest::qFail("the record form is not shown", __FILE__, __LINE__);
        return form;
    }

    // The record form as the list's 修改 opens it on the contract's row.
    Frm合同信息 *recordFormFromList(const QString &number)
    {
        frm合同管理 *w = listShowing(number);
        if (app_test::rowOf(w->MSFlexGrid1, number) < 0 || !w->Command2->isEnabled()) {
            QTest::qFail("修改 is not offered", __FILE__, __LINE__);
            return nullptr;
        }
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        app_test::settle();
        return Frm合同信息::exists() ? Frm合同信息::instance() : nullptr;
    }

    // The list's 删除 and the record form's 确定, 删除, 作废 and 设置履行计划 are off for the contract
    // (its form on the 流转情况 road, as its list's 修改 opens it), and a press on 删除 or 作废
    // changes nothing.
    void keptFromEveryDraftAction(const QString &number)
    {
        const QString state = storedOf(QStringLiteral("合同状态"), number);
        frm合同管理 *list = listShowing(number);
        QVERIFY(!list->Command5->isEnabled());
        Frm合同信息 *form = recordFormFromList(number);
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), number);
        QCOMPARE(form->Label2->text(), state);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command3, form->Command10, form->Command16})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt(), 1);
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), state);
    }

    // The worklist shown, every department's contracts listed.
    frm合同生效处理 *worklistOfEveryDepartment()
    {
        shell::ChildWindows::show(frm合同生效处理::instance());
        frm合同生效处理 *w = frm合同生效处理::instance();
        if (w->Check1->isEnabled() && !w->Check1->isChecked())
            testing_support::clickButton(w->Check1);
        return w;
    }

    // The effectiveness form as the worklist's 生效处理 opens it on the contract's row; nullptr when
    // the worklist does not list it or does not offer 生效处理.
    Frm合同信息生效处理 *effectFormFromWorklist(const QString &number)
    {
        frm合同生效处理 *w = worklistOfEveryDepartment();
        const int row = app_test::rowOf(w->MSFlexGrid1, number);
        if (row < 0)
            return nullptr;
        app_test::clickRow(w->MSFlexGrid1, row);
        if (!w->Command2->isEnabled())
            return nullptr;
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        app_test::settle();
        return Frm合同信息生效处理::exists() ? Frm合同信息生效处理::instance() : nullptr;
    }

    // The effectiveness form's signing button (合同签订 or 合同生效), answering yes to its questions.
    void pressTheSigningButton(Frm合同信息生效处理 *form)
    {
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command18, Qt::LeftButton);
    }

    // The demo's HT-00000901 (东湖管理处绿化养护合同, 86000.00) approved as another program may leave
    // it, with the columns given, and a plan that adds up to its amount: written on a connection
    // of its own, as another workstation writes.
    void approvedElsewhere(const QString &state, const QString &columns)
    {
        QCOMPARE(TestDb::runElsewhere(m_main.db->file(),
                                      QStringLiteral("UPDATE 合同信息 SET 合同状态 = '%1', 提交日期 = '2025-03-03 09:15:00',"
                                                     " 流转结束日期 = '2025-03-10 16:30:00', 流转通过 = 1 WHERE 合同编号 = 'HT-00000901';"
                                                     "UPDATE 合同信息 SET %2 WHERE 合同编号 = 'HT-00000901';"
                                                     "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                                                     " VALUES ('HT-00000901', '2025-12-31', 86000, 86000, '年底付清', 0)")
                                          .arg(state, columns)),
                 QString());
    }

private slots:
    void init()
    {
        m_main.start();
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")}); // as the login holds it
    }
    void cleanup() { m_main.stop(); }

    // The renewal the dialog made of FW-00000101, ended while it waited in 签约中 (never in force,
    // nothing paid): its signing and effective dates, written as it was made, tell nothing. It no
    // longer counts, so FW-00000101 is renewed again in the same dialog; and its record form
    // corrects it as any draft ended before its submission (确定), voids it once saved (作废), and
    // keeps 删除 off as for every contract signed (the dialog signs it as it makes it).
    void theRenewalEndedWhileWaitingIsADraft()
    {
        QVERIFY(inTerminationDialog(QStringLiteral("FW-00000101"), true, -1).renewalOffered);
        const QString renewal = TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 对应续约合同编号 = 'FW-00000101'")).toString();
        QCOMPARE(storedOf(QStringLiteral("合同状态"), renewal), QStringLiteral("签约中"));
        QVERIFY(!storedOf(QStringLiteral("合同生效日期"), renewal).isEmpty());
        inTerminationDialog(renewal, false, 1); // 合同无法履行
        QCOMPARE(storedOf(QStringLiteral("合同状态"), renewal), QStringLiteral("中止"));

        // The old contract is renewed again: 续签合同 offered, nothing named beside it.
        m_main.prompts->clear();
        const Dialog again = inTerminationDialog(QStringLiteral("FW-00000101"), true, -1);
        QVERIFY(again.renewalOffered);
        QCOMPARE(again.renewedBefore, QString());
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = 'FW-00000101'")).toInt(), 2);

        Frm合同信息 *form = recordForm(renewal);
        QCOMPARE(form->Label2->text(), QStringLiteral("中止"));
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        QVERIFY(form->Command2->isEnabled());
        QVERIFY(!form->Command3->isEnabled());
        QVERIFY(form->Command10->isVisible());
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改正后的续签合同"));
        // What the renewal is made without: its start date, 合同价, 含税金额 and 约定税率.
        testing_support::retype(form->Text1.edit(5), QStringLiteral("2026-06-30"));
        testing_support::retype(form->Text1.edit(20), QStringLiteral("96000"));
        testing_support::clickButton(form->Check8);
        testing_support::retype(form->Text1.edit(15), QStringLiteral("6"));
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(form->Command2));
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(storedOf(QStringLiteral("合同名称"), renewal), QStringLiteral("改正后的续签合同"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), renewal), QStringLiteral("中止"));
        QVERIFY(form->Command10->isEnabled());
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(form->Command10));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), renewal), QStringLiteral("已作废"));
    }

    // An older program's draft carrying an effective date (WX-00000204), ended in the dialog: it
    // was never in force, and its record form deletes it as any draft ended before its submission.
    void anOlderDraftWithAnEffectiveDateEndedIsDeleted()
    {
        db::execute("UPDATE 合同信息 SET 合同生效日期 = '2026-03-01' WHERE 合同编号 = 'WX-00000204'");
        inTerminationDialog(QStringLiteral("WX-00000204"), false, 1);
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("WX-00000204")), QStringLiteral("中止"));
        Frm合同信息 *form = recordForm(QStringLiteral("WX-00000204"));
        QVERIFY(form->Command2->isEnabled());
        QVERIFY(form->Command3->isVisible() && form->Command3->isEnabled());
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(form->Command3));
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("删除操作完成！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'WX-00000204'")).toInt(), 0);
    }

    // WX-00000204 put into force by another program (履行中, signed, no effective date), ended
    // (履行完成): never a draft again, whether its only payment was voided since, nothing was
    // paid, or (a voided payment on it) another program ended it. Its record form offers neither
    // 确定 nor 作废 nor 删除, and the commands refuse them.
    void aContractInForceThenEndedIsNeverADraft_data()
    {
        QTest::addColumn<bool>("paid");          // a payment booked, voided since by the cashier's program
        QTest::addColumn<bool>("endedElsewhere"); // ended by another program, not in the dialog
        QTest::newRow("its only payment voided, ended in the dialog") << true << false;
        QTest::newRow("nothing paid, ended in the dialog") << false << false;
        QTest::newRow("its only payment voided, ended elsewhere") << true << true;
    }
    void aContractInForceThenEndedIsNeverADraft()
    {
        QFETCH(bool, paid);
        QFETCH(bool, endedElsewhere);
        const QString number = QStringLiteral("WX-00000204");
        db::execute("UPDATE 合同信息 SET 合同状态 = '履行中', 合同签订日期 = '2026-03-01', 合同生效日期 = NULL WHERE 合同编号 = 'WX-00000204'");
        if (paid) {
            const QVariant line = TestDb::value(QStringLiteral("SELECT MIN(ID) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
            TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line}, {QStringLiteral("付款日期"), QStringLiteral("2026-04-01")},
                                                         {QStringLiteral("付款金额"), 33000}, {QStringLiteral("凭证编号"), QStringLiteral("BX-1")},
                                                         {QStringLiteral("科目代号"), QStringLiteral("5401")}, {QStringLiteral("作废"), 0}});
            db::execute("UPDATE 合同付款计划表 SET 余额 = 0 WHERE ID = ?", {line});
            db::execute("UPDATE 合同付款记录 SET 作废 = 1 WHERE 合同付款计划ID = ?", {line});
            db::execute("UPDATE 合同付款计划表 SET 余额 = 付款金额 WHERE ID = ?", {line});
        }
        if (endedElsewhere)
            db::execute("UPDATE 合同信息 SET 合同状态 = '履行完成', 中止类别 = '合同到期', 合同中止日期 = '2026-06-30' WHERE 合同编号 = 'WX-00000204'");
        else
            inTerminationDialog(number, false, 0); // 合同到期
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), QStringLiteral("履行完成"));

        Frm合同信息 *form = recordForm(number);
        QCOMPARE(form->Label2->text(), QStringLiteral("履行完成"));
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command3, form->Command10, form->Command16})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        const ledger::Result<int> lines = ledger::saveSubjectLines(
            number, ledger::storedVersion(number), {{QString(), QStringLiteral("外墙涂料"), QString(), QString(), QString(), QStringLiteral("100"), QString()}});
        QCOMPARE(lines.message(), QStringLiteral("合同【%1】当前状态为【履行完成】，不能修改！").arg(number));
        const ledger::Done voided = ledger::voidContract(number, TestDb::contractId(number), QStringLiteral("履行完成"), QDate(2026, 7, 1));
        QCOMPARE(voided.message(), QStringLiteral("合同【%1】当前状态为【履行完成】，不能作废！").arg(number));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), QStringLiteral("履行完成"));
    }

    // 已中止 is reached only by a contract in force (or, beside it, an approved one signed and
    // effective): one ended from it was in force once, whoever suspended it. WX-00000070, in force
    // in the demo, suspended by an older build (which kept no record of its force), and
    // WX-00000204, a draft another program set 已中止, ended here: neither is a draft again. Its
    // record form offers neither 确定 nor 提交 nor 作废 nor 删除, and the list no 删除.
    void aContractEndedFromSuspensionWasInForce_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("ended");
        QTest::newRow("WX-00000070 in force, suspended by an older build, 合同到期") << "WX-00000070" << 0 << "履行完成";
        QTest::newRow("WX-00000204 a draft set 已中止 elsewhere, 合同无法履行") << "WX-00000204" << 1 << "中止";
    }
    void aContractEndedFromSuspensionWasInForce()
    {
        QFETCH(QString, number);
        QFETCH(int, category);
        QFETCH(QString, ended);
        db::execute("UPDATE 合同信息 SET 合同状态 = '已中止', 合同中止日期 = '2025-10-01', 中止原因 = '业主要求暂停' WHERE 合同编号 = ?",
                    {number});
        inTerminationDialog(number, false, category);
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), ended);

        keptFromEveryDraftAction(number);
    }

    // The renewal rule reads the same: the renewal the dialog made of FW-00000101, set 已中止 by
    // another program and ended here, was in force once and still counts, so FW-00000101 is not
    // renewed a second time.
    void aRenewalEndedFromSuspensionCounts()
    {
        QVERIFY(inTerminationDialog(QStringLiteral("FW-00000101"), true, -1).renewalOffered);
        const QString renewal = TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 对应续约合同编号 = 'FW-00000101'")).toString();
        db::execute("UPDATE 合同信息 SET 合同状态 = '已中止', 合同中止日期 = '2026-03-01' WHERE 合同编号 = ?", {renewal});
        inTerminationDialog(renewal, false, 1); // 合同无法履行
        QCOMPARE(storedOf(QStringLiteral("合同状态"), renewal), QStringLiteral("中止"));
        const Dialog again = inTerminationDialog(QStringLiteral("FW-00000101"), true, -1);
        QVERIFY(!again.renewalOffered);
        QVERIFY2(again.renewedBefore.contains(renewal), qPrintable(again.renewedBefore));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = 'FW-00000101'")).toInt(), 1);
    }

    // HT-00000901 approved and waiting for its signing as another program left it: in 审批通过 with
    // its end date '', or in 审批中 with its approval recorded (流转通过 1, its end date stored) and
    // its state left, read as in 审批通过. The record form shows it on the approved road (流转情况,
    // no 确定, 删除 as for an approved contract never signed, no 作废); the worklist lists it and
    // its form signs it into force (合同签订), as any approved contract.
    void anApprovedRowWaitingForItsSigningIsSigned_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("columns");
        QTest::newRow("审批通过, 流转结束日期 ''") << "审批通过" << "流转结束日期 = ''";
        QTest::newRow("审批中, its approval recorded") << "审批中" << "合同签订日期 = NULL";
    }
    void anApprovedRowWaitingForItsSigningIsSigned()
    {
        QFETCH(QString, state);
        QFETCH(QString, columns);
        approvedElsewhere(state, columns);
        Frm合同信息 *record = recordFormFromList(QStringLiteral("HT-00000901"));
        QVERIFY(record);
        QCOMPARE(record->Label2->text(), state);
        QCOMPARE(record->Command9->text(), QStringLiteral("流转情况"));
        for (QWidget *w : std::initializer_list<QWidget *>{record->Command2, record->Command16})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(record->Command3->isEnabled());
        QVERIFY(record->Command10->isHidden());
        app_test::DemoMainWindow::closeWalked();

        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-00000901"));
        QCOMPARE(form->Command18->text(), QStringLiteral("合同签订"));
        QVERIFY(form->Command18->isEnabled());
        QVERIFY(form->Command3->isEnabled());
        QVERIFY(form->Command10->isHidden());
        QVERIFY(!form->Command2->isEnabled());
        if (form->Text1.text(10).isEmpty())
            testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-15"));
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QVERIFY(!storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")).isEmpty());
    }

    // WX-00000204, a draft whose submission date another program left as blanks, is a draft as the
    // lists read it: its record form offers 确定, 提交 and 删除, and the list 删除.
    void aDraftWithBlanksForItsSubmissionDateIsADraft_data()
    {
        QTest::addColumn<QString>("blanks");
        QTest::newRow("spaces") << QStringLiteral("  ");
        QTest::newRow("a full-width space") << QStringLiteral("　");
    }
    void aDraftWithBlanksForItsSubmissionDateIsADraft()
    {
        QFETCH(QString, blanks);
        db::execute("UPDATE 合同信息 SET 提交日期 = ? WHERE 合同编号 = 'WX-00000204'", {blanks});
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("WX-00000204")), QStringLiteral("未提交"));
        QVERIFY(listShowing(QStringLiteral("WX-00000204"))->Command5->isEnabled());
        Frm合同信息 *form = recordFormFromList(QStringLiteral("WX-00000204"));
        QVERIFY(form);
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        QVERIFY(form->Command9->isEnabled());
        QVERIFY(form->Command2->isEnabled());
        QVERIFY(form->Command3->isEnabled());
    }

    // HT-00000901 signed (签约完成, with its signing date) after an approval whose flag and dates
    // another program left Null or '' (or its flag 0): a state only the signing of an approved
    // contract writes. Its record form shows it as signed after an approval, 流转情况 and no
    // 确定 or 提交 (it is never sent into approval again), and the list offers no 删除.
    void aSignedRowWithoutItsApprovalIsNotRedrafted_data()
    {
        QTest::addColumn<QString>("passed");
        QTest::newRow("流转通过 Null") << "NULL";
        QTest::newRow("流转通过 0") << "0";
    }
    void aSignedRowWithoutItsApprovalIsNotRedrafted()
    {
        QFETCH(QString, passed);
        approvedElsewhere(QStringLiteral("签约完成"),
                          QStringLiteral("流转结束日期 = '', 提交日期 = '', 合同签订日期 = '2025-03-12', 流转通过 = ") + passed);
        QVERIFY(!listShowing(QStringLiteral("HT-00000901"))->Command5->isEnabled());
        Frm合同信息 *form = recordFormFromList(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command16, form->Command29})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    // HT-00000901 signed (签约完成, as an older build's record form or another program leaves it)
    // and never in force: the worklist lists it, whatever its approval flag and dates say where no
    // refusal was recorded, and its form takes it into force (合同生效), so that it is not kept out
    // of force for good.
    void aSignedRowTakesEffectFromTheWorklist_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::newRow("approved with its dates") << "合同签订日期 = '2025-03-12'";
        QTest::newRow("流转通过 Null, dates ''") << "合同签订日期 = '2025/3/12', 流转结束日期 = '', 提交日期 = '', 流转通过 = NULL";
    }
    void aSignedRowTakesEffectFromTheWorklist()
    {
        QFETCH(QString, columns);
        approvedElsewhere(QStringLiteral("签约完成"), columns);
        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-00000901"));
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        QVERIFY(form->Command18->isEnabled());
        QVERIFY(!form->Command2->isEnabled());
        QVERIFY(!form->Command3->isEnabled());
        QVERIFY(!form->Command10->isEnabled());
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QCOMPARE(storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")), columns.section(QLatin1Char('\''), 1, 1));
    }

    // HT-00000901 refused (流转通过 0 with its submission and end dates stored: a refusal recorded)
    // in a state that would otherwise wait for its signing or its effect, 签约完成 too: the refusal
    // outweighs the state. The worklist does not list it; its record form shows it on the refused
    // road (流转情况, whose panel offers 重建合同; the status frame closed, no 签订 or 生效, no 删除 or
    // 作废); the commands refuse its signing and its effect.
    void aRecordedRefusalOutweighsTheState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("columns");
        QTest::newRow("签约完成, signed") << "签约完成" << "流转通过 = 0, 合同签订日期 = '2025-03-12'";
        QTest::newRow("签约完成, its signing date Null") << "签约完成" << "流转通过 = 0, 合同签订日期 = NULL";
        QTest::newRow("审批通过") << "审批通过" << "流转通过 = 0";
        QTest::newRow("签约中") << "签约中" << "流转通过 = 0";
    }
    void aRecordedRefusalOutweighsTheState()
    {
        QFETCH(QString, state);
        QFETCH(QString, columns);
        const QString number = QStringLiteral("HT-00000901");
        approvedElsewhere(state, columns);
        frm合同生效处理 *worklist = worklistOfEveryDepartment();
        QVERIFY(worklist->MSFlexGrid1->Rows() > 1); // the other approved contracts of the demo
        QCOMPARE(app_test::rowOf(worklist->MSFlexGrid1, number), -1);

        Frm合同信息 *form = recordFormFromList(number);
        QVERIFY(form);
        QCOMPARE(form->Label2->text(), state);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(!form->Frame1->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command3, form->Command10, form->Command18})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(form->Picture10->isVisible());
        QVERIFY(form->Command43->isEnabled());

        const int id = TestDb::contractId(number);
        const ledger::Done effect =
            ledger::signAndTakeEffect(number, id, state, QDate(2025, 3, 12), QDate(2025, 4, 1), QStringLiteral("甲"), QStringLiteral("乙"));
        // Said as what happened: refused, not still on its way.
        QVERIFY2(!effect && effect.message().contains(QStringLiteral("审批没有通过")), qPrintable(effect.message()));
        const ledger::Done voided = ledger::voidContract(number, id, state, QDate(2025, 4, 1));
        QCOMPARE(voided.message(), QStringLiteral("合同【%1】的审批没有通过（当前状态【%2】），不能作废！").arg(number, state));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), state);
    }

    // HT-00000901 signed and listed by the worklist, refused meanwhile on another workstation
    // (流转通过 0 recorded over its approval): the form its 生效处理 opens reads the row as stored and
    // offers no 合同生效, and the worklist, read again as the form closes, no longer lists it.
    void aRefusalRecordedWhileListedKeepsItOutOfForce()
    {
        const QString number = QStringLiteral("HT-00000901");
        approvedElsewhere(QStringLiteral("签约完成"), QStringLiteral("合同签订日期 = '2025-03-12'"));
        frm合同生效处理 *worklist = worklistOfEveryDepartment();
        QVERIFY(app_test::rowOf(worklist->MSFlexGrid1, number) > 0);
        QCOMPARE(TestDb::runElsewhere(m_main.db->file(), QStringLiteral("UPDATE 合同信息 SET 流转通过 = 0 WHERE 合同编号 = 'HT-00000901'")),
                 QString());
        Frm合同信息生效处理 *form = effectFormFromWorklist(number);
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), number);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(!form->Command18->isEnabled());
        pressTheSigningButton(form);
        QCOMPARE(storedOf(QStringLiteral("合同状态"), number), QStringLiteral("签约完成"));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        app_test::settle();
        QCOMPARE(app_test::rowOf(worklist->MSFlexGrid1, number), -1);
    }

    // HT-00000901 in 签约完成, which only the signing writes, with its signing date '' or Null as
    // another program left it: signed. Neither form offers 删除 or 作废, nor the list 删除; the
    // worklist's form takes it into force (合同生效) with the signing date it proposes or the one
    // picked, and the effect stores that date.
    void aSignedRowWithoutItsSigningDateIsSigned_data()
    {
        QTest::addColumn<QString>("signingDate");
        QTest::newRow("合同签订日期 ''") << "''";
        QTest::newRow("合同签订日期 Null") << "NULL";
    }
    void aSignedRowWithoutItsSigningDateIsSigned()
    {
        QFETCH(QString, signingDate);
        approvedElsewhere(QStringLiteral("签约完成"), QStringLiteral("合同签订日期 = ") + signingDate);
        QVERIFY(!listShowing(QStringLiteral("HT-00000901"))->Command5->isEnabled());
        Frm合同信息 *record = recordFormFromList(QStringLiteral("HT-00000901"));
        QVERIFY(record);
        QCOMPARE(record->Label2->text(), QStringLiteral("签约完成"));
        for (QWidget *w : std::initializer_list<QWidget *>{record->Command2, record->Command3, record->Command10})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        app_test::DemoMainWindow::closeWalked();

        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-00000901"));
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        QVERIFY(form->Command18->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command3, form->Command10})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!form->Command15->isHidden()); // the signing date's calendar: none is stored
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'HT-00000901'")).toInt(), 1);
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("签约完成"));
        if (form->Text1.text(10).isEmpty()) // no approval reply to propose from: picked by hand
            testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-15"));
        const QString signedOn = form->Text1.text(10);
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QCOMPARE(storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")).left(10), signedOn);
        QCOMPARE(storedOf(QStringLiteral("合同生效日期"), QStringLiteral("HT-00000901")).left(10), QStringLiteral("2025-04-01"));
    }

    // HT-00000902 in approval (审批中) with its submission date '' as another program left it: its
    // record form offers neither 确定 nor 提交 nor 删除 nor 作废, the list no 删除, and a press
    // deletes nothing.
    void aRowInApprovalWithoutItsSubmissionDateIsKept()
    {
        db::execute("UPDATE 合同信息 SET 提交日期 = '' WHERE 合同编号 = 'HT-00000902'");
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000902")), QStringLiteral("审批中"));
        keptFromEveryDraftAction(QStringLiteral("HT-00000902"));
    }

    // A date another program recorded in its own words is a date recorded, whatever its form, as
    // '' and blanks are none: WX-00000204, a draft, with its 提交日期 so is submitted, kept from
    // every draft action (the list's and the record form's 删除 delete nothing).
    void aSubmissionDateInAnotherProgramsWordsIsASubmission_data()
    {
        QTest::addColumn<QString>("submitted");
        QTest::newRow("2025年3月3日") << "2025年3月3日";
        QTest::newRow("3/3/2025 9:15:00 AM") << "3/3/2025 9:15:00 AM";
    }
    void aSubmissionDateInAnotherProgramsWordsIsASubmission()
    {
        QFETCH(QString, submitted);
        db::execute("UPDATE 合同信息 SET 提交日期 = ? WHERE 合同编号 = 'WX-00000204'", {submitted});
        keptFromEveryDraftAction(QStringLiteral("WX-00000204"));
        QCOMPARE(storedOf(QStringLiteral("提交日期"), QStringLiteral("WX-00000204")), submitted);
    }

    // HT-00000901 approved, with a signing date another program recorded in its own words: signed.
    // The list offers no 删除, nor the record form 删除; the worklist's form shows the date as
    // recorded and offers 合同生效 (the signing is done), no 删除 or 作废 (a press deletes nothing),
    // and the effect keeps the signing date as it was written.
    void aSigningDateInAnotherProgramsWordsIsASigningDate_data()
    {
        QTest::addColumn<QString>("signingDate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2025年3月12日") << "2025年3月12日" << "2025-03-12";
        QTest::newRow("3/12/2025 9:30:00 AM") << "3/12/2025 9:30:00 AM" << "3/12/2025 9:30:00 AM";
    }
    void aSigningDateInAnotherProgramsWordsIsASigningDate()
    {
        QFETCH(QString, signingDate);
        QFETCH(QString, shown);
        approvedElsewhere(QStringLiteral("审批通过"), QStringLiteral("合同签订日期 = '%1'").arg(signingDate));
        QVERIFY(!listShowing(QStringLiteral("HT-00000901"))->Command5->isEnabled());
        Frm合同信息 *record = recordFormFromList(QStringLiteral("HT-00000901"));
        QVERIFY(record);
        QCOMPARE(record->Text1.text(10), shown);
        QVERIFY(!record->Command3->isEnabled());
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(record->Command3, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'HT-00000901'")).toInt(), 1);
        app_test::DemoMainWindow::closeWalked();

        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        QVERIFY(form->Command18->isEnabled());
        QCOMPARE(form->Text1.text(10), shown);
        QVERIFY(form->Command15->isHidden());
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command3, form->Command10})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        m_main.prompts->clear();
        m_main.prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'HT-00000901'")).toInt(), 1);
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QCOMPARE(storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")), signingDate);
    }

    // The effectiveness form opened on HT-00000901 approved and not signed; meanwhile another program
    // records its signing date in its own words. 合同签订 never writes over it: the date stays as
    // it was written, and the contract takes effect.
    void aSigningDateRecordedMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("signingDate");
        QTest::newRow("2025年3月12日") << "2025年3月12日";
        QTest::newRow("3/12/2025 9:30:00 AM") << "3/12/2025 9:30:00 AM";
    }
    void aSigningDateRecordedMeanwhileIsNotOverwritten()
    {
        QFETCH(QString, signingDate);
        approvedElsewhere(QStringLiteral("审批通过"), QStringLiteral("合同签订日期 = NULL"));
        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Command18->text(), QStringLiteral("合同签订"));
        testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-15"));
        QCOMPARE(TestDb::runElsewhere(m_main.db->file(),
                                      QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = '%1' WHERE 合同编号 = 'HT-00000901'").arg(signingDate)),
                 QString());
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")), signingDate);
    }

    // '' (or blanks) in a signing date is no date in the effectiveness form, as in the life table
    // and the lists' statements: a signing
    // date '' gets its proposal and its calendar button, 删除 and 作废 as for an unsigned contract,
    // and the signing goes through; an effective date '' beside a signing date gets the start date
    // and its calendar, and the effect goes through.
    void anEmptySigningDateIsNoDate_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("notSigned");
        QTest::newRow("合同签订日期 ''") << "审批通过" << "合同签订日期 = '', 合同生效日期 = ''" << "合同签订" << true;
        QTest::newRow("合同生效日期 '' beside a signing date")
            << "签约中" << "合同签订日期 = '2025-03-12', 合同生效日期 = ''" << "合同生效" << false;
        // Blanks are no date either: the lists' statements read them so.
        QTest::newRow("合同签订日期 blanks") << "审批通过" << "合同签订日期 = '  ', 合同生效日期 = ' '" << "合同签订" << true;
        QTest::newRow("合同生效日期 blanks beside a signing date in another form")
            << "签约中" << "合同签订日期 = '2025/3/12', 合同生效日期 = '\t '" << "合同生效" << false;
    }
    void anEmptySigningDateIsNoDate()
    {
        QFETCH(QString, state);
        QFETCH(QString, columns);
        QFETCH(QString, button);
        QFETCH(bool, notSigned);
        approvedElsewhere(state, columns);
        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Command18->text(), button);
        QVERIFY(form->Command18->isEnabled());
        // The effective date: the start date proposed, with its calendar.
        QCOMPARE(form->Text1.text(11), QStringLiteral("2025-04-01"));
        QVERIFY(!form->Command26->isHidden());
        if (notSigned) {
            QVERIFY(!form->Command15->isHidden());
            QVERIFY(form->Command3->isEnabled());
            QVERIFY(form->Command10->isEnabled());
            if (form->Text1.text(10).isEmpty()) // no approval reply to propose from: the calendar
                testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-15"));
        } else {
            QCOMPARE(form->Text1.text(10), QStringLiteral("2025-03-12"));
            QVERIFY(form->Command15->isHidden());
            QVERIFY(!form->Command3->isEnabled());
            QVERIFY(!form->Command10->isEnabled());
        }
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QCOMPARE(storedOf(QStringLiteral("合同生效日期"), QStringLiteral("HT-00000901")).left(10), QStringLiteral("2025-04-01"));
    }

    // An effective date another program recorded in words no date reader takes: the worklist's
    // form shows it as it stands, without its calendar, as a recorded signing date is shown, and
    // its button takes the contract into force (signed on the way where it was not), the effective
    // date kept as written.
    void anEffectiveDateInAnotherProgramsWordsIsKept_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QString>("signing");
        QTest::addColumn<QString>("button");
        QTest::newRow("signed, 10/1/2025 9:30:00 AM") << "签约中" << "10/1/2025 9:30:00 AM" << "'2025-03-12'" << "合同生效";
        QTest::newRow("not signed, 1 Oct 2025") << "审批通过" << "1 Oct 2025" << "NULL" << "合同签订";
    }
    void anEffectiveDateInAnotherProgramsWordsIsKept()
    {
        QFETCH(QString, state);
        QFETCH(QString, effective);
        QFETCH(QString, signing);
        QFETCH(QString, button);
        approvedElsewhere(state, QStringLiteral("合同签订日期 = %1, 合同生效日期 = '%2'").arg(signing, effective));
        Frm合同信息生效处理 *form = effectFormFromWorklist(QStringLiteral("HT-00000901"));
        QVERIFY(form);
        QCOMPARE(form->Command18->text(), button);
        QVERIFY(form->Command18->isEnabled());
        QCOMPARE(form->Text1.text(11), effective);
        QVERIFY(form->Command26->isHidden());
        if (form->Text1.text(10).isEmpty()) // no approval reply to propose from: the calendar
            testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-15"));
        pressTheSigningButton(form);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(storedOf(QStringLiteral("合同状态"), QStringLiteral("HT-00000901")), QStringLiteral("履行中"));
        QCOMPARE(storedOf(QStringLiteral("合同生效日期"), QStringLiteral("HT-00000901")), effective);
        QVERIFY(!storedOf(QStringLiteral("合同签订日期"), QStringLiteral("HT-00000901")).isEmpty());
    }
};

REGISTER_TEST(LifeAfterEndTest);
#include "tst_lifeafterend.moc"
