#pragma once
// The receipt window: a receipt against a receivable contract in force. The plan grid takes the
// ticks and amounts, the invoice panel the lines with their charge items and VAT, the buyer, the
// receipt type, book and number; "收款确定" records the receipt. The data work is in the plain
// classes beside it (receiptplans, chargeitems, receiptconfirm, receiptlists, receiptrecords).
// The window's handlers are spread over several source files by panel.
#include "common/receiptbooks.h"
#include "ledger/bills.h"
#include "ledger/planlines.h"
#include "ledger/receipts.h"
#include "receipts/chargeitems.h"
#include "receipts/allelectric.h"
#include "receipts/einvoice.h"
#include "receipts/finishing.h"
#include "receipts/rententries.h"
#include "shell/invoicingopener.h"
#include "receipts/receiptconfirm.h"
#include "receipts/receiptlists.h"
#include "receipts/receiptrecords.h"
#include "platform/typedwork.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
namespace grid {
class CellEditor;
class FlexGrid;
}

// moc cannot read the class name: no Q_OBJECT; signals are connected with lambdas.
class frm合同收款 : public QDialog {
public:
    explicit frm合同收款(QWidget *parent = nullptr);
    ~frm合同收款() override;

    // What the opener hands over.
    void setContract(const QString &contractNumber, const QString &contractName, const QString &deptText,
                     const QDate &start = {}, const QDate &end = {});

    // Main area
    QLineEdit *Text3[3] = {};   // 0 contract name (Tag: 合同编号), 1 department text, 2 合计收款
    QString Text3_0Tag;
    QLabel *Label4 = nullptr;
    QComboBox *Combo3 = nullptr; // offices
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *Text2 = nullptr;
    grid::CellEditor *PlanEditor = nullptr; // Text2 over a "本次收款" cell
    QPushButton *Command2 = nullptr, *Command5 = nullptr, *Command11 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Panels[9] = {};

    // Receipt-detail panel
    QFrame *Picture4 = nullptr;
    QComboBox *Combo2 = nullptr, *Combo5 = nullptr, *Combo8 = nullptr, *Combo11 = nullptr;
    QComboBox *Combo1 = nullptr, *Combo6 = nullptr, *Combo7 = nullptr;
    QLineEdit *Text10 = nullptr;
    QPushButton *Command6 = nullptr;
    QLineEdit *Text5[5] = {};
    grid::FlexGrid *MSFlexGrid2 = nullptr;
    QPushButton *Command8 = nullptr;
    QTreeWidget *TreeView3 = nullptr;
    QLineEdit *Text4 = nullptr;
    grid::CellEditor *LineEditor = nullptr; // Text4 over a line's 摘要 or 单位 cell
    QLineEdit *Text1[6] = {}; // 1 价税合计, 2 收入合计, 3 税额合计, 4 mobile, 5 e-mail
    QDateEdit *DTPicker1 = nullptr, *DTPicker2 = nullptr, *DTPicker5 = nullptr, *DTPicker6 = nullptr;
    QRadioButton *Option2[2] = {};
    QFrame *Picture11 = nullptr;
    QRadioButton *Option4 = nullptr, *Option5 = nullptr;
    QCheckBox *Check2 = nullptr, *Check6 = nullptr;
    QFrame *Picture13 = nullptr;
    QPushButton *Command16 = nullptr, *Command26 = nullptr, *Command1 = nullptr, *Command38 = nullptr, *Command22 = nullptr;
    QPushButton *Image4 = nullptr;

    // History panel
    QFrame *Picture2 = nullptr;
    grid::FlexGrid *MSFlexGrid3 = nullptr;
    QPushButton *Command12 = nullptr;
    // Header library panel
    QFrame *Picture1 = nullptr;
    QLineEdit *Text6 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command7 = nullptr, *Command9 = nullptr, *Command10 = nullptr;
    // Scan-pay panel
    QFrame *Picture7 = nullptr;
    QLineEdit *Text12[3] = {};
    QPushButton *Command19 = nullptr;

    // Window state
    QString ScanPayUrl, EInvoiceUrl;
    bool ActivatedOnce = false;
    // The refusal of each plan line that takes no receipt, by its ID.
    std::map<int, QString> LineRefusals;
    // The contract of each plan line, by its ID, and what the lines can be ticked for as loaded.
    std::map<int, QString> LineContracts;
    ledger::LineOffers LineOffer{ledger::ContractAction::Receive};
    receipts::ChargeItemCache ChargeItemCache;
    common::DecimalText CurrentTaxRate;
    receipts::ItemAttributes CurrentItemAttributes;
    std::vector<common::DecimalText> LineRates; // full rate of each line row (index = row)
    std::vector<receipts::ReceiptType> ReceiptTypes; // entries of Combo2
    // What the user entered for this receipt (合计收款, the plan grid's ticks and amounts, the
    // receipt-detail panel with its invoice lines) since the window loaded or last recorded one.
    platform::TypedWork Entered{{}};

    // Opening
    void Form_Load();
    void Form_Activate();
    void InitReceiptLists();
    void 获取扫码支付接口设置();
    void 获取电子发票接口设置();
    int ReceiptTypeKind() const; // of the chosen Combo2 entry; 0 without a choice
    QString deptCode() const;
    QString officeCode() const;
    bool closedContract() const;

    // Plans
    void LoadReceiptPlans();
    // After a receipt of this window was stored (`stored`, the words said when all goes well): the
    // plans as stored, nothing ticked. Plans that cannot be read are shown as none, never the plans
    // before the receipt with its ticks (one press from booking it again): said, and false.
    bool showPlansAsStored(const QString &stored);
    void clearPlans(); // no plan lines shown, nothing ticked
    // The plans read again while a receipt is being entered (what they have received moved): the
    // lines ticked stay ticked by their ID with the amounts entered on them, the open contract's
    // new line that 分摊 showed stays, the line chosen stays chosen, and the total follows what is
    // ticked. A ticked line no longer listed, that takes no receipt now, or whose amount its
    // balance (or its contract's share) no longer takes, is told as it leaves.
    void reloadReceiptPlans();
    // The same without the words: the lines whose ticks went, each with why. Throws when the plans
    // cannot be read (the grid then still shows the plans before).
    QStringList rereadReceiptPlans();
    // After a refusal of the receipt by the ledger, which judged the rows as stored now (a plan
    // line received on another workstation, a charge item stopped or its rate changed there): the
    // plans and the charge items are read again, what was ticked and typed kept where it still
    // applies, and the refusal is told over them with the ticks it cost. Rows that cannot be read
    // are shown as none, never as the rows the refusal says have changed.
    void refusedOnStoredRows(const ledger::Refusal &refusal);
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Why a row's plan line takes no receipt (its contract's life allows none, or the signed-in
    // post does not handle its contract), as loaded: empty when it takes one. Such a line is shown
    // but never ticked nor given a share.
    QString lineRefusal(int row) const;
    // What a row's plan line still takes in this receipt: its balance as loaded and, of a closed
    // contract's line, no more than what the contract's share leaves once its other ticked lines
    // take theirs (ledger::LineOffers).
    common::DecimalText lineLeft(int row) const;
    // Why a row takes less than its balance: its contract's share is used up (said when the user
    // ticks it or types more), naming the line and the contract; empty when its balance bounds it.
    QString shareBound(int row) const;
    void MSFlexGrid1_Click();
    void Text2_Enter(); // Return in Text2: its amount to the plan it was opened on
    bool commitPlanAmount(int row, const QString &typed);
    // Whether a row's plan line takes `amount` in this receipt: of its sign, within its balance
    // and within what its contract's share leaves once its other ticked lines take theirs.
    enum class AmountFit { Fits, NotBelowZero, BeyondBalance, BeyondShare };
    AmountFit amountFit(int row, const common::DecimalText &amount) const;
    void updateReceiptTotal();
    QString planReceiptTotal() const; // the plans' 本次收款 added up
    void Command2_Click(); // 分摊
    void showOpenContractLine(const common::DecimalText &amount); // 分摊 of an open contract
    void dropNewLine(); // the open contract's new line that 分摊 showed, gone from the grid
    void addNewLine(const QString &amountText); // that line, ticked, below the plans
    void Command5_Click(); // 收款处理
    // Choices
    void Check6_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo5_Click();
    void Option2_Click(int index);

    // Charge items and lines
    bool LoadChargeItemTree(); // false (told) when the office's items could not be read
    void fillChargeItemTree(); // the same, throwing what went wrong (the tree then empty)
    void recomputeLinesBySettings(); // every line's rate and VAT by its item's settings as read
    void Command8_Click();
    void Command22_Click();
    void TreeView3_NodeClick(QTreeWidgetItem *node);
    common::DecimalText 查找当前税率(const QString &code);
    void 增值税计算(int row);
    void updateInvoiceTotals();
    void MSFlexGrid2_Click();
    void Text4_Enter(); // Return in Text4: its text to the line cell it was opened on
    bool commitLineText(int row, int col, const QString &typed);
    std::vector<ledger::InvoiceLine> invoiceLines() const;

    // Books and numbers
    void LoadManagementOffice();
    void 票据簿列表();
    void ListBlankReceiptNumbers();
    // After a number was refused: the books offered again as they stand now (one written off or
    // returned meanwhile is no longer offered), the one chosen kept while it stays open.
    void reofferBooks();
    void Text10_Enter();

    // Confirmation
    void Command1_Click();
    bool allElectricChecksPass(); // the checks of an all-electronic receipt, its confirmation included
    std::vector<receipts::PlanAmount> tickedPlans() const; // the plan lines ticked
    void whileBusy(const std::function<void()> &work); // Command1 disabled, the hourglass on
    void handFocusToTheNextReceipt(); // after a receipt made, from 收款确定

    // The bill's header from its boxes: buyer (Text5), issuer, payee and payment method.
    void readBillHeader(ledger::BillHeader &header) const;

    // All-electronic receipt: ticket, stored receipt, issue request and its retry (Command38). The
    // window retries only the ticket it issued (PendingTicketNumber), while the ledger says its bill
    // waits; PendingReceiptShown: the window still holds that receipt (not yet 收款处理 since), so
    // the retry sends the buyer boxes as they stand, else the buyer the bill stores.
    QString ElectricClientId, PendingTicketBatch, PendingTicketNumber;
    // What the issue request's failure adds when its failure log could not be written.
    QString m_issueLogNotWritten;
    bool PendingReceiptShown = false;
    bool ReceiptBooked = false; // the confirmation under way stored its receipt
    bool retryPendingIssue(); // the window's waiting ticket claimed and asked again; true when accepted
    void showPendingRetry();  // Command38 enabled while the window's ticket waits for its invoice
    bool 全电发票处理();
    bool HandlePcTicketReply(const QString &reply);
    bool RequestAllElectricInvoice(const receipts::IssueRequest &request);
    // The request of a claimed waiting bill: accepted, its wait ends; else its claim ends.
    bool requestIssue(int billId, const receipts::IssueRequest &request);
    ledger::AllElectricReceipt allElectricReceipt(const QString &ticket) const;
    ledger::PendingBuyer buyerShown() const;
    receipts::IssueRequest issueRequest(const QString &ticket, const ledger::PendingBuyer &buyer) const;
    // Lease lines (特定约束类型代码 "06"): at most one; the lease panel shows for exactly one.
    bool CheckLeaseItemCount();
    void CheckLeaseItemOnAdd();

    // Finishing of a receipt a print window printed: the print result the print window hands back
    // through shell::handBackPrintResult (Command16's Tag), then the lines, the bill and the records.
    shell::PrintResult Command16Tag;
    ledger::FinishingInput finishingInput(const shell::PrintResult &printed) const;
    bool SaveCustomReceiptData();
    bool SavePaperInvoiceData();
    void 自定义票据最终处理();
    QString 规格型号处理(const QString &text) const { return receipts::规格型号处理(text); }

    // History and the other buttons
    void Command11_Click();
    void Command12_Click();
    void Command3_Click();
    void Command38_Click();
    void Command26_Click();
    void Command19_Click();
    void Command16_Click();
    void Command4_Click();
    void MSFlexGrid3_Click();
    void MSFlexGrid3_DblClick();

    // Header library
    void Command6_Click();
    void Command7_Click();
    void Command9_Click();
    void Command10_Click();
    void Text6_Enter();
    void List1_Click();

    // E-invoice (no caller yet)
    receipts::EInvoiceData eInvoiceData() const;
    bool 电子发票处理();
    bool 电子发票开具成功处理(const QString &reply);
    bool 保存电子发票信息(const QString &code, const QString &number, const QString &pdfUrl, const QString &spUrl);

    // Rent entries (no caller yet): the links of the last 处理WYZJ数据, by line row.
    std::vector<receipts::RentEntryLink> RentEntryLinks;
    // Splits the amount without tax of a line (column 15) over the entries linked to it.
    bool 税额分摊(int row);
    // The updates for the ticked receivables (row 0 of the list is upper row 1) against the lines;
    // empty after a stop, which has told the user why.
    std::vector<receipts::RentUpdate> 处理WYZJ数据(const std::vector<receipts::Receivable> &receivables,
                                                const QString &printedBook = {}, const QString &printedNumber = {});

    // Registers the opener of shell::openReceiptWindow.
    static void registerOpener();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the window; with typed work not saved, only once the user agrees.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void connectHandlers();
    void fillHeaderList(const std::vector<receipts::InvoiceHeader> &headers);
    std::vector<receipts::InvoiceHeader> readHeaderList(const std::function<std::vector<receipts::InvoiceHeader>()> &read);
    QListWidgetItem *chosenHeader() const;
    void clearInvoice();
    void inform(const QString &text, const QString &title = QStringLiteral("系统提示"));
    bool m_choosing = false; // a list is being filled: its choice handlers wait
    bool m_typeChoice = false; // the receipt type's choice is choosing the invoice kind
};
