#include "listfixture.h"

#include "platform/dialogrunner.h"
#include <QRadioButton>
#include <QLabel>
#include <QDialog>

#include "common/errors.h"
#include "ledger/contractlife.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "shell/childwindows.h"
#include "shell/mdiform1.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QMenuBar>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using testing_support::TestDb;

namespace {

// Every row of the tables that hang on a contract, for the contract of that number and ID.
int dependentRows(const QString &number, int id)
{
    int n = 0;
    for (const QString &table : {QStringLiteral("合同标的表"), QStringLiteral("合同付款计划表"), QStringLiteral("合同收款计划表"),
                                 QStringLiteral("合同履行计划表")})
        n += TestDb::value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 合同编号 = ?").arg(table), {number}).toInt();
    n += TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同单元信息 WHERE 合同ID = ?"), {id}).toInt();
    n += TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE 合同id = ?"), {id}).toInt();
    n += TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE 合同ID = ?"), {id}).toInt();
    n += TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同履行情况附件 WHERE 计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)"),
                       {number})
             .toInt();
    return n;
}

void addDependents(const QString &number, int id)
{
    TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("标的名称"), QStringLiteral("绿化养护")}});
    TestDb::insert(QStringLiteral("合同单元信息"), {{QStringLiteral("合同ID"), id}});
    TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), id},
                                                  {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                  {QStringLiteral("单位名称"), QStringLiteral("青禾园林工程有限公司")}});
    TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("合同.pdf")}});
    ListFixture::paymentPlan(number, QStringLiteral("2024-06-30 00:00:00"), 100, 100);
    ListFixture::receiptPlan(number, QStringLiteral("2024-06-30 00:00:00"), 100, 100);
    const QVariant node = db::insertRow(QStringLiteral("合同履行计划表"), {QStringLiteral("合同编号"), QStringLiteral("阶段")},
                                        {number, QStringLiteral("进场")});
    TestDb::insert(QStringLiteral("合同履行情况附件"), {{QStringLiteral("计划ID"), node}, {QStringLiteral("文件名"), QStringLiteral("a.jpg")}});
}

} // namespace

namespace {
// A (T1, drafted here) and B (T2, only viewed here), both not submitted, in the main list.
frm合同管理 *openDraftAndViewTypes(ListFixture &f)
{
    ListFixture::signIn();
    ListFixture::handler(D01, P01, true, true, {D01}, {T1});
    ListFixture::handler(D01, P01, false, true, {D01}, {QStringLiteral("T2")});
    ListFixture::contract("A", D01, T1, "未提交");
    ListFixture::contract("B", D01, QStringLiteral("T2"), "未提交");
    frm合同管理 *w = f.open();
    w->Option6[8]->setChecked(true);
    QTest::mouseClick(w->Command18, Qt::LeftButton);
    return w;
}
} // namespace

class RowActionsTest : public QObject {
    Q_OBJECT
private slots:
    // A click on a row takes over its department and decides the actions; a row being signed tells
    // where its approval stands.
    void rowClick_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariant>("flowEnded");
        QTest::addColumn<QVariant>("passed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rowActions"); // 付款/收款, 履行计划, 到期/中止
        QTest::addColumn<bool>("remove");
        const QVariant none;
        const QVariant ended = QStringLiteral("2024-03-10 16:30:00");
        QTest::newRow("in flow, every department") << "all" << "签约中" << none << none
                                                   << "合同编号【N HTSP-1】在流转之中，请等待审批结果！" << true << false;
        QTest::newRow("in flow, drafting handler") << "draft" << "签约中" << none << none
                                                   << "合同编号【N HTSP-1】在流转中，请等待审批结果！" << true << false;
        // A route ended without an outcome did not pass: the contract is not signed.
        QTest::newRow("ended, outcome Null") << "all" << "签约中" << ended << none
                                             << "合同编号【N HTSP-1】审批没有通过！" << true << false;
        QTest::newRow("approved") << "draft" << "签约中" << ended << QVariant(1)
                                  << "合同编号【N HTSP-1】审批通过！\r\n\r\n你可以去做合同生效处理！" << true << false;
        QTest::newRow("refused") << "all" << "签约中" << ended << QVariant(0) << "合同编号【N HTSP-1】审批没有通过！" << true << false;
        QTest::newRow("unsubmitted may be deleted") << "draft" << "未提交" << none << none << QString() << true << true;
        QTest::newRow("in force") << "all" << "履行中" << none << none << QString() << true << false;
        QTest::newRow("viewing handler: open only") << "view" << "签约中" << none << none << QString() << false << false;
    }
    void rowClick()
    {
        QFETCH(QString, rights);
        QFETCH(QString, status);
        QFETCH(QVariant, flowEnded);
        QFETCH(QVariant, passed);
        ListFixture f;
        ListFixture::signIn();
        if (rights == "all")
            ListFixture::specialRight(D01, P01);
        else
            ListFixture::handler(D01, P01, rights == "draft", true, {D01, QStringLiteral("D10")}, {QStringLiteral("S1")});
        ListFixture::contract("first", D01, QStringLiteral("S1"), "履行中", {{"合同起始日期", "2024-06-01"}});
        // A contract that went into the flow was submitted.
        const QVariant submitted = status == "未提交" ? QVariant() : QVariant(QStringLiteral("2024-03-01 09:00:00"));
        ListFixture::contract("N", QStringLiteral("D10"), QStringLiteral("S1"), status,
                              {{"行政审批编号", "HTSP-1"}, {"提交日期", submitted}, {"流转结束日期", flowEnded}, {"流转通过", passed}});
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        testing_support::clickButton(w->Check1);
        QCOMPARE(f.numbers(), (QStringList{"first", "N"}));
        f.prompts.clear();
        w->Command7->setText(QStringLiteral("合同付款处理"));
        f.clickRow(2);
        QFETCH(QString, message);
        QCOMPARE(f.prompts.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w->Text1->text(), QStringLiteral("D10 东湖管理处"));
        QCOMPARE(w->Text1Tag, QStringLiteral("D10"));
        QCOMPARE(f.grid()->Col(), 0);
        QCOMPARE(f.grid()->ColSel(), f.grid()->Cols() - 1);
        QFETCH(bool, rowActions);
        QCOMPARE(w->Command7->isEnabled(), rowActions);
        QCOMPARE(w->Command8->isEnabled(), rowActions);
        QCOMPARE(w->Command9->isEnabled(), rowActions);
        QTEST(w->Command5->isEnabled(), "remove");
        QVERIFY(w->Command2->isEnabled());
        QCOMPARE(w->Command7->text(), rowActions ? QStringLiteral("合同收款处理") : QStringLiteral("合同付款处理"));
    }

    // A row reached by the keys gets its handling as well, without the status message.
    void keysMoveTheActionsAlong()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {T1});
        ListFixture::handler(D01, P01, false, true, {D01}, {QStringLiteral("T2")});
        ListFixture::contract("A", D01, T1, "未提交", {{"合同起始日期", "2024-06-01"}});
        ListFixture::contract("B", D01, QStringLiteral("T2"), "签约中", {{"合同起始日期", "2024-05-01"}});
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QVERIFY(w->Command5->isEnabled() && w->Command7->isEnabled());
        QTest::keyClick(f.grid(), Qt::Key_Down);
        QCOMPARE(f.grid()->Row(), 2);
        QVERIFY(!w->Command5->isEnabled());
        QVERIFY(!w->Command7->isEnabled()); // B is the viewing type
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // A header click sorts the rows under the current row: the buttons follow the contract now
    // current, as they do for a click, the keys and a reload.
    void buttonsFollowTheRowAfterASort()
    {
        ListFixture f;
        frm合同管理 *w = openDraftAndViewTypes(f);
        grid::FlexGrid *g = f.grid();
        for (int i = 0; i < 3; ++i) {
            f.clickRow(f.numbers().indexOf(QStringLiteral("A")) + 1);
            QVERIFY(w->Command5->isEnabled());
            testing_support::clickCell(g, 0, 1);
            const QString current = g->TextMatrix(g->Row(), 1);
            QCOMPARE(w->Command5->isEnabled(), current == QStringLiteral("A"));
            QCOMPARE(w->Command7->isEnabled(), current == QStringLiteral("A")); // B is the viewing type
        }
    }

    // An action works on the row current at the press: a sort that puts another contract under the
    // chosen row makes its buttons follow that contract, and the press decides again for it.
    void pressDecidesForTheRowNowCurrent()
    {
        ListFixture f;
        frm合同管理 *w = openDraftAndViewTypes(f);
        const int rowA = f.numbers().indexOf(QStringLiteral("A")) + 1;
        f.clickRow(rowA);
        QVERIFY(w->Command5->isEnabled());
        // Sorted by the number, the other way round: B now stands where A stood.
        grid::FlexGrid *g = f.grid();
        for (int i = 0; i < 2 && g->TextMatrix(rowA, 1) == QStringLiteral("A"); ++i)
            testing_support::clickCell(g, 0, 1);
        QCOMPARE(g->TextMatrix(g->Row(), 1), QStringLiteral("B"));
        QVERIFY(!w->Command5->isEnabled());
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'B'")).toInt() == 1);
        QVERIFY(!w->Command5->isEnabled());
        {
            QStringList dialogsShown;
            platform::ScopedDialogHandler dialogs([&](QDialog &d) {
                dialogsShown << d.objectName();
                return 0;
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
            QVERIFY(dialogsShown.isEmpty());
        }
        // Moved by the keys: 修改/查看 opens the row now current.
        QTest::keyClick(g, g->Row() == 1 ? Qt::Key_Down : Qt::Key_Up);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(f.requests.first().contractNumber, QStringLiteral("A"));
        QCOMPARE(f.requests.first().mode, QStringLiteral("修改"));
    }

    // 修改/查看 (and the double-click) opens the record form for the row's contract, in the mode the
    // row's pair of rights allows, with the types the form may offer.
    void openContract_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("every department") << "all" << "修改" << QStringList{};
        QTest::newRow("draft and view") << "both" << "修改" << QStringList{T1};
        QTest::newRow("view only") << "view" << "查看" << QStringList{T1, QStringLiteral("T2")};
        QTest::newRow("draft without view") << "draft" << QString() << QStringList{};
    }
    void openContract()
    {
        QFETCH(QString, rights);
        ListFixture f;
        ListFixture::signIn();
        if (rights == "all") {
            ListFixture::specialRight(D01, P01);
        } else {
            ListFixture::handler(D01, P01, rights != "view", rights != "draft", {D01}, {T1});
            ListFixture::handler(D01, P01, false, true, {D01}, {QStringLiteral("T2")});
        }
        const int id = ListFixture::contract("HT-1", D01, T1, "履行中");
        frm合同管理 *w = f.open();
        f.doubleClickRow(1);
        QFETCH(QString, mode);
        if (mode.isEmpty()) {
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您没有合同查看权限！")});
            QVERIFY(f.requests.isEmpty());
            return;
        }
        QCOMPARE(f.requests.size(), 1);
        const shell::ContractFormRequest &r = f.requests.first();
        QCOMPARE(r.mode, mode);
        QTEST(r.permittedTypes, "types");
        QCOMPARE(r.contractNumber, QStringLiteral("HT-1"));
        QCOMPARE(r.contractId, id);
        QCOMPARE(r.deptCode, D01);
        QCOMPARE(r.deptName, QStringLiteral("合同管理部"));
        QCOMPARE(w->Command18Tag, QStringLiteral("HT-1"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 2);
    }

    // 新增 is offered where the post may draw up, and passes only the types it may draw up there.
    void newContract()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {T1});
        ListFixture::handler(D01, P01, false, true, {D01, QStringLiteral("D03")}, {QStringLiteral("T2")});
        frm合同管理 *w = f.open();
        w->Command18Tag = QStringLiteral("old");
        QVERIFY(w->Command3->isEnabled());
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 1);
        QCOMPARE(f.requests.first().mode, QStringLiteral("新增"));
        QCOMPARE(f.requests.first().deptCode, D01);
        QCOMPARE(f.requests.first().deptName, QStringLiteral("合同管理部"));
        QCOMPARE(f.requests.first().permittedTypes, QStringList{T1});
        QVERIFY(w->Command18Tag.isEmpty());

        QVERIFY(testing_support::clickItem(w->TreeView1, common::findDepartmentNode(w->TreeView1, QStringLiteral("D03"))));
        QVERIFY(!w->Command3->isEnabled());
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(f.requests.size(), 1);
    }

    // Without the record form the actions say it is not there yet.
    void recordFormMissing()
    {
        ListFixture f;
        shell::setContractFormOpener({});
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        QTest::mouseClick(f.open()->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("“合同信息”窗口在本版本中尚未提供。")});
    }

    // The money button opens the payment or the receipt window by the stored contract's category,
    // only for a contract in force as stored (not as the grid loaded it); a window nobody offers
    // yet is said to be missing.
    void moneyAndPlanWindows()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("pay", D01, T1, "履行中", {{"合同起始日期", "2024-06-01"}});
        ListFixture::contract("get", D01, QStringLiteral("S1"), "履行中", {{"合同起始日期", "2024-05-01"}});
        ListFixture::contract("stop", D01, T1, "已中止", {{"合同起始日期", "2024-04-01"}});
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), (QStringList{"pay", "get", "stop"}));
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        f.grid()->setRow(2); // selected without the click handling: the caption still says payment
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        {
            // The termination dialog is modal, with the row's contract.
            platform::ScopedDialogHandler dialogs([&](QDialog &d) {
                if (d.objectName() == QStringLiteral("frm合同到期处理"))
                    f.openedWindows << d.objectName();
                return 0;
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(f.openedWindows, (QStringList{"frm合同收款", "frm合同履行计划", "frm合同到期处理"}));
        QCOMPARE(f.performanceRequests.size(), 1); // the row's contract, its row handed over
        QCOMPARE(f.performanceRequests[0].contractNumber, QStringLiteral("get"));
        QCOMPARE(f.performanceRequests[0].contractId, testing_support::TestDb::contractId(QStringLiteral("get")));
        QCOMPARE(f.paymentRequests.size(), 1);
        QCOMPARE(f.paymentRequests[0].contractNumber, QStringLiteral("pay"));
        QCOMPARE(f.paymentRequests[0].deptText, QStringLiteral("D01 合同管理部"));
        QCOMPARE(f.receiptRequests.size(), 1); // the receipt window gets the row
        QCOMPARE(f.receiptRequests[0].contractNumber, QStringLiteral("get"));
        QVERIFY(f.receiptRequests[0].deptText.startsWith(QStringLiteral("D01 ")));
        QCOMPARE(f.receiptRequests[0].startDate, QDate(2024, 5, 1));
        f.clickRow(3);
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！")});

        // Changed on another workstation after the list loaded: "pay" suspended, "get" of a payment
        // type now; the grid's cells still show them as loaded.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'pay'"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同类型 = ? WHERE 合同编号 = 'get'"), {T1});
        f.prompts.clear();
        f.clickRow(1);
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！")});
        QCOMPARE(f.paymentRequests.size(), 1);
        f.clickRow(2);
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.paymentRequests.size(), 2);
        QCOMPARE(f.paymentRequests[1].contractNumber, QStringLiteral("get"));
        QCOMPARE(f.receiptRequests.size(), 1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中' WHERE 合同编号 = 'pay'"));

        shell::setPaymentWindowOpener({});
        f.clickRow(1);
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("“合同付款处理”窗口在本版本中尚未提供。"));

        // With the header row only, the row actions do nothing.
        f.prompts.clear();
        f.openedWindows.clear();
        w->Option6[6]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.grid()->Rows(), 1);
        for (QPushButton *action : {w->Command2, w->Command5, w->Command7, w->Command8, w->Command9})
            QTest::mouseClick(action, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty() && f.openedWindows.isEmpty() && f.requests.isEmpty());

        // The export takes the grid with the department box's text as its title.
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QVERIFY(frmToExcel::exists());
        QCOMPARE(frmToExcel::instance()->Text1[1]->text(), QStringLiteral("D01 合同管理部合同信息"));
        QCOMPARE(frmToExcel::instance()->Text1[2]->text(), QStringLiteral("合同列表"));
        QCOMPARE(frmToExcel::instance()->SourceGrid.data(), f.grid());
        delete frmToExcel::instance();
    }
};
REGISTER_TEST(RowActionsTest);

class DeleteTest : public QObject {
    Q_OBJECT
private slots:
    // The contract goes with every row that hangs on it, in one transaction; another contract's
    // rows stay; a contract submitted meanwhile, or unknown, is left alone.
    void deleteUnsubmittedContract()
    {
        TestDb tdb;
        ListFixture::organisation();
        const int gone = ListFixture::contract("gone", D01, T1, "未提交");
        const int kept = ListFixture::contract("kept", D01, T1, "未提交");
        addDependents("gone", gone);
        addDependents("kept", kept);
        QCOMPARE(dependentRows("gone", gone), 8);

        QVERIFY(ledger::deleteContractById(gone, "gone", ledger::readContractAsShown(gone)));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(dependentRows("gone", gone), 0);
        QCOMPARE(dependentRows("kept", kept), 8);
        QCOMPARE(ledger::deleteContractById(gone, "gone", ledger::readContractAsShown(gone)).message(), QStringLiteral("合同编号为 gone 的合同已不存在！"));

        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2024-03-03 09:15:00' WHERE ID = ?"), {kept});
        const QString submitted = QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！");
        QCOMPARE(ledger::deleteContractById(kept, "kept", ledger::readContractAsShown(kept)).message(), submitted);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = NULL, 流转结束日期 = '2024-03-03' WHERE ID = ?"), {kept});
        QCOMPARE(ledger::deleteContractById(kept, "kept", ledger::readContractAsShown(kept)).message(), submitted);
        QCOMPARE(dependentRows("kept", kept), 8);

        // A failure part way leaves everything as it was.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 流转结束日期 = NULL WHERE ID = ?"), {kept});
        const ledger::ContractAsShown shown = ledger::readContractAsShown(kept);
        db::execute(QStringLiteral("DROP TABLE 合同履行情况附件"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, (void)ledger::deleteContractById(kept, "kept", shown));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    // The list's delete stored, and the database failing as the list is read again: told as
    // stored, in the words of a write the window could not read again, never in words saying that
    // nothing was written; the list, the main one or a search's, shows no row of the contract
    // deleted and offers no row action.
    void deletedThenNotReadAgain_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::newRow("main list") << false;
        QTest::newRow("search") << true;
    }
    void deletedThenNotReadAgain()
    {
        QFETCH(bool, searched);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("A", D01, T1, "未提交", {{"合同起始日期", "2024-06-01"}, {"对方单位", "甲公司"}});
        ListFixture::contract("B", D01, T1, "未提交", {{"合同起始日期", "2024-05-01"}, {"对方单位", "甲公司"}});
        frm合同管理 *w = f.open();
        w->Option6[3]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        if (searched) {
            QTest::mouseClick(w->Command19, Qt::LeftButton);
            w->Picture5->Text4->setText(QStringLiteral("甲公司"));
            QTest::mouseClick(w->Picture5->Command20, Qt::LeftButton);
            QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【2】份【模糊条件合同】"));
        }
        f.clickRow(f.numbers().indexOf("A") + 1);
        QVERIFY(w->Command5->isEnabled());
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            f.prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command5, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = f.prompts.texts();
            QVERIFY2(texts.size() == 2 && texts.last().startsWith(common::storedNothingShownText(QStringLiteral("合同【A】已删除！"))),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QVERIFY(!f.numbers().contains("A"));
        QVERIFY(!w->Command5->isEnabled());
    }

    // The list's 删除, 合同付款处理 and 合同到期处理 pressed while another workstation holds the
    // database, on a row whose dates another program left as blanks or '': told once in the busy
    // words, nothing deleted or opened, the button still offered; once the database is free the
    // same press goes through.
    void rowActionHeldThenFree_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("删除 of a draft") << "Command5" << "未提交";
        QTest::newRow("合同付款处理 of a contract in force") << "Command7" << "履行中";
        QTest::newRow("合同到期处理 of a contract suspended") << "Command9" << "已中止";
    }
    void rowActionHeldThenFree()
    {
        QFETCH(QString, button);
        QFETCH(QString, state);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("A", D01, T1, state,
                              {{"合同起始日期", "2024-06-01"}, {"提交日期", "  "}, {"流转结束日期", ""}, {"合同中止日期", ""}, {"合同生效日期", ""}});
        ListFixture::contract("B", D01, T1, "未提交", {{"合同起始日期", "2024-05-01"}});
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        f.clickRow(f.numbers().indexOf("A") + 1);
        auto *press = w->findChild<QPushButton *>(button);
        QVERIFY(press->isEnabled());
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            f.openedWindows << d.objectName();
            return 0;
        });
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            f.prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(press, Qt::LeftButton);
            const QStringList texts = f.prompts.texts();
            QVERIFY2(texts.size() == 1 && texts.first().contains(testing_support::busyText()), qPrintable(texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
        QVERIFY(f.openedWindows.isEmpty() && f.paymentRequests.isEmpty());
        QVERIFY(press->isEnabled());
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(press, Qt::LeftButton);
        QVERIFY2(!f.prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        if (button == QStringLiteral("Command5")) {
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同【A】已删除！"));
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        } else if (button == QStringLiteral("Command7")) {
            QCOMPARE(f.paymentRequests.size(), 1);
        } else {
            QCOMPARE(f.openedWindows, QStringList{QStringLiteral("frm合同到期处理")});
        }
    }

    // The list's delete: a question first; a delete is told and the list the user chose comes back
    // without the contract, with its label; a row that the grid or the database shows as submitted
    // is refused.
    void deleteFromTheList()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const int a = ListFixture::contract("A", D01, T1, "未提交", {{"合同起始日期", "2024-06-01"}});
        ListFixture::contract("B", D01, T1, "未提交", {{"合同起始日期", "2024-05-01"}});
        ListFixture::contract("C", D01, T1, "未提交", {{"合同起始日期", "2024-04-01"}, {"流转结束日期", "2024-04-02"}});
        ListFixture::contract("D", D01, T1, "审批中", {{"合同起始日期", "2024-03-01"}});
        addDependents("A", a);
        frm合同管理 *w = f.open();
        w->Option6[3]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), (QStringList{"A", "B", "C"}));

        f.prompts.script({platform::PromptAnswer::No});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.messages().first().text, QStringLiteral("您确定要删除该合同吗？"));
        QCOMPARE(f.prompts.messages().first().buttons, platform::PromptButtons::YesNo);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 4);
        QCOMPARE(f.numbers(), (QStringList{"A", "B", "C"}));
        const QString label = QStringLiteral("共有【%1】份【") + w->Option6[3]->text() + QStringLiteral("】");
        QCOMPARE(w->Label1[2]->text(), label.arg(3));

        f.clickRow(f.numbers().indexOf("A") + 1);
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("您确定要删除该合同吗？"), QStringLiteral("合同【A】已删除！")}));
        QCOMPARE(f.numbers(), (QStringList{"B", "C"})); // the list chosen, not another one
        QCOMPARE(w->Label1[2]->text(), label.arg(2));
        QCOMPARE(dependentRows("A", a), 0);

        // Submitted from elsewhere after the list was loaded.
        f.clickRow(f.numbers().indexOf("B") + 1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2024-06-01 10:00:00' WHERE 合同编号 = 'B'"));
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！"));
        // The grid shows an ended flow: the life table offers no delete, and a press does nothing.
        f.clickRow(f.numbers().indexOf("C") + 1);
        QVERIFY(!w->Command5->isEnabled());
        f.prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 3);

        // A failing delete is reported as number and text under the program's title.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = NULL WHERE 合同编号 = 'B'"));
        db::execute(QStringLiteral("DROP TABLE 合同标的表"));
        f.clickRow(f.numbers().indexOf("B") + 1);
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.messages().last().title, QStringLiteral("合同管理"));
        QVERIFY(f.prompts.texts().last().contains(QStringLiteral("合同标的表")));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 3);
    }

    // The list's 删除 is offered for a row whose stored state is "未提交" (never submitted nor
    // signed); a row that moved since the click (signed as the renewal made at termination, or
    // ended) is refused at the press in words that say why, and nothing is deleted nor said deleted.
    // The renewal made at termination, signed and waiting in 签约中, is not offered: its record form
    // keeps it too.
    void listDeletesOnlyWhatItsRowOffers_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("moved"); // what another workstation stores after the click
        QTest::addColumn<QString>("said");  // after 是; empty: not offered at the click
        const QString signedRenewal = QStringLiteral("合同状态 = '签约中', 合同签订日期 = '2026-01-10', 对应续约合同编号 = 'WX-1'");
        QTest::newRow("a draft") << "未提交" << QString() << "合同【K】已删除！";
        QTest::newRow("the renewal made at termination, signed") << "签约中" << QString() << QString();
        QTest::newRow("a draft become a signed renewal since") << "未提交" << signedRenewal
                                                             << "合同【K】已经签订（当前状态【签约中】），不能删除！";
        // Dates another program recorded since in its own words are dates recorded.
        QTest::newRow("a draft signed since, 2025年3月12日") << "未提交" << "合同签订日期 = '2025年3月12日'"
                                                          << "合同【K】已经签订（当前状态【未提交】），不能删除！";
        QTest::newRow("a draft signed since, 3/12/2025 9:30:00 AM") << "未提交" << "合同签订日期 = '3/12/2025 9:30:00 AM'"
                                                                 << "合同【K】已经签订（当前状态【未提交】），不能删除！";
        QTest::newRow("a draft submitted since, 2025年3月3日") << "未提交" << "提交日期 = '2025年3月3日'"
                                                            << "已经提交、流转结束或流转通过的合同不能删除！";
        QTest::newRow("a draft ended since") << "未提交"
                                             << "合同状态 = '中止', 中止类别 = '合同无法履行', 合同中止日期 = '2026-01-10'"
                                             << "合同【K】当前状态为【中止】，不能删除！";
    }
    void listDeletesOnlyWhatItsRowOffers()
    {
        QFETCH(QString, state);
        QFETCH(QString, moved);
        QFETCH(QString, said);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        Fields fields;
        if (state == QStringLiteral("签约中"))
            fields = {{"合同签订日期", "2026-01-10"}, {"合同生效日期", "2026-01-10"}, {"对应续约合同编号", "WX-1"}};
        ListFixture::contract("K", D01, T1, state, fields);
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true); // 全部合同
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"K"});
        f.clickRow(1);
        QCOMPARE(w->Command5->isEnabled(), !said.isEmpty());
        if (!moved.isEmpty())
            db::execute(QStringLiteral("UPDATE 合同信息 SET %1 WHERE 合同编号 = 'K'").arg(moved));
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        if (said.isEmpty()) {
            QVERIFY(f.prompts.texts().isEmpty());
        } else {
            QCOMPARE(f.prompts.texts().last(), said);
            if (!moved.isEmpty())
                QCOMPARE(f.prompts.texts(), QStringList{said}); // no question of a delete it will not do
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), moved.isEmpty() && !said.isEmpty() ? 0 : 1);
        if (!moved.isEmpty()) {
            f.clickRow(1);
            QVERIFY(!w->Command5->isEnabled());
        }
    }

    // The list deletes the row it shows (by its ID), and a contract gone meanwhile is said so.
    void deleteActsOnTheRowsOwnContract()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        const int blanks = ListFixture::contract(" E-1 ", D01, T1, "未提交");
        ListFixture::contract("F-1", D01, T1, "未提交");
        addDependents(" E-1 ", blanks);
        frm合同管理 *w = f.open();
        w->Option6[3]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        const int row = f.numbers().indexOf("E-1") + 1;
        QVERIFY2(row >= 1, qPrintable(f.numbers().join(QLatin1Char(','))));
        f.clickRow(row);
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().first(), QStringLiteral("您确定要删除该合同吗？"));
        QVERIFY2(f.prompts.texts().last().endsWith(QStringLiteral("E-1】已删除！")), qPrintable(f.prompts.texts().last()));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(dependentRows(" E-1 ", blanks), 0);
        QVERIFY(!f.numbers().contains("E-1"));

        // Deleted elsewhere after the list was loaded.
        f.clickRow(f.numbers().indexOf("F-1") + 1);
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'F-1'"));
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同编号为 F-1 的合同已不存在！"));
        QVERIFY(!f.numbers().contains("F-1"));
    }
};
REGISTER_TEST(DeleteTest);

// From the main window's menu to the list, a contract opened, a new one made and found again.
class ListRoadTest : public QObject {
    Q_OBJECT
private slots:
    void fromTheMenu()
    {
        ListFixture f;
        ListFixture::signIn(QStringLiteral("D10"), QStringLiteral("P10"), QStringLiteral("1004"));
        ListFixture::handler(QStringLiteral("D10"), QStringLiteral("P10"), true, true, {QStringLiteral("D10")}, {T1});
        ListFixture::contract("mine", QStringLiteral("D10"), T1, "履行中");
        ListFixture::contract("other type", QStringLiteral("D10"), QStringLiteral("T2"), "履行中");
        ListFixture::contract("other department", D01, T1, "履行中");
        shell::WindowRegistry::add(QStringLiteral("frm合同管理"), [] { shell::ChildWindows::show(frm合同管理::instance()); });
        auto *main = shell::MDIForm1::instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("合同信息"))));
        QVERIFY(frm合同管理::exists());
        frm合同管理 *w = frm合同管理::instance();
        QVERIFY(qobject_cast<QMdiSubWindow *>(w->parentWidget())->isMaximized());
        QCOMPARE(w->Text1->text(), QStringLiteral("D10 东湖管理处"));
        QCOMPARE(f.numbers(), QStringList{"mine"});

        f.doubleClickRow(1);
        QCOMPARE(f.requests.last().mode, QStringLiteral("修改"));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(f.requests.last().mode, QStringLiteral("新增"));
        QCOMPARE(f.requests.last().permittedTypes, QStringList{T1});
        // The record form saves the new contract and, closing, refreshes the list.
        ListFixture::contract("new", QStringLiteral("D10"), T1, "未提交");
        w->Option6[8]->setChecked(true);
        shell::refreshContractList();
        QVERIFY(f.numbers().contains("new"));

        delete main;
        shell::WindowRegistry::remove(QStringLiteral("frm合同管理"));
    }
};
REGISTER_TEST(ListRoadTest);

#include "tst_actions.moc"
