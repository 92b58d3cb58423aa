/*
 * Reads and writes the contract record form's data through db::exec, db::scalar and the ledger
 * helpers: contract types filtered by a post's rights, single-row look-ups, the stored contract
 * row with its parties, suppliers, attachments and subject lines, and the allocation of new
 * contract numbers. Codes are compared through db::storedFact on the parameter and
 * db::storedFactSql on the column, so both sides are read the same way. Numbering builds a
 * candidate from a serial, skips taken numbers and tries the next serial when a concurrent insert
 * collides on the unique number. The save builds one ledger::RecordSave from the request, which
 * judgeSave checks without writing and saveContract hands to the ledger with a callback that
 * numbers and inserts the row.
 */
#include "contract/contract_record.h"

#include "common/boxbounds.h"
#include "common/contractrights.h"
#include "common/datetext.h"
#include "common/dataservices.h"
#include "common/likepattern.h"
#include "common/money.h"
#include "common/nextnumber.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/contractfacts.h"
#include "ledger/contractlinks.h"
#include "ledger/routerows.h"
#include "routing/oafile.h"
#include "routing/routes.h"

#include <QDateTime>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace contract {

namespace {

using db::textOf;

} // namespace

// ---------------------------------------------------------------- contract types

QString entryText(const QString &code, const QString &name) { return code + QLatin1Char(' ') + name; }

// Splits at the first blank only: "X1 two words" gives "X1"; an entry with no blank is returned
// whole, so a bare code passes through unchanged.
QString codeOfEntry(const QString &entry)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? entry : entry.left(blank);
}

// The counterpart of codeOfEntry: everything after the first blank, later blanks kept, so "X1 two
// words" gives "two words"; with no blank the whole entry comes back, the same text codeOfEntry
// returns for it.
QString nameOfEntry(const QString &entry)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? entry : entry.mid(blank + 1);
}

namespace {
// A type's code as every reader reads it (db/storedfact.h), in a statement on 合同类型.
QString typeCodeSql() { return db::storedFactSql(QStringLiteral("合同类型编号")); }
} // namespace

// The right check decides whether any filter is added; without it, types are limited to public
// ones or those with a row for the department, and a non-empty permittedCodes narrows that
// further.
std::vector<ContractType> usableContractTypes(const QString &deptCode, const QString &postCode,
                                              const QStringList &permittedCodes)
{
    const bool everyType = common::hasContractManagementRight(deptCode, postCode);
    QString sql = QStringLiteral("SELECT T.合同类型编号, T.合同类型, T.合同类别 FROM 合同类型 T");
    QVariantList params;
    if (!everyType) {
        // %2 is the fact table aliased U; %1 and %3 compare its department and type-code facts
        // with the parameter and the outer row. The department is the statement's only parameter,
        // added next.
        sql += QStringLiteral(" WHERE (T.公用 <> 0 OR EXISTS (SELECT 1 FROM %2 WHERE %1 = ? AND U.代号事实 = %3))")
                   .arg(db::storedFactSql(QStringLiteral("U.部门")),
                        db::factTableSql(QStringLiteral("合同使用部门设置"), QStringLiteral("合同类型编号"), QStringLiteral("U")),
                        db::storedFactSql(QStringLiteral("T.合同类型编号")));
        params << db::storedFact(deptCode);
    }
    std::vector<ContractType> types;
    // Appends rather than replaces, so every batch adds its rows to the same vector; each
    // statement is ordered by code, so a single call already returns the types in code order.
    const auto read = [&types](const QString &statement, const QVariantList &values) {
        db::Query q = db::exec(statement + QStringLiteral(" ORDER BY T.合同类型编号"), values);
        while (q.next())
            types.push_back({textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2))});
    };
    // With the right, or with no permitted codes, one statement covers everything and neither
    // batching nor a re-sort is needed.
    if (everyType || permittedCodes.isEmpty()) {
        read(sql, params);
        return types;
    }
    // The permitted codes grow with the types granted: a statement per batch of them, the types
    // then in the order of their codes across the batches.
    QStringList permitted = permittedCodes;
    // Duplicates are removed both before and after each code is turned into its stored form, since
    // distinct typed codes may share one stored form.
    permitted.removeDuplicates();
    for (QString &code : permitted)
        code = db::storedFact(code);
    permitted.removeDuplicates();
    // Each batch passes the department parameter first and the batch's codes after it, matching
    // the order of the placeholders once the IN clause is appended.
    db::forEachBatch(permitted, [&](const QVariantList &codes, const QString &marks) {
        read(sql + QStringLiteral(" AND %1 IN (%2)").arg(db::storedFactSql(QStringLiteral("T.合同类型编号")), marks), params + codes);
    });
    // Each batch comes back ordered, but the batches appended one after another are not; the
    // stable sort by code restores one order across all of them, keeping equal codes in arrival
    // order.
    std::stable_sort(types.begin(), types.end(), [](const ContractType &a, const ContractType &b) { return a.code < b.code; });
    return types;
}

// Only the first matching row is read; an unknown code gives nullopt.
std::optional<ContractType> contractType(const QString &code)
{
    db::Query q = db::exec(QStringLiteral("SELECT 合同类型编号, 合同类型, 合同类别 FROM 合同类型 WHERE %1 = ?").arg(typeCodeSql()),
                           {db::storedFact(code)});
    if (!q.next())
        return std::nullopt;
    return ContractType{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2))};
}

QString stampDutyRate(const QString &typeEntry)
{
    const QVariant rate = db::scalar(QStringLiteral("SELECT 印花税率 FROM 合同类型 WHERE %1 = ?").arg(typeCodeSql()),
                                     {db::storedFact(codeOfEntry(typeEntry))});
    // Either an invalid or a null result gives an empty string, so an absent type and a type
    // without a rate look the same to the caller.
    if (rate.isNull() || !rate.isValid())
        return {};
    return common::decimalOf(rate).toString();
}

// Matches by the type's name as given, unlike numberPrefixOfType, which compares the stored form
// of the code.
QString numberPrefix(const QString &typeName)
{
    return textOf(db::scalar(QStringLiteral("SELECT 字 FROM 合同类型 WHERE 合同类型 = ?"), {typeName}));
}

QString numberPrefixOfType(const QString &typeCode)
{
    return textOf(db::scalar(QStringLiteral("SELECT 字 FROM 合同类型 WHERE %1 = ?").arg(typeCodeSql()), {db::storedFact(typeCode)}));
}

CountersignRoute countersignRoute(const QString &typeCode, const QString &deptCode)
{
    // The submission's own rule: an ended route is never chosen.
    const ledger::RouteInForce r = ledger::routeInForce(typeCode, deptCode);
    // Without a route in force both fields stay empty, which is how callers see that no route
    // serves the pair.
    if (!r.found)
        return {};
    return {r.sealName, r.routeNumber};
}

// ---------------------------------------------------------------- small look-ups

QString departmentEntry(const QString &deptCode)
{
    // Returns "<code> <name>" through entryText, so codeOfEntry and nameOfEntry split the result
    // back into its parts.
    db::Query q = db::exec(QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE %1 = ?")
                               .arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                           {db::storedFact(deptCode)});
    if (!q.next())
        return {};
    return entryText(textOf(q.value(0)), textOf(q.value(1)));
}

QStringList partyRoles()
{
    QStringList roles;
    // No ORDER BY: the roles come in whatever order the database returns them.
    db::Query q = db::exec(QStringLiteral("SELECT 单位属性 FROM 单位属性设置"));
    while (q.next())
        roles << textOf(q.value(0));
    return roles;
}

// ---------------------------------------------------------------- the stored contract

std::optional<StoredContract> loadContract(const QString &number)
{
    // The number is matched exactly as given, without the storedFact mapping this file uses for
    // codes; SELECT * is read by column name below, so the table's column order does not matter.
    db::Query q = db::exec(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    // Returns the raw QVariant, keeping Null, so most fields of StoredContract hold the value as
    // the database gave it.
    auto v = [&](const char16_t *name) { return r.value(QString::fromUtf16(name)); };
    // A date of the life read as the life table reads it: another writer's '' is no date (Null).
    auto lifeDate = [&](const char16_t *name) { return ledger::dateStored(v(name)) ? v(name) : QVariant(); };
    StoredContract c;
    c.id = v(u"ID");
    c.number = textOf(v(u"合同编号"));
    c.name = v(u"合同名称");
    c.typeCode = v(u"合同类型");
    c.department = v(u"对应部门");
    c.counterparty = v(u"对方单位");
    c.supplierCode = v(u"合格供方代码");
    c.counterpartyBank = v(u"对方开户行");
    c.counterpartyAccount = v(u"对方帐号");
    c.counterpartyTaxNumber = v(u"对方税号");
    c.linkedFile = v(u"关联起草文件编号");
    c.amount = v(u"合同金额");
    c.includesTax = v(u"是否含税");
    c.agreedTaxRate = v(u"约定税率");
    c.openContract = v(u"开口合同");
    c.startDate = v(u"合同起始日期");
    c.endDate = v(u"合同终止日期");
    c.clauses = v(u"主要条款");
    c.theirSigner = v(u"对方签约人");
    c.ourSigner = v(u"签约人");
    c.signingDate = lifeDate(u"合同签订日期");
    c.effectiveDate = lifeDate(u"合同生效日期");
    c.suspensionDate = lifeDate(u"合同中止日期");
    c.suspensionReason = v(u"中止原因");
    c.renewalNumber = v(u"对应续约合同编号");
    c.theirPhone = v(u"对方电话");
    c.ourPhone = v(u"本方电话");
    c.stampDutyRate = v(u"印花税率");
    c.stampDuty = v(u"印花税额");
    c.price = v(u"合同价");
    c.status = v(u"合同状态");
    c.submitted = lifeDate(u"提交日期");
    c.oaFileNumber = v(u"行政审批编号");
    // A Null or non-numeric value reads as 0 through toInt and so counts as false.
    c.supplement = v(u"补充").toInt() != 0;
    // The version and the column texts come from the same record as the fields, so a later save
    // compares against exactly what was loaded.
    c.version = ledger::rowVersion(r);
    c.columns = ledger::columnTexts(r);
    return c;
}

// ---------------------------------------------------------------- related parties

std::vector<Party> contractParties(int contractId)
{
    std::vector<Party> parties;
    // Ordered by ID so the grid shows the parties in the same order on every load.
    db::Query q = db::exec(QStringLiteral("SELECT * FROM 合同相关方设置 WHERE 合同id = ? ORDER BY ID"), {contractId});
    while (q.next()) {
        const QSqlRecord r = q.record();
        const auto v = [&](const char16_t *col) { return textOf(r.value(QString::fromUtf16(col))); };
        // Positional initialisation follows Party's member order: role, name, supplier number,
        // bank, account, tax number, ID, version; changedHere keeps its default true.
        parties.push_back({v(u"单位属性"), v(u"单位名称"), v(u"合格供方编号"), v(u"开户行"), v(u"银行账号"), v(u"税号"), v(u"ID"),
                           ledger::rowVersion(r)});
    }
    return parties;
}

std::vector<Party> partyNameMatches(const QString &typed)
{
    std::vector<Party> found;
    // DISTINCT covers the name and the bank data together, so one name stored with two different
    // bank entries appears twice; likeContains with the escape clause makes the typed text a
    // substring match.
    db::Query q = db::exec(QStringLiteral("SELECT DISTINCT 单位名称, 开户行, 银行账号, 税号 FROM 合同相关方设置"
                                          " WHERE 单位名称 LIKE ?%1 ORDER BY 单位名称")
                               .arg(common::likeEscapeClause()),
                           {common::likeContains(typed)});
    while (q.next()) {
        // Only the name and bank data are filled; role, supplier number, ID and version stay empty
        // and changedHere stays at its default.
        Party p;
        p.name = textOf(q.value(0));
        p.bank = textOf(q.value(1));
        p.account = textOf(q.value(2));
        p.taxNumber = textOf(q.value(3));
        found.push_back(p);
    }
    return found;
}

// ---------------------------------------------------------------- suppliers

std::vector<Supplier> currentSuppliers(int order)
{
    std::vector<Supplier> list;
    // %1 picks the ordering column (order 0 by number, any other value by name); %2 keeps only the
    // suppliers whose 结束日期 passes the dialect's noDate test.
    db::Query q = db::exec(
        QStringLiteral("SELECT DISTINCT G.供应商编号, G.供应商名称, G.合格供方, GJ.开户行, GJ.帐号, GJ.税号"
                       " FROM 供方信息 G INNER JOIN 供方单位基本信息 GJ ON G.供应商编号 = GJ.供应商编号"
                       " WHERE %2"
                       " GROUP BY G.供应商编号, G.供应商名称, G.合格供方, GJ.开户行, GJ.帐号, GJ.税号"
                       " ORDER BY %1")
            .arg(order == 0 ? QStringLiteral("G.供应商编号") : QStringLiteral("G.供应商名称"),
                 db::DbConnection::dialect().noDate(QStringLiteral("G.结束日期"))));
    while (q.next())
        list.push_back({textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(3)), textOf(q.value(4)),
                        textOf(q.value(5)), q.value(2).toInt() != 0});
    return list;
}

// ---------------------------------------------------------------- sub-lists

std::vector<AttachmentEntry> contractAttachments(int contractId)
{
    std::vector<AttachmentEntry> list;
    // Attachments are matched by the contract's ID and listed in ID order, with only their ID and
    // name.
    db::Query q = db::exec(QStringLiteral("SELECT ID, 名称 FROM 合同信息附件 WHERE 合同ID = ? ORDER BY ID"), {contractId});
    while (q.next())
        list.push_back({q.value(0).toInt(), textOf(q.value(1))});
    return list;
}

std::vector<SubjectLine> subjectLines(const QString &contractNumber)
{
    std::vector<SubjectLine> lines;
    // Subject lines are matched by contract number rather than by ID and ordered by 标的ID.
    db::Query q = db::exec(QStringLiteral("SELECT * FROM 合同标的表 WHERE 合同编号 = ? ORDER BY 标的ID"), {contractNumber});
    while (q.next()) {
        const QSqlRecord r = q.record();
        const auto v = [&](const char16_t *col) { return r.value(QString::fromUtf16(col)); };
        lines.push_back({v(u"标的ID").toInt(), textOf(v(u"标的名称")), textOf(v(u"单位")), v(u"数量"), v(u"单价"), v(u"金额"),
                         textOf(v(u"备注")), ledger::rowVersion(r)});
    }
    return lines;
}

// ---------------------------------------------------------------- numbering

QString serialNumberText(const QString &prefix, qint64 serial, bool bareWhenNoPrefix)
{
    // rightJustified pads but never truncates: serial 42 gives 00000042, and a nine-digit serial
    // keeps all nine digits. Prefix "HT" gives HT-00000042; an empty prefix without
    // bareWhenNoPrefix still gives -00000042.
    const QString digits = QString::number(serial).rightJustified(8, QLatin1Char('0'));
    if (prefix.isEmpty() && bareWhenNoPrefix)
        return digits;
    return prefix + QLatin1Char('-') + digits;
}

bool contractNumberExists(const QString &number)
{
    // A number stored with blanks around it is the number, as the database compares numbers (the
    // unique index's reading), found through that index.
    QVariantList params;
    // The dialect's sameKey writes the comparison and appends its parameters to params, so params
    // must be passed to exists exactly as sameKey filled it.
    const QString sql = QStringLiteral("SELECT 1 FROM 合同信息 WHERE ")
                        + db::DbConnection::dialect().sameKey(QStringLiteral("合同编号"), db::storedFact(number), params);
    return db::exists(sql, params);
}

// Only the blanks around the number are removed; blanks inside it stay part of the number.
QString typedContractNumber(const QString &typed) { return typed.trimmed(); }

QString contractNumberProblem(const QString &number)
{
    // Emptiness is checked before length; the length counts QString units against
    // kContractNumberLength.
    if (number.isEmpty())
        return QStringLiteral("请输入合同编号！");
    if (number.size() > kContractNumberLength)
        return QStringLiteral("合同编号不能超过%1个字符！").arg(kContractNumberLength);
    return {};
}

bool typedNumberFree(const QString &number)
{
    if (contractNumberExists(number))
        return false;
    // Reached only when no contract bears the number; refuseNumberLeftNamed throws when rows of a
    // deleted contract still name it, so true means both checks passed.
    ledger::refuseNumberLeftNamed(number);
    return true;
}

namespace {
// A number a new contract is not given: a contract bears it, or rows of a deleted one still name it.
bool numberNotFree(const QString &number) { return contractNumberExists(number) || ledger::numberLeftNamed(number); }
} // namespace

// Uses numberNotFree, so a number still named by a deleted contract's rows is skipped for the next
// serial instead of being refused, as a typed number would be.
NumberedRow NextContractNumber(const NumberingInput &input, const InsertUnderNumber &insert)
{
    return sharedSerialNumber(input, insert, numberNotFree);
}

namespace {
// From the first serial on: the first number not taken is inserted; when another workstation
// takes it between the look-up and the insert, the insert fails on the unique number and the next
// serial is tried.
NumberedRow insertUnderFreeNumber(qint64 serial, const std::function<QString(qint64)> &numberText,
                                  const InsertUnderNumber &insert, const std::function<bool(const QString &)> &taken)
{
    // The inserted row's ID travels back as a QVariant in n.row and is turned into an int for
    // NumberedRow.
    const common::NewNumber n = common::insertUnderNextNumber(
        serial, {numberText, taken, contractNumberExists, 21},
        [&](const QString &number, qint64 s) {
            // A number the scheme composes (a department's name in it) is told, never cut, when
            // 合同编号 cannot hold it.
            if (const QString tooLong = common::lengthRefusal(QStringLiteral("自动生成的合同编号"), number, kContractNumberLength);
                !tooLong.isEmpty())
                throw ledger::Refused(tooLong);
            // The serial is handed to insert together with the number, so the new row carries the
            // 流水号 that later MAX look-ups count.
            return QVariant(insert(number, s));
        });
    return {n.number, n.serial, n.row.toInt()};
}

} // namespace

NumberedRow sharedSerialNumber(const NumberingInput &input, const InsertUnderNumber &insert,
                               const std::function<bool(const QString &)> &taken)
{
    // The serial starts after the highest 流水号 across all contracts, whatever their type or prefix,
    // so two prefixes never share a serial.
    return insertUnderFreeNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 合同信息")),
        [&](qint64 serial) { return serialNumberText(input.prefix, serial, input.bareSerialWithoutPrefix); }, insert,
        taken);
}

NumberedRow ContractNumberByDepartment(const NumberingInput &input, const InsertUnderNumber &insert)
{
    // The year and month come from the server's date, not the workstation's, so every workstation
    // composes the same head.
    return departmentSerialNumber(input, insert, common::GetServerDate(), numberNotFree);
}

NumberedRow departmentSerialNumber(const NumberingInput &input, const InsertUnderNumber &insert, const QDate &today,
                                   const std::function<bool(const QString &)> &taken)
{
    // The name as the form shows the department ("code name", or the name alone), else the stored one.
    const int blank = input.deptText.indexOf(QLatin1Char(' '));
    // Splits like nameOfEntry: "X1 two words" gives "two words". Only an empty deptText falls back
    // to the name stored for deptCode.
    const QString deptName = !input.deptText.isEmpty()
        ? (blank < 0 ? input.deptText : input.deptText.mid(blank + 1))
        : db::scalar(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("职能部门编号"))),
                     {db::storedFact(input.deptCode)})
              .toString();
    // For name N and a date in month 05 of year Y, the head is "(N)Y05-" and serial 7 then gives
    // "(N)Y05-0007"; serials above 9999 simply grow longer.
    const QString head = QStringLiteral("(") + deptName + QStringLiteral(")") + today.toString(QStringLiteral("yyyyMM"))
        + QStringLiteral("-");
    // The department's contracts as every reader reads their department (db/storedfact.h).
    QVariantList params;
    // factIsSql writes the department test and fills params, which serialAfter must receive with
    // the statement; the serial runs per department across all months, so a new month in the head
    // does not reset it.
    const QString ofDepartment = db::factIsSql(QStringLiteral("合同信息"), QStringLiteral("对应部门"), input.deptCode, params);
    return insertUnderFreeNumber(
        common::serialAfter(QStringLiteral("SELECT MAX(流水号) FROM 合同信息 WHERE ") + ofDepartment, params),
        [&](qint64 serial) { return head + QString::number(serial).rightJustified(4, QLatin1Char('0')); }, insert, taken);
}

// ---------------------------------------------------------------- the save

namespace {
ledger::RecordParty ledgerParty(const Party &p)
{
    // The ID text becomes an int through toInt, so a party not stored yet (empty ID) gives 0.
    return {p.role, p.name, p.supplierNumber, p.bank, p.account, p.taxNumber, p.id.toInt(), p.version, p.changedHere};
}


ledger::RecordSave recordSave(const SaveRequest &request)
{
    ledger::RecordSave r;
    r.addNew = request.addNew;
    r.number = request.number;
    r.deptCode = request.deptCode;
    r.fields = request.fields;
    // Set only when the grid has a first row; otherwise r.firstParty is left at its default.
    if (request.firstParty)
        r.firstParty = ledgerParty(*request.firstParty);
    for (const Party &p : request.parties) {
        r.parties.push_back(ledgerParty(p));
        // For a new contract the entry is replaced with only the role, name, supplier number and
        // bank data, leaving the rest of RecordParty at its defaults, so parties read from another
        // contract are stored as fresh rows.
        if (request.addNew)
            r.parties.back() = {p.role, p.name, p.supplierNumber, p.bank, p.account, p.taxNumber}; // a new contract stores copies
    }
    r.userId = request.userId;
    r.loadedVersion = request.loadedVersion;
    r.loadedColumns = request.loadedColumns;
    return r;
}
} // namespace

ledger::Done judgeSave(const SaveRequest &request)
{
    // Every check below reports by throwing ledger::Refused inside ledger::attempt, which produces
    // the Done that is returned.
    return ledger::attempt([&] {
        // Only a new contract with a typed number is checked here; an automatic number does not
        // exist yet, and an update keeps its number.
        if (request.addNew && !request.autoNumber) {
            const QString number = typedContractNumber(request.number);
            if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
                throw ledger::Refused(problem);
            if (!typedNumberFree(number))
                throw ledger::numberTakenRefusal(number);
        }
        // The ledger judges the same RecordSave that saveContract builds, and its refusal is
        // thrown again so it leaves attempt the same way as the checks above.
        if (const ledger::Done judged = ledger::judgeRecordSave(recordSave(request)); !judged)
            throw ledger::Refused(judged.refusal());
    });
}

ledger::Result<SaveResult> saveContract(const SaveRequest &request, const NumberingScheme &numbering)
{
    const ledger::RecordSave r = recordSave(request);
    // The ledger calls this with its row insert. It returns the number and new row ID, or the
    // number with ID 0 and the third field true when the number turned out to be taken and no row
    // was inserted.
    const ledger::PlaceContract place = [&](const ledger::InsertContractRow &insert) {
        if (request.autoNumber) {
            const NumberedRow row = numbering(request.numbering, insert);
            return ledger::PlacedContract{row.number, row.id, false};
        }
        const QString number = typedContractNumber(request.number);
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            throw ledger::Refused(problem);
        // A taken typed number is reported through that flag, not thrown, unlike a number that is
        // empty or too long.
        if (!typedNumberFree(number))
            return ledger::PlacedContract{number, 0, true};
        try {
            // A typed number has no serial, so insert receives a null QVariant of type Int.
            return ledger::PlacedContract{number, insert(number, QVariant(QMetaType(QMetaType::Int))), false};
        } catch (const db::DbError &) {
            // A database error counts as a lost race only when the number now exists; any other
            // failure is thrown on.
            if (!contractNumberExists(number))
                throw;
            return ledger::PlacedContract{number, 0, true}; // saved by another workstation meanwhile
        }
    };
    const ledger::Result<ledger::SavedRecord> saved = ledger::saveContractRecord(r, place);
    // A ledger refusal is passed on unchanged; otherwise only the saved record's number and ID are
    // returned.
    if (!saved)
        return saved.refusal();
    return SaveResult{saved->number, saved->id};
}

} // namespace contract
