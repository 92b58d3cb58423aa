/*
 * Builds the rows the receipt tests read and drives the receipt window the way a user would. The
 * data builders write straight to the test database: the contract type SK01, made once, then
 * contracts, plan lines whose balance starts at their amount, receipt records tied to a plan ID,
 * and books of numbers issued to a department. signIn fills the shared session that the windows
 * and the ledger read, so it must run before a window is made or a receipt is stored. The window
 * helpers find tree nodes, grid rows and list entries, send keys to whatever holds the focus, and
 * walk a receipt through 收款处理 and 收款确定 without printing.
 */
#include "receiptsfixture.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "receipts/frm合同收款.h"
#include "shell/signin.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace receipts_test {

void contract(const QString &number, bool open, const QString &mainNumber, bool merged)
{
    // The type row is inserted only when absent, so later contracts in the same database reuse
    // SK01 instead of adding a duplicate.
    if (!db::exists(QStringLiteral("SELECT 1 FROM 合同类型 WHERE 合同类型编号 = 'SK01'")))
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("SK01")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("广告位经营合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
    // 补充 follows mainNumber: an empty main number makes a main contract (0), and any other makes a
    // supplement of that contract (1).
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number},
                                               {QStringLiteral("合同名称"), QStringLiteral("合同") + number},
                                               {QStringLiteral("合同类型"), QStringLiteral("SK01")},
                                               {QStringLiteral("对应部门"), QStringLiteral("D01")},
                                               {QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                               {QStringLiteral("合同金额"), QStringLiteral("1000000")},
                                               {QStringLiteral("开口合同"), open ? 1 : 0},
                                               {QStringLiteral("补充"), mainNumber.isEmpty() ? 0 : 1},
                                               {QStringLiteral("主合同编号"), mainNumber},
                                               {QStringLiteral("收付款计划合并"), merged ? 1 : 0}});
}

int plan(const QString &number, const QString &date, double amount)
{
    // The balance starts equal to the amount, as for a plan nothing has been received on. The
    // returned insert ID is the plan line that record takes and that rowOf looks for in the grid's
    // row data.
    return db::insertRow(QStringLiteral("合同收款计划表"),
                         {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("余额")},
                         {number, date, amount, amount})
        .toInt();
}

void record(int planId, double amount, const QString &date, bool voided)
{
    TestDb::insert(QStringLiteral("合同收款记录"), {{QStringLiteral("合同收款计划ID"), planId},
                                                 {QStringLiteral("收款日期"), date},
                                                 {QStringLiteral("收款金额"), amount},
                                                 {QStringLiteral("作废"), voided ? 1 : 0}});
}

void book(const QString &bookNumber, const QString &typeCode, const QString &dept, const QStringList &numbers,
          const QString &writtenOff)
{
    TestDb::insert(QStringLiteral("票据入库单"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据类型编号"), typeCode}});
    // The issue record's number is derived from the book's, so book B1 gives LY-B1, and the issue
    // list links the two.
    const QString issue = QStringLiteral("LY-") + bookNumber;
    TestDb::insert(QStringLiteral("票据领用记录"), {{QStringLiteral("票据领用记录编号"), issue}, {QStringLiteral("领用部门代号"), dept}});
    // An empty writtenOff stores a null 核销日期, meaning the book is not written off; any other text
    // is stored as the date.
    TestDb::insert(QStringLiteral("票据领用清单"), {{QStringLiteral("领用记录编号"), issue},
                                                 {QStringLiteral("入库单编号"), bookNumber},
                                                 {QStringLiteral("核销日期"), writtenOff.isEmpty() ? QVariant() : QVariant(writtenOff)}});
    // Each number becomes its own blank 票据 row under the book.
    for (const QString &n : numbers)
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据编号"), n}});
}

int numberId(const QString &bookNumber, const QString &number)
{
    // The callers check that the result is above 0 to know the number was stored.
    return TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {bookNumber, number}).toInt();
}

void signIn(const QString &dept, const QString &user, const QString &name)
{
    shell::SignInContext &s = shell::Session::signIn();
    // The session is cleared first so nothing from an earlier sign-in survives; the department
    // name and post are fixed whatever dept is passed.
    s.clear();
    s.CurrentUserId = user;
    s.CurrentUserName = name;
    s.CurrentDeptCode = dept;
    s.CurrentDeptName = QStringLiteral("合同管理部");
    s.CurrentPostName = QStringLiteral("合同管理员");
}

void chargeItem(const QString &code, const QString &name, const QString &subject, const QString &percent, const QString &office)
{
    // The item and its per-office tax rate go to two tables that are joined by code.
    TestDb::insert(QStringLiteral("SETUPSFXM"), {{QStringLiteral("DH"), code},
                                                {QStringLiteral("XM"), name},
                                                {QStringLiteral("对应科目"), subject},
                                                {QStringLiteral("收费类别"), QStringLiteral("经营收入")}});
    TestDb::insert(QStringLiteral("税控盘收费项目设置"),
                   {{QStringLiteral("管理处"), office}, {QStringLiteral("DH"), code}, {QStringLiteral("税率"), percent}});
}

QStringList entries(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

QTreeWidgetItem *itemNode(QTreeWidget *tree, const QString &code)
{
    // Walks every node depth first. A charge-item node carries X followed by its code as its
    // user-role data, so code 101 matches X101. Returns null when nothing matches, which makes the
    // clickItem check in prepareInvoice fail.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("X") + code)
            return *it;
    return nullptr;
}

std::unique_ptr<frm合同收款> openShown(const QString &contract, const QString &deptText)
{
    auto w = std::make_unique<frm合同收款>();
    w->setContract(contract, QStringLiteral("合同"), deptText);
    w->show();
    w->activateWindow();
    // A window that never becomes active only warns, so the test goes on and fails later at the
    // first key or click that needed it.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the receipt window did not become active");
    return w;
}

// The widget that holds the focus at the moment of the call gets the keys, so set the focus first.
void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

void press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(QApplication::focusWidget(), key, modifiers); }

void prepareInvoice(frm合同收款 &w, const QString &item)
{
    // QVERIFY returns from this helper only, not from the calling test. The caller goes on after a
    // failed check here unless it checks QTest::currentTestFailed.
    QVERIFY(testing_support::clickItem(w.TreeView3, itemNode(w.TreeView3, item)));
    // Clicked only when off, because a click toggles the box.
    if (!w.Check6->isChecked())
        testing_support::clickButton(w.Check6);
    QVERIFY(w.Check6->isChecked());
    QVERIFY(testing_support::chooseItem(w.Combo5, 0));
    QVERIFY(testing_support::chooseItem(w.Combo1, 0));
}

int rowOf(const frm合同收款 &w, int line)
{
    // Row 0 is the grid's header, so the search starts at 1 and 0 can mean that the line is not
    // listed.
    for (int r = 1; r < w.MSFlexGrid1->Rows(); ++r)
        if (w.MSFlexGrid1->RowData(r) == line)
            return r;
    return 0;
}

void confirm(frm合同收款 &w, platform::PromptRecorder &prompts)
{
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    // On failure, the message joins every prompt recorded so far, which shows why the panel did
    // not open.
    QVERIFY2(w.Picture4->isVisible(), qPrintable(prompts.texts().join('|')));
    prepareInvoice(w, QStringLiteral("101"));
    // Yes is scripted just before Command1 so that it answers that press's question and not one
    // asked earlier.
    prompts.script({platform::PromptAnswer::Yes});
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QVERIFY2(prompts.contains(QStringLiteral("合同不打印票据收款处理成功！")), qPrintable(prompts.texts().join('|')));
}

} // namespace receipts_test
