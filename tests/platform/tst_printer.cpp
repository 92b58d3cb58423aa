#include "platform/chineseface.h"
#include "platform/pdftext.h"
#include "platform/printer.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "support/fulldisk.h"
#include "support/pdfreading.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using platform::PrintOp;
using platform::PrintRecorder;
using platform::Printer;

namespace {

// The PDF files written in a folder.
QStringList pdfFiles(const QString &folder) { return QDir(folder).entryList({QStringLiteral("*.pdf")}); }

} // namespace

class PrinterTest : public QObject {
    Q_OBJECT
private slots:
    void scaleUnitsConvertToTwips_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("twipsPerUnit");
        QTest::newRow("twips") << 1 << 1.0;
        QTest::newRow("points") << 2 << 20.0;
        QTest::newRow("inches") << 5 << 1440.0;
        QTest::newRow("millimetres") << 6 << 1440 / 25.4;
        QTest::newRow("centimetres") << 7 << 1440 / 2.54;
    }
    void scaleUnitsConvertToTwips()
    {
        QFETCH(int, code);
        QFETCH(double, twipsPerUnit);
        PrintRecorder rec;
        rec.setPageSize({14400, 7200});
        Printer p;
        p.setScaleMode(code);
        QCOMPARE(p.scaleWidth(), 14400 / twipsPerUnit);
        p.setFont(QStringLiteral("宋体"), 10, false);
        QCOMPARE(p.textWidth(QStringLiteral("中a")), 300 / twipsPerUnit);
        p.line(10, 20, 30, 40);
        p.printText(5, 6, QStringLiteral("x"));
        p.endDoc();
        const auto &doc = rec.documents().at(0);
        QCOMPARE(doc.lines().at(0).from, QPointF(10 * twipsPerUnit, 20 * twipsPerUnit));
        QCOMPARE(doc.texts().at(0).from, QPointF(5 * twipsPerUnit, 6 * twipsPerUnit));
        QVERIFY(doc.ended);
    }

    void unknownScaleUnitIsRefused()
    {
        PrintRecorder rec;
        Printer p;
        QVERIFY_THROWS_EXCEPTION(platform::PrinterError, p.setScaleMode(4));
        QCOMPARE(p.scaleMode(), 1);
    }

    void documentStartsWithTheFirstDrawing()
    {
        PrintRecorder rec;
        {
            Printer p(QStringLiteral("空"));
            p.setFont(QStringLiteral("宋体"), 9, true);
            p.textHeight(QStringLiteral("中"));
            p.endDoc();
        }
        QVERIFY(rec.documents().isEmpty());
        {
            Printer p(QStringLiteral("两页"));
            p.printText(0, 0, QStringLiteral("一"));
            p.newPage();
            p.printText(0, 0, QStringLiteral("二"));
            p.endDoc();
        }
        QCOMPARE(rec.documents().size(), 1);
        QCOMPARE(rec.documents().at(0).pageCount(), 2);
        QCOMPARE(rec.documents().at(0).textStrings(2), QStringList{QStringLiteral("二")});
    }

    void refusedOperationThrowsAndTheDocumentIsDropped()
    {
        PrintRecorder rec;
        rec.failWhen([](const PrintOp &op) { return op.kind == PrintOp::Line; });
        {
            Printer p;
            p.printText(0, 0, QStringLiteral("a"));
            QVERIFY_THROWS_EXCEPTION(platform::PrinterError, p.line(0, 0, 1, 1));
            QVERIFY_THROWS_EXCEPTION(platform::PrinterError, p.printText(0, 0, QStringLiteral("b")));
        } // abandoned when it goes out of scope
        QVERIFY(rec.documents().at(0).aborted);
        QCOMPARE(rec.documents().at(0).textStrings(), QStringList{QStringLiteral("a")});
    }

    // A document is laid out on the paper and orientation the printer holds, from the corner of its
    // drawing area, whatever the machine's own printers; the job goes to that printer's queue.
    void pageAndDrawingAreaAreThePrinters_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("edge");   // points on every side the printer cannot draw on
        QTest::addColumn<QSizeF>("area");   // the printable area, millimetres
        QTest::newRow("A5 to the edge") << QPageSize(QPageSize::A5) << false << 0.0 << QSizeF(148, 210);
        QTest::newRow("A4 landscape, 5 mm edges") << QPageSize(QPageSize::A4) << true << 72 * 5 / 25.4 << QSizeF(287, 200);
    }
    void pageAndDrawingAreaAreThePrinters()
    {
        QFETCH(QPageSize, paper);
        QFETCH(bool, landscape);
        QFETCH(double, edge);
        QFETCH(QSizeF, area);
        PrintRecorder recorder; // set aside while the staged printers live
        platform::StagedPrintSystem printers;
        const auto orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        printers.add({QStringLiteral("其他"), {QPageSize(QPageSize::A3), QPageLayout::Portrait}, {}, {}, {}});
        printers.add({QStringLiteral("前台"), {paper, orientation}, {}, QMarginsF(edge, edge, edge, edge), {}}, true);
        {
            Printer p(QStringLiteral("清单"));
            p.setScaleMode(int(platform::ScaleUnit::Millimetres));
            QCOMPARE(qRound(p.scaleWidth()), qRound(area.width()));
            QCOMPARE(qRound(p.scaleHeight()), qRound(area.height()));
            QCOMPARE(p.deviceName(), QStringLiteral("前台"));
            p.printText(0, 0, QStringLiteral("左上角"));
            p.endDoc();
        }
        QVERIFY(recorder.documents().isEmpty());
        QCOMPARE(printers.jobs().size(), 1);
        const platform::StagedPrintSystem::Job &job = printers.jobs().first();
        QCOMPARE(job.printer, QStringLiteral("前台"));
        QCOMPARE(job.title, QStringLiteral("清单"));
        QVERIFY(job.layout.pageSize().isEquivalentTo(paper));
        QCOMPARE(job.layout.orientation(), orientation);
        QCOMPARE(job.layout.margins(QPageLayout::Point), QMarginsF(edge, edge, edge, edge));
        // The file the queue took is on that paper, as it lies.
        const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"))
                                                .match(QString::fromLatin1(job.pdf));
        QVERIFY2(box.hasMatch(), job.pdf.left(400).constData());
        const QSizeF page = paper.size(QPageSize::Point);
        const QSizeF laid = landscape ? page.transposed() : page;
        QCOMPARE(qRound(box.captured(1).toDouble()), qRound(laid.width()));
        QCOMPARE(qRound(box.captured(2).toDouble()), qRound(laid.height()));
    }

    // A queue that does not take the job: the end of the document fails in the system's words,
    // and no job stands.
    void aJobTheQueueRefusesIsAFailure()
    {
        platform::StagedPrintSystem printers;
        printers.add({QStringLiteral("停用"), {}, {}, {}, QStringLiteral("Destination \"停用\" is not accepting jobs.")}, true);
        Printer p(QStringLiteral("凭证"));
        p.printText(100, 100, QStringLiteral("凭证"));
        try {
            p.endDoc();
            QFAIL("the refused job ended well");
        } catch (const platform::PrinterError &e) {
            QCOMPARE(QString::fromStdString(e.what()),
                     QStringLiteral("打印机【停用】没有接受打印作业：Destination \"停用\" is not accepting jobs."));
        }
        QVERIFY(printers.jobs().isEmpty());
    }

    void withoutPrinterTheDocumentBecomesAPdfFile()
    {
        platform::StagedPrintSystem noPrinters;
        platform::PromptRecorder prompts;
        const QDir out(platform::ProgramFolder::subFolder(QStringLiteral("output")));
        const QStringList before = out.entryList({QStringLiteral("*.pdf")});
        {
            Printer p(QStringLiteral("合同付款清单"));
            QVERIFY(p.scaleWidth() > 1000);
            p.setFont(QStringLiteral("宋体"), 12, false);
            QVERIFY(p.textWidth(QStringLiteral("中文")) > 0);
            p.printText(100, 100, QStringLiteral("中文报表"));
            p.line(100, 400, 3000, 400);
            p.endDoc();
        }
        QStringList after = out.entryList({QStringLiteral("*.pdf")});
        for (const QString &f : before)
            after.removeAll(f);
        QCOMPARE(after.size(), 1);
        QVERIFY(after.first().startsWith(QStringLiteral("合同付款清单-")));
        QFile pdf(out.filePath(after.first()));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY(prompts.messages().at(0).text.contains(QDir::toNativeSeparators(pdf.fileName())));
    }

    // Whatever face a report, voucher or receipt names (one the machine lacks, or one without
    // Chinese), its Chinese is embedded in the program's Simplified Chinese face, never the
    // Japanese one fontconfig ranks first on a C.UTF-8 machine.
    void printedChineseIsInTheSimplifiedFace_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::newRow("宋体") << QStringLiteral("宋体") << false;
        QTest::newRow("黑体 bold") << QStringLiteral("黑体") << true;
        QTest::newRow("微软雅黑") << QStringLiteral("微软雅黑") << false;
        QTest::newRow("a Latin face") << QStringLiteral("DejaVu Sans") << false;
    }
    void printedChineseIsInTheSimplifiedFace()
    {
        QFETCH(QString, face);
        QFETCH(bool, bold);
        if (!platform::simplifiedChineseFaces().contains(QStringLiteral("Noto Sans CJK SC")))
            QSKIP("fonts-noto-cjk is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir out;
        {
            platform::PdfPrinting pdf(out.path());
            Printer p(QStringLiteral("字体"));
            p.setFont(face, 12, bold);
            p.printText(100, 100, QStringLiteral("合同付款凭证 收款收据 2026"));
            p.endDoc();
        }
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("字体-")));
        QFile pdf(QDir(out.path()).filePath(files.first()));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString body = QString::fromLatin1(pdf.readAll());
        QStringList fonts;
        const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/\\]>]+)"));
        for (auto it = baseFont.globalMatch(body); it.hasNext();)
            fonts << it.next().captured(1);
        fonts.removeDuplicates();
        QVERIFY2(fonts.filter(QStringLiteral("NotoSansCJKsc")).size() == 1, qPrintable(fonts.join(' ')));
        QVERIFY2(fonts.filter(QStringLiteral("jp"), Qt::CaseInsensitive).isEmpty(), qPrintable(fonts.join(' ')));
    }

    // A PDF the disk has no room for, the one kept for the user where the machine has no printer
    // or the job on its way to the printer's queue: the end of the document fails in the program's
    // words, nothing of the file is left, no job is handed on and no path is said.
    void aPdfNotWrittenWholeIsAFailure_data()
    {
        QTest::addColumn<bool>("toPrinter");
        QTest::addColumn<int>("room");
        QTest::newRow("saved, no room") << false << 0;
        QTest::newRow("saved, cut short") << false << 2048;
        QTest::newRow("to the printer, cut short") << true << 2048;
    }
    void aPdfNotWrittenWholeIsAFailure()
    {
        QFETCH(bool, toPrinter);
        QFETCH(int, room);
        platform::StagedPrintSystem printers;
        if (toPrinter)
            printers.add({QStringLiteral("财务室"), {}, {}, {}, {}}, true);
        platform::PromptRecorder prompts;
        const QString out = platform::ProgramFolder::subFolder(QStringLiteral("output"));
        const QStringList before = pdfFiles(out);
        const QStringList jobsBefore = QDir(QDir::tempPath()).entryList({QStringLiteral("print-*.pdf")});
        QString failure;
        {
            Printer p(QStringLiteral("合同付款清单"));
            p.printText(100, 100, QStringLiteral("合同付款清单 2026年1月"));
            p.line(100, 400, 3000, 400);
            const testing_support::FullDisk full{rlim_t(room)};
            try {
                p.endDoc();
            } catch (const platform::PrinterError &e) {
                failure = QString::fromStdString(e.what());
            }
        }
        QVERIFY2(toPrinter ? failure.startsWith(QStringLiteral("打印文档没有能完整写入临时文件夹"))
                           : failure.startsWith(QStringLiteral("PDF文件没有能完整写入")),
                 qPrintable(failure));
        QVERIFY(prompts.messages().isEmpty());
        QCOMPARE(pdfFiles(out), before);
        QVERIFY(printers.jobs().isEmpty());
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("print-*.pdf")}), jobsBefore);
    }

    // What a PDF shows is what it reads back as (a search, a copy, pdftotext): characters that a
    // face shares with a Kangxi radical, blanks, digits after letters, in the face a report names
    // or in a Latin one with Chinese behind it.
    void aPdfReadsBackAsPrinted_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::newRow("宋体") << QStringLiteral("宋体") << false;
        QTest::newRow("黑体 bold") << QStringLiteral("黑体") << true;
        QTest::newRow("a Latin face") << QStringLiteral("DejaVu Sans") << false;
    }
    void aPdfReadsBackAsPrinted()
    {
        QFETCH(QString, face);
        QFETCH(bool, bold);
        if (!testing_support::hasPoppler())
            QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
        const QStringList lines{QStringLiteral("日期 至 支付金额 方向 科目 行 用 人 大 页"),
                                QStringLiteral("合同编号FW-00012 凭证号BX123"),
                                QStringLiteral("金额 1,234.50 元 第1页 共2页")};
        QTemporaryDir out;
        {
            platform::PdfPrinting pdf(out.path());
            Printer p(QStringLiteral("报表"));
            p.setFont(face, 12, bold);
            for (int i = 0; i < lines.size(); ++i)
                p.printText(100, 100 + 600 * i, lines.at(i));
            p.endDoc();
        }
        const QStringList files = pdfFiles(out.path());
        QCOMPARE(files.size(), 1);
        QStringList read = testing_support::pdfText(QDir(out.path()).filePath(files.first())).split(QLatin1Char('\n'));
        for (QString &l : read)
            l = l.remove(QLatin1Char('\f')).trimmed();
        read.removeAll(QString());
        QCOMPARE(read, lines);
    }

    // Every line of a PDF is at least one dot of the device that shows it, one dot wide or two:
    // drawn by cairo (as Evince and the print system's filters draw a page) at screen resolution,
    // across and down.
    void aPdfsLinesShowOnScreen()
    {
        if (!testing_support::hasPoppler())
            QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir out;
        {
            platform::PdfPrinting pdf(out.path());
            Printer p(QStringLiteral("表格"));
            p.setScaleMode(int(platform::ScaleUnit::Millimetres));
            p.line(10, 20, 150, 20);
            p.setDrawWidth(2); // two dots of the PDF, finer than one of the screen
            p.line(10, 20, 10, 150);
            p.endDoc();
        }
        const QStringList files = pdfFiles(out.path());
        QCOMPARE(files.size(), 1);
        const QImage page = testing_support::pdfPage(QDir(out.path()).filePath(files.first()), 72);
        QVERIFY(!page.isNull());
        // 140 mm at 72 dpi is about 397 pixels: a row and a column with most of that dark.
        const testing_support::DarkRuns runs = testing_support::darkRuns(page);
        QVERIFY2(runs.row > 350, qPrintable(QString::number(runs.row)));
        QVERIFY2(runs.column > 350, qPrintable(QString::number(runs.column)));
    }

    // A character written as two UTF-16 units (one beyond the basic plane, as in some names) is
    // drawn as its own glyph, not as the face's mark for a character it lacks.
    void aCharacterOfTwoUnitsIsDrawnAsItsGlyph()
    {
        const platform::GlyphSetter setter(platform::withSimplifiedChinese(QFont(QStringLiteral("宋体"), 24)), 96);
        const auto drawn = [&setter](const QString &text) {
            QImage image(80, 80, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QHash<char16_t, char16_t> written;
            setter.draw(painter, QPointF(8, 8), text, written);
            return image;
        };
        const QImage named = drawn(QStringLiteral("𠮷"));
        QVERIFY(named != drawn(QString::fromUcs4(U"\U0010FFFD"))); // a character no face has
        QVERIFY(named != drawn(QStringLiteral("吉")));
        QVERIFY(named != drawn(QString()));
    }
};
REGISTER_TEST(PrinterTest);

#include "tst_printer.moc"
