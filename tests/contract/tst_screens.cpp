// Pictures of the record form in its modes, for a person to look at: written only when the
// environment names a folder (CONTRACTS_SCREENSHOTS), otherwise the windows are still built and
// grabbed, which checks that they paint.
#include "ledger/signedinpost.h"
#include "contract/effect_form.h"
#include "contract/view_form.h"
#include "platform/screenunits.h"
#include "contractfixture.h"
#include "db/query.h"

#include <QToolButton>
#include <QPushButton>
#include <QCalendarWidget>
#include <QSqlQuery>
#include "support/testmain.h"

#include <QDir>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTest>

using testing_support::TestDb;

// Each slot builds its own data and windows, opens a record form, and passes the form to save
// after every state worth a picture; the number at the front of each picture name sets the order
// of the files in the folder.
class ContractScreensTest : public QObject {
    Q_OBJECT
    void save(QWidget *w, const QString &name)
    {
        // Pending events run first, so that layout and deferred painting reach the window before
        // it is grabbed.
        QCoreApplication::processEvents();
        // The top-level window is grabbed, not w itself, so the picture shows the whole frame
        // around the form. A null pixmap fails the test even when no folder is named.
        const QPixmap picture = w->window()->grab();
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        // When the variable is unset or empty, nothing is written. Otherwise mkpath creates the
        // folder and any missing parents, and a PNG that cannot be written fails the test.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        }
    }

private slots:
    // The effectiveness form with an approved contract waiting for its signature.
    void effectiveness()
    {
        ContractFixture f;
        // This is an approved contract whose routing has ended and passed, which is the state the
        // effectiveness form is opened on here.
        ContractFixture::contract(QStringLiteral("WX-00000002"), {{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                                 {QStringLiteral("提交日期"), QStringLiteral("2025-03-01 10:00:00")},
                                                                 {QStringLiteral("流转结束日期"), QStringLiteral("2025-03-05 10:00:00")},
                                                                 {QStringLiteral("流转通过"), 1}});
        // The opener is registered so that openContractForm can reach this form for the
        // Effectiveness variant. At the end it is set back to an empty opener, so later slots do
        // not reach a deleted form.
        Frm合同信息生效处理::registerOpener();
        shell::ContractFormRequest r;
        r.variant = shell::ContractFormVariant::Effectiveness;
        r.mode = QStringLiteral("修改");
        r.deptCode = QStringLiteral("D03");
        r.deptName = QStringLiteral("工程部");
        r.contractNumber = QStringLiteral("WX-00000002");
        shell::openContractForm(r);
        save(Frm合同信息生效处理::instance(), QStringLiteral("20-effectiveness"));
        // The form is reached through instance(), because the request does not hand it back. It is
        // deleted so that the next slot starts without it.
        delete Frm合同信息生效处理::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
    }

    // The attachment grids of the effectiveness and view forms on a 1366x768 screen: several files
    // in view at once, and the whole heading of the column that opens them.
    void attachmentGridsShowSeveralRows()
    {
        EffectFormFixture f;
        // The window is sized before any form opens, so the grids are laid out at this size.
        f.area->window()->resize(1366, 705);
        const int id = ContractFixture::contract(
            QStringLiteral("WX-00000002"), {{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                           {QStringLiteral("提交日期"), QStringLiteral("2025-03-01 10:00:00")},
                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-03-05 10:00:00")},
                                           {QStringLiteral("流转通过"), 1}});
        // There are four attachments, so with the heading row the grid has 5 rows, which QCOMPARE
        // checks below.
        for (const QString &name : {QStringLiteral("审批单.pdf"), QStringLiteral("合同正本.pdf"), QStringLiteral("报价单.xls"),
                                    QStringLiteral("现场照片.jpg")})
            TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), name}});
        Frm合同信息查看::registerOpener();
        // openView gives null when openContractForm reports failure, so QVERIFY(form) fails the
        // test instead of the test dereferencing a missing form.
        const auto openView = [&]() -> contract::ContractRecordForm * {
            shell::ContractFormRequest r = {};
            r.variant = shell::ContractFormVariant::View;
            r.mode = QStringLiteral("修改");
            r.contractNumber = QStringLiteral("WX-00000002");
            r.contractId = id;
            return shell::openContractForm(r) ? Frm合同信息查看::instance() : nullptr;
        };
        // The same checks run on the effectiveness form (false) and then on the view form (true).
        // Each form is closed before the next one opens.
        for (const bool view : {false, true}) {
            contract::ContractRecordForm *form = view ? openView() : f.openEffect(QStringLiteral("修改"), QStringLiteral("WX-00000002"));
            QVERIFY(form);
            QCoreApplication::processEvents();
            grid::FlexGrid *g = form->MSFlexGrid2;
            QCOMPARE(g->Rows(), 5);
            save(form, QStringLiteral("21-attachments-") + form->objectName());
            // Whole rows in view below the heading.
            const int heading = platform::twipsToPixelsY(g->RowHeight(0));
            const int rowHeight = platform::twipsToPixelsY(g->RowHeight(1));
            // Integer division counts whole rows only. For example, a 200-pixel viewport with a
            // 30-pixel heading and 40-pixel rows gives (200 - 30) / 40 = 4.
            const int rowsInView = (g->viewport()->height() - heading) / rowHeight;
            QVERIFY2(rowsInView >= 3, qPrintable(QStringLiteral("%1: %2 rows in view").arg(form->objectName()).arg(rowsInView)));
            // The heading of the opening column, whole.
            const QString open = g->TextMatrix(0, 2).trimmed();
            QCOMPARE(open, QStringLiteral("浏览"));
            const int needed = g->fontMetrics().horizontalAdvance(open);
            // The width shown is the smaller of the column's own width and what is left of the
            // viewport after columns 0 and 1. A column pushed partly out of view therefore counts
            // only its visible part.
            const int shown = std::min(platform::twipsToPixelsX(g->ColWidth(2)),
                                       g->viewport()->width() - platform::twipsToPixelsX(g->ColWidth(0) + g->ColWidth(1)));
            // This allows 6 pixels of room beyond the text's advance. For example, a heading 30
            // pixels wide needs at least 36.
            QVERIFY2(shown >= needed + 6, qPrintable(QStringLiteral("%1: %2 of %3").arg(form->objectName()).arg(shown).arg(needed)));
            form->close();
        }
        // Only the view form is deleted here, and its opener is emptied again.
        delete Frm合同信息查看::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::View, {});
    }

    // One form is walked through new, edit and view modes, with a picture after each step. The
    // pointer from the first f.open is kept for every save, while the later f.open calls reload
    // contracts into that same form and their results are ignored.
    void modes()
    {
        ContractFixture f;
        // WX-00000001 gets two parties below, for the party pictures. GG-00000004 is set up as
        // running, with its signing and effective dates, for the view, calendar, renewal and
        // supplement pictures.
        const int id = ContractFixture::contract(QStringLiteral("WX-00000001"),
                                                 {{QStringLiteral("对方单位"), QStringLiteral("明达维修")},
                                                  {QStringLiteral("主要条款"), QStringLiteral("屋面防水层翻新约1200平方米，质保五年。")}});
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("明达维修"), QStringLiteral("S003"));
        ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("城南建设担保有限公司"));
        ContractFixture::contract(QStringLiteral("GG-00000004"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                                 {QStringLiteral("合同类型"), QStringLiteral("SK01")},
                                                                 {QStringLiteral("提交日期"), QStringLiteral("2024-12-01 10:00:00")},
                                                                 {QStringLiteral("流转结束日期"), QStringLiteral("2024-12-05 10:00:00")},
                                                                 {QStringLiteral("流转通过"), 1},
                                                                 {QStringLiteral("合同签订日期"), QStringLiteral("2024-12-10")},
                                                                 {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-01")}});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        save(form, QStringLiteral("01-new"));
        // Command5 shows the type list that is pictured as 02-type-list. Clicking row 0 then picks
        // a type from it.
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        save(form, QStringLiteral("02-type-list"));
        ContractFixture::clickListRow(form->List1, 0);
        f.open(QStringLiteral("修改"), QStringLiteral("WX-00000001"));
        save(form, QStringLiteral("03-edit"));
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        save(form, QStringLiteral("04-party-name"));
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        save(form, QStringLiteral("05-suppliers"));
        QTest::mouseClick(form->Command25, Qt::LeftButton);
        QTest::mouseClick(form->Command4, Qt::LeftButton);
        save(form, QStringLiteral("06-party-data"));
        QTest::mouseClick(form->Command22, Qt::LeftButton);
        testing_support::clickCell(form->MSFlexGrid5, 1, 1);
        QTest::mouseClick(form->Command36, Qt::LeftButton);
        save(form, QStringLiteral("07-roles"));
        f.open(QStringLiteral("查看"), QStringLiteral("GG-00000004"));
        save(form, QStringLiteral("08-view-running"));
        f.open(QStringLiteral("修改"), QStringLiteral("GG-00000004"));
        QTest::mouseClick(form->Command12, Qt::LeftButton);
        save(form, QStringLiteral("09-calendar"));
        // MonthView1 is hidden directly, so the calendar pictured in 09 does not cover the renewal
        // picture.
        form->MonthView1->hide();
        QTest::mouseClick(form->Command20, Qt::LeftButton);
        save(form, QStringLiteral("10-renewal"));
        QTest::mouseClick(form->Command30, Qt::LeftButton);
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        save(form, QStringLiteral("11-supplement"));
        QTest::mouseClick(form->Command30, Qt::LeftButton);
        // A subject line for WX-00000001 is inserted straight into the table. The contract is then
        // reopened so that the form reads the line before the subject panel is opened for the last
        // picture.
        TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-00000001")},
                                                   {QStringLiteral("标的名称"), QStringLiteral("屋面防水卷材")},
                                                   {QStringLiteral("单位"), QStringLiteral("平方米")},
                                                   {QStringLiteral("数量"), 1200},
                                                   {QStringLiteral("单价"), 85.5},
                                                   {QStringLiteral("金额"), 102600}});
        f.open(QStringLiteral("修改"), QStringLiteral("WX-00000001"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        testing_support::clickCell(form->MSFlexGrid4, 1, 3);
        save(form, QStringLiteral("12-subject-lines"));
    }

    // Every demo contract shows in the form without a message, and a new one can be saved.
    void demoContracts()
    {
        // Every contract in this database is opened, as read by the query below, rather than a
        // fixed list.
        testing_support::TestDb demo(true);
        // Every message shown is recorded. The check after the loop needs none at all, and the
        // saves below read the last one.
        platform::PromptRecorder prompts;
        // The session is signed in as 1004 at D10 and P10, the same department and post that
        // holdSignedInPost is given.
        shell::Session::signIn().setValues({QStringLiteral("1004"), QStringLiteral("赵强"), QStringLiteral("D10"),
                                            QStringLiteral("东湖管理处"), QStringLiteral("P10"), QStringLiteral("东湖管理处主任")});
        ledger::holdSignedInPost({QStringLiteral("D10"), QStringLiteral("P10")});
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1280, 900);
        // ChildWindows gets this area, which is owned by the stack window. It is set back to
        // nullptr at the end, so nothing keeps the area past this slot.
        shell::ChildWindows::setArea(area);
        main.show();
        Frm合同信息::registerOpener();
        QStringList numbers;
        QList<QPair<QString, QString>> contracts;
        // Numbers and departments are read in number order and collected before any form opens.
        db::Query q = db::exec(QStringLiteral("SELECT 合同编号, 对应部门 FROM 合同信息 ORDER BY 合同编号"));
        while (q.next())
            contracts.append({q.value(0).toString(), q.value(1).toString()});
        for (const auto &[number, dept] : std::as_const(contracts)) {
            shell::ContractFormRequest r;
            r.mode = QStringLiteral("修改");
            r.contractNumber = number;
            r.deptCode = dept;
            QVERIFY(shell::openContractForm(r));
            Frm合同信息 *form = Frm合同信息::instance();
            // Fields 0 and 3 of Text1 must be filled for each contract. The contract number labels
            // the failure.
            QCOMPARE(form->Text1.text(0).isEmpty(), false);
            QVERIFY2(!form->Text1.text(3).isEmpty(), qPrintable(r.contractNumber));
            save(form, QStringLiteral("demo-") + r.contractNumber);
            numbers << r.contractNumber;
        }
        // The check is at least 8, so contracts added to the demo data later do not break it.
        QVERIFY(numbers.size() >= 8); // every demo contract, whatever later demo files add
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));

        shell::ContractFormRequest r;
        r.mode = QStringLiteral("新增");
        r.deptCode = QStringLiteral("D10");
        r.deptName = QStringLiteral("东湖管理处");
        shell::openContractForm(r);
        Frm合同信息 *form = Frm合同信息::instance();
        QCOMPARE(form->List1->count(), 5); // the public types and the parking contracts of D10
        form->Text1.setText(0, QStringLiteral("东湖管理处保洁外包合同"));
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        ContractFixture::clickListRow(form->List1, 2); // FK03 服务外包合同, which 1004 may not draw up in D10
        // Fields 4, 5, 6, 15 and 20 are filled once. The first save is refused for FK03, and the
        // same fields then go with the FK01 save.
        form->Text1.setText(4, QStringLiteral("96000"));
        form->Text1.setText(5, QStringLiteral("2026-01-01"));
        form->Text1.setText(6, QStringLiteral("2026-12-31"));
        form->Text1.setText(15, QStringLiteral("6"));
        form->Text1.setText(20, QStringLiteral("96000"));
        // The row count is taken before the refused save, so the refusal is proven by the
        // unchanged count and not only by the message.
        const int before = TestDb::count(QStringLiteral("合同信息"));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(),
                 QStringLiteral("您所在的岗位没有起草该部门【FK03 服务外包合同】类合同的权限，本次保存没有写入任何内容！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), before);
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        ContractFixture::clickListRow(form->List1, 0); // FK01 工程维修合同, drafted by 1004 in D10
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("新增合同已保存！"));
        // The expected number is WX- followed by the highest 流水号, zero-padded to 8 digits. For
        // example, 流水号 12 gives WX-00000012.
        const int next = db::scalar(QStringLiteral("SELECT MAX(流水号) FROM 合同信息")).toInt();
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-%1").arg(next, 8, 10, QLatin1Char('0')));
        QCOMPARE(form->Text1.text(19), QStringLiteral("28.80"));
        // The form is deleted and the opener and area are emptied, so no later slot reaches this
        // form or the main window, which is destroyed at the end of the scope.
        delete form;
        shell::setContractFormOpener({});
        shell::ChildWindows::setArea(nullptr);
    }
};
REGISTER_TEST(ContractScreensTest);

#include "tst_screens.moc"
