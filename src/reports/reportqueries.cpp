#include "reports/reportqueries.h"

#include "common/contractrights.h"
#include "common/contractterm.h"
#include "common/datetext.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "db/storedfact.h"
#include "ledger/contractwrite.h"
#include "ledger/rowversions.h"
#include "ledger/stampduty.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace reports {

namespace {

const QString kLeasing = QStringLiteral("租赁合同");
const QString kInForce = QStringLiteral("履行中");

// A contract's state, its type's category and its type's name as every reader reads them
// (db/storedfact.h).
QString stateSql() { return db::storedFactSql(QStringLiteral("合同信息.合同状态")); }
QString categorySql() { return db::storedFactSql(QStringLiteral("合同类型.合同类别")); }
QString typeNameSql() { return db::storedFactSql(QStringLiteral("合同类型.合同类型")); }
// The joins of a contract to its type and its department, on the codes as every reader reads them.
QString typeJoin() { return db::factJoinSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), QStringLiteral("合同信息.合同类型")); }
QString departmentJoin()
{
    return db::factJoinSql(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("合同信息.对应部门"));
}

QVariant dateValue(const QDate &d) { return db::DbConnection::dialect().bindValue(d); }

QString text(const db::Query &q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }

QString money(const QVariant &v, const QString &pattern = QStringLiteral("0.00"))
{
    return v.isNull() ? QString() : common::formatNumber(common::decimalOf(v), pattern);
}

// money() of a value read straight, a stored number without a text in between.
QString money(const db::RowReader &row, int column)
{
    switch (row.kind(column)) {
    case db::RowReader::Kind::Null:
        return {};
    case db::RowReader::Kind::Integer:
        return QString::number(row.integer(column)) + QStringLiteral(".00");
    case db::RowReader::Kind::Real:
        return common::centsText(row.real(column));
    default:
        return money(row.value(column));
    }
}

// The text a column of a long list gave for the row before, given again where the row stores the
// same value (a department of a list by department, a rate most contracts share): made once a run
// of equal values, and held once.
class Repeated {
public:
    template <class Make>
    QString text(const db::RowReader &row, int column, Make make)
    {
        const db::RowReader::Stored stored = row.stored(column);
        double real = 0;
        QByteArrayView value = stored.utf8;
        if (stored.kind == db::RowReader::Kind::Real) {
            real = row.real(column);
            value = QByteArrayView(reinterpret_cast<const char *>(&real), sizeof real);
        } else if (stored.kind != db::RowReader::Kind::Text && stored.kind != db::RowReader::Kind::Integer) {
            return make(row, column); // Null, a blob, a value read through the query
        }
        if (m_made && stored.kind == m_kind && value == QByteArrayView(m_value))
            return m_text;
        m_made = true;
        m_kind = stored.kind;
        m_value = value.toByteArray();
        m_text = make(row, column);
        return m_text;
    }

private:
    bool m_made = false;
    db::RowReader::Kind m_kind = db::RowReader::Kind::Null;
    QByteArray m_value;
    QString m_text;
};

// " AND column >= ? AND column < ?" over whole days from first to last, the column read as a date
// whatever form its writer gave it; a date recorded in a form that cannot be read is in every range.
QString dayRange(const QString &column, const QDate &first, const QDate &last, QVariantList &params)
{
    params << dateValue(first) << dateValue(last.addDays(1));
    const db::Dialect &d = db::DbConnection::dialect();
    return QStringLiteral(" AND %1 AND %2").arg(d.dateOnOrAfter(column), d.dateBefore(column));
}

// " AND " the contract's column as every reader reads it (db/storedfact.h) is one of the values,
// read so too; an empty list (which callers refuse before) matches nothing, never "IN ()", which
// SQL Server rejects. `leads`: SQLite finds the contracts through the column's index, else by the
// statement's other conditions; SQL Server seeks the index by the values either way, or takes
// another by its figures of the rows.
QString contractFactIn(const QString &column, const QStringList &values, QVariantList &params, bool leads = false)
{
    if (values.isEmpty())
        return QStringLiteral(" AND 1 = 0");
    QStringList facts;
    for (const QString &v : values)
        facts << db::storedFact(v);
    const db::Dialect &d = db::DbConnection::dialect();
    return QStringLiteral(" AND ") + (leads ? d.trimmedIn(QStringLiteral("合同信息"), column, facts, params)
                                            : d.storedFactIn(QStringLiteral("合同信息.") + column, facts, params));
}
// The contracts of the departments (the expiry list's: the own and its offices, among the
// contracts in force ending by a day, which lead).
QString departmentIn(const QStringList &departments, QVariantList &params)
{
    return contractFactIn(QStringLiteral("对应部门"), departments, params);
}

// " AND column IN (?, ...)" of values compared as stored (counterparties by name); an empty list
// matches nothing.
QString storedIn(const QString &column, const QStringList &values, QVariantList &params)
{
    if (values.isEmpty())
        return QStringLiteral(" AND 1 = 0");
    for (const QString &v : values)
        params << v;
    return QStringLiteral(" AND %1 IN (%2)").arg(column, db::placeholders(values.size()));
}

// The summary's lists go in batches of this many values each: a statement binds a department
// found through its index four times on SQLite, and each type, department and state twice on SQL
// Server, its four lists at most seven times a batch together (1,750 values), within what SQL
// Server takes with the dates and the category.
constexpr qsizetype kSummaryBatch = db::InListBatch / 2;

// Whether the chosen departments lead a summary statement: a few of the organisation's (fewer than
// half of them; through all of them the index reads the contracts one by one, where reading the
// table through takes less).
bool summaryDepartmentsLead(const SummaryFilter &filter)
{
    const qint64 departments = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 职能部门new")).toLongLong();
    return 2 * qint64(filter.departments.size()) < departments;
}

// Runs the statement of a filter once per batch of each of its chosen lists (a whole picker list,
// of departments, types, states or counterparties, is more values than SQL Server binds in one
// statement in a large organisation), each time with the filter narrowed to one batch of each:
// every contract falls in exactly one run, so that the runs' rows and sums add up. A filter of
// short lists runs once.
template <class F>
void forEachFilterBatch(const SummaryFilter &filter, F &&run)
{
    const auto batches = [](QStringList values) {
        values.removeDuplicates();
        QList<QStringList> out;
        for (qsizetype first = 0; first < values.size(); first += kSummaryBatch)
            out << values.mid(first, kSummaryBatch);
        if (out.isEmpty())
            out << QStringList{};
        return out;
    };
    const QList<QStringList> counterparties = filter.counterparties ? batches(*filter.counterparties) : QList<QStringList>{{}};
    SummaryFilter part = filter;
    for (const QStringList &departments : batches(filter.departments))
        for (const QStringList &types : batches(filter.types))
            for (const QStringList &states : batches(filter.states))
                for (const QStringList &names : counterparties) {
                    part.departments = departments;
                    part.types = types;
                    part.states = states;
                    if (filter.counterparties)
                        part.counterparties = names;
                    run(std::as_const(part));
                }
}

// A summary run or detail list on a filter that chose nothing: refused before any statement.
void refuseEmptyChoice(const SummaryFilter &filter)
{
    const QString refusal = filter.refusal();
    if (!refusal.isEmpty())
        throw db::DbError(QStringLiteral("-1"), refusal);
}

} // namespace

// ---- authorised departments

bool hasContractManagementRight(const QString &deptCode, const QString &postCode)
{
    return common::hasContractManagementRight(deptCode, postCode);
}

DepartmentScope AuthorizedDepartments(const QString &deptCode)
{
    // The department's category and the departments' codes as every reader reads them: a category
    // with a tab, a full-width space or a line end after it is none of the categories named here.
    DepartmentScope scope;
    const QString own = db::storedFact(deptCode);
    const QString category = db::storedFact(
        db::scalar(QStringLiteral("SELECT app部门类别 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                   {own})
            .toString());
    if (category == QStringLiteral("职能部门")) {
        scope.kind = DepartmentScope::Kind::Everything;
        return scope;
    }
    if (category != QStringLiteral("分公司区域"))
        return scope;
    scope.kind = DepartmentScope::Kind::OwnWithOffices;
    db::Query q = db::exec(
        QStringLiteral("SELECT 设置管理处.对应部门代号, 职能部门new.职能部门名称"
                       " FROM 上级部门new LEFT JOIN %2"
                       " INNER JOIN %3"
                       " WHERE (%4 = ? OR 上级部门new.上级部门编号 IS NULL)"
                       " AND %1 AND %5 <> ?"
                       " AND 设置管理处.GYD_DH IS NOT NULL AND %6 = ?"
                       " ORDER BY 职能部门new.职能部门编号")
            .arg(db::DbConnection::dialect().noDate(QStringLiteral("上级部门new.终止日期")),
                 db::factJoinSql(QStringLiteral("设置管理处"), QStringLiteral("对应部门代号"), QStringLiteral("上级部门new.职能部门编号")),
                 db::factJoinSql(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("上级部门new.职能部门编号")),
                 db::storedFactSql(QStringLiteral("上级部门new.上级部门编号")), db::storedFactSql(QStringLiteral("职能部门new.职能部门编号")),
                 db::storedFactSql(QStringLiteral("职能部门new.app部门类别"))),
        {own, own, QStringLiteral("管理项目")});
    QSet<QString> seen; // an office with two open links or two office rows comes once
    while (q.next()) {
        const QString code = db::storedFact(text(q, 0));
        if (seen.contains(code))
            continue;
        seen.insert(code);
        scope.offices.push_back({code, text(q, 1)});
    }
    return scope;
}

std::optional<QStringList> expiryDepartmentCodes(const QString &deptCode, const QString &postCode)
{
    if (hasContractManagementRight(deptCode, postCode))
        return std::nullopt;
    const DepartmentScope scope = AuthorizedDepartments(deptCode);
    if (scope.kind == DepartmentScope::Kind::Everything)
        return std::nullopt;
    QStringList codes;
    for (const Office &o : scope.offices)
        codes << o.code;
    codes << db::storedFact(deptCode);
    return codes;
}

// ---- reminder setting

ReminderSetting readReminderSetting(const QString &deptCode, const QString &postCode)
{
    ReminderSetting s;
    db::Query q = db::exec(QStringLiteral("SELECT 提前天数, 启用提醒 FROM %1 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?")
                               .arg(db::heldTable(QStringLiteral("合同提醒设置"))),
                           {QStringLiteral("普通合同"), deptCode, postCode});
    if (q.next()) {
        s.stored = true;
        s.days = q.value(0).toInt();
        s.enabled = q.value(1).toInt() != 0;
        s.daysNull = q.value(0).isNull();
        s.enabledNull = q.value(1).isNull();
    }
    return s;
}

QString reminderDaysProblem(const QString &typed, const QDate &today)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QStringLiteral("请输入提前天数！");
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("提前天数只能是数字！");
    bool ok = false;
    const qint64 days = t.toLongLong(&ok);
    if (!ok || days > std::numeric_limits<int>::max() || days > today.daysTo(QDate(9999, 12, 31)))
        return QStringLiteral("提前天数太大，到期日期不能超过9999-12-31！");
    return {};
}

bool saveReminderSetting(const QString &deptCode, const QString &postCode, int days, bool enabled, const ReminderSetting &read)
{
    const QVariant enabledValue = db::DbConnection::dialect().bindValue(enabled);
    db::Transaction t;
    // Two workstations of one post write its row one after the other.
    db::execute(db::DbConnection::dialect().exclusiveLock(), {QStringLiteral("合同提醒设置|%1|%2").arg(deptCode, postCode)});
    if (!(readReminderSetting(deptCode, postCode) == read))
        return false; // rolled back as the transaction ends uncommitted
    const int changed = db::execute(
        QStringLiteral("UPDATE 合同提醒设置 SET 提前天数 = ?, 启用提醒 = ? WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?"),
        {days, enabledValue, QStringLiteral("普通合同"), deptCode, postCode});
    if (changed == 0)
        db::insertPlain(QStringLiteral("合同提醒设置"), {QStringLiteral("类型"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"),
                                                         QStringLiteral("提前天数"), QStringLiteral("启用提醒")},
                        {QStringLiteral("普通合同"), deptCode, postCode, days, enabledValue});
    t.commit();
    return true;
}

// ---- expiry lists

ExpiryList expiryList(const QString &category, const std::optional<QStringList> &departments, const QDate &cutoff)
{
    QVariantList params;
    QString sql = QStringLiteral(
        "SELECT 合同信息.ID, 合同信息.合同编号, 合同信息.合同名称, 合同信息.对方单位, 合同信息.合同终止日期,"
        " 合同类型.合同类型 AS 类型名称, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 合同信息.合同起始日期"
        " FROM 合同信息 INNER JOIN %1"
        " INNER JOIN %2"
        " WHERE ").arg(typeJoin(), departmentJoin()) + common::endedBy(cutoff, params);
    if (departments)
        sql += departmentIn(*departments, params);
    sql += QStringLiteral(" AND %1 <> ? AND %2 = ?").arg(typeNameSql(), categorySql());
    params << kLeasing << category;
    sql += category == QStringLiteral("收款合同")
               ? QStringLiteral(" ORDER BY 职能部门new.职能部门名称, 合同类型.合同类型, 合同信息.合同编号")
               : QStringLiteral(" ORDER BY 合同类型.合同类型, 合同信息.合同编号");
    ExpiryList out;
    QMap<QString, int> counts;
    db::Query q = db::exec(sql, params);
    while (q.next()) {
        ExpiryRow r;
        r.id = q.value(0).toLongLong();
        r.number = text(q, 1);
        r.name = text(q, 2);
        r.counterparty = text(q, 3);
        r.end = common::dateText(q.value(4));
        r.typeName = text(q, 5);
        r.department = text(q, 6) + QLatin1Char(' ') + text(q, 7);
        r.start = common::dateText(q.value(8));
        ++counts[r.typeName];
        out.rows.push_back(std::move(r));
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.counts.emplace_back(it.key(), it.value());
    return out;
}

// ---- plan-versus-actual statistics

std::vector<PlanRow> planStatistics(bool receipts, const QString &deptCode, const QDate &from, const QDate &to)
{
    const QString plan = receipts ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
    const QString records = receipts ? QStringLiteral("合同收款记录") : QStringLiteral("合同付款记录");
    const QString planId = receipts ? QStringLiteral("合同收款计划ID") : QStringLiteral("合同付款计划ID");
    const QString date = receipts ? QStringLiteral("收款日期") : QStringLiteral("付款日期");
    const QString amount = receipts ? QStringLiteral("收款金额") : QStringLiteral("付款金额");
    QVariantList params;
    QString sums = QStringLiteral("SELECT R.%1 AS 计划ID, SUM(R.%2) AS 已记金额 FROM %3 R INNER JOIN %4 P2 ON R.%1 = P2.ID"
                                  " WHERE R.作废 = 0")
                       .arg(planId, amount, records, plan);
    sums += dayRange(QStringLiteral("P2.") + date, from, to, params);
    sums += QStringLiteral(" GROUP BY R.%1").arg(planId);
    params << (receipts ? QStringLiteral("收款合同") : QStringLiteral("付款合同"));
    // The contracts of the department as every reader reads its code, found through its index.
    const QString ofDepartment = db::DbConnection::dialect().trimmedIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"),
                                                                       {db::storedFact(deptCode)}, params);
    QString sql = QStringLiteral(
                      "SELECT 合同信息.合同编号, 合同信息.合同名称, 合同类型.合同类型 AS 类型名称, 合同信息.合同状态,"
                      " 合同信息.合同生效日期, 合同信息.合同终止日期, 合同信息.合同金额, P.%1,"
                      " CASE WHEN %5 THEN P.%2 ELSE B.已记金额 END, B.已记金额"
                      " FROM 合同信息 INNER JOIN %7"
                      " INNER JOIN %3 P ON 合同信息.合同编号 = P.合同编号"
                      " LEFT JOIN (%4) B ON P.ID = B.计划ID"
                      " WHERE %6 = ? AND %8 AND (%5 OR B.已记金额 IS NOT NULL)")
                      .arg(date, amount, plan, sums,
                           // A line its contract can no longer have (saved before the contract changed
                           // category or sign), or a payment line voided since, is planned no more: it
                           // shows only for what moved on it, which always counts, and takes nothing
                           // further.
                           receipts ? ledger::lineFits(ledger::PlanKind::Receipt, QStringLiteral("P"))
                                    : QStringLiteral("(%1 AND P.作废 = 0)")
                                          .arg(ledger::lineFits(ledger::PlanKind::Payment, QStringLiteral("P"))),
                           categorySql(), typeJoin(), ofDepartment);
    sql += dayRange(QStringLiteral("P.") + date, from, to, params);
    sql += QStringLiteral(" AND (%3 IN (?, ?) OR (%3 = ? AND %2))"
                          " ORDER BY 合同信息.合同编号, %1")
               .arg(db::DbConnection::dialect().dateTimeOf(QStringLiteral("P.") + date),
                    ledger::dateStoredSql(QStringLiteral("合同信息.合同中止日期")), stateSql());
    params << kInForce << QStringLiteral("已中止") << QStringLiteral("履行完成");
    std::vector<PlanRow> out;
    db::Query q = db::exec(sql, params);
    while (q.next()) {
        PlanRow r;
        r.number = text(q, 0);
        r.name = text(q, 1);
        r.typeName = text(q, 2);
        r.status = text(q, 3);
        r.effective = common::dateText(q.value(4));
        r.end = common::dateText(q.value(5));
        r.amount = money(q.value(6));
        r.planDate = common::dateText(q.value(7));
        r.planAmount = money(q.value(8));
        r.done = money(q.value(9));
        common::DecimalText done = common::decimalOf(q.value(9));
        done.negative = !done.negative;
        r.balance = common::formatNumber(common::add(common::decimalOf(q.value(8)), done), QStringLiteral("0.00"));
        out.push_back(std::move(r));
    }
    return out;
}

// ---- summary statistics

QString SummaryFilter::refusal() const
{
    if (departments.isEmpty())
        return QStringLiteral("请选择合同部门");
    if (types.isEmpty())
        return QStringLiteral("请选择合同类别");
    if (states.isEmpty())
        return QStringLiteral("请选择合同状态");
    if (counterparties && counterparties->isEmpty())
        return QStringLiteral("请选择对方单位！");
    return {};
}

QString SummaryFilter::clause(bool departmentsLead, QVariantList &params) const
{
    QString sql = QStringLiteral(" FROM 合同信息 INNER JOIN %1 INNER JOIN %2 WHERE 1 = 1").arg(typeJoin(), departmentJoin());
    sql += contractFactIn(QStringLiteral("合同类型"), types, params);
    sql += contractFactIn(QStringLiteral("对应部门"), departments, params, departmentsLead);
    sql += contractFactIn(QStringLiteral("合同状态"), states, params);
    if (counterparties)
        sql += storedIn(QStringLiteral("合同信息.对方单位"), *counterparties, params);
    if (startRange)
        sql += dayRange(QStringLiteral("合同信息.合同起始日期"), startRange->first, startRange->second, params);
    if (endRange)
        sql += dayRange(QStringLiteral("合同信息.合同终止日期"), endRange->first, endRange->second, params);
    return sql;
}

std::vector<SummaryGroup> summaryGroups(const SummaryFilter &filter, const QString &category)
{
    refuseEmptyChoice(filter);
    QString select;
    QString group;
    switch (filter.grouping) {
    case Grouping::Department:
        select = QStringLiteral("SELECT 职能部门new.职能部门编号, 职能部门new.职能部门名称, COUNT(合同信息.ID), SUM(合同信息.合同金额)");
        group = QStringLiteral(" GROUP BY 职能部门new.职能部门编号, 职能部门new.职能部门名称");
        break;
    case Grouping::Counterparty:
        select = QStringLiteral("SELECT 合同信息.对方单位, NULL, COUNT(合同信息.对方单位), SUM(合同信息.合同金额)");
        group = QStringLiteral(" GROUP BY 合同信息.对方单位");
        break;
    case Grouping::Type:
        select = QStringLiteral("SELECT 合同类型.合同类型, NULL, COUNT(合同类型.合同类型), SUM(合同信息.合同金额)");
        group = QStringLiteral(" GROUP BY 合同类型.合同类型");
        break;
    }
    std::vector<SummaryGroup> out;
    // A group met in several batches adds up, its amount exactly and rounded once at the end; an
    // amount stays empty while every part of it is Null.
    std::vector<std::optional<common::DecimalText>> amounts;
    // The group of a Null key is the statement's own group, apart from the one of an empty text.
    QHash<QString, size_t> at;
    std::optional<size_t> nullAt;
    const bool departmentsLead = summaryDepartmentsLead(filter);
    forEachFilterBatch(filter, [&](const SummaryFilter &part) {
        QVariantList params;
        QString sql = select + part.clause(departmentsLead, params) + QStringLiteral(" AND %1 = ?").arg(categorySql()) + group;
        params << category;
        db::Query q = db::exec(sql, params);
        while (q.next()) {
            const bool isNull = q.value(0).isNull();
            const QString key = text(q, 0);
            std::optional<size_t> seen;
            if (isNull)
                seen = nullAt;
            else if (auto found = at.constFind(key); found != at.cend())
                seen = *found;
            if (!seen) {
                SummaryGroup g;
                g.key = key;
                g.nullKey = isNull;
                g.name = filter.grouping == Grouping::Department ? key + QLatin1Char(' ') + text(q, 1) : key;
                seen = out.size();
                if (isNull)
                    nullAt = seen;
                else
                    at.insert(key, *seen);
                out.push_back(std::move(g));
                amounts.emplace_back();
            }
            out[*seen].count += q.value(2).toLongLong();
            if (const QVariant amount = q.value(3); !amount.isNull()) {
                std::optional<common::DecimalText> &sum = amounts[*seen];
                sum = sum ? common::add(*sum, common::decimalOf(amount)) : common::decimalOf(amount);
            }
        }
    });
    for (size_t i = 0; i < out.size(); ++i)
        if (amounts[i])
            out[i].amount = common::formatNumber(*amounts[i], QStringLiteral("#0.00"));
    return out;
}

std::vector<SummaryDetailRow> summaryDetail(const SummaryFilter &filter, const QString &category,
                                            const std::optional<QString> &groupKey, bool nullKey)
{
    refuseEmptyChoice(filter);
    std::vector<SummaryDetailRow> out;
    // A department's group: its contracts are found through their department's index.
    const bool departmentGroup = !nullKey && groupKey && filter.grouping == Grouping::Department;
    const bool departmentsLead = !departmentGroup && summaryDepartmentsLead(filter);
    forEachFilterBatch(filter, [&](const SummaryFilter &part) {
        QVariantList params;
        QString sql = QStringLiteral(
                          "SELECT 合同信息.ID, 合同类型.合同类别, 合同信息.合同编号, 合同信息.合同名称, 合同信息.对方单位,"
                          " 合同信息.合同终止日期, 合同类型.合同类型 AS 类型名称, 职能部门new.职能部门名称, 合同信息.合同签订日期,"
                          " 合同信息.合同起始日期, 合同信息.合同状态, 合同信息.合同金额, 职能部门new.职能部门编号")
                      + part.clause(departmentsLead, params);
        if (nullKey) {
            switch (filter.grouping) {
            case Grouping::Department: sql += QStringLiteral(" AND 合同信息.对应部门 IS NULL"); break;
            case Grouping::Counterparty: sql += QStringLiteral(" AND 合同信息.对方单位 IS NULL"); break;
            case Grouping::Type: sql += QStringLiteral(" AND 合同类型.合同类型 IS NULL"); break;
            }
        } else if (departmentGroup) {
            sql += contractFactIn(QStringLiteral("对应部门"), {*groupKey}, params, true);
        } else if (groupKey) {
            sql += filter.grouping == Grouping::Counterparty ? QStringLiteral(" AND 合同信息.对方单位 = ?") : QStringLiteral(" AND 合同类型.合同类型 = ?");
            params << *groupKey;
        }
        sql += QStringLiteral(" AND %1 = ?").arg(categorySql());
        params << category;
        db::Query q = db::exec(sql, params);
        while (q.next()) {
            SummaryDetailRow r;
            r.id = q.value(0).toLongLong();
            r.category = text(q, 1);
            r.number = text(q, 2);
            r.name = text(q, 3);
            r.counterparty = text(q, 4);
            // The signing and end dates as the workstation writes a date; the start date "yyyy-mm-dd".
            r.end = common::generalDateTimeText(q.value(5));
            r.typeName = text(q, 6);
            r.department = text(q, 12) + QLatin1Char(' ') + text(q, 7);
            r.signedOn = common::generalDateTimeText(q.value(8));
            r.start = common::dateText(q.value(9));
            r.status = text(q, 10);
            // Formatted as the 合计 row is ("#0.00"); an empty amount shows 0.00.
            r.amount = common::formatNumber(common::decimalOf(q.value(11)), QStringLiteral("#0.00"));
            out.push_back(std::move(r));
        }
    });
    return out;
}

QStringList contractStates() { return db::storedFacts(QStringLiteral("合同信息"), QStringLiteral("合同状态")); }

QStringList counterparties()
{
    QStringList out;
    db::Query q = db::exec(QStringLiteral("SELECT 合同信息.对方单位 FROM 合同信息 LEFT JOIN %2"
                                          " WHERE 合同信息.对方单位 IS NOT NULL AND (合同类型.合同类型 IS NULL OR %1 <> ?)"
                                          " GROUP BY 合同信息.对方单位 ORDER BY 合同信息.对方单位")
                               .arg(typeNameSql(), typeJoin()),
                           {kLeasing});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList filterCounterparties(const QStringList &all, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return all;
    QStringList out;
    for (const QString &c : all)
        if (c.contains(t, Qt::CaseInsensitive))
            out << c;
    return out;
}

std::vector<ContractTypeEntry> summaryContractTypes(bool allDepartments, const QString &deptCode)
{
    QString sql = QStringLiteral("SELECT 合同类型编号, 合同类型, 合同类别 FROM 合同类型 WHERE NOT (%1 = ?)")
                      .arg(db::storedFactSql(QStringLiteral("合同类型.合同类型")));
    QVariantList params{kLeasing};
    if (!allDepartments) {
        sql += QStringLiteral(" AND (公用 <> 0 OR EXISTS (SELECT 1 FROM %2 WHERE %1 = ? AND 合同使用部门设置.代号事实 = %3))")
                   .arg(db::storedFactSql(QStringLiteral("合同使用部门设置.部门")),
                        db::factTableSql(QStringLiteral("合同使用部门设置"), QStringLiteral("合同类型编号")),
                        db::storedFactSql(QStringLiteral("合同类型.合同类型编号")));
        params << db::storedFact(deptCode);
    }
    sql += QStringLiteral(" ORDER BY 合同类型编号");
    std::vector<ContractTypeEntry> out;
    db::Query q = db::exec(sql, params);
    while (q.next())
        out.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return out;
}

// ---- stamp duty

std::vector<StampDutyRow> QueryStampDuty(const StampDutyFilter &filter)
{
    const db::Dialect &dialect = db::DbConnection::dialect();
    // The ticked departments (an organisation's offices may be more than one statement binds) go
    // in batches of the list's own order, shorter codes first and then by code, so that the
    // batches' rows follow one another as one statement orders them.
    QStringList departments = filter.departments;
    departments.removeDuplicates();
    std::stable_sort(departments.begin(), departments.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<StampDutyRow> out;
    db::forEachBatch(departments, [&](const QVariantList &batch, const QString &) {
        QVariantList params;
        QStringList codes;
        for (const QVariant &code : batch)
            codes << db::storedFact(code.toString());
        QString sql = QStringLiteral(" FROM 合同信息 INNER JOIN %1 INNER JOIN %2 WHERE %3")
                          .arg(departmentJoin(), typeJoin(), dialect.trimmedIn(QStringLiteral("合同信息"), QStringLiteral("对应部门"), codes, params));
        // Only a duty above zero is owed (an older program stored a supplement's lowering as a duty below zero).
        sql += QStringLiteral(" AND 合同信息.印花税额 > 0") + contractFactIn(QStringLiteral("合同状态"), {kInForce}, params)
               + QStringLiteral(" AND 合同信息.开口合同 = 0");
        // Declared as the declaration reads it: its date recorded in whatever form ('' and blanks are none).
        if (filter.undeclared && !filter.declared)
            sql += QStringLiteral(" AND ") + dialect.noDate(QStringLiteral("合同信息.印花税申报日期"));
        else if (filter.declared && !filter.undeclared)
            sql += QStringLiteral(" AND ") + dialect.dateRecorded(QStringLiteral("合同信息.印花税申报日期"));
        if (filter.usesDeclaredRange())
            sql += dayRange(QStringLiteral("合同信息.印花税申报日期"), filter.declaredRange->first, filter.declaredRange->second, params);
        if (!filter.typeCode.isEmpty())
            sql += contractFactIn(QStringLiteral("合同类型"), {filter.typeCode}, params);
        sql = QStringLiteral("SELECT 合同信息.ID, 职能部门new.职能部门名称, 合同类型.合同类型 AS 类型名称, ") + ledger::stampDutyColumns()
              + sql + QStringLiteral(" ORDER BY %1, 合同信息.对应部门, 合同信息.ID").arg(dialect.length(QStringLiteral("合同信息.对应部门")));
        db::Query q = db::exec(sql, params);
        db::RowReader row(q);
        // After the ID, the department's and the type's names, the contract's columns.
        enum : int { number = 3, name, counterparty, amount, vatRate, taxable, dutyRate, duty, declaredOn };
        const auto asText = [](const db::RowReader &row, int column) { return row.text(column); };
        const auto asMoney = [](const db::RowReader &row, int column) { return money(row, column); };
        Repeated department, typeName, rate, dutyRateText;
        while (row.next()) {
            StampDutyRow r;
            r.id = row.integer(0);
            r.department = department.text(row, 1, asText);
            r.typeName = typeName.text(row, 2, asText);
            r.number = row.text(number);
            r.name = row.text(name);
            r.counterparty = row.text(counterparty);
            r.amount = money(row, amount);
            r.vatRate = rate.text(row, vatRate, asMoney);
            r.taxable = money(row, taxable);
            r.dutyRate = dutyRateText.text(row, dutyRate, asMoney);
            r.duty = money(row, duty);
            r.declaredOn = common::recordedDateText(row.value(declaredOn));
            // The picture of an undeclared contract, which its declaration compares with the stored row.
            if (r.declaredOn.isEmpty())
                r.version = ledger::stampDutyVersion(row, number);
            out.push_back(std::move(r));
        }
    });
    return out;
}

std::vector<ContractTypeEntry> LoadContractTypes()
{
    std::vector<ContractTypeEntry> out;
    db::Query q = db::exec(QStringLiteral("SELECT 合同类型编号, 合同类型, 合同类别 FROM 合同类型 ORDER BY %1, 合同类型编号")
                               .arg(db::DbConnection::dialect().length(QStringLiteral("合同类型编号"))));
    while (q.next())
        out.push_back({text(q, 0), text(q, 1), text(q, 2)});
    return out;
}

} // namespace reports
