/*
 * Gives each test its own SQLite file. A template per variant, with or without demo data, is built
 * once per process, copied into the test's temporary folder and opened as the shared connection,
 * with the default post held. Static helpers add rows, read values and query plans, and render
 * results as text. Others run statements on a separately named connection, as another workstation
 * would, one of them leaving a write half done on disk.
 */
#include "support/testdb.h"

#include "ledger/contractfacts.h"

#include "db/connection.h"
#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace testing_support {

namespace {
// A new database is the same for every test of a process: it is created once from the schema (and
// the demo data) and copied for each test, which then opens the copy as an existing file.
QString templateFile(bool withDemo)
{
    // The folder lives until the process ends, and the existence check builds each of the two
    // templates only on the first call that asks for it.
    static QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(withDemo ? QStringLiteral("demo.sqlite") : QStringLiteral("plain.sqlite"));
    if (!QFileInfo::exists(file)) {
        db::DbConnection::openEmbedded(file, withDemo);
        if (!withDemo) {
            // The default held post's rights, as the demo grants them.
            const ledger::SignedInPost post = defaultHeldPost();
            db::insertPlain(QStringLiteral("专项审核权限表"), {QStringLiteral("类型"), QStringLiteral("部门代号"), QStringLiteral("岗位代号")},
                            {QStringLiteral("合同管理"), post.deptCode, post.postCode});
            db::insertPlain(QStringLiteral("岗位权限设置"), {QStringLiteral("组代号"), QStringLiteral("岗位代号"), QStringLiteral("授权")},
                            {QStringLiteral("G03"), post.postCode, 1});
            for (const QString &item : {ledger::contractsMenuItem(), ledger::stampDutyMenuItem()})
                db::insertPlain(QStringLiteral("GroupPrivilege"), {QStringLiteral("GroupID"), QStringLiteral("FormName"), QStringLiteral("Popedom")},
                                {QStringLiteral("G03"), item, 1});
        }
        // The shared connection is closed, so nothing holds the template while callers copy it.
        db::DbConnection::close();
    }
    return file;
}
} // namespace

ledger::SignedInPost defaultHeldPost() { return {QStringLiteral("D02"), QStringLiteral("P05")}; }

// The post held now is kept first, so the destructor can hold it again.
HeldPost::HeldPost(const QString &deptCode, const QString &postCode) : m_before(ledger::signedInPost())
{
    ledger::holdSignedInPost({deptCode, postCode});
}

HeldPost::~HeldPost() { ledger::holdSignedInPost(m_before); }

TestDb::TestDb(bool withDemo)
{
    // The template is copied rather than built again, and the copy is opened with the same demo
    // flag.
    m_file = QDir(m_dir.path()).filePath(QStringLiteral("test.sqlite"));
    QFile::copy(templateFile(withDemo), m_file);
    // The copy is made readable and writable by its owner, whatever permissions it took over from
    // the template.
    QFile(m_file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::DbConnection::openEmbedded(m_file, withDemo);
    // Every test starts with the default post, even after an earlier test held another.
    ledger::holdSignedInPost(defaultHeldPost());
}

// Only the connection is closed here; m_dir is destroyed after this body, so the folder and file
// go once nothing has them open.
TestDb::~TestDb() { db::DbConnection::close(); }

void TestDb::insert(const QString &table, const QList<QPair<QString, QVariant>> &fields)
{
    QStringList cols;
    QVariantList values;
    for (const auto &f : fields) {
        cols << f.first;
        values << f.second;
    }
    db::insertPlain(table, cols, values);
}

QVariant TestDb::value(const QString &sql, const QVariantList &params) { return db::scalar(sql, params); }

int TestDb::contractId(const QString &number)
{
    return db::scalar(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
}

// Any missing step, such as an unknown contract or one without a plan table, gives an empty list.
QList<ledger::PlanRow> TestDb::planAsRead(const QString &number)
{
    const std::optional<ledger::ContractFacts> c = ledger::readContract(number);
    const std::optional<ledger::PlanTable> t = c ? ledger::planTableOf(*c) : std::nullopt;
    return t ? ledger::readPlanLines(*t, number, contractId(number)) : QList<ledger::PlanRow>{};
}

ledger::PlanRow TestDb::planLineAsRead(const QString &number, qint64 id)
{
    for (const ledger::PlanRow &line : planAsRead(number))
        if (line.id == id)
            return line;
    // When no line has that ID, a default row carrying only the ID comes back.
    ledger::PlanRow none;
    none.id = id;
    return none;
}

int TestDb::count(const QString &table)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Rows (1,'a') and (2,'b') come out as "1/a 2/b"; a Null shows as an empty field.
QString TestDb::rows(const QString &sql, const QVariantList &params)
{
    db::Query q = db::exec(sql, params);
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        out << row.join(QLatin1Char('/'));
    }
    return out.join(QLatin1Char(' '));
}

QString TestDb::plan(QString sql, QVariantList params)
{
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is its detail text, one row per step.
    db::Query q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QLatin1Char('|'));
}

QStringList TestDb::untypedNulls(const db::StatementCounter &counter)
{
    QStringList found;
    // The counter's statement list and value list run in parallel; parameters are numbered from 1,
    // so a Null bound third is reported as parameter 3.
    for (qsizetype i = 0; i < counter.statements().size(); ++i) {
        const QVariantList &values = counter.values().at(i);
        for (qsizetype k = 0; k < values.size(); ++k)
            if (!values.at(k).isValid())
                found << QStringLiteral("%1: parameter %2").arg(counter.statements().at(i).simplified()).arg(k + 1);
    }
    return found;
}

namespace {
// Runs the statements one by one on a connection of its own to the file, then `whileOpen` with that
// connection still open, as the statements left it. Returns the error of the first statement that
// failed, or whileOpen's; empty when all went.
QString runOnAConnectionOfItsOwn(const QString &file, const QStringList &statements,
                                 const std::function<QString(QSqlDatabase &)> &whileOpen = {})
{
    const QString name = QStringLiteral("workstation2");
    QString error;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(file);
        if (!other.open()) {
            error = other.lastError().text();
        } else {
            for (const QString &sql : statements) {
                QSqlQuery q(other);
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    // Statements after the failing one do not run, and whileOpen is then skipped.
                    break;
                }
            }
            if (error.isEmpty() && whileOpen)
                error = whileOpen(other);
            other.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
} // namespace

QString TestDb::runElsewhere(const QString &file, const QString &statements)
{
    // Splitting on every ';' means no statement may contain one of its own, for example in a text
    // literal.
    return runOnAConnectionOfItsOwn(file, statements.split(QLatin1Char(';')));
}

QString TestDb::stopHalfWay(const QString &file, const QString &statements)
{
    // SQLite keeps a write's rollback journal next to the database file, under this name.
    const QString journal = file + QStringLiteral("-journal");
    const QTemporaryDir aside;
    const QString fileAside = aside.filePath(QStringLiteral("file")), journalAside = aside.filePath(QStringLiteral("journal"));
    // A one-page cache spills changed pages into the file before any commit, and BEGIN IMMEDIATE
    // takes the write lock before the first statement runs.
    QString error = runOnAConnectionOfItsOwn(
        file, QStringList{QStringLiteral("PRAGMA cache_size = 1"), QStringLiteral("BEGIN IMMEDIATE")} + statements.split(QLatin1Char(';')),
        [&](QSqlDatabase &other) {
            // The file and its journal as the write leaves them now: the writer's locks do not go
            // with a copy, as they go with a writer that stops.
            const bool copied = QFile::copy(file, fileAside) && QFile::copy(journal, journalAside);
            // Rolling back lets the connection close normally; the copies keep the half-done
            // state.
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            return copied ? QString() : QStringLiteral("the file and its journal were not copied");
        });
    // Only when everything before it succeeded is the rolled-back file replaced by the copies, so
    // the next connection finds the file together with the journal of an unfinished write.
    if (error.isEmpty() && !(QFile::remove(file) && QFile::copy(fileAside, file) && QFile::copy(journalAside, journal)))
        error = QStringLiteral("the file and its journal were not put in place");
    return error;
}

void TestDb::employee(const QString &id, const QString &name, const QString &password, const QString &leftOn)
{
    // An empty leftOn is stored as Null, an employee who has not left.
    insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), id},
                                       {QStringLiteral("姓名"), name},
                                       {QStringLiteral("帐号密码"), password},
                                       {QStringLiteral("离职日期"), leftOn.isEmpty() ? QVariant() : QVariant(leftOn)}});
}

void TestDb::post(const QString &employeeId, const QString &postCode, const QString &postName,
                  const QString &deptCode, const QString &deptName, bool main, const QString &leftPostOn)
{
    // The categories C1 and K1, the department and the post are each inserted only when absent, so
    // a department already there keeps its first name.
    if (!db::exists(QStringLiteral("SELECT 1 FROM 职能部门类别 WHERE 部门类别代号 = 'C1'")))
        insert(QStringLiteral("职能部门类别"), {{QStringLiteral("部门类别代号"), QStringLiteral("C1")},
                                            {QStringLiteral("部门类别名称"), QStringLiteral("职能部门")}});
    if (!db::exists(QStringLiteral("SELECT 1 FROM 岗位类别 WHERE 岗位类别编号 = 'K1'")))
        insert(QStringLiteral("岗位类别"), {{QStringLiteral("岗位类别编号"), QStringLiteral("K1")},
                                          {QStringLiteral("岗位类别名称"), QStringLiteral("管理岗位")}});
    if (!db::exists(QStringLiteral("SELECT 1 FROM 职能部门new WHERE 职能部门编号 = ?"), {deptCode}))
        insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), deptCode},
                                             {QStringLiteral("职能部门名称"), deptName},
                                             {QStringLiteral("职能部门类别代号"), QStringLiteral("C1")}});
    if (!db::exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = ?"), {postCode}))
        insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), postCode},
                                             {QStringLiteral("岗位名称"), postName},
                                             {QStringLiteral("职能部门代号"), deptCode},
                                             {QStringLiteral("岗位类别代号"), QStringLiteral("K1")}});
    // The assignment row is inserted on every call; main becomes 1 or 0, and an empty leftPostOn
    // becomes Null.
    insert(QStringLiteral("岗位员工new"), {{QStringLiteral("员工代号"), employeeId},
                                         {QStringLiteral("岗位代号"), postCode},
                                         {QStringLiteral("主要岗位"), main ? 1 : 0},
                                         {QStringLiteral("离岗日期"), leftPostOn.isEmpty() ? QVariant() : QVariant(leftPostOn)}});
}

} // namespace testing_support
