#include "ledger/plans.h"

#include "common/boxbounds.h"
#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/contractlife.h"
#include "ledger/planmoney.h"
#include "ledger/budget.h"
#include "ledger/life.h"
#include "ledger/rowversions.h"
#include "ledger/values.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariantList>
#include <QHash>
#include <algorithm>
#include <map>

namespace ledger {

namespace {

bool below(const common::DecimalText &a, const common::DecimalText &b)
{
    common::DecimalText nb = b;
    nb.negative = !nb.negative;
    const common::DecimalText diff = common::add(a, nb);
    return diff.negative && !diff.isZero();
}

// The contract of the plan dialog as stored: its facts and its plan, or why its plan may not change
// now (a state the life table does not allow, a type of neither category).
struct ChangeablePlan {
    ContractFacts facts;
    LifeState life;
    std::optional<PlanTable> table;
    QString refusal;
};

ChangeablePlan changeablePlan(const ContractFacts &c)
{
    ChangeablePlan p{c, lifeOf(c), std::nullopt, QString()};
    p.refusal = refusalText(c.number, p.life, ContractAction::ChangePlan);
    if (!p.refusal.isEmpty())
        return p;
    p.table = planTableOf(c);
    if (!p.table)
        p.refusal = QStringLiteral("合同【%1】的合同类型不是收款合同或付款合同，不能设置收付款计划！").arg(c.number);
    return p;
}

// Inside a plan command's write: the contract the dialog showed, whose plan may change now;
// refused otherwise. A plan the dialog opened to mend (in "签约中", or in force) that adds up now was
// changed elsewhere: the dialog is told so and shows the stored plan.
// A check before the window's question (`inWrite` false) reads the same without the lock.
ChangeablePlan planToChange(const ShownPlan &shown, bool inWrite = true)
{
    if (inWrite)
        requireShownContract(shown.contractNumber, shown.contractId);
    const std::optional<ContractFacts> stored = readContract(shown.contractNumber);
    if (!stored || stored->id != shown.contractId)
        throw Refused::changed(shownContractGoneText(shown.contractNumber));
    const ChangeablePlan p = changeablePlan(*stored);
    if (p.refusal.isEmpty())
        return p;
    const LifeState &life = p.life;
    if (shown.openedToMend && planMendable(life) && !life.planToMend)
        if (const std::optional<PlanTable> t = planTableOf(p.facts))
            throw Refused::changed(planMendedElsewhereText(p.facts.number, *t, p.facts.amount));
    throw Refused(p.refusal);
}

// How a refusal names a line: by its row in the grid ("第2行付款计划"), or by its date as read
// when the grid no longer holds it ("付款计划【2025-06-30】").
QString rowNamed(const PlanTable &t, int row) { return QStringLiteral("第%1行%2计划").arg(row).arg(t.kind); }
QString lineNamed(const PlanTable &t, const PlanRow &line) { return QStringLiteral("%1计划【%2】").arg(t.kind, line.date); }

// Whether the dialog changed a line it read: any of the values it shows differs.
bool changedHere(const PlanRow &row, const PlanRow &read)
{
    return row.date.trimmed() != read.date.trimmed() || row.amount.trimmed() != read.amount.trimmed()
           || row.balance.trimmed() != read.balance.trimmed() || row.condition != read.condition;
}

// The versions of the contract's stored lines, read once inside the write.
SeenVersions storedLineVersions(const PlanTable &t, const QString &contractNumber)
{
    return readVersions(QStringLiteral("SELECT * FROM %1 WHERE 合同编号 = ?").arg(db::heldTable(t.table)), {contractNumber}, QStringLiteral("ID"));
}

QString keyOf(qint64 id) { return QString::number(id); }

} // namespace

PlanTable PlanTable::of(bool receipt)
{
    const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    return {receipt,
            k,
            QStringLiteral("合同%1计划表").arg(k),
            k + QStringLiteral("日期"),
            k + QStringLiteral("金额"),
            k + QStringLiteral("条件"),
            QStringLiteral("合同%1记录").arg(k),
            QStringLiteral("合同%1计划ID").arg(k),
            k + QStringLiteral("金额")};
}

QString referencedInstalment(const PlanTable &t, const QList<qint64> &ids)
{
    // The earliest date of them all, a batch of lines at a time.
    QString earliest;
    db::forEachBatch(ids, [&](const QVariantList &batch, const QString &marks) {
        const QString date = common::dateText(
            db::scalar(QStringLiteral("SELECT p.%1 FROM %2 p WHERE p.ID IN (%3) AND EXISTS (SELECT 1 FROM %4 r WHERE r.%5 = p.ID) ORDER BY p.%1")
                           .arg(t.dateColumn, t.table, marks, t.recordTable, t.recordKey),
                       batch));
        if (!date.isEmpty() && (earliest.isEmpty() || date < earliest))
            earliest = date;
    });
    return earliest;
}

QString referencedInstalment(const PlanTable &t, const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT p.%1 FROM %2 p WHERE p.合同编号 = ? AND EXISTS (SELECT 1 FROM %3 r WHERE r.%4 = p.ID) ORDER BY p.%1")
                               .arg(t.dateColumn, t.table, t.recordTable, t.recordKey),
                           {contractNumber});
    return q.next() ? common::dateText(q.value(0)) : QString();
}

QString referencedMessage(const PlanTable &t, const QString &date)
{
    return QStringLiteral("【%1】的%2计划已有%2记录，不能删除！").arg(date, t.kind);
}

QString planTotalDiffersText(const PlanTable &t)
{
    return t.kind + QStringLiteral("计划表的合计金额不等于合同金额，请检查计划表！");
}

QString storedAmountDiffersText(const QString &shown, const QString &stored)
{
    return QStringLiteral("\n合同金额已保存为【%1】，与本窗口打开时的【%2】不同，已重新读取，计划表的合计金额须等于【%1】，请核对后再保存。")
        .arg(stored, shown);
}

common::DecimalText PlanRead::total() const
{
    common::DecimalText sum;
    for (const PlanLineRead &l : lines)
        if (l.counts())
            sum = common::add(sum, l.amount);
    return sum;
}

PlanRead storedPlan(const ContractFacts &c)
{
    PlanRead p{PlanTable::of(moneyKindOf(c.category) != PlanKind::Payment), {}};
    const PlanKind kind = p.table.planKind();
    db::Query q = db::exec(QStringLiteral("SELECT L.ID, L.%1, %2, CASE WHEN %3 THEN 1 ELSE 0 END FROM %4 L WHERE L.合同编号 = ?"
                                          " ORDER BY L.%5, L.ID")
                               .arg(p.table.amountColumn,
                                    kind == PlanKind::Payment ? QStringLiteral("CASE WHEN L.作废 = 0 THEN 0 ELSE 1 END")
                                                              : QStringLiteral("0"),
                                    lineFits(kind, QStringLiteral("L")), p.table.table, p.table.dateColumn),
                           {c.number});
    while (q.next())
        p.lines.push_back({q.value(0).toLongLong(), common::decimalOf(q.value(1)), q.value(2).toInt() != 0, q.value(3).toInt() != 0});
    return p;
}

namespace {

// The lines of the plan that no longer fit the contract and are not voided, each in the ledger's
// words for such a line, one a line.
QStringList misfitLines(const PlanRead &plan)
{
    QStringList named;
    for (const PlanLineRead &l : plan.lines)
        if (!l.fits && !l.voided && l.id > 0)
            named << pickedLineNoLongerFits(plan.table.planKind(), int(l.id));
    return named;
}

// "合同【<number> <name>】" and a line break: how a refusal to go forward names the contract.
QString contractNamed(const ContractFacts &c)
{
    const QString name = db::scalar(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE ID = ?"), {c.id}).toString();
    return QStringLiteral("合同【%1 %2】\n").arg(c.number, name);
}

} // namespace

QString planTotalGap(const ContractFacts &c, const PlanRead &plan)
{
    if (closedPlanBreach(c.open, plan.total(), c.amount, PlanTotal::Exact).isZero())
        return {};
    QString text = planTotalDiffersText(plan.table);
    int voided = 0;
    common::DecimalText voidedTotal;
    for (const PlanLineRead &l : plan.lines)
        if (l.voided) {
            ++voided;
            voidedTotal = common::add(voidedTotal, l.amount);
        }
    if (voided > 0)
        text += QStringLiteral("\n已作废的%1计划%2条（合计%3）不计入合计金额。").arg(plan.table.kind).arg(voided).arg(money(voidedTotal));
    for (const QString &line : misfitLines(plan))
        text += QStringLiteral("\n") + line;
    return text;
}

namespace {

// Why the stored plan keeps the contract from going forward, in the words that follow its name;
// empty when it does not. An open contract is asked only for a line of its plan.
QString planHoldsBack(const ContractFacts &c, const PlanRead &plan, const QString &action)
{
    const QString &kind = plan.table.kind;
    if (plan.lines.empty())
        return QStringLiteral("的%1计划没有建立，不能%2！\n请去建立合同%1计划表！").arg(kind, action);
    if (c.open)
        return {};
    const bool anyCounts = std::any_of(plan.lines.begin(), plan.lines.end(), [](const PlanLineRead &l) { return l.counts(); });
    if (const QStringList misfits = misfitLines(plan); !anyCounts && !misfits.isEmpty())
        return QStringLiteral("的%1计划都已不属于该合同，不能%2！\n").arg(kind, action) + misfits.join(QStringLiteral("\n"))
               + QStringLiteral("\n请去重新建立合同%1计划表！").arg(kind);
    // The amount may have been saved again since the plan was.
    return planTotalGap(c, plan);
}

} // namespace

QString planToGoForward(const ContractFacts &c, const QString &action, bool openNeedsALine)
{
    if (c.open && !openNeedsALine)
        return {};
    const QString why = planHoldsBack(c, storedPlan(c), action);
    return why.isEmpty() ? QString() : contractNamed(c) + why;
}

bool planHoldsItBack(const ContractFacts &c)
{
    return !c.open && !planHoldsBack(c, storedPlan(c), QString()).isEmpty();
}

std::optional<PlanTable> planTableOf(const ContractFacts &c)
{
    const std::optional<PlanKind> kind = moneyKindOf(c.category);
    if (!kind)
        return std::nullopt;
    return PlanTable::of(*kind == PlanKind::Receipt);
}

PlanOpened planOpened(const QString &contractNumber, int shownId)
{
    const std::optional<ContractFacts> c = readContract(contractNumber);
    if (!c || c->id != shownId)
        return {};
    const ChangeablePlan p = changeablePlan(*c);
    return {true, planTableOf(*c), p.refusal, p.life.planToMend, c->amount};
}

QString planMendedElsewhereText(const QString &contractNumber, const PlanTable &t, const common::DecimalText &amount)
{
    return QStringLiteral("合同【%1】的%2计划已在别处修改，合计已等于合同金额【%3】，计划不能再修改！")
        .arg(contractNumber, t.kind, money(amount));
}

QList<PlanRow> readPlanLines(const PlanTable &t, const QString &contractNumber, int contractId)
{
    const QString where = QStringLiteral(" FROM %1 p WHERE p.合同编号 = ?"
                                         " AND EXISTS (SELECT 1 FROM 合同信息 c WHERE c.ID = ? AND c.合同编号 = p.合同编号)")
                              .arg(t.table);
    // The versions before the values: a line changed in between shows its new values under the
    // version before them, so that its next write is refused rather than taken as read.
    const SeenVersions versions = readVersions(QStringLiteral("SELECT p.*") + where, {contractNumber, contractId}, QStringLiteral("ID"));
    // A payment line's 余额 is what its valid records leave; a receipt line's is what the dialog
    // stored (receipts do not lower it).
    const QString balance = t.receipt ? QStringLiteral("p.余额") : paymentLineBalance(QStringLiteral("p"));
    db::Query q = db::exec(QStringLiteral("SELECT p.ID, p.%1, p.%2, %3, p.%4").arg(t.dateColumn, t.amountColumn, balance, t.conditionColumn)
                               + where + QStringLiteral(" ORDER BY p.%1, p.ID").arg(t.dateColumn),
                           {contractNumber, contractId});
    QList<PlanRow> rows;
    while (q.next()) {
        PlanRow r;
        r.id = q.value(0).toLongLong();
        r.date = common::dateText(q.value(1));
        r.amount = q.value(2).isNull() ? QString() : money(common::decimalOf(q.value(2)));
        r.balance = q.value(3).isNull() ? QString() : money(common::decimalOf(q.value(3)));
        r.condition = q.value(4).toString();
        r.version = versions.value(QString::number(r.id));
        rows << r;
    }
    return rows;
}

namespace {

// A save of the dialog's rows judged from the stored rows: what it writes, or the refusal it meets.
// Reads only: the command judges inside its write, the dialog before it asks whether to save.
struct JudgedSave {
    ChangeablePlan plan;
    QList<PlanRow> written;                   // the rows, amounts read and rounded to cents
    std::vector<bool> writes;                 // which rows are written: the new ones and those changed here
    std::vector<common::DecimalText> amounts; // each written row's amount as read
    std::vector<QDate> dates;                 // each written row's date as read (none: Null)
    QList<qint64> removed;                    // stored lines the save deletes
    QList<qint64> rewritten;                  // stored lines it updates
};

// How a stored line the dialog read, and did not change, moved elsewhere: its amount, or voided.
QString movedElsewhere(const PlanTable &t, const PlanRow &read, const PlanLineRead &now)
{
    QString text = lineNamed(t, read) + QStringLiteral("已在其他工作站被修改");
    if (money(now.amount) != read.amount.trimmed())
        text += QStringLiteral("（%1金额%2改为%3）").arg(t.kind, read.amount.trimmed(), money(now.amount));
    else if (now.voided)
        text += QStringLiteral("（已作废）");
    return text + QStringLiteral("。");
}

JudgedSave judgeSave(const ShownPlan &shown, const QList<PlanRow> &rows, const QList<PlanRow> &read, bool inWrite)
{
    const QString &contractNumber = shown.contractNumber;
    QHash<qint64, PlanRow> asRead;
    for (const PlanRow &line : read)
        asRead.insert(line.id, line);
    QSet<qint64> kept;
    for (const PlanRow &r : rows)
        if (r.id > 0)
            kept << r.id;

    JudgedSave j{planToChange(shown, inWrite), rows, {}, {}, {}, {}};
    const PlanTable &t = *j.plan.table;
    const ContractFacts &contract = j.plan.facts;

    // Each stored line the save writes or deletes is stored as the dialog read it; a line it
    // keeps unchanged is not written, whatever another workstation stored in it since, but is
    // still there. A line the dialog no longer holds that another workstation deleted too is gone
    // as asked. Which rows are written: the new ones and those changed here.
    const SeenVersions stored = storedLineVersions(t, contractNumber);
    for (const PlanRow &line : read) {
        if (kept.contains(line.id))
            continue;
        const RowAsRead now = compareRead(stored, keyOf(line.id), line.version);
        if (now == RowAsRead::Gone)
            continue;
        if (now == RowAsRead::Changed && !line.version.isEmpty())
            throw Refused::changed(rowChangedElsewhereText(lineNamed(t, line)));
        j.removed << line.id;
    }
    std::sort(j.removed.begin(), j.removed.end());
    for (int i = 0; i < rows.size(); ++i) {
        const PlanRow &r = rows[i];
        const auto seen = asRead.constFind(r.id);
        const bool changed = r.id <= 0 || seen == asRead.constEnd() || changedHere(r, *seen);
        j.writes.push_back(changed);
        if (r.id <= 0)
            continue;
        if (seen == asRead.constEnd())
            throw Refused::changed(rowChangedElsewhereText(rowNamed(t, i + 1))); // not a line it read
        // A line deleted elsewhere is named by the date it was read with: the dialog, reading the
        // plan again, takes it out when it was not changed here and keeps it to be added again
        // when it was.
        const RowAsRead now = compareRead(stored, keyOf(r.id), seen->version);
        if (now == RowAsRead::Gone)
            throw Refused::changed(rowGoneElsewhereText(lineNamed(t, *seen)));
        if (changed && now == RowAsRead::Changed && !seen->version.isEmpty())
            throw Refused::changed(rowChangedElsewhereText(rowNamed(t, i + 1)));
    }
    for (int i = 0; i < rows.size(); ++i)
        if (j.writes[size_t(i)] && rows[i].id > 0)
            j.rewritten << rows[i].id;

    // A condition the generators composed, or one typed elsewhere, is told before anything is
    // written when its column cannot hold it. (The rows' names are made only for a refusal.)
    const int conditionLength = common::columnLength(t.table, t.conditionColumn);
    for (int i = 0; i < rows.size(); ++i)
        if (j.writes[size_t(i)] && !common::lengthRefusal({}, rows[i].condition, conditionLength).isEmpty())
            throw Refused(common::lengthRefusal(QStringLiteral("%1计划%2的%3").arg(t.kind, rows[i].date, t.conditionColumn),
                                                rows[i].condition, conditionLength));

    // A date written is one its column stores on both databases (a datetime: from 1753-01-01);
    // one it could not store is told naming the row, never written as no date. A line whose
    // stored date was Null keeps it.
    const common::DateRange storable = common::columnDates(t.table, t.dateColumn);
    j.dates.resize(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QString date = rows[i].date.trimmed();
        if (!j.writes[size_t(i)] || date.isEmpty())
            continue;
        const auto field = [&] { return QStringLiteral("第%1行的%2").arg(i + 1).arg(t.dateColumn); };
        const std::optional<QDate> read = common::readDate(date);
        const QDate d = read ? *read : QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw Refused(QStringLiteral("【%1】“%2”不是有效的日期，没有写入任何内容，请修改！").arg(field(), date));
        if (!common::dateRefusal({}, d, storable).isEmpty())
            throw Refused(common::dateRefusal(field(), d, storable));
        j.dates[size_t(i)] = d;
    }

    // Every amount written read once, rounded to cents, before any rule looks at it. A
    // supplement that lowers its main contract plans lines below zero; every other contract
    // lines above zero.
    const AmountSign lineSign = contract.lowersItsMain() ? AmountSign::Negative : AmountSign::Positive;
    const auto readAmount = [](const QString &text, const auto &what, AmountSign sign) {
        common::DecimalText amount;
        if (!readMoney(text, QString(), amount, sign).isEmpty()) // the row is named only when it is refused
            throw Refused(readMoney(text, what(), amount, sign));
        return amount;
    };
    QList<PlanRow> &written = j.written;
    j.amounts.resize(size_t(written.size()));
    for (int i = 0; i < written.size(); ++i) {
        if (!j.writes[size_t(i)])
            continue;
        PlanRow &r = written[i];
        const common::DecimalText amount =
            readAmount(r.amount, [&] { return QStringLiteral("第%1行的%2金额").arg(i + 1).arg(t.kind); }, lineSign);
        r.amount = money(amount);
        j.amounts[size_t(i)] = amount;
        if (r.balance.trimmed().isEmpty()) {
            r.balance.clear();
            continue;
        }
        r.balance = money(readAmount(r.balance, [&] { return QStringLiteral("第%1行的余额").arg(i + 1); },
                                     contract.lowersItsMain() ? AmountSign::Any : AmountSign::NotNegative));
    }

    if (!contract.open) {
        // The plan save sets the whole plan: it adds up to the amount exactly, judged as the
        // submission and 合同生效 judge it (planTotalGap). The rows written keep what their
        // stored lines are (a voided line stays voided and adds nothing); the stored lines this
        // save neither rewrites nor deletes stay, and count as they are stored.
        const PlanRead storedLines = storedPlan(contract);
        std::map<qint64, bool> voided;
        for (const PlanLineRead &s : storedLines.lines)
            voided[s.id] = s.voided;
        PlanRead after{storedLines.table, {}};
        for (int i = 0; i < written.size(); ++i) {
            if (!j.writes[size_t(i)])
                continue;
            PlanLineRead line{written[i].id, j.amounts[size_t(i)]};
            if (const auto it = voided.find(line.id); line.id > 0 && it != voided.end())
                line.voided = it->second;
            after.lines.push_back(line);
        }
        // What moved elsewhere in the lines the save leaves: added there, or changed there since
        // the dialog read them. The dialog's total was taken over them as it read them.
        common::DecimalText others;
        int otherCount = 0;
        QStringList moved;
        QSet<qint64> saved(j.rewritten.begin(), j.rewritten.end());
        saved.unite(QSet<qint64>(j.removed.begin(), j.removed.end()));
        for (const PlanLineRead &s : storedLines.lines) {
            if (saved.contains(s.id))
                continue;
            after.lines.push_back(s);
            const auto seen = asRead.constFind(s.id);
            if (seen == asRead.constEnd()) {
                if (s.counts()) {
                    others = common::add(others, s.amount);
                    ++otherCount;
                }
            } else if (!seen->version.isEmpty() && compareRead(stored, keyOf(s.id), seen->version) == RowAsRead::Changed) {
                moved << movedElsewhere(t, *seen, s);
            }
        }
        if (QString text = planTotalGap(contract, after); !text.isEmpty()) {
            if (moved.isEmpty() && otherCount == 0)
                throw Refused(text);
            // The total the dialog showed is not the stored plan's: the user is told which lines
            // moved, and the dialog reads the plan again, so that its total is the real one.
            for (const QString &line : std::as_const(moved))
                text += QStringLiteral("\n") + line;
            if (otherCount > 0)
                text += QStringLiteral("\n另有其他用户新增的%1计划%2条（合计%3）也计入计划表。")
                            .arg(t.kind)
                            .arg(otherCount)
                            .arg(money(others));
            throw Refused::changed(text + QStringLiteral("\n已重新读取，您输入的内容已保留，请核对后再保存。"));
        }
    }
    const QString referenced = referencedInstalment(t, j.removed);
    if (!referenced.isEmpty())
        throw Refused(referencedMessage(t, referenced));

    // What the valid records put on each stored row written: no row falls below it.
    QList<int> rewrittenIds;
    for (qint64 id : std::as_const(j.rewritten))
        rewrittenIds << int(id);
    const std::map<int, common::DecimalText> recorded = recordedOnLines(t.planKind(), rewrittenIds);
    for (int i = 0; i < written.size(); ++i) {
        PlanRow &r = written[i];
        if (r.id <= 0 || !j.writes[size_t(i)])
            continue;
        const common::DecimalText on = recorded.at(int(r.id)).rounded(2);
        if (on.isZero())
            continue;
        const common::DecimalText &amount = j.amounts[size_t(i)];
        if (below(amount, on))
            throw Refused(t.receipt ? QStringLiteral("【%1】的收款计划已收款%2，计划金额不能小于已收金额！").arg(r.date, money(on))
                                    : QStringLiteral("【%1】的付款计划已付款%2，计划金额不能小于已付金额！").arg(r.date, money(on)));
        if (t.receipt)
            continue; // 合同收款计划表.余额 keeps what the dialog stores: receipts do not lower it
        common::DecimalText np = on;
        np.negative = !np.negative;
        r.balance = money(common::add(amount, np));
    }
    return j;
}

} // namespace

Done checkSavePlan(const ShownPlan &shown, const QList<PlanRow> &rows, const QList<PlanRow> &read)
{
    return attempt([&] {
        judgeRight(shown.contractNumber);
        judgeSave(shown, rows, read, false);
    });
}

Result<QList<PlanRow>> savePlan(const ShownPlan &shown, const QList<PlanRow> &rows, const QList<PlanRow> &read,
                                const QString &userId)
{
    return attempt([&] {
        const QString &contractNumber = shown.contractNumber;
        // All or nothing: a refusal leaves the stored plan as it was.
        ContractWrite write(contractNumber);
        JudgedSave j = judgeSave(shown, rows, read, true);
        const PlanTable &t = *j.plan.table;
        QList<PlanRow> &written = j.written;

        const QDateTime now = QDateTime::currentDateTime();
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, 余额 = ?, %4 = ?, updatedate = ?, CzyDH = ? "
                                              "WHERE ID = ? AND 合同编号 = ?")
                                   .arg(t.table, t.dateColumn, t.amountColumn, t.conditionColumn);
        db::forEachBatch(j.removed, [&](const QVariantList &batch, const QString &marks) {
            db::execute(QStringLiteral("DELETE FROM %1 WHERE 合同编号 = ? AND ID IN (%2)").arg(t.table, marks),
                        QVariantList{contractNumber} + batch);
        });
        for (int i = 0; i < written.size(); ++i) {
            PlanRow &r = written[i];
            if (!j.writes[size_t(i)])
                continue;
            const QDate date = j.dates[size_t(i)];
            const QVariantList values{date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)), r.amount,
                                      r.balance.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(r.balance),
                                      textOrNull(r.condition), now, userId};
            if (r.id > 0) {
                // Compared above under the lock: a line that is not there now is a broken write.
                const int changed = db::execute(update, values + QVariantList{r.id, contractNumber});
                if (changed != 1)
                    throw Refused::changed(rowGoneElsewhereText(rowNamed(t, i + 1)));
            } else {
                r.id = db::insertRow(t.table,
                                     {QStringLiteral("合同编号"), t.dateColumn, t.amountColumn, QStringLiteral("余额"),
                                      t.conditionColumn, QStringLiteral("updatedate"), QStringLiteral("CzyDH")},
                                     QVariantList{contractNumber} + values)
                           .toLongLong();
            }
        }
        write.commit();
        return written;
    });
}

namespace {

// 计划删除 of one stored line judged from the stored rows: Gone when another workstation deleted
// it first (nothing is left to delete); refused when it was changed there since it was read, or
// money was recorded against it.
RowAsRead judgeDelete(const ChangeablePlan &plan, const PlanRow &line)
{
    const PlanTable &t = *plan.table;
    // One reading of the line.
    const RowAsRead asRead = compareRow(t.table, QStringLiteral("ID"), line.id, line.version);
    if (asRead == RowAsRead::Gone)
        return asRead;
    if (asRead == RowAsRead::Changed && !line.version.isEmpty())
        throw Refused::changed(rowChangedBeforeRemovalText(lineNamed(t, line), QStringLiteral("删除")));
    const QString referenced = referencedInstalment(t, QList<qint64>{line.id});
    if (!referenced.isEmpty())
        throw Refused(referencedMessage(t, referenced));
    return asRead;
}

// 清空计划 judged from the stored rows.
void judgeClear(const ChangeablePlan &plan, const QString &contractNumber, const QList<PlanRow> &read)
{
    // A line another workstation deleted first is gone as the clear asks.
    requirePlanAsRead(*plan.table, contractNumber, read, QStringLiteral("清空"), false);
    const QString referenced = referencedInstalment(*plan.table, contractNumber);
    if (!referenced.isEmpty())
        throw Refused(referencedMessage(*plan.table, referenced));
}

} // namespace

Done checkDeletePlanRow(const ShownPlan &shown, const PlanRow &line)
{
    return attempt([&] {
        judgeRight(shown.contractNumber);
        judgeDelete(planToChange(shown, false), line);
    });
}

Result<bool> deletePlanRow(const ShownPlan &shown, const PlanRow &line)
{
    return attempt([&] {
        ContractWrite write(shown.contractNumber);
        const ChangeablePlan plan = planToChange(shown);
        if (judgeDelete(plan, line) == RowAsRead::Gone)
            return false;
        db::execute(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND 合同编号 = ?").arg(plan.table->table), {line.id, shown.contractNumber});
        write.commit();
        return true;
    });
}

Done checkClearPlan(const ShownPlan &shown, const QList<PlanRow> &read)
{
    return attempt([&] {
        judgeRight(shown.contractNumber);
        judgeClear(planToChange(shown, false), shown.contractNumber, read);
    });
}

Done clearPlan(const ShownPlan &shown, const QList<PlanRow> &read)
{
    return attempt([&] {
        ContractWrite write(shown.contractNumber);
        const ChangeablePlan plan = planToChange(shown);
        judgeClear(plan, shown.contractNumber, read);
        db::execute(QStringLiteral("DELETE FROM %1 WHERE 合同编号 = ?").arg(plan.table->table), {shown.contractNumber});
        write.commit();
    });
}

void requirePlanAsRead(const PlanTable &t, const QString &contractNumber, const QList<PlanRow> &read, const QString &action,
                       bool goneRefuses)
{
    const SeenVersions stored = storedLineVersions(t, contractNumber);
    QSet<qint64> readIds;
    for (const PlanRow &line : read) {
        readIds << line.id;
        if (line.version.isEmpty())
            continue;
        switch (compareRead(stored, keyOf(line.id), line.version)) {
        case RowAsRead::Same:
            break;
        case RowAsRead::Changed:
            throw Refused::changed(rowChangedBeforeRemovalText(lineNamed(t, line), action));
        case RowAsRead::Gone:
            if (goneRefuses)
                throw Refused::changed(lineNamed(t, line) + QStringLiteral("已在其他工作站被删除，没有%1！\n已重新读取，请核对后再%1。").arg(action));
            break;
        }
    }
    const QStringList added = linesNotRead(t, contractNumber, readIds);
    if (!added.isEmpty())
        throw Refused::changed(linesAddedBeforeRemovalText(added, action));
}

QStringList linesNotRead(const PlanTable &t, const QString &contractNumber, const QSet<qint64> &readIds)
{
    QStringList named;
    db::Query q = db::exec(QStringLiteral("SELECT ID, %1, %2 FROM %3 WHERE 合同编号 = ? ORDER BY %1, ID").arg(t.dateColumn, t.amountColumn, t.table),
                           {contractNumber});
    while (q.next())
        if (!readIds.contains(q.value(0).toLongLong()))
            named << QStringLiteral("%1计划【%2】（%3）")
                         .arg(t.kind, common::dateText(q.value(1)),
                              q.value(2).isNull() ? QString() : money(common::decimalOf(q.value(2))));
    return named;
}

QString linesAddedBeforeRemovalText(const QStringList &lines, const QString &action)
{
    return lines.join(QStringLiteral("、")) + QStringLiteral("已在其他工作站新增，没有%1！\n已重新读取，请核对后再%1。").arg(action);
}

} // namespace ledger
