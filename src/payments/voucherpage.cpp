/*
 * Draws the accounting voucher (核算凭证) of a payment claim onto a VoucherSurface measured in
 * millimetres, either on a printer or on an in-memory image used as a preview. Both surfaces offer
 * the same font, measure, text and line calls, and the image surface measures text on one line as
 * the printer prints it, so preview and paper lay out alike. drawVoucherSheet draws the heading,
 * the fixed grid and the labels first. When the voucher was found, it then fills in the header
 * values, the lines of the requested sheet, the total in words on the last sheet, and the approval
 * trail. PrintData fits each cell's text by shrinking the font and, for left-aligned cells, by
 * splitting it over two lines.
 */
#include "payments/voucherpage.h"

#include "common/chineseamount.h"
#include "common/money.h"
#include "platform/chineseface.h"
#include "platform/printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace payments {

namespace {

const QString kFont = QStringLiteral("宋体");
// kPageWidth is the page width used for centring and for the grid's outer rules; kRow is the
// height of one grid row. Both are in millimetres.
constexpr double kPageWidth = 190;
constexpr double kRow = 6.2;

QString amountText(const QVariant &v)
{
    // A NULL amount prints as "0"; any other amount gets two decimals, so 12.5 gives "12.50".
    if (v.isNull())
        return QStringLiteral("0");
    return common::formatNumber(common::decimalOf(v), QStringLiteral("#0.00"));
}

} // namespace

// ---------------------------------------------------------------- surfaces

PrinterVoucherSurface::PrinterVoucherSurface(platform::Printer &printer) : m_printer(printer)
{
    // Every coordinate and size the page passes is in millimetres.
    m_printer.setScaleMode(int(platform::ScaleUnit::Millimetres));
}
void PrinterVoucherSurface::setFont(const QString &name, double size, bool bold) { m_printer.setFont(name, size, bold); }
void PrinterVoucherSurface::setFontSize(double size) { m_printer.setFontSize(size); }
void PrinterVoucherSurface::setFontBold(bool bold) { m_printer.setFontBold(bold); }
double PrinterVoucherSurface::fontSize() const { return m_printer.font().size; }
double PrinterVoucherSurface::textWidth(const QString &text) const { return m_printer.textWidth(text); }
double PrinterVoucherSurface::textHeight(const QString &text) const { return m_printer.textHeight(text); }
void PrinterVoucherSurface::printText(double x, double y, const QString &text)
{
    if (!text.isEmpty())
        m_printer.printText(x, y, text);
}
void PrinterVoucherSurface::line(double x1, double y1, double x2, double y2) { m_printer.line(x1, y1, x2, y2); }

// The image size is rounded up to whole dots: 190.1 mm at 8 dots/mm is 1520.8 dots, so the image
// gets 1521.
PictureVoucherSurface::PictureVoucherSurface(double widthMm, double heightMm, double dotsPerMm)
    : m_image(int(std::ceil(widthMm * dotsPerMm)), int(std::ceil(heightMm * dotsPerMm)), QImage::Format_RGB32),
      m_dpm(dotsPerMm)
{
    m_image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    m_image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    m_image.fill(Qt::white);
    // The painter stays open for the surface's whole life, and the destructor ends it.
    m_painter.begin(&m_image);
    m_painter.setPen(QPen(Qt::black, 1.0));
    applyFont();
}

PictureVoucherSurface::~PictureVoucherSurface() { m_painter.end(); }

const QImage &PictureVoucherSurface::image()
{
    // Ending the painter completes the painting on the image. The painter is then restarted with
    // the same pen and font, so drawing can go on after a preview is taken.
    m_painter.end();
    m_painter.begin(&m_image);
    m_painter.setPen(QPen(Qt::black, 1.0));
    applyFont();
    return m_image;
}

void PictureVoucherSurface::setFont(const QString &name, double size, bool bold)
{
    m_name = name;
    m_size = size;
    m_bold = bold;
    applyFont();
}

void PictureVoucherSurface::setFontSize(double size)
{
    m_size = size;
    applyFont();
}

void PictureVoucherSurface::setFontBold(bool bold)
{
    m_bold = bold;
    applyFont();
}

void PictureVoucherSurface::applyFont()
{
    QFont f = platform::withSimplifiedChinese(QFont(m_name)); // as on paper
    f.setPointSizeF(m_size);
    f.setBold(m_bold);
    m_painter.setFont(f);
    // The metrics are rebuilt for the image device on every font change, so widths come in image
    // dots and are divided by m_dpm to give millimetres.
    m_metrics.emplace(f, &m_image);
}

// Texts on one line as the printer prints them (platform::oneLineText): the preview is the page.
double PictureVoucherSurface::textWidth(const QString &text) const
{
    return m_metrics->horizontalAdvance(platform::oneLineText(text)) / m_dpm;
}

double PictureVoucherSurface::textHeight(const QString &) const { return m_metrics->height() / m_dpm; }

void PictureVoucherSurface::printText(double x, double y, const QString &text)
{
    // The oversized rectangle anchors the text's top-left corner at (x, y) and never clips or
    // wraps it.
    if (!text.isEmpty())
        m_painter.drawText(QRectF(x * m_dpm, y * m_dpm, 1e5, 1e5), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           platform::oneLineText(text));
}

void PictureVoucherSurface::line(double x1, double y1, double x2, double y2)
{
    m_painter.drawLine(QPointF(x1 * m_dpm, y1 * m_dpm), QPointF(x2 * m_dpm, y2 * m_dpm));
}

// ---------------------------------------------------------------- the page

int voucherSheets(const VoucherData &voucher)
{
    const int n = int(voucher.lines.size());
    // Sheets are the line count divided by the lines per sheet, rounded up, and there is at least
    // one sheet. With no lines there is one sheet; with one line more than a sheet holds there are
    // two.
    return n <= VoucherLinesPerSheet ? 1 : (n + VoucherLinesPerSheet - 1) / VoucherLinesPerSheet;
}

void PrintData(VoucherSurface &s, const QString &text, double y, double x, double w, bool rightAligned)
{
    // Each cell starts again at 10.5 pt. The font is left at whatever size fitted, so the caller
    // resets it afterwards.
    s.setFontSize(10.5);
    double tw = s.textWidth(text);
    if (rightAligned) {
        // A right-aligned cell shrinks to 8 pt, then to 7 pt, and never wraps. It ends 1 mm inside
        // the cell's right edge and is centred vertically in the row.
        if (tw > w) {
            s.setFontSize(8);
            if (s.textWidth(text) > w)
                s.setFontSize(7);
        }
        tw = s.textWidth(text);
        s.printText(x + w - tw - 1, y + (kRow - s.textHeight(text)) / 2, text);
        return;
    }
    if (tw <= w) {
        s.printText(x, y + (kRow - s.textHeight(text)) / 2, text);
        return;
    }
    s.setFontSize(8);
    tw = s.textWidth(text);
    if (tw <= w) {
        s.printText(x, y + (kRow - s.textHeight(text)) / 2, text);
        return;
    }
    // Two lines at 8 pt, split by the average character width.
    const double perChar = tw / double(text.size());
    // Example: 40 characters measuring 80 mm at 8 pt give 2 mm per character, so a 66 mm cell puts
    // 33 characters on the first line and the other 7 on the second.
    const int n = int(std::nearbyint(w / perChar)); // halves to the even number
    s.printText(x, y + 0.5, text.left(n));
    s.printText(x, y + 0.5 + s.textHeight(QStringLiteral("测")), text.mid(n));
}

void drawVoucherSheet(VoucherSurface &s, const VoucherData &v, int sheet, const QString &organisation)
{
    // The height is measured on a CJK character at the current font, so it follows each font
    // change.
    auto lineHeight = [&s] { return s.textHeight(QStringLiteral("测")); };
    auto centred = [&s](const QString &t, double y) { s.printText((kPageWidth - s.textWidth(t)) / 2, y, t); };

    s.setFont(kFont, 16, true);
    centred(organisation, 0);
    double y = 2 * lineHeight();
    s.setFont(kFont, 14, true);
    const QString title = QStringLiteral("核  算  凭  证");
    centred(title, y);
    y += lineHeight();
    s.setFontBold(false);
    y += lineHeight();

    // The two info rows sit two line heights apart, and the table starts two line heights below
    // the second one.
    const double ya = y;
    s.setFont(kFont, 10.5, false);
    s.printText(0, ya, QStringLiteral("凭证类型：付款凭证"));
    s.printText(53, ya, QStringLiteral("报销日期："));
    s.printText(101, ya, QStringLiteral("凭证编号："));
    s.printText(160, ya, QStringLiteral("附件张数："));
    const double yb = ya + 2 * lineHeight();
    s.printText(0, yb, QStringLiteral("核算单位："));
    s.printText(78, yb, QStringLiteral("付款方式："));
    const double y0 = yb + 2 * lineHeight();

    // The ten rules make nine rows: the column heads, seven rows for voucher lines, and the 合计 row
    // from yt to yend.
    for (int k = 0; k <= 9; ++k)
        s.line(0, y0 + k * kRow, kPageWidth, y0 + k * kRow);
    const double yt = y0 + 8 * kRow;
    const double yend = y0 + 9 * kRow;
    for (double x : {0.0, 151.5, 171.5, 190.0})
        s.line(x, y0, x, yend);
    // The code and name dividers stop above the 合计 row, so the amount in words can run across
    // those columns.
    for (double x : {68.2, 94.5})
        s.line(x, y0, x, yt);
    // This short divider at 10 mm boxes the 合计 label.
    s.line(10, yt, 10, yend);

    struct Head {
        const char16_t *label;
        double left, width;
    };
    for (const Head &h : {Head{u"摘   要", 0, 68.2}, Head{u"科目代码", 68.2, 26.3}, Head{u"科目名称", 94.5, 57},
                          Head{u"借方金额", 151.5, 20}, Head{u"贷方金额", 171.5, 18.5}}) {
        const QString label = QString::fromUtf16(h.label);
        s.printText(h.left + (h.width - s.textWidth(label)) / 2, y0 + s.textHeight(label) / 3, label);
    }
    const QString total = QStringLiteral("合计");
    s.printText((10 - s.textWidth(total)) / 2, yt + s.textHeight(total) / 3, total);
    const double ys = yend + s.textHeight(total) / 3;
    // A voucher that was not found prints as the empty form: grid and labels only.
    if (!v.found)
        return;

    s.printText(70, ya, v.date);
    s.printText(118, ya, v.number);
    s.printText(177, ya, v.attachments);
    s.printText(17, yb, v.deptName);
    s.printText(95, yb, v.method);
    // For cash, the claimant and card number are stacked half a line above and below the 受款人
    // label. Otherwise the payee's three lines are printed at 9 pt, one line above, on and below
    // yb.
    if (v.method == QStringLiteral("现金")) {
        s.printText(121, yb, QStringLiteral("受款人："));
        const double h = s.textHeight(QStringLiteral("的"));
        s.printText(135, yb - h / 2, v.claimant);
        s.printText(135, yb + h / 2, v.cardNumber);
    } else {
        s.printText(121, yb, QStringLiteral("对方单位："));
        s.setFontSize(9);
        const double h = s.textHeight(QStringLiteral("的"));
        s.printText(138, yb - h, v.payee);
        s.printText(138, yb, v.payeeAccount);
        s.printText(138, yb + h, v.payeeBank);
    }
    s.setFontSize(10.5);
    s.printText(160, ys, QStringLiteral("制单人：") + v.preparer);
    s.printText(160, ys + s.textHeight(total) + 1, QStringLiteral("报销人：") + v.claimant);

    // Sheets count from 0. Sheet 1 shows lines VoucherLinesPerSheet to twice that less one, in
    // grid rows 1 onwards.
    const int first = sheet * VoucherLinesPerSheet;
    const int last = std::min(int(v.lines.size()), first + VoucherLinesPerSheet);
    for (int i = first; i < last; ++i) {
        const VoucherLine &l = v.lines[size_t(i)];
        const double top = y0 + (i - first + 1) * kRow;
        PrintData(s, l.summary, top, 1, 66, false);
        PrintData(s, l.subject, top, 69, 24, false);
        PrintData(s, l.subjectName, top, 95.5, 56, false);
        // Amounts go only in the debit column.
        PrintData(s, amountText(l.amount), top, 153, 19, true);
    }

    s.setFontSize(10.5);
    // The total is printed only on the last sheet; earlier sheets leave the 合计 row empty apart
    // from its label.
    if (sheet == voucherSheets(v) - 1) {
        const QString figures = common::formatNumber(v.total, QStringLiteral("#0.00"));
        s.printText(11, yt + (kRow - s.textHeight(QStringLiteral("金"))) / 2,
                    QStringLiteral("大写：") + common::ChineseAmountVar(figures));
        PrintData(s, figures, yt, 153, 19, true);
        // PrintData may have shrunk the font, so it is reset before the approvals.
        s.setFontSize(10.5);
    }

    s.printText(0, ys, QStringLiteral("审批："));
    QString text;
    double ya2 = ys;
    for (const QString &entry : v.approvals) {
        // Entries are joined with " |  " and break to a new line once the line would pass 135 mm,
        // each new line coming its height plus 2.5 mm lower. If the first entry is already too
        // wide, it still starts its own line, and the empty text printed before it draws nothing.
        if (s.textWidth(text + entry + QStringLiteral("    ")) > 135) {
            s.printText(11, ya2, text);
            text = entry + QStringLiteral(" |  ");
            ya2 += s.textHeight(text) + 2.5;
        } else {
            text += entry + QStringLiteral(" |  ");
        }
    }
    // The last line is printed with its trailing separator.
    s.printText(11, ya2, text);
}

} // namespace payments
