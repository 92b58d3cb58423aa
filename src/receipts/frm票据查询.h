#pragma once
// The bill query window: the bills issued for the receipts of one contract by one department, the
// chosen bill with its values and lines, and the bill actions: reissue, collection of a
// pre-issued bill, void. The opener sets the contract number (Tag) and the department
// (List1Tag) before showing it; the bills load at the first activation of each opening.
#include "receipts/bills.h"

#include <QDialog>
#include <functional>
#include <QString>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
namespace grid { class FlexGrid; }

class frm票据查询 : public QDialog {
public:
    explicit frm票据查询(QWidget *parent = nullptr);

    QString Tag;      // contract number
    QString List1Tag; // department code

    QListWidget *List1 = nullptr;
    QLineEdit *Label2[10] = {}; // the bill's values, read-only
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QFrame *Picture1 = nullptr, *Picture2 = nullptr;
    QComboBox *Combo2 = nullptr, *Combo3 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    std::vector<receipts::ContractBill> Bills; // entry k of List1 is Bills[k]
    bool Loaded = false;
    // What the window stored, in the words it said (the last when several): its opener, reading
    // its own rows again after the window closes, tells a failed reading as of a write stored.
    QString Stored;

    void Form_Load();
    void Form_Activate();
    void LoadContractBills();
    void List1_Click();
    void Command1_Click(); // 票据重开
    void Command2_Click(); // 预开发票收款确认
    void Command3_Click(); // 票据作废
    void Command4_Click(); // 退出

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void clearShown();
    void takeOutSelected();
    // The end of a reissue or void: refused, changed elsewhere, or the entry taken out.
    // Runs a bill action of the ledger: a refusal is shown, a bill changed elsewhere reloads the list,
    // else the entry leaves the list with the done message (an empty one: nothing more).
    bool runAction(const std::function<ledger::Done()> &action, const QString &done);
    // A refusal the stored rows give the bill's action comes before its question: told (a bill
    // moved is read again, as after the action), and false.
    bool judgedBeforeAsking(ledger::BillAction action, const receipts::ContractBill &bill);
    int selected() const;
};
