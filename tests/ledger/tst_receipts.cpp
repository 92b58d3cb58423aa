// The receipt commands of the ledger on every path (without printing, all-electronic, finishing of
// a printed receipt): what a plan line takes, counted over every share of the command and the
// stored records; amounts above 0; the contract's state and the lines its window shows, read from
// the rows; a bill's lines, total and records agreeing; a printed bill finished once.
#include "receiptrows.h"
#include "support/refusaltext.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include "common/money.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/bills.h"
#include "ledger/receipts.h"

#include <QtTest>
#include <functional>

using namespace ledger_rows;

namespace {

enum Path { WithoutPrinting, AllElectric, Finishing };

// Runs the receipt on a path; the refusal text, or empty when booked.
// lineTaxes: the 税额 of the lines in order, where given (else 0.00). meanwhile: run once the
// window's input is made, before the command (another workstation's change).
QString receive(int path, const QString &contract, const QStringList &lines, const std::vector<ledger::PlanShare> &plans,
                const QString &totalText = {}, const QStringList &lineTaxes = {}, const std::function<void()> &meanwhile = {})
{
    auto taxes = [&](std::vector<ledger::InvoiceLine> &ls) {
        for (size_t i = 0; i < ls.size() && i < size_t(lineTaxes.size()); ++i)
            ls[i].tax = lineTaxes.at(qsizetype(i));
        if (meanwhile)
            meanwhile();
    };
    switch (path) {
    case WithoutPrinting: {
        ledger::ReceiptInput in = withoutPrinting(contract, lines, plans);
        if (!totalText.isEmpty())
            in.totalText = totalText;
        taxes(in.lines);
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        return r ? QString() : r.message();
    }
    case AllElectric: {
        ledger::AllElectricReceipt r = allElectric(contract, QStringLiteral("T-1"), lines, plans);
        if (!totalText.isEmpty())
            r.totalText = totalText;
        taxes(r.lines);
        return testing_support::refusalText(ledger::SaveAllElectricReceipt(r));
    }
    default: {
        // The number as a print window leaves it: issued by the signed-in department.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D09' WHERE 票据编号 = '0001'"));
        ledger::FinishingInput in = finishing(contract, lines, plans);
        if (!totalText.isEmpty())
            in.totalText = totalText;
        taxes(in.lines);
        return testing_support::refusalText(ledger::SaveCustomReceiptData(in));
    }
    }
}

// What a refused receipt must have left: no record, no line, no new bill, no open plan line.
void nothingWritten(int path, int planLines)
{
    QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")) - TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 入库单编号 = 'OLD'")).toInt(), 0);
    QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
    QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), planLines);
    QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'PC小票'")).toInt(), 0);
    if (path == WithoutPrinting)
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0001'")).isNull());
    if (path == Finishing)
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开票部门编号 FROM 票据 WHERE 票据编号 = '0001'")).toString(), QStringLiteral("D09"));
}

// The columns of a receipt on M's and S1's lines (receiveOnMainAndSupplement); the paths' names.
const char *const *addMainAndSupplementColumns()
{
    QTest::addColumn<int>("path");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shares"); // on M's line, on S1's line ("": not picked)
    QTest::addColumn<QString>("result");     // the records "M/S1", or the refusal
    static const char *const paths[] = {"without printing", "all-electronic", "finishing"};
    return paths;
}

// A receipt of M (a line of 1000) on its lines and on those of its merged supplement S1 in force
// (S1 of `amount`, its line of `line` dated 2025-04-01 with `received` on it already), on the path
// and shares of the test's row, a share "" where that line is not picked: the refusal `result`
// with nothing written, or the valid records "M/S1" it names ("" for a line without any).
void receiveOnMainAndSupplement(const QString &amount, const QString &line, const QString &received = {})
{
    QFETCH(int, path);
    QFETCH(QString, total);
    QFETCH(QStringList, shares);
    QFETCH(QString, result);
    TestDb db;
    contract(QStringLiteral("M"));
    contract(QStringLiteral("S1"), false, QStringLiteral("履行中"), QStringLiteral("M"), true);
    db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = ? WHERE 合同编号 = 'S1'"), {amount});
    const int m = planLine(QStringLiteral("M"), QStringLiteral("1000"));
    const int s1 = planLine(QStringLiteral("S1"), line, QStringLiteral("2025-04-01"));
    if (!received.isEmpty())
        record(s1, received);
    book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
    std::vector<ledger::PlanShare> plans;
    for (const auto &[id, share] : {std::pair{m, shares[0]}, std::pair{s1, shares[1]}})
        if (!share.isEmpty())
            plans.push_back({id, share});
    const QString message = receive(path, QStringLiteral("M"), {total}, plans);
    if (result.endsWith(QStringLiteral("！"))) {
        QCOMPARE(message, result);
        nothingWritten(path, 2);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    const auto on = [](int id) {
        const QVariant v = TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 作废 = 0 AND 合同收款计划ID = ?"), {id});
        return v.isNull() ? QString() : ledger::money(common::decimalOf(v));
    };
    QCOMPARE(on(m) + QLatin1Char('/') + on(s1), result);
}

} // namespace

class ReceiptCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A line's summary longer than 票据开票数据.摘要 holds (one composed of many periods) is refused
    // on every path naming the line and the field, before anything is written.
    void aLineTextLongerThanItsColumnIsTold_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("without printing") << int(WithoutPrinting);
        QTest::newRow("all-electronic") << int(AllElectric);
        QTest::newRow("finishing") << int(Finishing);
    }
    void aLineTextLongerThanItsColumnIsTold()
    {
        QFETCH(int, path);
        TestDb db;
        contract(QStringLiteral("A"));
        const int id = planLine(QStringLiteral("A"), QStringLiteral("100"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QString summary(501, QChar(0x7532));
        const QStringList amounts{QStringLiteral("100")};
        const std::vector<ledger::PlanShare> shares{{id, QStringLiteral("100")}};
        QString message;
        if (path == WithoutPrinting) {
            ledger::ReceiptInput in = withoutPrinting(QStringLiteral("A"), amounts, shares);
            in.lines[0].summary = summary;
            const auto r = ledger::recordReceiptWithoutPrinting(in);
            message = r ? QString() : r.message();
        } else if (path == AllElectric) {
            ledger::AllElectricReceipt r = allElectric(QStringLiteral("A"), QStringLiteral("T-1"), amounts, shares);
            r.lines[0].summary = summary;
            message = testing_support::refusalText(ledger::SaveAllElectricReceipt(r));
        } else {
            db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D09' WHERE 票据编号 = '0001'"));
            ledger::FinishingInput in = finishing(QStringLiteral("A"), amounts, shares);
            in.lines[0].summary = summary;
            message = testing_support::refusalText(ledger::SaveCustomReceiptData(in));
        }
        QVERIFY2(message.startsWith(QStringLiteral("【第1行的摘要】最多500个字符")), qPrintable(message));
        nothingWritten(path, 1);
    }

    // A date chosen in the window that its datetime column cannot hold (before 1753-01-01) is
    // refused naming the field, before anything is written, on the paths that take those dates.
    void aChosenDateItsColumnCannotHoldIsTold_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("field");
        for (const QString field : {QStringLiteral("开票日期"), QStringLiteral("收款日期")}) {
            QTest::addRow("without printing, %s", qPrintable(field)) << int(WithoutPrinting) << field;
            QTest::addRow("finishing, %s", qPrintable(field)) << int(Finishing) << field;
        }
    }
    void aChosenDateItsColumnCannotHoldIsTold()
    {
        QFETCH(int, path);
        QFETCH(QString, field);
        TestDb db;
        contract(QStringLiteral("A"));
        const int id = planLine(QStringLiteral("A"), QStringLiteral("100"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QStringList amounts{QStringLiteral("100")};
        const std::vector<ledger::PlanShare> shares{{id, QStringLiteral("100")}};
        const QDate early(1752, 12, 31);
        QString message;
        if (path == WithoutPrinting) {
            ledger::ReceiptInput in = withoutPrinting(QStringLiteral("A"), amounts, shares);
            (field == QStringLiteral("开票日期") ? in.invoiceDate : in.receiptDate) = early;
            message = testing_support::refusalText(ledger::recordReceiptWithoutPrinting(in));
        } else {
            db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D09' WHERE 票据编号 = '0001'"));
            ledger::FinishingInput in = finishing(QStringLiteral("A"), amounts, shares);
            (field == QStringLiteral("开票日期") ? in.invoiceDate : in.receiptDate) = early;
            message = testing_support::refusalText(ledger::SaveCustomReceiptData(in));
        }
        QCOMPARE(message, QStringLiteral("【%1】的日期1752-12-31不在1753-01-01至9999-12-31之间，不能保存，没有写入任何内容，请修改！").arg(field));
        nothingWritten(path, 1);
    }

    // A bill's 税额 is the sum of its lines' taxes on every path that issues one, each worked out at
    // the office's stored rate; neither the window's tax total nor its line taxes are taken.
    void aBillsTaxIsItsLinesTaxes_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("without printing") << int(WithoutPrinting);
        QTest::newRow("all-electronic") << int(AllElectric);
        QTest::newRow("finishing a printed receipt") << int(Finishing);
    }
    void aBillsTaxIsItsLinesTaxes()
    {
        QFETCH(int, path);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 13"));
        const QString refused = receive(path, QStringLiteral("A"), {QStringLiteral("300.00"), QStringLiteral("200.00")},
                                        {{line, QStringLiteral("500.00")}}, {}, {QStringLiteral("34.51"), QStringLiteral("0")});
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税额 FROM 票据 WHERE 合同编号 = 'A'")), QStringLiteral("57.52"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 税率, 税额, 不含税金额 FROM 票据开票数据 ORDER BY ID")),
                 QStringLiteral("0.13/34.51/265.49 0.13/23.01/176.99"));
    }

    // The facts of a line's item are the office's charge-item settings as they stand when the
    // command writes: an item ended is refused, one no longer set for the office goes at rate 0 with
    // empty settings (refused when the window showed another rate), a rate changed since the
    // window read it is refused (the user saw amounts worked out with the old one), and the
    // accounts and tax codes are the stored ones, on every path.
    void aLinesItemFactsAreTheStoredSettings_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("change"); // made on another workstation after the window read the item
        QTest::addColumn<QString>("result"); // a part of the refusal, or the stored facts
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", paths[path], name); };
            row("the rate changed") << path << "UPDATE 税控盘收费项目设置 SET 税率 = 6"
                                    << "收费项目“广告位租金”的开票设置已在其他工作站修改（税率现为6%），请重新选择收费项目！";
            row("the item ended") << path << "UPDATE SETUPSFXM SET 终止日期 = '2025-01-01'"
                                  << "收费项目“广告位租金”已在其他工作站停用，请重新选择收费项目！";
            row("the setting removed") << path << "DELETE FROM 税控盘收费项目设置" << "SETTINGLESS";
            row("the setting of another office only") << path << "UPDATE 税控盘收费项目设置 SET 管理处 = 'GL02'" << "SETTINGLESS";
            row("the accounts and tax codes changed")
                << path << "UPDATE SETUPSFXM SET 对应科目 = '6099'; UPDATE 税控盘收费项目设置 SET 应税科目 = '22210199'"
                << "6099/22210199/0/0/100";
        }
    }
    void aLinesItemFactsAreTheStoredSettings()
    {
        QFETCH(int, path);
        QFETCH(QString, change);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}}, {}, {},
                                        [&] {
                                            for (const QString &statement : change.split(QStringLiteral("; ")))
                                                db::execute(statement);
                                        });
        if (result.endsWith(QStringLiteral("！"))) {
            QCOMPARE(message, result);
            nothingWritten(path, 1);
            return;
        }
        QVERIFY2(message.isEmpty(), qPrintable(message));
        if (result == QStringLiteral("SETTINGLESS")) {
            // The item as the office has no setting for it: the item's account, rate 0, no tax subject.
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 科目代号, COALESCE(应税科目, ''), 税率, 税额, 不含税金额 FROM 票据开票数据")),
                     QStringLiteral("6052//0/0/100"));
            return;
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 科目代号, 应税科目, 税率, 税额, 不含税金额 FROM 票据开票数据")),
                 result);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 科目代号 FROM 合同收款记录 WHERE 入库单编号 <> 'OLD'")), QStringLiteral("6099"));
    }

    // Only a receipt contract receives, on every path: its type's category is read in the write (a
    // payment contract, another category or none is refused, nothing written).
    void onlyAReceiptContractReceives_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("category"); // the type's 合同类别 set on another workstation
        QTest::addColumn<QString>("refusal");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        const QString none = QStringLiteral("合同【A】的合同类型不是收款合同或付款合同，不能进行收付款操作！");
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: payment contract", paths[path]) << path << "付款合同" << "合同“A”是付款合同，不能收款！";
            QTest::addRow("%s: another category", paths[path]) << path << "其他合同" << none;
            QTest::addRow("%s: no category", paths[path]) << path << "" << none;
        }
    }
    void onlyAReceiptContractReceives()
    {
        QFETCH(int, path);
        QFETCH(QString, category);
        QFETCH(QString, refusal);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}}, {}, {}, [&] {
            db::execute(QStringLiteral("UPDATE 合同类型 SET 合同类别 = ? WHERE 合同类型编号 = 'SK01'"),
                        {category.isEmpty() ? QVariant() : QVariant(category)});
        });
        QCOMPARE(message, refusal);
        nothingWritten(path, 1);
    }

    // Whether a receipt without printing claims a blank number or makes one is read from the book:
    // only the signed-in post's department's own layout (票据管理 = 0), the one the receipt window
    // offers it, is numbered here, whichever department the contract belongs to; any other book, such
    // as the contract's department's layout or another department's written-off book, gives only a
    // blank number of a book open to the contract's department, and nothing is written in it. The
    // contract is D01's, the post D02's (HTSK: D01's layout, HTXX: D02's).
    void theBookDecidesHowTheNumberIsTaken_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("chosenNumber");
        QTest::addColumn<QString>("result"); // the refusal, or the number recorded
        QTest::newRow("another department's written-off book, as a layout") << "B9" << false << "请选择票据！";
        QTest::newRow("another department's written-off book, its blank") << "B9" << true << "票据“0001”已被使用或作废，请重新选择票据！";
        QTest::newRow("the contract's department's layout") << "HTSK" << false << "请选择票据！";
        QTest::newRow("the signed-in department's layout") << "HTXX" << false << "00000001";
    }
    void theBookDecidesHowTheNumberIsTaken()
    {
        QFETCH(QString, book);
        QFETCH(bool, chosenNumber);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        ledger_rows::book(QStringLiteral("B9"), QStringLiteral("D02"), {QStringLiteral("0001")}, QStringLiteral("2025-01-01"));
        for (const auto &[code, dept] : {std::pair{"HTSK", "D01"}, std::pair{"HTXX", "D02"}})
            TestDb::insert(QStringLiteral("票据自定义格式"), {{QStringLiteral("部门编号"), QString::fromUtf8(dept)}, {QStringLiteral("格式名称"), QStringLiteral("收据")},
                                                        {QStringLiteral("编号字"), QString::fromUtf8(code)}, {QStringLiteral("票据管理"), 0}});
        ledger::ReceiptInput in = withoutPrinting(QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}});
        in.bookNumber = book;
        in.number = chosenNumber ? common::ReceiptNumber{QStringLiteral("0001"), numberId(book, QStringLiteral("0001"))} : common::ReceiptNumber{};
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        if (result.endsWith(QStringLiteral("！"))) {
            QCOMPARE(r.message(), result);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
            QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
            return;
        }
        QVERIFY2(r, qPrintable(r.message()));
        QCOMPARE(r->number.number, result);
        QVERIFY(r->madeHere);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 入库单编号, 开票部门编号 FROM 票据 WHERE ID = ?"), {r->number.id}), book + QStringLiteral("/D01"));
    }

    // The signed-in department's layout as another program may store its department: with blanks
    // around the code it is the department's, numbered here as the receipt window offers it; with a
    // tab or a full-width space after it, or in another case or width, another department's.
    void aLayoutsDepartmentIsReadAsTheWindowReadsIt_data() { testing_support::addStoredCodeRows({{"票据自定义格式", "部门编号", "D02"}}); }
    void aLayoutsDepartmentIsReadAsTheWindowReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        TestDb::insert(QStringLiteral("票据自定义格式"), {{QStringLiteral("部门编号"), stored}, {QStringLiteral("格式名称"), QStringLiteral("收据")},
                                                    {QStringLiteral("编号字"), QStringLiteral("HTXX")}, {QStringLiteral("票据管理"), 0}});
        ledger::ReceiptInput in = withoutPrinting(QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}});
        in.bookNumber = QStringLiteral("HTXX");
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        QCOMPARE(r.message(), itsCode ? QString() : QStringLiteral("请选择票据！"));
        QCOMPARE(r && r->madeHere, itsCode);
    }

    void aPlanLineNeverTakesMoreThanItsAmount_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("stored");   // a valid record already on line 1 ("" none, "v…" voided)
        QTest::addColumn<QStringList>("shares"); // line:amount, line 1 or 2
        QTest::addColumn<QString>("refusal");  // a part of the refusal; empty: booked
        QTest::addColumn<QString>("records");  // the records afterwards
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", paths[path], name); };
            row("within the line") << path << "" << QStringList{"1:600.00"} << "" << "600.00";
            row("one plan listed twice") << path << "" << QStringList{"1:600.00", "1:600.00"} << "超出计划余额" << "";
            row("one plan twice within it") << path << "" << QStringList{"1:400.00", "1:600.00"} << "" << "400.00 600.00";
            row("stored records counted") << path << "500" << QStringList{"1:600.00"} << "超出计划余额" << "500.00";
            row("voided records do not count") << path << "v900" << QStringList{"1:1000.00"} << "" << "900.00 1000.00";
            row("two lines") << path << "" << QStringList{"1:1000.00", "2:500.00"} << "" << "1000.00 500.00";
            row("zero share") << path << "" << QStringList{"1:0", "2:600.00"} << "必须大于零" << "";
            row("negative share") << path << "" << QStringList{"1:-100", "2:100.00"} << "必须大于零" << "";
            row("share not a number") << path << "" << QStringList{"1:1,000"} << "不是" << "";
            row("line of another contract") << path << "" << QStringList{"3:100.00"} << "超出计划余额" << "";
        }
    }
    void aPlanLineNeverTakesMoreThanItsAmount()
    {
        QFETCH(int, path);
        QFETCH(QString, stored);
        QFETCH(QStringList, shares);
        QFETCH(QString, refusal);
        QFETCH(QString, records);
        TestDb db;
        contract(QStringLiteral("A"));
        contract(QStringLiteral("X"));
        const int lines[] = {0, planLine(QStringLiteral("A"), QStringLiteral("1000")), planLine(QStringLiteral("A"), QStringLiteral("500")),
                             planLine(QStringLiteral("X"), QStringLiteral("800"))};
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        if (!stored.isEmpty())
            record(lines[1], stored.startsWith('v') ? stored.mid(1) : stored, stored.startsWith('v'));
        std::vector<ledger::PlanShare> plans;
        QStringList lineAmounts;
        for (const QString &s : shares) {
            plans.push_back({lines[s.section(':', 0, 0).toInt()], s.section(':', 1)});
            lineAmounts << s.section(':', 1);
        }
        const QString message = receive(path, QStringLiteral("A"), lineAmounts, plans);
        if (refusal.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
        } else {
            QVERIFY2(message.contains(refusal), qPrintable(message));
            nothingWritten(path, 3);
        }
        QCOMPARE(recordAmounts(), records);
    }

    // The bill's total is its lines' total, and the ticked shares (or an open contract's one record)
    // make that total, on every path; an open contract takes no receipt of 0 or less.
    void billLinesAndRecordsAgree_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("total");   // empty: the lines' total
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("refusal");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", paths[path], name); };
            row("shares below the bill") << path << false << QStringList{"600.00"} << "" << QStringList{"500.00"} << "与开票金额不符";
            row("total not the lines'") << path << false << QStringList{"600.00"} << "700.00" << QStringList{"700.00"} << "不符";
            row("no share ticked") << path << false << QStringList{"600.00"} << "" << QStringList{} << "请选择收款计划";
            row("open contract, receipt of -100") << path << true << QStringList{"-100.00"} << "" << QStringList{} << "必须大于零";
            row("open contract, receipt of 0") << path << true << QStringList{"0.00"} << "" << QStringList{} << "必须大于零";
            row("open contract, total not the lines'") << path << true << QStringList{"300.00"} << "1000.00" << QStringList{} << "不符";
            // An open contract's receipt on a line it ticked is held to that line as a closed one's.
            row("open contract, a ticked line taken beyond its amount") << path << true << QStringList{"1200.00"} << ""
                                                                         << QStringList{"1200.00"} << "超出计划余额";
            row("open contract, shares below the bill") << path << true << QStringList{"600.00"} << "" << QStringList{"500.00"}
                                                         << "与开票金额不符";
        }
    }
    void billLinesAndRecordsAgree()
    {
        QFETCH(int, path);
        QFETCH(bool, open);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        QFETCH(QStringList, shares);
        QFETCH(QString, refusal);
        TestDb db;
        contract(QStringLiteral("A"), open);
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        std::vector<ledger::PlanShare> plans;
        for (const QString &s : shares)
            plans.push_back({line, s});
        const QString message = receive(path, QStringLiteral("A"), lines, plans, total);
        QVERIFY2(message.contains(refusal), qPrintable(message));
        nothingWritten(path, 1);
    }

    void anOpenContractBooksItsLinesTotalOnANewLine()
    {
        for (int path : {WithoutPrinting, AllElectric, Finishing}) {
            TestDb db;
            contract(QStringLiteral("A"), true);
            book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
            const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("700.00"), QStringLiteral("300.50")}, {});
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同编号, 余额 FROM 合同收款计划表")), QStringLiteral("A/0"));
            QCOMPARE(common::formatNumber(common::decimalOf(TestDb::value(QStringLiteral("SELECT 收款金额 FROM 合同收款计划表"))), QStringLiteral("0.00")),
                     QStringLiteral("1000.50"));
            QCOMPARE(recordAmounts(), QStringLiteral("1000.50"));
        }
    }

    // A book and a number whose write-off and return dates another program left '' are open and
    // blank on every path: the receipt is booked, a printed one finished.
    void datesLeftEmptyElsewhereTakeTheReceipt()
    {
        for (int path : {WithoutPrinting, AllElectric, Finishing}) {
            TestDb db;
            contract(QStringLiteral("A"));
            const int line = planLine(QStringLiteral("A"), QStringLiteral("100"));
            book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
            db::execute(QStringLiteral("UPDATE 票据领用清单 SET 核销日期 = '', 归还日期 = ''"));
            db::execute(QStringLiteral("UPDATE 票据 SET 核销日期 = ''"));
            const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}});
            QVERIFY2(message.isEmpty(), qPrintable(QString::number(path) + message));
            QCOMPARE(recordAmounts(), QStringLiteral("100.00"));
        }
    }

    // An open contract's receipt on the line the user ticked is booked there: no new line.
    void anOpenContractBooksOnTheLineTicked()
    {
        for (int path : {WithoutPrinting, AllElectric, Finishing}) {
            TestDb db;
            contract(QStringLiteral("A"), true);
            const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
            book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
            const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("600.00")}, {{line, QStringLiteral("600.00")}});
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT ID, 收款金额, 余额 FROM 合同收款计划表")), QStringLiteral("%1/1000/1000").arg(line));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录")), QStringLiteral("%1/600").arg(line));
        }
    }

    // The stored state decides, whatever the window loaded; an open contract's plan never grows on
    // a contract that is no longer in force.
    void aContractNoLongerInForceTakesNoReceipt_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("state");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path)
            for (const char *state : {"已作废", "中止", "已终止"})
                for (bool open : {false, true})
                    QTest::addRow("%s: %s%s", paths[path], state, open ? ", open" : "") << path << open << QString::fromUtf8(state);
    }
    void aContractNoLongerInForceTakesNoReceipt()
    {
        QFETCH(int, path);
        QFETCH(bool, open);
        QFETCH(QString, state);
        TestDb db;
        contract(QStringLiteral("A"), open);
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        // Changed on another workstation after the window loaded it.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'A'"), {state});
        std::vector<ledger::PlanShare> plans;
        if (!open)
            plans.push_back({line, QStringLiteral("600.00")});
        const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("600.00")}, plans);
        QCOMPARE(message, QStringLiteral("合同状态不是【履行中】，不能进行收付款操作！"));
        nothingWritten(path, 1);
    }

    // One reading of every amount on every path: a line's amount and tax, a share and the bill's
    // total are read strictly and rounded to cents before any rule; a refused one names its line.
    void everyAmountIsReadStrictly_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("taxes");
        QTest::addColumn<QStringList>("shares"); // line:amount, line 1 or 2
        QTest::addColumn<QString>("total");      // empty: the lines' total
        QTest::addColumn<QString>("result");     // the refusal, or the records written
        const QString line2 = QStringLiteral("收款计划【2025-03-01】的本次收款金额");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", paths[path], name); };
            row("a line amount of 12abc") << path << QStringList{"12abc"} << QStringList{} << QStringList{"1:12.00"} << "12.00"
                                          << "第1行的金额【12abc】不是有效的金额，请检查！";
            row("a line tax of 3x") << path << QStringList{"600.00"} << QStringList{"3x"} << QStringList{"1:600.00"} << ""
                                    << "第1行的税额【3x】不是有效的金额，请检查！";
            row("a negative line tax") << path << QStringList{"600.00"} << QStringList{"-1"} << QStringList{"1:600.00"} << ""
                                       << "第1行的税额【-1】不能小于零，请检查！";
            row("a line amount of sixteen digits") << path << QStringList{"99999999999999.99"} << QStringList{} << QStringList{"1:600.00"}
                                                   << "600.00" << "【第1行的金额】的整数和小数合起来最多15位数字，没有写入任何内容，请修改！";
            row("a total of sixteen digits") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:600.00"}
                                             << "99999999999999.99" << "【价税合计】的整数和小数合起来最多15位数字，没有写入任何内容，请修改！";
            row("a line amount of 0.004") << path << QStringList{"600.00", "0.004"} << QStringList{} << QStringList{"1:600.00"}
                                          << "600.00" << "第2行的金额【0.004】必须大于零，请检查！";
            row("a share of 0.004") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:600.00", "2:0.004"} << ""
                                    << line2 + "【0.004】必须大于零，请检查！";
            row("a share of 12abc") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:12abc"} << ""
                                    << line2 + "【12abc】不是有效的金额，请检查！";
            row("a total that is no amount") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:600.00"} << "abc"
                                             << "价税合计【abc】不是有效的金额，请检查！";
            row("a total of 600.004 is 600.00") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:600.00"}
                                                << "600.004" << "600.00";
            row("a share of 599.995 is 600.00") << path << QStringList{"600.00"} << QStringList{} << QStringList{"1:599.995"} << ""
                                                << "600.00";
        }
    }
    void everyAmountIsReadStrictly()
    {
        QFETCH(int, path);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, taxes);
        QFETCH(QStringList, shares);
        QFETCH(QString, total);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("A"));
        const int planLines[] = {0, planLine(QStringLiteral("A"), QStringLiteral("1000")), planLine(QStringLiteral("A"), QStringLiteral("500"))};
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        std::vector<ledger::PlanShare> plans;
        for (const QString &share : shares)
            plans.push_back({planLines[share.section(':', 0, 0).toInt()], share.section(':', 1)});
        const QString message = receive(path, QStringLiteral("A"), lines, plans, total, taxes);
        if (result.endsWith(QStringLiteral("！"))) {
            QCOMPARE(message, result);
            nothingWritten(path, 2);
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(recordAmounts(), result);
            QCOMPARE(common::formatNumber(common::decimalOf(TestDb::value(QStringLiteral("SELECT 金额 FROM 票据 WHERE 合同编号 = 'A'"))),
                                          QStringLiteral("0.00")),
                     result);
        }
    }

    // Lines of merged plans: a line takes a receipt only while its own contract may receive,
    // whichever window books on it. M shows the lines of its merged supplement S1.
    void aLineTakesNothingWhileItsOwnContractMayNotReceive_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("result");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: M on the line of its voided supplement", paths[path])
                << path << "voided S1" << "收款计划【2025-04-01】属于合同【S1】，该合同当前状态为【已作废】，不能收款！";
            QTest::addRow("%s: M on its own line beside a voided supplement", paths[path]) << path << "own line" << "";
            QTest::addRow("%s: S1 on the line of its suspended main contract", paths[path])
                << path << "suspended M" << "收款计划【2025-03-01】属于合同【M】，该合同当前状态为【已中止】，不能收款！";
        }
    }
    void aLineTakesNothingWhileItsOwnContractMayNotReceive()
    {
        QFETCH(int, path);
        QFETCH(QString, situation);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("M"), false, situation == "suspended M" ? QStringLiteral("已中止") : QStringLiteral("履行中"));
        contract(QStringLiteral("S1"), false, situation == "suspended M" ? QStringLiteral("履行中") : QStringLiteral("已作废"), QStringLiteral("M"),
                 true);
        const int m = planLine(QStringLiteral("M"), QStringLiteral("1000"));
        const int s1 = planLine(QStringLiteral("S1"), QStringLiteral("500"), QStringLiteral("2025-04-01"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const QString booking = situation == "suspended M" ? QStringLiteral("S1") : QStringLiteral("M");
        const std::vector<ledger::PlanShare> plans = situation == "own line" ? std::vector<ledger::PlanShare>{{m, QStringLiteral("100.00")}}
                                                    : situation == "suspended M"
                                                        ? std::vector<ledger::PlanShare>{{m, QStringLiteral("100.00")}}
                                                        : std::vector<ledger::PlanShare>{{m, QStringLiteral("50.00")}, {s1, QStringLiteral("50.00")}};
        QCOMPARE(receive(path, booking, {QStringLiteral("100.00")}, plans), result);
        if (result.isEmpty())
            QCOMPARE(recordAmounts(), QStringLiteral("100.00"));
        else
            nothingWritten(path, 2);
    }

    // A picked line that stands but no longer fits its contract (M's merged supplement S1 saved
    // since with the other sign or the other category) is refused on every path naming the line
    // and why; a line deleted since is still told the plan changed. Nothing is written.
    void aPickedLineThatNoLongerFits_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("change"); // run after the window loaded; :line is S1's line
        QTest::addColumn<QString>("result");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        const QString line = QStringLiteral("合同【S1】的收款计划【2025-04-01，ID :line】已不属于该合同（%1），不能再记收款。");
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: its supplement saved below zero", paths[path])
                << path << "UPDATE 合同信息 SET 合同金额 = -500 WHERE 合同编号 = 'S1'"
                << line.arg("合同金额低于零的补充合同只能有低于零的计划");
            QTest::addRow("%s: its supplement saved a payment contract", paths[path])
                << path << "UPDATE 合同信息 SET 合同类型 = 'FK01' WHERE 合同编号 = 'S1'" << line.arg("付款合同不能有收款计划");
            QTest::addRow("%s: its line deleted", paths[path])
                << path << "DELETE FROM 合同收款计划表 WHERE ID = :line" << "收款计划已被修改，本次收款超出计划余额，请重新选择！";
        }
    }
    void aPickedLineThatNoLongerFits()
    {
        QFETCH(int, path);
        QFETCH(QString, change);
        QFETCH(QString, result);
        TestDb db;
        contract(QStringLiteral("M"));
        contract(QStringLiteral("S1"), false, QStringLiteral("履行中"), QStringLiteral("M"), true);
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                   {QStringLiteral("合同类型"), QStringLiteral("服务外包合同")},
                                                   {QStringLiteral("合同类别"), QStringLiteral("付款合同")}});
        const int m = planLine(QStringLiteral("M"), QStringLiteral("1000"));
        const int s1 = planLine(QStringLiteral("S1"), QStringLiteral("500"), QStringLiteral("2025-04-01"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        db::execute(QString(change).replace(QStringLiteral(":line"), QString::number(s1)));
        const int lines = TestDb::count(QStringLiteral("合同收款计划表"));
        QCOMPARE(receive(path, QStringLiteral("M"), {QStringLiteral("1500.00")}, {{m, QStringLiteral("1000.00")}, {s1, QStringLiteral("500.00")}}),
                 QString(result).replace(QStringLiteral(":line"), QString::number(s1)));
        nothingWritten(path, lines);
    }

    // A supplement that lowers M (S1, -300, merged, in force, its line -300 beside M's line of
    // 1000), on every path: a receipt of M picks S1's line with a share below zero, which lowers
    // what M's line takes, each line keeping its own record; one that leaves S1's line out takes no
    // more than 1000 less 300.
    void aLineBelowZeroLowersTheReceipt_data()
    {
        const char *const *paths = addMainAndSupplementColumns();
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: 1000 less 300", paths[path]) << path << "700.00" << QStringList{"1000.00", "-300.00"} << "1000.00/-300.00";
            QTest::addRow("%s: M's line alone, within", paths[path]) << path << "700.00" << QStringList{"700.00", ""} << "700.00/";
            QTest::addRow("%s: M's line alone, beyond", paths[path])
                << path << "1000.00" << QStringList{"1000.00", ""} << "收款金额超出合同收款余额【700.00】，请检查！";
            QTest::addRow("%s: beyond the line below zero", paths[path])
                << path << "600.00" << QStringList{"1000.00", "-400.00"} << "收款计划已被修改，本次收款超出计划余额，请重新选择！";
            QTest::addRow("%s: above zero on the line below zero", paths[path])
                << path << "1100.00" << QStringList{"1000.00", "100.00"} << "收款计划【2025-04-01】的本次收款金额【100.00】必须小于零，请检查！";
        }
    }
    void aLineBelowZeroLowersTheReceipt()
    {
        receiveOnMainAndSupplement(QStringLiteral("-300"), QStringLiteral("-300"));
    }

    // A closed contract's share is its own, on every path: an older program left M's merged
    // supplement S1 (300, in force) with a line of 600 and 100 already received on it; S1's lines
    // take no more than 200 more whichever lines go first, M's own line beside them in full.
    void aClosedContractsShareIsItsOwn_data()
    {
        const char *const *paths = addMainAndSupplementColumns();
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: S1's share", paths[path]) << path << "200.00" << QStringList{"", "200.00"} << "/300.00";
            QTest::addRow("%s: M's line and S1's share", paths[path])
                << path << "1200.00" << QStringList{"1000.00", "200.00"} << "1000.00/300.00";
            QTest::addRow("%s: S1's line beyond its share", paths[path])
                << path << "500.00" << QStringList{"", "500.00"} << "收款金额超出合同【S1】的收款余额【200.00】（合同金额减已收金额），请检查！";
        }
    }
    void aClosedContractsShareIsItsOwn()
    {
        receiveOnMainAndSupplement(QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("100"));
    }

    // Main contract M (1000) with a merged supplement S1 (500) and a supplement S2 of its own (300):
    // M's and S1's windows show M's and S1's lines together, S2's window its own line.
    void theRemainderIsOverTheLinesTheWindowShows()
    {
        TestDb db;
        contract(QStringLiteral("M"));
        contract(QStringLiteral("S1"), false, QStringLiteral("履行中"), QStringLiteral("M"), true);
        contract(QStringLiteral("S2"), false, QStringLiteral("履行中"), QStringLiteral("M"), false);
        const int m = planLine(QStringLiteral("M"), QStringLiteral("1000"));
        const int s1 = planLine(QStringLiteral("S1"), QStringLiteral("500"));
        planLine(QStringLiteral("S2"), QStringLiteral("300"));
        record(m, QStringLiteral("200"));
        QCOMPARE(ledger::receiptRemainder(QStringLiteral("M")).toDouble(), 1300.0);
        QCOMPARE(ledger::receiptRemainder(QStringLiteral("S1")).toDouble(), 1300.0);
        QCOMPARE(ledger::receiptRemainder(QStringLiteral("S2")).toDouble(), 300.0);
        QCOMPARE(ledger::receiptPlanLines(QStringLiteral("S1")).size(), size_t(2));

        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        // S2's window does not show M's line.
        QVERIFY(!receive(WithoutPrinting, QStringLiteral("S2"), {QStringLiteral("100.00")}, {{m, QStringLiteral("100.00")}}).isEmpty());
        // A due of 1300 over M and S1 from M's window.
        const QString message = receive(WithoutPrinting, QStringLiteral("M"), {QStringLiteral("1300.00")},
                                        {{m, QStringLiteral("800.00")}, {s1, QStringLiteral("500.00")}});
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(ledger::receiptRemainder(QStringLiteral("S1")).isZero());
    }

    // The issuing department is the contract's on every path, so that the bill query lists the
    // bill and its void and reissue reach it.
    void everyPathRecordsTheContractsDepartment()
    {
        for (int path : {WithoutPrinting, AllElectric, Finishing}) {
            TestDb db;
            contract(QStringLiteral("A"));
            const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
            book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
            QCOMPARE(receive(path, QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}}), QString());
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开票部门编号, 合同编号 FROM 票据 WHERE 开票日期 IS NOT NULL")), QStringLiteral("D01/A"));
        }
    }

    // A custom receipt's finishing keeps the lines its print window wrote and books once; a paper
    // invoice voided while printing is stored once.
    void aPrintedBillIsFinishedOnce()
    {
        TestDb db;
        contract(QStringLiteral("A"));
        const int planId = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        const int bill = numberId(QStringLiteral("B1"), QStringLiteral("0001"));
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01' WHERE ID = ?"), {bill});
        TestDb::insert(QStringLiteral("票据开票数据"), {{QStringLiteral("票据编号"), QStringLiteral("0001")}, {QStringLiteral("入库单编号"), QStringLiteral("B1")},
                                                     {QStringLiteral("票据ID"), bill}, {QStringLiteral("项目"), QStringLiteral("广告位租金")},
                                                     {QStringLiteral("金额"), 100}, {QStringLiteral("科目代号"), QStringLiteral("6052")}});
        const ledger::FinishingInput in = finishing(QStringLiteral("A"), {QStringLiteral("100.00")}, {{planId, QStringLiteral("100.00")}});
        QCOMPARE(testing_support::refusalText(ledger::SaveCustomReceiptData(in)), QString());
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 1);
        QVERIFY(testing_support::refusalText(ledger::SaveCustomReceiptData(in)).contains(QStringLiteral("不能重复保存")));
        QCOMPARE(recordAmounts(), QStringLiteral("100.00"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 科目代号 FROM 合同收款记录")).toString(), QStringLiteral("6052"));
        // The lines the print window wrote must make the bill's total.
        ledger::FinishingInput other = in;
        other.bill = {QStringLiteral("B1"), QStringLiteral("0002"), numberId(QStringLiteral("B1"), QStringLiteral("0002")), {}};
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06' WHERE 票据编号 = '0002'"));
        TestDb::insert(QStringLiteral("票据开票数据"), {{QStringLiteral("票据编号"), QStringLiteral("0002")}, {QStringLiteral("入库单编号"), QStringLiteral("B1")},
                                                     {QStringLiteral("票据ID"), other.bill.billId}, {QStringLiteral("项目"), QStringLiteral("广告位租金")},
                                                     {QStringLiteral("金额"), 90}});
        QVERIFY(testing_support::refusalText(ledger::SaveCustomReceiptData(other)).contains(QStringLiteral("不符")));
        QCOMPARE(recordAmounts(), QStringLiteral("100.00"));

        // Paper invoice voided while printing: lines and bill once.
        ledger::FinishingInput paper = other;
        paper.lines = {line(QStringLiteral("50.00"))};
        paper.totalText = QStringLiteral("50.00");
        db::execute(QStringLiteral("DELETE FROM 票据开票数据 WHERE 票据编号 = '0002'"));
        QCOMPARE(testing_support::refusalText(ledger::SavePaperInvoiceData(paper)), QString());
        QVERIFY(!testing_support::refusalText(ledger::SavePaperInvoiceData(paper)).isEmpty());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '0002'")).toInt(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废原因 FROM 票据 WHERE 票据编号 = '0002'")).toString(), QStringLiteral("纸质发票打印作废"));
        QCOMPARE(recordAmounts(), QStringLiteral("100.00"));
    }

    // A receipt stored under a PC ticket whose invoice the service has not accepted is never booked
    // a second time: no path books on the lines of its contract's window (the main contract and its
    // merged supplement) until the service accepts, or the bill is voided or reissued.
    void aReceiptWaitingForItsInvoiceIsNotBookedAgain_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("waiting"); // the contract of the waiting receipt
        QTest::addColumn<QString>("since");   // what became of it: "", accepted, voided, reissued
        QTest::addColumn<bool>("booked");
        const char *paths[] = {"without printing", "all-electronic", "finishing"};
        for (int path = 0; path < 3; ++path) {
            QTest::addRow("%s: waiting", paths[path]) << path << "A" << "" << false;
            QTest::addRow("%s: waiting on the merged supplement", paths[path]) << path << "S" << "" << false;
            QTest::addRow("%s: waiting on another contract", paths[path]) << path << "X" << "" << true;
            QTest::addRow("%s: accepted since", paths[path]) << path << "A" << "accepted" << true;
            QTest::addRow("%s: voided since", paths[path]) << path << "A" << "voided" << true;
            QTest::addRow("%s: reissued since", paths[path]) << path << "A" << "reissued" << true;
        }
    }
    void aReceiptWaitingForItsInvoiceIsNotBookedAgain()
    {
        QFETCH(int, path);
        QFETCH(QString, waiting);
        QFETCH(QString, since);
        QFETCH(bool, booked);
        TestDb db;
        contract(QStringLiteral("A"));
        contract(QStringLiteral("S"), false, QStringLiteral("履行中"), QStringLiteral("A"), true);
        contract(QStringLiteral("X"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("10000"));
        const int other = planLine(QStringLiteral("X"), QStringLiteral("10000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        // The first confirmation: stored, its issue refused.
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(allElectric(waiting, QStringLiteral("T-0"), {QStringLiteral("3000.00")},
                                                            {{waiting == QStringLiteral("X") ? other : line, QStringLiteral("3000.00")}}))),
                 QString());
        const int first = numberId(ledger::PcTicketBook, QStringLiteral("T-0"));
        if (since == QStringLiteral("accepted"))
            QVERIFY(ledger::invoiceAccepted(first));
        else if (since == QStringLiteral("voided"))
            QVERIFY(ledger::voidBill(ledger::billAsStored(first), QStringLiteral("1001")));
        else if (since == QStringLiteral("reissued"))
            QVERIFY(ledger::reissueBill(ledger::billAsStored(first)));
        const QString before = recordAmounts();
        // The same receipt confirmed again, on any path.
        const QString message = receive(path, QStringLiteral("A"), {QStringLiteral("3000.00")}, {{line, QStringLiteral("3000.00")}});
        if (booked) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(收款金额) FROM 合同收款记录 WHERE 作废 = 0")).toDouble(),
                     since == QStringLiteral("voided") || since == QStringLiteral("reissued") ? 3000.0 : 6000.0);
            return;
        }
        QCOMPARE(message, QStringLiteral("PC小票“T-0”的收款（3000.00元）已经保存，正在等待全电发票开具，不能再次收款！\n"
                                         "请在开具这张票据的收款画面点击【全电票重新请求】按钮，或在【已开票据查询】中作废这张票据。"));
        QCOMPARE(recordAmounts(), before);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 入库单编号 = 'PC小票'")).toInt(), 1);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 1);
        if (path == WithoutPrinting)
            QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0001'")).isNull());
        // The waiting bill is still the one to ask for again.
        QCOMPARE(ledger::pendingInvoice(QStringLiteral("A"))->ticket, QStringLiteral("T-0"));
    }

    // A printed bill is finished only while it is still issued as its print window left it: not
    // after it was put back to blank, voided or written off elsewhere, nor for a contract it does
    // not belong to; a paper invoice also after its own print void, once.
    void aPrintedBillIsFinishedOnlyWhileIssued_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::addColumn<QString>("change"); // made elsewhere after the print
        QTest::addColumn<QString>("refusal"); // a part of it; empty: finished
        for (bool paper : {false, true}) {
            const char *kind = paper ? "paper invoice" : "custom receipt";
            QTest::addRow("%s: as printed", kind) << paper << "" << "";
            QTest::addRow("%s: put back to blank", kind) << paper << "开票日期 = NULL, 开票部门编号 = NULL" << "不是已开具的票据";
            QTest::addRow("%s: voided for wrong data", kind) << paper << "作废日期 = '2025-05-07', 作废原因 = '信息出错'" << "已作废或已核销";
            QTest::addRow("%s: written off", kind) << paper << "核销日期 = '2025-05-07'" << "已作废或已核销";
            QTest::addRow("%s: another contract's", kind) << paper << "合同编号 = 'X'" << "是合同“X”的票据";
        }
        QTest::newRow("paper invoice: voided by its print void") << true << "作废日期 = '2025-05-07', 作废原因 = '纸质发票打印作废'" << "";
        QTest::newRow("custom receipt: voided by a print void") << false << "作废日期 = '2025-05-07', 作废原因 = '纸质发票打印作废'" << "已作废或已核销";
    }
    void aPrintedBillIsFinishedOnlyWhileIssued()
    {
        QFETCH(bool, paper);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        // As the print window leaves it: issued; a custom receipt with its amount and contract.
        db::execute(paper ? QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票人 = '张明'")
                          : QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 金额 = 100, 合同编号 = 'A'"));
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET ") + change);
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 票据"));
        const ledger::FinishingInput in = finishing(QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}});
        const QString message = paper ? testing_support::refusalText(ledger::SavePaperInvoiceData(in)) : testing_support::refusalText(ledger::SaveCustomReceiptData(in));
        if (refusal.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            QCOMPARE(recordAmounts(), paper ? QString() : QStringLiteral("100.00"));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同编号, 金额, 作废原因 FROM 票据")),
                     paper ? QStringLiteral("A/100/纸质发票打印作废") : QStringLiteral("A/100/"));
            // Once.
            const QString second = paper ? testing_support::refusalText(ledger::SavePaperInvoiceData(in)) : testing_support::refusalText(ledger::SaveCustomReceiptData(in));
            QVERIFY(second.contains(QStringLiteral("不能重复保存")));
            QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 1);
            return;
        }
        QVERIFY2(message.contains(refusal), qPrintable(message));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 票据")), before);
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        QCOMPARE(recordAmounts(), QString());
    }

    // A custom receipt finished, then reissued from the bill query elsewhere: a second finishing of
    // the same hand-back records nothing again.
    void aReissuedReceiptIsNotFinishedAgain()
    {
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = 'A'"));
        const ledger::FinishingInput in = finishing(QStringLiteral("A"), {QStringLiteral("100.00")}, {{line, QStringLiteral("100.00")}});
        QCOMPARE(testing_support::refusalText(ledger::SaveCustomReceiptData(in)), QString());
        QVERIFY(ledger::reissueBill(ledger::billAsStored(in.bill.billId)));
        QCOMPARE(recordAmounts(), QString());
        QVERIFY(testing_support::refusalText(ledger::SaveCustomReceiptData(in)).contains(QStringLiteral("不是已开具的票据")));
        QCOMPARE(recordAmounts(), QString());
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据")).isNull());
    }
};

REGISTER_TEST(ReceiptCommandsTest);
#include "tst_receipts.moc"
