#include "receipt_books/receiptworkbook.h"

#include "platform/filenames.h"
#include "platform/settingsstore.h"
#include "platform/walkedpath.h"
#include "platform/workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace receipt_books {

QList<QStringList> PrintBatchReceipt::lines() const
{
    QList<QStringList> out;
    const QStringList parts = ItemLines.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size() && out.size() < 5; ++i) {
        QStringList v = parts.at(i).split(QLatin1Char(','));
        while (v.size() < 3)
            v << QString();
        out << v.mid(0, 3);
    }
    return out;
}

QString checkSingleReceipt(const SingleReceipt &r)
{
    if (r.invoiceKind.isEmpty() || r.itemText.isEmpty())
        return QStringLiteral("请选择开票项目及发票种类");
    if (r.payerName.isEmpty())
        return QStringLiteral("没有输入付款方名称");
    if (r.certificateType.isEmpty())
        return QStringLiteral("没有选择付款方证件");
    for (int k = 0; k < r.lines.size(); ++k) {
        const QStringList &l = r.lines.at(k);
        const bool any = !l.value(0).isEmpty() || !l.value(1).isEmpty() || !l.value(2).isEmpty();
        if (any && (l.value(0).isEmpty() || l.value(1).isEmpty()))
            return QStringLiteral("第%1行发票明细数据不完整").arg(k + 1);
    }
    return {};
}

QString checkBatch(const QString &invoiceKind, const QString &itemText, const std::vector<PrintBatchReceipt> &batch)
{
    if (invoiceKind.isEmpty() || itemText.isEmpty())
        return QStringLiteral("请选择开票项目及发票种类");
    for (size_t i = 0; i < batch.size(); ++i) {
        const PrintBatchReceipt &b = batch[i];
        if (b.PayerKind.isEmpty())
            return QStringLiteral("第%1份发票的收款方式没有选择").arg(i + 1);
        if (b.PayerName.isEmpty())
            return QStringLiteral("第%1份发票没有输入付款方名称").arg(i + 1);
        if (b.CertificateType.isEmpty())
            return QStringLiteral("第%1份发票没有选择付款方证件").arg(i + 1);
    }
    for (size_t i = 0; i < batch.size(); ++i)
        for (const QStringList &l : batch[i].lines())
            if ((!l.at(0).isEmpty() || !l.at(1).isEmpty() || !l.at(2).isEmpty()) && (l.at(0).isEmpty() || l.at(1).isEmpty()))
                return QStringLiteral("第%1份发票明细数据不完整").arg(i + 1);
    return {};
}

namespace {

// A name without separators, line ends, blanks, characters Windows refuses, and ".." runs.
QString safeName(QString name)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|\r\n\t ");
    QString out;
    for (const QChar c : name)
        if (!refused.contains(c) && c.unicode() >= 32)
            out += c;
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("."));
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    return out;
}

QString extensionOf(const QString &templatePath)
{
    const QString suffix = QFileInfo(templatePath).suffix();
    return suffix.isEmpty() ? QStringLiteral(".xlsx") : QLatin1Char('.') + suffix;
}

QString inFolder(const QString &folder, const QString &name)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(name);
}

} // namespace

QString singleExportPath(const QString &folder, const QString &payerName, const QString &templatePath)
{
    const QString name = safeName(payerName);
    return name.isEmpty() ? QString() : inFolder(folder, platform::fittedFileName(name + extensionOf(templatePath)));
}

QString batchExportPath(const QString &folder, const QString &templatePath, const QDateTime &at)
{
    return inFolder(folder, QStringLiteral("批处理票据打印文件") + at.toString(QStringLiteral("yyyyMMddhhmmss"))
                                + extensionOf(templatePath));
}

std::vector<SheetRow> singleRows(const SingleReceipt &r)
{
    std::vector<SheetRow> rows;
    for (const QStringList &l : r.lines) {
        if (l.value(0).isEmpty() && l.value(1).isEmpty() && l.value(2).isEmpty())
            continue; // an empty line between filled ones is left out, the rest are written
        SheetRow row;
        if (rows.empty()) {
            row.number = 1;
            row.headColumns = {r.invoiceKind, r.itemText,
                               r.payerIsCompany ? QStringLiteral("1 单位") : QStringLiteral("0 个人"),
                               r.mobile, r.payerName, r.certificateType, r.certificateNumber, r.total, r.note};
        }
        row.line = {l.value(0), l.value(1), l.value(2)};
        rows.push_back(row);
    }
    return rows;
}

std::vector<SheetRow> batchRows(const QString &invoiceKind, const std::vector<PrintBatchReceipt> &batch)
{
    std::vector<SheetRow> rows;
    for (size_t i = 0; i < batch.size(); ++i) {
        const PrintBatchReceipt &b = batch[i];
        SheetRow head;
        head.number = int(i + 1);
        head.headColumns = {invoiceKind, b.ItemText, b.PayerKind, b.Mobile, b.PayerName, b.CertificateType,
                            b.CertificateNumber, b.ColumnIText, QString()};
        bool first = true;
        for (const QStringList &l : b.lines()) {
            if (l.at(0).isEmpty() || l.at(1).isEmpty())
                continue;
            SheetRow row = first ? head : SheetRow{};
            row.line = l;
            rows.push_back(row);
            first = false;
        }
        if (first) { // no complete line: the receipt keeps its own row
            head.line = {QString(), QString(), QString()};
            rows.push_back(head);
        }
    }
    return rows;
}

namespace {
const QString kExportSection = QStringLiteral("PrintFileExport");
const QString kExportFiles = QStringLiteral("Files");
constexpr int kRememberedExports = 500;

// The file as the system reaches it, the links on the way followed; one not there yet as it will be
// reached once made in its folder.
QString exportKey(const QString &path)
{
    const QFileInfo f(path);
    if (f.exists())
        return f.canonicalFilePath();
    const QString folder = QFileInfo(platform::walkedFolderOf(path)).canonicalFilePath();
    return folder.isEmpty() ? platform::walkedPath(path) : QDir(folder).filePath(f.fileName());
}

QStringList exportsIn(const QString &value) { return value.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

QStringList rememberedExports() { return exportsIn(platform::SettingsStore::value(kExportSection, kExportFiles)); }

// The list changed as it is stored now, in one hold of the settings: another instance of the
// program remembering or forgetting an export meanwhile keeps what it stored.
platform::FileWritten changeExports(const std::function<void(QStringList &)> &change)
{
    return platform::SettingsStore::update(kExportSection, kExportFiles, [&change](const QString &stored) {
        QStringList files = exportsIn(stored);
        change(files);
        return files.join(QLatin1Char('\n'));
    });
}
} // namespace

bool isOwnExport(const QString &path) { return rememberedExports().contains(exportKey(path)); }

platform::FileWritten rememberExport(const QString &path)
{
    const QString key = exportKey(path);
    return changeExports([&key](QStringList &files) {
        files.removeAll(key);
        files << key;
        while (files.size() > kRememberedExports)
            files.removeFirst();
    });
}

platform::FileWritten forgetExport(const QString &path)
{
    const QString key = exportKey(path);
    if (!rememberedExports().contains(key))
        return {};
    return changeExports([&key](QStringList &files) { files.removeAll(key); });
}

QString writeReceiptWorkbook(const QString &templatePath, const QString &path, const std::vector<SheetRow> &rows,
                             bool textColumnsEH)
{
    if (QFileInfo(templatePath).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("模板文件必须是 .xlsx 格式的工作簿：") + QDir::toNativeSeparators(templatePath);
    // A template that is not there is told, never made anew where it should stand.
    if (!QFileInfo(templatePath).isFile())
        return QStringLiteral("未找到 ") + QDir::toNativeSeparators(templatePath) + QStringLiteral(" 模板文件，请核对");
    // Only a file this export wrote earlier is ever replaced: never the template, never a file of
    // someone else's that happens to bear the name.
    if (QFileInfo(path) == QFileInfo(templatePath) || exportKey(path) == exportKey(templatePath))
        return QStringLiteral("打印文件不能覆盖模板文件") + QDir::toNativeSeparators(path)
               + QStringLiteral("，请核对付款方名称或导出文件夹");
    if (QFileInfo::exists(path) && !isOwnExport(path))
        return QStringLiteral("文件") + QDir::toNativeSeparators(path)
               + QStringLiteral("已经存在，不是导出的打印文件，不能覆盖，请核对付款方名称或导出文件夹");
    const QString sheet = QStringLiteral("GDDSFP");
    // The template read whole and filled in memory; the export's file is written whole and takes its
    // name only then, the template and a file of that name left as they were when it cannot be.
    const bool earlierExport = QFileInfo::exists(path);
    try {
        platform::Workbook book(templatePath);
        if (!book.sheetNames().contains(sheet))
            return QStringLiteral("模板文件不是票据打印模板文件，请核对");
        book.showSheet(sheet);
        const platform::CellRange used = book.usedRange(sheet);
        // Rows 2 onwards lose their values only: the cells keep the template's formats, and what is
        // written takes the format of the cell, row or column it lands in.
        platform::CellRange clear{1, 0, qMax(1, used.isEmpty() ? 0 : used.lastRow), 12};
        platform::SheetWriter &w = book.writeSheet(sheet, clear, platform::Workbook::Clearing::ValuesOnly);
        platform::CellStyle textStyle;
        textStyle.numberFormat = QStringLiteral("@");
        const int text = w.style(textStyle);
        const int standing = platform::SheetWriter::StandingStyle;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            const SheetRow &row = rows[i];
            if (row.number > 0) {
                w.writeNumber(r, 0, row.number, standing);
                for (int c = 0; c < row.headColumns.size(); ++c) {
                    const int col = c + 1;
                    const bool asText = textColumnsEH && (col == 4 || col == 7);
                    w.writeText(r, col, row.headColumns.at(c), asText ? text : standing);
                }
            }
            for (int c = 0; c < row.line.size() && c < 3; ++c)
                w.writeText(r, 10 + c, row.line.at(c), standing);
        }
        // Remembered as this export's own before it takes its name: a file the settings cannot name
        // as an export is never left where a later export would refuse to replace it.
        if (const platform::FileWritten remembered = rememberExport(path); !remembered)
            return QStringLiteral("打印文件没有保存：导出的打印文件记录无法写入设置文件“%1”：%2")
                .arg(QDir::toNativeSeparators(platform::SettingsStore::location()), remembered.reason());
        try {
            book.saveAs(path);
        } catch (const platform::WorkbookError &) {
            if (!earlierExport)
                (void)forgetExport(path);
            throw;
        }
    } catch (const platform::WorkbookError &e) {
        return QStringLiteral("打印文件无法写入：") + e.description();
    }
    return {};
}

} // namespace receipt_books
