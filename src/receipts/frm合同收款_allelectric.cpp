// The receipt window's all-electronic receipt: the PC ticket, the receipt stored under it, the
// issue request and its retry; the lease-line checks.
#include "receipts/frm合同收款.h"

#include "platform/focushandover.h"

#include "common/errors.h"
#include "common/http.h"
#include "grid/flexgrid.h"
#include "ledger/bills.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <optional>

namespace {
const QString TicketFailed = QStringLiteral("获取PC小票失败，请重新开具全电发票！");
const QString IssueFailed = QStringLiteral("全电发票请求失败，不要关闭画面！\n请点击【全电票重新请求】按钮！");
void tell(const QString &text)
{
    platform::Prompt::show(text, QStringLiteral("系统提示"), platform::PromptIcon::Information);
}
// The last column of every line: its 特定约束类型代码.
std::vector<QString> leaseCodes(const grid::FlexGrid &g)
{
    std::vector<QString> codes;
    for (int r = 1; r < g.Rows(); ++r)
        codes.push_back(g.TextMatrix(r, g.Cols() - 1));
    return codes;
}
} // namespace

receipts::IssueRequest frm合同收款::issueRequest(const QString &ticket, const ledger::PendingBuyer &buyer) const
{
    receipts::IssueRequest r;
    r.ticket = ticket;
    r.buyerName = buyer.buyerName;
    r.taxNumber = buyer.taxNumber;
    r.clientId = ElectricClientId;
    r.ordinary = buyer.ordinary;
    r.buyerCategory = buyer.buyerCategory;
    return r;
}

ledger::PendingBuyer frm合同收款::buyerShown() const
{
    return {Text5[0]->text(), Text5[1]->text(), Option4->isChecked(), Combo11->currentText()};
}

ledger::AllElectricReceipt frm合同收款::allElectricReceipt(const QString &ticket) const
{
    ledger::AllElectricReceipt r;
    r.ticket = ticket;
    r.officeCode = officeCode();
    r.contractNumber = Text3_0Tag;
    readBillHeader(r);
    r.mobile = Text1[4]->text();
    r.email = Text1[5]->text();
    r.totalText = Text1[1]->text();
    r.preIssued = Check2->isChecked();
    r.ordinary = Option4->isChecked();
    r.buyerCategory = Combo11->currentText();
    if (!Picture13->isHidden())
        r.leasePeriod = std::make_pair(DTPicker5->date(), DTPicker6->date());
    r.lines = invoiceLines();
    r.plans = receipts::planShares(tickedPlans());
    r.userId = shell::Session::signIn().CurrentUserId;
    return r;
}

bool frm合同收款::全电发票处理()
{
    // Judged again as the rows stand once the question is answered, before a ticket is asked for: a
    // receipt whose invoice is still missing is asked for again by 全电票重新请求 of the window that
    // issued it (this confirmation is a new receipt, not booked while that one waits), and a plan
    // line received elsewhere meanwhile takes no more than it has left.
    if (const ledger::Done judged = ledger::judgeReceipt(allElectricReceipt({})); !judged) {
        refusedOnStoredRows(judged.refusal());
        showPendingRetry();
        return false;
    }
    const receipts::InvoiceServiceSettings settings = receipts::InvoiceServiceSettings::load();
    QString problem = settings.ticketProblem();
    if (problem.isEmpty())
        problem = settings.issueProblem();
    if (!problem.isEmpty()) {
        tell(problem);
        return false;
    }
    ElectricClientId = settings.clientId;
    // This window waits for the reply, though the request leaves right after the confirmation's box
    // has closed, before the window is active again.
    const QString reply = common::PostHttpRequest(settings.ticketUrl, receipts::pcTicketBody(settings.clientId), 1,
                                                  QStringLiteral("全电发票"), this)
                              .toString();
    if (reply.isEmpty()) {
        tell(TicketFailed);
        return false;
    }
    const receipts::ServiceReply r = receipts::readServiceReply(reply);
    if (!r.success || r.ticket.trimmed().isEmpty()) {
        const receipts::FailureLog log = receipts::writeInvoiceFailureLog(QStringLiteral("获取PC小票失败"), reply, QDateTime::currentDateTime());
        tell(TicketFailed + log.notWritten());
        return false;
    }
    return HandlePcTicketReply(reply);
}

bool frm合同收款::HandlePcTicketReply(const QString &reply)
{
    const QString ticket = receipts::readServiceReply(reply).ticket;
    // Bill, book, lines and receipt records in one transaction, committed before the request; the
    // bill waits for its invoice, its request claimed by this window.
    const ledger::Result<int> stored = ledger::SaveAllElectricReceipt(allElectricReceipt(ticket));
    if (!stored) {
        refusedOnStoredRows(stored.refusal());
        showPendingRetry();
        return false;
    }
    ReceiptBooked = true;
    PendingTicketBatch = ledger::PcTicketBook;
    PendingTicketNumber = ticket;
    PendingReceiptShown = true;
    Command38->setEnabled(false);
    return requestIssue(stored.value(), issueRequest(ticket, buyerShown()));
}

bool frm合同收款::requestIssue(int billId, const receipts::IssueRequest &request)
{
    // The receipt is stored, waiting for its invoice: a failure from here on is told as of a
    // receipt stored, never in the bare words of a database error, and the retry stays offered
    // while the invoice was not asked for.
    const auto notAsked = [this](const std::exception &e) {
        Command38->setEnabled(true);
        common::ErrorCodeMessage(QStringLiteral("收款已经保存，但全电发票没有请求开具。\n") + IssueFailed
                                     + std::exchange(m_issueLogNotWritten, {}),
                                 e);
        return false;
    };
    bool requested = false;
    try {
        requested = RequestAllElectricInvoice(request);
    } catch (const std::exception &e) {
        // Not asked for: the request is let go where the database takes it (else its claim lapses
        // by itself), and the retry is offered.
        try {
            (void)ledger::releasePendingRequest(billId);
        } catch (const std::exception &) {
        }
        return notAsked(e);
    }
    if (requested) {
        try {
            const ledger::Done accepted = ledger::invoiceAccepted(billId);
            if (!accepted)
                tell(accepted.message());
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QStringLiteral("收款已经保存，全电发票已经请求开具，但没有能记下请求已被接受，"
                                                    "这张票据仍显示为等待开具，请不要再次请求。"),
                                     e);
        }
        PendingTicketBatch.clear();
        PendingTicketNumber.clear();
        PendingReceiptShown = false;
        clearInvoice();
        return true;
    }
    try {
        const ledger::Done released = ledger::releasePendingRequest(billId);
        if (!released)
            tell(released.message());
    } catch (const std::exception &e) {
        return notAsked(e);
    }
    Command38->setEnabled(true);
    tell(IssueFailed + std::exchange(m_issueLogNotWritten, {}));
    return false;
}

bool frm合同收款::RequestAllElectricInvoice(const receipts::IssueRequest &request)
{
    const receipts::InvoiceServiceSettings settings = receipts::InvoiceServiceSettings::load();
    const QString problem = settings.issueProblem();
    if (!problem.isEmpty()) {
        tell(problem);
        return false;
    }
    m_issueLogNotWritten.clear();
    receipts::IssueRequest r = request;
    if (ElectricClientId.isEmpty())
        ElectricClientId = settings.clientId;
    r.clientId = ElectricClientId;
    const QString reply = common::PostJsonRequest(settings.issueUrl, receipts::allElectricIssueBody(r), 1, this).toString();
    if (reply.isEmpty())
        return false;
    if (receipts::readServiceReply(reply).success)
        return true;
    m_issueLogNotWritten =
        receipts::writeInvoiceFailureLog(QStringLiteral("全电发票请求失败"), reply, QDateTime::currentDateTime()).notWritten();
    return false;
}

void frm合同收款::Command38_Click()
{
    if (!Command38->isEnabled())
        return;
    bool done = false;
    {
        // The focus waits on the lines while the request runs: back on this button when it is
        // offered again, else (nothing left to request) on the way to the next receipt.
        const platform::FocusParked parked({Command38}, MSFlexGrid2, {Image4});
        done = retryPendingIssue();
    }
    if (done)
        tell(QStringLiteral("全电发票重新请求成功！"));
}

void frm合同收款::showPendingRetry()
{
    Command38->setEnabled(ledger::waitingTicket(PendingTicketNumber).has_value());
}

bool frm合同收款::retryPendingIssue()
{
    Command38->setEnabled(false);
    // Only the ticket this window issued is asked for again: with the buyer as the boxes show it
    // while the window still holds that receipt, else with the buyer the bill stores.
    if (PendingTicketNumber.isEmpty() || !ledger::waitingTicket(PendingTicketNumber)) {
        tell(QStringLiteral("没有等待开具全电发票的收款（已开具成功、已重开或已作废），不需要重新请求！"));
        return false;
    }
    const ledger::Result<ledger::PendingRequest> claimed =
        ledger::claimPendingRequest(PendingTicketNumber, PendingReceiptShown ? std::optional(buyerShown()) : std::nullopt);
    if (!claimed) {
        tell(claimed.message());
        showPendingRetry();
        return false;
    }
    return requestIssue(claimed->billId, issueRequest(claimed->ticket, claimed->buyer));
}

bool frm合同收款::CheckLeaseItemCount()
{
    if (receipts::leaseLineCount(leaseCodes(*MSFlexGrid2)) >= 2) {
        Picture13->hide();
        return false;
    }
    return true;
}

void frm合同收款::CheckLeaseItemOnAdd()
{
    if (receipts::leaseLineCount(leaseCodes(*MSFlexGrid2)) == 1) {
        Picture13->show();
        Picture13->raise();
    } else {
        Picture13->hide();
    }
}
