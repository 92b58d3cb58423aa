#include "receiptsfixture.h"

#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "shell/invoicingopener.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace receipts_test;

// The receipt window and the windows it works with: the print windows hand their result back to
// it, and its 开票项目设置 opens the item settings of the chosen office.
class ReceiptWindowLinksTest : public QObject {
    Q_OBJECT
private slots:
    void printResultReachesTheOpenReceiptWindow()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        {
            frm合同收款 w;
            shell::handBackPrintResult(shell::PrintResult::bill(QStringLiteral("RK1"), QStringLiteral("00000001"), 7));
            QCOMPARE(w.Command16Tag.kind, shell::PrintResult::Kind::Bill);
            QCOMPARE(w.Command16Tag.book + w.Command16Tag.number, QStringLiteral("RK100000001"));
            QCOMPARE(w.Command16Tag.billId, 7);
            // A book or number holding a comma reads back as it was handed.
            shell::handBackPrintResult(shell::PrintResult::bill(QStringLiteral("RK,1"), QStringLiteral("0001"), 8));
            QCOMPARE(w.Command16Tag.book, QStringLiteral("RK,1"));
            shell::handBackPrintResult(shell::PrintResult::batch());
            QCOMPARE(w.Command16Tag.kind, shell::PrintResult::Kind::Batch);
        }
        shell::handBackPrintResult(shell::PrintResult::bill(QStringLiteral("RK1"), QStringLiteral("00000002"), 8)); // no receipt window: nothing happens
        QVERIFY(prompts.texts().isEmpty());
    }

    void itemSettingsOpenForTheChosenOffice()
    {
        TestDb db(true);
        signIn();
        platform::PromptRecorder prompts;
        QStringList offices;
        shell::setInvoiceItemSettingsOpener([&](const QString &office) { offices << office; });
        {
            frm合同收款 w;
            w.setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
            w.Form_Activate();
            QVERIFY(w.Combo3->count() > 0);
            w.Combo3->setCurrentIndex(w.Combo3->count() - 1);
            QTest::mouseClick(w.Command22, Qt::LeftButton);
            QCOMPARE(offices, QStringList{w.officeCode()});
            QVERIFY(!offices.first().isEmpty());
        }
        shell::setInvoiceItemSettingsOpener({});
    }
};

REGISTER_TEST(ReceiptWindowLinksTest);
#include "tst_handback.moc"
