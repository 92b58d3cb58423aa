#include "routing/flow.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "db/sqlitedates.h"
#include "ledger/contractfacts.h"

#include <QDateTime>
#include <QSqlQuery>

namespace routing {

namespace {

using db::textOf;

// A name, or the code when the organisation tables do not know it any more.
QString nameOr(const QVariant &name, const QVariant &code)
{
    return name.isNull() ? textOf(code) : name.toString();
}

// A stored time as the grid shows it: "yyyy-mm-dd hh:mm:ss" (a date alone stays a date).
QString timeText(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDateTime t = v.toDateTime();
    if (t.isValid())
        return t.time() == QTime(0, 0) && v.toString().size() <= 10 ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                                     : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}

} // namespace

std::vector<FlowRow> oaFileFlow(const QString &fileNumber, const QString &acknowledged)
{
    std::vector<FlowRow> rows;
    oaFileFlow(fileNumber, acknowledged, [&rows](const FlowRow &r) { rows.push_back(r); });
    return rows;
}

void oaFileFlow(const QString &fileNumber, const QString &acknowledged, const std::function<void(const FlowRow &)> &row)
{
    db::Query q = db::exec(
        QStringLiteral("SELECT F.部门, F.岗位, F.附加顺序, F.公开, F.回复内容, F.回复日期, F.是否主送, F.是否同意,"
                       " R.姓名, D.职能部门名称, P.岗位名称, H.姓名"
                       " FROM XZ文件流转情况 F"
                       " LEFT JOIN 职能部门new D ON %1"
                       " LEFT JOIN 员工档案 R ON F.查阅人 = R.工号"
                       " LEFT JOIN 岗位信息new P ON %2"
                       " LEFT JOIN 员工档案 H ON P.工号 = H.工号"
                       " WHERE F.文件ID IN (SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?)"
                       " ORDER BY F.顺序, CASE WHEN F.附加顺序 IS NULL THEN 1 ELSE 0 END, F.附加顺序 DESC, F.UniqueID")
            .arg(db::sameFactSql(QStringLiteral("D.职能部门编号"), QStringLiteral("F.部门")),
                 db::sameFactSql(QStringLiteral("P.岗位代号"), QStringLiteral("F.岗位"))),
        {fileNumber});
    while (q.next()) {
        if (!q.value(2).isNull() && !q.value(3).toBool())
            continue;
        FlowRow r;
        r.deptPost = nameOr(q.value(9), q.value(0)) + QLatin1Char(' ') + nameOr(q.value(10), q.value(1));
        r.who = !q.value(8).isNull() ? q.value(8).toString() : !q.value(11).isNull() ? q.value(11).toString() : QStringLiteral("空");
        r.date = timeText(q.value(5));
        r.dateStored = q.value(5);
        r.opinion = textOf(q.value(4));
        // Answered once the reply has a date, in whatever form the OA system wrote it ('' is none).
        if (!db::dateRecorded(q.value(5)))
            r.result = QStringLiteral("等待审批");
        else if (q.value(6).toBool() || acknowledged.isEmpty())
            r.result = q.value(7).toBool() ? QStringLiteral("同意") : QStringLiteral("不同意");
        else
            r.result = acknowledged;
        row(r);
    }
}

std::vector<FlowRow> contractFlow(const QString &contractNumber, const QString &acknowledged)
{
    db::Query q = db::exec(QStringLiteral("SELECT F.部门编号, F.岗位编号, F.日期, F.意见, F.决策权, F.同意, F.审批人,"
                                          " D.职能部门名称, P.岗位名称, H.姓名"
                                          " FROM 合同流转信息表 F"
                                          " LEFT JOIN 职能部门new D ON %1"
                                          " LEFT JOIN 岗位信息new P ON %2"
                                          " LEFT JOIN 员工档案 H ON P.工号 = H.工号"
                                          " WHERE F.合同编号 = ? ORDER BY F.环节序号, F.ID")
                               .arg(db::sameFactSql(QStringLiteral("D.职能部门编号"), QStringLiteral("F.部门编号")),
                                    db::sameFactSql(QStringLiteral("P.岗位代号"), QStringLiteral("F.岗位编号"))),
                           {contractNumber});
    std::vector<FlowRow> rows;
    while (q.next()) {
        FlowRow r;
        r.deptPost = nameOr(q.value(7), q.value(0)) + QLatin1Char(' ') + nameOr(q.value(8), q.value(1));
        r.who = !q.value(6).isNull() ? q.value(6).toString() : textOf(q.value(9));
        r.date = timeText(q.value(2));
        r.dateStored = q.value(2);
        r.opinion = textOf(q.value(3));
        // Answered once the answer has a date, in whatever form the approving system wrote it.
        if (db::dateRecorded(q.value(2))) {
            if (q.value(4).toInt() != 0) {
                if (!q.value(5).isNull())
                    r.result = q.value(5).toBool() ? QStringLiteral("同意") : QStringLiteral("不同意");
            } else {
                r.result = acknowledged;
            }
        }
        rows.push_back(r);
    }
    return rows;
}

bool contractRefused(const QString &contractNumber)
{
    // Its route ended not passed, as the life table reads the row (ledger::readApproval: the end
    // date stored, or the state "审批未通过"; a refusal recorded outweighs any state), the refusal
    // recorded as 流转通过 0.
    db::Query q = db::exec(QStringLiteral("SELECT 合同状态, 提交日期, 流转结束日期, 流转通过 FROM 合同信息 WHERE 合同编号 = ?"),
                           {contractNumber});
    if (!q.next())
        return false;
    const QVariant passed = q.value(3);
    const ledger::ApprovalReading approval = ledger::readApproval(q.value(0).toString(), q.value(1), q.value(2), passed);
    return approval.routeEnded && !approval.approved && !passed.isNull() && passed.toInt() == 0;
}

} // namespace routing
