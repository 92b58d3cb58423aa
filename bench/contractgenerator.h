#pragma once
// Fills the embedded database on the shared connection with generated contracts for benchmarks:
// departments, contract types (one of them 租赁合同), contracts in every status across the
// departments and types (about one in seven open-ended), each with payment or receipt plan lines
// and money recorded against about half of the lines (some of it voided).
#include <QString>

namespace bench {

struct GeneratedData {
    int departments = 0;
    int contracts = 0;
    int planLines = 0;
    int records = 0;
};

GeneratedData generateContracts(int contracts, int departments = 40, unsigned seed = 2024);

// Expense claims for the budget check: claims of one line each across the departments B001.. and
// eight subjects, submitted over the three years up to `year`, in every approval state (waiting,
// approved, rejected, void, returned, of each nature and kind), and an approved budget plan of
// `year` for every department and subject. Returns the number of claim lines.
int generateClaims(int claimLines, int year, int departments = 40, unsigned seed = 2025);
// One closed receivable contract (the number given, department B001) with `plans` plan lines and
// `records` receipt records spread over them, then receipt records on plan lines of further
// generated contracts until 合同收款记录 holds `totalRecords` rows.
GeneratedData generateReceiptHistory(const QString &number, int plans, int records, int totalRecords,
                                     unsigned seed = 2025);

} // namespace bench
