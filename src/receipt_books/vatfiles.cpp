/*
 * Handles the files exchanged with an invoicing program: the office's .Cfg settings, the GBK XML
 * interface file for one invoice with the labelled list of its texts, the result line written
 * back, and the goods-code version kept in the program folder. ResultFileWatch is polled on one
 * result file. It reports the file complete once two calls in a row see the same size and
 * modification time.
 */
#include "receipt_books/vatfiles.h"

#include "common/money.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/seqfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace receipt_books {

std::optional<VatConfig> readVatConfig(const QString &path)
{
    const auto fields = platform::readSequentialFields(path);
    if (!fields)
        return std::nullopt;
    VatConfig c;
    // valueCount tells the caller how many fields the file held. Fields past its end come back
    // empty from value().
    c.valueCount = int(fields->size());
    c.autoImport = fields->value(0);
    c.resultFolder = fields->value(1);
    c.unused = fields->value(2);
    c.manualImport = fields->value(3);
    return c;
}

QString vatConfigPath(const QString &officeEntry)
{
    // The second space-separated word of the entry names the file, so "12 XYZ" gives XYZ.Cfg in
    // the program folder.
    return platform::ProgramFolder::file(officeEntry.section(QLatin1Char(' '), 1, 1) + QStringLiteral(".Cfg"));
}

QString documentNumber(qint64 prefix, qint64 start)
{
    // The start is zero-padded to eight digits after the prefix, so prefix 3 and start 42 give
    // "300000042".
    return QString::number(prefix) + QStringLiteral("%1").arg(start, 8, 10, QLatin1Char('0'));
}

namespace {

// toHtmlEscaped also turns " into &quot;. Putting it back leaves only &, < and > escaped.
QString xml(const QString &s) { return s.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\"")); }

QString element(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + xml(value) + QStringLiteral("</") + tag + QLatin1Char('>');
}

QString formatted(const QString &cell, const QString &pattern)
{
    // A blank cell stays empty instead of going through formatNumber.
    return cell.trimmed().isEmpty() ? QString() : common::formatNumber(cell, pattern);
}

} // namespace

QStringList interfaceFileLines(const VatInvoice &v)
{
    // buyer holds name, tax number, address and phone, bank account and note in that order, as
    // labelled in interfaceFileTexts. Indices 3 and 2 are therefore swapped here to follow the
    // element order. The issuer fills both Fhr and Skr.
    QStringList l{QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" ?>"),
                  QStringLiteral("<Kp>"),
                  QStringLiteral("<Version>2.0</Version>"),
                  QStringLiteral("<Fpxx>"),
                  QStringLiteral("<Zsl>1</Zsl>"),
                  QStringLiteral("<Fpsj>"),
                  QStringLiteral("<Fp>"),
                  element(QStringLiteral("Djh"), v.documentNumber),
                  element(QStringLiteral("Gfmc"), v.buyer.value(0)),
                  element(QStringLiteral("Gfsh"), v.buyer.value(1)),
                  element(QStringLiteral("Gfyhzh"), v.buyer.value(3)),
                  element(QStringLiteral("Gfdzdh"), v.buyer.value(2)),
                  element(QStringLiteral("Bz"), v.buyer.value(4)),
                  element(QStringLiteral("Fhr"), v.issuer),
                  element(QStringLiteral("Skr"), v.issuer),
                  element(QStringLiteral("Spbmbbh"), v.goodsCodeVersion),
                  QStringLiteral("<Hsbz>0</Hsbz>"),
                  QStringLiteral("<Sgbz>0</Sgbz>"),
                  QStringLiteral("<Spxx>")};
    for (int r = 0; r < v.items.size(); ++r) {
        const QStringList &i = v.items.at(r);
        // Item columns 0 to 8 are name, spec, unit, quantity, unit price, amount, rate, tax and
        // goods code. Column 7 is not written. Dj gets six decimals and Je two, while Sl and Slv
        // go as typed.
        l << QStringLiteral("<Sph>") << element(QStringLiteral("Xh"), QString::number(r + 1))
          << element(QStringLiteral("Spmc"), i.value(0)) << element(QStringLiteral("Ggxh"), i.value(1))
          << element(QStringLiteral("Jldw"), i.value(2)) << element(QStringLiteral("Spbm"), i.value(8))
          << QStringLiteral("<Qyspbm>01</Qyspbm>") << QStringLiteral("<Syyhzcbz>0</Syyhzcbz>")
          << QStringLiteral("<Lslbz></Lslbz>") << QStringLiteral("<Yhzcsm></Yhzcsm>")
          << element(QStringLiteral("Dj"), formatted(i.value(4), QStringLiteral("0.000000")))
          << element(QStringLiteral("Sl"), i.value(3))
          << element(QStringLiteral("Je"), formatted(i.value(5), QStringLiteral("0.00")))
          << element(QStringLiteral("Slv"), i.value(6)) << QStringLiteral("<Kce></Kce>") << QStringLiteral("</Sph>");
    }
    l << QStringLiteral("</Spxx>") << QStringLiteral("</Fp>") << QStringLiteral("</Fpsj>") << QStringLiteral("</Fpxx>")
      << QStringLiteral("</Kp>");
    return l;
}

QList<platform::GbkField> interfaceFileTexts(const VatInvoice &v)
{
    QList<platform::GbkField> texts;
    const QStringList buyer{QStringLiteral("购方名称"), QStringLiteral("购方纳税人税别号"), QStringLiteral("购方地址、电话"),
                            QStringLiteral("购方开户行及账号"), QStringLiteral("备注")};
    for (int i = 0; i < buyer.size(); ++i)
        texts.append({buyer.at(i), v.buyer.value(i)});
    const QStringList columns{QStringLiteral("项目"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                              QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                              QStringLiteral("税率"), QStringLiteral("税额"), QStringLiteral("商品编码")};
    for (int r = 0; r < v.items.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            texts.append({QStringLiteral("第%1行的").arg(r + 1) + columns.at(c), v.items.at(r).value(c)});
    texts.append({QStringLiteral("开票人"), v.issuer});
    texts.append({QStringLiteral("商品编码版本号"), v.goodsCodeVersion});
    return texts;
}

QString vatItemProblem(const QList<QStringList> &items)
{
    // Only quantity, unit price, amount and rate must be numbers. Blank cells pass, and the first
    // failing cell is reported with its 1-based row.
    const std::pair<int, QString> columns[] = {{3, QStringLiteral("数量")},
                                               {4, QStringLiteral("单价")},
                                               {5, QStringLiteral("金额")},
                                               {6, QStringLiteral("税率")}};
    for (int r = 0; r < items.size(); ++r)
        for (const auto &[c, name] : columns) {
            const QString cell = items.at(r).value(c);
            if (!cell.trimmed().isEmpty() && !common::readTypedNumber(cell))
                return QStringLiteral("第%1行的“%2”不是数字（%3），暂时无法打印").arg(r + 1).arg(name, cell);
        }
    return {};
}

QString fileInFolder(const QString &folder, const QString &name)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

VatResult parseResultLine(const QString &line)
{
    VatResult r;
    // The line is split on the fullwidth colon U+FF1A. A line with fewer than three pieces returns
    // the default result.
    const QStringList pieces = line.split(QChar(0xFF1A));
    if (pieces.size() < 3)
        return r;
    // The third piece: the outcome code, a text, the invoice number.
    const QStringList parts = pieces.at(2).split(QChar(0xFF0C));
    bool ok = false;
    const double code = parts.at(0).trimmed().toDouble(&ok);
    // A code that is not a number or is zero, or a missing or blank third part, also leaves the
    // default. For example, a third piece "1，ok，12345678" gives Issued with number 12345678.
    if (!ok || code == 0 || parts.size() < 3 || parts.at(2).trimmed().isEmpty())
        return r;
    r.outcome = VatResult::Issued;
    r.invoiceNumber = parts.at(2).trimmed();
    return r;
}

QString goodsCodeVersion()
{
    const auto fields = platform::readSequentialFields(platform::ProgramFolder::file(QStringLiteral("商品编码版本号.BBH")));
    // A missing file, no fields or an empty first field give "10.0".
    if (!fields || fields->isEmpty() || fields->first().isEmpty())
        return QStringLiteral("10.0");
    return fields->first();
}

platform::FileWritten saveGoodsCodeVersion(const QString &version)
{
    // Writes the version in GBK as the only line of the file that goodsCodeVersion reads.
    return platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("商品编码版本号.BBH")), {version});
}

bool ResultFileWatch::exists() const { return QFileInfo::exists(m_path); }

bool ResultFileWatch::complete()
{
    const QFileInfo f(m_path);
    // A missing or empty file resets the remembered size and time, so the file must later be seen
    // twice unchanged.
    if (!f.exists() || f.size() <= 0) {
        m_size = -1;
        m_time = {};
        return false;
    }
    // True only when size and modification time match the previous call. A 120-byte file seen at
    // one poll and again unchanged at the next is complete at the second.
    const bool still = f.size() == m_size && f.lastModified() == m_time;
    m_size = f.size();
    m_time = f.lastModified();
    return still;
}

} // namespace receipt_books
