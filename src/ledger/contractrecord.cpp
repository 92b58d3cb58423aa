#include "ledger/contractrecord.h"

#include "common/boxbounds.h"
#include "common/contractrights.h"
#include "common/datetext.h"
#include "common/money.h"
#include "common/numbertext.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/amounts.h"
#include "ledger/planmoney.h"
#include "ledger/budget.h"
#include "ledger/rowversions.h"
#include "ledger/values.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace ledger {

namespace {

const QString kRecordNotSaved = QStringLiteral("本次修改没有保存！");

// The Null of an empty number box (the columns are amounts and rates).
QVariant noNumber() { return QVariant(QMetaType(QMetaType::Double)); }

// The agreed rate as typed, in its plain decimal spelling (Null when blank): a number, which may
// end with "%" ("13%" is 13), that its column holds; anything else is refused, never read as
// another number (a full-width "１３" as 0).
QVariant agreedRateParam(const QString &text)
{
    if (text.trimmed().isEmpty())
        return noNumber();
    const std::optional<common::DecimalText> rate = common::readTypedPercent(text);
    if (!rate)
        throw Refused(QStringLiteral("约定税率【%1】不是有效的数字，%2").arg(text, kRecordNotSaved));
    if (const QString past = common::placesRefusal(QStringLiteral("约定税率"), rate->toString(),
                                                   common::columnBound(QStringLiteral("合同信息"), QStringLiteral("约定税率")).number);
        !past.isEmpty())
        throw Refused(past);
    return rate->toString();
}

// A subject line's quantity, unit price or amount as its cell shows it: two decimals, halves away
// from zero on the decimal digits.
QVariant subjectFigureParam(const QString &text)
{
    return text.trimmed().isEmpty() ? noNumber() : QVariant(cents(common::readLeadingNumber(text)).toString());
}

// Trailing blanks removed; Null when nothing but blanks.
QVariant recordPhoneParam(const QString &text)
{
    if (text.trimmed().isEmpty())
        return textOrNull({});
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.left(end);
}

QVariant recordText(const QString &text) { return textOrNull(text); }

// 合格供方编号 "否" marks a counterparty whose data were completed by hand, not a supplier.
bool namesSupplier(const QString &number) { return !number.isEmpty() && number != QStringLiteral("否"); }

// The columns of the contract's row that another writer's change of it alone would not name: the
// audit columns every write sets.
bool auditColumn(const QString &column)
{
    return column.compare(QStringLiteral("updatedate"), Qt::CaseInsensitive) == 0
           || column.compare(QStringLiteral("CzyDH"), Qt::CaseInsensitive) == 0;
}

// A change of the contract's row since the window loaded it, naming the columns that moved as far
// as the window kept them (loadedColumns): nothing was written. While the stored row may still be
// edited the window reads it again and keeps what was typed; otherwise it shows it as stored.
QString recordChangedText(const ContractFacts &c, const QHash<QString, QString> &loadedColumns)
{
    const QString what =
        contractNamed(c.number, loadedColumns.isEmpty() ? QStringList() : movedColumns(loadedColumns, storedColumns(c.number)));
    if (allows(c, ContractAction::Edit))
        return rowChangedElsewhereText(what);
    return what + QStringLiteral("已在其他工作站被修改（当前状态【%1】），本次修改没有保存！\n已重新显示该合同的当前内容。")
                      .arg(c.state.isEmpty() ? QStringLiteral("无") : c.state);
}

// The contract as the window loaded it, under the caller's write: it exists, its row is still the
// version the window read, and the table lets `action` act on it.
ContractFacts contractAsLoaded(const QString &number, const QString &loadedVersion, ContractAction action,
                               const QHash<QString, QString> &loadedColumns = {})
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        throw Refused::changed(QStringLiteral("合同【%1】已不存在，没有写入任何内容！").arg(number));
    if (loadedVersion.isEmpty() || storedVersion(number) != loadedVersion)
        throw Refused::changed(recordChangedText(*c, loadedColumns));
    if (!allows(*c, action))
        throw Refused(refusalText(c->number, lifeOf(*c), action));
    return *c;
}

// The type as the windows name it: "<code> <name>".
QString recordTypeEntry(const QString &code)
{
    const QString name = db::scalar(QStringLiteral("SELECT 合同类型 FROM 合同类型 WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("合同类型编号"))),
                                    {db::storedFact(code)})
                             .toString();
    return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
}

void requireRecordDraftRight(const QString &deptCode, const QStringList &typeCodes)
{
    const SignedInPost &post = signedInPost();
    for (const QString &type : typeCodes)
        if (post.isEmpty() || !common::mayDraftContract(post.deptCode, post.postCode, deptCode, type))
            throw Refused(QStringLiteral("您所在的岗位没有起草该部门【%1】类合同的权限，本次保存没有写入任何内容！").arg(recordTypeEntry(type)),
                          QStringLiteral("系统提示"));
}

// The amount the save stores (Null for an empty text): read strictly, not below zero but for a
// supplement's (the change of its main contract's total, which may lower it); a closed contract's
// amount is not below what its plan lines hold (a contract without plan lines is not bound, as at
// the commit) nor below what its valid records moved (a supplement below zero: not smaller than it
// in size, as its lines and records are below zero too).
QVariant checkedAmount(const QString &number, const QString &typed, bool closed, bool stored, bool supplement)
{
    common::DecimalText amount; // an empty text stores Null and counts as zero
    if (!typed.trimmed().isEmpty())
        if (const QString problem = readMoney(typed.trimmed(), QStringLiteral("合同金额"), amount,
                                              supplement ? AmountSign::Any : AmountSign::NotNegative);
            !problem.isEmpty())
            throw Refused(problem);
    if (closed && stored) {
        const bool lowersItsMain = supplement && amount.negative && !amount.isZero();
        struct Kind {
            const char16_t *word, *plan, *record, *lineValid;
        };
        for (const Kind &k : {Kind{u"付款", u"合同付款计划表", u"合同付款记录", u" AND L.作废 = 0"},
                              Kind{u"收款", u"合同收款计划表", u"合同收款记录", u""}}) {
            const QString word = QString::fromUtf16(k.word);
            const common::DecimalText planned = common::decimalOf(db::scalar(
                QStringLiteral("SELECT SUM(L.%1金额) FROM %2 L WHERE L.合同编号 = ?%3")
                    .arg(word, QString::fromUtf16(k.plan), QString::fromUtf16(k.lineValid)),
                {number}));
            if (!closedPlanBreach(false, planned, amount, PlanTotal::Within).isZero())
                throw Refused(QStringLiteral("合同【%1】的%2计划合计%3，闭口合同的金额【%4】不能小于计划合计，%5")
                                  .arg(number, word, money(planned), money(amount), kRecordNotSaved));
            const common::DecimalText moved = common::decimalOf(db::scalar(
                QStringLiteral("SELECT SUM(R.%1金额) FROM %2 R INNER JOIN %3 L ON R.合同%1计划ID = L.ID"
                               " WHERE R.作废 = 0 AND L.合同编号 = ?")
                    .arg(word, QString::fromUtf16(k.record), QString::fromUtf16(k.plan)),
                {number}));
            // A supplement that lowers its main contract moves money below zero: its amount holds
            // what moved by its size.
            const auto size = [&](common::DecimalText d) {
                if (lowersItsMain)
                    d.negative = false;
                return cents(d);
            };
            if (!moved.isZero() && compare(size(amount), size(moved)) < 0)
                throw Refused((lowersItsMain ? QStringLiteral("合同【%1】已%2%3，合同金额【%4】的绝对值不能小于已%2金额的绝对值，%5")
                                             : QStringLiteral("合同【%1】已%2%3，合同金额【%4】不能小于已%2的金额，%5"))
                                  .arg(number, word, money(moved), money(amount), kRecordNotSaved));
        }
    }
    return typed.trimmed().isEmpty() ? noNumber() : QVariant(amount.toString());
}

// The columns every save writes and their values; `firstParty` gives the counterparty columns.
void recordColumns(const RecordSave &r, const std::optional<RecordParty> &firstParty, const QVariant &amount,
                   QStringList &cols, QVariantList &values)
{
    const RecordFields &f = r.fields;
    auto add = [&](const char16_t *col, const QVariant &v) {
        cols << QString::fromUtf16(col);
        values << v;
    };
    if (firstParty) {
        const RecordParty &p = *firstParty;
        add(u"对方单位", p.name);
        add(u"合格供方代码", recordText(p.supplierNumber));
        add(u"对方开户行", recordText(p.bank));
        add(u"对方帐号", recordText(p.account));
        add(u"对方税号", recordText(p.taxNumber));
        add(u"是否是合格供方", namesSupplier(p.supplierNumber) ? 1 : 0);
    }
    add(u"合同名称", recordText(f.name));
    add(u"合同类型", recordText(f.typeCode));
    add(u"合同金额", amount);
    add(u"合同起始日期", common::dateValue(f.startDate));
    add(u"合同终止日期", common::dateValue(f.endDate));
    add(u"主要条款", recordText(f.clauses));
    add(u"对方签约人", recordText(f.theirSigner));
    add(u"关联起草文件编号", recordText(f.linkedFile));
    add(u"签约人", recordText(f.ourSigner));
    add(u"是否含税", f.includesTax ? 1 : 0);
    add(u"约定税率", agreedRateParam(f.agreedTaxRate));
    add(u"对方电话", recordPhoneParam(f.theirPhone));
    add(u"本方电话", recordPhoneParam(f.ourPhone));
    add(u"CzyDH", recordText(r.userId));
    add(u"updatedate", QDateTime::currentDateTime());
    if (f.withOpenFlag)
        add(u"开口合同", f.openContract ? 1 : 0);
    if (!f.withStampDuty)
        return;
    const common::DecimalText rate = common::readLeadingNumber(f.stampDutyRate);
    add(u"印花税率", rate.isZero() ? noNumber() : QVariant(rate.toString()));
    // Stamp duty is never below zero: a supplement that lowers its contract owes none.
    const common::DecimalText duty = common::readLeadingNumber(f.stampDuty);
    // Worked out from the rate and the price: told, never cut, when its column cannot hold it.
    if (const QString tooLong = common::placesRefusal(QStringLiteral("印花税额"), duty.toString(),
                                                      common::columnBound(QStringLiteral("合同信息"), QStringLiteral("印花税额")).number);
        !tooLong.isEmpty())
        throw Refused(tooLong);
    add(u"印花税额", duty.isZero() || duty.negative ? noNumber() : QVariant(common::formatNumber(duty, QStringLiteral("0.00"))));
    // The price as typed, to cents, or refused (a text that is no amount, one its column cannot hold).
    common::DecimalText price;
    if (!f.price.trimmed().isEmpty())
        if (const QString problem = readMoney(f.price.trimmed(), QStringLiteral("合同价"), price, AmountSign::Any); !problem.isEmpty())
            throw Refused(problem);
    add(u"合同价", price.isZero() ? noNumber() : QVariant(common::formatNumber(price, QStringLiteral("0.00"))));
}

const QStringList kRecordPartyColumns{QStringLiteral("合同id"), QStringLiteral("单位属性"), QStringLiteral("单位名称"),
                                QStringLiteral("合格供方编号"), QStringLiteral("开户行"), QStringLiteral("银行账号"),
                                QStringLiteral("税号")};

// A party as the user knows it: "乙方【某某公司】".
QString partyWhat(const QString &role, const QString &name) { return role + QStringLiteral("【") + name + QStringLiteral("】"); }

// A stored row the window hands over, against the contract's rows as stored now (`stored`, read
// once for the whole save). One it shows as it read it is not written; it need only still be
// stored (a row deleted elsewhere is told: the window would go on showing it as stored). One
// changed here must still be stored as the window read it, when it says how it read it.
void requireAsStored(const SeenVersions &stored, const QString &key, const QString &seen, bool changedHere,
                     const QString &what)
{
    if (changedHere && seen.isEmpty())
        return;
    const auto now = stored.constFind(key);
    if (now == stored.constEnd())
        throw Refused::changed(rowGoneElsewhereText(what));
    if (changedHere && *now != seen)
        throw Refused::changed(rowChangedElsewhereText(what));
}

// A party row the window loaded: one changed here is written only while it is stored as the window
// read it; when it is gone (deleted on another workstation), moved since, or belongs to another
// contract, the whole save is refused, so an edit is never lost unnoticed nor written over another.
void writeRecordParty(int contractId, const SeenVersions &stored, const RecordParty &p)
{
    const QString what = partyWhat(p.role, p.name);
    requireAsStored(stored, QString::number(p.id), p.seenVersion, p.changedHere, what);
    if (!p.changedHere)
        return;
    if (db::execute(QStringLiteral("UPDATE 合同相关方设置 SET 单位属性 = ?, 单位名称 = ?, 合格供方编号 = ?, 开户行 = ?,"
                                   " 银行账号 = ?, 税号 = ? WHERE ID = ? AND 合同id = ?"),
                    {p.role, p.name, recordText(p.supplierNumber), recordText(p.bank), recordText(p.account),
                     recordText(p.taxNumber), p.id, contractId})
        != 1)
        throw Refused::changed(rowGoneElsewhereText(what));
}

// Row 1 of the party grid as the contract's counterparty: a stored party as it is stored now (the
// parties already written), so that the contract's columns follow what its party row holds.
std::optional<RecordParty> counterpartyOf(int contractId, const std::optional<RecordParty> &first)
{
    if (!first || first->id <= 0)
        return first;
    db::Query q = db::exec(QStringLiteral("SELECT 单位属性, 单位名称, 合格供方编号, 开户行, 银行账号, 税号 FROM 合同相关方设置"
                                          " WHERE ID = ? AND 合同id = ?"),
                           {first->id, contractId});
    if (!q.next())
        throw Refused::changed(rowGoneElsewhereText(partyWhat(first->role, first->name)));
    RecordParty p = *first;
    p.role = db::textOf(q.value(0));
    p.name = db::textOf(q.value(1));
    p.supplierNumber = db::textOf(q.value(2));
    p.bank = db::textOf(q.value(3));
    p.account = db::textOf(q.value(4));
    p.taxNumber = db::textOf(q.value(5));
    return p;
}

QString subjectNameOf(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// A quantity, unit price or amount that is no number is told before anything is written, never
// stored as 0 or as the number it begins with; one the window works out from the other two (数量 ×
// 单价, 金额 ÷ 数量), as it is stored (to cents), likewise when its column cannot hold it, naming
// the line and the field.
void refuseSubjectFiguresItCannotStore(const std::vector<SubjectLineEntry> &lines)
{
    for (const SubjectLineEntry &l : lines) {
        const QString name = subjectNameOf(l.name);
        if (name.isEmpty())
            continue;
        for (const auto &[column, text] : {std::pair{QStringLiteral("数量"), l.quantity}, std::pair{QStringLiteral("单价"), l.unitPrice},
                                           std::pair{QStringLiteral("金额"), l.amount}}) {
            if (text.trimmed().isEmpty())
                continue;
            const std::optional<common::DecimalText> figure = common::readTypedNumber(text);
            if (!figure)
                throw Refused(QStringLiteral("标的“%1”的%2【%3】不是有效的数字，没有保存任何标的，请修改！").arg(name, column, text));
            if (const QString tooLong = common::placesRefusal(QStringLiteral("标的“%1”的%2").arg(name, column),
                                                              cents(*figure).toString(),
                                                              common::columnBound(QStringLiteral("合同标的表"), column).number);
                !tooLong.isEmpty())
                throw Refused(tooLong);
        }
    }
}

} // namespace

void detail::insertParty(int contractId, const RecordParty &p)
{
    db::insertPlain(QStringLiteral("合同相关方设置"), kRecordPartyColumns,
                    {contractId, p.role, p.name, recordText(p.supplierNumber), recordText(p.bank),
                     recordText(p.account), recordText(p.taxNumber)});
}

// ---------------------------------------------------------------- the version of a row

namespace {

// One column's value as a version reads it.
QString versionText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("\x1eN");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// A row as its version digests it: each column's name and value, one after the other.
void addColumn(QString &row, const QString &name, const QVariant &value)
{
    row += name;
    row += QChar(0x1f);
    row += versionText(value);
    row += QChar(0x1d);
}

QString digest(const QString &row)
{
    return QString::fromLatin1(QCryptographicHash::hash(row.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

QString rowVersion(const QSqlRecord &row)
{
    QString text;
    for (int i = 0; i < row.count(); ++i)
        addColumn(text, row.fieldName(i), row.value(i));
    return digest(text);
}

RowVersionReader::RowVersionReader(const db::Query &query)
{
    const QSqlRecord columns = query.record();
    for (int i = 0; i < columns.count(); ++i)
        m_names << columns.fieldName(i);
}

QString RowVersionReader::of(const db::Query &query) const
{
    QString text;
    text.reserve(m_reserve);
    for (int i = 0; i < m_names.size(); ++i)
        addColumn(text, m_names.at(i), query.value(i));
    m_reserve = std::max(m_reserve, text.size());
    return digest(text);
}

QString storedVersion(const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE 合同编号 = ?").arg(db::heldTable(QStringLiteral("合同信息"))),
                           {contractNumber});
    return q.next() ? rowVersion(q.record()) : QString();
}

QHash<QString, QString> columnTexts(const QSqlRecord &row)
{
    QHash<QString, QString> columns;
    for (int i = 0; i < row.count(); ++i)
        columns.insert(row.fieldName(i), versionText(row.value(i)));
    return columns;
}

QHash<QString, QString> storedColumns(const QString &contractNumber)
{
    db::Query q = db::exec(QStringLiteral("SELECT * FROM %1 WHERE 合同编号 = ?").arg(db::heldTable(QStringLiteral("合同信息"))),
                           {contractNumber});
    return q.next() ? columnTexts(q.record()) : QHash<QString, QString>();
}

QStringList movedColumns(const QHash<QString, QString> &kept, const QHash<QString, QString> &stored)
{
    QStringList moved;
    if (kept.isEmpty())
        return moved;
    for (auto i = stored.constBegin(); i != stored.constEnd(); ++i)
        if (!auditColumn(i.key()) && kept.value(i.key()) != i.value())
            moved << i.key();
    moved.sort();
    return moved;
}

QString contractNamed(const QString &contractNumber, const QStringList &moved)
{
    return QStringLiteral("合同【%1】").arg(contractNumber.trimmed())
           + (moved.isEmpty() ? QString() : QStringLiteral("的") + moved.join(QStringLiteral("、")));
}

// ---------------------------------------------------------------- the record

namespace {

// The amount a new contract's save stores, judged as it is (a new row has no plan or records yet).
QVariant newRecordAmount(const RecordSave &r) { return checkedAmount(QString(), r.fields.amount, !r.fields.openContract, false, false); }

// An update as judged from the rows before it writes: the row as the window loaded it, in a state
// that edits, the post's right to draw up its type (new and old), whether it stays closed, and the
// parties as stored.
struct JudgedEdit {
    ContractFacts contract;
    bool closed = false;
    SeenVersions parties;
};
JudgedEdit judgedEdit(const RecordSave &r)
{
    JudgedEdit e;
    e.contract = contractAsLoaded(r.number, r.loadedVersion, ContractAction::Edit, r.loadedColumns);
    const ContractFacts &c = e.contract;
    QStringList types{r.fields.typeCode};
    if (!types.contains(c.typeCode))
        types << c.typeCode;
    requireRecordDraftRight(c.department, types);
    e.closed = r.fields.withOpenFlag ? !r.fields.openContract : !c.open;
    e.parties = readVersions(QStringLiteral("SELECT * FROM %1 WHERE 合同id = ?").arg(db::heldTable(QStringLiteral("合同相关方设置"))), {c.id},
                             QStringLiteral("ID"));
    return e;
}

QVariant editAmount(const RecordSave &r, const JudgedEdit &e)
{
    return checkedAmount(e.contract.number, r.fields.amount, e.closed, true, e.contract.supplementary);
}

} // namespace

Result<SavedRecord> saveContractRecord(const RecordSave &r, const PlaceContract &place)
{
    return attempt([&] {
        SavedRecord saved;
        if (r.addNew) {
            // No contract to lock yet: the new row's lock is taken as soon as it has its number.
            ContractWrite write = ContractWrite::onLock(QStringLiteral("合同登记|") + r.deptCode, PostRight::checkedByCommand());
            requireRecordDraftRight(r.deptCode, {r.fields.typeCode});
            QStringList cols;
            QVariantList values;
            recordColumns(r, r.firstParty, newRecordAmount(r), cols, values);
            const InsertContractRow insert = [&](const QString &number, const QVariant &serial) {
                const QStringList c{QStringLiteral("合同编号"), QStringLiteral("流水号"), QStringLiteral("合同状态"),
                                    QStringLiteral("对应部门")};
                const QVariantList v{number, serial, QStringLiteral("未提交"), recordText(r.deptCode)};
                return db::insertRow(QStringLiteral("合同信息"), c + cols, v + values).toInt();
            };
            const PlacedContract placed = place(insert);
            if (placed.numberTaken)
                throw numberTakenRefusal(placed.number);
            write.alsoLock(placed.number);
            saved = {placed.number, placed.id};
            for (const RecordParty &p : r.parties)
                detail::insertParty(saved.id, p);
            write.commit();
            return saved;
        }

        ContractWrite write(r.number, PostRight::checkedByCommand());
        const JudgedEdit e = judgedEdit(r);
        const ContractFacts &c = e.contract;
        for (const RecordParty &p : r.parties) {
            if (p.id > 0)
                writeRecordParty(c.id, e.parties, p);
            else
                detail::insertParty(c.id, p);
        }
        QStringList cols;
        QVariantList values;
        recordColumns(r, counterpartyOf(c.id, r.firstParty), editAmount(r, e), cols, values);
        QStringList sets;
        for (const QString &col : cols)
            sets << col + QStringLiteral(" = ?");
        const QString misfitBefore = moneyOnLinesItCannotHave(c.number);
        if (db::execute(QStringLiteral("UPDATE 合同信息 SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))),
                        values + QVariantList{c.id})
            != 1)
            throw Refused::changed(recordChangedText(c, {}));
        // A new type of the other category, or an amount on the other side of zero, leaves no money
        // on plan lines the contract can no longer have.
        if (const QString misfit = moneyOnLinesItCannotHave(c.number); !misfit.isEmpty() && misfit != misfitBefore)
            throw Refused(misfit + kRecordNotSaved);
        write.commit();
        return SavedRecord{c.number, c.id};
    });
}

Refused numberTakenRefusal(const QString &number)
{
    return Refused(QStringLiteral("【") + number + QStringLiteral("】编号的合同已经存在，请重新输入合同编号！"), QStringLiteral("系统提示"),
                   Refusal::Kind::NumberTaken);
}

Done judgeRecordSave(const RecordSave &r)
{
    return attempt([&] {
        QStringList cols;
        QVariantList values;
        if (r.addNew) {
            requireRecordDraftRight(r.deptCode, {r.fields.typeCode});
            recordColumns(r, r.firstParty, newRecordAmount(r), cols, values);
            return;
        }
        const JudgedEdit e = judgedEdit(r);
        for (const RecordParty &p : r.parties)
            if (p.id > 0)
                requireAsStored(e.parties, QString::number(p.id), p.seenVersion, p.changedHere, partyWhat(p.role, p.name));
        recordColumns(r, counterpartyOf(e.contract.id, r.firstParty), editAmount(r, e), cols, values);
    });
}

Done judgeRecordEdit(const QString &contractNumber, const QString &loadedVersion, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] { contractAsLoaded(contractNumber, loadedVersion, ContractAction::Edit, loadedColumns); });
}

// ---------------------------------------------------------------- parties and bank data

namespace {

// The contract a party's or a subject line's delete acts on: the row as the window loaded it (a
// row moved since is refused in the words of a removal, the window shows it again) in a state the
// table lets edit.
ContractFacts contractAsLoadedToRemove(const QString &number, const QString &loadedVersion,
                                       const QHash<QString, QString> &loadedColumns)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c)
        throw Refused::changed(QStringLiteral("合同【%1】已不存在，没有删除任何内容！").arg(number));
    if (loadedVersion.isEmpty() || storedVersion(number) != loadedVersion)
        throw Refused::changed(
            rowChangedBeforeRemovalText(contractNamed(number, movedColumns(loadedColumns, storedColumns(number))), QStringLiteral("删除")));
    if (!allows(*c, ContractAction::Edit))
        throw Refused(refusalText(c->number, lifeOf(*c), ContractAction::Edit));
    return *c;
}

// Whether a delete of a row hanging on a contract only judges (a window asks before its question)
// or removes, in its write.
enum class RowDelete { Judge, Remove };

void deletePartyRow(const QString &contractNumber, const QString &loadedVersion, int partyId, const QString &seenVersion,
                    const QHash<QString, QString> &loadedColumns, RowDelete step)
{
    const ContractFacts c = contractAsLoadedToRemove(contractNumber, loadedVersion, loadedColumns);
    db::Query stored = db::exec(QStringLiteral("SELECT * FROM %1 WHERE ID = ? AND 合同id = ?").arg(db::heldTable(QStringLiteral("合同相关方设置"))),
                                {partyId, c.id});
    const QString goneText = QStringLiteral("该合同相关方已在别处被删除，没有删除任何内容！");
    if (!stored.next())
        throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
    if (!seenVersion.isEmpty() && rowVersion(stored.record()) != seenVersion)
        throw Refused::changed(rowChangedBeforeRemovalText(partyWhat(db::textOf(stored.value(QStringLiteral("单位属性"))),
                                                                     db::textOf(stored.value(QStringLiteral("单位名称")))),
                                                           QStringLiteral("删除")));
    stored.finish();
    if (step == RowDelete::Remove
        && db::execute(QStringLiteral("DELETE FROM 合同相关方设置 WHERE ID = ? AND 合同id = ?"), {partyId, c.id}) != 1)
        throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

} // namespace

Done deleteContractParty(const QString &contractNumber, const QString &loadedVersion, int partyId,
                         const QString &seenVersion, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        deletePartyRow(contractNumber, loadedVersion, partyId, seenVersion, loadedColumns, RowDelete::Remove);
        write.commit();
    });
}

Done judgeContractPartyDelete(const QString &contractNumber, const QString &loadedVersion, int partyId,
                              const QString &seenVersion, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        judgeRight(contractNumber);
        deletePartyRow(contractNumber, loadedVersion, partyId, seenVersion, loadedColumns, RowDelete::Judge);
    });
}

Result<QString> saveCounterpartyData(const QString &contractNumber, const QString &loadedVersion, const QString &name,
                                     const QString &bank, const QString &account, const QString &taxNumber,
                                     const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = contractAsLoaded(contractNumber, loadedVersion, ContractAction::Edit, loadedColumns);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对方开户行 = ?, 对方单位 = ?, 对方帐号 = ?, 对方税号 = ? WHERE ID = ?"),
                    {recordText(bank), recordText(name), recordText(account), recordText(taxNumber), c.id});
        const QString version = storedVersion(contractNumber);
        write.commit();
        return version;
    });
}

// ---------------------------------------------------------------- subject lines

Result<int> saveSubjectLines(const QString &contractNumber, const QString &loadedVersion,
                             const std::vector<SubjectLineEntry> &lines, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = contractAsLoaded(contractNumber, loadedVersion, ContractAction::Edit, loadedColumns);
        refuseSubjectFiguresItCannotStore(lines);
        const SeenVersions storedLines =
            readVersions(QStringLiteral("SELECT * FROM %1 WHERE 合同编号 = ?").arg(db::heldTable(QStringLiteral("合同标的表"))), {c.number},
                         QStringLiteral("标的ID"));
        int written = 0;
        for (const SubjectLineEntry &l : lines) {
            const QString name = subjectNameOf(l.name);
            if (name.isEmpty())
                continue;
            const QVariantList values{name, textOrNull(l.unit), subjectFigureParam(l.quantity), subjectFigureParam(l.unitPrice),
                                      subjectFigureParam(l.amount), textOrNull(l.remark)};
            const QString what = QStringLiteral("合同标的【") + name + QStringLiteral("】");
            if (!l.id.isEmpty()) {
                requireAsStored(storedLines, QString::number(l.id.toInt()), l.seenVersion, l.changedHere, what);
                if (!l.changedHere)
                    continue;
                if (db::execute(QStringLiteral("UPDATE 合同标的表 SET 标的名称 = ?, 单位 = ?, 数量 = ?, 单价 = ?, 金额 = ?, 备注 = ?"
                                               " WHERE 标的ID = ? AND 合同编号 = ?"),
                                values + QVariantList{l.id.toInt(), c.number})
                    != 1)
                    throw Refused(QStringLiteral("标的【%1】已被删除或不属于本合同（可能在别处被修改），没有保存任何标的！\n已重新读取，请核对后再保存。")
                                      .arg(name),
                                  QStringLiteral("系统提示"), Refusal::Kind::Changed);
            } else {
                db::insertRow(QStringLiteral("合同标的表"),
                              {QStringLiteral("合同编号"), QStringLiteral("标的名称"), QStringLiteral("单位"), QStringLiteral("数量"),
                               QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("备注")},
                              QVariantList{c.number} + values, QStringLiteral("标的ID"));
            }
            ++written;
        }
        write.commit();
        return written;
    });
}

namespace {

void deleteSubjectRow(const QString &contractNumber, const QString &loadedVersion, int lineId, const QString &seenVersion,
                      const QHash<QString, QString> &loadedColumns, RowDelete step)
{
    const ContractFacts c = contractAsLoadedToRemove(contractNumber, loadedVersion, loadedColumns);
    db::Query stored = db::exec(QStringLiteral("SELECT * FROM %1 WHERE 标的ID = ? AND 合同编号 = ?").arg(db::heldTable(QStringLiteral("合同标的表"))),
                                {lineId, c.number});
    const QString goneText = QStringLiteral("该标的已在别处被删除，没有删除任何内容！");
    if (!stored.next())
        throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
    if (!seenVersion.isEmpty() && rowVersion(stored.record()) != seenVersion)
        throw Refused::changed(rowChangedBeforeRemovalText(
            QStringLiteral("合同标的【") + db::textOf(stored.value(QStringLiteral("标的名称"))) + QStringLiteral("】"),
            QStringLiteral("删除")));
    stored.finish();
    if (step == RowDelete::Remove
        && db::execute(QStringLiteral("DELETE FROM 合同标的表 WHERE 合同编号 = ? AND 标的ID = ?"), {c.number, lineId}) != 1)
        throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

} // namespace

Done deleteSubjectLine(const QString &contractNumber, const QString &loadedVersion, int lineId,
                       const QString &seenVersion, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        deleteSubjectRow(contractNumber, loadedVersion, lineId, seenVersion, loadedColumns, RowDelete::Remove);
        write.commit();
    });
}

Done judgeSubjectLineDelete(const QString &contractNumber, const QString &loadedVersion, int lineId,
                            const QString &seenVersion, const QHash<QString, QString> &loadedColumns)
{
    return attempt([&] {
        judgeRight(contractNumber);
        deleteSubjectRow(contractNumber, loadedVersion, lineId, seenVersion, loadedColumns, RowDelete::Judge);
    });
}

// ---------------------------------------------------------------- attachments

namespace {
// The contract an attachment command acts on: the one the window shows, whatever its state.
ContractFacts attachmentContract(const QString &number, int contractId)
{
    const std::optional<ContractFacts> c = readContract(number);
    if (!c || c->id != contractId)
        throw Refused::changed(QStringLiteral("合同【%1】已不存在，没有写入任何内容！").arg(number));
    return *c;
}
} // namespace

Result<int> addContractAttachment(const QString &contractNumber, int contractId, const QString &name, const QVariant &bytes)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        const ContractFacts c = attachmentContract(contractNumber, contractId);
        const int id = db::insertRow(QStringLiteral("合同信息附件"),
                                     {QStringLiteral("合同ID"), QStringLiteral("名称"), QStringLiteral("附件"), QStringLiteral("类别")},
                                     {c.id, name, bytes.toByteArray().isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : bytes,
                                      QStringLiteral("文件")})
                           .toInt();
        write.commit();
        return id;
    });
}

namespace {

void deleteAttachmentRow(const QString &contractNumber, int contractId, int attachmentId, RowDelete step)
{
    const ContractFacts c = attachmentContract(contractNumber, contractId);
    // A file is never changed in place: the one shown is the one stored under its ID.
    const QString goneText = QStringLiteral("该附件已在别处被删除，没有删除任何内容！");
    const QString sql = step == RowDelete::Remove ? QStringLiteral("DELETE FROM 合同信息附件 WHERE ID = ? AND 合同ID = ?")
                                                  : QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE ID = ? AND 合同ID = ?");
    const int rows = step == RowDelete::Remove ? db::execute(sql, {attachmentId, c.id}) : db::scalar(sql, {attachmentId, c.id}).toInt();
    if (rows != 1)
        throw Refused(goneText, QStringLiteral("系统提示"), Refusal::Kind::Changed);
}

} // namespace

Done deleteContractAttachment(const QString &contractNumber, int contractId, int attachmentId)
{
    return attempt([&] {
        ContractWrite write(contractNumber);
        deleteAttachmentRow(contractNumber, contractId, attachmentId, RowDelete::Remove);
        write.commit();
    });
}

Done judgeContractAttachmentDelete(const QString &contractNumber, int contractId, int attachmentId)
{
    return attempt([&] {
        judgeRight(contractNumber);
        deleteAttachmentRow(contractNumber, contractId, attachmentId, RowDelete::Judge);
    });
}

} // namespace ledger
