#pragma once
// The decisions of the OA system brought back into the contracts.
//
// A contract submitted as an OA approval file carries the file's number in 行政审批编号 and waits
// while 流转结束日期 is empty. The OA system marks the file finished (结束日期) with its decision
// (是否同意). The copy writes end date, outcome and status into every waiting contract whose file
// has finished, then resets the shared flag SystemSetup "合同同步".

#include "ledger/result.h"

namespace shell {

// Runs once at every start of the main window. Each contract is copied in its own write.
//  - A contract waits when 行政审批编号 is neither Null nor empty and its route has not ended as
//    the life table reads it (ledger::readApproval): 流转结束日期 Null or '' (another writer may
//    leave ''), and neither approved by 流转通过 1 in 审批通过 or 签约中 nor in 审批未通过 or 签约完成.
//  - A finished file (结束日期 set) decides the contract its 对应合同编号 names only when its 编号
//    is the contract's 行政审批编号: a file approved for an earlier contract under the same number
//    (deleted since, its number given again) never decides the contract that bears it now. Of
//    several such files, the one that finished last (then the newest file).
//  - The deciding file's 结束日期 is copied as the stored date value; 流转通过 = 1 and 合同状态
//    "审批通过" when 是否同意 is true, 0 and "审批未通过" when false. A deciding file whose 是否同意
//    is Null leaves its contract waiting. Each copy is the ledger's (ledger::recordApprovalOutcome):
//    under the contract's lock, it reads the file's end date and decision itself, and copies them
//    only to a contract still "审批中" as stored at that moment.
//  - A contract that left approval another way and never comes back into it (in force, suspended,
//    ended or voided while its file went round), or that another writer moved on to 审批通过 or
//    签约中 without recording its route's end, keeps its state and takes the end date and 流转通过
//    alone (ledger::settleApprovalOutcome): it no longer waits, so it is settled once, as one
//    copied, and never named again.
// Shows the busy pointer while it runs. A contract whose copy is refused (in another state, a draft,
// or its file's decision withdrawn meanwhile)
// or fails (its write rolls back) keeps its state and does not stop the others; it is named, with
// the refusal or the reason, in the log file "行政合同审批同步<yyyyMMddHHmmss>.Log" (GBK) of the
// program folder, and one that failed is copied again at the next start. A log that cannot be
// written whole is told instead, naming the contracts (up to ten) and the cause. A failure of the run itself (reading the files, the flag) is reported in the error-number
// form.
void 行政合同审批同步();

// Copies the attachments of an OA file (XZ文件附件 of 行政文件ID = oaFileId) into the contract's
// attachments (合同信息附件, 类别 "文件"), named 附件标题 + "." + 扩展名: the ledger's command
// (ledger::copyOaFileAttachments), under the contract's lock. A name the contract holds already is
// skipped. The name is stored as text only; no file is written. How many were added, or the
// refusal when the contract is gone; database failures reach the caller as db::DbError.
ledger::Result<int> 处理附件(int oaFileId, int contractId);

} // namespace shell
