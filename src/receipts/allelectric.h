#pragma once
// The all-electronic receipt: the PC ticket asked of the ticket service, the receipt stored under
// that ticket as a bill of the book "PC小票" with its lines and contract receipt records (one
// transaction, committed before the issue request), the issue request to the issuing service,
// the replies read as JSON, and the failure logs.
#include "receipts/receiptconfirm.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace receipts {

inline const QString PcTicketBook = QStringLiteral("PC小票");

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
QString requestText(const QString &box);
QString invoiceKindCode(bool ordinary); // "02" 普票, "01" 专票
// The flat JSON object of six string members, in order, written by a JSON writer.
QString allElectricIssueBody(const IssueRequest &r);

// "<prefix>YYYYMMDDHHMMSS.Log" in the program folder, GBK, the reply as one line ended by CR LF.
// Returns the file's path.
QString writeInvoiceFailureLog(const QString &prefix, const QString &reply, const QDateTime &when);

// The receipt as the window holds it when the ticket has come.
struct AllElectricReceipt {
    QString ticket;
    QString typeCode; // 票据类型代号 of the "PC小票" receipt type; empty when none is listed
    QString deptCode, officeCode, contractNumber;
    QString issuer, payee, paymentMethod;
    QString buyerName, taxNumber, address, account, remark, mobile, email;
    QString totalText, taxText;
    bool preIssued = false;
    bool ordinary = false;
    QString buyerCategory;
    std::optional<std::pair<QDate, QDate>> leasePeriod; // only while the lease panel shows
    std::vector<InvoiceLine> lines;
    // Contract receipt records
    bool closedContract = true;
    std::vector<PlanAmount> plans;   // the ticked plan rows of a closed contract
    common::DecimalText openAmount;  // an open contract's receipt amount
    QString userId;
};

// Stores the bill (book created once), its lines under the bill's identity and the receipt
// records, in one transaction. The user's message when nothing was stored, else empty.
QString SaveAllElectricReceipt(const AllElectricReceipt &r);

// Before a retry: the stored bill takes the buyer values the retry sends. False when the ticket's
// bill is not stored.
bool updatePendingBill(const IssueRequest &r);

// The number of lines whose last column is exactly "06".
int leaseLineCount(const std::vector<QString> &constraintCodes);

} // namespace receipts
