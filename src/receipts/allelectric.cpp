#include "receipts/allelectric.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "receipts/receiptlists.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>

namespace receipts {

namespace {

QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant orNull(const QString &box, const QString &stored) { return box.isEmpty() ? nullText() : QVariant(stored); }

// One JSON value read on its own ("[" value "]" through the JSON reader).
std::optional<QJsonValue> jsonValue(const QString &text)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &e);
    if (e.error != QJsonParseError::NoError || !d.isArray() || d.array().size() != 1)
        return std::nullopt;
    return d.array().at(0);
}

// The end (one past) of the JSON value starting at i: a string, or anything up to the comma or
// brace that closes it at depth 0.
qsizetype valueEnd(const QString &s, qsizetype i)
{
    int depth = 0;
    bool inString = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inString) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            inString = true;
        else if (c == QLatin1Char('{') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0)
            return i;
    }
    return i;
}

// The member values of a JSON object in their written order; nullopt when the text is not one
// JSON object.
std::optional<std::vector<QJsonValue>> orderedMembers(const QString &text)
{
    QJsonParseError e;
    const QJsonDocument whole = QJsonDocument::fromJson(text.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !whole.isObject())
        return std::nullopt;
    // The text is a valid object: walk its top level, name ':' value, separated by commas.
    const QString s = text.trimmed();
    std::vector<QJsonValue> values;
    qsizetype i = 1; // past '{'
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i >= s.size() || s[i] == QLatin1Char('}'))
            break;
        // The name: a string, then the colon.
        qsizetype j = i + 1;
        for (; j < s.size(); ++j) {
            if (s[j] == QLatin1Char('\\'))
                ++j;
            else if (s[j] == QLatin1Char('"'))
                break;
        }
        j = s.indexOf(QLatin1Char(':'), j + 1) + 1;
        const qsizetype end = valueEnd(s, j);
        const auto v = jsonValue(s.mid(j, end - j).trimmed());
        if (!v)
            return std::nullopt;
        values.push_back(*v);
        i = end + 1;
    }
    return values;
}

} // namespace

InvoiceServiceSettings InvoiceServiceSettings::load()
{
    InvoiceServiceSettings s;
    s.ticketUrl = setting(QStringLiteral("获取PC小票接口")).value_or(QString()).trimmed();
    s.clientId = setting(QStringLiteral("全电发票客户ID")).value_or(QString()).trimmed();
    s.issueUrl = setting(QStringLiteral("全电发票PC开票接口")).value_or(QString()).trimmed();
    return s;
}

QString InvoiceServiceSettings::ticketProblem() const
{
    if (ticketUrl.isEmpty())
        return QStringLiteral("系统设置中没有“获取PC小票接口”，不能开具全电发票！");
    if (clientId.isEmpty())
        return QStringLiteral("系统设置中没有“全电发票客户ID”，不能开具全电发票！");
    return {};
}

QString InvoiceServiceSettings::issueProblem() const
{
    if (issueUrl.isEmpty())
        return QStringLiteral("系统设置中没有“全电发票PC开票接口”，不能开具全电发票！");
    if (clientId.isEmpty())
        return QStringLiteral("系统设置中没有“全电发票客户ID”，不能开具全电发票！");
    return {};
}

QString pcTicketBody(const QString &clientId)
{
    return QStringLiteral("cid=") + QString::fromLatin1(QUrl::toPercentEncoding(clientId));
}

ServiceReply readServiceReply(const QString &reply)
{
    ServiceReply r;
    const auto members = orderedMembers(reply);
    if (!members || members->empty())
        return r;
    const QJsonValue first = members->front();
    const bool zero = (first.isDouble() && first.toDouble() == 0.0) || (first.isString() && first.toString() == QStringLiteral("0"));
    if (!zero)
        return r;
    r.success = true;
    if (members->size() >= 2 && (*members)[1].isString())
        r.ticket = (*members)[1].toString();
    return r;
}

QString requestText(const QString &box)
{
    QString t = box;
    t.remove(QStringLiteral("\r\n"));
    t = t.trimmed();
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

QString invoiceKindCode(bool ordinary) { return ordinary ? QStringLiteral("02") : QStringLiteral("01"); }

QString allElectricIssueBody(const IssueRequest &r)
{
    const std::pair<const char *, QString> members[] = {
        {"orderNum", r.ticket},
        {"title", requestText(r.buyerName)},
        {"nsrsbh", requestText(r.taxNumber)},
        {"cid", r.clientId},
        {"fplxdm", invoiceKindCode(r.ordinary)},
        {"type", r.buyerCategory == QStringLiteral("个人") ? QStringLiteral("1") : QStringLiteral("2")},
    };
    QStringList parts;
    for (const auto &[name, value] : members) {
        // The JSON writer escapes quotes, backslashes and every control character.
        const QByteArray pair = QJsonDocument(QJsonArray{QString::fromLatin1(name), value}).toJson(QJsonDocument::Compact);
        const QString inner = QString::fromUtf8(pair.mid(1, pair.size() - 2)); // "name","value"
        const qsizetype comma = QString::fromLatin1(name).size() + 2;
        parts << inner.left(comma) + QLatin1Char(':') + inner.mid(comma + 1);
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString writeInvoiceFailureLog(const QString &prefix, const QString &reply, const QDateTime &when)
{
    const QString path = platform::ProgramFolder::file(prefix + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".Log"));
    platform::writeGbkLines(path, {reply});
    return path;
}

QString SaveAllElectricReceipt(const AllElectricReceipt &r)
{
    if (r.ticket.trimmed().isEmpty())
        return QStringLiteral("PC小票号码为空，不能保存全电发票！");
    const db::Dialect &dialect = db::DbConnection::dialect();
    const QVariant now = dialect.bindValue(QDateTime::currentDateTime());
    db::Transaction t;
    if (db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {PcTicketBook, r.ticket}))
        return QStringLiteral("PC小票“%1”已经保存过，不能重复保存！").arg(r.ticket);
    if (!db::exists(QStringLiteral("SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?"), {PcTicketBook}))
        db::insertPlain(QStringLiteral("票据入库单"), {QStringLiteral("入库单编号"), QStringLiteral("票据类型编号"), QStringLiteral("入库时间")},
                        {PcTicketBook, r.typeCode, now});

    QStringList columns{QStringLiteral("入库单编号"), QStringLiteral("票据编号"), QStringLiteral("开票部门编号"), QStringLiteral("开票日期"),
                        QStringLiteral("开票人"), QStringLiteral("付款人"), QStringLiteral("金额"), QStringLiteral("预开")};
    QVariantList values{PcTicketBook, r.ticket, r.deptCode, now, r.issuer, cleaned(r.buyerName),
                        common::readLeadingNumber(r.totalText).toString(), r.preIssued ? 1 : 0};
    if (!r.preIssued) {
        columns << QStringLiteral("收款日期") << QStringLiteral("收款人") << QStringLiteral("收款方式");
        values << dialect.bindValue(QDateTime(QDate::currentDate(), QTime(0, 0))) << r.payee << r.paymentMethod;
    }
    columns << QStringLiteral("管理处") << QStringLiteral("地址") << QStringLiteral("DJ_ID") << QStringLiteral("ZH_ID")
            << QStringLiteral("合同编号") << QStringLiteral("CW_ID") << QStringLiteral("无需打印票据") << QStringLiteral("税额")
            << QStringLiteral("税号") << QStringLiteral("账号") << QStringLiteral("PDFURL") << QStringLiteral("SPURL") << QStringLiteral("备注");
    const QVariant nullInt(QMetaType(QMetaType::Int));
    values << r.officeCode << orNull(r.address, requestText(r.address)) << nullInt << nullInt << r.contractNumber << nullInt << 0
           << common::readLeadingNumber(r.taxText).toString() << orNull(r.taxNumber, requestText(r.taxNumber))
           << orNull(r.account, requestText(r.account)) << r.buyerCategory << nullText() << orNull(r.remark, requestText(r.remark));
    if (r.leasePeriod) {
        columns << QStringLiteral("不动产租赁起止日期");
        values << r.leasePeriod->first.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                      + r.leasePeriod->second.toString(QStringLiteral("yyyy-MM-dd"));
    }
    columns << QStringLiteral("发票代码") << QStringLiteral("手机号码") << QStringLiteral("邮箱地址");
    values << invoiceKindCode(r.ordinary) << orNull(r.mobile, r.mobile) << orNull(r.email, r.email);
    const int billId = db::insertRow(QStringLiteral("票据"), columns, values).toInt();

    insertInvoiceLines(r.lines, PcTicketBook, r.ticket, billId);
    const QString subject = receiptSubject(r.lines);
    if (r.closedContract) {
        if (!AddClosedContractReceipt(PcTicketBook, r.ticket, r.plans, subject))
            return QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！");
    } else {
        AddOpenContractReceipt(PcTicketBook, r.ticket, r.contractNumber, r.openAmount, subject, r.userId);
    }
    t.commit();
    return {};
}

bool updatePendingBill(const IssueRequest &r)
{
    return db::execute(QStringLiteral("UPDATE 票据 SET 付款人 = ?, 税号 = ?, 发票代码 = ?, PDFURL = ?"
                                      " WHERE 入库单编号 = ? AND 票据编号 = ? AND 作废日期 IS NULL"),
                       {requestText(r.buyerName), orNull(r.taxNumber, requestText(r.taxNumber)), invoiceKindCode(r.ordinary), r.buyerCategory,
                        PcTicketBook, r.ticket})
        > 0;
}

int leaseLineCount(const std::vector<QString> &constraintCodes)
{
    int n = 0;
    for (const QString &c : constraintCodes)
        n += c == QStringLiteral("06");
    return n;
}

} // namespace receipts
