#pragma once
// What the delete of a contract removes, as a window read it: the contract's row and the rows that
// hang on it, part by part (its parties, subject lines, attachments, unit rows, payment and receipt
// plans, performance plan with its check files, route and flow). The delete removes the contract
// only as the window showed it: a part whose rows changed, went or were added since is named in the
// refusal, and nothing is removed.
//
// - The record forms read every part as they show the contract, each again where they show it anew
//   (the parties, the subject lines, the attachments as their grids are filled; the plan as the
//   plan dialog tells it showed it last, the performance plan as its window closes), and keep
//   track of the rows they write themselves.
// - The contract list shows the row only: it compares the cells it shows with the stored row, reads
//   the highest key of every part's table before its rows (HangingHighWater: a row of the contract
//   above it was added after the list read the contract; of 合同单元信息, which has no key, the rows
//   each contract had), and the whole content at the press, so that nothing added or changed
//   between the press and the answer to its question is removed.
#include "ledger/rowversions.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace ledger {

enum class HangingPart {
    Parties,          // 合同相关方设置
    SubjectLines,     // 合同标的表
    Attachments,      // 合同信息附件 (without the file, which no command changes in place)
    Units,            // 合同单元信息 (another program's rows, without a key)
    PaymentPlan,      // 合同付款计划表
    ReceiptPlan,      // 合同收款计划表
    PerformanceNodes, // 合同履行计划表
    PerformanceFiles, // 合同履行情况附件 of its nodes (without the file)
    Route,            // 合同实际流转路径设置
    Flow,             // 合同流转信息表
};

// Every part, in the order a refusal names them.
const std::vector<HangingPart> &hangingParts();
// The part as a refusal names it: "相关方", "付款计划", ...
QString hangingPartName(HangingPart part);

// The versions of the part's rows of one contract (its 合同信息.ID and its number as stored), by key.
SeenVersions readHangingPart(HangingPart part, int contractId, const QString &contractNumber);
// The version of one row of the part by its key (a row the window itself just stored); empty when
// there is none.
QString hangingRowVersion(HangingPart part, const QVariant &key);

// The highest key of each part's table, every contract's. 合同单元信息 has no key: its rows are
// counted by contract instead (its only column is the contract's ID, so the count is its content);
// a contract missing from `units` had none.
struct HangingHighWater {
    std::map<HangingPart, qint64> keys;
    std::map<int, qint64> units; // 合同ID: rows of 合同单元信息
};
// Two statements, one after the other; read before a list's rows.
HangingHighWater readHangingHighWater();

// What a window showed of the contract it deletes.
struct ContractAsShown {
    QString row;                               // 合同信息's version as read; empty: not compared
    QHash<QString, QString> columns;           // its columns as read (columnTexts): a row moved is
                                               // named by them; empty: by the contract alone
    std::map<HangingPart, SeenVersions> parts; // the parts as read; a part left out is not compared
    std::optional<HangingHighWater> listedBefore; // a list's reading: no row of the contract above it
};
// The contract's row and every part as stored now; empty when the row is gone.
ContractAsShown readContractAsShown(int contractId);

// What of the contract stands otherwise than shown, as a removal's refusal names it: the columns of
// its row as the record's save names them (movedColumns), then the parts ("合同【C-1】的合同名称",
// "合同【C-1】的合同名称、相关方", "合同【C-1】的相关方、付款计划"); a row moved whose columns were
// not kept, or moved in its audit columns alone, by the contract ("合同【C-1】", "合同【C-1】及其附件").
// Empty when nothing moved.
QString contractMovedSince(int contractId, const QString &contractNumber, const ContractAsShown &shown);
// Inside a removal of the contract (`action`: "删除"): refuses (Kind::Changed) in the words of
// rowChangedBeforeRemovalText when contractMovedSince names anything.
void requireContractAsShownToRemove(int contractId, const QString &contractNumber, const ContractAsShown &shown,
                                    const QString &action);

} // namespace ledger
