#include "receipts/receiptrecords.h"

#include "common/datetext.h"
#include "common/likepattern.h"
#include "common/money.h"
#include "db/query.h"

#include <QHash>
#include <QSqlQuery>
#include <bit>
#include <cmath>
#include <cstdio>

namespace receipts {

namespace {
// Rows whose texts fill a large block (4 MiB): room a history has at once, untouched while unused.
constexpr qsizetype LongHistory = (qsizetype(4) << 20) / qsizetype(sizeof(QString) * HistoryCols) + 1;

// An amount of a whole number of cents (not zero) as "0.00" writes it: written straight from the
// cents. Below 10^11 a stored double is such an amount exactly when c / 100 gives it back; the
// embedded database hands whole amounts back as integers. Empty for any other value.
QString wholeCentsText(const QVariant &v)
{
    qint64 c = 0;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d == 0 || std::abs(d) >= 1e11)
            return {};
        c = std::llround(d * 100);
        if (double(c) / 100.0 != d)
            return {};
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong();
        if (n == 0 || n <= -100000000000LL || n >= 100000000000LL)
            return {};
        c = n * 100;
    } else {
        return {};
    }
    const quint64 a = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%s%llu.%02llu", c < 0 ? "-" : "", static_cast<unsigned long long>(a / 100),
                                static_cast<unsigned long long>(a % 100));
    return QString::fromLatin1(text, n);
}
} // namespace

grid::FlexGridRows loadReceiptHistory(const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral(
        "SELECT 合同收款记录.收款日期, 合同收款记录.收款金额, 合同收款记录.入库单编号, 合同收款记录.票据编号,"
        " 合同收款计划表.收款日期, 合同收款计划表.收款金额"
        " FROM 合同收款记录 INNER JOIN 合同收款计划表 ON 合同收款记录.合同收款计划ID = 合同收款计划表.ID"
        " WHERE 合同收款计划表.合同编号 = ? AND 合同收款记录.作废 = 0"
        " ORDER BY 合同收款记录.收款日期, 合同收款计划表.ID"),
        {contractNumber});
    grid::FlexGridRows out(HistoryCols, 1);
    // A long history's texts in one large block from the start, faulted in by large pages.
    out.reserve(LongHistory);
    const QString money = QStringLiteral("0.00");
    // An amount of whole cents is written straight from them; any other stored number is written
    // out once (a contract's amounts repeat: a plan row's amount on each of its records).
    QHash<quint64, QString> written; // by the number's bits: 0 and -0 stay apart
    auto amount = [&](const QVariant &v) {
        if (v.isNull())
            return QString();
        if (QString text = wholeCentsText(v); !text.isEmpty())
            return text;
        if (v.typeId() != QMetaType::Double)
            return common::formatNumber(common::decimalOf(v), money);
        const quint64 bits = std::bit_cast<quint64>(v.toDouble());
        auto it = written.constFind(bits);
        if (it == written.constEnd())
            it = written.insert(bits, common::formatNumber(common::decimalOf(v), money));
        return *it;
    };
    int n = 0;
    while (q.next()) {
        QString *cell = out.addRow();
        cell[HistoryNumber] = QString::number(++n);
        cell[HistoryDate] = common::dateText(q.value(0));
        cell[HistoryAmount] = amount(q.value(1));
        cell[HistoryBook] = q.value(2).toString();
        cell[HistoryBill] = q.value(3).toString();
        cell[HistoryPlanDate] = common::dateText(q.value(4));
        cell[HistoryPlanAmount] = amount(q.value(5));
    }
    return out;
}

namespace {
const QString headerColumns = QStringLiteral(
    "SELECT ID, 纳税人名称, 纳税人识别号, 地址电话, 银行账号, 手机号码, 电子信箱 FROM 发票抬头库");

std::vector<InvoiceHeader> readHeaders(db::Query &q)
{
    std::vector<InvoiceHeader> out;
    while (q.next()) {
        InvoiceHeader h;
        h.id = q.value(0).toInt();
        h.name = q.value(1).toString();
        h.nameNull = q.value(1).isNull();
        h.taxNumber = q.value(2).toString();
        h.taxNull = q.value(2).isNull();
        h.addressPhone = q.value(3).toString();
        h.addressNull = q.value(3).isNull();
        h.bankAccount = q.value(4).toString();
        h.bankNull = q.value(4).isNull();
        h.mobile = q.value(5).toString();
        h.mobileNull = q.value(5).isNull();
        h.email = q.value(6).toString();
        h.emailNull = q.value(6).isNull();
        out.push_back(h);
    }
    return out;
}
} // namespace

std::vector<InvoiceHeader> loadInvoiceHeaders()
{
    db::Query q = db::exec(headerColumns + QStringLiteral(" ORDER BY 纳税人名称, ID"));
    return readHeaders(q);
}

std::vector<InvoiceHeader> searchInvoiceHeaders(const QString &keyword)
{
    const QString like = QStringLiteral(" LIKE ?") + common::likeEscapeClause();
    QStringList conditions;
    QVariantList params;
    for (const char *column : {"纳税人识别号", "纳税人名称", "拼音", "地址电话", "银行账号"}) {
        conditions << QString::fromUtf8(column) + like;
        params << common::likeContains(keyword);
    }
    db::Query q = db::exec(headerColumns + QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(" OR "))
                               + QStringLiteral(") ORDER BY 纳税人名称, ID"),
                           params);
    return readHeaders(q);
}

std::optional<InvoiceHeader> invoiceHeader(int id)
{
    db::Query q = db::exec(headerColumns + QStringLiteral(" WHERE ID = ?"), {id});
    std::vector<InvoiceHeader> rows = readHeaders(q);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace receipts
