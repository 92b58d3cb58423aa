// Work typed into the record forms that can save it is never replaced without a word: a return to
// the form, another contract opened into it, 退出, and every press that acts on the contract as
// stored ask first where something was typed (Enter keeps the work), and nowhere else.
#include "contract/effect_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "ledger/plans.h"
#include "shell/plansopener.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QCalendarWidget>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

using Fields = QList<QPair<QString, QVariant>>;

// Ctrl+Tab as the keyboard sends it: the main window's area shows its next child window.
void ctrlTab() { QVERIFY(testing_support::ctrlTab()); }

// Replaces the main clauses as a user does: a click into the box, Ctrl+A, the text typed.
void retypeClauses(QPlainTextEdit *box, const QString &text)
{
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    testing_support::typeInto(box, text);
}

// A draft the record form's 确定 saves as it stands (its tax and price given).
const Fields kSavable{{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}};

// A contract in force.
Fields running()
{
    return approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                     {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")},
                     {QStringLiteral("合同生效日期"), QStringLiteral("2025-03-06")},
                     {QStringLiteral("开口合同"), 0}});
}

// A route of SK01 for D03 without steps, with its OA file number rule: 提交 approves at once.
void receivableRouteWithoutSteps()
{
    TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                            {QStringLiteral("是否部门简称"), 0}, {QStringLiteral("是否含年"), 0},
                                            {QStringLiteral("是否含月"), 0}, {QStringLiteral("流水号位数"), 4}});
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R2")}, {QStringLiteral("合同类型编号"), QStringLiteral("SK01")},
                                                    {QStringLiteral("单级流转"), 0}, {QStringLiteral("主管"), 0},
                                                    {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")},
                                                    {QStringLiteral("印章名称"), QStringLiteral("合同专用章")}});
    TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R2")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
}

// Chooses a type from the form's type list as a user does: its button, then a click on the entry.
void chooseType(contract::ContractRecordForm *form, const QString &entry)
{
    QTest::mouseClick(form->Command5, Qt::LeftButton);
    QVERIFY(form->List1->isVisible());
    const QList<QListWidgetItem *> items = form->List1->findItems(entry, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(items.first()).center());
    QCOMPARE(form->Text1.text(3), entry);
}

const QString kReturnQuestion = QStringLiteral("是否放弃并重新显示合同的当前内容？");

} // namespace

class TypedWorkTest : public QObject {
    Q_OBJECT

private slots:
    // A return to the form shows the contract as stored, to show what other windows changed:
    // without a word where nothing was typed; over work typed it asks first, naming it. Enter (否)
    // keeps the work, and a save then compares the row as it does; 是 shows the stored row.
    void aReturnAsksBeforeReplacingTypedWork_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("record form") << "record";
        QTest::newRow("effectiveness form") << "effect";
    }
    void aReturnAsksBeforeReplacingTypedWork()
    {
        QFETCH(QString, variant);
        const bool effectForm = variant == QStringLiteral("effect");
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), effectForm ? approved(kSavable) : kSavable);
        contract::ContractRecordForm *form =
            effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1")))
                       : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QWidget *other = f.otherChild();
        f.activate(form);
        QCOMPARE(f.area->activeSubWindow()->widget(), form);

        // Nothing typed (a date's calendar opened and closed by Escape types nothing): the return
        // shows what another workstation stored, without a word.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处改的名称' WHERE 合同编号 = 'HT-1'"));
        testing_support::clickThroughWindow(form->Text1[effectForm ? 10 : 5]);
        QToolButton *calendarButton = effectForm ? form->Command15 : form->Command13;
        QVERIFY(calendarButton->isVisible());
        testing_support::clickButton(calendarButton);
        QVERIFY(form->MonthView1->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(form->MonthView1->isHidden());
        testing_support::clickThroughWindow(form->Text1[0]);
        ctrlTab();
        QCOMPARE(f.area->activeSubWindow()->widget(), other);
        ctrlTab();
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(form->Text1.text(0), QStringLiteral("别处改的名称"));

        // Typed: the record form's name and clauses, the effectiveness form's signing date and
        // signers.
        QStringList typed;
        if (effectForm) {
            testing_support::retype(form->Text1.edit(10), QStringLiteral("2025-03-08"));
            testing_support::retype(form->Text1.edit(8), QStringLiteral("李对方"));
            testing_support::retype(form->Text1.edit(9), QStringLiteral("王本方"));
            typed = QStringList{QStringLiteral("李对方"), QStringLiteral("王本方"), QStringLiteral("2025-03-08")};
        } else {
            testing_support::retype(form->Text1.edit(0), QStringLiteral("泵房维修"));
            retypeClauses(form->Text1.clauses(), QStringLiteral("每月检修一次"));
            typed = QStringList{QStringLiteral("泵房维修"), QStringLiteral("每月检修一次")};
        }
        const auto shown = [&] {
            return effectForm ? QStringList{form->Text1.text(8), form->Text1.text(9), form->Text1.text(10)}
                              : QStringList{form->Text1.text(0), form->Text1.text(7)};
        };
        QCOMPARE(shown(), typed);
        const QString question = (effectForm ? QStringLiteral("【对方经办人、本方经办人、签订日期】中输入的内容尚未保存，")
                                             : QStringLiteral("【合同名称、内容提要】中输入的内容尚未保存，"))
                                 + kReturnQuestion;
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对方电话 = '88886666' WHERE 合同编号 = 'HT-1'"));
        testing_support::clickThroughWindow(form->Text1[effectForm ? 9 : 0]);
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            ctrlTab();
            ctrlTab();
            QCOMPARE(enter.texts(), QStringList{question});
            QCOMPARE(f.area->activeSubWindow()->widget(), form);
            QCOMPARE(shown(), typed);
            // Left for another window by a click and come back to: asked again.
            f.activate(other);
            f.activate(form);
            QCOMPARE(enter.texts(), (QStringList{question, question}));
        }
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        QCOMPARE(shown(), typed);
        QVERIFY(form->Text1.text(16).isEmpty()); // the other workstation's change not shown over it

        // Kept, the work is saved as the row was read: the change elsewhere refuses the save.
        if (variant == QStringLiteral("record")) {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            testing_support::clickButton(form->Command2);
            QVERIFY2(!f.prompts.texts().isEmpty() && f.prompts.texts().first().contains(QStringLiteral("对方电话")),
                     qPrintable(f.prompts.texts().join('|')));
            QCOMPARE(column(QStringLiteral("合同名称"), QStringLiteral("HT-1")).toString(), QStringLiteral("别处改的名称"));
            // The refusal showed the stored row with what was typed put back: still typed.
            QCOMPARE(shown(), typed);
        }

        // 是: the stored row, and a later return asks no more.
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        f.activate(other);
        f.activate(form);
        QCOMPARE(f.prompts.texts(), QStringList{question});
        QCOMPARE(form->Text1.text(0), QStringLiteral("别处改的名称"));
        QCOMPARE(form->Text1.text(16), QStringLiteral("88886666"));
        QVERIFY(shown() != typed);
        f.prompts.clear();
        f.activate(other);
        f.activate(form);
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // A form opened in 查看 saves nothing, so it holds no work: what is typed into it goes with a
    // return to the form, which shows the contract as stored, and with 退出, without a word.
    void aFormInViewModeAsksNothing_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::newRow("record form") << false;
        QTest::newRow("effectiveness form") << true;
    }
    void aFormInViewModeAsksNothing()
    {
        QFETCH(bool, effectForm);
        EffectFormFixture f;
        f.contract(QStringLiteral("HT-1"), effectForm ? approved() : Fields{});
        QPointer<contract::ContractRecordForm> form =
            effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("查看"), QStringLiteral("HT-1")))
                       : f.open(QStringLiteral("查看"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QWidget *other = f.otherChild();
        f.activate(form);
        testing_support::retype(form->Text1.edit(16), QStringLiteral("0755-1234"));
        QCOMPARE(form->Text1.text(16), QStringLiteral("0755-1234"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 本方电话 = '88886666' WHERE 合同编号 = 'HT-1'"));
        f.prompts.clear();
        ctrlTab();
        QCOMPARE(f.area->activeSubWindow()->widget(), other);
        ctrlTab();
        QCOMPARE(f.area->activeSubWindow()->widget(), static_cast<QWidget *>(form.data()));
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(form->Text1.text(16), QString());
        QCOMPARE(form->Text1.text(17), QStringLiteral("88886666"));

        testing_support::retype(form->Text1.edit(16), QStringLiteral("0755-1234"));
        testing_support::clickButton(form->Command6);
        ContractFixture::processDeletes();
        QCOMPARE(f.prompts.texts(), QStringList());
        QVERIFY(!form);
    }

    // A form holds as work only what a press it offers can store: on a contract it may not edit
    // (in force, in approval, approved), a box no press stores goes with a return to the form and
    // with 退出 without a word, as in the view form; the boxes the form's status press takes (中止's
    // date and reason, the effectiveness form's signing date) are asked about as ever, Enter (否)
    // keeping them.
    void aFormAsksOnlyAboutWhatItsPressesStore_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asked"); // the box named in the questions; empty: none asked
        QTest::newRow("record form in force, 对方电话") << false << "履行中" << 16 << "0755-1234" << "";
        QTest::newRow("record form in force, 合同名称") << false << "履行中" << 0 << "泵房维修" << "";
        QTest::newRow("record form in force, 中止原因") << false << "履行中" << 13 << "场地收回" << "中止原因";
        QTest::newRow("record form in approval, 对方电话") << false << "审批中" << 16 << "0755-1234" << "";
        QTest::newRow("record form approved, 签订日期 (no signing there)") << false << "审批通过" << 10 << "2025-03-08" << "";
        QTest::newRow("record form approved and effective, 中止日期") << false << "生效" << 12 << "2025-09-30" << "中止日期";
        QTest::newRow("effectiveness form approved, 签订日期") << true << "审批通过" << 10 << "2025-03-08" << "签订日期";
        QTest::newRow("effectiveness form approved, 对方电话") << true << "审批通过" << 16 << "0755-1234" << "";
        QTest::newRow("effectiveness form approved and effective, 中止日期 (中止 hidden)") << true << "生效" << 12 << "2025-09-30" << "";
        QTest::newRow("effectiveness form in force, 中止日期") << true << "履行中" << 12 << "2025-09-30" << "中止日期";
        QTest::newRow("effectiveness form in force, 对方电话") << true << "履行中" << 16 << "0755-1234" << "";
    }
    void aFormAsksOnlyAboutWhatItsPressesStore()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, state);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, asked);
        EffectFormFixture f;
        const Fields fields = state == QStringLiteral("履行中")   ? running()
                              : state == QStringLiteral("审批中") ? Fields{{QStringLiteral("合同状态"), QStringLiteral("审批中")},
                                                                          {QStringLiteral("提交日期"), QStringLiteral("2025-03-01 09:00:00")}}
                              : state == QStringLiteral("生效")
                                  ? approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")},
                                              {QStringLiteral("合同生效日期"), QStringLiteral("2025-03-06")}})
                                  : approved();
        f.contract(QStringLiteral("HT-1"), fields);
        shell::setEffectivenessListRefresher([] {}); // the worklist the effectiveness form's 退出 reloads
        QPointer<contract::ContractRecordForm> form =
            effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1")))
                       : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QVERIFY(!form->Command2->isEnabled()); // 确定 stores nothing here
        QWidget *other = f.otherChild();
        f.activate(form);
        const QString stored = form->Text1.text(field);
        QVERIFY(!form->Text1.locked(field));
        testing_support::retype(form->Text1.edit(field), typed);
        QCOMPARE(form->Text1.text(field), typed);
        const auto questions = [&](const QString &toward) {
            return asked.isEmpty() ? QStringList() : QStringList{QStringLiteral("【%1】中输入的内容尚未保存，是否放弃并%2？").arg(asked, toward)};
        };
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            ctrlTab();
            QCOMPARE(f.area->activeSubWindow()->widget(), other);
            ctrlTab();
            QCOMPARE(f.area->activeSubWindow()->widget(), static_cast<QWidget *>(form.data()));
            QCOMPARE(enter.texts(), questions(QStringLiteral("重新显示合同的当前内容")));
        }
        QCOMPARE(form->Text1.text(field), asked.isEmpty() ? stored : typed);

        testing_support::retype(form->Text1.edit(field), typed);
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            testing_support::clickButton(form->Command6);
            ContractFixture::processDeletes();
            QCOMPARE(enter.texts(), questions(QStringLiteral("关闭")));
        }
        QCOMPARE(form.isNull(), asked.isEmpty());
        if (form)
            QCOMPARE(form->Text1.text(field), typed);
    }

    // 中止 of a contract in force over a name typed, which no press of the form stores: the press
    // asks nothing of it, stores its own date and reason, and the form shows the name as stored.
    void suspensionLeavesAnEditNoPressStores()
    {
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"), running());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::retype(form->Text1.edit(0), QStringLiteral("泵房维修"));
        testing_support::retype(form->Text1.edit(12), QStringLiteral("2025-09-30"));
        testing_support::retype(form->Text1.edit(13), QStringLiteral("场地收回"));
        f.prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(form->Command19);
        QCOMPARE(f.prompts.texts().first(), QStringLiteral("确定要中止本合同履行吗？"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("已中止"));
        QCOMPARE(stored(QStringLiteral("合同中止日期"), QStringLiteral("HT-1")), QStringLiteral("2025-09-30"));
        QCOMPARE(column(QStringLiteral("中止原因"), QStringLiteral("HT-1")).toString(), QStringLiteral("场地收回"));
        QCOMPARE(column(QStringLiteral("合同名称"), QStringLiteral("HT-1")).toString(), QStringLiteral("合同HT-1"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同HT-1"));
    }

    // A return by Ctrl+Tab leaves the focus where it was when the form was left, the question over
    // typed work answered 否 by Enter: the next keys go on into the box they were typed into, not
    // into the next (the maximised form, giving way to another window, hands its focus on).
    void aReturnKeepsTheFocus_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed, 否") << true;
        QTest::newRow("nothing typed") << false;
    }
    void aReturnKeepsTheFocus()
    {
        QFETCH(bool, typed);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QWidget *other = f.otherChild();
        f.activate(form);
        QTest::mouseClick(form->Text1.edit(16), Qt::LeftButton);
        if (typed)
            testing_support::typeInto(form->Text1.edit(16), QStringLiteral("0755"));
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            ctrlTab();
            QCOMPARE(f.area->activeSubWindow()->widget(), other);
            ctrlTab();
            QCOMPARE(enter.texts(), typed ? QStringList{QStringLiteral("【对方电话】中输入的内容尚未保存，") + kReturnQuestion}
                                          : QStringList());
        }
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("-88"));
        QCOMPARE(form->Text1.text(16), typed ? QStringLiteral("0755-88") : QStringLiteral("-88"));
        QCOMPARE(form->Text1.text(17), QString());
    }

    // The list's 修改 puts another contract into the one record form, and its 新增 sets a new one
    // up in it: over work typed (a new contract's name and amount, a contract's clauses) it asks
    // first; Enter keeps the form as it stands, in front; 是 goes on. Over nothing typed, no word.
    void anotherContractOverTypedWorkAsks()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-2"));
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        f.activate(f.otherChild());
        f.open(QStringLiteral("修改"), QStringLiteral("C-2")); // nothing typed
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-2"));

        f.open(QStringLiteral("新增"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("<请输入合同名称>"));
        testing_support::retype(form->Text1.edit(0), QStringLiteral("围墙修缮"));
        testing_support::retype(form->Text1.edit(4), QStringLiteral("5000"));
        f.activate(f.otherChild());
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
            QCOMPARE(enter.texts(),
                     QStringList{QStringLiteral("【合同名称、合同金额】中输入的内容尚未保存，是否放弃并打开合同【C-2】？")});
        }
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        QCOMPARE(form->Tag, QStringLiteral("新增"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("围墙修缮"));
        QCOMPARE(form->Text1.text(4), QStringLiteral("5000"));
        // A return to the new contract keeps what was typed, without a word.
        f.activate(f.otherChild());
        f.activate(form);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(form->Text1.text(0), QStringLiteral("围墙修缮"));

        f.prompts.script({PromptAnswer::Yes});
        f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
        QCOMPARE(f.prompts.texts().size(), 1);
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-2"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同C-2"));

        // A contract's typed clauses, and the list's 新增.
        f.prompts.clear();
        retypeClauses(form->Text1.clauses(), QStringLiteral("按季度结算"));
        f.prompts.script({PromptAnswer::No});
        f.open(QStringLiteral("新增"));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("【内容提要】中输入的内容尚未保存，是否放弃并新增合同？")});
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        QCOMPARE(form->Text1.text(7), QStringLiteral("按季度结算"));
    }

    // 提交 with another type chosen and not saved: the contract would go to approval under the type
    // stored, which the form does not show. It asks to save first; Enter submits nothing and keeps
    // the choice; 是 saves the type shown (its rate and duty) and submits that contract.
    void submitSavesTheTypeShownFirst()
    {
        ContractFixture f;
        receivableRouteWithoutSteps();
        f.contract(QStringLiteral("FW-00000202"), kSavable);
        TestDb::insert(QStringLiteral("合同收款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("FW-00000202")},
                                                     {QStringLiteral("收款日期"), QStringLiteral("2025-03-01")},
                                                     {QStringLiteral("收款金额"), 1000}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-00000202"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        chooseType(form, QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Command7->text(), QStringLiteral("收款计划"));
        QCOMPARE(form->Text1.text(19), QStringLiteral("1.00"));
        const QString question = QStringLiteral("【合同类型】中输入的内容尚未保存，提交前须先保存：是否保存并提交？");
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            testing_support::clickButton(form->Command9);
            QCOMPARE(enter.texts(), QStringList{question});
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同类型, 合同状态 FROM 合同信息")), QStringLiteral("FK01/未提交"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Text1.text(19), QStringLiteral("1.00"));

        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        testing_support::clickButton(form->Command9);
        QCOMPARE(f.prompts.texts(), (QStringList{question, QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？"),
                                                 QStringLiteral("修改合同已保存！"), QStringLiteral("您确定要提交当前的合同吗？"),
                                                 QStringLiteral("相应的合同流转路径未设置，是否为审批通过？")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同类型, 印花税率, 印花税额, 合同状态 FROM 合同信息")),
                 QStringLiteral("SK01/0.1/1/审批通过"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Label2->text(), QStringLiteral("审批通过"));
    }

    // Every other press that acts on the contract as stored, over an edit not saved: it asks first,
    // naming the edit (not the fields the press takes itself); Enter does nothing, the edit kept;
    // 是 goes on. Presses that carry the contract on ask to save first where the form saves it,
    // the others whether to give the edit up.
    void pressesOverUnsavedEditsAsk_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("question");
        QTest::newRow("作废 of a saved draft, amount retyped")
            << "作废" << "【合同金额】中输入的内容尚未保存，是否放弃并作废合同？";
        QTest::newRow("续签 in force, a suspension date and reason typed")
            << "续签" << "【中止日期、中止原因】中输入的内容尚未保存，是否放弃并生成续签合同？";
        QTest::newRow("合同生效 of the renewal in 签约中, amount retyped")
            << "合同生效" << "【合同金额】中输入的内容尚未保存，使合同生效前须先保存：是否保存并使合同生效？";
        QTest::newRow("合同生效 of the effectiveness form, renewal in 签约中, amount retyped")
            << "签订生效" << "【合同金额】中输入的内容尚未保存，签订生效合同前须先保存：是否保存并签订生效合同？";
        QTest::newRow("付款计划 of a draft, amount retyped")
            << "付款计划" << "【合同金额】中输入的内容尚未保存，打开付款计划前须先保存：是否保存并打开付款计划？";
    }
    void pressesOverUnsavedEditsAsk()
    {
        QFETCH(QString, press);
        QFETCH(QString, question);
        EffectFormFixture f;
        int plansOpened = 0;
        shell::setPlanDialogOpener([&](const shell::PlanDialogRequest &r) {
            ++plansOpened;
            QCOMPARE(r.amount, QStringLiteral("900.00"));
        });
        const bool renewal = press == QStringLiteral("合同生效") || press == QStringLiteral("签订生效");
        QString number = QStringLiteral("HT-1");
        if (press == QStringLiteral("作废") || press == QStringLiteral("付款计划")) {
            f.contract(number, kSavable);
        } else {
            f.contract(number, running());
            if (renewal) {
                const ledger::Result<QString> made =
                    ledger::renewAtTermination(number, TestDb::contractId(number), QDate(2026, 1, 1), QStringLiteral("1001"));
                QVERIFY(made);
                number = *made;
                db::execute(QStringLiteral("UPDATE 合同信息 SET 是否含税 = 1, 约定税率 = 6, 合同价 = 1000, 合同起始日期 = '2026-01-01',"
                                           " 合同终止日期 = '2026-12-31' WHERE 合同编号 = ?"),
                            {number});
                QVERIFY(ledger::savePlan({number, TestDb::contractId(number)}, {{0, QStringLiteral("2026-06-30"), QStringLiteral("1000"), {}, {}}},
                                         {}, QStringLiteral("1001")));
            }
        }
        contract::ContractRecordForm *form = press == QStringLiteral("签订生效")
                                                 ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                                                 : f.open(QStringLiteral("修改"), number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        if (press == QStringLiteral("作废")) { // offered once the form saved the draft
            f.prompts.script({PromptAnswer::Yes});
            testing_support::clickButton(form->Command2);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
            f.prompts.clear();
        }
        QPushButton *button = press == QStringLiteral("作废")   ? form->Command10
                              : press == QStringLiteral("续签") ? form->Command20
                              : press == QStringLiteral("付款计划") ? form->Command7
                                                                : form->Command18;
        QVERIFY(button->isVisible() && button->isEnabled());
        // In force the form stores no edit of the record: the renewal gives up what 中止 would store.
        const QString edited = press == QStringLiteral("续签") ? QStringLiteral("场地收回") : QStringLiteral("900");
        const int field = press == QStringLiteral("续签") ? 13 : 4;
        if (press == QStringLiteral("续签"))
            testing_support::retype(form->Text1.edit(12), QStringLiteral("2025-09-30"));
        testing_support::retype(form->Text1.edit(field), edited);
        if (renewal && !form->Text1.locked(11)) // the effective date where the form takes it
            testing_support::retype(form->Text1.edit(11), QStringLiteral("2026-01-02"));
        const QString effectiveDate = form->Text1.text(11);
        const QString storedBefore = TestDb::rows(QStringLiteral("SELECT 合同名称, 合同金额, 合同状态 FROM 合同信息 ORDER BY ID"));
        const auto pressIt = [&] {
            testing_support::clickButton(button);
            if (press == QStringLiteral("续签")) { // the panel's 确定 makes the renewal
                QVERIFY(form->Picture6->isVisible());
                testing_support::clickButton(form->Command28);
            }
        };
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            pressIt();
            QCOMPARE(enter.texts(), QStringList{question});
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称, 合同金额, 合同状态 FROM 合同信息 ORDER BY ID")), storedBefore);
        QCOMPARE(form->Text1.text(field), edited);
        QCOMPARE(plansOpened, 0);

        // 是: the press goes on.
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        pressIt();
        QCOMPARE(f.prompts.texts().first(), question);
        if (press == QStringLiteral("作废")) {
            QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("已作废"));
            QCOMPARE(column(QStringLiteral("合同金额"), number).toInt(), 1000);
            QCOMPARE(form->Text1.text(4), QStringLiteral("1000.00")); // shown as stored
        } else if (press == QStringLiteral("续签")) {
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
            QVERIFY(column(QStringLiteral("中止原因"), QStringLiteral("HT-1")).isNull());
        } else if (press == QStringLiteral("付款计划")) {
            QCOMPARE(plansOpened, 1);
            QCOMPARE(column(QStringLiteral("合同金额"), number).toInt(), 900);
            // An edit the plan does not go by (a phone) opens it without a word, the edit kept.
            testing_support::retype(form->Text1.edit(16), QStringLiteral("0755-1234"));
            f.prompts.clear();
            testing_support::clickButton(button);
            QVERIFY(f.prompts.texts().isEmpty());
            QCOMPARE(plansOpened, 2);
            QCOMPARE(form->Text1.text(16), QStringLiteral("0755-1234"));
        } else {
            // Saved first: the save's own checks stop the press (an amount below the plan), the
            // renewal not in force, what was typed kept.
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同【%1】的付款计划合计1000.00，闭口合同的金额【900.00】"
                                                              "不能小于计划合计，本次修改没有保存！").arg(number));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同金额, 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {number}),
                     QStringLiteral("1000/签约中"));
            QCOMPARE(form->Text1.text(4), QStringLiteral("900"));
            QCOMPARE(form->Text1.text(11), effectiveDate);
        }
        shell::setPlanDialogOpener({});
    }

    // 退出 and the window's own close over work typed ask first (Enter keeps the window and the
    // work); over nothing typed they close without a word.
    void closingAsksOverTypedWork()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::retype(form->Text1.edit(16), QStringLiteral("0755-1234"));
        const QString question = QStringLiteral("【对方电话】中输入的内容尚未保存，是否放弃并关闭？");
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            testing_support::clickButton(form->Command6);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            ContractFixture::processDeletes();
            QCOMPARE(enter.texts(), (QStringList{question, question}));
        }
        QVERIFY(Frm合同信息::exists());
        QCOMPARE(form->Text1.text(16), QStringLiteral("0755-1234"));
        f.prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(form->Command6);
        ContractFixture::processDeletes();
        QCOMPARE(f.prompts.texts(), QStringList{question});
        QVERIFY(!Frm合同信息::exists());

        form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        f.prompts.clear();
        testing_support::clickButton(form->Command6);
        ContractFixture::processDeletes();
        QVERIFY(f.prompts.texts().isEmpty());
        QVERIFY(!Frm合同信息::exists());
    }
};

REGISTER_TEST(TypedWorkTest);
#include "tst_typedwork.moc"
