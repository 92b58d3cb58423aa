/*
 * Builds the XML request texts for the tax-control key and reads values back out of its replies.
 * Every request opens with frameStart and closes with frameEnd, and the indented, escaped element
 * lines between them are joined by CR LF. buildMessage covers the flat messages, while
 * BuildIssueInvoiceRequest adds a nested group for each invoice line. Replies are not parsed as
 * XML; they are searched as plain text for exact open and close tags, and the parsers write what
 * they find into the DeviceState passed in. IssueRequestTexts lists the same window texts the
 * issue message carries, under display names, so they can be checked before sending.
 */
#include "invoicing/taxmessages.h"

namespace invoicing {

namespace {
// Separates every line of a message; no CR LF follows the last line.
const QString CRLF = QStringLiteral("\r\n");

QString line(int indent, const QString &name, const QString &value)
{
    // Indents by `indent` spaces and escapes only the value: line(2, "top", "5") gives "
    // <top>5</top>".
    return QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + name + QLatin1Char('>') + xmlEscape(value)
           + QStringLiteral("</") + name + QLatin1Char('>');
}

QString cell(const QList<QStringList> &grid, int row, int col)
{
    // An out-of-range row or column gives empty text, so short or missing grid rows become empty
    // elements.
    return row < grid.size() && col < grid.at(row).size() ? grid.at(row).at(col) : QString();
}

QString frameStart(const QString &id, const QString &comment)
{
    // The id and comment are inserted without escaping; the builders pass only fixed literals
    // here.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"gbk\"?>") + CRLF + QStringLiteral("<business id=\"") + id
           + QStringLiteral("\" comment=\"") + comment + QStringLiteral("\">") + CRLF + QStringLiteral("<body yylxdm=\"1\">");
}

QString frameEnd()
{
    return QStringLiteral("</body>") + CRLF + QStringLiteral("</business>");
}
} // namespace

QString deviceTypeCode(const QString &invoiceKind)
{
    // "普通发票" is tested first, so a kind containing both texts gives "007".
    if (invoiceKind.contains(QStringLiteral("普通发票")))
        return QStringLiteral("007");
    if (invoiceKind.contains(QStringLiteral("专用发票")))
        return QStringLiteral("004");
    return {};
}

QString queryTypeCode(const QString &invoiceKind)
{
    // Unlike deviceTypeCode, this never returns an empty string.
    return invoiceKind.contains(QStringLiteral("普通发票")) ? QStringLiteral("007") : QStringLiteral("004");
}

QString xmlEscape(const QString &value)
{
    QString out = value.toHtmlEscaped(); // & < > "
    // The apostrophe is replaced after the other escapes, so "A&B's" becomes "A&amp;B&apos;s" and
    // its own ampersand is not escaped twice.
    return out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
}

QString buildMessage(const QString &id, const QString &comment, const QList<QPair<QString, QString>> &elements)
{
    // The frame, then one element per line at indent 2, then the closing frame.
    QStringList lines{frameStart(id, comment)};
    for (const auto &[name, value] : elements)
        lines << line(2, name, value);
    lines << frameEnd();
    return lines.join(CRLF);
}

QString BuildSetParametersRequest(const DeviceState &s)
{
    // servlettype is always sent empty.
    return buildMessage(QStringLiteral("20001"), QStringLiteral("参数设置"),
                        {{QStringLiteral("servletip"), s.InvoiceServerHost},
                         {QStringLiteral("servletport"), s.InvoiceServerPort},
                         {QStringLiteral("keypwd"), s.TaxKeyPassword},
                         {QStringLiteral("servlettype"), QString()}});
}

QString BuildTaxKeyInfoRequest(const DeviceState &s)
{
    return buildMessage(QStringLiteral("20002"), QStringLiteral("税控钥匙信息查询"),
                        {{QStringLiteral("keypwd"), s.TaxKeyPassword}});
}

QString BuildNextInvoiceNumberRequest(const DeviceState &s, const QString &typeCode)
{
    return buildMessage(QStringLiteral("10004"), QStringLiteral("查询当前未开票号"),
                        {{QStringLiteral("kpzdbs"), s.TaxKeyId}, {QStringLiteral("fplxdm"), typeCode}});
}

QString BuildPrintMarginsRequest(const QString &typeCode, int top, int left)
{
    return buildMessage(QStringLiteral("20003"), QStringLiteral("页边距设置"),
                        {{QStringLiteral("fplxdm"), typeCode},
                         {QStringLiteral("top"), QString::number(top)},
                         {QStringLiteral("left"), QString::number(left)}});
}

int countInvoiceLines(const QList<QStringList> &lines)
{
    int n = 0;
    // Row 0 is the header and is skipped. Empty rows are skipped without stopping the count, but
    // the builders then read rows 1 to count, so items must sit in consecutive rows from row 1.
    // For example, a header, two items and a totals row give 2.
    for (int r = 1; r < lines.size(); ++r) {
        const QString c0 = cell(lines, r, 0);
        if (!c0.isEmpty() && c0 != QStringLiteral("合计"))
            ++n;
    }
    return n;
}

QString issueTypeText(bool negative)
{
    return negative ? QStringLiteral("负数票开具") : QStringLiteral("正数票开具");
}

bool splitReversedInvoice(const QString &tag, QString *code, QString *number)
{
    // Splits at the first bar: " 123 | 456 " gives "123" and "456". Both outputs are written even
    // when one part turns out empty.
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    *code = tag.left(bar).trimmed();
    *number = tag.mid(bar + 1).trimmed();
    return !code->isEmpty() && !number->isEmpty();
}

QString BuildIssueInvoiceRequest(const DeviceState &s, const QString &typeCode, const IssueInput &in)
{
    const bool positive = !in.negative;
    QString reversedCode, reversedNumber;
    // With a tag that has no bar, both stay empty and go out as empty yfpdm and yfphm.
    if (!positive)
        splitReversedInvoice(in.reversedTag, &reversedCode, &reversedNumber);
    // Missing buyer entries give empty text. The list order is name then tax id, so ghdwsbh takes
    // index 1 and ghdwmc index 0.
    const auto buyer = [&](int i) { return i < in.buyer.size() ? in.buyer.at(i) : QString(); };
    // Built line by line instead of through buildMessage, because fyxm and its groups nest one
    // level deeper.
    QStringList out{frameStart(QStringLiteral("10008"), QStringLiteral("发票开具"))};
    const QList<QPair<QString, QString>> head{
        {QStringLiteral("kpzdbs"), s.TaxKeyId},
        {QStringLiteral("fplxdm"), typeCode},
        {QStringLiteral("fpqqlsh"), s.CurrentRequestSerial},
        {QStringLiteral("kplx"), positive ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("tspz"), QStringLiteral("00")},
        {QStringLiteral("xhdwsbh"), s.SellerTaxId},
        {QStringLiteral("xhdwmc"), s.SellerName},
        {QStringLiteral("xhdwdzdh"), s.SellerAddressPhone},
        {QStringLiteral("xhdwyhzh"), s.SellerBankAccount},
        {QStringLiteral("ghdwsbh"), buyer(1)},
        {QStringLiteral("ghdwmc"), buyer(0)},
        {QStringLiteral("ghdwdzdh"), buyer(2)},
        {QStringLiteral("ghdwyhzh"), buyer(3)},
        {QStringLiteral("qdbz"), QStringLiteral("0")},
        {QStringLiteral("zsfs"), QStringLiteral("0")}};
    for (const auto &[n, v] : head)
        out << line(2, n, v);
    const int count = countInvoiceLines(in.lines);
    // The count attribute is written with spaces around "=", and so is xh below.
    out << QStringLiteral("  <fyxm count = \"%1\">").arg(count);
    // Grid row k becomes group xh k: two items give groups 1 and 2 from rows 1 and 2.
    for (int k = 1; k <= count; ++k) {
        out << QStringLiteral("    <group xh = \"%1\">").arg(k);
        // Grid columns 0 to 8 map in order to spmc, ggxh, dw, spsl, dj, je, sl, se and spbm; every
        // other element is a fixed value or empty.
        const QList<QPair<QString, QString>> group{
            {QStringLiteral("fphxz"), QStringLiteral("0")}, {QStringLiteral("spmc"), cell(in.lines, k, 0)},
            {QStringLiteral("spsm"), QString()},             {QStringLiteral("ggxh"), cell(in.lines, k, 1)},
            {QStringLiteral("dw"), cell(in.lines, k, 2)},    {QStringLiteral("spsl"), cell(in.lines, k, 3)},
            {QStringLiteral("dj"), cell(in.lines, k, 4)},    {QStringLiteral("je"), cell(in.lines, k, 5)},
            {QStringLiteral("sl"), cell(in.lines, k, 6)},    {QStringLiteral("se"), cell(in.lines, k, 7)},
            {QStringLiteral("hsbz"), QStringLiteral("0")},   {QStringLiteral("spbm"), cell(in.lines, k, 8)},
            {QStringLiteral("zxbm"), QString()},             {QStringLiteral("yhzcbs"), QStringLiteral("0")},
            {QStringLiteral("lslbs"), QString()},            {QStringLiteral("zzstsgl"), QString()}};
        for (const auto &[n, v] : group)
            out << line(6, n, v);
        out << QStringLiteral("    </group>");
    }
    out << QStringLiteral("  </fyxm>");
    const QList<QPair<QString, QString>> tail{
        {QStringLiteral("hjje"), cell(in.lines, 6, 5)}, {QStringLiteral("hjse"), cell(in.lines, 6, 7)},
        {QStringLiteral("jshj"), in.totalWithTax},      {QStringLiteral("kce"), QString()},
        {QStringLiteral("bz"), in.remark},              {QStringLiteral("skr"), in.payee},
        {QStringLiteral("fhr"), in.reviewer},           {QStringLiteral("kpr"), in.issuer},
        {QStringLiteral("tzdbh"), QString()},           {QStringLiteral("yfpdm"), reversedCode},
        {QStringLiteral("yfphm"), reversedNumber}};
    for (const auto &[n, v] : tail)
        out << line(2, n, v);
    out << frameEnd();
    return out.join(CRLF);
}

QList<platform::GbkField> IssueRequestTexts(const DeviceState &s, const IssueInput &in)
{
    QList<platform::GbkField> texts;
    // The same four names label both the buyer and the seller block, so index i means the same
    // field in each.
    const QStringList parts{QStringLiteral("名称"), QStringLiteral("纳税人识别号"), QStringLiteral("地址及电话"),
                            QStringLiteral("开户行及账号")};
    for (int i = 0; i < parts.size(); ++i)
        texts.append({QStringLiteral("购买方") + parts.at(i), in.buyer.value(i)});
    const QStringList columns{QStringLiteral("项目"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                              QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                              QStringLiteral("税率"), QStringLiteral("税额"), QStringLiteral("商品编码")};
    const int count = countInvoiceLines(in.lines);
    // Uses the same rows and columns as the issue message, each named like "第2行的规格型号".
    for (int k = 1; k <= count; ++k)
        for (int c = 0; c < columns.size(); ++c)
            texts.append({QStringLiteral("第%1行的").arg(k) + columns.at(c), cell(in.lines, k, c)});
    texts.append({QStringLiteral("合计金额"), cell(in.lines, 6, 5)});
    texts.append({QStringLiteral("合计税额"), cell(in.lines, 6, 7)});
    texts.append({QStringLiteral("价税合计"), in.totalWithTax});
    texts.append({QStringLiteral("备注"), in.remark});
    // Seller fields in the same order as parts: name, tax id, address and phone, bank and account.
    const QStringList seller{s.SellerName, s.SellerTaxId, s.SellerAddressPhone, s.SellerBankAccount};
    for (int i = 0; i < parts.size(); ++i)
        texts.append({QStringLiteral("销售方") + parts.at(i), seller.at(i)});
    texts.append({QStringLiteral("收款人"), in.payee});
    texts.append({QStringLiteral("复核人"), in.reviewer});
    texts.append({QStringLiteral("开票人"), in.issuer});
    texts.append({QStringLiteral("税控钥匙标识"), s.TaxKeyId});
    // The tag is listed as typed, with the bar, not split.
    texts.append({QStringLiteral("原发票代码和号码"), in.reversedTag});
    return texts;
}

QList<platform::GbkField> VoidRequestTexts(const QString &totalAmount, const QString &issuer)
{
    return {{QStringLiteral("合计金额"), totalAmount}, {QStringLiteral("开票人"), issuer}};
}

QString BuildPrintInvoiceRequest(const DeviceState &s, const QString &typeCode, const QString &code,
                                 const QString &number)
{
    // dylx and dyfs are fixed at "0", and printername is sent empty.
    return buildMessage(QStringLiteral("20004"), QStringLiteral("发票打印"),
                        {{QStringLiteral("kpzdbs"), s.TaxKeyId}, {QStringLiteral("fplxdm"), typeCode},
                         {QStringLiteral("fpdm"), code}, {QStringLiteral("fphm"), number},
                         {QStringLiteral("dylx"), QStringLiteral("0")}, {QStringLiteral("dyfs"), QStringLiteral("0")},
                         {QStringLiteral("printername"), QString()}});
}

QString BuildVoidInvoiceRequest(const DeviceState &s, const QString &typeCode, const QString &code,
                                const QString &number, const QString &totalAmount, const QString &issuer)
{
    // zflx is fixed at "1"; hjje and zfr carry the two texts VoidRequestTexts lists.
    return buildMessage(QStringLiteral("10009"), QStringLiteral("发票作废"),
                        {{QStringLiteral("kpzdbs"), s.TaxKeyId}, {QStringLiteral("fplxdm"), typeCode},
                         {QStringLiteral("zflx"), QStringLiteral("1")}, {QStringLiteral("fpdm"), code},
                         {QStringLiteral("fphm"), number}, {QStringLiteral("hjje"), totalAmount},
                         {QStringLiteral("zfr"), issuer}});
}

bool readElement(const QString &reply, const QString &name, QString *value)
{
    // Only exact tags match, so an element with attributes or spaces inside its tag is not found.
    // The first occurrence wins.
    const QString open = QLatin1Char('<') + name + QLatin1Char('>');
    const QString close = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype a = reply.indexOf(open);
    if (a < 0)
        return false;
    // The close tag is searched only after the open tag: "<a>x</a>" gives "x".
    const qsizetype b = reply.indexOf(close, a + open.size());
    if (b < 0)
        return false;
    QString v = reply.mid(a + open.size(), b - a - open.size());
    // "&amp;" is replaced last, so "&amp;lt;" comes out as "&lt;" rather than "<".
    v.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    *value = v;
    return true;
}

QString ParseReturnMsg(const QString &reply)
{
    QString msg;
    // An empty or unrecognised reply gives the fallback text.
    if (readElement(reply, QStringLiteral("returnmsg"), &msg))
        return msg;
    return QStringLiteral("税控钥匙的应答无法识别");
}

bool replySucceeded(const QString &reply)
{
    QString msg;
    // "开具成功" succeeds, while "开具未成功" fails: it contains "成功" but also "未成功".
    return readElement(reply, QStringLiteral("returnmsg"), &msg) && msg.contains(QStringLiteral("成功"))
           && !msg.contains(QStringLiteral("未成功")) && !msg.contains(QStringLiteral("不成功"));
}

bool ParseTaxKeyNumber(const QString &reply, DeviceState &s)
{
    // Cleared first, because readElement writes nothing when keyno is missing.
    s.QueriedTaxKeySerial.clear();
    return readElement(reply, QStringLiteral("keyno"), &s.QueriedTaxKeySerial);
}

namespace {
bool parsePair(const QString &reply, const QString &codeTag, const QString &numberTag, DeviceState &s)
{
    // Both are cleared first and set only when both tags are found, so a reply that has only one
    // leaves both empty.
    s.CurrentInvoiceCode.clear();
    s.CurrentInvoiceNumber.clear();
    QString code, number;
    if (!readElement(reply, codeTag, &code) || !readElement(reply, numberTag, &number))
        return false;
    s.CurrentInvoiceCode = code;
    s.CurrentInvoiceNumber = number;
    return true;
}
} // namespace

bool ParseCurrentInvoiceNumber(const QString &reply, DeviceState &s)
{
    // Reads the next code and number from the reply to the 10004 query.
    return parsePair(reply, QStringLiteral("dqfpdm"), QStringLiteral("dqfphm"), s);
}

bool ParseIssuedInvoiceNumber(const QString &reply, DeviceState &s)
{
    // Reads the code and number of the invoice just issued.
    return parsePair(reply, QStringLiteral("fpdm"), QStringLiteral("fphm"), s);
}

QString errorDisplay(const QString &prefix, const QString &error, const QString &tail)
{
    // errorDisplay("P：", "X", "") gives "P：", a line break, then "【X】".
    return prefix + QStringLiteral("\n【") + error + QStringLiteral("】") + tail;
}

} // namespace invoicing
