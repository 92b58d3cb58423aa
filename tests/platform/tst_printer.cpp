#include "platform/chineseface.h"
#include "platform/printer.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using platform::PrintOp;
using platform::PrintRecorder;
using platform::Printer;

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

    void withoutPrinterTheDocumentBecomesAPdfFile()
    {
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer");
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
};
REGISTER_TEST(PrinterTest);

#include "tst_printer.moc"
