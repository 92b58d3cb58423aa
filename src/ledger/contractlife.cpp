#include "ledger/contractlife.h"

#include "common/boxbounds.h"
#include "common/contractrights.h"
#include "common/datetext.h"
#include "common/money.h"
#include "common/nextnumber.h"
#include "common/numbertext.h"
#include "ledger/contractcontent.h"
#include "ledger/renewallink.h"
#include "ledger/contractlinks.h"
#include "ledger/contractrecord.h"
#include "ledger/plans.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlitedates.h"
#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/values.h"

#include <QSqlQuery>

namespace ledger {

namespace {

QString contractGoneText(const QString &number)
{
    return QStringLiteral("合同【%1】已不存在，没有写入任何内容！").arg(number);
}

// The stored contract under the caller's ContractWrite; refused (Kind::Changed) when it is gone.
ContractFacts storedContract(const QString &number)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        throw Refused::changed(contractGoneText(number));
    return *c;
}

// A contract whose state is no longer the one its window loaded.
Refused stateMovedRefusal(const ContractFacts &c)
{
    return Refused::changed(QStringLiteral("合同【%1】已在别处被修改（当前状态【%2】），没有写入任何内容！")
                                .arg(c.number, c.state.isEmpty() ? QStringLiteral("无") : c.state));
}

// The contract a status action of a window acts on: still in the state the window loaded, and in
// a state the table allows the action in.
ContractFacts contractForLifeAction(const QString &number, ContractAction action, const QString &loadedState)
{
    const ContractFacts c = storedContract(number);
    if (c.state != db::storedFact(loadedState))
        throw stateMovedRefusal(c);
    if (const QString refusal = refusalText(c.number, lifeOf(c), action); !refusal.isEmpty())
        throw Refused(refusal);
    return c;
}

QString submissionProblem(const ContractFacts &c, const SubmissionChecks &checks)
{
    if (checks.amountAgreesWithOpenFlag) {
        if (c.open && !c.amount.negative && !c.amount.isZero())
            return QStringLiteral("您提交的是开口合同，合同金额必须为零！");
        if (!c.open && c.amount.isZero())
            return QStringLiteral("您提交的是闭口合同，合同金额不能为零！");
    }
    if ((checks.planRequired && !c.open) || checks.planForOpenContracts)
        // The plan as 合同生效 asks it too; the amount may have been saved again since the plan was.
        return planToGoForward(c, QStringLiteral("提交合同"), checks.planForOpenContracts);
    return {};
}

// The contract a submission acts on: the one the window showed, never submitted, in a state the
// table lets submit, with what the checks require.
ContractFacts contractToSubmit(const QString &number, int shownId, const SubmissionChecks &checks)
{
    requireShownContract(number, shownId);
    const ContractFacts c = storedContract(number);
    if (c.submitted)
        throw Refused(alreadySubmittedText());
    if (const QString refusal = refusalText(c.number, lifeOf(c), ContractAction::Submit); !refusal.isEmpty())
        throw Refused(refusal);
    if (const QString problem = submissionProblem(c, checks); !problem.isEmpty())
        throw Refused(problem);
    return c;
}

// The rule a status UPDATE keyed by ID is written under: the row is written once, or the command
// fails and its transaction rolls back.
void writeOneContractRow(const QString &sql, const QVariantList &params)
{
    if (db::execute(sql, params) != 1)
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("合同状态没有写入，没有写入任何内容。"));
}

// This program's record that the contract was in force (合同生效记录; life.h, inForceOnce): taken
// into force here, or seen in force once (in "履行中" or "已中止", or by what only such a contract
// has) as it is suspended or ended here. `how` names the press; the first record stays.
void recordInForce(int contractId, const QString &how)
{
    db::execute(QStringLiteral("INSERT INTO 合同生效记录 (合同ID, 记录方式, 记录时间) SELECT ID, ?, %1 FROM 合同信息"
                               " WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM 合同生效记录 WHERE 合同ID = ?)")
                    .arg(dialect().now()),
                {how, contractId, contractId});
}

// Seen in force once as a press ends or suspends it: recorded, for its row cannot tell it later
// (the end writes over the state, and a suspension by an older build left no record).
void recordIfInForce(const ContractFacts &c, const LifeState &before, const QString &how)
{
    if (inForceOnce(before))
        recordInForce(c.id, how);
}

// May the signed-in post draw up contracts of these types in the department: read from the grant rows.
void requireDraftRight(const QString &deptCode, const QStringList &typeCodes, ContractAction action)
{
    const SignedInPost &post = signedInPost();
    for (const QString &type : typeCodes) {
        if (!post.isEmpty() && common::mayDraftContract(post.deptCode, post.postCode, deptCode, type))
            continue;
        const QString name = db::scalar(QStringLiteral("SELECT 合同类型 FROM 合同类型 WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("合同类型编号"))),
                                        {db::storedFact(type)})
                                 .toString();
        throw Refused(QStringLiteral("您所在的岗位没有起草该部门【%1】类合同的权限，不能%2！")
                          .arg(name.isEmpty() ? type : name, actionName(action)));
    }
}

// The stamp-duty rate of a type as stored, in full; empty when it has none.
QString typeStampDutyRate(const QString &typeCode)
{
    const QVariant rate = db::scalar(QStringLiteral("SELECT 印花税率 FROM 合同类型 WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("合同类型编号"))),
                                     {db::storedFact(typeCode)});
    return rate.isNull() || !rate.isValid() ? QString() : common::decimalOf(rate).toString();
}

} // namespace

QString shownContractGoneText(const QString &number)
{
    return QStringLiteral("您打开的合同【%1】已不存在（可能已在其他工作站被删除），输入的内容没有写入任何合同！").arg(number);
}

QString shownContractGoneNotice(const QString &number)
{
    return QStringLiteral("您打开的合同【%1】已不存在（可能已在其他工作站被删除）！").arg(number);
}

QString refusalOfUntypedPress(const Refusal &refusal, const QString &number)
{
    return refusal.text == shownContractGoneText(number) ? shownContractGoneNotice(number) : refusal.text;
}

void requireShownContract(const QString &number, int shownId)
{
    requireWrite("requireShownContract", number);
    const std::optional<ContractFacts> c = readContract(number);
    if (!c || c->id != shownId)
        throw Refused::changed(shownContractGoneText(number));
}

namespace {

// The contract a window showed, as stored now, read without the lock: refused (Changed) when its
// number holds another contract or none.
ContractFacts shownContractNow(const QString &number, int shownId)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c || c->id != shownId)
        throw Refused::changed(shownContractGoneText(number));
    return *c;
}

Refused terminationChangedRefusal(const QString &number)
{
    return Refused::changed(QStringLiteral("合同【%1】的中止信息已在别处被修改，没有写入任何内容！").arg(number));
}

// The renewal made at termination is named after the old contract with "(续)": refused, never cut,
// when the column cannot hold it (in words that say what does not fit: the old name is not
// corrected here).
void requireRenewalNameFits(const QString &name)
{
    if (const int length = common::columnLength(QStringLiteral("合同信息"), QStringLiteral("合同名称")); name.size() > length)
        throw Refused(QStringLiteral("续签合同的【合同名称】是原合同名称后加“(续)”，有%1个字符，合同名称最多%2个字符"
                                     "（汉字算一个字符，个别生僻字和表情符号算两个），没有生成续签合同！")
                          .arg(name.size())
                          .arg(length));
}

} // namespace

// ---------------------------------------------------------------- submission

QString alreadySubmittedText() { return QStringLiteral("该合同已经提交，本次提交没有写入任何数据！"); }

namespace {

// The contract a submission acts on as the window showed it: refused when it is gone, moved since
// the window read it (told as such before anything it lacks), or in a state the table does not let
// submit.
ContractFacts submissionAsShown(const QString &contractNumber, const QString &shownVersion)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c)
        throw Refused::changed(contractGoneText(contractNumber));
    if (shownVersion.isEmpty() || storedVersion(contractNumber) != shownVersion)
        throw Refused::changed(QStringLiteral("合同【%1】已在别处被修改（当前状态【%2】），本次提交没有写入任何数据！")
                                   .arg(c->number, c->state.isEmpty() ? QStringLiteral("无") : c->state));
    if (const QString refusal = refusalText(c->number, lifeOf(*c), ContractAction::Submit); !refusal.isEmpty())
        throw Refused(refusal);
    return *c;
}

} // namespace

Done judgeSubmissionAsShown(const QString &contractNumber, const QString &shownVersion)
{
    return attempt([&] {
        judgeRight(contractNumber);
        (void)submissionAsShown(contractNumber, shownVersion);
    });
}

Done checkSubmission(const QString &contractNumber, const QString &shownVersion, const SubmissionChecks &checks)
{
    return attempt([&] {
        judgeRight(contractNumber);
        const ContractFacts c = submissionAsShown(contractNumber, shownVersion);
        if (const QString problem = submissionProblem(c, checks); !problem.isEmpty())
            throw Refused(problem);
    });
}

QString submissionRouteChangedText(const QString &contractNumber)
{
    return QStringLiteral("合同【%1】的审批路径已在别处被修改，本次提交没有写入任何数据，请重新提交！").arg(contractNumber);
}

namespace {

// The submission's write of the contract row: 审批中, 提交日期 and the OA file's number, if any.
void markSubmitted(const ContractFacts &c, const QString &oaNumber, const QDateTime &submittedAt)
{
    QString sql = QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = ");
    QVariantList params;
    if (submittedAt.isValid()) {
        sql += QStringLiteral("?");
        params << bindTime(submittedAt);
    } else {
        sql += dialect().now();
    }
    if (!oaNumber.isEmpty()) {
        sql += QStringLiteral(", 行政审批编号 = ?, 关联起草文件编号 = ?");
        params << oaNumber << oaNumber;
    }
    writeOneContractRow(sql + QStringLiteral(" WHERE ID = ?"), params << c.id);
}

} // namespace

Done submitForApproval(const QString &contractNumber, int shownId, const std::function<QString()> &alongside,
                       const QDateTime &submittedAt, const SubmissionChecks &checks)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = contractToSubmit(contractNumber, shownId, checks);
        markSubmitted(c, alongside ? alongside() : QString(), submittedAt);
        write.commit();
    });
}

Done submitOnRoute(const QString &contractNumber, int shownId, const RouteChoices &choices,
                   const std::function<QString(const SubmissionRoute &)> &alongside, const QDateTime &submittedAt,
                   const SubmissionChecks &checks)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = contractToSubmit(contractNumber, shownId, checks);
        const SubmissionRoute route = submissionRoute(c.typeCode, c.department);
        if (route.steps.empty() || (route.headMissing && !choices.withoutHead))
            throw Refused::changed(submissionRouteChangedText(c.number));
        markSubmitted(c, alongside ? alongside(route) : QString(), submittedAt);
        write.commit();
    });
}

Done approveWithoutRoute(const QString &contractNumber, int shownId, const QDate &today, const SubmissionChecks &checks)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = contractToSubmit(contractNumber, shownId, checks);
        if (!submissionRoute(c.typeCode, c.department).steps.empty())
            throw Refused::changed(submissionRouteChangedText(c.number));
        writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 提交日期 = ?, 合同状态 = '审批通过', 流转结束日期 = ?, 流转通过 = 1"
                                           " WHERE ID = ?"),
                            {bindDate(today), bindDate(today), c.id});
        write.commit();
    });
}

// ---------------------------------------------------------------- the OA outcome

namespace {
// The OA system's end of a file (alias.结束日期) as the contract takes it: in the stored form where
// it reads as a date and time, in the OA system's own words where it cannot be read; Null while
// the file runs ('' and blanks included).
QString oaFileEnd(const QString &alias)
{
    return db::DbConnection::dialect().dateTimeCopied(alias + QStringLiteral(".结束日期"));
}
} // namespace

Done recordApprovalOutcome(const QString &contractNumber, int oaFileId)
{
    return attempt([&] {
        // Copied at start, as the OA file decided: no post's.
        ContractWrite write(contractNumber, PostRight::automatic());
        const ContractFacts c = storedContract(contractNumber);
        if (const QString refusal = refusalText(c.number, lifeOf(c), ContractAction::RecordOutcome); !refusal.isEmpty())
            throw Refused(refusal);
        // The decision as the OA file holds it now, in this write: the contract's own approval file,
        // the one its 行政审批编号 names (a file of an earlier contract under its number never is).
        db::Query file = db::exec(QStringLiteral("SELECT X.对应合同编号, X.结束日期, X.是否同意 FROM XZ文件记录 X"
                                                 " INNER JOIN 合同信息 C ON C.行政审批编号 = X.编号"
                                                 " WHERE X.UniqueID = ? AND C.ID = ?"),
                                  {oaFileId, c.id});
        if (!file.next() || file.value(0).toString().trimmed() != c.number.trimmed())
            throw Refused(QStringLiteral("审批文件（ID %1）不是合同【%2】的审批文件，没有写入任何内容！").arg(oaFileId).arg(c.number));
        if (!db::dateRecorded(file.value(1)) || file.value(2).isNull())
            throw Refused(QStringLiteral("审批文件（ID %1）还没有审批结果，合同【%2】仍在审批中，没有写入任何内容！").arg(oaFileId).arg(c.number));
        const bool agreed = file.value(2).toBool();
        file.finish();
        if (db::execute(QStringLiteral("UPDATE 合同信息 SET 流转结束日期 = (SELECT %1 FROM XZ文件记录 X WHERE UniqueID = ?),"
                                       " 流转通过 = ?, 合同状态 = ? WHERE ID = ? AND %2")
                            .arg(oaFileEnd(QStringLiteral("X")), dialect().noDate(QStringLiteral("流转结束日期"))),
                        {oaFileId, agreed ? 1 : 0, agreed ? QStringLiteral("审批通过") : QStringLiteral("审批未通过"), c.id})
            != 1)
            throw Refused::changed(QStringLiteral("合同【%1】的审批结果已经记录，没有写入任何内容！").arg(c.number));
        write.commit();
    });
}

Done settleApprovalOutcome(const QString &contractNumber, int oaFileId)
{
    return attempt([&] {
        ContractWrite write(contractNumber, PostRight::automatic());
        const ContractFacts c = storedContract(contractNumber);
        // Left approval another way, or moved on to signing by another writer while the route, as
        // read, has not ended (the copy selects only such rows, and the write keys on the end date).
        if (!pastApproval(c.state) && c.state != QStringLiteral("审批通过") && c.state != QStringLiteral("签约中"))
            throw Refused(refusalText(c.number, lifeOf(c), ContractAction::RecordOutcome));
        // Its own approval file, decided, as the copy reads it.
        db::Query file = db::exec(QStringLiteral("SELECT X.是否同意 FROM XZ文件记录 X INNER JOIN 合同信息 C ON C.行政审批编号 = X.编号"
                                                 " WHERE X.UniqueID = ? AND C.ID = ? AND X.对应合同编号 = C.合同编号"
                                                 " AND %1 AND X.是否同意 IS NOT NULL")
                                      .arg(dialect().dateRecorded(QStringLiteral("X.结束日期"))),
                                  {oaFileId, c.id});
        if (!file.next())
            throw Refused(QStringLiteral("审批文件（ID %1）不是合同【%2】已有审批结果的审批文件，没有写入任何内容！").arg(oaFileId).arg(c.number));
        const bool agreed = file.value(0).toBool();
        file.finish();
        if (db::execute(QStringLiteral("UPDATE 合同信息 SET 流转结束日期 = (SELECT %1 FROM XZ文件记录 X WHERE UniqueID = ?),"
                                       " 流转通过 = ? WHERE ID = ? AND %2")
                            .arg(oaFileEnd(QStringLiteral("X")), dialect().noDate(QStringLiteral("流转结束日期"))),
                        {oaFileId, agreed ? 1 : 0, c.id})
            != 1)
            throw Refused::changed(QStringLiteral("合同【%1】的审批结果已经记录，没有写入任何内容！").arg(c.number));
        write.commit();
    });
}

// ---------------------------------------------------------------- status actions

namespace {

// What a status action of the record forms judges from the stored rows of the contract the window
// showed: still in the state it loaded, in a state the table lets the action act in; one that
// takes effect (signed on the way or not) with a plan that adds up to its amount. In a write it
// runs under the contract's lock; before a window's question without it.
ContractFacts judgedLifeAction(const QString &number, const QString &loadedState, ContractAction action)
{
    const ContractFacts c = contractForLifeAction(number, action, loadedState);
    if (action == ContractAction::TakeEffect) {
        // A closed contract goes into force only with a plan that adds up to its amount, as it was
        // submitted with one: its plan may have been cut since its approval (a line deleted, the
        // plan cleared), and the renewal made at termination was never submitted.
        const LifeState life = lifeOf(c);
        if (const QString problem = planToGoForward(c, actionName(life.signedBefore ? ContractAction::TakeEffect : ContractAction::Sign));
            !problem.isEmpty())
            throw Refused(problem);
    }
    return c;
}

} // namespace

Done judgeLifeAction(const QString &contractNumber, int shownId, const QString &loadedState, ContractAction action)
{
    return attempt([&] {
        judgeRight(contractNumber);
        (void)shownContractNow(contractNumber, shownId);
        judgedLifeAction(contractNumber, loadedState, action);
    });
}

Done signContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &signingDate,
                  const QString &theirSigner, const QString &ourSigner)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        requireShownContract(contractNumber, shownId);
        const ContractFacts c = judgedLifeAction(contractNumber, loadedState, ContractAction::Sign);
        // Once only: never over a signing date, in whatever form it was recorded (a '' or blanks an
        // older program left is none, as the life table reads it).
        writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = ?, 合同状态 = '签约完成', 对方签约人 = ?, 签约人 = ?"
                                           " WHERE ID = ? AND %1")
                                .arg(noDateSql(QStringLiteral("合同签订日期"))),
                            {bindDate(signingDate), theirSigner, ourSigner, c.id});
        write.commit();
    });
}

Done signAndTakeEffect(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &signingDate,
                       const QDate &effectiveDate, const QString &theirSigner, const QString &ourSigner)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        requireShownContract(contractNumber, shownId);
        const ContractFacts c = judgedLifeAction(contractNumber, loadedState, ContractAction::TakeEffect);
        const LifeState life = lifeOf(c);
        // The effective date the user gave; given none, the one recorded stays as its writer wrote
        // it, in whatever form (one that cannot be read as a date is kept as it stands).
        if (!effectiveDate.isValid() && !life.effective)
            throw Refused(QStringLiteral("请输入正确的合同生效日期！")); // none recorded now, none given
        const QString effective = effectiveDate.isValid() ? QStringLiteral("合同生效日期 = ?, ") : QString();
        const QVariantList effectiveValue = effectiveDate.isValid() ? QVariantList{bindDate(effectiveDate)} : QVariantList{};
        if (life.signingDated)
            // Its signing date stored: it stays as it was recorded; the signers are the ones the
            // user confirmed with the effect. Where none is stored (never signed, or a row in
            // 签约完成 another writer left without it) the date the user confirmed is written.
            writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET %1合同状态 = '履行中', 对方签约人 = ?, 签约人 = ?"
                                               " WHERE ID = ?").arg(effective),
                                effectiveValue + QVariantList{theirSigner, ourSigner, c.id});
        else if (!signingDate.isValid())
            throw Refused(QStringLiteral("请输入正确的合同签订日期！")); // none recorded now, none given
        else
            writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 合同签订日期 = ?, %1合同状态 = '履行中',"
                                               " 对方签约人 = ?, 签约人 = ? WHERE ID = ? AND %2")
                                    .arg(effective, noDateSql(QStringLiteral("合同签订日期"))),
                                QVariantList{bindDate(signingDate)} + effectiveValue + QVariantList{theirSigner, ourSigner, c.id});
        recordInForce(c.id, QStringLiteral("合同生效"));
        write.commit();
    });
}

Done voidContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &today)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        requireShownContract(contractNumber, shownId);
        const ContractFacts c = judgedLifeAction(contractNumber, loadedState, ContractAction::Void);
        writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 作废日期 = ?, 合同状态 = '已作废' WHERE ID = ?"),
                            {bindDate(today), c.id});
        write.commit();
    });
}

Done suspendContract(const QString &contractNumber, int shownId, const QString &loadedState, const QDate &date, const QString &reason)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        requireShownContract(contractNumber, shownId);
        const ContractFacts c = judgedLifeAction(contractNumber, loadedState, ContractAction::Suspend);
        const LifeState before = lifeOf(c);
        writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 合同中止日期 = ?, 合同状态 = '已中止', 中止原因 = ? WHERE ID = ?"),
                            {bindDate(date), textOrNull(reason), c.id});
        recordIfInForce(c, before, QStringLiteral("合同中止"));
        write.commit();
    });
}

// ---------------------------------------------------------------- termination

QStringList terminationCategories()
{
    return {QStringLiteral("合同到期"), QStringLiteral("合同无法履行"), QStringLiteral("合同履行基础变化"),
            QStringLiteral("存在争议"), QStringLiteral("对方违约"), QStringLiteral("本方违约"),
            QStringLiteral("双方违约"), QStringLiteral("其他原因")};
}

QString statusAfterTermination(const QString &category)
{
    return category == terminationCategories().first() ? QStringLiteral("履行完成") : QStringLiteral("中止");
}

QDate earliestEnteredDate() { return QDate(1978, 1, 1); }

Done checkTermination(const Termination &t)
{
    if (!terminationCategories().contains(t.category))
        return Refusal{QStringLiteral("请确定合同中止类型")};
    if (!t.date.isValid() || t.date < earliestEnteredDate())
        return Refusal{QStringLiteral("请输入合法的中止日期")};
    if (!t.penalty.trimmed().isEmpty()) {
        const std::optional<common::DecimalText> penalty = common::readWholeNumber(t.penalty);
        if (!penalty)
            return Refusal{QStringLiteral("违约金必须是数字")};
        if (const QString past = common::placesRefusal(QStringLiteral("违约金"), penalty->toString(),
                                                       common::columnBound(QStringLiteral("合同信息"), QStringLiteral("违约金")).number);
            !past.isEmpty())
            return Refusal{past};
    }
    // A reason its column cannot hold is told, never cut (a line break takes two characters).
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("中止原因"), t.reason, QStringLiteral("合同信息"),
                                                      QStringLiteral("中止原因"));
        !tooLong.isEmpty())
        return Refusal{tooLong};
    return {};
}

namespace {

// What a termination judges from the stored rows of the contract the dialog showed: its state and
// termination entries as loaded, the post's right, and with the write-off the plans as the dialog
// read them (what is written off is what it showed). In the write under the contract's lock;
// before the dialog's question without it.
ContractFacts judgedTermination(const Termination &t)
{
    const ContractFacts c = contractForLifeAction(t.number, ContractAction::Terminate, t.loadedState);
    if (readTermination(t.number) != t.shown)
        throw terminationChangedRefusal(t.number);
    requireDraftRight(c.department, {c.typeCode}, ContractAction::Terminate);
    if (t.writeOff) {
        requirePlanAsRead(PlanTable::of(false), c.number, t.paymentLines, QStringLiteral("勾销"), true);
        requirePlanAsRead(PlanTable::of(true), c.number, t.receiptLines, QStringLiteral("勾销"), true);
    }
    return c;
}

} // namespace

Done checkTerminationAsShown(const Termination &t)
{
    if (const Done entries = checkTermination(t); !entries)
        return entries;
    return attempt([&] {
        (void)shownContractNow(t.number, t.shownId);
        judgedTermination(t);
    });
}

namespace {

std::optional<QDate> storedDate(const QVariant &v)
{
    const QString text = common::dateText(v);
    if (text.isEmpty())
        return std::nullopt;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// The text of a date recorded that storedDate cannot read; empty otherwise.
QString unreadDate(const QVariant &v) { return !storedDate(v) && db::dateRecorded(v) ? v.toString() : QString(); }

} // namespace

std::optional<StoredTermination> readTermination(const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT 中止类别, 合同中止日期, 中止原因, 违约金处理方式, 违约金, 违约金收付日期, 余款勾销,"
                                          " 合同续签 FROM 合同信息 WHERE 合同编号 = ?"),
                           {contractNumber});
    if (!q.next())
        return std::nullopt;
    StoredTermination e;
    e.category = q.value(0).toString();
    e.date = storedDate(q.value(1));
    e.reason = q.value(2).toString();
    if (!q.value(3).isNull())
        e.penaltyHandling = q.value(3).toString();
    if (!q.value(4).isNull())
        e.penalty = common::formatNumber(common::decimalOf(q.value(4)), QStringLiteral("0.00"));
    e.penaltyDate = storedDate(q.value(5));
    e.writeOff = !q.value(6).isNull() && q.value(6).toInt() != 0;
    e.renewed = !q.value(7).isNull() && q.value(7).toInt() != 0;
    e.dateAsWritten = unreadDate(q.value(1));
    e.penaltyDateAsWritten = unreadDate(q.value(5));
    return e;
}

Done terminateContract(const Termination &t)
{
    return attempt([&] {
        if (const Done entries = checkTermination(t); !entries)
            throw Refused(entries.refusal());
        ContractWrite write(t.number, PostRight::checkedByCommand());
        requireShownContract(t.number, t.shownId);
        const ContractFacts c = judgedTermination(t);
        const LifeState before = lifeOf(c);
        if (t.writeOff) {
            // Rows on which nothing was paid or received; a row that a payment or receipt record
            // refers to stays, whatever its balance.
            db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ? AND 付款金额 = 余额"
                                       " AND NOT EXISTS (SELECT 1 FROM 合同付款记录"
                                       " WHERE 合同付款记录.合同付款计划ID = 合同付款计划表.ID)"),
                        {c.number});
            db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE 合同编号 = ? AND 收款金额 = 余额"
                                       " AND NOT EXISTS (SELECT 1 FROM 合同收款记录"
                                       " WHERE 合同收款记录.合同收款计划ID = 合同收款计划表.ID)"),
                        {c.number});
        }
        const QString penalty = t.penalty.trimmed();
        const bool penaltyDated = t.penaltyDate.isValid() && t.penaltyDate > earliestEnteredDate();
        // A penalty date left out where the dialog read one recorded that it could not show (its
        // picker holds dates only, and showed none): the date stays as its writer recorded it.
        const bool penaltyDateKept = !penaltyDated && !t.shown.penaltyDateAsWritten.isEmpty();
        QVariantList values{statusAfterTermination(t.category), t.category, textOrNull(t.reason), bindDate(t.date),
                            t.penaltyHandling,
                            penalty.isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                                              : QVariant(common::readWholeNumber(penalty)->toString())};
        if (!penaltyDateKept)
            values << (penaltyDated ? bindDate(t.penaltyDate) : QVariant(QMetaType(QMetaType::QString)));
        values << (t.writeOff ? 1 : 0) << (t.renewed ? 1 : 0) << c.id;
        writeOneContractRow(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ?, 中止类别 = ?, 中止原因 = ?, 合同中止日期 = ?,"
                                           " 违约金处理方式 = ?, 违约金 = ?, 违约金收付日期 = %1, 余款勾销 = ?, 合同续签 = ?"
                                           " WHERE ID = ?")
                                .arg(penaltyDateKept ? QStringLiteral("违约金收付日期") : QStringLiteral("?")),
                            values);
        // The state it ends is the one fact its row will not keep: ended in performance or
        // suspended, it is never a draft again (life.h, inForceOnce).
        recordIfInForce(c, before, QStringLiteral("合同终止"));
        write.commit();
    });
}

// ---------------------------------------------------------------- delete

namespace {

// Whether a delete only judges, as a window does before its question, or removes, in its write.
enum class DeleteStep { Judge, Remove };

// The delete of the row with that ID, as the action of its window allows it and as the window
// showed it: `gone` is its refusal of a row no longer stored; `submitted`, when not empty, of one
// submitted once.
void deleteContractRow(int contractId, ContractAction action, const QString &gone, const QString &submitted,
                       const ContractAsShown &shown, DeleteStep step)
{
    // The stored number names the lock; it is read again under it.
    const QVariant storedNumber = db::scalar(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE ID = ?"), {contractId});
    if (!storedNumber.isValid() || storedNumber.isNull())
        throw Refused::changed(gone);
    const QString number = storedNumber.toString();
    std::optional<ContractWrite> write;
    if (step == DeleteStep::Remove) // with the contracts whose renewal link it takes away
        write.emplace(number, renewedBy(number, contractId));
    else
        judgeRight(number);
    const std::optional<ContractFacts> c = readContract(number);
    if (!c || c->id != contractId)
        throw Refused::changed(gone);
    if (!allows(*c, action))
        throw Refused(c->submitted && !submitted.isEmpty() ? submitted : refusalText(c->number, lifeOf(*c), action));
    if (db::exists(QStringLiteral("SELECT R.合同付款计划ID FROM 合同付款记录 R INNER JOIN 合同付款计划表 L ON R.合同付款计划ID = L.ID"
                                  " WHERE L.合同编号 = ?"),
                   {number})
        || db::exists(QStringLiteral("SELECT R.合同收款计划ID FROM 合同收款记录 R INNER JOIN 合同收款计划表 L ON R.合同收款计划ID = L.ID"
                                     " WHERE L.合同编号 = ?"),
                      {number}))
        throw Refused(QStringLiteral("合同【%1】的收付款计划已有付款或收款记录，不能删除！").arg(number));
    // Only the contract as the window showed it: nothing another workstation changed or added
    // since goes with it.
    requireContractAsShownToRemove(contractId, number, shown, QStringLiteral("删除"));
    if (step == DeleteStep::Judge)
        return;

    writeOneContractRow(QStringLiteral("DELETE FROM 合同信息 WHERE ID = ?"), {contractId});
    for (const char *sql : {"DELETE FROM 合同相关方设置 WHERE 合同id = ?", "DELETE FROM 合同信息附件 WHERE 合同ID = ?",
                            "DELETE FROM 合同单元信息 WHERE 合同ID = ?", "DELETE FROM 合同生效记录 WHERE 合同ID = ?"})
        db::execute(QString::fromUtf8(sql), {contractId});
    for (const char *sql : {"DELETE FROM 合同履行情况附件 WHERE 计划ID IN (SELECT ID FROM 合同履行计划表 WHERE 合同编号 = ?)",
                            "DELETE FROM 合同履行计划表 WHERE 合同编号 = ?", "DELETE FROM 合同标的表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同付款计划表 WHERE 合同编号 = ?", "DELETE FROM 合同收款计划表 WHERE 合同编号 = ?",
                            "DELETE FROM 合同实际流转路径设置 WHERE 合同编号 = ?", "DELETE FROM 合同流转信息表 WHERE 合同编号 = ?"})
        db::execute(QString::fromUtf8(sql), {number});
    // A renewal deleted: the contract it renews may be renewed again.
    unlinkDeletedRenewal(number, contractId);
    write->commit();
}

void deleteListedContract(int contractId, const QString &shownNumber, const ContractAsShown &shown, DeleteStep step)
{
    deleteContractRow(contractId, ContractAction::Delete, contractDeletedText(shownNumber),
                      QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！"), shown, step);
}

void deleteShownContract(const QString &contractNumber, int shownId, const QString &loadedState, const ContractAsShown &shown,
                         DeleteStep step)
{
    std::optional<ContractWrite> write;
    if (step == DeleteStep::Remove) // with the contracts whose renewal link it takes away
        write.emplace(contractNumber, renewedBy(contractNumber, shownId));
    const std::optional<ContractFacts> stored = readContract(contractNumber);
    if (!stored)
        throw Refused::changed(contractDeletedText(contractNumber));
    // Only the row the window showed: never another draft saved under the number it freed; and
    // in the state it showed: a draft approved since is not deleted by a press meant for the
    // draft (a state that may not be deleted is refused below, naming why).
    if (stored->id != shownId)
        throw Refused::changed(shownContractGoneText(contractNumber));
    if (allows(*stored, ContractAction::DeleteBeforeSigning) && stored->state != db::storedFact(loadedState))
        throw stateMovedRefusal(*stored);
    deleteContractRow(shownId, ContractAction::DeleteBeforeSigning, contractDeletedText(contractNumber), QString(), shown, step);
    if (write)
        write->commit();
}

} // namespace

Done deleteContractById(int contractId, const QString &shownNumber, const ContractAsShown &shown)
{
    return attempt([&] { deleteListedContract(contractId, shownNumber, shown, DeleteStep::Remove); });
}

Done judgeContractDeleteById(int contractId, const QString &shownNumber, const ContractAsShown &shown)
{
    return attempt([&] { deleteListedContract(contractId, shownNumber, shown, DeleteStep::Judge); });
}

Done deleteContract(const QString &contractNumber, int shownId, const QString &loadedState, const ContractAsShown &shown)
{
    return attempt([&] { deleteShownContract(contractNumber, shownId, loadedState, shown, DeleteStep::Remove); });
}

Done judgeContractDelete(const QString &contractNumber, int shownId, const QString &loadedState, const ContractAsShown &shown)
{
    return attempt([&] { deleteShownContract(contractNumber, shownId, loadedState, shown, DeleteStep::Judge); });
}

// ---------------------------------------------------------------- renewal and supplement

namespace {

// A second renewal refused in the road's words, naming the renewal that counts.
QString renewedBeforeRefusal(const QString &words, const QString &oldNumber)
{
    const std::optional<ledger::CountedRenewal> renewal = ledger::countedRenewal(oldNumber);
    return renewal ? ledger::renewedBeforeText(words, *renewal) : words;
}

// The old contract of a renewal or supplement, judged as stored: the row the window showed, the
// post's right on both types, the life table; with the new contract's type and amount as typed.
struct JudgedFollowUp {
    ContractFacts old;
    QString typeCode;
    std::optional<common::DecimalText> amount;
};
JudgedFollowUp judgedFollowUp(const FollowUp &r)
{
    const ContractAction action = r.supplement ? ContractAction::AddSupplement : ContractAction::Renew;
    const ContractFacts shown = shownContractNow(r.oldNumber, r.oldId);
    JudgedFollowUp j{shown, r.supplement ? r.typeCode : shown.typeCode, std::nullopt};
    const ContractFacts &old = j.old;
    QStringList types{j.typeCode};
    if (!types.contains(old.typeCode))
        types << old.typeCode;
    requireDraftRight(old.department, types, action);
    if (const QString refusal = refusalText(old.number, lifeOf(old), action); !refusal.isEmpty())
        throw Refused(refusal);
    // The amount as typed, read strictly: a renewal's as the record form's save reads 合同金额 (not
    // below zero); a supplement may lower its main contract's amount.
    const QString typedAmount = r.amount.trimmed();
    if (!typedAmount.isEmpty()) {
        common::DecimalText read;
        if (const QString problem = readMoney(typedAmount, (r.supplement ? QStringLiteral("补充") : QStringLiteral("续签"))
                                                               + QStringLiteral("合同的合同金额"),
                                              read, r.supplement ? AmountSign::Any : AmountSign::NotNegative);
            !problem.isEmpty())
            throw Refused(problem);
        j.amount = read;
    }
    return j;
}

FollowUpResult addFollowUpIn(const FollowUp &r, const PlaceFollowUp &place)
{
    ContractWrite write(r.oldNumber, PostRight::checkedByCommand());
    requireShownContract(r.oldNumber, r.oldId);
    const JudgedFollowUp judged = judgedFollowUp(r);
    const ContractFacts &old = judged.old;
    const QString &typeCode = judged.typeCode;
    const std::optional<common::DecimalText> &amount = judged.amount;
    // One renewal per contract, by the rule the termination dialog's renewal follows too.
    if (!r.supplement && claimRenewal(old.number) != RenewalClaim::Free)
        throw Refused(renewedBeforeRefusal(QStringLiteral("已经有续签合同，不能生成多份续签合同"), old.number));

    // The new contract keeps the old one's 开口合同 as stored (Null too), so that the lists show its
    // amount as they do the old one's. It keeps the old one's main clauses and signers too, and a
    // renewal its bank data: one read of the old row. Each text as the form shows it: one that shows
    // empty (Null, or '' another program left) is stored as Null, as an empty box is.
    db::Query kept = db::exec(QStringLiteral("SELECT 开口合同, 主要条款, 对方签约人, 签约人, 对方开户行, 对方帐号, 对方税号"
                                             " FROM 合同信息 WHERE ID = ?"),
                              {old.id});
    if (!kept.next())
        throw Refused::changed(contractGoneText(old.number));
    const auto shownText = [&kept](int column) { return textOrNull(db::textOf(kept.value(column))); };
    QStringList cols{QStringLiteral("合同状态"), QStringLiteral("对应部门"), QStringLiteral("合同名称"), QStringLiteral("开口合同"),
                     QStringLiteral("主要条款"), QStringLiteral("对方签约人"), QStringLiteral("签约人")};
    QVariantList values{QStringLiteral("未提交"), textOrNull(old.department), textOrNull(r.name), kept.value(0),
                        shownText(1), shownText(2), shownText(3)};
    if (!r.supplement) {
        cols << QStringLiteral("对方开户行") << QStringLiteral("对方帐号") << QStringLiteral("对方税号")
             << QStringLiteral("是否是合格供方");
        values << shownText(4) << shownText(5) << shownText(6) << 1;
    }
    kept.finish();
    // The stamp-duty rate of the new contract's own type, as a type picked in the form gives it.
    cols << QStringLiteral("印花税率") << QStringLiteral("合同类型") << QStringLiteral("合同金额") << QStringLiteral("合同起始日期")
         << QStringLiteral("合同终止日期");
    values << textOrNull(typeStampDutyRate(typeCode)) << textOrNull(typeCode)
           << (amount ? QVariant(amount->toString()) : QVariant(QMetaType(QMetaType::QString)))
           << common::dateValue(r.startDate) << common::dateValue(r.endDate);
    if (r.supplement) {
        cols << QStringLiteral("补充") << QStringLiteral("收付款计划合并") << QStringLiteral("主合同编号");
        values << 1 << (r.mergePlans ? 1 : 0) << old.number;
    }
    const InsertContractRow insert = [&](const QString &number, const QVariant &serial) {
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
    const PlacedContract placed = place(FollowUpNumbering{old.department, old.typeCode}, insert);
    if (placed.numberTaken)
        throw followUpNumberTaken(placed.number);
    FollowUpResult result;
    result.number = placed.number;
    result.id = placed.id;
    if (!r.supplement) {
        // The old row names its renewal (ledger/renewallink.h).
        linkRenewalOnOldRow(old.number, result.number);
    } else {
        // The old contract's parties as stored, in their order, each as the form's party grid shows
        // it: a row whose role or name shows empty is left out, and a cell that shows empty (Null,
        // or '' another program left) is stored as Null, as the form's own save stores it. One
        // stored without party rows shows its counterparty as the 甲方 row, with the bank data of
        // its own row: the supplement takes that row.
        db::Query stored = db::exec(QStringLiteral("SELECT 单位属性, 单位名称, 合格供方编号, 开户行, 银行账号, 税号 FROM 合同相关方设置"
                                                   " WHERE 合同id = ? ORDER BY ID"),
                                    {old.id});
        bool partyRows = false;
        std::vector<RecordParty> shown;
        while (stored.next()) {
            partyRows = true;
            const RecordParty party{db::textOf(stored.value(0)), db::textOf(stored.value(1)), db::textOf(stored.value(2)),
                                    db::textOf(stored.value(3)), db::textOf(stored.value(4)), db::textOf(stored.value(5))};
            if (!party.role.isEmpty() && !party.name.isEmpty())
                shown.push_back(party);
        }
        stored.finish();
        if (partyRows) {
            for (const RecordParty &party : shown)
                detail::insertParty(result.id, party);
        } else {
            db::Query q = db::exec(QStringLiteral("SELECT 对方单位, 合格供方代码, 对方开户行, 对方帐号, 对方税号 FROM 合同信息 WHERE ID = ?"),
                                   {old.id});
            if (q.next() && !q.value(0).toString().isEmpty()) {
                const RecordParty party{QStringLiteral("甲方"), q.value(0).toString(), q.value(1).toString(),
                                        q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
                q.finish();
                detail::insertParty(result.id, party);
            }
        }
    }
    write.commit();
    return result;
}

QString renewAtTerminationIn(const QString &oldNumber, int shownId, const QDate &start, const QString &userId)
{
    ContractWrite write(oldNumber, PostRight::checkedByCommand());
    requireShownContract(oldNumber, shownId);
    const ContractFacts old = storedContract(oldNumber);
    requireDraftRight(old.department, {old.typeCode}, ContractAction::RenewOnTermination);
    if (const QString refusal = refusalText(old.number, lifeOf(old), ContractAction::RenewOnTermination); !refusal.isEmpty())
        throw Refused(refusal);
    // One renewal per contract, by the rule the record form's renewal follows too.
    if (claimRenewal(oldNumber) != RenewalClaim::Free)
        throw Refused(renewedBeforeRefusal(QStringLiteral("该合同已经有续签合同，不能再次续签！"), oldNumber));
    db::Query term = db::exec(QStringLiteral("SELECT 合同期限, 字, 合同名称 FROM 合同信息 WHERE ID = ?"), {old.id});
    QVariant end{QMetaType(QMetaType::QString)};
    if (term.next() && !term.value(0).isNull() && !term.value(0).toString().isEmpty()) {
        const int length = term.value(0).toInt();
        const QString unit = term.value(1).toString();
        QDate d;
        if (unit == QStringLiteral("年"))
            d = start.addYears(length);
        else if (unit == QStringLiteral("月"))
            d = start.addMonths(length);
        else if (unit == QStringLiteral("日"))
            d = start.addDays(length);
        if (d.isValid())
            end = bindDate(d);
    }
    // Its name is the old one's with "(续)" after it.
    const QString name = term.value(2).toString() + QStringLiteral("(续)");
    term.finish();
    requireRenewalNameFits(name);

    const QString year = start.toString(QStringLiteral("yyyy"));
    const common::NewNumber free = common::firstFreeNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 合同信息 WHERE 年份 = ?"), {year}),
        {[&](qint64 s) { return year + QLatin1Char('-') + QStringLiteral("%1").arg(s, 7, 10, QLatin1Char('0')); },
         [](const QString &n) { return db::exists(QStringLiteral("SELECT 1 FROM 合同信息 WHERE 合同编号 = ?"), {n}) || numberLeftNamed(n); }});
    const qint64 serial = free.serial;

    // One statement copies the old contract; the new row names it (this dialog's form of the link).
    // It takes the stamp-duty rate of its type, as a type picked in the record form gives it.
    db::execute(QStringLiteral("INSERT INTO 合同信息 (合同编号, 合同名称, 对方单位, 对方开户行, 对方帐号, 是否是合格供方,"
                               " 合格供方代码, 合同类型, 印花税率, 合同签订日期, 合同生效日期, 合同期限, 字, 合同终止日期, 主要条款,"
                               " 合同金额, 开口合同, 对应部门, 签约人, 对方签约人, 合同状态, 年份, 流水号, 对应续约合同编号,"
                               " updatedate, CzyDH)"
                               " SELECT ?, ?, 对方单位, 对方开户行, 对方帐号, 是否是合格供方, 合格供方代码, 合同类型, ?, ?, ?, 合同期限, 字, ?,"
                               " 主要条款, 合同金额, 开口合同, 对应部门, 签约人, 对方签约人, ?, ?, ?, 合同编号, ?, ?"
                               " FROM 合同信息 WHERE ID = ?"),
                {free.number, name, textOrNull(typeStampDutyRate(old.typeCode)), bindDate(start), bindDate(start), end,
                 QStringLiteral("签约中"), year, serial, bindDate(QDate::currentDate()), userId, old.id});
    write.commit();
    return free.number;
}

} // namespace

Result<FollowUpResult> addFollowUp(const FollowUp &r, const PlaceFollowUp &place)
{
    return attempt([&] { return addFollowUpIn(r, place); });
}

Refused followUpNumberTaken(const QString &number)
{
    return Refused(number + QStringLiteral("编号的合同已经存在，请输入其他的合同编号"), QStringLiteral("系统提示"), Refusal::Kind::NumberTaken);
}

Done judgeFollowUp(const FollowUp &r)
{
    return attempt([&] { (void)judgedFollowUp(r); });
}

Result<QString> renewAtTermination(const QString &oldNumber, int shownId, const QDate &start, const QString &userId)
{
    return attempt([&] { return renewAtTerminationIn(oldNumber, shownId, start, userId); });
}

Done judgeRenewAtTermination(const QString &oldNumber, int shownId)
{
    return attempt([&] {
        const ContractFacts old = shownContractNow(oldNumber, shownId);
        requireDraftRight(old.department, {old.typeCode}, ContractAction::RenewOnTermination);
        if (const QString refusal = refusalText(old.number, lifeOf(old), ContractAction::RenewOnTermination); !refusal.isEmpty())
            throw Refused(refusal);
        if (countedRenewal(oldNumber))
            throw Refused(renewedBeforeRefusal(QStringLiteral("该合同已经有续签合同，不能再次续签！"), oldNumber));
        requireRenewalNameFits(db::scalar(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE ID = ?"), {old.id}).toString()
                               + QStringLiteral("(续)"));
    });
}

} // namespace ledger
