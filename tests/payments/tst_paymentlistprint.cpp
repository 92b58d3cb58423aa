// The payment window's printed payment list: its dates in the program's own form whatever the
// workstation's regional format, and the columns the list shows.
#include "common/datetext.h"
#include "grid/flexgrid.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/screenunits.h"
#include "payments/frm合同付款处理.h"
#include "support/helddatabase.h"
#include "platform/programfolder.h"
#include "payments/frm合同付款处理.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/widgetinput.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// A regional format other than the program's for as long as it lives.
struct ForeignLocale {
    QLocale previous;
    explicit ForeignLocale(const QLocale &l) { QLocale::setDefault(l); }
    ~ForeignLocale() { QLocale::setDefault(previous); }
};

} // namespace

class TestPaymentListPrint : public QObject {
    Q_OBJECT
private slots:
    void datesInTheProgramsForm_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English, Britain") << QLocale(QLocale::English, QLocale::UnitedKingdom);
        QTest::newRow("English, United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }
    void datesInTheProgramsForm()
    {
        QFETCH(QLocale, locale);
        ForeignLocale foreign(locale);
        WindowFixture f;
        // One paid claim of 300 on line 1, confirmed and paid on 2025-03-05.
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 300},
                                        {"凭证编号", "BX1"}, {"支付确认单编号", "ZF1"}, {"作废", 0}});
        f.claim("BX1", 300, "2025-03-01",
                {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}, {"报销单支付状态", "已支付"}});
        TestDb::insert("报销支付确认单", {{"报销支付单编号", "ZF1"}, {"支付日期", "2025-03-05"}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(w->Picture1->isVisible());
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);

        platform::PrintRecorder printer;
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(printer.documents().size(), 1);
        const QStringList texts = printer.documents().first().textStrings();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY2(texts.contains(QStringLiteral("合同编号C1 截至日期") + today), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(QStringLiteral("打印日期 ") + today));
        QVERIFY(texts.contains(QStringLiteral("2025-03-01")));
        QVERIFY(texts.contains(QStringLiteral("2025-03-05")));
        // The table is the list's grid as it stands, every column (its link column too); the
        // totals line is the panel's, not the report's.
        QStringList headings;
        for (int c = 0; c < w->MSFlexGrid2->Cols(); ++c)
            headings << w->MSFlexGrid2->TextMatrix(0, c);
        QCOMPARE(headings.size(), 8);
        for (const QString &heading : std::as_const(headings))
            QVERIFY2(texts.contains(heading), qPrintable(heading));
        QVERIFY(texts.contains(QStringLiteral("点击查看")));
        QVERIFY(!texts.contains(w->Label1_15->text()));
    }

    // Check1 clicked while another workstation holds the database: told once, and the tick goes
    // back to the list shown, which 打印清单 prints under it; once free, the click shows the other.
    void tickNotReadWhileHeld()
    {
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 300},
                                        {"凭证编号", "BX1"}, {"作废", 0}});
        f.claim("BX1", 300, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}});
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-03"}, {"付款金额", 100},
                                        {"凭证编号", "BX2"}, {"作废", 1}});
        f.claim("BX2", 100, "2025-03-03", {{"审批日期", "2025-03-04 09:00:00"}, {"审批通过", 0}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QVERIFY(!w->Check1->isChecked());
        const int shown = w->MSFlexGrid2->Rows();
        {
            testing_support::HeldDatabase held(f.database.file());
            f.prompts.clear();
            // Put back before the failure is told: the message stands over the list shown.
            bool tickedAtTheMessage = true;
            f.prompts.onAsk = [&] { tickedAtTheMessage = w->Check1->isChecked(); };
            testing_support::clickButton(w->Check1);
            f.prompts.onAsk = nullptr;
            QVERIFY(!tickedAtTheMessage);
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY(f.prompts.texts().constFirst().contains(testing_support::busyText()));
            QVERIFY(!w->Check1->isChecked());
            QCOMPARE(w->MSFlexGrid2->Rows(), shown);
            // By the space bar on the tick, the same.
            f.prompts.clear();
            w->Check1->setFocus();
            QTest::keyClick(w->Check1, Qt::Key_Space);
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY(!w->Check1->isChecked());
            QCOMPARE(w->MSFlexGrid2->Rows(), shown);
        }
        testing_support::clickButton(w->Check1);
        QVERIFY(w->Check1->isChecked());
        QVERIFY(w->MSFlexGrid2->Rows() > shown);
    }

    // A claim reached by the keys is shown chosen across its whole row, as a click shows it, and
    // Enter opens that claim.
    void theClaimShownChosenIsTheOneOpened()
    {
        WindowFixture f;
        for (const auto &[number, day] : {std::pair{"BX1", "2025-03-01"}, std::pair{"BX2", "2025-03-03"}}) {
            TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", day}, {"付款金额", 100},
                                            {"凭证编号", number}, {"作废", 0}});
            f.claim(number, 100, day, {{"审批日期", "2025-03-04 09:00:00"}, {"审批通过", 1}});
        }
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        grid::FlexGrid *g = w->MSFlexGrid2;
        QCOMPARE(g->Rows(), 3);
        testing_support::clickCell(g, 1, 2);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{1});
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{2});
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(w->Picture2->isVisible());
        QCOMPARE(w->Text11[0]->text(), g->TextMatrix(2, 3));
    }

    // A list of a thousand payments and more: the row numbers show whole in its 序 column.
    void rowNumbersFromAThousandShowWhole()
    {
        WindowFixture f;
        TestDb::value(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                     "INSERT INTO 报销单表 (报销单编号, 部门代号, 报销类型, 报销单类型, 报批日期, 审批通过, 出纳退回) "
                                     "SELECT 'BX' || i, 'D01', '预算', '合同付款', '2025-03-01 10:00:00', 0, 0 FROM n"));
        TestDb::value(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                     "INSERT INTO 合同付款记录 (合同付款计划ID, 付款日期, 付款金额, 凭证编号, 作废) "
                                     "SELECT ?, '2025-03-01', 1, 'BX' || i, 0 FROM n"),
                      {f.planA});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        const grid::FlexGrid &g = *w->MSFlexGrid2;
        QCOMPARE(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("1000"));
        const double needed = QFontMetricsF(w->font()).horizontalAdvance(QStringLiteral("1000")) * platform::twipsPerPixelX();
        QVERIFY2(g.ColWidth(0) > needed + 60, qPrintable(QString::number(g.ColWidth(0))));
    }

    // The list is laid out on the paper the printer holds: a table wider than its drawing area asks
    // first; 是 prints nothing, so that the paper or orientation can be changed, 否 prints it there.
    // A job the printer's queue does not take is told as a failed print.
    void tableWiderThanThePrintersPaperAsks_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("A5 portrait, 是") << false << int(platform::PromptAnswer::Yes) << QString();
        QTest::newRow("A5 portrait, 否") << false << int(platform::PromptAnswer::No) << QString();
        QTest::newRow("A5 landscape") << true << -1 << QString();
        QTest::newRow("A5 landscape, refused") << true << -1 << QStringLiteral("Destination \"A5PDF\" is not accepting jobs.");
    }
    void tableWiderThanThePrintersPaperAsks()
    {
        QFETCH(bool, landscape);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 300},
                                        {"凭证编号", "BX1"}, {"作废", 0}});
        f.claim("BX1", 300, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);
        platform::StagedPrintSystem printers;
        printers.add({"A5PDF", {QPageSize(QPageSize::A5), landscape ? QPageLayout::Landscape : QPageLayout::Portrait}, {}, {}, refusal}, true);
        f.prompts.clear();
        if (answer >= 0)
            f.prompts.script({platform::PromptAnswer(answer)});
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        const QString question = QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？");
        const QString failed = QStringLiteral("打印出错，报表没有打印完成：打印机【A5PDF】没有接受打印作业：") + refusal;
        QCOMPARE(f.prompts.texts(), answer >= 0 ? QStringList{question} : refusal.isEmpty() ? QStringList{} : QStringList{failed});
        QCOMPARE(printers.jobs().size(), answer == int(platform::PromptAnswer::Yes) || !refusal.isEmpty() ? 0 : 1);
        if (!printers.jobs().isEmpty())
            QVERIFY(printers.jobs().first().layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
    }

    // 打印清单 where the machine has no printer and the disk has no room for the PDF: the failure
    // is told, no file is left, and the PDF is never said to be saved.
    void aListOnAFullDiskIsNotSaid()
    {
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 300},
                                        {"凭证编号", "BX1"}, {"作废", 0}});
        f.claim("BX1", 300, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        platform::StagedPrintSystem noPrinters;
        const QDir out(platform::ProgramFolder::subFolder(QStringLiteral("output")));
        const QStringList before = out.entryList({QStringLiteral("*.pdf")});
        f.prompts.clear();
        {
            const testing_support::FullDisk full{0};
            QTest::mouseClick(w->Command7, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().first().startsWith(QStringLiteral("打印出错，报表没有打印完成：PDF文件没有能完整写入")),
                 qPrintable(f.prompts.texts().first()));
        QCOMPARE(out.entryList({QStringLiteral("*.pdf")}), before);
    }

    // A printer chosen in the print setup that this machine no longer has: 打印 names it and the
    // default printer first; No prints nothing, Yes prints on the default printer.
    void aChosenPrinterGoneIsAskedFirst()
    {
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-03-01"}, {"付款金额", 300},
                                        {"凭证编号", "BX1"}, {"作废", 0}});
        f.claim("BX1", 300, "2025-03-01", {{"审批日期", "2025-03-02 09:00:00"}, {"审批通过", 1}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        platform::StagedPrintSystem printers;
        printers.add({"财务室", {QPageSize(QPageSize::A4), QPageLayout::Landscape}, {}, {}, {}}, true);
        QVERIFY(platform::PrinterChoice::setChosen(QStringLiteral("旧打印机")));
        const auto forget = qScopeGuard([] { QVERIFY(platform::PrinterChoice::setChosen({})); });
        for (const platform::PromptAnswer answer : {platform::PromptAnswer::No, platform::PromptAnswer::Yes}) {
            f.prompts.clear();
            f.prompts.script({answer});
            QTest::mouseClick(w->Command7, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY2(f.prompts.texts().first().contains(QStringLiteral("【旧打印机】")), qPrintable(f.prompts.texts().first()));
            QCOMPARE(printers.jobs().size(), answer == platform::PromptAnswer::Yes ? 1 : 0);
        }
        QCOMPARE(printers.jobs().first().printer, QStringLiteral("财务室"));
    }
};

REGISTER_TEST(TestPaymentListPrint);
#include "tst_paymentlistprint.moc"
