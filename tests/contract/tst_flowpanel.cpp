// The flow panel (流转情况) of the record form and its variants on the demo data: every row is wide
// and high enough for its texts (department and post, approver, date, opinion, result).
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract/view_form.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"
#include "support/helddatabase.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QDir>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

using testing_support::TestDb;

namespace {

// The cells whose text the cell does not show whole: too narrow for a one-line text, or too low
// for the lines a text wraps into.
QStringList clippedCells(const grid::FlexGrid &g)
{
    QStringList clipped;
    const QFontMetrics fm(g.font());
    for (int r = 1; r < g.Rows(); ++r) {
        const int height = platform::twipsToPixelsY(g.RowHeight(r)) - 2;
        for (int c = 0; c < g.Cols(); ++c) {
            const QString text = g.TextMatrix(r, c);
            const int width = platform::twipsToPixelsX(g.ColWidth(c)) - 6;
            if (text.isEmpty())
                continue;
            const QRect needed = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
            const bool oneLine = c != 4; // only the opinion may wrap
            if ((oneLine && fm.horizontalAdvance(text) > width) || needed.height() > height)
                clipped << QStringLiteral("row %1 col %2 \"%3\"").arg(r).arg(c).arg(text);
        }
    }
    return clipped;
}

// The demo database, signed in at 合同管理部, and the main window with the three record forms' openers.
struct DemoWindows {
    DemoWindows()
    {
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1366, 705);
        shell::ChildWindows::setArea(area);
        main.show();
        Frm合同信息::registerOpener();
        Frm合同信息生效处理::registerOpener();
        Frm合同信息查看::registerOpener();
    }
    ~DemoWindows()
    {
        shell::ChildWindows::setArea(nullptr);
        for (auto v : {shell::ContractFormVariant::Record, shell::ContractFormVariant::Effectiveness, shell::ContractFormVariant::View})
            shell::setContractFormOpener(v, {});
    }
    TestDb db{true};
    platform::PromptRecorder prompts;
    QMainWindow main;
};

// Opens the contract in the record form's variant as its list opens it (signed in at 合同管理部);
// the form.
contract::ContractRecordForm *openIn(shell::ContractFormVariant variant, const QString &number)
{
    shell::ContractFormRequest r;
    r.variant = variant;
    r.mode = QStringLiteral("修改");
    r.deptCode = QStringLiteral("D01");
    r.deptName = QStringLiteral("合同管理部");
    r.contractNumber = number;
    r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    if (!shell::openContractForm(r))
        return nullptr;
    switch (variant) {
    case shell::ContractFormVariant::Effectiveness: return Frm合同信息生效处理::instance();
    case shell::ContractFormVariant::View: return Frm合同信息查看::instance();
    default: return Frm合同信息::instance();
    }
}

// The texts of the flow grid's rows, a row's cells joined by "|".
QStringList flowRows(const contract::ContractRecordForm *f)
{
    QStringList rows;
    for (int r = 1; r < f->MSFlexGrid1->Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < f->MSFlexGrid1->Cols(); ++c)
            cells << f->MSFlexGrid1->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class FlowPanelTest : public QObject {
    Q_OBJECT

    void check(shell::ContractFormVariant variant, contract::ContractRecordForm *(*form)(), const QString &number,
               const QString &dept, const QString &deptName, int rows)
    {
        shell::ContractFormRequest r;
        r.variant = variant;
        r.mode = QStringLiteral("修改");
        r.deptCode = dept;
        r.deptName = deptName;
        r.contractNumber = number;
        r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
        QVERIFY(shell::openContractForm(r));
        contract::ContractRecordForm *f = form();
        QCOMPARE(f->Command9->text(), QStringLiteral("流转情况"));
        QTest::mouseClick(f->Command9, Qt::LeftButton);
        QVERIFY(f->Picture10->isVisible());
        QCoreApplication::processEvents();
        const grid::FlexGrid &g = *f->MSFlexGrid1;
        if (rows >= 0)
            QCOMPARE(g.Rows(), rows + 1);
        QVERIFY(g.Rows() > 1);
        const QStringList clipped = clippedCells(g);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
        // The columns together fit the panel: nothing to scroll sideways.
        int total = 0;
        for (int c = 0; c < g.Cols(); ++c)
            total += platform::twipsToPixelsX(g.ColWidth(c));
        QVERIFY2(total <= g.viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(total).arg(g.viewport()->width())));
        QVERIFY(!g.horizontalScrollBar()->isVisible());
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            f->window()->grab().save(QDir(folder).filePath(QStringLiteral("flow-%1-%2.png").arg(f->objectName(), number)));
        }
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void rowsFitTheirTexts()
    {
        DemoWindows demo;

        // The own road in circulation: "东湖管理处 东湖管理处主任", "2025-06-19 10:20:00", "等待审批".
        check(shell::ContractFormVariant::Record, [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息::instance()); },
              QStringLiteral("CG-00000002"), QStringLiteral("D10"), QStringLiteral("东湖管理处"), 3);
        check(shell::ContractFormVariant::View, [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息查看::instance()); },
              QStringLiteral("CG-00000002"), QStringLiteral("D10"), QStringLiteral("东湖管理处"), 3);
        check(shell::ContractFormVariant::Effectiveness,
              [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息生效处理::instance()); }, QStringLiteral("CG-00000002"),
              QStringLiteral("D10"), QStringLiteral("东湖管理处"), 3);
        // Four own-route rows, a long opinion and a reply of three lines: the rows need the vertical
        // scroll bar, and the opinion gives it its width.
        const auto step = [](const QString &dept, const QString &post, const QString &opinion) {
            TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), QStringLiteral("TC-00000005")},
                                                        {QStringLiteral("环节序号"), 1},
                                                        {QStringLiteral("部门编号"), dept},
                                                        {QStringLiteral("岗位编号"), post},
                                                        {QStringLiteral("决策权"), 1},
                                                        {QStringLiteral("意见"), opinion},
                                                        {QStringLiteral("同意"), 1},
                                                        {QStringLiteral("日期"), QStringLiteral("2025-11-03 09:30:00")},
                                                        {QStringLiteral("审批人"), QStringLiteral("赵强")}});
        };
        db::execute(QStringLiteral("DELETE FROM 合同流转信息表 WHERE 合同编号 = 'TC-00000005'"));
        step(QStringLiteral("D10"), QStringLiteral("P10"),
             QStringLiteral("同意。请经办部门在签约前再次核对停车位数量、经营期限与收费标准，并将对方的营业执照复印件与"
                            "停车场经营备案材料一并归档，签约后按合同约定的时间节点组织验收。"));
        step(QStringLiteral("D02"), QStringLiteral("P05"), QStringLiteral("第一，经营费按半年收取；\n第二，保证金另行约定；\n第三，发票按月开具。"));
        step(QStringLiteral("D01"), QStringLiteral("P01"), QStringLiteral("同意。"));
        step(QStringLiteral("D03"), QStringLiteral("P01"), QStringLiteral("已阅，同意按上述意见办理。"));
        check(shell::ContractFormVariant::Record, [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息::instance()); },
              QStringLiteral("TC-00000005"), QStringLiteral("D10"), QStringLiteral("东湖管理处"), 4);
        check(shell::ContractFormVariant::View, [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息查看::instance()); },
              QStringLiteral("TC-00000005"), QStringLiteral("D10"), QStringLiteral("东湖管理处"), 4);
        // The OA road: the deliveries of the contract's approval file.
        check(shell::ContractFormVariant::Record, [] { return static_cast<contract::ContractRecordForm *>(Frm合同信息::instance()); },
              QStringLiteral("HT-00000901"), QStringLiteral("D10"), QStringLiteral("东湖管理处"), -1);

    }

    // The panel shows the flow of the contract it was opened for: another contract opened in the
    // window takes it away (its own flow is one click on 流转情况), the same one shown again keeps it.
    void theFlowGoesWithItsContract_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("合同信息") << int(shell::ContractFormVariant::Record);
        QTest::newRow("合同信息生效处理") << int(shell::ContractFormVariant::Effectiveness);
        QTest::newRow("合同信息查看") << int(shell::ContractFormVariant::View);
    }
    void theFlowGoesWithItsContract()
    {
        QFETCH(int, variant);
        DemoWindows demo;
        const auto open = [&](const QString &number) { QVERIFY(openIn(shell::ContractFormVariant(variant), number)); };
        contract::ContractRecordForm *f = openIn(shell::ContractFormVariant(variant), QStringLiteral("FW-00000021"));
        QVERIFY(f);
        QCOMPARE(f->Command9->text(), QStringLiteral("流转情况"));
        QTest::mouseClick(f->Command9, Qt::LeftButton);
        QVERIFY(f->Picture10->isVisible());
        QVERIFY(f->MSFlexGrid1->Rows() > 1);
        open(QStringLiteral("FW-00000021")); // shown again
        QVERIFY(f->Picture10->isVisible());
        open(QStringLiteral("FW-00000003"));
        QCOMPARE(f->Text1.text(1), QStringLiteral("FW-00000003"));
        QVERIFY(f->Picture10->isHidden());
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 流转情况 whose reading fails shows nothing of the flow of the contract shown before: the own
    // road's panel is not shown (held database), its failure told as the button's failures are in
    // each form (the view form's as its 提交's: "合同提交出错！" with the error code), and an OA
    // file's reading that fails after its first row shows that row alone, no row of the earlier file
    // under it, and no 重建合同.
    void aFailedReadShowsNoOtherFlow_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("told");
        const QString busy = testing_support::busyText();
        QTest::newRow("合同信息") << int(shell::ContractFormVariant::Record) << QStringLiteral("错误号：5\n错误描述：") + busy;
        QTest::newRow("合同信息生效处理") << int(shell::ContractFormVariant::Effectiveness)
                                   << QStringLiteral("错误号：5\n错误描述：") + busy;
        QTest::newRow("合同信息查看") << int(shell::ContractFormVariant::View)
                                 << QStringLiteral("合同提交出错！\n错误代码：5 错误描述：") + busy;
    }
    void aFailedReadShowsNoOtherFlow()
    {
        QFETCH(int, variant);
        QFETCH(QString, told);
        DemoWindows demo;
        const auto variantOf = shell::ContractFormVariant(variant);
        // The circulating file of HT-00000902 has a second delivery.
        TestDb::insert(QStringLiteral("XZ文件流转情况"),
                       {{QStringLiteral("文件ID"), TestDb::value(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = 'HTSP202503-0002'"))},
                        {QStringLiteral("部门"), QStringLiteral("D01")}, {QStringLiteral("岗位"), QStringLiteral("P02")},
                        {QStringLiteral("顺序"), 1}, {QStringLiteral("是否主送"), 1},
                        {QStringLiteral("送达时间"), QStringLiteral("2025-03-13 09:00:00")}});
        // A refused own road, whose panel offers 重建合同 in the record form.
        contract::ContractRecordForm *f = openIn(variantOf, QStringLiteral("TC-00000005"));
        QVERIFY(f);
        QTest::mouseClick(f->Command9, Qt::LeftButton);
        QVERIFY(f->Picture10->isVisible());
        const QStringList refused = flowRows(f);
        QVERIFY(!refused.isEmpty());
        QCOMPARE(f->Command43->isEnabled(), variantOf == shell::ContractFormVariant::Record);

        QVERIFY(openIn(variantOf, QStringLiteral("CG-00000002")));
        QVERIFY(f->Picture10->isHidden());
        QStringList behindTheBox;
        demo.prompts.onAsk = [&] { behindTheBox = flowRows(f); };
        {
            testing_support::HeldDatabase held(demo.db.file());
            demo.prompts.clear();
            QTest::mouseClick(f->Command9, Qt::LeftButton);
            QCOMPARE(demo.prompts.texts(), QStringList{told});
            QCOMPARE(demo.prompts.messages()[0].title, QStringLiteral("系统提示"));
            QCOMPARE(demo.prompts.messages()[0].icon, platform::PromptIcon::Information);
        }
        QVERIFY(f->Picture10->isHidden());
        QVERIFY(behindTheBox.isEmpty());
        QTest::mouseClick(f->Command9, Qt::LeftButton); // the database back: its own flow
        QVERIFY(f->Picture10->isVisible());
        QCOMPARE(flowRows(f).size(), 3);

        QVERIFY(openIn(variantOf, QStringLiteral("TC-00000005")));
        QTest::mouseClick(f->Command9, Qt::LeftButton);
        QCOMPARE(flowRows(f), refused);
        QVERIFY(openIn(variantOf, QStringLiteral("HT-00000902")));
        {
            testing_support::FailingRead failing(QStringLiteral("XZ文件流转情况"), 1);
            demo.prompts.clear();
            QTest::mouseClick(f->Command9, Qt::LeftButton);
            QVERIFY(failing.failed());
            QCOMPARE(demo.prompts.texts().size(), 1);
            QVERIFY2(demo.prompts.texts()[0].contains(QLatin1Char('|')), qPrintable(demo.prompts.texts()[0]));
            QCOMPARE(demo.prompts.messages()[0].icon, platform::PromptIcon::None);
        }
        demo.prompts.onAsk = nullptr;
        QVERIFY(f->Picture10->isVisible());
        QCOMPARE(flowRows(f).size(), 1);
        QCOMPARE(behindTheBox, flowRows(f));
        QVERIFY(f->MSFlexGrid1->TextMatrix(1, 5) == QStringLiteral("等待审批"));
        QVERIFY(!f->Command43->isEnabled());
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Steps not answered yet, as the approving systems leave them: 日期 or 回复日期 '' (and 同意 0)
    // wait as a step without a date does, never shown as answered or refused.
    void stepsWithoutADateWait_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unanswered");
        QTest::newRow("own road") << "CG-00000002"
                                  << "UPDATE 合同流转信息表 SET 日期 = '', 同意 = 0 WHERE 合同编号 = 'CG-00000002' AND 日期 IS NULL";
        QTest::newRow("OA file") << "HT-00000902"
                                 << "UPDATE XZ文件流转情况 SET 回复日期 = '', 是否同意 = 0 WHERE 回复日期 IS NULL";
    }
    void stepsWithoutADateWait()
    {
        QFETCH(QString, number);
        QFETCH(QString, unanswered);
        DemoWindows demo;
        // The circulating file of HT-00000902 delivered to a post that has not replied.
        TestDb::insert(QStringLiteral("XZ文件流转情况"),
                       {{QStringLiteral("文件ID"), TestDb::value(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = 'HTSP202503-0002'"))},
                        {QStringLiteral("部门"), QStringLiteral("D01")}, {QStringLiteral("岗位"), QStringLiteral("P02")},
                        {QStringLiteral("顺序"), 1}, {QStringLiteral("是否主送"), 1}, {QStringLiteral("公开"), 0},
                        {QStringLiteral("送达时间"), QStringLiteral("2025-03-05 09:00:00")}});
        const auto results = [&] {
            shell::ContractFormRequest r;
            r.variant = shell::ContractFormVariant::Record;
            r.mode = QStringLiteral("修改");
            r.deptCode = QStringLiteral("D10");
            r.deptName = QStringLiteral("东湖管理处");
            r.contractNumber = number;
            r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
            QStringList out;
            if (!shell::openContractForm(r))
                return out;
            contract::ContractRecordForm *f = Frm合同信息::instance();
            QTest::mouseClick(f->Command9, Qt::LeftButton);
            for (int row = 1; row < f->MSFlexGrid1->Rows(); ++row)
                out << f->MSFlexGrid1->TextMatrix(row, 3) + QLatin1Char('|') + f->MSFlexGrid1->TextMatrix(row, 5);
            f->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return out;
        };
        const QStringList waiting = results();
        QVERIFY(!waiting.isEmpty());
        QVERIFY(db::execute(unanswered) > 0);
        QCOMPARE(results(), waiting);
    }
};

REGISTER_TEST(FlowPanelTest);
#include "tst_flowpanel.moc"
