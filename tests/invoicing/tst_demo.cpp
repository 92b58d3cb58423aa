// The demo: the settings window opened as the receipt window opens it, and the paper VAT invoice
// window on the demo key (the simulator).
#include "grid/flexgrid.h"
#include "invoicing/frm开票项目设置New.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "shell/invoicingopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/xlsxreader.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace invoicing;
using platform::PromptAnswer;
using testing_support::TestDb;

class TestDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Signs in once for every test function; the department code D10 is the one the paper
        // invoice request names.
        shell::Session::signIn().setValues({QStringLiteral("1004"), QStringLiteral("东湖主任"), QStringLiteral("D10"),
                                            QStringLiteral("东湖管理处"), QStringLiteral("P10"), QStringLiteral("东湖管理处主任")});
    }

    void settingsWindowAsTheReceiptWindowOpensIt()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        QTemporaryDir dir;
        // This gives openInvoiceItemSettings an opener to call. The empty opener set at the end
        // leaves none for later tests.
        shell::setInvoiceItemSettingsOpener(&frm开票项目设置New::openModal);
        bool played = false;
        // The handler plays every dialog the opener runs. The export's file dialog gets a path in
        // the temporary directory and is accepted, and any other dialog is driven as the settings
        // window.
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto *file = qobject_cast<QFileDialog *>(&d);
            if (file) {
                file->selectFile(dir.filePath(QStringLiteral("东湖.xlsx")));
                return int(QDialog::Accepted);
            }
            // This cast holds only while the settings window is the one dialog other than the file
            // dialog.
            auto &w = static_cast<frm开票项目设置New &>(d);
            w.activate();
            // Row 4 is 04 装修押金: number, name (prefilled), rate.
            w.cellClick(4, frm开票项目设置New::ColSkdh);
            QTest::keyClicks(w.editor(), QStringLiteral("3049900"));
            QTest::keyClick(w.editor(), Qt::Key_Return);
            // The second Return keeps the prefilled name and moves on to the rate.
            QTest::keyClick(w.editor(), Qt::Key_Return);
            QTest::keyClicks(w.editor(), QStringLiteral("0"));
            QTest::keyClick(w.editor(), Qt::Key_Return);
            // Each script call queues one Yes, here for the save's question and below for the
            // apply's.
            prompts.script({PromptAnswer::Yes});
            w.save();
            w.openApplyPanel();
            w.applyList()->item(0)->setCheckState(Qt::Checked);
            prompts.script({PromptAnswer::Yes});
            w.apply();
            w.exportToExcel();
            played = true;
            return int(QDialog::Accepted);
        });
        // The opener runs the handler before returning, so played is already set when this
        // returns.
        QVERIFY(shell::openInvoiceItemSettings(QStringLiteral("01")));
        QVERIFY(played);
        // Any prompt holding the error word fails the test, and all prompt texts are shown as the
        // failure message.
        QVERIFY2(!prompts.texts().join(QLatin1Char('|')).contains(QStringLiteral("错误")), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SKXM FROM 税控盘收费项目设置 WHERE 管理处 = '01' AND DH = '04'")).toString(),
                 QStringLiteral("装修押金"));
        // The apply copied four rows to office 02.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 税控盘收费项目设置 WHERE 管理处 = '02'")).toInt(), 4);
        testing_support::XlsxReader book(dir.filePath(QStringLiteral("东湖.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheet(QStringLiteral("税控项目设置报表")).text(QStringLiteral("F8")), QStringLiteral("装修押金"));
        shell::setInvoiceItemSettingsOpener({});
    }

    void paperInvoiceOnTheDemoKey()
    {
        TestDb db(true);
        QTemporaryDir dir;
        // The state path is in a fresh directory with no file written, unlike DeviceFixture, which
        // seeds one.
        qputenv("TAXDEVICE_SIM_STATE", dir.filePath(QStringLiteral("sim.state")).toLocal8Bit());
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("TaxDevice"), QStringLiteral("Library"),
                                          QStringLiteral(TAXDEVICE_SIM_PATH)));
        platform::PromptRecorder prompts;
        // The window is never shown and is deleted at the end by hand.
        auto *w = new frm百旺增值税发票打印;
        shell::PaperVatInvoiceRequest r;
        r.deptCode = QStringLiteral("D10");
        r.deptName = QStringLiteral("东湖管理处");
        r.officeCode = QStringLiteral("01");
        r.invoiceKind = QStringLiteral("增值税普通发票");
        r.issueDate = QStringLiteral("2026-12-12");
        r.buyer = {QStringLiteral("甲公司"), QStringLiteral("91440300AAAA"), QStringLiteral("深圳"), QStringLiteral("工行 1")};
        r.lines = {{QStringLiteral("物业服务"), QString(), QStringLiteral("月"), QStringLiteral("1"), QStringLiteral("100"),
                    QStringLiteral("100.00"), QStringLiteral("6%"), QStringLiteral("6.00"), QStringLiteral("3040801")}};
        r.totalAmount = QStringLiteral("100.00");
        r.totalTax = QStringLiteral("6.00");
        r.totalWithTax = QStringLiteral("106.00");
        // The request must be set before activate, which reads it.
        w->setRequest(r);
        w->activate();
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        // With no state file yet, the first invoice number shown is 00000001, and the print button
        // is enabled.
        QCOMPARE(w->Text1(2)->text(), QStringLiteral("00000001"));
        QVERIFY(w->button(2)->isEnabled());
        w->openMarginPanel();
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Text4_1"))->text(), QStringLiteral("东湖前台"));
        delete w;
    }
};

REGISTER_TEST(TestDemo);
#include "tst_demo.moc"
