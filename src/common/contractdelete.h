#pragma once
// Deleting a contract with everything that hangs on it. Shared by the record form and the contract
// list, so that both delete the same rows under the same rule.
#include <QString>

namespace common {

enum class DeleteOutcome {
    Deleted,   // the contract and its dependent rows are gone
    NotFound,  // no contract bears the number: nothing changed
    Submitted, // submitted once or with an approval outcome (提交日期 or 流转结束日期 set): nothing changed
};

// In one transaction: deletes the contract row only while its 提交日期 and 流转结束日期 are empty (tested by the
// DELETE itself, so a submission from another workstation in between wins), then its parties,
// attachments, subject lines, unit rows, payment and receipt plans, performance plan with the
// plan's attachments, route and flow rows. All or nothing; database failures throw db::DbError.
DeleteOutcome deleteUnsubmittedContract(const QString &contractNumber);
// The same for the contract row with that ID (a list acts on the row it shows, whatever blanks
// the stored number has).
DeleteOutcome deleteUnsubmittedContractById(int contractId);

} // namespace common
