#include "shell/oasync.h"

#include "common/errors.h"
#include "db/query.h"
#include "ledger/contractlife.h"

#include <QApplication>
#include <QCursor>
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
    QVariant agreed; // Null: the OA system has not recorded a decision
};

// The deciding finished file of every waiting contract. Rows come per contract in the order the
// files finished, so the last row of a contract is the file that finished last.
std::vector<Outcome> decidingFiles()
{
    QSqlQuery q = db::exec(QStringLiteral(
        "SELECT X.UniqueID, X.编号, X.是否同意, H.ID, H.行政审批编号, H.合同编号"
        " FROM XZ文件记录 AS X"
        " INNER JOIN (SELECT 合同编号, ID, 行政审批编号 FROM 合同信息"
        "             WHERE 流转结束日期 IS NULL AND 行政审批编号 IS NOT NULL AND 行政审批编号 <> '') AS H"
        " ON X.对应合同编号 = H.合同编号"
        " WHERE X.结束日期 IS NOT NULL"
        " ORDER BY H.ID, X.结束日期, X.UniqueID"));
    std::vector<Outcome> out;
    bool matched = false; // the current contract's file bears its 行政审批编号
    while (q.next()) {
        const Outcome row{q.value(3).toInt(), q.value(5).toString(), q.value(0).toInt(), q.value(2)};
        const bool matches = q.value(1).toString() == q.value(4).toString();
        if (out.empty() || out.back().contractId != row.contractId) {
            out.push_back(row);
            matched = matches;
        } else if (matches || !matched) {
            out.back() = row;
            matched = matched || matches;
        }
    }
    return out;
}

} // namespace

void 行政合同审批同步()
{
    BusyPointer busy;
    try {
        db::Transaction tx;
        for (const Outcome &o : decidingFiles()) {
            if (o.agreed.isNull())
                continue;
            // Under the contract's lock, only while it is still in approval (a contract voided or
            // otherwise moved on meanwhile keeps its state).
            ledger::recordApprovalOutcome(o.contractNumber, o.fileId, o.agreed.toBool());
        }
        db::execute(QStringLiteral("UPDATE SystemSetup SET Value = ? WHERE Code = ?"),
                    {QStringLiteral("0"), QStringLiteral("合同同步")});
        tx.commit();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void 处理附件(int oaFileId, int contractId)
{
    struct Attachment {
        QString name;
        QVariant content;
    };
    // Read first, then write: the server serves one open result per connection.
    std::vector<Attachment> attachments;
    {
        QSqlQuery q = db::exec(QStringLiteral("SELECT 附件标题, 扩展名, 附件内容 FROM XZ文件附件"
                                              " WHERE 行政文件ID = ? ORDER BY UniqueID"),
                               {oaFileId});
        while (q.next())
            attachments.push_back({q.value(0).toString() + QLatin1Char('.') + q.value(1).toString(), q.value(2)});
    }
    db::Transaction tx;
    for (const Attachment &a : attachments) {
        if (db::exists(QStringLiteral("SELECT 合同ID FROM 合同信息附件 WHERE 合同ID = ? AND 名称 = ?"),
                       {contractId, a.name}))
            continue;
        db::insertRow(QStringLiteral("合同信息附件"),
                      {QStringLiteral("合同ID"), QStringLiteral("名称"), QStringLiteral("附件"), QStringLiteral("类别")},
                      {contractId, a.name, a.content, QStringLiteral("文件")});
    }
    tx.commit();
}

} // namespace shell
