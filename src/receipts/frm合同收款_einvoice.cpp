// The receipt window's e-invoice path: request, reply and storing of the issued invoice.
#include "receipts/frm合同收款.h"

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
        platform::Prompt::show(settled.refusal().text, settled.refusal().title, platform::PromptIcon::Information);
        return false;
    }
    // Every line row goes into the request, in grid order: a row with an item as its settings make
    // it, a row without one as it stands.
    d.lines = *settled;
    const QString reply = common::PostHttpRequest(EInvoiceUrl, receipts::eInvoiceRequestBody(d), 1,
                                                  QStringLiteral("电子发票"))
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
    保存电子发票信息(r.code, r.number, r.pdfUrl, r.spUrl);
    return true;
}

void frm合同收款::保存电子发票信息(const QString &code, const QString &number, const QString &pdfUrl, const QString &spUrl)
{
    const ledger::Done saved = receipts::saveElectronicInvoice(eInvoiceData(), code, number, pdfUrl, spUrl);
    if (!saved) {
        platform::Prompt::show(saved.refusal().text, saved.refusal().title, platform::PromptIcon::Information);
        return;
    }
    clearInvoice();
    Entered.markSaved();
}
