#include "common/errors.h"
#include "support/helddatabase.h"
#include "listfixture.h"

#include "contract_list/frm合同到期处理.h"
#include "contract_list/termination.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "shell/signin.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using platform::PromptAnswer;
using testing_support::clickButton;

namespace {

QVariant field(const QString &number, const QString &column)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM 合同信息 WHERE 合同编号 = ?").arg(column), {number});
}

int count(const QString &sql, const QVariantList &params = {}) { return db::scalar(sql, params).toInt(); }

// The state and the termination columns of the contracts stored under K-1, as text.
QString storedTermination()
{
    return testing_support::TestDb::rows(QStringLiteral("SELECT 合同名称, 合同状态, 中止类别, 合同中止日期, 中止原因, 违约金处理方式, 违约金,"
                                                         " 违约金收付日期, 余款勾销, 合同续签 FROM 合同信息 WHERE 合同编号 = 'K-1'"));
}

// Every entry of 合同处理 as the dialog shows it.
QStringList terminationEntriesShown(const frm合同到期处理 &d)
{
    return {d.Combo1->currentText(),
            d.DTPicker1->date().toString(Qt::ISODate),
            d.Text2->toPlainText(),
            d.Combo2->currentText(),
            d.Text3->text(),
            d.DTPicker2->date().toString(Qt::ISODate),
            d.Check1->isChecked() ? QStringLiteral("余款勾销") : QString(),
            d.Check2->isChecked() ? QStringLiteral("合同续签") : QString()};
}

// A date typed into a date box as the user does: a click into it, the text, Tab.
void typeTerminationDate(QDateEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    testing_support::typeInto(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// What typeEveryTerminationEntry leaves in 合同处理, as terminationEntriesShown reads it.
QStringList typedTerminationEntries()
{
    return {QStringLiteral("对方违约"), QStringLiteral("2024-06-30"), QStringLiteral("对方拖欠货款"), QStringLiteral("支付违约金"),
            QStringLiteral("800"),     QStringLiteral("2024-07-15"), QStringLiteral("余款勾销"),     QStringLiteral("合同续签")};
}

// Shows the dialog and types every entry of 合同处理 as the user does: a category and a penalty
// handling chosen from their lists, the dates and texts typed, both boxes ticked.
void typeEveryTerminationEntry(frm合同到期处理 &d)
{
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QVERIFY(testing_support::chooseItem(d.Combo1, 4));
    typeTerminationDate(d.DTPicker1, QStringLiteral("2024-06-30"));
    QTest::mouseClick(d.Text2->viewport(), Qt::LeftButton);
    testing_support::typeInto(d.Text2, QStringLiteral("对方拖欠货款"));
    QVERIFY(testing_support::chooseItem(d.Combo2, 2));
    testing_support::retype(d.Text3, QStringLiteral("800"));
    typeTerminationDate(d.DTPicker2, QStringLiteral("2024-07-15"));
    clickButton(d.Check1);
    clickButton(d.Check2);
    QCOMPARE(terminationEntriesShown(d), typedTerminationEntries());
}

// The dialog for a contract, loaded.
std::unique_ptr<frm合同到期处理> dialogFor(const QString &number)
{
    auto d = std::make_unique<frm合同到期处理>();
    d->load(number, testing_support::TestDb::contractId(number), number + QStringLiteral("号合同"));
    return d;
}

} // namespace

class TerminationTest : public QObject {
    Q_OBJECT
private slots:
    void loadsStoredEntries()
    {
        ListFixture f;
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"合同终止日期", QVariant()}, {"合同金额", 1000}});
        ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        ListFixture::payment(ListFixture::paymentPlan("K-1", "2024-04-01", 300, 100), 200);
        auto d = dialogFor("K-1");
        QCOMPARE(d->Text1[3]->text(), QStringLiteral("长期"));
        // What the lines still take, and what moved on them (not the amount less that: 300 of the
        // 1000 was never planned).
        QCOMPARE(d->Text1[4]->text(), QStringLiteral("500.00"));
        QCOMPARE(d->Text1[5]->text(), QStringLiteral("200.00"));
        QVERIFY(d->Check1->isEnabled());
        QCOMPARE(d->Combo1->currentIndex(), -1);
        QCOMPARE(d->Combo2->currentText(), QStringLiteral("无"));
        QCOMPARE(d->DTPicker1->date(), QDate(1001, 1, 1));
        QVERIFY(!d->Command3->isEnabled());

        // Without plan rows: no balance, nothing paid, no write-off.
        ListFixture::contract("K-2", D01, "S1", "履行中");
        auto e = dialogFor("K-2");
        QCOMPARE(e->Text1[4]->text(), QString());
        QCOMPARE(e->Text1[5]->text(), QStringLiteral("0.00"));
        QVERIFY(!e->Check1->isEnabled());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("penalty");
        QTest::addColumn<QString>("message");
        QTest::newRow("no category") << -1 << QDate(2024, 6, 30) << "" << "请确定合同中止类型";
        QTest::newRow("lowest date") << 0 << QDate(1001, 1, 1) << "" << "请输入合法的中止日期";
        QTest::newRow("before 1978") << 0 << QDate(1977, 12, 31) << "" << "请输入合法的中止日期";
        QTest::newRow("penalty not a number") << 1 << QDate(2024, 6, 30) << "12a" << "违约金必须是数字";
    }
    void refusals()
    {
        QFETCH(int, category);
        QFETCH(QDate, date);
        QFETCH(QString, penalty);
        QFETCH(QString, message);
        ListFixture f;
        ListFixture::contract("K-1", D01, "T1", "履行中");
        const int plan = ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        auto d = dialogFor("K-1");
        d->Combo1->setCurrentIndex(category);
        d->DTPicker1->setDate(date);
        d->Text3->setText(penalty);
        d->Check1->setChecked(true);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        // Told before the question: nothing to confirm that cannot be done.
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {plan}), 1);
    }

    // A contract ended before, whose 违约金收付日期 another program recorded in words no picker can
    // show ("3/12/2025 9:30:00 AM": the picker shows none): ended again with another reason, 确定
    // with the picker left as shown keeps the date as it was recorded, never Null in its place; a
    // date picked is stored.
    void aPenaltyDateThePickerCannotShowIsKept_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("stored");
        QTest::newRow("left as shown") << QString() << QStringLiteral("3/12/2025 9:30:00 AM");
        QTest::newRow("a date picked") << QStringLiteral("2024-07-15") << QStringLiteral("2024-07-15");
    }
    void aPenaltyDateThePickerCannotShowIsKept()
    {
        QFETCH(QString, picked);
        QFETCH(QString, stored);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "中止",
                              {{"中止类别", QStringLiteral("对方违约")}, {"合同中止日期", QStringLiteral("2024-06-30")},
                               {"违约金处理方式", QStringLiteral("支付违约金")}, {"违约金", 800},
                               {"违约金收付日期", QStringLiteral("3/12/2025 9:30:00 AM")}});
        auto d = dialogFor("K-1");
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QCOMPARE(d->DTPicker2->date(), QDate(1001, 1, 1));
        QTest::mouseClick(d->Text2->viewport(), Qt::LeftButton);
        testing_support::typeInto(d->Text2, QStringLiteral("对方拖欠货款"));
        if (!picked.isEmpty())
            typeTerminationDate(d->DTPicker2, picked);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        clickButton(d->Command1);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("是否确认要中止合同")});
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("对方拖欠货款"));
        QCOMPARE(field("K-1", "违约金收付日期").toString().left(stored.size()), stored);
    }

    // Opened from the list's current row and pressed as the user does: the termination is stored
    // and its row shows the new state at once; on leaving, the list reads its rows again (what another workstation changed meanwhile
    // shows too), the contract chosen again.
    void storesWithWriteOffAndShowsInTheList()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-0", D01, "T1", "履行中");
        ListFixture::contract("K-1", D01, "T1", "履行中");
        const int open = ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        const int part = ListFixture::paymentPlan("K-1", "2024-04-01", 300, 100);
        const int withRecord = ListFixture::paymentPlan("K-1", "2024-05-01", 200, 200);
        ListFixture::payment(withRecord, 50); // a record refers to it
        const int receipt = ListFixture::receiptPlan("K-1", "2024-05-01", 50, 50);
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true); // 全部合同: the terminated contract stays in the list
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        const int row = f.numbers().indexOf(QStringLiteral("K-1")) + 1;
        QVERIFY(row >= 1);
        f.clickRow(row);

        QStringList prompts; // as the presses in the dialog left them
        QStringList rowWhileOpen; // the list's row after 确定, the dialog still open
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                d.Combo1->setCurrentIndex(4); // 对方违约
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                d.Combo2->setCurrentIndex(1);
                d.Text3->setText(QStringLiteral("1,000.5"));
                d.Check1->setChecked(true);
                // Another workstation renames the contract while the dialog is open.
                db::execute(QStringLiteral("UPDATE 合同信息 SET 合同名称 = '改过的名称' WHERE 合同编号 = 'K-1'"));
                f.prompts.script({PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
                prompts = f.prompts.texts();
                for (const int c : {int(contract_list::col::合同中止日期), int(contract_list::col::合同状态), int(contract_list::col::合同名称)})
                    rowWhileOpen << w->MSFlexGrid1->TextMatrix(row, c);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            f.prompts.clear();
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(prompts, QStringList{QStringLiteral("是否确认要中止合同")});
        // The new 合同中止日期 and 合同状态 as stored, at once; the rest of the row when the list
        // is read again.
        QCOMPARE(rowWhileOpen, (QStringList{"2024-06-30", "中止", "K-1号合同"}));
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
        QCOMPARE(field("K-1", "中止类别").toString(), QStringLiteral("对方违约"));
        QCOMPARE(field("K-1", "违约金").toDouble(), 1000.5);
        QVERIFY(field("K-1", "违约金收付日期").isNull());
        QVERIFY(field("K-1", "中止原因").isNull());
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {open}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {part}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {withRecord}), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM 合同收款计划表 WHERE ID = ?", {receipt}), 0);
        // The row as stored, chosen again.
        const grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(g.Row(), contract_list::col::合同编号), QStringLiteral("K-1"));
        QCOMPARE(g.TextMatrix(g.Row(), contract_list::col::合同中止日期), QStringLiteral("2024-06-30"));
        QCOMPARE(g.TextMatrix(g.Row(), contract_list::col::合同状态), QStringLiteral("中止"));
        QCOMPARE(g.TextMatrix(g.Row(), contract_list::col::合同名称), QStringLiteral("改过的名称"));

        // "合同到期" ends the contract as performed.
        auto d = dialogFor("K-1");
        d->Combo1->setCurrentIndex(0);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行完成"));
    }

    // Left without a termination, the list is not read again.
    void leftWithoutTerminationKeepsTheList()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中");
        frm合同管理 *w = f.open();
        f.clickRow(1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同名称 = '改过的名称'"));
        const QString shown = w->MSFlexGrid1->TextMatrix(1, contract_list::col::合同名称);
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                QTest::mouseClick(static_cast<frm合同到期处理 &>(dialog).Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, contract_list::col::合同名称), shown);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
    }

    void contractDeletedMeanwhile()
    {
        ListFixture f;
        ListFixture::contract("K-1", D01, "T1", "履行中");
        const int plan = ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        auto d = dialogFor("K-1");
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = ?"), {QStringLiteral("K-1")});
        d->Combo1->setCurrentIndex(0);
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        d->Check1->setChecked(true);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), ledger::shownContractGoneText(QStringLiteral("K-1")));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {plan}), 1); // write-off rolled back
        QVERIFY(!d->Command1->isEnabled());
    }

    void renewal_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("end");
        QTest::newRow("years") << "年" << "2026-06-30";
        QTest::newRow("months") << "月" << "2024-08-30";
        QTest::newRow("days") << "日" << "2024-07-02";
        QTest::newRow("other unit") << "周" << "";
    }
    void renewal()
    {
        QFETCH(QString, unit);
        QFETCH(QString, end);
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中",
                              {{"合同期限", 2}, {"字", unit}, {"对方单位", "O'Neil"}, {"合同金额", 800}});
        // The next serial of 2024 is taken by a contract whose numbering does not show it.
        ListFixture::contract("2024-0000001", D01, "T1", "履行中");
        auto d = dialogFor("K-1");
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        QVERIFY(d->Command3->isEnabled());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"));
        QVERIFY(!d->Command3->isEnabled());
        QCOMPARE(d->RenewedBefore->text(), QStringLiteral("已经有续签合同【2024-0000002】（当前状态【签约中】），不能再次续签"));
        db::Query q = db::exec(QStringLiteral("SELECT 合同编号, 合同名称, 合同状态, 年份, 流水号, 对方单位, 合同金额,"
                                              " 合同终止日期, CzyDH, 合同签订日期 FROM 合同信息 WHERE 对应续约合同编号 = ?"),
                               {QStringLiteral("K-1")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2024-0000002"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("K-1号合同(续)"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("签约中"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("2024"));
        QCOMPARE(q.value(4).toInt(), 2);
        QCOMPARE(q.value(5).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(q.value(6).toDouble(), 800.0);
        QCOMPARE(q.value(7).toString().left(10), end);
        QCOMPARE(q.value(8).toString(), QStringLiteral("1001"));
        QCOMPARE(q.value(9).toString().left(10), QStringLiteral("2024-06-30"));
        QVERIFY(!q.next());

        // A second press (or a second workstation) adds nothing.
        const ledger::Result<QString> again =
            ledger::renewAtTermination(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")),
                                       QDate(2024, 6, 30), QStringLiteral("1001"));
        QCOMPARE(again.message(), QStringLiteral("该合同已经有续签合同，不能再次续签！\r\n\r\n续签合同【2024-0000002】当前状态为【签约中】"));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = ?", {QStringLiteral("K-1")}), 1);
        // A dialog opened afterwards keeps 续签合同 disabled.
        auto e = dialogFor("K-1");
        clickButton(e->Check2);
        QVERIFY(e->Check2->isChecked());
        QVERIFY(!e->Command3->isEnabled());
    }

    void renewalBeyondSixteenBits()
    {
        ListFixture f;
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中");
        ListFixture::contract("2025-0040000", D01, "T1", "履行中", {{"年份", "2025"}, {"流水号", 40000}});
        const ledger::Result<QString> out =
            ledger::renewAtTermination(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")),
                                       QDate(2025, 1, 2), QStringLiteral("1001"));
        QVERIFY(out);
        QCOMPARE(*out, QStringLiteral("2025-0040001"));
    }

    // The dialog's buttons follow the life table from the row it loaded: no termination of a
    // voided contract; a terminated contract's entries are stored again; its renewal is
    // made after the termination (the contract ran its course).
    void buttonsFollowTheLifeTable()
    {
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        // Opened while the contract was in force; another workstation then voids it.
        ListFixture::contract("D-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto stale = dialogFor("D-1");
        QVERIFY(stale->Command1->isEnabled());
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'D-1'"));
        auto voided = dialogFor("D-1");
        QVERIFY(!voided->Command1->isEnabled());
        clickButton(voided->Check2);
        QVERIFY(voided->Check2->isChecked());
        QVERIFY(!voided->Command3->isEnabled());
        // Pressed in the dialog opened before: refused naming the state the row is in now, nothing
        // written, and the reloaded dialog offers the termination no more.
        stale->Combo1->setCurrentIndex(0);
        stale->DTPicker1->setDate(QDate(2024, 6, 30));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(stale->Command1, Qt::LeftButton);
        // Told before the question: the stored row gives it.
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【D-1】已在别处被修改（当前状态【已作废】），没有写入任何内容！")});
        QVERIFY(!stale->Command1->isEnabled());
        QCOMPARE(field("D-1", "合同状态").toString(), QStringLiteral("已作废"));
        QVERIFY(field("D-1", "中止类别").isNull());

        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto d = dialogFor("K-1");
        QVERIFY(d->Command1->isEnabled());
        d->Combo1->setCurrentIndex(0); // 合同到期
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行完成"));
        QVERIFY(d->Command1->isEnabled()); // reloaded: the entries may be stored again
        QVERIFY(d->Command3->isEnabled());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = 'K-1'"), 1);
    }

    // The renewal is named "<the old name>(续)": a name that fills its column to the last three
    // characters makes it; one more character is told before the question, naming the field, never
    // cut.
    void renewalNameAgainstItsColumn_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("made");
        QTest::newRow("fits to the last character") << 197 << true;
        QTest::newRow("one character over") << 198 << false;
    }
    void renewalNameAgainstItsColumn()
    {
        QFETCH(int, length);
        QFETCH(bool, made);
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        const QString name = QString(length - 1, QChar(0x7532)) + QStringLiteral("乙");
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"合同名称", name}});
        auto d = dialogFor("K-1");
        d->show();
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        const QVariant stored = db::scalar(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE 对应续约合同编号 = 'K-1'"));
        if (made) {
            QCOMPARE(stored.toString(), name + QStringLiteral("(续)"));
            return;
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("续签合同的【合同名称】是原合同名称后加“(续)”，有201个字符，合同名称最多200个字符"
                                                               "（汉字算一个字符，个别生僻字和表情符号算两个），没有生成续签合同！")});
        QVERIFY(!stored.isValid());
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息"), 1);
    }

    // 续签合同 pressed after the contract was renewed or deleted elsewhere since the dialog loaded
    // it: the window says so before its question, nothing is written, and the buttons follow the
    // stored row.
    void renewalRefusedWhenTheContractMovedElsewhere_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::addColumn<QString>("message");
        QTest::newRow("renewed") << false << "该合同已经有续签合同，不能再次续签！\r\n\r\n续签合同【2024-0000001】当前状态为【签约中】";
        QTest::newRow("deleted") << true << ledger::shownContractGoneText(QStringLiteral("K-1"));
    }
    void renewalRefusedWhenTheContractMovedElsewhere()
    {
        QFETCH(bool, gone);
        QFETCH(QString, message);
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto d = dialogFor("K-1");
        d->show();
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        QVERIFY(d->Command3->isEnabled());
        if (gone)
            db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'K-1'"));
        else
            QVERIFY(ledger::renewAtTermination(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")),
                                       QDate(2024, 6, 30), QStringLiteral("1002")));
        const int before = count("SELECT COUNT(*) FROM 合同信息");
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{message}); // before the question
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息"), before);
        QVERIFY(!d->Command3->isEnabled());
        QCOMPARE(d->Command1->isEnabled(), !gone);
    }

    // The dialog's renewal by a post that may only view the contract's type: told, nothing written.
    void renewalByAPostThatMayOnlyView()
    {
        ListFixture f;
        ListFixture::signIn(D01, QStringLiteral("P02"), QStringLiteral("1002"));
        ListFixture::handler(D01, QStringLiteral("P02"), false, true, {D01}, {QStringLiteral("T1")});
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto d = dialogFor("K-1");
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您所在的岗位没有起草该部门【工程维修合同】类合同的权限，不能续签！"));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息"), 1);
    }

    // Tab typed into 中止原因 moves on to the next entry; no tab is stored.
    void tabInTheReasonMovesOn()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto d = dialogFor("K-1");
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->activateWindow();
        QTest::mouseClick(d->Text2->viewport(), Qt::LeftButton);
        testing_support::typeInto(d->Text2, QStringLiteral("合同期满"));
        QTest::keyClick(d->Text2, Qt::Key_Tab);
        QCOMPARE(d->Text2->toPlainText(), QStringLiteral("合同期满"));
        QVERIFY(!d->Text2->hasFocus());
        d->Combo1->setCurrentIndex(0);
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("合同期满"));
    }

    // Escape closes the dialog at once while nothing is entered since it opened or stored; with a
    // category chosen or a reason typed it asks first, and No (Enter, the box's default) keeps the
    // dialog and what was entered, Yes closes it.
    void escapeAsksBeforeTypedEntriesAreLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("终止类型 chosen") << "category" << true;
        QTest::newRow("中止原因 typed") << "reason" << true;
        QTest::newRow("typed and taken back") << "taken back" << false;
        QTest::newRow("stored by 确定") << "stored" << false;
    }
    void escapeAsksBeforeTypedEntriesAreLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        bool walked = false;
        const auto walk = [&](frm合同到期处理 &d) {
            d.show();
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            const auto typeReason = [&](const QString &text) {
                QTest::mouseClick(d.Text2->viewport(), Qt::LeftButton);
                testing_support::typeInto(d.Text2, text);
            };
            if (entry == "category" || entry == "stored")
                QVERIFY(testing_support::chooseItem(d.Combo1, 4)); // 对方违约
            if (entry == "reason" || entry == "stored")
                typeReason(QStringLiteral("拖欠"));
            if (entry == "taken back") {
                typeReason(QStringLiteral("拖"));
                QTest::keyClick(d.Text2, Qt::Key_Backspace);
            }
            if (entry == "stored") {
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                f.prompts.script({PromptAnswer::Yes});
                clickButton(d.Command1);
                QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("拖欠"));
                d.Text2->setFocus();
            }
            f.prompts.clear();
            if (asks) {
                {
                    testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                    escape();
                    QCOMPARE(enter.texts(), QStringList{question});
                    QCOMPARE(enter.messages().first().defaultAnswer, std::optional(PromptAnswer::No));
                }
                QVERIFY(d.isVisible());
                QCOMPARE(d.Combo1->currentIndex(), entry == "category" ? 4 : -1);
                QCOMPARE(d.Text2->toPlainText(), entry == "reason" ? QStringLiteral("拖欠") : QString());
                f.prompts.script({PromptAnswer::Yes});
                escape();
                QCOMPARE(f.prompts.texts(), QStringList{question});
            } else {
                escape();
                QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
            }
            QVERIFY(d.isHidden());
            walked = true;
        };
        platform::ScopedDialogHandler runner([&](QDialog &dialog) {
            walk(static_cast<frm合同到期处理 &>(dialog));
            return dialog.result();
        });
        frm合同到期处理::openFor(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")), QStringLiteral("履行中的合同"));
        QVERIFY(walked);
        if (entry != "stored")
            QVERIFY(field("K-1", "中止原因").isNull());
    }

    // 合同到期/中止处理 pressed on a row of 全部合同, in any state but a voided one (one stuck in
    // approval, refused, approved, signed and never taking effect): the dialog opens without a
    // word, 确定 stores the termination and 续签合同 is offered. A voided contract is told that it
    // is not ended, no dialog opens for it, and nothing is written.
    void terminatedFromTheListInEveryStateButVoided_data()
    {
        QTest::addColumn<QString>("state");
        // s submitted, a approved (流转通过 1), r refused (流转通过 0), g signed
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("未提交") << "未提交" << "" << "";
        QTest::newRow("审批中") << "审批中" << "s" << "";
        QTest::newRow("审批未通过") << "审批未通过" << "sr" << "";
        QTest::newRow("审批通过") << "审批通过" << "sa" << "";
        QTest::newRow("签约中, signed") << "签约中" << "sag" << "";
        QTest::newRow("签约完成, signed") << "签约完成" << "sag" << "";
        QTest::newRow("已作废") << "已作废" << "s" << "合同【K-1】已作废，作废的合同不能再终止！";
    }
    void terminatedFromTheListInEveryStateButVoided()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        QFETCH(QString, refusal);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        Fields fields;
        if (facts.contains('s'))
            fields << qMakePair(QStringLiteral("提交日期"), QVariant(QStringLiteral("2024-01-02 09:00:00")));
        if (facts.contains('a') || facts.contains('r'))
            fields << qMakePair(QStringLiteral("流转结束日期"), QVariant(QStringLiteral("2024-01-05 09:00:00")))
                   << qMakePair(QStringLiteral("流转通过"), QVariant(facts.contains('a') ? 1 : 0));
        if (facts.contains('g'))
            fields << qMakePair(QStringLiteral("合同签订日期"), QVariant(QStringLiteral("2024-01-08")));
        ListFixture::contract("K-1", D01, "T1", state, fields);
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true); // 全部合同
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.numbers(), QStringList{"K-1"});
        f.clickRow(1);
        QVERIFY(w->Command9->isEnabled());

        QStringList opening; // what the dialog said as it opened
        bool opened = false;
        bool confirmEnabled = false;
        bool renewalEnabled = false;
        bool chosen = false;
        bool shown = false;
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                opened = true;
                opening = f.prompts.texts();
                confirmEnabled = d.Command1->isEnabled();
                d.show();
                d.activateWindow();
                shown = QTest::qWaitForWindowActive(&d);
                clickButton(d.Check2);
                renewalEnabled = d.Command3->isEnabled();
                chosen = testing_support::chooseItem(d.Combo1, 7); // 其他原因
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                f.prompts.script({PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            f.prompts.clear();
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(opened, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY(shown && chosen);
            QVERIFY2(opening.isEmpty(), qPrintable(opening.join('|')));
            QVERIFY(confirmEnabled);
            QVERIFY(renewalEnabled);
            QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
            QCOMPARE(field("K-1", "中止类别").toString(), QStringLiteral("其他原因"));
            QCOMPARE(field("K-1", "合同中止日期").toString().left(10), QStringLiteral("2024-06-30"));
        } else {
            QCOMPARE(f.prompts.texts(), QStringList{refusal});
            QCOMPARE(f.numbers(), QStringList{"K-1"}); // listed as stored
            QCOMPARE(field("K-1", "合同状态").toString(), state);
            QVERIFY(field("K-1", "中止类别").isNull());
        }
    }

    // The termination entries stored by another workstation after the dialog loaded them are not
    // written over: the user is told, the dialog shows them, and what it stores then keeps them.
    void entriesStoredElsewhereAreNotOverwritten()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "中止",
                              {{"提交日期", "2024-01-02 09:00:00"}, {"中止类别", "对方违约"}, {"合同中止日期", "2024-06-30"},
                               {"中止原因", "拖欠"}});
        auto d = dialogFor("K-1");
        QCOMPARE(d->Text2->toPlainText(), QStringLiteral("拖欠"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 中止类别 = '存在争议', 中止原因 = '双方协商', 合同中止日期 = '2024-07-31'"
                                   " WHERE 合同编号 = 'K-1'"));
        d->Text2->setPlainText(QStringLiteral("本窗口的原因"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同【K-1】的中止信息已在别处被修改，没有写入任何内容！"));
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("双方协商"));
        QCOMPARE(field("K-1", "中止类别").toString(), QStringLiteral("存在争议"));
        // Reloaded: the other workstation's entries are shown, and a second press keeps them.
        QCOMPARE(d->Text2->toPlainText(), QStringLiteral("双方协商"));
        QCOMPARE(d->Combo1->currentText(), QStringLiteral("存在争议"));
        QCOMPARE(d->DTPicker1->date(), QDate(2024, 7, 31));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("双方协商"));
        QCOMPARE(field("K-1", "合同中止日期").toString().left(10), QStringLiteral("2024-07-31"));
    }

    // The reason as another program stored it is stored back byte for byte by a 确定 that did not
    // change it; a line typed after it, Enter making its line break, is stored with CR LF.
    void aReasonKeepsItsLineBreaksUntilChanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF") << QStringLiteral("对方拖欠货款\r\n多次催告无果");
        QTest::newRow("line feeds alone") << QStringLiteral("对方拖欠货款\n多次催告无果");
    }
    void aReasonKeepsItsLineBreaksUntilChanged()
    {
        QFETCH(QString, stored);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "中止",
                              {{"提交日期", "2024-01-02 09:00:00"}, {"中止类别", "对方违约"}, {"合同中止日期", "2024-06-30"},
                               {"中止原因", stored}});
        auto d = dialogFor("K-1");
        QCOMPARE(d->Text2->document()->blockCount(), 2);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "中止原因").toString(), stored);

        testing_support::typeLineAtEnd(d->Text2, QStringLiteral("协商解除"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("对方拖欠货款\r\n多次催告无果\r\n协商解除"));
    }

    // The post's draw-up right is read when 确定 is pressed: withdrawn while the dialog stays
    // open, nothing is stored.
    void rightWithdrawnWhileTheDialogIsOpen()
    {
        ListFixture f;
        ListFixture::signIn(D01, QStringLiteral("P03"), QStringLiteral("1003"));
        ListFixture::handler(D01, QStringLiteral("P03"), true, true, {D01}, {QStringLiteral("T1")});
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        auto d = dialogFor("K-1");
        QVERIFY(d->Command1->isEnabled());
        db::execute(QStringLiteral("UPDATE 合同事务处理人 SET 起草 = 0 WHERE 岗位 = 'P03'"));
        d->Combo1->setCurrentIndex(0);
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您所在的岗位没有起草该部门【工程维修合同】类合同的权限，不能终止！"));
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
        QVERIFY(field("K-1", "中止类别").isNull());
    }

    // 确定 or 续签合同 refused by a rule writes nothing and leaves every entry as typed, still
    // unsaved (Escape asks), and a later press stores them; refused because the rows moved on
    // another workstation, the dialog shows the rows as they are stored now, no entry typed before
    // left in a box (a category the other workstation did not store included), and stands as
    // loaded: Escape closes it without the question until something is typed again.
    void aRefusalKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("elsewhere"); // what another workstation does before the press
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("reloaded"); // the entries shown after the refusal; empty: as typed
        QTest::addColumn<bool>("renewable"); // no renewal made elsewhere: 续签合同 still offered
        const QString withdrawn = QStringLiteral("UPDATE 合同事务处理人 SET 起草 = 0 WHERE 岗位 = 'P03'");
        QTest::newRow("确定, the right withdrawn")
            << "确定" << withdrawn << "您所在的岗位没有起草该部门【工程维修合同】类合同的权限，不能终止！" << QStringList() << true;
        QTest::newRow("续签合同, the right withdrawn")
            << "续签合同" << withdrawn << "您所在的岗位没有起草该部门【工程维修合同】类合同的权限，不能续签！" << QStringList()
            << true;
        QTest::newRow("续签合同, renewed elsewhere")
            << "续签合同"
            << "INSERT INTO 合同信息 (合同编号, 合同状态, 对应续约合同编号) VALUES ('2024-0000009', '签约中', 'K-1')"
            << "该合同已经有续签合同，不能再次续签！\r\n\r\n续签合同【2024-0000009】当前状态为【签约中】" << QStringList() << false;
        QTest::newRow("确定, entries stored elsewhere")
            << "确定"
            << "UPDATE 合同信息 SET 中止类别 = '存在争议', 中止原因 = '双方协商', 合同中止日期 = '2024-07-31' WHERE 合同编号 = 'K-1'"
            << "合同【K-1】的中止信息已在别处被修改，没有写入任何内容！"
            << QStringList{"存在争议", "2024-07-31", "双方协商", "无", "", "1001-01-01", "", ""} << true;
        // The record form's 中止 stores a date and a reason, no category.
        QTest::newRow("确定, suspended elsewhere")
            << "确定"
            << "UPDATE 合同信息 SET 合同状态 = '已中止', 合同中止日期 = '2024-05-01', 中止原因 = '暂停施工' WHERE 合同编号 = 'K-1'"
            << "合同【K-1】已在别处被修改（当前状态【已中止】），没有写入任何内容！"
            << QStringList{"", "2024-05-01", "暂停施工", "无", "", "1001-01-01", "", ""} << true;
    }
    void aRefusalKeepsWhatWasTyped()
    {
        QFETCH(QString, button);
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QStringList, reloaded);
        QFETCH(bool, renewable);
        const bool kept = reloaded.isEmpty();
        ListFixture f;
        ListFixture::signIn(D01, QStringLiteral("P03"), QStringLiteral("1003"));
        ListFixture::handler(D01, QStringLiteral("P03"), true, true, {D01}, {QStringLiteral("T1")});
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        const int plan = ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        const QStringList typed = typedTerminationEntries();
        bool walked = false;
        const auto walk = [&](frm合同到期处理 &d) {
            typeEveryTerminationEntry(d);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(d.Command3->isEnabled());

            const QString failed = testing_support::TestDb::runElsewhere(db::DbConnection::database().databaseName(), elsewhere);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            const QString storedBefore = storedTermination();
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            clickButton(button == QStringLiteral("确定") ? d.Command1 : d.Command3);
            QCOMPARE(f.prompts.texts(), QStringList{message}); // before the question: the stored rows give it
            // Nothing written.
            QCOMPARE(storedTermination(), storedBefore);
            QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {plan}), 1);
            QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = 'K-1'"), renewable ? 0 : 1);
            QVERIFY(d.Command1->isEnabled());
            if (!kept) {
                // Reloaded: the entries as stored elsewhere are shown, and only those.
                QCOMPARE(terminationEntriesShown(d), reloaded);
                QVERIFY(!d.Command3->isEnabled());
                // Typed again, Escape asks again; the typing taken back, the dialog shows what is
                // stored and Escape closes it at once.
                QTest::mouseClick(d.Text2->viewport(), Qt::LeftButton);
                QTest::keyClick(d.Text2, Qt::Key_End, Qt::ControlModifier);
                testing_support::typeInto(d.Text2, QStringLiteral("。"));
                {
                    testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                    escape();
                    QCOMPARE(enter.texts(), QStringList{question});
                }
                QVERIFY(d.isVisible());
                QTest::keyClick(d.Text2, Qt::Key_Backspace);
                QCOMPARE(terminationEntriesShown(d), reloaded);
                f.prompts.clear();
                escape();
                QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
                QVERIFY(d.isHidden());
                walked = true;
                return;
            }
            QCOMPARE(terminationEntriesShown(d), typed);
            QCOMPARE(d.Command3->isEnabled(), renewable);
            {
                testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                escape();
                QCOMPARE(enter.texts(), QStringList{question});
            }
            QVERIFY(d.isVisible());
            QCOMPARE(terminationEntriesShown(d), typed);

            // The right given back, 确定 stores what was typed; then nothing is left unsaved.
            db::execute(QStringLiteral("UPDATE 合同事务处理人 SET 起草 = 1 WHERE 岗位 = 'P03'"));
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            clickButton(d.Command1);
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("是否确认要中止合同")});
            QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
            QCOMPARE(field("K-1", "中止类别").toString(), QStringLiteral("对方违约"));
            QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("对方拖欠货款"));
            QCOMPARE(field("K-1", "违约金处理方式").toString(), QStringLiteral("支付违约金"));
            QCOMPARE(field("K-1", "违约金").toDouble(), 800.0);
            QCOMPARE(field("K-1", "违约金收付日期").toString().left(10), QStringLiteral("2024-07-15"));
            QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE ID = ?", {plan}), 0);
            QStringList stored = typed;
            stored[4] = QStringLiteral("800.00");
            QCOMPARE(terminationEntriesShown(d), stored); // reloaded as stored
            f.prompts.clear();
            escape();
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
            QVERIFY(d.isHidden());
            walked = true;
        };
        platform::ScopedDialogHandler runner([&](QDialog &dialog) {
            walk(static_cast<frm合同到期处理 &>(dialog));
            return dialog.result();
        });
        frm合同到期处理::openFor(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")), QStringLiteral("履行中的合同"));
        QVERIFY(walked);
    }

    // 余款勾销 writes off what the dialog showed and nothing else: a plan line added, changed or
    // deleted on another workstation after the dialog read the balance refuses 确定, naming the
    // line, and nothing is written (no termination, no line deleted). The balance is read again,
    // every entry stays as typed, still unsaved, and the next 确定 writes off the plan as shown.
    void theWriteOffRemovesOnlyWhatWasShown_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("balance"); // 余款 shown after the refusal
        const QString added = QStringLiteral("UPDATE 合同信息 SET 合同金额 = 20000 WHERE 合同编号 = 'K-1';"
                                             "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 作废)"
                                             " VALUES ('K-1', '2024-09-01', 2000, 2000, 0)");
        QTest::newRow("a line added") << added
                                      << ledger::linesAddedBeforeRemovalText({QStringLiteral("付款计划【2024-09-01】（2000.00）")},
                                                                             QStringLiteral("勾销"))
                                      << "20000.00";
        QTest::newRow("a line changed")
            << "UPDATE 合同付款计划表 SET 付款金额 = 16000, 余额 = 16000 WHERE 合同编号 = 'K-1'"
            << ledger::rowChangedBeforeRemovalText(QStringLiteral("付款计划【2024-03-01】"), QStringLiteral("勾销")) << "16000.00";
        QTest::newRow("a line deleted") << "DELETE FROM 合同付款计划表 WHERE 合同编号 = 'K-1'"
                                        << "付款计划【2024-03-01】已在其他工作站被删除，没有勾销！\n已重新读取，请核对后再勾销。" << "";
    }
    // The line changed elsewhere while the question is up, and the dialog cannot read the contract
    // again once the refused write has rolled back: the refusal says nothing of a reading, and the
    // failed reading is told after it; nothing is written.
    void aWriteOffRefusedWhileAskedThenNotReadAgain()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"合同金额", 18000}});
        ListFixture::paymentPlan("K-1", "2024-03-01", 18000, 18000);
        auto d = dialogFor("K-1");
        typeEveryTerminationEntry(*d);
        if (QTest::currentTestFailed())
            return;
        const QString termination = storedTermination();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        f.prompts.onAsk = [&] {
            if (f.prompts.texts().size() == 1)
                QCOMPARE(testing_support::TestDb::runElsewhere(db::DbConnection::database().databaseName(),
                                                               QStringLiteral("UPDATE 合同付款计划表 SET 付款金额 = 16000, 余额 = 16000"
                                                                              " WHERE 合同编号 = 'K-1'")),
                         QString());
        };
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            clickButton(d->Command1);
            QVERIFY(failing.failing());
        }
        f.prompts.onAsk = nullptr;
        const QStringList texts = f.prompts.texts();
        QVERIFY2(texts.size() == 3, qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts[0], QStringLiteral("是否确认要中止合同"));
        QCOMPARE(texts[1], QStringLiteral("付款计划【2024-03-01】已在其他工作站被修改，没有勾销！"));
        QCOMPARE(storedTermination(), termination);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
    }

    void theWriteOffRemovesOnlyWhatWasShown()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(QString, balance);
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"合同金额", 18000}});
        ListFixture::paymentPlan("K-1", "2024-03-01", 18000, 18000);
        auto d = dialogFor("K-1");
        QCOMPARE(d->Text1[4]->text(), QStringLiteral("18000.00"));
        typeEveryTerminationEntry(*d);
        if (QTest::currentTestFailed())
            return;
        const QString failed = testing_support::TestDb::runElsewhere(db::DbConnection::database().databaseName(), elsewhere);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString termination = storedTermination();
        const QString lines = testing_support::TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表"));

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QString balanceAtTheRefusal; // the refusal, which says so, stands over the balance read again
        f.prompts.onAsk = [&] { balanceAtTheRefusal = d->Text1[4]->text(); };
        clickButton(d->Command1);
        f.prompts.onAsk = nullptr;
        // Told before the question: the dialog reads the plans it showed before it asks.
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(balanceAtTheRefusal, balance);
        QCOMPARE(storedTermination(), termination);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
        QCOMPARE(testing_support::TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表")), lines);
        // The balance as stored now, what was typed as typed, still unsaved.
        QCOMPARE(d->Text1[4]->text(), balance);
        QCOMPARE(terminationEntriesShown(*d), typedTerminationEntries());
        QVERIFY(d->Check1->isEnabled());
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(enter.texts(), QStringList{QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？")});
        }
        QVERIFY(d->isVisible());

        // Pressed again: the plan shown is written off with the termination.
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        clickButton(d->Command1);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("是否确认要中止合同")});
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
        QCOMPARE(field("K-1", "中止原因").toString(), QStringLiteral("对方拖欠货款"));
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'K-1'"), 0);
    }

    // The contract the dialog showed is deleted on another workstation, or deleted and its number
    // given to another contract, before the first press of 确定 or 续签合同: the other contract
    // suspended there by the record form (中止 allowed, no category stored), or in force as the one
    // shown was, with the same (no) termination entries, so that its state and entries alone do
    // not tell it apart, and renewable. The dialog says the contract it showed is no longer stored,
    // shows nothing of the other contract and keeps what was typed, still unsaved; neither button,
    // nor the renewal box ticked again, acts any more, and nothing is written into the other
    // contract: no termination, no write-off of its plan, no renewal of it.
    void theContractShownGoneKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("button");
        // The other contract's 合同状态, 合同中止日期 and 中止原因 stored under K-1; empty: deleted only.
        QTest::addColumn<QString>("other");
        const QString suspended = QStringLiteral("'已中止', '2024-05-01', '暂停施工'");
        const QString inForce = QStringLiteral("'履行中', NULL, NULL");
        QTest::newRow("确定, deleted") << "确定" << "";
        QTest::newRow("确定, its number taken by another") << "确定" << suspended;
        QTest::newRow("确定, its number taken by another in the same state and entries") << "确定" << inForce;
        QTest::newRow("续签合同, deleted") << "续签合同" << "";
        QTest::newRow("续签合同, its number taken by another in force") << "续签合同" << inForce;
    }
    void theContractShownGoneKeepsWhatWasTyped()
    {
        QFETCH(QString, button);
        QFETCH(QString, other);
        const bool numberTaken = !other.isEmpty();
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        ListFixture::paymentPlan("K-1", "2024-03-01", 400, 400);
        QString elsewhere = QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = 'K-1';DELETE FROM 合同信息 WHERE 合同编号 = 'K-1'");
        if (numberTaken)
            elsewhere += QStringLiteral(";INSERT INTO 合同信息 (合同编号, 合同名称, 对应部门, 合同类型, 提交日期, 合同状态, 合同中止日期, 中止原因)"
                                        " VALUES ('K-1', '别人的合同', 'D01', 'T1', '2024-02-01 09:00:00', %1)"
                                        ";INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额) VALUES ('K-1', '2024-08-01', 300, 300)")
                             .arg(other);
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        QString otherStored; // the other contract as stored before the press
        bool walked = false;
        const auto walk = [&](frm合同到期处理 &d) {
            typeEveryTerminationEntry(d);
            if (QTest::currentTestFailed())
                return;
            const QString failed = testing_support::TestDb::runElsewhere(db::DbConnection::database().databaseName(), elsewhere);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            otherStored = storedTermination();
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            clickButton(button == QStringLiteral("确定") ? d.Command1 : d.Command3);
            // Either button reads the contract it showed before its question, and finds it gone then.
            QCOMPARE(f.prompts.texts(), QStringList{ledger::shownContractGoneText(QStringLiteral("K-1"))});
            QCOMPARE(f.prompts.messages().last().title, QStringLiteral("系统提示"));
            QCOMPARE(terminationEntriesShown(d), typedTerminationEntries());
            QVERIFY(!d.Command1->isEnabled());
            QVERIFY(!d.Command3->isEnabled());
            clickButton(d.Check2);
            clickButton(d.Check2);
            QVERIFY(d.Check2->isChecked());
            QVERIFY(!d.Command3->isEnabled());
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            clickButton(d.Command1);
            clickButton(d.Command3);
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('|')));
            {
                testing_support::PromptsAnsweredByKey enter(Qt::Key_Return); // 否, the default
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QCOMPARE(enter.texts(), QStringList{question});
            }
            QVERIFY(d.isVisible());
            QCOMPARE(terminationEntriesShown(d), typedTerminationEntries());
            clickButton(d.Command2);
            walked = true;
        };
        platform::ScopedDialogHandler runner([&](QDialog &dialog) {
            walk(static_cast<frm合同到期处理 &>(dialog));
            return dialog.result();
        });
        // The list that opened the dialog shows the contracts as stored once it closes.
        QCOMPARE(frm合同到期处理::openFor(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")), QStringLiteral("履行中的合同")),
                 frm合同到期处理::ListAfter::ReadAgain);
        QVERIFY(walked);
        // Nothing written: the other contract and its plan as stored elsewhere, no renewal.
        QCOMPARE(storedTermination(), otherStored);
        QCOMPARE(count("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = 'K-1'"), numberTaken ? 1 : 0);
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息"), numberTaken ? 1 : 0);
    }

    // Pressed in the list on a row whose number holds another contract since: the list says that the
    // contract is no longer stored (nothing was typed yet), opens no dialog and shows the contracts
    // as stored, no row chosen; nothing is written into the other contract.
    void openedOnARowReplacedElsewhere()
    {
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        frm合同管理 *w = f.open();
        f.clickRow(1);
        const QString failed = testing_support::TestDb::runElsewhere(
            db::DbConnection::database().databaseName(),
            QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'K-1'"
                           ";INSERT INTO 合同信息 (合同编号, 合同名称, 对应部门, 合同类型, 提交日期, 合同状态, 合同中止日期, 中止原因)"
                           " VALUES ('K-1', '别人的合同', 'D01', 'T1', '2024-02-01 09:00:00', '履行中', '2024-05-01', '别人的原因')"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString otherStored = storedTermination();
        bool opened = false;
        platform::ScopedDialogHandler handler([&](QDialog &) {
            opened = true;
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您打开的合同【K-1】已不存在（可能已在其他工作站被删除）！")});
        QCOMPARE(f.prompts.messages().constFirst().title, QStringLiteral("系统提示"));
        QVERIFY(!opened);
        QCOMPARE(f.numbers(), QStringList{"K-1"}); // the other contract, as stored
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, contract_list::col::合同名称), QStringLiteral("别人的合同"));
        QVERIFY(!w->Command9->isEnabled());
        QCOMPARE(storedTermination(), otherStored);
    }

    // Renewals made here keep the old contract's 开口合同, so the list shows their amount.
    void renewalKeepsTheOpenFlag()
    {
        ListFixture f;
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"开口合同", 1}, {"合同金额", 24000}});
        const ledger::Result<QString> out =
            ledger::renewAtTermination(QStringLiteral("K-1"), testing_support::TestDb::contractId(QStringLiteral("K-1")),
                                       QDate(2026, 1, 1), QStringLiteral("1001"));
        QVERIFY(out);
        QCOMPARE(field(*out, "开口合同").toInt(), 1);
        QCOMPARE(field(*out, "合同金额").toDouble(), 24000.0);
    }

    void renewalRefusesAnEarlyDate()
    {
        ListFixture f;
        ListFixture::contract("K-1", D01, "T1", "履行中");
        auto d = dialogFor("K-1");
        clickButton(d->Check2);
        QVERIFY(d->Command3->isEnabled());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请输入原合同的中止日期")});
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息"), 1);
    }

    // 续签合同 made, and the database failing as the renewal is read again: told once, as stored,
    // in the words of a write the window could not read again; 续签合同 is not offered again.
    void renewalMadeThenNotReadAgain()
    {
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "履行中", {{"合同期限", 2}, {"字", "年"}});
        auto d = dialogFor("K-1");
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        clickButton(d->Check2);
        QVERIFY(d->Command3->isEnabled());
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(d->Command3, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = f.prompts.texts();
            QVERIFY2(texts.size() == 2
                         && texts.last().startsWith(common::storedNotShownText(
                             QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"))),
                     qPrintable(texts.join(QLatin1Char('|'))));
            QVERIFY(!d->Command3->isEnabled());
        }
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = ?", {QStringLiteral("K-1")}), 1);
    }

    // 中止 while another workstation holds the database: the busy words, nothing stored, what was
    // chosen kept. Stored and then not read again: told that it was stored, 中止 no more offered.
    void whileTheDatabaseDoesNotAnswer()
    {
        ListFixture f;
        ListFixture::contract("K-1", D01, "T1", "履行中");
        auto d = dialogFor("K-1");
        d->Combo1->setCurrentIndex(4);
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(d->Command1, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().last().contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(d->Combo1->currentIndex(), 4);
            QVERIFY(d->Command1->isEnabled());
        }
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("履行中"));
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(d->Command1, Qt::LeftButton);
            QVERIFY(failing.failing());
            QVERIFY2(f.prompts.texts().last().startsWith(common::storedNotShownText(QStringLiteral("合同中止处理已保存！"))),
                     qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QVERIFY(!d->Command1->isEnabled());
        }
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
    }

    // A contract another program set 已中止 with its dates '' (no suspension date, no effective
    // date): 续签合同 and 确定 pressed while another workstation holds the database are told in
    // the busy words with nothing written, and each goes through once the database is free.
    void heldAtEachPressThenFree()
    {
        ListFixture f;
        ListFixture::signIn(D01, P01, QStringLiteral("1001"));
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("K-1", D01, "T1", "已中止", {{"合同中止日期", ""}, {"合同生效日期", ""}, {"提交日期", "  "}});
        auto d = dialogFor("K-1");
        QVERIFY(d->Command1->isEnabled());
        d->DTPicker1->setDate(QDate(2024, 6, 30));
        d->Combo1->setCurrentIndex(1);
        clickButton(d->Check2);
        QVERIFY(d->Command3->isEnabled());
        for (QPushButton *press : {d->Command3, d->Command1}) {
            {
                testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
                f.prompts.clear();
                f.prompts.script({PromptAnswer::Yes});
                QTest::mouseClick(press, Qt::LeftButton);
                QVERIFY2(f.prompts.texts().last().contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
                QVERIFY(press->isEnabled());
            }
            QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = ?", {QStringLiteral("K-1")}), press == d->Command3 ? 0 : 1);
            QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("已中止"));
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(press, Qt::LeftButton);
            QVERIFY2(!f.prompts.texts().join(QLatin1Char('|')).contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = ?", {QStringLiteral("K-1")}), 1);
        QCOMPARE(field("K-1", "合同状态").toString(), QStringLiteral("中止"));
        // Suspended before it was ended: in force once, recorded so.
        QCOMPARE(count("SELECT COUNT(*) FROM 合同生效记录 WHERE 合同ID = ?", {testing_support::TestDb::contractId(QStringLiteral("K-1"))}), 1);
    }
};
REGISTER_TEST(TerminationTest);

#include "tst_termination.moc"
