// Every window whose status bar shows the date and the time keeps them running: opened as the
// program opens it, on the demo data, it shows the clock's date ("yyyy-mm-dd") and time ("HH:mm"),
// and when the clock moves on, the same panels show the new date and time.
#include "app/windows.h"
#include "openwindows.h"
#include "common/statusclock.h"
#include "receipt_books/frm自定义票据打印.h"
#include "receipts/frm票据查询.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/receiptsopener.h"
#include "support/testmain.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

namespace {

const QDateTime kOpenedAt(QDate(2031, 5, 6), QTime(7, 8, 30));
const QDateTime kLater(QDate(2031, 5, 7), QTime(0, 1, 5));

QList<QLabel *> labelsShowing(const QWidget *window, const QString &text)
{
    QList<QLabel *> found;
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->text() == text && l->isVisibleTo(window))
            found << l;
    return found;
}

} // namespace

class WindowClocksTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

    // Opens the window as the program does and hands it to `check` (a modal dialog while it runs).
    void open(const QString &window, const std::function<void(QWidget *)> &check)
    {
        using V = shell::ContractFormVariant;
        app_test::WindowWalk walker(check);
        const auto form = [&](V variant, const QString &mode) {
            QVERIFY(shell::openContractForm(app_test::contract(variant, mode, QStringLiteral("D01"), QStringLiteral("合同管理部"),
                                                               QStringLiteral("FW-00000101"))));
            walker.child();
        };
        if (window == QStringLiteral("Frm合同信息")) {
            form(V::Record, QStringLiteral("修改"));
        } else if (window == QStringLiteral("Frm合同信息生效处理")) {
            form(V::Effectiveness, QStringLiteral("修改"));
        } else if (window == QStringLiteral("Frm合同信息查看")) {
            form(V::View, QStringLiteral("查看"));
        } else if (window == QStringLiteral("frm合同收款")) {
            walker.dialog();
            QVERIFY(shell::openReceiptWindow({QStringLiteral("GG-00000102"), QStringLiteral("合同管理部大堂电子屏广告位经营合同"),
                                              QStringLiteral("D01 合同管理部"), QDate(2025, 1, 1), QDate(2027, 12, 31)}));
        } else if (window == QStringLiteral("frm票据查询")) { // as the receipt window's 已开票据查询 opens it
            walker.dialog();
            frm票据查询 w(shell::MDIForm1::instance());
            w.Tag = QStringLiteral("GG-00000102");
            w.List1Tag = QStringLiteral("D01");
            platform::DialogRunner::exec(w);
        } else if (window == QStringLiteral("frm自定义票据打印")) {
            shell::ChildWindows::show(new receipt_books::frm自定义票据打印);
            walker.child();
        } else {
            QVERIFY(shell::WindowRegistry::open(window));
            walker.child();
        }
        QVERIFY2(!walker.dialogPending(), qPrintable(window + QStringLiteral(" ran no dialog")));
    }

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }
    void init()
    {
        common::setStatusClock([] { return kOpenedAt; });
        // The main window in front again after a dialog of the row before.
        shell::MDIForm1::instance()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell::MDIForm1::instance()));
    }
    void cleanup()
    {
        app_test::DemoMainWindow::closeWalked();
        common::setStatusClock({});
    }

    void clockKeepsRunning_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"Frm合同信息", "Frm合同信息生效处理", "Frm合同信息查看", "frm合同管理", "frm合同生效处理", "frm合同查询",
                              "frm会计科目转换", "frm合同收款", "frm票据查询", "frm自定义票据打印", "frm合同收付款统计",
                              "frm合同汇总统计", "frm合同印花税明细表", "Frm合同到期提醒"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void clockKeepsRunning()
    {
        QFETCH(QString, window);
        bool checked = false;
        open(window, [&](QWidget *w) {
            checked = true;
            const QList<QLabel *> dates = labelsShowing(w, QStringLiteral("2031-05-06"));
            const QList<QLabel *> times = labelsShowing(w, QStringLiteral("07:08"));
            QCOMPARE(dates.size(), 1);
            QCOMPARE(times.size(), 1);
            common::setStatusClock([] { return kLater; });
            QCOMPARE(dates.front()->text(), QStringLiteral("2031-05-07"));
            QCOMPARE(times.front()->text(), QStringLiteral("00:01"));
        });
        QVERIFY2(checked, qPrintable(window + QStringLiteral(" was not opened")));
    }
};

REGISTER_TEST(WindowClocksTest);
#include "tst_windowclocks.moc"
