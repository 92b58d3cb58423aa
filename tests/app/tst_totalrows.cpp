// A row a window adds up (合计) is chosen by no press and no key: a click or a double click on it
// leaves the row chosen before current and highlighted, with what the window lays over that row (a
// floating button) in place, and Down on the last row above it stays there. The summary
// statistics' 合计 rows are rows of their own: a click on their 明细 offers the detail of the whole
// category, as on a group's row. The windows open as the program opens them, on the demo data.
#include "app/windows.h"
#include "openwindows.h"
#include "grid/flexgrid.h"
#include "shell/invoicingopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

using app_test::activeChild;
using app_test::click;
using app_test::settle;

namespace {

// Where the grid's current cell and selection are, and every button shown over the grid's parent.
QStringList chosen(const grid::FlexGrid *g)
{
    QStringList shown{QStringLiteral("at %1,%2 to %3,%4").arg(g->Row()).arg(g->Col()).arg(g->RowSel()).arg(g->ColSel())};
    for (const QAbstractButton *b : g->window()->findChildren<QAbstractButton *>())
        if (b->isVisible() && g->parentWidget()->isAncestorOf(b))
            shown << b->objectName() + QStringLiteral(" at %1,%2").arg(b->x()).arg(b->y());
    return shown;
}

} // namespace

class TotalRowsTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    void aTotalRowIsChosenByNoPress_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("choosable"); // the 合计 row is a row the user chooses
        QTest::newRow("合同印花税明细表") << "frm合同印花税明细表" << "MSFlexGrid1" << false;
        QTest::newRow("合同汇总统计 明细") << "frm合同汇总统计, detail" << "MSFlexGrid2" << false;
        QTest::newRow("百旺增值税发票打印 发票明细") << "paper VAT" << "MSFlexGrid2" << false;
        QTest::newRow("合同汇总统计 (合计 of a category)") << "frm合同汇总统计" << "MSFlexGrid1" << true;
    }
    void aTotalRowIsChosenByNoPress()
    {
        QFETCH(QString, window);
        QFETCH(QString, grid);
        QFETCH(bool, choosable);
        QWidget *w = nullptr;
        if (window == QStringLiteral("paper VAT")) {
            QVERIFY(shell::openPaperVatInvoice(app_test::demoPaperVatRequest()));
            settle();
            w = activeChild();
        } else {
            QVERIFY(shell::WindowRegistry::open(window.section(QStringLiteral(", "), 0, 0)));
            settle();
            w = activeChild();
            QVERIFY(w);
            if (window.startsWith(QStringLiteral("frm合同印花税明细表"))) { // every department
                click(w, QStringLiteral("Check1"));
                click(w, QStringLiteral("Command1"));
            } else { // every department, type and state
                for (const char *name : {"Command1", "Check1", "Check2", "Check3", "Check5", "Command11", "Command10"})
                    click(w, QString::fromLatin1(name));
            }
            if (window.endsWith(QStringLiteral("detail"))) { // the first group's 明细
                auto *summary = w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
                testing_support::clickCell(summary, 1, summary->Cols() - 1);
                click(w, QStringLiteral("Command5"));
            }
        }
        QVERIFY(w);
        auto *g = w->findChild<grid::FlexGrid *>(grid);
        QVERIFY(g && g->isVisible());
        int total = g->Rows() - 1; // the last 合计 row
        const auto isTotal = [g](int r) {
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c).trimmed() == QStringLiteral("合计"))
                    return true;
            return false;
        };
        while (total > 0 && !isTotal(total))
            --total;
        QVERIFY2(total > 1, "no total row below the rows");
        const int last = g->Cols() - 1; // the column of the floating button, where the window has one
        testing_support::clickCell(g, 1, last);
        settle();
        QCOMPARE(g->Row(), 1);
        if (choosable) {
            // The Part's road: the 合计 row's 明细 lists every contract of its category.
            testing_support::clickCell(g, total, last);
            settle();
            QCOMPARE(g->Row(), total);
            click(w, QStringLiteral("Command5"));
            auto *detail = w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid2"));
            QVERIFY(detail->isVisible());
            QCOMPARE(QString::number(detail->Rows() - 2), g->TextMatrix(total, 3)); // the contracts and their 合计
            return;
        }
        const QStringList before = chosen(g);
        testing_support::clickCell(g, total, last);
        settle();
        QCOMPARE(chosen(g), before);
        testing_support::doubleClickCell(g, total, 1);
        settle();
        QCOMPARE(chosen(g), before);
        testing_support::clickCell(g, total - 1, last);
        settle();
        QCOMPARE(g->Row(), total - 1);
        g->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->Row(), total - 1);
        QCOMPARE(g->RowSel(), total - 1);
    }
};

REGISTER_TEST(TotalRowsTest);
#include "tst_totalrows.moc"
