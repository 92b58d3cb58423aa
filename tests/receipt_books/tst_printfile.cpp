// The print-file export window: single and batch on the demo template, read back; the checks,
// file names, numbering across books, the completions and the void.
#include "booksfixture.h"
#include "common/errors.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/focushandover.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/prompt.h"
#include "platform/desktop.h"
#include "receipt_books/frm打印文件导出.h"
#include "shell/invoicingopener.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/widgetinput.h"
#include "platform/workbook.h"
#include "platform/zippackage.h"
#include "support/xlsxreader.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <thread>

using namespace receipt_books;
using platform::PromptAnswer;
using testing_support::TestDb;
using testing_support::XlsxReader;

namespace {

PrintBatchReceipt batchReceipt(const QString &payer, const QString &lines)
{
    PrintBatchReceipt b;
    b.ItemText = QStringLiteral("0707 广告业");
    b.PayerKind = QStringLiteral("1 单位");
    b.Mobile = QStringLiteral("13800000001");
    b.PayerName = payer;
    b.CertificateType = QStringLiteral("8 纳税人识别号");
    b.CertificateNumber = QStringLiteral("913100000000000001");
    b.ColumnIText = QStringLiteral("100.00");
    b.ItemLines = lines;
    return b;
}

// The demo template with formats of its own below the headings: columns E and H text ("@"),
// rows 2 and 3 bordered (E and H bordered text), earlier values in A3 and K3, and one in K9.
QString formattedTemplate(const QString &folder)
{
    const platform::ZipPackage demo = platform::ZipPackage::read(QStringLiteral(DEMO_TEMPLATE));
    QByteArray styles = demo.content("xl/styles.xml");
    styles.replace("<cellXfs count=\"2\">", "<cellXfs count=\"5\">");
    styles.replace("</cellXfs>", "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
                                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
                                 "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyBorder=\"1\"/>"
                                 "</cellXfs>");
    QByteArray sheet = demo.content("xl/worksheets/sheet2.xml");
    for (const QByteArray n : {QByteArray("5"), QByteArray("8")})
        sheet.replace("<col min=\"" + n + "\" max=\"" + n + "\" width=\"16.7109375\"",
                      "<col min=\"" + n + "\" max=\"" + n + "\" width=\"16.7109375\" style=\"2\"");
    QByteArray rows;
    for (const QByteArray r : {QByteArray("2"), QByteArray("3")}) {
        rows += "<row r=\"" + r + "\">";
        for (char c = 'A'; c <= 'M'; ++c) {
            const QByteArray at = QByteArray(1, c) + r, style = c == 'E' || c == 'H' ? "4" : "3";
            if (at == "A3")
                rows += "<c r=\"A3\" s=\"3\"><v>5</v></c>";
            else if (at == "K3")
                rows += "<c r=\"K3\" s=\"3\" t=\"inlineStr\"><is><t>旧值</t></is></c>";
            else
                rows += "<c r=\"" + at + "\" s=\"" + style + "\"/>";
        }
        rows += "</row>";
    }
    rows += "<row r=\"9\"><c r=\"K9\" s=\"3\" t=\"inlineStr\"><is><t>旧</t></is></c></row>";
    sheet.replace("</sheetData>", rows + "</sheetData>");
    const QString path = QDir(folder).filePath(QStringLiteral("带格式模板.xlsx"));
    platform::ZipWriter out(path);
    for (const platform::ZipPackage::Entry &e : demo.entries()) {
        if (e.name == "xl/styles.xml")
            out.add(e.name, styles);
        else if (e.name == "xl/worksheets/sheet2.xml")
            out.add(e.name, sheet);
        else
            out.copy(e);
    }
    out.close();
    return path;
}

// Fills the window's receipt form with one receipt of one line, as typed.
void fillOneReceipt(frm打印文件导出 *w)
{
    w->Text6->setText(QStringLiteral("星图传媒"));
    w->Text7->setText(QStringLiteral("8 纳税人识别号"));
    w->Text8->setText(QStringLiteral("913100000000000001"));
    w->Text14->setText(QStringLiteral("100.00"));
    w->Text12[0]->setText(QStringLiteral("项目1"));
    w->Text12[5]->setText(QStringLiteral("100"));
}

// The window shown with one receipt filled in and 导出 pressed: whether the export was said saved.
bool exportOneReceipt(frm打印文件导出 *w, const platform::PromptRecorder &prompts)
{
    w->show();
    fillOneReceipt(w);
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    return prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为："));
}

QStringList blankNumbersListed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestPrintFile : public QObject {
    Q_OBJECT
    std::unique_ptr<books_test::HandBacks> m_backs;
    QTemporaryDir m_out;

    // A window with the settings pointing at the demo template and a temporary export folder.
    frm打印文件导出 *window(const QString &templatePath = QStringLiteral(DEMO_TEMPLATE))
    {
        (void)platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("票据模板文件.ini")),
                                {templatePath, m_out.path() + QLatin1Char('/'), QStringLiteral("0707 广告业"),
                                 QStringLiteral("10000004 广东省地方税收通用发票（电子-单联平推式）")});
        auto *w = new frm打印文件导出;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setMode(QStringLiteral("前台收款"));
        w->setReceiptType(QStringLiteral("05"), QStringLiteral("地税通用发票"));
        return w;
    }
    // The book DS01 with the blank numbers 0001 to 0003, and a window shown.
    frm打印文件导出 *windowWithBookDs01()
    {
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")});
        frm打印文件导出 *w = window();
        w->show();
        return w;
    }

    // The window with book DS01, one receipt exported and the completion panel open on its first
    // blank number.
    void exportedOnto0001(QPointer<frm打印文件导出> &w, const platform::PromptRecorder &prompts)
    {
        w = windowWithBookDs01();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        fillOneReceipt(w);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
    }

private slots:
    void init()
    {
        m_backs = std::make_unique<books_test::HandBacks>();
    }
    void cleanup() { m_backs.reset(); }

    void singleChecks_data()
    {
        QTest::addColumn<QStringList>("line1");
        QTest::addColumn<QStringList>("line2");
        QTest::addColumn<QString>("message");
        QTest::newRow("third value only") << QStringList{"", "", ""} << QStringList{"", "", "x"} << "第2行发票明细数据不完整";
        QTest::newRow("no amount") << QStringList{"a", "", ""} << QStringList{"", "", ""} << "第1行发票明细数据不完整";
        QTest::newRow("all empty") << QStringList{"", "", ""} << QStringList{"", "", ""} << "";
    }
    void singleChecks()
    {
        QFETCH(QStringList, line1);
        QFETCH(QStringList, line2);
        QFETCH(QString, message);
        SingleReceipt r;
        r.invoiceKind = QStringLiteral("k");
        r.itemText = QStringLiteral("i");
        r.payerName = QStringLiteral("p");
        r.certificateType = QStringLiteral("6 身份证");
        r.lines = {line1, line2};
        QCOMPARE(checkSingleReceipt(r), message);
    }

    void batchChecks()
    {
        std::vector<PrintBatchReceipt> b{batchReceipt(QString(), QStringLiteral("a,1,|")),
                                         batchReceipt(QStringLiteral("乙"), QStringLiteral(",,x|"))};
        b[1].CertificateType.clear();
        QCOMPARE(checkBatch(QStringLiteral("k"), QStringLiteral("i"), b), QStringLiteral("第1份发票没有输入付款方名称"));
        b[0].PayerName = QStringLiteral("甲");
        b[1].CertificateType = QStringLiteral("6 身份证");
        QCOMPARE(checkBatch(QStringLiteral("k"), QStringLiteral("i"), b), QStringLiteral("第2份发票明细数据不完整"));
        QCOMPARE(checkBatch(QString(), QStringLiteral("i"), b), QStringLiteral("请选择开票项目及发票种类"));
    }

    void batchRowsKeepEveryReceipt()
    {
        // A receipt without a complete line keeps its own A-J row; more than five lines give five.
        const auto rows = batchRows(QStringLiteral("k"), {batchReceipt(QStringLiteral("甲"), QStringLiteral("a,,x|")),
                                                          batchReceipt(QStringLiteral("乙"), QStringLiteral("1,1|2,2|3,3|4,4|5,5|6,6|"))});
        QCOMPARE(rows.size(), size_t(6));
        QCOMPARE(rows[0].number, 1);
        QCOMPARE(rows[0].headColumns.value(4), QStringLiteral("甲"));
        QCOMPARE(rows[1].number, 2);
        QCOMPARE(rows[5].line.value(0), QStringLiteral("5"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks and line end") << "/x/out/" << "星图 传媒\r\n" << "/x/out/星图传媒.xlsx";
        QTest::newRow("folder without separator") << "/x/out" << "甲" << "/x/out/甲.xlsx";
        QTest::newRow("separators and dots") << "/x/out/" << "../../etc/passwd" << "/x/out/etcpasswd.xlsx";
        QTest::newRow("blanks only") << "/x/out/" << "   " << "";
        // 100 Chinese characters (300 bytes): cut at whole characters to a name the file system takes.
        QTest::newRow("over a file name's bytes") << "/x/out/" << QString(100, QChar(0x7532)) << "/x/out/" + QString(81, QChar(0x7532)) + ".xlsx";
    }
    void fileNames()
    {
        QFETCH(QString, folder);
        QFETCH(QString, payer);
        QFETCH(QString, name);
        QCOMPARE(singleExportPath(folder, payer, QStringLiteral("/t/模板.xlsx")), name);
    }

    void refusedTemplates()
    {
        QTemporaryDir dir;
        const QString xls = dir.filePath(QStringLiteral("模板.xls"));
        QFile::copy(QStringLiteral(DEMO_TEMPLATE), xls);
        const std::vector<SheetRow> rows(1);
        QVERIFY(writeReceiptWorkbook(xls, dir.filePath(QStringLiteral("a.xls")), rows, true).contains(QStringLiteral(".xlsx")));
        // A workbook without "GDDSFP": refused, no copy left behind.
        const QString other = dir.filePath(QStringLiteral("other.xlsx"));
        { platform::Workbook b(other); }
        const QString out = dir.filePath(QStringLiteral("b.xlsx"));
        QCOMPARE(writeReceiptWorkbook(other, out, rows, true), QStringLiteral("模板文件不是票据打印模板文件，请核对"));
        QVERIFY(!QFile::exists(out));
        // A template gone since it was chosen: told, and made neither there nor as the export.
        const QString gone = dir.filePath(QStringLiteral("gone.xlsx"));
        QCOMPARE(writeReceiptWorkbook(gone, out, rows, true),
                 QStringLiteral("未找到 ") + QDir::toNativeSeparators(gone) + QStringLiteral(" 模板文件，请核对"));
        QVERIFY(!QFile::exists(gone));
        QVERIFY(!QFile::exists(out));
    }

    // 保存 of the settings: a box holding a character GBK lacks is told by its caption, and the
    // settings file stays as it was; corrected, the same press saves it.
    void settingsGbkLacks()
    {
        frm打印文件导出 *w = window();
        w->show();
        const QString ini = platform::ProgramFolder::file(QStringLiteral("票据模板文件.ini"));
        const auto content = [&] {
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = content();
        platform::PromptRecorder prompts;
        QTest::mouseClick(w->Text9, Qt::LeftButton);
        testing_support::pressKeyTyping(w->Text9, QStringLiteral("𠮷祥物业"));
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QVERIFY(w->Picture2->isVisible());
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【收款方名称】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，"
                                                             "设置文件存不下它，设置没有保存！")});
        QCOMPARE(content(), before);

        testing_support::retype(w->Text9, QStringLiteral("吉祥物业"));
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(prompts.texts().size(), 1);
        QCOMPARE(platform::fromGbk(content()).split(QStringLiteral("\r\n")).value(4), QStringLiteral("吉祥物业"));
        w->close();
    }

    // The export replaces only its own earlier output: a payer named like the template, in the
    // template's folder, or a file of someone else's that bears the name, is refused and kept.
    void neverDeletesWhatItDidNotWrite()
    {
        QTemporaryDir dir;
        const QString templ = dir.filePath(QStringLiteral("票据打印模板.xlsx"));
        QVERIFY(QFile::copy(QStringLiteral(DEMO_TEMPLATE), templ));
        const qint64 size = QFileInfo(templ).size();
        SingleReceipt r;
        r.payerName = QStringLiteral("票据打印模板");
        r.lines = {{QStringLiteral("广告费"), QStringLiteral("100"), QString()}};
        const std::vector<SheetRow> rows = singleRows(r);
        const QString same = singleExportPath(dir.path(), r.payerName, templ);
        QCOMPARE(QFileInfo(same), QFileInfo(templ));
        QVERIFY(writeReceiptWorkbook(templ, same, rows, true).startsWith(QStringLiteral("打印文件不能覆盖模板文件")));
        QCOMPARE(QFileInfo(templ).size(), size);
        // The same through another spelling of the folder.
        const QString dotted = dir.path() + QStringLiteral("/./票据打印模板.xlsx");
        QVERIFY(writeReceiptWorkbook(templ, dotted, rows, true).startsWith(QStringLiteral("打印文件不能覆盖模板文件")));
        QCOMPARE(QFileInfo(templ).size(), size);

        // Someone else's file of the payer's name.
        const QString foreign = singleExportPath(dir.path(), QStringLiteral("甲公司"), templ);
        {
            QFile f(foreign);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not ours");
        }
        QVERIFY(writeReceiptWorkbook(templ, foreign, rows, true).contains(QStringLiteral("不是导出的打印文件")));
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not ours"));
        f.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no work file left behind

        // Its own output is replaced by the next export of the same name, then forgotten once deleted.
        const QString own = singleExportPath(dir.path(), QStringLiteral("乙公司"), templ);
        QCOMPARE(writeReceiptWorkbook(templ, own, rows, true), QString());
        QVERIFY(isOwnExport(own));
        QCOMPARE(writeReceiptWorkbook(templ, own, rows, true), QString());
        QVERIFY(XlsxReader(own).ok());
        QVERIFY(QFile::remove(own));
        QVERIFY(forgetExport(own));
        QVERIFY(!isOwnExport(own));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

        // A file of the template's name in another folder, reached through a link and "..", is not the
        // template: the export is written there, as the system walks the path, and the template stays.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere/sub"))
                && QFile::link(dir.filePath(QStringLiteral("elsewhere/sub")), dir.filePath(QStringLiteral("lnk"))));
        QCOMPARE(writeReceiptWorkbook(templ, dir.filePath(QStringLiteral("lnk/../票据打印模板.xlsx")), rows, true), QString());
        QVERIFY(XlsxReader(dir.filePath(QStringLiteral("elsewhere/票据打印模板.xlsx"))).ok());
        QCOMPARE(QFileInfo(templ).size(), size);
    }

    // Two instances of the program exporting at the same moment each remember their own files:
    // neither stores its list of exports over the other's, so each export stays one it may replace.
    void exportsOfTwoInstancesAreBothRemembered()
    {
        QTemporaryDir dir;
        constexpr int each = 40;
        const auto fileOf = [&dir](const QString &payer, int i) { return dir.filePath(QStringLiteral("%1%2.xlsx").arg(payer).arg(i)); };
        const auto exportAll = [&fileOf](const QString &payer) {
            for (int i = 0; i < each; ++i)
                (void)rememberExport(fileOf(payer, i));
        };
        std::thread other(exportAll, QStringLiteral("甲公司"));
        exportAll(QStringLiteral("乙公司"));
        other.join();
        for (const QString &payer : {QStringLiteral("甲公司"), QStringLiteral("乙公司")})
            for (int i = 0; i < each; ++i)
                QVERIFY2(isOwnExport(fileOf(payer, i)), qPrintable(fileOf(payer, i)));
    }

    // 浏览导出文件 of an export removed from its folder since (or one the desktop cannot open) is
    // told, not handed to the desktop without a word.
    void anExportThatCannotBeOpenedIsTold()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = windowWithBookDs01();
        w->Text6->setText(QStringLiteral("星图 传媒"));
        w->Text7->setText(QStringLiteral("8 纳税人识别号"));
        w->Text8->setText(QStringLiteral("913100000000000001"));
        w->Text14->setText(QStringLiteral("100.00"));
        w->Text12[0]->setText(QStringLiteral("项目1"));
        w->Text12[5]->setText(QStringLiteral("100"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        const QString path = w->exportFilePath();
        QVERIFY(QFile::exists(path) && w->Command5->isEnabled());
        QStringList opened;
        bool opens = false;
        const platform::Desktop::Hooks previous = platform::Desktop::setHooks({{}, {}, {}, [&](const QString &p) {
                                                                                  opened << p;
                                                                                  return opens;
                                                                              }});
        prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件")});
        QVERIFY(QFile::remove(path));
        prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        platform::Desktop::setHooks(previous);
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("文件【%1】已不存在，不能打开！").arg(QDir::toNativeSeparators(path))});
        w->close();
    }

    // 导出 again on a disk that cuts the print file short (room for the settings only): told by the
    // file and the cause in the program's words (never a work file's name), the file exported
    // before stays as it was and is still the export's own, nothing is left beside it, and nothing
    // is said saved.
    void anExportTheDiskCutsShortLeavesTheEarlierOne()
    {
        TestDb db;
        // A settings file of its own, holding only what this export stores: the files the tests
        // before exported (their paths as long as the temporary folder's) would make it larger
        // than the print file the disk is to cut short.
        QTemporaryDir settingsHome;
        const QString previousSettings = platform::SettingsStore::location();
        platform::SettingsStore::useFile(settingsHome.filePath(QStringLiteral("settings.ini")));
        const auto settingsBack = qScopeGuard([&previousSettings] { platform::SettingsStore::useFile(previousSettings); });
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = windowWithBookDs01();
        fillOneReceipt(w);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        const QString path = w->exportFilePath();
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        earlier.close();
        // Room for the settings, which remember the export, not for the print file.
        const qint64 room = QFileInfo(platform::SettingsStore::location()).size() + 1024;
        QVERIFY(before.size() > room);
        prompts.clear();
        w->Text12[5]->setText(QStringLiteral("200"));
        {
            const testing_support::FullDisk full{rlim_t(room)};
            QTest::mouseClick(w->Command4, Qt::LeftButton);
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("打印文件无法写入：无法保存文件“%1”：磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")
                                                  .arg(QDir::toNativeSeparators(path))});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), before);
        QVERIFY(isOwnExport(path));
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        w->close();
    }

    // A payer named longer than a file name takes: the print file is written under a name cut to
    // fit, with the template's extension, and opens.
    void aLongPayerNameIsExported()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = windowWithBookDs01();
        fillOneReceipt(w);
        w->Text6->setText(QString(100, QChar(0x7532)));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        const QString path = w->exportFilePath();
        QCOMPARE(QFileInfo(path).fileName(), QString(81, QChar(0x7532)) + QStringLiteral(".xlsx"));
        XlsxReader x(path);
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QCOMPARE(x.sheet(QStringLiteral("GDDSFP")).text(QStringLiteral("F2")), QString(100, QChar(0x7532)));
        w->close();
    }

    void singleExportAndCompletion()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = windowWithBookDs01();
        QVERIFY(w->Command4->isEnabled());
        w->Text6->setText(QStringLiteral("星图 传媒"));
        w->Text7->setText(QStringLiteral("8 纳税人识别号"));
        w->Text8->setText(QStringLiteral("913100000000000001"));
        w->Text5->setText(QStringLiteral("13800000001"));
        w->Text14->setText(QStringLiteral("300.00"));
        // Lines 1, 2 and 4: every filled line is written.
        const int filled[] = {0, 1, 3};
        for (int k : filled) {
            w->Text12[size_t(k)]->setText(QStringLiteral("项目%1").arg(k + 1));
            w->Text12[size_t(k + 5)]->setText(QStringLiteral("100"));
        }
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        const QString path = m_out.filePath(QStringLiteral("星图传媒.xlsx"));
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        QCOMPARE(w->exportFilePath(), path);
        XlsxReader x(path);
        QVERIFY2(x.ok(), qPrintable(x.error()));
        const auto &s = x.sheet(QStringLiteral("GDDSFP"));
        QCOMPARE(s.text(QStringLiteral("A1")), QStringLiteral("序号"));
        QVERIFY(s.cell(QStringLiteral("A2")).isNumber());
        QCOMPARE(s.text(QStringLiteral("D2")), QStringLiteral("1 单位"));
        QCOMPARE(s.text(QStringLiteral("H2")), QStringLiteral("913100000000000001"));
        QCOMPARE(x.cellStyle(QStringLiteral("GDDSFP"), QStringLiteral("H2")).numberFormat, QStringLiteral("@"));
        QCOMPARE(s.text(QStringLiteral("K4")), QStringLiteral("项目4"));
        QVERIFY(s.text(QStringLiteral("A3")).isEmpty());

        // Completion: the printed number is recorded, the file goes, the receipt goes back.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Combo1->count(), 1);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：3"));
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        // The book chosen again while another workstation holds the database: told, and no number
        // read before stays chosen; once free, the same choice lists them.
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            testing_support::chooseItem(w->Combo1, 0);
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY(w->Text16->text().isEmpty());
            QVERIFY(!w->Command12->isEnabled());
            QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据张数："));
        }
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        // The printer spoiled 0001, but its book was returned on another workstation meanwhile: the
        // void is refused with a word before its question, nothing voided, each press alike.
        db::execute(QStringLiteral("UPDATE 票据领用清单 SET 归还日期 = '2026-12-12' WHERE 入库单编号 = 'DS01'"));
        for (int press = 0; press < 2; ++press) {
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command12, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 0001 所在的票据簿 DS01 已归还，没有作废任何票据！")});
            QVERIFY(TestDb::value(QStringLiteral("SELECT 作废日期 FROM 票据 WHERE 票据编号 = '0001'")).isNull());
            // The number chosen again from the list of blank numbers.
            QVERIFY(!w->Command12->isEnabled());
            QCOMPARE(w->List4->item(0)->text(), QStringLiteral("0001"));
            QTest::mouseClick(w->Command11, Qt::LeftButton);
            QVERIFY(w->List4->isVisible());
            QTest::mouseClick(w->List4->viewport(), Qt::LeftButton, {}, w->List4->visualItemRect(w->List4->item(0)).center());
            QVERIFY(w->Command12->isEnabled());
        }
        db::execute(QStringLiteral("UPDATE 票据领用清单 SET 归还日期 = NULL WHERE 入库单编号 = 'DS01'"));
        // Void it.
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：2"));
        QVERIFY(w->Text16->text().isEmpty());
        // The disabled 票据作废 left the focus on the number's drop-down, not on to 确定.
        QCOMPARE(platform::windowFocus(w), static_cast<QWidget *>(w->Command11));
        w->Text2->setText(QStringLiteral("A0002"));
        // 0002 issued on another workstation meanwhile: refused with a word, nothing recorded.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-12' WHERE 票据编号 = '0002'"));
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 0002 已经使用或作废，请重新选择票据")});
        QVERIFY(w);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 实际票据编号 FROM 票据 WHERE 票据编号 = '0002'")).isNull());
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = NULL WHERE 票据编号 = '0002'"));
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(w->Text16->text(), QStringLiteral("0002"));
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QTRY_VERIFY(!w);
        const int id = books_test::numberId(QStringLiteral("DS01"), QStringLiteral("0002"));
        QCOMPARE(m_backs->texts, QStringList{QStringLiteral("DS01,0002,%1").arg(id)});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 实际票据编号 FROM 票据 WHERE ID = ?"), {id}).toString(), QStringLiteral("A0002"));
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE ID = ?"), {id}).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0001'")).toString(), QStringLiteral("打印错误"));
        QVERIFY(!QFile::exists(path));
    }

    // Numbers another program wrote off (核销日期) are never offered as blank: not in the lists, not
    // in 票据剩余张数, not given to a receipt of a batch; a book left with none is not offered. One
    // written off after the window listed it is refused at 确定 for that reason, and the list
    // read again.
    void numbersWrittenOffElsewhereAreNotOffered()
    {
        TestDb db;
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")});
        books_test::book(QStringLiteral("DS02"), QStringLiteral("05"), QStringLiteral("D01"), {QStringLiteral("0101")});
        db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-01 09:00:00', 核销人 = '财务'"
                                   " WHERE 票据编号 IN ('0001', '0101')"));
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        QVERIFY2(exportOneReceipt(w, prompts), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Combo1->count(), 1);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：2"));
        QCOMPARE(blankNumbersListed(w->List4), (QStringList{QStringLiteral("0002"), QStringLiteral("0003")}));
        QCOMPARE(blankNumbersListed(w->List6), (QStringList{QStringLiteral("0002"), QStringLiteral("0003")}));
        QCOMPARE(w->Text16->text(), QStringLiteral("0002"));
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-12 09:00:00' WHERE 票据编号 = '0002'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 0002 已核销，请重新选择票据")});
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0002'")).isNull());
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：1"));
        QCOMPARE(w->Text16->text(), QStringLiteral("0003"));
        w->close();

        // A batch takes the blank numbers only.
        db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = NULL WHERE 票据编号 = '0002'"));
        prompts.clear();
        w = window();
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,|")), batchReceipt(QStringLiteral("乙"), QStringLiteral("b,2,|"))});
        w->show();
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Combo1->count(), 1);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(w->batch()[0].ReceiptNumber, QStringLiteral("0002"));
        QCOMPARE(w->batch()[1].ReceiptNumber, QStringLiteral("0003"));
        w->close();
    }

    // The chosen number's book written off or returned on another workstation after the window
    // listed it: 确定 records nothing and says that the book was written off or returned, naming
    // it (not that the number was used or voided); each press alike.
    void completionOnABookClosedElsewhere_data()
    {
        books_test::closedElsewhereRows(QStringLiteral("票据 0001 所在的票据簿 DS01 %1，请重新选择票据簿"));
    }
    void completionOnABookClosedElsewhere()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestDb db;
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0001"), QStringLiteral("0002")});
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        QVERIFY2(exportOneReceipt(w, prompts), qPrintable(prompts.texts().join('|')));
        const QString file = w->exportFilePath();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        const QString failed = books_test::closeElsewhere(db.file(), QStringLiteral("DS01"), date);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(w);
        // The closed book is no longer offered, nor its numbers.
        QCOMPARE(w->Combo1->count(), 0);
        QCOMPARE(w->Text16->text(), QString());
        QCOMPARE(w->List4->count(), 0);
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请选择票据簿")});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QVERIFY(m_backs->texts.isEmpty());
        QVERIFY(QFile::exists(file)); // the print file stays for another book
        w->close();
    }

    // 票据作废 stored, and the database failing as the blank numbers are read again: told as
    // stored, in the words of a write the window could not read again, never in words saying
    // nothing was written; the list shows no number (none of the numbers before).
    void voidedThenNotReadAgain()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w;
        exportedOnto0001(w, prompts);
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        {
            testing_support::FailingAfterWrite failing;
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command12, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = prompts.texts();
            QVERIFY2(texts.size() == 2
                         && texts.last().startsWith(common::storedNotReadText(QStringLiteral("票据 0001 已作废。"), QStringLiteral("空白票据号码"))),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(w->List4->count(), 0);
        QCOMPARE(w->Text16->text(), QString());
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据张数：")); // no count of the numbers before
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 作废日期 IS NOT NULL")),
                 TestDb::rows(QStringLiteral("SELECT '0001'")));
        // The book chosen again once the database answers: the numbers left, and their count.
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(blankNumbersListed(w->List4), (QStringList{"0002", "0003"}));
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：2"));
        // A number issued on another workstation after the books were listed: the count is that of
        // the numbers the list reads.
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-12' WHERE 票据编号 = '0002'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QCOMPARE(blankNumbersListed(w->List4), QStringList{"0003"});
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据剩余张数：1"));
        // 处理结束 again lists the books with none chosen: nothing of the book before stays.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->Combo1->currentIndex(), -1);
        QCOMPARE(w->List4->count(), 0);
        QCOMPARE(w->Text16->text(), QString());
        QVERIFY(!w->Command12->isEnabled());
        QCOMPARE(w->Label1[7]->text(), QStringLiteral("票据张数："));
    }

    // 票据作废 and 确定 act on the number Text16 names: keys that move in the open list of blank
    // numbers and leave it without a choice (Escape, or its button pressed again) change nothing;
    // the list opens again on the number named.
    void completionActsOnTheNumberShown()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w;
        exportedOnto0001(w, prompts);
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        const auto dropAndMove = [&](Qt::Key key) {
            QTest::mouseClick(w->Command11, Qt::LeftButton);
            QVERIFY(w->List4->isVisible());
            QTRY_VERIFY(w->List4->hasFocus());
            QCOMPARE(w->List4->currentItem()->text(), w->Text16->text());
            QTest::keyClick(w->List4, key);
        };

        // Down, Escape: 0001 still named, asked about and voided.
        dropAndMove(Qt::Key_Down);
        QCOMPARE(w->List4->currentItem()->text(), QStringLiteral("0002"));
        QTest::keyClick(w->List4, Qt::Key_Escape);
        QVERIFY(!w->List4->isVisible());
        QCOMPARE(w->Text16->text(), QStringLiteral("0001"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QCOMPARE(prompts.texts().value(0), QStringLiteral("确定要作废 0001 这张票据？"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 作废日期 IS NOT NULL")),
                 TestDb::rows(QStringLiteral("SELECT '0001'")));
        QCOMPARE(blankNumbersListed(w->List4), (QStringList{"0002", "0003"}));

        // 0003 clicked, then Up and the button again: 确定 records on 0003.
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QTest::mouseClick(w->List4->viewport(), Qt::LeftButton, {}, w->List4->visualItemRect(w->List4->item(1)).center());
        QCOMPARE(w->Text16->text(), QStringLiteral("0003"));
        dropAndMove(Qt::Key_Up);
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QVERIFY(!w->List4->isVisible());
        QCOMPARE(w->Text16->text(), QStringLiteral("0003"));
        testing_support::retype(w->Text2, QStringLiteral("P0003"));
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QTRY_VERIFY(!w);
        const int id = books_test::numberId(QStringLiteral("DS01"), QStringLiteral("0003"));
        QCOMPARE(m_backs->texts, QStringList{QStringLiteral("DS01,0003,%1").arg(id)});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 实际票据编号 FROM 票据 WHERE 开票日期 IS NOT NULL")),
                 TestDb::rows(QStringLiteral("SELECT '0003', 'P0003'")));
    }

    // 确定 or 票据作废 refused for what is no matter of the number (the post's right taken away
    // meanwhile): the number chosen stays chosen, with 票据作废 on for it, and the next press acts
    // on it.
    void aRefusalNotOfTheNumberKeepsItChosen_data()
    {
        QTest::addColumn<bool>("voiding");
        QTest::newRow("确定") << false;
        QTest::newRow("票据作废") << true;
    }
    void aRefusalNotOfTheNumberKeepsItChosen()
    {
        QFETCH(bool, voiding);
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w;
        exportedOnto0001(w, prompts);
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QTest::mouseClick(w->List4->viewport(), Qt::LeftButton, {}, w->List4->visualItemRect(w->List4->item(2)).center());
        QCOMPARE(w->Text16->text(), QStringLiteral("0003"));
        QPushButton *pressed = voiding ? w->Command12 : w->Command10;
        {
            testing_support::HeldPost without(QStringLiteral("D02"), QStringLiteral("P99"));
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(pressed, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("您所在的岗位【P99】没有【合同信息】的权限，没有写入任何内容！")});
        }
        QVERIFY(w);
        QCOMPARE(w->Text16->text(), QStringLiteral("0003"));
        QVERIFY(w->Command12->isEnabled());
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(pressed, Qt::LeftButton);
        if (voiding) {
            QCOMPARE(prompts.texts().value(0), QStringLiteral("确定要作废 0003 这张票据？"));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 作废日期 IS NOT NULL")),
                     TestDb::rows(QStringLiteral("SELECT '0003'")));
            w->close();
            return;
        }
        QTRY_VERIFY(!w);
        QCOMPARE(m_backs->texts,
                 QStringList{QStringLiteral("DS01,0003,%1").arg(books_test::numberId(QStringLiteral("DS01"), QStringLiteral("0003")))});
    }

    void noLinesIsReported()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        w->Text6->setText(QStringLiteral("甲"));
        w->Text7->setText(QStringLiteral("6 身份证"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"没有填写发票明细，未生成打印文件"});
        QVERIFY(!w->Command1->isEnabled());
        w->close();
    }

    // Batch mode keeps the template's formats: rows 2 onwards lose their values only, and what is
    // written takes the format of the cell or column it lands in (E and H text, as the template has them).
    void batchExportKeepsTheTemplatesFormats()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        QTemporaryDir templates;
        const QString templ = formattedTemplate(templates.path());
        QCOMPARE(XlsxReader(templ).cellStyle(QStringLiteral("GDDSFP"), QStringLiteral("E2")).numberFormat, QStringLiteral("@"));
        QPointer<frm打印文件导出> w = window(templ);
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,x|b,2,|")),
                     batchReceipt(QStringLiteral("乙"), QStringLiteral("c,3,|"))});
        w->show();
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        XlsxReader x(w->exportFilePath());
        QVERIFY2(x.ok(), qPrintable(x.error()));
        const QString sheet = QStringLiteral("GDDSFP");
        const auto &s = x.sheet(sheet);
        const auto style = [&](const QString &at) { return x.cellStyle(sheet, at); };
        // The rows the template formats: every cell bordered, E and H text, written or not.
        for (const QString row : {QStringLiteral("2"), QStringLiteral("3")})
            for (char c = 'A'; c <= 'M'; ++c) {
                const QString at = QLatin1Char(c) + row;
                QVERIFY2(style(at).borders, qPrintable(at));
                QCOMPARE(style(at).numberFormat, c == 'E' || c == 'H' ? QStringLiteral("@") : QStringLiteral("General"));
            }
        QCOMPARE(s.text(QStringLiteral("H2")), QStringLiteral("913100000000000001"));
        QCOMPARE(s.text(QStringLiteral("E2")), QStringLiteral("13800000001"));
        QCOMPARE(s.cell(QStringLiteral("A2")).number(), 1.0);
        QCOMPARE(s.text(QStringLiteral("K3")), QStringLiteral("b"));
        QCOMPARE(s.cell(QStringLiteral("A3")).type, QStringLiteral("blank")); // its earlier value cleared
        // A row the template does not format: E and H take their column's text format, the rest plain.
        QCOMPARE(s.text(QStringLiteral("K4")), QStringLiteral("c"));
        QCOMPARE(s.text(QStringLiteral("H4")), QStringLiteral("913100000000000001"));
        for (const QString at : {QStringLiteral("E4"), QStringLiteral("H4")}) {
            QCOMPARE(style(at).numberFormat, QStringLiteral("@"));
            QVERIFY(!style(at).borders);
        }
        QCOMPARE(style(QStringLiteral("K4")).numberFormat, QStringLiteral("General"));
        // An earlier value further down is cleared, its format kept.
        QCOMPARE(s.cell(QStringLiteral("K9")).type, QStringLiteral("blank"));
        QVERIFY(style(QStringLiteral("K9")).borders);
        w->close();
    }

    // A click on the window's face, on its frame or on a caption printed on it, closes the drop-down
    // lists open over it.
    void aClickOnTheFaceClosesTheLists()
    {
        TestDb db;
        QPointer<frm打印文件导出> w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QPoint corner = w->face->rect().bottomLeft() + QPoint(3, -3);
        QCOMPARE(w->childAt(w->face->mapTo(w.data(), corner)), static_cast<QWidget *>(w->face));
        QLabel *caption = nullptr;
        for (QLabel *l : w->face->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("付款方名称"))
                caption = l;
        QVERIFY(caption);
        const QList<QPair<QListWidget *, QToolButton *>> drops{{w->List1, w->Picture3}, {w->List2, w->Picture4}, {w->List3, w->Picture5}};
        for (const auto &[list, button] : drops) {
            testing_support::clickButton(button);
            QVERIFY(list->isVisible());
            QTest::mouseClick(w->face, Qt::LeftButton, {}, corner);
            QVERIFY(!list->isVisible());
            testing_support::clickButton(button);
            QVERIFY(list->isVisible());
            QTest::mouseClick(caption, Qt::LeftButton);
            QVERIFY(!list->isVisible());
        }
        // A click in an open list still chooses its entry.
        testing_support::clickButton(w->Picture5);
        const QRect entry = w->List3->visualItemRect(w->List3->item(5));
        QTest::mouseClick(w->List3->viewport(), Qt::LeftButton, {}, entry.center());
        QCOMPARE(w->Text7->text(), QStringLiteral("6 身份证"));
        QVERIFY(!w->List3->isVisible());
        w->close();
    }

    // A drop-down takes only the entry it shows chosen: dropped, the list takes the focus with its
    // first entry merely framed, and Enter takes nothing, the box keeping what it held and the list
    // staying open; Space chooses the framed entry and Enter takes it.
    void aFramedEntryIsNoChoice_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("发票种类") << "List1" << "Picture3" << "Text4";
        QTest::newRow("开票项目") << "List2" << "Picture4" << "Text3";
        QTest::newRow("证件类型") << "List3" << "Picture5" << "Text7";
    }
    void aFramedEntryIsNoChoice()
    {
        QFETCH(QString, list);
        QFETCH(QString, button);
        QFETCH(QString, box);
        TestDb db;
        QPointer<frm打印文件导出> w = window();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto *l = w->findChild<QListWidget *>(list);
        auto *b = w->findChild<QToolButton *>(button);
        auto *e = w->findChild<QLineEdit *>(box);
        QVERIFY(l && b && e);
        e->setText(QStringLiteral("其他")); // what the box held: no entry of the list
        testing_support::clickButton(b);
        QVERIFY(l->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), l);
        QCOMPARE(l->currentRow(), 0);
        QVERIFY(l->selectedItems().isEmpty());
        QTest::keyClick(l, Qt::Key_Return);
        QVERIFY(l->isVisible());
        QCOMPARE(e->text(), QStringLiteral("其他"));
        QTest::keyClick(l, Qt::Key_Space);
        QTest::keyClick(l, Qt::Key_Return);
        QVERIFY(!l->isVisible());
        QCOMPARE(e->text(), l->item(0)->text());
        w->close();
    }

    void batchExportNumberingAndCompletion()
    {
        TestDb db;
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0001"), QStringLiteral("0002")});
        books_test::book(QStringLiteral("DS02"), QStringLiteral("05"), QStringLiteral("D01"), {QStringLiteral("0101")});
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,x|b,2,|")),
                     batchReceipt(QStringLiteral("乙"), QStringLiteral("c,3,|")),
                     batchReceipt(QStringLiteral("丙"), QStringLiteral("d,4,|,,|e,5,|f,6,"))});
        w->show();
        QCOMPARE(w->MSFlexGrid1->Rows(), 16);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(11, 0), QStringLiteral("3"));
        QCOMPARE(w->MSFlexGrid1->cellPictureFlag(6, 1), 1);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        XlsxReader x(w->exportFilePath());
        QVERIFY2(x.ok(), qPrintable(x.error()));
        const auto &s = x.sheet(QStringLiteral("GDDSFP"));
        QCOMPARE(s.text(QStringLiteral("A2")), QStringLiteral("1"));
        QCOMPARE(s.text(QStringLiteral("K3")), QStringLiteral("b"));
        QVERIFY(s.text(QStringLiteral("A3")).isEmpty());
        QCOMPARE(s.text(QStringLiteral("A4")), QStringLiteral("2"));
        QCOMPARE(s.text(QStringLiteral("A5")), QStringLiteral("3"));
        QCOMPARE(s.text(QStringLiteral("K6")), QStringLiteral("e"));
        QVERIFY(s.text(QStringLiteral("K7")).isEmpty()); // "f,6," has no final "|": no line
        QVERIFY(s.text(QStringLiteral("J2")).isEmpty());

        // Numbers across books: DS01 holds two, the third receipt takes DS02's first.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        prompts.clear();
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"DS01 地税通用发票 的票据已经用完，请选择另外的票据簿"});
        QCOMPARE(w->Combo1->currentIndex(), 1);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(w->batch()[2].ReceiptNumber, QStringLiteral("0101"));
        QCOMPARE(w->batch()[1].BookNumber, QStringLiteral("DS01"));
        // Re-activation keeps the numbers drawn.
        w->hide();
        w->show();
        QCOMPARE(w->MSFlexGrid1->cellPictureFlag(11, 5), 1);
        // A number already given to another receipt is refused.
        prompts.clear();
        QVERIFY(w->票据冲突(QStringLiteral("0001"), 3) == false); // 0001 of DS02 is not given
        w->Combo1->setCurrentIndex(0);
        QVERIFY(w->票据冲突(QStringLiteral("0001"), 3));

        const QString file = w->exportFilePath();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(m_backs->texts, QStringList{"批处理完成"});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL")).toInt(), 3);
        QVERIFY(!QFile::exists(file));
    }

    // What is typed into the payer editor for one receipt of a batch goes only by the user's word:
    // a click on another receipt's payer cell asks first, and Enter (否, the default) keeps the
    // editor on its receipt with what was typed, which 确定 then gives that receipt; once taken, a
    // click shows the other receipt without a question.
    void payerTypedForAReceiptIsAskedAboutBeforeAnother()
    {
        TestDb db;
        QPointer<frm打印文件导出> w = window();
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,|")), batchReceipt(QStringLiteral("乙"), QStringLiteral("b,2,|")),
                     batchReceipt(QStringLiteral("丙"), QStringLiteral("c,3,|"))});
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        testing_support::clickCell(w->MSFlexGrid1, 1, 1);
        QVERIFY(w->Picture8->isVisible());
        QCOMPARE(w->Text15[2]->text(), QStringLiteral("甲"));
        testing_support::retype(w->Text15[2], QStringLiteral("甲公司"));
        QVERIFY(testing_support::clickThroughWindow(w->MSFlexGrid1->viewport(), testing_support::cellCentre(w->MSFlexGrid1, 11, 1)));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【付款方】中输入的内容还没有确定，是否放弃？")});
        QCOMPARE(w->Text15[2]->text(), QStringLiteral("甲公司"));
        testing_support::clickButton(w->Picture9[0]);
        QCOMPARE(w->batch()[0].PayerName, QStringLiteral("甲公司"));
        QCOMPARE(w->batch()[2].PayerName, QStringLiteral("丙"));
        testing_support::clickCell(w->MSFlexGrid1, 11, 1);
        QCOMPARE(w->Text15[2]->text(), QStringLiteral("丙"));
        QCOMPARE(prompts.texts().size(), 1);
        w->close();
    }

    // The window minimised and brought back while an editor of the batch is open over its receipt:
    // the editor keeps what was typed, its receipt and its place over the receipt's cell (the grid
    // scrolled as it was), and its 确定 gives what was typed to that receipt alone; the payer editor,
    // and after the numbers are assigned the number editor, alike.
    void aReturnKeepsWhatAnOpenEditorHolds()
    {
        TestDb db;
        QStringList numbers;
        std::vector<PrintBatchReceipt> batch;
        for (int i = 1; i <= 8; ++i) {
            numbers << QStringLiteral("000%1").arg(i);
            batch.push_back(batchReceipt(QStringLiteral("付款方%1").arg(i), QStringLiteral("a,1,|")));
        }
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"), numbers);
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        w->setBatch(batch);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        grid::FlexGrid *g = w->MSFlexGrid1;
        const auto awayAndBack = [&w] {
            w->windowHandle()->showMinimized();
            QTRY_VERIFY(w->isMinimized());
            w->windowHandle()->showNormal();
            QTRY_VERIFY(!w->isMinimized());
        };
        const auto overItsCell = [&](QWidget *editor, int receipt, int col) {
            return editor->pos() == g->mapTo(w, g->cellRect(5 * receipt - 4, col).topLeft());
        };

        // The last receipt's payer, the grid scrolled down to it.
        testing_support::clickCell(g, 1, 2);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_Home);
        QVERIFY(g->TopRow() > 1);
        testing_support::clickCell(g, 36, 1);
        QVERIFY(w->Picture8->isVisible());
        QCOMPARE(w->Text15[2]->text(), QStringLiteral("付款方8"));
        testing_support::retype(w->Text15[2], QStringLiteral("甲公司"));
        awayAndBack();
        QVERIFY(w->Picture8->isVisible());
        QVERIFY(overItsCell(w->Picture8, 8, 1));
        QCOMPARE(w->Text15[2]->text(), QStringLiteral("甲公司"));
        testing_support::clickButton(w->Picture9[0]);
        QCOMPARE(w->batch()[7].PayerName, QStringLiteral("甲公司"));
        QCOMPARE(w->batch()[6].PayerName, QStringLiteral("付款方7"));

        // The first receipt's printed number.
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(w->batch()[7].ReceiptNumber, QStringLiteral("0008"));
        testing_support::clickCell(g, g->TopRow(), 2);
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        testing_support::clickCell(g, 1, 5);
        QVERIFY(w->Picture11->isVisible());
        testing_support::retype(w->Text17[1], QStringLiteral("P-0001"));
        awayAndBack();
        QVERIFY(w->Picture11->isVisible());
        QVERIFY(overItsCell(w->Picture11, 1, 5));
        QCOMPARE(w->Text17[0]->text(), QStringLiteral("0001"));
        QCOMPARE(w->Text17[1]->text(), QStringLiteral("P-0001"));
        testing_support::clickButton(w->Picture9[5]);
        QCOMPARE(w->batch()[0].ReceiptNumber, QStringLiteral("0001"));
        QCOMPARE(w->batch()[0].ActualReceiptNumber, QStringLiteral("P-0001"));
        QCOMPARE(w->batch()[7].ReceiptNumber, QStringLiteral("0008"));
        QCOMPARE(w->batch()[7].ActualReceiptNumber, QString());
        w->close();
    }

    // Across books the number editor keeps the book of the number it shows: a receipt whose printed
    // number alone is changed keeps its own book, one given a number from the list takes that
    // list's book; the completion records every printed number on the receipt's own number.
    void batchNumberEditorKeepsEachNumbersBook()
    {
        TestDb db;
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0001"), QStringLiteral("0002")});
        books_test::book(QStringLiteral("DS02"), QStringLiteral("05"), QStringLiteral("D01"),
                         {QStringLiteral("0101"), QStringLiteral("0102")});
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,|")), batchReceipt(QStringLiteral("乙"), QStringLiteral("b,2,|")),
                     batchReceipt(QStringLiteral("丙"), QStringLiteral("c,3,|"))});
        w->show();
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QTest::mouseClick(w->Command10, Qt::LeftButton); // DS01 used up, DS02 chosen
        QCOMPARE(w->Combo1->currentIndex(), 1);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(w->batch()[2].ReceiptNumber, QStringLiteral("0101"));

        // Receipt 1: its printed number only.
        testing_support::clickCell(w->MSFlexGrid1, 1, 5);
        QVERIFY(w->Picture11->isVisible());
        QCOMPARE(w->Text17[0]->text(), QStringLiteral("0001"));
        testing_support::retype(w->Text17[1], QStringLiteral("P-0001"));
        testing_support::clickButton(w->Picture9[5]);
        // Receipt 2: DS02's 0102 from the list, with its printed number.
        testing_support::clickCell(w->MSFlexGrid1, 6, 5);
        QCOMPARE(w->Text17[0]->text(), QStringLiteral("0002"));
        testing_support::clickButton(w->Picture9[4]);
        QCOMPARE(blankNumbersListed(w->List6), (QStringList{"0101", "0102"}));
        QTest::mouseClick(w->List6->viewport(), Qt::LeftButton, {}, w->List6->visualItemRect(w->List6->item(1)).center());
        QCOMPARE(w->Text17[0]->text(), QStringLiteral("0102"));
        testing_support::retype(w->Text17[1], QStringLiteral("P-0102"));
        testing_support::clickButton(w->Picture9[5]);
        QCOMPARE(w->batch()[0].BookNumber, QStringLiteral("DS01"));
        QCOMPARE(w->batch()[1].BookNumber, QStringLiteral("DS02"));

        prompts.clear();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QTRY_VERIFY2(!w, qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 入库单编号, 票据编号, 实际票据编号 FROM 票据 WHERE 开票日期 IS NOT NULL"
                                             " ORDER BY 票据编号")),
                 TestDb::rows(QStringLiteral("SELECT 'DS01', '0001', 'P-0001' UNION ALL SELECT 'DS02', '0101', NULL"
                                             " UNION ALL SELECT 'DS02', '0102', 'P-0102'")));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0002'")).isNull());
    }

    // 导出 and 批打印票据完成 pressed while the payer or the number editor still shows what was
    // typed over its receipt: what it shows is exported and recorded, as its 确定 takes it.
    void buttonsTakeWhatAnOpenEditorShows()
    {
        TestDb db;
        books_test::book(QStringLiteral("DS01"), QStringLiteral("05"), QStringLiteral("D01"), {QStringLiteral("0001")});
        platform::PromptRecorder prompts;
        QPointer<frm打印文件导出> w = window();
        w->setBatch({batchReceipt(QStringLiteral("甲"), QStringLiteral("a,1,|"))});
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        testing_support::clickCell(w->MSFlexGrid1, 1, 1);
        QVERIFY(w->Picture8->isVisible());
        testing_support::retype(w->Text15[2], QStringLiteral("星图传媒"));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(QStringLiteral("打印文件已保存为：")), qPrintable(prompts.texts().join('|')));
        XlsxReader x(w->exportFilePath());
        QVERIFY2(x.ok(), qPrintable(x.error()));
        QCOMPARE(x.sheet(QStringLiteral("GDDSFP")).text(QStringLiteral("F2")), QStringLiteral("星图传媒"));
        QCOMPARE(w->batch()[0].PayerName, QStringLiteral("星图传媒"));
        QVERIFY(w->Picture8->isHidden());

        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        testing_support::clickCell(w->MSFlexGrid1, 1, 5);
        QVERIFY(w->Picture11->isVisible());
        testing_support::retype(w->Text17[1], QStringLiteral("P-0001"));
        prompts.clear();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QTRY_VERIFY2(!w, qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 实际票据编号 FROM 票据 WHERE 开票日期 IS NOT NULL")),
                 QStringLiteral("0001/P-0001"));
    }
};

REGISTER_TEST(TestPrintFile);
#include "tst_printfile.moc"
