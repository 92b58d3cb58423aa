// The data work of the record form: numbering, the save of a contract with its parties, the
// contract types a post may use, and the look-ups.
#include "ledger/signedinpost.h"
#include "contract/contract_record.h"
#include "common/money.h"
#include "common/numbertext.h"
#include "ledger/contractrecord.h"
#include "db/query.h"
#include "ledger/routerows.h"
#include "routing/routes.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QTest>

using namespace contract;
using testing_support::TestDb;

using Rows = QList<QPair<QString, QVariant>>;

namespace {

// Adds a contract type row with the category fixed and a stamp duty rate of 0.03. isPublic
// defaults to 1. The look-up tests pass 0 for a non-public type and an invalid QVariant for a type
// whose flag is left empty.
void addType(const QString &code, const QString &name, const QString &prefix, const QVariant &isPublic = 1)
{
    TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), code},
                                             {QStringLiteral("合同类型"), name},
                                             {QStringLiteral("合同类别"), QStringLiteral("付款合同")},
                                             {QStringLiteral("字"), prefix},
                                             {QStringLiteral("公用"), isPublic},
                                             {QStringLiteral("印花税率"), 0.03}});
}

// Adds a bare contract row with only a number and a serial. A null serial mimics a typed number.
// Every other column keeps its default.
void addContract(const QString &number, const QVariant &serial)
{
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("流水号"), serial}});
}

// Reads a one-value query, such as a COUNT, as an int. The default empty parameter list suits
// queries that have no placeholders.
int rowCount(const QString &sql, const QVariantList &params = {}) { return TestDb::value(sql, params).toInt(); }

// The signed-in post D01/P01 with the right of every department and type (granted once per database).
void grantEveryType()
{
    // The count guard makes repeated calls harmless. newContract calls this on every request, and
    // without the guard each call would add another rights row.
    if (rowCount(QStringLiteral("SELECT COUNT(*) FROM 专项审核权限表 WHERE 部门代号 = 'D01' AND 岗位代号 = 'P01'")) == 0)
        TestDb::insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("合同管理")},
                                                     {QStringLiteral("部门代号"), QStringLiteral("D01")},
                                                     {QStringLiteral("岗位代号"), QStringLiteral("P01")}});
}

// A handler entry of D01/P01 covering the departments with the types.
void grantHandler(bool draft, bool view, const QStringList &depts, const QStringList &types)
{
    // insertRow returns the new handler's id, and each coverage and type row below points back at
    // it through 处理人ID. The draft and view flags are stored as 1 or 0.
    const QVariant id = db::insertRow(QStringLiteral("合同事务处理人"),
                                      {QStringLiteral("部门"), QStringLiteral("岗位"), QStringLiteral("起草"), QStringLiteral("查看")},
                                      {QStringLiteral("D01"), QStringLiteral("P01"), draft ? 1 : 0, view ? 1 : 0});
    // Adds one coverage row per department. With an empty list the handler would cover no
    // department at all.
    for (const QString &d : depts)
        TestDb::insert(QStringLiteral("合同事务处理人覆盖部门"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("部门"), d}});
    // Adds one type-grant row per type code, tied to the same handler id.
    for (const QString &t : types)
        TestDb::insert(QStringLiteral("合同事务处理人合同类型授权"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("合同类型"), t}});
}

// Builds an add-new request with automatic numbering, for department D03, type FK01 and an amount
// of 1000, ready to save. Passing granted false skips the blanket right, so that a test can grant
// narrower rights of its own first.
SaveRequest newContract(const QString &prefix = QStringLiteral("HT"), bool granted = true)
{
    if (granted)
        grantEveryType();
    SaveRequest r;
    // The post D01/P01 is held again on each call; it is the post that the rights rows name.
    // deptCode D03 is the contract's own department, a separate thing from the post's department.
    ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
    r.addNew = true;
    r.autoNumber = true;
    r.numbering.prefix = prefix;
    r.deptCode = QStringLiteral("D03");
    r.userId = QStringLiteral("1001");
    r.fields.name = QStringLiteral("屋面维修");
    r.fields.typeCode = QStringLiteral("FK01");
    // Amounts, rates and dates go in as the text a user typed. The tests below expect the save to
    // parse that text, trim it, or refuse it.
    r.fields.amount = QStringLiteral("1000");
    r.fields.startDate = QStringLiteral("2025-01-01");
    r.fields.endDate = QStringLiteral("2025-12-31");
    return r;
}

// The save of a request the command takes; a refusal fails the test and gives an empty result.
SaveResult saved(const SaveRequest &r, const NumberingScheme &numbering = NextContractNumber)
{
    // The numbering scheme is passed explicitly so that a caller can swap in another one.
    // NextContractNumber is the scheme the form itself uses.
    const ledger::Result<SaveResult> result = saveContract(r, numbering);
    if (!result) {
        // qFail records the failure against this file and line. The caller keeps running with a
        // default SaveResult, so its later checks compare against empty values instead of
        // crashing.
        QTest::qFail(qPrintable(QStringLiteral("refused: ") + result.message()), __FILE__, __LINE__);
        return {};
    }
    return *result;
}

// An update of the stored contract as a window that loaded it now would send it.
SaveRequest updateOf(const QString &number)
{
    // Starting from newContract also grants every type and holds the post, so the update is
    // checked for the same rights as a new contract.
    SaveRequest u = newContract();
    u.addNew = false;
    u.number = number;
    const std::optional<StoredContract> c = loadContract(number);
    // loadedVersion is the stored row's version at this moment. It is empty when no contract
    // carries the number.
    u.loadedVersion = c ? c->version : QString();
    return u;
}

// Builds a party with fixed bank, account and tax text. An empty id asks for a new party row. A
// filled id names a stored row to update, which is how the update tests refer to an existing
// party.
Party party(const QString &role, const QString &name, const QString &supplier = {}, const QString &id = {})
{
    return Party{role, name, supplier, QStringLiteral("银行"), QStringLiteral("账号"), QStringLiteral("税号"), id};
}

} // namespace

// Checks automatic and typed contract numbers. Each case runs against a fresh TestDb, so rows
// never carry over between cases.
class ContractNumberingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the existing contracts as (number, serial), the prefix, and the number
    // expected. CG serial 41 followed by HT 42 shows that one serial is shared by all prefixes. A
    // typed HT-00000042 holding no serial still pushes the next number to 43, because that number
    // is taken. Serial 99999999 plus one gives nine digits, so eight is the minimum width and not
    // a cap.
    void nextNumber_data()
    {
        QTest::addColumn<Rows>("existing");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("number");
        QTest::newRow("empty table") << Rows{} << QStringLiteral("HT") << QStringLiteral("HT-00000001");
        QTest::newRow("only typed numbers") << Rows{{QStringLiteral("手工-1"), QVariant()}} << QStringLiteral("HT")
                                            << QStringLiteral("HT-00000001");
        QTest::newRow("one serial for every prefix")
            << Rows{{QStringLiteral("CG-00000041"), 41}} << QStringLiteral("HT") << QStringLiteral("HT-00000042");
        QTest::newRow("a typed number holds the next one")
            << Rows{{QStringLiteral("CG-00000041"), 41}, {QStringLiteral("HT-00000042"), QVariant()}} << QStringLiteral("HT")
            << QStringLiteral("HT-00000043");
        QTest::newRow("nine digits") << Rows{{QStringLiteral("X"), 99999999}} << QStringLiteral("HT")
                                     << QStringLiteral("HT-100000000");
        QTest::newRow("type without a prefix") << Rows{} << QString() << QStringLiteral("-00000001");
    }
    void nextNumber()
    {
        QFETCH(Rows, existing);
        QFETCH(QString, prefix);
        QFETCH(QString, number);
        TestDb tdb;
        // Structured bindings unpack each QPair into a number and its serial, which may be a null
        // QVariant.
        for (const auto &[n, serial] : existing)
            addContract(n, serial);
        const SaveResult row = saved(newContract(prefix));
        QCOMPARE(row.number, number);
        // The stored serial must equal the digits after the first hyphen. For "HT-00000042", mid
        // gives "00000042", which reads as 42. For "-00000001", indexOf returns 0, and mid(1)
        // still yields 1.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 流水号 FROM 合同信息 WHERE ID = ?"), {row.id}).toLongLong(),
                 number.mid(number.indexOf(QLatin1Char('-')) + 1).toLongLong());
        // The number stored in the row must be the same text that was returned to the caller.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE ID = ?"), {row.id}).toString(), number);
    }

    // Another workstation saves the number between the look-up and the insert: the unique number
    // refuses the insert, and the next serial is taken.
    void numberTakenMeanwhileTakesTheNext()
    {
        // Calls sharedSerialNumber directly, with its own insert function and taken-check, instead
        // of going through saveContract.
        TestDb tdb;
        // The planted row has a null serial, so the next serial still starts at 1 and the first
        // number tried collides with this row.
        addContract(QStringLiteral("HT-00000001"), QVariant()); // the other workstation's row, not yet seen
        int attempts = 0;
        // The insert function counts its calls so the test can see how many numbers were tried. It
        // writes only the number and the serial.
        const InsertUnderNumber insert = [&](const QString &number, const QVariant &serial) {
            ++attempts;
            return db::insertRow(QStringLiteral("合同信息"), {QStringLiteral("合同编号"), QStringLiteral("流水号")}, {number, serial})
                .toInt();
        };
        // The taken-check answers false for every number, so the look-up never sees the collision.
        // Only the insert itself can meet the existing number.
        const NumberedRow row = sharedSerialNumber({QStringLiteral("HT"), {}}, insert, [](const QString &) { return false; });
        QCOMPARE(row.number, QStringLiteral("HT-00000002"));
        QCOMPARE(row.serial.toInt(), 2);
        // Two attempts are expected: one refused under 00000001, then one that succeeds under
        // 00000002.
        QCOMPARE(attempts, 2);
        // Exactly two rows means the refused attempt left nothing behind.
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
    }

    // Typed numbers are stored as typed, hold no serial, and are refused when they repeat an
    // existing number.
    void typedNumbers()
    {
        TestDb tdb;
        SaveRequest r = newContract();
        r.autoNumber = false;
        // The number contains a quote, a hyphen, a blank and a percent sign. This checks that it
        // is stored literally and is not read as SQL text or a match pattern.
        r.number = QStringLiteral("O'Neil-1 %");
        const SaveResult first = saved(r);
        // A typed number stores a null serial. This is why the automatic numbering later in this
        // test still starts at 1.
        QVERIFY(TestDb::value(QStringLiteral("SELECT 流水号 FROM 合同信息 WHERE ID = ?"), {first.id}).isNull());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE ID = ?"), {first.id}).toString(), r.number);

        r.fields.name = QStringLiteral("第二份");
        // The second request carries a party, so the party count below shows that the refusal
        // wrote none of the parties either.
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("某公司"))};
        const ledger::Result<SaveResult> second = saveContract(r);
        // Saving the same typed number again must come back as a NumberTaken refusal, with the
        // contract table left at one row.
        QVERIFY(!second && second.refusal().kind == ledger::Refusal::Kind::NumberTaken);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);

        // A typed number does not raise the serial of the next automatic number.
        QCOMPARE(saved(newContract()).number, QStringLiteral("HT-00000001"));
    }

    // An empty stored value marks a case as refused. The number is trimmed first and then held to
    // 100 characters, so 100 is kept and 101 is refused. A number of blanks only trims to nothing
    // and is refused.
    void typedNumbersAreTrimmedAndBounded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("blanks around") << QStringLiteral("  X-1 ") << QStringLiteral("X-1");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
        QTest::newRow("column length") << QString(100, QLatin1Char('N')) << QString(100, QLatin1Char('N'));
        QTest::newRow("one too long") << QString(101, QLatin1Char('N')) << QString();
    }
    void typedNumbersAreTrimmedAndBounded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestDb tdb;
        SaveRequest r = newContract();
        r.autoNumber = false;
        r.number = typed;
        // Refused cases must leave the contract table empty.
        if (stored.isEmpty()) {
            QVERIFY(!saveContract(r));
            QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
            return;
        }
        // The returned number is the trimmed form; for example "  X-1 " comes back as "X-1".
        QCOMPARE(saved(r).number, stored);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息")).toString(), stored);
    }

    // Rows a deleted contract left under its number (an older program's delete keeps its plan lines,
    // subject lines, performance plan and route rows; a contract may still name it as its renewal)
    // are never taken over by a new contract: the numbering steps over the number, and typed it is
    // refused, nothing written.
    void numbersThatRowsStillNameAreNotGivenAgain_data()
    {
        // Each row names a table and the leftover row to plant in it. In every case the leftover
        // row names HT-00000001, with no contract carrying that number.
        QTest::addColumn<QString>("table");
        QTest::addColumn<Rows>("row"); // the row left, naming HT-00000001
        const QString left = QStringLiteral("HT-00000001");
        QTest::newRow("payment plan line") << QStringLiteral("合同付款计划表") << Rows{{QStringLiteral("合同编号"), left}};
        QTest::newRow("receipt plan line") << QStringLiteral("合同收款计划表") << Rows{{QStringLiteral("合同编号"), left}};
        QTest::newRow("subject line") << QStringLiteral("合同标的表") << Rows{{QStringLiteral("合同编号"), left}};
        QTest::newRow("performance plan")
            << QStringLiteral("合同履行计划表") << Rows{{QStringLiteral("合同编号"), left}, {QStringLiteral("阶段"), QStringLiteral("开工")}};
        // Both route tables get the same row shape. The data row's name is the table name itself.
        for (const char *t : {"合同实际流转路径设置", "合同流转信息表"})
            QTest::newRow(t) << QString::fromUtf8(t)
                             << Rows{{QStringLiteral("合同编号"), left}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                     {QStringLiteral("岗位编号"), QStringLiteral("P01")}};
        // In the renewal case the leftover is another contract, OLD-1, that still names
        // HT-00000001 as its renewal.
        QTest::newRow("renewal link") << QStringLiteral("合同信息")
                                      << Rows{{QStringLiteral("合同编号"), QStringLiteral("OLD-1")}, {QStringLiteral("对应续约合同编号"), left}};
    }
    void numbersThatRowsStillNameAreNotGivenAgain()
    {
        QFETCH(QString, table);
        QFETCH(Rows, row);
        TestDb tdb;
        // Plants the leftover row before any contract is saved.
        TestDb::insert(table, row);
        // Takes a text snapshot of the table so the refused typed save can be checked for side
        // effects.
        const QString left = TestDb::rows(QStringLiteral("SELECT * FROM ") + table);
        // Automatic numbering skips 00000001, because a row still names it, and hands out
        // 00000002.
        QCOMPARE(saved(newContract()).number, QStringLiteral("HT-00000002"));
        SaveRequest r = newContract();
        r.autoNumber = false;
        r.number = QStringLiteral("HT-00000001");
        const ledger::Result<SaveResult> typed = saveContract(r);
        // Typing the skipped number must be refused as NumberTaken, with a message saying that a
        // deleted contract's records still use it.
        QCOMPARE(typed.refusal().kind, ledger::Refusal::Kind::NumberTaken);
        QCOMPARE(typed.message(), QStringLiteral("【HT-00000001】编号仍被已删除合同的记录使用，请重新输入合同编号！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'HT-00000001'")).toInt(), 0);
        // In the renewal case the table is 合同信息 itself, and it has since gained the saved
        // HT-00000002. The snapshot no longer matches there, so that case skips this check.
        if (table != QStringLiteral("合同信息"))
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM ") + table), left);
    }

    // A number typed is taken where a contract's number, blanks at either end dropped, is it, as
    // the database compares numbers (here exactly: a tab or a full-width space after it, or another
    // case, is another number); the look-up finds it through the numbers' index.
    void numbersThatDifferOnlyByBlanksAreOneNumber_data()
    {
        // Each row pairs a stored number with whether typing "Y" counts as taken. Only plain
        // blanks at either end make two numbers equal. A tab, a full-width space or a different
        // case does not.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a blank after") << QStringLiteral("Y ") << true;
        QTest::newRow("blanks around") << QStringLiteral("  Y ") << true;
        QTest::newRow("a tab after") << QStringLiteral("Y\t") << false;
        QTest::newRow("a full-width space after") << QStringLiteral("Y\u3000") << false;
        QTest::newRow("another case") << QStringLiteral("y") << false;
    }
    void numbersThatDifferOnlyByBlanksAreOneNumber()
    {
        QFETCH(QString, stored);
        QFETCH(bool, taken);
        TestDb tdb;
        // Only the number column is set in the planted row.
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), stored}});
        SaveRequest r = newContract();
        r.autoNumber = false;
        r.number = QStringLiteral("Y");
        // The counter records each statement, and the values bound to it, while it lives. This
        // lets the look-ups made during the save be examined afterwards.
        db::StatementCounter seen;
        const ledger::Result<SaveResult> saved = saveContract(r);
        QCOMPARE(!saved && saved.refusal().kind == ledger::Refusal::Kind::NumberTaken, taken);
        // A taken number leaves only the planted row. Otherwise the save adds a second row.
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), taken ? 1 : 2);
        int lookUps = 0;
        for (int i = 0; i < seen.statements().size(); ++i) {
            // Skips every statement except the number look-ups, which are recognised by their
            // leading text.
            if (!seen.statements().at(i).startsWith(QStringLiteral("SELECT 1 FROM 合同信息 WHERE ")))
                continue;
            ++lookUps;
            // Asks TestDb for the query plan of the look-up with its own bound values. The check
            // fails, printing the plan, when the plan contains SCAN.
            const QString plan = TestDb::plan(seen.statements().at(i), seen.values().at(i));
            QVERIFY2(!plan.contains(QStringLiteral("SCAN")), qPrintable(plan));
        }
        // Requires at least one look-up. Without this, a change in the look-up's text would let
        // the test pass without checking any plan.
        QVERIFY(lookUps > 0);
    }
};
REGISTER_TEST(ContractNumberingTest);

class ContractSaveTest : public QObject {
    Q_OBJECT
private slots:
    // A new contract and its parties are saved together, and a failure while writing the parties
    // leaves no contract row.
    void newContractWithPartiesInOneTransaction()
    {
        TestDb tdb;
        SaveRequest r = newContract();
        // The first party carries supplier code S001. The second carries "否", the marker for a
        // party completed by hand. The first party also becomes firstParty.
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("青禾园林"), QStringLiteral("S001")),
                     party(QStringLiteral("丙方"), QStringLiteral("担保公司"), QStringLiteral("否"))};
        r.firstParty = r.parties.front();
        const SaveResult row = saved(r);
        // Both party rows must point at the new contract's id.
        QCOMPARE(rowCount(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE 合同id = ?"), {row.id}), 2);
        // A new contract starts in status 未提交. Its department is the request's D03, not the post's
        // D01. The supplier code comes from firstParty, and the qualified flag is 1 because that
        // code is a real one and not "否".
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE ID = ?"), {row.id}).toString(),
                 QStringLiteral("未提交"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 对应部门 FROM 合同信息 WHERE ID = ?"), {row.id}).toString(),
                 QStringLiteral("D03"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合格供方代码 FROM 合同信息 WHERE ID = ?"), {row.id}).toString(),
                 QStringLiteral("S001"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 是否是合格供方 FROM 合同信息 WHERE ID = ?"), {row.id}).toInt(), 1);

        // A failure among the parties leaves no contract behind.
        db::execute(QStringLiteral("DROP TABLE 合同相关方设置"));
        // With the party table dropped, the save throws DbError instead of returning a refusal.
        // The count staying at 1 shows that the second contract did not remain.
        QVERIFY_THROWS_EXCEPTION(db::DbError, (void)saveContract(r));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
    }

    // Checks how each typed field is stored, and that zero or blank figures are stored as Null.
    void columnsAsWritten()
    {
        TestDb tdb;
        SaveRequest r = newContract();
        ContractFields &f = r.fields;
        // A name containing SQL text is stored verbatim, which shows that values are bound and not
        // spliced into the statement.
        f.name = QStringLiteral("名称'; DROP TABLE 合同信息; --");
        f.amount = QStringLiteral("12000.50");
        f.agreedTaxRate = QStringLiteral("13%");
        // The phone keeps its leading blank but loses the trailing ones. A phone made only of
        // blanks is stored as Null.
        f.theirPhone = QStringLiteral(" 020-1234  ");
        f.ourPhone = QStringLiteral("   ");
        f.stampDutyRate = QStringLiteral("0.005");
        f.stampDuty = QStringLiteral("0.15");
        f.price = QStringLiteral("3000");
        f.startDate = QStringLiteral("2025/1/5");
        r.firstParty = party(QStringLiteral("甲方"), QStringLiteral("手工录入单位"), QStringLiteral("否"));
        const SaveResult row = saved(r);
        auto col = [&](const QString &c) {
            return TestDb::value(QStringLiteral("SELECT %1 FROM 合同信息 WHERE ID = ?").arg(c), {row.id});
        };
        QCOMPARE(col(QStringLiteral("合同名称")).toString(), f.name);
        QCOMPARE(col(QStringLiteral("合同金额")).toDouble(), 12000.5);
        // A rate typed with a percent sign, "13%", is stored as 13.
        QCOMPARE(col(QStringLiteral("约定税率")).toInt(), 13);
        QCOMPARE(col(QStringLiteral("对方电话")).toString(), QStringLiteral(" 020-1234"));
        QVERIFY(col(QStringLiteral("本方电话")).isNull());
        // The stamp duty rate and the duty read back as the exact decimal text that was typed.
        QCOMPARE(col(QStringLiteral("印花税率")).toString(), QStringLiteral("0.005"));
        QCOMPARE(col(QStringLiteral("印花税额")).toString(), QStringLiteral("0.15"));
        QCOMPARE(col(QStringLiteral("合同价")).toInt(), 3000);
        // A date typed with slashes and single-digit month and day is stored dashed and
        // zero-padded.
        QCOMPARE(col(QStringLiteral("合同起始日期")).toString(), QStringLiteral("2025-01-05"));
        // CzyDH takes the request's userId.
        QCOMPARE(col(QStringLiteral("CzyDH")).toString(), QStringLiteral("1001"));
        // A counterparty completed by hand ("否") is not a qualified supplier.
        QCOMPARE(col(QStringLiteral("合格供方代码")).toString(), QStringLiteral("否"));
        QCOMPARE(col(QStringLiteral("是否是合格供方")).toInt(), 0);

        // Zero rates, duties and prices and an empty amount are Null.
        SaveRequest zero = newContract();
        // In this request the amount is cleared and every rate, duty and price is a zero or blank,
        // so each should be stored as Null.
        zero.fields.amount.clear();
        zero.fields.stampDutyRate = QStringLiteral("0");
        zero.fields.stampDuty = QStringLiteral("0.00");
        zero.fields.price = QStringLiteral("0.00");
        zero.fields.agreedTaxRate = QStringLiteral("  ");
        // The counter covers only this save, so untypedNulls checks only its statements. An empty
        // list means every Null was bound with its column's type.
        db::StatementCounter save;
        const int id = saved(zero).id;
        QCOMPARE(TestDb::untypedNulls(save), QStringList{}); // each Null with its column's type
        // 对方单位 is Null too, because this request sets no firstParty.
        for (const char *c : {"合同金额", "印花税率", "印花税额", "合同价", "约定税率", "对方单位"})
            QVERIFY2(TestDb::value(QStringLiteral("SELECT %1 FROM 合同信息 WHERE ID = ?").arg(QString::fromUtf8(c)), {id}).isNull(), c);
    }

    // A rate or a price that is no number, or one its column cannot hold exactly, is refused in
    // words naming it, and nothing is written: never stored as 0, Null or another number.
    void figuresItCannotStoreAreRefused_data()
    {
        // Each row sets a rate or a price, plus the full refusal text. The rate's limit is 5
        // integer and 4 decimal digits. The price's limit is 15 digits in all, so 14 integer
        // digits plus 2 decimals is one too many.
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rate in full-width digits") << QStringLiteral("１３") << QString()
                                                   << QStringLiteral("约定税率【１３】不是有效的数字，本次修改没有保存！");
        QTest::newRow("rate past its decimals") << QStringLiteral("13.00001") << QString()
                                                << QStringLiteral("【约定税率】最多5位整数、4位小数，没有写入任何内容，请修改！");
        QTest::newRow("price that is no amount") << QString() << QStringLiteral("abc")
                                                 << QStringLiteral("合同价【abc】不是有效的金额，请检查！");
        QTest::newRow("price of sixteen digits") << QString() << QStringLiteral("99999999999999.99")
                                                 << QStringLiteral("【合同价】的整数和小数合起来最多15位数字，没有写入任何内容，请修改！");
    }
    void figuresItCannotStoreAreRefused()
    {
        QFETCH(QString, rate);
        QFETCH(QString, price);
        QFETCH(QString, refusal);
        TestDb tdb;
        SaveRequest r = newContract();
        r.fields.agreedTaxRate = rate;
        r.fields.price = price;
        // An empty table after the call shows that no row was written, even though an automatic
        // number was due.
        const ledger::Result<SaveResult> result = saveContract(r, NextContractNumber);
        QVERIFY(!result);
        QCOMPARE(result.message(), refusal);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
    }

    // An update keeps the stored number, status and department, edits parties by id, and adds
    // parties that have none.
    void updateKeepsNumberStatusAndDepartment()
    {
        TestDb tdb;
        SaveRequest r = newContract();
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("甲公司"))};
        const SaveResult first = saved(r);
        // The status is changed directly so the test can show that the update keeps whatever
        // status is stored.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '新合同' WHERE ID = ?"), {first.id});
        // The id of the single party, which the update below uses to rewrite that party in place.
        const QString partyId = TestDb::value(QStringLiteral("SELECT ID FROM 合同相关方设置")).toString();

        SaveRequest u = updateOf(first.number);
        // D99 is sent but ignored; the stored D03 stays.
        u.deptCode = QStringLiteral("D99");
        u.fields.name = QStringLiteral("改名");
        // The party with partyId is updated in place, and the party without an id is added, which
        // gives two party rows.
        u.parties = {party(QStringLiteral("乙方"), QStringLiteral("乙公司"), {}, partyId), party(QStringLiteral("丙方"), QStringLiteral("新增方"))};
        const SaveResult second = saved(u);
        QCOMPARE(second.id, first.id);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        // Concatenating the columns checks the new name, the kept status and the kept department
        // in one value.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 || 合同状态 || 对应部门 FROM 合同信息")).toString(),
                 QStringLiteral("改名新合同D03"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置 WHERE ID = ?"), {partyId}).toString(),
                 QStringLiteral("乙公司"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 2);

        // A contract deleted meanwhile: refused, and nothing is added.
        db::execute(QStringLiteral("DELETE FROM 合同信息"));
        // Once every contract row is gone, the same update is refused as Changed. The zero count
        // shows it was not turned into an insert.
        const ledger::Result<SaveResult> gone = saveContract(u);
        QVERIFY(!gone && gone.refusal().kind == ledger::Refusal::Kind::Changed);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
    }

    // A rebuilt contract is a new row with copies of the parties; the old rows stay as they were,
    // and an update never reaches the parties of another contract.
    void partiesBelongToTheirContract()
    {
        // A party id from another contract is never updated or deleted through this one.
        TestDb tdb;
        SaveRequest r = newContract();
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("旧单位"))};
        const SaveResult old = saved(r);
        const QString oldPartyId = TestDb::value(QStringLiteral("SELECT ID FROM 合同相关方设置")).toString();

        SaveRequest rebuilt = newContract();
        // The rebuilt contract is new but is handed the old party's id. It gets its own copy, and
        // the old row keeps its name.
        rebuilt.parties = {party(QStringLiteral("乙方"), QStringLiteral("新名称"), {}, oldPartyId)};
        const SaveResult copy = saved(rebuilt);
        QVERIFY(copy.id != old.id);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置 WHERE ID = ?"), {oldPartyId}).toString(),
                 QStringLiteral("旧单位"));
        // The copy has exactly one party row of its own.
        QCOMPARE(rowCount(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE 合同id = ?"), {copy.id}), 1);

        SaveRequest update = updateOf(copy.number);
        update.parties = {party(QStringLiteral("乙方"), QStringLiteral("改到别人"), {}, oldPartyId)};
        // An update of the copy that names the old contract's party id is refused as Changed. The
        // old name stays.
        QCOMPARE(saveContract(update).refusal().kind, ledger::Refusal::Kind::Changed); // another contract's party
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置 WHERE ID = ?"), {oldPartyId}).toString(),
                 QStringLiteral("旧单位"));

        // not a party of this contract: stays
        QVERIFY(!ledger::deleteContractParty(copy.number, loadContract(copy.number)->version, oldPartyId.toInt()));
        // Deleting the old party through the copy fails, and the row remains.
        QCOMPARE(rowCount(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE ID = ?"), {oldPartyId}), 1);
        // The same delete succeeds through the owning contract, using that contract's current
        // version.
        QVERIFY(ledger::deleteContractParty(old.number, loadContract(old.number)->version, oldPartyId.toInt()));
        QCOMPARE(rowCount(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE ID = ?"), {oldPartyId}), 0);
    }

    // A party deleted on another workstation while the form held it: the save writes nothing.
    void partyGoneMeanwhileSavesNothing()
    {
        // An update that names a party deleted elsewhere is refused, and none of its other edits
        // are kept.
        TestDb tdb;
        SaveRequest r = newContract();
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("旧单位"))};
        const SaveResult row = saved(r);
        const QString partyId = TestDb::value(QStringLiteral("SELECT ID FROM 合同相关方设置")).toString();
        // The update is prepared before the delete, so its loadedVersion comes from before the
        // other workstation's change.
        SaveRequest update = updateOf(row.number);
        db::execute(QStringLiteral("DELETE FROM 合同相关方设置 WHERE ID = ?"), {partyId}); // another workstation

        update.fields.name = QStringLiteral("改过的名称");
        update.parties = {party(QStringLiteral("乙方"), QStringLiteral("新单位"), {}, partyId)};
        // Refused as Changed. The unchanged name below shows the contract fields were not written
        // either.
        QCOMPARE(saveContract(update).refusal().kind, ledger::Refusal::Kind::Changed);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE ID = ?"), {row.id}).toString(),
                 r.fields.name);
        QCOMPARE(rowCount(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置"), {}), 0);
    }

    // The save writes only what the signed-in post may draw up, read from the rights rows in its
    // transaction: the contract's department with its type (an update: the stored department, the
    // stored and the new type). Refused, nothing is written.
    void saveNeedsTheDraftRight_data()
    {
        // grant is "all", empty, or "kind department type", where the kind is draft or view.
        // update picks an update of a stored HT-9 instead of a new contract.
        QTest::addColumn<QString>("grant");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("saved");
        QTest::newRow("every department and type") << "all" << false << true;
        QTest::newRow("draft pair") << "draft D03 FK01" << false << true;
        QTest::newRow("view only") << "view D03 FK01" << false << false;
        QTest::newRow("other department") << "draft D10 FK01" << false << false;
        QTest::newRow("other type") << "draft D03 SK01" << false << false;
        QTest::newRow("no right at all") << "" << false << false;
        QTest::newRow("update, draft pair") << "draft D03 FK01" << true << true;
        // HT-9 is stored as FK01, the new type is SK01, and only SK01 may be drafted. The save is
        // refused because the stored type needs the right too.
        QTest::newRow("update to a drafted type of a stored one not drafted") << "draft D03 SK01" << true << false;
        QTest::newRow("update, view only") << "view D03 FK01" << true << false;
    }
    void saveNeedsTheDraftRight()
    {
        QFETCH(QString, grant);
        QFETCH(bool, update);
        QFETCH(bool, saved);
        TestDb tdb;
        // Update cases start from a stored HT-9 with a null serial.
        if (update)
            addContract(QStringLiteral("HT-9"), QVariant());
        // This UPDATE has no WHERE, so it sets every row. In the add-new cases the table is empty
        // and it changes nothing.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对应部门 = 'D03', 合同类型 = 'FK01', 合同名称 = '原名', 合同状态 = '未提交'"));
        if (grant == QLatin1String("all")) {
            grantEveryType();
        } else if (!grant.isEmpty()) {
            // "draft D03 FK01" splits into three words. The view flag is always granted, and draft
            // only when the first word is "draft", so "view" rows hold a view right without a
            // draft right.
            const QStringList g = grant.split(QLatin1Char(' '));
            grantHandler(g[0] == QLatin1String("draft"), true, {g[1]}, {g[2]});
        }
        // Passing false here leaves the rights set above as the only ones.
        SaveRequest r = newContract(QStringLiteral("HT"), false);
        r.parties = {party(QStringLiteral("乙方"), QStringLiteral("甲公司"))};
        if (update) {
            r.addNew = false;
            r.number = QStringLiteral("HT-9");
            r.loadedVersion = loadContract(r.number)->version;
            r.deptCode = QStringLiteral("D10"); // not what counts: the stored department does
            // Only the "draft D03 SK01" update case sends SK01; every other case keeps FK01.
            r.fields.typeCode = grant.endsWith(QLatin1String("SK01")) ? QStringLiteral("SK01") : QStringLiteral("FK01");
        }
        const int before = TestDb::count(QStringLiteral("合同信息"));
        const ledger::Result<SaveResult> result = saveContract(r);
        QCOMPARE(result.ok(), saved);
        // Every refusal in this table must be the one about the missing draft right.
        if (!saved)
            QVERIFY(result.message().contains(QStringLiteral("没有起草该部门")));
        // Only a saved new contract adds a row. An update never changes the count.
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), saved && !update ? before + 1 : before);
        // The one party row is written only when the save goes through.
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), saved ? 1 : 0);
        if (update)
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE 合同编号 = 'HT-9'")).toString(),
                     saved ? r.fields.name : QStringLiteral("原名"));
    }
};
REGISTER_TEST(ContractSaveTest);

// The record's commands compare the row the window loaded, ask the life table and read a closed
// contract's amount strictly against its plan and the money moved; a refusal writes nothing.
class ContractRecordCommandTest : public QObject {
    Q_OBJECT

    // A draft HT-1 of 1000 (closed, FK01, D03) with a party and a subject line.
    static void draft()
    {
        // Grants every type, so these tests are refused only by the version or the state, never by
        // the rights.
        grantEveryType();
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                                 {QStringLiteral("合同名称"), QStringLiteral("原名")},
                                                 {QStringLiteral("合同类型"), QStringLiteral("FK01")},
                                                 {QStringLiteral("对应部门"), QStringLiteral("D03")},
                                                 {QStringLiteral("合同状态"), QStringLiteral("未提交")},
                                                 {QStringLiteral("开口合同"), 0},
                                                 {QStringLiteral("合同金额"), 1000}});
        // Reads the id of the only contract row, so the party below can be tied to it.
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息")).toInt();
        TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), id},
                                                     {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                     {QStringLiteral("单位名称"), QStringLiteral("甲公司")}});
        // A subject line with 金额 5. The command tests check that this value stays put when a write
        // is refused.
        TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                                   {QStringLiteral("标的名称"), QStringLiteral("防水")},
                                                   {QStringLiteral("金额"), 5}});
    }
    // Adds a payment plan line for HT-1 with the given amount. When paid is set, it also adds a
    // payment against that line, and it returns the line's id.
    static int planLine(const QVariant &amount, const QVariant &paid = {})
    {
        TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                                     {QStringLiteral("付款日期"), QStringLiteral("2025-06-30")},
                                                     {QStringLiteral("付款金额"), amount}});
        // MAX(ID) is taken as the new line's id, which relies on ids rising with each insert.
        const int line = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同付款计划表")).toInt();
        if (paid.isValid())
            TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line},
                                                       {QStringLiteral("付款金额"), paid}});
        return line;
    }
    // Reads the single contract's amount. Callers compare it as a double.
    static QString amount() { return TestDb::value(QStringLiteral("SELECT 合同金额 FROM 合同信息")).toString(); }
    // Dereferences the optional, so HT-1 must exist when this is called.
    static QString version() { return loadContract(QStringLiteral("HT-1"))->version; }

private slots:
    // Every write of the record form refuses a row that moved since the window read it, and a state
    // the life table does not let edit; a second press (the same request again) writes nothing
    // either. Attachments are added in every state.
    void writesCompareTheLoadedRow_data()
    {
        // Each row gives a change made elsewhere after the window loaded. reloaded says whether
        // the window takes the new version before it writes.
        QTest::addColumn<QString>("change"); // run by another workstation after the window loaded
        QTest::addColumn<bool>("reloaded");  // the window loads again before it writes
        QTest::newRow("renamed elsewhere") << QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处'") << false;
        QTest::newRow("submitted elsewhere")
            << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'") << false;
        QTest::newRow("voided elsewhere") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'") << false;
        QTest::newRow("in approval, reloaded")
            << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'") << true;
        QTest::newRow("approved, reloaded")
            << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过', 提交日期 = '2025-02-01', 流转结束日期 = '2025-02-02',"
                              " 流转通过 = 1")
            << true;
        QTest::newRow("in force, reloaded")
            << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2025-02-01', 流转结束日期 = '2025-02-02'") << true;
        QTest::newRow("voided, reloaded") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'") << true;
    }
    // Every write of the record is refused either by a stale version or by a state that allows no
    // editing. Attachments are the exception.
    void writesCompareTheLoadedRow()
    {
        QFETCH(QString, change);
        QFETCH(bool, reloaded);
        TestDb tdb;
        draft();
        // The version the window loaded. In reloaded cases it is replaced after the change, so the
        // version matches and only the state can refuse.
        QString loaded = version();
        db::execute(change);
        if (reloaded)
            loaded = version();
        // Snapshots the name and amount together, to show afterwards that nothing was written.
        const QString before = TestDb::value(QStringLiteral("SELECT 合同名称 || 合同金额 FROM 合同信息")).toString();
        const int lineId = TestDb::value(QStringLiteral("SELECT 标的ID FROM 合同标的表")).toInt();
        const int partyId = TestDb::value(QStringLiteral("SELECT ID FROM 合同相关方设置")).toInt();

        SaveRequest u = updateOf(QStringLiteral("HT-1"));
        u.loadedVersion = loaded;
        u.fields.amount = QStringLiteral("500");
        u.fields.name = QStringLiteral("新名");
        // The same requests are sent twice, like a second press, and every write must fail both
        // times.
        for (int press = 0; press < 2; ++press) {
            const ledger::Result<SaveResult> save = saveContract(u);
            QVERIFY(!save);
            // The refusal is Changed only when the version is stale. Reloaded cases are refused
            // for their state with another kind.
            QCOMPARE(save.refusal().kind == ledger::Refusal::Kind::Changed, !reloaded);
            // Tries to set line lineId's 金额 to "99". Success would leave 99 in the table, which
            // the check after the loop rules out.
            const ledger::Result<int> lines = ledger::saveSubjectLines(
                QStringLiteral("HT-1"), loaded, {{QString::number(lineId), QStringLiteral("防水"), {}, {}, {}, QStringLiteral("99"), {}}});
            QVERIFY(!lines);
            QVERIFY(!ledger::deleteSubjectLine(QStringLiteral("HT-1"), loaded, lineId));
            QVERIFY(!ledger::deleteContractParty(QStringLiteral("HT-1"), loaded, partyId));
            // The counterparty data write is checked under the same version and state as the other
            // writes.
            QVERIFY(!ledger::saveCounterpartyData(QStringLiteral("HT-1"), loaded, QStringLiteral("X"), {}, {}, {}));
        }
        // Name, amount, subject line and party are all as they were before the presses.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 || 合同金额 FROM 合同信息")).toString(), before);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 合同标的表")).toInt(), 5);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);

        // Attachments: every state, the contract as the window shows it.
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息")).toInt();
        // An attachment goes in under any state, provided the number and the id match the contract
        // as shown. Here id+1 is refused.
        const ledger::Result<int> added = ledger::addContractAttachment(QStringLiteral("HT-1"), id, QStringLiteral("a.pdf"), QByteArray("x"));
        QVERIFY2(added.ok(), qPrintable(added.message()));
        QVERIFY(!ledger::addContractAttachment(QStringLiteral("HT-1"), id + 1, QStringLiteral("b.pdf"), QByteArray("y")));
        QVERIFY(ledger::deleteContractAttachment(QStringLiteral("HT-1"), id, *added));
        // A second delete of the same attachment fails, and the table ends empty.
        QVERIFY(!ledger::deleteContractAttachment(QStringLiteral("HT-1"), id, *added)); // gone already
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 0);
    }

    // A draft as loaded is written, its subject lines and parties too; the version moves with it.
    void aDraftAsLoadedIsWritten()
    {
        // Each write uses the latest version, and the version returned by the counterparty write
        // replaces the old one.
        TestDb tdb;
        draft();
        const int lineId = TestDb::value(QStringLiteral("SELECT 标的ID FROM 合同标的表")).toInt();
        // With the current version the subject line is written, and its 金额 becomes 99.
        const ledger::Result<int> lines = ledger::saveSubjectLines(
            QStringLiteral("HT-1"), version(), {{QString::number(lineId), QStringLiteral("防水"), {}, {}, {}, QStringLiteral("99"), {}}});
        QVERIFY2(lines.ok(), qPrintable(lines.message()));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 合同标的表")).toInt(), 99);
        // This version is read after the subject line save, which may already have changed it.
        const QString before = version();
        const ledger::Result<QString> bank =
            ledger::saveCounterpartyData(QStringLiteral("HT-1"), before, QStringLiteral("甲公司"), QStringLiteral("工行"), {}, {});
        // The version returned differs from the one sent and matches what loadContract now gives.
        QVERIFY(bank.ok() && *bank != before && *bank == version());
        // Reusing the old version is now refused.
        QVERIFY(!ledger::saveCounterpartyData(QStringLiteral("HT-1"), before, QStringLiteral("乙"), {}, {}, {}));
        // The party delete goes through with the current version, and the party table ends empty.
        QVERIFY(ledger::deleteContractParty(QStringLiteral("HT-1"), version(),
                                            TestDb::value(QStringLiteral("SELECT ID FROM 合同相关方设置")).toInt()));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);
    }

    // A closed contract's amount is read strictly and is not set below its plan lines or the money
    // moved on them; an open one is not held to its plan. A supplement's amount may be below zero
    // (it lowers its main contract) while it has no plan lines to hold it.
    void amountAgainstPlanAndMoney_data()
    {
        // Plan lines of 1200 and 800 add up to 2000. An amount of 2000 or more is saved. 1000 is
        // refused, with both figures shown to two decimals. An empty amount counts as below the
        // plan. A negative amount is refused even on an open contract. A supplement may go to -300
        // only when it has no plan lines.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("supplement");
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("equal to the plan") << QStringLiteral("2000") << false << false << true << QString();
        QTest::newRow("above the plan") << QStringLiteral("2500.5") << false << false << true << QString();
        QTest::newRow("below the plan") << QStringLiteral("1000") << false << false << true
                                        << QStringLiteral("合同【HT-1】的付款计划合计2000.00，闭口合同的金额【1000.00】不能小于计划合计，本次修改没有保存！");
        QTest::newRow("empty below the plan") << QString() << false << false << true << QStringLiteral("不能小于计划合计");
        QTest::newRow("not a number") << QStringLiteral("2000abc") << false << false << true
                                      << QStringLiteral("合同金额【2000abc】不是有效的金额，请检查！");
        QTest::newRow("negative") << QStringLiteral("-1") << true << false << true << QStringLiteral("不能小于零");
        QTest::newRow("negative without a plan") << QStringLiteral("-1") << false << false << false << QStringLiteral("不能小于零");
        QTest::newRow("open contract") << QStringLiteral("0") << true << false << true << QString();
        QTest::newRow("supplement below zero") << QStringLiteral("-300") << false << true << false << QString();
        QTest::newRow("supplement below its plan") << QStringLiteral("-300") << false << true << true
                                                   << QStringLiteral("不能小于计划合计");
        QTest::newRow("supplement, not a number") << QStringLiteral("-3x") << false << true << false
                                                  << QStringLiteral("合同金额【-3x】不是有效的金额，请检查！");
    }
    void amountAgainstPlanAndMoney()
    {
        QFETCH(QString, typed);
        QFETCH(bool, open);
        QFETCH(bool, supplement);
        QFETCH(bool, withPlan);
        QFETCH(QString, refusal);
        TestDb tdb;
        draft();
        // Sets the amount and the supplement flag on the single row; no WHERE is needed because
        // there is only one.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = 2000, 补充 = ?"), {supplement ? 1 : 0});
        if (withPlan) {
            planLine(1200);
            planLine(800);
        }
        SaveRequest u = updateOf(QStringLiteral("HT-1"));
        u.fields.amount = typed;
        // The open flag comes from the data row, so "open contract" may drop to 0 even though plan
        // lines exist.
        u.fields.openContract = open;
        const ledger::Result<SaveResult> save = saveContract(u);
        if (refusal.isEmpty()) {
            QVERIFY2(save.ok(), qPrintable(save.message()));
            // A saved amount must equal the typed text as readTypedNumber parses it. The optional
            // is dereferenced, which assumes the text parsed.
            QCOMPARE(amount().toDouble(), common::readTypedNumber(typed)->toDouble());
        } else {
            QVERIFY(!save);
            QVERIFY2(save.message().contains(refusal), qPrintable(save.message()));
            // A refused save must leave the 2000 set above.
            QCOMPARE(amount().toDouble(), 2000.0);
        }
    }

    // Money moved on a line holds the amount too (a line paid 800 under a plan of 300 after the
    // plan was lowered by another program).
    void amountNotBelowTheMoneyMoved()
    {
        // The amount is held by money already paid, not only by the plan.
        TestDb tdb;
        draft();
        // The plan line is 300 and 800 has been paid against it. The typed 400 is above the plan
        // but below the payment, so it is refused, and the amount stays at the draft's 1000.
        planLine(300, 800);
        SaveRequest u = updateOf(QStringLiteral("HT-1"));
        u.fields.amount = QStringLiteral("400");
        const ledger::Result<SaveResult> save = saveContract(u);
        QVERIFY(!save);
        QCOMPARE(save.message(), QStringLiteral("合同【HT-1】已付款800.00，合同金额【400.00】不能小于已付款的金额，本次修改没有保存！"));
        QCOMPARE(amount().toDouble(), 1000.0);
    }
};
REGISTER_TEST(ContractRecordCommandTest);

// Covers the look-ups the form reads: usable types, small code and name look-ups, countersign
// routes, suppliers and party names.
class ContractLookupTest : public QObject {
    Q_OBJECT
private slots:
    // 合同类型列表: the special review right opens every type; otherwise the permitted codes, and
    // among them the public types and those set for the department.
    void usableTypes_data()
    {
        // Type A is public. B is not public. C has its flag left empty but is set for D01. D is
        // not public and is set for D02. Without the special right, D01 gets A and C. Limiting to
        // A, B and D leaves only A. A code containing quote text matches nothing.
        QTest::addColumn<bool>("specialRight");
        QTest::addColumn<QStringList>("permitted");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("special right ignores the permitted codes") << true << QStringList{QStringLiteral("A")}
                                                                   << QStringList{"A", "B", "C", "D"};
        QTest::newRow("no restriction: public and the department's") << false << QStringList{} << QStringList{"A", "C"};
        QTest::newRow("permitted codes among those") << false << QStringList{"A", "B", "D"} << QStringList{"A"};
        QTest::newRow("a quote in a code is only a code") << false << QStringList{"A') OR ('1'='1"} << QStringList{};
    }
    void usableTypes()
    {
        QFETCH(bool, specialRight);
        QFETCH(QStringList, permitted);
        QFETCH(QStringList, codes);
        TestDb tdb;
        addType(QStringLiteral("A"), QStringLiteral("公用类型"), QStringLiteral("GA"));
        addType(QStringLiteral("B"), QStringLiteral("专用类型"), QStringLiteral("GB"), 0);
        addType(QStringLiteral("C"), QStringLiteral("本部门类型"), QStringLiteral("GC"), QVariant());
        addType(QStringLiteral("D"), QStringLiteral("他部门类型"), QStringLiteral("GD"), 0);
        TestDb::insert(QStringLiteral("合同使用部门设置"), {{QStringLiteral("部门"), QStringLiteral("D01")}, {QStringLiteral("合同类型编号"), QStringLiteral("C")}});
        TestDb::insert(QStringLiteral("合同使用部门设置"), {{QStringLiteral("部门"), QStringLiteral("D02")}, {QStringLiteral("合同类型编号"), QStringLiteral("D")}});
        if (specialRight)
            TestDb::insert(QStringLiteral("专项审核权限表"), {{QStringLiteral("类型"), QStringLiteral("合同管理")},
                                                         {QStringLiteral("部门代号"), QStringLiteral("D01")},
                                                         {QStringLiteral("岗位代号"), QStringLiteral("P01")}});
        QStringList got;
        // The look-up is made for department D01 and post P01 with the permitted codes. The codes
        // come back in the order listed in the data row.
        for (const ContractType &t : usableContractTypes(QStringLiteral("D01"), QStringLiteral("P01"), permitted))
            got << t.code;
        QCOMPARE(got, codes);
    }

    // A post permitted more types than SQL Server binds in one statement chooses among them all,
    // in the order of their codes.
    void manyPermittedTypes()
    {
        // A long list of permitted codes must still give every matching type, returned in code
        // order.
        TestDb tdb;
        QStringList permitted, codes;
        {
            // Wraps the 2300 type inserts in one transaction, committed once.
            db::Transaction tx;
            for (int t = 1; t <= 2300; ++t) {
                // Codes are zero-padded to four digits, T0001 to T2300, so their text order
                // matches their number order.
                const QString code = QStringLiteral("T%1").arg(t, 4, 10, QLatin1Char('0'));
                addType(code, QStringLiteral("类型") + code, QStringLiteral("G"));
                // Every 23rd code is left out, so 2200 are permitted.
                if (t % 23 != 0) {
                    // The permitted list is built in reverse while codes is built ascending. This
                    // shows the result comes out in code order and not in the order the codes were
                    // passed.
                    permitted.prepend(code);
                    codes << code;
                }
            }
            tx.commit();
        }
        QVERIFY(permitted.size() > 2100);
        QStringList got;
        for (const ContractType &t : usableContractTypes(QStringLiteral("D01"), QStringLiteral("P01"), permitted))
            got << t.code;
        QCOMPARE(got, codes);
    }

    // What the README says of the demo: 1001 as 合同管理员 (D01, P01) drafts the four shared types
    // whichever department is chosen; 1004 (D10, P10) drafts 工程维修合同 and 停车场经营合同.
    void demoDraftingTypes()
    {
        // This test constructs TestDb with true and expects type names, not codes, for two posts.
        TestDb tdb(true);
        QStringList got;
        for (const ContractType &t : usableContractTypes(QStringLiteral("D01"), QStringLiteral("P01"),
                                                         {"FK01", "FK02", "FK03", "SK01", "SK02"}))
            got << t.name;
        QCOMPARE(got, (QStringList{QStringLiteral("工程维修合同"), QStringLiteral("物资采购合同"), QStringLiteral("服务外包合同"),
                                   QStringLiteral("广告位经营合同")}));
        got.clear();
        for (const ContractType &t : usableContractTypes(QStringLiteral("D10"), QStringLiteral("P10"), {"FK01", "SK02"}))
            got << t.name;
        QCOMPARE(got, (QStringList{QStringLiteral("工程维修合同"), QStringLiteral("停车场经营合同")}));
    }

    // Entries are "code name" strings. Lookups by entry use the code before the first blank.
    void smallLookups()
    {
        TestDb tdb;
        addType(QStringLiteral("A"), QStringLiteral("工程维修合同"), QStringLiteral("WX"));
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("N")}, {QStringLiteral("合同类型"), QStringLiteral("无率")}});
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D03")}, {QStringLiteral("职能部门名称"), QStringLiteral("工程部")}});
        // The rate comes back as text. A type with no rate, and a code with no type, both give an
        // empty string.
        QCOMPARE(stampDutyRate(QStringLiteral("A 工程维修合同")), QStringLiteral("0.03"));
        QCOMPARE(stampDutyRate(QStringLiteral("N 无率")), QString());
        QCOMPARE(stampDutyRate(QStringLiteral("X 没有")), QString());
        QCOMPARE(numberPrefix(QStringLiteral("工程维修合同")), QStringLiteral("WX"));
        QCOMPARE(numberPrefix(QStringLiteral("没有的名称")), QString());
        // departmentEntry joins the code and the name with a blank. An unknown code gives an empty
        // string.
        QCOMPARE(departmentEntry(QStringLiteral("D03")), QStringLiteral("D03 工程部"));
        QCOMPARE(departmentEntry(QStringLiteral("D99")), QString());
        // codeOfEntry takes the text before the first blank. nameOfEntry takes everything after
        // it, and the whole text when there is no blank.
        QCOMPARE(codeOfEntry(QStringLiteral("A 工程 维修")), QStringLiteral("A"));
        QCOMPARE(nameOfEntry(QStringLiteral("A 工程 维修")), QStringLiteral("工程 维修"));
        QCOMPARE(nameOfEntry(QStringLiteral("工程维修合同")), QStringLiteral("工程维修合同"));
    }

    // The route found for a type and the contract's department: the route and its coverage row
    // in force. An ended route that sorts first is never chosen; the route in
    // force is, as the submission chooses it.
    void countersignRoutes()
    {
        // A route is used only when both the route and its coverage row have no end date.
        TestDb tdb;
        auto route = [](const QString &no, const QString &type, const QString &seal, const QVariant &ended) {
            TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), no},
                                                            {QStringLiteral("合同类型编号"), type},
                                                            {QStringLiteral("印章名称"), seal},
                                                            {QStringLiteral("终止日期"), ended}});
        };
        auto cover = [](const QString &no, const QString &dept, const QVariant &ended) {
            TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), no},
                                                                {QStringLiteral("部门编号"), dept},
                                                                {QStringLiteral("终止日期"), ended}});
        };
        // R1 has an end date but still covers D03, so only the end date keeps it from being
        // chosen.
        route(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("旧合同章"), QStringLiteral("2020-01-01"));
        cover(QStringLiteral("R1"), QStringLiteral("D03"), QVariant());
        route(QStringLiteral("R2"), QStringLiteral("A"), QStringLiteral("合同章"), QVariant());
        cover(QStringLiteral("R2"), QStringLiteral("D03"), QVariant());
        // R2's coverage of D10 has ended, so D10 below finds no route.
        cover(QStringLiteral("R2"), QStringLiteral("D10"), QStringLiteral("2020-01-01"));
        const CountersignRoute found = countersignRoute(QStringLiteral("A"), QStringLiteral("D03"));
        QCOMPARE(found.routeNumber, QStringLiteral("R2"));
        QCOMPARE(found.sealName, QStringLiteral("合同章"));
        // The record's look-up must agree with the route that routeInForce gives the submission.
        QCOMPARE(found.routeNumber, ledger::routeInForce(QStringLiteral("A"), QStringLiteral("D03")).routeNumber);
        QVERIFY(countersignRoute(QStringLiteral("A"), QStringLiteral("D10")).routeNumber.isEmpty());
        QVERIFY(countersignRoute(QStringLiteral("B"), QStringLiteral("D03")).routeNumber.isEmpty());
        // Only the ended route covers D11: none is chosen.
        cover(QStringLiteral("R1"), QStringLiteral("D11"), QVariant());
        QVERIFY(countersignRoute(QStringLiteral("A"), QStringLiteral("D11")).routeNumber.isEmpty());
    }

    // Current suppliers are listed with one entry per bank. The party name search treats typed
    // text literally.
    void suppliersAndPartyNames()
    {
        TestDb tdb;
        auto supplier = [](const QString &no, const QString &name, const QVariant &qualified, const QVariant &ended,
                           const QStringList &banks) {
            TestDb::insert(QStringLiteral("供方信息"), {{QStringLiteral("供应商编号"), no},
                                                     {QStringLiteral("供应商名称"), name},
                                                     {QStringLiteral("合格供方"), qualified},
                                                     {QStringLiteral("结束日期"), ended}});
            for (const QString &b : banks)
                TestDb::insert(QStringLiteral("供方单位基本信息"), {{QStringLiteral("供应商编号"), no}, {QStringLiteral("开户行"), b}});
        };
        supplier(QStringLiteral("S2"), QStringLiteral("甲"), 1, QVariant(), {QStringLiteral("工行"), QStringLiteral("农行")});
        supplier(QStringLiteral("S1"), QStringLiteral("乙"), 0, QVariant(), {QStringLiteral("建行")});
        supplier(QStringLiteral("S3"), QStringLiteral("丙"), 1, QStringLiteral("2023-12-31"), {QStringLiteral("中行")});
        // S4's end date is an empty string, which must count as still current, just like a null
        // end.
        supplier(QStringLiteral("S4"), QStringLiteral("戊"), 0, QString(""), {QStringLiteral("交行")}); // an end left '': current
        QStringList byNumber;
        // Each entry is encoded as number, bank and qualified flag, so one string checks all
        // three.
        for (const Supplier &s : currentSuppliers(0))
            byNumber << s.number + s.bank + (s.qualified ? QStringLiteral("1") : QStringLiteral("0"));
        // Ended suppliers are left out; a supplier with two bank entries is listed twice.
        QCOMPARE(byNumber.size(), 4);
        QCOMPARE(byNumber.back(), QStringLiteral("S4交行0"));
        QCOMPARE(byNumber.front(), QStringLiteral("S1建行0"));
        // The two S2 entries sit in the middle in no fixed order between them, so they are sorted
        // before comparing.
        QStringList twice = byNumber.mid(1, 2);
        twice.sort();
        QCOMPARE(twice, (QStringList{QStringLiteral("S2农行1"), QStringLiteral("S2工行1")}));
        // With argument 1 the first entry is still S1's, so the qualified flag does not filter
        // this list.
        QCOMPARE(currentSuppliers(1).front().name, QStringLiteral("乙")); // 乙 sorts before 甲 in code order

        // The name search escapes the typed wildcards and quotes.
        const int id = db::insertRow(QStringLiteral("合同信息"), {QStringLiteral("合同编号")}, {QStringLiteral("N1")}).toInt();
        for (const QString &name : {QStringLiteral("100%达标公司"), QStringLiteral("100元公司"), QStringLiteral("O'Brien_Co"),
                                    QStringLiteral("OXBrienXCo")})
            TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), id}, {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                         {QStringLiteral("单位名称"), name}});
        auto names = [](const QString &typed) {
            QStringList found;
            for (const Party &p : partyNameMatches(typed))
                found << p.name;
            return found;
        };
        // "100%" matches only the name with a literal percent sign, not 100元公司. The underscore
        // likewise matches only a literal underscore, not the X in the look-alike name.
        QCOMPARE(names(QStringLiteral("100%")), QStringList{QStringLiteral("100%达标公司")});
        QCOMPARE(names(QStringLiteral("O'Brien_")), QStringList{QStringLiteral("O'Brien_Co")});
        // An empty search text returns all four parties.
        QCOMPARE(names(QString()).size(), 4);
    }
};
REGISTER_TEST(ContractLookupTest);

#include "tst_contractrecord.moc"
