#include "receipts/allelectric.h"

#include "common/errors.h"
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

QString invoiceKindCode(bool ordinary) { return ordinary ? QStringLiteral("02") : QStringLiteral("01"); }

QString allElectricIssueBody(const IssueRequest &r)
{
    const std::pair<const char *, QString> members[] = {
        {"orderNum", r.ticket},
        {"title", ledger::requestText(r.buyerName)},
        {"nsrsbh", ledger::requestText(r.taxNumber)},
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

QString FailureLog::notWritten() const { return common::failureLogNotWritten(path, written); }

FailureLog writeInvoiceFailureLog(const QString &prefix, const QString &reply, const QDateTime &when)
{
    const QString path = platform::ProgramFolder::file(prefix + when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".Log"));
    // The log is GBK: a character GBK lacks is written as its code, so that the reply is kept whole.
    return {path, platform::writeGbkLines(path, {platform::withGbkLackingAsCodes(reply)})};
}

int leaseLineCount(const std::vector<QString> &constraintCodes)
{
    int n = 0;
    for (const QString &c : constraintCodes)
        n += c == QStringLiteral("06");
    return n;
}

} // namespace receipts
