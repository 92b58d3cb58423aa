#include "contract/contract_actions.h"

#include "common/attachmentcopy.h"
#include "common/blobfile.h"
#include "common/datetext.h"
#include "common/numbertext.h"
#include "common/renewallink.h"
#include "db/query.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace contract {

using common::fileNameOf;
using common::fileNameSafe;

namespace {
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text); }

} // namespace

namespace {
// The status condition of a status action: none, or the status the form loaded.
QString statusCondition(const QVariant &expected, QVariantList &params)
{
    return expected.isValid() ? loadedStateCondition(expected, {}, params, false) : QString();
}
} // namespace

int voidContract(const QString &number, const QDate &today, const QVariant &expectedStatus)
{
    QVariantList params{today, number};
    const QString condition = statusCondition(expectedStatus, params);
    return db::execute(QStringLiteral("UPDATE 合同信息 SET 作废日期 = ?, 合同状态 = '已作废' WHERE 合同编号 = ?") + condition, params);
}

int signContract(const QString &number, const QString &signingDate, const QString &theirSigner, const QString &ourSigner,
                 const QVariant &expectedStatus)
{
    QVariantList params{common::dateValue(signingDate), theirSigner, ourSigner, number};
    const QString condition = statusCondition(expectedStatus, params);
    return db::execute(QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = ?, 合同状态 = '签约完成', 对方签约人 = ?, 签约人 = ? "
                                      "WHERE 合同编号 = ?") + condition,
                       params);
}

int signAndTakeEffect(const QString &number, const QString &signingDate, const QString &effectiveDate,
                      const QString &theirSigner, const QString &ourSigner)
{
    return db::execute(QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = ?, 合同生效日期 = ?, 合同状态 = '履行中', 对方签约人 = ?, "
                                      "签约人 = ? WHERE 合同编号 = ? AND 合同状态 IN ('审批通过', '签约中') AND 流转通过 = 1"),
                       {common::dateValue(signingDate), common::dateValue(effectiveDate), theirSigner, ourSigner, number});
}

QVariant proposedSigningDate(const QString &oaFileNumber, const QString &contractNumber)
{
    QSqlQuery q = oaFileNumber.isEmpty()
                      ? db::exec(QStringLiteral("SELECT 日期 FROM 合同流转信息表 WHERE 合同编号 = ? AND 日期 IS NOT NULL "
                                                "ORDER BY 日期 DESC"),
                                 {contractNumber})
                      : db::exec(QStringLiteral("SELECT 回复日期 FROM XZ文件流转情况 WHERE 文件ID IN (SELECT UniqueID FROM XZ文件记录 "
                                                "WHERE 编号 = ?) AND 回复日期 IS NOT NULL "
                                                "ORDER BY XZ文件流转情况.顺序 DESC, XZ文件流转情况.回复日期 DESC"),
                                 {oaFileNumber});
    return q.next() ? q.value(0) : QVariant();
}

int suspendContract(const QString &number, const QString &suspensionDate, const QString &reason, const QVariant &expectedStatus)
{
    QVariantList params{common::dateValue(suspensionDate), textOrNull(reason), number};
    const QString condition = statusCondition(expectedStatus, params);
    return db::execute(QStringLiteral("UPDATE 合同信息 SET 合同中止日期 = ?, 合同状态 = '已中止', 中止原因 = ? WHERE 合同编号 = ?") + condition,
                       params);
}

std::optional<int> addAttachment(int contractId, const QString &filePath)
{
    common::BlobField field;
    if (!common::SaveFileToField(field, filePath))
        return std::nullopt;
    const QVariant bytes = field.isNull() ? QVariant(QByteArray("")) : field.value();
    return db::insertRow(QStringLiteral("合同信息附件"), {QStringLiteral("合同ID"), QStringLiteral("名称"), QStringLiteral("附件"),
                                                     QStringLiteral("类别")},
                         {contractId, fileNameOf(filePath), bytes, QStringLiteral("文件")})
        .toInt();
}

void deleteAttachment(int attachmentId)
{
    db::execute(QStringLiteral("DELETE FROM 合同信息附件 WHERE ID = ?"), {attachmentId});
}

std::optional<AttachmentFile> attachmentFile(int attachmentId)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT 名称, 附件 FROM 合同信息附件 WHERE ID = ?"), {attachmentId});
    if (!q.next())
        return std::nullopt;
    return AttachmentFile{q.value(0).isNull() ? QString() : q.value(0).toString(), q.value(1)};
}

QString clauseTemplatePath(const QString &deptText, const QString &typeText)
{
    return platform::ProgramFolder::file(fileNameSafe(deptText + typeText + QStringLiteral("主要条款.TXT")));
}

bool saveClauseTemplate(const QString &deptText, const QString &typeText, const QString &clauses)
{
    QString text = clauses;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return platform::writeGbkLines(clauseTemplatePath(deptText, typeText), text.split(QLatin1Char('\n')), true);
}

std::optional<QStringList> readClauseTemplate(const QString &deptText, const QString &typeText)
{
    QFile f(clauseTemplatePath(deptText, typeText));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = platform::fromGbk(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return QStringList{};
    return text.split(QLatin1Char('\n'));
}

} // namespace contract

namespace contract {

namespace {
QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
QVariant numberOrNull(const QString &typed)
{
    return typed.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                     : QVariant(common::readLeadingNumber(typed).toString());
}
} // namespace

std::vector<SubjectLine> templateSubjectLines(const QString &typeCode)
{
    std::vector<SubjectLine> lines;
    QSqlQuery q = db::exec(QStringLiteral("SELECT 标的名称, 计量单位, 标的数量, 标的单价, 标的金额, 标的备注 FROM 合同类型对应标的模板 "
                                          "WHERE 合同类型编号 = ?"),
                           {typeCode});
    while (q.next())
        lines.push_back(SubjectLine{0, q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3), q.value(4),
                                    q.value(5).toString()});
    return lines;
}

void deleteSubjectLine(const QString &contractNumber, int lineId)
{
    db::execute(QStringLiteral("DELETE FROM 合同标的表 WHERE 合同编号 = ? AND 标的ID = ?"), {contractNumber, lineId});
}

int saveSubjectLines(const QString &contractNumber, const std::vector<SubjectLineInput> &lines)
{
    db::Transaction tx;
    if (!contractNumberExists(contractNumber))
        throw db::DbError(QStringLiteral("-1"),
                          QStringLiteral("没有找到编号为【%1】的合同，它可能已被删除。").arg(contractNumber));
    int written = 0;
    for (const SubjectLineInput &l : lines) {
        const QString name = withoutTrailingBlanks(l.name);
        if (name.isEmpty())
            continue;
        const QVariantList values{name, textOrNull(l.unit), numberOrNull(l.quantity), numberOrNull(l.unitPrice),
                                  numberOrNull(l.amount), textOrNull(l.remark)};
        if (!l.id.isEmpty()) {
            if (db::execute(QStringLiteral("UPDATE 合同标的表 SET 标的名称 = ?, 单位 = ?, 数量 = ?, 单价 = ?, 金额 = ?, 备注 = ? "
                                           "WHERE 标的ID = ? AND 合同编号 = ?"),
                            values + QVariantList{l.id.toInt(), contractNumber})
                != 1)
                throw db::DbError(QStringLiteral("-1"),
                                  QStringLiteral("标的【%1】已被删除或不属于本合同（可能在别处被修改），请重新打开合同。").arg(name));
        } else {
            db::insertRow(QStringLiteral("合同标的表"),
                          {QStringLiteral("合同编号"), QStringLiteral("标的名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                           QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("备注")},
                          QVariantList{contractNumber} + values, QStringLiteral("标的ID"));
        }
        ++written;
    }
    tx.commit();
    return written;
}

} // namespace contract

namespace contract {

int monthEndDay(const QDate &date) { return date.daysInMonth(); }

ProposedTerm proposedRenewalTerm(const QDate &start, const QDate &end)
{
    const QDate s = end.addDays(1);
    const bool endOfMonth = s.month() != end.month();
    const int months = (end.year() * 12 + end.month()) - (start.year() * 12 + start.month());
    const QDate t = s.addMonths(months); // the day is cut to the end of a shorter month
    const int day = endOfMonth ? monthEndDay(t) : end.day();
    return {s.toString(QStringLiteral("yyyy-MM-dd")),
            t.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('-') + QString::number(day).rightJustified(2, QLatin1Char('0'))};
}

FollowUpResult addFollowUpContract(const FollowUpRequest &r, const NumberingScheme &numbering)
{
    FollowUpResult result;
    db::Transaction tx;
    // One renewal per contract, by the rule the termination dialog's renewal follows too.
    if (!r.supplement && common::claimRenewal(r.oldNumber) != common::RenewalClaim::Free)
        return FollowUpResult{false, true, {}, 0};
    QStringList cols{QStringLiteral("合同状态"), QStringLiteral("对应部门"), QStringLiteral("合同名称")};
    QVariantList values{QStringLiteral("未提交"), textOrNull(r.deptCode), textOrNull(r.name)};
    if (!r.supplement) {
        // The renewal keeps the old contract's bank data.
        QSqlQuery old = db::exec(QStringLiteral("SELECT 对方开户行, 对方帐号, 对方税号 FROM 合同信息 WHERE 合同编号 = ?"), {r.oldNumber});
        const bool found = old.next();
        cols << QStringLiteral("对方开户行") << QStringLiteral("对方帐号") << QStringLiteral("对方税号")
             << QStringLiteral("是否是合格供方");
        for (int i = 0; i < 3; ++i)
            values << (found ? old.value(i) : QVariant(QMetaType(QMetaType::QString)));
        values << 1;
    }
    // The stamp-duty rate of the new contract's own type, as a type picked in the form gives it.
    const QString rate = stampDutyRate(r.typeCode);
    cols << QStringLiteral("印花税率");
    values << textOrNull(rate);
    cols << QStringLiteral("合同类型") << QStringLiteral("合同金额") << QStringLiteral("合同起始日期") << QStringLiteral("合同终止日期")
         << QStringLiteral("主要条款") << QStringLiteral("对方签约人") << QStringLiteral("签约人");
    values << textOrNull(r.typeCode) << textOrNull(r.amount.trimmed()) << common::dateValue(r.startDate) << common::dateValue(r.endDate)
           << textOrNull(r.clauses) << textOrNull(r.theirSigner) << textOrNull(r.ourSigner);
    if (r.supplement) {
        cols << QStringLiteral("补充") << QStringLiteral("收付款计划合并") << QStringLiteral("主合同编号");
        values << 1 << (r.mergePlans ? 1 : 0) << r.oldNumber;
    }
    const InsertUnderNumber insert = [&](const QString &number, const QVariant &serial) {
        QStringList c = cols;
        QVariantList v = values;
        c.prepend(QStringLiteral("合同编号"));
        v.prepend(number);
        if (!serial.isNull()) {
            c << QStringLiteral("流水号");
            v << serial;
        }
        return db::insertRow(QStringLiteral("合同信息"), c, v).toInt();
    };
    if (r.autoNumber) {
        const NumberedRow row = numbering(r.numbering, insert);
        result.number = row.number;
        result.id = row.id;
    } else {
        const QString number = typedContractNumber(r.number);
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            throw db::DbError(QStringLiteral("-1"), problem);
        if (contractNumberExists(number)) {
            result.numberTaken = true;
            return result;
        }
        result.number = number;
        result.id = insert(number, QVariant());
    }
    if (!r.supplement) {
        // The old row names its renewal (common/renewallink.h).
        common::linkRenewalOnOldRow(r.oldNumber, result.number);
    } else {
        for (const Party &p : r.parties) {
            if (p.role.isEmpty() || p.name.isEmpty())
                continue;
            db::insertRow(QStringLiteral("合同相关方设置"),
                          {QStringLiteral("合同id"), QStringLiteral("单位属性"), QStringLiteral("单位名称"), QStringLiteral("合格供方编号"),
                           QStringLiteral("开户行"), QStringLiteral("银行账号"), QStringLiteral("税号")},
                          {result.id, p.role, p.name, textOrNull(p.supplierNumber), textOrNull(p.bank), textOrNull(p.account),
                           textOrNull(p.taxNumber)});
        }
    }
    tx.commit();
    return result;
}

} // namespace contract
