#include "ledger/stampduty.h"

#include "common/datetext.h"
#include "common/money.h"
#include "db/query.h"
#include "db/rowreader.h"
#include "db/storedfact.h"
#include "db/sqlitedates.h"
#include "ledger/contractrecord.h"
#include "ledger/contractwrite.h"
#include "ledger/values.h"

#include <QSqlQuery>
#include <algorithm>

namespace ledger {

namespace {

// Positions in stampDutyColumns().
enum DutyColumn : int {
    d合同编号, d合同名称, d对方单位, d合同金额, d约定税率, d合同价, d印花税率, d印花税额, d印花税申报日期, d合同类型,
    d对应部门, d合同状态, d开口合同
};

} // namespace

QString stampDutyColumns()
{
    return QStringLiteral("合同信息.合同编号, 合同信息.合同名称, 合同信息.对方单位, 合同信息.合同金额, 合同信息.约定税率,"
                          " 合同信息.合同价, 合同信息.印花税率, 合同信息.印花税额, 合同信息.印花税申报日期, 合同信息.合同类型,"
                          " 合同信息.对应部门, 合同信息.合同状态, 合同信息.开口合同");
}

QString stampDutyVersion(const db::RowReader &row, int first)
{
    // A hash of each value's kind and its stored characters or number.
    quint64 h = 0xcbf29ce484222325ull;
    const auto mix = [&h](const char *bytes, qsizetype n) { h = db::hashBytes(QByteArrayView(bytes, n), h); };
    for (int c = first; c < first + StampDutyColumnCount; ++c) {
        const auto [kind, utf8] = row.stored(c);
        const char tag = char(kind);
        mix(&tag, 1);
        switch (kind) {
        case db::RowReader::Kind::Null:
            break;
        case db::RowReader::Kind::Integer:
        case db::RowReader::Kind::Text:
            mix(utf8.data(), utf8.size());
            break;
        case db::RowReader::Kind::Real: {
            const double v = row.real(c);
            mix(reinterpret_cast<const char *>(&v), sizeof v);
            break;
        }
        default: {
            const QByteArray bytes = kind == db::RowReader::Kind::Blob ? row.value(c).toByteArray() : row.text(c).toUtf8();
            mix(bytes.constData(), bytes.size());
            break;
        }
        }
        mix("\x1f", 1);
    }
    return QString::number(h, 16);
}

namespace {

// The contract numbers of the IDs that still exist, a batch of IDs a statement.
QHash<qint64, QString> numbersOf(const std::vector<qint64> &ids)
{
    QHash<qint64, QString> numbers;
    db::forEachBatch(ids, [&](const QVariantList &batch, const QString &marks) {
        db::Query q = db::exec(QStringLiteral("SELECT ID, 合同编号 FROM 合同信息 WHERE ID IN (%1)").arg(marks), batch);
        while (q.next())
            numbers.insert(q.value(0).toLongLong(), q.value(1).toString());
    });
    return numbers;
}

// What one write declared, kept apart until it commits.
struct DeclaredInWrite {
    int declared = 0;
    QHash<qint64, QString> declaredOn;
};

// Declares one contract inside the open write that holds its lock. Returns the sentence that says
// why it was left out, or an empty text when it is declared (now or before).
QString declareLocked(qint64 id, const QString &number, const QString &seenVersion, const QDate &day, DeclaredInWrite &out)
{
    db::Query q = db::exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(stampDutyColumns(), db::heldTable(QStringLiteral("合同信息"))), {id});
    db::RowReader row(q);
    if (!row.next() || row.text(d合同编号) != number)
        return QStringLiteral("合同【%1】已在其他工作站被删除或改号，没有申报印花税。").arg(number);
    const QString state = db::storedFact(row.text(d合同状态));
    if (state != QStringLiteral("履行中"))
        return QStringLiteral("合同【%1】当前状态为【%2】，没有申报印花税。").arg(number, state.isEmpty() ? QStringLiteral("无") : state);
    const QVariant dutyValue = row.value(d印花税额);
    const QVariant open = row.value(d开口合同);
    const common::DecimalText duty = common::decimalOf(dutyValue); // only a duty above zero is owed
    if (dutyValue.isNull() || open.isNull() || open.toInt() != 0 || duty.negative || duty.isZero())
        return QStringLiteral("合同【%1】已没有印花税额或已改为开口合同，没有申报印花税。").arg(number);
    // Declared before: its date recorded in whatever form ('' and blanks are none), shown as the list shows it.
    if (const QVariant declared = row.value(d印花税申报日期); db::dateRecorded(declared)) {
        out.declaredOn.insert(id, common::recordedDateText(declared)); // another workstation came first
        return {};
    }
    // The figures declared are the ones the report showed: a row changed since is left to a new list.
    if (stampDutyVersion(row, 0) != seenVersion)
        return QStringLiteral("合同【%1】已在其他工作站被修改，没有申报印花税，请重新统计。").arg(number);
    q.finish();
    db::execute(QStringLiteral("UPDATE 合同信息 SET 印花税结算 = 1, 印花税申报日期 = ? WHERE ID = ?"), {bindDate(day), id});
    ++out.declared;
    out.declaredOn.insert(id, common::dateText(day));
    return {};
}

struct DutyEntry {
    qint64 id = 0;
    QString number, version;
};

// One write for a group of contracts, holding each one's lock (all taken before any of their rows
// is read, in the order every write takes a contract's locks: contractwrite.h); what it declared
// counts once it committed.
void declareGroup(const std::vector<DutyEntry> &group, const QDate &day, StampDutyDeclaration &out)
{
    DeclaredInWrite done;
    QStringList skipped;
    QStringList others;
    for (size_t i = 1; i < group.size(); ++i)
        others << group[i].number;
    ContractWrite write(group.front().number, others, PostRight::menuItem(stampDutyMenuItem()));
    for (const DutyEntry &e : group) {
        const QString why = declareLocked(e.id, e.number, e.version, day, done);
        if (!why.isEmpty())
            skipped << why;
    }
    write.commit();
    out.declared += done.declared;
    out.declaredOn.insert(done.declaredOn);
    out.skipped << skipped;
}

} // namespace

Done judgeStampDutyDeclaration()
{
    return attempt([] { judgeRight({}, PostRight::menuItem(stampDutyMenuItem())); });
}

Result<StampDutyDeclaration> declareStampDuty(const std::vector<ListedDuty> &listed, const QDate &day)
{
    return attempt([&] {
        StampDutyDeclaration out;
        std::vector<qint64> ids;
        for (const ListedDuty &l : listed)
            ids.push_back(l.id);
        const QHash<qint64, QString> numbers = numbersOf(ids);
        std::vector<DutyEntry> found;
        for (const ListedDuty &l : listed) {
            const auto number = numbers.constFind(l.id);
            if (number == numbers.constEnd())
                out.skipped << QStringLiteral("合同（ID %1）已在其他工作站被删除，没有申报印花税。").arg(l.id);
            else
                found.push_back({l.id, *number, l.version});
        }
        std::sort(found.begin(), found.end(), [](const DutyEntry &a, const DutyEntry &b) { return a.number < b.number; });
        // A hundred contracts a write; when a check of one contract's other rows fails at the
        // commit, the group is written again one contract a write, so that only that one is left.
        constexpr size_t groupSize = 100;
        for (size_t first = 0; first < found.size(); first += groupSize) {
            const std::vector<DutyEntry> group(found.begin() + qsizetype(first),
                                           found.begin() + qsizetype(std::min(found.size(), first + groupSize)));
            try {
                declareGroup(group, day, out);
            } catch (const Refused &r) {
                if (r.refusal().kind != Refusal::Kind::Broken)
                    throw; // the post's right: nothing of it is declared
                for (const DutyEntry &e : group) {
                    try {
                        declareGroup({e}, day, out);
                    } catch (const Refused &r) {
                        out.skipped << QStringLiteral("合同【%1】没有申报印花税：%2").arg(e.number, r.text());
                    }
                }
            } catch (const db::DbError &) {
                // Groups committed before stand: the caller is told what they declared.
                if (out.declared == 0)
                    throw;
                out.stoppedBy = std::current_exception();
                break;
            }
        }
        return out;
    });
}

} // namespace ledger
