#pragma once
// The stamp-duty declaration of the stamp-duty report: 印花税结算 and 印花税申报日期 of 合同信息.
#include "ledger/result.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

namespace db {
class RowReader;
}

namespace ledger {

struct StampDutyDeclaration {
    int declared = 0;                  // contracts this command marked
    QHash<qint64, QString> declaredOn; // every contract asked for that is stored as declared, with its date
                                       // ("yyyy-mm-dd"): ours, or another workstation's that came first
    QStringList skipped;               // one sentence per contract left undeclared, naming it and why
    // The database failed after some groups were declared and committed: what those declared
    // stands (above), the rest is not declared. Null when every group was written.
    std::exception_ptr stoppedBy;
};

// The columns of a contract's 合同信息 row that the stamp-duty report reads, shows or selects its
// rows by, in this order (the report's own statement selects them, from its column `first` on, as
// the declaration reads the stored row): the report's picture of the contract.
QString stampDutyColumns();
constexpr int StampDutyColumnCount = 13;
// The version of those columns of the row the reader stands on, from column `first` on: a digest
// of each value as stored (its kind and its characters or number), which the report takes as it
// lists an undeclared contract and the declaration takes again from the stored row.
QString stampDutyVersion(const db::RowReader &row, int first);

// A contract as the report listed it: its ID and the version of its row as read (stampDutyVersion).
struct ListedDuty {
    qint64 id = 0;
    QString version;
};

// Declares the contracts the report listed, each under its lock (a write holds the locks of up to a
// hundred contracts), from the row read there: only a contract the report would still list
// (履行中, with a stamp-duty amount, not open) and whose row is stored as the report read it is
// marked declared on `day`; one declared meanwhile keeps its date; one that left the list since
// (voided, suspended, deleted ...) or was changed elsewhere since is not written and is named in
// `skipped`. A database failure ends the run; the groups written before it stay declared.
Result<StampDutyDeclaration> declareStampDuty(const std::vector<ListedDuty> &listed, const QDate &day);
// Its refusal of the whole declaration, writing nothing: the post without the report's menu item,
// which every write of the declaration asks. The report judges it before its question.
Done judgeStampDutyDeclaration();

} // namespace ledger
