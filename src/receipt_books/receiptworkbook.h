#pragma once
// The receipt print workbook for the outside receipt-printing program: a copy of its template
// (.xlsx) in the export folder, whose sheet "GDDSFP" gets one row per item line from row 2,
// columns A to M (A to J on a receipt's first row). One receipt typed in the window, or a batch
// handed over by the opener; the checks before writing; the completions recording the numbers.
#include "platform/wholefile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace receipt_books {

// One receipt of a batch.
struct PrintBatchReceipt {
    QString ItemText, PayerKind, Mobile, CertificateType, CertificateNumber, PayerName;
    QString BookNumber, ReceiptNumber, ReceiptId, ActualReceiptNumber;
    QString ColumnIText;
    QString ItemLines; // "description,amount,remark|" per line
    // Up to five lines of three values (missing values empty); text after the last "|" is no line.
    QList<QStringList> lines() const;
};

// The single receipt typed into the window.
struct SingleReceipt {
    QString invoiceKind, itemText; // 发票种类, 开票项目
    bool payerIsCompany = true;
    QString mobile, payerName, certificateType, certificateNumber;
    QList<QStringList> lines; // five lines: description, amount, remark
    QString total, note;
};

// The first failing message of the checks, or empty.
QString checkSingleReceipt(const SingleReceipt &r);
QString checkBatch(const QString &invoiceKind, const QString &itemText, const std::vector<PrintBatchReceipt> &batch);

// The export file: "<payer name>.<template's extension>" or "批处理票据打印文件<yyyyMMddhhmmss>.<ext>"
// inside the export folder; characters a file name cannot hold are left out. Empty when nothing
// of the name is left.
QString singleExportPath(const QString &folder, const QString &payerName, const QString &templatePath);
QString batchExportPath(const QString &folder, const QString &templatePath, const QDateTime &at);

// One sheet row: columns A to M (A a number on a receipt's first row, else empty).
struct SheetRow {
    int number = 0;          // column A; 0: a further line of the receipt (K to M only)
    QStringList headColumns; // B to J
    QStringList line;        // K to M
};
std::vector<SheetRow> singleRows(const SingleReceipt &r);
std::vector<SheetRow> batchRows(const QString &invoiceKind, const std::vector<PrintBatchReceipt> &batch);

// Writes the template, its rows into "GDDSFP", as the file at path: written whole and only then in
// the place of a file there (platform/workbook.h). A file at path is replaced only when an earlier
// export wrote it (the exports are remembered in the settings, before the file takes its name):
// the template itself, or any other file that bears the name, is refused and left alone. Returns
// the message that tells what failed (the file chosen and the cause in the program's words), or
// empty when the workbook was saved; a failure leaves the template and the file at path as they
// were. Rows 2 onwards lose their values, never the template's formats: a value takes the format
// of the cell (else row, else column) it is written in, but with textColumnsEH columns E and H are
// text ("@").
QString writeReceiptWorkbook(const QString &templatePath, const QString &path, const std::vector<SheetRow> &rows,
                             bool textColumnsEH);

// Whether an export wrote the file at path (and it has not been forgotten since).
bool isOwnExport(const QString &path);
// The file at path is an export's own (the export wrote it): remembered with the last exports,
// those of every instance of the program on this workstation. Stored in the settings, or why not.
[[nodiscard]] platform::FileWritten rememberExport(const QString &path);
// The file at path is no longer an export's own (the completion deleted it).
[[nodiscard]] platform::FileWritten forgetExport(const QString &path);

} // namespace receipt_books
