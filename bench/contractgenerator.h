#pragma once
// Fills the embedded database on the shared connection with generated contracts for benchmarks:
// departments, contract types (one of them 租赁合同), contracts in every status across the
// departments and types (about one in seven open-ended), each with payment or receipt plan lines
// and money recorded against about half of the lines (some of it voided). Departments carry
// categories (one functional department, branch regions with their offices under them, linked and
// with office rows) and a reminder setting of one post each; contracts carry stamp-duty values,
// about a third of them declared.
#include <QString>
#include <QStringList>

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
// What every benchmark program starts with: the heap as the program sets it (platform::setUpHeap),
// the program folder in a temporary folder, every message recorded (none may block the run), an
// embedded database there filled with the given number of generated contracts (argv[1], default
// 100,000), and a line that says what was generated.
class GeneratedDatabase {
public:
    GeneratedDatabase(int argc, char **argv);
    ~GeneratedDatabase();
    GeneratedData data;
    // The messages shown so far.
    QStringList messages() const;
    // Signs 1001 张明 in at B001, the contract office, in the post given (合同管理员).
    void signInAt(const QString &postCode) const;

private:
    struct State;
    State *m_state;
};

} // namespace bench
