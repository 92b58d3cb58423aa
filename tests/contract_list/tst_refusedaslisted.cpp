// A command of a contract list window refused because another workstation changed or deleted the
// contract after the list read it: the refusal is told, nothing is opened for the contract, and the
// list shows the contracts as stored (the contract gone from a list it no longer belongs to, no row
// chosen then, so that no row action waits on it).
#include "listfixture.h"

#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同生效处理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "shell/childwindows.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The refusal a payment command gives when the contract is not 履行中; the cases that suspend K or
// list it as 已中止 expect it.
const QString kInForce = QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！");
const QString kDeleted = QStringLiteral("合同编号为 K 的合同已不存在！");

// What another workstation does to K after the list read it.
const QString kSuspend = QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'K'");
const QString kVoid = QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'K'");
const QString kDelete = QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'K'");
const QString kSubmit = QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2024-06-01 10:00:00', 合同状态 = '审批中' WHERE 合同编号 = 'K'");
const QString kReplace = QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'K';"
                                        "INSERT INTO 合同信息 (合同编号, 合同名称, 对应部门, 合同类型, 合同状态) VALUES ('K', '别人的合同', 'D01', 'T1', '履行中')");
const QString kTakeEffect = QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 合同生效日期 = '2024-06-01' WHERE 合同编号 = 'K'");

// Row 0 is skipped and column 1 read from each later row, so a grid with Rows() == 3 gives two
// numbers and a grid with only row 0 gives an empty list.
QStringList numbersOf(const grid::FlexGrid *g)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, 1);
    return out;
}

} // namespace

// Each case lists K and L, chooses K, changes K behind the window's back, and then checks the
// prompt, the opened windows, the rows, the count label and which actions stay enabled.
class ListAfterRefusalTest : public QObject {
    Q_OBJECT
private slots:
    void aRefusalShowsTheListAsStored_data()
    {
        QTest::addColumn<QString>("window");    // 合同管理 or 合同生效处理
        QTest::addColumn<int>("list");          // 合同管理's status option: 0 履行中合同, 3 未提交合同, 8 全部合同
        QTest::addColumn<QString>("state");     // K and L as listed
        QTest::addColumn<QString>("elsewhere"); // done to K after the list read it; empty: nothing
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("told");      // empty: nothing
        QTest::addColumn<QStringList>("after"); // the list read again
        QTest::addColumn<bool>("chosen");       // the row acted on still chosen

        const QString gone = QStringLiteral("您打开的合同【K】已不存在（可能已在其他工作站被删除）！");
        const QString voided = QStringLiteral("合同【K】已作废，作废的合同不能再终止！");
        QTest::newRow("合同管理, 合同付款处理, suspended") << "合同管理" << 0 << "履行中" << kSuspend << "Command7" << kInForce << QStringList{"L"} << false;
        QTest::newRow("合同管理, 合同付款处理, deleted") << "合同管理" << 0 << "履行中" << kDelete << "Command7" << kDeleted << QStringList{"L"} << false;
        // K is listed again under the new row's order, after L, but the row acted on is gone, so
        // nothing may stay chosen.
        QTest::newRow("合同管理, 合同付款处理, its number given to another") << "合同管理" << 0 << "履行中" << kReplace << "Command7" << kDeleted
                                                                  << QStringList{"L", "K"} << false;
        // With 全部合同 and nothing done elsewhere, the refusal leaves the list as read, and K keeps
        // its row and its actions.
        QTest::newRow("合同管理, 合同付款处理, listed as suspended") << "合同管理" << 8 << "已中止" << "" << "Command7" << kInForce << QStringList{"K", "L"} << true;
        QTest::newRow("合同管理, 合同履行计划, deleted") << "合同管理" << 0 << "履行中" << kDelete << "Command8" << kDeleted << QStringList{"L"} << false;
        QTest::newRow("合同管理, 合同到期/中止处理, deleted") << "合同管理" << 0 << "履行中" << kDelete << "Command9" << gone << QStringList{"L"} << false;
        QTest::newRow("合同管理, 合同到期/中止处理, voided") << "合同管理" << 0 << "履行中" << kVoid << "Command9" << voided << QStringList{"L"} << false;
        QTest::newRow("合同管理, 删除, submitted") << "合同管理" << 3 << "未提交" << kSubmit << "Command5"
                                               << "已经提交、流转结束或流转通过的合同不能删除！" << QStringList{"L"} << false;
        QTest::newRow("合同管理, 删除, voided") << "合同管理" << 3 << "未提交" << kVoid << "Command5"
                                            << "合同【K】当前状态为【已作废】，不能删除！" << QStringList{"L"} << false;
        QTest::newRow("合同管理, 删除, deleted") << "合同管理" << 3 << "未提交" << kDelete << "Command5" << kDeleted << QStringList{"L"} << false;
        QTest::newRow("合同生效处理, 合同付款处理, deleted") << "合同生效处理" << 0 << "审批通过" << kDelete << "Command7" << kDeleted << QStringList{"L"} << false;
        // K took effect elsewhere, so the payment command says nothing and opens nothing. K leaves
        // this window's list, and no row stays chosen.
        QTest::newRow("合同生效处理, 合同付款处理, in force since") << "合同生效处理" << 0 << "审批通过" << kTakeEffect << "Command7" << "" << QStringList{"L"} << false;
        QTest::newRow("合同生效处理, 合同付款处理, as listed") << "合同生效处理" << 0 << "审批通过" << "" << "Command7" << kInForce << QStringList{"K", "L"} << true;
        QTest::newRow("合同生效处理, 合同履行计划, deleted") << "合同生效处理" << 0 << "审批通过" << kDelete << "Command8" << kDeleted << QStringList{"L"} << false;
        QTest::newRow("合同生效处理, 合同到期/中止处理, deleted") << "合同生效处理" << 0 << "审批通过" << kDelete << "Command9" << gone << QStringList{"L"} << false;
        QTest::newRow("合同生效处理, 合同到期/中止处理, voided") << "合同生效处理" << 0 << "审批通过" << kVoid << "Command9" << voided << QStringList{"L"} << false;
    }
    void aRefusalShowsTheListAsStored()
    {
        QFETCH(QString, window);
        QFETCH(int, list);
        QFETCH(QString, state);
        QFETCH(QString, elsewhere);
        QFETCH(QString, button);
        QFETCH(QString, told);
        QFETCH(QStringList, after);
        QFETCH(bool, chosen);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        Fields approved;
        // Only approved contracts get submit and approval fields; the other states are stored with
        // none.
        if (state == QStringLiteral("审批通过"))
            approved = {{"提交日期", "2024-01-01 09:00:00"}, {"流转结束日期", "2024-01-05 10:00:00"}, {"流转通过", 1}};
        for (const char *number : {"K", "L"})
            ListFixture::contract(number, D01, T1, state, approved);

        QWidget *w = nullptr;
        grid::FlexGrid *g = nullptr;
        QLabel *count = nullptr;
        if (window == QStringLiteral("合同管理")) {
            frm合同管理 *l = f.open();
            // The option is indexed by the data row's list value, so 0, 3 and 8 pick different
            // lists. Command18 is clicked before the list is compared.
            l->Option6[size_t(list)]->setChecked(true);
            QTest::mouseClick(l->Command18, Qt::LeftButton);
            w = l, g = l->MSFlexGrid1, count = l->Label1[2];
        } else {
            frm合同生效处理 *l = frm合同生效处理::instance();
            shell::ChildWindows::show(l);
            w = l, g = l->MSFlexGrid1, count = l->Label1[2];
        }
        // Deletes the 合同生效处理 instance when one exists, so the next data row starts with a new one;
        // a failed check still runs the guard.
        const auto closeWorklist = qScopeGuard([] {
            if (frm合同生效处理::exists())
                delete frm合同生效处理::instance();
        });
        QCOMPARE(numbersOf(g), (QStringList{"K", "L"}));
        const QString counted = count->text();
        QVERIFY(counted.contains(QStringLiteral("【2】")));
        ListFixture::clickRow(g, 1);
        auto *press = w->findChild<QPushButton *>(button);
        // The command is checked enabled before K changes, so a later refusal comes from the
        // command itself and not from a disabled button.
        QVERIFY(press->isEnabled());
        // Skipping empty parts makes an empty "elsewhere" run no statement at all.
        for (const QString &statement : elsewhere.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db::execute(statement);

        bool opened = false;
        platform::ScopedDialogHandler dialogs([&](QDialog &) {
            opened = true;
            return int(QDialog::Rejected);
        });
        f.prompts.clear();
        // One Yes is scripted, so a confirmation asked before the refusal is answered and the
        // command goes on.
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(press, Qt::LeftButton);
        // An empty "told" expects no prompt at all, not one prompt with empty text.
        QCOMPARE(f.prompts.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        QVERIFY(!opened);
        QVERIFY(f.openedWindows.isEmpty() && f.paymentRequests.isEmpty() && f.receiptRequests.isEmpty()
                && f.performanceRequests.isEmpty());
        QCOMPARE(numbersOf(g), after);
        // The count label must agree with the rows now shown.
        QCOMPARE(count->text(), QString(counted).replace(QStringLiteral("【2】"), QStringLiteral("【%1】").arg(after.size())));
        // The row acted on chosen while it is listed, its actions with it; none chosen where it left
        // (another contract listed under its number is not it).
        QCOMPARE(g->Row() == 1 && press->isEnabled(), chosen);
        // When the row is not chosen, every row action must be disabled; the action's name is
        // printed if one is not.
        for (const char *action : {"Command2", "Command5", "Command7", "Command8", "Command9"})
            QVERIFY2(chosen || !w->findChild<QPushButton *>(action)->isEnabled(), action);
        // Only kDelete removes a row; every other change, kReplace included, leaves two contracts
        // stored.
        QCOMPARE(testing_support::TestDb::count(QStringLiteral("合同信息")), elsewhere == kDelete ? 1 : 2);
    }

    // The termination dialog refusing 确定 because another workstation suspended the contract
    // meanwhile: the dialog shows it as stored, and once it is closed the list 履行中合同 shows the
    // contracts as stored, without it.
    void aRefusalInTheTerminationDialogShowsTheListAsStored()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        for (const char *number : {"K", "L"})
            ListFixture::contract(number, D01, T1, "履行中");
        frm合同管理 *w = f.open();
        // Option 0 lists 履行中 contracts only, so once K is suspended it no longer belongs to this
        // list.
        w->Option6[0]->setChecked(true);
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(numbersOf(w->MSFlexGrid1), (QStringList{"K", "L"}));
        ListFixture::clickRow(w->MSFlexGrid1, 1);
        QString refused;
        // Runs when Command9 opens the termination dialog. It fills the dialog, suspends K
        // elsewhere, presses 确定 (Command1) with Yes scripted, keeps the prompts joined by '|',
        // then closes the dialog with Command2.
        platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
            auto &d = static_cast<frm合同到期处理 &>(dialog);
            // Index 4 of Combo1 and the date are set so that 确定 gets past the dialog's own input
            // checks and reaches the stored state of K.
            d.Combo1->setCurrentIndex(4);
            d.DTPicker1->setDate(QDate(2024, 6, 30));
            db::execute(kSuspend);
            f.prompts.clear();
            f.prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            refused = f.prompts.texts().join('|');
            QTest::mouseClick(d.Command2, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QVERIFY2(refused.contains(QStringLiteral("已在别处被修改")), qPrintable(refused));
        // After the dialog closes, the list is read again without K, and with no row chosen
        // Command9 is disabled.
        QCOMPARE(numbersOf(w->MSFlexGrid1), QStringList{"L"});
        QVERIFY(!w->Command9->isEnabled());
        // K stays as suspended elsewhere, which shows the refused 确定 wrote nothing over it.
        QCOMPARE(testing_support::TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'K'")), QStringLiteral("已中止"));
    }
};

REGISTER_TEST(ListAfterRefusalTest);
#include "tst_refusedaslisted.moc"
