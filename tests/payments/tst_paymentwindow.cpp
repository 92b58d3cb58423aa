// The payment window driven as a user drives it: opening, the plan grid, the payee account panel
// and the submission.
#include <QGroupBox>
#include "common/money.h"
#include "grid/flexgrid.h"
#include "windowfixture.h"
#include "payments/frm合同付款处理.h"
#include "common/errors.h"
#include "platform/screenunits.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <optional>

using platform::PromptAnswer;


class TestPaymentWindow : public QObject {
    Q_OBJECT
private slots:
    void opening()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("银行-网上银行"));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("预算"));
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("管理费用"));
        QCOMPARE(w->Text9->text(), QStringLiteral("管理费用-服务费"));
        QCOMPARE(w->Combo4->currentText(), QStringLiteral("1001 张明"));
        QCOMPARE(w->Label5->text(), QStringLiteral("闭口合同"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        QVERIFY(w->isPicked(1) && !w->isPicked(2));
        QCOMPARE(w->Text1->text(), QStringLiteral("1000.00"));
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("1500.00"));
        QCOMPARE(w->Text18->text(), QStringLiteral("进项税金"));
        QCOMPARE(w->List1->count(), 1);
        // A second activation (after a message box or a picker) loads nothing again.
        w->Text17->setText("kept");
        w->hide();
        w->show();
        QCOMPARE(w->Text17->text(), QStringLiteral("kept"));
        QVERIFY(f.prompts.texts().isEmpty());
        const QString shot = QDir::temp().filePath("frm合同付款处理.png");
        QVERIFY(w->grab().save(shot));
    }

    // Opening runs the same number of statements whatever the number of plan lines and payments.
    void openingIsBounded()
    {
        int counts[2] = {};
        for (int i = 0; i < 2; ++i) {
            WindowFixture f(i == 0 ? 0 : 40);
            db::StatementCounter counter;
            f.open();
            counts[i] = counter.count();
        }
        QCOMPARE(counts[1], counts[0]);
    }

    // The shortcuts of the amount boxes are no typed text: Ctrl+A selects, Ctrl+C and Ctrl+V copy and
    // paste, and only a pasted text the keys could not type is refused.
    void shortcutsPassTheAmountBoxes()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Text1->text(), QStringLiteral("1000.00"));
        QTest::mouseClick(w->Text1, Qt::LeftButton);
        f.prompts.clear();
        QTest::keyClick(w->Text1, Qt::Key_A, Qt::ControlModifier);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(w->Text1->selectedText(), QStringLiteral("1000.00"));
        QTest::keyClick(w->Text1, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClicks(w->Text1, QStringLiteral("8"));
        QCOMPARE(w->Text1->text(), QStringLiteral("8"));
        QTest::keyClick(w->Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->Text1->text(), QStringLiteral("81000.00"));
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(w->Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->Text1->text(), QStringLiteral("81000.00"));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("只能输入数字和小数点")});
    }

    // A plan of a thousand lines and more: the row numbers show whole in the 序 column.
    void rowNumbersFromAThousandShowWhole()
    {
        WindowFixture f;
        TestDb::value("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                      "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废) SELECT 'C1', '2099-01-01', 1, 1, 0 FROM n");
        frm合同付款处理 *w = f.open();
        const grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("1002"));
        const double needed = QFontMetricsF(g.font()).horizontalAdvance(QStringLiteral("1002")) * platform::twipsPerPixelX();
        QVERIFY2(g.ColWidth(0) > needed + 60, qPrintable(QString::number(g.ColWidth(0))));
    }

    void planGrid()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        grid::FlexGrid &g = *w->MSFlexGrid1;
        testing_support::clickCell(&g, 2, frm合同付款处理::选);
        QCOMPARE(w->Text1->text(), QStringLiteral("1500.00"));
        // The editor refuses more than the balance and takes a smaller amount.
        testing_support::clickCell(&g, 2, frm合同付款处理::日期);
        QVERIFY(w->Text2->isVisible());
        w->Text2->setText("500.01");
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("输入的付款金额大于余额，请核对！"));
        w->Text2->setText("200");
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(g.TextMatrix(2, frm合同付款处理::本次), QStringLiteral("200.00"));
        QCOMPARE(w->Text1->text(), QStringLiteral("1200.00"));
        QVERIFY(w->Text2->isHidden());
        testing_support::clickCell(&g, 2, frm合同付款处理::日期);
        w->Text2->setText("");
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QVERIFY(!w->isPicked(2));
        QCOMPARE(w->合计().toString(), QStringLiteral("1000"));
        // 分摊 in cents: 1000.00 on line 1, 0.01 on line 2.
        w->Text1->setText("1000.01");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(g.TextMatrix(1, frm合同付款处理::本次), QStringLiteral("1000.00"));
        QCOMPARE(g.TextMatrix(2, frm合同付款处理::本次), QStringLiteral("0.01"));
        QVERIFY(w->isPicked(1) && w->isPicked(2));
        w->Text1->setText("1,200");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("付款金额【1,200】不是有效的金额，请检查！"));
        w->Text1->setText("1500.01");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("付款金额超出合同支付余额，请检查！"));
    }

    // Space on the current plan line ticks and unticks it as a click on its tick does, the amount
    // and the total following; a line a click refuses (a stopped supplement's, one beyond the
    // contract's share) is refused by Space in the same words and stays as it was, and Space goes
    // on ticking the other lines afterwards.
    void spaceTicksAPlanLine_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("a stopped supplement's line") << "supplement"
                                                     << "付款计划【%1】属于合同【C1-S】，该合同当前状态为【已中止】，不能付款！";
        QTest::newRow("beyond the contract's share") << "share"
                                                     << "付款计划【%1】属于合同【C1】，该合同可付的余额为【1000.00】"
                                                        "（合同金额减已付金额），本次最多还可付【0.00】，请核对！";
    }
    void spaceTicksAPlanLine()
    {
        QFETCH(QString, refused);
        QFETCH(QString, message);
        WindowFixture f;
        const QString later = QDate::currentDate().addYears(1).toString("yyyy-MM-dd");
        if (refused == "supplement") {
            f.contract("C1-S", 200, false, {{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}});
            db::execute("UPDATE 合同信息 SET 合同状态 = '已中止' WHERE 合同编号 = 'C1-S'");
            f.plan("C1-S", later, 200);
        } else {
            db::execute("UPDATE 合同信息 SET 合同金额 = 1000 WHERE 合同编号 = 'C1'");
        }
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = w->MSFlexGrid1;
        const int 选 = frm合同付款处理::选, 本次 = frm合同付款处理::本次;
        auto space = [g] { QTest::keyClick(g, Qt::Key_Space); };
        const int refusedRow = refused == "supplement" ? 3 : 2;
        QCOMPARE(g->Rows(), refused == "supplement" ? 4 : 3);
        QVERIFY(w->isPicked(1) && !w->isPicked(2));

        // The pointer on line 2's date makes it current and ticks nothing.
        testing_support::clickCell(g, 2, frm合同付款处理::日期);
        QCOMPARE(QApplication::focusWidget(), g);
        QCOMPARE(g->Row(), 2);
        if (refused == "supplement") {
            space();
            QVERIFY(w->isPicked(2));
            QCOMPARE(g->TextMatrix(2, 本次), QStringLiteral("500.00"));
            QCOMPARE(w->Text1->text(), QStringLiteral("1500.00"));
            space();
            QVERIFY(!w->isPicked(2));
            QCOMPARE(g->TextMatrix(2, 本次), QString());
            QCOMPARE(w->Text1->text(), QStringLiteral("1000.00"));
        }
        // Line 1, proposed when the window opened, is unticked and ticked again.
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(g->Row(), 1);
        space();
        QVERIFY(!w->isPicked(1));
        QCOMPARE(w->Text1->text(), QStringLiteral("0.00"));
        space();
        QVERIFY(w->isPicked(1));
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("1000.00"));

        // The refused line: a click and Space say the same and tick nothing.
        const QString expected = message.arg(g->TextMatrix(refusedRow, frm合同付款处理::日期));
        testing_support::clickCell(g, refusedRow, 选);
        QCOMPARE(f.prompts.texts(), QStringList{expected});
        f.prompts.clear();
        space();
        QCOMPARE(f.prompts.texts(), QStringList{expected});
        QVERIFY(!w->isPicked(refusedRow));
        QCOMPARE(g->TextMatrix(refusedRow, 本次), QString());
        QCOMPARE(w->Text1->text(), QStringLiteral("1000.00"));
        // Space after the refusal: line 1 unticked frees the share, and a share-bound line takes it.
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(g->Row(), 1);
        space();
        QVERIFY(!w->isPicked(1));
        if (refused == "share") {
            QTest::keyClick(g, Qt::Key_Down);
            space();
            QVERIFY(w->isPicked(2));
            QCOMPARE(g->TextMatrix(2, 本次), QStringLiteral("500.00"));
            QCOMPARE(w->Text1->text(), QStringLiteral("500.00"));
        }
        QCOMPARE(f.prompts.texts().size(), 1);
    }

    // The amount editor belongs to the line it was opened on, driven by the mouse and the keys:
    // Return commits that line and presses no button; the focus leaving for the grid commits to
    // that line and the keys then move the grid alone; a line made current while the editor has
    // the keyboard closes it; Return in another box presses no button (分摊 would pick line 2).
    void planEditorBelongsToItsLine()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = w->MSFlexGrid1;
        auto click = [g](int row, int col) { testing_support::clickCell(g, row, col); };
        auto type = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        const int 本次 = frm合同付款处理::本次;

        click(1, 本次);
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        QCOMPARE(w->Text2->text(), QStringLiteral("1000.00"));
        type("800");
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("800.00"));
        QVERIFY(w->Text2->isHidden() && w->isVisible());
        QVERIFY(!w->isPicked(2));

        click(1, 本次);
        type("300");
        g->setFocus(Qt::TabFocusReason);
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("300.00"));
        press(Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 本次), QString());

        click(1, 本次);
        type("250");
        g->setRow(2);
        QVERIFY(w->Text2->isHidden());
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("300.00"));
        QCOMPARE(g->TextMatrix(2, 本次), QString());
        QCOMPARE(w->Text1->text(), QStringLiteral("300.00"));

        w->Text1->setText("1500");
        w->Text17->setFocus();
        type("note");
        press(Qt::Key_Return);
        QVERIFY(!w->isPicked(2));
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("300.00"));
        QVERIFY(w->isVisible());
        QVERIFY(f.prompts.texts().isEmpty());
    }

    void invoiceTax_data()
    {
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("tax");
        QTest::newRow("13 %") << "1130" << "13" << "130.00";
        QTest::newRow("3 %") << "103" << "3" << "3.00";
        QTest::newRow("1.5 % unrounded") << "1015" << "1.5" << "15.00";
        QTest::newRow("empty rate keeps") << "1000" << "" << "kept";
    }
    void invoiceTax()
    {
        QFETCH(QString, invoice);
        QFETCH(QString, rate);
        QFETCH(QString, tax);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->Text13->setText("kept");
        QTest::mouseClick(w->Text12, Qt::LeftButton);
        QTest::keyClicks(w->Text12, invoice);
        QTest::mouseClick(w->Text19, Qt::LeftButton);
        QTest::keyClicks(w->Text19, rate);
        QCOMPARE(w->Text13->text(), tax);
    }

    void payeeAccounts()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible() && !w->Frame3->isEnabled());
        QCOMPARE(w->List2->count(), 1);
        // The search binds the text: a quote or "%" finds nothing and breaks nothing; a part of the
        // account number does not find the account, the whole number does.
        for (const QString &t : {QStringLiteral("'"), QStringLiteral("%"), QStringLiteral("12345")}) {
            QTest::keyClick(w->Text26, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w->Text26, t); // typed over what the box held
            QCOMPARE(w->List2->count(), 1); // the previous list stays
        }
        // A search not read while another workstation holds the database leaves no account of
        // another text to take.
        {
            testing_support::HeldDatabase held(f.database.file());
            f.prompts.clear();
            QTest::keyClick(w->Text26, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w->Text26, "6");
            QCOMPARE(f.prompts.texts().size(), 1);
            QCOMPARE(w->List2->count(), 0);
        }
        TestDb::insert("报销银行账户表", {{"账户类别", "对私"}, {"开户人名称", "陈立"}, {"开户银行名称", "招行"}, {"开户银行账号", "62258802"}});
        QTest::keyClick(w->Text26, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->Text26, "62258802");
        QCOMPARE(w->List2->count(), 1);
        QCOMPARE(w->List2->item(0)->text(), QStringLiteral("陈立★招行★62258*********58802"));
        QTest::mouseClick(w->Command30, Qt::LeftButton);
        QCOMPARE(w->List2->count(), 2);
        w->List2->setCurrentRow(0);
        QTest::mouseClick(w->Command28, Qt::LeftButton);
        QCOMPARE(w->Text5->text(), QStringLiteral("城南物业"));
        QCOMPARE(w->Text7->text(), QStringLiteral("44001*********78901"));
        QCOMPARE(w->Text7->property("Tag").toString(), QStringLiteral("4400150012345678901"));
        QVERIFY(!w->Picture10->isVisible() && w->Frame3->isEnabled());
        // Cash: the boxes open for typing and empty.
        QVERIFY(testing_support::chooseItem(w->Combo1, 1));
        QVERIFY(!w->Text5->isReadOnly() && w->Text5->text().isEmpty());
    }

    // The account panel by the keys: shown, its search box has the focus; Enter takes the account
    // found; Escape closes the panel (the window stays, its frames open again) and the focus goes
    // back to the panel's button. Escape on the window's own controls closes the window.
    void payeePanelKeys()
    {
        WindowFixture f;
        TestDb::insert("报销银行账户表", {{"账户类别", "对私"}, {"开户人名称", "陈立"}, {"开户银行名称", "招行"}, {"开户银行账号", "62258802"}});
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // 付款日期's calendar speaks Chinese, as every calendar of the program does.
        QCOMPARE(w->DTPicker1->calendarWidget()->locale().monthName(1), QStringLiteral("一月"));
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Text26);
        QTest::keyClicks(w->Text26, "62258802");
        QCOMPARE(w->List2->count(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(w->isVisible());
        QVERIFY(!w->Picture10->isVisible() && w->Frame3->isEnabled());
        QCOMPARE(w->Text5->text(), QStringLiteral("陈立"));
        QCOMPARE(w->Text6->text(), QStringLiteral("招行"));

        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // on to the account list
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(!w->Picture10->isVisible() && w->Frame3->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->Command13);
        QCOMPARE(w->Text5->text(), QStringLiteral("陈立"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // A list takes only the entry it shows chosen. 刷新列表 with only 对私 ticked lists 陈立's account,
    // not the payee's own, and chooses none; Tab into the list frames it, and Enter or 确定 takes
    // nothing ("没有选择银行账户信息！", the payee kept); Space chooses it and Enter takes it. The
    // counterparty list under 对方单位 (cash) likewise: dropped, its first party framed, Enter takes
    // none and leaves it shown; Space and Enter take the party.
    void aFramedEntryIsNoChoice()
    {
        WindowFixture f;
        TestDb::insert("报销银行账户表", {{"账户类别", "对私"}, {"开户人名称", "陈立"}, {"开户银行名称", "招行"}, {"开户银行账号", "6225880212345678"}});
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        const QString payee = w->Text5->text(), number = w->Text7->property("Tag").toString();

        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QTest::mouseClick(w->Check2, Qt::LeftButton);
        QTest::mouseClick(w->Command30, Qt::LeftButton);
        QCOMPARE(w->List2->count(), 1);
        QVERIFY(w->List2->selectedItems().isEmpty());
        for (int i = 0; i < 10 && QApplication::focusWidget() != w->List2; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->List2);
        QCOMPARE(w->List2->currentRow(), 0); // framed, not chosen
        press(Qt::Key_Return);
        QTest::mouseClick(w->Command28, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList(2, QStringLiteral("没有选择银行账户信息！")));
        QVERIFY(w->Picture10->isVisible());
        QCOMPARE(w->Text5->text(), payee);
        QCOMPARE(w->Text7->property("Tag").toString(), number);
        w->List2->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QVERIFY(w->List2->item(0)->isSelected());
        press(Qt::Key_Return);
        QVERIFY(!w->Picture10->isVisible());
        QCOMPARE(w->Text5->text(), QStringLiteral("陈立"));
        QCOMPARE(w->Text7->property("Tag").toString(), QStringLiteral("6225880212345678"));

        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("现金"))));
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->List1->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->List1);
        QCOMPARE(w->List1->currentRow(), 0);
        QVERIFY(w->List1->selectedItems().isEmpty());
        press(Qt::Key_Return);
        QVERIFY(w->List1->isVisible());
        QVERIFY(w->Text5->text().isEmpty());
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        QVERIFY(!w->List1->isVisible());
        QCOMPARE(w->Text5->text(), QStringLiteral("城南物业"));
        QCOMPARE(w->Text7->text(), QStringLiteral("123"));
    }

    // A line paid under two subject combinations comes in two rows (one per combination, each
    // with its own paid sum) that show the line's one balance; the window proposes that balance
    // once, ticks and the editor give a row no more than the line has left beside its other rows,
    // and 确定 stores what it proposed. Line A (1000) paid 300 with a tax subject and 100 without.
    void aLinePaidUnderTwoSubjects()
    {
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", f.thisMonth()}, {"付款金额", 300}, {"科目代号", "6601"},
                                        {"税金科目", "222101"}, {"凭证编号", "X1"}, {"作废", 0}});
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", f.thisMonth()}, {"付款金额", 100}, {"科目代号", "6601"},
                                        {"凭证编号", "X2"}, {"作废", 0}});
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = w->MSFlexGrid1;
        const int 选 = frm合同付款处理::选, 本次 = frm合同付款处理::本次, 余额 = frm合同付款处理::余额;
        auto click = [g](int row, int col) { testing_support::clickCell(g, row, col); };
        auto press = [](Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(QApplication::focusWidget(), key, m); };
        auto type = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };

        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(1, frm合同付款处理::计划ID), QString::number(f.planA));
        QCOMPARE(g->TextMatrix(2, frm合同付款处理::计划ID), QString::number(f.planA));
        QStringList paid{g->TextMatrix(1, frm合同付款处理::已付), g->TextMatrix(2, frm合同付款处理::已付)};
        paid.sort();
        QCOMPARE(paid, QStringList({"100.00", "300.00"}));
        QCOMPARE(g->TextMatrix(1, 余额), QStringLiteral("600.00"));
        QCOMPARE(g->TextMatrix(2, 余额), QStringLiteral("600.00"));
        QVERIFY(w->isPicked(1) && !w->isPicked(2) && !w->isPicked(3));
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("600.00"));
        QCOMPARE(w->Text1->text(), QStringLiteral("600.00"));
        QCOMPARE(w->Text3[3]->text(), QStringLiteral("400.00"));
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("1100.00"));

        // The first row takes the line's whole balance: the second has nothing left to tick.
        click(2, 选);
        QVERIFY(!w->isPicked(2));
        QCOMPARE(w->Text1->text(), QStringLiteral("600.00"));
        // Unticked there, the second row takes it; 200 typed on it leaves 400 for the first.
        click(1, 选);
        click(2, 选);
        QCOMPARE(g->TextMatrix(2, 本次), QStringLiteral("600.00"));
        click(2, 本次);
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        press(Qt::Key_A, Qt::ControlModifier);
        type("200");
        press(Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 本次), QStringLiteral("200.00"));
        click(1, 选);
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("400.00"));
        QCOMPARE(w->Text1->text(), QStringLiteral("600.00"));
        click(1, 本次);
        press(Qt::Key_A, Qt::ControlModifier);
        type("450");
        press(Qt::Key_Return);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("输入的付款金额大于余额，请核对！"));
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("400.00"));

        // 分摊 of 1000: the line's 600 on its first row, nothing on its second, 400 on line B.
        w->Text1->setText("1000");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 本次), QStringLiteral("600.00"));
        QCOMPARE(g->TextMatrix(2, 本次), QStringLiteral("0.00"));
        QCOMPARE(g->TextMatrix(3, 本次), QStringLiteral("400.00"));

        // What the window proposes, the command takes.
        w->LoadPaymentPlans();
        QCOMPARE(w->Text1->text(), QStringLiteral("600.00"));
        f.fillClaim(w, "600");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID = ?", {f.planA}).toDouble(), 1000.0);
    }

    // 发票号码 as typed goes into 报销附件.票据编号 trimmed: blanks are a number given, stored as the
    // empty text, not as none.
    void invoiceNumberAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("a number with blanks around") << " No.7 " << "No.7";
    }
    void invoiceNumberAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        testing_support::retype(w->Text4, typed);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        const QVariant number = TestDb::value("SELECT 票据编号 FROM 报销附件");
        QVERIFY(!number.isNull());
        QCOMPARE(number.toString(), stored);
    }

    // 支付情况察看 goes once Enter commits an amount of a line, and only then: the editor opened on
    // a ticked line and left by a click into another box commits nothing that hides it.
    void paymentListButtonGoesOnlyWithEnter()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid &g = *w->MSFlexGrid1;
        QVERIFY(w->isPicked(1));
        testing_support::clickCell(&g, 1, frm合同付款处理::日期);
        QVERIFY(w->Text2->isVisible());
        QCOMPARE(w->Text2->text(), QStringLiteral("1000.00"));
        QVERIFY(testing_support::clickThroughWindow(w->Text17)); // 报销摘要
        QVERIFY(w->Text2->isHidden());
        QVERIFY(w->Command3->isVisible());
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(w->Picture1->isVisible());
        QTest::mouseClick(w->Command6, Qt::LeftButton);

        testing_support::clickCell(&g, 1, frm合同付款处理::日期);
        QVERIFY(w->Text2->isVisible());
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QVERIFY(w->Text2->isHidden());
        QVERIFY(w->Command3->isHidden());
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // The payment list's columns are as wide as their longest text with the grid's margins, so that
    // no state, number or date is cut.
    void paymentListColumnsFitTheirTexts()
    {
        WindowFixture f;
        const auto payment = [&f](const QString &claim, const QString &confirmation) {
            TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 100},
                                            {"凭证编号", claim}, {"支付确认单编号", confirmation}, {"作废", 0}});
        };
        payment("BX2025030001", QString());
        f.claim("BX2025030001", 100, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 0}});
        payment("BX2025030002", "ZF-2025-03-0000000002");
        f.claim("BX2025030002", 100, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        grid::FlexGrid &g = *w->MSFlexGrid2;
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("审批未通过"));
        QCOMPARE(g.TextMatrix(2, 4), QStringLiteral("支付中"));
        const QFontMetrics fm(w->font());
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c) {
                const QString text = g.TextMatrix(r, c);
                QVERIFY2(g.ColWidth(c) >= (fm.horizontalAdvance(text) + 6) * 15, qPrintable(text));
            }
    }

    // From the window: a budget claim of the picked line is stored with its first approval step
    // and listed as waiting. The handler chosen is stored by the name the staff file holds now
    // (renamed on another workstation after the window listed him).
    void submission()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        db::execute("UPDATE 员工档案 SET 姓名 = '张明远' WHERE 工号 = '1001'");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QVERIFY(!w->Command1->isEnabled());
        QCOMPARE(TestDb::count("报销单表"), 1);
        QCOMPARE(TestDb::value("SELECT 部门类别编号 FROM 报销单表").toString(), QStringLiteral("01"));
        QCOMPARE(TestDb::rows("SELECT 制单人, 报销人 FROM 报销单表"), QStringLiteral("张明远/张明远"));
        QCOMPARE(TestDb::count("报销单审批"), 1);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {f.planA}).toDouble(), 0.0);
        QCOMPARE(w->Text3[3]->text(), QStringLiteral("1000.00"));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(w->Picture1->isVisible());
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 4), QStringLiteral("审批中"));
        QVERIFY(w->MSFlexGrid2->cellFontUnderline(1, 7));
        QCOMPARE(w->Label1_15->text(), QStringLiteral("合计支付： 1000.00  确认支付： 0.00"));
        QVERIFY(w->grab().save(QDir::temp().filePath("frm合同付款处理_list.png")));
    }

    // A close of the window while 确定 checks and stores the claim (its title bar's ×, as the
    // window manager sends it, or Esc) waits until the claim is stored and told on the window that
    // still shows it; then it closes the window, with nothing left to ask.
    void aCloseWaitsForTheClaim_data()
    {
        QTest::addColumn<bool>("titleBarCross");
        QTest::newRow("title bar ×") << true;
        QTest::newRow("Esc") << false;
    }
    void aCloseWaitsForTheClaim()
    {
        QFETCH(bool, titleBarCross);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QPointer<frm合同付款处理> alive = w;
        f.fillClaim(w, "1000");
        bool shownWhenTold = true;
        f.prompts.onAsk = [&] { shownWhenTold = shownWhenTold && alive && alive->isVisible(); };
        testing_support::queueClick(w->Command1);
        if (titleBarCross)
            testing_support::queueWindowClose(w);
        else
            testing_support::queueKey(w->Command1, Qt::Key_Escape);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("是否允许发票税额为零？\n\n当发票税额为零时，税率填零！"),
                                                 QStringLiteral("合同付款提交审批成功！")}));
        QVERIFY(shownWhenTold);
        QCOMPARE(TestDb::count("报销单表"), 1);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {f.planA}).toDouble(), 0.0);
    }

    // A reading that fails half-way through its rows: the plan lines as the window opens, then the
    // picked lines the claim command reads to judge them. Each is told as the database's failure:
    // the window shows no line of a plan it could not read whole, nor offers to pay against it, and
    // the command judges nothing from the lines it did read (no line named removed) and writes
    // nothing. Read again, the window shows both lines and the payment goes.
    void aReadingThatFailsHalfWay()
    {
        WindowFixture f;
        frm合同付款处理 *w = nullptr;
        {
            testing_support::FailingRead failing(QStringLiteral("FROM 合同付款计划表 L LEFT JOIN 合同信息 LC"), 1);
            w = f.open();
            QVERIFY(failing.failed());
        }
        QCOMPARE(f.prompts.texts(), QStringList{"错误号：9\n错误描述：interrupted"});
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            QVERIFY2(w->MSFlexGrid1->TextMatrix(r, frm合同付款处理::计划ID).isEmpty(), qPrintable(QString::number(r)));
        QVERIFY(!w->Frame1->isVisible() && !w->Frame2->isVisible() && !w->Frame3->isVisible());
        delete frm合同付款处理::instance();
        f.prompts.clear();

        w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        testing_support::clickCell(w->MSFlexGrid1, 2, frm合同付款处理::选); // line B with line A
        QCOMPARE(w->Text1->text(), QStringLiteral("1500.00"));
        f.fillClaim(w, "1500");
        f.prompts.script({PromptAnswer::Yes});
        {
            testing_support::FailingRead failing(QStringLiteral("FROM 合同付款计划表 L WHERE L.作废 = 0"), 1);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY(failing.failed());
        }
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("错误代码：9 错误描述：interrupted"));
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
        QVERIFY(w->Command1->isEnabled());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0").toDouble(), 1500.0);
    }

    // The head post as the personnel system wrote its dates: a start "2026/1/5" or with a time
    // after it, no end written as ''. It is the department's head today, and the claim goes to it.
    void headPostDatedElsewhere_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QDate today = QDate::currentDate();
        QTest::newRow("start with slashes") << QDate(today.year(), 1, 5).toString("yyyy/M/d") << QString();
        QTest::newRow("start today with a time") << today.toString("yyyy-MM-dd 00:00:00.000") << QString();
        QTest::newRow("end written as ''") << "2020-01-01" << "";
    }
    void headPostDatedElsewhere()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        WindowFixture f;
        db::execute("UPDATE 岗位信息new SET 起始日期 = ?, 终止日期 = ? WHERE 岗位代号 = 'P02'",
                    {start, end.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(end)});
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::rows("SELECT 部门代号, 岗位代号 FROM 报销单审批"), QStringLiteral("D01/P02"));
    }

    // 确定 pressed, its boxes answered by Enter: once the claim is saved 确定 stays disabled and the
    // focus is on the plan lines, where the next payment starts (not on 支付情况察看, the next
    // button); after a refusal it is back on 确定.
    void theFocusAfterTheSubmission_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("closed contract, saved") << "closed";
        QTest::newRow("open contract, saved") << "open";
        QTest::newRow("over budget") << "refused";
    }
    void theFocusAfterTheSubmission()
    {
        QFETCH(QString, road);
        WindowFixture f;
        if (road == "open") {
            PaymentFixture::contract("O1", 100, true);
            f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        }
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (road == "open")
            w->Text1->setText("300");
        f.fillClaim(w, road == "open" ? "300" : "1000");
        if (road == "refused")
            db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                        " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 0");
        testing_support::PromptsAnsweredByKey enter(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        const QString told = road == "refused" ? QStringLiteral("支付金额超预算,预算余额是【0.00】，请调整部门预算！\n\n您暂时无法做支付处理！")
                                               : QStringLiteral("合同付款提交审批成功！");
        QVERIFY2(testing_support::toldTexts(enter).contains(told), qPrintable(enter.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), road == "refused" ? 0 : 1);
        // The window active again once the program waits, as the desktop brings it back after a box.
        QTRY_COMPARE(QApplication::activeWindow(), w->window());
        QWidget *focus = QApplication::focusWidget();
        QWidget *expected = road == "refused" ? static_cast<QWidget *>(w->Command1) : w->MSFlexGrid1;
        QVERIFY2(focus == expected, qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
        QCOMPARE(w->Command1->isEnabled(), road == "refused");
    }

    // After a payment whose invoice carries no tax (税率 0 typed), the window is ready for the next
    // one: the invoice boxes keep what was typed, 税率 with 发票税额, and 确定 comes back once the
    // next payment is chosen (a plan line ticked), not only by 分摊 or by opening the window again.
    void theNextPaymentAfterARateOfZero()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = w->MSFlexGrid1;
        f.fillClaim(w, "1000");
        testing_support::retype(w->Text19, "0");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(w->Text13->text(), QStringLiteral("0"));
        QCOMPARE(w->Text19->text(), QStringLiteral("0"));
        QVERIFY(!w->Command1->isEnabled()); // nothing chosen yet: no second press of the same payment

        QCOMPARE(g->TextMatrix(2, frm合同付款处理::余额), QStringLiteral("500.00"));
        testing_support::clickCell(g, 2, frm合同付款处理::选);
        QVERIFY(w->isPicked(2));
        QCOMPARE(w->Text1->text(), QStringLiteral("500.00"));
        QVERIFY(w->Command1->isEnabled());
        testing_support::retype(w->Text4, "No.2");
        testing_support::retype(w->Text12, "500");
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 2);
        QCOMPARE(TestDb::value("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?", {f.planB}).toDouble(), 0.0);
    }

    // An open contract has no plan lines to tick and no 分摊: after a payment, typing the next
    // amount makes 确定 serve again.
    void theNextPaymentOnAnOpenContract()
    {
        WindowFixture f;
        PaymentFixture::contract("O1", 100, true);
        f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Text1->setText("300");
        f.fillClaim(w, "300");
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        QVERIFY(!w->Command1->isEnabled());
        testing_support::retype(w->Text1, "200");
        QVERIFY(w->Command1->isEnabled());
    }

    // A payment stored whose plans could not be read again: told as stored, and the plans before
    // it, the paid lines still ticked, are not left standing (分摊 on their balances offered that
    // payment again, or had the next refused as paid elsewhere): no plan line is shown, and neither
    // typing the amount again nor 分摊 makes 确定 send a payment before the window is opened again.
    void theNextPaymentWaitsForThePlansReadAgain_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void theNextPaymentWaitsForThePlansReadAgain()
    {
        QFETCH(bool, open);
        WindowFixture f;
        if (open) {
            PaymentFixture::contract("O1", 100, true);
            f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        }
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QString amount = open ? QStringLiteral("300") : QStringLiteral("1000");
        w->Text1->setText(amount);
        f.fillClaim(w, amount);
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        {
            testing_support::FailingAfterWrite failing;
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY2(failing.failing(), qPrintable(f.prompts.texts().join(" | ")));
        }
        QVERIFY2(f.prompts.texts().last().startsWith(common::storedNotReadText(QStringLiteral("合同付款提交审批成功！"), QStringLiteral("付款计划"))),
                 qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QVERIFY(!w->Command1->isEnabled());
        testing_support::retype(w->Text1, amount);
        QVERIFY(!w->Command1->isEnabled());
        if (w->Command4->isEnabled())
            QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY(!w->Command1->isEnabled());
        QCOMPARE(TestDb::count("报销单表"), 1);
    }

    // Inputs, and refusals the stored rows give, that stop the submission with their message alone
    // and write nothing: told before the question of the tax of zero, which is not asked. The
    // status line does not go on saying that the check is running.
    void badInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("grouped amount") << "Text1" << "1,200" << "付款金额【1,200】不是有效的金额，请检查！";
        QTest::newRow("lone point") << "Text1" << "." << "付款金额【.】不是有效的金额，请检查！";
        QTest::newRow("zero") << "Text1" << "0" << "付款金额不能为零！";
        QTest::newRow("negative") << "Text1" << "-5" << "付款金额不能为负数！";
        QTest::newRow("blank summary") << "Text17" << "  " << "报销单摘要为必填项！";
        QTest::newRow("no invoice number") << "Text4" << "" << "你未输入发票编号，请核对！";
        QTest::newRow("invoice with quote") << "Text12" << "10'" << "发票金额【10'】不是有效的金额，请检查！";
        // Typed or pasted texts that are not numbers are never read as 0 or as their leading digits.
        QTest::newRow("amount full-width") << "Text1" << "１０００" << "付款金额【１０００】不是有效的金额，请检查！";
        QTest::newRow("amount two points") << "Text1" << "1.2.3" << "付款金额【1.2.3】不是有效的金额，请检查！";
        QTest::newRow("invoice letters") << "Text12" << "abc" << "发票金额【abc】不是有效的金额，请检查！";
        QTest::newRow("tax percent") << "Text13" << "13%" << "发票税额【13%】不是有效的金额，请检查！";
        QTest::newRow("rate percent") << "Text19" << "13%" << "税率【13%】不是有效的数字，请检查！";
        QTest::newRow("rate two points") << "Text19" << "1.2.3" << "税率【1.2.3】不是有效的数字，请检查！";
        QTest::newRow("rate full-width") << "Text19" << "１３" << "税率【１３】不是有效的数字，请检查！";
        QTest::newRow("invoice differs") << "Text12" << "999" << "合同为含税合同！\n\n本次计划金额与发票金额不一致，请检查！";
        QTest::newRow("department without blank") << "Text3_5" << "D01" << "合同的对应部门【D01】不是“代号 名称”的形式，不能付款！";
        QTest::newRow("subject unknown") << "Text10" << "9999" << "科目【9999】不在财务科目中，请重新选择！";
        QTest::newRow("over budget") << "budget" << "" << "支付金额超预算,预算余额是【0.00】，请调整部门预算！\n\n您暂时无法做支付处理！";
        QTest::newRow("no cut-off month") << "cutoff" << "" << "系统设置【上年度预算截止月份】没有设置或不是整数，暂时无法处理支付！";
        // The approval route the claim needs ("sql": the statements that take it away).
        QTest::newRow("no route rule") << "sql" << "DELETE FROM 报销审批路径设置" << "获取审批路径失败，请检查！";
        QTest::newRow("no head post") << "sql" << "UPDATE 岗位信息new SET 部门主管 = 0"
                                      << "未设置部门【D01 合同管理部】的主管岗位，请核对！\n\n不能获取审批路径，不能生成报销单！";
        QTest::newRow("route without steps") << "sql" << "UPDATE 报销审批路径设置 SET 本部门主管审批 = 0;DELETE FROM 报销审批路径"
                                             << "审批路径未找到，目前你不能生成报销单！";
        QTest::newRow("handler gone") << "sql" << "DELETE FROM 员工档案" << "经办人【1001】不在员工档案中，请重新选择经办人！";
        // The plans read again over it: the post may pay on no line of the contract.
        QTest::newRow("a post without the right")
            << "post" << ""
            << QStringLiteral("您所在的岗位【P99】没有处理合同【C1】的权限，没有写入任何内容！\n\n付款计划已重新读取，以下已选择的付款计划不再选择，"
                              "本次付款金额随之改变：\n\n付款计划【%1】属于合同【C1】，您所在的岗位【P99】没有处理合同【C1】的权限，不能付款！")
                   .arg(PaymentFixture::thisMonth());
    }
    void badInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        if (box == "budget")
            db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                        " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 0");
        else if (box == "cutoff")
            db::execute("UPDATE SystemSetup SET Value = 'x'");
        else if (box == "sql")
            for (const QString &statement : value.split(';'))
                db::execute(statement);
        else if (box != "post")
            w->findChild<QLineEdit *>(box)->setText(value);
        std::optional<testing_support::HeldPost> post;
        if (box == "post")
            post.emplace(QStringLiteral("D09"), QStringLiteral("P99"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
        QVERIFY2(!w->Label2->text().contains(QStringLiteral("正在审核")), qPrintable(w->Label2->text()));
    }

    // A contract whose amounts exclude tax, paid 1000 on an invoice of 1113 with 63 tax: refused as
    // not the invoice less its tax, naming that, before the window's questions (the open
    // contract's payment; the previous year's budget, asked every month with the cut-off month 12),
    // its focus on the invoice amount; nothing written, no row left to pay.
    void aPaymentOffTheInvoiceIsRefusedBeforeTheQuestions_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void aPaymentOffTheInvoiceIsRefusedBeforeTheQuestions()
    {
        QFETCH(bool, open);
        WindowFixture f;
        if (open) {
            PaymentFixture::contract("O1", 100, true);
            f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        }
        db::execute("UPDATE 合同信息 SET 是否含税 = 0");
        db::execute("UPDATE SystemSetup SET Value = '12' WHERE Code = '上年度预算截止月份'");
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (open)
            w->Text1->setText("1000");
        f.fillClaim(w, "1113");
        w->Text13->setText("63");
        w->Text19->setText("6");
        w->Text16->setText("222101");
        const int rows = w->MSFlexGrid1->Rows();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{"合同为不含税合同！\n\n本次计划金额与发票不含税金额(价)不一致，请检查！\n发票不含税金额为【1050.00】"});
        QCOMPARE(QApplication::focusWidget(), w->Text12);
        QCOMPARE(w->MSFlexGrid1->Rows(), rows);
        QCOMPARE(TestDb::count("报销单表"), 0);
    }

    // A claim the claims system left approved with its approval date '' (blanks, a full-width blank,
    // Null) is one waiting, as the payment list shows it: it spends the budget, so that with 500
    // left a payment of 1000 is refused, nothing written. One put forward on a date that cannot be
    // read counts in every period, and the refusal names it with its date as stored.
    void aClaimLeftByAnotherProgramSpendsTheBudget_data()
    {
        QTest::addColumn<Fields>("claim");
        QTest::addColumn<QString>("named");
        const QString over = QStringLiteral("支付金额超预算,预算余额是【500.00】，请调整部门预算！\n\n您暂时无法做支付处理！");
        for (const auto &[name, date] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"''", QStringLiteral("")}, {"blanks", QStringLiteral("  ")}, {"full-width blank", QStringLiteral("　")}, {"Null", QVariant()}})
            QTest::newRow(qPrintable(QStringLiteral("approved, its approval date %1").arg(name)))
                << Fields{{"审批通过", 1}, {"审批日期", date}} << over;
        QTest::newRow("put forward on 3/12/2025 9:30:00 AM")
            << Fields{{"审批通过", 1}, {"审批日期", PaymentFixture::thisMonth()}, {"报批日期", "3/12/2025 9:30:00 AM"}}
            << over + QStringLiteral("\n\n以下报销单的报批日期不能识别为日期，无法判断属于哪个期间，预算余额在每个期间都计入了这些报销单：\n"
                                     "报销单【BX-9】的报批日期“3/12/2025 9:30:00 AM”");
    }
    void aClaimLeftByAnotherProgramSpendsTheBudget()
    {
        QFETCH(Fields, claim);
        QFETCH(QString, named);
        WindowFixture f;
        PaymentFixture::claim("BX-9", 10000 * QDate::currentDate().month() - 500, PaymentFixture::thisMonth(), claim);
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.contains(named), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(w->txtMoney->text(), QStringLiteral("500.00"));
        QCOMPARE(TestDb::count("报销单表"), 1);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
    }

    // A claim for which no approval route is found says so in the status line, beside the route's
    // own message; a contract moved since the window read it reads as a check not passed. Nothing
    // is written.
    void noRouteShowsInTheStatusLine_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        const QString noRoute = QStringLiteral("状态：获取合同审批路径失败！");
        QTest::newRow("no rule") << "DELETE FROM 报销审批路径设置" << "获取审批路径失败，请检查！" << noRoute;
        QTest::newRow("a rule without steps") << "UPDATE 报销审批路径设置 SET 本部门主管审批 = 0;DELETE FROM 报销审批路径"
                                              << "审批路径未找到，目前你不能生成报销单！" << noRoute;
        QTest::newRow("no head post") << "UPDATE 岗位信息new SET 部门主管 = 0"
                                      << "未设置部门【D01 合同管理部】的主管岗位，请核对！\n\n不能获取审批路径，不能生成报销单！" << noRoute;
        // Read from the stored contract before the questions: a check that did not pass.
        QTest::newRow("the contract's department moved") << "UPDATE 合同信息 SET 对应部门 = 'D02'"
                                                         << "合同【C1】的对应部门已改变，请重新打开付款窗口！"
                                                         << "状态：信息审核未通过！";
    }
    void noRouteShowsInTheStatusLine()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        QFETCH(QString, status);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        for (const QString &statement : sql.split(';'))
            db::execute(statement);
        // A second press meets the same refusal and the same status line.
        for (int press = 0; press < 2; ++press) {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(f.prompts.texts(), QStringList{message}); // before the question of the tax of zero
            QCOMPARE(w->Label2->text(), status);
            QVERIFY(w->Command1->isEnabled());
        }
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
    }

    // The status line names the fault 确定 stopped on while it holds: typing into another box, or a
    // value that mends nothing (an invoice amount of 0), leaves it; the value typed into the box
    // clears it. A second 确定 names the fault again while the box is empty.
    void statusLineFollowsTheFields_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mendsNothing"); // typed first; empty: no such value
        QTest::addColumn<QString>("value");
        QTest::newRow("invoice number") << "Text4" << "状态：发票号码没有输入！" << "" << "No.1";
        QTest::newRow("invoice amount") << "Text12" << "状态：报销金额没有输入！" << "0" << "1000";
        QTest::newRow("tax rate") << "Text19" << "状态：发票税金的税率没有输入！" << "" << "0";
    }
    void statusLineFollowsTheFields()
    {
        QFETCH(QString, box);
        QFETCH(QString, status);
        QFETCH(QString, mendsNothing);
        QFETCH(QString, value);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        f.fillClaim(w, "1000");
        QLineEdit *field = w->findChild<QLineEdit *>(box);
        testing_support::retype(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->text().isEmpty());
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(w->Command1, Qt::LeftButton); // the question of a tax of 0 answered Yes
            QCOMPARE(w->Label2->text(), status);
        }
        testing_support::retype(w->Text20, QStringLiteral("备注"));
        QCOMPARE(w->Label2->text(), status);
        if (!mendsNothing.isEmpty()) {
            testing_support::retype(field, mendsNothing);
            QCOMPARE(w->Label2->text(), status);
        }
        testing_support::retype(field, value);
        QCOMPARE(field->text(), value);
        QVERIFY2(w->Label2->text().isEmpty(), qPrintable(w->Label2->text()));
        QCOMPARE(TestDb::count("报销单表"), 0);
    }

    // Escape closes the window at once while nothing is entered since it loaded or saved a claim
    // (an entry typed and taken back again counts as nothing); with an entry it asks first, and No
    // (Enter, the box's default) keeps the window and the entry, Yes closes it. Escape in the amount
    // editor closes the editor alone.
    void escapeAsksBeforeEnteredWorkIsLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("typed and taken back") << "taken back" << false;
        QTest::newRow("the amount editor opened") << "editor" << false;
        QTest::newRow("a claim saved") << "saved" << false;
        QTest::newRow("a remark typed") << "remark" << true;
        QTest::newRow("a line's tick taken away") << "untick" << true;
    }
    void escapeAsksBeforeEnteredWorkIsLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        WindowFixture f;
        QPointer<frm合同付款处理> w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        const auto open = [&w] { return w && w->isVisible(); };
        if (entry == "taken back") {
            testing_support::retype(w->Text20, QStringLiteral("x"));
            QTest::keyClick(w->Text20, Qt::Key_Backspace);
        } else if (entry == "editor") {
            testing_support::clickCell(w->MSFlexGrid1, 1, frm合同付款处理::本次);
            QVERIFY(w->Text2->isVisible());
            escape();
            QVERIFY(open());
            QVERIFY(w->Text2->isHidden());
        } else if (entry == "saved") {
            f.fillClaim(w, "1000");
            QTest::mouseClick(w->Command1, Qt::LeftButton); // the question of a tax of 0 answered Yes
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
            w->Text20->setFocus();
        } else if (entry == "remark") {
            testing_support::retype(w->Text20, QStringLiteral("加急"));
        } else if (entry == "untick") {
            testing_support::clickCell(w->MSFlexGrid1, 1, frm合同付款处理::选);
            QVERIFY(!w->isPicked(1));
        }
        if (asks) {
            {
                testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                escape();
                QCOMPARE(enter.texts(), QStringList{question});
            }
            QVERIFY(open());
            QCOMPARE(w->Text20->text(), entry == "remark" ? QStringLiteral("加急") : QString());
            QVERIFY(!w->isPicked(1) || entry == "remark");
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            escape();
            QCOMPARE(f.prompts.texts(), QStringList{question});
        } else {
            f.prompts.clear();
            escape();
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        }
        QVERIFY(!open());
    }

    // Within the cut-off month the previous year's budget may be used: the claim is then dated
    // 31 December of that year and counts against it.
    void previousYearBudget()
    {
        WindowFixture f;
        db::execute("UPDATE SystemSetup SET Value = '12'");
        const int last = PaymentFixture::year() - 1;
        PaymentFixture::budgetPlan("YS-LAST", last, 100, "支出预算");
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(w->DTPicker1->date(), QDate(last, 12, 31));
        QCOMPARE(TestDb::value("SELECT 报销日期 FROM 报销单表").toString(), QStringLiteral("%1-12-31").arg(last));
        QVERIFY(TestDb::value("SELECT 报批日期 FROM 报销单表").toString().startsWith(QStringLiteral("%1-12-31").arg(last)));
        QVERIFY(TestDb::value("SELECT 报销单编号 FROM 报销单表").toString().startsWith(QString::number(last)));
        QCOMPARE(ledger::GetBudgetBalance("6601", {}, QDate(last, 12, 31), "D01").balanceText, QStringLiteral("200.00"));
    }

    // An open contract: a click on its plan's heading says it has no plan to tick; the payment
    // adds its plan line and raises the amount.
    void openContract()
    {
        WindowFixture f;
        PaymentFixture::contract("O1", 100, true);
        f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Label5->text(), QStringLiteral("开口合同"));
        QVERIFY(!w->Command4->isEnabled());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        f.prompts.clear();
        testing_support::clickCell(w->MSFlexGrid1, 0, 2);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("开口合同无付款计划，请直接付款！")});
        QCOMPARE(QApplication::focusWidget(), w->Text1);
        w->Text1->setText("300");
        f.fillClaim(w, "300");
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::value("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'O1'").toDouble(), 400.0);
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
    }

    // Another workstation pays 300 on line A while this window has it picked at 1000 and line B at
    // 500: 确定 is refused and writes nothing, and the plans are the stored ones, line A at 300 paid
    // and 700 left, no longer picked (named in the refusal), line B still picked at 500, the payment
    // 500, the rate typed kept. Paid before 确定, it is refused before the question of the tax of
    // zero, which is not asked; paid while that question is open, the claim command refuses it as
    // it writes. Line A picked again offers 700, and the claim on both stores. With the plans
    // failing to be read after the refusal, no plan of before shows.
    void aLinePaidElsewhereShowsAsStoredAfterTheRefusal_data()
    {
        QTest::addColumn<bool>("duringTheQuestion");
        QTest::addColumn<bool>("failing");
        QTest::newRow("paid before, read again") << false << false;
        QTest::newRow("paid during the question, read again") << true << false;
        QTest::newRow("paid before, not read again") << false << true;
        QTest::newRow("paid during the question, not read again") << true << true;
    }
    void aLinePaidElsewhereShowsAsStoredAfterTheRefusal()
    {
        QFETCH(bool, duringTheQuestion);
        QFETCH(bool, failing);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        grid::FlexGrid &g = *w->MSFlexGrid1;
        testing_support::clickCell(&g, 2, frm合同付款处理::选);
        QCOMPARE(w->Text1->text(), QStringLiteral("1500.00"));
        f.fillClaim(w, "1500");
        const auto payElsewhere = [&] {
            const QString failed = TestDb::runElsewhere(
                f.database.file(), QStringLiteral("INSERT INTO 合同付款记录 (合同付款计划ID, 付款日期, 付款金额, 凭证编号, 作废) VALUES (%1, '%2', 300, 'BX-E', 0)")
                                       .arg(f.planA)
                                       .arg(PaymentFixture::thisMonth()));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        const QString question = QStringLiteral("是否允许发票税额为零？\n\n当发票税额为零时，税率填零！");
        if (duringTheQuestion)
            f.prompts.onAsk = [&] {
                if (f.prompts.texts().last() == question)
                    payElsewhere();
            };
        else
            payElsewhere();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        std::optional<testing_support::FailingRead> failingRead;
        if (failing)
            failingRead.emplace(QStringLiteral("FROM 合同付款计划表 L LEFT JOIN 合同信息 LC"), 0);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        f.prompts.onAsk = {};
        const bool failedAfter = failingRead && failingRead->failed();
        failingRead.reset();
        const QString refused = QStringLiteral("本次付款金额大于付款计划的余额【700.00】，付款计划已有新的付款，请重新选择！");
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 1);
        QStringList told = duringTheQuestion ? QStringList{question} : QStringList{};
        if (failing) {
            QVERIFY(failedAfter);
            QCOMPARE(f.prompts.texts().size(), told.size() + 1);
            QVERIFY2(f.prompts.texts().last().startsWith(common::storedNotReadText(refused, QStringLiteral("付款计划"))),
                     qPrintable(f.prompts.texts().join(" | ")));
            QCOMPARE(g.Rows(), 1);
            return;
        }
        told << refused + QStringLiteral("\n\n付款计划已重新读取，以下已选择的付款计划不再选择，本次付款金额随之改变：\n\n"
                                         "付款计划【%1】的余额现为【700.00】，不够本次付款【1000.00】。")
                              .arg(PaymentFixture::thisMonth());
        QCOMPARE(f.prompts.texts(), told);
        QCOMPARE(g.TextMatrix(1, frm合同付款处理::已付), QStringLiteral("300.00"));
        QCOMPARE(g.TextMatrix(1, frm合同付款处理::余额), QStringLiteral("700.00"));
        QVERIFY(!w->isPicked(1));
        QVERIFY(w->isPicked(2));
        QCOMPARE(g.TextMatrix(2, frm合同付款处理::本次), QStringLiteral("500.00"));
        QCOMPARE(w->Text1->text(), QStringLiteral("500.00"));
        QCOMPARE(w->Text19->text(), QStringLiteral("0"));
        QVERIFY(w->Command1->isEnabled());

        // The choice asked for, made on the plans as stored.
        testing_support::clickCell(&g, 1, frm合同付款处理::选);
        QCOMPARE(g.TextMatrix(1, frm合同付款处理::本次), QStringLiteral("700.00"));
        QCOMPARE(w->Text1->text(), QStringLiteral("1200.00"));
        testing_support::retype(w->Text12, "1200");
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同付款计划ID, SUM(付款金额) FROM 合同付款记录 WHERE 凭证编号 <> 'BX-E'"
                                             " GROUP BY 合同付款计划ID ORDER BY 合同付款计划ID")),
                 TestDb::rows(QStringLiteral("SELECT %1, 700 UNION ALL SELECT %2, 500").arg(f.planA).arg(f.planB)));
    }

    // The payee's registered account changed, or deleted, on another workstation after it was
    // taken: 确定 is refused and writes nothing, and the payee boxes show the account as stored
    // (its new number), or none; the next 确定 pays the account as shown.
    void aPayeeAccountChangedElsewhereShowsAsStored_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }
    void aPayeeAccountChangedElsewhereShowsAsStored()
    {
        QFETCH(bool, deleted);
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        QCOMPARE(w->Text7->property("Tag").toString(), QStringLiteral("4400150012345678901"));
        const QString failed = TestDb::runElsewhere(
            f.database.file(), deleted ? QStringLiteral("DELETE FROM 报销银行账户表")
                                       : QStringLiteral("UPDATE 报销银行账户表 SET 开户银行账号 = '4400150099999999999'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Told before the question of the tax of zero, which is not asked.
        QCOMPARE(f.prompts.texts(), QStringList{deleted ? QStringLiteral("收款账户【城南物业】已从报销银行账户表中删除，请重新选择对方单位！")
                                                        : QStringLiteral("收款账户【城南物业】已在其他工作站被修改，请重新选择对方单位！")});
        QCOMPARE(TestDb::count("报销单表"), 0);
        QVERIFY(w->isPicked(1)); // the plans did not move: the pick stays
        QCOMPARE(w->Text7->property("Tag").toString(), deleted ? QString() : QStringLiteral("4400150099999999999"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (deleted) {
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("收款账户信息不完整，请重新选择对方单位")});
            QCOMPARE(TestDb::count("报销单表"), 0);
        } else {
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
            QCOMPARE(TestDb::count("报销单表"), 1);
        }
    }

    // The contract voided on another workstation after the window read it: 确定 tells so before
    // the open contract's question, appends no row to pay and writes nothing.
    void aContractMovedIsToldBeforeTheQuestion()
    {
        WindowFixture f;
        PaymentFixture::contract("O1", 100, true);
        f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        frm合同付款处理 *w = f.open();
        w->Text1->setText("300");
        f.fillClaim(w, "300");
        const int rows = w->MSFlexGrid1->Rows();
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'O1'"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【O1】当前状态为【已作废】，不能付款！")});
        QCOMPARE(w->MSFlexGrid1->Rows(), rows);
        QCOMPARE(TestDb::count(QStringLiteral("报销单表")), 0);
        QVERIFY(w->Command1->isEnabled());
    }

    // The contract's row deleted by another program after the window read it, a line picked: 确定
    // is refused and writes nothing, and the plans it showed, with their picks, show no more.
    void aContractDeletedElsewhereShowsNoPlans()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        QVERIFY(w->isPicked(1));
        f.fillClaim(w, "1000");
        const QString failed = TestDb::runElsewhere(f.database.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(),
                 (QStringList{QStringLiteral("无合同【C1 保洁服务合同】的信息！"),
                              QStringLiteral("合同【C1】已不存在，不能付款！\n\n付款计划已重新读取，以下已选择的付款计划不再选择，本次付款金额随之改变：\n\n"
                                             "付款计划【%1】已不在合同的付款计划中。")
                                  .arg(PaymentFixture::thisMonth())}));
        QCOMPARE(TestDb::count(QStringLiteral("报销单表")), 0);
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->Text1->text(), QStringLiteral("0.00"));
        QVERIFY(!w->Command1->isEnabled());
    }
};

REGISTER_TEST(TestPaymentWindow);
#include "tst_paymentwindow.moc"
