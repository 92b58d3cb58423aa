/*
 * Does the record form's data work on stored contracts. It proposes a signing date from approval
 * replies, stores and reads attachments, and writes and reads per-department clause template files
 * in GBK. It reads a type's template subject lines, proposes a renewal term, and judges and adds
 * renewal or supplementary contracts through the ledger. Both follow-up functions turn the
 * window's request into a ledger::FollowUp with followUpOf. addFollowUpContract also hands the
 * ledger a placing step that numbers and inserts the new row, through the numbering scheme or
 * under the typed number.
 */
#include "contract/contract_actions.h"

#include "common/attachmentcopy.h"
#include "common/blobfile.h"
#include "common/datetext.h"
#include "common/numbertext.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/contractlife.h"
#include "ledger/contractlinks.h"
#include "platform/filenames.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/storedtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace contract {

using common::fileNameOf;
using common::fileNameSafe;

QVariant proposedSigningDate(const QString &oaFileNumber, const QString &contractNumber)
{
    // The replies as dates, whatever form the approving system wrote them in ('' is no reply).
    const db::Dialect &d = db::DbConnection::dialect();
    const QString answered = d.dateTimeOf(QStringLiteral("日期"));
    const QString replied = d.dateTimeOf(QStringLiteral("XZ文件流转情况.回复日期"));
    // The OA branch orders by the step's 顺序 first, so its first row is the latest reply of the
    // highest step; the own-route branch simply takes the latest date. Nulls are filtered out in
    // SQL, so a first row always carries a date.
    db::Query q = oaFileNumber.isEmpty()
                      ? db::exec(QStringLiteral("SELECT %1 FROM 合同流转信息表 WHERE 合同编号 = ? AND %1 IS NOT NULL "
                                                "ORDER BY %1 DESC")
                                     .arg(answered),
                                 {contractNumber})
                      : db::exec(QStringLiteral("SELECT %1 FROM XZ文件流转情况 WHERE 文件ID IN (SELECT UniqueID FROM XZ文件记录 "
                                                "WHERE 编号 = ?) AND %1 IS NOT NULL "
                                                "ORDER BY XZ文件流转情况.顺序 DESC, %1 DESC")
                                     .arg(replied),
                                 {oaFileNumber});
    // Only the first row is read.
    return q.next() ? q.value(0) : QVariant();
}

std::optional<ledger::Result<int>> addAttachment(const QString &contractNumber, int contractId, const QString &filePath)
{
    common::BlobField field;
    // A file that cannot be read returns before the ledger is called, so no attachment row is
    // written.
    if (!common::SaveFileToField(field, filePath))
        return std::nullopt;
    return ledger::addContractAttachment(contractNumber, contractId, fileNameOf(filePath), field.value());
}

std::optional<AttachmentFile> attachmentFile(int attachmentId)
{
    db::Query q = db::exec(QStringLiteral("SELECT 名称, 附件 FROM 合同信息附件 WHERE ID = ?"), {attachmentId});
    if (!q.next())
        return std::nullopt;
    // A Null 名称 becomes an empty QString, while the bytes stay a QVariant, so a Null 附件 reaches
    // the caller as Null.
    return AttachmentFile{q.value(0).isNull() ? QString() : q.value(0).toString(), q.value(1)};
}

QString clauseTemplatePath(const QString &deptText, const QString &typeText)
{
    return platform::ProgramFolder::file(platform::fittedFileName(fileNameSafe(deptText + typeText + QStringLiteral("主要条款.TXT"))));
}

platform::FileWritten saveClauseTemplate(const QString &deptText, const QString &typeText, const QString &clauses)
{
    // The clauses as the box shows them, each of its line breaks a CR LF pair (a line feed alone,
    // stored by another program, too), and one line end after them.
    return platform::writeGbkLines(clauseTemplatePath(deptText, typeText), {platform::withCrLfLineBreaks(clauses)}, true);
}

std::optional<QStringList> readClauseTemplate(const QString &deptText, const QString &typeText)
{
    QFile f(clauseTemplatePath(deptText, typeText));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Line by line to the file's end: a line ends at CR LF or at a carriage return alone, which is
    // not part of it; what stands after the last line end is a last line of its own. An empty
    // file holds no line, a file of one line end one empty line.
    const QString text = platform::fromGbk(f.readAll());
    QStringList lines;
    QString line;
    // Traced: "a\r\nb\rc" gives "a", "b", "c"; "\r\n" alone gives one empty line; a lone "\n" is
    // kept inside its line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\r')) {
            line += text.at(i);
            continue;
        }
        // A CR followed by LF is consumed as one line end, so CR LF does not also yield an empty
        // line.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        lines << std::exchange(line, QString());
    }
    // Text that ends with a line end adds nothing here, so "a\r\n" gives the single line "a".
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace contract

namespace contract {

std::vector<SubjectLine> templateSubjectLines(const QString &typeCode)
{
    std::vector<SubjectLine> lines;
    // The template's type as every reader reads its code (db/storedfact.h).
    db::Query q = db::exec(QStringLiteral("SELECT 标的名称, 计量单位, 标的数量, 标的单价, 标的金额, 标的备注 FROM 合同类型对应标的模板 "
                                          "WHERE %1 = ?")
                               .arg(db::storedFactSql(QStringLiteral("合同类型编号"))),
                           {db::storedFact(typeCode)});
    // Quantity, unit price and amount are kept as the stored QVariants; name, unit and remark are
    // read as text.
    while (q.next())
        lines.push_back(SubjectLine{0, q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3), q.value(4),
                                    q.value(5).toString()});
    return lines;
}

} // namespace contract

namespace contract {

int monthEndDay(const QDate &date) { return date.daysInMonth(); }

ProposedTerm proposedRenewalTerm(const QDate &start, const QDate &end)
{
    const QDate s = end.addDays(1);
    // The old end was the last day of its month exactly when the next day falls in another month.
    const bool endOfMonth = s.month() != end.month();
    // Calendar months between start and end. Example: start 2023-01-01, end 2023-12-31 gives 11; s
    // is 2024-01-01, t is 2024-12-01, the old end was a month end, so the proposal is 2024-01-01
    // to 2024-12-31.
    const int months = (end.year() * 12 + end.month()) - (start.year() * 12 + start.month());
    const QDate t = s.addMonths(months); // the day is cut to the end of a shorter month
    // The end is built as text from t's year and month and this day, so a day the month lacks
    // survives. Start 2022-12-01, end 2023-01-30: s is 2023-01-31 (same month, no month end),
    // months is 1, t is 2023-02-28, and the end reads "2023-02-30".
    const int day = endOfMonth ? monthEndDay(t) : end.day();
    return {s.toString(QStringLiteral("yyyy-MM-dd")),
            t.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('-') + QString::number(day).rightJustified(2, QLatin1Char('0'))};
}

namespace {

// Copies the request onto a FollowUp built from the old number and ID; autoNumber and number are
// not copied, because numbering belongs to the placing step.
ledger::FollowUp followUpOf(const FollowUpRequest &r)
{
    ledger::FollowUp f(r.oldNumber, r.oldId);
    f.supplement = r.supplement;
    f.name = r.name;
    f.typeCode = r.typeCode;
    f.amount = r.amount;
    f.startDate = r.startDate;
    f.endDate = r.endDate;
    f.mergePlans = r.mergePlans;
    return f;
}

} // namespace

ledger::Done judgeFollowUpContract(const FollowUpRequest &r)
{
    // The typed number is judged before the ledger's own checks on the old contract. Each refusal
    // is thrown inside ledger::attempt, which gives the Done that is returned.
    return ledger::attempt([&] {
        // Only a typed number can be checked here, because an automatic one does not exist until
        // the placing step runs.
        if (!r.autoNumber) {
            const QString number = typedContractNumber(r.number);
            if (!typedNumberFree(number))
                throw ledger::followUpNumberTaken(number);
        }
        if (const ledger::Done judged = ledger::judgeFollowUp(followUpOf(r)); !judged)
            throw ledger::Refused(judged.refusal());
    });
}

ledger::Result<ledger::FollowUpResult> addFollowUpContract(const FollowUpRequest &r, const NumberingScheme &numbering)
{
    const ledger::FollowUp f = followUpOf(r);
    // The placing step the ledger calls with the old contract's facts and its row insert. It
    // returns the number, the new ID and a flag; the flag is true only for a typed number already
    // taken, where nothing is inserted and the ID is 0.
    const ledger::PlaceFollowUp place = [&](const ledger::FollowUpNumbering &facts, const ledger::InsertContractRow &insert) {
        if (r.autoNumber) {
            NumberingInput input;
            // The automatic number takes its prefix from the old contract's type and the
            // department from the facts the ledger read.
            input.prefix = numberPrefixOfType(facts.oldTypeCode);
            input.deptCode = facts.deptCode;
            input.bareSerialWithoutPrefix = true;
            const NumberedRow row = numbering(input, insert);
            return ledger::PlacedContract{row.number, row.id, false};
        }
        const QString number = typedContractNumber(r.number);
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            throw db::DbError(QStringLiteral("-1"), problem);
        if (!typedNumberFree(number))
            return ledger::PlacedContract{number, 0, true};
        // The typed number is inserted with an Int-typed Null as the second argument.
        return ledger::PlacedContract{number, insert(number, QVariant(QMetaType(QMetaType::Int))), false};
    };
    return ledger::addFollowUp(f, place);
}

} // namespace contract
