// Rows other programs keep, read by the program as a user meets them: a contract ended while its
// OA approval file went round, which the OA system then finishes; and a payment the claim system
// voided (合同付款记录.作废 = 1 and its claim's 作废日期), whose plan line this program stored as
// paid.
#include "contract/frm合同信息.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/signedinpost.h"
#include "listrows.h"
#include "openwindows.h"
#include "platform/programfolder.h"
#include "plans/frm合同收付款计划设置.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using app_test::rowOf;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

QStringList syncLogs()
{
    return QDir(platform::ProgramFolder::path()).entryList({QStringLiteral("行政合同审批同步*.Log")});
}

void removeSyncLogs()
{
    const QDir folder(platform::ProgramFolder::path());
    for (const QString &f : syncLogs())
        QFile::remove(folder.filePath(f));
}

// A contract's state and what it holds of its OA route's end, as "state/end/passed".
QString approvalStored(const QString &number)
{
    return TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(流转结束日期, '-'), COALESCE(流转通过, '-') FROM 合同信息"
                                       " WHERE 合同编号 = ?"),
                        {number});
}

} // namespace

class RowsElsewhereTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_main;

    // The contract list showing the contract chosen: 合同筛选's 全部合同, then 所有授权部门的合同.
    static frm合同管理 *listShowing(const QString &number)
    {
        shell::ChildWindows::show(frm合同管理::instance());
        frm合同管理 *list = frm合同管理::instance();
        QTest::mouseClick(list->Command6, Qt::LeftButton);
        testing_support::clickButton(list->Option6[8]);
        QTest::mouseClick(list->Command18, Qt::LeftButton);
        if (rowOf(list->MSFlexGrid1, number) < 0 && !list->Check1->isChecked())
            testing_support::clickButton(list->Check1);
        const int row = rowOf(list->MSFlexGrid1, number);
        if (row > 0)
            app_test::clickRow(list->MSFlexGrid1, row);
        return list;
    }

    // Two starts of the main window, each running the OA outcome copy: neither writes a log, and
    // after each the contract stores `expected` (approvalStored).
    static void twoStartsSettle(const QString &number, const QString &expected)
    {
        for (int start = 1; start <= 2; ++start) {
            app_test::DemoMainWindow::closeWalked();
            delete shell::MDIForm1::instance();
            shell::MDIForm1::openFirst();
            app_test::settle();
            QVERIFY2(syncLogs().isEmpty(), qPrintable(QString::number(start)));
            QCOMPARE(approvalStored(number), expected);
        }
    }

private slots:
    void init()
    {
        m_main.start();
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        removeSyncLogs();
    }
    void cleanup()
    {
        removeSyncLogs();
        m_main.stop();
    }

    // HT-00000902 waits for its OA file; 1001 ends it in 合同到期/中止处理 of the list (合同无法履行).
    // The OA system then finishes the file, approved. At the next start the copy settles it: it
    // keeps 中止, takes the file's end date and decision, and writes no log; nor does any later start.
    void aContractEndedInApprovalIsSettledOnce()
    {
        const QString number = QStringLiteral("HT-00000902");
        frm合同管理 *list = listShowing(number);
        QVERIFY(rowOf(list->MSFlexGrid1, number) > 0);
        {
            platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                d.show();
                if (!QTest::qWaitForWindowExposed(&d))
                    return int(QDialog::Rejected);
                testing_support::chooseItem(d.Combo1, d.Combo1->findText(QStringLiteral("合同无法履行")));
                QTest::mouseClick(d.DTPicker1, Qt::LeftButton, {}, QPoint(6, d.DTPicker1->height() / 2));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026-11-20"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                m_main.prompts->script({PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(list->Command9, Qt::LeftButton);
        }
        QVERIFY2(approvalStored(number) == QStringLiteral("中止/-/-"), qPrintable(m_main.prompts->texts().join('|')));
        db::execute("UPDATE XZ文件记录 SET 是否结束 = 1, 结束日期 = '2026-12-01 10:00:00', 是否同意 = 1"
                    " WHERE 编号 = 'HTSP202503-0002'");
        twoStartsSettle(number, QStringLiteral("中止/2026-12-01 10:00:00/1"));
    }

    // HT-00000902 waits for its OA file; another program moves it on to 审批通过 or 签约中 without
    // recording the end of its route, and the OA system then finishes the file. At the next start
    // the copy settles it without a log: the state kept, the file's end date and decision taken.
    // An approval agrees with the state, and the worklist then offers it for signing; a refusal is
    // read as recorded, and the worklist does not. No later start names it again.
    void aContractMovedOnInApprovalIsSettledOnce_data()
    {
        QTest::addColumn<QString>("movedTo");
        QTest::addColumn<int>("agreed");
        QTest::newRow("审批通过, approved") << "审批通过" << 1;
        QTest::newRow("签约中, approved") << "签约中" << 1;
        QTest::newRow("审批通过, refused") << "审批通过" << 0;
    }
    void aContractMovedOnInApprovalIsSettledOnce()
    {
        QFETCH(QString, movedTo);
        QFETCH(int, agreed);
        const QString number = QStringLiteral("HT-00000902");
        QCOMPARE(TestDb::runElsewhere(m_main.db->file(),
                                      QStringLiteral("UPDATE 合同信息 SET 合同状态 = '%1' WHERE 合同编号 = '%2';"
                                                     "UPDATE XZ文件记录 SET 是否结束 = 1, 结束日期 = '2026-12-01 10:00:00', 是否同意 = %3"
                                                     " WHERE 编号 = 'HTSP202503-0002'")
                                          .arg(movedTo, number)
                                          .arg(agreed)),
                 QString());
        twoStartsSettle(number, QStringLiteral("%1/2026-12-01 10:00:00/%2").arg(movedTo).arg(agreed));
        shell::ChildWindows::show(frm合同生效处理::instance());
        frm合同生效处理 *worklist = frm合同生效处理::instance();
        if (worklist->Check1->isEnabled() && !worklist->Check1->isChecked())
            testing_support::clickButton(worklist->Check1);
        QCOMPARE(rowOf(worklist->MSFlexGrid1, number) > 0, agreed == 1);
    }

    // WX-00000103's payment of 29250 on its line of 2025-06-30 is voided by the claim system. Every
    // window reads the line as what its valid records leave: the plan dialog (收付款计划 of the
    // record form) shows its 余额 29250.00, and 应付到期合同 lists the contract, as the payment
    // window and 合同到期/中止处理 (余款 58500.00) already read it.
    void aPaymentVoidedElsewhereLeavesItsLineOpen()
    {
        const QString number = QStringLiteral("WX-00000103");
        db::execute("UPDATE 合同付款记录 SET 作废 = 1 WHERE 凭证编号 = 'BX2025060112'");
        db::execute("UPDATE 报销单表 SET 作废日期 = '2026-12-01' WHERE 报销单编号 = 'BX2025060112'");

        frm合同管理 *list = listShowing(number);
        QVERIFY(rowOf(list->MSFlexGrid1, number) > 0);
        QTest::mouseClick(list->Command2, Qt::LeftButton); // 修改/查看
        QVERIFY(Frm合同信息::exists());
        Frm合同信息 *form = Frm合同信息::instance();
        QStringList balances;
        {
            platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
                if (auto *p = dynamic_cast<frm合同收付款计划设置 *>(&dialog))
                    for (int r = 1; r < p->MSFlexGrid1->Rows(); ++r)
                        if (!p->MSFlexGrid1->TextMatrix(r, 2).isEmpty()) // not the entry row
                            balances << p->MSFlexGrid1->TextMatrix(r, 2) + QLatin1Char('/') + p->MSFlexGrid1->TextMatrix(r, 4);
                return int(QDialog::Rejected);
            });
            app_test::click(form, QStringLiteral("Command7")); // 收付款计划
        }
        QCOMPARE(balances, (QStringList{QStringLiteral("2025-06-30/29250.00"), QStringLiteral("2027-03-31/29250.00")}));
        form->close();
        app_test::settle();

        // 应付到期合同, due within 0 days: the line of 2025-06-30 is overdue and open.
        testing_support::clickButton(list->findChild<QRadioButton *>(QStringLiteral("Option3_1")));
        list->Picture2->show();
        testing_support::retype(list->Text2, QStringLiteral("0"));
        testing_support::clickButton(list->Command1);
        QVERIFY(rowOf(list->MSFlexGrid1, number) > 0);
    }
};

REGISTER_TEST(RowsElsewhereTest);
#include "tst_rowselsewhere.moc"
