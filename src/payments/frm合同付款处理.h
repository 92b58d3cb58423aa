#pragma once
// The payment window: one payment against the plan lines of a payable contract in force, entered
// as an expense claim with its budget check and approval route. The window's work is spread over
// several source files (layout and loading, plan grid, payee accounts, submission, payment list,
// attachments and pictures, claim display, subject pickers).
#include "payments/paymentdata.h"
#include "platform/typedwork.h"
#include "shell/paymentsopener.h"
#include "shell/singleinstance.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace grid {
class CellEditor;
class FlexGrid;
}

class frm合同付款处理 : public QDialog, public shell::SingleInstance<frm合同付款处理> {
public:
    frm合同付款处理();
    ~frm合同付款处理() override;

    // The window closes by whatever road (关闭, its ×, Esc, a log-off): the picture copies no stored
    // claim holds go with it.
    void done(int result) override;

    // Registers the opener that the contract list and the worklist call.
    static void registerOpener();
    // Fills the header boxes from the opener's request (before the window is shown).
    void setRequest(const shell::PaymentWindowRequest &request);

    // ---- plan grid columns
    enum PlanCol { 序 = 0, 选 = 1, 日期 = 2, 计划金额 = 3, 已付 = 4, 余额 = 5, 本次 = 6, 科目 = 7, 税金科目 = 8, 计划ID = 9 };
    static constexpr int PickedFlag = 1;

    // ---- operations
    void Form_Load();
    void Form_Activate();
    void LoadCounterparty();
    // The contract's counterparty into the payee box and, for a bank transfer, its registered
    // account (ContractPayee) into the payee boxes.
    void takeContractPayee();
    void showPayeeAccount(const payments::BankAccount &account);
    // `tellCompleted`: a closed contract with nothing left to pay says so (box and status line);
    // a reading after a refusal leaves that to the refusal's words.
    void LoadPaymentPlans(bool tellCompleted = true);
    void MSFlexGrid1_Click();
    // An open contract has no plan to tick: a click on its plan grid, a heading's too, says so and
    // hands the focus to the amount. False for a closed contract.
    bool toldOpenContract();
    void Text2_Commit(); // Return in Text2: its amount to the line it was opened on
    bool commitPlanAmount(int row, const QString &typed);
    void Text19_LostFocus();
    // The rate the management office of the contract's department set for a tax subject, into
    // Text19 (Label1(39) "% (设置税率)"); nothing changes when none is set.
    void LookupTaxRate(const QString &subjectCode);
    void SelectBankAccountInList();
    void Text26_Change();
    void Combo1_Click();
    void Combo2_Click();
    void Command13_Click();
    void Command30_Click();
    void Command28_Click();
    void Image5_Click();
    void Command4_Click();
    void Command8_Click();
    void Command11_Click();
    void Command2_Click();
    void Command1_Click();
    // The budget check and the claim: true when the claim was saved; false when it was not, the
    // user told why in one message (the refusal's own), which Command1_Click does not repeat. A
    // refusal of the claim command is kept in RefusedClaim instead, for Command1_Click to tell over
    // the rows as stored once it has taken away what it added for the claim.
    bool CheckBudgetAndSubmit();
    std::optional<ledger::Refusal> RefusedClaim;
    // The claim as the window holds it, for the ledger's judgement and its command (the budget year
    // and the previous-year flag as the budget's question left them: none yet).
    ledger::ClaimInput claimInput() const;
    // The budget's month of cut-off for the previous year (SystemSetup 上年度预算截止月份), or the
    // refusal when it is not set or no whole number.
    ledger::Result<int> budgetCutOff() const;
    // The budget of the claim's subject and department in the year of `budgetDate`: refused when
    // there is no plan with the subject's line or the payment does not fit, the balance shown in
    // txtMoney.
    ledger::Done judgeBudget(const QDate &budgetDate);
    // The plans read again while a payment is being entered (a line paid, deleted or voided on
    // another workstation): the rows picked stay picked, by their line's ID, with the amounts
    // entered on them while they still fit; the typed total of an open contract and the tax rate
    // stay. Gives the lines whose picks went, each with why. Throws when the plans cannot be read.
    QStringList rereadPaymentPlans();
    // After a refusal of the payment by the ledger, which judged the rows as stored now: the plans
    // and the payee account taken are read again and the refusal is told over them, with the picks
    // it cost; plans that cannot be read are shown as none.
    void refusedOnStoredRows(const ledger::Refusal &refusal);
    // The fields 确定 stops on with a status line naming the fault, as it judges them.
    bool invoiceNumberMissing() const;
    bool invoiceAmountMissing() const;
    bool invoiceTaxed() const; // 发票税额 reads as an amount other than zero
    bool taxSubjectMissing() const;
    bool taxRateMissing() const;
    // The status line follows the fields: once the fault it names is mended, it names it no longer.
    void followStatusFault();
    // The payment list shown as Check1 asks; false when it could not be read (told).
    bool Command3_Click(bool fromTick = false);
    void Command7_Click();
    void Command5_Click();
    void Command14_Click();
    void 凭证打印();

    // ---- attachments and pictures
    void AddPictureAttachment();
    void 文件附件处理();
    void MSFlexGrid4_Click();
    void MSFlexGrid4_DblClick();
    static void huoRGB(long &red, long &green, long &blue, long colour);
    // Reductions of the chosen picture into the display image and of the display image into the icon.
    static QImage ShrinkPicture(const QImage &picture); // at most 1024 × 768
    static QImage ShrinkIcon(const QImage &display);    // at most 75 × 56, white around
    // The picture copies this window wrote and no stored claim holds yet.
    QStringList PictureCopies;
    void removePictureCopies();
    // A stored claim took the attachments the panel listed: the picture copies go and the panel is
    // emptied, so that it shows what the next claim from the window stores.
    void attachmentsStored();
    // The program folder's MyPictureFile.
    static QString pictureFolder();
    // Chooses the file of the picture and document dialogs (tests replace it).
    static std::function<QString(const QString &filter)> &fileChooser();

    // ---- claim display
    void 报销单显示(const QString &claimNumber);
    void ShowClaimDetails(int claimId);
    void ShowClaimApprovals(int claimId);
    void MSFlexGrid2_Click();
    void MSFlexGrid2_DblClick();
    payments::DecimalText 合计();
    // What a row's plan line still has for this payment: the line's balance as loaded (all its
    // valid payments counted, whatever their subjects) less what the line's other ticked rows take,
    // and of a closed contract's line, no more than what the contract's share leaves once its
    // other lines' ticked rows take theirs (ledger::LineOffers).
    payments::DecimalText lineLeft(int row) const;
    // The same by the line's own balance alone, its contract's share aside.
    payments::DecimalText lineOwnLeft(int row) const;
    // Why a row takes less than its own balance leaves: its contract's share is used up (said when
    // the user ticks it or types more), naming the line and the contract; empty when the line's
    // own balance is what bounds it.
    QString shareBound(int row) const;
    // Whether a row's plan line is below zero (of a supplement that lowers the contract): it is
    // picked with an amount below zero, which lowers the payment.
    bool lowersPayment(int row) const;
    // Whether a row takes `amount` (of the row's sign) in this payment: within what the line's own
    // balance leaves (lineOwnLeft), then within what its contract's share leaves (lineLeft).
    enum class AmountFit { Fits, BeyondBalance, BeyondShare };
    AmountFit amountFit(int row, const payments::DecimalText &amount) const;
    // Why a row's plan line takes no payment (its contract's life allows none, or the signed-in
    // post does not handle its contract), as loaded: empty when it takes one. Such a line is shown
    // but never ticked.
    QString lineRefusal(int row) const;
    bool 填写预算情况数据(int row);
    bool isPicked(int row) const;

    // ---- state
    bool Activated = false;
    // A claim was saved and the next payment is not chosen yet: 确定 waits for it.
    bool AwaitingNextPayment = false;
    // The balance of each plan line as loaded, by its ID: a line paid under several subject
    // combinations shows in several rows and has one balance.
    std::map<int, payments::DecimalText> LineBalances;
    // The refusal of each plan line that takes no payment, by its ID.
    std::map<int, QString> LineRefusals;
    // The contract of each plan line, by its ID, and what the lines can be ticked for as loaded.
    std::map<int, QString> LineContracts;
    ledger::LineOffers LineOffer{ledger::ContractAction::Pay};
    std::vector<payments::Counterparty> CounterpartyEntries;
    int LastClaimId = 0;
    // What the user entered for this payment (本次付款信息, the ticks and amounts of the plan grid,
    // the attachments) since the window loaded or last saved a claim.
    platform::TypedWork Entered{{}};
    // The fault the status line names after 确定 stopped on a field (its text), and whether it still
    // holds; none when the line names no such fault.
    struct StatusFault {
        QString text;
        std::function<bool()> holds;
    } ShownFault;

    // ---- controls (named as the window's documents name them)
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr;
    std::array<QLineEdit *, 7> Text3{};
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label2 = nullptr, *Label6 = nullptr;
    QLabel *Label1_39 = nullptr, *Label1_21 = nullptr, *Label1_15 = nullptr, *Label1_26 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *Text2 = nullptr;
    grid::CellEditor *PlanEditor = nullptr; // Text2 over a "本次付款金额" cell
    QLineEdit *Text1 = nullptr, *Text4 = nullptr, *Text5 = nullptr, *Text6 = nullptr, *Text7 = nullptr;
    QLineEdit *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr, *Text12 = nullptr, *Text13 = nullptr;
    QLineEdit *Text15 = nullptr, *Text16 = nullptr, *Text17 = nullptr, *Text18 = nullptr, *Text19 = nullptr;
    QLineEdit *Text20 = nullptr, *Text26 = nullptr, *txtMoney = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    // The registered payee account taken for a bank transfer (报销银行账户表.ID), 0 when none:
    // the claim command reads the account by it.
    int PayeeAccountId = 0;
    // The contract's counterparty and its registered account, read at activation.
    payments::ContractPayee ContractPayee;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QPushButton *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr;
    QPushButton *Command9 = nullptr, *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr;
    QPushButton *Command13 = nullptr, *Command14 = nullptr, *Command28 = nullptr, *Command29 = nullptr;
    QPushButton *Command30 = nullptr;
    QFrame *Picture1 = nullptr, *Picture6 = nullptr, *Picture9 = nullptr, *Picture10 = nullptr;
    grid::FlexGrid *MSFlexGrid2 = nullptr, *MSFlexGrid4 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr;
    QListWidget *List1 = nullptr, *List2 = nullptr;
    QString Picture2Tag; // the claim on display (its 报销单ID)
    QFrame *Picture2 = nullptr, *Picture5 = nullptr, *Picture7 = nullptr;
    std::array<QLineEdit *, 6> Text11{};
    std::array<QLabel *, 6> Label3{};
    QLabel *Label1_54 = nullptr, *Label1_48 = nullptr, *Label1_53 = nullptr, *Label1_41 = nullptr;
    QTextEdit *Text14 = nullptr;
    grid::FlexGrid *MSFlexGrid3 = nullptr, *MSFlexGrid5 = nullptr;
    QLabel *Image2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the window; with typed work not saved, only once the user agrees.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildPanels();
    void buildClaimPanel();
    void addAttachmentRow(const QString &kind, const QString &path, const QString &iconPath);
    void inform(const QString &text);
    bool ask(const QString &text);
    void setPicked(int row, bool picked);
    void sumPlanAmounts();
    // After a saved claim: the user chose the next payment (a plan line ticked or its amount
    // typed, the payment amount typed), so 确定 serves again.
    void nextPaymentChosen();
    void removeAppendedRow();
    // No plan line shown, nor the sums over them: after a payment stored whose plans could not be
    // read again, the plans before it would offer that payment again.
    void showNoPlans();
    void setBusy(bool busy);
    QString deptCode() const;
    // Widens the columns from..to of a grid to the row's texts in the window's font plus 90 twips;
    // columns only grow.
    void widenColumns(grid::FlexGrid &grid, int row, int from, int to);
};
