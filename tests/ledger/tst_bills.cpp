// The bill commands of the ledger: every change states the bill's required state, read from its
// row, and refuses or reports a bill changed elsewhere without writing anything.
#include "receiptrows.h"
#include "support/refusaltext.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include "db/connection.h"
#include "db/query.h"
#include "ledger/bills.h"
#include "ledger/receipts.h"
#include "support/refusaltext.h"

#include <QtTest>

using namespace ledger_rows;

namespace {

// Contract A with a closed line and a bill B1/0001 of 300 on it issued by D01 on 2025-05-06 and
// not yet collected; a second record of another bill.
void issuedBill()
{
    contract(QStringLiteral("A"));
    const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
    book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001")});
    db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = 'A', 预开 = 1"
                               " WHERE 票据编号 = '0001'"));
    record(line, QStringLiteral("300"), false, QStringLiteral("B1"), QStringLiteral("0001"));
}

// What a refused command leaves: the bill as issued, its record undated by a collection.
QString billState()
{
    return TestDb::rows(QStringLiteral("SELECT COALESCE(开票部门编号, '-'), COALESCE(收款日期, '-'), COALESCE(作废原因, '-') FROM 票据"
                                       " WHERE 票据编号 = '0001'"))
        + QLatin1Char(' ') + TestDb::rows(QStringLiteral("SELECT COUNT(*), MIN(收款日期) FROM 合同收款记录"));
}

enum Outcome { Done, Changed, Refused };
// What a bill command gave: done, refused as changed elsewhere, or refused by a rule.
int outcomeOf(const ledger::Done &d)
{
    return d ? Done : d.refusal().kind == ledger::Refusal::Kind::Changed ? Changed : Refused;
}

} // namespace

class BillCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void collectionOnlyOfAnIssuedUncollectedBill_data()
    {
        QTest::addColumn<QString>("change"); // made on another workstation after loading
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        const QDate day(2025, 5, 6);
        QTest::newRow("pre-issued, on the issue day") << "" << day << int(Done) << "";
        QTest::newRow("pre-issued, a day later") << "" << day.addDays(1) << int(Done) << "";
        QTest::newRow("dated before the issue") << "" << day.addDays(-1) << int(Refused) << "收款日期不能小于开票日期！";
        QTest::newRow("reissued since") << "开票日期 = NULL, 开票部门编号 = NULL" << day << int(Changed) << "";
        QTest::newRow("voided since") << "作废日期 = '2025-05-07'" << day << int(Changed) << "";
        QTest::newRow("written off since") << "核销日期 = '2025-05-07'" << day << int(Refused) << "票据已核销，不能进行预开票据收款！";
        QTest::newRow("collected since") << "收款日期 = '2025-05-08'" << day << int(Changed) << "";
        // Another program's words are dates recorded, whatever their form.
        QTest::newRow("written off since, in its own words") << "核销日期 = '5/7/2025 9:00:00 AM'" << day << int(Refused)
                                                             << "票据已核销，不能进行预开票据收款！";
    }

    // An issue date another program recorded in a form that cannot be read: the bill is issued, but
    // the collection's date cannot be held against it, and the refusal says so; nothing is written.
    void aCollectionAgainstAnIssueDateThatCannotBeReadIsRefused()
    {
        TestDb db;
        issuedBill();
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '5/6/2025 10:00:00 AM' WHERE 票据编号 = '0001'"));
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        const QString before = billState();
        const ledger::Done done = ledger::collectBill(seen, QDate(2025, 5, 6), QStringLiteral("张明"), QStringLiteral("现金"));
        QCOMPARE(outcomeOf(done), int(Refused));
        QCOMPARE(done.message(), QStringLiteral("票据的开票日期“5/6/2025 10:00:00 AM”不能识别为日期，无法核对收款日期，没有保存！"));
        QCOMPARE(billState(), before);
    }
    void collectionOnlyOfAnIssuedUncollectedBill()
    {
        QFETCH(QString, change);
        QFETCH(QDate, date);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        TestDb db;
        issuedBill();
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET ") + change + QStringLiteral(" WHERE 票据编号 = '0001'"));
        const QString before = billState();
        const ledger::Done done = ledger::collectBill(seen, date, QStringLiteral("张明"), QStringLiteral("现金"));
        QCOMPARE(outcomeOf(done), outcome);
        if (done) {
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 收款人 FROM 票据 WHERE 票据编号 = '0001'")).toString(), QStringLiteral("张明"));
            QVERIFY(TestDb::value(QStringLiteral("SELECT 收款日期 FROM 合同收款记录")).toString().startsWith(date.toString(Qt::ISODate)));
            return;
        }
        if (outcome == int(Refused))
            QCOMPARE(done.message(), text);
        QCOMPARE(billState(), before);
    }

    // The bill's department as another program may store it: with blanks around it the contract's
    // department, whose bill the contract's receipts may reissue, void and collect; with a tab or a
    // full-width space after it, or in another case or width, another department's bill.
    void aBillsDepartmentIsReadAsEveryReaderReadsIt_data() { testing_support::addStoredCodeRows({{"票据", "开票部门编号", "D01"}}); }
    void aBillsDepartmentIsReadAsEveryReaderReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        for (const char *action : {"reissue", "void", "collect"}) {
            TestDb db;
            issuedBill();
            db::execute(QStringLiteral("UPDATE 票据 SET 开票部门编号 = ? WHERE 票据编号 = '0001'"), {stored});
            const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
            const QString before = billState();
            const ledger::Done done = action == QByteArrayView("reissue") ? ledger::reissueBill(seen)
                                      : action == QByteArrayView("void")  ? ledger::voidBill(seen, QStringLiteral("1001"))
                                                                          : ledger::collectBill(seen, QDate(2025, 5, 6), QStringLiteral("张明"),
                                                                                                QStringLiteral("现金"));
            QVERIFY2(outcomeOf(done) == (itsCode ? int(Done) : int(Changed)), action);
            if (!itsCode)
                QCOMPARE(billState(), before);
        }
    }

    void reissueAndVoidReadTheBillsRow_data()
    {
        QTest::addColumn<bool>("reissue");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("outcome");
        for (bool reissue : {true, false}) {
            const char *what = reissue ? "reissue" : "void";
            QTest::addRow("%s", what) << reissue << "" << int(Done);
            QTest::addRow("%s: written off since", what) << reissue << "核销日期 = '2025-05-07'" << int(Refused);
            QTest::addRow("%s: written off since, in its own words", what) << reissue << "核销日期 = '5/7/2025 9:00:00 AM'" << int(Refused);
            QTest::addRow("%s: voided since", what) << reissue << "作废日期 = '2025-05-07'" << int(Changed);
            QTest::addRow("%s: reissued since", what) << reissue << "开票日期 = NULL, 开票部门编号 = NULL" << int(Changed);
            QTest::addRow("%s: of another department", what) << reissue << "开票部门编号 = 'D02'" << int(Changed);
        }
    }
    void reissueAndVoidReadTheBillsRow()
    {
        QFETCH(bool, reissue);
        QFETCH(QString, change);
        QFETCH(int, outcome);
        TestDb db;
        issuedBill();
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        if (!change.isEmpty())
            db::execute(QStringLiteral("UPDATE 票据 SET ") + change + QStringLiteral(" WHERE 票据编号 = '0001'"));
        const QString before = billState();
        const ledger::Done done = reissue ? ledger::reissueBill(seen) : ledger::voidBill(seen, QStringLiteral("1001"));
        QCOMPARE(outcomeOf(done), outcome);
        if (done) {
            QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT COALESCE(开票日期, '-'), COALESCE(作废原因, '-') FROM 票据")),
                     reissue ? QStringLiteral("-/-") : QStringLiteral("2025-05-06/信息出错"));
            return;
        }
        if (outcome == int(Refused))
            QCOMPARE(done.message(), reissue ? QStringLiteral("票据已核销，不能重开！") : QStringLiteral("票据已核销，不能作废！"));
        QCOMPARE(billState(), before);
    }

    // 作废人 is the name the staff file holds for the user's 工号 when the void is written (renamed
    // since the sign-in: the new name); a 工号 no employee has is refused and nothing is written.
    void voidRecordsTheStaffFilesName_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("stored"); // 作废人, or the refusal
        QTest::newRow("renamed since the sign-in") << "1001" << "张明远";
        QTest::newRow("no such employee") << "9999" << "操作员【9999】不在员工档案中，不能作废票据！";
    }
    void voidRecordsTheStaffFilesName()
    {
        QFETCH(QString, user);
        QFETCH(QString, stored);
        TestDb db;
        issuedBill();
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        db::execute(QStringLiteral("UPDATE 员工档案 SET 姓名 = '张明远' WHERE 工号 = '1001'"));
        const QString before = billState();
        const ledger::Done done = ledger::voidBill(seen, user);
        if (done) {
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 作废人 FROM 票据 WHERE 票据编号 = '0001'")).toString(), stored);
            return;
        }
        QCOMPARE(done.message(), stored);
        QCOMPARE(billState(), before);
    }

    // An all-electronic bill is voided from the bill query like any other.
    void anAllElectricBillIsVoidedLikeAnyOther()
    {
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(allElectric(QStringLiteral("A"), QStringLiteral("T-1"), {QStringLiteral("300.00")},
                                                            {{line, QStringLiteral("300.00")}}))),
                 QString());
        QVERIFY(ledger::voidBill(ledger::billAsStored(numberId(ledger::PcTicketBook, QStringLiteral("T-1"))), QStringLiteral("1001")));
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);
    }

    // The retry of an all-electronic issue claims the ticket's wait: only while the bill still waits
    // for its invoice and is still issued and unvoided (not put back to blank, voided, written off by
    // another program, or accepted since), and only while no other request of it is under way.
    void aRetryClaimsTheWaitingBill_data()
    {
        // 0 nothing, 1 reissued, 2 voided, 3 accepted, 4 voided by another program, 5 released, 6 its
        // contract cleared by another program
        QTest::addColumn<int>("since");
        QTest::newRow("under the first request") << 0;
        QTest::newRow("reissued since") << 1;
        QTest::newRow("voided since") << 2;
        QTest::newRow("accepted since") << 3;
        QTest::newRow("voided by another program") << 4;
        QTest::newRow("the first request refused") << 5;
        QTest::newRow("its contract cleared by another program") << 6;
    }
    void aRetryClaimsTheWaitingBill()
    {
        QFETCH(int, since);
        TestDb db;
        contract(QStringLiteral("A"));
        const int line = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        QCOMPARE(testing_support::refusalText(ledger::SaveAllElectricReceipt(allElectric(QStringLiteral("A"), QStringLiteral("T-1"), {QStringLiteral("300.00")},
                                                            {{line, QStringLiteral("300.00")}}))),
                 QString());
        const int bill = numberId(ledger::PcTicketBook, QStringLiteral("T-1"));
        QCOMPARE(ledger::pendingInvoice(QStringLiteral("A"))->billId, bill);
        if (since == 1)
            QVERIFY(ledger::reissueBill(ledger::billAsStored(bill)));
        if (since == 2)
            QVERIFY(ledger::voidBill(ledger::billAsStored(bill), QStringLiteral("1001")));
        if (since == 3)
            QVERIFY(ledger::invoiceAccepted(bill));
        if (since == 4)
            db::execute(QStringLiteral("UPDATE 票据 SET 作废日期 = '2025-05-07' WHERE ID = ?"), {bill});
        if (since == 5)
            QVERIFY(ledger::releasePendingRequest(bill));
        if (since == 6)
            db::execute(QStringLiteral("UPDATE 票据 SET 合同编号 = NULL WHERE ID = ?"), {bill});
        // A bill that waits no more blocks no receipt.
        QCOMPARE(ledger::pendingInvoice(QStringLiteral("A")).has_value(), since == 0 || since == 5);
        const ledger::PendingBuyer buyer{QStringLiteral(" 新名称\r\n"), QString(), true, QStringLiteral("个人")};
        const QString before = TestDb::rows(QStringLiteral("SELECT COALESCE(付款人, '-'), 发票代码, PDFURL FROM 票据"));
        const auto claimed = ledger::claimPendingRequest(QStringLiteral("T-1"), buyer);
        QCOMPARE(claimed.ok(), since == 5);
        // Told by the receipt window, which has no list of bills to read again.
        if (since == 6)
            QCOMPARE(claimed.message(), QStringLiteral("这张票据已在其他工作站被修改，没有写入任何内容！"));
        if (since != 5) {
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT COALESCE(付款人, '-'), 发票代码, PDFURL FROM 票据")), before);
            return;
        }
        QCOMPARE(claimed->ticket, QStringLiteral("T-1"));
        QCOMPARE(claimed->buyer.buyerName, QStringLiteral("新名称"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 付款人, 发票代码, PDFURL FROM 票据")), QStringLiteral("新名称/02/个人"));
        // A second request of the ticket while this one runs: refused; without a correction the
        // buyer is the one the bill stores.
        QCOMPARE(ledger::claimPendingRequest(QStringLiteral("T-1"), std::nullopt).message(),
                 QStringLiteral("PC小票“T-1”的全电发票正在请求中，请稍后再试！"));
        QVERIFY(ledger::releasePendingRequest(bill));
        const auto again = ledger::claimPendingRequest(QStringLiteral("T-1"), std::nullopt);
        QVERIFY(again);
        QCOMPARE(again->buyer.buyerName, QStringLiteral("新名称"));
        QVERIFY(again->buyer.ordinary);
    }

    // The bill's row names its contract: reissue, void and collection act on that contract, under
    // its lock (a merged supplement's also under its main contract's, whose lines hold its records,
    // taken first as every write takes a main contract's), with its department as the issuing one,
    // whatever window asked.
    void aBillIsChangedUnderItsOwnContract_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("issuedBy"); // the bill's 开票部门编号
        QTest::addColumn<QString>("locks");    // the contract locks taken, in order; empty: refused
        for (const char *action : {"reissue", "void", "collect"}) {
            QTest::addRow("%s: B's bill by B's department", action) << action << "D02" << "合同|B";
            QTest::addRow("%s: B's bill by A's department", action) << action << "D01" << "";
            QTest::addRow("%s: the merged supplement's bill", action) << action << "S" << "合同|A 合同|S";
        }
    }
    void aBillIsChangedUnderItsOwnContract()
    {
        QFETCH(QString, action);
        QFETCH(QString, issuedBy);
        QFETCH(QString, locks);
        TestDb db;
        // A of D01 with its line; B of D02 with its own; S, a supplement of A merged into A's plan.
        contract(QStringLiteral("A"));
        contract(QStringLiteral("B"));
        contract(QStringLiteral("S"), false, QStringLiteral("履行中"), QStringLiteral("A"), true);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应部门 = 'D02' WHERE 合同编号 = 'B'"));
        const int lineA = planLine(QStringLiteral("A"), QStringLiteral("1000"));
        const int lineB = planLine(QStringLiteral("B"), QStringLiteral("1000"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        const bool supplement = issuedBy == QStringLiteral("S");
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = ?, 合同编号 = ?, 预开 = 1 WHERE 票据编号 = '0001'"),
                    {supplement ? QStringLiteral("D01") : issuedBy, supplement ? QStringLiteral("S") : QStringLiteral("B")});
        record(supplement ? lineA : lineB, QStringLiteral("300"), false, QStringLiteral("B1"), QStringLiteral("0001"));
        // A's own bill on A's line stays untouched whatever happens to the other.
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = 'A' WHERE 票据编号 = '0002'"));
        record(lineA, QStringLiteral("200"), false, QStringLiteral("B1"), QStringLiteral("0002"));
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));

        const QString lockStatement = db::DbConnection::dialect().exclusiveLock();
        QStringList taken;
        bool refused = false;
        {
            db::StatementCounter counter;
            const ledger::Done done = action == QStringLiteral("reissue") ? ledger::reissueBill(seen)
                                      : action == QStringLiteral("void")  ? ledger::voidBill(seen, QStringLiteral("1001"))
                                                                          : ledger::collectBill(seen, QDate(2025, 6, 1), QStringLiteral("张明"), QStringLiteral("现金"));
            refused = outcomeOf(done) == Changed;
            for (int i = 0; i < counter.statements().size(); ++i)
                if (counter.statements()[i] == lockStatement)
                    taken << counter.values()[i].value(0).toString();
        }
        QCOMPARE(refused, locks.isEmpty());
        if (!refused)
            QCOMPARE(taken.join(QLatin1Char(' ')), locks);
        QVERIFY(!taken.contains(QStringLiteral("合同|A")) || supplement);
        // The other contract's bill and record are as they were.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开票部门编号, 收款日期 FROM 票据 WHERE 票据编号 = '0002'")), QStringLiteral("D01/"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0002'")).toInt(), 1);
        const int left = TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0001'")).toInt();
        QCOMPARE(left, refused || action == QStringLiteral("collect") ? 1 : 0);
    }

    // A bill that is gone, or names no contract, is changed by no command.
    void aBillWithoutItsContractIsNotChanged()
    {
        TestDb db;
        issuedBill();
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        QCOMPARE(outcomeOf(ledger::reissueBill({seen.billId + 100, seen.contractNumber, {}})), int(Changed));
        db::execute(QStringLiteral("UPDATE 票据 SET 合同编号 = NULL"));
        const QString before = billState();
        QCOMPARE(outcomeOf(ledger::voidBill(seen, QStringLiteral("1001"))), int(Changed));
        QCOMPARE(outcomeOf(ledger::reissueBill(ledger::billAsStored(seen.billId))), int(Refused));
        QCOMPARE(outcomeOf(ledger::collectBill(ledger::billAsStored(seen.billId), QDate(2025, 6, 1), QStringLiteral("张明"), QString())),
                 int(Refused));
        QCOMPARE(billState(), before);
    }

    // The window's bill was reissued elsewhere and its number used again, for another contract's
    // receipt or for a new receipt of the same contract: the command compares the contract and the
    // records the window showed, refuses as changed and leaves the new receipt as it is.
    void aBillReusedElsewhereIsNotTheBillShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reusedBy");
        for (const char *action : {"reissue", "void", "collect"})
            for (const char *by : {"B", "A"})
                QTest::addRow("%s, reused by %s", action, by) << action << by;
    }
    void aBillReusedElsewhereIsNotTheBillShown()
    {
        QFETCH(QString, action);
        QFETCH(QString, reusedBy);
        TestDb db;
        issuedBill();
        contract(QStringLiteral("B"));
        const int lineB = planLine(QStringLiteral("B"), QStringLiteral("1000"));
        const int bill = numberId(QStringLiteral("B1"), QStringLiteral("0001"));
        const ledger::BillSeen shown = ledger::billAsStored(bill);
        QVERIFY(ledger::reissueBill(ledger::billAsStored(bill)));
        const int line = reusedBy == QStringLiteral("B") ? lineB : TestDb::value(QStringLiteral("SELECT MIN(ID) FROM 合同收款计划表")).toInt();
        db::execute(QStringLiteral("UPDATE 票据 SET 开票日期 = '2025-05-06', 开票部门编号 = 'D01', 合同编号 = ?, 预开 = 1 WHERE ID = ?"),
                    {reusedBy, bill});
        record(line, QStringLiteral("300"), false, QStringLiteral("B1"), QStringLiteral("0001"));
        // The new receipt is booked when it is made.
        db::execute(QStringLiteral("UPDATE 合同收款记录 SET 收款日期 = '2025-06-02 10:15:00'"));
        const QString before = billState();
        const ledger::Done done = action == QStringLiteral("reissue") ? ledger::reissueBill(shown)
                                  : action == QStringLiteral("void")  ? ledger::voidBill(shown, QStringLiteral("1001"))
                                                                      : ledger::collectBill(shown, QDate(2025, 6, 1), QStringLiteral("张明"), QString());
        QCOMPARE(outcomeOf(done), int(Changed));
        QCOMPARE(billState(), before);
    }

    // Voiding or reissuing an open contract's receipt takes back the plan line the receipt made, so
    // that the open balance is as before; only that line, and only while nothing else stands on it.
    // A line any other record stands on, and a planned line whose 余额 was typed 0, received in part
    // or in full, stay whole: a void never cuts a plan.
    void anOpenContractsReceiptTakesItsLineAlong_data()
    {
        QTest::addColumn<bool>("reissue");
        QTest::addColumn<QString>("line");  // the line received: "made" by the receipt, or "planned <amount>", ticked
        QTest::addColumn<QString>("since"); // what happened to the line after the receipt
        QTest::addColumn<QString>("after"); // 收款金额 of that line afterwards ("": taken back)
        for (bool reissue : {false, true}) {
            const char *what = reissue ? "reissue" : "void";
            QTest::addRow("%s: the receipt's own line", what) << reissue << "made" << "" << "";
            QTest::addRow("%s: the receipt's own line, another receipt on it", what) << reissue << "made" << "another receipt" << "900";
            QTest::addRow("%s: the receipt's own line, raised since", what) << reissue << "made" << "raised" << "900";
            QTest::addRow("%s: the receipt's own line, a voided record of another bill on it", what)
                << reissue << "made" << "voided record" << "800";
            QTest::addRow("%s: planned 8000, 余额 0, received in part", what) << reissue << "planned 8000" << "" << "8000";
            QTest::addRow("%s: planned 800, 余额 0, received whole", what) << reissue << "planned 800" << "" << "800";
        }
    }
    void anOpenContractsReceiptTakesItsLineAlong()
    {
        QFETCH(bool, reissue);
        QFETCH(QString, line);
        QFETCH(QString, since);
        QFETCH(QString, after);
        TestDb db;
        contract(QStringLiteral("A"), true);
        const int earlier = planLine(QStringLiteral("A"), QStringLiteral("200"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        int planned = 0;
        if (line.startsWith(QStringLiteral("planned"))) {
            // As the plan dialog stores it: the date typed, the time of the save, 余额 typed 0.
            planned = planLine(QStringLiteral("A"), line.section(QLatin1Char(' '), 1), QStringLiteral("2025-06-30"));
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 余额 = 0, updatedate = '2025-02-03 09:10:11' WHERE ID = ?"), {planned});
        }
        std::vector<ledger::PlanShare> shares;
        if (planned > 0)
            shares.push_back({planned, QStringLiteral("800.00")});
        const ledger::ReceiptInput in = withoutPrinting(QStringLiteral("A"), {QStringLiteral("800.00")}, shares);
        QCOMPARE(testing_support::refusalText(ledger::recordReceiptWithoutPrinting(in)), QString());
        const int received = planned > 0 ? planned : TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同收款计划表")).toInt();
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录")), QStringLiteral("%1/800").arg(received));
        if (since == QStringLiteral("another receipt")) {
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 收款金额 = 900 WHERE ID = ?"), {received});
            record(received, QStringLiteral("100"), false, QStringLiteral("B1"), QStringLiteral("0002"));
        } else if (since == QStringLiteral("raised")) {
            db::execute(QStringLiteral("UPDATE 合同收款计划表 SET 收款金额 = 900 WHERE ID = ?"), {received});
        } else if (since == QStringLiteral("voided record")) {
            record(received, QStringLiteral("800"), true, QStringLiteral("B1"), QStringLiteral("0002"));
        }
        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        QVERIFY(reissue ? ledger::reissueBill(seen) : ledger::voidBill(seen, QStringLiteral("1001")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同收款记录 WHERE 票据编号 = '0001'")).toInt(), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT ID, 收款金额 FROM 合同收款计划表 ORDER BY ID")),
                 after.isEmpty() ? QStringLiteral("%1/200").arg(earlier) : QStringLiteral("%1/200 %2/%3").arg(earlier).arg(received).arg(after));
    }

    // A bill of a main contract's window over the main contract's line and the planned line of a
    // merged open-ended supplement (the whole line or part of it): voiding or reissuing it takes
    // its records away and leaves both lines as planned, and the supplement's line takes the next
    // receipt in full. The supplement's own receipt, in its own window, made its line: the void
    // takes that line back and leaves the planned one.
    void aPlannedLineOfAnOpenSupplementStaysAsPlanned_data()
    {
        QTest::addColumn<bool>("reissue");
        QTest::addColumn<QString>("taken"); // on the supplement's planned line; empty: its own receipt of 500
        QTest::addColumn<QString>("total"); // the bill's
        for (bool reissue : {false, true}) {
            const char *what = reissue ? "reissue" : "void";
            QTest::addRow("%s, the whole line taken", what) << reissue << "8000.00" << "20000.00";
            QTest::addRow("%s, part of the line taken", what) << reissue << "3000.00" << "15000.00";
            QTest::addRow("%s, the supplement's own receipt", what) << reissue << "" << "500.00";
            // An older program booked the open contract's own bill on its planned line.
            QTest::addRow("%s, the supplement's own bill on its planned line", what) << reissue << "older" << "500.00";
        }
    }
    void aPlannedLineOfAnOpenSupplementStaysAsPlanned()
    {
        QFETCH(bool, reissue);
        QFETCH(QString, taken);
        QFETCH(QString, total);
        TestDb db;
        contract(QStringLiteral("A"));
        contract(QStringLiteral("S"), true, QStringLiteral("履行中"), QStringLiteral("A"), true);
        const int mainLine = planLine(QStringLiteral("A"), QStringLiteral("12000"), QStringLiteral("2026-06-30"));
        const int planned = planLine(QStringLiteral("S"), QStringLiteral("8000"), QStringLiteral("2026-06-30"));
        book(QStringLiteral("B1"), QStringLiteral("D01"), {QStringLiteral("0001"), QStringLiteral("0002")});
        const QString lines = TestDb::rows(QStringLiteral("SELECT ID, 合同编号, 收款金额 FROM 合同收款计划表 ORDER BY ID"));
        const bool own = taken.isEmpty() || taken == QStringLiteral("older");
        const ledger::ReceiptInput in = own ? withoutPrinting(QStringLiteral("S"), {total}, {})
                                            : withoutPrinting(QStringLiteral("A"), {total}, {{mainLine, QStringLiteral("12000.00")}, {planned, taken}});
        QCOMPARE(testing_support::refusalText(ledger::recordReceiptWithoutPrinting(in)), QString());
        QCOMPARE(TestDb::count(QStringLiteral("合同收款计划表")), own ? 3 : 2);
        if (taken == QStringLiteral("older")) {
            db::execute(QStringLiteral("UPDATE 合同收款记录 SET 合同收款计划ID = ?"), {planned});
            db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE ID NOT IN (?, ?)"), {mainLine, planned});
        }

        const ledger::BillSeen seen = ledger::billAsStored(numberId(QStringLiteral("B1"), QStringLiteral("0001")));
        QVERIFY(reissue ? ledger::reissueBill(seen) : ledger::voidBill(seen, QStringLiteral("1001")));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT ID, 合同编号, 收款金额 FROM 合同收款计划表 ORDER BY ID")), lines);
        QCOMPARE(TestDb::count(QStringLiteral("合同收款记录")), 0);

        // The main contract's window receives the supplement's whole line again.
        ledger::ReceiptInput again = withoutPrinting(QStringLiteral("A"), {QStringLiteral("8000.00")}, {{planned, QStringLiteral("8000.00")}});
        again.number = {QStringLiteral("0002"), numberId(QStringLiteral("B1"), QStringLiteral("0002"))};
        QCOMPARE(testing_support::refusalText(ledger::recordReceiptWithoutPrinting(again)), QString());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同收款计划ID, 收款金额 FROM 合同收款记录")), QStringLiteral("%1/8000").arg(planned));
    }
};

REGISTER_TEST(BillCommandsTest);
#include "tst_bills.moc"
