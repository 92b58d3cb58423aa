/*
 * Test fixture for the contract list window. The constructor creates an MDI area, hands it to the
 * shell as the child-window host, and replaces the contract, payment, receipt and performance-plan
 * openers and the registered window factories with lambdas. Those lambdas record each request or
 * opened window name in member lists, so tests can check what a click would open. Seeding helpers
 * write departments, contract types, handlers, rights, contracts, plans and payment or receipt
 * records through TestDb and db::insertRow. Grid helpers read and click rows of the singleton
 * window's list. The destructor deletes the window before it clears the hooks and the area.
 */
#include "ledger/signedinpost.h"
#include "listfixture.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "shell/childwindows.h"
#include "shell/plansopener.h"
#include "shell/signin.h"
#include "support/widgetinput.h"

#include <QTest>

using testing_support::TestDb;

namespace {

// The constructor registers these window names and the destructor removes them, so both loops
// always cover the same set.
const QStringList kRegistered{QStringLiteral("frm合同付款处理"), QStringLiteral("frm合同履行计划"),
                              QStringLiteral("frm合同到期处理")};

} // namespace

// The fixture owns the area; the shell only receives its raw pointer, which the destructor clears
// before the area is released.
ListFixture::ListFixture() : m_area(std::make_unique<QMdiArea>())
{
    m_area->resize(1200, 700);
    m_area->show();
    shell::ChildWindows::setArea(m_area.get());
    // Each opener captures this, so the destructor resets every opener to an empty function before
    // the fixture goes away.
    shell::setContractFormOpener([this](const shell::ContractFormRequest &r) { requests << r; });
    shell::setPaymentWindowOpener([this](const shell::PaymentWindowRequest &r) { paymentRequests << r; });
    // The receipt opener records both the window name and the request, so a test can check either
    // one.
    shell::setReceiptWindowOpener([this](const shell::ReceiptWindowRequest &r) {
        openedWindows << QStringLiteral("frm合同收款");
        receiptRequests << r;
    });
    // The name is captured by value, so each factory records its own window name.
    for (const QString &name : kRegistered)
        shell::WindowRegistry::add(name, [this, name] { openedWindows << name; });
    // The performance plan is opened with the row's contract through its own opener.
    shell::setPerformancePlanOpener([this](const shell::PerformancePlanRequest &r) {
        // Only a browse-mode request with this caption counts as opening the plan window; every
        // request is still kept in performanceRequests.
        if (r.mode == QStringLiteral("浏览") && r.caption == QStringLiteral("合同履行情况及检查记录"))
            openedWindows << QStringLiteral("frm合同履行计划");
        performanceRequests << r;
    });
    // Every fixture starts with the same departments and contract types already seeded.
    organisation();
}

ListFixture::~ListFixture()
{
    // The window is deleted first, while the area and openers are still in place, and only if an
    // instance exists.
    if (frm合同管理::exists())
        delete frm合同管理::instance();
    for (const QString &name : kRegistered)
        shell::WindowRegistry::remove(name);
    shell::setContractFormOpener({});
    shell::setPerformancePlanOpener({});
    shell::setPaymentWindowOpener({});
    shell::setReceiptWindowOpener({});
    // The area is detached from the shell before it is destroyed, so the shell keeps no dangling
    // pointer.
    shell::ChildWindows::setArea(nullptr);
    m_area.reset();
    // Clearing the session leaves the next test signed out.
    shell::Session::signIn().clear();
}

void ListFixture::organisation()
{
    // Each row holds a code, a name and a display position; the position is stored as an int.
    const QList<QStringList> departments{{QStringLiteral("D01"), QStringLiteral("合同管理部"), QStringLiteral("1")},
                                         {QStringLiteral("D02"), QStringLiteral("财务部"), QStringLiteral("2")},
                                         {QStringLiteral("D03"), QStringLiteral("工程部"), QStringLiteral("3")},
                                         {QStringLiteral("D10"), QStringLiteral("东湖管理处"), QStringLiteral("10")}};
    for (const QStringList &d : departments)
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), d[0]},
                                                     {QStringLiteral("职能部门名称"), d[1]},
                                                     {QStringLiteral("显示协调位置"), d[2].toInt()}});
    // D10 gets D01 as its parent department, starting 2020-01-01.
    TestDb::insert(QStringLiteral("上级部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D10")},
                                                {QStringLiteral("上级部门编号"), QStringLiteral("D01")},
                                                {QStringLiteral("起始日期"), QStringLiteral("2020-01-01")}});
    // Each row holds a type code, a type name, a category (payment or receipt contract) and an
    // account subject.
    const QList<QStringList> types{{QStringLiteral("T1"), QStringLiteral("工程维修合同"), QStringLiteral("付款合同"), QStringLiteral("5401")},
                                   {QStringLiteral("T2"), QStringLiteral("物资采购合同"), QStringLiteral("付款合同"), QStringLiteral("1403")},
                                   {QStringLiteral("S1"), QStringLiteral("广告位经营合同"), QStringLiteral("收款合同"), QStringLiteral("6051")},
                                   {QStringLiteral("L1"), QStringLiteral("租赁合同"), QStringLiteral("收款合同"), QStringLiteral("6052")}};
    for (const QStringList &t : types)
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), t[0]},
                                                 {QStringLiteral("合同类型"), t[1]},
                                                 {QStringLiteral("合同类别"), t[2]},
                                                 {QStringLiteral("对应科目"), t[3]}});
}

void ListFixture::signIn(const QString &dept, const QString &post, const QString &user)
{
    QString deptName;
    // If the code is unknown the query gives an invalid value and deptName stays empty.
    if (const QVariant v = TestDb::value(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"), {dept});
        v.isValid())
        deptName = v.toString();
    // The display name and role are fixed; only user, department and post vary between tests.
    shell::Session::signIn().setValues({user, QStringLiteral("张明"), dept, deptName, post, QStringLiteral("合同管理员")});
    // The post is also held in the ledger, as the login does, so code that reads the signed-in
    // post sees it.
    ledger::holdSignedInPost({dept, post}); // as the login holds it
}

void ListFixture::handler(const QString &dept, const QString &post, bool draft, bool view, const QStringList &covers,
                          const QStringList &types)
{
    // The new handler's id links the covered departments and type grants below it; the draft and
    // view flags are stored as 1 or 0.
    const QVariant id = db::insertRow(QStringLiteral("合同事务处理人"),
                                      {QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("起草"), QStringLiteral("查看")},
                                      {dept, post, draft ? 1 : 0, view ? 1 : 0});
    for (const QString &d : covers)
        TestDb::insert(QStringLiteral("合同事务处理人覆盖部门"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("部门"), d}});
    for (const QString &t : types)
        TestDb::insert(QStringLiteral("合同事务处理人合同类型授权"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("合同类型"), t}});
}

void ListFixture::manyTypes(int count)
{
    db::Transaction tx;
    // Codes are zero-padded to four digits, so count 3 gives M0001, M0002 and M0003, named 类型1 to
    // 类型3. All inserts share one transaction that is committed at the end.
    for (int t = 1; t <= count; ++t)
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("M%1").arg(t, 4, 10, QLatin1Char('0'))},
                                                 {QStringLiteral("合同类型"), QStringLiteral("类型%1").arg(t)},
                                                 {QStringLiteral("合同类别"), QStringLiteral("付款合同")}});
    tx.commit();
}

void ListFixture::specialRight(const QString &dept, const QString &post, const QString &kind)
{
    TestDb::insert(QStringLiteral("专项审核权限表"),
                   {{QStringLiteral("类型"), kind}, {QStringLiteral("部门代号"), dept}, {QStringLiteral("岗位代号"), post}});
}

int ListFixture::contract(const QString &number, const QString &dept, const QString &type, const QString &status,
                          const Fields &more)
{
    // These are the default contract columns; the name is built from the number, so "A1" becomes
    // "A1号合同".
    Fields fields{{QStringLiteral("合同编号"), number},
                  {QStringLiteral("合同名称"), number + QStringLiteral("号合同")},
                  {QStringLiteral("对应部门"), dept},
                  {QStringLiteral("合同类型"), type},
                  {QStringLiteral("合同状态"), status},
                  {QStringLiteral("合同金额"), 1000},
                  {QStringLiteral("开口合同"), 0},
                  {QStringLiteral("对方单位"), QStringLiteral("青禾园林工程有限公司")},
                  {QStringLiteral("合同起始日期"), QStringLiteral("2024-01-01")},
                  {QStringLiteral("合同终止日期"), QStringLiteral("2030-12-31")}};
    // An entry in more replaces a default with the same column, for example 合同金额 5000 overrides
    // 1000; any other column is appended.
    for (const auto &f : more) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto &x) { return x.first == f.first; });
        if (it != fields.end())
            it->second = f.second;
        else
            fields << f;
    }
    // The fields are split into parallel column and value lists in the same order for insertRow.
    QStringList cols;
    QVariantList values;
    for (const auto &f : fields) {
        cols << f.first;
        values << f.second;
    }
    // Returns the new contract row's id.
    return db::insertRow(QStringLiteral("合同信息"), cols, values).toInt();
}

int ListFixture::paymentPlan(const QString &number, const QString &date, double amount, double balance)
{
    // Returns the new plan row's id, which payment() takes as planId.
    return db::insertRow(QStringLiteral("合同付款计划表"),
                         {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"), QStringLiteral("余额")},
                         {number, date, amount, balance})
        .toInt();
}

int ListFixture::receiptPlan(const QString &number, const QString &date, double amount, double balance)
{
    // Returns the new plan row's id, which receipt() takes as planId.
    return db::insertRow(QStringLiteral("合同收款计划表"),
                         {QStringLiteral("合同编号"), QStringLiteral("收款日期"), QStringLiteral("收款金额"), QStringLiteral("余额")},
                         {number, date, amount, balance})
        .toInt();
}

void ListFixture::payment(int planId, double amount, bool voided)
{
    // A voided record is stored with 作废 set to 1, otherwise 0.
    TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), planId},
                                                {QStringLiteral("付款金额"), amount},
                                                {QStringLiteral("作废"), voided ? 1 : 0}});
}

void ListFixture::receipt(int planId, double amount, bool voided)
{
    TestDb::insert(QStringLiteral("合同收款记录"), {{QStringLiteral("合同收款计划ID"), planId},
                                                {QStringLiteral("收款金额"), amount},
                                                {QStringLiteral("作废"), voided ? 1 : 0}});
}

frm合同管理 *ListFixture::open()
{
    // Shows the singleton in the fixture's area and returns that same instance.
    shell::ChildWindows::show(frm合同管理::instance());
    return frm合同管理::instance();
}

frm合同管理 *ListFixture::window() const { return frm合同管理::instance(); }

grid::FlexGrid *ListFixture::grid() const { return window()->MSFlexGrid1; }

QStringList ListFixture::numbers() const
{
    QStringList out;
    // Row 0 is skipped as the header; column 1 of each later row is collected in grid order.
    for (int r = 1; r < grid()->Rows(); ++r)
        out << grid()->TextMatrix(r, 1);
    return out;
}

void ListFixture::clickRow(int row) { clickRow(grid(), row); }

void ListFixture::clickRow(grid::FlexGrid *g, int row)
{
    // The row is scrolled to the top before column 1 is clicked.
    g->setTopRow(row);
    testing_support::clickCell(g, row, 1);
}

void ListFixture::doubleClickRow(int row)
{
    // As in clickRow, the row is scrolled to the top before column 1 is double-clicked.
    grid()->setTopRow(row);
    testing_support::doubleClickCell(grid(), row, 1);
}
