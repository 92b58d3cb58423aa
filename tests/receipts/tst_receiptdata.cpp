/*
 * Tests the data side of contract receipts without opening the receipt window. ReceiptPlansTest
 * checks how plan lines and history are loaded, how many statements that takes, how an amount is
 * spread over lines, and when a closed contract's receipt is refused. ChargeItemsTest covers the
 * VAT split of a bill line and the per-office charge-item cache. ReceiptBooksTest covers which
 * receipt books a department may use and how blank or custom numbers are claimed under a book's
 * lock. ReceiptRecordingTest runs recordReceiptWithoutPrinting end to end, and checks that a
 * refused receipt writes nothing. Each slot builds its own TestDb, and db::StatementCounter is
 * used to bound the statements a call may run.
 */
#include "receiptsfixture.h"

#include "common/money.h"
#include "common/receiptbooks.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/numbers.h"
#include "receipts/chargeitems.h"
#include "receipts/receiptconfirm.h"
#include "receipts/receiptplans.h"
#include "receipts/receiptlists.h"
#include "receipts/receiptrecords.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QTest>

using namespace receipts_test;
using common::DecimalText;

namespace {
// Reads test amounts written as text ("600", "-300.00") into DecimalText the way
// common::readLeadingNumber reads them, so the ledger calls get the same kind of value the window
// passes.
DecimalText dec(const QString &s) { return common::readLeadingNumber(s); }
}

// Covers what loadReceiptPlans and loadReceiptHistory return and cost, and the rules of apportion
// and checkClosedReceipt.
class ReceiptPlansTest : public QObject {
    Q_OBJECT
private slots:
    void mergedSupplementsAndReceivedSums()
    {
        // A is the main contract; B is a supplement merged into A, and C is a supplement of A that
        // is not merged.
        TestDb db;
        contract(QStringLiteral("A"));
        contract(QStringLiteral("B"), false, QStringLiteral("A"), true);
        contract(QStringLiteral("C"), false, QStringLiteral("A"), false);
        // A's line is due after B's, so B's line is expected first when the lines are listed by
        // date.
        const int a1 = plan(QStringLiteral("A"), QStringLiteral("2025-03-01"), 1000);
        plan(QStringLiteral("B"), QStringLiteral("2025-02-01"), 200);
        const int c1 = plan(QStringLiteral("C"), QStringLiteral("2025-01-01"), 50);
        record(a1, 300);
        record(a1, 200);
        // Without the void record, A's received would be 1499 and its balance -499, not 500.
        record(a1, 999, QStringLiteral("2025-01-10"), true); // void: not counted
        record(c1, 10);
        // Opening the main contract or its merged supplement must give the same two lines at the
        // same statement cost.
        for (const QString &opened : {QStringLiteral("A"), QStringLiteral("B")}) {
            db::StatementCounter counter;
            const std::vector<receipts::PlanRow> rows = receipts::loadReceiptPlans(opened).rows;
            QCOMPARE(counter.count(), 4); // the owner, the lines, the closed contracts' shares, the held post's rights
            QCOMPARE(rows.size(), size_t(2));
            QCOMPARE(rows[0].date, QStringLiteral("2025-02-01"));
            // A's line is the second row: 300 + 200 received out of 1000 leaves a balance of 500.
            QCOMPARE(rows[1].received, QStringLiteral("500.00"));
            QCOMPARE(rows[1].balance, QStringLiteral("500.00"));
        }
        // C is not merged, so it lists only its own line; A's and B's lines stay out.
        QCOMPARE(receipts::loadReceiptPlans(QStringLiteral("C")).rows.size(), size_t(1));
    }

    // A few statements whatever the contract's lines, each reading the lines and records of the
    // contract and its supplements through their indexes, never every line or record of the
    // database (a contract of 10,000 receipts among 100,000 contracts took a second and more).
    void loadIsBoundedWhateverTheRows()
    {
        // The line count grows here but the statement count must not: 30 lines with records each
        // in A and in an unrelated contract.
        TestDb db;
        contract(QStringLiteral("A"));
        contract(QStringLiteral("other"));
        for (int i = 0; i < 30; ++i) {
            record(plan(QStringLiteral("A"), QStringLiteral("2025-03-01"), 100), 5);
            record(plan(QStringLiteral("other"), QStringLiteral("2025-03-01"), 100), 5);
        }
        db::StatementCounter counter;
        // All 30 of A's lines, and none of the other contract's, are still read in four
        // statements.
        QCOMPARE(receipts::loadReceiptPlans(QStringLiteral("A")).rows.size(), size_t(30));
        QCOMPARE(counter.count(), 4);
        const QStringList statements = counter.statements();
        const QList<QVariantList> values = counter.values();
        for (qsizetype i = 0; i < statements.size(); ++i) {
            // Each captured statement is replayed under SQLite's EXPLAIN QUERY PLAN with its own
            // bound values. Column 3 is the plan detail; a "SCAN" of a 合同收款 table means a full
            // read of it rather than an index search.
            db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statements[i], values[i]);
            while (plan.next())
                QVERIFY2(!plan.value(3).toString().startsWith(QStringLiteral("SCAN 合同收款")), qPrintable(plan.value(3).toString()));
        }
        // The history of A's 30 records takes a single statement.
        db::StatementCounter history;
        QCOMPARE(receipts::loadReceiptHistory(QStringLiteral("A")).count(), 30);
        QCOMPARE(history.count(), 1);
    }

    // The history writes each stored amount as "0.00" writes it, whether the amount is whole cents
    // (written straight from them) or not; the plan's amount beside each record the same.
    void historyAmounts_data()
    {
        // Each amount is stored both as the plan line's amount and as its one record, so the two
        // history columns must print the same text.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 100000.0 << "100000.00";
        QTest::newRow("cents") << 1234.56 << "1234.56";
        QTest::newRow("tenths") << 0.5 << "0.50";
        // In double arithmetic 0.1 + 0.2 is 0.30000000000000004; the history must still print two
        // decimals.
        QTest::newRow("a sum doubles do not hold") << 0.1 + 0.2 << "0.30";
        // The double nearest 2.005 is slightly below it, yet "2.01" is expected, so the cent is
        // not rounded from the raw binary value.
        QTest::newRow("below a cent") << 2.005 << "2.01";
        QTest::newRow("negative") << -5.25 << "-5.25";
        // A negative amount that rounds to zero must print without a minus sign.
        QTest::newRow("negative, below a cent") << -0.004 << "0.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        // Twelve integer digits with cents must still come out in full.
        QTest::newRow("above 10^11") << 123456789012.34 << "123456789012.34";
    }
    void historyAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        TestDb db;
        contract(QStringLiteral("A"));
        // A single plan line with one record of the same amount.
        record(plan(QStringLiteral("A"), QStringLiteral("2025-03-01"), amount), amount);
        const grid::FlexGridRows rows = receipts::loadReceiptHistory(QStringLiteral("A"));
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.text(0, receipts::HistoryAmount), text);
        QCOMPARE(rows.text(0, receipts::HistoryPlanAmount), text);
    }

    // Each row gives the plan lines' balances, the amount to spread, the share each line gets (""
    // when unticked) and what is left unplaced. The contracts column and the bound for S are
    // optional.
    void apportion_data()
    {
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("shares"); // "" = unticked
        QTest::addColumn<QString>("unplaced");
        // The rows' contracts (none named: each row of the open contract O) and the share of the
        // closed contract S (none: S is not named either).
        QTest::addColumn<QStringList>("contracts");
        QTest::addColumn<QString>("share");
        QTest::newRow("spread") << QStringList{"300.00", "0.00", "500.00", "100.00"} << "600" << QStringList{"300.00", "", "300.00", ""} << "0.00"
                                << QStringList{} << "";
        QTest::newRow("first row") << QStringList{"300.00", "500.00"} << "300" << QStringList{"300.00", ""} << "0.00" << QStringList{} << "";
        // Lines hold 300 + 200 = 500 of the 800, so 300 stays unplaced.
        QTest::newRow("surplus") << QStringList{"300.00", "200.00"} << "800" << QStringList{"300.00", "200.00"} << "300.00" << QStringList{} << "";
        // With nothing to spread, the zero-balance line stays unticked while the 200 line is
        // ticked with 0.00.
        QTest::newRow("zero amount") << QStringList{"0.00", "200.00"} << "0" << QStringList{"", "0.00"} << "0.00" << QStringList{} << "";
        // The -50 line is ticked at its full balance, which raises what is left for the next line
        // to 100 + 50 = 150.
        QTest::newRow("negative balance") << QStringList{"-50.00", "200.00"} << "100" << QStringList{"-50.00", "150.00"} << "0.00"
                                          << QStringList{} << "";
        // S's bound of 300 caps its 600 line at 300, and O's line takes the other 700 of the 1000.
        QTest::newRow("a closed contract's share") << QStringList{"600.00", "7000.00"} << "1000" << QStringList{"300.00", "700.00"} << "0.00"
                                                   << QStringList{"S", "O"} << "300";
        // S's bound is shared by both of its lines: 200 on the first and 100 on the third. O takes
        // 500, so 100 of the 900 is unplaced.
        QTest::newRow("its share over its lines") << QStringList{"200.00", "500.00", "200.00"} << "900"
                                                  << QStringList{"200.00", "500.00", "100.00"} << "100.00" << QStringList{"S", "O", "S"} << "300";
        // A bound of 0 leaves S's line unticked, and O's line takes all 50.
        QTest::newRow("its share taken") << QStringList{"600.00", "100.00"} << "50" << QStringList{"", "50.00"} << "0.00"
                                         << QStringList{"S", "O"} << "0";
        // With a bound of -300, S's -600 line takes -300, leaving 700 + 300 = 1000 for O's line,
        // which fits its balance exactly.
        QTest::newRow("a share below zero") << QStringList{"-600.00", "1000.00"} << "700" << QStringList{"-300.00", "1000.00"} << "0.00"
                                            << QStringList{"S", "O"} << "-300";
    }
    void apportion()
    {
        QFETCH(QStringList, balances);
        QFETCH(QString, amount);
        QFETCH(QStringList, shares);
        QFETCH(QString, unplaced);
        QFETCH(QStringList, contracts);
        QFETCH(QString, share);
        // Only S gets a bound; O has no entry, so only its own lines' balances limit it in these
        // rows.
        std::map<QString, DecimalText> bounds;
        if (!share.isEmpty())
            bounds.emplace(QStringLiteral("S"), dec(share));
        const ledger::LineOffers offers(ledger::ContractAction::Receive, bounds);
        // When no contracts are listed, every row belongs to the open contract O.
        if (contracts.isEmpty())
            contracts = QStringList(balances.size(), QStringLiteral("O"));
        const receipts::Apportioning a = receipts::apportion(std::vector<QString>(balances.begin(), balances.end()),
                                                             std::vector<QString>(contracts.begin(), contracts.end()), offers, dec(amount));
        // An empty expected share means the line is unticked and its amount text is empty too.
        for (int i = 0; i < shares.size(); ++i) {
            QCOMPARE(a.shares[size_t(i)].ticked, !shares[i].isEmpty());
            QCOMPARE(a.shares[size_t(i)].amount, shares[i]);
        }
        // Whatever could not be placed is compared as "0.00" text.
        QCOMPARE(common::formatNumber(a.unplaced, QStringLiteral("0.00")), unplaced);
    }

    // The first ticked line has a balance of 300 and any others 5000. A case passes only if each
    // amount is plain text within its balance and the amounts sum to the invoice total.
    void closedReceiptChecks_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("passes");
        QTest::newRow("fits") << QStringList{"300.00", "200"} << "500.00" << true;
        QTest::newRow("beyond balance") << QStringList{"301.00"} << "301.00" << false;
        QTest::newRow("not the invoice total") << QStringList{"300.00"} << "200.00" << false;
        // An amount written with a thousands separator is refused, not read as 1200.
        QTest::newRow("thousands") << QStringList{"1,200"} << "1200" << false;
        QTest::newRow("dash") << QStringList{"-"} << "0" << false;
        QTest::newRow("empty") << QStringList{""} << "0" << false;
        // A receipt with no ticked line is refused whatever the total.
        QTest::newRow("none ticked") << QStringList{} << "100" << false;
    }
    void closedReceiptChecks()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        QFETCH(bool, passes);
        std::vector<receipts::PlanAmount> ticked;
        for (int i = 0; i < amounts.size(); ++i)
            ticked.push_back({i + 1, i == 0 ? QStringLiteral("300.00") : QStringLiteral("5000.00"), amounts[i]});
        // checkClosedReceipt returns the refusal text, which is empty when the receipt passes.
        QCOMPARE(receipts::checkClosedReceipt(ticked, dec(total)).isEmpty(), passes);
    }

    // A line whose balance is below zero (of a supplement that lowers the contract, -300) beside
    // one of 1000: its share is below zero, down to its balance, and the receipt stays above zero.
    void closedReceiptChecksALineBelowZero_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("refusal");
        // Worked example: -300 on the -300 line plus 1000 gives 700, which matches the total, so
        // there is no refusal.
        QTest::newRow("its balance") << QStringList{"-300.00", "1000.00"} << "700.00" << "";
        QTest::newRow("part of it") << QStringList{"-100", "500"} << "400" << "";
        // -400 goes below that line's balance of -300, so it is refused as beyond the balance.
        QTest::newRow("beyond its balance") << QStringList{"-400.00", "1000.00"} << "600.00" << "本次收款金额超出计划余额，请重新输入金额！";
        QTest::newRow("above zero") << QStringList{"100.00", "600.00"} << "700.00"
                                    << "该收款计划的余额小于零，本次收款金额必须小于零，请重新输入！";
        // -300 + 300 sums to 0, and a receipt must be above zero even when each line is within its
        // balance.
        QTest::newRow("a receipt of zero") << QStringList{"-300.00", "300.00"} << "0" << "收款金额必须大于零，请重新输入！";
    }
    void closedReceiptChecksALineBelowZero()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        QFETCH(QString, refusal);
        const std::vector<receipts::PlanAmount> ticked{{1, QStringLiteral("-300.00"), amounts[0]}, {2, QStringLiteral("1000.00"), amounts[1]}};
        QCOMPARE(receipts::checkClosedReceipt(ticked, dec(total)), refusal);
    }
};

// Covers the VAT split of a bill line and the per-office cache of charge items.
class ChargeItemsTest : public QObject {
    Q_OBJECT
private slots:
    void vat_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("netPrice");
        QTest::addColumn<QString>("net");
        // Worked example: 113.00 at 13 % gives 113 / 1.13 = 100 net and 13.00 tax. The net unit
        // price has six decimals and the net amount two.
        QTest::newRow("13") << "113.00" << "13" << "0.13" << "13.00" << "100.000000" << "100.00";
        // The shown rate is rounded to 0.02, but the tax is worked from the full 1.5 %: 101.50 /
        // 1.015 = 100.
        QTest::newRow("1.5 kept in full") << "101.50" << "1.5" << "0.02" << "1.50" << "100.000000" << "100.00";
        // 1000 / 1.06 = 943.396226… net, so the tax is 56.60 and the net amount 943.40.
        QTest::newRow("6") << "1000.00" << "6" << "0.06" << "56.60" << "943.396226" << "943.40";
        QTest::newRow("zero") << "88.00" << "0" << "0.00" << "0.00" << "88.000000" << "88.00";
    }
    void vat()
    {
        QFETCH(QString, amount);
        QFETCH(QString, percent);
        QFETCH(QString, shown);
        QFETCH(QString, tax);
        QFETCH(QString, netPrice);
        QFETCH(QString, net);
        // rateFraction turns a percent into a fraction, so 13 becomes 0.13, as the cache test's
        // 1.5 to "0.015" also shows.
        const DecimalText rate = ledger::rateFraction(dec(percent));
        const ledger::LineVat v = ledger::vatOnPick(amount, amount, rate);
        QCOMPARE(v.rateShown, shown);
        QCOMPARE(v.tax, tax);
        QCOMPARE(v.netUnitPrice, netPrice);
        QCOMPARE(v.netAmount, net);
        // Recomputing with a quantity of 1 must give the same tax and net price as when the item
        // was first picked.
        const ledger::LineVat r = ledger::vatOnRecompute(QStringLiteral("1"), amount, amount, rate);
        QCOMPARE(r.tax, tax);
        QCOMPARE(r.netUnitPrice, netPrice);
    }

    void cacheOfAnOffice()
    {
        TestDb db(true);
        receipts::ChargeItemCache cache;
        db::StatementCounter counter;
        // Loading an office's items takes a single statement.
        cache.load(QStringLiteral("GL01"));
        QCOMPARE(counter.count(), 1);
        QVERIFY(!cache.find(QStringLiteral("109"))); // terminated
        QCOMPARE(ledger::rateFraction(cache.find(QStringLiteral("103"))->税率).toString(), QStringLiteral("0.015"));
        cache.load(QStringLiteral("GL02")); // no settings: every item at rate 0
        QVERIFY(cache.find(QStringLiteral("101"))->税率.isZero());
        // In an office with no settings, an item has an empty SKDH and keeps its 对应科目.
        QVERIFY(cache.find(QStringLiteral("101"))->SKDH.isEmpty());
        QCOMPARE(cache.find(QStringLiteral("101"))->对应科目, QStringLiteral("6051"));
        // An empty office code still leaves exactly one item in the cache.
        cache.load({});
        QCOMPARE(cache.items().size(), size_t(1));
    }
};

// Covers a department's offices, its open receipt books, and the claiming and numbering of receipt
// numbers.
class ReceiptBooksTest : public QObject {
    Q_OBJECT
private slots:
    // The offices of the receipt's department (the invoice's 管理处 list) as the organisation
    // programs may store its code: with blanks around it the department's, as to the department
    // trees; with a tab or a full-width space after it, or in another case or width, another's.
    void theDepartmentsOfficesAreReadAsEveryReaderReadsThem_data()
    {
        // Each generated row stores D01 in a different way in the given table and column, and says
        // whether the stored code still counts as D01's.
        testing_support::addStoredCodeRows({{"设置管理处", "对应部门代号", "D01"}, {"职能部门new", "职能部门编号", "D01"}});
    }
    void theDepartmentsOfficesAreReadAsEveryReaderReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        // The department and its office 01 are both tied to D01 before one of the two codes is
        // rewritten in its stored form.
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D01")}, {QStringLiteral("职能部门名称"), QStringLiteral("合同管理部")}});
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), QStringLiteral("01")}, {QStringLiteral("GYD_Name"), QStringLiteral("东区")},
                                                  {QStringLiteral("对应部门代号"), QStringLiteral("D01")}});
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        QCOMPARE(receipts::loadManagementOffices(QStringLiteral("D01")),
                 itsCode ? std::vector<QString>{QStringLiteral("01 东区")} : std::vector<QString>{});
    }

    void ownThenSharedOpenBooks()
    {
        TestDb db;
        // B2 and B1 are D01's own books of office 01. B0 belongs to D09 and is shared with D01
        // below. BX, which is given a date, and BT, of office 02, must not be returned.
        book(QStringLiteral("B2"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("1"), QStringLiteral("2")});
        book(QStringLiteral("B1"), QStringLiteral("01"), QStringLiteral("D01"), {});
        book(QStringLiteral("B0"), QStringLiteral("01"), QStringLiteral("D09"), {QStringLiteral("7")});
        book(QStringLiteral("BX"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("3")}, QStringLiteral("2025-01-01"));
        book(QStringLiteral("BT"), QStringLiteral("02"), QStringLiteral("D01"), {QStringLiteral("4")});
        // The sharing row stores D09 with blanks around it, and it must still match B0's
        // department.
        TestDb::insert(QStringLiteral("票据共用设置"), {{QStringLiteral("共用部门编号"), QStringLiteral("D01")}, {QStringLiteral("领用部门编号"), QStringLiteral(" D09 ")}});
        db::StatementCounter counter;
        const std::vector<common::ReceiptBook> books = common::openReceiptBooks(QStringLiteral("D01"), QStringLiteral("01"), true);
        QCOMPARE(counter.count(), 1);
        // The own books come first in book-number order, B1 before B2, even though B1 has no blank
        // number; the shared B0 comes last.
        QCOMPARE(books.size(), size_t(3));
        QCOMPARE(books[0].bookNumber, QStringLiteral("B1"));
        QCOMPARE(books[0].blankCount, 0);
        QCOMPARE(books[1].bookNumber, QStringLiteral("B2"));
        QCOMPARE(books[1].blankCount, 2);
        QCOMPARE(books[2].bookNumber, QStringLiteral("B0"));
        QVERIFY(books[2].shared);
    }

    void claimOnlyWhileBlank()
    {
        TestDb db;
        book(QStringLiteral("B1"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        // Both numbers of a new book are blank before any claim.
        const std::vector<common::ReceiptNumber> blank = common::blankReceiptNumbers(QStringLiteral("B1"));
        QCOMPARE(blank.size(), size_t(2));
        const auto issued = [](const QString &date, const QString &contractNumber) {
            ledger::BillColumns b;
            b.开票日期 = date;
            b.合同编号 = contractNumber;
            return b;
        };
        // Both claims run under the book's lock and inside the same write, which commit ends.
        ledger::ContractWrite w = ledger::ContractWrite::onLock(ledger::bookLockName(QStringLiteral("B1")), ledger::contractsMenuRight());
        QVERIFY(ledger::claimBlankNumber(blank[0], QStringLiteral("B1"), QStringLiteral("D01"), issued(QStringLiteral("2025-01-01"), QStringLiteral("A"))));
        // The number is no longer blank after the first claim, so a second claim for another
        // contract fails and the first contract stays.
        QVERIFY(!ledger::claimBlankNumber(blank[0], QStringLiteral("B1"), QStringLiteral("D01"), issued(QStringLiteral("2025-01-02"), QStringLiteral("B"))));
        w.commit();
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE ID = ?"), {blank[0].id}).toString(), QStringLiteral("A"));
        QCOMPARE(common::blankReceiptNumbers(QStringLiteral("B1")).size(), size_t(1));
    }

    void customNumbers_data()
    {
        // Each entry is "number:serial", and an empty serial is stored as NULL. Numbers are eight
        // digits padded with zeros.
        QTest::addColumn<QStringList>("present"); // number:serial ("" serial = Null)
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty book") << QStringList{} << "00000001";
        QTest::newRow("numbers without serial") << QStringList{"00000001:", "00000002:"} << "00000003";
        // Worked example: the highest serial is 7 and 00000008 is held, so the next free number
        // after the serial is 00000009.
        QTest::newRow("serial behind a number") << QStringList{"00000007:7", "00000008:"} << "00000009";
        // The start is the serial after the highest 流水号, not after the highest number: a free
        // number between is taken, and without any 流水号 the book starts at 1.
        QTest::newRow("free number after the serial") << QStringList{"00000007:7", "00000008:", "00000012:"} << "00000009";
        // With no serial at all the search starts at 1, and 00000001 is free even though 00000003
        // is held.
        QTest::newRow("a number without serial alone") << QStringList{"00000003:"} << "00000001";
        // A book of 60 numbers, with or without serials, goes on to 00000061.
        QTest::newRow("full book") << [] { QStringList l; for (int i = 1; i <= 60; ++i) l << QStringLiteral("%1:%2").arg(i, 8, 10, QLatin1Char('0')).arg(i); return l; }() << "00000061";
        QTest::newRow("full book without serials") << [] { QStringList l; for (int i = 1; i <= 60; ++i) l << QStringLiteral("%1:").arg(i, 8, 10, QLatin1Char('0')); return l; }() << "00000061";
    }
    void customNumbers()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        TestDb db;
        for (const QString &p : present)
            TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("HTSK")},
                                                  {QStringLiteral("票据编号"), p.section(':', 0, 0)},
                                                  {QStringLiteral("流水号"), p.section(':', 1).isEmpty() ? QVariant() : QVariant(p.section(':', 1).toInt())}});
        // Custom numbers are taken under the book's lock, as the window takes them.
        ledger::ContractWrite w = ledger::ContractWrite::onLock(ledger::bookLockName(QStringLiteral("HTSK")), ledger::contractsMenuRight());
        // The highest serial, the numbers held from there on, the insert: however full the book.
        db::StatementCounter counter;
        const common::ReceiptNumber n = ledger::获取自定义编号(QStringLiteral("HTSK"), QStringLiteral("D01"));
        QCOMPARE(counter.count(), 3);
        w.commit();
        QCOMPARE(n.number, expected);
        // The returned ID is that of the row now stored under the expected number.
        QCOMPARE(n.id, numberId(QStringLiteral("HTSK"), expected));
        // The new row's 流水号 is the number's value, so the next search starts after it.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 流水号 FROM 票据 WHERE ID = ?"), {n.id}).toInt(), expected.toInt());
        // The book's key refuses a second row of the same number.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::execute(QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('HTSK', ?)"), {expected}));
    }
};

// Covers recording a receipt without printing, and checks that a refused receipt leaves the
// database unchanged.
class ReceiptRecordingTest : public QObject {
    Q_OBJECT
    // A receipt of item 103 (临时停车费, 1.5 % at GL01, set here) as the window makes it.
    ledger::ReceiptInput closedInput(int planId, const QString &amount)
    {
        // Item 103 is set at 1.5 % so that the stored rate can be checked as the fraction 0.015.
        chargeItem(QStringLiteral("103"), QStringLiteral("临时停车费"), QStringLiteral("6052"), QStringLiteral("1.5"));
        ledger::ReceiptInput in;
        in.contractNumber = QStringLiteral("A");
        in.officeCode = QStringLiteral("GL01");
        in.bookNumber = QStringLiteral("B1");
        in.number = {QStringLiteral("0001"), numberId(QStringLiteral("B1"), QStringLiteral("0001"))};
        ledger::InvoiceLine l;
        l.item = QStringLiteral("临时停车费");
        l.itemCode = QStringLiteral("103");
        l.subject = QStringLiteral("6052");
        l.quantity = QStringLiteral("1");
        l.unitPrice = l.amount = amount;
        l.rate = ledger::rateFraction(dec(QStringLiteral("1.5")));
        // Tax and net figures come from vatOnPick, so the bill line agrees with what picking the
        // item works out.
        const ledger::LineVat v = ledger::vatOnPick(l.unitPrice, l.amount, l.rate);
        l.tax = v.tax;
        l.netUnitPrice = v.netUnitPrice;
        l.netAmount = v.netAmount;
        in.lines = {l};
        // The plan share and the total are the same amount, so the receipt's sum matches its one
        // line.
        in.plans = {{planId, amount}};
        in.totalText = amount;
        in.invoiceDate = in.receiptDate = QDate(2025, 5, 6);
        // A quote, a percent sign and a CR LF in the buyer's name; the name is stored without the
        // line end.
        in.buyerName = QStringLiteral("O'Brien \"%\"\r\n");
        in.taxNumber = QString();
        // An address of blanks alone is stored as an empty text, and the null tax number as NULL.
        in.address = QStringLiteral("  ");
        in.paymentMethod = QStringLiteral("现金");
        return in;
    }
private slots:
    void closedReceiptInOneTransaction()
    {
        TestDb db;
        contract(QStringLiteral("A"));
        const int p = plan(QStringLiteral("A"), QStringLiteral("2025-03-01"), 1000);
        book(QStringLiteral("B1"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0001")});
        const ledger::ReceiptInput in = closedInput(p, QStringLiteral("101.50"));
        db::StatementCounter counter;
        // The receipt must succeed, and its statements are counted for the bound below.
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        QVERIFY2(r, qPrintable(r.message()));
        // A bounded number of statements: the look at whose lines the contract books on (a merged supplement locks its main
        // contract first), the lock, the post's right to the contract, the contract, the book's kind, the number, the
        // lines with their items' settings, the plan lines with their records, what moved on the contract (its share), the
        // records; and the invariants (the contract's row when locked and at the commit, the line booked on before its record
        // and at the commit, what moved on the contract at the commit, the bill noted before its records and read again at the
        // commit; a debug build also reads
        // every line before and after the records, to check that they changed no other line).
#ifdef NDEBUG
        constexpr int everyLine = 0;
#else
        // A debug build runs two extra whole-line reads, so its bound is two statements higher.
        constexpr int everyLine = 2;
#endif
        QVERIFY2(counter.count() <= 21 + everyLine, qPrintable(QString::number(counter.count()) + QLatin1Char(' ')
                                                   + counter.statements().join(QStringLiteral("\n")).left(300)));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 税率 FROM 票据开票数据")).toDouble(), 0.015);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 付款人 FROM 票据 WHERE ID = ?"), {r->number.id}).toString(), QStringLiteral("O'Brien \"%\""));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 税号 FROM 票据 WHERE ID = ?"), {r->number.id}).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 地址 FROM 票据 WHERE ID = ?"), {r->number.id}).toString(), QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款金额 FROM 合同收款记录")).toDouble(), 101.5);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 科目代号 FROM 合同收款记录")).toString(), QStringLiteral("6052"));
        // 1000 less the 101.50 received leaves a balance of 898.50 on the line.
        QCOMPARE(receipts::loadReceiptPlans(QStringLiteral("A")).rows[0].balance, QStringLiteral("898.50"));
    }

    void refusedReceiptsWriteNothing_data()
    {
        // Each fault makes the receipt be refused at a different check.
        QTest::addColumn<int>("fault");
        QTest::newRow("number taken meanwhile") << 0;
        QTest::newRow("plan received meanwhile") << 1;
        QTest::newRow("line without item") << 2;
        QTest::newRow("beyond the plan") << 3;
    }
    void refusedReceiptsWriteNothing()
    {
        QFETCH(int, fault);
        TestDb db;
        contract(QStringLiteral("A"));
        const int p = plan(QStringLiteral("A"), QStringLiteral("2025-03-01"), 1000);
        book(QStringLiteral("B1"), QStringLiteral("01"), QStringLiteral("D01"), {QStringLiteral("0001")});
        ledger::ReceiptInput in = closedInput(p, QStringLiteral("900.00"));
        // Setting 作废日期 on the book's only number means it is no longer blank when the receipt
        // claims it.
        if (fault == 0)
            db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = '2025-01-01'"));
        // A record of 200 arrives first, leaving 800, which is below the 900 being received.
        if (fault == 1)
            record(p, 200);
        if (fault == 2)
            in.lines[0].itemCode.clear();
        // One cent beyond the line's 1000.
        if (fault == 3)
            in.plans[0].amountText = in.totalText = QStringLiteral("1000.01");
        const int records = TestDb::count(QStringLiteral("合同收款记录"));
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        QVERIFY(!r);
        QVERIFY(!r.message().isEmpty());
        // Only a number that is no longer blank is reported as the NumberTaken kind of refusal.
        QCOMPARE(r.refusal().kind == ledger::Refusal::Kind::NumberTaken, fault == 0);
        // Nothing is kept from a refusal: no bill lines, no new records, and no number marked as
        // issued.
        QCOMPARE(TestDb::count(QStringLiteral("票据开票数据")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), records);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL")).toInt(), 0);
    }

    void openContractAddsItsPlanRow()
    {
        TestDb db;
        // The contract is created as open, so the receipt books a new plan line instead of taking
        // one of its own.
        contract(QStringLiteral("A"), true);
        ledger::ReceiptInput in = closedInput(0, QStringLiteral("1000.00"));
        in.plans.clear();
        // The signed-in department's own layout: the number is made inside the receipt.
        TestDb::insert(QStringLiteral("票据自定义格式"), {{QStringLiteral("部门编号"), testing_support::defaultHeldPost().deptCode}, {QStringLiteral("格式名称"), QStringLiteral("收据")},
                                                    {QStringLiteral("编号字"), QStringLiteral("HTSK")}, {QStringLiteral("票据管理"), 0}});
        in.bookNumber = QStringLiteral("HTSK");
        in.number = {};
        // An older blank number left by an interrupted receipt is not taken with the new ID.
        TestDb::insert(QStringLiteral("票据"), {{QStringLiteral("入库单编号"), QStringLiteral("HTSK")}, {QStringLiteral("票据编号"), QStringLiteral("00000001")}});
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        QVERIFY2(r, qPrintable(r.message()));
        // 00000001 is already held by the blank row, so the new number is 00000002.
        QCOMPARE(r->number.number, QStringLiteral("00000002"));
        QCOMPARE(r->number.id, numberId(QStringLiteral("HTSK"), QStringLiteral("00000002")));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '00000001'")).isNull());
        // The new plan line of the open contract has the receipt's whole amount.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款金额 FROM 合同收款计划表 WHERE 合同编号 = 'A'")).toDouble(), 1000.0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 票据编号 FROM 合同收款记录")).toString(), QStringLiteral("00000002"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 票据 WHERE ID = ?"), {r->number.id}).toString(), QStringLiteral("A"));
    }

    void headerSearchTakesTheKeywordAsTyped()
    {
        TestDb db;
        for (const QString &name : {QStringLiteral("甲公司"), QStringLiteral("乙100%公司"), QStringLiteral("O'Neil")})
            TestDb::insert(QStringLiteral("发票抬头库"), {{QStringLiteral("纳税人名称"), name}});
        // The keyword is matched as typed: "%" matches only the name with a literal percent sign,
        // and "'" matches only O'Neil.
        QCOMPARE(receipts::searchInvoiceHeaders(QStringLiteral("%")).size(), size_t(1));
        QCOMPARE(receipts::searchInvoiceHeaders(QStringLiteral("'")).size(), size_t(1));
        // A plain keyword matches the two names that contain it.
        QCOMPARE(receipts::searchInvoiceHeaders(QStringLiteral("公司")).size(), size_t(2));
        QCOMPARE(receipts::loadInvoiceHeaders().front().name, QStringLiteral("O'Neil"));
    }
};

REGISTER_TEST(ReceiptPlansTest);
REGISTER_TEST(ChargeItemsTest);
REGISTER_TEST(ReceiptBooksTest);
REGISTER_TEST(ReceiptRecordingTest);
#include "tst_receiptdata.moc"
