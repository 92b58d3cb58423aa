// The demo's finance head in the contract list: every department's contracts are listed, and a
// contract in force opens the payment or the receipt window.
#include "listfixture.h"

#include "grid/flexgrid.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

class DemoPostsTest : public QObject {
    Q_OBJECT
private slots:
    void financeHeadReachesPaymentsAndReceipts()
    {
        ListFixture f;
        testing_support::TestDb demo(true); // the demo database replaces the fixture's own
        // The sign-in sets the department and post that the list's rights are read for; Check1
        // being enabled below depends on them.
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"),
                                            QStringLiteral("财务部"), QStringLiteral("P05"), QStringLiteral("财务主管")});
        frm合同管理 *w = f.open();
        // Any prompt raised while opening fails the test, and the prompts, joined by '|', become
        // the failure message.
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(w->Check1->text(), QStringLiteral("所有部门的合同"));
        QVERIFY(w->Check1->isEnabled());
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        // The numbers are read once, after Check1 is ticked; the row lookups below assume the grid
        // keeps this order.
        const QStringList listed = f.numbers();
        for (const char *number : {"WX-00000070", "CG-00000105", "WX-00000103", "CG-00000104", "GG-00000107"})
            QVERIFY2(listed.contains(QString::fromUtf8(number)), number);

        // indexOf counts from zero while grid row 0 holds the headers, hence the +1; a missing
        // number gives -1 + 1 = 0, the header row.
        const int payable = int(listed.indexOf(QStringLiteral("WX-00000103"))) + 1; // 东湖管理处
        f.clickRow(payable);
        QVERIFY(w->Command7->isEnabled());
        QCOMPARE(w->Command7->text(), QStringLiteral("合同付款处理"));
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        // The fixture records the payment request rather than opening a window, so exactly one
        // entry is expected.
        QCOMPARE(f.paymentRequests.size(), 1);
        QCOMPARE(f.paymentRequests.at(0).contractNumber, QStringLiteral("WX-00000103"));
        QCOMPARE(f.paymentRequests.at(0).subjectCode, QStringLiteral("5401"));

        const int receivable = int(listed.indexOf(QStringLiteral("GG-00000107"))) + 1; // 合同管理部
        f.clickRow(receivable);
        QVERIFY(w->Command7->isEnabled());
        // The same button's caption follows the chosen row's category, switching here from payment
        // to receipt.
        QCOMPARE(w->Command7->text(), QStringLiteral("合同收款处理"));
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(f.receiptRequests.size(), 1);
        QCOMPARE(f.receiptRequests.at(0).contractNumber, QStringLiteral("GG-00000107"));
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
    }
};

REGISTER_TEST(DemoPostsTest);
#include "tst_demoposts.moc"
