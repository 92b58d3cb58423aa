/*
 * Turns a BillColumns header into matching lists of column names and values, and uses them to
 * insert a new bill row or to build an UPDATE's SET clause. The fixed columns come first in their
 * listed order, then `more` in its own order.
 */
#include "ledger/billcolumns.h"

#include "db/query.h"

namespace ledger {

void BillColumns::columns(QStringList &names, QVariantList &values) const
{
    // A column whose optional is empty is left out, so an UPDATE leaves it as stored. One holding
    // a null QVariant is still written, which is how reissueBill clears columns.
    const std::pair<const char16_t *, const Value *> all[] = {
        {u"开票部门编号", &开票部门编号}, {u"管理处", &管理处}, {u"合同编号", &合同编号}, {u"开票日期", &开票日期},
        {u"开票人", &开票人}, {u"付款人", &付款人}, {u"金额", &金额}, {u"税额", &税额}, {u"预开", &预开},
        {u"收款日期", &收款日期}, {u"收款人", &收款人}, {u"收款方式", &收款方式}, {u"税号", &税号}, {u"地址", &地址},
        {u"账号", &账号}, {u"备注", &备注}, {u"无需打印票据", &无需打印票据}, {u"发票代码", &发票代码}};
    for (const auto &[name, value] : all)
        if (value->has_value()) {
            names << QString::fromUtf16(name);
            values << **value;
        }
    for (const auto &[name, value] : more) {
        names << name;
        values << value;
    }
}

QString BillColumns::assignments(QVariantList &values) const
{
    QStringList names;
    columns(names, values);
    for (QString &n : names)
        n += QStringLiteral(" = ?");
    return names.join(QStringLiteral(", "));
}

int insertBill(const QString &book, const QString &number, const BillColumns &h)
{
    // The book and number come first, so the header columns and their values follow in the same
    // positions.
    QStringList names{QStringLiteral("入库单编号"), QStringLiteral("票据编号")};
    QVariantList values{book, number};
    h.columns(names, values);
    return db::insertRow(QStringLiteral("票据"), names, values).toInt();
}

int updateBill(const BillColumns &h, const QString &condition, const QVariantList &conditionValues)
{
    QVariantList values;
    const QString sets = h.assignments(values);
    // The SET values go before conditionValues because the SET placeholders come before the WHERE
    // placeholders in the statement.
    return db::execute(QStringLiteral("UPDATE 票据 SET ") + sets + condition, values + conditionValues);
}

} // namespace ledger
