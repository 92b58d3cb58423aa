#pragma once
// The ledger's common ground: every money command (plan lines, payments, receipts, claims, bills,
// receipt and invoice numbers) runs in one ContractWrite, reads the contract's stored facts inside
// it and refuses with a Refused carrying the text the window shows. Nothing a window shows (a
// label, a caption, a Tag, a grid cell) decides a money fact here; the rows do.
#include "common/numbertext.h"
#include "ledger/contractfacts.h"
#include "ledger/result.h"
#include "ledger/signedinpost.h"

#include "db/query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace ledger {

// One write of the ledger: a transaction that holds locks until it ends. A command on a contract
// locks the contract (SQLite: the write lock of BEGIN IMMEDIATE; SQL Server: an application lock
// named after the contract), so that two commands on one contract, from any window or workstation,
// run one after the other; a command without a contract locks what it numbers instead: a receipt
// book, an office's numbering (onLock). Writes nest: an inner one joins the outer transaction.
//
// Invariants: commit() first checks, for every contract the write locked and the supplements whose
// plans are merged into them, what must hold whatever path wrote the rows (a few statements over
// those contracts only), and throws Refused (Kind::Broken, naming the rule and the contract)
// instead of committing when one does not; the write then rolls back as a whole:
//  - on every payment and receipt plan line, the valid records add up to no more than the line's
//    amount, and no valid record is 0 or less; on a line below zero of a supplement (one that lowers
//    its main contract), they add up to no less than the line's amount and no more than zero, and
//    no valid record is 0 or more;
//  - a closed contract's payment lines (not voided) and its receipt lines each add up to no more
//    than its amount (closedPlanBreach, PlanTotal::Within), and so do the valid records of each
//    kind on its lines (voided since or not): each closed contract's share is its own;
//  - records were added (money moved) on a contract's lines only while its state allows paying or
//    receiving (life.h);
//  - every bill that took receipt records in the write (finished) is issued and not voided, and its
//    amount equals the sum of its lines and the sum of its valid records.
// The rules judge what the write changed: the lines, contracts and bills as they stood before the
// write changed them against the same at the commit. A rule already broken before (rows an older
// program wrote: a line paid above its amount, a record of 0.00, a closed plan above its amount)
// that the write leaves as it was, or mends in part, does not block the write; a write that breaks
// a rule that held, or takes a broken one further (more above the amount, one more record of 0 or
// less), is refused. A record added is counted: the records on the contract's lines (receipts per
// bill) before the write against those at the commit.
//
// What a write reads: at the lock, the contracts' rows; the lines only when the write is about to
// change them. A command that changes given lines names them (TouchingLines) and the check reads
// and judges those lines alone; any other statement on the plan and record tables makes the write
// read every line of its contracts before it runs, and the commit judges them all. At the commit
// it reads the contracts' rows again, and what their plans add up to only when a line it read or a
// contract's amount or open flag changed.
//
// Rights: once it holds the lock, a write asks the signed-in post (signedinpost.h) for the right its
// PostRight names, and throws Refused, naming the post and the contract or the menu item, when the
// post lacks it; nothing is written then. A write on a contract asks by default for the handler
// right of the contract's department and type as stored (PostRight::handler), and at the commit of
// every other contract whose rows it changed in any column (a plan line, a record on it, a bill
// naming the contract or a line of it, the contract's row): a supplement's payment on its main
// contract's line, or the collection of a bill whose records stand on it, needs the right of the
// main contract too. A write nested in another asks nothing more: the command's outermost write
// asked.
class PostRight {
public:
    // The post handles the contract's department and type: the draw-up flag of that pair among its
    // handler rights, or the all-departments special review right (common/contractrights.h), read
    // from the rows in the write. Every command a user starts on a contract.
    static PostRight handler() { return PostRight(Kind::Handler, {}); }
    // The menu item that opens the command's window is enabled for the post (common/menurights.h);
    // the built-in maintenance sign-in has every item.
    static PostRight menuItem(const QString &name) { return PostRight(Kind::MenuItem, name); }
    // The command checks the post's draw-up right itself, with its own refusal text, on the types it
    // writes (the record save, termination, renewal and supplement).
    static PostRight checkedByCommand() { return PostRight(Kind::ByCommand, {}); }
    // No post's: a write the program makes by itself (the OA approval outcome copied at start).
    static PostRight automatic() { return PostRight(Kind::Automatic, {}); }

    enum class Kind { Handler, MenuItem, ByCommand, Automatic };
    Kind kind() const { return m_kind; }
    const QString &item() const { return m_item; }

private:
    PostRight(Kind kind, const QString &item) : m_kind(kind), m_item(item) {}
    Kind m_kind;
    QString m_item;
};

// The right the commands of the receipt desk's windows (receipt books and their numbers, paper
// invoices, the office's numbering) and of the route editor ask for: the contract list's menu item,
// through which those windows are reached.
inline PostRight contractsMenuRight() { return PostRight::menuItem(contractsMenuItem()); }

// The right a write asks (PostRight), judged from the rows as they stand, without a lock and
// writing nothing: Refused in the write's own words when the signed-in post lacks it (a contract
// that is not stored is left to the command). A command's judgement before its window's question
// asks it as the command's write will.
void judgeRight(const QString &contractNumber, const PostRight &right = PostRight::handler());
// The handler right of every other contract a command changes besides its own (`own`, judged
// apart, as its write asks it at the lock): each once, as the write asks them at its commit (a
// merged supplement's money on its main contract's lines, a bill's records on them).
void judgeRightOfOthers(const QString &own, const QStringList &changed);

// The order of the locks. A write that locks more than one contract takes every contract's lock
// before it reads any of their rows, in one order: a contract before the supplements merged into
// it (by how many merges lie between a contract and one that is no merged supplement, read from
// the rows before the first lock), then by number; it then holds their rows (Ledger::heads) in the
// same order. So two writes never wait for each other in a circle, on the application locks or on
// the rows held behind them (a write on a main contract holds its merged supplements' rows too):
// a supplement's money command locks its main contract first (Lock::WithPlanOwner), a stamp-duty
// declaration its contracts in that order. What a command locks besides contracts (a receipt
// book, a serial, the renewal of a contract, a budget) it locks after them.
class ContractWrite {
public:
    // What a write on one contract locks: the contract alone, or (a money command, which books on
    // the lines its window shows) its plan owner too, before it: a supplement merged into its main
    // contract locks the main contract first.
    enum class Lock { Contract, WithPlanOwner };
    explicit ContractWrite(const QString &contractNumber, const PostRight &right = PostRight::handler());
    ContractWrite(const QString &contractNumber, Lock lock, const PostRight &right = PostRight::handler());
    // A write on the contract that locks the others too (the contracts that name a deleted renewal,
    // a stamp-duty declaration's contracts), all in the order of the locks before any row is read.
    // The handler right is asked of `contractNumber`, as of a write on it alone.
    ContractWrite(const QString &contractNumber, const QStringList &alsoLocked, const PostRight &right = PostRight::handler());
    // A write that locks a resource other than a contract (bookLockName, officeLockName), for a
    // command that checks the post's right as `right` names it (not the handler right: there is no
    // contract to ask it of).
    static ContractWrite onLock(const QString &resource, const PostRight &right)
    {
        if (right.kind() == PostRight::Kind::Handler)
            throw std::logic_error("ContractWrite::onLock: the handler right is asked of a contract");
        return ContractWrite(Resource{}, resource, right);
    }
    ~ContractWrite();
    // Takes the lock of a further contract too, till the end of the write, and checks its
    // invariants at the commit: a supplement's command also holds its plan owner's lock, so that it
    // waits for the commands on the lines it shares. Nothing when the write holds it already. The
    // lock comes after the rows the write holds, out of the order of the locks: only for a contract
    // the write could not know before its first lock (a plan owner that changed between the look
    // and the lock, a new contract's number); the constructors lock the others.
    void alsoLock(const QString &contractNumber);
    // Checks the invariants, then commits; Refused, Kind::Broken (nothing committed), when one does not hold.
    void commit();
    // Whether this write holds the lock of the contract.
    bool holds(const QString &contractNumber) const;
    // A command is about to book receipt records on the bill: the commit checks the bill when it
    // holds more records than now (one statement). Records a write adds on no bill it noted make
    // the commit check every bill on the lines that took records.
    void noteBill(const QString &book, const QString &number);
    ContractWrite(const ContractWrite &) = delete;
    ContractWrite &operator=(const ContractWrite &) = delete;

    // What the checks read of the contracts a write covers (defined with the checks).
    struct Ledger;

private:
    friend class TouchingLines;
    // The rows, column by column, of the covered contracts whose handler right the post lacks
    // (defined with the rights).
    struct Unhandled;
    struct Resource {};
    // Takes the lock, then asks the post for a right other than the handler right (that one is
    // asked of a contract's stored row, once it is read).
    ContractWrite(Resource, const QString &resource, const PostRight &right);
    // Opens the write without a lock yet.
    explicit ContractWrite(const PostRight &right);
    // Locks the contracts (and their plan owners, with `planOwners`) that the write does not hold
    // yet, in the order of the locks, then notes each one's rows in that order.
    void lockInOrder(const QStringList &contracts, bool planOwners);
    // Notes a contract locked and what its rows (and its merged supplements') hold now.
    void takeStock(const QString &contractNumber);
    // Refuses the signed-in post without the right (see PostRight); a contract that is not stored
    // is left to the command.
    void requireRight(const PostRight &right, const QString &contractNumber) const;
    // Reads what these lines hold, unless read before.
    void noteLines(PlanKind kind, const QList<int> &ids);
    // Reads every line of the contracts, those not read before; from then on the commit judges all.
    void readAllLines();
    void checkInvariants() const;
    // A closed contract's valid records within its amount (a part of checkInvariants).
    void checkMovedWithinAmount(const Ledger &then, const Ledger &now) const;
    // A write that asks the handler right asks it too of every other contract whose rows it changed
    // (a merged supplement's payment on its main contract's line, say), refusing with the first.
    void requireRightOfChanged(const Ledger &now) const;
    // Notes the covered contracts of the stock just taken whose handler right the post lacks, with
    // their rows as they stand (lines and bills as far as the write read them already).
    void noteUnhandled(const Ledger &stock);
    // Before a statement on the bill tables: the bills of the unhandled contracts, unless read before.
    void readUnhandledBills();
    // Before a statement runs: a statement on the plan and record tables outside TouchingLines makes
    // every open write read all its lines first.
    static void watch(const QString &sql);

    db::Transaction m_tx;
    QStringList m_locked;               // the contracts locked, in order
    QString m_own;                      // the contract whose right the write asked at its lock
    std::map<std::pair<QString, QString>, qint64> m_billsNoted; // records on each when noted
    std::unique_ptr<Ledger> m_before;   // the contracts at their lock; the lines before the write changed them
    std::unique_ptr<Unhandled> m_unhandled; // the covered contracts the post may not handle, as they stood
    bool m_allLines = false;            // every line of the contracts read
    PostRight::Kind m_right = PostRight::Kind::Handler; // the right the write asked for
    HeldPostHandler m_handler;          // the post's handler rights, read once a write
    QString m_misnamed;                 // debug: a line changed that no TouchingLines named
    bool m_open = true;
};

// The scope of statements that change the given plan lines and nothing else of the plan and record
// tables: the rows of those lines, and the records on them (adding, changing or removing them). Each
// write open on the connection reads what the lines hold first; the statements inside then do not
// make it read every line of its contracts. A line added to the plan is not named (it has no ID
// yet): its statement runs outside the scope. Scopes may nest. In a debug build a scope also reads
// every line before and after, and the commit throws std::logic_error when a line that no scope
// named changed.
class TouchingLines {
public:
    TouchingLines(PlanKind kind, const QList<int> &ids);
    ~TouchingLines();
    TouchingLines(const TouchingLines &) = delete;
    TouchingLines &operator=(const TouchingLines &) = delete;

private:
    std::vector<std::pair<ContractWrite *, std::unique_ptr<ContractWrite::Ledger>>> m_seen; // debug: every line before
};

// The innermost ledger write open on this connection. Functions that are only safe inside one
// (they join its transaction and rely on its lock) call requireWrite first: a function that writes
// a contract's rows names the contract, and runs only while an open write holds that contract's
// lock; one that writes a book's or an office's numbers only inside some write. Else it throws
// std::logic_error naming the function (and the contract).
bool writeOpen();
ContractWrite &openWrite(const char *function);
void requireWrite(const char *function);
// The open write that holds the contract's lock.
ContractWrite &requireWrite(const char *function, const QString &contractNumber);

// The lock names of what a write without a contract locks.
QString bookLockName(const QString &bookNumber);
QString officeLockName(const QString &officeCode);

// The name of a contract's lock resource (also used where a command holds two contracts' locks).
QString contractLockName(const QString &contractNumber);

} // namespace ledger
