// Submitting a contract through the record form, offscreen: the checks, the own road with its
// flow, the OA approval file, a route without steps, a second submission, and rebuilding a
// refused contract.
#include "contract/effect_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "platform/dialogrunner.h"
#include "routing/frm合同会签提交处理.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QToolButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

const QString kSuccess = QStringLiteral("合同提交成功！");

// Route R1 serves FK01 in D03: the department head first (when head), then two steps.
void routeR1(bool head, bool singleLevel, bool withSteps = true)
{
    TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                            {QStringLiteral("是否部门简称"), 0}, {QStringLiteral("是否含年"), 0},
                                            {QStringLiteral("是否含月"), 0}, {QStringLiteral("流水号位数"), 4}});
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                    {QStringLiteral("单级流转"), singleLevel ? 1 : 0}, {QStringLiteral("主管"), head ? 1 : 0},
                                                    {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")},
                                                    {QStringLiteral("印章名称"), QStringLiteral("合同专用章")}});
    TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
    TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P30")}, {QStringLiteral("岗位名称"), QStringLiteral("工程部经理")},
                                                 {QStringLiteral("职能部门代号"), QStringLiteral("D03")}, {QStringLiteral("部门主管"), 1}});
    TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P11")}, {QStringLiteral("岗位名称"), QStringLiteral("合同主管")},
                                                 {QStringLiteral("职能部门代号"), QStringLiteral("D01")}});
    if (!withSteps)
        return;
    for (int i : {1, 2})
        TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                           {QStringLiteral("岗位编号"), QStringLiteral("P11")}, {QStringLiteral("决策权"), i == 1 ? 1 : 0},
                                                           {QStringLiteral("环节序号"), i}});
}

void paymentPlan(const QString &number, double amount = 1000)
{
    TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("付款日期"), QStringLiteral("2025-03-01")},
                                                 {QStringLiteral("付款金额"), amount}});
}

// HT-1 with its plan, of a type whose route R1 has no step but whose own settings propose one
// (P11), open in the record form: 提交 leads to the custom-route dialog.
Frm合同信息 *openForCustomRoute(ContractFixture &f)
{
    routeR1(false, false, false);
    f.contract(QStringLiteral("HT-1"));
    paymentPlan(QStringLiteral("HT-1"));
    TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                       {QStringLiteral("岗位编号"), QStringLiteral("P11")}, {QStringLiteral("决策权"), 1},
                                                       {QStringLiteral("环节序号"), 1}});
    return f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
}


// The effectiveness form opened for a contract of D03, as its worklist opens it; R1 also covers
// the signed-in user's department, by which that form's type choice finds the route.
Frm合同信息生效处理 *openEffectiveness(const QString &number, bool routeCoversUser = true)
{
    if (routeCoversUser)
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QStringLiteral("D01")}});
    Frm合同信息生效处理::registerOpener();
    shell::ContractFormRequest r;
    r.variant = shell::ContractFormVariant::Effectiveness;
    r.mode = QStringLiteral("修改");
    r.deptCode = QStringLiteral("D03");
    r.deptName = QStringLiteral("工程部");
    r.contractNumber = number;
    r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    shell::openContractForm(r);
    return Frm合同信息生效处理::instance();
}

// Another workstation changes the rows, on its own connection, while this one's user reads the
// question that begins with `question`; the recorder answers it. failure(): the change's error.
class ChangeWhileAsked : public platform::PromptBackend {
public:
    ChangeWhileAsked(platform::PromptRecorder &recorder, QString file, QString question, QString change)
        : m_recorder(recorder), m_file(std::move(file)), m_question(std::move(question)), m_change(std::move(change))
    {
        platform::Prompt::setBackend(this);
    }
    ~ChangeWhileAsked() override { platform::Prompt::setBackend(&m_recorder); }
    PromptAnswer ask(const platform::PromptMessage &message) override
    {
        if (message.text.startsWith(m_question))
            m_failure = TestDb::runElsewhere(m_file, m_change);
        return m_recorder.ask(message);
    }
    QString failure() const { return m_failure; }

private:
    platform::PromptRecorder &m_recorder;
    QString m_file, m_question, m_change, m_failure;
};

struct EffectivenessCleanup {
    ~EffectivenessCleanup()
    {
        if (Frm合同信息生效处理::exists())
            delete Frm合同信息生效处理::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
    }
};

// The values of the subject section's total row in the stored OA file's sheet: 合计：, an empty
// cell, the quantity total, the average unit price, the amount total and an empty cell.
QStringList subjectTotalsOfTheSheet()
{
    const QByteArray body = TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录")).toByteArray();
    const QString html = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData()), body.size() / 2);
    const qsizetype row = html.lastIndexOf(QStringLiteral("<tr bgcolor"));
    QStringList values;
    if (row < 0)
        return values;
    static const QRegularExpression cell(QStringLiteral("'>([^<]*)</SPAN>"));
    for (auto it = cell.globalMatch(html.mid(row)); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

} // namespace

class TestSubmission : public QObject {
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<QString>("route"); // "", "ended" or "other department"
        QTest::addColumn<QStringList>("told");
        const QString noHead = QStringLiteral("行政文件文号的文头不能为空！\n请在【系统设置】程序中的\n《合同类型设置》模块中\n"
                                              "设置合同类型所对应的覆盖范围、路径详细及行政文件名称！");
        // What the stored contract lacks, and a route whose file numbering has no head, is told
        // alone, before the question.
        QTest::newRow("open with amount") << true << 12.5 << false << "" << QStringList{"您提交的是开口合同，合同金额必须为零！"};
        QTest::newRow("closed without amount") << false << 0.0 << true << "" << QStringList{"您提交的是闭口合同，合同金额不能为零！"};
        QTest::newRow("closed without plan") << false << 1000.0 << false << ""
                                             << QStringList{"合同【HT-1 合同HT-1】\n的付款计划没有建立，不能提交合同！\n请去建立合同付款计划表！"};
        QTest::newRow("open, negative, no plan, no route") << true << -1.0 << false << "" << QStringList{noHead};
        QTest::newRow("closed, negative, no route") << false << -5.0 << true << "" << QStringList{noHead};
        // An ended route is not chosen by the type choice either: no route, no head text.
        QTest::newRow("ended route") << false << 1000.0 << true << "ended" << QStringList{noHead};
    }
    void checks()
    {
        QFETCH(bool, open);
        QFETCH(double, amount);
        QFETCH(bool, plan);
        QFETCH(QString, route);
        ContractFixture f;
        // An amount below zero is a supplement's, which lowers its main contract; its plan, of
        // its amount, is below zero too.
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("开口合同"), open ? 1 : 0}, {QStringLiteral("合同金额"), amount},
                                            {QStringLiteral("补充"), amount < 0 ? 1 : 0}});
        if (plan)
            paymentPlan(QStringLiteral("HT-1"), amount);
        if (route == QStringLiteral("ended")) {
            // Neither the type choice nor the submission uses an ended route.
            routeR1(false, false);
            db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 终止日期 = '2024-12-31'"));
        }
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QTEST(f.prompts.texts(), "told");
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("未提交"));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
    }

    // The checks read the contract as stored: the plan of its type's category (never the plan
    // button's caption) and its stored amount (never the amount box: an amount typed and not saved
    // is saved first, or nothing is submitted).
    void checksReadTheStoredContract_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("planTable"); // the plan the contract has a line in
        QTest::addColumn<QString>("caption");   // what Command7 reads
        QTest::addColumn<double>("amount");     // stored
        QTest::addColumn<QString>("typed");     // in the amount box, not saved; empty: as loaded
        QTest::addColumn<QStringList>("told");
        const QString noHead = QStringLiteral("行政文件文号的文头不能为空！\n请在【系统设置】程序中的\n《合同类型设置》模块中\n"
                                              "设置合同类型所对应的覆盖范围、路径详细及行政文件名称！");
        QTest::newRow("receivable with its receipt plan, caption 付款计划")
            << "SK01" << "合同收款计划表" << "付款计划" << 1000.0 << "" << QStringList{noHead};
        QTest::newRow("receivable with a payment plan only, caption 付款计划")
            << "SK01" << "合同付款计划表" << "付款计划" << 1000.0 << ""
            << QStringList{"合同【HT-1 合同HT-1】\n的收款计划没有建立，不能提交合同！\n请去建立合同收款计划表！"};
        QTest::newRow("payable with a receipt plan only, caption 收款计划")
            << "FK01" << "合同收款计划表" << "收款计划" << 1000.0 << ""
            << QStringList{"合同【HT-1 合同HT-1】\n的付款计划没有建立，不能提交合同！\n请去建立合同付款计划表！"};
        const QString saveFirst = QStringLiteral("【合同金额】中输入的内容尚未保存，提交前须先保存：是否保存并提交？");
        QTest::newRow("closed, stored without amount, amount typed")
            << "FK01" << "合同付款计划表" << "付款计划" << 0.0 << "1000.00" << QStringList{saveFirst};
        QTest::newRow("closed with amount, amount box cleared")
            << "FK01" << "合同付款计划表" << "付款计划" << 1000.0 << "0" << QStringList{saveFirst};
    }
    void checksReadTheStoredContract()
    {
        QFETCH(QString, type);
        QFETCH(QString, planTable);
        QFETCH(QString, caption);
        QFETCH(double, amount);
        QFETCH(QString, typed);
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("合同类型"), type}, {QStringLiteral("合同金额"), amount}});
        const bool receipt = planTable == QStringLiteral("合同收款计划表");
        TestDb::insert(planTable, {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                   {receipt ? QStringLiteral("收款日期") : QStringLiteral("付款日期"), QStringLiteral("2025-03-01")},
                                   {receipt ? QStringLiteral("收款金额") : QStringLiteral("付款金额"), 1000}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        form->Command7->setText(caption);
        if (!typed.isEmpty())
            testing_support::retype(form->Text1.edit(4), typed);
        f.prompts.script({typed.isEmpty() ? PromptAnswer::Yes : PromptAnswer::No});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QTEST(f.prompts.texts(), "told"); // what the stored contract lacks comes before the question
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("未提交"));
    }

    // A contract deleted elsewhere after the form loaded it: the submission says so once, in the
    // words every other press uses (nothing typed: only that it is gone), and writes nothing.
    void submittingAContractDeletedElsewhere()
    {
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'HT-1'"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(testing_support::toldTexts(f.prompts), QStringList{ledger::shownContractGoneNotice(QStringLiteral("HT-1"))});
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
    }

    // A contract voided (or otherwise changed) on another workstation after the form loaded it:
    // the submission says the row moved before its question and before what it lacks (here its
    // plan), writes nothing and shows the row as stored; a voided one is then offered no submission.
    void submittingAContractChangedElsewhere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("state");
        QTest::newRow("voided") << "UPDATE 合同信息 SET 合同状态 = '已作废', 作废日期 = '2026-12-01' WHERE 合同编号 = 'HT-1'"
                                << "已作废";
        QTest::newRow("renamed") << "UPDATE 合同信息 SET 合同名称 = '别处改名' WHERE 合同编号 = 'HT-1'" << "未提交";
    }
    void submittingAContractChangedElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QString, state);
        ContractFixture f;
        f.contract(QStringLiteral("HT-1")); // no plan yet
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(form->Command9->isEnabled());
        const QString failed = TestDb::runElsewhere(f.db.file(), change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        // Told before the question: the stored row gives it.
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("已被删除或已在别处被修改")), qPrintable(f.prompts.texts().last()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), state);
        QCOMPARE(form->Label2->text(), state); // reloaded
        if (state == QStringLiteral("已作废"))
            QCOMPARE(form->Command9->text(), QStringLiteral("流转情况")); // no submission offered
    }

    // R9 serves FK01 in D03 as well: the type choice and the submission both take R1, so the
    // numbering rule and the steps come from one route.
    void ownRoadAndFlow()
    {
        ContractFixture f;
        TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R9")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("对应行政文件编号"), QStringLiteral("NONE")}});
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R9")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
        routeR1(true, true);
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(contract::tagOf(form->Command41), QStringLiteral("R1"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定要提交当前的合同吗？"), kSuccess}));
        QVERIFY(form->Picture11->isHidden());
        // 单级流转 1: one step at a time on the own road, the head first.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")),
                 QStringLiteral("P30/0/0 P11/1/0 P11/2/0"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同流转信息表")), QStringLiteral("P30/0"));
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));

        // The flow panel.
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(form->Picture10->isVisible());
        QCOMPARE(form->MSFlexGrid1->Rows(), 2);
        QCOMPARE(form->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("工程部 工程部经理"));
        QVERIFY(!form->Command43->isEnabled());
        QTest::mouseClick(form->Command27, Qt::LeftButton);
        QVERIFY(form->Picture10->isHidden());
    }

    // An ended route that sorts first (its file kind without a head text) is not
    // the type choice's route: the route in force is, and the contract is submitted.
    void endedRouteSortingFirstIsNotChosen()
    {
        ContractFixture f;
        TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R0")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("对应行政文件编号"), QStringLiteral("NONE")},
                                                        {QStringLiteral("印章名称"), QStringLiteral("旧章")},
                                                        {QStringLiteral("终止日期"), QStringLiteral("2024-12-31")}});
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R0")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
        routeR1(true, true);
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(contract::tagOf(form->Command41), QStringLiteral("R1"));
        QCOMPARE(contract::tagOf(form->Command5), QStringLiteral("合同专用章"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定要提交当前的合同吗？"), kSuccess}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批中"));
    }

    void headMissing()
    {
        ContractFixture f;
        routeR1(true, false);
        db::execute(QStringLiteral("UPDATE 岗位信息new SET 部门主管 = 0"));
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::No});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("该合同类别设置了部门主管审批，但是【D03 工程部】部门主管不存在，是否继续提交？\n\n"
                                                          "如果选择【是】，将跳过部门主管这一个审批环节！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        // 单级流转 0: all at once on the own road.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")), QStringLiteral("P11/0/1 P11/0/1"));
        QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 2);
    }

    // The effectiveness form submits without a confirmation, words the head question with "[ ]"
    // and no title, and circulates a route of 单级流转 1 all at once with 环节序号 0.
    void effectivenessOwnRoad()
    {
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(true, true);
        db::execute(QStringLiteral("UPDATE 岗位信息new SET 部门主管 = 0"));
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息生效处理 *form = openEffectiveness(QStringLiteral("HT-1"));
        QCOMPARE(contract::tagOf(form->Command41), QStringLiteral("R1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("该合同类别设置了部门主管审批，但是[D03 工程部]部门主管不存在，是否继续提交？\r\n\r\n"
                                                                "如果选择【是】，将跳过部门主管这一个审批环节"),
                                                 kSuccess}));
        QVERIFY(f.prompts.messages().first().title != QStringLiteral("系统提示")); // the program's own title
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")), QStringLiteral("P11/0/1 P11/0/1"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 环节序号 FROM 合同流转信息表")), QStringLiteral("0 0"));
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(form->Picture10->isVisible());
        QVERIFY(form->Command43->isHidden());
    }

    // The type's route is the one covering the contract's department (D03: R1) on the record form,
    // the signed-in user's (D01: R2) on the effectiveness form; on load and on choosing the type.
    void routeDepartment_data()
    {
        QTest::addColumn<bool>("effectiveness");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("seal");
        QTest::newRow("record form") << false << "R1" << "合同专用章";
        QTest::newRow("effectiveness form") << true << "R2" << "管理部专用章";
    }
    void routeDepartment()
    {
        QFETCH(bool, effectiveness);
        QFETCH(QString, route);
        QFETCH(QString, seal);
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(false, false);
        TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R2")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("单级流转"), 0}, {QStringLiteral("主管"), 0},
                                                        {QStringLiteral("印章名称"), QStringLiteral("管理部专用章")}});
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R2")}, {QStringLiteral("部门编号"), QStringLiteral("D01")}});
        f.contract(QStringLiteral("HT-1"));
        contract::ContractRecordForm *form = effectiveness ? static_cast<contract::ContractRecordForm *>(openEffectiveness(QStringLiteral("HT-1"), false))
                                                           : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(form->Text3->text(), QStringLiteral("D03 工程部"));
        QCOMPARE(contract::tagOf(form->Command41), route);
        QCOMPARE(contract::tagOf(form->Command5), seal);
        contract::setTag(form->Command41, QString());
        contract::setTag(form->Command5, QString());
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        const QList<QListWidgetItem *> items = form->List1->findItems(QStringLiteral("FK01 工程维修合同"), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(items.first()).center());
        QCOMPARE(contract::tagOf(form->Command41), route);
        QCOMPARE(contract::tagOf(form->Command5), seal);
    }

    // Open contracts need a plan too; a route without steps asks without title or icon.
    void effectivenessChecksAndNoRoute()
    {
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(false, false, false);
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("开口合同"), 1}, {QStringLiteral("合同金额"), 0}});
        Frm合同信息生效处理 *form = openEffectiveness(QStringLiteral("HT-1"));
        f.prompts.clear();
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【HT-1 合同HT-1】\n的付款计划没有建立，不能提交合同！\n请去建立合同付款计划表！")});
        paymentPlan(QStringLiteral("HT-1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("相应的合同流转路径未设置，是否为审批通过？")});
        QVERIFY(f.prompts.messages().first().title != QStringLiteral("系统提示")); // the program's own title
        QCOMPARE(f.prompts.messages().first().icon, platform::PromptIcon::None);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批通过"));
    }

    void secondSubmissionWritesNothing()
    {
        ContractFixture f;
        routeR1(false, false);
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        // Another workstation submits it while the form still shows "提交".
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2025-01-01 08:00:00', 合同状态 = '审批中'"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1); // no question before it
        QVERIFY(!f.prompts.contains(kSuccess));
        QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("已被删除或已在别处被修改")), qPrintable(f.prompts.texts().last()));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
    }

    // The OA file carries the seal of the route it travels on as stored when it is sent, not the
    // one the window read with the type.
    void oaFileCarriesItsRoutesSeal()
    {
        ContractFixture f;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》</p>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(contract::tagOf(form->Command5), QStringLiteral("合同专用章"));
        db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 印章名称 = '公章' WHERE 路径编号 = 'R1'"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 印章名称 FROM XZ文件记录")), QStringLiteral("公章"));
    }

    // The OA file tells the approvers the contract that is submitted: the stored row. An amount
    // typed into the form and never saved is saved first, or nothing goes (否, Enter: the amount stays
    // typed).
    void oaFileTellsTheStoredContract()
    {
        ContractFixture f;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《合同名称》《合同金额》</p>")}});
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("合同金额"), 1000}});
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QLineEdit *amount = form->Text1.edit(4);
        QTest::mouseClick(amount, Qt::LeftButton);
        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(amount, QStringLiteral("2000"));
        QCOMPARE(amount->text(), QStringLiteral("2000"));
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            QTest::mouseClick(form->Command9, Qt::LeftButton);
            QCOMPARE(enter.texts(), QStringList{QStringLiteral("【合同金额】中输入的内容尚未保存，提交前须先保存：是否保存并提交？")});
        }
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同金额, 合同状态 FROM 合同信息")), QStringLiteral("1000/未提交"));
        QCOMPARE(amount->text(), QStringLiteral("2000"));
        // Taken back to what is stored, the contract goes as stored, and the sheet tells it.
        testing_support::retype(amount, QStringLiteral("1000.00"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        const QByteArray body = TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录")).toByteArray();
        const QString html = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData()), body.size() / 2);
        QVERIFY2(html.contains(QStringLiteral("1000")) && !html.contains(QStringLiteral("2000")), qPrintable(html));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同金额, 合同状态 FROM 合同信息")), QStringLiteral("1000/审批中"));
    }

    // An open contract saved 含税 without an agreed rate: the sheet names no rate, never 0 %.
    void oaFileOfATaxIncludedContractWithoutARate()
    {
        ContractFixture f;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《合同金额》</p>")}});
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("合同金额"), 0}, {QStringLiteral("开口合同"), 1},
                                            {QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), QVariant()}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        const QByteArray body = TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录")).toByteArray();
        const QString html = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData()), body.size() / 2);
        QVERIFY2(html.contains(QStringLiteral("<p>0.00（含税%）</p>")), qPrintable(html));
    }

    void oaRoad()
    {
        ContractFixture f;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》《合同名称》</p>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 编号, 流转类型, 部门, 岗位, 拟稿人, 印章名称 FROM XZ文件记录")),
                 QStringLiteral("HT-0001/多级/D03/P01/1001/合同专用章"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 行政审批编号, 合同状态 FROM 合同信息")), QStringLiteral("HT-0001/审批中"));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位, 顺序 FROM XZ文件流转情况")), QStringLiteral("P30/0"));
        QCOMPARE(contract::tagOf(form->Command9), QStringLiteral("HT-0001"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("等待审批"));
        QCOMPARE(form->MSFlexGrid1->ColAlignment(5), 1); // the record form's result is left-aligned
    }

    // The effectiveness form drafts the OA file for the signed-in user's department, dates the
    // deliveries without time, and fills a plain sheet; its flow shows no "已阅".
    void effectivenessOaRoad()
    {
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》《合同名称》《合同金额》</p>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息生效处理 *form = openEffectiveness(QStringLiteral("HT-1"));
        f.prompts.clear();
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{kSuccess});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 编号, 部门 FROM XZ文件记录")), QStringLiteral("HT-0001/D01"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 送达时间 FROM XZ文件流转情况")).toDateTime().time(), QTime(0, 0));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 行政审批编号, 关联起草文件编号, 合同状态 FROM 合同信息")), QStringLiteral("HT-0001/HT-0001/审批中"));
        // A replied step that is not a main delivery shows its answer.
        db::execute(QStringLiteral("UPDATE XZ文件流转情况 SET 是否主送 = 0, 回复日期 = '2025-03-02', 是否同意 = 1"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("同意"));
        // Its own headers, every header cell centred, and the result centred in its data cells too.
        QStringList headers;
        for (int c = 1; c < form->MSFlexGrid1->Cols(); ++c) {
            headers << form->MSFlexGrid1->TextMatrix(0, c).trimmed();
            QCOMPARE(form->MSFlexGrid1->FixedAlignment(c), 4);
        }
        QCOMPARE(headers, (QStringList{QStringLiteral("部门"), QStringLiteral("审批人"), QStringLiteral("日期"),
                                       QStringLiteral("意见"), QStringLiteral("结果")}));
        QCOMPARE(form->MSFlexGrid1->ColAlignment(5), 4);
        QCOMPARE(form->MSFlexGrid1->ColAlignment(4), 1); // the texts left
    }

    // 添加资料 of an empty file, in the effectiveness form and in the record form that shares it,
    // stores nothing in 附件 (Null, as an empty file appends nothing), beside a file that has bytes;
    // the OA approval file sent on 提交 then copies each as it is stored.
    void anEmptyFileAddedStoresNoContent_data()
    {
        QTest::addColumn<bool>("effectiveness");
        QTest::newRow("the effectiveness form") << true;
        QTest::newRow("the record form") << false;
    }
    void anEmptyFileAddedStoresNoContent()
    {
        QFETCH(bool, effectiveness);
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》</p>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        contract::ContractRecordForm *form = effectiveness ? static_cast<contract::ContractRecordForm *>(openEffectiveness(QStringLiteral("HT-1")))
                                                 : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QTemporaryDir dir;
        for (const auto &[name, bytes] : {std::pair{"空白.docx", QByteArray()}, std::pair{"报价单.pdf", QByteArray("%PDF-1.4")}}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
            file.close();
            platform::ScopedDialogHandler choose(chooseFile(file.fileName()));
            QTest::mouseClick(form->Command11, Qt::LeftButton);
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 名称, 附件 IS NULL, LENGTH(附件) FROM 合同信息附件 ORDER BY ID")),
                 QStringLiteral("空白.docx/1/ 报价单.pdf/0/8"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 附件标题, 附件内容 IS NULL, LENGTH(附件内容) FROM XZ文件附件 ORDER BY UniqueID")),
                 QStringLiteral("空白/1/ 报价单/0/8"));
    }

    // The countersign sheet's subject total row: the average unit price is the amount total over
    // the quantity total. The effectiveness form writes it "#0.00", and 0 when either total is 0;
    // the record form writes "0.00" in both cases.
    void sheetAverageUnitPrice_data()
    {
        QTest::addColumn<bool>("effectiveness");
        QTest::addColumn<QVariantList>("quantities");
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("average");
        const QVariant none;
        for (const bool effectiveness : {true, false}) {
            const char *form = effectiveness ? "effectiveness form" : "record form";
            QTest::addRow("%s, 2 and 3 at 100 and 50.5", form)
                << effectiveness << QVariantList{2, 3} << QVariantList{100, 50.5} << QStringLiteral("30.10");
            QTest::addRow("%s, no quantity", form)
                << effectiveness << QVariantList{none, none} << QVariantList{100, 50.5} << (effectiveness ? "0" : "0.00");
            QTest::addRow("%s, quantities 0", form)
                << effectiveness << QVariantList{0, 0} << QVariantList{100, 50.5} << (effectiveness ? "0" : "0.00");
            QTest::addRow("%s, amounts adding up to 0", form)
                << effectiveness << QVariantList{2, 3} << QVariantList{100, -100} << (effectiveness ? "0" : "0.00");
        }
        QTest::newRow("effectiveness form, 1 at 2.5") << true << QVariantList{1} << QVariantList{2.5} << QStringLiteral("2.50");
    }
    void sheetAverageUnitPrice()
    {
        QFETCH(bool, effectiveness);
        QFETCH(QVariantList, quantities);
        QFETCH(QVariantList, amounts);
        ContractFixture f;
        EffectivenessCleanup cleanup;
        routeR1(true, false);
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                    {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》《合同名称》</p>")}});
        TestDb::insert(QStringLiteral("SystemSetup"),
                       {{QStringLiteral("Code"), QStringLiteral("合同标的模板")},
                        {QStringLiteral("Value"), QStringLiteral("<TABLE><TBODY><TR id=标的><TD>《数量》/《金额》</TD></TR></TBODY></TABLE>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        for (qsizetype i = 0; i < quantities.size(); ++i)
            TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                                       {QStringLiteral("标的名称"), QStringLiteral("标的%1").arg(i + 1)},
                                                       {QStringLiteral("数量"), quantities[i]},
                                                       {QStringLiteral("金额"), amounts[i]}});
        contract::ContractRecordForm *form = effectiveness ? static_cast<contract::ContractRecordForm *>(openEffectiveness(QStringLiteral("HT-1")))
                                                           : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        const QStringList totals = subjectTotalsOfTheSheet();
        QCOMPARE(totals.size(), 6);
        QCOMPARE(totals[0], QStringLiteral("合计："));
        QTEST(totals[3], "average");
    }

    // A sheet template that cannot make the sheet is told alone, before the questions (whether to
    // submit, whether to go on without the department's missing head), and nothing is submitted.
    void brokenSectionStops_data()
    {
        QTest::addColumn<bool>("headMissing");
        QTest::newRow("the route without a head step") << false;
        QTest::newRow("the department's head missing") << true;
    }
    void brokenSectionStops()
    {
        QFETCH(bool, headMissing);
        ContractFixture f;
        routeR1(headMissing, false);
        if (headMissing)
            db::execute(QStringLiteral("UPDATE 岗位信息new SET 部门主管 = 0"));
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")}, {QStringLiteral("Value"), QStringLiteral("<p/>")}});
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同收付款计划模板")}, {QStringLiteral("Value"), QStringLiteral("<table/>")}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("系统设置中的【合同收付款计划模板】模板缺少重复行标记或表格结束标记，无法生成会签单！")});
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("未提交"));
    }

    // The route's rows change on another workstation while the user answers the form's question
    // about them. The user is shown no steps: the submission writes the route stored when it is
    // written, and refuses when the user's answer no longer fits it.
    void routeChangedWhileAsked_data()
    {
        QTest::addColumn<bool>("withSteps");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("state");
        const QString headQuestion = QStringLiteral("该合同类别设置了部门主管审批");
        const QString noRoute = QStringLiteral("相应的合同流转路径未设置");
        const QString changed = ledger::submissionRouteChangedText(QStringLiteral("HT-1"));
        const QString addStep = QStringLiteral("INSERT INTO 合同类型流转路径设置 (路径编号, 部门编号, 岗位编号, 决策权, 环节序号) VALUES ('R1', 'D01', 'P12', 1, 3)");
        QTest::newRow("a step added") << true << headQuestion << addStep << kSuccess << "P11 P11 P12" << "审批中";
        QTest::newRow("the head appointed") << true << headQuestion << "UPDATE 岗位信息new SET 部门主管 = 1" << kSuccess << "P30 P11 P11" << "审批中";
        QTest::newRow("the route ended") << true << headQuestion << "UPDATE 合同会签路径设置 SET 终止日期 = '2025-01-01'" << changed << ""
                                         << "未提交";
        QTest::newRow("a step added to a route without steps") << false << noRoute << addStep << changed << "" << "未提交";
    }
    void routeChangedWhileAsked()
    {
        QFETCH(bool, withSteps);
        QFETCH(QString, question);
        QFETCH(QString, change);
        ContractFixture f;
        routeR1(true, false, withSteps);
        db::execute(QStringLiteral("UPDATE 岗位信息new SET 部门主管 = 0"));
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        ChangeWhileAsked meanwhile(f.prompts, f.db.file(), question, change);
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY2(meanwhile.failure().isEmpty(), qPrintable(meanwhile.failure()));
        QVERIFY(f.prompts.texts().join(QLatin1Char('|')).contains(question));
        QTEST(f.prompts.texts().last(), "message");
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位编号 FROM 合同实际流转路径设置 ORDER BY ID")), "route");
        QFETCH(QString, state);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), state);
        QVERIFY2(form->Label2->text().startsWith(state), qPrintable(form->Label2->text())); // shown as stored
    }

    // A submission writes nothing onto another contract: the contract the form showed is deleted
    // on another workstation while the user answers the submission's question, and another one,
    // as ready to submit, saved under the number it freed. Whatever road the answer takes (the own
    // route, the approval without a route, a custom route, the OA approval file), that contract is
    // not submitted, no route or file is written, and the user is told the contract shown is gone,
    // once, the questions aside.
    void submissionActsOnlyOnTheContractShown_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        const QString head = QStringLiteral("该合同类别设置了部门主管审批");
        const QString noRoute = QStringLiteral("相应的合同流转路径未设置");
        const QString custom = QStringLiteral("是否采用自定义审批路径？");
        const PromptAnswer yes = PromptAnswer::Yes, no = PromptAnswer::No;
        // The record form asks "您确定要提交当前的合同吗？" first; the effectiveness form asks nothing.
        QTest::newRow("record form, own route") << false << "own" << head << QList<PromptAnswer>{yes, yes};
        QTest::newRow("record form, OA file") << false << "OA" << head << QList<PromptAnswer>{yes, yes};
        QTest::newRow("record form, no route") << false << "none" << noRoute << QList<PromptAnswer>{yes, yes};
        QTest::newRow("record form, custom route") << false << "custom" << custom << QList<PromptAnswer>{yes, no, yes};
        QTest::newRow("effectiveness form, own route") << true << "own" << head << QList<PromptAnswer>{yes};
        QTest::newRow("effectiveness form, OA file") << true << "OA" << head << QList<PromptAnswer>{yes};
        QTest::newRow("effectiveness form, no route") << true << "none" << noRoute << QList<PromptAnswer>{yes};
    }
    void submissionActsOnlyOnTheContractShown()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, road);
        QFETCH(QString, question);
        QFETCH(QList<PromptAnswer>, answers);
        ContractFixture f;
        EffectivenessCleanup cleanup;
        const bool routed = road == QStringLiteral("own") || road == QStringLiteral("OA");
        routeR1(routed, false, routed);
        db::execute(QStringLiteral("UPDATE 岗位信息new SET 部门主管 = 0"));
        if (road == QStringLiteral("OA"))
            TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")},
                                                        {QStringLiteral("Value"), QStringLiteral("<p>《会签单编号》《合同名称》</p>")}});
        if (road == QStringLiteral("custom"))
            TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                               {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                               {QStringLiteral("岗位编号"), QStringLiteral("P11")},
                                                               {QStringLiteral("决策权"), 1}, {QStringLiteral("环节序号"), 1}});
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        const int shownId = TestDb::contractId(QStringLiteral("HT-1"));
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(openEffectiveness(QStringLiteral("HT-1")))
                                              : f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        platform::ScopedDialogHandler handler([](QDialog &d) {
            auto &route = dynamic_cast<routing::Frm合同会签提交处理 &>(d);
            route.show();
            QTest::mouseClick(route.Command3, Qt::LeftButton);
            return route.result();
        });
        ChangeWhileAsked meanwhile(f.prompts, f.db.file(), question, anotherContractUnderItsNumber(QStringLiteral("HT-1")));
        f.prompts.clear();
        for (PromptAnswer a : answers)
            f.prompts.script({a});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY2(meanwhile.failure().isEmpty(), qPrintable(meanwhile.failure()));
        QVERIFY(TestDb::contractId(QStringLiteral("HT-1")) > shownId);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称, 合同状态, COALESCE(提交日期, '-') FROM 合同信息")),
                 QStringLiteral("别人的合同/未提交/-"));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QVERIFY(!f.prompts.contains(kSuccess));
        // The route built in the custom-route dialog is written nowhere; the other roads carried
        // nothing typed: only that the contract is gone.
        QCOMPARE(testing_support::toldTexts(f.prompts),
                 QStringList{road == QStringLiteral("custom") ? ledger::shownContractGoneText(QStringLiteral("HT-1"))
                                                              : ledger::shownContractGoneNotice(QStringLiteral("HT-1"))});
    }

    void noRouteSteps_data()
    {
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QString>("state");
        QTest::newRow("approve") << QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::Yes} << "审批通过/1";
        QTest::newRow("neither") << QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::No} << "未提交/";
    }
    void noRouteSteps()
    {
        QFETCH(QList<PromptAnswer>, answers);
        ContractFixture f;
        routeR1(false, false, false);
        f.contract(QStringLiteral("HT-1"));
        paymentPlan(QStringLiteral("HT-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        for (PromptAnswer a : answers)
            f.prompts.script({a});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(f.prompts.contains(QStringLiteral("相应的合同流转路径未设置，是否为审批通过？")));
        QTEST(TestDb::rows(QStringLiteral("SELECT 合同状态, 流转通过 FROM 合同信息")), "state");
        if (QTest::currentDataTag() == QLatin1String("approve")) {
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 提交日期, 流转结束日期 FROM 合同信息")),
                     QStringLiteral("%1/%1").arg(QDate::currentDate().toString(Qt::ISODate))); // a date, no time
            QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        }
    }

    void customRoute()
    {
        ContractFixture f;
        Frm合同信息 *form = openForCustomRoute(f);
        QStringList seen;
        platform::ScopedDialogHandler handler([&seen](QDialog &d) {
            auto &route = dynamic_cast<routing::Frm合同会签提交处理 &>(d);
            route.show();
            seen << route.Tag << route.Text1[0]->text() << route.Text1[2]->text();
            QTest::mouseClick(route.Command3, Qt::LeftButton);
            return route.result();
        });
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("是否采用自定义审批路径？"));
        QCOMPARE(seen, (QStringList{QStringLiteral("合同信息"), QStringLiteral("HT-1"), QStringLiteral("FK01 工程维修合同")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同实际流转路径设置")), QStringLiteral("P11/1"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批中"));
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
    }

    // The contract is deleted on another workstation while the custom-route dialog is open: 提交确定
    // writes nothing and says the contract shown is gone, and the form's reload after the dialog
    // does not say it again; the dialog closed without submitting lets the reload say it, once, and
    // as nothing typed in the form is lost, without saying so.
    void customRouteOfAContractDeletedMeanwhile_data()
    {
        QTest::addColumn<bool>("submit");
        QTest::addColumn<QString>("told");
        QTest::newRow("提交确定") << true << ledger::shownContractGoneText(QStringLiteral("HT-1"));
        QTest::newRow("退出") << false << ledger::shownContractGoneNotice(QStringLiteral("HT-1"));
    }
    void customRouteOfAContractDeletedMeanwhile()
    {
        QFETCH(bool, submit);
        QFETCH(QString, told);
        ContractFixture f;
        Frm合同信息 *form = openForCustomRoute(f);
        QString failed;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &route = dynamic_cast<routing::Frm合同会签提交处理 &>(d);
            route.show();
            failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'HT-1'"));
            QTest::mouseClick(submit ? route.Command3 : route.Command4, Qt::LeftButton);
            return route.result();
        });
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(testing_support::toldTexts(f.prompts), QStringList{told});
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 0);
        QVERIFY(form->Text1.text(0).isEmpty()); // nothing shown
        QVERIFY(!form->Command9->isEnabled());
    }

    void rebuildRefused()
    {
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("合同状态"), QStringLiteral("审批未通过")},
                                            {QStringLiteral("提交日期"), QStringLiteral("2025-01-01 08:00:00")},
                                            {QStringLiteral("流转结束日期"), QStringLiteral("2025-01-05")},
                                            {QStringLiteral("流转通过"), 0}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(form->Command43->isEnabled());
        form->Check1->setChecked(true);
        QTest::mouseClick(form->Command43, Qt::LeftButton);
        QVERIFY(form->Picture10->isHidden());
        QCOMPARE(form->Tag, QStringLiteral("重建合同"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("<保存时自动生成编号>"));
        QVERIFY(form->Text1.tag(1).isEmpty());
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        QVERIFY(!form->Command9->isEnabled());
        QVERIFY(form->Command2->isEnabled());
        QVERIFY(!form->Frame3->isEnabled());
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同HT-1"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT COUNT(*) FROM 合同信息")), QStringLiteral("1"));
    }

    // The demo database: the own-route flows, the OA road with the demo sheet, a route without steps.
    void demoRoads()
    {
        ContractFixture f; // signs in, hosts the form; the demo database replaces its own below
        TestDb demo(true);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("CG-00000002"), QStringLiteral("D10"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid1->Rows(), 4);
        QCOMPARE(form->MSFlexGrid1->TextMatrix(2, 5), QStringLiteral("同意"));
        QVERIFY(!form->Command43->isEnabled());
        QTest::mouseClick(form->Command27, Qt::LeftButton);

        form = f.open(QStringLiteral("修改"), QStringLiteral("TC-00000005"), QStringLiteral("D10"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid1->TextMatrix(2, 5), QStringLiteral("不同意"));
        QVERIFY(form->Command43->isEnabled());
        QVERIFY(testing_support::saveScreenshot(form, QStringLiteral("submission-own-route-flow")));
        QTest::mouseClick(form->Command27, Qt::LeftButton);

        form = f.open(QStringLiteral("修改"), QStringLiteral("HT-00000901"), QStringLiteral("D10"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid1->Rows(), 3);
        QVERIFY(testing_support::saveScreenshot(form, QStringLiteral("submission-oa-flow")));
        QTest::mouseClick(form->Command27, Qt::LeftButton);

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000001"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), kSuccess);
        const QString number = TestDb::value(QStringLiteral("SELECT 行政审批编号 FROM 合同信息 WHERE 合同编号 = 'WX-00000001'")).toString();
        QVERIFY2(number.startsWith(QStringLiteral("HTSP")) && number.endsWith(QStringLiteral("-0001")), qPrintable(number));
        const QByteArray body = TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录 WHERE 编号 = ?"), {number}).toByteArray();
        const QString sheet = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData()), body.size() / 2);
        QVERIFY(sheet.contains(QStringLiteral("会签单编号：") + number));
        QVERIFY(sheet.contains(QStringLiteral("128000.00")));
        QVERIFY(sheet.contains(QStringLiteral("付款计划")));

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        form = f.open(QStringLiteral("修改"), QStringLiteral("CG-00000201"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'CG-00000201'")).toString(),
                 QStringLiteral("审批通过"));
    }
};

REGISTER_TEST(TestSubmission);
#include "tst_submission.moc"
