/*
 * Reads stored expense claims for the claim display and the voucher print. The header, lines and
 * steps each come from one statement keyed by the claim. loadVouchers works on many claims at
 * once: it queries each distinct id once per batch and copies every returned row into each
 * position where that claim appears. Codes on both sides of a join are compared through
 * db::sameFactSql or db::storedFactSql, so each code is matched in the form every reader uses.
 */
#include "payments/claimview.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "db/sqlitedates.h"

#include <QSqlQuery>

#include <unordered_map>

namespace payments {

namespace {
// The codes a claim names its line's subject, its steps' departments and posts by, which the claims
// system writes, as every reader reads them (db/storedfact.h).
QString lineSubject() { return db::sameFactSql(QStringLiteral("财务科目.科目代号"), QStringLiteral("报销单明细.科目代号")); }
QString stepDepartment() { return db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("报销单审批.部门代号")); }
QString holdersPost() { return db::storedFactSql(QStringLiteral("岗位员工new.岗位代号")); }
} // namespace

namespace {
using db::dialect;


// A null value gives a null text; any other value gives its text form.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A date recorded, in whatever form the claims system wrote it; '' and blanks are none.
bool isSet(const QVariant &v) { return db::dateRecorded(v); }

// Gives a date-time value's date, or else the first ten characters read as yyyy-MM-dd. For
// example, "2025-02-20 14:10:00" gives 2025-02-20; anything else gives an invalid date.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    // A value that does not yield a valid date-time falls through to the text reading below.
    if (v.canConvert<QDateTime>() && v.toDateTime().isValid())
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// A valid date is shown through common::dateText; otherwise the stored text is shown unchanged.
QString dayText(const QVariant &v)
{
    const QDate d = dateOf(v);
    return d.isValid() ? common::dateText(d) : text(v);
}

} // namespace

// Only the first row for the number is read. The flags 审批通过 and 出纳退回 count as set only when not
// null and nonzero. Each date is kept only when db::dateRecorded accepts it, so '' or blanks
// become a null QVariant.
std::optional<ClaimHeader> loadClaimHeader(const QString &claimNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT 报销单ID, 报销单编号, 报销费用类别, 报销类型, 付款方式, 制单人, 报销人, 报销日期,"
                                          " 审批通过, 审批日期, 出纳退回, 出纳退回原因, 出纳退回日期, 财务支付确认日期"
                                          " FROM 报销单表 WHERE 报销单编号 = ?"),
                           {claimNumber});
    if (!q.next())
        return std::nullopt;
    ClaimHeader h;
    h.id = q.value(0).toInt();
    h.number = text(q.value(1));
    h.category = text(q.value(2));
    h.type = text(q.value(3));
    h.method = text(q.value(4));
    h.preparer = text(q.value(5));
    h.claimant = text(q.value(6));
    h.date = dateOf(q.value(7));
    h.approved = !q.value(8).isNull() && q.value(8).toInt() != 0;
    h.approvalDate = isSet(q.value(9)) ? q.value(9) : QVariant();
    h.returned = !q.value(10).isNull() && q.value(10).toInt() != 0;
    h.returnReason = text(q.value(11));
    h.returnedDate = isSet(q.value(12)) ? q.value(12) : QVariant();
    h.paymentConfirmed = isSet(q.value(13)) ? q.value(13) : QVariant();
    return h;
}

bool voucherAvailable(const ClaimHeader &h)
{
    // All four conditions must hold. For example, an approved claim with an approval date but 出纳退回
    // set gives false.
    return h.approvalDate.isValid() && h.approved && !h.returnedDate.isValid() && !h.returned;
}

// The LEFT JOIN keeps lines whose subject is missing from 财务科目, with an empty subject name. Amount
// and tax stay as read, in line ID order.
std::vector<ClaimLine> loadClaimLines(int claimId)
{
    db::Query q = db::exec(QStringLiteral("SELECT 报销单明细.摘要, 报销单明细.科目代号, 财务科目.科目名称, 报销单明细.金额, 报销单明细.税额"
                                          " FROM 报销单明细 LEFT JOIN 财务科目 ON %1"
                                          " WHERE 报销单明细.报销单ID = ? ORDER BY 报销单明细.ID")
                               .arg(lineSubject()),
                           {claimId});
    std::vector<ClaimLine> lines;
    while (q.next())
        lines.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), q.value(3), q.value(4)});
    return lines;
}

// The inner joins drop steps whose post or department is not found. The holder comes from an outer
// join and may be empty.
std::vector<ClaimApproval> loadClaimApprovals(int claimId)
{
    db::Query q = db::exec(QStringLiteral("SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称, 报销单审批.审批人, 员工档案.姓名,"
                                          " 报销单审批.审批意见, 报销单审批.同意, 报销单审批.审批日期"
                                          " FROM 报销单审批 INNER JOIN 岗位信息new ON %1"
                                          " INNER JOIN 职能部门new ON %2"
                                          " LEFT OUTER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                          " WHERE 报销单审批.报销单ID = ? ORDER BY 报销单审批.审批环节序号, 报销单审批.ID")
                               .arg(db::sameFactSql(QStringLiteral("岗位信息new.岗位代号"), QStringLiteral("报销单审批.岗位代号")), stepDepartment()),
                           {claimId});
    std::vector<ClaimApproval> steps;
    while (q.next()) {
        ClaimApproval a;
        a.deptName = text(q.value(0));
        a.postName = text(q.value(1));
        a.approver = text(q.value(2));
        a.holder = text(q.value(3));
        a.opinion = text(q.value(4));
        a.agreed = !q.value(5).isNull() && q.value(5).toInt() != 0;
        a.date = isSet(q.value(6)) ? q.value(6) : QVariant();
        steps.push_back(a);
    }
    return steps;
}

// A one-element list always yields exactly one voucher, so front() exists.
VoucherData loadVoucher(int claimId) { return loadVouchers({claimId}).front(); }

std::vector<VoucherData> loadVouchers(const std::vector<int> &claimIds)
{
    // There is one result per input position, with claimId set even when the claim is never found.
    std::vector<VoucherData> vouchers(claimIds.size());
    std::unordered_map<int, std::vector<size_t>> at; // a claim may stand more than once in the set
    for (size_t i = 0; i < claimIds.size(); ++i) {
        vouchers[i].claimId = claimIds[i];
        // Each claim id maps to all its positions. For example, {7,9,7} gives 7→{0,2} and 9→{1}.
        at[claimIds[i]].push_back(i);
    }
    std::vector<int> distinct;
    distinct.reserve(at.size());
    // Only the first occurrence of each id is kept, in input order ({7,9} for the example above),
    // so each id enters an IN list once.
    for (size_t i = 0; i < claimIds.size(); ++i)
        if (at.at(claimIds[i]).front() == i)
            distinct.push_back(claimIds[i]);
    // Copies one result row into every position of its claim. Rows only name ids taken from
    // distinct, so at.at finds them.
    const auto each = [&](const QVariant &id, const auto &fill) {
        for (size_t i : at.at(id.toInt()))
            fill(vouchers[i]);
    };
    const db::Dialect &d = dialect();
    // Date-only forms of the decision date and the holder's entry and leave dates, so the holder
    // is matched by day.
    const QString day = d.dateOf(QStringLiteral("报销单审批.审批日期"));
    const QString entered = d.dateOf(QStringLiteral("岗位员工new.入岗日期"));
    const QString left = d.dateOf(QStringLiteral("岗位员工new.离岗日期"));
    // Each statement covers up to db::InListBatch claims.
    db::forEachBatch(distinct, [&](const QVariantList &ids, const QString &in) {
        // The IN list appears twice, in the attachment subquery and the outer WHERE, hence ids +
        // ids. The inner join with 职能部门new returns no row for a claim whose department is missing,
        // and found stays false. The attachment count is summed over the claim's lines; it is
        // empty when there are none.
        db::Query c = db::exec(
            QStringLiteral("SELECT 报销单表.报销单ID, 报销单表.报销日期, 报销单表.凭证编号, A.附件数量, 职能部门new.职能部门名称,"
                           " 报销单表.付款方式, 报销单表.报销人, 报销单表.银行卡号, 报销单表.对方单位名称, 报销单表.对方帐号,"
                           " 报销单表.对方银行, 报销单表.制单人"
                           " FROM 报销单表 INNER JOIN 职能部门new ON %2"
                           " LEFT JOIN (SELECT SUM(报销附件.附件数量) AS 附件数量, 报销单明细.报销单ID AS 报销单ID"
                           " FROM 报销附件 INNER JOIN 报销单明细 ON 报销附件.报销单明细ID = 报销单明细.ID"
                           " WHERE 报销单明细.报销单ID IN (%1)"
                           " GROUP BY 报销单明细.报销单ID) A ON A.报销单ID = 报销单表.报销单ID"
                           " WHERE 报销单表.报销单ID IN (%1)")
                .arg(in, db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("报销单表.部门代号"))),
            ids + ids);
        while (c.next())
            each(c.value(0), [&](VoucherData &v) {
                v.found = true;
                v.date = dayText(c.value(1));
                v.number = text(c.value(2));
                v.attachments = text(c.value(3));
                v.deptName = text(c.value(4));
                v.method = text(c.value(5));
                v.claimant = text(c.value(6));
                v.cardNumber = text(c.value(7));
                v.payee = text(c.value(8));
                v.payeeAccount = text(c.value(9));
                v.payeeBank = text(c.value(10));
                v.preparer = text(c.value(11));
            });

        // Unlike loadClaimLines, this inner join drops lines whose subject is missing from 财务科目.
        // Those lines count neither in lines nor in total.
        db::Query l = db::exec(QStringLiteral("SELECT 报销单明细.报销单ID, 报销单明细.摘要, 报销单明细.科目代号, 财务科目.科目名称, 报销单明细.金额"
                                              " FROM 报销单明细 INNER JOIN 财务科目 ON %2"
                                              " WHERE 报销单明细.报销单ID IN (%1) ORDER BY 报销单明细.报销单ID, 报销单明细.ID")
                                   .arg(in, lineSubject()),
                               ids);
        while (l.next())
            each(l.value(0), [&](VoucherData &v) {
                v.lines.push_back({text(l.value(1)), text(l.value(2)), text(l.value(3)), l.value(4)});
                // The total is the decimal sum of the amounts of the lines kept.
                v.total = common::add(v.total, common::decimalOf(l.value(4)));
            });

        // The holder of each step's post on the day of its decision, earliest entered first.
        db::Query a = db::exec(
            QStringLiteral("SELECT 报销单审批.报销单ID, 职能部门new.职能部门名称, (%1员工档案.姓名 FROM 岗位员工new"
                           " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                           " WHERE %9 AND %5 <= %2"
                           " AND (%8 OR %6 >= %2)"
                           " ORDER BY %5%3)"
                           " FROM 报销单审批 LEFT JOIN 职能部门new ON %10"
                           " WHERE 报销单审批.报销单ID IN (%4) AND %7"
                           " ORDER BY 报销单审批.报销单ID, 报销单审批.审批环节序号 DESC, 报销单审批.ID DESC")
                .arg(d.selectTop(1), day, d.limit(1), in, entered, left, d.dateRecorded(QStringLiteral("报销单审批.审批日期")),
                     d.noDate(QStringLiteral("岗位员工new.离岗日期")),
                     db::sameFactSql(QStringLiteral("岗位员工new.岗位代号"), QStringLiteral("报销单审批.岗位代号")), stepDepartment()),
            ids);
        // Only steps with a recorded 审批日期 are returned, latest step first (step number and ID
        // descending). The holder is the first by entry date who entered on or before the decision
        // day and had no leave date or left on or after it. Either name may be empty.
        while (a.next())
            each(a.value(0), [&](VoucherData &v) { v.approvals.push_back(text(a.value(1)) + QLatin1Char(' ') + text(a.value(2))); });
    });
    // A claim without its department shows nothing of its lines or steps.
    for (VoucherData &v : vouchers)
        if (!v.found)
            v = VoucherData{false, v.claimId};
    return vouchers;
}

// The code is bound as a stored fact and compared with the column in the same form.
QString GetPostHolderName(const QString &code, int kind, const QString &date)
{
    if (kind == 1)
        return text(db::scalar(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                               {db::storedFact(code)}));
    if (kind != 2)
        return {};
    const db::Dialect &d = dialect();
    const QString entered = d.dateOf(QStringLiteral("岗位员工new.入岗日期"));
    const QString left = d.dateOf(QStringLiteral("岗位员工new.离岗日期"));
    // With no day, the holder is one with no leave date, the earliest entered first.
    if (date.isEmpty())
        return text(db::scalar(QStringLiteral("%1员工档案.姓名 FROM 岗位员工new INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                                              " WHERE %5 = ? AND %4"
                                              " ORDER BY %3%2")
                                   .arg(d.selectTop(1), d.limit(1), entered, d.noDate(QStringLiteral("岗位员工new.离岗日期")), holdersPost()),
                               {db::storedFact(code)}));
    // A day not in yyyy-MM-dd form, such as "2025/2/20", gives "" and no query runs.
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return {};
    // The same bound day serves as the upper limit for the entry date and the lower limit for the
    // leave date.
    const QVariant bound = d.bindValue(day);
    return text(db::scalar(QStringLiteral("%1员工档案.姓名 FROM 岗位员工new INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                                          " WHERE %6 = ? AND %3 <= ?"
                                          " AND (%5 OR %4 >= ?)"
                                          " ORDER BY %3%2")
                               .arg(d.selectTop(1), d.limit(1), entered, left, d.noDate(QStringLiteral("岗位员工new.离岗日期")), holdersPost()),
                           {db::storedFact(code), bound, bound}));
}

} // namespace payments
