/*
 * Builds the e-invoice service's request from the window's invoice data, reads the service's
 * reply, and hands the invoice to the ledger for checking and storing. eInvoiceRequestXml writes a
 * fixed sequence of elements with one block per line, and eInvoiceRequestBody form-encodes that as
 * the posted field. readEInvoiceReply turns every reply into either an issued result with code,
 * number and links or a user message, never an exception. checkElectronicInvoice runs before the
 * request without service values, and saveElectronicInvoice runs after it with them; both go
 * through the same conversion.
 */
#include "receipts/einvoice.h"

#include "common/money.h"
#include "common/textdecode.h"
#include <QUrl>

namespace receipts {

namespace {
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}
QString el(const QString &name, const QString &value = {})
{
    // Every value is HTML-escaped before it goes between the tags, so a name holding < or & stays
    // inside its element; an omitted value gives an empty element.
    return QStringLiteral("<%1>%2</%1>").arg(name, esc(value));
}
QString crlfRemoved(QString s)
{
    // Only CR LF pairs are removed; a lone CR or LF stays in the value.
    return s.remove(QStringLiteral("\r\n"));
}
QString formatted(const QString &cell, const QString &pattern)
{
    // An empty cell stays empty instead of being formatted as a number.
    return cell.isEmpty() ? QString() : common::formatNumber(cell, pattern);
}
} // namespace

QString eInvoiceRequestXml(const EInvoiceData &d)
{
    QString x;
    // Only the four buyer fields lose their CR LF pairs; issuer, payee, remark and contact fields
    // go as given.
    x += el(QStringLiteral("GMF_NSRSBH"), crlfRemoved(d.taxNumber));
    x += el(QStringLiteral("GMF_MC"), crlfRemoved(d.buyerName));
    x += el(QStringLiteral("GMF_DZDH"), crlfRemoved(d.address));
    x += el(QStringLiteral("GMF_YHZH"), crlfRemoved(d.account));
    x += el(QStringLiteral("KPR"), d.issuer);
    x += el(QStringLiteral("SKR"), d.payee);
    x += el(QStringLiteral("FHR"), d.payee) + QLatin1Char(' ');
    x += el(QStringLiteral("KPLX"), QStringLiteral("0"));
    x += el(QStringLiteral("YFP_DM")) + el(QStringLiteral("YFP_HM"));
    x += el(QStringLiteral("JSHJ"), d.total) + el(QStringLiteral("HJJE"), d.net) + el(QStringLiteral("HJSE"), d.tax);
    x += el(QStringLiteral("KCE"));
    x += el(QStringLiteral("BZ"), d.remark);
    x += el(QStringLiteral("GMF_SJH"), d.mobile) + el(QStringLiteral("GMF_DZYX"), d.email);
    x += el(QStringLiteral("FPT_ZH"));
    x += el(QStringLiteral("HYLX"), QStringLiteral("0"));
    for (int i = 1; i <= 10; ++i)
        x += el(QStringLiteral("BY%1").arg(i));
    // The size attribute is the count of line blocks that follow, one per entry of lines.
    x += QStringLiteral("<COMMON_FPKJ_XMXXS class='COMMON_FPKJ_XMXX' size='%1'>").arg(d.lines.size());
    for (const ledger::InvoiceLine &l : d.lines) {
        x += QStringLiteral("<COMMON_FPKJ_XMXX>");
        x += el(QStringLiteral("FPHXZ"), QStringLiteral("0")) + el(QStringLiteral("SPBM"), QStringLiteral("3070401000000000000"));
        for (const char *e : {"ZXBM", "YHZCBS", "LSLBS", "ZZSTSGL"})
            x += el(QString::fromLatin1(e));
        x += el(QStringLiteral("XMMC"), l.skxm) + el(QStringLiteral("GGXH"), l.summary) + el(QStringLiteral("DW"), l.unit);
        x += el(QStringLiteral("XMSL"), l.quantity);
        x += el(QStringLiteral("XMDJ"), formatted(l.netUnitPrice, QStringLiteral("0.000000")));
        x += el(QStringLiteral("XMJE"), formatted(l.netAmount, QStringLiteral("0.00")));
        // The rate goes in full (1.5 % is 0.015); a row without an item has no rate, its cell is empty.
        x += el(QStringLiteral("SL"), l.item.isEmpty() ? QString() : l.rate.toString());
        x += el(QStringLiteral("SE"), l.tax);
        for (int i = 1; i <= 6; ++i)
            x += el(QStringLiteral("BY%1").arg(i));
        x += QStringLiteral("</COMMON_FPKJ_XMXX>");
    }
    x += QStringLiteral("</COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>");
    return x;
}

QString eInvoiceRequestBody(const EInvoiceData &d)
{
    return QStringLiteral("nextContent=") + QString::fromLatin1(QUrl::toPercentEncoding(eInvoiceRequestXml(d)));
}

EInvoiceReply readEInvoiceReply(const QString &reply)
{
    EInvoiceReply r;
    if (!reply.contains(QStringLiteral("成功"))) {
        r.error = QStringLiteral("电子发票开具失败，可能是设置参数不正确，请改用纸质发票开具");
        return r;
    }
    // section(-1) takes the text after the last <content>, and the next step stops at the first
    // </content> after it. Without any <content> the whole reply would pass through, so presence
    // is checked below.
    const QString afterOpen = reply.section(QStringLiteral("<content>"), -1);
    const QString payload = afterOpen.section(QStringLiteral("</content>"), 0, 0).trimmed();
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!reply.contains(QStringLiteral("<content>")) || payload.isEmpty() || !decoded) {
        r.error = QStringLiteral("电子发票开具结果无法识别（发票内容不是有效的Base64编码），请核对电子发票服务！");
        return r;
    }
    QString text;
    try {
        text = common::BytesToText(*decoded);
    } catch (const common::TextDecodeError &) {
        r.error = QStringLiteral("电子发票开具结果无法识别（发票内容不是有效的GBK文本），请核对电子发票服务！");
        return r;
    }
    text.remove(QStringLiteral("<![CDATA"));
    // Splitting at '<' leaves pieces like "FP_DM>123": the tag is before the first '>', the value
    // between the first and second. For <PDF_URL><![CDATA[abc]]></PDF_URL>, the removal above
    // leaves the piece "PDF_URL>[abc]]>", and unbracketed turns its value "[abc]]" into abc.
    const QStringList pieces = text.split(QLatin1Char('<'));
    for (int i = 1; i < pieces.size(); ++i) {
        const QString tag = pieces[i].section(QLatin1Char('>'), 0, 0);
        const QString value = pieces[i].section(QLatin1Char('>'), 1, 1);
        auto unbracketed = [](QString v) { return v.remove(QLatin1Char('[')).remove(QLatin1Char(']')); };
        if (tag == QStringLiteral("FP_DM"))
            r.code = value;
        else if (tag == QStringLiteral("FP_HM"))
            r.number = value;
        else if (tag == QStringLiteral("PDF_URL"))
            r.pdfUrl = unbracketed(value);
        else if (tag == QStringLiteral("SP_URL"))
            r.spUrl = unbracketed(value);
    }
    // The blank checks use the trimmed text, but code and number are kept as read.
    if (r.code.trimmed().isEmpty() || r.number.trimmed().isEmpty()) {
        r.error = QStringLiteral("电子发票开具结果中没有发票代码或发票号码，请核对电子发票服务！");
        return r;
    }
    r.issued = true;
    return r;
}

namespace {

// The invoice as the ledger takes it, with what the service returned.
ledger::ElectronicInvoice electronicInvoice(const EInvoiceData &d, const QString &code = {}, const QString &number = {},
                                            const QString &pdfUrl = {}, const QString &spUrl = {})
{
    ledger::ElectronicInvoice e;
    e.contractNumber = d.contractNumber;
    e.officeCode = d.officeCode;
    e.code = code;
    e.number = number;
    e.pdfUrl = pdfUrl;
    e.spUrl = spUrl;
    e.buyerName = d.buyerName;
    e.taxNumber = d.taxNumber;
    e.address = d.address;
    e.account = d.account;
    e.issuer = d.issuer;
    e.payee = d.payee;
    e.paymentMethod = d.paymentMethod;
    e.totalText = d.total;
    e.mobile = d.mobile;
    e.email = d.email;
    e.lines = d.lines;
    return e;
}

} // namespace

// The check passes no code, number or links, as the service has not been asked yet.
ledger::Done checkElectronicInvoice(const EInvoiceData &d) { return ledger::checkElectronicInvoice(electronicInvoice(d)); }

ledger::Done saveElectronicInvoice(const EInvoiceData &d, const QString &code, const QString &number, const QString &pdfUrl,
                                   const QString &spUrl)
{
    return ledger::saveElectronicInvoice(electronicInvoice(d, code, number, pdfUrl, spUrl));
}

QString issuedNotStoredText(const QString &code, const QString &number, const QString &why)
{
    // The placeholders fill in order: code, number, then the reason on its own line.
    return QStringLiteral("电子发票已经开具（发票代码【%1】，发票号码【%2】），但没有保存到票据中：\n%3\n"
                          "请记下发票代码和发票号码，与电子发票服务核对后处理。")
        .arg(code, number, why);
}

} // namespace receipts
