// Panels with the desktop's text at 125 % on a 1366×768 screen (1093×574 in the program's units),
// used as a user does: 合同汇总统计's conditions run by the mouse, the plan dialog's generator
// with its fields and buttons within reach and the focus always in a control the user sees, and
// the VAT invoice window's buttons in view under its scrolled invoice.
#include "openwindows.h"
#include "grid/flexgrid.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "plans/frm合同收付款计划设置.h"
#include "platform/screenfit.h"
#include "reports/frm合同汇总统计.h"
#include "shell/invoicingopener.h"
#include "shell/plansopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using app_test::settle;
using testing_support::whyNotSeen;

class LargeTextPanelsTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void initTestCase()
    {
        QCOMPARE(platform::workingArea().size(), QSize(1093, 574));
        m_demo.start();
    }
    void cleanupTestCase() { m_demo.stop(); }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    // 统计条件, every department, type and state ticked, and 确定: each seen where it is clicked.
    void summaryRunByTheMouse()
    {
        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同汇总统计")));
        settle();
        frm合同汇总统计 *w = frm合同汇总统计::instance();
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{w->Command1, w->Check1, w->Check2, w->Check3, w->Check5,
                                                                           w->Command11, w->Command10}) {
            QVERIFY2(whyNotSeen(b).isEmpty(), qPrintable(b->text() + QStringLiteral(": ") + whyNotSeen(b)));
            testing_support::clickButton(b);
            settle();
        }
        QVERIFY(!w->Picture7->isVisible());
        QVERIFY(w->MSFlexGrid1->Rows() > 1); // the statistics ran
    }

    // 自动生成计划 in the plan dialog as it opens and maximised: the panel within the dialog, the
    // focus in a control the user sees, and Tab through the panel to 取消 each control in view as
    // it takes the focus; 取消 closes the panel.
    void generatorInView_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("as opened") << false;
        QTest::newRow("maximised") << true;
    }
    void generatorInView()
    {
        QFETCH(bool, maximised);
        bool walked = false;
        app_test::WindowWalk walk([&](QWidget *dialog) {
            auto *d = static_cast<frm合同收付款计划设置 *>(dialog);
            if (maximised) {
                d->showMaximized();
                settle();
            }
            testing_support::clickButton(d->Command5);
            settle();
            QVERIFY(d->Picture1->isVisible());
            QVERIFY2(whyNotSeen(d->Picture1).isEmpty(), qPrintable(whyNotSeen(d->Picture1)));
            for (QWidget *field : std::initializer_list<QWidget *>{d->Text8, d->DTPicker2, d->DTPicker3})
                QVERIFY2(whyNotSeen(field).isEmpty(), qPrintable(whyNotSeen(field)));
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused && d->Picture1->isAncestorOf(focused));
            for (int tab = 0; focused != d->Command7 && tab < 80; ++tab) {
                QVERIFY2(whyNotSeen(focused).isEmpty(), qPrintable(QStringLiteral("the focus: ") + whyNotSeen(focused)));
                QTest::keyClick(focused, Qt::Key_Tab);
                settle();
                focused = QApplication::focusWidget();
                QVERIFY(focused && d->Picture1->isAncestorOf(focused));
            }
            QCOMPARE(focused, d->Command7);
            QVERIFY2(whyNotSeen(d->Command6).isEmpty(), qPrintable(whyNotSeen(d->Command6)));
            QVERIFY2(whyNotSeen(d->Command7).isEmpty(), qPrintable(whyNotSeen(d->Command7)));
            testing_support::clickButton(d->Command7);
            settle();
            QVERIFY(!d->Picture1->isVisible());
            walked = true;
        });
        walk.dialog();
        QVERIFY(shell::openPlanDialog(app_test::demoPlanRequest()));
        QVERIFY(walked);
    }

    // The invoice is taller than the window: it scrolls, and 打印机设置 … 取消打印 stay in view.
    void invoiceButtonsInView()
    {
        QVERIFY(shell::openPaperVatInvoice(app_test::demoPaperVatRequest()));
        settle();
        auto *w = dynamic_cast<invoicing::frm百旺增值税发票打印 *>(app_test::activeChild());
        QVERIFY(w);
        for (int index : {4, 5, 2, 3, 8, 1})
            QVERIFY2(whyNotSeen(w->button(index)).isEmpty(), qPrintable(w->button(index)->text() + QStringLiteral(": ") + whyNotSeen(w->button(index))));
    }
};

REGISTER_TEST_ON_SCREEN(LargeTextPanelsTest, CONTRACTS_SCREEN_125, "1.25");
#include "tst_largetext.moc"
