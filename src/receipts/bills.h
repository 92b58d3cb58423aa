#pragma once
// The bills issued for the receipts of one contract, as the bill query lists them, and their lines.
// The three bill actions (reissue, collection of a pre-issued bill, void) are the ledger's
// (ledger/bills.h).
#include "ledger/bills.h"

#include <QDate>
#include <QStringList>
#include <QString>
#include <vector>

namespace receipts {

// One listed bill; every field is text (Null gives the empty text), the dates as the window shows
// them (common::recordedDateText: one recorded in words that cannot be read as it stands).
struct ContractBill {
    int id = 0; // 票据.ID: the bill actions name the bill by it
    QString 入库单编号, 票据编号, 开票日期, 付款人, 金额, 税额, 税号, 地址, 账号, 开票人, 收款人, 收款日期, 核销日期;
    QString 合同编号;
    QStringList records; // the receipt records naming the bill, as loaded (ledger::billRecordKey)
    QString voided;      // its 作废日期 as loaded (ledger::billVoidKey): listed while records name it
    QString version;     // its 票据 row as loaded (rowVersion)
    bool preIssued() const { return 收款日期.isEmpty(); } // no collection recorded ('' and blanks are none)
    // What the list showed of the bill, for the bill commands to compare.
    ledger::BillSeen seen() const { return {id, 合同编号, records, voided, version, 入库单编号, 票据编号}; }
    // The list entry: the number, with " [预开]" while not collected.
    QString listText() const;
};

// The bills named by a receipt record of the contract, issued by the department, with an issue
// date; each once, with every receipt record naming it. One statement.
std::vector<ContractBill> LoadContractBills(const QString &contractNumber, const QString &deptCode);

// One line of a bill as the lines grid shows it (columns 0 to 7, 9 and the hidden ID).
struct BillLine {
    QString item, summary, unit, quantity, unitPrice, amount, rate, tax, subject;
    int id = 0;
};
std::vector<BillLine> loadBillLines(const QString &book, const QString &number);

} // namespace receipts
