#include "shell/oasync.h"

#include "common/errors.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/contractfacts.h"
#include "ledger/contractlife.h"
#include "ledger/contractlinks.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <vector>

namespace shell {

namespace {

struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

struct Outcome {
    int contractId = 0;
    QString contractNumber;
    int fileId = 0;
    bool decided = false; // false: the OA system has not recorded a decision (是否同意 Null)
};

// The deciding finished file of every waiting contract: its own approval file, whose 编号 is the
// contract's 行政审批编号. A file of an earlier contract under the same number (deleted since, its
// number given again) names the contract too, but never decides it. Rows come per contract in the
// order the files finished, so the last row of a contract is the file that finished last.
std::vector<Outcome> decidingFiles()
{
    // The OA system's 结束日期 recorded, in whatever form it was written: '' and blanks are a file
    // still running, as Null is; a contract's 流转结束日期 left '' still waits. Files finish in the
    // order of their end as a date and time; one whose end cannot be read comes before them.
    const db::Dialect &d = db::DbConnection::dialect();
    const QString ended = d.dateTimeOf(QStringLiteral("X.结束日期"));
    db::Query q = db::exec(QStringLiteral(
        "SELECT X.UniqueID, X.是否同意, H.ID, H.合同编号"
        " FROM XZ文件记录 AS X"
        " INNER JOIN (SELECT C.合同编号, C.ID, C.行政审批编号 FROM 合同信息 C"
        "             WHERE %2 AND C.行政审批编号 IS NOT NULL AND C.行政审批编号 <> '') AS H"
        " ON X.对应合同编号 = H.合同编号 AND X.编号 = H.行政审批编号"
        " WHERE %3"
        " ORDER BY H.ID, %1, X.UniqueID").arg(ended, ledger::routeNotEndedSql(QStringLiteral("C")),
                                              d.dateRecorded(QStringLiteral("X.结束日期"))));
    std::vector<Outcome> out;
    while (q.next()) {
        const Outcome row{q.value(2).toInt(), q.value(3).toString(), q.value(0).toInt(), !q.value(1).isNull()};
        if (out.empty() || out.back().contractId != row.contractId)
            out.push_back(row);
        else
            out.back() = row;
    }
    return out;
}

// The log of the contracts a run left out, in the program folder beside the other failure logs.
// One that cannot be written is told, with the contracts it would have named.
void writeOutcomeLog(const QStringList &lines, const QDateTime &when)
{
    const QString path = platform::ProgramFolder::file(QStringLiteral("行政合同审批同步") + when.toString(QStringLiteral("yyyyMMddHHmmss"))
                                                       + QStringLiteral(".Log"));
    // The log is GBK: a character GBK lacks is written as its code, so that every line is kept.
    QStringList written;
    for (const QString &line : lines)
        written << platform::withGbkLackingAsCodes(line);
    QDir().mkpath(platform::ProgramFolder::path());
    const platform::FileWritten logged = platform::writeGbkLines(path, written);
    if (logged)
        return;
    constexpr qsizetype shownAtMost = 10;
    QStringList shown = lines.mid(0, shownAtMost);
    if (lines.size() > shownAtMost)
        shown << QStringLiteral("……共%1个合同").arg(lines.size());
    platform::Prompt::show(QStringLiteral("以下合同的审批结果没有同步：\n") + shown.join(QLatin1Char('\n'))
                               + common::failureLogNotWritten(path, logged),
                           QStringLiteral("系统提示"), platform::PromptIcon::Information);
}

} // namespace

void 行政合同审批同步()
{
    BusyPointer busy;
    QStringList leftOut;
    try {
        for (const Outcome &o : decidingFiles()) {
            if (!o.decided)
                continue;
            // Each contract in its own write, under its lock, only while it is still in approval (a
            // contract ended or voided meanwhile keeps its state and takes only the end of its
            // approval; one refused is named in the log with the refusal). One whose copy fails
            // stays waiting, is named in the log, and is copied at a later start; the others are
            // copied.
            try {
                if (const ledger::Done done = ledger::recordApprovalOutcome(o.contractNumber, o.fileId);
                    !done && !ledger::settleApprovalOutcome(o.contractNumber, o.fileId))
                    leftOut << QStringLiteral("合同【%1】的审批结果（审批文件ID %2）没有同步：%3")
                                   .arg(o.contractNumber)
                                   .arg(o.fileId)
                                   .arg(done.refusal().text);
            } catch (const std::exception &e) {
                leftOut << QStringLiteral("合同【%1】的审批结果（审批文件ID %2）没有同步，下次启动时再同步：%3")
                               .arg(o.contractNumber)
                               .arg(o.fileId)
                               .arg(common::ErrorInfo::from(e).description);
            }
        }
        db::execute(QStringLiteral("UPDATE SystemSetup SET Value = ? WHERE Code = ?"),
                    {QStringLiteral("0"), QStringLiteral("合同同步")});
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    if (!leftOut.isEmpty())
        writeOutcomeLog(leftOut, QDateTime::currentDateTime());
}

ledger::Result<int> 处理附件(int oaFileId, int contractId)
{
    return ledger::copyOaFileAttachments(oaFileId, contractId);
}

} // namespace shell
