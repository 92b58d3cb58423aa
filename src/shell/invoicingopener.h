#pragma once
// How the receipt window opens the invoicing windows without linking them, and how a print window
// hands its result back to the receipt window. The invoicing windows register their openers at
// start; the receipt window registers the hand-back.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

// The invoice item settings window, modal, for a management office (its code).
using InvoiceItemSettingsOpener = std::function<void(const QString &officeCode)>;
void setInvoiceItemSettingsOpener(InvoiceItemSettingsOpener opener);
// Without a registered opener, says plainly that the window is not available yet; false then.
bool openInvoiceItemSettings(const QString &officeCode);

// What the paper VAT invoice window issues: an ordinary invoice, or a negative one that reverses
// an issued invoice. The opener decides; the window never reads it back from a box.
enum class PaperVatIssue { Ordinary, Negative };

// The inputs of the paper VAT invoice window, set before it shows.
struct PaperVatInvoiceRequest {
    QString mode;           // "合同收款": hand the result back to the receipt window
    QString contractNumber; // the contract the invoice is for (the receipt's), empty when none
    QString deptCode, deptName; // the invoicing department
    QString officeCode;     // 管理处代号
    QString invoiceKind;    // "普通发票" or "专用发票" (…)
    QString issueDate, remark, totalWithTax;
    PaperVatIssue issue = PaperVatIssue::Ordinary;
    QString reversedInvoice; // a negative invoice: "code|number" of the invoice it reverses
    QStringList buyer;       // name, tax id, address and phone, bank and account
    QList<QStringList> lines; // up to five lines of nine cells
    QString totalAmount, totalTax;
};
using PaperVatInvoiceOpener = std::function<void(const PaperVatInvoiceRequest &)>;
void setPaperVatInvoiceOpener(PaperVatInvoiceOpener opener);
bool openPaperVatInvoice(const PaperVatInvoiceRequest &request);

// A print window's result, for the receipt window: which bill it printed, or that it finished a
// batch, or that it was left without a usable print. Nothing happens while no receipt window has
// registered.
struct PrintResult {
    enum class Kind { Nothing, Bill, Batch };
    Kind kind = Kind::Nothing;
    QString book, number; // 入库单编号 (a custom layout: its 编号字) and 票据编号
    int billId = 0;       // 票据.ID
    QString outcome;      // the paper VAT window's result word
    QString invoiceCode;  // 发票代码 of a paper VAT invoice
    static PrintResult bill(const QString &book, const QString &number, int billId)
    {
        return {Kind::Bill, book, number, billId, {}, {}};
    }
    static PrintResult batch() { return {Kind::Batch, {}, {}, 0, {}, {}}; }
};
void setPrintResultHandBack(std::function<void(const PrintResult &)> handBack);
void handBackPrintResult(const PrintResult &result);

} // namespace shell
