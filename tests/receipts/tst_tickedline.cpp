// An open contract's receipt on the plan line the user ticked, driven in the receipt window with
// real key and mouse events on the demo data: it is booked on that line, held to its balance as a
// closed contract's is, and every window that lists the line reads what is left on it; voided in
// the window's bill query, the line is planned as before. With no line ticked, the contract's own
// new line takes the receipt.
#include "receiptsfixture.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace receipts_test;

namespace {

// 已收金额 and 余额 of a plan line as a window lists it.
QString shown(const frm合同收款 &w, int line)
{
    const int r = rowOf(w, line);
    return r == 0 ? QStringLiteral("not listed") : w.MSFlexGrid1->TextMatrix(r, 4) + QLatin1Char('/') + w.MSFlexGrid1->TextMatrix(r, 5);
}

} // namespace

class ReceiptOnTickedLineTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    // The open-ended supplement GG-S1 merged into GG-00000107, with a line of 8000 as the plan
    // dialog stores it (余额 its amount), in its own window; and the open contract GG-00000102's own
    // planned line of 12000, of which 11800 is received, also saved with its 余额 box left blank
    // (余额 Null). The line ticked takes the receipt, and
    // both the supplement's window and its main contract's read what is left; ticked again, it
    // refuses a cent more than that. 作废 of the bill in 已开票据查询 leaves the line as planned.
    // With no line ticked (分摊 shows the new line, which a tick takes away again) the receipt makes
    // the contract's own new line.
    void theReceiptIsBookedOnTheLineTicked_data()
    {
        QTest::addColumn<bool>("supplement"); // GG-S1's line, else GG-00000102's first
        QTest::addColumn<QString>("before");  // 已收金额/余额 as listed
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("over"); // a cent above the balance left
        QTest::addColumn<bool>("blank");   // 余额 Null
        QTest::newRow("merged open-ended supplement") << true << "0.00/8000.00" << "3000" << "3000.00/5000.00" << "5000.01" << false;
        QTest::newRow("open contract's own line") << false << "11800.00/200.00" << "150" << "11950.00/50.00" << "50.01" << false;
        QTest::newRow("open contract's own line, 余额 blank") << false << "11800.00/200.00" << "150" << "11950.00/50.00" << "50.01" << true;
    }
    void theReceiptIsBookedOnTheLineTicked()
    {
        QFETCH(bool, supplement);
        QFETCH(QString, before);
        QFETCH(QString, amount);
        QFETCH(QString, after);
        QFETCH(QString, over);
        QFETCH(bool, blank);
        TestDb db(true);
        platform::PromptRecorder prompts;
        QString contract = QStringLiteral("GG-00000102");
        int line = 0;
        if (supplement) {
            contract = QStringLiteral("GG-S1");
            receipts_test::contract(contract, true, QStringLiteral("GG-00000107"), true);
            line = plan(contract, QStringLiteral("2026-03-31"), 8000);
        } else {
            line = TestDb::value(QStringLiteral("SELECT ID FROM 合同收款计划表 WHERE 合同编号 = 'GG-00000102' ORDER BY 收款日期")).toInt();
        }
        if (blank)
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 余额 = NULL WHERE ID = ?"), {line});
        // The lines of the contracts the window lists.
        const auto lines = [&] {
            return TestDb::rows(QStringLiteral("SELECT ID, 合同编号, 收款金额, 余额 FROM 合同收款计划表 WHERE 合同编号 IN (?, 'GG-00000107')"
                                               " ORDER BY ID"),
                                {contract});
        };
        const QString planned = lines();
        auto w = openShown(contract);
        QCOMPARE(w->Label4->text(), QStringLiteral("开口合同"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        const int rows = g->Rows();
        const int r = rowOf(*w, line);
        QVERIFY(r > 0);
        QCOMPARE(shown(*w, line), before);

        testing_support::clickCell(g, r, 1);
        QVERIFY(w->isTicked(r));
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        QCOMPARE(w->Text2->text(), before.section(QLatin1Char('/'), 1));
        type(amount);
        press(Qt::Key_Return);
        const QString money = QString::number(amount.toDouble(), 'f', 2);
        QCOMPARE(w->Text3[2]->text(), money);
        confirm(*w, prompts);
        QCOMPARE(lines(), planned);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 票据编号 = '0000101'")),
                 QStringLiteral("%1/%2").arg(line).arg(amount));
        QCOMPARE(g->Rows(), rows);
        QCOMPARE(shown(*w, line), after);
        if (supplement) {
            QCOMPARE(shown(*openShown(QStringLiteral("GG-00000107")), line), after);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        }

        // What is left, and not a cent more.
        testing_support::clickCell(g, r, 1);
        QCOMPARE(w->Text2->text(), after.section(QLatin1Char('/'), 1));
        prompts.clear();
        type(over);
        press(Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("本次收款金额超出计划余额，请重新输入金额！")});
        QCOMPARE(g->TextMatrix(r, 6), after.section(QLatin1Char('/'), 1));
        press(Qt::Key_Escape);
        testing_support::clickCell(g, r, 1); // the tick taken away
        QVERIFY(!w->isTicked(r));

        // The bill voided in the window's bill query: the line is as planned and offers its
        // balance again.
        {
            platform::ScopedDialogHandler query([&](QDialog &d) {
                auto &q = dynamic_cast<frm票据查询 &>(d);
                q.show();
                const int bill = entries(q.List1).indexOf(QStringLiteral("0000101"));
                if (bill < 0)
                    return int(QDialog::Rejected);
                q.List1->setCurrentRow(bill);
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(q.Command3, Qt::LeftButton); // 作废
                q.close();
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(w->Command3, Qt::LeftButton); // 已开票据查询
        }
        QCOMPARE(prompts.texts().last(), QStringLiteral("票据作废处理成功！"));
        QCOMPARE(lines(), planned);
        QCOMPARE(shown(*w, line), before);

        // 分摊 shows the new line; ticking the line takes it away, 分摊 shows it again. The receipt
        // makes the contract's own new line of the amount, received whole; the planned line stays.
        testing_support::retype(w->Text3[2], amount);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(g->Rows(), rows + 1);
        testing_support::clickCell(g, r, 1);
        QCOMPARE(g->Rows(), rows);
        QVERIFY(w->isTicked(r));
        press(Qt::Key_Escape);
        testing_support::retype(w->Text3[2], amount);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(g->Rows(), rows + 1);
        QVERIFY(!w->isTicked(r));
        prompts.clear();
        confirm(*w, prompts);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT p.合同编号, p.收款金额, p.余额, r.收款金额 FROM 合同收款记录 r"
                                             " INNER JOIN 合同收款计划表 p ON p.ID = r.合同收款计划ID WHERE r.票据编号 = '0000102'")),
                 QStringLiteral("%1/%2/0/%2").arg(contract, amount));
        QCOMPARE(shown(*w, line), before);
    }

    // A bill of an open contract voided (作废) or reissued (票据重开) in the receipt window's
    // 已开票据查询 takes back only the plan line its own receipt made, with nothing ticked. A planned
    // line whose 余额 was typed 0 in the plan dialog, received in part or in full through its tick,
    // stays whole; so does the receipt's own line once another receipt stands on it too.
    void aVoidNeverCutsAPlannedLine_data()
    {
        QTest::addColumn<QString>("action"); // the bill query's button
        QTest::addColumn<int>("planned");    // the planned line's amount, ticked for the receipt; 0: none, nothing ticked
        QTest::addColumn<QString>("amount"); // the receipt voided or reissued
        QTest::addColumn<QString>("second"); // another receipt on the same line before ("": none)
        QTest::addColumn<QString>("after");  // 收款金额 of the contract's lines afterwards
        for (const char *action : {"票据作废", "票据重开"}) {
            QTest::addRow("%s: planned 8000, 余额 0, 3000 received", action) << action << 8000 << "3000" << "" << "8000";
            QTest::addRow("%s: planned 3000, 余额 0, received whole", action) << action << 3000 << "3000" << "" << "3000";
            QTest::addRow("%s: the receipt's own line", action) << action << 0 << "500" << "" << "";
            QTest::addRow("%s: the receipt's own line, another receipt on it since", action) << action << 0 << "500" << "300" << "800";
        }
    }
    void aVoidNeverCutsAPlannedLine()
    {
        QFETCH(QString, action);
        QFETCH(int, planned);
        QFETCH(QString, amount);
        QFETCH(QString, second);
        QFETCH(QString, after);
        TestDb db(true);
        platform::PromptRecorder prompts;
        const QString contract = QStringLiteral("HT-K");
        receipts_test::contract(contract, true);
        int line = 0;
        if (planned > 0) {
            // As the plan dialog stores it: the date typed, the time of the save, 余额 as typed.
            line = plan(contract, QStringLiteral("2026-03-31"), planned);
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 余额 = 0, updatedate = '2026-01-05 10:20:30' WHERE ID = ?"), {line});
        }
        const auto lines = [&] {
            return TestDb::rows(QStringLiteral("SELECT 收款金额 FROM 合同收款计划表 WHERE 合同编号 = ? ORDER BY ID"), {contract});
        };
        auto w = openShown(contract);
        QCOMPARE(w->Label4->text(), QStringLiteral("开口合同"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        // The receipt on the line ticked, or with nothing ticked on a new line of its own.
        const auto receive = [&](frm合同收款 &on, int onLine, const QString &money) {
            if (onLine > 0) {
                const int r = rowOf(on, onLine);
                QVERIFY(r > 0);
                testing_support::clickCell(on.MSFlexGrid1, r, 1);
                QVERIFY(on.isTicked(r));
                type(money);
                press(Qt::Key_Return);
                QCOMPARE(on.Text3[2]->text(), QString::number(money.toDouble(), 'f', 2));
            } else {
                testing_support::retype(on.Text3[2], money);
                QTest::mouseClick(on.Command2, Qt::LeftButton); // 分摊: the new line
            }
            confirm(on, prompts);
        };
        receive(*w, line, amount);
        if (line == 0)
            line = TestDb::value(QStringLiteral("SELECT ID FROM 合同收款计划表 WHERE 合同编号 = ?"), {contract}).toInt();
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 票据编号 = '0000101'")),
                 QStringLiteral("%1/%2").arg(line).arg(amount));
        if (!second.isEmpty()) {
            // The line's amount raised since (by an older program, its dates as they were), and a
            // second receipt ticked on it in a window opened afterwards.
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 收款金额 = 收款金额 + ? WHERE ID = ?"), {second, line});
            w = openShown(contract);
            g = w->MSFlexGrid1;
            receive(*w, line, second);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 票据编号 = '0000102'")),
                     QStringLiteral("%1/%2").arg(line).arg(second));
        }

        // The first bill voided or reissued in the window's bill query.
        {
            platform::ScopedDialogHandler query([&](QDialog &d) {
                auto &q = dynamic_cast<frm票据查询 &>(d);
                q.show();
                const int bill = entries(q.List1).indexOf(QStringLiteral("0000101"));
                if (bill < 0)
                    return int(QDialog::Rejected);
                q.List1->setCurrentRow(bill);
                prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(action == QStringLiteral("票据作废") ? q.Command3 : q.Command1, Qt::LeftButton);
                q.close();
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(w->Command3, Qt::LeftButton); // 已开票据查询
        }
        QCOMPARE(prompts.texts().last(), action == QStringLiteral("票据作废") ? QStringLiteral("票据作废处理成功！") : QStringLiteral("票据重开处理成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0000101'")).toInt(), 0);
        QCOMPARE(lines(), after);
        // The window lists the line kept with what is left on it.
        if (!after.isEmpty()) {
            const int r = rowOf(*w, line);
            QVERIFY(r > 0);
            QCOMPARE(g->TextMatrix(r, 3), QString::number(after.toDouble(), 'f', 2));
            QCOMPARE(g->TextMatrix(r, 4), QString::number(second.toDouble(), 'f', 2));
        } else {
            QCOMPARE(rowOf(*w, line), 0);
        }
    }
};

REGISTER_TEST(ReceiptOnTickedLineTest);
#include "tst_tickedline.moc"
