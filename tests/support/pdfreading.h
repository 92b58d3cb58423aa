#pragma once
// A PDF read back with the tools a user has (poppler-utils): its text as pdftotext gives it, and a
// page drawn by cairo, as Evince and the print system's filters draw it.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace testing_support {

// Whether pdftotext and pdftocairo are installed (scripts/install-deps.sh installs them).
bool hasPoppler();
// The text of the file, UTF-8, as pdftotext reads it (empty when the tool failed).
QString pdfText(const QString &file);
// The words of the file as pdftotext finds them (blanks part them), each with its box in points
// from the page's top-left corner, in the order the tool reads them.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &file);
// The first page drawn at `dpi`, in grey (null when the tool failed).
QImage pdfPage(const QString &file, int dpi);
// The longest count of dark pixels in one row and in one column of a page: a ruling drawn across
// or down shows as a count near its length.
struct DarkRuns {
    int row = 0, column = 0;
};
DarkRuns darkRuns(const QImage &page);

} // namespace testing_support
