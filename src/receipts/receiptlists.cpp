/*
 * Reads what the receipt window lists on opening; each function runs its own query or file read
 * and keeps no state. Receipt types gather two result sets in order: first plain types (kind 1 or
 * 4), then custom layouts, with shared ones (kind 3) ahead of the department's own (kind 2).
 * Entries are built as code, a blank, then name, which firstWord and ReceiptType's accessors split
 * back apart.
 */
#include "receipts/receiptlists.h"

#include "db/query.h"
#include "db/storedfact.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QSqlQuery>

namespace receipts {

std::vector<ReceiptType> loadReceiptTypes(const QString &deptCode)
{
    std::vector<ReceiptType> out;
    db::Query q = db::exec(QStringLiteral("SELECT 票据类型代号, 票据类型, 无票据编号 FROM 票据类型 WHERE 定额 = 0"
                                          " ORDER BY 票据类型代号"));
    // Kind 4 when the row's 无票据编号 is nonzero, else kind 1; only rows with 定额 = 0 are listed.
    while (q.next())
        out.push_back({q.value(2).toInt() != 0 ? 4 : 1, q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()});
    // The shared formats (票据管理 set, -1 too) first, then the department's own (its code as every
    // reader reads it).
    q = db::exec(QStringLiteral("SELECT 编号字, 格式名称, 部门编号, 票据管理 FROM 票据自定义格式"
                                " WHERE 票据管理 <> 0 OR (%1 = ? AND 票据管理 = 0)"
                                " ORDER BY CASE WHEN 票据管理 <> 0 THEN 0 ELSE 1 END, ID")
                     .arg(db::storedFactSql(QStringLiteral("部门编号"))),
                 {db::storedFact(deptCode)});
    // A row whose 票据管理 storedFlag reads as true is kind 3, otherwise the department's own kind 2.
    while (q.next())
        out.push_back({db::storedFlag(q.value(3)) ? 3 : 2, q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()});
    return out;
}

std::vector<PaymentMethod> loadPaymentMethods()
{
    std::vector<PaymentMethod> out;
    db::Query q = db::exec(QStringLiteral("SELECT ID, 收款方式 FROM 收款方式列表 ORDER BY ID"));
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::vector<QString> loadManagementOffices(const QString &deptCode)
{
    std::vector<QString> out;
    // The offices' department as every reader reads it, as the department trees do.
    db::Query q = db::exec(QStringLiteral("SELECT 设置管理处.GYD_DH, 设置管理处.GYD_Name FROM 职能部门new"
                                          " INNER JOIN 设置管理处 ON %1 = %2"
                                          " WHERE %2 = ? ORDER BY 设置管理处.GYD_DH")
                               .arg(db::storedFactSql(QStringLiteral("设置管理处.对应部门代号")),
                                    db::storedFactSql(QStringLiteral("职能部门new.职能部门编号"))),
                           {db::storedFact(deptCode)});
    while (q.next())
        out.push_back(q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString());
    return out;
}

std::optional<QString> setting(const QString &name)
{
    db::Query q = db::exec(QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?"), {name});
    if (q.next())
        return q.value(0).toString();
    return std::nullopt;
}

QString cleaned(const QString &text)
{
    QString t = text;
    // Only CR LF pairs go; a lone CR or LF inside the text stays, and trimmed then drops the outer
    // whitespace.
    t.remove(QStringLiteral("\r\n"));
    return t.trimmed();
}

QString firstWord(const QString &text)
{
    return text.section(QLatin1Char(' '), 0, 0);
}

ContractHeader loadContractHeader(const QString &contractNumber)
{
    ContractHeader h;
    db::Query q = db::exec(QStringLiteral("SELECT 合同信息.开口合同, 合同信息.对方单位, 合同信息.对方税号,"
                                          " 合同信息.对方开户行, 合同信息.对方帐号 FROM 合同信息"
                                          " INNER JOIN %1 WHERE 合同信息.合同编号 = ?")
                               .arg(db::factJoinSql(QStringLiteral("合同类型"), QStringLiteral("合同类型编号"), QStringLiteral("合同信息.合同类型"))),
                           {contractNumber});
    // No matching contract leaves found false and every text empty.
    if (!q.next())
        return h;
    h.found = true;
    h.openContract = q.value(0).toInt() != 0;
    h.buyerName = cleaned(q.value(1).toString());
    h.taxNumber = cleaned(q.value(2).toString());
    // Bank and account number are joined by a blank; when both are empty, trimming leaves the
    // account empty.
    h.account = cleaned(q.value(3).toString() + QLatin1Char(' ') + q.value(4).toString());
    return h;
}

std::optional<QString> keptReceiptType()
{
    QFile f(platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    // Only the first line is kept: everything up to the first LF, or the whole file when there is
    // none.
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    const QString text = platform::fromGbk(line);
    // The text before the first comma, or the whole line when it has none; an empty file gives an
    // empty string, not nullopt.
    return text.section(QLatin1Char(','), 0, 0);
}

} // namespace receipts
