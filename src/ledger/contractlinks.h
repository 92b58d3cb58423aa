#pragma once
// What links a contract to other rows: its renewal (the one rule of ledger/renewallink.h) and the
// files an OA approval file brings along. The renewal's two steps are parts of the ledger's renewal
// commands: each runs inside the ContractWrite of the old contract (requireWrite), never on its own.
#include "ledger/result.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- renewal (steps of the renewal commands)

enum class RenewalClaim {
    Free,           // the contract may be renewed
    AlreadyRenewed, // it has a renewal: nothing may be written
    ContractGone,   // no contract bears the number
};
// Before the renewal row is added, inside the renewal command's write on the old contract: holds
// the old contract's renewal lock until the write ends (two roads or two workstations renewing one
// contract take turns) and applies the rule.
RenewalClaim claimRenewal(const QString &oldNumber);

// After the renewal row was added, in the same write: the record form's link, on the old row.
// Where that column holds the old contract's own link to the contract it renews (a renewal made by
// the termination dialog), the link goes on the new row instead, the termination dialog's form,
// which the rule reads alike. A column naming no earlier contract (empty, a renewal that was
// deleted since, or one voided or refused, which no longer counts) is overwritten.
void linkRenewalOnOldRow(const QString &oldNumber, const QString &newNumber);

// The contracts whose link names the contract (its number and row ID) as their renewal, in the
// record form's form, on a row added before it: those its delete unlinks. The delete's write locks
// them with it (ContractWrite's lock order), read before the lock.
QStringList renewedBy(const QString &number, int contractId);

// Inside the delete of a contract, in the write that holds its lock: the contracts whose link names
// it as their renewal (renewedBy) no longer do, so that no contract given its number later counts
// as their renewal. Each is locked in the write first (one linked since the write's look, here).
void unlinkDeletedRenewal(const QString &number, int contractId);

// ---------------------------------------------------------------- a number that rows still name

// Whether rows other than a contract's own still name the number while no contract bears it: what
// a delete left under it (an older program's delete keeps the contract's plan lines, subject
// lines, performance plan and route rows), or a contract's renewal link naming it. A new contract
// is never given such a number, which would make those rows its own: the numbering steps over it
// and a typed one is refused (refuseNumberLeftNamed). One statement.
bool numberLeftNamed(const QString &number);
// A typed number that rows still name is refused ("【n】编号仍被已删除合同的记录使用…",
// Refusal::Kind::NumberTaken).
void refuseNumberLeftNamed(const QString &number);

// ---------------------------------------------------------------- the attachments an OA file brings

// Copies the attachments of an OA file (XZ文件附件 of 行政文件ID = oaFileId) into the contract's
// attachments (合同信息附件, 类别 "文件"), named 附件标题 + "." + 扩展名, under the contract's lock;
// a name the contract holds already is skipped. Attachments are kept up in every state of the
// contract. How many were added; refused when the contract is gone.
Result<int> copyOaFileAttachments(int oaFileId, int contractId);

} // namespace ledger
