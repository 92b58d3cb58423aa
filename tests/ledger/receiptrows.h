#pragma once
// The rows the receipt, bill and number commands of the ledger are tested on: receivable contracts
// with their plan lines and records, books issued to departments with their numbers, and the
// receipt inputs of the three paths (without printing, all-electronic, finishing of a print).
#include "ledger/receipts.h"
#include "support/testdb.h"

#include <QString>
#include <QStringList>

namespace ledger_rows {

using testing_support::TestDb;

// A receivable contract of department D01 in force (state and open flag as given), of an amount
// above any plan of the tests (1,000,000). The first also puts the clerk 1001 (张明) into the staff
// file and sets the charge item of the lines (103, account 6052) for office GL01 at rate 0.
void contract(const QString &number, bool open = false, const QString &state = QStringLiteral("履行中"),
              const QString &mainNumber = {}, bool merged = false);
int planLine(const QString &contract, const QString &amount, const QString &date = QStringLiteral("2025-03-01"));
void record(int planId, const QString &amount, bool voided = false, const QString &book = QStringLiteral("OLD"),
            const QString &number = QStringLiteral("0"));
// A book issued to a department with blank numbers; writtenOff / returned: 票据领用清单's dates.
void book(const QString &bookNumber, const QString &dept, const QStringList &numbers, const QString &writtenOff = {},
          const QString &returned = {});
int numberId(const QString &bookNumber, const QString &number);

// A charge item (SETUPSFXM) with its setting for office GL01 at `percent` (税控盘收费项目设置),
// with the tax subject (应税科目) when one is given.
void chargeItem(const QString &code, const QString &subject, const QString &percent, const QString &taxSubject = {});
// One invoice line of the amount, with its item (103) and the rate GL01's setting holds for it, as
// the receipt window read it.
ledger::InvoiceLine line(const QString &amount);
// A receipt without printing on book B1, number 0001, of the lines' amounts and the shares.
ledger::ReceiptInput withoutPrinting(const QString &contract, const QStringList &lineAmounts,
                                     const std::vector<ledger::PlanShare> &plans);
ledger::AllElectricReceipt allElectric(const QString &contract, const QString &ticket, const QStringList &lineAmounts,
                                       const std::vector<ledger::PlanShare> &plans);
// The finishing of bill B1/0001 (already written by a print window) for the contract.
ledger::FinishingInput finishing(const QString &contract, const QStringList &lineAmounts,
                                 const std::vector<ledger::PlanShare> &plans);
// The amounts ("0.00") of the rows of 合同收款记录 in the order written, joined by " ".
QString recordAmounts();

} // namespace ledger_rows
