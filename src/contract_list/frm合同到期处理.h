#pragma once
// The termination and renewal dialog "合同到期/中止处理": ends the performance of one contract
// (category, date, reason, penalty, write-off of the unsettled plan rows) and, with 合同续签
// ticked, creates its one renewal in "签约中". Opened modally by the contract list and the
// effectiveness worklist for their current row.
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "platform/typedwork.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace contract_list {
struct TerminationEntries;
}

class frm合同到期处理 : public QDialog {
public:
    explicit frm合同到期处理(QWidget *parent = nullptr);

    // What the list window that opened the dialog does with its rows once the dialog is done.
    enum class ListAfter {
        Stands,   // nothing stored, nothing found moved (or the contract could not be read: told)
        Stored,   // a termination was stored: the list reloads its rows from the database
        ReadAgain // the contract was found gone, voided or changed elsewhere: the list shows the
                  // contracts as stored
    };
    // Shows the dialog modally for a contract, the row (合同信息.ID) the list shows. A contract no
    // longer stored as that row, or one the termination is refused on (voided), is told and
    // nothing is opened for it. `stored` is called after each termination stored, the dialog still
    // open: the opener shows the row as stored now (showStoredTermination); what it throws is told
    // as a reading that failed after the store.
    static ListAfter openFor(const QString &contractNumber, int contractId, const QString &contractName,
                             const std::function<void()> &stored = {});

    // Loads the contract the opener shows (its number and row), the entries standing as loaded.
    // False when it could not be read (the error was shown).
    bool load(const QString &contractNumber, int contractId, const QString &contractName);
    bool Form_Activate(); // false when the contract could not be read (the error was shown)
    void Command1_Click();
    void Command3_Click();
    // 续签合同 offered while the contract has no renewal that counts, the one it has named beside it;
    // false when that could not be read. `stored`: the words of a renewal just made, said with the
    // failure of that reading.
    bool Check2_Click(const QString &stored = {});
    void Command2_Click();

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QLineEdit *, 6> Text1{};
    std::array<QLabel *, 9> Label1{};
    // Beside 续签合同: the renewal that keeps it disabled, named (empty while none does).
    QLabel *RenewedBefore = nullptr;
    QComboBox *Combo1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLineEdit *Text3 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    // Escape with entries typed and not stored asks before it closes the dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the contract as loaded: its dates, money and stored termination entries.
    void showEntries(const contract_list::TerminationEntries &e);
    // Shows the balance and what moved on the plans as loaded, and keeps the plan lines read with
    // them: what a write-off would remove.
    void showPlanMoney(const contract_list::TerminationEntries &e);
    // After a refused 确定 or 续签合同: says why, and reloads when the rows moved elsewhere
    // (the entries then stand as loaded), otherwise keeps every entry as typed. When only the
    // plans moved (the write-off refused), the balance is read again and every entry stays as typed. When the contract
    // it showed is no longer stored under its number, it says so instead, loads nothing of another
    // contract and neither button acts any more.
    void showRefused(const ledger::Refusal &refusal);

    bool m_stored = false; // a termination was stored
    bool m_moved = false;  // a refusal found the contract gone or changed elsewhere
    std::function<void()> m_onStored; // the opener's row shown as stored, after each store
    // The contract as the last activation loaded it: its life state decides 确定 and 续签合同, and
    // the termination is stored only while the stored state is still this one.
    bool m_found = false;
    int m_shownId = 0; // the row (合同信息.ID) of the contract the opener showed, handed to 确定 and 续签合同
    ledger::LifeState m_loaded;
    // The termination entries as the last activation loaded them: another workstation's entries
    // stored since are not written over.
    ledger::StoredTermination m_shown;
    // The plan lines read with the balance shown: 确定 hands them over with the write-off.
    QList<ledger::PlanRow> m_paymentLines;
    QList<ledger::PlanRow> m_receiptLines;
    // The entries of 合同处理 against those last loaded as stored (at opening, after a store, after
    // a reload that a refusal brought).
    platform::TypedWork Entered{{}};
};
