#pragma once
// Deleting a contract that was never submitted, with the rows that belong to it: its subject
// lines, its rows of the suite (合同单元信息), its related parties and attachments, its payment and
// receipt plans and its performance plan with the plan's attachments. All of it is one
// transaction. The contract list's delete and the record form's delete both use it.
#include <QString>

namespace contract_list {

enum class DeleteOutcome {
    Deleted,
    Submitted, // submitted or with an approval outcome (提交日期 or 流转结束日期 set): nothing deleted
    NotFound,  // no contract of that number: nothing deleted
};

// Reads the contract in the same transaction, so that a submission made meanwhile from another
// window or workstation is seen. Errors reach the caller (db::DbError) and change nothing.
DeleteOutcome deleteUnsubmittedContract(const QString &contractNumber);

} // namespace contract_list
