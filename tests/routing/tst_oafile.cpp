// The OA approval file: its number, body, attachments, route and deliveries, and the contract
// marked, all in one transaction; the countersign sheet against a golden file; the flow display.
#include "db/query.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "routing/countersignsheet.h"
#include "routing/flow.h"
#include "routing/oafile.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <memory>
#include <tuple>
#include <QTextDocumentFragment>

using namespace routing;
using testing_support::TestDb;

namespace {


// A contract of FK01 in D03, served by route R1: the department head P30 first, then P51 and P61;
// its OA file kind HTSP numbers " HT " and four digits.
int contract(const QString &number)
{
    // Adds the contract row in state 未提交 with type FK01 and department D03; the send tests expect
    // this state to become 审批中 on success and to stay 未提交 whenever a send is refused or fails.
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("合同状态"), QStringLiteral("未提交")},
                                            {QStringLiteral("合同类型"), QStringLiteral("FK01")}, {QStringLiteral("对应部门"), QStringLiteral("D03")}});
    // The HTSP number rule starts with no short name, no year and no month, so the plain result is
    // "HT-0001"; the blanks around the head are trimmed from the number. Tests that want the
    // department's short name set 是否部门简称 to 1 afterwards.
    TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral(" HT ")},
                                            {QStringLiteral("是否部门简称"), 0}, {QStringLiteral("是否含年"), 0},
                                            {QStringLiteral("是否含月"), 0}, {QStringLiteral("流水号位数"), 4}});
    // The route is multi-level (单级流转 0) and 主管 is 1, which puts the contract department's head
    // ahead of the listed steps. Its file kind HTSP ties the route to the number rule inserted
    // above.
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                    {QStringLiteral("单级流转"), 0}, {QStringLiteral("主管"), 1},
                                                    {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")}});
    // Without this coverage row the route would not apply to D03, the contract's department.
    TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
    // P30 is marked head of D03. With 主管 set on the route, it is expected as the route's step 0
    // with 是否主送 1.
    TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P30")}, {QStringLiteral("职能部门代号"), QStringLiteral("D03")},
                                                 {QStringLiteral("部门主管"), 1}});
    // Two route steps follow the head: P51 at step 1 without 决策权 and P61 at step 2 with it. In the
    // expected file route, 是否主送 follows 决策权: P51/1/0 and P61/2/1.
    for (const auto &[order, dept, post, decides] : {std::tuple{1, "D05", "P51", 0}, std::tuple{2, "D06", "P61", 1}})
        TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R1")}, {QStringLiteral("部门编号"), QString::fromUtf8(dept)},
                                                           {QStringLiteral("岗位编号"), QString::fromUtf8(post)}, {QStringLiteral("决策权"), decides},
                                                           {QStringLiteral("环节序号"), order}});
    // Returns the contract row's ID, which attachment rows use to point at their contract.
    return TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
}

// Builds a send request as the window would hold it. Its version is taken at this moment, so a
// later change to the contract row makes the send stale.
OaFileRequest request(const QString &number)
{
    OaFileRequest r(number, TestDb::contractId(number));
    // The version of the row as now stored. rowChangedSinceTheSheetWasFilled changes the row after
    // this point and expects the send to be refused as Changed.
    r.shownVersion = ledger::storedVersion(number);
    r.title = QStringLiteral("保洁服务合同");
    r.deptCode = QStringLiteral("D03");
    r.postCode = QStringLiteral("P01");
    r.userId = QStringLiteral("1001");
    // Page, plan and a third empty part. Both the page and the plan hold the number placeholder,
    // but sendsOneFile expects the number to be filled into the page only.
    r.sheet = {QStringLiteral("<p>《会签单编号》</p>"), QStringLiteral("<plan>《会签单编号》</plan>"), QString()};
    return r;
}

} // namespace

// Tests the OA approval file in three areas. Sending covers numbering, the body, attachments,
// route, deliveries and contract state, all written or refused as a whole. Filling covers the
// countersign sheet's page, plan and subject sections. Display covers the flow rows of a file and
// of a contract. Most database tests build a fresh TestDb per test function, so rows never carry
// over.
class TestOaFile : public QObject {
    Q_OBJECT

private slots:
    // Each row composes a number from head, short name, year, month, digit count and serial. The
    // expected numbers show the order head, short name, year, two-digit month, "-", padded serial.
    void number_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("number");
        // 2011 with month 5 gives "201105", and serial 7 padded to 4 digits gives "0007": "HT" +
        // "GCB" + "201105" + "-" + "0007".
        QTest::newRow("all parts") << "HT" << "GCB" << 2011 << 5 << 4 << 7 << "HTGCB201105-0007";
        // A year and month of 0 and an empty short name are left out entirely, so only the head,
        // the dash and the padded serial remain.
        QTest::newRow("head only") << "HT" << "" << 0 << 0 << 4 << 7 << "HT-0007";
        QTest::newRow("eight digits") << "HT" << "" << 0 << 0 << 8 << 7 << "HT-00000007";
        // Zero digits means no padding: serial 7 stays "7".
        QTest::newRow("no padding") << "HT" << "" << 0 << 0 << 0 << 7 << "HT-7";
        // The head " HT " loses its blanks. Month 12 appears without a year. A serial of 1234 is
        // longer than 3 digits and is kept whole, not cut.
        QTest::newRow("month only") << " HT " << "" << 0 << 12 << 3 << 1234 << "HT12-1234";
        // A year with month 0 adds "2025" alone, and 2 digits pad serial 3 to "03".
        QTest::newRow("year, no short name") << "HT" << "" << 2025 << 0 << 2 << 3 << "HT2025-03";
    }
    // oaFileNumber takes the rule parts as one braced value plus the serial, and needs no
    // database.
    void number()
    {
        QFETCH(QString, head);
        QFETCH(QString, shortName);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, digits);
        QFETCH(int, serial);
        QTEST(oaFileNumber({head, shortName, year, month, digits}, serial), "number");
    }

    // The split happens at the last dot. A name without a dot is all title with an empty
    // extension, whatever its length.
    void attachmentName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "报价单.pdf" << "报价单" << "pdf";
        QTest::newRow("two dots") << "a.b.doc" << "a.b" << "doc";
        QTest::newRow("no dot") << "说明" << "说明" << "";
        QTest::newRow("no dot, longer than an extension holds") << "二〇二五年度物业服务合同补充协议附件清单" << "二〇二五年度物业服务合同补充协议附件清单" << "";
        // A leading dot leaves an empty title and puts the rest in the extension.
        QTest::newRow("dot first") << ".config" << "" << "config";
        // A trailing dot leaves an empty extension, and the dot is dropped from the title.
        QTest::newRow("dot last") << "报告." << "报告" << "";
    }
    // The split is checked against the expected parts. For dotted names it is also checked that
    // joining the parts gives the name back.
    void attachmentName()
    {
        QFETCH(QString, name);
        const auto [title, extension] = splitAttachmentName(name);
        QTEST(title, "title");
        QTEST(extension, "extension");
        // A reader puts a dotted name back as title, ".", extension: it comes back whole.
        if (name.contains(QLatin1Char('.')))
            QCOMPARE(title + QLatin1Char('.') + extension, name);
    }

    // The body is UTF-16 little-endian with no byte-order mark: two bytes per character, low byte
    // first. Two characters give exactly four bytes.
    void body()
    {
        QCOMPARE(oaBody(QStringLiteral("A合")), QByteArray("A\0\x08\x54", 4));
    }

    // Runs the full send twice. A multi-level route delivers only its first step, while a
    // single-level route delivers every step at once. Route strings read post/order/是否主送, with
    // rows separated by spaces.
    void sendsOneFile_data()
    {
        QTest::addColumn<bool>("notSingleLevel");
        QTest::addColumn<QString>("flowType");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("deliveries");
        // Multi-level: the file route keeps the step orders 0, 1 and 2, and only P30 at order 0
        // gets a delivery.
        QTest::newRow("多级") << true << "多级" << "P30/0/1 P51/1/0 P61/2/1" << "P30/0/1";
        // Single-level: every route step gets order 0, so all three are delivered at once.
        QTest::newRow("单级") << false << "单级" << "P30/0/1 P51/0/0 P61/0/1" << "P30/0/1 P51/0/0 P61/0/1";
    }
    // Sends one file for HT-1 with attachments, earlier numbers and a related file. It checks
    // every table the send writes, then checks that a second send writes nothing.
    void sendsOneFile()
    {
        QFETCH(bool, notSingleLevel);
        TestDb db;
        const int id = contract(QStringLiteral("HT-1"));
        // The short name GCB of D03 goes into the number once 是否部门简称 is set below.
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D03")}, {QStringLiteral("简称"), QStringLiteral("GCB")}});
        // Two levels share 序 1. The file is expected to carry 加急, the first of them inserted, and
        // never 一般 with 序 2.
        for (const auto &[level, order] : {std::pair{"一般", 2}, std::pair{"加急", 1}, std::pair{"急件", 1}})
            TestDb::insert(QStringLiteral("XZ紧急程度"), {{QStringLiteral("紧急程度"), QString::fromUtf8(level)}, {QStringLiteral("序"), order}});
        // One attachment with a dotted name and one without. The content is the name's UTF-8 bytes
        // plus two extra bytes, so the copies in XZ文件附件 can be matched byte for byte.
        for (const QString &name : {QStringLiteral("报价单.pdf"), QStringLiteral("说明")})
            TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), name},
                                                        {QStringLiteral("附件"), name.toUtf8() + QByteArray("\x00\x03", 2)}});
        // The send time is built from today, so its year and month match the earlier record's and
        // the same monthly sequence applies.
        const QDate today = QDate::currentDate();
        // An earlier file of this month, and one typed by hand with the next number.
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("HTGCB-0004")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                                   {QStringLiteral("年"), today.year()}, {QStringLiteral("月"), today.month()},
                                                   {QStringLiteral("流水号"), 4}});
        // The typed number has no year, month or serial. The send still expects HTGCB-0006, not
        // HTGCB-0005, so a number already taken is never reused even when the stored serial says
        // 4.
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("HTGCB-0005")}, {QStringLiteral("文头"), QStringLiteral("HT")}});
        // REL-1 is the third XZ文件记录 row inserted, which is why 关联文件ID is expected to be 3.
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("REL-1")}});

        // This turns on the short name in the number, so the result becomes "HT" + "GCB" + "-" +
        // serial.
        db::execute(QStringLiteral("UPDATE 编码规则 SET 是否部门简称 = 1"));
        // Sets the route's single-level flag from the data row: 0 when multi-level, 1 when
        // single-level.
        db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 单级流转 = ?"), {notSingleLevel ? 0 : 1});
        OaFileRequest r = request(QStringLiteral("HT-1"));
        // The trailing CR LF on the related number is expected to be ignored: the file still links
        // to REL-1's ID 3.
        r.relatedNumber = QStringLiteral("REL-1\r\n");
        // The seal of the route the file travels on, as stored when it is sent.
        db::execute(QStringLiteral("UPDATE 合同会签路径设置 SET 印章名称 = '合同专用章'"));
        // Counts the statements run during the send, so the null check below covers only this
        // send's writes.
        db::StatementCounter sent;
        // value() is taken directly, so a refused send fails the test here. The fixed time
        // 09:30:05 is what 发送日期 and 送达时间 are checked against.
        const OaFileResult result = sendOaApprovalFile(r, QDateTime(today, QTime(9, 30, 5))).value();
        // The earlier records give 4 and 5 this month, so the next serial is 6, padded to 4
        // digits.
        QCOMPARE(result.number, QStringLiteral("HTGCB-0006"));
        // untypedNulls is expected to find nothing in the counted statements. Per the existing
        // note, this covers 到期日期 and the other empty columns.
        QCOMPARE(TestDb::untypedNulls(sent), QStringList{}); // 到期日期 and the empty columns

        QFETCH(QString, flowType);
        // Fields read in order are: head trimmed to "HT", serial 6, file kind, 审批文件 1, related
        // file ID 3, template HTML, 是否发送 1, the flow type, urgency, the route's seal, the contract
        // number, and the send time.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 文头, 流水号, 文件类型, 审批文件, 关联文件ID, 模板类型, 是否发送, 流转类型, 紧急程度, 印章名称,"
                                     " 对应合同编号, 发送日期 FROM XZ文件记录 WHERE UniqueID = ?"),
                      {result.fileId}),
                 QStringLiteral("HT/6/HTSP/1/3/HTML/1/%1/加急/合同专用章/HT-1/%2 09:30:05").arg(flowType, today.toString(Qt::ISODate)));
        // Only the page has its placeholder filled; the body is UTF-16LE without a byte-order mark.
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录 WHERE UniqueID = ?"), {result.fileId}).toByteArray(),
                 oaBody(QStringLiteral("<p>HTGCB-0006</p><plan>《会签单编号》</plan>")));
        // Titles and extensions come from splitting each name. 模板附件 is 0, and the editor is the
        // request's userId.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 附件标题, 扩展名, 模板附件, 编辑人 FROM XZ文件附件 ORDER BY UniqueID")),
                 QStringLiteral("报价单/pdf/0/1001 说明//0/1001"));
        // Both attachment contents are expected to be copied unchanged from the contract's
        // attachments.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT COUNT(*) FROM XZ文件附件 X INNER JOIN 合同信息附件 A ON X.附件内容 = A.附件")),
                 QStringLiteral("2"));
        // The file route is sorted by order and then post, so it compares the same regardless of
        // insertion order.
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位, 顺序, 是否主送 FROM XZ文件流转路径 ORDER BY 顺序, 岗位")), "route");
        // Deliveries are read in insertion order. Multi-level expects P30 alone; single-level
        // expects all three.
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位, 顺序, 是否主送 FROM XZ文件流转情况 ORDER BY UniqueID")), "deliveries");
        // Every delivery shares one arrival time, equal to the send time, and 是否查阅 0. DISTINCT
        // collapses them to a single row.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT DISTINCT 送达时间, 是否查阅 FROM XZ文件流转情况")),
                 QStringLiteral("%1 09:30:05/0").arg(today.toString(Qt::ISODate)));
        // The contract is marked with the new number in both columns and moves to 审批中 in the same
        // write.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 行政审批编号, 关联起草文件编号, 合同状态 FROM 合同信息")),
                 QStringLiteral("HTGCB-0006/HTGCB-0006/审批中"));

        // A second submission writes nothing at all.
        const int files = TestDb::count(QStringLiteral("XZ文件记录"));
        // The same request is sent again. Now that the contract is 审批中, the refusal text is the
        // ledger's already-submitted message, and the counts below prove no rows were added.
        QCOMPARE(sendOaApprovalFile(r).message(), ledger::alreadySubmittedText());
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), files);
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件附件")), 2);
    }

    // The department's short name in the file's number, its code as the organisation system may
    // store it: with blanks around it the contract's department, whose short name the number
    // carries; with a tab or a full-width space after it, or in another case or width, another's.
    void theShortNameIsTheDepartmentsAsEveryReaderReadsIt_data() { testing_support::addStoredCodeRows({{"职能部门new", "职能部门编号", "D03"}}); }
    // Each stored form of D03 from addStoredCodeRows is checked. itsCode says whether the number
    // must carry GCB, meaning the stored code is read as D03.
    void theShortNameIsTheDepartmentsAsEveryReaderReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // The department is inserted under the stored form only, so GCB can only come from
        // matching that form.
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), stored}, {QStringLiteral("简称"), QStringLiteral("GCB")}});
        TestDb::insert(QStringLiteral("XZ紧急程度"), {{QStringLiteral("紧急程度"), QStringLiteral("加急")}, {QStringLiteral("序"), 1}});
        db::execute(QStringLiteral("UPDATE 编码规则 SET 是否部门简称 = 1"));
        const auto result = sendOaApprovalFile(request(QStringLiteral("HT-1")), QDateTime(QDate::currentDate(), QTime(9, 30)));
        QVERIFY2(result, qPrintable(result.message()));
        // With no earlier files the serial is 1. A code read as D03 gives HTGCB-0001; any other
        // gives HT-0001 with no short name.
        QCOMPARE(result->number, itsCode ? QStringLiteral("HTGCB-0001") : QStringLiteral("HT-0001"));
    }

    // An attachment's title and extension are split from its name (up to 260 characters): a part
    // longer than the file's column holds is told before anything is written, naming the file and
    // the field, never cut.
    void attachmentPartsAgainstTheirColumns_data()
    {
        // refusal is empty when the name must pass. Otherwise it reads field/limit/actual count,
        // separated by "/".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // Exactly 200 characters: 199 copies of one character plus 乙. The title limit is 200.
        const QString title200 = QString(199, QChar(0x7532)) + QStringLiteral("乙");
        QTest::newRow("title fills its column") << title200 + QStringLiteral(".pdf") << QString();
        // One more character at the front makes 201, one over the limit.
        QTest::newRow("title one over") << QStringLiteral("丙") + title200 + QStringLiteral(".pdf") << QStringLiteral("附件标题/200/201");
        // The extension is 21 characters against a limit of 20.
        QTest::newRow("extension one over") << QStringLiteral("报价单.") + QString(21, QLatin1Char('x')) << QStringLiteral("扩展名/20/21");
    }
    void attachmentPartsAgainstTheirColumns()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestDb db;
        const int id = contract(QStringLiteral("HT-1"));
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), name},
                                                    {QStringLiteral("附件"), QByteArray("\x00\x03", 2)}});
        const ledger::Result<OaFileResult> sent = sendOaApprovalFile(request(QStringLiteral("HT-1")));
        if (refusal.isEmpty()) {
            QVERIFY2(sent, qPrintable(sent.message()));
            // A title that fits is stored whole: the name without its four-character ".pdf".
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 附件标题 FROM XZ文件附件")).toString(), name.chopped(4));
            return;
        }
        // Splits e.g. "附件标题/200/201" into the field, the limit and the given count for the
        // expected text.
        const QStringList parts = refusal.split(QLatin1Char('/'));
        // The message names the attachment, the field, the limit and the actual count, and says
        // nothing was written.
        QCOMPARE(sent.message(), QStringLiteral("【附件“%1”在审批文件中的%2】最多%3个字符（汉字算一个字符，个别生僻字和表情符号算两个），"
                                                "输入的内容有%4个字符，没有写入任何内容，请修改！")
                                     .arg(name, parts[0], parts[1], parts[2]));
        // No file, no attachment and no state change: the refusal comes before any write.
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件附件")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("未提交"));
    }

    // The number goes into the template's placeholder only, never into a value
    // the user typed that happens to hold the placeholder's text.
    void numberOnlyInTheTemplatesPlaceholder()
    {
        TestDb db;
        // The contract is needed only so the send finds a route and a number rule. Its number
        // comes out as HT-0001.
        contract(QStringLiteral("HT-1"));
        SheetHeader h;
        h.name = QStringLiteral("《会签单编号》");
        h.clauses = QStringLiteral("见《会签单编号》及附件");
        h.parties = {{QStringLiteral("乙方"), QStringLiteral("《会签单编号")}}; // with the template's "》" after it
        OaFileRequest r = request(QStringLiteral("HT-1"));
        // fillPage leaves the page's own 《会签单编号》 for the send to fill. The name containing the
        // placeholder text and the party value followed by the template's "》" both form that text
        // too.
        r.sheet = {fillPage(QStringLiteral("<p>编号：《会签单编号》</p><p>《合同名称》</p><p>《合同主要条款或要点》</p><p>《对方单位》》</p>"), h),
                   QString(), QString()};
        // value() again fails the test on refusal. The page here is the only sheet part.
        const OaFileResult result = sendOaApprovalFile(r).value();
        QCOMPARE(result.number, QStringLiteral("HT-0001"));
        const QByteArray body = TestDb::value(QStringLiteral("SELECT 文件内容 FROM XZ文件记录 WHERE UniqueID = ?"), {result.fileId}).toByteArray();
        // Turns the UTF-16LE body back into text, half as many characters as bytes, so the number
        // can be counted.
        const QString html = QString::fromUtf16(reinterpret_cast<const char16_t *>(body.constData()), body.size() / 2);
        // Only one occurrence means the look-alike texts from user values were left as typed.
        QCOMPARE(html.count(QStringLiteral("HT-0001")), 1);
        // The name gains "（闭口合同）" because h.open is false, and the party shows as name, space,
        // value. Only the first line carries the number.
        QCOMPARE(QTextDocumentFragment::fromHtml(html).toPlainText(),
                 QStringLiteral("编号：HT-0001\n《会签单编号》（闭口合同）\n见《会签单编号》及附件\n乙方 《会签单编号》"));
    }

    // The number rule is read from the contract's route in the write: a file kind whose head text
    // went since the window read it is refused as changed, nothing written.
    void numberRuleGoneMeanwhile()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // A head of only blanks counts as no head. The request was not built yet, but the send
        // reads the rule when it writes, and refuses as a changed route.
        db::execute(QStringLiteral("UPDATE 编码规则 SET 文头 = ' '"));
        const ledger::Result<OaFileResult> sent = sendOaApprovalFile(request(QStringLiteral("HT-1")));
        QCOMPARE(sent.message(), ledger::submissionRouteChangedText(QStringLiteral("HT-1")));
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        // COALESCE turns the unset number into '', giving "未提交/" when nothing was written.
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(行政审批编号, '') FROM 合同信息")), QStringLiteral("未提交/"));
    }

    // A number the rule composes longer than 行政审批编号 holds (fifty) is told naming the field,
    // nothing written.
    void numberLongerThanItsColumn()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // 48 digits: "HT" + "-" + 48 digits is 51 characters, one over the 50 that 行政审批编号 holds.
        db::execute(QStringLiteral("UPDATE 编码规则 SET 流水号位数 = 48"));
        const ledger::Result<OaFileResult> sent = sendOaApprovalFile(request(QStringLiteral("HT-1")));
        QVERIFY(!sent);
        // Only the start of the message is checked: the field name and its limit of 50.
        QVERIFY2(sent.message().contains(QStringLiteral("【行政审批编号】最多50个字符")), qPrintable(sent.message()));
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(行政审批编号, '') FROM 合同信息")), QStringLiteral("未提交/"));
    }

    // The sheet was filled from the row as the window read it: a row changed since is refused as
    // changed, nothing written.
    void rowChangedSinceTheSheetWasFilled()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // The version is captured here, before the update below, so the send compares against an
        // older row.
        const OaFileRequest r = request(QStringLiteral("HT-1"));
        // Changing only the amount is enough to make the stored version differ from the one the
        // request carries.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同金额 = 2000 WHERE 合同编号 = 'HT-1'"));
        const ledger::Result<OaFileResult> sent = sendOaApprovalFile(r);
        QVERIFY(!sent);
        // The refusal kind is Changed, and the message says nothing was written.
        QCOMPARE(sent.refusal().kind, ledger::Refusal::Kind::Changed);
        QVERIFY2(sent.message().contains(QStringLiteral("本次提交没有写入任何数据")), qPrintable(sent.message()));
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(行政审批编号, '') FROM 合同信息")), QStringLiteral("未提交/"));
    }

    void failedFileLeavesNothing()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // The trigger aborts the first delivery insert. The send is expected to throw db::DbError
        // instead of returning a refusal.
        db::execute(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON XZ文件流转情况 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, (void)sendOaApprovalFile(request(QStringLiteral("HT-1"))));
        // Whatever the send wrote before the aborted insert is expected rolled back: no file, no
        // route, and the contract unchanged.
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件记录")), 0);
        QCOMPARE(TestDb::count(QStringLiteral("XZ文件流转路径")), 0);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态, COALESCE(行政审批编号, '') FROM 合同信息")), QStringLiteral("未提交/"));
    }

    // Without any urgency level the file's urgency is the empty text, not Null: the programs
    // reading the OA tables take the column as text.
    void urgencyWithoutLevelsIsAnEmptyText()
    {
        TestDb db;
        contract(QStringLiteral("HT-1"));
        // Confirms the table is empty, so no default level exists.
        QCOMPARE(TestDb::count(QStringLiteral("XZ紧急程度")), 0);
        const OaFileResult result = sendOaApprovalFile(request(QStringLiteral("HT-1"))).value();
        // The CASE tells Null apart from the empty text: "[]" is expected, not "Null".
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT CASE WHEN 紧急程度 IS NULL THEN 'Null' ELSE '[' || 紧急程度 || ']' END"
                                             " FROM XZ文件记录 WHERE UniqueID = ?"),
                              {result.fileId}),
                 QStringLiteral("[]"));
    }

    void defaultUrgencyAndRelatedFile()
    {
        TestDb db;
        // With no urgency levels the default is an empty QString, and an unknown related number
        // gives ID 0.
        QCOMPARE(defaultUrgency(), QString());
        QCOMPARE(relatedFileId(QStringLiteral("X-1")), 0);
    }

    void sheetGolden()
    {
        // The page uses every header placeholder plus 《供》 and the unknown 《未知》. 《会签单编号》 is left
        // for sending to fill.
        const QString page = QStringLiteral("<h1>《合同名称》</h1><p>《编号》|《合同部门》|《合同类型》|《起始日期》~《终止日期》|《合同金额》|《对方单位》|"
                                            "《供》|《合同主要条款或要点》|《收付款计划》|《未知》|《会签单编号》</p>");
        // The plan template marks two rows 计划1 and 计划2. The head row and the tail paragraph lie
        // outside the marked rows.
        const QString plan = QStringLiteral("<h2>《收付款计划》</h2><TABLE><TBODY><TR><TD>head</TD></TR><TR id=计划1><TD>《序》</TD><TD>《日期》</TD>"
                                            "<TD>《金额》</TD><TD>《条件》</TD></TR><TR id=计划2><TD>《序》</TD></TR></TBODY></TABLE><p>tail</p>");
        const QString subject = QStringLiteral("<TABLE><TBODY><TR id=标的><TD>《序》</TD><TD>《标的名称》</TD><TD>《单位》</TD><TD>《数量》</TD>"
                                               "<TD>《单价》</TD><TD>《金额》</TD><TD>《备注》</TD></TR></TBODY></TABLE>");
        SheetHeader h;
        // The name, number and clauses hold <, >, ' and &, so the golden file also pins how each
        // value is escaped.
        h.name = QStringLiteral("保洁<服务>合同《编号》");
        h.number = QStringLiteral("HT-'1'");
        h.department = QStringLiteral("D03 工程部");
        h.typeText = QStringLiteral("FK01 工程维修合同");
        h.amountText = QStringLiteral("120000");
        h.startDate = QStringLiteral("2025-01-01");
        h.endDate = QStringLiteral("2025-12-31");
        h.clauses = QStringLiteral("按月结算 & 验收");
        h.rateText = QStringLiteral("6");
        h.taxIncluded = true;
        // The parties cover a full pair, a name with an empty value, and a value with an empty
        // name.
        h.parties = {{QStringLiteral("乙方"), QStringLiteral("青禾园林")}, {QStringLiteral("丙方"), QString()}, {QString(), QStringLiteral("明达")}};
        // Plan rows are a QDate, a date-time string, and a row with only a condition. Subject rows
        // include a null remark and a null unit price.
        const QString sheet = fillPage(page, h)
                              + fillPlanSection(plan, false,
                                                {{QDate(2024, 3, 5), 1000, QVariant()},
                                                 {QStringLiteral("2024-04-01 14:30:00"), 2500.5, QStringLiteral("验收后")},
                                                 {QVariant(), QVariant(), QStringLiteral("尾款")}})
                              + fillSubjectSection(subject, {{QStringLiteral("水泵"), QStringLiteral("台"), 2, 50, 100, QVariant()},
                                                             {QStringLiteral("阀门"), QStringLiteral("个"), 3, QVariant(), 200, QStringLiteral("备用")}});
        // The sheet must match the data file's UTF-8 text exactly. Any change in markup, escaping
        // or number formatting fails here.
        QFile golden(QFINDTESTDATA("data/countersign_sheet.html"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(sheet, QString::fromUtf8(golden.readAll()));
    }

    // A value's line breaks, as other programs store them, are line breaks of the page: HTML runs
    // a stored break into one paragraph, so each is a <br> (a carriage return alone is no line
    // break, as in a text box). The page reads back with its lines, as the OA viewer shows it.
    void valuesKeepTheirLinesOnThePage_data()
    {
        // value is the stored text; html is how it must appear inside the cell.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("html");
        QTest::newRow("CR LF") << QStringLiteral("一、工期\r\n二、质保") << QStringLiteral("一、工期<br>二、质保");
        QTest::newRow("line feed alone, ending in one") << QStringLiteral("一\n二\n") << QStringLiteral("一<br>二<br>");
        QTest::newRow("line and paragraph separators") << QStringLiteral("一\u2028二\u2029三") << QStringLiteral("一<br>二<br>三");
        // Only the CR in "\r\r\n" before the LF belongs to the break. Each bare CR stays as it is.
        QTest::newRow("a carriage return alone") << QStringLiteral("一\r二\r\r\n三") << QStringLiteral("一\r二\r<br>三");
        // Markup in a value is escaped, and the break between escaped parts still becomes <br>.
        QTest::newRow("markup between lines") << QStringLiteral("<b>一</b>\r\n&二") << QStringLiteral("&lt;b&gt;一&lt;/b&gt;<br>&amp;二");
    }
    void valuesKeepTheirLinesOnThePage()
    {
        QFETCH(QString, value);
        QFETCH(QString, html);
        SheetHeader h;
        h.clauses = value;
        // A template that is only the clauses placeholder, so the whole output can be compared.
        const QString page = fillPage(QStringLiteral("<TABLE><TR><TD>《合同主要条款或要点》</TD></TR></TABLE>"), h);
        QCOMPARE(page, QStringLiteral("<TABLE><TR><TD>") + html + QStringLiteral("</TD></TR></TABLE>"));
        // The plan's condition column escapes and breaks lines the same way.
        const QString plan = fillPlanSection(QStringLiteral("<TABLE><TBODY><TR id=计划><TD>《条件》</TD></TR></TBODY></TABLE>"), false,
                                             {{QDate(2024, 3, 5), 1000, value}});
        QVERIFY2(plan.contains(QStringLiteral("<TD>") + html + QStringLiteral("</TD>")), qPrintable(plan));
        QTextDocument doc;
        doc.setHtml(page);
        // The first child frame of the parsed page is the table holding the clauses cell.
        const auto *table = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        // Selects the cell's whole text, where Qt reports each <br> as QChar::LineSeparator.
        cell.setPosition(table->cellAt(0, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // Checks that the viewer sees as many line breaks as there are <br>, and a bare CR adds
        // none.
        QCOMPARE(cell.selectedText().count(QChar::LineSeparator), html.count(QStringLiteral("<br>")));
    }

    // The plain style: values as shown or stored, no marks, only the average formatted.
    void plainSheet()
    {
        // plain switches the filling to unformatted values. The label replaces the plan's total
        // label.
        SheetStyle plain;
        plain.plain = true;
        plain.planTotalLabel = QStringLiteral("合计：");
        SheetHeader h;
        h.name = QStringLiteral("保洁合同");
        h.amountText = QStringLiteral("1200.5");
        h.open = true;
        h.taxIncluded = true;
        h.rateText = QStringLiteral("6");
        // The amount stays "1200.5", with no currency formatting.
        QCOMPARE(fillPage(QStringLiteral("《合同名称》|《合同金额》"), h, plain), QStringLiteral("保洁合同|1200.5"));
        // A date-time string and a QDate both come out as a date only, with amounts as stored.
        const QString plan = fillPlanSection(QStringLiteral("<TABLE><TBODY><TR id=计划><TD>《日期》/《金额》</TD></TR></TBODY></TABLE>"), false,
                                             {{QStringLiteral("2024-04-01 14:30:00"), 2500.5, QVariant()}, {QDate(2024, 5, 1), 1000, QVariant()}},
                                             plain);
        QVERIFY2(plan.contains(QStringLiteral("2024-04-01/2500.5")) && plan.contains(QStringLiteral("2024-05-01/1000<")), qPrintable(plan));
        // Total of the plan: 2500.5 + 1000 = 3500.5, also unformatted.
        QVERIFY2(plan.contains(QStringLiteral(">3500.5<")), qPrintable(plan));
        const QString subject = fillSubjectSection(QStringLiteral("<TABLE><TBODY><TR id=标的><TD>《数量》/《单价》/《金额》</TD></TR></TBODY></TABLE>"),
                                                   {{QStringLiteral("水泵"), QStringLiteral("台"), 2, 50, 100, QVariant()},
                                                    {QStringLiteral("阀门"), QStringLiteral("个"), 3, QVariant(), 50.5, QVariant()}},
                                                   plain);
        // A null unit price is left empty: "3//50.5".
        QVERIFY2(subject.contains(QStringLiteral("2/50/100<")) && subject.contains(QStringLiteral("3//50.5<")), qPrintable(subject));
        // Quantities 2 + 3 = 5 and amounts 100 + 50.5 = 150.5. The average 150.5 / 5 = 30.1 is the
        // only formatted value, shown as "30.10".
        QVERIFY2(subject.contains(QStringLiteral(">5<")) && subject.contains(QStringLiteral(">30.10<"))
                     && subject.contains(QStringLiteral(">150.5<")),
                 qPrintable(subject));
        // Both total rows are labelled "合计：".
        QVERIFY2(subject.contains(QStringLiteral("'>合计：</SPAN>")) && !subject.contains(QStringLiteral("合计 ")), qPrintable(subject));
        QVERIFY2(plan.contains(QStringLiteral("'>合计：</SPAN>")) && !plan.contains(QStringLiteral("合计 ")), qPrintable(plan));
    }

    void sheetSections_data()
    {
        // tmpl is the plan template. error is the setting code carried by SheetTemplateError, or
        // empty when filling must succeed.
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("error");
        // Without a 计划 row marker the template is rejected, naming the plan template setting.
        QTest::newRow("no marker") << "<TABLE><TBODY><TR><TD>《序》</TD></TR></TBODY></TABLE>" << "合同收付款计划模板";
        // A marker with no closing </TBODY></TABLE> is rejected.
        QTest::newRow("no end") << "<TABLE><TBODY><TR id=计划><TD>《序》</TD></TR></TABLE>" << "合同收付款计划模板";
        // An end that appears only before the marker does not count.
        QTest::newRow("end before marker") << "</TBODY></TABLE><TR id=计划>" << "合同收付款计划模板";
        // 40000 characters between marker and end must still be found.
        QTest::newRow("far end") << "<TR id=计划>" + QString(40000, QLatin1Char('x')) + "</TBODY></TABLE>" << "";
    }
    void sheetSections()
    {
        QFETCH(QString, tmpl);
        QFETCH(QString, error);
        try {
            // Any template error jumps to the catch with its setting code. Success must end the
            // filled rows with the table's close.
            const QString s = fillPlanSection(tmpl, true, {{QDate(2024, 1, 1), 1, QVariant()}});
            QVERIFY(error.isEmpty());
            QVERIFY(s.endsWith(QStringLiteral("</tr></TBODY></TABLE>")));
        } catch (const SheetTemplateError &e) {
            QCOMPARE(e.settingCode, error);
        }
        // Without rows the section disappears; so does an empty template.
        QCOMPARE(fillPlanSection(tmpl, true, {}), QString());
        QCOMPARE(fillSubjectSection(QString(), {{QStringLiteral("x"), {}, 1, 1, 1, {}}}), QString());
    }

    void sheetAverageWithoutQuantity()
    {
        // The quantity is null. The totals must not fail on a zero quantity.
        const QString s = fillSubjectSection(QStringLiteral("<TR id=标的>《数量》</TBODY></TABLE>"),
                                             {{QStringLiteral("x"), {}, QVariant(), 1, 10, {}}});
        // The quantity total shows 0.0, the average 0.00 rather than a division result, and the
        // amount 10.00.
        QVERIFY(s.contains(QStringLiteral("'>0.0</SPAN>")));
        QVERIFY(s.contains(QStringLiteral("'>0.00</SPAN>")));
        QVERIFY(s.contains(QStringLiteral("'>10.00</SPAN>")));
    }

    void templatesAndPlanKind()
    {
        TestDb db;
        SheetTemplates t;
        // With no settings, reading fails.
        QVERIFY(!readSheetTemplates(t));
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同会签单模板")}, {QStringLiteral("Value"), QString()}});
        TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("合同标的模板")}, {QStringLiteral("Value"), QStringLiteral("S")}});
        // An empty sheet template still fails while the subject template is set, and t.subject
        // stays empty, so t only gains values on success.
        QVERIFY(!readSheetTemplates(t));
        QVERIFY(t.subject.isEmpty());
        db::execute(QStringLiteral("UPDATE SystemSetup SET Value = 'P' WHERE Code = '合同会签单模板'"));
        QVERIFY(readSheetTemplates(t));
        // The page and subject come from their settings. With no plan setting, the plan part is
        // empty.
        QCOMPARE(t.page + t.plan + t.subject, QStringLiteral("PS"));

        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("SK01")}, {QStringLiteral("合同类别"), QStringLiteral("收款合同")}});
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("合同类型"), QStringLiteral("SK01")}});
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-2")}, {QStringLiteral("合同类型"), QStringLiteral("XX")}});
        // SK01's category 收款合同 marks HT-1 receivable. HT-2's type XX has no 合同类型 row and is not.
        QVERIFY(receivableContract(QStringLiteral("HT-1")));
        QVERIFY(!receivableContract(QStringLiteral("HT-2")));
    }

    // The demo's section templates have the columns of the total rows: the plan total stands under
    // 金额, the subject totals under 数量 and 金额, 合计 in the first column.
    void demoSheetTotalsUnderTheirColumns()
    {
        // The test database built with true holds the templates, so reading them succeeds.
        TestDb db(true);
        SheetTemplates t;
        QVERIFY(readSheetTemplates(t));
        // Returns the first table of a new document. The caller takes the document via the table's
        // document() and deletes it.
        auto table = [](const QString &html) {
            auto *doc = new QTextDocument;
            doc->setHtml(html);
            for (QTextFrame *f : doc->rootFrame()->childFrames())
                if (auto *table = qobject_cast<QTextTable *>(f))
                    return table;
            return static_cast<QTextTable *>(nullptr);
        };
        // A cell's trimmed text, found by selecting from its first to its last cursor position.
        auto text = [](QTextTable *table, int row, int col) {
            const QTextTableCell cell = table->cellAt(row, col);
            QTextCursor c = cell.firstCursorPosition();
            c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return c.selectedText().trimmed();
        };
        // Finds a column by its heading in row 0. It returns -1 when no heading matches.
        auto column = [&](QTextTable *table, const QString &heading) {
            for (int c = 0; c < table->columns(); ++c)
                if (text(table, 0, c) == heading)
                    return c;
            return -1;
        };

        QTextTable *plan = table(fillPlanSection(t.plan, false, {{QDate(2025, 7, 1), 10000, QStringLiteral("进场")},
                                                                {QDate(2025, 12, 31), 20000, QStringLiteral("验收")}}));
        QVERIFY(plan);
        std::unique_ptr<QTextDocument> planDoc(plan->document());
        // Four rows: the heading row, the two plan rows, and the total row.
        QCOMPARE(plan->rows(), 4);
        const int last = plan->rows() - 1;
        QCOMPARE(text(plan, last, 0), QStringLiteral("合计"));
        // 10000 + 20000 gives 30000.00 under 金额. The condition cell of the total row is empty.
        QCOMPARE(text(plan, last, column(plan, QStringLiteral("金额"))), QStringLiteral("30000.00"));
        QCOMPARE(text(plan, last, column(plan, QStringLiteral("条件"))), QString());
        QCOMPARE(text(plan, 1, column(plan, QStringLiteral("金额"))), QStringLiteral("10000.00"));

        QTextTable *subject = table(fillSubjectSection(t.subject, {{QStringLiteral("灌木"), QStringLiteral("株"), 100, 25, 2500, QString()},
                                                                   {QStringLiteral("草皮"), QStringLiteral("平方米"), 50, 30, 1500, QString()}}));
        QVERIFY(subject);
        std::unique_ptr<QTextDocument> subjectDoc(subject->document());
        const int end = subject->rows() - 1;
        QCOMPARE(text(subject, end, 0), QStringLiteral("合计："));
        // Quantities 100 + 50 give 150.0. The average is 4000 / 150 = 26.666…, shown as 26.67. The
        // amount 2500 + 1500 gives 4000.00.
        QCOMPARE(text(subject, end, column(subject, QStringLiteral("数量"))), QStringLiteral("150.0"));
        QCOMPARE(text(subject, end, column(subject, QStringLiteral("单价"))), QStringLiteral("26.67"));
        QCOMPARE(text(subject, end, column(subject, QStringLiteral("金额"))), QStringLiteral("4000.00"));
        QCOMPARE(text(subject, end, column(subject, QStringLiteral("单位"))), QString());

        // The whole sheet as the OA viewer's body shows it, for a person to look at.
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        // The image is written only when CONTRACTS_SCREENSHOTS names a folder, so normal runs
        // write no files.
        if (!folder.isEmpty()) {
            SheetHeader h;
            h.name = QStringLiteral("东湖管理处绿化苗木采购合同");
            h.number = QStringLiteral("CG-00000002");
            h.department = QStringLiteral("东湖管理处");
            h.typeText = QStringLiteral("FK02 物资采购合同");
            h.amountText = QStringLiteral("30000");
            h.rateText = QStringLiteral("13");
            h.taxIncluded = true;
            h.startDate = QStringLiteral("2025-07-01");
            h.endDate = QStringLiteral("2025-12-31");
            h.parties = {{QStringLiteral("乙方"), QStringLiteral("青禾园林工程有限公司")}};
            QTextDocument doc;
            doc.setHtml(fillPage(t.page, h)
                        + fillPlanSection(t.plan, false, {{QDate(2025, 7, 1), 10000, QStringLiteral("进场")},
                                                          {QDate(2025, 12, 31), 20000, QStringLiteral("验收")}})
                        + fillSubjectSection(t.subject, {{QStringLiteral("灌木"), QStringLiteral("株"), 100, 25, 2500, QString()},
                                                         {QStringLiteral("草皮"), QStringLiteral("平方米"), 50, 30, 1500, QString()}}));
            // A width of 800 matches the image. The image height adds 1 because the document's
            // height is truncated to an int.
            doc.setTextWidth(800);
            QImage image(800, int(doc.size().height()) + 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            doc.drawContents(&painter);
            painter.end();
            QDir().mkpath(folder);
            // The folder is created first, then the image is saved as countersign-sheet.png inside
            // it.
            QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("countersign-sheet.png"))));
        }
    }

    // The flows' departments and posts as the approving systems may store their codes: with blanks
    // around it a code names its department and post, with their holder, as to every reader; with a
    // tab or a full-width space after it, or in another case or width, none.
    void flowsNameTheCodesAsEveryReaderReadsThem_data()
    {
        // Rows vary the stored form of the department code D03 and of the post code P30. itsCode
        // says whether a reader must take the form as that code.
        testing_support::addStoredCodeRows({{"", "部门", "D03"}, {"", "岗位", "P30"}});
    }
    void flowsNameTheCodesAsEveryReaderReadsThem()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D03")}, {QStringLiteral("职能部门名称"), QStringLiteral("工程部")}});
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P30")}, {QStringLiteral("岗位名称"), QStringLiteral("经理")},
                                                     {QStringLiteral("工号"), QStringLiteral("2001")}});
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("2001")}, {QStringLiteral("姓名"), QStringLiteral("王经理")}});
        // dept tells which column holds the varied form; the other column keeps the plain code.
        const bool dept = column == QStringLiteral("部门");
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("HT-0001")}});
        // The same codes go into a file delivery and a contract step, so both displays are checked
        // against one stored form.
        TestDb::insert(QStringLiteral("XZ文件流转情况"), {{QStringLiteral("文件ID"), 1}, {QStringLiteral("部门"), dept ? stored : QStringLiteral("D03")},
                                                      {QStringLiteral("岗位"), dept ? QStringLiteral("P30") : stored}, {QStringLiteral("顺序"), 1},
                                                      {QStringLiteral("是否主送"), 1}});
        TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("环节序号"), 1},
                                                     {QStringLiteral("部门编号"), dept ? stored : QStringLiteral("D03")},
                                                     {QStringLiteral("岗位编号"), dept ? QStringLiteral("P30") : stored}, {QStringLiteral("决策权"), 1}});
        // deptPost is the department name, a space, then the post name. Only the varied side's
        // name depends on the stored form.
        const QString named = dept ? QStringLiteral("工程部 ") : QStringLiteral(" 经理");
        for (const std::vector<FlowRow> &flow : {oaFileFlow(QStringLiteral("HT-0001")), contractFlow(QStringLiteral("HT-1"))}) {
            QCOMPARE(int(flow.size()), 1);
            QCOMPARE(flow.front().deptPost.contains(named), itsCode);
            // Only the post decides the holder, so a varied department still shows 王经理, and a
            // varied post shows him only when read as P30.
            QCOMPARE(flow.front().who == QStringLiteral("王经理"), itsCode || dept);
        }
    }

    void flows()
    {
        TestDb db;
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QStringLiteral("D03")}, {QStringLiteral("职能部门名称"), QStringLiteral("工程部")}});
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P30")}, {QStringLiteral("岗位名称"), QStringLiteral("经理")},
                                                     {QStringLiteral("工号"), QStringLiteral("2001")}});
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P31")}, {QStringLiteral("岗位名称"), QStringLiteral("主办")}});
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("2001")}, {QStringLiteral("姓名"), QStringLiteral("王经理")}});
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QStringLiteral("2002")}, {QStringLiteral("姓名"), QStringLiteral("李读")}});
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("HT-0001")}});
        // Adds one delivery of file 1. A reply date also gives the reply text "好", and no reply
        // date leaves the text Null.
        auto delivery = [](int order, QVariant extra, QVariant open, const QString &post, QVariant reader, QVariant replied, int main,
                           QVariant agreed, const QString &dept = QStringLiteral("D03")) {
            TestDb::insert(QStringLiteral("XZ文件流转情况"), {{QStringLiteral("文件ID"), 1}, {QStringLiteral("部门"), dept},
                                                          {QStringLiteral("岗位"), post}, {QStringLiteral("顺序"), order},
                                                          {QStringLiteral("附加顺序"), extra}, {QStringLiteral("公开"), open},
                                                          {QStringLiteral("查阅人"), reader}, {QStringLiteral("回复日期"), replied},
                                                          {QStringLiteral("回复内容"), replied.isNull() ? QVariant() : QStringLiteral("好")},
                                                          {QStringLiteral("是否主送"), main}, {QStringLiteral("是否同意"), agreed}});
        };
        // Department D99 has no row, and P31 has no holder. It is inserted first but has the later
        // order 2.
        delivery(2, QVariant(), QVariant(), QStringLiteral("P31"), QVariant(), QVariant(), 1, QVariant(), QStringLiteral("D99"));
        // The main delivery to P30, read by 2002, replied at 10:00, and not agreed.
        delivery(1, QVariant(), QVariant(), QStringLiteral("P30"), QStringLiteral("2002"), QStringLiteral("2025-01-02 10:00:00"), 1, 0);
        // An extra delivery with 公开 0. It is missing from the expected rows.
        delivery(1, 1, 0, QStringLiteral("P31"), QVariant(), QStringLiteral("2025-01-02 09:00:00"), 0, QVariant());
        // An extra delivery with 公开 1, which is shown.
        delivery(1, 2, 1, QStringLiteral("P31"), QVariant(), QStringLiteral("2025-01-02 09:30:00"), 0, QVariant());
        QStringList shown;
        for (const FlowRow &r : oaFileFlow(QStringLiteral("HT-0001")))
            shown << QStringList{r.deptPost, r.who, r.date, r.result}.join(QLatin1Char('|'));
        // The public extra delivery comes first, with 空 for a post with no holder and 已阅. Next
        // comes the main delivery, with its reader's name and 不同意. D99 shows as its code, waiting
        // with no date.
        QCOMPARE(shown, (QStringList{QStringLiteral("工程部 主办|空|2025-01-02 09:30:00|已阅"),
                                     QStringLiteral("工程部 经理|李读|2025-01-02 10:00:00|不同意"),
                                     QStringLiteral("D99 主办|空||等待审批")}));

        // An end date with 流转通过 0, so the contract counts as refused below.
        TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("流转结束日期"), QStringLiteral("2025-01-03")},
                                                {QStringLiteral("流转通过"), 0}});
        auto step = [](int order, const QString &post, int decides, QVariant agreed, QVariant date, QVariant who) {
            TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("环节序号"), order},
                                                         {QStringLiteral("部门编号"), QStringLiteral("D03")}, {QStringLiteral("岗位编号"), post},
                                                         {QStringLiteral("决策权"), decides}, {QStringLiteral("同意"), agreed},
                                                         {QStringLiteral("日期"), date}, {QStringLiteral("审批人"), who}});
        };
        // Steps are inserted out of order. The expected rows follow 环节序号 1 to 5.
        step(3, QStringLiteral("P31"), 1, QVariant(), QVariant(), QVariant());
        // The named approver 赵代批 is shown in place of P30's holder 王经理.
        step(1, QStringLiteral("P30"), 1, 1, QStringLiteral("2025-01-02 10:00:00"), QStringLiteral("赵代批"));
        // A step without 决策权 that has a date shows 已阅.
        step(2, QStringLiteral("P31"), 0, QVariant(), QStringLiteral("2025-01-02 11:00:00"), QVariant());
        // A deciding step with a date but no 同意 value shows no result, the same as step 3 without
        // a date.
        step(4, QStringLiteral("P31"), 1, QVariant(), QStringLiteral("2025-01-02 12:00:00"), QVariant());
        // P77 has no post row and shows as its code. 同意 0 gives 不同意.
        step(5, QStringLiteral("P77"), 1, 0, QStringLiteral("2025-01-03 12:00:00"), QVariant());
        shown.clear();
        for (const FlowRow &r : contractFlow(QStringLiteral("HT-1")))
            shown << QStringList{r.deptPost, r.who, r.result}.join(QLatin1Char('|'));
        // In the contract flow a post without a holder shows an empty who, not 空 as in the file
        // flow.
        QCOMPARE(shown, (QStringList{QStringLiteral("工程部 经理|赵代批|同意"), QStringLiteral("工程部 主办||已阅"),
                                     QStringLiteral("工程部 主办||"), QStringLiteral("工程部 主办||"), QStringLiteral("工程部 P77||不同意")}));
        QVERIFY(contractRefused(QStringLiteral("HT-1")));
        // Once 流转通过 is set, the same end date no longer counts as refused.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 流转通过 = 1"));
        QVERIFY(!contractRefused(QStringLiteral("HT-1")));
        // An end date another program left '' is none: the route ended as the state says.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 流转通过 = 0, 流转结束日期 = '', 合同状态 = '审批中'"));
        // An empty end date counts as no end, and state 审批中 is not refused.
        QVERIFY(!contractRefused(QStringLiteral("HT-1")));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批未通过'"));
        // State 审批未通过 alone marks the contract refused, with no end date.
        QVERIFY(contractRefused(QStringLiteral("HT-1")));
    }
};

// Registers the class with the shared test runner from support/testmain.h.
REGISTER_TEST(TestOaFile);
#include "tst_oafile.moc"
