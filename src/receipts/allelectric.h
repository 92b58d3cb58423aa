#pragma once
// The all-electronic receipt: the PC ticket asked of the ticket service, the issue request to the
// issuing service, the replies read as JSON, and the failure logs. The receipt stored under the
// ticket (a bill of the book "PC小票" with its lines and records, committed before the issue
// request) is the ledger's.
#include "ledger/receipts.h"
#include "platform/wholefile.h"
#include "receipts/receiptconfirm.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace receipts {


// The three 系统设置表 rows of the two services.
struct InvoiceServiceSettings {
    QString ticketUrl; // 获取PC小票接口
    QString clientId;  // 全电发票客户ID
    QString issueUrl;  // 全电发票PC开票接口
    static InvoiceServiceSettings load();
    // The user's message when the ticket address or the client id is missing or empty; else empty.
    QString ticketProblem() const;
    // The same for the issuing address and the client id.
    QString issueProblem() const;
};

// "cid=" and the percent-encoded client id.
QString pcTicketBody(const QString &clientId);

// A reply of either service: a JSON object whose first member is 0 (number or text) is a success;
// the ticket is the string value of its second member. Members are read in their written order.
struct ServiceReply {
    bool success = false;
    QString ticket; // ticket replies only: empty when the second member is not a non-empty string
};
ServiceReply readServiceReply(const QString &reply);

// The buyer values of the issue request as they stand in the window.
struct IssueRequest {
    QString ticket, buyerName, taxNumber, clientId;
    bool ordinary = false;  // 普票 (Option4); else 专票
    QString buyerCategory;  // Combo11: "单位" or "个人"
};
// A box's value cleaned for the request: CR LF pairs removed, trimmed, remaining CR and LF removed.
QString invoiceKindCode(bool ordinary); // "02" 普票, "01" 专票
// The flat JSON object of six string members, in order, written by a JSON writer.
QString allElectricIssueBody(const IssueRequest &r);

// A failure log: its path, and whether it was written whole (or why not).
struct FailureLog {
    QString path;
    platform::FileWritten written;
    // What the window adds to the failure it tells (common::failureLogNotWritten).
    QString notWritten() const;
};
// "<prefix>YYYYMMDDHHMMSS.Log" in the program folder, GBK, the reply as one line ended by CR LF,
// written whole. A character GBK lacks is written as its code ("<U+20BB7>").
FailureLog writeInvoiceFailureLog(const QString &prefix, const QString &reply, const QDateTime &when);

// The number of lines whose last column is exactly "06".
int leaseLineCount(const std::vector<QString> &constraintCodes);

} // namespace receipts
