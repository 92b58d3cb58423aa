// The view record form Frm合同信息查看, offscreen: opened by the contract query in "修改", every
// load ends on the flow display with nothing that writes, and the record form's dormant save,
// numbering and submission run through their handlers with the view's values.
#include "contract/view_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "platform/screenunits.h"
#include "shell/plansopener.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QListWidget>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// The contract query's opening: the view variant in "修改".
Frm合同信息查看 *openView(const QString &number)
{
    shell::ContractFormRequest r;
    r.variant = shell::ContractFormVariant::View;
    r.mode = QStringLiteral("修改");
    r.deptCode = QStringLiteral("D03");
    r.deptName = QStringLiteral("工程部");
    r.contractNumber = number;
    r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    shell::openContractForm(r);
    return Frm合同信息查看::instance();
}

struct ViewFixture : ContractFixture {
    ViewFixture() { Frm合同信息查看::registerOpener(); }
    ~ViewFixture()
    {
        if (Frm合同信息查看::exists())
            delete Frm合同信息查看::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::View, {});
    }
};

// The contract WX-1 with the columns given; its ID.
int contractWithColumns(const QVariantMap &columns)
{
    QList<QPair<QString, QVariant>> fields;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        fields << qMakePair(it.key(), it.value());
    return ContractFixture::contract(QStringLiteral("WX-1"), fields);
}

// The buttons that write: hidden after every load, whatever the contract's state.
const char *const kWriting[] = {"Command1", "Command2", "Command3", "Command8", "Command10", "Command11",
                                "Command16", "Command17", "Command18", "Command19", "Command20", "Command29",
                                "Command31", "Command32", "Check2", "Command43"};

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Route R1 for FK01 (own road, no sheet template): a department head (none exists) and two
// steps, 单级流转 as given; withSteps false leaves the route without steps.
void route(bool singleLevel, bool withSteps = true)
{
    TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                            {QStringLiteral("流水号位数"), 4}});
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")},
                                                    {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                    {QStringLiteral("单级流转"), singleLevel ? 1 : 0},
                                                    {QStringLiteral("主管"), 1},
                                                    {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")}});
    // The type choice looks the route up for the signed-in user's department (D01), the
    // submission for the contract's (D03).
    for (const QString &dept : {QStringLiteral("D01"), QStringLiteral("D03")})
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R1")},
                                                            {QStringLiteral("部门编号"), dept}});
    TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P11")}, {QStringLiteral("岗位名称"), QStringLiteral("合同主管")},
                                                 {QStringLiteral("职能部门代号"), QStringLiteral("D01")}});
    for (int i = 1; withSteps && i <= 2; ++i)
        TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                           {QStringLiteral("岗位编号"), QStringLiteral("P11")}, {QStringLiteral("决策权"), 1},
                                                           {QStringLiteral("环节序号"), i}});
    TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                 {QStringLiteral("付款日期"), QStringLiteral("2025-03-01")}, {QStringLiteral("付款金额"), 1000}});
}

// The submission is dormant in this window: a test gives Command9 its "提交" back and clicks.
void submit(Frm合同信息查看 *form)
{
    form->setFlowButton(contract::ContractRecordForm::FlowButton::Submit);
    QTest::mouseClick(form->Command9, Qt::LeftButton);
}

} // namespace

class TestViewForm : public QObject {
    Q_OBJECT

private slots:
    void loadsEachState_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("status");  // as the labels show it
        QTest::addColumn<bool>("typeButton"); // Command5
        QTest::addColumn<bool>("plan");       // Command7
        QTest::addColumn<QString>("calendars"); // shown of Command12, Command15, Command26
        QTest::addColumn<int>("partyRows");     // the party grid's rows, its header included
        const QString submitted = QStringLiteral("提交日期");
        QTest::newRow("never submitted") << QVariantMap{} << "未提交" << true << true << "" << 2;
        QTest::newRow("never submitted, open") << QVariantMap{{QStringLiteral("开口合同"), 1}, {QStringLiteral("合同金额"), 0}}
                                               << "未提交" << true << true << "" << 2;
        // A submission date another program left '' is none, as the life table reads it.
        QTest::newRow("never submitted, open, its submission date ''")
            << QVariantMap{{QStringLiteral("开口合同"), 1}, {QStringLiteral("合同金额"), 0}, {submitted, QString("")}} << "未提交"
            << true << true << "" << 2;
        // The renewal the termination dialog made (签约中, never submitted) is shown as one never
        // submitted: its type may be chosen, no calendar of the status frame is offered, and (not
        // in "未提交") its party grid gets no entry row.
        QTest::newRow("the renewal made at termination") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("签约中")},
                                                                        {QStringLiteral("对应续约合同编号"), QStringLiteral("HT-1")},
                                                                        {QStringLiteral("合同签订日期"), QStringLiteral("2026-01-01")},
                                                                        {QStringLiteral("合同生效日期"), QStringLiteral("2026-01-01")}}
                                                         << "签约中" << true << true << "" << 1;
        QTest::newRow("submitted, open") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批中")},
                                                        {submitted, QStringLiteral("2025-02-01")},
                                                        {QStringLiteral("开口合同"), 1},
                                                        {QStringLiteral("合同金额"), 0},
                                                        {QStringLiteral("行政审批编号"), QStringLiteral("HT-0001")}}
                                         << "审批中" << false << false << "" << 1;
        QTest::newRow("approved, unsigned") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                           {submitted, QStringLiteral("2025-02-01")},
                                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                           {QStringLiteral("流转通过"), 1}}
                                            << "审批通过" << false << true << "Command15" << 1;
        QTest::newRow("signed, not effective") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("签约中")},
                                                              {submitted, QStringLiteral("2025-02-01")},
                                                              {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                              {QStringLiteral("流转通过"), 1},
                                                              {QStringLiteral("合同签订日期"), QStringLiteral("2025-02-05")}}
                                               << "签约中" << false << true << "Command26" << 1;
        QTest::newRow("running, expires today") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                               {submitted, QStringLiteral("2025-02-01")},
                                                               {QStringLiteral("合同终止日期"), today()}}
                                                << "履行中(已到期)" << false << true << "Command12" << 1;
        QTest::newRow("voided") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("已作废")},
                                               {submitted, QStringLiteral("2025-02-01")}}
                                << "已作废" << false << true << "" << 1;
    }
    void loadsEachState()
    {
        QFETCH(QVariantMap, columns);
        QFETCH(QString, status);
        ViewFixture f;
        contractWithColumns(columns);
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));

        QCOMPARE(form->windowTitle(), QStringLiteral("合同信息查看"));
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同WX-1"));
        QCOMPARE(form->Text3->text(), QStringLiteral("D03 工程部"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Label1[18]->text(), status);
        QCOMPARE(form->Label2->text(), status);
        QVERIFY(form->Text1[18]->isHidden() && form->Text1[19]->isHidden() && form->Text1[20]->isHidden());
        for (const char *name : kWriting)
            QVERIFY2(form->findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(form->Command9->isVisible() && form->Command9->isEnabled());
        QVERIFY(form->Command6->isVisible() && form->Command39->isVisible());
        QVERIFY(!form->Check1->isEnabled());
        QVERIFY(!form->Check9->isEnabled());
        QTEST(form->Command5->isEnabled(), "typeButton");
        QTEST(form->Command7->isEnabled(), "plan");
        QStringList shown;
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command12, form->Command15, form->Command26})
            if (!w->isHidden())
                shown << w->objectName();
        QTEST(shown.join(QLatin1Char(' ')), "calendars");
        QTEST(form->MSFlexGrid5->Rows(), "partyRows");
        QCOMPARE(contract::tagOf(form->Command9), columns.value(QStringLiteral("行政审批编号")).toString());
    }

    // A second contract in the open window: nothing of the first stays; a missing number clears
    // the form, says so and still ends on the flow display.
    void secondLoadKeepsNothing()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                           {QStringLiteral("提交日期"), QStringLiteral("2025-02-01")},
                                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                           {QStringLiteral("流转通过"), 1},
                                                           {QStringLiteral("行政审批编号"), QStringLiteral("HT-0001")}});
        ContractFixture::contract(QStringLiteral("WX-2"), {{QStringLiteral("合同终止日期"), QVariant()}});
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("共(365)天"));
        QVERIFY(!form->Command15->isHidden());
        QCOMPARE(contract::tagOf(form->Command9), QStringLiteral("HT-0001"));

        openView(QStringLiteral("WX-2"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同WX-2"));
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("天"));
        QVERIFY(form->Command15->isHidden());
        QCOMPARE(contract::tagOf(form->Command9), QString());

        openView(QStringLiteral("WX-1"));
        f.prompts.clear();
        form->Text1.setText(1, QStringLiteral("WX-404"));
        form->ShowContract();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有找到编号为【WX-404】的合同，该合同可能已被删除！")});
        QCOMPARE(form->Text1.text(0), QString());
        QCOMPARE(contract::tagOf(form->Command9), QString());
        QVERIFY(form->Command15->isHidden());
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(form->Command9->isEnabled());
        QVERIFY(form->Command2->isHidden() && form->Command3->isHidden() && form->Command10->isHidden());
    }

    void exitRefreshesNoList()
    {
        ViewFixture f;
        int refreshed = 0;
        shell::setContractListRefresher([&refreshed] { ++refreshed; });
        ContractFixture::contract(QStringLiteral("WX-1"));
        QPointer<Frm合同信息查看> form = openView(QStringLiteral("WX-1"));
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        ContractFixture::processDeletes();
        QCOMPARE(refreshed, 0);
        QVERIFY(form.isNull());
    }

    // The plan opens read-only in "查看", of the kind of the stored type, whatever List1 shows.
    void planIsReadOnlyOfTheStoredType()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("GG-1"), {{QStringLiteral("合同类型"), QStringLiteral("SK01")}});
        QList<shell::PlanDialogRequest> plans;
        shell::setPlanDialogOpener([&plans](const shell::PlanDialogRequest &r) { plans << r; });
        Frm合同信息查看 *form = openView(QStringLiteral("GG-1"));
        form->List1->setCurrentRow(-1);
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans[0].mode, QStringLiteral("查看"));
        QVERIFY(plans[0].editingLocked);
        QCOMPARE(plans[0].caption, QStringLiteral("合同收款计划设置"));
        QVERIFY(plans[0].table == shell::PlanDialogTable::Receipt); // the plan is a value, not the caption
        QCOMPARE(plans[0].planKind, QStringLiteral("收款"));
    }

    // The type field shows the contract's stored type also when the signed-in user's list does
    // not offer it (a type neither public nor set for the user's department): nothing chosen in
    // the list, the type shown as the contract's own, the plan button named by its category.
    // A contract without a type shows none, whatever the window showed before.
    void aTypeOutsideTheListShowsAsStored()
    {
        ViewFixture f;
        ContractFixture::type(QStringLiteral("ZX01"), QStringLiteral("专项维修合同"), QStringLiteral("收款合同"),
                              QStringLiteral("ZX"), 0.03, 0);
        ContractFixture::contract(QStringLiteral("WX-1"));
        ContractFixture::contract(QStringLiteral("ZX-1"), {{QStringLiteral("合同类型"), QStringLiteral("ZX01")}});
        ContractFixture::contract(QStringLiteral("WX-2"), {{QStringLiteral("合同类型"), QVariant()}});
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Command7->text(), QStringLiteral("付款计划"));

        openView(QStringLiteral("ZX-1"));
        QVERIFY(form->List1->findItems(QStringLiteral("ZX01"), Qt::MatchStartsWith).isEmpty());
        QCOMPARE(form->List1->currentRow(), -1);
        QCOMPARE(form->Text1.text(3), QStringLiteral("ZX01 专项维修合同"));
        QCOMPARE(form->Command7->text(), QStringLiteral("收款计划"));

        openView(QStringLiteral("WX-2"));
        QCOMPARE(form->Text1.text(3), QString());
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // The parties are shown; a click on their grid opens no editor.
    void partiesAreNotEdited()
    {
        ViewFixture f;
        const int id = ContractFixture::contract(QStringLiteral("WX-1"));
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("青禾园林工程有限公司"), QStringLiteral("S001"));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("青禾园林工程有限公司"));
        QVERIFY(form->MSFlexGrid5->isEnabled());
        testing_support::clickCell(form->MSFlexGrid5, 1, 1);
        QCOMPARE(form->MSFlexGrid5->Row(), 1);
        QVERIFY(form->Command36->isHidden() && form->Text8->isHidden() && form->Picture7->isHidden());
        // A contract stored without party rows shows none: its counterparty is no party row here.
        ContractFixture::contract(QStringLiteral("WX-2"), {{QStringLiteral("对方单位"), QStringLiteral("城东物业")}});
        openView(QStringLiteral("WX-2"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同WX-2"));
        for (int r = 1; r < form->MSFlexGrid5->Rows(); ++r)
            QVERIFY(form->MSFlexGrid5->TextMatrix(r, 2).isEmpty());
    }

    // Whatever the contract's state, its parties can be looked at and scrolled: the wheel brings
    // the last of eight into view. A click on them still opens no editor and changes nothing.
    void partiesScrollInEveryState_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<int>("rows"); // header, eight parties and, in a draft, the entry row
        const QString submitted = QStringLiteral("提交日期");
        QTest::newRow("未提交") << QVariantMap{} << 10;
        QTest::newRow("审批中") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批中")}, {submitted, QStringLiteral("2025-02-01")}}
                             << 9;
        QTest::newRow("审批通过") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                             {submitted, QStringLiteral("2025-02-01")},
                                             {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                             {QStringLiteral("流转通过"), 1}}
                               << 9;
        QTest::newRow("履行中") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {submitted, QStringLiteral("2025-02-01")}}
                             << 9;
        QTest::newRow("已作废") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("已作废")}, {submitted, QStringLiteral("2025-02-01")}}
                             << 9;
    }
    void partiesScrollInEveryState()
    {
        QFETCH(QVariantMap, columns);
        ViewFixture f;
        const int id = contractWithColumns(columns);
        for (int i = 1; i <= 8; ++i)
            ContractFixture::party(id, i == 1 ? QStringLiteral("乙方") : QStringLiteral("丙方"), QStringLiteral("相关单位%1").arg(i));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        grid::FlexGrid *g = form->MSFlexGrid5;
        QTEST(g->Rows(), "rows");
        QVERIFY(!g->RowIsVisible(8));
        for (int turn = 0; turn < 20 && !g->RowIsVisible(8); ++turn) {
            const QPoint at = g->viewport()->rect().center();
            QWheelEvent wheel(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(g->viewport(), &wheel);
        }
        QVERIFY(g->RowIsVisible(8));
        QVERIFY(g->TopRow() > 1);

        QStringList before;
        for (int r = 1; r < g->Rows(); ++r)
            before << g->TextMatrix(r, 1) + QLatin1Char('/') + g->TextMatrix(r, 2);
        for (int col : {0, 1, 2})
            testing_support::clickCell(g, 8, col);
        QCOMPARE(g->Row(), 8);
        QVERIFY(g->RowIsVisible(8));
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command36, form->Text8, form->Command37, form->Command38,
                                                          form->Command4, form->Picture7, form->Combo1})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QStringList after;
        for (int r = 1; r < g->Rows(); ++r)
            after << g->TextMatrix(r, 1) + QLatin1Char('/') + g->TextMatrix(r, 2);
        QCOMPARE(after, before);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 8);

        // The record form keeps its own rule: its party grid is open only while the contract is a
        // draft.
        Frm合同信息 *record = f.open(QStringLiteral("修改"), QStringLiteral("WX-1"));
        QCOMPARE(record->MSFlexGrid5->isEnabled(), columns.isEmpty());
    }

    // The own road of the view form: 单级流转 1 circulates all steps at once; the missing head is
    // asked without "！" and without a title; the flow shows the view's headers at 30 twips.
    void dormantSubmissionAndFlow()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"));
        route(true);
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        submit(form);
        QCOMPARE(f.prompts.texts(),
                 (QStringList{QStringLiteral("您确定要提交当前的合同吗？"),
                              QStringLiteral("该合同类别设置了部门主管审批，但是【D03 工程部】部门主管不存在，是否继续提交？\n\n"
                                             "如果选择【是】，将跳过部门主管这一个审批环节"),
                              QStringLiteral("合同提交成功！")}));
        QVERIFY(f.prompts.messages()[1].title != QStringLiteral("系统提示")); // the program's own
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")),
                 QStringLiteral("P11/0/1 P11/0/1"));
        QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 2);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));

        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QVERIFY(form->Picture10->isVisible());
        QCOMPARE(form->Picture10->x(), platform::twipsToPixelsX(30));
        QStringList headers;
        for (int c = 1; c < form->MSFlexGrid1->Cols(); ++c)
            headers << form->MSFlexGrid1->TextMatrix(0, c).trimmed();
        QCOMPARE(headers, (QStringList{QStringLiteral("部门"), QStringLiteral("审批人"), QStringLiteral("日期"),
                                       QStringLiteral("意见"), QStringLiteral("结果")}));
        QCOMPARE(form->MSFlexGrid1->Rows(), 3);
        QVERIFY(!form->Command43->isEnabled());
    }

    // 单级流转 0: one step after another; a route without steps asks without icon or title.
    void dormantSubmissionRoads()
    {
        {
            ViewFixture f;
            ContractFixture::contract(QStringLiteral("WX-1"));
            route(false);
            Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            submit(form);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 环节序号, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")),
                     QStringLiteral("1/0 2/0"));
            QCOMPARE(TestDb::count(QStringLiteral("合同流转信息表")), 1);
        }
        {
            ViewFixture f;
            ContractFixture::contract(QStringLiteral("WX-1"));
            route(false, false);
            Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::No});
            submit(form);
            const platform::PromptMessage &m = f.prompts.messages()[2];
            QCOMPARE(m.text, QStringLiteral("相应的合同流转路径未设置，是否为审批通过？"));
            QVERIFY(m.title != QStringLiteral("系统提示")); // the program's own
            QCOMPARE(m.icon, platform::PromptIcon::None);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("未提交"));
        }
    }

    // No status action is offered, whatever the row's life allows: signing an approved contract,
    // suspending one in force. The buttons stay disabled as well as hidden, and a press writes nothing.
    void offersNoStatusAction_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        const QString submitted = QStringLiteral("提交日期");
        QTest::newRow("approved") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                 {submitted, QStringLiteral("2025-02-01")},
                                                 {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                 {QStringLiteral("流转通过"), 1},
                                                 {QStringLiteral("签约人"), QStringLiteral("张明")},
                                                 {QStringLiteral("对方签约人"), QStringLiteral("王经理")}};
        QTest::newRow("running") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {submitted, QStringLiteral("2025-02-01")}};
        QTest::newRow("draft") << QVariantMap{};
    }
    void offersNoStatusAction()
    {
        QFETCH(QVariantMap, columns);
        ViewFixture f;
        contractWithColumns(columns);
        const QString before = TestDb::rows(QStringLiteral("SELECT 合同状态, 合同签订日期, 合同中止日期 FROM 合同信息"));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        form->Text1.setText(10, QStringLiteral("2025-02-05"));
        form->Text1.setText(12, QStringLiteral("2025-03-01"));
        for (QPushButton *b : {form->Command2, form->Command3, form->Command10, form->Command18, form->Command19,
                               form->Command20, form->Command31}) {
            QVERIFY2(b->isHidden() && !b->isEnabled(), qPrintable(b->objectName()));
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, 合同签订日期, 合同中止日期 FROM 合同信息")), before);
    }

    // The supplier register is read when the picker first opens, not at start.
    void suppliersOnFirstPicker()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->MSFlexGrid3->Rows(), 1);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(form->MSFlexGrid3->Rows() > 1);
    }

    // A picture of the window with a running contract and its flow panel, for a person to look at
    // (written only when CONTRACTS_SCREENSHOTS names a folder).
    void picture()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                           {QStringLiteral("提交日期"), QStringLiteral("2025-02-01")},
                                                           {QStringLiteral("主要条款"), QStringLiteral("屋面防水层翻新约1200平方米，质保五年。")}});
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QPixmap picture = form->window()->grab();
        QVERIFY(!picture.isNull());
        if (const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("view-form.png"))));
        }
    }

    // Failures of the submit button's work, either role, report "合同提交出错！" with code and
    // description under 系统提示: its own checks, and the reading of the own road's flow, whose
    // panel then does not show.
    void failureReports()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        db::execute(QStringLiteral("DROP TABLE 合同付款计划表"));
        db::execute(QStringLiteral("DROP TABLE 合同流转信息表"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        submit(form);
        // The stored row is read before the question: the failure is told then.
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(f.prompts.texts()[0].startsWith(QStringLiteral("合同提交出错！\n错误代码：")));
        f.prompts.clear();
        form->setFlowButton(contract::ContractRecordForm::FlowButton::Flow);
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts()[0].startsWith(QStringLiteral("合同提交出错！\n错误代码：")), qPrintable(f.prompts.texts()[0]));
        QCOMPARE(f.prompts.messages()[0].title, QStringLiteral("系统提示"));
        QCOMPARE(f.prompts.messages()[0].icon, platform::PromptIcon::Information);
        QVERIFY(form->Picture10->isHidden());
    }

    void departmentNumbering_data()
    {
        QTest::addColumn<QVariant>("highest"); // the department's highest 流水号
        QTest::addColumn<QString>("taken");    // a number already taken
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("serial");
        QTest::newRow("first") << QVariant() << "" << "(工程部)202503-0001" << qint64(1);
        QTest::newRow("after 9999") << QVariant(9999) << "" << "(工程部)202503-10000" << qint64(10000);
        QTest::newRow("taken") << QVariant(6) << "(工程部)202503-0007" << "(工程部)202503-0008" << qint64(8);
    }
    void departmentNumbering()
    {
        QFETCH(QVariant, highest);
        QFETCH(QString, taken);
        ViewFixture f;
        if (highest.isValid())
            ContractFixture::contract(QStringLiteral("old"), {{QStringLiteral("流水号"), highest}});
        // Another department's serials do not count.
        ContractFixture::contract(QStringLiteral("other"), {{QStringLiteral("流水号"), 50000}, {QStringLiteral("对应部门"), QStringLiteral("D01")}});
        QString inserted;
        const contract::NumberedRow row = contract::departmentSerialNumber(
            {QStringLiteral("WX"), QStringLiteral("D03")},
            [&inserted](const QString &number, const QVariant &) {
                inserted = number;
                return 7;
            },
            QDate(2025, 3, 14), [&taken](const QString &number) { return number == taken; });
        QTEST(row.number, "number");
        QTEST(row.serial.toLongLong(), "serial");
        QCOMPARE(inserted, row.number);
    }

    // The department's contracts as another program may store their department: with blanks
    // around the code the department's, whose serials the next number follows; with a tab or a
    // full-width space after it, or in another case or width, another department's.
    void departmentNumberingReadsTheDepartmentAsEveryReaderDoes_data() { testing_support::addStoredCodeRows({{"合同信息", "对应部门", "D03"}}); }
    void departmentNumberingReadsTheDepartmentAsEveryReaderDoes()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("old"), {{QStringLiteral("流水号"), 6}, {QStringLiteral("对应部门"), stored}});
        const contract::NumberedRow row = contract::departmentSerialNumber(
            {QString(), QStringLiteral("D03")}, [](const QString &, const QVariant &) { return 7; }, QDate(2025, 3, 14),
            [](const QString &) { return false; });
        QCOMPARE(row.number, itsCode ? QStringLiteral("(工程部)202503-0007") : QStringLiteral("(工程部)202503-0001"));
    }
};

REGISTER_TEST(TestViewForm);
#include "tst_viewform.moc"
