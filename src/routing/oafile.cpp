/*
 * Writes a contract's submission out as an administrative approval file. sendOaApprovalFile reads
 * the database server's clock once, then lets ledger::submitOnRoute run writeOaApprovalFile on the
 * route the contract has at that moment, under the submission's lock and in its transaction. The
 * writer checks the shown contract version, locks numbering for the route's file head, picks the
 * first free number and refuses over-long values before inserting. It then writes the file record,
 * its attachments, its path and its first deliveries, and finally marks the file sent. The
 * remaining functions supply server time, numbering, body bytes, attachment names, urgency and
 * related-file lookup.
 */
#include "routing/oafile.h"

#include "common/boxbounds.h"
#include "common/nextnumber.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"

#include <QSqlQuery>

namespace routing {

namespace {

using db::textOf;

// Empty text becomes a null of string type, so the column receives NULL rather than an empty
// string.
QVariant nullIfEmpty(const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

} // namespace

// Takes the time from the database server through the dialect's current-time expression, so
// numbers and dates do not depend on a workstation clock. Text in yyyy-MM-dd HH:mm:ss is parsed
// first, anything else is converted by QVariant, and no valid time throws.
QDateTime serverNow()
{
    const db::Dialect &d = db::DbConnection::dialect();
    const QVariant v = db::scalar(QStringLiteral("SELECT ") + d.now());
    QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = v.toDateTime();
    if (!t.isValid())
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("无法读取服务器时间"));
    return t;
}

// Composes head, short name, year, month, '-' and serial; a zero year or month is left out.
// Example: head "A", no short name, year 0, month 3, 4 digits and serial 12 give "A03-0012".
// rightJustified does not truncate, so a serial wider than digits is kept whole.
QString oaFileNumber(const OaNumberParts &p, int serial)
{
    QString n = p.head.trimmed() + p.shortName;
    if (p.year > 0)
        n += QString::number(p.year).rightJustified(4, QLatin1Char('0'));
    if (p.month > 0)
        n += QString::number(p.month).rightJustified(2, QLatin1Char('0'));
    return n + QLatin1Char('-') + QString::number(serial).rightJustified(p.digits, QLatin1Char('0'));
}

// Encodes the text as UTF-16 little-endian, low byte first for each code unit, with no byte-order
// mark: "A" becomes 0x41 0x00.
QByteArray oaBody(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Splits at the last dot: "a.b.doc" gives "a.b" and "doc", and "x." gives "x" with an empty
// extension. A name with no dot is all title.
std::pair<QString, QString> splitAttachmentName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

QString defaultUrgency()
{
    // Picks the level with the lowest 序; levels that share it are ordered by name.
    return textOf(db::scalar(QStringLiteral("SELECT 紧急程度 FROM XZ紧急程度 WHERE 序 IN (SELECT MIN(序) FROM XZ紧急程度)"
                                            " ORDER BY 紧急程度")));
}

int relatedFileId(const QString &number)
{
    QString n = number;
    // Line breaks are stripped before the lookup. Among files sharing the number, rows come lowest
    // UniqueID first.
    n.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return db::scalar(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ? ORDER BY UniqueID"), {n}).toInt();
}

namespace {

QString writeOaApprovalFile(const OaFileRequest &r, const ledger::SubmissionRoute &route, const QDateTime &now,
                            const QDateTime &server, OaFileResult &result)
{
    // The sheet tells the approvers the contract as the window showed it: only that row is submitted.
    if (r.shownVersion.isEmpty() || ledger::storedVersion(r.contractNumber) != r.shownVersion)
        throw ledger::Refused::changed(
            QStringLiteral("合同【%1】在本窗口打开后已在别处被修改，本次提交没有写入任何数据！\r\n\r\n已重新显示该合同的当前内容。")
                .arg(r.contractNumber));
    const db::Dialect &d = db::DbConnection::dialect();
    const FileNumberRule rule = fileNumberRule(route.route.routeNumber);
    const QString head = rule.head.trimmed();
    // A route whose file rule yields no head is refused as changed, before any lock is taken.
    if (head.isEmpty())
        throw ledger::Refused::changed(ledger::submissionRouteChangedText(r.contractNumber));
    // The file is drafted under the route's department or the requester's department, as the
    // request asks.
    const QString deptCode = r.draftsForContractDepartment ? route.department : r.deptCode;
    const RouteSteps steps = stepsOf(route);
    // Workstations numbering files of one head text take turns until their file is written.
    db::execute(d.exclusiveLock(), {QStringLiteral("XZ文件记录编号/") + head});

    OaNumberParts parts;
    parts.head = head;
    if (rule.shortName)
        parts.shortName = textOf(db::scalar(QStringLiteral("SELECT 简称 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                                            {db::storedFact(deptCode)}));
    // Year and month come from the server's date and are set only when the rule puts them in the
    // number.
    parts.year = rule.year ? server.date().year() : 0;
    parts.month = rule.month ? server.date().month() : 0;
    parts.digits = rule.digits;
    // The serial, counted in the year and month that the number carries.
    const common::NewNumber free = common::firstFreeNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM XZ文件记录 WHERE 文头 = ? AND 年 = ? AND 月 = ?"),
                            {head, server.date().year(), server.date().month()}),
        {[&](qint64 s) { return oaFileNumber(parts, int(s)); },
         [](const QString &n) { return db::exists(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?"), {n}); }});
    const QString number = free.number;
    const qint64 serial = free.serial;
    // A number the rule composes (head, short name, date, serial digits) is stored as the file's 编号
    // and the contract's 行政审批编号: one longer than they hold is told before anything is written.
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("行政审批编号"), number, QStringLiteral("合同信息"),
                                                      QStringLiteral("行政审批编号"));
        !tooLong.isEmpty())
        throw ledger::Refused(tooLong);

    // The attachments: names read here, the contents copied inside the database. The title and the
    // extension split from a name (of up to 260 characters) are told before anything is written
    // when the file's columns cannot hold them.
    db::Query a = db::exec(QStringLiteral("SELECT A.ID, A.名称 FROM 合同信息附件 A INNER JOIN 合同信息 C ON A.合同ID = C.ID"
                                          " WHERE C.合同编号 = ? ORDER BY A.ID"),
                           {r.contractNumber});
    std::vector<std::pair<int, QString>> attachments;
    while (a.next())
        attachments.emplace_back(a.value(0).toInt(), textOf(a.value(1)));
    // All names are read before the length checks, so a refusal comes before any insert.
    a.finish();
    for (const auto &[attachmentId, name] : attachments) {
        const auto [title, extension] = splitAttachmentName(name);
        for (const auto &[column, text] : {std::pair{QStringLiteral("附件标题"), title}, std::pair{QStringLiteral("扩展名"), extension}})
            if (const QString tooLong = common::lengthRefusal(QStringLiteral("附件“%1”在审批文件中的%2").arg(name, column), text,
                                                              QStringLiteral("XZ文件附件"), column);
                !tooLong.isEmpty())
                throw ledger::Refused(tooLong);
    }

    // The template's placeholder only: a filled value carries no "《" of its own (countersignsheet.h).
    QString page = r.sheet.page;
    // The number is HTML-escaped because the page is stored as HTML (模板类型 "HTML").
    page.replace(QStringLiteral("《会签单编号》"), number.toHtmlEscaped());
    // With no related number, or one no file carries (id 0), 关联文件ID is stored as NULL.
    const int related = r.relatedNumber.isEmpty() ? 0 : relatedFileId(r.relatedNumber);
    const Circulation mode = circulationMode(route.route.notSingleLevel, Road::Oa);
    const QVariant nowValue = d.bindValue(now);
    // The programs reading the OA tables take the urgency as a text: without any level it is the
    // empty text, never Null.
    const QString urgency = defaultUrgency();
    const QVariant urgencyValue = urgency.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(urgency);

    // The file is inserted unsent (是否发送 0) with 到期日期 NULL. The id returned ties the attachments,
    // path and deliveries to it.
    const QVariant id = db::insertRow(
        QStringLiteral("XZ文件记录"),
        {QStringLiteral("编号"), QStringLiteral("文头"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
         QStringLiteral("流水号"), QStringLiteral("文件类型"), QStringLiteral("审批文件"), QStringLiteral("是否通知"),
         QStringLiteral("是否公告"), QStringLiteral("关联文件ID"), QStringLiteral("文件标题"), QStringLiteral("模板类型"),
         QStringLiteral("文件内容"), QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("是否回复"),
         QStringLiteral("是否发送"), QStringLiteral("是否作废"), QStringLiteral("是否结束"), QStringLiteral("拟稿人"),
         QStringLiteral("拟稿日期"), QStringLiteral("紧急程度"), QStringLiteral("到期日期"), QStringLiteral("流转类型"),
         QStringLiteral("允许修改"), QStringLiteral("对应合同编号"), QStringLiteral("印章名称"), QStringLiteral("CzyDH"),
         QStringLiteral("updatedate")},
        {number, head, server.date().year(), server.date().month(), server.date().day(), serial, nullIfEmpty(rule.kind), 1, 0, 0,
         related == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(related), r.title, QStringLiteral("HTML"), oaBody(page + r.sheet.plan + r.sheet.subject),
         deptCode, r.postCode, 0, 0, 0, 0, r.userId, d.bindValue(now.date()), urgencyValue, QVariant(QMetaType(QMetaType::QDate)), mode.oaFlowType(), 0,
         r.contractNumber, nullIfEmpty(route.route.sealName), r.userId, nowValue},
        QStringLiteral("UniqueID"));
    result.fileId = id.toInt();

    for (const auto &[attachmentId, name] : attachments) {
        const auto [title, extension] = splitAttachmentName(name);
        // Contents are copied by INSERT … SELECT, so attachment bytes stay inside the database.
        // The title and extension are the ones checked above.
        db::execute(QStringLiteral("INSERT INTO XZ文件附件 (行政文件ID, 附件标题, 扩展名, 附件内容, 模板附件, 编辑人, CzyDH, updatedate)"
                                   " SELECT ?, ?, ?, 附件, 0, ?, ?, ? FROM 合同信息附件 WHERE ID = ?"),
                    {result.fileId, title, extension, r.userId, r.userId, nowValue, attachmentId});
    }

    // Every step goes into the path, ordered by the circulation mode.
    for (const RouteStep &s : steps)
        db::insertPlain(QStringLiteral("XZ文件流转路径"),
                        {QStringLiteral("文件ID"), QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("顺序"), QStringLiteral("是否主送")},
                        {result.fileId, s.部门编号, s.岗位编号, mode.order(s), s.决策权});
    // Only the first dueSteps steps, as the mode counts them, get a delivery row now. Each is
    // marked unread and timed with either the full time or only the date, as the request asks.
    const size_t due = mode.dueSteps(steps);
    for (size_t i = 0; i < due; ++i) {
        const RouteStep &s = steps[i];
        db::insertPlain(QStringLiteral("XZ文件流转情况"),
                        {QStringLiteral("文件ID"), QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("顺序"),
                         QStringLiteral("是否主送"), QStringLiteral("是否查阅"), QStringLiteral("送达时间"), QStringLiteral("CzyDH"),
                         QStringLiteral("updatedate")},
                        {result.fileId, s.部门编号, s.岗位编号, mode.order(s), s.决策权, 0,
                         r.deliveriesWithTime ? nowValue : d.bindValue(now.date()), r.userId, d.bindValue(now.date())});
    }
    // The file is marked sent only after all of its rows exist.
    db::execute(QStringLiteral("UPDATE XZ文件记录 SET 是否发送 = 1, 发送日期 = ? WHERE UniqueID = ?"), {nowValue, result.fileId});
    result.number = number;
    return number;
}

} // namespace

ledger::Result<OaFileResult> sendOaApprovalFile(const OaFileRequest &r, const QDateTime &now)
{
    OaFileResult result;
    // Read once, before the submission, so the file's year, month and day and the submission share
    // one server time.
    const QDateTime server = serverNow();
    // The file goes with the contract's submission: written only for a contract that may be
    // submitted, under its lock, in one transaction with its state, on the route it has then.
    const ledger::Done submitted = ledger::submitOnRoute(
        r.contractNumber, r.shownId, r.choices,
        [&](const ledger::SubmissionRoute &route) { return writeOaApprovalFile(r, route, now, server, result); }, server, r.checks);
    // result is filled by the writer through the captured reference; it is returned only when the
    // submission went through, and the refusal otherwise.
    if (!submitted)
        return submitted.refusal();
    return result;
}

} // namespace routing
