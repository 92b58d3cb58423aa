/*
 * Reads PDFs through the poppler command-line tools, each run as a child process. pdftotext gives
 * the text, or with -bbox the words and their boxes; pdftocairo renders a page that is turned to
 * grayscale, and darkRuns() counts its dark pixels. A tool that is missing, fails or times out
 * yields empty output, so callers check hasPoppler() first.
 */
#include "support/pdfreading.h"

#include "support/waits.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>

namespace testing_support {

namespace {

QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess run;
    run.start(tool, arguments);
    // A timeout, a crash, a nonzero exit code or a tool that never started each give an empty
    // array.
    if (!run.waitForFinished(kAwaitedMs) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return run.readAllStandardOutput();
}

} // namespace

bool hasPoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftocairo")).isEmpty();
}

QString pdfText(const QString &file)
{
    // "-" as the output name sends the text to standard output, which toolOutput reads.
    return QString::fromUtf8(toolOutput(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")}));
}

QList<PdfWord> pdfWords(const QString &file)
{
    QList<PdfWord> words;
    QXmlStreamReader xml(toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                                 QStringLiteral("UTF-8"), file, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        // Only <word> elements are kept; their attributes are read before readElementText moves
        // past the element.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // xMin/yMin give the box's top-left corner and xMax/yMax its bottom-right.
        const QPointF from(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble());
        const QPointF to(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble());
        words.push_back({xml.readElementText(), QRectF(from, to)});
    }
    return words;
}

QImage pdfPage(const QString &file, int dpi)
{
    QTemporaryDir dir;
    // With -singlefile, pdftocairo adds ".png" to the name it is given, hence the suffix below.
    const QString png = QDir(dir.path()).filePath(QStringLiteral("page"));
    toolOutput(QStringLiteral("pdftocairo"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-singlefile"), file, png});
    const QImage page(png + QStringLiteral(".png"));
    // A null image when the tool wrote nothing.
    return page.isNull() ? page : page.convertToFormat(QImage::Format_Grayscale8);
}

DarkRuns darkRuns(const QImage &page)
{
    DarkRuns runs;
    // A pixel is dark when its gray value is below 192, e.g. 128 counts and 200 does not.
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 192; };
    for (int y = 0; y < page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < page.width(); ++x)
            n += dark(x, y);
        // Counts the dark pixels of a row, not a single unbroken run: a row crossing two 50-pixel
        // lines gives 100.
        runs.row = std::max(runs.row, n);
    }
    for (int x = 0; x < page.width(); ++x) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            n += dark(x, y);
        runs.column = std::max(runs.column, n);
    }
    return runs;
}

} // namespace testing_support
