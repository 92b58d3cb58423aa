/*
 * Opens and tracks the ledger's writes, kept as a stack of open ContractWrite objects. Each write
 * takes exclusive database locks on contract names (or another resource), several in one call
 * sorted by merge depth and then by number. It reads the locked contracts' stored state into a
 * before-ledger and asks the post's right against it. Each write installs a statement watcher:
 * outside a TouchingLines scope, a statement that may change the plan, record or bill tables makes
 * the open writes read all their lines or bills. TouchingLines names the lines a step will touch
 * and, in a debug build, flags any other line that changed. requireWrite and openWrite let helpers
 * find the write that holds a contract, and commit checks the invariants before the transaction
 * commits.
 */
#include "ledger/contractwrite.h"

#include "common/menurights.h"
#include "ledger/writeinternals.h"
#include "db/connection.h"

#include <QSqlQuery>
#include <algorithm>
#include <set>

namespace ledger {

using namespace detail;

// Keeps the refusal's text, title and kind beside the std::runtime_error message, so a handler
// catching either type gets the same text.
Refused::Refused(QString text, QString title, Refusal::Kind kind)
    : std::runtime_error(text.toStdString()), m_refusal{std::move(text), std::move(title), kind}
{
}

namespace detail {

// The refusals of a post without the right.
QString noHandlerRightText(const QString &contractNumber)
{
    return missingHandlerRight(contractNumber) + QStringLiteral("，没有写入任何内容！");
}

// Each constructor pushes its write and the destructor removes it, so back() is the innermost open
// write and an empty stack means no write is open.
std::vector<ContractWrite *> &openWrites()
{
    static std::vector<ContractWrite *> writes;
    return writes;
}

} // namespace detail

namespace {

QString noMenuRightText(const QString &menuItem)
{
    const SignedInPost &post = signedInPost();
    // With no post signed in, the refusal names only the menu item; otherwise it also names the
    // held post.
    if (post.isEmpty())
        return QStringLiteral("没有登录的岗位，没有【%1】的权限，没有写入任何内容！").arg(menuItem);
    return QStringLiteral("您所在的岗位【%1】没有【%2】的权限，没有写入任何内容！").arg(heldPostName(), menuItem);
}

void requireMenuItem(const SignedInPost &post, const QString &item)
{
    // A post granted every menu item passes without a lookup. Otherwise the post's pairs must
    // grant the item, and an answer of neither yes nor no (nullopt) counts as no.
    if (post.everyMenuItem || (!post.isEmpty() && common::menuItemGranted(common::menuRightPairs(post.postCode), item).value_or(false)))
        return;
    throw Refused(noMenuRightText(item));
}

void takeLock(const QString &resource)
{
    // The statement comes from the connection's dialect and takes the resource name as its one
    // parameter, so one call locks a contract, a bill book or an office by the names built below.
    db::exec(db::DbConnection::dialect().exclusiveLock(), {resource});
}

// Each contract's plan owner as its row stands (ContractFacts::planOwner), read without holding
// it: itself for a contract that is no merged supplement or is not stored. One statement a batch.
std::map<QString, QString> planOwnersOf(const QStringList &contracts)
{
    std::map<QString, QString> owners;
    // forEachBatch keeps each IN list a batch long. The loop after it makes any number the query
    // did not return its own owner, and try_emplace leaves the owners already read untouched.
    db::forEachBatch(contracts, [&](const QVariantList &batch, const QString &marks) {
        db::Query q = db::exec(QStringLiteral("SELECT C.合同编号, %1 FROM 合同信息 C WHERE C.合同编号 IN (%2)")
                                   .arg(planOwnerSql(QStringLiteral("C")), marks),
                               batch);
        while (q.next())
            owners.emplace(q.value(0).toString(), q.value(1).toString());
    });
    for (const QString &n : contracts)
        owners.try_emplace(n, n);
    return owners;
}

// The owners of `owners`' contracts read up the merges, till every owner named is read.
void readOwnersUp(std::map<QString, QString> &owners)
{
    // Each round reads the owners that are not yet keys. planOwnersOf returns a key for every
    // number it is asked, so the keys grow each round, and the loop stops once every owner named
    // is a key. merge keeps the entries already there.
    for (;;) {
        QStringList unread;
        for (const auto &[number, owner] : owners)
            if (owners.count(owner) == 0 && !unread.contains(owner))
                unread << owner;
        if (unread.isEmpty())
            return;
        owners.merge(planOwnersOf(unread));
    }
}

// How many merges lie between the contract and one that is no merged supplement (a loop of
// supplements merged into each other ends where it comes back).
int mergesBelowOwner(const QString &contract, const std::map<QString, QString> &owners)
{
    // Example: C-3 owned by C-2, C-2 by C-1 and C-1 by itself gives 2. A and B merged into each
    // other give 1 from A, because the walk stops when it would come back to A.
    int merges = 0;
    std::set<QString> seen{contract};
    for (QString at = contract;;) {
        const auto owner = owners.find(at);
        if (owner == owners.end() || owner->second == at || !seen.insert(owner->second).second)
            return merges;
        at = owner->second;
        ++merges;
    }
}

// The contracts in the order every write takes their locks: by how many merges a contract lies
// below one that is no merged supplement, then by number; so a main contract comes before the
// supplements merged into it, and contracts of their own in the order of their numbers.
QStringList inLockOrder(QStringList contracts, const std::map<QString, QString> &owners)
{
    // Depths are worked out once before sorting, so the comparator only looks them up. Example:
    // main C-9 (depth 0) and its supplement C-1 (depth 1) sort as C-9, C-1, while C-2 and C-5,
    // both at depth 0, sort by number. Taking locks in one shared order keeps two writes from each
    // holding a lock the other waits for.
    std::map<QString, int> depth;
    for (const QString &n : contracts)
        depth[n] = mergesBelowOwner(n, owners);
    std::sort(contracts.begin(), contracts.end(),
              [&](const QString &a, const QString &b) { return std::pair(depth[a], a) < std::pair(depth[b], b); });
    return contracts;
}

} // namespace


// These names are the resources takeLock locks; the prefixes keep a contract, a bill book and an
// office with the same number from sharing one lock.
QString contractLockName(const QString &contractNumber)
{
    return QStringLiteral("合同|") + contractNumber;
}

QString bookLockName(const QString &bookNumber) { return QStringLiteral("票据簿|") + bookNumber; }

QString officeLockName(const QString &officeCode) { return QStringLiteral("管理处编号|") + officeCode; }

bool writeOpen() { return !openWrites().empty(); }

void requireWrite(const char *function)
{
    if (!writeOpen())
        throw std::logic_error(QStringLiteral("%1 只能在账务命令的写入（ContractWrite）中调用，本次没有写入任何内容。")
                                   .arg(QString::fromUtf8(function))
                                   .toStdString());
}

// Finds any open write that still holds the contract, not only the innermost. A committed write
// holds nothing, so a call after commit fails here with a logic_error rather than a Refused.
ContractWrite &requireWrite(const char *function, const QString &contractNumber)
{
    requireWrite(function);
    const auto &writes = openWrites();
    const auto holding = std::find_if(writes.begin(), writes.end(), [&](const ContractWrite *w) { return w->holds(contractNumber); });
    if (holding != writes.end())
        return **holding;
    throw std::logic_error(QStringLiteral("%1 只能在锁定合同【%2】的账务命令写入（ContractWrite）中调用，本次没有写入任何内容。")
                                   .arg(QString::fromUtf8(function), contractNumber)
                                   .toStdString());
}

ContractWrite &openWrite(const char *function)
{
    requireWrite(function);
    return *openWrites().back();
}

// ---- The open writes ----

ContractWrite::ContractWrite(Resource, const QString &resource, const PostRight &right) : m_right(right.kind())
{
    // The write is pushed before the lock is taken, so the statement watcher sees it. A throwing
    // constructor never runs the destructor, so the catch pops the write again before rethrowing.
    db::setStatementWatcher(&ContractWrite::watch);
    openWrites().push_back(this);
    try {
        takeLock(resource);
        // A handler's right is judged against a locked contract's stored row, and this write has
        // locked none, so only the other kinds are asked here.
        if (right.kind() != PostRight::Kind::Handler)
            requireRight(right, {});
    } catch (...) {
        openWrites().pop_back();
        throw;
    }
}

// The contract constructors delegate here. Once this returns the object stands, so a failure in
// their bodies runs the destructor, which removes the write from the stack.
ContractWrite::ContractWrite(const PostRight &right) : m_right(right.kind())
{
    db::setStatementWatcher(&ContractWrite::watch);
    openWrites().push_back(this);
}

// Once the write is open it stands (a failure after it runs the destructor).
ContractWrite::ContractWrite(const QString &contractNumber, const PostRight &right)
    : ContractWrite(contractNumber, Lock::Contract, right)
{
}

ContractWrite::ContractWrite(const QString &contractNumber, Lock lock, const PostRight &right) : ContractWrite(right)
{
    m_own = contractNumber;
    // WithPlanOwner also locks the contract's plan owner. The right is asked after locking because
    // the handler check uses the department and type that takeStock read under the lock.
    lockInOrder({contractNumber}, lock == Lock::WithPlanOwner);
    requireRight(right, contractNumber);
}

// Only the first contract's right is asked; the others are locked alongside it in the same order.
ContractWrite::ContractWrite(const QString &contractNumber, const QStringList &alsoLocked, const PostRight &right)
    : ContractWrite(right)
{
    m_own = contractNumber;
    lockInOrder(QStringList{contractNumber} + alsoLocked, false);
    requireRight(right, contractNumber);
}

void ContractWrite::lockInOrder(const QStringList &contracts, bool planOwners)
{
    // Contracts already held or listed twice are dropped, so a repeated or nested request takes no
    // lock twice.
    QStringList locking;
    for (const QString &n : contracts)
        if (!m_locked.contains(n) && !locking.contains(n))
            locking << n;
    if (locking.isEmpty())
        return;
    // A single contract locked without its owner needs no ordering and no read of owners.
    if (locking.size() > 1 || planOwners) {
        std::map<QString, QString> owners = planOwnersOf(locking);
        // Iterates over a copy because owners are appended to `locking` inside the loop; an owner
        // already held or already listed is not added again.
        if (planOwners)
            for (const QString &n : QStringList(locking))
                if (const QString &owner = owners.at(n); !m_locked.contains(owner) && !locking.contains(owner))
                    locking << owner;
        // Only the contracts being locked now are sorted; those already held keep the order they
        // were taken in.
        if (locking.size() > 1) {
            readOwnersUp(owners);
            locking = inLockOrder(locking, owners);
        }
    }
    // Every lock of the call is taken before any stock is read, so each contract's rows are read
    // with all of this call's locks held.
    for (const QString &n : locking)
        takeLock(contractLockName(n));
    for (const QString &n : locking)
        takeStock(n);
}

void ContractWrite::requireRight(const PostRight &right, const QString &contractNumber) const
{
    // A write nested in another: the command's outermost write asked.
    if (openWrites().size() > 1)
        return;
    const SignedInPost &post = signedInPost();
    switch (right.kind()) {
    case PostRight::Kind::Automatic:
    case PostRight::Kind::ByCommand:
        return;
    case PostRight::Kind::MenuItem:
        requireMenuItem(post, right.item());
        return;
    case PostRight::Kind::Handler: {
        // Before any contract is read there is no stored row to judge against, and the check
        // passes.
        if (!m_before)
            return;
        const auto stored = m_before->contracts.find(contractNumber);
        if (stored == m_before->contracts.end())
            return; // not stored: the command says so
        if (m_handler.handles(stored->second.department, stored->second.typeCode))
            return;
        throw Refused(noHandlerRightText(contractNumber));
    }
    }
}

// The same judgement outside a write, with the handler check reading the contract directly. A
// contract not stored passes, and its command reports that.
void judgeRight(const QString &contractNumber, const PostRight &right)
{
    switch (right.kind()) {
    case PostRight::Kind::Automatic:
    case PostRight::Kind::ByCommand:
        return;
    case PostRight::Kind::MenuItem:
        requireMenuItem(signedInPost(), right.item());
        return;
    case PostRight::Kind::Handler:
        if (const std::optional<ContractFacts> c = readContract(contractNumber);
            c && !HeldPostHandler().handles(c->department, c->typeCode))
            throw Refused(noHandlerRightText(contractNumber));
        return;
    }
}

void judgeRightOfOthers(const QString &own, const QStringList &changed)
{
    // The own contract starts out as asked, so only the other changed contracts are judged, each
    // once however often it is listed.
    QStringList asked{own};
    for (const QString &number : changed)
        if (!asked.contains(number)) {
            asked << number;
            judgeRight(number);
        }
}

ContractWrite::~ContractWrite()
{
    auto &writes = openWrites();
    // Erases the write wherever it stands rather than popping the back, so writes destroyed out of
    // order still leave the stack exact.
    writes.erase(std::remove(writes.begin(), writes.end(), this), writes.end());
}

// Locks one more contract straight away, without the sorting lockInOrder does. The first contract
// locked by a write opened on another resource becomes that write's own.
void ContractWrite::alsoLock(const QString &contractNumber)
{
    if (m_locked.contains(contractNumber))
        return;
    if (m_own.isEmpty())
        m_own = contractNumber; // the first contract of a write on another resource
    takeLock(contractLockName(contractNumber));
    takeStock(contractNumber);
}

// A committed write holds nothing, so requireWrite never returns one.
bool ContractWrite::holds(const QString &contractNumber) const { return m_open && m_locked.contains(contractNumber); }

namespace {
qint64 recordsOnBill(const QString &book, const QString &number)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number})
        .toLongLong();
}
} // namespace

void ContractWrite::noteBill(const QString &book, const QString &number)
{
    const std::pair<QString, QString> bill{book, number};
    // An empty bill number is not noted. A bill noted again keeps the record count read at its
    // first note in this write.
    if (!number.isEmpty() && m_billsNoted.count(bill) == 0)
        m_billsNoted.emplace(bill, recordsOnBill(book, number));
}

// Adds the contract's heads to the before-ledger. When the write already reads all lines, the new
// contract's lines are read too, so the ledger covers it like the others.
void ContractWrite::takeStock(const QString &contractNumber)
{
    if (m_locked.contains(contractNumber))
        return;
    m_locked << contractNumber;
    Ledger now = Ledger::heads({contractNumber});
    if (m_allLines)
        now.lines = Ledger::allLines({contractNumber});
    noteUnhandled(now);
    if (!m_before)
        m_before = std::make_unique<Ledger>(std::move(now));
    else
        m_before->merge(std::move(now));
}

void ContractWrite::noteLines(PlanKind kind, const QList<int> &ids)
{
    // Nothing is noted once all lines are read, or before any contract is locked.
    if (m_allLines || m_locked.isEmpty() || !m_before)
        return;
    // Line keys use 0 for payment plans and 1 for receipt plans.
    const int k = kind == PlanKind::Payment ? 0 : 1;
    QList<qint64> unread;
    for (int id : ids)
        if (m_before->lines.count({k, id}) == 0 && !unread.contains(id))
            unread << id;
    if (unread.isEmpty())
        return;
    std::map<LineKey, LineState> read = Ledger::linesById(k, unread);
    // Of the lines read, those of a contract in m_unhandled that are not yet there also have their
    // rows read into it.
    if (m_unhandled && !m_unhandled->contracts.isEmpty()) {
        QList<qint64> theirs;
        for (const auto &[key, l] : read)
            if (m_unhandled->contracts.contains(l.contract) && m_unhandled->lines.count(key) == 0)
                theirs << key.id;
        if (!theirs.isEmpty())
            m_unhandled->lines.merge(lineRowsById(k, theirs));
    }
    for (qint64 id : unread)
        read.try_emplace({k, id}, LineState{QString(), false}); // not a line yet: holds nothing
    // merge keeps states already held, so a line keeps the state it had when it was first noted.
    m_before->lines.merge(read);
}

void ContractWrite::readAllLines()
{
    if (m_allLines || m_locked.isEmpty() || !m_before)
        return;
    // The flag is set before reading, so from then on noteLines and the watcher stop reading this
    // write's lines one by one.
    m_allLines = true;
    m_before->lines.merge(Ledger::allLines(m_locked));
    if (m_unhandled && !m_unhandled->contracts.isEmpty())
        m_unhandled->lines.merge(lineRowsOf(m_unhandled->contracts));
}

namespace {

// The scopes of TouchingLines open now.
int &touchingDepth()
{
    static int depth = 0;
    return depth;
}

// The lines the scopes named since the outermost open one opened (a debug build checks against them).
std::set<LineKey> &namedLines()
{
    static std::set<LineKey> named;
    return named;
}

// Leading blanks are trimmed and case is ignored, so " select" counts as a query and is never
// taken for a change.
bool isQuery(const QString &sql) { return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive); }

// Whether a statement may change the plan or record tables: it names one and is not a query.
bool changesLines(const QString &sql)
{
    static const QString tables[] = {QStringLiteral("合同付款记录"), QStringLiteral("合同收款记录"), QStringLiteral("合同付款计划表"),
                                     QStringLiteral("合同收款计划表")};
    // A plain substring test: any non-query statement naming one of the four tables counts,
    // whether or not it writes to it.
    return !isQuery(sql) && std::any_of(std::begin(tables), std::end(tables), [&](const QString &t) { return sql.contains(t); });
}

// Whether a statement may change the bill tables (票据, 票据开票数据): it names a bill and is not a
// query (a statement on the records, which name their bill, counts too).
bool changesBills(const QString &sql) { return !isQuery(sql) && sql.contains(QStringLiteral("票据")); }

} // namespace

void ContractWrite::watch(const QString &sql)
{
    static bool reading = false; // the reads below run statements too
    if (reading)
        return;
    const auto &writes = openWrites();
    // Lines need reading only outside every TouchingLines scope, and only while some open write
    // with a ledger still reads its lines one by one.
    const bool linesUnread = touchingDepth() == 0
                             && std::any_of(writes.begin(), writes.end(),
                                            [](const ContractWrite *w) { return !w->m_allLines && w->m_open && w->m_before; });
    // Bills need reading while an open write has contracts in m_unhandled whose bills it has not
    // yet read.
    const bool billsUnread = std::any_of(writes.begin(), writes.end(), [](const ContractWrite *w) {
        return w->m_open && w->m_unhandled && !w->m_unhandled->contracts.isEmpty() && !w->m_unhandled->billsRead;
    });
    const bool lines = linesUnread && changesLines(sql);
    const bool bills = billsUnread && changesBills(sql);
    if (!lines && !bills)
        return;
    reading = true;
    // The flag is reset on a throw too, so a failed read does not leave later statements
    // unwatched.
    try {
        for (ContractWrite *w : writes) {
            if (!w->m_open)
                continue;
            if (lines)
                w->readAllLines();
            if (bills)
                w->readUnhandledBills();
        }
    } catch (...) {
        reading = false;
        throw;
    }
    reading = false;
}

// Each open write notes the named lines when the scope opens. In a debug build, a write with
// locked contracts also keeps a copy of all its lines to compare when the scope ends.
TouchingLines::TouchingLines(PlanKind kind, const QList<int> &ids)
{
    for (ContractWrite *w : openWrites()) {
        if (!w->m_open)
            continue;
        w->noteLines(kind, ids);
#ifndef NDEBUG
        if (!w->m_locked.isEmpty())
            m_seen.emplace_back(w, std::make_unique<ContractWrite::Ledger>(ContractWrite::Ledger{{}, ContractWrite::Ledger::allLines(w->m_locked)}));
#endif
    }
    // Names are pooled across nested scopes and kept until the outermost scope closes.
    for (int id : ids)
        namedLines().insert({kind == PlanKind::Payment ? 0 : 1, id});
    ++touchingDepth();
}

TouchingLines::~TouchingLines()
{
#ifndef NDEBUG
    // Every line that no scope named stands as it stood.
    for (const auto &[w, seen] : m_seen) {
        const auto &writes = openWrites();
        // Skips a write already removed from the stack, or one that already holds a mismatch.
        if (std::find(writes.begin(), writes.end(), w) == writes.end() || !w->m_misnamed.isEmpty())
            continue;
        try {
            const std::map<LineKey, LineState> now = ContractWrite::Ledger::allLines(w->m_locked);
            std::set<LineKey> keys;
            for (const auto &[key, l] : now)
                keys.insert(key);
            for (const auto &[key, l] : seen->lines)
                keys.insert(key);
            for (const LineKey &key : keys) {
                if (namedLines().count(key) > 0)
                    continue;
                const auto a = seen->lines.find(key);
                const auto b = now.find(key);
                // A line counts as changed when it appeared, vanished or differs from the copy.
                // The message is stored in m_misnamed, not thrown.
                if (a == seen->lines.end() || b == now.end() || !(a->second == b->second))
                    w->m_misnamed = QStringLiteral("TouchingLines 未列出却改动了%1计划 ID %2").arg(kindText(key.kind)).arg(key.id);
            }
        } catch (...) {
            // the statement's own failure is what the caller sees
        }
    }
#endif
    // Only the outermost scope's end clears the names, so an inner scope's end keeps the lines the
    // outer scopes named.
    if (--touchingDepth() == 0)
        namedLines().clear();
}

void ContractWrite::commit()
{
    if (!m_open)
        return;
    // Invariants are checked only when contracts are locked, and before the transaction commits,
    // so a failing check throws with the transaction still open. m_open is cleared before the
    // commit, so a second call does nothing.
    if (!m_locked.isEmpty())
        checkInvariants();
    m_open = false;
    m_tx.commit();
}

// ---- Invariants ----

} // namespace ledger
