#include "receiptsfixture.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/bills.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "shell/childwindows.h"
#include "shell/receiptsopener.h"
#include "platform/dialogrunner.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/screenunits.h"

#include <QFile>
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>

using namespace receipts_test;

namespace {
std::unique_ptr<frm合同收款> openFor(const QString &contract)
{
    auto w = std::make_unique<frm合同收款>();
    w->setContract(contract, QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
    w->Form_Activate();
    w->show(); // where the mouse reaches its trees and grids
    return w;
}

// The amount apportioned over the plan and 收款处理: the receipt-detail panel opens.
void openDetailPanel(frm合同收款 &w, const QString &amount)
{
    w.Text3[2]->setText(amount);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
}

// A supplement GG-S1 of 500 whose plans are merged into GG-00000107's, in the state, with its one
// line of 500 due on 2020-01-01 (before the main contract's): the line's ID.
int mergedSupplementLine(const QString &state)
{
    contract(QStringLiteral("GG-S1"), false, QStringLiteral("GG-00000107"), true);
    db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ?, 合同金额 = 500 WHERE 合同编号 = 'GG-S1'"), {state});
    return plan(QStringLiteral("GG-S1"), QStringLiteral("2020-01-01"), 500);
}

} // namespace

class ReceiptWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { signIn(); }

    void opensWithTheContractsKindAndLists()
    {
        TestDb db(true);
        db::StatementCounter counter;
        auto w = openFor(QStringLiteral("GG-00000107"));
        // The lists, the contract, its plans with each closed contract's share of them, and whether
        // a receipt of it waits for its invoice.
        QVERIFY2(counter.count() <= 14, qPrintable(counter.statements().join(QLatin1Char('\n'))));
        QCOMPARE(w->Label4->text(), QStringLiteral("闭口合同"));
        QVERIFY(w->Text3[2]->isReadOnly());
        QCOMPARE(w->Text5[0]->text(), QStringLiteral("星图传媒广告有限公司"));
        QCOMPARE(w->Text5[3]->text(), QStringLiteral("工商银行东湖支行 6222000011112222"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("7000.00"));
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("GL01 合同管理部本部"));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("01 收款收据"));
        QVERIFY(w->Option2[1]->isChecked());
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("张明"));
        QVERIFY(itemNode(w->TreeView3, QStringLiteral("101")));
        QVERIFY(!itemNode(w->TreeView3, QStringLiteral("109")));
        auto open = openFor(QStringLiteral("GG-00000102"));
        QCOMPARE(open->Label4->text(), QStringLiteral("开口合同"));
        QVERIFY(!open->Text3[2]->isReadOnly());
    }

    // The office's charge items failing half-way as the office is chosen: told, and the item tree
    // offers none of them (an empty tree alone reads as an office without items, a part of it as
    // all of them); the office chosen again reads them whole.
    void chargeItemsReadHalfWay()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        QVERIFY(itemNode(w->TreeView3, QStringLiteral("101")));
        QVERIFY(prompts.texts().isEmpty());
        {
            testing_support::FailingRead failing(QStringLiteral("FROM SETUPSFXM x LEFT JOIN 税控盘收费项目设置 s"), 1);
            QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->currentIndex()));
            QVERIFY(failing.failed());
        }
        QCOMPARE(prompts.texts(), QStringList{"错误号：9\n错误描述：interrupted"});
        QCOMPARE(w->TreeView3->topLevelItemCount(), 0);
        prompts.clear();
        QVERIFY(testing_support::chooseItem(w->Combo3, w->Combo3->currentIndex()));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QVERIFY(itemNode(w->TreeView3, QStringLiteral("101")));
    }

    // A receipt recorded, and the database failing as the plans are read again: told once, as
    // stored, in the words of a write the window could not read again. The plans before it, with
    // its ticks, are not left standing as stored: none are shown, and 收款处理 books nothing again.
    void recordedThenNotReadAgain()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("9000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        {
            testing_support::FailingAfterWrite failing;
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = prompts.texts();
            QVERIFY2(texts.size() == 2
                         && texts.last().startsWith(common::storedNotReadText(QStringLiteral("合同不打印票据收款处理成功！"), QStringLiteral("收款计划"))),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101'")).toInt(), 1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->Text3[2]->text(), QString());
        prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请选择收款金额！")});
    }

    // A contract in force whose dates another program left '' or in its own form: 收款确定 pressed
    // while another workstation holds the database is told in the busy words, nothing stored, the
    // number still offered; once the database is free the same press records the receipt.
    void heldThenFree()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        db::execute("UPDATE 合同信息 SET 提交日期 = '', 流转结束日期 = ' ', 合同签订日期 = '2025/8/5', 合同生效日期 = ''"
                    " WHERE 合同编号 = 'GG-00000107'");
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("9000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY2(prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(prompts.texts().join(QLatin1Char('|'))));
            QVERIFY(w->Command1->isEnabled());
        }
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101'")).toInt(), 0);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("合同不打印票据收款处理成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101'")).toInt(), 1);
    }

    void closedContractReceiptRoad()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("9000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton); // 分摊: 7000 on the first plan, 2000 on the second
        QVERIFY(w->isTicked(1) && w->isTicked(2) && !w->isTicked(3));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 6), QStringLiteral("2000.00"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(prompts.texts().isEmpty());
        QVERIFY(!w->Picture4->isHidden());
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("9000.00"));
        prepareInvoice(*w, QStringLiteral("101"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("1035.40"));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("7964.60"));
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE 票据编号 = '0000101'")).toString(), QStringLiteral("GG-00000107"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101'")).toInt(), 1);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 5), QStringLiteral("0.00"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 4), QStringLiteral("2000.00"));
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("0"));
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000102"));
        db::StatementCounter counter;
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QCOMPARE(counter.count(), 1);
        QCOMPARE(w->MSFlexGrid3->Rows(), 4);
        QCOMPARE(w->MSFlexGrid3->TextMatrix(3, 4), QStringLiteral("0000101"));
        // A double click on the list, its heading too, opens the bill query of the whole contract.
        int queries = 0;
        const platform::ScopedDialogHandler runner([&queries](QDialog &d) {
            queries += dynamic_cast<frm票据查询 *>(&d) != nullptr;
            return int(QDialog::Rejected);
        });
        testing_support::doubleClickCell(w->MSFlexGrid3, 0, 4);
        QCOMPARE(queries, 1);
    }

    // A blank number another program wrote off is never offered: the book's next blank one is
    // chosen, and the receipt is made on it. One that writes '' for no write-off or return date
    // leaves the book open and its first blank number offered and taken.
    void numbersAsAnotherProgramLeftThem_data()
    {
        QTest::addColumn<QString>("setUp"); // statements run before the window opens
        QTest::addColumn<QString>("taken");
        QTest::newRow("0000101 written off")
            << "UPDATE 票据 SET 核销日期 = '2026-12-01 09:00:00', 核销人 = '财务' WHERE 票据编号 = '0000101'" << "0000102";
        // Written off in the other program's own words: a date recorded, whatever its form.
        QTest::newRow("0000101 written off, 2026年12月1日")
            << "UPDATE 票据 SET 核销日期 = '2026年12月1日', 核销人 = '财务' WHERE 票据编号 = '0000101'" << "0000102";
        QTest::newRow("0000101 written off, 12/1/2026 9:00:00 AM")
            << "UPDATE 票据 SET 核销日期 = '12/1/2026 9:00:00 AM', 核销人 = '财务' WHERE 票据编号 = '0000101'" << "0000102";
        QTest::newRow("dates ''")
            << "UPDATE 票据 SET 核销日期 = '' WHERE 开票日期 IS NULL; UPDATE 票据领用清单 SET 核销日期 = '', 归还日期 = ''" << "0000101";
        // Neither issued nor voided in the other program's form: blank, offered and taken.
        for (const char *empty : {"''", "'  '", "'　'"})
            QTest::newRow(qPrintable(QStringLiteral("0000101 with its issue and void dates %1").arg(QString::fromUtf8(empty))))
                << QStringLiteral("UPDATE 票据 SET 开票日期 = %1, 作废日期 = %1 WHERE 票据编号 = '0000101'").arg(QString::fromUtf8(empty))
                << "0000101";
    }
    void numbersAsAnotherProgramLeftThem()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, taken);
        TestDb db(true);
        platform::PromptRecorder prompts;
        for (const QString &statement : setUp.split(QStringLiteral("; ")))
            db::execute(statement);
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("100"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        QCOMPARE(w->Combo8->currentText(), taken);
        QCOMPARE(w->Combo8->findText(QStringLiteral("0000101")) >= 0, taken == QStringLiteral("0000101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE 票据编号 = ?"), {taken}).toString(), QStringLiteral("GG-00000107"));
        if (taken != QStringLiteral("0000101"))
            QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0000101'")).isNull());
    }

    // A number typed into the find box and Enter: its book and the number are chosen in the lists,
    // which are read again once the number is found.
    void typedNumberChoosesItsBookAndNumber()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("9000"));
        prepareInvoice(*w, QStringLiteral("101"));
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000101"));
        testing_support::retype(w->Text10, QStringLiteral("0000102"));
        QTest::keyClick(w->Text10, Qt::Key_Return);
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000102"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));

        // Back into the find box by a click within its number, from another box: the number
        // typed next replaces the one found, as after Tab.
        QVERIFY(testing_support::clickThroughWindow(w->Text5[4]));
        QVERIFY(testing_support::clickThroughWindow(w->Text10, testing_support::textPoint(w->Text10, 4)));
        QCOMPARE(QApplication::focusWidget(), w->Text10);
        QTest::keyClicks(w->Text10, QStringLiteral("0000101"));
        QCOMPARE(w->Text10->text(), QStringLiteral("0000101"));
        QTest::keyClick(w->Text10, Qt::Key_Return);
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000101"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // A number the find box does not find is refused with its text selected whole: the next number,
    // typed at once or after a click into the box, replaces it, whether the message was a box of
    // its own (the window active again once the program waits) or recorded.
    void refusedNumberIsReplacedByTheNext_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<bool>("clickedInto");
        QTest::newRow("typed at once") << false << false;
        QTest::newRow("clicked into") << false << true;
        QTest::newRow("after its box, typed at once") << true << false;
        QTest::newRow("after its box, clicked into") << true << true;
    }
    void refusedNumberIsReplacedByTheNext()
    {
        QFETCH(bool, messageBox);
        QFETCH(bool, clickedInto);
        TestDb db(true);
        auto w = openShown(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("9000"));
        prepareInvoice(*w, QStringLiteral("101"));
        std::unique_ptr<platform::PromptRecorder> prompts;
        if (messageBox)
            prompts = std::make_unique<testing_support::PromptsAnsweredByKey>(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        else
            prompts = std::make_unique<platform::PromptRecorder>();
        QVERIFY(testing_support::clickThroughWindow(w->Text10));
        testing_support::typeInto(w->Text10, QStringLiteral("00000000102098"));
        QTest::keyClick(w->Text10, Qt::Key_Return);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("未找到匹配的票据本和票据，请核对！")});
        QTRY_COMPARE(QApplication::focusWidget(), w->Text10);
        QCOMPARE(w->Text10->selectedText(), QStringLiteral("00000000102098"));
        if (clickedInto)
            QVERIFY(testing_support::clickThroughWindow(w->Text10, testing_support::textPoint(w->Text10, 4)));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0000102"));
        QCOMPARE(w->Text10->text(), QStringLiteral("0000102"));
        QTest::keyClick(w->Text10, Qt::Key_Return);
        QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000102"));
        QCOMPARE(prompts->texts().size(), 1);

        // Once typed into, a click places the cursor as in any box.
        QVERIFY(testing_support::clickThroughWindow(w->Text10, testing_support::textPoint(w->Text10, 4)));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        QCOMPARE(w->Text10->text(), QStringLiteral("00009102"));
    }

    // A merged supplement's line is listed in its main contract's window, and takes its share of a
    // receipt, only once the supplement has taken effect. Its line of 500 falls due before the main
    // contract's lines; 7500 is apportioned over the lines listed.
    void aMergedSupplementCountsOnceInEffect_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("counts");
        for (const char *state : {"未提交", "审批中", "审批未通过", "审批通过", "签约中", "签约完成", "已作废"})
            QTest::newRow(state) << QString::fromUtf8(state) << false;
        QTest::newRow("履行中") << QStringLiteral("履行中") << true;
    }
    void aMergedSupplementCountsOnceInEffect()
    {
        QFETCH(QString, state);
        QFETCH(bool, counts);
        TestDb db(true);
        platform::PromptRecorder prompts;
        const int line = mergedSupplementLine(state);
        const QString counted = counts ? QStringLiteral("'GG-00000107', 'GG-S1'") : QStringLiteral("'GG-00000107'");
        auto w = openFor(QStringLiteral("GG-00000107"));
        grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.Rows() - 1,
                 TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款计划表 WHERE 合同编号 IN (%1)").arg(counted)).toInt());
        QCOMPARE(g.RowData(1) == line, counts);
        QCOMPARE(g.TextMatrix(1, 5), counts ? QStringLiteral("500.00") : QStringLiteral("7000.00"));
        w->Text3[2]->setText(QStringLiteral("7500"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COALESCE(SUM(收款金额), 0) FROM 合同收款记录 WHERE 合同收款计划ID = ? AND 作废 = 0"), {line})
                     .toDouble(),
                 counts ? 500.0 : 0.0);
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("0.00"));
    }

    // A merged supplement that took effect and can no longer receive (suspended, terminated or
    // fulfilled since): its line of 500, due first, is listed with the main contract's, but a click
    // on its tick says why in the receipt command's words, and 分摊 of 7000 passes over it. The
    // receipt of what the window picks is recorded. One in force takes its share.
    void aMergedSupplementThatTakesNoReceiptIsNotOffered_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("takes");
        for (const char *state : {"已中止", "中止", "履行完成"})
            QTest::newRow(state) << QString::fromUtf8(state) << false;
        QTest::newRow("履行中") << QStringLiteral("履行中") << true;
    }
    void aMergedSupplementThatTakesNoReceiptIsNotOffered()
    {
        QFETCH(QString, state);
        QFETCH(bool, takes);
        TestDb db(true);
        platform::PromptRecorder prompts;
        const int line = mergedSupplementLine(state);
        auto w = openFor(QStringLiteral("GG-00000107"));
        grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.RowData(1), line);
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("500.00"));
        testing_support::clickCell(&g, 1, 1);
        QCOMPARE(w->isTicked(1), takes);
        if (!takes) {
            QCOMPARE(prompts.texts().last(),
                     QStringLiteral("收款计划【2020-01-01】属于合同【GG-S1】，该合同当前状态为【%1】，不能收款！").arg(state));
            QVERIFY(g.TextMatrix(1, 6).isEmpty());
        }
        w->Text3[2]->setText(QStringLiteral("7000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->isTicked(1), takes);
        QCOMPARE(g.TextMatrix(2, 6), takes ? QStringLiteral("6500.00") : QStringLiteral("7000.00"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COALESCE(SUM(收款金额), 0) FROM 合同收款记录 WHERE 合同收款计划ID = ? AND 作废 = 0"), {line})
                     .toDouble(),
                 takes ? 500.0 : 0.0);
        QCOMPARE(g.TextMatrix(1, 5), takes ? QStringLiteral("0.00") : QStringLiteral("500.00"));
    }

    // Space on the current plan line ticks it as a click on its tick does, the amount editor then
    // offering what the line takes, and Space again unticks it; a stopped supplement's line, which a
    // click refuses, is refused by Space in the same words and stays unticked.
    void spaceTicksAPlanLine()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        const int line = mergedSupplementLine(QStringLiteral("已中止"));
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->RowData(1), line);

        // The pointer on line 2's date makes it current and ticks nothing.
        testing_support::clickCell(g, 2, 2);
        QCOMPARE(QApplication::focusWidget(), g);
        QVERIFY(!w->isTicked(2));
        press(Qt::Key_Space);
        QVERIFY(w->isTicked(2));
        QCOMPARE(QApplication::focusWidget(), w->Text2);
        QCOMPARE(w->Text2->text(), QStringLiteral("7000.00"));
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("7000.00"));
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("6000"));
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), g);
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("6000.00"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("6000.00"));
        press(Qt::Key_Space);
        QVERIFY(!w->isTicked(2));
        QVERIFY(g->TextMatrix(2, 6).isEmpty());
        QVERIFY(w->Text2->isHidden());
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("0.00"));

        // The supplement's line: a click and Space say the same and tick nothing.
        const QString refusal = QStringLiteral("收款计划【2020-01-01】属于合同【GG-S1】，该合同当前状态为【已中止】，不能收款！");
        testing_support::clickCell(g, 1, 1);
        QCOMPARE(prompts.texts(), QStringList{refusal});
        prompts.clear();
        press(Qt::Key_Space);
        QCOMPARE(prompts.texts(), QStringList{refusal});
        QVERIFY(!w->isTicked(1));
        QVERIFY(g->TextMatrix(1, 6).isEmpty());
        QVERIFY(w->Text2->isHidden());
        // Space after the refusal ticks the next line.
        press(Qt::Key_Down);
        press(Qt::Key_Space);
        QVERIFY(w->isTicked(2));
        QCOMPARE(prompts.texts().size(), 1);
    }

    // 分摊 with 合计收款 empty names its cause: on a closed contract, whose total takes no typing and
    // is what its ticked lines take, that no line is ticked; on an open one, the amount to type.
    void spreadingNothingNamesItsCause_data()
    {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("told");
        QTest::newRow("closed") << "GG-00000107" << "请选择收款计划！";
        QTest::newRow("open") << "GG-00000102" << "请输入有效的收款金额！";
    }
    void spreadingNothingNamesItsCause()
    {
        QFETCH(QString, contract);
        QFETCH(QString, told);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(contract);
        QVERIFY(w->Text3[2]->text().isEmpty());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{told});
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            QVERIFY(!w->isTicked(r));
    }

    // A merged supplement in force that lowers the contract by 500 (its line -500, due first): the
    // receipt's 分摊 of 6500 picks its line with its balance, so that the contract's first line
    // takes 7000; each line keeps its own record and both balances come to zero.
    void aLineBelowZeroLowersTheReceipt()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        contract(QStringLiteral("GG-S1"), false, QStringLiteral("GG-00000107"), true);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = -500 WHERE 合同编号 = 'GG-S1'"));
        const int line = plan(QStringLiteral("GG-S1"), QStringLiteral("2020-01-01"), -500);
        auto w = openFor(QStringLiteral("GG-00000107"));
        grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.RowData(1), line);
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("-500.00"));
        w->Text3[2]->setText(QStringLiteral("6500"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->isTicked(1) && w->isTicked(2) && !w->isTicked(3));
        QCOMPARE(g.TextMatrix(1, 6), QStringLiteral("-500.00"));
        QCOMPARE(g.TextMatrix(2, 6), QStringLiteral("7000.00"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 合同收款计划ID = ? AND 作废 = 0"), {line}).toDouble(),
                 -500.0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 票据 WHERE 合同编号 = 'GG-00000107' AND 票据编号 = '0000101'")).toDouble(),
                 6500.0);
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("0.00"));
        QCOMPARE(g.TextMatrix(2, 5), QStringLiteral("0.00"));
    }

    // A merged supplement's window offers the lines the signed-in post may receive on. 1004
    // (东湖管理处主任) handles 东湖管理处's 停车场经营合同, not its 广告位经营合同: in his window of the
    // parking supplement TC-00000902, merged into the advertising contract GG-00000901, the main
    // contract's line is listed, but a click on its tick says why and ticks nothing, 分摊 gives it
    // no share, and 合计收款 counts the supplement's own line alone, which is received. 1001 as
    // 财务主管 (every department) ticks and receives both.
    void aSupplementsWindowOffersWhatThePostMayReceive_data()
    {
        QTest::addColumn<bool>("office"); // 1004, else 1001 as 财务主管
        QTest::newRow("1004 东湖管理处主任") << true;
        QTest::newRow("1001 财务主管") << false;
    }
    void aSupplementsWindowOffersWhatThePostMayReceive()
    {
        QFETCH(bool, office);
        TestDb db(true);
        platform::PromptRecorder prompts;
        int lines[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString number = i == 0 ? QStringLiteral("GG-00000901") : QStringLiteral("TC-00000902");
            TestDb::insert(QStringLiteral("合同信息"), {{"合同编号", number}, {"合同名称", number}, {"合同类型", i == 0 ? "SK01" : "SK02"},
                                                        {"对应部门", "D10"}, {"合同状态", "履行中"}, {"对方单位", "星图传媒广告有限公司"},
                                                        {"合同金额", i == 0 ? 800 : 300}, {"开口合同", 0}, {"是否含税", 1}, {"补充", i},
                                                        {"主合同编号", i == 0 ? QString() : QStringLiteral("GG-00000901")},
                                                        {"收付款计划合并", i}});
            lines[i] = plan(number, i == 0 ? QStringLiteral("2026-01-01") : QStringLiteral("2026-02-01"), i == 0 ? 800 : 300);
        }
        if (office)
            signIn(QStringLiteral("D10"), QStringLiteral("1004"), QStringLiteral("赵强"));
        testing_support::HeldPost as(office ? QStringLiteral("D10") : QStringLiteral("D02"),
                                     office ? QStringLiteral("P10") : QStringLiteral("P05"));
        frm合同收款 w;
        w.setContract(QStringLiteral("TC-00000902"), QStringLiteral("停车场经营补充协议"), QStringLiteral("D10 东湖管理处"));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::FlexGrid &g = *w.MSFlexGrid1;
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.RowData(1), lines[0]);
        testing_support::clickCell(&g, 1, 1);
        QCOMPARE(w.isTicked(1), !office);
        if (office) {
            QCOMPARE(prompts.texts().last(), QStringLiteral("收款计划【2026-01-01】属于合同【GG-00000901】，您所在的岗位【东湖管理处主任】"
                                                            "没有处理合同【GG-00000901】的权限，不能收款！"));
            QVERIFY(g.TextMatrix(1, 6).isEmpty());
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the editor's balance taken
        }
        testing_support::clickCell(&g, 2, 1);
        QVERIFY(w.isTicked(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QString offered = office ? QStringLiteral("300.00") : QStringLiteral("1100.00");
        QCOMPARE(w.Text3[2]->text(), offered); // 合计收款
        // 分摊 of more than the post may receive gives the main contract's line no share and says
        // what is left over.
        w.Text3[2]->setText(QStringLiteral("1100"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(w.isTicked(1), !office);
        QCOMPARE(g.TextMatrix(2, 6), QStringLiteral("300.00"));
        if (office)
            QCOMPARE(prompts.texts().last(), QStringLiteral("收款金额超出计划余额，有 800.00 元未能分摊！"));
        QCOMPARE(w.Text3[2]->text(), QStringLiteral("1100"));
        if (office) {
            testing_support::clickCell(&g, 2, 1); // ticked again by hand: 合计收款 follows the ticks
            testing_support::clickCell(&g, 2, 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(w.Text3[2]->text(), offered);
        }

        prompts.clear();
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        prepareInvoice(w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        const auto receivedOn = [](int line) {
            return TestDb::value(QStringLiteral("SELECT COALESCE(SUM(收款金额), 0) FROM 合同收款记录 WHERE 合同收款计划ID = ? AND 作废 = 0"),
                                 {line})
                .toDouble();
        };
        QCOMPARE(receivedOn(lines[0]), office ? 0.0 : 800.0);
        QCOMPARE(receivedOn(lines[1]), 300.0);
    }

    // Escape closes the window at once while nothing is entered since it loaded or recorded a
    // receipt; with a plan line ticked it asks first (Escape in the amount editor closes the editor
    // alone), and No (Enter, the box's default) keeps the window and the tick, Yes closes it.
    void escapeAsksBeforeEnteredWorkIsLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a receipt recorded") << "recorded" << false;
        QTest::newRow("a line ticked") << "tick" << true;
    }
    void escapeAsksBeforeEnteredWorkIsLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        TestDb db(true);
        platform::PromptRecorder prompts;
        frm合同收款 w;
        w.setContract(QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"));
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        if (entry != "nothing") {
            testing_support::clickCell(w.MSFlexGrid1, 1, 1);
            QVERIFY(w.isTicked(1));
            QVERIFY(w.Text2->isVisible());
            escape();
            QVERIFY(w.Text2->isHidden());
            QVERIFY(w.isVisible());
        }
        if (entry == "recorded") {
            testing_support::clickCell(w.MSFlexGrid1, 1, 1); // the tick taken away and given again
            testing_support::clickCell(w.MSFlexGrid1, 1, 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::mouseClick(w.Command5, Qt::LeftButton);
            prepareInvoice(w, QStringLiteral("101"));
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
            w.Combo3->setFocus();
        }
        prompts.clear();
        if (asks) {
            {
                testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                escape();
                QCOMPARE(enter.texts(), QStringList{question});
            }
            QVERIFY(w.isVisible());
            QVERIFY(w.isTicked(1));
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes});
            escape();
            QCOMPARE(prompts.texts(), QStringList{question});
        } else {
            escape();
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        }
        QVERIFY(w.isHidden());
    }

    // A receipt without printing on the signed-in department's own layout: 1001 合同管理员 of
    // 合同管理部 receives on GG-00000004 of 东湖管理处 and chooses HTSK 合同收款单, the layout of
    // 合同管理部 the window offers. The number is made in the layout's book (no book or number to
    // choose), and the receipt is stored on the contract, issued by the contract's department.
    void aReceiptOnTheSignedInDepartmentsLayout()
    {
        TestDb db(true);
        testing_support::HeldPost post(QStringLiteral("D01"), QStringLiteral("P01")); // as the login holds it
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000004"), QStringLiteral("D10 东湖管理处"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 1, 1); // the first quarter, on its balance
        QCOMPARE(w->Text2->text(), QStringLiteral("5000.00"));
        press(Qt::Key_Return);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY2(w->Picture4->isVisible(), qPrintable(prompts.texts().join('|')));
        const int layout = w->Combo2->findText(QStringLiteral("HTSK 合同收款单"));
        QVERIFY(layout >= 0);
        QVERIFY(testing_support::chooseItem(w->Combo2, layout));
        testing_support::clickButton(w->Check6);
        QVERIFY(w->Check6->isChecked());
        QCOMPARE(w->Combo5->count() + w->Combo8->count(), 0);
        QVERIFY(testing_support::clickItem(w->TreeView3, itemNode(w->TreeView3, QStringLiteral("01"))));
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("您确定要不打印票据进行收款吗？"), QStringLiteral("合同不打印票据收款处理成功！")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 入库单编号, 票据编号, 开票部门编号, 无需打印票据 FROM 票据 WHERE 合同编号 = 'GG-00000004'")),
                 QStringLiteral("HTSK/00000001/D10/1"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT R.收款金额, R.入库单编号, R.票据编号 FROM 合同收款记录 R WHERE R.合同收款计划ID = ?"),
                              {g->RowData(1)}),
                 QStringLiteral("5000/HTSK/00000001"));
        QCOMPARE(w->Combo5->currentText(), QStringLiteral("HTSK 自定义票据"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("0.00"));
    }

    // The buyer's name is stored as the box holds it, the empty text too, where the tax number,
    // address, account and remark are Null for an empty box: a receipt without printing with the
    // buyer and tax number boxes emptied by the user.
    void anEmptiedBuyerIsStoredAsTheEmptyText()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        testing_support::clickCell(w->MSFlexGrid1, 1, 1);
        press(Qt::Key_Return);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        for (QLineEdit *box : {w->Text5[0], w->Text5[1]}) {
            QVERIFY(!box->text().isEmpty());
            QTest::mouseClick(box, Qt::LeftButton);
            press(Qt::Key_A, Qt::ControlModifier);
            press(Qt::Key_Backspace);
            QVERIFY(box->text().isEmpty());
        }
        prepareInvoice(*w, QStringLiteral("101"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(付款人), quote(税号) FROM 票据 WHERE 票据编号 = '0000101'")),
                 QStringLiteral("''/NULL"));
    }

    // 收款记录 lists the valid receipts only, whatever made the others invalid: the demo's receipt
    // of 500 voided on GG-00000102 (its bill voided, as a void in the program leaves it), a record
    // marked void as older data may hold one, and a bill voided now through the bill query.
    void historyListsTheValidReceipts()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000102"));
        auto history = [&] {
            QTest::mouseClick(w->Command11, Qt::LeftButton);
            QStringList out;
            for (int r = 1; r < w->MSFlexGrid3->Rows(); ++r)
                out << w->MSFlexGrid3->TextMatrix(r, 1) + QLatin1Char(' ') + w->MSFlexGrid3->TextMatrix(r, 2)
                           + QLatin1Char(' ') + w->MSFlexGrid3->TextMatrix(r, 4);
            return out;
        };
        QCOMPARE(history(), (QStringList{"2025-06-28 11800.00 0000098", "2025-09-29 12350.50 0000099"}));
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据 WHERE 票据编号 = '0000097'")).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 作废 <> 0")).toInt(), 0);

        const int line = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同收款计划表 WHERE 合同编号 = 'GG-00000102'")).toInt();
        record(line, 300, QStringLiteral("2025-10-08 09:00:00"), true);
        QCOMPARE(history().size(), 2);

        QVERIFY(ledger::voidBill(ledger::billAsStored(TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = 'RK2025001' AND 票据编号 = '0000099'")).toInt()),
                                 QStringLiteral("1001")));
        QCOMPARE(history(), QStringList{"2025-06-28 11800.00 0000098"});
        QVERIFY(prompts.texts().isEmpty());
    }

    void openContractReceiptAddsItsPlan()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000102"));
        const int plans = TestDb::count(QStringLiteral("合同收款计划表"));
        w->Text3[2]->setText(QStringLiteral("1,000"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请输入收款金额！")});
        w->Text3[2]->setText(QStringLiteral("1000"));
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("104")); // a zero-rate item passes
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("0.00"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), plans + 1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
    }

    void confirmationRefusals_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << 0 << QStringLiteral("请确定收费项目！");
        QTest::newRow("no payment method") << 1 << QStringLiteral("请选择收款方式！");
        QTest::newRow("not without printing") << 2 << QStringLiteral("其它类型票据请勾选【无需打印票据】！");
        QTest::newRow("no number") << 3 << QStringLiteral("请选择票据！");
        QTest::newRow("number taken") << 4 << QStringLiteral("票据“0000101”已被使用或作废，请重新选择票据！");
        QTest::newRow("book written off") << 5 << QStringLiteral("票据“0000101” 所在的票据簿 RK2025001 已核销，请重新选择票据簿！");
        QTest::newRow("book returned") << 6 << QStringLiteral("票据“0000101” 所在的票据簿 RK2025001 已归还，请重新选择票据簿！");
        // The number itself written off by another program after the window listed it.
        QTest::newRow("number written off") << 8 << QStringLiteral("票据“0000101”已核销，请重新选择票据！");
        // A company's first day: no book stocked and handed out yet. Told before the question.
        QTest::newRow("no book handed out")
            << 7 << QStringLiteral("没有【01 收款收据】的票据簿入库并领用到部门【D01 合同管理部】，请先进行票据入库及领用！");
    }
    void confirmationRefusals()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        TestDb db(true);
        if (fault == 7)
            db::execute(QStringLiteral("DELETE FROM 票据领用清单"));
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("100"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        if (fault == 7) { // the book list is empty: the item, 无需打印票据 and the method alone
            QVERIFY(testing_support::clickItem(w->TreeView3, itemNode(w->TreeView3, QStringLiteral("101"))));
            testing_support::clickButton(w->Check6);
            QVERIFY(w->Check6->isChecked());
            QCOMPARE(w->Combo5->count(), 0);
            QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        } else if (fault != 0) {
            prepareInvoice(*w, QStringLiteral("101"));
        }
        if (fault == 1)
            w->Combo1->setCurrentIndex(-1);
        if (fault == 2)
            w->Check6->setChecked(false);
        if (fault == 3)
            w->Combo8->setCurrentIndex(-1);
        if (fault == 4)
            db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-01-01' WHERE 票据编号 = '0000101'"));
        if (fault == 8) {
            QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000101"));
            const QString failed = TestDb::runElsewhere(
                db.file(), QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-12 09:00:00', 核销人 = '财务' WHERE 票据编号 = '0000101'"));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        if (fault == 5 || fault == 6) {
            QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000101"));
            const QString failed = TestDb::runElsewhere(
                db.file(), QStringLiteral("UPDATE 票据领用清单 SET %1 = '2026-12-12' WHERE 入库单编号 = 'RK2025001'")
                               .arg(fault == 5 ? QStringLiteral("核销日期") : QStringLiteral("归还日期")));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        prompts.script({platform::PromptAnswer::Yes});
        const int records = TestDb::count(QStringLiteral("合同收款记录"));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(message), qPrintable(prompts.texts().join('|')));
        // What the window or the stored rows refuse is told before the question.
        if (fault >= 3)
            QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), records);
        // Only the line of the bill the demo issued.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 l INNER JOIN 票据 b ON b.ID = l.票据ID WHERE b.合同编号 = 'GG-00000107'")).toInt(), 1);
        if (fault == 4 || fault == 8) {
            QCOMPARE(w->Combo8->currentText(), QStringLiteral("0000102")); // listed again
            QCOMPARE(w->Combo8->findText(QStringLiteral("0000101")), -1);
        }
        if (fault == 5 || fault == 6) { // the closed book is no longer offered
            for (int i = 0; i < w->Combo5->count(); ++i)
                QVERIFY2(!w->Combo5->itemText(i).startsWith(QStringLiteral("RK2025001")), qPrintable(w->Combo5->itemText(i)));
            QCOMPARE(w->Combo5->currentIndex(), -1);
            QCOMPARE(w->Combo8->count(), 0);
        }
    }

    // 收款确定 pressed, its boxes answered by Enter: after a receipt made the focus is on the panel's
    // close (the next receipt starts back at the plans), never on the next button (开票项目设置),
    // and 合计收款 follows the plans read again, none ticked; after a refusal it is back on 收款确定.
    void theFocusAfterTheReceipt_data()
    {
        QTest::addColumn<bool>("takenElsewhere");
        QTest::newRow("receipt made") << false;
        QTest::newRow("number taken elsewhere") << true;
    }
    void theFocusAfterTheReceipt()
    {
        QFETCH(bool, takenElsewhere);
        TestDb db(true);
        auto w = openShown(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("7000"));
        prepareInvoice(*w, QStringLiteral("101"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("7000"));
        if (takenElsewhere)
            db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-01-01' WHERE 票据编号 = '0000101'"));
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        const QString told = takenElsewhere ? QStringLiteral("票据“0000101”已被使用或作废，请重新选择票据！")
                                            : QStringLiteral("合同不打印票据收款处理成功！");
        const QStringList asked = takenElsewhere ? QStringList{} : QStringList{QStringLiteral("您确定要不打印票据进行收款吗？")};
        QVERIFY2(prompts.texts() == asked + QStringList{told}, qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0000101'")).toInt(),
                 takenElsewhere ? 0 : 1);
        // The window active again once the program waits, as the desktop brings it back after a box.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.get()));
        QWidget *focus = QApplication::focusWidget();
        if (takenElsewhere) {
            QVERIFY2(focus == w->Command1, qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
            return;
        }
        QVERIFY2(focus == w->Image4, qPrintable(focus ? focus->objectName() : QStringLiteral("nothing")));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("0.00"));
        QVERIFY(!w->isTicked(1));
        // Enter closes the panel: the plans, with 收款处理 in hand.
        press(Qt::Key_Return);
        QVERIFY(w->Picture4->isHidden());
        QCOMPARE(QApplication::focusWidget(), w->Command5);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void planEditorAndHeaderLibrary()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        grid::FlexGrid &g = *w->MSFlexGrid1;
        testing_support::clickCell(&g, 1, 1); // ticking opens the editor on the balance
        QVERIFY(w->isTicked(1));
        QCOMPARE(w->Text2->text(), QStringLiteral("7000.00"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("7000.00"));
        w->Text2->setText(QStringLiteral("abc"));
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(g.TextMatrix(1, 6), QStringLiteral("7000.00"));
        w->Text2->setText(QStringLiteral("7000.01")); // beyond the balance of a closed contract
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QVERIFY(prompts.contains(QStringLiteral("本次收款金额超出计划余额，请重新输入金额！")));
        QCOMPARE(g.TextMatrix(1, 6), QStringLiteral("7000.00"));
        w->Text2->setText(QStringLiteral("1000"));
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(g.TextMatrix(1, 6), QStringLiteral("1000.00"));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("1000.00"));
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(w->List1->count(), 3);
        w->Text6->setText(QStringLiteral("DFGG"));
        QTest::keyClick(w->Text6, Qt::Key_Return);
        QCOMPARE(w->List1->count(), 1);
        w->Text1[4]->setText(QStringLiteral("13700000000"));
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(w->Text5[0]->text(), QStringLiteral("东方广告传媒有限公司"));
        QCOMPARE(w->Text1[4]->text(), QStringLiteral("13700000000")); // Null mobile keeps the typed one
        QVERIFY(w->Picture1->isHidden());
    }

    // The header library's list, by the mouse and the keys: the keyword box follows the entry the
    // list shows chosen, and 确定 takes that entry; with none chosen (the chosen one clicked away
    // with Ctrl) 确定 changes nothing and the panel stays open.
    void headerLibraryActsOnTheChosenEntry()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("100"));
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QListWidget *list = w->List1;
        QCOMPARE(entries(list), (QStringList{"东方广告传媒有限公司", "安泊停车管理有限公司", "星图传媒广告有限公司"}));
        QCOMPARE(w->Text6->text(), QStringLiteral("东方广告传媒有限公司"));
        const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
            QWidget *top = w->window();
            const QPoint at = list->viewport()->mapTo(top, list->visualItemRect(list->item(row)).center());
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, modifiers, at);
        };
        click(0);
        QCOMPARE(QApplication::focusWidget(), list);
        press(Qt::Key_Down);
        QCOMPARE(w->Text6->text(), QStringLiteral("安泊停车管理有限公司"));
        click(2);
        QCOMPARE(w->Text6->text(), QStringLiteral("星图传媒广告有限公司"));
        press(Qt::Key_Up);
        QCOMPARE(w->Text6->text(), QStringLiteral("安泊停车管理有限公司"));

        // The chosen entry clicked away: 确定, by the mouse and by Enter, does nothing.
        click(1, Qt::ControlModifier);
        QVERIFY(list->selectedItems().isEmpty());
        const QString buyer = w->Text5[0]->text() + w->Text5[1]->text() + w->Text5[2]->text() + w->Text5[3]->text();
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QVERIFY(!w->Picture1->isHidden());
        QCOMPARE(w->Text5[0]->text() + w->Text5[1]->text() + w->Text5[2]->text() + w->Text5[3]->text(), buyer);
        QCOMPARE(w->Text5[0]->text(), QStringLiteral("星图传媒广告有限公司"));

        // Chosen again by the keys: 确定 takes the entry the box names.
        click(0);
        press(Qt::Key_Down);
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QVERIFY(w->Picture1->isHidden());
        QCOMPARE(w->Text5[0]->text(), QStringLiteral("安泊停车管理有限公司"));
        QCOMPARE(w->Text5[1]->text(), QStringLiteral("91310000MA1K000003"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // A read of the header library that fails, by the keyword's Enter or by 抬头库, leaves none of
    // the entries listed before: 确定 then takes nothing, and the next read lists again.
    void aHeaderSearchNotReadListsNothingOfTheOneBefore()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("100"));
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(w->List1->count(), 3);
        const QString buyer = w->Text5[0]->text();
        for (const bool byButton : {false, true}) {
            QTest::mouseClick(w->Command7, Qt::LeftButton);
            QCOMPARE(w->List1->count(), 3);
            prompts.clear();
            {
                testing_support::HeldDatabase held(db.file());
                if (byButton) {
                    QTest::mouseClick(w->Command7, Qt::LeftButton);
                } else {
                    w->Text6->setText(QStringLiteral("DFGG"));
                    QTest::keyClick(w->Text6, Qt::Key_Return);
                }
            }
            QVERIFY2(prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()),
                     qPrintable(prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(w->List1->count(), 0);
            QTest::mouseClick(w->Command9, Qt::LeftButton);
            QVERIFY(!w->Picture1->isHidden());
            QCOMPARE(w->Text5[0]->text(), buyer);
        }
        w->Text6->setText(QStringLiteral("DFGG"));
        QTest::keyClick(w->Text6, Qt::Key_Return);
        QCOMPARE(entries(w->List1), QStringList{QStringLiteral("东方广告传媒有限公司")});
    }

    // 扫码收款 is offered for a scan-payment method only; choosing a receipt type clears the method
    // and takes the button away, whether it is chosen in its list, by the 全电发票 option (which
    // chooses the type itself), or by that option while its type is already chosen.
    void aReceiptTypeChoiceClearsThePaymentMethod_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the type list") << "list";
        QTest::newRow("the 全电发票 option") << "option";
        QTest::newRow("the 全电发票 option on its own type") << "option again";
    }
    void aReceiptTypeChoiceClearsThePaymentMethod()
    {
        QFETCH(QString, how);
        TestDb db(true);
        for (const char *name : {"扫码支付接口URL", "电子发票接口URL"})
            TestDb::insert(QStringLiteral("系统设置表"), {{QStringLiteral("名称"), QString::fromUtf8(name)}, {QStringLiteral("值"), QStringLiteral("http://127.0.0.1:1/")}});
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        openDetailPanel(*w, QStringLiteral("100"));
        QVERIFY(!w->Command26->isEnabled());
        if (how == QStringLiteral("option again")) {
            QVERIFY(testing_support::chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("02 全电发票"))));
            testing_support::clickButton(w->Option2[1]);
        }
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("微信"))));
        QVERIFY(w->Command26->isEnabled());
        QVERIFY(!w->Command1->isEnabled());
        if (how == QStringLiteral("list"))
            QVERIFY(testing_support::chooseItem(w->Combo2, w->Combo2->findText(QStringLiteral("HTSK 合同收款单"))));
        else
            testing_support::clickButton(w->Option2[0]);
        QCOMPARE(w->Combo2->currentText(), how == QStringLiteral("list") ? QStringLiteral("HTSK 合同收款单") : QStringLiteral("02 全电发票"));
        QCOMPARE(w->Combo1->currentIndex(), -1);
        QVERIFY(!w->Command26->isEnabled());
        QVERIFY(w->Command1->isEnabled());
        // A scan-payment method chosen again offers the button again.
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("支付宝"))));
        QVERIFY(w->Command26->isEnabled());
        QVERIFY(prompts.texts().isEmpty());
    }

    void firstLoadIsBounded()
    {
        TestDb db(true);
        int first = 0;
        {
            db::StatementCounter counter;
            openFor(QStringLiteral("GG-00000107"));
            first = counter.count();
        }
        for (int i = 0; i < 25; ++i)
            record(plan(QStringLiteral("GG-00000107"), QStringLiteral("2027-01-01"), 100), 10);
        db::StatementCounter counter;
        auto w = openFor(QStringLiteral("GG-00000107"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 29);
        QCOMPARE(counter.count(), first);
    }

    // The books not read while another workstation holds the database: told, no book offered; the
    // window's lists still follow every choice afterwards (a type chosen again lists its books).
    void booksNotReadWhileHeld()
    {
        TestDb db(true);
        testing_support::HeldPost post(QStringLiteral("D01"), QStringLiteral("P01"));
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"), QStringLiteral("D01 合同管理部"));
        if (w->Check6->isChecked())
            testing_support::clickButton(w->Check6);
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            testing_support::clickButton(w->Check6);
            QVERIFY(w->Check6->isChecked());
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY(prompts.texts().constFirst().contains(testing_support::busyText()));
            QCOMPARE(w->Combo5->count(), 0);
        }
        QVERIFY(testing_support::chooseItem(w->Combo2, w->Combo2->currentIndex()));
        QVERIFY(w->Combo5->count() > 0);
        QVERIFY(testing_support::chooseItem(w->Combo5, 0));
        QVERIFY(w->Combo8->count() > 0);
        // Another book by the arrow keys while held: no number of the book before under it.
        QCOMPARE(w->Combo5->count(), 2);
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            w->Combo5->setFocus();
            QTest::keyClick(w->Combo5, Qt::Key_Down);
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY(w->Combo5->currentIndex() == 0 || w->Combo8->count() == 0);
        }
    }

    // A plan of a thousand lines and more: the row numbers show whole in the 序 column.
    void rowNumbersFromAThousandShowWhole()
    {
        TestDb db(true);
        auto w = openFor(QStringLiteral("GG-00000107"));
        const int design = w->MSFlexGrid1->ColWidth(0);
        TestDb::value(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                     "INSERT INTO 合同收款计划表 (合同编号, 收款日期, 收款金额, 余额) "
                                     "SELECT 'GG-00000107', '2027-01-01', 1, 1 FROM n"));
        w = openFor(QStringLiteral("GG-00000107"));
        const grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(g.Rows() - 1, 0), QString::number(g.Rows() - 1));
        const double needed = QFontMetricsF(g.font()).horizontalAdvance(g.TextMatrix(g.Rows() - 1, 0)) * platform::twipsPerPixelX();
        QVERIFY2(g.ColWidth(0) > needed + 60 && g.ColWidth(0) >= design, qPrintable(QString::number(g.ColWidth(0))));
    }

    void openerShowsTheWindowForTheRow()
    {
        TestDb db(true);
        frm合同收款::registerOpener();
        QString seen;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &w = static_cast<frm合同收款 &>(d);
            d.show(); // the first showing loads the contract
            seen = w.Text3_0Tag + QLatin1Char('|') + w.Text3[1]->text() + QLatin1Char('|') + w.Label4->text() + QLatin1Char('|')
                   + QString::number(w.MSFlexGrid1->Rows());
            return 0;
        });
        QVERIFY(shell::openReceiptWindow({QStringLiteral("GG-00000107"), QStringLiteral("合同"), QStringLiteral("D01 合同管理部"),
                                          QDate(2025, 7, 1), QDate(2027, 6, 30)}));
        QCOMPARE(seen, QStringLiteral("GG-00000107|D01 合同管理部|闭口合同|4"));
        shell::setReceiptWindowOpener({});
    }

    void keptReceiptType_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("kept entry") << QStringLiteral("02 全电发票,1") << QStringLiteral("02 全电发票");
        QTest::newRow("other spacing") << QStringLiteral("02  全电发票") << QString();
    }
    void keptReceiptType()
    {
        QFETCH(QString, line);
        QFETCH(QString, chosen);
        TestDb db(true);
        const QString file = platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI"));
        QVERIFY(platform::writeGbkLines(file, {line}));
        auto w = openFor(QStringLiteral("GG-00000107"));
        QFile::remove(file);
        QCOMPARE(w->Combo2->currentText(), chosen);
    }

    // 开票项目设置 closed: the office's settings read again and every line recomputed by them; when
    // they cannot be read, told, and the lines keep the rate and tax they showed, never recomputed
    // at no rate as if the office had no setting for their items.
    void itemSettingsRecomputeEveryLine_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("read again") << true;
        QTest::newRow("not read again") << false;
    }
    void itemSettingsRecomputeEveryLine()
    {
        QFETCH(bool, readAgain);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("106"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(testing_support::clickItem(w->TreeView3, itemNode(w->TreeView3, QStringLiteral("102"))));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("6.00"));
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 1.5, SKXM = '新名称' WHERE 管理处 = 'GL01' AND DH = '102'"));
        const QString notThere = shell::WindowRegistry::notAvailableText(QStringLiteral("frm开票项目设置New"));
        if (!readAgain) {
            testing_support::FailingRead failing(QStringLiteral("FROM SETUPSFXM x LEFT JOIN 税控盘收费项目设置 s"), 0);
            QTest::mouseClick(w->Command22, Qt::LeftButton); // its settings window is not there yet: said so, then read again
            QVERIFY(failing.failed());
            QCOMPARE(prompts.texts(), (QStringList{notThere, QStringLiteral("错误号：9\n错误描述：interrupted")}));
            QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 6) + QLatin1Char('/') + w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("0.06/6.00"));
            QCOMPARE(w->Text1[3]->text(), QStringLiteral("6.00"));
            QCOMPARE(w->invoiceLines()[0].rate.toString(), QStringLiteral("0.06"));
            return;
        }
        QTest::mouseClick(w->Command22, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{notThere});
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 6), QStringLiteral("0.02"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("1.57"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 13), QStringLiteral("新名称"));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("1.57"));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("104.43"));
        QCOMPARE(w->invoiceLines()[0].rate.toString(), QStringLiteral("0.015"));
    }

    void lookupOfAnUncachedItemClearsItsAttributes()
    {
        TestDb db(true);
        auto w = openFor(QStringLiteral("GG-00000107"));
        QCOMPARE(w->查找当前税率(QStringLiteral("101")).toString(), QStringLiteral("0.13"));
        QCOMPARE(w->CurrentItemAttributes.对应科目, QStringLiteral("6051"));
        QVERIFY(w->查找当前税率(QStringLiteral("999")).isZero());
        QVERIFY(w->CurrentItemAttributes.对应科目.isEmpty());
        QVERIFY(w->CurrentItemAttributes.SKDH.isEmpty());
    }

    void allElectricChecksStopBeforeWriting_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("no contact") << "" << "" << true << "x" << QStringLiteral("请输入手机号码或电子信箱地址！");
        QTest::newRow("bad e-mail") << "" << "a.b" << true << "x" << QStringLiteral("请输入合法电子信箱地址！");
        QTest::newRow("special without address") << "139" << "" << true << "" << QStringLiteral("全电专票必须填写购货人地址电话！");
        QTest::newRow("ordinary passes, no ticket service set") << "139" << "" << false << "" << QStringLiteral("系统设置中没有“获取PC小票接口”，不能开具全电发票！");
    }
    void allElectricChecksStopBeforeWriting()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, email);
        QFETCH(bool, special);
        QFETCH(QString, address);
        QFETCH(QString, message);
        TestDb db(true);
        TestDb::insert(QStringLiteral("系统设置表"), {{QStringLiteral("名称"), QStringLiteral("电子发票接口URL")}, {QStringLiteral("值"), QStringLiteral("http://127.0.0.1:1/")}});
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        QVERIFY(w->Option2[0]->isEnabled());
        w->Text3[2]->setText(QStringLiteral("100"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(testing_support::clickItem(w->TreeView3, itemNode(w->TreeView3, QStringLiteral("101"))));
        testing_support::clickButton(w->Option2[0]);
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("02 全电发票"));
        QVERIFY(testing_support::chooseItem(w->Combo1, 1));
        (special ? w->Option5 : w->Option4)->setChecked(true);
        w->Text1[4]->setText(mobile);
        w->Text1[5]->setText(email);
        w->Text5[2]->setText(address);
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(message), qPrintable(prompts.texts().join('|')));
        // Only the line of the bill the demo issued.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 l INNER JOIN 票据 b ON b.ID = l.票据ID WHERE b.合同编号 = 'GG-00000107'")).toInt(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL AND 合同编号 = 'GG-00000107'")).toInt(), 1);
    }

    // A contract voided on another workstation after the window loaded: the receipt is refused
    // with the ledger's words and nothing is written.
    void aRefusalReachesTheUser()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->Text3[2]->setText(QStringLiteral("100"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'GG-00000107'"));
        const int records = TestDb::count(QStringLiteral("合同收款记录"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Told with the lines whose ticks went: the plans are read again, and the contract's take
        // no receipt now.
        QVERIFY2(prompts.texts().last().startsWith(QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！\n\n收款计划已重新读取，")),
                 qPrintable(prompts.texts().last()));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), records);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0000101'")).isNull());
        QCOMPARE(w->MSFlexGrid2->Rows(), 2); // the lines stay for another try
        QVERIFY(!w->isTicked(1));
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("0.00"));
    }

    // Another workstation receives 1000 on line 1 while this window has it ticked at its whole
    // balance (7000) and line 2 at 2000: 收款确定, before its question or while it is up, is refused
    // and writes nothing, and the plans behind the panel are the stored ones, line 1 at 6000/6000
    // and no longer ticked (named in the refusal), line 2 still ticked at 2000, the total 2000, the
    // line chosen still chosen. Closed by ×, line 1 ticked again offers 6000, and the receipt made
    // on it stores. With the database failing after the refused write, no plan of before shows.
    void aLineReceivedElsewhereShowsAsStoredAfterTheRefusal_data()
    {
        QTest::addColumn<bool>("whileAsked");
        QTest::addColumn<bool>("failing");
        QTest::newRow("before the question") << false << false;
        QTest::newRow("while the question is up") << true << false;
        QTest::newRow("not read again") << true << true;
    }
    void aLineReceivedElsewhereShowsAsStoredAfterTheRefusal()
    {
        QFETCH(bool, whileAsked);
        QFETCH(bool, failing);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 1, 1); // line 1 ticked: its balance offered
        QCOMPARE(w->Text2->text(), QStringLiteral("7000.00"));
        press(Qt::Key_Return);
        testing_support::clickCell(g, 2, 1);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("2000"));
        press(Qt::Key_Return);
        testing_support::clickCell(g, 2, 2); // line 2 chosen
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("9000.00"));
        const qint64 line2 = g->RowData(2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(w->Picture4->isVisible());
        prepareInvoice(*w, QStringLiteral("101"));
        const QString elsewhere = QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 作废) VALUES (%1, '2026-01-05', 1000, 0)")
                                      .arg(g->RowData(1));
        const auto receiveElsewhere = [&] {
            const QString failed = TestDb::runElsewhere(db.file(), elsewhere);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        };
        std::optional<testing_support::FailingAfterWrite> failingAfter;
        if (whileAsked)
            prompts.onAsk = [&] {
                if (prompts.messages().size() != 1)
                    return;
                receiveElsewhere();
                if (failing)
                    failingAfter.emplace(testing_support::WriteEnd::RolledBack);
            };
        else
            receiveElsewhere();
        // Nothing of this window's receipt is stored: no record, no line, the number still blank.
        const auto nothingStored = [] {
            return TestDb::rows(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0000101' UNION ALL"
                                               " SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101' UNION ALL"
                                               " SELECT COUNT(*) FROM 票据 WHERE 票据编号 = '0000101' AND 开票日期 IS NOT NULL"))
                == TestDb::rows(QStringLiteral("SELECT 0 UNION ALL SELECT 0 UNION ALL SELECT 0"));
        };
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        prompts.onAsk = nullptr;
        const QString changed = QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！");
        if (failing) {
            QVERIFY(failingAfter->failing());
            failingAfter.reset();
            QVERIFY2(prompts.texts().last().startsWith(common::storedNotReadText(changed, QStringLiteral("收款计划和收费项目"))),
                     qPrintable(prompts.texts().join('|')));
            QCOMPARE(g->Rows(), 1);
            QCOMPARE(w->Text3[2]->text(), QString());
            QVERIFY(nothingStored());
            return;
        }
        QCOMPARE(prompts.texts().last(), changed + QStringLiteral("\n\n收款计划已重新读取，以下已勾选的收款计划不再勾选，本次收款金额随之改变：\n\n"
                                                                  "收款计划【2025-12-31】的计划余额现为【6000.00】，不够本次收款【7000.00】。"));
        QVERIFY(nothingStored());
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("6000.00"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("6000.00"));
        QVERIFY(!w->isTicked(1));
        QCOMPARE(g->TextMatrix(1, 6), QString());
        QVERIFY(w->isTicked(2));
        QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("2000.00"));
        QCOMPARE(g->RowData(g->Row()), line2);
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("2000.00"));
        QCOMPARE(QApplication::focusWidget(), w->Command1);

        // A second press is refused by the plans it shows now, before its question, and writes nothing.
        prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("所选收款计划的本次收款合计与开票金额不符")), qPrintable(prompts.texts().join('|')));
        QVERIFY(nothingStored());

        // The choice asked for, made on the plans as stored.
        QTest::mouseClick(w->Image4, Qt::LeftButton);
        QVERIFY(!w->Picture4->isVisible());
        testing_support::clickCell(g, 1, 1);
        QCOMPARE(w->Text2->text(), QStringLiteral("6000.00"));
        press(Qt::Key_Return);
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("8000.00"));
        prompts.clear();
        confirm(*w, prompts);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录 WHERE 票据编号 = '0000101' ORDER BY 合同收款计划ID")),
                 TestDb::rows(QStringLiteral("SELECT %1, 6000 UNION ALL SELECT %2, 2000").arg(g->RowData(1)).arg(line2)));
    }

    // 已开票据查询 closed with nothing done there shows the plans as stored, a receipt made on
    // another workstation meanwhile with them, and keeps the receipt being entered: each tick by its
    // line, with its amount, the line chosen and the total; a tick its line can no longer take goes,
    // named.
    void theBillQueryClosedShowsThePlansAsStored_data()
    {
        QTest::addColumn<int>("line");      // the line received on elsewhere (line 2 is ticked for 2000)
        QTest::addColumn<int>("elsewhere"); // received there
        QTest::addColumn<QString>("told");  // the tick dropped, named; empty: kept
        QTest::newRow("another line") << 1 << 1000 << QString();
        QTest::newRow("the line ticked, enough left") << 2 << 10000 << QString();
        QTest::newRow("the line ticked, too little left")
            << 2 << 11000 << QStringLiteral("收款计划【2026-06-30】的计划余额现为【1000.00】，不够本次收款【2000.00】。");
    }
    void theBillQueryClosedShowsThePlansAsStored()
    {
        QFETCH(int, line);
        QFETCH(int, elsewhere);
        QFETCH(QString, told);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openShown(QStringLiteral("GG-00000107"));
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 2, 1);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("2000"));
        press(Qt::Key_Return);
        testing_support::clickCell(g, 2, 2); // line 2 chosen
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("2000.00"));
        const QString failed = TestDb::runElsewhere(
            db.file(), QStringLiteral("INSERT INTO 合同收款记录 (合同收款计划ID, 收款日期, 收款金额, 作废) VALUES (%1, '2026-01-05', %2, 0)")
                           .arg(g->RowData(line))
                           .arg(elsewhere));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        {
            platform::ScopedDialogHandler query([&](QDialog &d) {
                auto &q = static_cast<frm票据查询 &>(d);
                q.show();
                QTest::mouseClick(q.Command4, Qt::LeftButton); // 退出
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command3, Qt::LeftButton);
        }
        const double left = 12000 - (line == 1 ? 5000 : 0) - elsewhere;
        QCOMPARE(g->TextMatrix(line, 4), QString::number(12000 - left, 'f', 2));
        QCOMPARE(g->TextMatrix(line, 5), QString::number(left, 'f', 2));
        QCOMPARE(g->Row(), 2);
        if (told.isEmpty()) {
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
            QVERIFY(w->isTicked(2));
            QCOMPARE(g->TextMatrix(2, 6), QStringLiteral("2000.00"));
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("2000.00"));
        } else {
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("收款计划已在其他地方改变，以下已勾选的收款计划不再勾选，本次收款金额随之改变：\n\n")
                                                  + told});
            QVERIFY(!w->isTicked(2));
            QCOMPARE(g->TextMatrix(2, 6), QString());
            QCOMPARE(w->Text3[2]->text(), QStringLiteral("0.00"));
        }
    }

    // The item's rate changed, or the item stopped, on another workstation after the window worked
    // out the line: the press on 确定 is refused and writes nothing, and the window shows the
    // settings as stored at once: the line at the new rate (the next press stores it), or the item
    // no longer offered.
    void aChargeItemChangedElsewhereShowsAsStored_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("rate changed") << false;
        QTest::newRow("item stopped") << true;
    }
    void aChargeItemChangedElsewhereShowsAsStored()
    {
        QFETCH(bool, stopped);
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->show();
        w->Text3[2]->setText(QStringLiteral("106"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("102"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("6.00"));
        const QString failed = TestDb::runElsewhere(
            db.file(), stopped ? QStringLiteral("UPDATE SETUPSFXM SET 终止日期 = '2025-01-01' WHERE DH = '102'")
                               : QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 1.5 WHERE 管理处 = 'GL01' AND DH = '102'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const int records = TestDb::count(QStringLiteral("合同收款记录"));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), stopped ? QStringLiteral("收费项目“广告发布服务费”已在其他工作站停用，请重新选择收费项目！")
                                                 : QStringLiteral("收费项目“广告发布服务费”的开票设置已在其他工作站修改（税率现为1.5%），请重新选择收费项目！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), records);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0000101'")).toInt(), 0);
        QVERIFY(w->isTicked(1)); // the plans did not move: the tick stays
        if (stopped) {
            QVERIFY(!itemNode(w->TreeView3, QStringLiteral("102")));
            QVERIFY(itemNode(w->TreeView3, QStringLiteral("101")));
            return;
        }
        QVERIFY(itemNode(w->TreeView3, QStringLiteral("102")));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 7), QStringLiteral("1.57"));
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税率, 税额, 科目代号 FROM 票据开票数据 WHERE 票据编号 = '0000101'")),
                 QStringLiteral("0.015/1.57/6001"));
    }

    void finishingTakesOutTheTickedPlans_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<int>("rows");
        QTest::newRow("one of three") << QList<int>{2} << 3;
        QTest::newRow("two of three") << QList<int>{1, 3} << 2;
        QTest::newRow("all") << QList<int>{1, 2, 3} << 1;
    }
    void finishingTakesOutTheTickedPlans()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(int, rows);
        TestDb db(true);
        auto w = openFor(QStringLiteral("GG-00000107"));
        for (int r : ticked)
            w->setTicked(r, true);
        w->自定义票据最终处理();
        QCOMPARE(w->MSFlexGrid1->Rows(), rows);
        for (int r = 1; r < rows; ++r) {
            QCOMPARE(w->MSFlexGrid1->TextMatrix(r, 0), QString::number(r));
            QVERIFY(!w->isTicked(r));
        }
        QVERIFY(!w->MSFlexGrid1->isHidden());
    }

    void screenshot()
    {
        TestDb db(true);
        platform::PromptRecorder prompts;
        auto w = openFor(QStringLiteral("GG-00000107"));
        w->grab().save(QDir::temp().filePath(QStringLiteral("receipt-main.png")));
        w->Text3[2]->setText(QStringLiteral("9000"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        prepareInvoice(*w, QStringLiteral("101"));
        w->grab().save(QDir::temp().filePath(QStringLiteral("receipt-invoice.png")));
    }
};

REGISTER_TEST(ReceiptWindowTest);
#include "tst_receiptwindow.moc"
