#pragma once
// The messages of the tax-control key: every request is one XML "business" in GBK, every reply is
// read by its exact element tags. Builders and parsers are pure functions over the device state.
#include "platform/codepage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace invoicing {

// The device state of the paper VAT invoice window: filled by the loaders and the parsers, read by
// the builders. The password is a value of the database and is never shown or logged.
struct DeviceState {
    QString InvoiceServerHost, InvoiceServerPort;
    QString SellerTaxId, SellerName, SellerAddressPhone, SellerBankAccount;
    QString TaxKeyId, TaxKeyPassword, TaxKeySerial, QueriedTaxKeySerial;
    QString CurrentRequestSerial, CurrentInvoiceCode, CurrentInvoiceNumber;
    QString DefaultPayee, DefaultReviewer, DefaultIssuer;
    QString InvoicingDeptCode, InvoicingDeptName;
    QString MachineDiskSerial;
};

// What the issue message takes from the window besides the device state.
struct IssueInput {
    bool negative = false; // a negative invoice (the opener's choice)
    QString reversedTag;   // a negative invoice: code "|" number of the reversed invoice
    QStringList buyer;     // name, tax id, address and phone, bank and account
    QList<QStringList> lines; // the line grid, rows 0 (header) to 6 (totals), nine columns each
    QString totalWithTax, remark, payee, reviewer, issuer;
};

// The issue kind as the window shows and stores it: "正数票开具" or "负数票开具".
QString issueTypeText(bool negative);

// "007" for a kind containing "普通发票", "004" for "专用发票", else empty.
QString deviceTypeCode(const QString &invoiceKind);
// The same, "004" for anything that is not an ordinary invoice (key queries and margins).
QString queryTypeCode(const QString &invoiceKind);

QString xmlEscape(const QString &value);
// The frame around the elements: declaration, business, body; lines joined by CR LF, none after
// the last. Element values are escaped.
QString buildMessage(const QString &id, const QString &comment,
                     const QList<QPair<QString, QString>> &elements);

QString BuildSetParametersRequest(const DeviceState &s);
QString BuildTaxKeyInfoRequest(const DeviceState &s);
QString BuildNextInvoiceNumberRequest(const DeviceState &s, const QString &typeCode);
QString BuildPrintMarginsRequest(const QString &typeCode, int top, int left);
// The 10008 message with the request serial already made (s.CurrentRequestSerial).
QString BuildIssueInvoiceRequest(const DeviceState &s, const QString &typeCode, const IssueInput &in);
QString BuildPrintInvoiceRequest(const DeviceState &s, const QString &typeCode, const QString &code,
                                 const QString &number);
QString BuildVoidInvoiceRequest(const DeviceState &s, const QString &typeCode, const QString &code,
                                const QString &number, const QString &totalAmount,
                                const QString &issuer);

// Every text the 10008 message carries from the window and the settings, named as the window shows
// it ("购买方名称", "第2行的规格型号", "备注"), for the GBK check before anything is sent.
QList<platform::GbkField> IssueRequestTexts(const DeviceState &s, const IssueInput &in);
// The texts of the 10009 message that a person typed or the settings hold: the issuer, the total.
QList<platform::GbkField> VoidRequestTexts(const QString &totalAmount, const QString &issuer);

// The number of invoice lines: rows 1.. whose column 0 is neither "合计" nor empty.
int countInvoiceLines(const QList<QStringList> &lines);
// The code and number of a reversed invoice ("code|number"); false without the separator or
// when the code or the number is empty.
bool splitReversedInvoice(const QString &tag, QString *code, QString *number);

// The text of the element <name>…</name> (exact tags, unescaped); false when it is missing.
bool readElement(const QString &reply, const QString &name, QString *value);
// The device's message (returnmsg); a reply without it gives a text saying so.
QString ParseReturnMsg(const QString &reply);
// Success: returnmsg holds "成功" and neither "未成功" nor "不成功".
bool replySucceeded(const QString &reply);
bool ParseTaxKeyNumber(const QString &reply, DeviceState &s);
bool ParseCurrentInvoiceNumber(const QString &reply, DeviceState &s);
bool ParseIssuedInvoiceNumber(const QString &reply, DeviceState &s);

// A failed exchange as the user reads it: prefix, line break, "【" error "】", then the tail.
QString errorDisplay(const QString &prefix, const QString &error, const QString &tail = {});

} // namespace invoicing
