/*
 * Checks and turns into a statement the query panel's one condition on the contract list.
 * checkQuery gives the first refusal it finds, with the field the window is sent back to.
 * queryStatement adds the scope's rights and department part, and then the chosen kind's condition
 * and ordering, to the contract grid's columns and joins. Its result is read like any other list
 * through readList. The choice functions fill the panel's lists from the database.
 */
#include "contract_list/contractquery.h"

#include "common/likepattern.h"
#include "common/money.h"
#include "common/numbertext.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace contract_list {

namespace {

// Blanks alone count as empty, so "  " is refused as an empty entry.
bool blank(const QString &t) { return t.trimmed().isEmpty(); }
bool numeric(const QString &t) { return common::wholeNumber(t).has_value(); }

// A typed amount read whole: blanks and digit-group separators dropped ("1,000" is 1000).
common::DecimalText amountOf(const QString &typed)
{
    // Trimmed first so that leading blanks do not stop readLeadingNumber; commas are then dropped
    // anywhere, so "1,000" reads as 1000.
    QString t = typed.trimmed();
    t.remove(QLatin1Char(','));
    return common::readLeadingNumber(t);
}

// The sign of a minus b, found by adding a to b with its sign turned. A zero difference gives 0
// whichever sign it carries: a 5 and b 8 give -3, so -1.
int compareDecimal(const common::DecimalText &a, const common::DecimalText &b)
{
    common::DecimalText negB = b;
    negB.negative = !negB.negative;
    const common::DecimalText d = common::add(a, negB);
    if (d.isZero())
        return 0;
    return d.negative ? -1 : 1;
}

} // namespace

QStringList queryKindCaptions()
{
    return {QStringLiteral("按合同类型"), QStringLiteral("按合同年份"), QStringLiteral("按合同状态"),
            QStringLiteral("按供方单位"), QStringLiteral("金额范围"), QStringLiteral("按付款合同"),
            QStringLiteral("按收款合同")};
}

// Each kind's fields are checked in panel order: empty, then numeric, then the range. Payment and
// Receipt are never refused here. For an amount from 200 to 150, compareDecimal(150, 200) is -1,
// so the refusal points at the start field.
std::optional<QueryRefusal> checkQuery(const QueryCondition &c)
{
    using F = QueryRefusal;
    switch (c.kind) {
    case QueryKind::None: return F{F::Kind, QStringLiteral("请选择查询条件！")};
    case QueryKind::Type:
        if (c.values.isEmpty())
            return F{F::OpenList, QStringLiteral("请选择合同类型！")};
        break;
    case QueryKind::Year:
        if (blank(c.text))
            return F{F::Value, QStringLiteral("请输入合同年份！")};
        if (!numeric(c.text))
            return F{F::Value, QStringLiteral("合同年份必须是数字！")};
        break;
    case QueryKind::Status:
        if (c.values.isEmpty())
            return F{F::OpenList, QStringLiteral("请选择合同状态！")};
        break;
    case QueryKind::Supplier:
        if (blank(c.text))
            return F{F::OpenList, QStringLiteral("请选择供方单位！")};
        break;
    case QueryKind::Amount:
        if (blank(c.from))
            return F{F::From, QStringLiteral("请输入开始金额！")};
        if (!numeric(c.from))
            return F{F::From, QStringLiteral("开始金额必须是数字！")};
        if (blank(c.to))
            return F{F::To, QStringLiteral("请输入截止金额！")};
        if (!numeric(c.to))
            return F{F::To, QStringLiteral("截止金额必须是数字！")};
        if (compareDecimal(amountOf(c.to), amountOf(c.from)) < 0)
            return F{F::From, QStringLiteral("开始金额不能大于截止金额！")};
        break;
    case QueryKind::Payment:
    case QueryKind::Receipt: break;
    }
    return std::nullopt;
}

ListStatement queryStatement(const ListScope &scope, const QueryCondition &c)
{
    ListStatement s;
    // The scope comes first: with noRight the statement stays empty and readList reads nothing.
    const SqlCondition where = scopeCondition(scope, s.noRight);
    if (s.noRight)
        return s;
    QString condition;
    QVariantList params;
    // Latest start date first, then the kind's own column where it adds one.
    QString order = QStringLiteral(" ORDER BY 合同信息.合同起始日期 DESC");
    const db::Dialect &dialect = db::DbConnection::dialect();
    switch (c.kind) {
    case QueryKind::Type: {
        const SqlCondition types = tickedTypes(scope, c.values, c.unticked);
        condition = types.sql;
        params << types.params;
        order += QStringLiteral(", 合同信息.合同类型");
        break;
    }
    case QueryKind::Year: {
        // Four digits as typed; anything else matches nothing.
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        // Only exactly four digits give a year, matched from 1 January up to, but not including, 1
        // January of the next year. Any other text, or the year 0000 that QDate rejects, gives a
        // condition that matches nothing.
        const QDate first = fourDigits.match(c.text).hasMatch() ? QDate(c.text.toInt(), 1, 1) : QDate();
        if (first.isValid()) {
            condition = QStringLiteral(" AND 合同信息.合同起始日期 >= ? AND 合同信息.合同起始日期 < ?");
            params << dialect.bindValue(first) << dialect.bindValue(first.addYears(1));
        } else {
            condition = QStringLiteral(" AND 1 = 0");
        }
        break;
    }
    case QueryKind::Status:
        condition = QStringLiteral(" AND ")
                    + dialect.trimmedIn(QStringLiteral("合同信息"), QStringLiteral("合同状态"), c.values, params);
        order += QStringLiteral(", 合同信息.合同状态");
        break;
    case QueryKind::Supplier:
        // The typed text is matched anywhere in 对方单位, with LIKE's special characters escaped by
        // the shared clause.
        condition = QStringLiteral(" AND 合同信息.对方单位 LIKE ?") + common::likeEscapeClause();
        params << common::likeContains(c.text);
        order += QStringLiteral(", 合同信息.对方单位");
        break;
    case QueryKind::Amount:
        // Both bounds are included and cast to a decimal, so they compare as numbers; they are
        // bound as the amounts read with separators dropped.
        condition = QStringLiteral(" AND 合同信息.合同金额 >= CAST(? AS DECIMAL(19, 4))"
                                   " AND 合同信息.合同金额 <= CAST(? AS DECIMAL(19, 4))");
        params << amountOf(c.from).toString() << amountOf(c.to).toString();
        order += QStringLiteral(", 合同信息.合同金额");
        break;
    case QueryKind::Payment:
    case QueryKind::Receipt:
        // c.text is the category itself, compared with the type's category as every reader reads
        // it.
        condition = QStringLiteral(" AND %1 = ?").arg(db::storedFactSql(QStringLiteral("合同类型.合同类别")));
        params << c.text;
        break;
    case QueryKind::None: condition = QStringLiteral(" AND 1 = 0"); break;
    }
    // The parts and their values are joined in the same order: the joins' value, then the scope's,
    // then the kind's, so each ? meets its value.
    s.sql = QStringLiteral("SELECT ") + contractColumns() + contractJoins() + where.sql + condition + order;
    s.params = contractJoinParams() + where.params + params;
    return s;
}

QStringList contractTypeChoices()
{
    // Each choice is code, category and type name, joined by single spaces, in code order.
    db::Query q = db::exec(QStringLiteral("SELECT 合同类型编号, 合同类别, 合同类型 FROM 合同类型 ORDER BY 合同类型编号"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    return out;
}

QStringList contractStatusChoices() { return db::storedFacts(QStringLiteral("合同信息"), QStringLiteral("合同状态")); }

QStringList supplierUnitChoices()
{
    // Names are grouped in SQL and trimmed afterwards.
    QStringList names = db::textColumn(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置 GROUP BY 单位名称 ORDER BY 单位名称"));
    for (QString &n : names)
        n = n.trimmed();
    return names;
}

} // namespace contract_list
