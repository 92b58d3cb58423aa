#pragma once
// A fresh embedded database for one test: created from the schema in a temporary folder and made
// the shared connection. Rows are added with the builders below.
#include "db/query.h"
#include "ledger/plans.h"
#include "ledger/signedinpost.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QStringList>

namespace testing_support {

// The post the ledger holds for the tests' commands (ledger/signedinpost.h) unless a test signs in
// through the login window or holds another one: 1001 as 财务主管 (财务部 D02, post P05), whom the demo
// grants every department (the special review right 合同管理) and the menu items 合同信息 and
// 合同印花税明细表; a database without the demo gets the same rights for that post. Every TestDb
// holds it anew.
ledger::SignedInPost defaultHeldPost();

// Holds another post for the commands of a scope; the one held before comes back at its end.
class HeldPost {
public:
    HeldPost(const QString &deptCode, const QString &postCode);
    ~HeldPost();
    HeldPost(const HeldPost &) = delete;
    HeldPost &operator=(const HeldPost &) = delete;

private:
    ledger::SignedInPost m_before;
};

class TestDb {
public:
    // withDemo: fill the demo data as a first start would.
    explicit TestDb(bool withDemo = false);
    ~TestDb();
    QString file() const { return m_file; }

    // Adds one row: insert("员工档案", {{"工号", "1"}, {"姓名", "张"}}).
    static void insert(const QString &table, const QList<QPair<QString, QVariant>> &fields);
    // A single value: value("SELECT COUNT(*) FROM t WHERE a = ?", {x}).
    static QVariant value(const QString &sql, const QVariantList &params = {});
    static int count(const QString &table);
    // The ID of the contract stored under the number (合同信息.ID, as a window shows it); 0 for none.
    static int contractId(const QString &number);
    // The lines of the contract's plan as the plan dialog reads them now, with their versions
    // (ledger::readPlanLines); of them, the one with the ID (an empty line when there is none).
    static QList<ledger::PlanRow> planAsRead(const QString &number);
    static ledger::PlanRow planLineAsRead(const QString &number, qint64 id);
    // Every row of a statement as text: the values of a row joined by "/", rows by one blank.
    static QString rows(const QString &sql, const QVariantList &params = {});
    // How SQLite runs the statement: the steps of its query plan ("SEARCH 合同信息 USING INDEX …"),
    // joined by '|'.
    // The statement and its values are copies: a caller may name them in a statement counter's
    // lists, which the plan's own statement adds to.
    static QString plan(QString sql, QVariantList params = {});
    // The Nulls bound without a type (QVariant()) among the statements a counter saw, as
    // "statement: parameter n": SQL Server's ODBC binding would send each as binary.
    static QStringList untypedNulls(const db::StatementCounter &counter);
    // Runs the statements (separated by ';') on a connection of their own to the database file,
    // as another workstation does. Stops at the first that fails and returns its error; empty
    // when every statement ran.
    static QString runElsewhere(const QString &file, const QString &statements);
    // Leaves the database file as a workstation that stopped in the middle of a write leaves it: the
    // statements (separated by ';') run in a write transaction of a connection of its own whose
    // changed pages go into the file as they are made (a cache of one page), and the file and its
    // journal are left as they stand then, with no connection holding them. Returns the error of the
    // statement that failed, empty when every one ran.
    static QString stopHalfWay(const QString &file, const QString &statements);

    // An employee with password and current posts, and what the posts need (department,
    // categories). Returns nothing; codes are the caller's.
    static void employee(const QString &id, const QString &name, const QString &password,
                         const QString &leftOn = {});
    static void post(const QString &employeeId, const QString &postCode, const QString &postName,
                     const QString &deptCode, const QString &deptName, bool main = true,
                     const QString &leftPostOn = {});

private:
    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace testing_support
