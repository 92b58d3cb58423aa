// The receipt window's plan lines driven as a user drives them, with real key and mouse events on
// the demo data: a tick and its amount stay on the line chosen and are stored there, the amount
// editor belongs to the line it was opened on, Return in a box presses no button, and an open
// contract's 分摊 shows the one new line the receipt books, with the bill totals following.
#include "receiptsfixture.h"

#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace receipts_test;

namespace {

double receivedOn(const QString &contract, const QString &condition)
{
    return TestDb::value(QStringLiteral("SELECT COALESCE(SUM(r.收款金额), 0) FROM 合同收款记录 r INNER JOIN 合同收款计划表 p"
                                        " ON p.ID = r.合同收款计划ID WHERE p.合同编号 = ? AND p.收款条件 = ? AND r.作废 = 0"),
                         {contract, condition})
        .toDouble();
}

} // namespace

class ReceiptPlanEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    // Tick a line, type its amount, Return: the tick and the amount stay on that line (the Return
    // does not reach 分摊), and the receipt is stored on it.
    void amountStaysOnTheTickedLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("condition");
        QTest::newRow("line 2") << 2 << QStringLiteral("2000") << QStringLiteral("第二期经营费");
        QTest::newRow("line 3") << 3 << QStringLiteral("1000.5") << QStringLiteral("第三期经营费");
    }
    void amountStaysOnTheTickedLine()
    {
        QFETCH(int, line);
        QFETCH(QString, amount);
        QFETCH(QString, condition);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, line, 1);
        QVERIFY(w->Text2->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        QCOMPARE(w->Text2->text(), QStringLiteral("12000.00"));
        type(amount);
        press(Qt::Key_Return);
        QVERIFY(w->Text2->isHidden());
        const QString shown = QString::number(amount.toDouble(), 'f', 2);
        for (int r = 1; r < g->Rows(); ++r) {
            QCOMPARE(w->isTicked(r), r == line);
            QCOMPARE(g->TextMatrix(r, 6), r == line ? shown : QString());
        }
        QCOMPARE(w->Text3[2]->text(), shown);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));

        QTest::mouseClick(w->Command5, Qt::LeftButton); // 收款处理
        QVERIFY(w->Picture4->isVisible());
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 5), shown);
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton); // 收款确定
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(receivedOn(QStringLiteral("GG-00000107"), condition), amount.toDouble());
        QCOMPARE(receivedOn(QStringLiteral("GG-00000107"), QStringLiteral("第一期经营费")), 5000.0);
    }

    // The editor belongs to its line: leaving it for the grid commits the typed amount to that
    // line, the keys then move the grid without taking the editor along; a row made current while
    // the editor keeps the focus closes it, and its Return reaches no other line.
    void editorBelongsToItsLine()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 1, 1);
        QVERIFY(w->Text2->isVisible());
        type(QStringLiteral("1000"));
        g->setFocus(Qt::TabFocusReason); // the focus leaves the editor for the grid
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("1000.00"));
        QVERIFY(w->Text2->isHidden());
        press(Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("1000.00"));
        QCOMPARE(g->TextMatrix(2, 6), QString());
        QVERIFY(!w->isTicked(2));

        // Opened on line 1 again; line 2 becomes current while the editor has the keyboard.
        testing_support::clickCell(g, 1, 6);
        QVERIFY(w->Text2->isVisible());
        type(QStringLiteral("300"));
        g->setRow(2);
        QVERIFY(w->Text2->isHidden());
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("1000.00"));
        QCOMPARE(g->TextMatrix(2, 6), QString());
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("1000.00"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // Clicking away keeps what was typed, on its own line; a refused amount is told and dropped;
    // Escape drops the typing and leaves the window open.
    void clickingAwayAndEscape()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 2, 1);
        type(QStringLiteral("1500"));
        testing_support::clickCell(g, 3, 1); // the next tick: line 2 keeps 1500, line 3 opens on its balance
        QVERIFY(w->isTicked(2) && w->isTicked(3));
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("1500.00"));
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        QCOMPARE(w->Text2->geometry().center().y(), g->cellRect(3, 6).translated(g->pos()).center().y());
        type(QStringLiteral("7000.5"));
        QTest::mouseClick(w->Command11, Qt::LeftButton); // 收款记录: the focus leaves for a button
        QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("7000.50"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("8500.50"));
        w->Picture2->hide();

        testing_support::clickCell(g, 1, 6);
        QVERIFY(!w->isTicked(1));
        testing_support::clickCell(g, 1, 1);
        type(QStringLiteral("7000.01")); // beyond line 1's balance of 7000.00
        testing_support::clickCell(g, 2, 2); // the date of line 2: a click that ticks nothing
        QVERIFY(prompts.contains(QStringLiteral("本次收款金额超出计划余额，请重新输入金额！")));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("7000.00"));
        QVERIFY(w->Text2->isHidden());

        testing_support::clickCell(g, 2, 6);
        QVERIFY(w->Text2->isVisible());
        type(QStringLiteral("99"));
        press(Qt::Key_Escape);
        QVERIFY(w->Text2->isHidden());
        QVERIFY(w->isVisible());
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("1500.00"));
    }

    // 合计收款 of a closed contract takes no typing and looks it; an open contract's is typed, and
    // Return there presses no button.
    void totalBoxOfEachKind()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto closed = openShown(QStringLiteral("GG-00000107"));
        QLineEdit *total = closed->Text3[2];
        QVERIFY(total->isReadOnly());
        QCOMPARE(total->focusPolicy(), Qt::NoFocus);
        QCOMPARE(total->palette().color(QPalette::Base), closed->palette().color(QPalette::Window));
        closed->close();
        auto open = openShown(QStringLiteral("GG-00000102"));
        total = open->Text3[2];
        QVERIFY(!total->isReadOnly());
        QCOMPARE(total->palette().color(QPalette::Base), open->palette().color(QPalette::Base));
        const int rows = open->MSFlexGrid1->Rows();
        QTest::mouseClick(total, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), total);
        type(QStringLiteral("500"));
        press(Qt::Key_Return);
        QCOMPARE(open->MSFlexGrid1->Rows(), rows); // 分摊 was not pressed
        QVERIFY(open->Picture4->isHidden());
        QVERIFY(prompts.texts().isEmpty());
    }

    // An open contract's 分摊 shows the one new line the receipt books, not shares of the plans;
    // 收款处理's bill totals follow the amount, also after an earlier bill.
    void openContractShowsTheLineItBooks()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000102"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->Rows(), 3);
        const QString balance2 = g->TextMatrix(2, 5);
        QTest::mouseClick(w->Text3[2], Qt::LeftButton);
        type(QStringLiteral("500"));
        QTest::mouseClick(w->Command2, Qt::LeftButton); // 分摊
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(g->Rows(), 4);
        for (int r = 1; r <= 2; ++r) {
            QVERIFY(!w->isTicked(r));
            QCOMPARE(g->TextMatrix(r, 6), QString());
        }
        QCOMPARE(g->TextMatrix(2, 5), balance2);
        QVERIFY(w->isTicked(3));
        QCOMPARE(g->TextMatrix(3, 2), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(g->TextMatrix(3, 3), QStringLiteral("500.00"));
        QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("500.00"));

        QTest::mouseClick(w->Command5, Qt::LeftButton); // 收款处理
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("500.00"));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("500.00"));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("0.00"));
        prepareInvoice(*w, QStringLiteral("101")); // 13 %
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("57.52"));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("442.48"));

        // The panel closed, another amount: the preview and the bill follow it.
        QTest::mouseClick(w->Image4, Qt::LeftButton);
        w->Text3[2]->setFocus();
        w->Text3[2]->selectAll();
        type(QStringLiteral("300"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("300.00"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("300.00"));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("300.00"));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("0.00"));

        // What the preview showed is what is stored: one new line of 300, received whole.
        prepareInvoice(*w, QStringLiteral("101"));
        const int lines = TestDb::count(QStringLiteral("合同收款计划表"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), lines + 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT p.收款金额 FROM 合同收款计划表 p INNER JOIN 合同收款记录 r ON r.合同收款计划ID = p.ID"
                                              " WHERE p.合同编号 = 'GG-00000102' AND r.收款金额 = 300 AND r.作废 = 0"))
                     .toDouble(),
                 300.0);
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(3, 4), QStringLiteral("300.00"));
    }

    void pictures()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000102"));
        QTest::mouseClick(w->Text3[2], Qt::LeftButton);
        type(QStringLiteral("500"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->grab().save(QDir::temp().filePath(QStringLiteral("receipt-open-preview.png"))));
        auto closed = openShown(QStringLiteral("GG-00000107"));
        testing_support::clickCell(closed->MSFlexGrid1, 2, 1);
        type(QStringLiteral("2000"));
        QVERIFY(closed->grab().save(QDir::temp().filePath(QStringLiteral("receipt-plan-editor.png"))));
    }

    // The charge-item tree of a bill line is a pop-up: shown, it has the focus; Escape closes it
    // and gives the focus back to its button, leaving the window with its ticks, amount and line;
    // Enter picks the item the arrow keys reached, as a click picks it, and no item when the tree
    // shows none chosen (its choice taken away by Ctrl+Space, the item merely framed).
    void itemTreeAnswersEscapeAndEnter()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000102"));
        QTest::mouseClick(w->Text3[2], Qt::LeftButton);
        type(QStringLiteral("500"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(!w->Picture4->isHidden());
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QVERIFY(w->TreeView3->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->TreeView3);
        press(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->TreeView3->isVisible());
        QVERIFY(w->Picture4->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Command8);
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("500"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("500.00"));

        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QTest::keyClick(w->TreeView3, Qt::Key_Home);
        for (int i = 0; i < 10 && !w->TreeView3->currentItem()->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('X')); ++i)
            press(Qt::Key_Down);
        const QString item = w->TreeView3->currentItem()->text(0);
        QVERIFY(w->TreeView3->currentItem()->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('X')));
        const QString before = w->MSFlexGrid2->TextMatrix(1, 0);
        QTest::keyClick(w->TreeView3, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!w->TreeView3->currentItem()->isSelected());
        press(Qt::Key_Return);
        QVERIFY(w->TreeView3->isVisible());
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 0), before);
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        QVERIFY(w->isVisible());
        QVERIFY(!w->TreeView3->isVisible());
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 0), item);
        QVERIFY(!w->MSFlexGrid2->TextMatrix(1, 6).isEmpty()); // the item's rate came with it
        QVERIFY(prompts.texts().isEmpty());

        // The line's editor takes what 票据开票数据 holds: 摘要 500 units, whole characters only
        // (a character outside the Basic Multilingual Plane that no longer fits is left out), 单位 20.
        testing_support::clickCell(w->MSFlexGrid2, 1, 1);
        QCOMPARE(QApplication::focusWidget(), w->Text4);
        QApplication::clipboard()->setText(QString(499, QChar(0x7532)) + QStringLiteral("𠮷"));
        QTest::keyClick(w->Text4, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Text4, Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_Return);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 1), QString(499, QChar(0x7532)));
        QCOMPARE(QApplication::focusWidget(), w->Text4);
        QApplication::clipboard()->setText(QString(25, QLatin1Char('m')));
        QTest::keyClick(w->Text4, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->Text4, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->Text4->text(), QString(20, QLatin1Char('m')));
        press(Qt::Key_Escape);
        QVERIFY(!w->Text4->isVisible());

        // The line's 摘要 editor: Escape drops the text, and the window stays.
        testing_support::clickCell(w->MSFlexGrid2, 1, 1);
        QCOMPARE(QApplication::focusWidget(), w->Text4);
        press(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->Text4->isVisible());
        // Escape on the 收款处理 panel's own controls closes the panel alone, what was typed kept.
        press(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->Picture4->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Command5);
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("500"));
    }
};

REGISTER_TEST(ReceiptPlanEditorTest);
#include "tst_planeditor.moc"
