#pragma once
// The paper VAT invoice window: issues one paper VAT invoice on the invoicing department's
// tax-control key and prints it on the blank form in the printer; reprints or voids an invoice
// whose printout failed; keeps the print margins of the user's department. A caller fills the
// inputs (setRequest) before showing it.
#include "common/receiptbooks.h"
#include "invoicing/printmargins.h"
#include "invoicing/taxkeydevice.h"
#include "ledger/paperinvoice.h"
#include "platform/typedwork.h"
#include "shell/invoicingopener.h"
#include "shell/singleinstance.h"

#include <QWidget>

class QFrame;
class QLineEdit;
class QPushButton;
namespace grid {
class FlexGrid;
}

namespace invoicing {

class frm百旺增值税发票打印 : public QWidget, public shell::SingleInstance<frm百旺增值税发票打印> {
public:
    explicit frm百旺增值税发票打印(QWidget *parent = nullptr);

    // The caller's inputs; set after loading and before showing.
    void setRequest(const shell::PaperVatInvoiceRequest &request);
    // Opens the window for a caller: a new instance with the inputs, shown as a child window.
    static void open(const shell::PaperVatInvoiceRequest &request);

    // Runs when the window becomes the active child (also called by tests).
    void activate();
    void issueAndPrint();   // Command2 发票打印
    void reprint();         // Command3 发票重打
    void voidInvoice();     // Command8 发票作废
    void printerSetup();    // Command4 打印机设置
    bool openMarginPanel(); // Command5 打印页边距设置; false when the rows could not be read
    void saveMargins();     // Command6 保存
    // Command7 关闭 and a click on Image1: margins typed and not saved go only by the user's word.
    void closeMarginPanel();

    // The result handed back to the receipt window.
    shell::PrintResult handBackResult(const QString &outcome) const;

    TaxKeyDevice &device() { return m_device; }
    QLineEdit *Text1(int i) const { return m_text1[i]; }
    QPushButton *button(int index) const; // Command1..Command8
    grid::FlexGrid *buyerGrid() const { return m_grid1; }
    grid::FlexGrid *lineGrid() const { return m_grid2; }
    grid::FlexGrid *sellerGrid() const { return m_grid3; }
    QFrame *marginPanel() const { return m_picture3; }
    common::BlankInvoice blankInvoice() const { return m_blank; }
    bool issuePending() const { return m_issuePending; }

    // The grids' editors: a click on a cell (row, col) and Enter in the editor.
    void buyerGridClick(int row, int col);
    void sellerGridClick(int row, int col);
    void editorEnter(bool buyer);

protected:
    void showEvent(QShowEvent *event) override;
    // However the window is closed, margins typed into the open margin panel go only by the
    // user's word.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setInvoiceButtons(bool print, bool reprint, bool voidIt);
    void fillSellerGrid();
    IssueInput issueInput() const;
    bool requestIssuable();
    // Records the issue through the ledger against the number the key issued; m_blank becomes
    // that number's row.
    bool recordIssue(ledger::Refusal *refusal);
    // The invoice lines of the line grid (rows 1 to 5 with an item): amount and tax.
    std::vector<ledger::PaperInvoiceLine> invoiceLines() const;
    // recordIssue, and when it fails the user is told and only reprint and void stay.
    bool recordOrTell();
    // Prints the invoice in hand (20004) and asks the user to confirm the printout.
    void printAndConfirm(const QString &type);
    void finish(const QString &outcome);
    // Nothing typed into the margin panel and not saved, or the user gives it up.
    bool marginsMayGo();
    // The refusal for the first text the key's request carries that its column here cannot hold
    // (the buyer's at the issue, the issuer's at both): told before the key is asked, for the
    // window stores it only once the key has issued or voided. Empty when every one fits.
    QString tooLongToStore(bool issue) const;
    void placeEditor(QLineEdit *editor, grid::FlexGrid *grid, int row, int col);
    // An editor shown over its cell writes its text there, as Enter does; false when it shows none.
    bool writeEditorText(QLineEdit *editor, grid::FlexGrid *grid);

    TaxKeyDevice m_device;
    QString m_mode;
    shell::PaperVatIssue m_issue = shell::PaperVatIssue::Ordinary;
    QString m_reversedTag;
    QString m_contractNumber; // the contract the invoice is for, as the opener named it
    QString m_officeCode;
    common::BlankInvoice m_blank;
    bool m_issuePending = false; // issued, neither confirmed nor reprinted nor voided
    IssueInput m_issued;         // what the last issue request sent to the key
    QLineEdit *m_text1[10] = {};
    QLineEdit *m_text5 = nullptr;
    QLineEdit *m_text6 = nullptr;
    grid::FlexGrid *m_grid1 = nullptr;
    grid::FlexGrid *m_grid2 = nullptr;
    grid::FlexGrid *m_grid3 = nullptr;
    QFrame *m_picture1 = nullptr;
    QFrame *m_picture3 = nullptr;
    QPushButton *m_commands[9] = {};
    QLineEdit *m_text4[2] = {};
    QLineEdit *m_text2 = nullptr;
    QLineEdit *m_text3[2] = {};
    QPushButton *m_command6 = nullptr;
    QPushButton *m_command7 = nullptr;
    bool m_shownOnce = false;
    // The rows of the department and office as the margin panel read them, and the margin texts it
    // showed (the first row's).
    QList<MarginRow> m_marginRows;
    QString m_marginTexts[2];
    platform::TypedWork m_marginWork{{}}; // the margin boxes, marked as read and as saved
    // What the activation fills in and the person may type over: 收款人, 复核人 and 开票人, and the
    // seller's cells, each marked as the last fill left it. One typed into since keeps what was
    // typed at every later activation.
    std::vector<platform::TypedWork> m_peopleFilled;
    std::vector<platform::TypedWork> m_sellerFilled;
};

} // namespace invoicing
