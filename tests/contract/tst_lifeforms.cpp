// The record forms ask the life table on the stored row: 作废 of a draft once saved, the signing
// and effect of the effectiveness form (the renewal made at termination included), and the
// renewal/supplement panel's boxes by keyboard with the supplement's amount read strictly; what was
// typed stays through every refusal of the two forms' actions.
#include "contract/effect_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/plans.h"
#include "shell/contractform.h"
#include "support/promptkeys.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

using Fields = QList<QPair<QString, QVariant>>;

// A contract in force that the signed-in post may renew and supplement.
void running(const QString &number)
{
    ContractFixture::contract(number, approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")},
                                                {QStringLiteral("开口合同"), 0}}));
}

// HT-1 in either form, where the status action can be pressed: a draft the form saved for 作废
// (offered once the form saved it), a draft for 删除, a contract in force for the others.
contract::ContractRecordForm *openForStatusAction(EffectFormFixture &f, bool effectForm, const QString &action)
{
    const QString number = QStringLiteral("HT-1");
    if (action == QStringLiteral("作废") || action == QStringLiteral("删除"))
        f.contract(number, {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}});
    else
        running(number);
    contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                                                    : f.open(QStringLiteral("修改"), number);
    if (!QTest::qWaitForWindowActive(form->window()))
        return nullptr;
    if (action == QStringLiteral("作废")) {
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        if (f.prompts.texts().last() != QStringLiteral("修改合同已保存！"))
            return nullptr;
    }
    return form;
}

// The renewal the termination dialog makes of a contract in force (HT-1), dated 2026-01-01.
ledger::Result<QString> renewalMadeAtTermination()
{
    running(QStringLiteral("HT-1"));
    return ledger::renewAtTermination(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QDate(2026, 1, 1),
                                      QStringLiteral("1001"));
}

} // namespace

class LifeFormsTest : public QObject {
    Q_OBJECT

private slots:
    // A draft: 作废 is shown and offered once the draft is saved, and the press voids it; a second
    // press finds the button gone. A draft submitted elsewhere after the save is not voided.
    void voidOfADraftOnceSaved()
    {
        ContractFixture f;
        for (const QString &number : {QStringLiteral("C-1"), QStringLiteral("C-2")})
            f.contract(number, {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}});
        for (const QString &number : {QStringLiteral("C-1"), QStringLiteral("C-2")}) {
            Frm合同信息 *form = f.open(QStringLiteral("修改"), number);
            QVERIFY(form->Command10->isVisible());
            QVERIFY(!form->Command10->isEnabled());
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
            QVERIFY(form->Command10->isVisible() && form->Command10->isEnabled());
            if (number == QStringLiteral("C-2"))
                db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-03-01 09:00:00'"
                                           " WHERE 合同编号 = 'C-2'"));
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(form->Command10, Qt::LeftButton);
            // Submitted since: refused before the question, naming the state.
            QCOMPARE(f.prompts.texts().first(), number == QStringLiteral("C-1")
                                                    ? QStringLiteral("确认要作废本合同？")
                                                    : QStringLiteral("合同【C-2】已在别处被修改（当前状态【审批中】），没有写入任何内容！"));
            if (number == QStringLiteral("C-1")) {
                QCOMPARE(f.prompts.texts().size(), 1);
                QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("已作废"));
                QCOMPARE(stored(QStringLiteral("作废日期"), number), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
                QVERIFY(!form->Command10->isEnabled());
            } else {
                QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("没有写入任何内容")), qPrintable(f.prompts.texts().last()));
                QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("审批中"));
                QVERIFY(stored(QStringLiteral("作废日期"), number).isEmpty());
                QCOMPARE(form->Label2->text(), QStringLiteral("审批中"));
                QVERIFY(!form->Command10->isEnabled());
            }
        }
    }

    // The draft saved here is voided from here only while this form shows it as saved: loading
    // another contract and then the saved one again leaves 作废 disabled, as any load does.
    void voidOfASavedDraftEndsWithAnotherLoad()
    {
        ContractFixture f;
        for (const QString &number : {QStringLiteral("C-1"), QStringLiteral("C-2")})
            f.contract(number, {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QVERIFY(form->Command10->isEnabled());
        QCOMPARE(f.open(QStringLiteral("修改"), QStringLiteral("C-2")), form);
        QVERIFY(!form->Command10->isEnabled());
        f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1"));
        QVERIFY(!form->Command10->isEnabled());
        f.prompts.clear();
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("C-1")), QStringLiteral("未提交"));
    }

    // The effectiveness form offers signing only where the table does: the route passed. A
    // contract in "审批通过" whose route did not pass (0, Null) is not offered; one passed whose
    // end date another program left Null is (its state and flag show it approved).
    void effectFormSignsOnlyWhatTheRoutePassed_data()
    {
        QTest::addColumn<QVariant>("passed");
        QTest::addColumn<QVariant>("ended");
        QTest::addColumn<bool>("offered");
        QTest::newRow("passed") << QVariant(1) << QVariant("2025-03-05 10:00:00") << true;
        QTest::newRow("refused") << QVariant(0) << QVariant("2025-03-05 10:00:00") << false;
        QTest::newRow("no outcome") << QVariant() << QVariant("2025-03-05 10:00:00") << false;
        QTest::newRow("passed, its end date Null") << QVariant(1) << QVariant() << true;
        QTest::newRow("passed, its end date ''") << QVariant(1) << QVariant("") << true;
    }
    void effectFormSignsOnlyWhatTheRoutePassed()
    {
        QFETCH(QVariant, passed);
        QFETCH(QVariant, ended);
        QFETCH(bool, offered);
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), approved({{QStringLiteral("流转通过"), passed}, {QStringLiteral("流转结束日期"), ended}}));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->Command18->isEnabled(), offered);
        QCOMPARE(w->Command10->isEnabled(), offered);
    }

    // Signed before: the effect keeps the stored signing date, whatever the box shows, and stores
    // the signers the user typed and confirmed; the form shows the contract as stored afterwards.
    void effectKeepsTheSigning()
    {
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), approved({{QStringLiteral("合同状态"), QStringLiteral("签约完成")},
                                                     {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")},
                                                     {QStringLiteral("对方签约人"), QStringLiteral("王五")}}));
        f.plannedInFull(QStringLiteral("HT-1"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(w->Command18->isEnabled());
        QCOMPARE(w->Command18->text(), QStringLiteral("合同生效"));
        w->Text1.setText(10, QStringLiteral("2025-04-01"));
        w->Text1.setText(11, QStringLiteral("2025-04-02"));
        // The signers corrected and typed by the user.
        for (const auto &[field, signer] : {std::pair{8, QStringLiteral("赵六")}, std::pair{9, QStringLiteral("钱七")}})
            testing_support::retype(w->Text1.edit(field), signer);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QVERIFY(f.prompts.texts().at(1).contains(QStringLiteral("对方签字人（代表）为 赵六\r\n本方签字人（代表）为 钱七")));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-06"));
        QCOMPARE(stored(QStringLiteral("对方签约人"), QStringLiteral("HT-1")), QStringLiteral("赵六"));
        QCOMPARE(stored(QStringLiteral("签约人"), QStringLiteral("HT-1")), QStringLiteral("钱七"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), QStringLiteral("HT-1")), QStringLiteral("2025-04-02"));
        // Reloaded: the boxes and labels are the stored row's.
        QCOMPARE(w->Text1.text(10), QStringLiteral("2025-03-06"));
        QCOMPARE(w->Text1.text(8), QStringLiteral("赵六"));
        QCOMPARE(w->Text1.text(9), QStringLiteral("钱七"));
        QCOMPARE(w->Label2->text(), QStringLiteral("履行中"));
        QVERIFY(!w->Command18->isEnabled());
        QVERIFY(w->Command19->isEnabled());
    }

    // A refusal of the signing button names the step its caption shows: 合同签订 for a contract not
    // signed yet, 合同生效 for one signed before. The route's outcome is withdrawn on another
    // workstation after the form loaded, so the button is still offered; nothing is written.
    void refusalNamesTheButtonsStep_data()
    {
        QTest::addColumn<QVariant>("signedOn");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("not signed") << QVariant() << "合同签订" << "合同【HT-1】的审批没有通过（当前状态【审批通过】），不能签订！";
        QTest::newRow("signed before") << QVariant("2025-03-06") << "合同生效"
                                       << "合同【HT-1】的审批没有通过（当前状态【审批通过】），不能生效！";
    }
    void refusalNamesTheButtonsStep()
    {
        QFETCH(QVariant, signedOn);
        QFETCH(QString, caption);
        QFETCH(QString, refusal);
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), approved({{QStringLiteral("合同签订日期"), signedOn}, {QStringLiteral("合同生效日期"), QVariant()}}));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->Command18->text(), caption);
        QVERIFY(w->Command18->isEnabled());
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET 流转通过 = 0 WHERE 合同编号 = 'HT-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w->Text1.setText(10, QStringLiteral("2025-04-01"));
        w->Text1.setText(11, QStringLiteral("2025-04-02"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), refusal);
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("审批通过"));
        QVERIFY(stored(QStringLiteral("合同生效日期"), QStringLiteral("HT-1")).isEmpty());
    }

    // The renewal the termination dialog made waits in "签约中" without a submission: the
    // effectiveness form shows it as never submitted (提交 offered) and, beside that, puts it into
    // force once its plan adds up to its amount.
    void theRenewalMadeAtTerminationTakesEffect()
    {
        EffectFormFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY(renewal);
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), *renewal);
        QCOMPARE(w->Label2->text(), QStringLiteral("签约中"));
        QVERIFY(w->Command18->isEnabled());
        QCOMPARE(w->Command18->text(), QStringLiteral("合同生效"));
        QCOMPARE(w->Command9->text(), QStringLiteral("提交"));
        QVERIFY(w->Command9->isEnabled() && w->Command2->isEnabled());
        const auto takeEffect = [&] {
            w->Text1.setText(11, QStringLiteral("2026-01-02"));
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        };
        takeEffect();
        QCOMPARE(f.prompts.texts().last(),
                 QStringLiteral("合同【%1 合同HT-1(续)】\n的付款计划没有建立，不能生效！\n请去建立合同付款计划表！").arg(*renewal));
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("签约中"));
        QVERIFY(ledger::savePlan({*renewal, TestDb::contractId(*renewal)}, {{0, QStringLiteral("2026-06-30"), QStringLiteral("1000"), {}, {}}}, {},
                                 QStringLiteral("1001")));
        takeEffect();
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), *renewal), QStringLiteral("2026-01-01"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), *renewal), QStringLiteral("2026-01-02"));
    }

    // The record form shows the same renewal as a contract never submitted, whatever its state:
    // 确定, 提交, the parties, attachments and the performance plan are offered, so that its name,
    // its empty 起始日期 and 终止日期 and its tax are corrected and saved, and it goes through approval; its
    // 合同生效 stays offered beside (on the effective date it was made with or one picked). 删除 and
    // 作废 are shown, not offered.
    void theRecordFormDraftsTheRenewalMadeAtTermination()
    {
        ContractFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY(renewal);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), *renewal);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Label2->text(), QStringLiteral("签约中"));
        QStringList got;
        const QStringList expected{"Command9.text=提交",    "Command9.enabled=1",   "Command2.enabled=1",
                                   "Command1.enabled=1",    "Command5.enabled=1",   "Command11.enabled=1",
                                   "Command16.enabled=1",   "MSFlexGrid5.enabled=1", "Command18.text=合同生效",
                                   "Command18.enabled=1",   "Command18.visible=1",  "Command26.visible=1",
                                   "Command3.visible=1",    "Command3.enabled=0",   "Command10.visible=1",
                                   "Command10.enabled=0"};
        for (const QString &e : expected)
            got << actual(form, e);
        QCOMPARE(got, expected);
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同HT-1(续)"));
        QVERIFY(form->Text1.text(5).isEmpty());
        // It carries its type's stamp-duty rate, as the type picked in the form gives it: its first
        // save asks for the price the duty is worked out on, not whether it owes none.
        QCOMPARE(form->Text1.text(18), QStringLiteral("0.03"));

        // Its name, start date and tax corrected, and saved.
        testing_support::retype(form->Text1.edit(0), QStringLiteral("泵房维修续签"));
        testing_support::retype(form->Text1.edit(5), QStringLiteral("2026-01-01"));
        testing_support::retype(form->Text1.edit(6), QStringLiteral("2026-12-31"));
        if (!form->Check8->isChecked())
            testing_support::clickButton(form->Check8);
        testing_support::retype(form->Text1.edit(15), QStringLiteral("9"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同价必须输入！")});
        testing_support::retype(form->Text1.edit(20), QStringLiteral("1000"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        for (const QString &t : f.prompts.texts())
            QVERIFY2(!t.contains(QStringLiteral("印花税率没有设置")), qPrintable(t));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(column(QStringLiteral("印花税率"), *renewal).toDouble(), 0.03);
        QCOMPARE(column(QStringLiteral("印花税额"), *renewal).toDouble(), 0.3); // 1000 × 0.03%
        QCOMPARE(column(QStringLiteral("合同名称"), *renewal).toString(), QStringLiteral("泵房维修续签"));
        QCOMPARE(stored(QStringLiteral("合同起始日期"), *renewal), QStringLiteral("2026-01-01"));
        QCOMPARE(column(QStringLiteral("约定税率"), *renewal).toInt(), 9);
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("签约中"));
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        QVERIFY(form->Command18->isVisible() && form->Command18->isEnabled());

        // Submitted: a route of its type without steps approves it.
        TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                                {QStringLiteral("流水号位数"), 4}});
        TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")},
                                                        {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("单级流转"), 0}, {QStringLiteral("主管"), 0},
                                                        {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")}});
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R1")},
                                                            {QStringLiteral("部门编号"), QStringLiteral("D03")}});
        ContractFixture::plannedInFull(*renewal);
        f.open(QStringLiteral("修改"), *renewal); // the route and the plan read again
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY2(f.prompts.contains(QStringLiteral("相应的合同流转路径未设置，是否为审批通过？")), qPrintable(f.prompts.texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("审批通过"));
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(!form->Command2->isEnabled());
    }

    // A refused 合同生效 of the renewal in the record form writes nothing and keeps what was typed
    // (both signers, the effective date); with its plan built, a second press takes it into force
    // with what was typed.
    void aRefusedEffectKeepsWhatWasTyped()
    {
        ContractFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY(renewal);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), *renewal);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        const QList<std::pair<int, QString>> typed{
            {8, QStringLiteral("对方赵六")}, {9, QStringLiteral("本方钱七")}, {11, QStringLiteral("2026-01-05")}};
        for (const auto &[field, text] : typed)
            testing_support::retype(form->Text1.edit(field), text);
        const auto press = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(form->Command18, Qt::LeftButton);
        };
        for (int refused = 0; refused < 2; ++refused) {
            press();
            QCOMPARE(f.prompts.texts().last(),
                     QStringLiteral("合同【%1 合同HT-1(续)】\n的付款计划没有建立，不能生效！\n请去建立合同付款计划表！").arg(*renewal));
            QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("签约中"));
            for (const auto &[field, text] : typed)
                QCOMPARE(form->Text1.text(field), text);
            QVERIFY(form->Command18->isEnabled());
        }
        QVERIFY(ledger::savePlan({*renewal, TestDb::contractId(*renewal)}, {{0, QStringLiteral("2026-06-30"), QStringLiteral("1000"), {}, {}}}, {},
                                 QStringLiteral("1001")));
        press();
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("履行中"));
        QCOMPARE(column(QStringLiteral("对方签约人"), *renewal).toString(), QStringLiteral("对方赵六"));
        QCOMPARE(column(QStringLiteral("签约人"), *renewal).toString(), QStringLiteral("本方钱七"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), *renewal), QStringLiteral("2026-01-05"));
        QVERIFY(form->Label2->text().startsWith(QStringLiteral("履行中")));
    }

    // The renewal waiting in 签约中 with a signing date an older program recorded in its own words:
    // the record form's 合同生效 asks for no signing date (none is written), keeps the one recorded
    // as it stands, and takes the contract into force on the effective date typed.
    void theEffectInTheRecordFormKeepsASigningDateInAnotherForm()
    {
        ContractFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY(renewal);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = '1/1/2026 9:30:00 AM' WHERE 合同编号 = ?"), {*renewal});
        QVERIFY(ledger::savePlan({*renewal, TestDb::contractId(*renewal)}, {{0, QStringLiteral("2026-06-30"), QStringLiteral("1000"), {}, {}}}, {},
                                 QStringLiteral("1001")));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), *renewal);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        QCOMPARE(form->Text1.text(10), QStringLiteral("1/1/2026 9:30:00 AM"));
        testing_support::retype(form->Text1.edit(11), QStringLiteral("2026-01-05"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command18, Qt::LeftButton);
        QVERIFY2(!f.prompts.contains(QStringLiteral("请输入正确的签订日期")), qPrintable(f.prompts.texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("履行中"));
        QCOMPARE(column(QStringLiteral("合同签订日期"), *renewal).toString(), QStringLiteral("1/1/2026 9:30:00 AM"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), *renewal), QStringLiteral("2026-01-05"));
    }

    // Every refusal of the effectiveness form's 合同签订 keeps what was typed (the signing and the
    // effective date, both signers) and writes nothing, whatever refused it: no plan, a plan short
    // of its amount, the approval withdrawn elsewhere (the window keeps its state), or the row moved
    // elsewhere while it still waits for its signing (shown as stored, what was typed put back).
    // Once that is mended, a second press signs it with what was typed.
    void aRefusedSigningKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("refusal"); // the start of what the user is told
        QTest::newRow("no plan") << "no plan" << "合同【HT-1 合同HT-1】\n的付款计划没有建立，不能签订！";
        QTest::newRow("a plan of 600") << "a plan of 600" << "合同【HT-1 合同HT-1】\n付款计划表的合计金额不等于合同金额，请检查计划表！";
        QTest::newRow("approval withdrawn") << "approval withdrawn" << "合同【HT-1】的审批没有通过（当前状态【审批通过】），不能签订！";
        QTest::newRow("moved to 签约中 elsewhere") << "moved" << "合同【HT-1】已在别处被修改（当前状态【签约中】），没有写入任何内容！";
    }
    void aRefusedSigningKeepsWhatWasTyped()
    {
        QFETCH(QString, cause);
        QFETCH(QString, refusal);
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        if (cause == QStringLiteral("a plan of 600"))
            db::execute(QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                                       " VALUES ('HT-1', '2025-06-30', 600, 600, '首付', 0)"));
        else if (cause != QStringLiteral("no plan"))
            f.plannedInFull(QStringLiteral("HT-1"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(w->Command18->text(), QStringLiteral("合同签订"));
        const auto elsewhere = [&](const QString &sql) {
            const QString failed = TestDb::runElsewhere(f.db.file(), sql);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        if (cause == QStringLiteral("approval withdrawn"))
            elsewhere(QStringLiteral("UPDATE 合同信息 SET 流转通过 = 0 WHERE 合同编号 = 'HT-1'"));
        else if (cause == QStringLiteral("moved"))
            elsewhere(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '签约中' WHERE 合同编号 = 'HT-1'"));
        const QList<std::pair<int, QString>> typed{{10, QStringLiteral("2025-03-08")},
                                                   {11, QStringLiteral("2025-03-09")},
                                                   {8, QStringLiteral("对方赵六")},
                                                   {9, QStringLiteral("本方钱七")}};
        for (const auto &[field, text] : typed)
            testing_support::retype(w->Text1.edit(field), text);
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        const auto press = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        };
        press();
        QVERIFY2(f.prompts.texts().last().startsWith(refusal), qPrintable(f.prompts.texts().last()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
        for (const auto &[field, text] : typed)
            QCOMPARE(w->Text1.text(field), text);
        QVERIFY(w->Command18->isEnabled());
        QCOMPARE(w->Command18->text(), QStringLiteral("合同签订"));

        // Mended, the second press signs with what was typed.
        if (cause == QStringLiteral("no plan"))
            f.plannedInFull(QStringLiteral("HT-1"));
        else if (cause == QStringLiteral("a plan of 600"))
            db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 付款金额 = 1000, 余额 = 1000"));
        else if (cause == QStringLiteral("approval withdrawn"))
            elsewhere(QStringLiteral("UPDATE 合同信息 SET 流转通过 = 1 WHERE 合同编号 = 'HT-1'"));
        press();
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-08"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-09"));
        QCOMPARE(column(QStringLiteral("对方签约人"), QStringLiteral("HT-1")).toString(), QStringLiteral("对方赵六"));
        QCOMPARE(column(QStringLiteral("签约人"), QStringLiteral("HT-1")).toString(), QStringLiteral("本方钱七"));
    }

    // A refused 合同生效 puts what was typed back only onto the contract it was typed for: the
    // renewal made at termination, deleted on another workstation and a draft saved under the
    // number it freed, is no longer stored. The form says so and shows the draft as stored, the
    // signers typed for the renewal not on it, and a 保存 of the draft writes nothing of them.
    void aRefusedSigningPutsNothingOntoAnotherContract()
    {
        EffectFormFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY(renewal);
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), *renewal);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(w->Command18->text(), QStringLiteral("合同生效"));
        testing_support::retype(w->Text1.edit(8), QStringLiteral("对方赵六"));
        testing_support::retype(w->Text1.edit(9), QStringLiteral("本方钱七"));
        const QString failed = TestDb::runElsewhere(
            f.db.file(),
            QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = '%1';"
                           "INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 合同金额, 合同起始日期,"
                           " 合同终止日期, 对方签约人, 签约人, 是否含税, 约定税率, 开口合同)"
                           " VALUES ('%1', '别人的合同', 'FK01', 'D03', '未提交', 2000, '2026-02-01', '2026-11-30', '对方原人',"
                           " '本方原人', 1, 6, 0)")
                .arg(*renewal));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const auto signers = [&] {
            return TestDb::rows(QStringLiteral("SELECT 对方签约人 || '|' || 签约人 FROM 合同信息 WHERE 合同编号 = ?"), {*renewal});
        };
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(signers(), QStringLiteral("对方原人|本方原人"));
        QCOMPARE(w->Text1.text(0), QStringLiteral("别人的合同"));
        QCOMPARE(w->Text1.text(8), QStringLiteral("对方原人"));
        QCOMPARE(w->Text1.text(9), QStringLiteral("本方原人"));
        QCOMPARE(f.prompts.texts().last(), ledger::shownContractGoneText(*renewal));

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(signers(), QStringLiteral("对方原人|本方原人"));
    }

    // A status action the stored rows refuse is refused before its question, in words that name
    // the state stored now (the draft the form saved submitted, or the contract suspended, on
    // another workstation since the form read it); nothing is written and the form shows the
    // contract as stored.
    void aStateMovedElsewhereIsRefusedBeforeTheQuestion_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("state");
        for (const bool effectForm : {false, true})
            QTest::addRow("%s, 作废 of a draft submitted since", effectForm ? "effectiveness form" : "record form")
                << effectForm << QStringLiteral("作废")
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-03-01 09:00:00'") << QStringLiteral("审批中");
        for (const bool effectForm : {false, true})
            QTest::addRow("%s, 合同中止 of a contract suspended since", effectForm ? "effectiveness form" : "record form")
                << effectForm << QStringLiteral("合同中止")
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已中止', 合同中止日期 = '2025-04-01'") << QStringLiteral("已中止");
    }
    void aStateMovedElsewhereIsRefusedBeforeTheQuestion()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, action);
        QFETCH(QString, elsewhere);
        QFETCH(QString, state);
        EffectFormFixture f;
        contract::ContractRecordForm *form = openForStatusAction(f, effectForm, action);
        QVERIFY(form);
        QPushButton *button = action == QStringLiteral("作废") ? form->Command10 : form->Command19;
        QVERIFY(button->isVisible() && button->isEnabled());
        if (action == QStringLiteral("合同中止"))
            testing_support::retype(form->Text1.edit(12), QStringLiteral("2025-05-01"));
        const QString failed = TestDb::runElsewhere(f.db.file(), elsewhere);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【HT-1】已在别处被修改（当前状态【%1】），没有写入任何内容！").arg(state)});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
        QCOMPARE(form->Label2->text(), state);
        QVERIFY(!button->isEnabled());
    }

    // Every other status action of the two forms keeps what was typed when it is refused: the
    // post's right to the contract's type withdrawn on another workstation after the load, the press
    // is told why, writes nothing and leaves every typed field as it was (those the action takes and
    // the others typed into the form). With the right granted again, a second press does its work,
    // with what was typed where the action takes it.
    void aRefusedStatusActionKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("action");
        for (const bool effectForm : {false, true})
            for (const char *action : {"合同中止", "作废", "删除", "续签"})
                QTest::addRow("%s, %s", effectForm ? "effectiveness form" : "record form", action) << effectForm << action;
    }
    void aRefusedStatusActionKeepsWhatWasTyped()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, action);
        EffectFormFixture f;
        const QString number = QStringLiteral("HT-1");
        contract::ContractRecordForm *form = openForStatusAction(f, effectForm, action);
        QVERIFY(form);
        QPushButton *button = action == QStringLiteral("合同中止") ? form->Command19
                              : action == QStringLiteral("作废")   ? form->Command10
                              : action == QStringLiteral("删除")   ? form->Command3
                                                                    : form->Command28;
        QList<std::pair<int, QString>> typed;
        if (action == QStringLiteral("作废") || action == QStringLiteral("删除"))
            typed = {{0, QStringLiteral("改过的名称")}, {4, QStringLiteral("1200")}};
        else
            typed = {{12, QStringLiteral("2025-05-01")}, {13, QStringLiteral("对方违约")}};
        for (const auto &[field, text] : typed)
            testing_support::retype(form->Text1.edit(field), text);
        if (action == QStringLiteral("续签")) {
            QTest::mouseClick(form->Command20, Qt::LeftButton);
            QVERIFY(form->Picture6->isVisible());
            testing_support::retype(form->Text5[0], QStringLiteral("续签的合同"));
        }
        QVERIFY(button->isVisible() && button->isEnabled());
        const auto elsewhere = [&](const QString &sql) {
            const QString failed = TestDb::runElsewhere(f.db.file(), sql);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        elsewhere(QStringLiteral("UPDATE 合同事务处理人合同类型授权 SET 合同类型 = 'X' || 合同类型"));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        const auto press = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(button, Qt::LeftButton);
        };
        press();
        QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("权限")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
        for (const auto &[field, text] : typed)
            QCOMPARE(form->Text1.text(field), text);
        QCOMPARE(form->Text1.text(1), number);
        QVERIFY(button->isEnabled());
        if (action == QStringLiteral("续签")) {
            QVERIFY(form->Picture6->isVisible());
            QCOMPARE(form->Text5[0]->text(), QStringLiteral("续签的合同"));
        }

        // The right granted again: the second press does its work.
        elsewhere(QStringLiteral("UPDATE 合同事务处理人合同类型授权 SET 合同类型 = substr(合同类型, 2)"));
        press();
        if (action == QStringLiteral("合同中止")) {
            QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("已中止"));
            QCOMPARE(stored(QStringLiteral("合同中止日期"), number), QStringLiteral("2025-05-01"));
            QCOMPARE(stored(QStringLiteral("中止原因"), number), QStringLiteral("对方违约"));
        } else if (action == QStringLiteral("作废")) {
            QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("已作废"));
        } else if (action == QStringLiteral("删除")) {
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("删除操作完成！"));
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        } else {
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同名称 = '续签的合同'")).toInt(), 1);
            QVERIFY(!stored(QStringLiteral("对应续约合同编号"), number).isEmpty());
        }
    }

    // 删除 of the two forms: offered for a draft and for a contract approved and not yet signed (in
    // 审批通过 or 签约中 without a signing date), which has no other way out; not in approval,
    // rejected, signed (签约完成 with or without its signing date), in force, suspended or
    // voided, nor in a view. The press asks first, then deletes that contract with everything that
    // hangs on it (its plans, route and flow rows among them) and nothing of another.
    void deleteOfAContractApprovedNotYetSigned_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<bool>("offered");
        const auto in = [](const QString &state, bool signedBefore = true) {
            Fields f{{QStringLiteral("合同状态"), state}};
            if (signedBefore)
                f << QPair<QString, QVariant>{QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")};
            return approved(f);
        };
        const struct {
            const char *name;
            const char *mode;
            Fields fields;
            bool offered;
        } rows[] = {
            {"draft", "修改", Fields{}, true},
            {"approved, not signed", "修改", approved(), true},
            {"approved, not signed, view", "查看", approved(), false},
            {"in approval", "修改", approved({{QStringLiteral("合同状态"), QStringLiteral("审批中")}, {QStringLiteral("流转结束日期"), QVariant()}}), false},
            {"rejected", "修改", approved({{QStringLiteral("合同状态"), QStringLiteral("审批未通过")}, {QStringLiteral("流转通过"), 0}}), false},
            {"approved, in signing", "修改", in(QStringLiteral("签约中"), false), true},
            {"approved, in signing, view", "查看", in(QStringLiteral("签约中"), false), false},
            {"approved, 签约完成 without a signing date", "修改", in(QStringLiteral("签约完成"), false), false},
            {"approved, in signing, its signing date stored", "修改", in(QStringLiteral("签约中")), false},
            {"approved, its signing date stored", "修改", in(QStringLiteral("审批通过")), false},
            {"signed", "修改", in(QStringLiteral("签约完成")), false},
            {"in force", "修改", in(QStringLiteral("履行中")), false},
            {"suspended", "修改", in(QStringLiteral("已中止")), false},
            {"voided", "修改", in(QStringLiteral("已作废"), false), false},
            {"renewal made at termination, to sign", "修改",
             Fields{{QStringLiteral("合同状态"), QStringLiteral("签约中")}, {QStringLiteral("对应续约合同编号"), QStringLiteral("HT-0")}}, false},
            {"renewal made at termination, signed", "修改",
             Fields{{QStringLiteral("合同状态"), QStringLiteral("签约完成")}, {QStringLiteral("对应续约合同编号"), QStringLiteral("HT-0")},
                    {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")}}, false},
        };
        for (const bool effectForm : {false, true})
            for (const auto &r : rows)
                QTest::addRow("%s, %s", effectForm ? "effectiveness form" : "record form", r.name)
                    << effectForm << QString::fromUtf8(r.mode) << r.fields << r.offered;
    }
    void deleteOfAContractApprovedNotYetSigned()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, mode);
        QFETCH(Fields, fields);
        QFETCH(bool, offered);
        EffectFormFixture f;
        const QString number = QStringLiteral("HT-1");
        ContractFixture::hangEverything(f.contract(number, fields), number);
        ContractFixture::hangEverything(f.contract(QStringLiteral("HT-2"), fields), QStringLiteral("HT-2"));
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(mode, number))
                                                        : f.open(mode, number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Text1.text(1), number);
        QCOMPARE(form->Command3->isVisible() && form->Command3->isEnabled(), offered);
        const auto everything = [] {
            QString all = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
            for (const QString &t : ContractFixture::hangingTables())
                all += QLatin1Char('\n') + TestDb::rows(QStringLiteral("SELECT * FROM ") + t);
            return all;
        };
        const QString before = everything();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(everything(), before);
        if (!offered) {
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            return;
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确定要删除合同编号为 HT-1 的合同信息吗？")});
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("确定要删除合同编号为 HT-1 的合同信息吗？"), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同编号 FROM 合同信息")), QStringLiteral("HT-2"));
        for (const QString &t : ContractFixture::hangingTables())
            QVERIFY2(TestDb::count(t) == 1, qPrintable(t)); // HT-2's
        QCOMPARE(form->Text1.text(1), number); // still shown, nothing of it offered
        QVERIFY(!form->Command3->isEnabled());
    }

    // A contract approved and not yet signed moved on elsewhere after either form showed it: 删除
    // is refused saying why before any question, nothing deleted, and the form shows the contract
    // as stored now, with no 删除. A draft approved elsewhere, or an approved contract moved to
    // signing without being signed, may be deleted, but not by a press meant for the state the form
    // showed: refused, shown as stored, and deleted by a press on it.
    void deleteOfAnApprovedContractMovedOnElsewhere_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<bool>("shownApproved");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("deletable");
        const struct {
            const char *name, *set, *refusal;
            bool shownApproved = true;
            bool deletable = false; // offered again as stored now, and deleted by a press on it
        } rows[] = {
            {"signed", "合同状态 = '签约完成', 合同签订日期 = '2025-03-10'", "合同【HT-1】已经签订（当前状态【签约完成】），不能删除！"},
            {"in signing, signed", "合同状态 = '签约中', 合同签订日期 = '2025-03-10'",
             "合同【HT-1】已经签订（当前状态【签约中】），不能删除！"},
            {"in signing", "合同状态 = '签约中'", "合同【HT-1】已在别处被修改（当前状态【签约中】），没有写入任何内容！", true, true},
            {"in force", "合同状态 = '履行中', 合同签订日期 = '2025-03-10', 合同生效日期 = '2025-03-10'",
             "合同【HT-1】当前状态为【履行中】，不能删除！"},
            {"voided", "合同状态 = '已作废'", "合同【HT-1】当前状态为【已作废】，不能删除！"},
            {"submitted anew", "合同状态 = '审批中', 流转结束日期 = NULL, 流转通过 = NULL",
             "合同【HT-1】已被提交，审批尚未通过（当前状态【审批中】），不能删除！"},
            {"a draft approved",
             "合同状态 = '审批通过', 提交日期 = '2025-03-01 09:00:00', 流转结束日期 = '2025-03-05 10:00:00', 流转通过 = 1",
             "合同【HT-1】已在别处被修改（当前状态【审批通过】），没有写入任何内容！", false, true},
        };
        for (const bool effectForm : {false, true})
            for (const auto &r : rows)
                QTest::addRow("%s, %s", effectForm ? "effectiveness form" : "record form", r.name)
                    << effectForm << r.shownApproved << QString::fromUtf8(r.set) << QString::fromUtf8(r.refusal) << r.deletable;
    }
    void deleteOfAnApprovedContractMovedOnElsewhere()
    {
        QFETCH(bool, effectForm);
        QFETCH(bool, shownApproved);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        QFETCH(bool, deletable);
        EffectFormFixture f;
        const QString number = QStringLiteral("HT-1");
        f.contract(number, shownApproved ? approved() : Fields{});
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                                                        : f.open(QStringLiteral("修改"), number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QVERIFY(form->Command3->isEnabled());
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET ") + elsewhere
                                                                     + QStringLiteral(" WHERE 合同编号 = 'HT-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString stored = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        f.prompts.clear();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{refusal});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), stored);
        QCOMPARE(form->Label2->text(), column(QStringLiteral("合同状态"), number).toString());
        QCOMPARE(form->Command3->isEnabled(), deletable);
        if (!deletable)
            return;
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("确定要删除合同编号为 HT-1 的合同信息吗？"), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
    }

    // The first press of a status action acts only on the contract the window showed. Deleted on
    // another workstation after the load, with another contract saved under the number it freed in
    // the same state, the press writes nothing to that one (its row as it was, no renewal or
    // supplement made of it) and the window says the contract it showed is no longer stored, in
    // one message, the press's questions aside.
    // 删除 pressed again deletes nothing either; the renewal and supplement panel, opened for the
    // contract gone, closes.
    void aFirstPressActsOnlyOnTheContractShown_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("action");
        for (const bool effectForm : {false, true}) {
            // The record form signs only the renewal made at termination, which waits for its effect.
            QStringList actions{QStringLiteral("合同生效"), QStringLiteral("合同中止"), QStringLiteral("作废"),
                                QStringLiteral("删除"), QStringLiteral("续签"), QStringLiteral("补充")};
            if (effectForm)
                actions.prepend(QStringLiteral("合同签订"));
            for (const QString &action : actions)
                QTest::addRow("%s, %s", effectForm ? "effectiveness form" : "record form", qPrintable(action)) << effectForm << action;
        }
    }
    void aFirstPressActsOnlyOnTheContractShown()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, action);
        EffectFormFixture f;
        const bool signing = action == QStringLiteral("合同签订") || action == QStringLiteral("合同生效");
        const bool followUp = action == QStringLiteral("续签") || action == QStringLiteral("补充");
        QString number = QStringLiteral("HT-1");
        if (action == QStringLiteral("合同签订")) {
            f.contract(number, approved());
        } else if (action == QStringLiteral("合同生效") && effectForm) {
            f.contract(number, approved({{QStringLiteral("合同状态"), QStringLiteral("签约完成")},
                                         {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")}}));
        } else if (action == QStringLiteral("合同生效")) {
            const ledger::Result<QString> renewal = renewalMadeAtTermination();
            QVERIFY(renewal);
            number = *renewal;
        } else if (action == QStringLiteral("作废") || action == QStringLiteral("删除")) {
            f.contract(number, {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}});
        } else {
            running(number);
        }
        if (signing)
            f.plannedInFull(number);
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                                              : f.open(QStringLiteral("修改"), number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        const int shownId = TestDb::contractId(number);
        if (action == QStringLiteral("作废")) { // offered for a draft once this form saved it
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        }
        QPushButton *button = signing                              ? form->Command18
                              : action == QStringLiteral("合同中止") ? form->Command19
                              : action == QStringLiteral("作废")     ? form->Command10
                              : action == QStringLiteral("删除")     ? form->Command3
                                                                    : form->Command28;
        if (signing) {
            QCOMPARE(form->Command18->text(), action);
            testing_support::retype(form->Text1.edit(8), QStringLiteral("对方赵六"));
            testing_support::retype(form->Text1.edit(9), QStringLiteral("本方钱七"));
            if (action == QStringLiteral("合同签订"))
                testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-08"));
            testing_support::retype(form->Text1.edit(11), QStringLiteral("2026-01-09"));
        } else if (action == QStringLiteral("合同中止")) {
            testing_support::retype(form->Text1.edit(12), QStringLiteral("2025-05-01"));
            testing_support::retype(form->Text1.edit(13), QStringLiteral("对方违约"));
        } else if (followUp) {
            QTest::mouseClick(action == QStringLiteral("续签") ? form->Command20 : form->Command31, Qt::LeftButton);
            QVERIFY(form->Picture6->isVisible());
            testing_support::retype(form->Text5[0], action + QStringLiteral("的合同"));
            testing_support::retype(form->Text5[2], QStringLiteral("2026-01-01"));
            testing_support::retype(form->Text5[3], QStringLiteral("2026-12-31"));
            testing_support::retype(form->Text5[4], QStringLiteral("500"));
            if (action == QStringLiteral("补充"))
                testing_support::retype(form->Text5[5], QStringLiteral("FK01 工程维修合同"));
        }
        QVERIFY(button->isVisible() && button->isEnabled());
        const QString failed = TestDb::runElsewhere(f.db.file(), anotherContractUnderItsNumber(number));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(TestDb::contractId(number) > shownId);
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        // 作废 carries nothing typed: only that the contract is gone.
        const QString gone = action == QStringLiteral("作废") ? ledger::shownContractGoneNotice(number)
                                                              : ledger::shownContractGoneText(number);
        const auto press = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(button, Qt::LeftButton);
        };
        press();
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
        QCOMPARE(testing_support::toldTexts(f.prompts), QStringList{gone});
        if (followUp)
            QVERIFY(!form->Picture6->isVisible());
        if (action == QStringLiteral("删除")) {
            press();
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
            QCOMPARE(f.prompts.texts().last(), gone);
        }
    }

    // The contract deleted on another workstation while its attachment row is chosen: the press
    // that finds it gone empties the form, and 删除资料 is off over the empty attachment grid.
    void attachmentDeleteOffOnceTheContractIsGone()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}});
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("审批单.pdf")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        testing_support::clickCell(form->MSFlexGrid2, 1, 1);
        QVERIFY(form->Command8->isEnabled());
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        // Told before the save's checks, which fill in fields: nothing was typed here.
        QCOMPARE(testing_support::toldTexts(f.prompts), QStringList{ledger::shownContractGoneNotice(QStringLiteral("C-1"))});
        QCOMPARE(form->MSFlexGrid2->Rows(), 1);
        QVERIFY(!form->Command8->isEnabled());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件")).toInt(), 1);
    }

    // The file chosen for 删除资料 (a.pdf of three) through a refused save's reread: still chosen,
    // and the one 删除资料 asks about; deleted elsewhere meanwhile, none is chosen and 删除资料 is
    // off. Another contract opened into the form leaves none of its files chosen either. The reread
    // lists the files anew, which left 删除资料 on over the last one, shown chosen nowhere.
    void theFileChosenForDeleteStaysChosenThroughAReread_data()
    {
        QTest::addColumn<QString>("elsewhere"); // besides the change that refuses the save
        QTest::addColumn<QString>("asked");     // 删除资料's question after the reread; empty: off
        QTest::newRow("still stored") << QString() << QStringLiteral("确认要删除 a.pdf 这个文件？");
        QTest::newRow("deleted elsewhere") << QStringLiteral("DELETE FROM 合同信息附件 WHERE 名称 = 'a.pdf'") << QString();
        QTest::newRow("another contract opened") << QStringLiteral("another") << QString();
    }
    void theFileChosenForDeleteStaysChosenThroughAReread()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, asked);
        ContractFixture f;
        const Fields savable{{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}};
        for (const QString &number : {QStringLiteral("C-1"), QStringLiteral("C-2")}) {
            const int id = f.contract(number, savable);
            for (const QString &name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")})
                TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), number + name}});
        }
        db::execute(QStringLiteral("UPDATE 合同信息附件 SET 名称 = substr(名称, 4) WHERE 名称 LIKE 'C-1%'"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid2;
        testing_support::clickCell(g, 1, 1);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{1});
        QVERIFY(form->Command8->isEnabled());
        if (elsewhere == QStringLiteral("another")) {
            f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
            QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("C-2a.pdf"));
        } else {
            testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
            const QString failed = TestDb::runElsewhere(
                f.db.file(), QStringLiteral("UPDATE 合同信息 SET 对方电话 = '020-1111' WHERE 合同编号 = 'C-1'")
                                 + (elsewhere.isEmpty() ? QString() : QStringLiteral(";") + elsewhere));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("对方电话已在其他工作站被修改")),
                     qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(form->Text1.text(0), QStringLiteral("改过的名称"));
        }
        QCOMPARE(form->Command8->isEnabled(), !asked.isEmpty());
        QCOMPARE(testing_support::rowsShownChosen(g), asked.isEmpty() ? QList<int>{} : QList<int>{1});
        f.prompts.clear();
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command8, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), asked.isEmpty() ? QStringList{} : QStringList{asked});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), elsewhere.startsWith(QStringLiteral("DELETE")) ? 5 : 6);
    }

    // A save refused because another workstation saved the draft since the load shows the row as
    // stored, yet keeps what was typed: the fields typed here (the type chosen anew with its
    // stamp-duty rate, the name, our phone) as typed, the one changed only elsewhere (the end date)
    // as stored. The second press saves both.
    void aSaveOverARowChangedElsewhereKeepsWhatWasTyped()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
        testing_support::retype(form->Text1.edit(17), QStringLiteral("0571-1234"));
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        int entry = -1;
        for (int i = 0; i < form->List1->count(); ++i)
            if (form->List1->item(i)->text() == QStringLiteral("SK01 广告位经营合同"))
                entry = i;
        ContractFixture::clickListRow(form->List1, entry);
        QCOMPARE(form->Text1.text(3), QStringLiteral("SK01 广告位经营合同"));
        const QString rate = form->Text1.text(18);
        const QString failed = TestDb::runElsewhere(
            f.db.file(), QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处的名称', 合同终止日期 = '2025-11-30' WHERE 合同编号 = 'C-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("本次修改没有保存")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(stored(QStringLiteral("合同名称"), QStringLiteral("C-1")), QStringLiteral("别处的名称"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("改过的名称"));
        QCOMPARE(form->Text1.text(17), QStringLiteral("0571-1234"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Text1.text(18), rate);
        QCOMPARE(form->Text1.text(6), QStringLiteral("2025-11-30"));
        QVERIFY(form->Command2->isEnabled());

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(stored(QStringLiteral("合同名称"), QStringLiteral("C-1")), QStringLiteral("改过的名称"));
        QCOMPARE(stored(QStringLiteral("本方电话"), QStringLiteral("C-1")), QStringLiteral("0571-1234"));
        QCOMPARE(stored(QStringLiteral("合同类型"), QStringLiteral("C-1")), QStringLiteral("SK01"));
        QCOMPARE(stored(QStringLiteral("合同终止日期"), QStringLiteral("C-1")), QStringLiteral("2025-11-30"));
    }

    // The record's other commands keep the header typed into a draft through their refusal: 提交
    // of a draft another workstation saved since the load (shown as stored, the typed fields put
    // back), the delete of a party once the post's right is withdrawn. A save then stores what was
    // typed.
    void aRefusedRecordCommandKeepsTheTypedHeader_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("提交, saved elsewhere") << "提交";
        QTest::newRow("删除相关方, right withdrawn") << "删除相关方";
    }
    void aRefusedRecordCommandKeepsTheTypedHeader()
    {
        QFETCH(QString, command);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6},
                                                          {QStringLiteral("合同价"), 1000}});
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        const QList<std::pair<int, QString>> typed{{0, QStringLiteral("改过的名称")}, {17, QStringLiteral("0571-1234")}};
        for (const auto &[field, text] : typed)
            testing_support::retype(form->Text1.edit(field), text);
        const auto elsewhere = [&](const QString &sql) {
            const QString failed = TestDb::runElsewhere(f.db.file(), sql);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        if (command == QStringLiteral("提交")) {
            elsewhere(QStringLiteral("UPDATE 合同信息 SET 合同终止日期 = '2025-11-30' WHERE 合同编号 = 'C-1'"));
            QVERIFY(form->Command9->isVisible() && form->Command9->isEnabled());
            QTest::mouseClick(form->Command9, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("已在别处被修改")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(form->Text1.text(6), QStringLiteral("2025-11-30")); // shown as stored
        } else {
            testing_support::clickCell(form->MSFlexGrid5, 1, 0);
            QVERIFY(form->Picture7->isVisible());
            elsewhere(QStringLiteral("UPDATE 合同事务处理人合同类型授权 SET 合同类型 = 'X' || 合同类型"));
            QTest::mouseClick(form->Picture7, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("权限")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);
            elsewhere(QStringLiteral("UPDATE 合同事务处理人合同类型授权 SET 合同类型 = substr(合同类型, 2)"));
        }
        QCOMPARE(stored(QStringLiteral("合同名称"), QStringLiteral("C-1")), QStringLiteral("合同C-1"));
        for (const auto &[field, text] : typed)
            QCOMPARE(form->Text1.text(field), text);

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(stored(QStringLiteral("合同名称"), QStringLiteral("C-1")), QStringLiteral("改过的名称"));
        QCOMPARE(stored(QStringLiteral("本方电话"), QStringLiteral("C-1")), QStringLiteral("0571-1234"));
    }

    // The panel by keyboard: Tab goes from box to box in the order they are shown, so that what
    // is typed box by box lands where it is meant; Backtab goes back the same way.
    void panelBoxesByTab()
    {
        ContractFixture f;
        running(QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        QVERIFY(form->Picture6->isVisible());
        // Typed box by box as shown, the number left to the automatic numbering: name, Tab past
        // the number box and its tick to the start, then end and amount. Each text lands in its own
        // box, none in the type box.
        form->Text5[0]->clear();
        QTest::mouseClick(form->Text5[0], Qt::LeftButton);
        QVERIFY(form->Text5[0]->hasFocus());
        QVERIFY(form->Check3->isChecked());
        const QList<std::pair<QString, int>> typed{{QStringLiteral("补充协议"), 3}, {QStringLiteral("2026-01-01"), 1},
                                                   {QStringLiteral("2026-12-31"), 1}, {QStringLiteral("5000"), 1}};
        QStringList path{QApplication::focusWidget()->objectName()};
        for (const auto &[text, tabs] : typed) {
            auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(box);
            box->selectAll();
            testing_support::typeInto(box, text);
            for (int i = 0; i < tabs; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                path << QApplication::focusWidget()->objectName();
            }
        }
        QCOMPARE(path, (QStringList{"Text5_0", "Text5_1", "Check3", "Text5_2", "Text5_3", "Text5_4", "Text5_5"}));
        QCOMPARE(form->Text5[0]->text(), QStringLiteral("补充协议"));
        QCOMPARE(form->Text5[2]->text(), QStringLiteral("2026-01-01"));
        QCOMPARE(form->Text5[3]->text(), QStringLiteral("2026-12-31"));
        QCOMPARE(form->Text5[4]->text(), QStringLiteral("5000"));
        QVERIFY(form->Text5[5]->text().isEmpty());
        // Backtab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), form->Text5[4]);
    }

    // A date typed into the supplement's amount is not taken: the refusal names it, nothing is
    // written and the button stays usable.
    void supplementAmountReadStrictly()
    {
        ContractFixture f;
        running(QStringLiteral("WX-00000007"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        form->Text5[0]->setText(QStringLiteral("补充协议"));
        form->Text5[5]->setText(form->List2->item(0)->text());
        form->Text5[4]->setText(QStringLiteral("2025-01-01"));
        const int before = TestDb::count(QStringLiteral("合同信息"));
        f.prompts.clear();
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("补充合同的合同金额【2025-01-01】不是有效的金额，请检查！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), before);
        QVERIFY(form->Command28->isEnabled());
    }
    // An approved contract never signed and then ended by the termination dialog (中止 or
    // 履行完成, its route passed, no signing date): its record form opens the status frame and
    // offers 删除 and 作废 as for one still waiting for its signature, and the press does it. 作废
    // shows where an earlier contract of the window made it visible (a draft shown first).
    void approvedNeverSignedAndEndedIsDeletedOrVoided_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("voiding");
        QTest::newRow("中止, 删除") << "中止" << false;
        QTest::newRow("履行完成, 删除") << "履行完成" << false;
        QTest::newRow("中止, 作废") << "中止" << true;
        QTest::newRow("履行完成, 作废") << "履行完成" << true;
    }
    void approvedNeverSignedAndEndedIsDeletedOrVoided()
    {
        QFETCH(QString, state);
        QFETCH(bool, voiding);
        ContractFixture f;
        f.contract(QStringLiteral("C-0"));
        f.contract(QStringLiteral("FW-00000003"), approved({{QStringLiteral("合同状态"), state},
                                                            {QStringLiteral("中止类别"), QStringLiteral("合同无法履行")},
                                                            {QStringLiteral("合同中止日期"), QStringLiteral("2025-04-01")}}));
        if (voiding)
            QVERIFY(f.open(QStringLiteral("修改"), QStringLiteral("C-0"))->Command10->isVisible());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-00000003"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Label2->text(), state);
        QVERIFY(form->Frame1->isEnabled());
        QVERIFY(form->Command3->isVisible() && form->Command3->isEnabled());
        QVERIFY(form->Command10->isEnabled());
        QVERIFY(!form->Command2->isEnabled());
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QPushButton *button = voiding ? form->Command10 : form->Command3;
        QVERIFY(button->isVisible());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(button));
        if (voiding) {
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确认要作废本合同？")});
            QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("FW-00000003")), QStringLiteral("已作废"));
            QCOMPARE(form->Label2->text(), QStringLiteral("已作废"));
            QVERIFY(!form->Command10->isEnabled() && !form->Command3->isEnabled());
        } else {
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("删除操作完成！"));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'FW-00000003'")).toInt(), 0);
        }
    }

    // A draft ended before it was ever submitted (提交日期 Null, 中止 or 履行完成) is corrected as any
    // draft: 确定, 提交, the linked-file search, 添加资料, 设置履行计划 and the party grid are offered,
    // and the save stores what was typed. 提交 is refused at the press in words that say why: its
    // end stands, as it stands against an approval copied after it; nothing is submitted.
    void draftEndedBeforeSubmissionIsCorrected_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("中止") << "中止";
        QTest::newRow("履行完成") << "履行完成";
    }
    void draftEndedBeforeSubmissionIsCorrected()
    {
        QFETCH(QString, state);
        EffectFormFixture f;
        f.contract(QStringLiteral("FW-00000202"), {{QStringLiteral("合同状态"), state},
                                                   {QStringLiteral("是否含税"), 1},
                                                   {QStringLiteral("约定税率"), 6},
                                                   {QStringLiteral("中止类别"), QStringLiteral("合同无法履行")},
                                                   {QStringLiteral("合同中止日期"), QStringLiteral("2025-04-01")}});
        ContractFixture::plannedInFull(QStringLiteral("FW-00000202"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-00000202"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Label2->text(), state);
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command9, form->Command1, form->Command11,
                                                          form->Command16, form->MSFlexGrid5})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改正后的合同名称"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(form->Command2));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(column(QStringLiteral("合同名称"), QStringLiteral("FW-00000202")).toString(), QStringLiteral("改正后的合同名称"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("FW-00000202")), state);

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QVERIFY(form->Command9->isEnabled());
        QVERIFY(testing_support::clickThroughWindow(form->Command9));
        const QString refusal =
            QStringLiteral("合同【FW-00000202】在提交审批前已终止（当前状态【%1】），终止的合同不能再提交审批！").arg(state);
        QCOMPARE(f.prompts.texts().last(), refusal);
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("FW-00000202")), state);
        QVERIFY(column(QStringLiteral("提交日期"), QStringLiteral("FW-00000202")).isNull());
        QVERIFY(!form->Picture11->isVisible());

        // The effectiveness form shows it on the same road, and refuses its 提交 alike.
        Frm合同信息生效处理 *effect = f.openEffect(QStringLiteral("修改"), QStringLiteral("FW-00000202"));
        QVERIFY(QTest::qWaitForWindowActive(effect->window()));
        QCOMPARE(effect->Command9->text(), QStringLiteral("提交"));
        QVERIFY(effect->Command2->isEnabled() && effect->Command9->isEnabled());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(effect->Command9));
        QCOMPARE(f.prompts.texts().last(), refusal);
        QVERIFY(column(QStringLiteral("提交日期"), QStringLiteral("FW-00000202")).isNull());
    }

    // A contract that was in force and ended without ever being submitted (the renewal made at
    // termination taken into force, paid and ended with its rest written off; a row an older program
    // left in force without a submission date, ended) is what any contract ended in performance is:
    // both forms show it with 流转情况, nothing to type, save, add or void; and 作废 never stands
    // over valid money, whichever window asks.
    void aContractOnceInForceIsNeverADraftAgain_data()
    {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<QString>("voidRefusal");
        QTest::newRow("renewal made at termination, paid, ended") << true << "合同【%1】已有有效的收付款记录（当前状态【中止】），不能作废！";
        QTest::newRow("in force without a submission date, ended") << false << "合同【%1】当前状态为【中止】，不能作废！";
    }
    void aContractOnceInForceIsNeverADraftAgain()
    {
        QFETCH(bool, renewal);
        QFETCH(QString, voidRefusal);
        EffectFormFixture f;
        QString number = QStringLiteral("WX-00000070");
        if (renewal) {
            const ledger::Result<QString> made = renewalMadeAtTermination();
            QVERIFY2(made, qPrintable(made.message()));
            number = *made;
            ContractFixture::plannedInFull(number);
            QVERIFY(ledger::signAndTakeEffect(number, TestDb::contractId(number), QStringLiteral("签约中"), QDate(2026, 1, 1),
                                              QDate(2026, 1, 1), QStringLiteral("王经理"), QStringLiteral("张明")));
            const QVariant line = TestDb::value(QStringLiteral("SELECT ID FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
            TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line}, {QStringLiteral("付款日期"), QStringLiteral("2026-02-01")},
                                                         {QStringLiteral("付款金额"), 900}, {QStringLiteral("作废"), 0}});
            db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 100 WHERE ID = ?"), {line});
        } else {
            f.contract(number, {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                {QStringLiteral("合同签订日期"), QStringLiteral("2024-12-20")},
                                {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-01")}});
        }
        ledger::Termination end(number, TestDb::contractId(number));
        end.loadedState = QStringLiteral("履行中");
        end.shown = *ledger::readTermination(number);
        end.category = QStringLiteral("合同无法履行");
        end.date = QDate(2026, 3, 1);
        end.writeOff = true;
        end.paymentLines = ledger::readPlanLines(ledger::PlanTable::of(false), number, end.shownId);
        QVERIFY(ledger::terminateContract(end));
        QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("中止"));
        QVERIFY(column(QStringLiteral("提交日期"), number).isNull());

        // (The effectiveness form adds files in every state: the signed copy is attached there.)
        const auto nothingToDraft = [&](contract::ContractRecordForm *form) {
            QCOMPARE(form->Label2->text(), QStringLiteral("中止"));
            QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
            for (QWidget *w : std::initializer_list<QWidget *>{form->Command2, form->Command5, form->Command16, form->Command10,
                                                              form->Command3, form->MSFlexGrid5})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        };
        nothingToDraft(f.open(QStringLiteral("修改"), number));
        QVERIFY(!Frm合同信息::instance()->Command11->isEnabled());
        nothingToDraft(f.openEffect(QStringLiteral("修改"), number));
        // Nor do the commands edit it, a window's row as loaded notwithstanding.
        const ledger::Result<int> lines = ledger::saveSubjectLines(
            number, ledger::storedVersion(number), {{QString(), QStringLiteral("钢材"), QString(), QString(), QString(), QStringLiteral("100"), QString()}});
        QCOMPARE(lines.message(), QStringLiteral("合同【%1】当前状态为【中止】，不能修改！").arg(number));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
        const ledger::Done voided = ledger::voidContract(number, TestDb::contractId(number), QStringLiteral("中止"), QDate(2026, 3, 2));
        QCOMPARE(voided.message(), voidRefusal.arg(number));
        QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("中止"));
        QVERIFY(column(QStringLiteral("作废日期"), number).isNull());
    }

    // The renewal made at termination keeps the signing and effective dates it was made with; once
    // approved (as the route leaves it) its record form offers 合同中止 beside the suspension date,
    // and the press suspends it ("已中止"). With a suspension date stored it is not offered.
    void approvedRenewalMadeAtTerminationIsSuspended()
    {
        ContractFixture f;
        const ledger::Result<QString> renewal = renewalMadeAtTermination();
        QVERIFY2(renewal, qPrintable(renewal.message()));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过', 提交日期 = '2026-01-05 09:00:00',"
                                   " 流转结束日期 = '2026-01-08 10:00:00', 流转通过 = 1 WHERE 合同编号 = ?"),
                    {*renewal});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), *renewal);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Label2->text(), QStringLiteral("审批通过"));
        QVERIFY(form->Frame1->isEnabled());
        QVERIFY(form->Command12->isVisible());
        QVERIFY(form->Command19->isVisible() && form->Command19->isEnabled());
        QVERIFY(!form->Command18->isEnabled());
        testing_support::retype(form->Text1.edit(12), QStringLiteral("2026-03-01"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(form->Command19));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确定要中止本合同履行吗？")});
        QCOMPARE(stored(QStringLiteral("合同状态"), *renewal), QStringLiteral("已中止"));
        QCOMPARE(stored(QStringLiteral("合同中止日期"), *renewal), QStringLiteral("2026-03-01"));
        QCOMPARE(form->Label2->text(), QStringLiteral("已中止"));
        QVERIFY(!form->Command19->isEnabled());

        // Approved again with its suspension date kept: nothing left to suspend.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过' WHERE 合同编号 = ?"), {*renewal});
        form = f.open(QStringLiteral("修改"), *renewal);
        QVERIFY(!form->Command19->isEnabled());
    }
};

REGISTER_TEST(LifeFormsTest);
#include "tst_lifeforms.moc"
