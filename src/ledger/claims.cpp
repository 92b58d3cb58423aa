#include "ledger/claims.h"

#include "common/attachmentcopy.h"
#include "common/boxbounds.h"
#include "common/dataservices.h"
#include "common/datetext.h"
#include "common/money.h"
#include "common/nextnumber.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/budget.h"
#include "ledger/values.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/life.h"
#include "ledger/planlines.h"
#include "ledger/staff.h"

#include <QFile>
#include <QSqlQuery>
#include <map>
#include <optional>

namespace ledger {

namespace {

QVariant bindMoney(const DecimalText &d) { return cents(d).toString(); }

struct FileBytes {
    QByteArray main;
    QByteArray icon;
    QString suffix;
};

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Refuses the claim with the message the window shows (when there is one).
void refuseIf(const QString &message)
{
    if (!message.isEmpty())
        throw Refused(message);
}

// The payee of a bank transfer: the registered account picked, read by its ID, as the window
// showed it (holder, bank, number).
struct Payee {
    QString name, account, bank;
};
Payee bankPayee(const ClaimInput &in)
{
    db::Query q = db::exec(QStringLiteral("SELECT 开户人名称, 开户银行名称, 开户银行账号 FROM 报销银行账户表 WHERE ID = ?"),
                           {in.payeeAccountId});
    if (in.payeeAccountId <= 0 || !q.next())
        throw Refused(QStringLiteral("收款账户【%1】已从报销银行账户表中删除，请重新选择对方单位！").arg(in.payee));
    const auto cleanText = [](const QVariant &v) { return v.toString().remove(QStringLiteral("\r\n")).trimmed(); };
    Payee p{cleanText(q.value(0)), q.value(2).toString().trimmed(), cleanText(q.value(1))};
    if (p.name != in.payee.trimmed() || p.bank != in.payeeBank.trimmed() || p.account != in.payeeAccount.trimmed())
        throw Refused(QStringLiteral("收款账户【%1】已在其他工作站被修改，请重新选择对方单位！").arg(in.payee));
    return p;
}

// The name of the handler chosen, as 员工档案 stores it; refused when the employee is gone.
QString claimHandlerName(const QString &handlerId)
{
    const std::optional<QString> name = staffName(handlerId);
    if (!name)
        throw Refused(QStringLiteral("经办人【%1】不在员工档案中，请重新选择经办人！").arg(handlerId));
    return *name;
}

// The department as the payment window names it: "代号 名称".
QString departmentText(const QString &code)
{
    const QVariant name = db::scalar(
        QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
        {db::storedFact(code)});
    return name.isValid() && !name.toString().isEmpty() ? code + QLatin1Char(' ') + name.toString() : code;
}

// One entry of the claim on a plan line, its amount read and rounded.
struct ClaimEntry {
    int planId = 0;
    DecimalText amount;
    QString owner; // the contract whose plan holds the line
};

// The picked lines of a closed contract against the stored lines, the state of the contract each
// belongs to, their valid payments and the remainder over the contracts whose lines the window
// shows; an empty text when they hold, and the entries read. The entries of one line count together.
QString checkPickedLines(const ClaimInput &in, const DecimalText &amount, const ContractFacts &contract,
                         std::vector<ClaimEntry> &entries)
{
    const QStringList contracts = planContracts(contract.planOwner(), Merged::Any);
    QList<int> ids;
    for (const PickedLine &l : in.lines)
        if (!ids.contains(l.planId))
            ids << l.planId;
    struct StoredLine {
        DecimalText amount;
        QString date, owner;
    };
    std::map<int, StoredLine> stored;
    QVariantList inContracts;
    for (const QString &c : contracts)
        inContracts << c;
    db::forEachBatch(ids, [&](const QVariantList &part, const QString &marks) {
        db::Query q = db::exec(QStringLiteral("SELECT L.ID, L.付款金额, L.付款日期, L.合同编号 FROM 合同付款计划表 L WHERE L.作废 = 0"
                                              " AND L.合同编号 IN (%1) AND L.ID IN (%2) AND %3")
                                   .arg(db::placeholders(contracts.size()), marks, lineFits(PlanKind::Payment, QStringLiteral("L"))),
                               inContracts + part);
        while (q.next())
            stored[q.value(0).toInt()] = {cents(common::decimalOf(q.value(1))), common::dateText(q.value(2)),
                                          q.value(3).toString()};
    });
    DecimalText picked;
    std::map<int, DecimalText> perLine;
    LineOwners owners(contract, ContractAction::Pay);
    for (const PickedLine &l : in.lines) {
        const auto line = stored.find(l.planId);
        if (line == stored.end()) {
            if (const QString misfit = pickedLineNoLongerFits(PlanKind::Payment, l.planId); !misfit.isEmpty())
                return misfit;
            return QStringLiteral("付款计划已被删除或作废，请重新选择！");
        }
        const QString name = QStringLiteral("付款计划【%1】").arg(line->second.date);
        DecimalText entry;
        // A line below zero (of a supplement that lowers its main contract) takes an entry below
        // zero, which lowers what the claim pays.
        const AmountSign sign = line->second.amount.negative && !line->second.amount.isZero() ? AmountSign::Negative
                                                                                              : AmountSign::Positive;
        if (const QString bad = readMoney(l.amountText, name + QStringLiteral("的本次付款金额"), entry, sign); !bad.isEmpty())
            return bad;
        if (const QString refusal = owners.refusal(line->second.owner, name); !refusal.isEmpty())
            return refusal;
        entries.push_back({l.planId, entry, line->second.owner});
        picked = common::add(picked, entry);
        perLine[l.planId] = common::add(perLine[l.planId], entry);
    }
    if (compare(picked, amount) != 0)
        return QStringLiteral("选中的付款计划的本次付款金额合计与计划金额不一致，请检查！");
    const std::map<int, DecimalText> paid = recordedOnLines(PlanKind::Payment, ids);
    for (const auto &[id, onLine] : perLine) {
        const DecimalText open = minus(stored.at(id).amount, cents(paid.at(id)));
        const bool lowers = stored.at(id).amount.negative && !stored.at(id).amount.isZero();
        if (lowers ? compare(onLine, open) < 0 : compare(onLine, open) > 0)
            return QStringLiteral("本次付款金额大于付款计划的余额【%1】，付款计划已有新的付款，请重新选择！")
                .arg(money(open));
    }
    // All of them no more than the remainder; and each closed contract's lines between them no
    // more than its share, whichever lines were paid first.
    const PlanMoney m = planMoney(PlanKind::Payment, contract.number);
    if (compare(picked, m.remainder) > 0)
        return QStringLiteral("付款金额超出合同支付余额【%1】，请检查！").arg(money(m.remainder));
    std::map<QString, DecimalText> perContract;
    for (const auto &[id, onLine] : perLine)
        perContract[stored.at(id).owner] = common::add(perContract[stored.at(id).owner], onLine);
    if (const auto beyond = beyondShare(perContract, m.shares))
        return QStringLiteral("付款金额超出合同【%1】的支付余额【%2】（合同金额减已付金额），请检查！")
            .arg(beyond->first, money(beyond->second));
    return {};
}

// The invoice as typed, read and checked against itself: the amount above zero, the rate a number
// not below zero, the typed tax (blank: 0) near the tax the amount and the rate give. The claim
// books the tax as typed.
struct Invoice {
    DecimalText amount, tax, booked; // booked: amount less tax, what the claim books
    QString refusal;
};

Invoice readInvoice(const ClaimInput &in)
{
    Invoice v;
    v.refusal = readMoney(in.invoiceAmountText, QStringLiteral("发票金额"), v.amount);
    if (!v.refusal.isEmpty())
        return v;
    if (in.taxRateText.trimmed().isEmpty()) {
        v.refusal = QStringLiteral("发票税率为必填项，税率可以填零！");
        return v;
    }
    const std::optional<DecimalText> rate = common::readTypedNumber(in.taxRateText);
    if (!rate || (rate->negative && !rate->isZero())) {
        v.refusal = QStringLiteral("税率【%1】不是有效的数字，请检查！").arg(in.taxRateText);
        return v;
    }
    DecimalText typedTax;
    if (!in.invoiceTaxText.trimmed().isEmpty()) {
        v.refusal = readMoney(in.invoiceTaxText, QStringLiteral("发票税额"), typedTax, AmountSign::NotNegative);
        if (!v.refusal.isEmpty())
            return v;
    }
    // The tax printed on an invoice is the sum of its lines' taxes, each rounded to cents, and may
    // differ from the rate's tax on the total by the rounding of its lines: up to 1.27, as far as a
    // tax-control device lets an invoice's tax stray. At a rate of 0 no line carries tax. The tax
    // never exceeds the invoice.
    const DecimalText atRate = invoiceTax(v.amount, *rate);
    DecimalText off = minus(typedTax, atRate);
    off.negative = false;
    const DecimalText tolerance = rate->isZero() ? DecimalText{} : DecimalText{false, QStringLiteral("1"), QStringLiteral("27")};
    if (compare(off, tolerance) > 0 || compare(typedTax, v.amount) > 0) {
        v.refusal = QStringLiteral("发票税额【%1】与发票金额【%2】按税率【%3%】计算的税额【%4】不一致，请检查！")
                        .arg(money(typedTax), money(v.amount), rate->toString(), money(atRate));
        return v;
    }
    v.tax = typedTax;
    v.booked = minus(v.amount, v.tax);
    return v;
}

// The payment against the invoice by the stored 是否含税: the invoice amount for a contract whose
// amounts include tax, else the invoice amount less its tax.
QString grossOrNet(const ContractFacts &contract, const DecimalText &amount, const Invoice &invoice)
{
    if (contract.taxIncluded) {
        if (compare(amount, invoice.amount) != 0)
            return QStringLiteral("合同为含税合同！\n\n本次计划金额与发票金额不一致，请检查！");
    } else if (compare(amount, invoice.booked) != 0) {
        return QStringLiteral("合同为不含税合同！\n\n本次计划金额与发票不含税金额(价)不一致，请检查！\n发票不含税金额为【%1】")
            .arg(money(invoice.booked));
    }
    return {};
}

// What the claim row takes from the rows rather than from the window.
struct ClaimFacts {
    QString dept, deptCategory, contractName, handlerName;
    Payee payee;
};

int insertClaim(const ClaimInput &in, const ClaimFacts &facts, const DecimalText &invoiceAmount, QString &number)
{
    const QStringList columns{QStringLiteral("报销单编号"), QStringLiteral("部门类别编号"), QStringLiteral("部门代号"),
                              QStringLiteral("流水号"), QStringLiteral("报销费用类别"), QStringLiteral("报销类型"),
                              QStringLiteral("报销日期"), QStringLiteral("付款方式"), QStringLiteral("对方单位名称"),
                              QStringLiteral("对方帐号"), QStringLiteral("对方银行"), QStringLiteral("发卡银行"),
                              QStringLiteral("银行卡种类"), QStringLiteral("银行卡号"), QStringLiteral("报销单类型"),
                              QStringLiteral("制单人"), QStringLiteral("报销人"), QStringLiteral("备注"),
                              QStringLiteral("一事一报"), QStringLiteral("合同编号"), QStringLiteral("合同名称"),
                              QStringLiteral("金额"), QStringLiteral("CzyDH"), QStringLiteral("updatedate")};
    const bool bank = in.method == QStringLiteral("银行-网上银行");
    const QVariant none{QMetaType(QMetaType::QString)};
    const common::Numbering numbering{
        [&](qint64 serial) { return claimNumber(in.payDate.year(), in.handlingDept, int(serial)); },
        [](const QString &n) { return db::exists(QStringLiteral("SELECT 报销单ID FROM 报销单表 WHERE 报销单编号 = ?"), {n}); }, {}, 50};
    const common::NewNumber made = common::insertUnderNextNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 报销单表")), numbering,
        [&](const QString &number, qint64 serial) {
            return db::insertRow(QStringLiteral("报销单表"), columns,
                                 {number, facts.deptCategory, facts.dept, serial, in.category, in.nature,
                                  bindDate(in.payDate), in.method, bank ? QVariant(facts.payee.name) : none,
                                  bank ? QVariant(facts.payee.account) : none, bank ? QVariant(facts.payee.bank) : none, none,
                                  none, none, QStringLiteral("合同付款"), facts.handlerName, facts.handlerName,
                                  textOrNull(in.remark.trimmed()), 0, in.contractNumber, facts.contractName,
                                  bindMoney(invoiceAmount), in.userId, bindTime(in.now)},
                                 QStringLiteral("报销单ID"))
                .toInt();
        });
    number = made.number;
    return made.row.toInt();
}

} // namespace

QString claimNumber(int year, const QString &dept, int serial)
{
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(dept).arg(serial, 6, 10, QLatin1Char('0'));
}

namespace {

// The file name's suffix, never text after a dot in a folder name.
QString fileSuffix(const QString &path)
{
    const QString name = common::fileNameOf(path);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot >= 0 ? name.mid(dot + 1) : QString();
}

} // namespace

QString attachmentSuffixRefusal(const QString &path)
{
    return common::lengthRefusal(QStringLiteral("附件文件“%1”的后缀").arg(common::fileNameOf(path)), fileSuffix(path),
                                 QStringLiteral("报销附件图片"), QStringLiteral("后缀"));
}

namespace {

// The contract a claim pays on, as stored: refused when it is gone, takes no payment now, or is no
// longer the one the window opened (its open/closed setting or its department changed).
ContractFacts payableContract(const ClaimInput &in)
{
    const std::optional<ContractFacts> contract = readContract(in.contractNumber);
    if (!contract)
        throw Refused(QStringLiteral("合同【%1】已不存在，不能付款！").arg(in.contractNumber));
    if (!allows(*contract, ContractAction::Pay))
        throw Refused(QStringLiteral("合同【%1】当前状态为【%2】，不能付款！").arg(in.contractNumber, contract->state));
    if (const QString wrong = wrongMoneyText(in.contractNumber, contract->category, PlanKind::Payment); !wrong.isEmpty())
        throw Refused(wrong);
    if (contract->open != in.openContract)
        throw Refused(QStringLiteral("合同【%1】的开口/闭口设置已改变，请重新打开付款窗口！").arg(in.contractNumber));
    if (contract->department.section(QLatin1Char(' '), 0, 0) != db::storedFact(in.deptCode))
        throw Refused(QStringLiteral("合同【%1】的对应部门已改变，请重新打开付款窗口！").arg(in.contractNumber));
    return *contract;
}

// The attachments' files, read before anything is written: their bytes, or (`bytes` false, for a
// judgement) only whether they can be read.
std::vector<FileBytes> claimFiles(const ClaimInput &in, bool bytes)
{
    const auto readable = [bytes](const QString &path) -> std::optional<QByteArray> {
        if (bytes)
            return readWhole(path);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    };
    std::vector<FileBytes> files;
    for (const AttachmentFile &a : in.attachments) {
        FileBytes f;
        const std::optional<QByteArray> main = readable(a.path);
        if (!main)
            throw Refused(QStringLiteral("附件文件【%1】无法读取，请检查！").arg(a.path));
        f.main = *main;
        if (a.picture) {
            const std::optional<QByteArray> icon = readable(a.iconPath);
            if (!icon)
                throw Refused(QStringLiteral("附件文件【%1】无法读取，请检查！").arg(a.iconPath));
            f.icon = *icon;
            f.suffix = QStringLiteral("Jpg");
        } else {
            refuseIf(attachmentSuffixRefusal(a.path));
            f.suffix = fileSuffix(a.path);
        }
        files.push_back(f);
    }
    return files;
}

// What the claim is judged by before it writes, but for the budget (whose year the window may ask
// about): the amounts as typed, the contract as stored, the handler, the payee, the payment against
// the invoice, the picked lines, the approval route and an open contract's amount after it. Under
// the write's lock when one is given (a merged supplement's plan owner locked too); without one,
// for the window's judgement before its questions.
struct CheckedClaim {
    DecimalText amount;
    Invoice invoice;
    ContractFacts contract;
    ClaimFacts facts;
    std::vector<ClaimEntry> entries;
    Route route;
};

CheckedClaim checkedClaim(const ClaimInput &in, ContractWrite *write)
{
    CheckedClaim c;
    // The payment date goes into datetime columns too (an open contract's new plan line, the
    // approval of a claim of the year before): one they cannot hold is told, naming it.
    refuseIf(common::dateRefusal(QStringLiteral("付款日期"), in.payDate, common::storableDates()));
    // Every amount read once, rounded to cents, before any rule looks at it.
    refuseIf(readMoney(in.amountText, QStringLiteral("付款金额"), c.amount));
    c.invoice = readInvoice(in);
    refuseIf(c.invoice.refusal);
    c.contract = payableContract(in);
    if (write && c.contract.planOwner() != c.contract.number)
        write->alsoLock(c.contract.planOwner()); // merged since the look before the lock
    ClaimFacts &facts = c.facts;
    facts.dept = c.contract.department.section(QLatin1Char(' '), 0, 0);
    facts.handlerName = claimHandlerName(in.handlerId);
    facts.deptCategory = 获取部门类别(facts.dept);
    facts.contractName = db::scalar(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE 合同编号 = ?"), {c.contract.number}).toString();
    if (in.method == QStringLiteral("银行-网上银行"))
        facts.payee = bankPayee(in);
    else
        facts.payee = {in.payee, in.payeeAccount, in.payeeBank};
    refuseIf(grossOrNet(c.contract, c.amount, c.invoice));
    if (!c.contract.open)
        refuseIf(checkPickedLines(in, c.amount, c.contract, c.entries));
    const Result<Route> found = findRoute(facts.deptCategory, in.category, c.amount, facts.dept, common::GetServerDate());
    if (!found)
        throw Refused(found.refusal());
    c.route = *found;
    // An open contract's amount grows by what is paid on it: told before anything is written
    // when 合同金额 cannot hold the sum.
    if (c.contract.open)
        refuseIf(common::placesRefusal(QStringLiteral("合同“%1”付款后的合同金额").arg(c.contract.number),
                                       common::add(c.contract.amount, c.amount).toString(),
                                       common::columnBound(QStringLiteral("合同信息"), QStringLiteral("合同金额")).number));
    return c;
}

SavedClaim saveClaim(const ClaimInput &in)
{
    // The files are read before anything is written.
    const std::vector<FileBytes> files = claimFiles(in, true);
    // A merged supplement's payment books on its main contract's lines: the main contract is locked
    // first (the lock order of every write).
    ContractWrite write(in.contractNumber, ContractWrite::Lock::WithPlanOwner);
    CheckedClaim checked = checkedClaim(in, &write);
    const DecimalText &amount = checked.amount;
    const Invoice &invoice = checked.invoice;
    const ContractFacts &contract = checked.contract;
    const ClaimFacts &facts = checked.facts;
    const QString &claimDept = facts.dept;
    std::vector<ClaimEntry> &entries = checked.entries;
    const Route &route = checked.route;
    if (in.nature == QStringLiteral("预算")) {
        // Two workstations spending one department's budget on one subject wait for each other here.
        db::exec(dialect().exclusiveLock(), {QStringLiteral("报销预算|%1|%2").arg(claimDept, in.subject)});
        if (const Done line = checkBudgetLine(claimDept, departmentText(claimDept), in.budgetDate.year(), in.subject); !line)
            throw Refused(line.refusal());
        const BudgetCheck check = GetBudgetBalance(in.subject, invoice.booked, in.budgetDate, claimDept);
        if (!check.fits)
            throw Refused(overBudgetText(check, in.subject, claimDept));
    }

    if (contract.open) {
        const int id = db::insertRow(QStringLiteral("合同付款计划表"),
                                     {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                      QStringLiteral("余额"), QStringLiteral("作废")},
                                     {in.contractNumber, bindDate(in.payDate), bindMoney(amount), bindMoney(amount), 0})
                           .toInt();
        entries = {{id, amount, contract.number}};
    }

    SavedClaim r;
    r.claimId = insertClaim(in, facts, invoice.amount, r.claimNumber);
    const DecimalText &net = invoice.booked;
    const int lineId = db::insertRow(QStringLiteral("报销单明细"),
                                     {QStringLiteral("报销单ID"), QStringLiteral("摘要"), QStringLiteral("科目代号"),
                                      QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("应税科目"),
                                      QStringLiteral("CzyDH"), QStringLiteral("updatedate")},
                                     {r.claimId, in.summary, in.subject, bindMoney(net), bindMoney(invoice.tax),
                                      textOrNull(in.taxSubject), in.userId, bindTime(in.now)})
                           .toInt();
    const int attachmentId =
        db::insertRow(QStringLiteral("报销附件"),
                      {QStringLiteral("报销单明细ID"), QStringLiteral("附件类型"), QStringLiteral("项目"),
                       QStringLiteral("金额"), QStringLiteral("备注"), QStringLiteral("附件数量"), QStringLiteral("票据编号"),
                       QStringLiteral("合同编号"), QStringLiteral("出票单位"), QStringLiteral("CzyDH"),
                       QStringLiteral("updatedate")},
                      {lineId, QStringLiteral("合同"), in.contractNumber + QLatin1Char(' ') + facts.contractName,
                       bindMoney(net), in.remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(in.remark.trimmed()),
                       1,
                       // Null only when nothing was typed: blanks store the empty text.
                       in.invoiceNumber.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(in.invoiceNumber.trimmed()),
                       in.contractNumber, facts.payee.name, in.userId, bindTime(in.now)})
            .toInt();
    for (const FileBytes &f : files)
        db::insertRow(QStringLiteral("报销附件图片"),
                      {QStringLiteral("附件ID"), QStringLiteral("后缀"), QStringLiteral("J图片"), QStringLiteral("J图标")},
                      {attachmentId, f.suffix, f.main, f.icon.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(f.icon)});

    QVariantList paidIds;
    QList<int> lines;
    for (const ClaimEntry &l : entries)
        lines << l.planId;
    {
        // The records and balances of the picked lines, and nothing else of the plan.
        const TouchingLines touching(PlanKind::Payment, lines);
        for (const ClaimEntry &l : entries) {
            db::insertRow(QStringLiteral("合同付款记录"),
                          {QStringLiteral("合同付款计划ID"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                           QStringLiteral("科目代号"), QStringLiteral("税金科目"), QStringLiteral("凭证编号"), QStringLiteral("作废")},
                          {l.planId, bindDate(in.payDate), bindMoney(l.amount), in.subject, textOrNull(in.taxSubject),
                           r.claimNumber, 0});
            paidIds << l.planId;
        }
        // 余额 follows the stored payments, whatever the grid showed.
        db::forEachBatch(paidIds, [](const QVariantList &batch, const QString &marks) {
            db::execute(QStringLiteral("UPDATE 合同付款计划表 SET 余额 = 付款金额 - COALESCE((SELECT SUM(合同付款记录.付款金额)"
                                       " FROM 合同付款记录 WHERE 合同付款记录.合同付款计划ID = 合同付款计划表.ID"
                                       " AND 合同付款记录.作废 = 0), 0) WHERE ID IN (%1)")
                            .arg(marks),
                        batch);
        });
    }
    if (contract.open
        && db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = COALESCE(合同金额, 0) + ? WHERE 合同编号 = ? AND %1 = ?")
                           .arg(db::storedFactSql(QStringLiteral("合同状态"))),
                       {bindMoney(amount), in.contractNumber, contract.state})
               != 1)
        throw Refused(QStringLiteral("合同【%1】已不存在或状态已改变，不能付款！").arg(in.contractNumber));
    保存审批信息(r.claimId, route, in.previousYear ? QDateTime(in.payDate, QTime(0, 0)) : in.now);
    write.commit();
    return r;
}

} // namespace

Result<SavedClaim> SaveExpenseClaim(const ClaimInput &in)
{
    return attempt([&] { return saveClaim(in); });
}

Done judgeClaimContract(const ClaimInput &in)
{
    return attempt([&] { (void)payableContract(in); });
}

Done judgeClaim(const ClaimInput &in)
{
    return attempt([&] {
        (void)claimFiles(in, false);
        // The post's right, as the write asks it: of the contract at its lock, and at the commit
        // of every other contract whose line the claim books on (a merged supplement's main contract).
        judgeRight(in.contractNumber);
        const CheckedClaim c = checkedClaim(in, nullptr);
        QStringList owners;
        for (const ClaimEntry &e : c.entries)
            owners << e.owner;
        judgeRightOfOthers(c.contract.number, owners);
    });
}

Done judgeClaimAgainstInvoice(const ClaimInput &in)
{
    return attempt([&] {
        DecimalText amount;
        refuseIf(readMoney(in.amountText, QStringLiteral("付款金额"), amount));
        const Invoice invoice = readInvoice(in);
        refuseIf(invoice.refusal);
        refuseIf(grossOrNet(payableContract(in), amount, invoice));
    });
}

QString 获取部门类别(const QString &deptCode)
{
    return db::storedFact(
        db::scalar(QStringLiteral("SELECT 职能部门类别代号 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                   {db::storedFact(deptCode)})
            .toString());
}

Result<Route> findRoute(const QString &deptCategory, const QString &claimCategory, const DecimalText &amount,
                        const QString &deptCode, const QDate &serverDate)
{
    Route route;
    db::Query rule = db::exec(dialect().selectTop(1)
                                  + QStringLiteral("ID, 审批路径代号, 本部门主管审批 FROM 报销审批路径设置"
                                                   " WHERE %1 = ? AND 报销类别 = ? AND 金额下限 <= ? AND 金额上限 >= ?"
                                                   " ORDER BY ID")
                                        .arg(db::storedFactSql(QStringLiteral("报销部门类别代号")))
                                  + dialect().limit(1),
                              {db::storedFact(deptCategory), claimCategory, amount.toDouble(), amount.toDouble()});
    if (!rule.next())
        return Refusal{QStringLiteral("获取审批路径失败，请检查！"), QStringLiteral("系统提示"), Refusal::Kind::NoRoute};
    const int ruleId = rule.value(0).toInt();
    route.code = rule.value(1).toString();
    const bool headFirst = db::storedFlag(rule.value(2));
    rule.finish();
    if (headFirst) {
        const QVariant head = db::scalar(
            dialect().selectTop(1)
                + QStringLiteral("岗位代号 FROM 岗位信息new WHERE %4 = ? AND 部门主管 <> 0 AND %1 <= ?"
                                 " AND (%3 OR %2 > ?) ORDER BY 岗位代号")
                      .arg(dialect().dateOf(QStringLiteral("起始日期")), dialect().dateOf(QStringLiteral("终止日期")),
                           dialect().noDate(QStringLiteral("终止日期")), db::storedFactSql(QStringLiteral("职能部门代号")))
                + dialect().limit(1),
            {db::storedFact(deptCode), bindDate(serverDate), bindDate(serverDate)});
        if (!head.isValid())
            return Refusal{QStringLiteral("未设置部门【%1】的主管岗位，请核对！\n\n不能获取审批路径，不能生成报销单！")
                               .arg(departmentText(deptCode)),
                           QStringLiteral("系统提示"), Refusal::Kind::NoRoute};
        route.steps.push_back({0, deptCode, head.toString()});
    }
    db::Query steps = db::exec(QStringLiteral("SELECT 审批环节序号, 部门代号, 岗位代号 FROM 报销审批路径 WHERE 报销审批ID = ?"
                                              " ORDER BY 审批环节序号, 部门代号, 岗位代号"),
                               {ruleId});
    while (steps.next())
        route.steps.push_back({steps.value(0).toInt(), steps.value(1).toString(), steps.value(2).toString()});
    if (route.steps.empty())
        return Refusal{QStringLiteral("审批路径未找到，目前你不能生成报销单！"), QStringLiteral("系统提示"), Refusal::Kind::NoRoute};
    return route;
}


void 保存审批信息(int claimId, const Route &route, const QDateTime &submitted)
{
    if (route.steps.empty())
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("审批路径为空"));
    const RouteStep *first = &route.steps.front();
    for (const RouteStep &s : route.steps) {
        db::insertPlain(QStringLiteral("报销单审批路径"),
                        {QStringLiteral("报销单ID"), QStringLiteral("序号"), QStringLiteral("部门代号"), QStringLiteral("岗位代号")},
                        {claimId, s.seq, s.dept, s.post});
        if (s.seq < first->seq)
            first = &s;
    }
    db::insertRow(QStringLiteral("报销单审批"),
                  {QStringLiteral("报销单ID"), QStringLiteral("部门代号"), QStringLiteral("岗位代号"),
                   QStringLiteral("审批环节序号"), QStringLiteral("同意")},
                  {claimId, first->dept, first->post, first->seq, 0});
    // Put forward while it waits (no approval date recorded, as claimDecision reads it).
    const int changed = db::execute(QStringLiteral("UPDATE 报销单表 SET 审批路径编号 = ?, 报批日期 = ?, 审批环节序号 = ?,"
                                                   " 审批通过 = 0, updatedate = ? WHERE 报销单ID = ? AND %1")
                                        .arg(dialect().noDate(QStringLiteral("审批日期"))),
                                    {route.code, bindTime(submitted), first->seq, bindTime(QDateTime::currentDateTime()),
                                     claimId});
    if (changed != 1)
        throw db::DbError(QStringLiteral("-1"), QStringLiteral("报销单已不存在"));
}

} // namespace ledger
