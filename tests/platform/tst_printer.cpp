#include "platform/printer.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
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
};
REGISTER_TEST(PrinterTest);

#include "tst_printer.moc"
