// The receipt window's e-invoice path: request, reply and storing of the issued invoice.
#include "receipts/frm合同收款.h"

#include "common/errors.h"
#include "common/http.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "receipts/receiptlists.h"

#include <QComboBox>
#include <QLineEdit>

receipts::EInvoiceData frm合同收款::eInvoiceData() const
{
    receipts::EInvoiceData d;
    readBillHeader(d);
    d.total = Text1[1]->text();
    d.net = Text1[2]->text();
    d.tax = Text1[3]->text();
    d.mobile = Text1[4]->text();
    d.email = Text1[5]->text();
    d.lines = invoiceLines();
    d.contractNumber = Text3_0Tag;
    d.officeCode = officeCode();
    return d;
}

bool frm合同收款::电子发票处理()
{
    // The lines' items as the office's settings stand now: a changed rate is refused before the
    // invoice is issued, not when its record is stored, and the request states the stored items.
    receipts::EInvoiceData d = eInvoiceData();
    const auto settled = ledger::checkLineSettings(d.officeCode, d.lines);
    if (!settled) {
        refusedOnStoredRows(settled.refusal());
        return false;
    }
    // Every line row goes into the request, in grid order: a row with an item as its settings make
    // it, a row without one as it stands.
    d.lines = *settled;
    // What the record would be refused for, whatever the service returns, refuses the invoice
    // before it is issued (a contract suspended meanwhile, a total that is not its lines').
    try {
        if (const ledger::Done judged = receipts::checkElectronicInvoice(d); !judged) {
            refusedOnStoredRows(judged.refusal());
            return false;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("电子发票没有开具。"), e);
        return false;
    }
    const QString reply = common::PostHttpRequest(EInvoiceUrl, receipts::eInvoiceRequestBody(d), 1,
                                                  QStringLiteral("电子发票"), this)
                              .toString();
    if (reply.isEmpty()) {
        platform::Prompt::show(QStringLiteral("电子发票开具失败，可能是服务器没有工作，请改用纸质发票开具"));
        return false;
    }
    if (!reply.contains(QStringLiteral("成功"))) {
        platform::Prompt::show(QStringLiteral("电子发票开具失败，可能是设置参数不正确，请改用纸质发票开具"));
        return false;
    }
    return 电子发票开具成功处理(reply);
}

bool frm合同收款::电子发票开具成功处理(const QString &reply)
{
    const receipts::EInvoiceReply r = receipts::readEInvoiceReply(reply);
    if (!r.issued) {
        platform::Prompt::show(r.error, QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return false;
    }
    return 保存电子发票信息(r.code, r.number, r.pdfUrl, r.spUrl);
}

bool frm合同收款::保存电子发票信息(const QString &code, const QString &number, const QString &pdfUrl, const QString &spUrl)
{
    // The invoice is issued: a record refused or not written is told with the invoice it leaves
    // without one, never as done.
    try {
        const ledger::Done saved = receipts::saveElectronicInvoice(eInvoiceData(), code, number, pdfUrl, spUrl);
        if (!saved) {
            platform::Prompt::show(receipts::issuedNotStoredText(code, number, saved.refusal().text), saved.refusal().title,
                                   platform::PromptIcon::Information);
            return false;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(receipts::issuedNotStoredText(code, number, QStringLiteral("数据库没有能写入。")), e);
        return false;
    }
    clearInvoice();
    Entered.markSaved();
    return true;
}
