// The number commands of the ledger: a blank number claimed only from a book open to the
// department, the export numbering never moved back, a spoiled print voided on the number it
// wrote, a number-less receipt dated by its collection.
#include "receiptrows.h"
#include "support/testmain.h"

#include "common/money.h"
#include "db/query.h"
#include "ledger/numbers.h"
#include "ledger/rowversions.h"

#include <QtTest>
#include <QRegularExpression>

using namespace ledger_rows;

class NumberCommandsTest : public QObject {
    Q_OBJECT

    // The staff file's 1001 张明, unless it holds 1001 already.
    static void clerk()
    {
        if (!TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = '1001'")).toInt())
            TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("1001")}, {QStringLiteral("姓名"), QStringLiteral("张明")}});
    }

    // A custom receipt by 张明 (1001) of the department, issued 2025-05-06 and collected 2025-05-09, of
    // the total shown, for the contract (empty: none), on the book (and blank number, when given).
    static ledger::CustomReceipt customReceipt(const QString &dept, const QString &total, const QString &contractNumber,
                                               const QString &bookNumber, const QString &number = {})
    {
        clerk();
        ledger::CustomReceipt r;
        r.department = dept;
        r.userId = QStringLiteral("1001");
        r.invoiceDate = QDate(2025, 5, 6);
        r.receiptDate = QDate(2025, 5, 9);
        r.totalText = total;
        r.contractNumber = contractNumber;
        r.bookNumber = bookNumber;
        if (!number.isEmpty())
            r.number = {number, numberId(bookNumber, number)};
        return r;
    }
    static ledger::Result<common::ReceiptNumber> saveCustom(const ledger::CustomReceipt &r)
    {
        return r.number.id ? ledger::saveOnBlankNumber(r) : ledger::saveUnderNewNumber(r);
    }

    // The receipt of aCustomReceiptStoresItsColumns, by transfer, of department D02, 100 with lines
    // and 88.5 without, for contract A or none; on blank number 0001 of book B1 or under a new
    // number of layout HTSK. Its number, or empty when refused.
    static QString saveCustom(bool numbered, bool forContract, bool preIssued, const QString &boxes,
                              const std::vector<ledger::InvoiceLine> &lines)
    {
        ledger::CustomReceipt r = customReceipt(QStringLiteral("D02"), lines.empty() ? QStringLiteral("88.5") : QStringLiteral("100"),
                                                forContract ? QStringLiteral("A") : QString(),
                                                numbered ? QStringLiteral("B1") : QStringLiteral("HTSK"),
                                                numbered ? QStringLiteral("0001") : QString());
        r.preIssued = preIssued;
        r.payerBox = !boxes.isEmpty();
        r.addressBox = r.remarkBox = boxes == QStringLiteral("all");
        // An empty box's text is empty, not null (as a line edit gives it).
        r.buyerName = boxes == QStringLiteral("all") ? QStringLiteral(" 星图传媒 ") : QStringLiteral("");
        // The layout's address box, or on a number-less layout the receipt's own address.
        r.address = numbered ? QStringLiteral("  二楼 ") : QStringLiteral("收款地址");
        r.remark = QStringLiteral("备 注");
        r.paymentMethod = QStringLiteral("转账");
        r.officeCode = QStringLiteral("GL01");
        r.lines = lines;
        const ledger::Result<common::ReceiptNumber> saved = saveCustom(r);
        if (!saved)
            qWarning() << saved.message();
        return saved ? saved->number : QString();
    }

private slots:
    void aNumberIsClaimedOnlyFromABookOpenToTheDepartment_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("setUp"); // a statement run before the claim
        QTest::addColumn<bool>("claimed");
        // How a refusal names the book; "-": the number itself is named written off; empty: taken.
        QTest::addColumn<QString>("closed");
        const QString share = QStringLiteral("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D02', ' D01 ')");
        const QString writeOff = QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = '2025-01-01'");
        const QString giveBack = QStringLiteral("UPDATE 票据领用清单 SET 归还日期 = '2025-01-01'");
        QTest::newRow("own book") << "D01" << "" << true << "";
        QTest::newRow("another department's book") << "D02" << "" << false << "";
        QTest::newRow("a book shared with it") << "D02" << share << true << "";
        QTest::newRow("book written off") << "D01" << writeOff << false << "票据簿 B1 已核销";
        QTest::newRow("book returned") << "D01" << giveBack << false << "票据簿 B1 已归还";
        QTest::newRow("book written off after its return") << "D01" << giveBack + "; " + writeOff << false << "票据簿 B1 已核销";
        QTest::newRow("shared book written off") << "D02" << share + "; " + writeOff << false << "票据簿 B1 已核销";
        QTest::newRow("shared book returned") << "D02" << share + "; " + giveBack << false << "票据簿 B1 已归还";
        // Returned by the department and issued to another: closed to the department all the same.
        QTest::newRow("book returned, issued to another department")
            << "D01"
            << giveBack + "; INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY-2', 'D03');"
                          " INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY-2', 'B1')"
            << false << "票据簿 B1 已归还";
        QTest::newRow("number written off") << "D01" << "UPDATE 票据 SET 核销日期 = '2025-01-01'" << false << "-";
        // Another program's '' (or blanks) in the dates it writes is no date.
        QTest::newRow("book and number with their dates ''")
            << "D01" << "UPDATE 票据领用清单 SET 核销日期 = '', 归还日期 = ' '; UPDATE 票据 SET 核销日期 = ''" << true << "";
        for (const char *empty : {"''", "'  '", "'　'"})
            QTest::newRow(qPrintable(QStringLiteral("number with its issue and void dates %1").arg(QString::fromUtf8(empty))))
                << "D01" << QStringLiteral("UPDATE 票据 SET 开票日期 = %1, 作废日期 = %1").arg(QString::fromUtf8(empty)) << true << "";
        QTest::newRow("number taken meanwhile") << "D01" << "UPDATE 票据 SET 开票日期 = '2025-01-01'" << false << "";
        QTest::newRow("number voided meanwhile") << "D01" << "UPDATE 票据 SET 作废日期 = '2025-01-01'" << false << "";
    }
    void aNumberIsClaimedOnlyFromABookOpenToTheDepartment()
    {
        QFETCH(QString, dept);
        QFETCH(QString, setUp);
        QFETCH(bool, claimed);
        QFETCH(QString, closed);
        TestDb db;
        clerk();
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        for (const QString &statement : setUp.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            db::execute(statement);
        const common::ReceiptNumber n{QStringLiteral("0001"), numberId(QStringLiteral("B1"), QStringLiteral("0001"))};
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        // Every claiming command: the bare claim, a print-file completion, a VAT export finish.
        {
            ledger::ContractWrite w = ledger::ContractWrite::onLock(ledger::bookLockName(QStringLiteral("B1")), ledger::contractsMenuRight());
            ledger::BillColumns contractA;
            contractA.合同编号 = QStringLiteral("A");
            QCOMPARE(ledger::claimBlankNumber(n, QStringLiteral("B1"), dept, contractA), claimed);
            w.commit();
        }
        if (!claimed) {
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
            // Each refusal names the book when it was closed to the department, else the number,
            // written off or taken.
            const auto said = [&](const QString &whenClosed, QString whenTaken) {
                if (closed == QLatin1String("-"))
                    return whenTaken.replace(QRegularExpression(QStringLiteral(" ?(已在其他工作站使用或作废|已经使用或作废)")),
                                             QStringLiteral(" 已核销"));
                return closed.isEmpty() ? whenTaken : whenClosed.arg(closed);
            };
            const ledger::Done completed =
                ledger::completePrintedNumber({n.id, QStringLiteral("B1"), n.number, QStringLiteral("X1")}, dept);
            QVERIFY(!completed);
            QCOMPARE(completed.refusal().kind, ledger::Refusal::Kind::NumberTaken);
            QCOMPARE(completed.message(), said(QStringLiteral("票据 0001 所在的%1，请重新选择票据簿"),
                                               QStringLiteral("票据 0001 已经使用或作废，请重新选择票据")));
            const ledger::Done batch = ledger::completePrintedBatch(
                {{n.id, QStringLiteral("B1"), n.number, QStringLiteral("X1")}}, dept);
            QCOMPARE(batch.refusal().kind, ledger::Refusal::Kind::NumberTaken);
            QCOMPARE(batch.message(), said(QStringLiteral("第1份票据的票据编号 0001 所在的%1，请重新选择票据簿"),
                                           QStringLiteral("第1份票据的票据编号 0001 已经使用或作废，请重新确认票据编号")));
            // A receipt of the batch without a number is named before any number is claimed.
            const ledger::Done unnumbered = ledger::completePrintedBatch(
                {{n.id, QStringLiteral("B1"), n.number, QStringLiteral("X1")}, {0, QStringLiteral("B1"), {}, {}}}, dept);
            QCOMPARE(unnumbered.message(), QStringLiteral("第2份票据没有确认票据编号"));
            const ledger::Done finished =
                ledger::finishVatInvoice(QStringLiteral("GL01"), 1, n.id, QStringLiteral("B1"), n.number, dept, QStringLiteral("1001"));
            QVERIFY(!finished);
            QCOMPARE(finished.refusal().kind, ledger::Refusal::Kind::NumberTaken);
            QCOMPARE(finished.message(), said(QStringLiteral("票据 0001 所在的%1，请重新定位票据"),
                                              QStringLiteral("票据 0001 已经使用或作废，请重新定位票据")));
            const ledger::Result<common::ReceiptNumber> custom =
                ledger::saveOnBlankNumber(customReceipt(dept, QStringLiteral("88.5"), {}, QStringLiteral("B1"), n.number));
            QCOMPARE(custom.refusal().kind, ledger::Refusal::Kind::NumberTaken);
            QCOMPARE(custom.message(), said(QStringLiteral("票据编号 0001 所在的%1，请重新选择票据簿"),
                                            QStringLiteral("票据编号 0001 已经使用或作废，请重新选择票据编号")));
            const ledger::Done voided =
                ledger::voidBlankNumbers({n.id}, dept, QStringLiteral("打印错误"), QStringLiteral("1001"), QDateTime::currentDateTime());
            QCOMPARE(voided.refusal().kind, ledger::Refusal::Kind::NumberTaken);
            QCOMPARE(voided.message(), said(QStringLiteral("票据 0001 所在的%1，没有作废任何票据！"),
                                            QStringLiteral("票据 0001 已在其他工作站使用或作废，没有作废任何票据！")));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
            QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        }
    }

    // The number the paper bears longer than its column (50) is refused naming the field, and the
    // receipt in a batch, before any number is claimed; 50 characters are stored.
    void anOverlongActualNumberIsRefusedBeforeAnyClaim()
    {
        TestDb db;
        clerk();
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        const ledger::PrintedNumber first{numberId(QStringLiteral("B1"), QStringLiteral("0001")), QStringLiteral("B1"),
                                          QStringLiteral("0001"), QString(60, QLatin1Char('P'))};
        ledger::PrintedNumber second{numberId(QStringLiteral("B1"), QStringLiteral("0002")), QStringLiteral("B1"),
                                     QStringLiteral("0002"), QStringLiteral("P2")};
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        const ledger::Done single = ledger::completePrintedNumber(first, QStringLiteral("D01"));
        QVERIFY(!single);
        QVERIFY2(single.message().startsWith(QStringLiteral("【实际票据编号】最多50个字符")), qPrintable(single.message()));
        const ledger::Done batch = ledger::completePrintedBatch({second, first}, QStringLiteral("D01"));
        QVERIFY(!batch);
        QVERIFY2(batch.message().startsWith(QStringLiteral("【第2份票据的实际票据编号】最多50个字符")), qPrintable(batch.message()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);

        second.actualNumber = QString(50, QChar(0x7532));
        QVERIFY(ledger::completePrintedNumber(second, QStringLiteral("D01")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 实际票据编号 FROM 票据 WHERE 票据编号 = '0002'")).toString(), second.actualNumber);
    }

    // Under the prefix stored, the next number of an office's export files never goes back; a
    // changed prefix, or a prefix stored Null, takes any next number.
    void theExportNumberingNeverMovesBackUnderItsPrefix_data()
    {
        QTest::addColumn<QVariant>("prefix"); // stored with next number 25
        QTest::addColumn<QStringList>("steps"); // prefix/next/expected message ("" stored)
        QTest::newRow("below the stored number") << QVariant(888) << QStringList{"888/24/起始编号必须大于等于25", "888/25/"};
        QTest::newRow("a changed prefix takes any number") << QVariant(888) << QStringList{"777/1/", "777/0/起始编号必须是不以0开头的整数"};
        QTest::newRow("then numbers on under it") << QVariant(888) << QStringList{"777/30/", "777/29/起始编号必须大于等于30", "888/1/"};
        QTest::newRow("a prefix stored Null") << QVariant() << QStringList{"888/1/", "888/0/起始编号必须是不以0开头的整数"};
        QTest::newRow("taken by another office") << QVariant(888) << QStringList{"555/40/[555]已经被其他项目使用，请设置另外的编号字"};
    }
    void theExportNumberingNeverMovesBackUnderItsPrefix()
    {
        QFETCH(QVariant, prefix);
        QFETCH(QStringList, steps);
        TestDb db;
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL01")}, {QStringLiteral("编号字"), prefix},
                                                    {QStringLiteral("起始编号"), 25}});
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("GL02")}, {QStringLiteral("编号字"), 555},
                                                    {QStringLiteral("起始编号"), 3}});
        for (const QString &step : steps) {
            const QStringList p = step.split(QLatin1Char('/'));
            const QString before = TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'"));
            const ledger::Done stored = ledger::storeNumbering(
                QStringLiteral("GL01"), ledger::storedRowVersion(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), QStringLiteral("GL01")), p[0], p[1]);
            QCOMPARE(stored.ok(), p[2].isEmpty());
            QCOMPARE(stored.message(), p[2]);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = 'GL01'")),
                     p[2].isEmpty() ? p[0] + QLatin1Char('/') + p[1] : before);
        }
    }

    // A print spoiled on a numbered book: the number the window just wrote is voided, so the receipt
    // lives on the next number only.
    void aSpoiledPrintVoidsTheNumberItWrote()
    {
        TestDb db;
        book(QStringLiteral("RK01"), QStringLiteral("D01"), {QStringLiteral("0000101"), QStringLiteral("0000102"), QStringLiteral("0000103"), QStringLiteral("0000104")});
        contract(QStringLiteral("A"));
        ledger::CustomReceipt r = customReceipt(QStringLiteral("D01"), QStringLiteral("100"), QStringLiteral("A"), QStringLiteral("RK01"),
                                                QStringLiteral("0000101"));
        r.lines.resize(1);
        r.lines[0].amount = QStringLiteral("100");
        const int first = r.number.id;
        QVERIFY(ledger::saveOnBlankNumber(r).ok());
        // Another issued number is not voided as spoiled, nor one a receipt was booked on.
        const int third = numberId(QStringLiteral("RK01"), QStringLiteral("0000103"));
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-01' WHERE ID = ?"), {third});
        const ledger::Done notSpoiled = ledger::voidSpoiledPrint(third, first, QStringLiteral("1001"), QDateTime::currentDateTime());
        QVERIFY(!notSpoiled);
        QCOMPARE(notSpoiled.refusal().kind, ledger::Refusal::Kind::NumberTaken);
        QCOMPARE(notSpoiled.message(), QStringLiteral("票据 0000103 已经使用或作废，不能再作废"));
        record(1, QStringLiteral("100"), false, QStringLiteral("RK01"), QStringLiteral("0000101"));
        QVERIFY(!ledger::voidSpoiledPrint(first, first, QStringLiteral("1001"), QDateTime::currentDateTime()));
        db::execute(QStringLiteral("DELETE FROM 合同收款记录"));

        QVERIFY(ledger::voidSpoiledPrint(first, first, QStringLiteral("1001"), QDateTime::currentDateTime()).ok());
        const int second = numberId(QStringLiteral("RK01"), QStringLiteral("0000102"));
        r.number = {QStringLiteral("0000102"), second};
        QVERIFY(ledger::saveOnBlankNumber(r).ok());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 合同编号 = 'A' AND 作废日期 IS NULL")), QStringLiteral("0000102"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE ID = ?"), {first}).toString(), QStringLiteral("打印错误"));
        // A blank number is voided as before, one another program left with '' and blanks for no
        // issue and no void too.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '', 作废日期 = '　 ' WHERE 票据编号 = '0000104'"));
        QVERIFY(ledger::voidSpoiledPrint(numberId(QStringLiteral("RK01"), QStringLiteral("0000104")), second, QStringLiteral("1001"),
                                         QDateTime::currentDateTime())
                    .ok());
    }

    // The user a number command records is named as the staff file names the 工号 when the command
    // writes (renamed since sign-in: the new name); a 工号 no employee has is refused, nothing written.
    void theUserIsNamedByTheStaffFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("column"); // the 票据 columns naming the user
        QTest::newRow("custom receipt on a blank number") << "custom receipt on a blank number" << "开票人, 收款人";
        QTest::newRow("custom receipt under a new number") << "custom receipt under a new number" << "开票人, 收款人";
        QTest::newRow("failed print voided") << "failed print" << "作废人";
        QTest::newRow("VAT export finished") << "VAT finish" << "开票人";
    }
    void theUserIsNamedByTheStaffFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, column);
        TestDb db;
        clerk();
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const auto run = [&](const QString &userId) -> ledger::Done {
            if (command.startsWith(QStringLiteral("custom"))) {
                const bool blank = command.endsWith(QStringLiteral("blank number"));
                ledger::CustomReceipt r = customReceipt(QStringLiteral("D01"), QStringLiteral("88.5"), {},
                                                        blank ? QStringLiteral("B1") : QStringLiteral("HTSK"),
                                                        blank ? QStringLiteral("0001") : QString());
                r.userId = userId;
                r.issuer = r.payee = QStringLiteral("窗口的名字"); // not read
                const ledger::Result<common::ReceiptNumber> saved = saveCustom(r);
                return saved ? ledger::Done() : ledger::Done(saved.refusal());
            }
            if (command == QStringLiteral("failed print"))
                return ledger::voidFailedPrint(QStringLiteral("B1"), QStringLiteral("0001"), userId, QDateTime::currentDateTime());
            return ledger::finishVatInvoice(QStringLiteral("GL01"), 1, numberId(QStringLiteral("B1"), QStringLiteral("0001")),
                                            QStringLiteral("B1"), QStringLiteral("0001"), QStringLiteral("D01"), userId);
        };
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        const ledger::Done unknown = run(QStringLiteral("9999"));
        QVERIFY(!unknown);
        QVERIFY2(unknown.message().startsWith(QStringLiteral("操作员【9999】不在员工档案中，不能")), qPrintable(unknown.message()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);

        // Renamed on another workstation after the user signed in.
        db::execute(QStringLiteral("UPDATE 员工档案 SET 姓名 = '张明远' WHERE 工号 = '1001'"));
        const ledger::Done done = run(QStringLiteral("1001"));
        QVERIFY2(done, qPrintable(done.message()));
        const QString named = column.contains(QLatin1Char(',')) ? QStringLiteral("张明远/张明远") : QStringLiteral("张明远");
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT %1 FROM 票据 WHERE %2 IS NOT NULL").arg(column, column.section(QLatin1Char(','), 0, 0))),
                 named);
    }

    // A custom receipt's total is the sum of its lines, read as every command reads amounts, and a
    // receipt for a contract is written only while the contract may receive (the life table), on
    // a numbered book and on a number-less layout alike; a refusal writes nothing.
    void aCustomReceiptIsItsLinesOnAContractThatReceives_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("lines"); // 金额 of each line
        QTest::addColumn<QString>("total");     // the header's total
        QTest::addColumn<QString>("result");    // the refusal, or the stored 金额 and the lines' 金额
        for (bool numbered : {true, false}) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", numbered ? "numbered book" : "number-less layout", name) << numbered;
            };
            row("a bill of 999 with one line of 1, on a voided contract")
                << "已作废" << QStringList{"1"} << "999" << "票据金额【999】与收费明细的金额合计【1.00】不符，请核对！";
            row("a bill of 999 with one line of 1") << "履行中" << QStringList{"1"} << "999"
                                                    << "票据金额【999】与收费明细的金额合计【1.00】不符，请核对！";
            row("its lines, on a voided contract") << "已作废" << QStringList{"1"} << "1" << "合同状态不是【履行中】，不能进行收付款操作！";
            row("its lines, on a suspended contract") << "已中止" << QStringList{"1"} << "1" << "合同状态不是【履行中】，不能进行收付款操作！";
            row("no lines for a contract") << "履行中" << QStringList{} << "1" << "请确定收费项目！";
            row("a line of 12abc") << "履行中" << QStringList{"60", "12abc"} << "" << "第2行的金额【12abc】不是有效的金额，请检查！";
            row("a line of 0.004") << "履行中" << QStringList{"60", "0.004"} << "" << "第2行的金额【0.004】必须大于零，请检查！";
            row("60 + 40") << "履行中" << QStringList{"60", "40"} << "100" << "100/60 40";
            row("rounded to cents: 60 + 39.995") << "履行中" << QStringList{"60", "39.995"} << "100.00" << "100/60 40";
        }
    }
    void aCustomReceiptIsItsLinesOnAContractThatReceives()
    {
        QFETCH(bool, numbered);
        QFETCH(QString, state);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("A"), false, state);
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        ledger::CustomReceipt r = customReceipt(QStringLiteral("D01"), total, QStringLiteral("A"),
                                                numbered ? QStringLiteral("B1") : QStringLiteral("HTSK"),
                                                numbered ? QStringLiteral("0001") : QString());
        for (const QString &amount : lines) {
            ledger::InvoiceLine l;
            l.item = QStringLiteral("广告位租金");
            l.amount = amount;
            l.tax = QStringLiteral("1.30");
            r.lines.push_back(l);
        }
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        const ledger::Result<common::ReceiptNumber> saved = saveCustom(r);
        if (result.endsWith(QStringLiteral("！"))) {
            QVERIFY(!saved.ok());
            QCOMPARE(saved.message(), result);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
            QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
            return;
        }
        QVERIFY2(saved.ok(), qPrintable(saved.message()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 金额 FROM 票据 WHERE ID = ?"), {saved->id}) + QLatin1Char('/')
                     + TestDb::rows(QStringLiteral("SELECT 金额 FROM 票据开票数据 WHERE 票据ID = ? ORDER BY ID"), {saved->id}),
                 result);
        // Its tax is its lines' on both roads.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税额 FROM 票据 WHERE ID = ?"), {saved->id}), QStringLiteral("2.6"));
    }

    // A receipt on a number-less layout is collected on its collection date.
    void aNumberLessReceiptTakesItsCollectionDate()
    {
        TestDb db;
        QVERIFY(ledger::saveUnderNewNumber(customReceipt(QStringLiteral("D01"), QStringLiteral("100"), {}, QStringLiteral("HTSK"))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 票据编号, 开票日期, 收款日期 FROM 票据")), QStringLiteral("00000001/2025-05-06/2025-05-09"));
    }

    // A custom receipt's dates go into the bill's datetime columns: one before 1753-01-01 (the front
    // desk's) is refused naming it, and nothing is written.
    void aCustomReceiptDateItsColumnCannotHoldIsTold()
    {
        TestDb db;
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        for (const bool issue : {true, false}) {
            ledger::CustomReceipt r = customReceipt(QStringLiteral("D01"), QStringLiteral("100"), QString(), QStringLiteral("B1"),
                                                    QStringLiteral("0001"));
            (issue ? r.invoiceDate : r.receiptDate) = QDate(1752, 12, 31);
            r.officeCode = QStringLiteral("GL01");
            const auto saved = saveCustom(r);
            QVERIFY(!saved);
            QCOMPARE(saved.message(), QStringLiteral("【%1】的日期1752-12-31不在1753-01-01至9999-12-31之间，不能保存，没有写入任何内容，请修改！")
                                          .arg(issue ? QStringLiteral("开票日期") : QStringLiteral("收款日期")));
            QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0001'")).isNull());
        }
    }

    // What a custom receipt stores, column by column (quote(): Null, '' and numbers told apart), in
    // each of its ways: a blank number of a book or a number the window makes; for a contract (the
    // contract's department issues it) or for none (the department chosen); collected or
    // pre-issued; with the layout's payer, address and remark boxes, an empty payer box, or none.
    void aCustomReceiptStoresItsColumns_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<bool>("forContract");
        QTest::addColumn<bool>("preIssued");
        QTest::addColumn<QString>("boxes"); // the layout's boxes: "" none, "empty payer", "all"
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("lines");
        QTest::newRow("blank number, contract, collected, all boxes")
            << true << true << false << "all" << true
            << "'B1'/'0001'/'D01'/NULL/'A'/'2025-05-06'/'张明'/' 星图传媒 '/100/4.7/NULL/'2025-05-09'/'张明'/'转账'/NULL/'  二楼 '/NULL/'备 注'/NULL/NULL/NULL"
            << "'0001'/'B1'/'广告位租金'/'期间'/'月'/2/30/60/0.06/3.4/'6052'/'SF01'/'YS1'/28.301887/56.6/0 "
               "'0001'/'B1'/''/''/''/0/0/40/0/1.3/''/''/''/0/0/1";
        QTest::newRow("blank number, contract, pre-issued, empty payer box")
            << true << true << true << "empty payer" << true
            << "'B1'/'0001'/'D01'/NULL/'A'/'2025-05-06'/'张明'/''/100/4.7/1/NULL/'张明'/'转账'/NULL/NULL/NULL/NULL/NULL/NULL/NULL"
            << "'0001'/'B1'/'广告位租金'/'期间'/'月'/2/30/60/0.06/3.4/'6052'/'SF01'/'YS1'/28.301887/56.6/0 "
               "'0001'/'B1'/''/''/''/0/0/40/0/1.3/''/''/''/0/0/1";
        QTest::newRow("blank number, no contract, no boxes, no lines")
            << true << false << false << "" << false
            << "'B1'/'0001'/'D02'/NULL/NULL/'2025-05-06'/'张明'/NULL/88.5/0/NULL/'2025-05-09'/'张明'/'转账'/NULL/NULL/NULL/NULL/NULL/NULL/NULL"
            << "";
        QTest::newRow("new number, contract, collected, all boxes")
            << false << true << false << "all" << true
            << "'HTSK'/'00000001'/'D01'/NULL/'A'/'2025-05-06'/'张明'/' 星图传媒 '/100/4.7/NULL/'2025-05-09'/'张明'/'转账'/NULL/'收款地址'/NULL/NULL/NULL/NULL/1"
            << "'00000001'/'HTSK'/'广告位租金'/'期间'/'月'/2/30/60/0.06/3.4/'6052'/'SF01'/'YS1'/28.301887/56.6/0 "
               "'00000001'/'HTSK'/''/''/''/0/0/40/0/1.3/''/''/''/0/0/1";
        QTest::newRow("new number, no contract, pre-issued, empty payer box, no lines")
            << false << false << true << "empty payer" << false
            << "'HTSK'/'00000001'/'D02'/NULL/NULL/'2025-05-06'/'张明'/NULL/88.5/0/1/NULL/'张明'/'转账'/NULL/'收款地址'/NULL/NULL/NULL/NULL/1"
            << "";
        QTest::newRow("new number, no contract, no boxes")
            << false << false << false << "" << false
            << "'HTSK'/'00000001'/'D02'/NULL/NULL/'2025-05-06'/'张明'/NULL/88.5/0/NULL/'2025-05-09'/'张明'/'转账'/NULL/'收款地址'/NULL/NULL/NULL/NULL/1"
            << "";
        QTest::newRow("blank number, no contract, collected, all boxes, lines")
            << true << false << false << "all" << true
            << "'B1'/'0001'/'D02'/NULL/NULL/'2025-05-06'/'张明'/' 星图传媒 '/100/4.7/NULL/'2025-05-09'/'张明'/'转账'/NULL/'  二楼 '/NULL/'备 注'/NULL/NULL/NULL"
            << "'0001'/'B1'/'广告位租金'/'期间'/'月'/2/30/60/0.06/3.4/'6052'/'SF01'/'YS1'/28.301887/56.6/0 "
               "'0001'/'B1'/''/''/''/0/0/40/0/1.3/''/''/''/0/0/1";
    }
    void aCustomReceiptStoresItsColumns()
    {
        QFETCH(bool, numbered);
        QFETCH(bool, forContract);
        QFETCH(bool, preIssued);
        QFETCH(QString, boxes);
        QFETCH(bool, withLines);
        QFETCH(QString, bill);
        QFETCH(QString, lines);
        TestDb db;
        contract(QStringLiteral("A"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        TestDb::insert(QStringLiteral("票据共用设置"), {{QStringLiteral("共用部门编号"), QStringLiteral("D02")},
                                                     {QStringLiteral("领用部门编号"), QStringLiteral("D01")}});
        // The first line's item, set for the office at 6% (its tax and net figures are worked out
        // at that rate; the second line names no item and is stored as it stands, its empty texts
        // as empty texts).
        chargeItem(QStringLiteral("SF01"), QStringLiteral("6052"), QStringLiteral("6"), QStringLiteral("YS1"));
        std::vector<ledger::InvoiceLine> receiptLines;
        if (withLines) {
            ledger::InvoiceLine first;
            first.item = QStringLiteral("广告位租金");
            first.summary = QStringLiteral("期间");
            first.unit = QStringLiteral("月");
            first.quantity = QStringLiteral("2");
            first.unitPrice = QStringLiteral("30");
            first.amount = QStringLiteral("60");
            first.rate = common::decimalOf(QStringLiteral("0.06"));
            first.tax = QStringLiteral("1.30");
            first.subject = QStringLiteral("6052");
            first.itemCode = QStringLiteral("SF01");
            first.taxSubject = QStringLiteral("YS1");
            first.picked = true;
            ledger::InvoiceLine second;
            second.amount = QStringLiteral("40");
            second.tax = QStringLiteral("1.3");
            receiptLines = {first, second};
        }
        const QString number = saveCustom(numbered, forContract, preIssued, boxes, receiptLines);
        QVERIFY(!number.isEmpty());
        QCOMPARE(TestDb::rows(QStringLiteral(
                     "SELECT quote(入库单编号), quote(票据编号), quote(开票部门编号), quote(管理处), quote(合同编号), quote(开票日期),"
                     " quote(开票人), quote(付款人), quote(金额), quote(税额), quote(预开), quote(收款日期), quote(收款人),"
                     " quote(收款方式), quote(税号), quote(地址), quote(账号), quote(备注), quote(无需打印票据), quote(发票代码),"
                     " quote(流水号) FROM 票据 WHERE 票据编号 = ?"),
                                 {number}),
                 bill);
        QCOMPARE(TestDb::rows(QStringLiteral(
                     "SELECT quote(票据编号), quote(入库单编号), quote(项目), quote(摘要), quote(单位), quote(数量), quote(单价),"
                     " quote(金额), quote(税率), quote(税额), quote(科目代号), quote(收费项目代号), quote(应税科目),"
                     " quote(不含税单价), quote(不含税金额), quote(非日常) FROM 票据开票数据 ORDER BY ID")),
                 lines);
    }

};

REGISTER_TEST(NumberCommandsTest);
#include "tst_numbers.moc"
