#pragma once
// The bills issued for the receipts of one contract, as the bill query lists them, their lines,
// and the three bill actions: reissue, collection of a pre-issued bill, void. Each action runs in
// one transaction with its conditions in the statements: when another workstation changed the
// bill since it was loaded, nothing is written and the caller is told so.
#include <QDate>
#include <QString>
#include <vector>

namespace receipts {

// One listed bill; every field is text (Null gives the empty text).
struct ContractBill {
    QString 入库单编号, 票据编号, 开票日期, 付款人, 金额, 税额, 税号, 地址, 账号, 开票人, 收款人, 收款日期, 核销日期;
    bool preIssued() const { return 收款日期.isEmpty(); }
    // The list entry: the number, with " [预开]" while not collected.
    QString listText() const;
};

// The bills named by a receipt record of the contract, issued by the department, with an issue
// date; each once. One statement.
std::vector<ContractBill> LoadContractBills(const QString &contractNumber, const QString &deptCode);

// One line of a bill as the lines grid shows it (columns 0 to 7, 9 and the hidden ID).
struct BillLine {
    QString item, summary, unit, quantity, unitPrice, amount, rate, tax, subject;
    int id = 0;
};
std::vector<BillLine> loadBillLines(const QString &book, const QString &number);

enum class BillActionOutcome { Done, WrittenOff, Changed };

// Reissue: the lines deleted, the rent entries freed, the number blank again, the receipt records
// deleted. Only while the bill is still issued by the department, not voided, not written off.
BillActionOutcome reissueBill(const ContractBill &bill, const QString &deptCode);
// Void: the number voided ('信息出错', the user's name), the receipt records deleted. Same conditions.
BillActionOutcome voidBill(const ContractBill &bill, const QString &deptCode, const QString &userName);
// Collection: the bill and its records take the date; the bill the payee and payment method.
// Only while the bill's 收款日期 is still empty.
BillActionOutcome collectBill(const ContractBill &bill, const QDate &date, const QString &payee, const QString &method);

} // namespace receipts
