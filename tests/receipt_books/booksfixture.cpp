/*
 * Seeds the shared test database with the rows the receipt-book tests build on, and sets the
 * signed-in user those rows expect. receivingContract, clerk, layout and book each insert rows
 * through TestDb or db, and most of them check first so that a second call adds nothing twice.
 * signIn rewrites the session's SignInContext that the windows read. HandBacks signs in and
 * registers a single global print-result hook that appends to its texts, and its destructor clears
 * that hook, so destroying any HandBacks ends the collection.
 */
#include "booksfixture.h"

#include "db/query.h"
#include "shell/invoicingopener.h"
#include "support/handback.h"
#include "shell/signin.h"

#include <QtTest>

using testing_support::TestDb;

namespace books_test {

// Safe to call repeatedly in one database. The contract type SK01 and charge item 101 are shared
// by every contract and are added only when absent, and the contract row is added only when its
// number is new.
void receivingContract(const QString &number, const QString &state)
{
    // openFrontDesk calls this on every opening, after a test may already have called it, so each
    // insert is guarded by an existence check.
    if (!db::exists(QStringLiteral("SELECT 1 FROM 合同类型 WHERE 合同类型编号 = 'SK01'")))
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("SK01")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("广告位经营合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
    // The front desk's charge item 101, set for office GL01 at 6%.
    if (!db::exists(QStringLiteral("SELECT 1 FROM SETUPSFXM WHERE DH = '101'"))) {
        // The item row and its office tax setting go in together under the one check on SETUPSFXM.
        // If only the SETUPSFXM row already exists, the tax setting is not added.
        TestDb::insert(QStringLiteral("SETUPSFXM"), {{QStringLiteral("DH"), QStringLiteral("101")}, {QStringLiteral("XM"), QStringLiteral("广告费")},
                                                    {QStringLiteral("对应科目"), QStringLiteral("6051")},
                                                    {QStringLiteral("收费类别"), QStringLiteral("经营收入")}});
        // 税率 holds a whole percentage (6, not 0.06). A test that sets it to 9 expects the refusal
        // to read "9%".
        TestDb::insert(QStringLiteral("税控盘收费项目设置"), {{QStringLiteral("管理处"), QStringLiteral("GL01")}, {QStringLiteral("DH"), QStringLiteral("101")},
                                                           {QStringLiteral("税率"), 6}, {QStringLiteral("应税科目"), QStringLiteral("22210101")}});
    }
    // An existing contract keeps its state and department. For example,
    // issuedUnderTheContractsDepartment moves GG-1 to D02 first, and this return keeps D02 when
    // openFrontDesk calls again.
    if (db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = ?"), {number}))
        return;
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number},
                                               {QStringLiteral("合同类型"), QStringLiteral("SK01")},
                                               {QStringLiteral("对应部门"), QStringLiteral("D01")},
                                               {QStringLiteral("合同状态"), state}});
}

// Adds the staff row for 工号 1001, the user signIn names. signIn itself inserts no staff row.
void clerk()
{
    // COUNT(*) read as an int; 0 means the row is absent.
    if (!TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = '1001'")).toInt())
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("1001")}, {QStringLiteral("姓名"), QStringLiteral("王收款")}});
}

// Inserts the layout row, then its ruling lines, title text and field boxes, all keyed by the new
// layout ID. managed is stored as 1 or 0 in 票据管理.
int layout(const QString &name, const QString &dept, const QString &prefix, bool managed, int lines)
{
    // Seeds the staff row, so the signed-in user exists in the staff file wherever a layout is
    // seeded.
    clerk();
    // insertRow returns the new row's key, read as the layout ID that every row below carries.
    const int id = db::insertRow(QStringLiteral("票据自定义格式"),
                                 {QStringLiteral("部门编号"), QStringLiteral("格式名称"), QStringLiteral("高"), QStringLiteral("宽"),
                                  QStringLiteral("编号字"), QStringLiteral("票据管理")},
                                 {dept, name, 93, 210, prefix, managed ? 1 : 0})
                       .toInt();
    const QStringList lineCols{QStringLiteral("格式ID"), QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                               QStringLiteral("Y2"), QStringLiteral("W")};
    // Inserted in this order with widths 2 then 1. The print tests expect the recorded lines in
    // this order with these widths.
    db::insertPlain(QStringLiteral("票据自定义格式线"), lineCols, {id, 10, 20, 200, 20, 2});
    db::insertPlain(QStringLiteral("票据自定义格式线"), lineCols, {id, 10, 80, 200, 80, 1});
    // The title 收款收据 at L 90. numberlessPrintConfirmed expects it printed 90 mm from the left
    // edge.
    db::insertPlain(QStringLiteral("票据自定义格式文字"),
                    {QStringLiteral("格式ID"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                     QStringLiteral("字体"), QStringLiteral("字号"), QStringLiteral("粗体")},
                    {id, QStringLiteral("收款收据"), 90, 8, QStringLiteral("宋体"), 16, 1});
    const QStringList fieldCols{QStringLiteral("格式ID"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                                QStringLiteral("W"), QStringLiteral("行"), QStringLiteral("字体"), QStringLiteral("字号"),
                                QStringLiteral("粗体")};
    // Captures id and fieldCols by reference. 粗体 goes in as a null QVariant, so field boxes carry
    // no bold flag.
    auto field = [&](const QString &key, double l, double t, double w, int line) {
        db::insertPlain(QStringLiteral("票据自定义格式内容"), fieldCols,
                        {id, key, l, t, w, line, QStringLiteral("宋体"), 10, QVariant()});
    };
    // One row of six boxes per item line, numbered from 1. With lines = 2 this gives the item-line
    // count of 2 that layoutLoading reads back.
    for (int n = 1; n <= lines; ++n) {
        const double top = 25 + (n - 1) * 8;
        field(QStringLiteral("项目"), 12, top, 40, n);
        field(QStringLiteral("摘要"), 55, top, 30, n);
        field(QStringLiteral("数量"), 90, top, 15, n);
        field(QStringLiteral("金额"), 140, top, 30, n);
        field(QStringLiteral("税率"), 175, top, 12, n);
        field(QStringLiteral("税额"), 194, top, 12, n);
    }
    field(QStringLiteral("付款人"), 30, 14, 60, 0);
    // The total box starts at 150 and is 40 wide, so its right edge is at 190. That is where
    // numberlessPrintConfirmed expects the right-aligned amount to end.
    field(QStringLiteral("合计金额"), 150, 82, 40, 0);
    field(QStringLiteral("大写"), 30, 82, 100, 0);
    field(QStringLiteral("票据编号"), 160, 8, 40, 0);
    field(QStringLiteral("开票日期"), 160, 14, 40, 0);
    field(QStringLiteral("收款方式"), 30, 88, 30, 0);
    field(QStringLiteral("开票方式"), 70, 88, 30, 0);
    return id;
}

// Adds, in order: a stock-in record, an issue record to dept, the list row linking them, and one
// 票据 row per number. No issue date is set on those rows, so every number starts blank.
void book(const QString &bookNumber, const QString &typeCode, const QString &dept, const QStringList &numbers,
          bool writtenOff)
{
    clerk();
    TestDb::insert(QStringLiteral("票据入库单"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据类型编号"), typeCode}});
    // The issue record's key comes from the book number: RK01 gives LY-RK01.
    const QString issue = QStringLiteral("LY-") + bookNumber;
    TestDb::insert(QStringLiteral("票据领用记录"), {{QStringLiteral("票据领用记录编号"), issue}, {QStringLiteral("领用部门代号"), dept}});
    TestDb::insert(QStringLiteral("票据领用清单"), {{QStringLiteral("领用记录编号"), issue},
                                                 {QStringLiteral("入库单编号"), bookNumber},
                                                 {QStringLiteral("核销日期"), writtenOff ? QVariant(QStringLiteral("2026-01-01")) : QVariant()}});
    // An empty list gives a book with no numbers, as RK01 in bookLists with a blank count of 0.
    for (const QString &n : numbers)
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), bookNumber}, {QStringLiteral("票据编号"), n}});
}

// The 票据 row's ID for a number within one book. It is 0 when no such row exists, since a null
// value converts to 0.
int numberId(const QString &bookNumber, const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {bookNumber, number}).toInt();
}

void signIn(const QString &dept)
{
    // Clears the shared context first, so nothing from an earlier sign-in stays, then names user
    // 1001 in dept.
    shell::SignInContext &s = shell::Session::signIn();
    s.clear();
    s.CurrentUserId = QStringLiteral("1001");
    s.CurrentUserName = QStringLiteral("王收款");
    s.CurrentDeptCode = dept;
    s.CurrentDeptName = QStringLiteral("合同管理部");
    s.CurrentPostName = QStringLiteral("收款员");
}

// Two data rows with the columns date and message. message's %1 takes the state word matching the
// date column.
void closedElsewhereRows(const QString &message)
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("written off") << QStringLiteral("核销日期") << message.arg(QStringLiteral("已核销"));
    QTest::newRow("returned") << QStringLiteral("归还日期") << message.arg(QStringLiteral("已归还"));
}

QString closeElsewhere(const QString &file, const QString &bookNumber, const QString &date)
{
    // date is a column name spliced into the SQL, and bookNumber is quoted as text. runElsewhere
    // uses its own connection on the database file, and its result is the error text.
    return TestDb::runElsewhere(file, QStringLiteral("UPDATE 票据领用清单 SET %1 = '2026-12-12' WHERE 入库单编号 = '%2'")
                                          .arg(date, bookNumber));
}

HandBacks::HandBacks()
{
    // Signs in to the default department D01 before any window opens.
    signIn();
    // The hook captures this, so the object must outlive it; the destructor removes it. Each
    // PrintResult is stored as the text handBackText makes of it.
    shell::setPrintResultHandBack([this](const shell::PrintResult &r) { texts << testing_support::handBackText(r); });
}

// Clears the global hook, which stops collection for every HandBacks, not just this one.
HandBacks::~HandBacks() { shell::setPrintResultHandBack({}); }

} // namespace books_test
