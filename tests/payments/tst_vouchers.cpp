// The accounting voucher: the cell rule under the recorder's fixed metrics, the page's data, the
// sheets of a long claim, the post holders of the approval line, printing as one job with the
// print-date stamp only after the job was taken, the statements per page, and the window's pages.
#include "db/query.h"
#include "paymentfixture.h"
#include "payments/claimview.h"
#include "payments/frm财务凭证打印.h"
#include "payments/voucherpage.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/programfolder.h"
#include "support/fulldisk.h"
#include "support/pdfreading.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QScopeGuard>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QPushButton>
#include <QtTest>

using namespace payments;
using platform::PrintOp;
using platform::PrintRecorder;

namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;

struct VoucherFixture : PaymentFixture {
    VoucherFixture()
    {
        TestDb::insert("职能部门new", {{"职能部门编号", "D02"}, {"职能部门名称", "财务部"}, {"职能部门类别代号", "01"}});
        TestDb::insert("员工档案", {{"工号", "1002"}, {"姓名", "李华"}});
        TestDb::insert("员工档案", {{"工号", "1003"}, {"姓名", "王芳"}});
        TestDb::insert("岗位员工new", {{"员工代号", "1002"}, {"岗位代号", "P02"}, {"入岗日期", "2020-01-01"}, {"离岗日期", "2025-06-30"}});
        TestDb::insert("岗位员工new", {{"员工代号", "1003"}, {"岗位代号", "P02"}, {"入岗日期", "2025-07-01"}});
        TestDb::insert("岗位员工new", {{"员工代号", "1001"}, {"岗位代号", "P05"}, {"入岗日期", "2022-01-01"}});
        shell::Session::setOrganisationName("城南物业");
    }
    ~VoucherFixture()
    {
        if (frm财务凭证打印::exists())
            delete frm财务凭证打印::instance();
    }
    // A claim with `lines` lines of 100.00 (the fixture's first one included) and the two decided
    // steps and one pending step.
    static int voucherClaim(const QString &number, int lines = 1, const Fields &more = {})
    {
        Fields f{{"报销日期", "2025-12-28"}, {"凭证编号", "PZ-1"}, {"付款方式", "银行-网上银行"}, {"对方单位名称", "城南物业"},
                 {"对方帐号", "440015"}, {"对方银行", "建设银行"}, {"制单人", "张明"}, {"报销人", "张明"}};
        f.append(more);
        const int id = claim(number, 100, "2025-12-28", f);
        for (int i = 1; i < lines; ++i)
            TestDb::insert("报销单明细", {{"报销单ID", id}, {"摘要", QString("第%1行").arg(i + 1)}, {"科目代号", "6601"}, {"金额", 100}});
        step(id, "D01", "P02", 0, "2025-12-28 14:00:00");
        step(id, "D02", "P05", 1, "2025-12-29 15:00:00");
        step(id, "D02", "P05", 2, {});
        return id;
    }
    static void step(int claimId, const QString &dept, const QString &post, int seq, const QVariant &date, int agreed = 1)
    {
        TestDb::insert("报销单审批", {{"报销单ID", claimId}, {"部门代号", dept}, {"岗位代号", post}, {"审批环节序号", seq},
                                      {"同意", date.isNull() ? 0 : agreed}, {"审批日期", date}});
    }
    static QVariant printedOn(int claimId) { return TestDb::value("SELECT 凭证打印日期 FROM 报销单表 WHERE 报销单ID = ?", {claimId}); }
    frm财务凭证打印 *open(const QString &mode, const QString &claimId, const std::vector<int> &ids = {})
    {
        frm财务凭证打印 *w = frm财务凭证打印::instance();
        w->Tag = mode;
        w->Command4_1Tag = claimId;
        w->VoucherClaimIds = ids;
        w->show();
        return w;
    }
    PrintRecorder recorder;
};

double mm(double twips) { return twips / kTwipsPerMm; }

} // namespace

class TestVouchers : public QObject {
    Q_OBJECT

private slots:
    // The cell rule with the recorder's metrics: 10.5 → 8 → 7 on the right, two lines at 8 on the left.
    void cellRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("right");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("pieces");
        QTest::newRow("fits at 10.5") << "保洁服务费" << 66.0 << false << 10.5 << 1;
        QTest::newRow("left at 8") << QString(20, QChar(u'费')) << 66.0 << false << 8.0 << 1;
        QTest::newRow("left split at 8") << QString(25, QChar(u'费')) << 66.0 << false << 8.0 << 2;
        QTest::newRow("amount at 10.5") << "32000.00" << 19.0 << true << 10.5 << 1;
        QTest::newRow("amount at 8") << "1234567890.00" << 19.0 << true << 8.0 << 1;
        QTest::newRow("amount still too wide at 7") << "12345678901234.00" << 19.0 << true << 7.0 << 1;
    }
    void cellRule()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, right);
        QFETCH(double, size);
        QFETCH(int, pieces);
        PrintRecorder recorder;
        {
            platform::Printer printer;
            PrinterVoucherSurface surface(printer);
            PrintData(surface, text, 10, right ? 153 : 1, width, right);
            printer.endDoc();
        }
        const QList<PrintOp> texts = recorder.documents().constFirst().texts();
        QCOMPARE(texts.size(), pieces);
        QCOMPARE(texts[0].font.size, size);
        const double h = mm(PrintRecorder::measure(text, texts[0].font).height());
        if (right) {
            // The amount always ends 1 mm inside the cell: 153 + 19 − 1.
            QCOMPARE(qRound(mm(texts[0].from.x() + PrintRecorder::measure(text, texts[0].font).width()) * 100), 17100);
        } else if (pieces == 1) {
            QCOMPARE(qRound(mm(texts[0].from.y()) * 100), qRound((10 + (6.2 - h) / 2) * 100));
        } else {
            // 66 mm over 25 characters of 2.82 mm at 8 pt: 23 on the first line.
            QCOMPARE(texts[0].text.size(), 23);
            QCOMPARE(texts[0].text + texts[1].text, text);
            QCOMPARE(qRound(mm(texts[0].from.y()) * 100), 1050);
            QCOMPARE(qRound(mm(texts[1].from.y()) * 100), qRound((10.5 + h) * 100));
        }
    }

    // The page: head, header values, payee block, lines, total in figures and capitals, approvals by
    // the holder of each post on its day, latest step first.
    void page_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("bank") << "银行-网上银行" << QStringList{"100"} << "100.00" << "壹佰圆整";
        QTest::newRow("cash") << "现金" << QStringList{"0.1", "0.2"} << "0.30" << "叁角";
        QTest::newRow("negative") << "现金" << QStringList{"-5"} << "-5.00" << "伍圆整";
        QTest::newRow("zero") << "" << QStringList{"0"} << "0.00" << "";
    }
    void page()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        QFETCH(QString, capitals);
        VoucherFixture f;
        const int id = VoucherFixture::voucherClaim("BX1", 1, {{"付款方式", method.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(method)},
                                                               {"银行卡号", "6222"}});
        db::execute("UPDATE 报销单明细 SET 金额 = ? WHERE 报销单ID = ?", {amounts.value(0), id});
        for (int i = 1; i < amounts.size(); ++i)
            TestDb::insert("报销单明细", {{"报销单ID", id}, {"科目代号", "6601"}, {"金额", amounts[i]}});
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.recorder.documents().size(), 1);
        const platform::RecordedDocument &doc = f.recorder.documents().constFirst();
        QVERIFY(doc.ended);
        QCOMPARE(doc.pageCount(), 1);
        const QStringList texts = doc.textStrings();
        for (const QString &t : {QStringLiteral("城南物业"), QStringLiteral("核  算  凭  证"), QStringLiteral("2025-12-28"),
                                 QStringLiteral("PZ-1"), QStringLiteral("合同管理部"), QStringLiteral("制单人：张明"), total,
                                 QStringLiteral("大写：") + capitals, QStringLiteral("审批："),
                                 QStringLiteral("财务部 张明 |  合同管理部 王芳 |  ")})
            QVERIFY2(texts.contains(t), qPrintable(t + " missing in " + texts.join('/')));
        QCOMPARE(texts.contains("受款人："), method == "现金");
        QCOMPARE(texts.contains("对方单位："), method != "现金");
        if (method != "现金")
            QCOMPARE(doc.text("440015").font.size, 9.0);
        QCOMPARE(doc.lines().size(), 10 + 4 + 2 + 1);
        QCOMPARE(VoucherFixture::printedOn(id).toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // The post holders as the personnel system wrote their dates ("2025/7/1", a time after the
    // date) and an approval dated so: each step names the holder on its day, read as dates.
    void holdersOfDatesWrittenElsewhere()
    {
        VoucherFixture f;
        db::execute("UPDATE 岗位员工new SET 离岗日期 = '2025/6/30' WHERE 员工代号 = '1002'");
        db::execute("UPDATE 岗位员工new SET 入岗日期 = '2025/7/1' WHERE 员工代号 = '1003'");
        db::execute("UPDATE 岗位员工new SET 入岗日期 = '2022-01-01 00:00:00.000' WHERE 员工代号 = '1001'");
        const int id = VoucherFixture::voucherClaim("BX1");
        db::execute("UPDATE 报销单审批 SET 审批日期 = '2025/12/29 15:00:00' WHERE 报销单ID = ? AND 审批环节序号 = 1", {id});
        QTest::mouseClick(f.open("报销单", QString::number(id))->Command1, Qt::LeftButton);
        const QStringList texts = f.recorder.documents().constFirst().textStrings();
        QVERIFY2(texts.contains(QStringLiteral("财务部 张明 |  合同管理部 王芳 |  ")), qPrintable(texts.join('/')));
        QCOMPARE(GetPostHolderName("P02", 2, "2025-06-30"), QStringLiteral("李华"));
        QCOMPARE(GetPostHolderName("P02", 2, "2025-07-01"), QStringLiteral("王芳"));
        QCOMPARE(GetPostHolderName("P02", 2, ""), QStringLiteral("王芳"));
    }

    // A claim of more than seven lines continues on a further sheet: head repeated, total on the last.
    void longClaim()
    {
        VoucherFixture f;
        const int id = VoucherFixture::voucherClaim("BX1", 9);
        QTest::mouseClick(f.open("报销单", QString::number(id))->Command1, Qt::LeftButton);
        const platform::RecordedDocument &doc = f.recorder.documents().constFirst();
        QCOMPARE(doc.pageCount(), 2);
        for (int p : {1, 2})
            QVERIFY(doc.textStrings(p).contains("摘   要"));
        QVERIFY(doc.textStrings(2).contains("第9行"));
        QVERIFY(!doc.textStrings(1).contains("第8行"));
        QVERIFY(doc.textStrings(2).contains("900.00"));
        QVERIFY(!doc.textStrings(1).contains("900.00"));
    }

    // Failed, cancelled or refused jobs stamp nothing; a missing claim says so.
    void failedJobs_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("end refused") << "end";
        QTest::newRow("second page fails") << "page2";
        QTest::newRow("missing claim") << "missing";
    }
    void failedJobs()
    {
        QFETCH(QString, failure);
        VoucherFixture f;
        const int a = VoucherFixture::voucherClaim("BX1");
        const int b = VoucherFixture::voucherClaim("BX2");
        std::vector<int> ids{a, failure == "missing" ? 9999 : b};
        if (failure == "end")
            f.recorder.failWhen([](const PrintOp &op) { return op.kind == PrintOp::End; });
        if (failure == "page2")
            f.recorder.failWhen([](const PrintOp &op) { return op.page == 2 && op.kind == PrintOp::Text; });
        frm财务凭证打印 *w = f.open("报销支付确认", {}, ids);
        f.prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        if (failure == "missing")
            QVERIFY(f.prompts.texts().constFirst().contains("9999"));
        QVERIFY(VoucherFixture::printedOn(a).isNull());
        QVERIFY(VoucherFixture::printedOn(b).isNull());
    }

    // A job reads its vouchers in three statements whatever the number of pages, lines and steps,
    // and stamps them in one.
    void statementsPerPage()
    {
        VoucherFixture f;
        std::vector<int> small, large;
        for (int i = 0; i < 3; ++i) {
            small.push_back(VoucherFixture::voucherClaim(QString("S%1").arg(i)));
            const int id = VoucherFixture::voucherClaim(QString("L%1").arg(i), 12);
            for (int s = 3; s < 10; ++s)
                VoucherFixture::step(id, "D02", "P05", s, "2025-12-30 10:00:00");
            large.push_back(id);
        }
        for (const std::vector<int> &ids : {small, large}) {
            frm财务凭证打印 *w = f.open("报销支付确认", {}, ids);
            db::StatementCounter counter;
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QCOMPARE(counter.count(), 3 + 1);
            delete w;
        }
        QCOMPARE(f.recorder.documents().size(), 2);
        QCOMPARE(f.recorder.documents()[1].pageCount(), 6);
    }

    // Read together, each voucher is what it is read alone: in the order asked, a claim asked twice
    // twice, a missing claim or one whose department is gone not found, and past a statement's
    // share of claims.
    void readTogether()
    {
        VoucherFixture f;
        const int one = VoucherFixture::voucherClaim("BX1");
        const int nine = VoucherFixture::voucherClaim("BX2", 9, {{"凭证编号", "PZ-9"}, {"报销人", "李华"}});
        for (int s = 3; s < 6; ++s)
            VoucherFixture::step(nine, "D01", "P02", s, "2024-03-01 09:00:00");
        const int noDept = VoucherFixture::voucherClaim("BX3", 2, {{"部门代号", "D99"}});
        const int noLines = VoucherFixture::voucherClaim("BX4");
        db::execute("DELETE FROM 报销单明细 WHERE 报销单ID = ?", {noLines});
        for (const int claim : {nine, nine, one})
            TestDb::insert("报销附件", {{"报销单明细ID", TestDb::value("SELECT MIN(ID) FROM 报销单明细 WHERE 报销单ID = ?", {claim})},
                                        {"附件数量", 2}});
        auto shown = [](const VoucherData &v) {
            QStringList t{QString::number(v.claimId), v.found ? "found" : "missing", v.date, v.number, v.attachments, v.deptName,
                          v.method, v.claimant, v.cardNumber, v.payee, v.payeeAccount, v.payeeBank, v.preparer, v.total.toString()};
            for (const VoucherLine &l : v.lines)
                t << l.summary << l.subject << l.subjectName << l.amount.toString();
            for (const QString &a : v.approvals)
                t << a;
            return t.join('|');
        };
        std::vector<int> ids{nine, 9999, one, noDept, noLines, nine};
        for (int i = 0; i < 520; ++i)
            ids.push_back(i % 2 ? one : nine);
        ids.push_back(VoucherFixture::voucherClaim("BX5", 3));
        const std::vector<VoucherData> together = loadVouchers(ids);
        QCOMPARE(together.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            QCOMPARE(shown(together[i]), shown(loadVoucher(ids[i])));
        QVERIFY(together[0].found && together[0].lines.size() == 9 && together[0].approvals.size() == 5);
        QCOMPARE(together[0].attachments, QStringLiteral("4"));
        QCOMPARE(together[2].attachments, QStringLiteral("2"));
        QVERIFY(!together[1].found && !together[3].found && together[3].lines.empty());
        QVERIFY(together[4].found && together[4].lines.empty());
        QVERIFY(together.back().found && together.back().lines.size() == 3);
        QVERIFY(loadVouchers({}).empty());
    }

    // The codes a claim names its department, its line's subject and its steps' departments and
    // posts by, as the claims system may store them: with blanks around them the same to the
    // voucher and the claim's view as to the budget; with a tab or a full-width space after them,
    // or in another case or width, others.
    void aClaimsCodesAreReadAsEveryReaderReadsThem_data()
    {
        testing_support::addStoredCodeRows({{"报销单表", "部门代号", "D01"},
                                            {"报销单明细", "科目代号", "6601"},
                                            {"报销单审批", "部门代号", "D02"},
                                            {"报销单审批", "岗位代号", "P05"}});
    }
    void aClaimsCodesAreReadAsEveryReaderReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        VoucherFixture f;
        TestDb::insert("岗位信息new", {{"岗位代号", "P05"}, {"岗位名称", "会计"}, {"职能部门代号", "D02"}, {"工号", "1001"}});
        const int id = VoucherFixture::voucherClaim("BX1");
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {stored, code});
        const auto read = [&](const char *where) { return itsCode || table + '.' + column != QString::fromUtf8(where); };
        const VoucherData v = loadVoucher(id);
        QCOMPARE(v.found, read("报销单表.部门代号"));
        if (!v.found)
            return;
        QCOMPARE(int(v.lines.size()), read("报销单明细.科目代号") ? 1 : 0);
        QVERIFY(!v.approvals.empty());
        QCOMPARE(v.approvals.front(), QStringLiteral("%1 %2").arg(read("报销单审批.部门代号") ? QStringLiteral("财务部") : QString(),
                                                                    read("报销单审批.岗位代号") ? QStringLiteral("张明") : QString()));
        const std::vector<ClaimLine> lines = loadClaimLines(id);
        QCOMPARE(lines.front().subjectName, read("报销单明细.科目代号") ? QStringLiteral("管理费用-服务费") : QString());
        QCOMPARE(int(loadClaimApprovals(id).size()), read("报销单审批.部门代号") && read("报销单审批.岗位代号") ? 3 : 1);
        QCOMPARE(GetPostHolderName(stored, 2, QString()), column == QStringLiteral("岗位代号") && itsCode ? QStringLiteral("张明") : QString());
    }

    // Kind 1 a department's name; kind 2 the holder of a post on a day, or its current holder.
    void postHolder()
    {
        VoucherFixture f;
        struct Case {
            const char *code;
            int kind;
            const char *date;
            const char *name;
        };
        for (const Case &k : {Case{"D01", 1, "", "合同管理部"}, Case{"D'9", 1, "", ""}, Case{"P02", 2, "2025-03-01", "李华"},
                              Case{"P02", 2, "2025-06-30", "李华"}, Case{"P02", 2, "2025-12-28", "王芳"}, Case{"P02", 2, "", "王芳"},
                              Case{"P02", 2, "2019-01-01", ""}, Case{"P02", 3, "", ""}})
            QCOMPARE(GetPostHolderName(QString::fromUtf8(k.code), k.kind, QString::fromUtf8(k.date)), QString::fromUtf8(k.name));
    }

    // The window: one claim from the payment window, or an ordered list of claims with page buttons.
    void windowPages()
    {
        VoucherFixture f;
        const int a = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(a));
        QVERIFY(!w->Picture1->pixmap().isNull());
        QVERIFY(!w->Label1->isVisible());
        for (QPushButton *b : w->Command4)
            QVERIFY(!b->isEnabled());
        delete w;

        const std::vector<int> ids{a, VoucherFixture::voucherClaim("BX2"), VoucherFixture::voucherClaim("BX3")};
        w = f.open("报销支付确认", {}, ids);
        QCOMPARE(w->Label1->text(), QStringLiteral("第 1 张 共 3 张"));
        struct Step {
            int button, page;
        };
        for (const Step s : {Step{0, 1}, Step{1, 2}, Step{3, 3}, Step{1, 3}, Step{2, 1}}) {
            QTest::mouseClick(w->Command4[size_t(s.button)], Qt::LeftButton);
            QCOMPARE(w->currentPage(), s.page);
            QCOMPARE(w->Label1->text(), QStringLiteral("第 %1 张 共 3 张").arg(s.page));
        }
        // A message box closing over the window prepares nothing again.
        db::StatementCounter counter;
        w->hide();
        w->show();
        QCOMPARE(counter.count(), 0);
        QCOMPARE(w->currentPage(), 1);
    }

    // The printer chosen in the print setup is kept for the following jobs; cancelling keeps it.
    void printSetup()
    {
        VoucherFixture f;
        frm财务凭证打印 *w = f.open("报销单", QString::number(VoucherFixture::voucherClaim("BX1")));
        auto choose = [w](const QString &printer, int result) {
            platform::ScopedDialogHandler handler([&](QDialog &d) {
                auto *list = d.findChild<QComboBox *>("printers");
                list->addItem(printer);
                list->setCurrentText(printer);
                return result;
            });
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        };
        choose("财务室打印机", QDialog::Accepted);
        QCOMPARE(platform::PrinterChoice::current(), QStringLiteral("财务室打印机"));
        choose("另一台", QDialog::Rejected);
        QCOMPARE(platform::PrinterChoice::current(), QStringLiteral("财务室打印机"));
        QVERIFY(platform::PrinterChoice::setChosen({}));
    }

    // 打印设置 offers the printer with its papers and the orientation, as the printer stands; the
    // choice is the page of the following jobs, drawn from the corner of the printer's drawing area.
    void printSetupChoosesPaperAndOrientation()
    {
        VoucherFixture f;
        platform::StagedPrintSystem printers;
        printers.add({"财务室", {QPageSize(QPageSize::A4), QPageLayout::Portrait}, {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5)}, {}, {}}, true);
        printers.add({"前台", {QPageSize(QPageSize::A5), QPageLayout::Landscape}, {}, {}, {}});
        const int id = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        QStringList offered;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            d.show();
            auto *list = d.findChild<QComboBox *>("printers");
            auto *papers = d.findChild<QComboBox *>("papers");
            offered << list->currentText() << papers->currentText()
                    << QString::number(d.findChild<QRadioButton *>("portrait")->isChecked());
            // The other printer shows its own paper and orientation.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            offered << list->currentText() << papers->currentText()
                    << QString::number(d.findChild<QRadioButton *>("landscape")->isChecked());
            QTest::keyClick(list, Qt::Key_Up);
            papers->setFocus();
            QTest::keyClick(papers, Qt::Key_Down);
            QAbstractButton *landscape = d.findChild<QRadioButton *>("landscape");
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(5, landscape->height() / 2));
            QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(offered, QStringList({"财务室", QPageSize(QPageSize::A4).name(), "1", "前台", QPageSize(QPageSize::A5).name(), "1"}));
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(platform::PrinterChoice::setChosen({}));
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join('\n')));
        QCOMPARE(printers.jobs().size(), 1);
        const QPageLayout &page = printers.jobs().first().layout;
        QCOMPARE(printers.jobs().first().printer, QString("财务室"));
        QVERIFY(page.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
        QCOMPARE(page.orientation(), QPageLayout::Landscape);
        QCOMPARE(page.margins(), QMarginsF());
        QCOMPARE(VoucherFixture::printedOn(id).toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    }

    // A printer chosen in 打印设置 that this machine no longer has (removed, renamed, another
    // workstation's setting): 打印 asks first, naming it and the default printer used instead; No
    // prints and stamps nothing, Yes prints there. 打印设置 opens on the printer in use.
    void aChosenPrinterGoneIsAskedBeforePrinting()
    {
        VoucherFixture f;
        platform::StagedPrintSystem printers;
        printers.add({"前台", {}, {}, {}, {}});
        printers.add({"财务室", {}, {}, {}, {}}, true);
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("旧打印机")));
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        const int id = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::No});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().first().contains(QStringLiteral("【旧打印机】")) && f.prompts.texts().first().contains(QStringLiteral("【财务室】")),
                 qPrintable(f.prompts.texts().first()));
        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(VoucherFixture::printedOn(id).isNull());

        QString offered;
        {
            platform::ScopedDialogHandler handler([&](QDialog &d) {
                offered = d.findChild<QComboBox *>("printers")->currentText();
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        }
        QCOMPARE(offered, QStringLiteral("财务室"));

        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        QCOMPARE(printers.jobs().size(), 1);
        QCOMPARE(printers.jobs().first().printer, QStringLiteral("财务室"));
        QCOMPARE(VoucherFixture::printedOn(id).toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    }

    // A claim deleted after the window showed it: 打印 tells so alone, before the question of the
    // chosen printer that is gone; nothing is printed or stamped.
    void aClaimGoneIsToldBeforeThePrinterQuestion()
    {
        VoucherFixture f;
        platform::StagedPrintSystem printers;
        printers.add({"财务室", {}, {}, {}, {}}, true);
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("旧打印机")));
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        const int id = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        db::execute(QStringLiteral("DELETE FROM 报销单表"));
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("报销单【%1】不存在或其部门已不存在！").arg(id)});
        QVERIFY(printers.jobs().isEmpty());
    }

    // A job the printer's queue does not take is a failure: told in the system's words, and no
    // claim is stamped as printed.
    void refusedJobStampsNothing()
    {
        VoucherFixture f;
        platform::StagedPrintSystem printers;
        printers.add({"财务室", {}, {}, {}, "Destination \"财务室\" is not accepting jobs."}, true);
        const int id = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        f.prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{"打印机【财务室】没有接受打印作业：Destination \"财务室\" is not accepting jobs."});
        // The window's failure box has no title of its own: the program's.
        QCOMPARE(f.prompts.messages().first().title, platform::Prompt::applicationTitle());
        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(VoucherFixture::printedOn(id).isNull());
    }

    // A disk without room for the vouchers' PDF, saved where the machine has no printer or on its
    // way to the printer's queue: the failure is told, no file is left, no job handed on and no
    // claim stamped as printed.
    void fullDiskStampsNothing_data()
    {
        QTest::addColumn<bool>("toPrinter");
        QTest::newRow("saved as PDF") << false;
        QTest::newRow("to the printer") << true;
    }
    void fullDiskStampsNothing()
    {
        QFETCH(bool, toPrinter);
        VoucherFixture f;
        platform::StagedPrintSystem printers;
        if (toPrinter)
            printers.add({"财务室", {}, {}, {}, {}}, true);
        const int id = VoucherFixture::voucherClaim("BX1");
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        const QDir out(platform::ProgramFolder::subFolder(QStringLiteral("output")));
        const QStringList before = out.entryList({QStringLiteral("*.pdf")});
        f.prompts.clear();
        {
            const testing_support::FullDisk full{16384};
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().first().contains(toPrinter ? QStringLiteral("打印文档没有能完整写入")
                                                              : QStringLiteral("PDF文件没有能完整写入")),
                 qPrintable(f.prompts.texts().first()));
        QCOMPARE(out.entryList({QStringLiteral("*.pdf")}), before);
        QVERIFY(printers.jobs().isEmpty());
        QVERIFY(VoucherFixture::printedOn(id).isNull());
    }

    // The voucher as a PDF reads back as printed (its dates, number and amounts found by a search)
    // and shows its ruling where cairo draws it, as on paper.
    void pdfReadsBackWithItsRuling()
    {
        if (!testing_support::hasPoppler())
            QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
        VoucherFixture f;
        QTemporaryDir out;
        const int id = VoucherFixture::voucherClaim("BX1", 3);
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        {
            platform::PdfPrinting pdf(out.path());
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(files.size(), 1);
        const QString file = QDir(out.path()).filePath(files.first());
        const QString text = testing_support::pdfText(file);
        for (const QString &printed : {QStringLiteral("报销日期：2025-12-28"), QStringLiteral("凭证编号：PZ-1"), QStringLiteral("借方金额"),
                                       QStringLiteral("科目名称"), QStringLiteral("合计"), QStringLiteral("叁佰圆整"), QStringLiteral("300.00")})
            QVERIFY2(text.contains(printed), qPrintable(printed + QLatin1Char('\n') + text));
        QVERIFY2(!text.contains(QLatin1Char('\t')), qPrintable(text));
        // The table's ruling across (more than half the page's width) and down.
        const QImage page = testing_support::pdfPage(file, 72);
        QVERIFY(!page.isNull());
        const testing_support::DarkRuns runs = testing_support::darkRuns(page);
        QVERIFY2(runs.row > page.width() / 2, qPrintable(QString::number(runs.row)));
        QVERIFY2(runs.column > 100, qPrintable(QString::number(runs.column)));
    }

    // A summary and a payee stored with line breaks (CR LF, a line feed alone, a carriage return
    // alone, as other programs write them) print as the preview shows them, a blank for each, never
    // as the box of a missing character: the PDF reads back with blanks there.
    void storedLineBreaksPrintAsBlanks()
    {
        if (!testing_support::hasPoppler())
            QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
        VoucherFixture f;
        QTemporaryDir out;
        const int id = VoucherFixture::voucherClaim("BX1", 1, {{"对方单位名称", "星图传媒\r\n广告部"}});
        db::execute("UPDATE 报销单明细 SET 摘要 = ? WHERE 报销单ID = ?", {QStringLiteral("一行\r\n二行\n三行\r四行"), id});
        frm财务凭证打印 *w = f.open("报销单", QString::number(id));
        {
            platform::PdfPrinting pdf(out.path());
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.pdf")});
        QCOMPARE(files.size(), 1);
        const QString text = testing_support::pdfText(QDir(out.path()).filePath(files.first()));
        for (const QString &printed : {QStringLiteral("一行 二行 三行 四行"), QStringLiteral("星图传媒 广告部")})
            QVERIFY2(text.contains(printed), qPrintable(printed + QLatin1Char('\n') + text));
    }

    void missingClaimPreview()
    {
        VoucherFixture f;
        frm财务凭证打印 *w = f.open("报销单", "4711");
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(f.prompts.texts().constFirst().contains("4711"));
        QVERIFY(!w->Picture1->pixmap().isNull()); // the head, the labels and the rules
    }
};

REGISTER_TEST(TestVouchers);
#include "tst_vouchers.moc"
