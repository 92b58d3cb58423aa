// The VAT invoice print window with a test playing the outside invoicing software: export, the
// result file, locate, void a skipped number, finish; the interface and result file formats.
#include "booksfixture.h"
#include "common/errors.h"
#include "db/query.h"
#include "invoicing/frm开票项目设置New.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "receipt_books/frm增值税发票打印.h"
#include "receipt_books/vatdata.h"
#include "receipt_books/vatfiles.h"
#include "shell/invoicingopener.h"
#include "support/helddatabase.h"
#include "support/fulldisk.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "support/waits.h"
#include "support/widgetinput.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace receipt_books;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

VatPrintRequest request()
{
    VatPrintRequest r;
    r.mode = QStringLiteral("合同收款");
    r.officeEntry = QStringLiteral("GL01 东湖");
    r.buyer = {QStringLiteral("星图&传媒"), QStringLiteral("9131"), QStringLiteral("东湖路 1"), QStringLiteral("工行 62"),
               QStringLiteral("备注")};
    r.items = {{QStringLiteral("广告服务"), QString(), QStringLiteral("月"), QStringLiteral("3"), QStringLiteral("12.5"),
                QStringLiteral("100"), QStringLiteral("0.13"), QStringLiteral("13"), QStringLiteral("3040502020200000000")},
               {QStringLiteral("其他"), QString(), QString(), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("1"), QStringLiteral("0.06"), QStringLiteral("0.06"), QStringLiteral("304")}};
    return r;
}

// Office GL01, numbering its export files from 7 and <start>; the receipt type 04, and its book
// RK09 issued to D01 with the numbers.
void vatOffice(const QVariant &start, const QStringList &numbers)
{
    TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")},
                                              {QStringLiteral("编号字"), 7},
                                              {QStringLiteral("起始编号"), start}});
    TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("04")},
                                             {QStringLiteral("票据类型"), QStringLiteral("增值税普通发票")}});
    books_test::book(QStringLiteral("RK09"), QStringLiteral("04"), QStringLiteral("D01"), numbers);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The manual road up to the number box: the office's settings naming a folder for manual export,
// the window shown with the request, the type chosen (not kept), the file exported and the import
// reported done. The office and its book come first.
void manualExportDone(frm增值税发票打印 &w, platform::PromptRecorder &prompts, const QTemporaryDir &folders)
{
    QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                    {folders.path(), folders.path(), QStringLiteral("x"), folders.filePath(QStringLiteral("manual/"))}));
    w.setRequest(request());
    w.show();
    prompts.script({PromptAnswer::No});
    QVERIFY(testing_support::chooseItem(w.Combo1, 0));
    QCOMPARE(w.Combo2->count(), 1);
    QTest::mouseClick(w.Command5, Qt::LeftButton);
    QTest::mouseClick(w.Command6, Qt::LeftButton);
}

// The office's settings naming the folders of `folders` that the export uses: "in" its automatic
// import folder, "out" its result folder (both made), and "manual".
void automaticFolders(const QTemporaryDir &folders, QString &import, QString &result)
{
    import = folders.filePath(QStringLiteral("in"));
    result = folders.filePath(QStringLiteral("out"));
    QDir().mkpath(import);
    QDir().mkpath(result);
    QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                    {import, result, QStringLiteral("x"), folders.filePath(QStringLiteral("manual"))}));
}

// The number typed over the box's text and Enter pressed: what the window said.
QStringList locate(frm增值税发票打印 &w, platform::PromptRecorder &prompts, const QString &number)
{
    testing_support::retype(w.Text1, number);
    prompts.clear();
    QTest::keyClick(w.Text1, Qt::Key_Return);
    return prompts.texts();
}

} // namespace

class TestVatPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<books_test::HandBacks> m_backs;

private slots:
    void init()
    {
        m_backs = std::make_unique<books_test::HandBacks>();
        QFile::remove(platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI")));
        QFile::remove(platform::ProgramFolder::file(QStringLiteral("商品编码版本号.BBH")));
    }
    void cleanup() { m_backs.reset(); }

    void documentNumbers()
    {
        QCOMPARE(documentNumber(7, 1), QStringLiteral("700000001"));
        QCOMPARE(documentNumber(12, 35), QStringLiteral("1200000035"));
    }

    void resultLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("issued");
        QTest::addColumn<QString>("number");
        QTest::newRow("issued") << "开票结果：成功：1，x，00012345" << true << "00012345";
        QTest::newRow("failed") << "开票结果：失败：0，x，00012345" << false << "";
        QTest::newRow("short") << "开票结果：成功" << false << "";
        QTest::newRow("not numeric") << "a：b：y，x，1" << false << "";
        QTest::newRow("no number") << "a：b：1，x" << false << "";
    }
    void resultLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, issued);
        QFETCH(QString, number);
        const VatResult r = parseResultLine(line);
        QCOMPARE(r.outcome == VatResult::Issued, issued);
        QCOMPARE(r.invoiceNumber, number);
    }

    void interfaceFile()
    {
        VatInvoice v;
        v.documentNumber = QStringLiteral("700000001");
        v.buyer = request().buyer;
        v.items = request().items;
        v.goodsCodeVersion = QStringLiteral("13.0");
        v.issuer = QStringLiteral("王收款");
        const QStringList l = interfaceFileLines(v);
        QCOMPARE(l.first(), QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\" ?>"));
        QCOMPARE(l.at(8), QStringLiteral("<Gfmc>星图&amp;传媒</Gfmc>"));
        QCOMPARE(l.at(10), QStringLiteral("<Gfyhzh>工行 62</Gfyhzh>"));
        QCOMPARE(l.at(11), QStringLiteral("<Gfdzdh>东湖路 1</Gfdzdh>"));
        QVERIFY(l.contains(QStringLiteral("<Dj>12.500000</Dj>")));
        QVERIFY(l.contains(QStringLiteral("<Je>100.00</Je>")));
        QVERIFY(l.contains(QStringLiteral("<Sl>3</Sl>")));
        QVERIFY(l.contains(QStringLiteral("<Xh>2</Xh>")));
        QCOMPARE(l.indexOf(QStringLiteral("<Dj>12.500000</Dj>")) + 1, l.indexOf(QStringLiteral("<Sl>3</Sl>")));
        QCOMPARE(l.last(), QStringLiteral("</Kp>"));
    }

    // A buyer name GBK cannot hold (handed over by the receipt window) is told before any file of
    // the document is removed or written; a goods-code version typed with such a character is not
    // saved either.
    void interfaceFileGbkLacks()
    {
        TestDb db;
        QTemporaryDir folders;
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                        {folders.path(), folders.path(), QStringLiteral("x")}));
        vatOffice(1, {QStringLiteral("00000101")});
        QVERIFY(platform::writeGbkLines(folders.filePath(QStringLiteral("700000001.XML")), {QStringLiteral("earlier")}));
        QVERIFY(saveGoodsCodeVersion(QStringLiteral("13.0")));
        platform::PromptRecorder prompts;
        QPointer<frm增值税发票打印> w = new frm增值税发票打印;
        w->setAttribute(Qt::WA_DeleteOnClose);
        VatPrintRequest r = request();
        r.buyer[0] = QStringLiteral("𠮷祥物业有限公司");
        w->setRequest(r);
        w->show();
        prompts.script({PromptAnswer::No});
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【购方名称】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，"
                                                             "接口文件存不下它，接口文件没有写入！")});
        QCOMPARE(readAll(folders.filePath(QStringLiteral("700000001.XML"))), QByteArray("earlier\r\n"));
        QVERIFY(!w->waiting());
        QVERIFY(w->Command1->isEnabled() && w->Command5->isEnabled());

        prompts.clear();
        testing_support::retype(w->Text2, QStringLiteral("13.0"));
        testing_support::pressKeyTyping(w->Text2, QStringLiteral("😀"));
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【商品编码版本号】中的字符“😀”（U+1F600）是GBK编码中没有的字符，"
                                                             "商品编码版本号文件存不下它，版本号没有保存！")});
        QCOMPARE(goodsCodeVersion(), QStringLiteral("13.0"));
        w->close();
    }

    // A receipt type another program named with a character GBK lacks: choosing it tells that the
    // choice file cannot keep it, in place of the question whether to keep it, which no answer
    // could make true; nothing is written, and the type's books are listed all the same.
    void aTypeTheChoiceFileCannotHoldIsToldInPlaceOfTheQuestion()
    {
        TestDb db;
        vatOffice(1, {QStringLiteral("00000101")});
        db::execute(QStringLiteral("UPDATE 票据类型 SET 票据类型 = '增值税𠮷票' WHERE 票据类型代号 = '04'"));
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        w.setRequest(request());
        w.show();
        prompts.clear();
        QVERIFY(testing_support::chooseItem(w.Combo1, 0));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【票据类型】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，"
                                                             "选择文件存不下它，这个选择没有保存！")});
        QVERIFY(!QFile::exists(platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI"))));
        QCOMPARE(w.Combo2->count(), 1);
    }

    // The interface file the disk cuts short as it is written (room for 256 bytes) is told by its
    // cause, and no part of it is left for the tax software to take: the window does not wait for
    // a result and offers the export again.
    void interfaceFileOnAFullDisk()
    {
        TestDb db;
        QTemporaryDir folders;
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                        {folders.path(), folders.path(), QStringLiteral("x")}));
        vatOffice(1, {QStringLiteral("00000101")});
        platform::PromptRecorder prompts;
        QPointer<frm增值税发票打印> w = new frm增值税发票打印;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setRequest(request());
        w->show();
        prompts.script({PromptAnswer::No});
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        prompts.clear();
        {
            const testing_support::FullDisk full{256};
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        const QString xml = QDir::toNativeSeparators(folders.filePath(QStringLiteral("700000001.XML")));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("接口文件“%1”无法写入：磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试").arg(xml)});
        QCOMPARE(QDir(folders.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!w->waiting());
        QVERIFY(w->Command1->isEnabled() && w->Command5->isEnabled());
        w->close();
    }

    void automaticExchange()
    {
        TestDb db;
        QTemporaryDir folders;
        const QString import = folders.filePath(QStringLiteral("in")), result = folders.filePath(QStringLiteral("out"));
        QDir().mkpath(import);
        QDir().mkpath(result);
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                        {QStringLiteral("\"%1\",\"%2\",\"x\"").arg(import, result + QLatin1Char('/'))}));
        QVERIFY(saveGoodsCodeVersion(QStringLiteral("13.0")));
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")},
                                                  {QStringLiteral("编号字"), 7},
                                                  {QStringLiteral("起始编号"), 1}});
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("04")},
                                                 {QStringLiteral("票据类型"), QStringLiteral("增值税普通发票")},
                                                 {QStringLiteral("定额"), 0}});
        books_test::book(QStringLiteral("RK09"), QStringLiteral("04"), QStringLiteral("D01"),
                         {QStringLiteral("00000101"), QStringLiteral("00000105"), QStringLiteral("00000120"),
                          QStringLiteral("00000121")});
        // Another file of the result folder stays.
        QVERIFY(platform::writeGbkLines(result + QStringLiteral("/other.txt"), {QStringLiteral("x")}));

        platform::PromptRecorder prompts;
        prompts.script({PromptAnswer::Yes});
        QPointer<frm增值税发票打印> w = new frm增值税发票打印;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setRequest(request());
        QCOMPARE(w->Text2->text(), QStringLiteral("13.0"));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(testing_support::chooseItem(w->Combo1, 0));
        QVERIFY(prompts.texts().value(0).startsWith(QStringLiteral("您选择了04 增值税普通发票")));
        QCOMPARE(platform::fromGbk(readAll(platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI")))),
                 QStringLiteral("04 增值税普通发票\r\n"));
        QCOMPARE(w->Combo2->count(), 1);

        prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.texts().join('|')));
        QVERIFY(w->waiting());
        QVERIFY(!w->Command1->isEnabled() && !w->Command3->isEnabled());
        // Meanwhile the focus waits on the window: no list of it takes the keys.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.data()));
        const QString xml = platform::fromGbk(readAll(import + QStringLiteral("/700000001.XML")));
        QVERIFY(xml.contains(QStringLiteral("<Djh>700000001</Djh>\r\n")));
        QVERIFY(xml.contains(QStringLiteral("<Spbmbbh>13.0</Spbmbbh>")));
        QVERIFY(xml.endsWith(QStringLiteral("</Kp>\r\n")));
        QVERIFY(QFile::exists(result + QStringLiteral("/other.txt")));

        // The outside software issues the invoice on 00000120.
        QVERIFY(platform::writeGbkLines(result + QStringLiteral("/700000001_开票结果.txt"),
                                        {QStringLiteral("开票结果：成功：1，已开具，00000120")}));
        QTRY_VERIFY_WITH_TIMEOUT(w->Picture1->isVisible(), testing_support::kAwaitedMs); // at the window's next looks
        QCOMPARE(w->Text1->text(), QStringLiteral("00000120"));
        QVERIFY(prompts.contains(QStringLiteral("请核对票据入库单编号")));
        QCOMPARE(w->List1->count(), 2); // 00000101 and 00000105 were skipped
        QVERIFY(w->Command2->isEnabled() && w->Command4->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->Combo2); // the book to be checked
        // The book chosen again while another workstation holds the database: told, and nothing
        // is offered to void; once free, the same choice lists the skipped numbers again.
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            testing_support::chooseItem(w->Combo2, 0);
            QCOMPARE(prompts.texts().size(), 1);
            QCOMPARE(w->List1->count(), 0);
            QVERIFY(!w->Command4->isEnabled());
        }
        QVERIFY(testing_support::chooseItem(w->Combo2, 0));
        QCOMPARE(w->List1->count(), 2);
        QVERIFY(w->Command4->isEnabled());

        // Both skipped numbers chosen, and 00000101 used on another workstation meanwhile: nothing
        // is voided, the user is told which number, and the list shows what is still blank.
        w->List1->item(0)->setSelected(true);
        w->List1->item(1)->setSelected(true);
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2026-12-12' WHERE 票据编号 = '00000101'"));
        prompts.clear();
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 00000101 已在其他工作站使用或作废，没有作废任何票据！")});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL")).toInt(), 0);
        QCOMPARE(w->List1->count(), 1);
        QVERIFY(w->List1->item(0)->isSelected()); // 00000105, still blank, stays chosen
        // The book written off meanwhile: refused naming the book, each press.
        db::execute(QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = '2026-12-12' WHERE 入库单编号 = 'RK09'"));
        for (int press = 0; press < 2; ++press) {
            prompts.clear();
            w->List1->item(0)->setSelected(true);
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("票据 00000105 所在的票据簿 RK09 已核销，没有作废任何票据！")});
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL")).toInt(), 0);
        }
        db::execute(QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = NULL WHERE 入库单编号 = 'RK09'"));

        // Void the skipped 00000105, the database failing as the list is read again: told as
        // stored, in the words of a write the window could not read again, the list showing no
        // number; the book chosen again lists what is still blank.
        prompts.clear();
        w->List1->item(0)->setSelected(true);
        {
            testing_support::FailingAfterWrite failing;
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().startsWith(common::storedNotReadText(QStringLiteral("作废处理完成"), QStringLiteral("空白票据号码"))),
                 qPrintable(prompts.texts().first()));
        QCOMPARE(w->List1->count(), 0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '00000105'")).toString(),
                 QStringLiteral("打印错误"));
        QVERIFY(testing_support::chooseItem(w->Combo2, 0));
        QCOMPARE(w->List1->count(), 0);

        // Finishing raises the numbering from the number the export used, and marks 00000120 issued.
        const int id = books_test::numberId(QStringLiteral("RK09"), QStringLiteral("00000120"));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTRY_VERIFY(!w);
        QCOMPARE(m_backs->texts, QStringList{QStringLiteral("RK09,00000120,%1").arg(id)});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'")).toInt(), 2);
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE ID = ?"), {id}).isNull());
        // A second finish from the same export number does not raise it again; a number no longer
        // blank is refused with nothing written.
        const int next = books_test::numberId(QStringLiteral("RK09"), QStringLiteral("00000121"));
        QVERIFY(ledger::finishVatInvoice(QStringLiteral("GL01"), 1, next, QStringLiteral("RK09"), QStringLiteral("00000121"),
                                         QStringLiteral("D01"), QStringLiteral("1001"))
                    .ok());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'")).toInt(), 2);
        const ledger::Done taken = ledger::finishVatInvoice(QStringLiteral("GL01"), 2, id, QStringLiteral("RK09"),
                                                            QStringLiteral("00000120"), QStringLiteral("D01"), QStringLiteral("1001"));
        QCOMPARE(taken.refusal().kind, ledger::Refusal::Kind::NumberTaken);
        QCOMPARE(taken.message(), QStringLiteral("票据 00000120 已经使用或作废，请重新定位票据"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'")).toInt(), 2);
    }

    // No result within the limit: the user is asked; a failed result re-enables the exports; a
    // number that is not itself blank is not located.
    void waitAndFailures()
    {
        TestDb db;
        QTemporaryDir folders;
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                        {folders.path(), folders.path(), QStringLiteral("x")}));
        vatOffice(3, {QStringLiteral("00000101"), QStringLiteral("00000102")});
        // A result file left from an earlier export of this document number is not taken.
        const QString resultFile = folders.filePath(QStringLiteral("700000003_开票结果.txt"));
        QVERIFY(platform::writeGbkLines(resultFile, {QStringLiteral("a：b：1，x，00000101")}));
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        w.setRequest(request());
        w.setWaitLimit(0);
        QVERIFY(testing_support::chooseItem(w.Combo1, 0));
        prompts.clear();
        prompts.script({PromptAnswer::Yes, PromptAnswer::No});
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(!QFile::exists(resultFile));
        QVERIFY(QFile::exists(folders.filePath(QStringLiteral("700000003.XML"))));
        QTRY_VERIFY_WITH_TIMEOUT(!w.waiting(), testing_support::kAwaitedMs);
        QCOMPARE(prompts.texts().value(1), QStringLiteral("是否要转成手动导出模式？"));
        // Withdrawn before the questions: the outside software cannot issue from it any more.
        QVERIFY(!QFile::exists(folders.filePath(QStringLiteral("700000003.XML"))));
        QVERIFY(w.Command1->isEnabled() && w.Command3->isEnabled());

        // The outside software reports a failure.
        QVERIFY(platform::writeGbkLines(resultFile, {QStringLiteral("a：b：0，失败")}));
        w.解析回写文件();
        QVERIFY(prompts.contains(QStringLiteral("批量导出失败")));

        // 00000101 was voided meanwhile: typing it locates nothing.
        db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = '2026-12-01' WHERE 票据编号 = '00000101'"));
        prompts.clear();
        w.Text1->setText(QStringLiteral("00000101"));
        w.票据定位();
        QCOMPARE(prompts.texts(), QStringList{"票据定位失败，请核对票据的编号是否正确"});
    }

    // A result file is read only once it has stood still between two looks.
    void resultFileReadOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("1_开票结果.txt"));
        ResultFileWatch watch(path);
        QVERIFY(!watch.complete());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(!watch.complete()); // there, but empty
        f.write(platform::toGbk(QStringLiteral("开票结果：成功：1，已开")));
        f.flush();
        QVERIFY(!watch.complete()); // first seen
        f.write(platform::toGbk(QStringLiteral("具，00000120\r\n")));
        f.flush();
        QVERIFY(!watch.complete()); // still growing
        QVERIFY(watch.complete());  // stood still
        f.close();
        QFile::remove(path);
        QVERIFY(!watch.complete());
    }

    // At the time-out an interface file the outside software has taken already cannot be
    // withdrawn: no manual road is offered (it would issue the invoice twice), only the wait goes
    // on, and the result is still taken when it comes.
    void timeOutAfterTheSoftwareTookTheFile()
    {
        TestDb db;
        QTemporaryDir folders;
        QString import, result;
        automaticFolders(folders, import, result);
        QVERIFY(!QTest::currentTestFailed());
        vatOffice(1, {QStringLiteral("00000120")});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        w.setRequest(request());
        w.setWaitLimit(0);
        QVERIFY(testing_support::chooseItem(w.Combo1, 0));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        const QString xml = import + QStringLiteral("/700000001.XML");
        QVERIFY(QFile::remove(xml)); // the outside software takes it
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.messages().isEmpty(), testing_support::kAwaitedMs);
        QCOMPARE(prompts.texts().value(0), QStringLiteral("开票软件已经读取接口文件“") + QDir::toNativeSeparators(xml)
                                               + QStringLiteral("”，发票可能正在开具，不能转成手动导出\r\n\r\n是否继续等待开票结果？"));
        QVERIFY(w.waiting());
        QVERIFY(!w.Command5->isEnabled() && !w.Command1->isEnabled());
        QVERIFY(!QFile::exists(folders.filePath(QStringLiteral("manual/700000001.XML"))));
        // The result comes: it is taken as usual.
        w.setWaitLimit(90);
        QVERIFY(platform::writeGbkLines(result + QStringLiteral("/700000001_开票结果.txt"),
                                        {QStringLiteral("开票结果：成功：1，已开具，00000120")}));
        QTRY_VERIFY_WITH_TIMEOUT(!w.Picture1->isHidden(), testing_support::kAwaitedMs);
        QCOMPARE(w.Text1->text(), QStringLiteral("00000120"));
    }

    // While the window waits for the outside software, the interface file lies in its import
    // folder: a close of the window (its title bar's ×, Alt+F4) is refused in the program's words,
    // and no press or key reaches the window; the wait goes on, and the result is handled on the
    // window still there, once the refusal is answered (its box may stay up a while). Once the
    // wait is over the window closes.
    void closeWhileWaitingIsRefused_data()
    {
        QTest::addColumn<bool>("boxUpAWhile");
        QTest::newRow("answered at once") << false;
        QTest::newRow("box up a while") << true;
    }
    void closeWhileWaitingIsRefused()
    {
        QFETCH(bool, boxUpAWhile);
        TestDb db;
        QTemporaryDir folders;
        QString import, result;
        automaticFolders(folders, import, result);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI")),
                                        {QStringLiteral("04 增值税普通发票")}));
        vatOffice(1, {QStringLiteral("00000120")});
        const QString refusal = QStringLiteral("正在等待开票软件的开票结果，请稍等......\n\n收到开票结果之后才能关闭窗口！");
        const auto resultComes = [&] {
            QVERIFY(platform::writeGbkLines(result + QStringLiteral("/700000001_开票结果.txt"),
                                            {QStringLiteral("开票结果：成功：1，已开具，00000120")}));
        };
        std::unique_ptr<platform::PromptRecorder> prompts;
        QPointer<frm增值税发票打印> w = new frm增值税发票打印;
        bool handledBehindTheBox = false;
        if (boxUpAWhile) {
            auto *boxes = new testing_support::PromptsAnsweredByKey(Qt::Key_Return);
            boxes->whileUp = [&](QMessageBox &box) {
                if (box.text() != refusal)
                    return;
                resultComes();
                QTest::qWait(600); // the wait looks for the result three times meanwhile
                handledBehindTheBox = !w->Text1->text().isEmpty();
            };
            prompts.reset(boxes);
        } else {
            prompts = std::make_unique<platform::PromptRecorder>();
            prompts->onAsk = [&] {
                prompts->onAsk = nullptr;
                resultComes();
            };
        }
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setRequest(request());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->Combo2->count(), 1);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->waiting());
        QVERIFY(QFile::exists(import + QStringLiteral("/700000001.XML")));

        // Pressed while the window waits: a click into the version box and Backspace, 保存, then
        // the window's close; the result comes while the window says why it stays.
        testing_support::queueClick(w->Text2);
        testing_support::queueKey(w->Text2, Qt::Key_Backspace);
        testing_support::queueClick(w->Command8);
        testing_support::queueWindowClose(w);
        QTRY_VERIFY_WITH_TIMEOUT(w && w->Picture1->isVisible(), testing_support::kAwaitedMs);
        QCOMPARE(prompts->texts(), (QStringList{refusal, QStringLiteral("请核对票据入库单编号")}));
        QVERIFY(!handledBehindTheBox);
        QVERIFY(!w->waiting());
        QCOMPARE(w->Text1->text(), QStringLiteral("00000120"));
        QVERIFY(w->Command2->isEnabled());
        QCOMPARE(w->Text2->text(), QStringLiteral("10.0"));
        QVERIFY(!QFile::exists(platform::ProgramFolder::file(QStringLiteral("商品编码版本号.BBH"))));
        QCOMPARE(QApplication::focusWidget(), w->Combo2); // the focus waited on the window
        // The wait over, the window closes.
        testing_support::queueWindowClose(w);
        QTRY_VERIFY(!w);
        QCOMPARE(prompts->texts().size(), 2);
        QVERIFY(m_backs->texts.isEmpty());
    }

    // An item number that is not a number never reaches the interface file as 0.
    void itemNumbersThatAreNoNumbers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount") << 5 << QStringLiteral("100元") << QStringLiteral("第2行的“金额”不是数字（100元），暂时无法打印");
        QTest::newRow("price") << 4 << QStringLiteral("1.2.3") << QStringLiteral("第2行的“单价”不是数字（1.2.3），暂时无法打印");
        QTest::newRow("rate") << 6 << QStringLiteral("13%") << QStringLiteral("第2行的“税率”不是数字（13%），暂时无法打印");
        QTest::newRow("quantity") << 3 << QStringLiteral("１") << QStringLiteral("第2行的“数量”不是数字（１），暂时无法打印");
        QTest::newRow("empty is no number and no problem") << 3 << QString() << QString();
    }
    void itemNumbersThatAreNoNumbers()
    {
        QFETCH(int, column);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        QList<QStringList> items = request().items;
        items[1][column] = cell;
        QCOMPARE(vatItemProblem(items), message);
    }

    void manualExport()
    {
        TestDb db;
        QTemporaryDir folders;
        const QString manual = folders.filePath(QStringLiteral("manual/"));
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("东湖.Cfg")),
                                        {folders.path(), folders.path(), QStringLiteral("x"), manual}));
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")},
                                                  {QStringLiteral("编号字"), 12},
                                                  {QStringLiteral("起始编号"), 35}});
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("04")},
                                                 {QStringLiteral("票据类型"), QStringLiteral("增值税普通发票")}});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        w.setRequest(request());
        w.show();
        w.Combo1->setCurrentIndex(0);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        QVERIFY(QFile::exists(manual + QStringLiteral("1200000035.XML")));
        QVERIFY(w.Picture1->isVisible() && w.Command6->isVisible() && w.Command7->isVisible());
        QVERIFY(!w.Command1->isEnabled() && !w.Command2->isEnabled());
        QCOMPARE(w.Label1[5]->text(), QStringLiteral("请定位票据"));
        // The buttons pressed went off: the focus is on the panel's next step, whether the import went
        // well, not left on the receipt type, whose keys would choose another type.
        QCOMPARE(QApplication::focusWidget(), w.Command6);

        // The import failed; try again.
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w.Command7, Qt::LeftButton);
        QVERIFY(!w.Picture1->isVisible());
        QVERIFY(w.Command1->isEnabled() && w.Command5->isEnabled());
        QCOMPARE(w.documentNumberInUse(), QStringLiteral("1200000035"));
    }

    // The located number's book written off or returned on another workstation after the window
    // located it: 确定 writes nothing (the numbering and the number as they were) and says that the
    // book was written off or returned, naming it (not that the number was used or voided); the
    // book is no longer listed, nor its numbers, and 标志为废票 is off with nothing left to void.
    void finishOnABookClosedElsewhere_data()
    {
        books_test::closedElsewhereRows(QStringLiteral("票据 00000120 所在的票据簿 RK09 %1，请重新定位票据"));
    }
    void finishOnABookClosedElsewhere()
    {
        QFETCH(QString, date);
        QFETCH(QString, message);
        TestDb db;
        QTemporaryDir folders;
        vatOffice(1, {QStringLiteral("00000101"), QStringLiteral("00000120")});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        // The manual road: the file exported, the import reported done, the number typed and located.
        manualExportDone(w, prompts, folders);
        QVERIFY(!QTest::currentTestFailed());
        QTest::mouseClick(w.Text1, Qt::LeftButton);
        QTRY_VERIFY(w.Text1->hasFocus());
        testing_support::typeInto(w.Text1, QStringLiteral("00000120"));
        prompts.clear();
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{"请核对票据入库单编号"});
        QVERIFY(w.Command2->isEnabled());
        QCOMPARE(w.List1->count(), 1); // 00000101, below it
        QVERIFY(w.Command4->isEnabled());

        const QString failed = books_test::closeElsewhere(db.file(), QStringLiteral("RK09"), date);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处"));
        prompts.clear();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处")), before);
        QVERIFY(m_backs->texts.isEmpty());
        QVERIFY(!w.Command2->isEnabled());
        QCOMPARE(w.Combo2->count(), 0);
        QCOMPARE(w.List1->count(), 0);
        QVERIFY(!w.Command4->isEnabled());
        // 打印完成 went off: the focus is back in the number box, to locate the number again, not on 导出成功.
        QCOMPARE(QApplication::focusWidget(), w.Text1);

    }

    // 打印完成 takes the number located: one typed over it afterwards, not located yet, is told as
    // such (not as used or voided, which it is not), nothing written and nothing handed back; the
    // same number located by Enter is then finished.
    void theFinishTakesTheNumberLocated()
    {
        TestDb db;
        QTemporaryDir folders;
        vatOffice(1, {QStringLiteral("00000101"), QStringLiteral("00000120"), QStringLiteral("00000121")});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        manualExportDone(w, prompts, folders);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(locate(w, prompts, QStringLiteral("00000120")), QStringList{"请核对票据入库单编号"});
        testing_support::retype(w.Text1, QStringLiteral("00000121"));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处"));
        prompts.clear();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"票据 00000121 还没有定位，请定位票据"});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处")), before);
        QVERIFY(m_backs->texts.isEmpty());
        QVERIFY(w.isVisible());
        // The box emptied: no number at all is located.
        testing_support::retype(w.Text1, QString());
        QTest::keyClick(w.Text1, Qt::Key_Backspace);
        QVERIFY(w.Text1->text().isEmpty());
        prompts.clear();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"请定位票据"});

        QCOMPARE(locate(w, prompts, QStringLiteral("00000121")), QStringList{"请核对票据入库单编号"});
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(w.isHidden());
        QCOMPARE(m_backs->texts,
                 QStringList{QStringLiteral("RK09,00000121,%1").arg(books_test::numberId(QStringLiteral("RK09"), QStringLiteral("00000121")))});
    }

    // 打印完成 refused for what is no matter of the number (the post's right taken away meanwhile):
    // the number stays located, its book and the numbers below it listed, and the next press
    // finishes it.
    void aFinishRefusedForTheRightKeepsTheNumberLocated()
    {
        TestDb db;
        QTemporaryDir folders;
        vatOffice(1, {QStringLiteral("00000101"), QStringLiteral("00000120")});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        manualExportDone(w, prompts, folders);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(locate(w, prompts, QStringLiteral("00000120")), QStringList{"请核对票据入库单编号"});
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处"));
        {
            testing_support::HeldPost without(QStringLiteral("D02"), QStringLiteral("P99"));
            prompts.clear();
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("您所在的岗位【P99】没有【合同信息】的权限，没有写入任何内容！")});
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")) + TestDb::rows(QStringLiteral("SELECT * FROM 设置管理处")), before);
        QCOMPARE(w.Combo2->currentText(), QStringLiteral("RK09"));
        QCOMPARE(w.List1->count(), 1);
        QVERIFY(w.Command2->isEnabled() && w.Command4->isEnabled());
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(w.isHidden());
        QCOMPARE(m_backs->texts,
                 QStringList{QStringLiteral("RK09,00000120,%1").arg(books_test::numberId(QStringLiteral("RK09"), QStringLiteral("00000120")))});
    }

    // An office whose 起始编号 is Null numbers its files from 1, as its numbering panel says: the
    // first file is 700000001, 打印完成 raises the number, and the next file is 700000002, as the
    // panel then says.
    void filesOfAnOfficeNumberedFromNull()
    {
        TestDb db;
        QTemporaryDir folders;
        vatOffice(QVariant(QMetaType(QMetaType::Int)), {QStringLiteral("00000120"), QStringLiteral("00000121")});
        platform::PromptRecorder prompts;
        const auto panelSays = [] {
            invoicing::frm开票项目设置New settings;
            settings.setOfficeTag(QStringLiteral("GL01"));
            settings.show();
            settings.activate();
            settings.numberingPanel()->show(); // the window itself has no way to it
            settings.获取编号();
            return settings.numberingBox(1)->text() + QLatin1Char(' ') + settings.numberingExplanationLabel()->text();
        };
        // A file exported on the manual road, the receipt it was printed on located and finished.
        const auto exportAndFinish = [&](const QString &file, const QString &printed) {
            frm增值税发票打印 w;
            manualExportDone(w, prompts, folders);
            QVERIFY(QFile::exists(folders.filePath(QStringLiteral("manual/") + file + QStringLiteral(".XML"))));
            QCOMPARE(w.documentNumberInUse(), file);
            QTest::mouseClick(w.Text1, Qt::LeftButton);
            QTRY_VERIFY(w.Text1->hasFocus());
            testing_support::typeInto(w.Text1, printed);
            QTest::keyClick(w.Text1, Qt::Key_Return);
            QVERIFY(w.Command2->isEnabled());
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            QVERIFY(w.isHidden());
        };
        const QString numbering = QStringLiteral("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'");
        QCOMPARE(panelSays(), QStringLiteral("1 【说明】导出文件的编号将从700000001开始"));
        exportAndFinish(QStringLiteral("700000001"), QStringLiteral("00000120"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(TestDb::value(numbering).toInt(), 2);
        QCOMPARE(panelSays(), QStringLiteral("2 【说明】导出文件的编号将从700000002开始"));
        exportAndFinish(QStringLiteral("700000002"), QStringLiteral("00000121"));
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(TestDb::value(numbering).toInt(), 3);
        QCOMPARE(m_backs->texts.size(), 2);
    }

    // A number the box does not locate is refused with its text selected whole: the next number,
    // typed at once or after a click into the box, replaces it.
    void refusedNumberIsReplacedByTheNext_data()
    {
        QTest::addColumn<bool>("clickedInto");
        QTest::newRow("typed at once") << false;
        QTest::newRow("clicked into") << true;
    }
    void refusedNumberIsReplacedByTheNext()
    {
        QFETCH(bool, clickedInto);
        TestDb db;
        QTemporaryDir folders;
        vatOffice(1, {QStringLiteral("00000101"), QStringLiteral("00000120")});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        manualExportDone(w, prompts, folders);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(testing_support::clickThroughWindow(w.Text1));
        testing_support::typeInto(w.Text1, QStringLiteral("00000199"));
        prompts.clear();
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{"票据定位失败，请核对票据的编号是否正确"});
        QCOMPARE(QApplication::focusWidget(), w.Text1);
        if (clickedInto)
            QVERIFY(testing_support::clickThroughWindow(w.Text1, testing_support::textPoint(w.Text1, 4)));
        testing_support::typeInto(w.Text1, QStringLiteral("00000120"));
        QCOMPARE(w.Text1->text(), QStringLiteral("00000120"));
        prompts.clear();
        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{"请核对票据入库单编号"});
        QVERIFY(w.Command4->isEnabled()); // 00000101 lies below it
        // A number not located after it: the books listed again, no number of them offered to void.
        QCOMPARE(locate(w, prompts, QStringLiteral("00000199")), QStringList{"票据定位失败，请核对票据的编号是否正确"});
        QCOMPARE(w.List1->count(), 0);
        QVERIFY(!w.Command4->isEnabled());
    }

    // The numbers possibly spoiled are the book's blank numbers below the number in the box: with the
    // box empty (as after a manual export) or holding blanks there are none, and 标志为废票 stays
    // disabled; a number typed lists those below it, but for one another program wrote off.
    void spoiledNumbersStopAtTheTypedNumber()
    {
        TestDb db;
        QTemporaryDir folders;
        vatOffice(1, {QStringLiteral("00000101"), QStringLiteral("00000103"), QStringLiteral("00000105"), QStringLiteral("00000120")});
        db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = '2026-12-01 09:00:00', 核销人 = '财务' WHERE 票据编号 = '00000103'"));
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        manualExportDone(w, prompts, folders);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(w.Text1->text().isEmpty());
        const auto listed = [&] {
            QStringList out;
            for (int i = 0; i < w.List1->count(); ++i)
                out << w.List1->item(i)->text();
            return out;
        };
        for (const QString &typed : {QString(), QStringLiteral("   "), QStringLiteral("00000120"), QString()}) {
            testing_support::retype(w.Text1, typed);
            if (typed.isEmpty())
                QTest::keyClick(w.Text1, Qt::Key_Backspace);
            QCOMPARE(w.Text1->text(), typed);
            QVERIFY(testing_support::chooseItem(w.Combo2, 0));
            const QStringList expected =
                typed == QStringLiteral("00000120") ? QStringList{"00000101", "00000105"} : QStringList{};
            QCOMPARE(listed(), expected);
            QCOMPARE(w.Command4->isEnabled(), !expected.isEmpty());
        }
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL")).toInt(), 0);
    }

    void exportRefusals_data()
    {
        QTest::addColumn<bool>("config");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("goodsCode");
        QTest::addColumn<QString>("start");
        QTest::newRow("no config") << false << true << true << "未找到“";
        QTest::newRow("no numbering") << true << false << true << "未设置导出文件编号规则";
        QTest::newRow("no goods code") << true << true << false << "未设置广告服务项目的商品编号";
    }
    void exportRefusals()
    {
        QFETCH(bool, config);
        QFETCH(bool, prefix);
        QFETCH(bool, goodsCode);
        QFETCH(QString, start);
        TestDb db;
        QTemporaryDir folders;
        const QString cfg = platform::ProgramFolder::file(QStringLiteral("东湖.Cfg"));
        QFile::remove(cfg);
        if (config)
            QVERIFY(platform::writeGbkLines(cfg, {folders.path(), folders.path(), QStringLiteral("x")}));
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")},
                                                  {QStringLiteral("编号字"), prefix ? QVariant(7) : QVariant()},
                                                  {QStringLiteral("起始编号"), 1}});
        TestDb::insert(QStringLiteral("票据类型"), {{QStringLiteral("票据类型代号"), QStringLiteral("04")},
                                                 {QStringLiteral("票据类型"), QStringLiteral("增值税普通发票")}});
        platform::PromptRecorder prompts;
        frm增值税发票打印 w;
        VatPrintRequest r = request();
        if (!goodsCode)
            r.items[0][8].clear();
        w.setRequest(r);
        w.Combo1->setCurrentIndex(0);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY2(prompts.texts().value(0).startsWith(start), qPrintable(prompts.texts().join('|')));
        QVERIFY(!w.waiting());
        QVERIFY(w.Command1->isEnabled());
        QVERIFY(QDir(folders.path()).entryList(QDir::Files).isEmpty());
    }
};

REGISTER_TEST(TestVatPrint);
#include "tst_vatprint.moc"
