// The effectiveness variant of the record form, driven offscreen: opening through the shell, the
// state a load leaves for each status and route, the proposed dates, signing with effect, the
// view mode and the closing.
#include "contract/effect_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "shell/oafilesopener.h"
#include "shell/plansopener.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// A new contract typed into the effectiveness form (name, automatic number, the first type, an
// open amount of 0, a day's term, tax 6) and 确定 pressed, answering yes.
template <typename Fixture>
void fillAndSaveANewContract(Fixture &f, Frm合同信息生效处理 *w)
{
    w->Text1.setText(0, QStringLiteral("围墙修缮"));
    testing_support::clickButton(w->Check1);
    QTest::mouseClick(w->Command5, Qt::LeftButton); // the list of types
    QVERIFY(w->List1->isVisible());
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, w->List1->visualItemRect(w->List1->item(0)).center());
    w->Text1.setText(4, QStringLiteral("0"));
    w->Text1.setText(5, QStringLiteral("2025-06-01"));
    w->Text1.setText(6, QStringLiteral("2025-06-01"));
    w->Text1.setText(15, QStringLiteral("6"));
    f.prompts.clear();
    f.prompts.script({PromptAnswer::Yes});
    QTest::mouseClick(w->Command2, Qt::LeftButton);
}

using Fields = QList<QPair<QString, QVariant>>;

void routeReply(const QString &number, const QString &date)
{
    TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), number},
                                                 {QStringLiteral("环节序号"), 1},
                                                 {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                 {QStringLiteral("岗位编号"), QStringLiteral("P01")},
                                                 {QStringLiteral("日期"), date}});
}

} // namespace

class EffectFormTest : public QObject {
    Q_OBJECT

    using Fixture = EffectFormFixture;

private slots:
    // The demo's contract in signing names the approval file the list shows (行政审批编号) as its
    // related file (关联文件编号), as a submission on the OA road leaves a contract; the file
    // exists and 关联文件查看 opens it.
    void demoContractInSigningNamesItsApprovalFile()
    {
        Fixture f;
        TestDb demo(true); // the demo database replaces the fixture's own
        QList<shell::OaFileViewRequest> viewed;
        shell::setOaFileViewerOpener([&](const shell::OaFileViewRequest &r) { viewed << r; });
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("FW-00000021"));
        QVERIFY(w);
        const QString approvalFile =
            TestDb::value(QStringLiteral("SELECT 行政审批编号 FROM 合同信息 WHERE 合同编号 = 'FW-00000021'")).toString();
        QCOMPARE(approvalFile, QStringLiteral("HTSP202509-0021"));
        QCOMPARE(w->Text1.text(2), approvalFile);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 对应合同编号 FROM XZ文件记录 WHERE 编号 = ?"), {approvalFile}).toString(),
                 QStringLiteral("FW-00000021"));
        f.prompts.clear();
        QTest::mouseClick(w->Command39, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(viewed.size(), 1);
        QCOMPARE(viewed[0].number, approvalFile);
        shell::setOaFileViewerOpener({});
    }

    // The term's day count under the dates shows in dark red here; the record form keeps the
    // window's own colour.
    void dayCountInDarkRed()
    {
        Fixture f;
        ContractFixture::contract(QStringLiteral("HT-1"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(w);
        QCOMPARE(w->Label1[17]->text(), QStringLiteral("共(365)天"));
        w->Label1[17]->ensurePolished();
        QCOMPARE(w->Label1[17]->palette().color(w->Label1[17]->foregroundRole()), QColor(128, 0, 0));
        Frm合同信息 *record = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(record);
        record->Label1[17]->ensurePolished();
        QCOMPARE(record->Label1[17]->palette().color(record->Label1[17]->foregroundRole()),
                 record->palette().color(QPalette::WindowText));
    }

    // The party grid's role button and delete mark leave with the current row here too; the panels
    // keep what was typed for their row.
    void partyToolsLeaveWithTheCurrentRow()
    {
        Fixture f;
        const int id = ContractFixture::contract(QStringLiteral("HT-1"));
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("乙公司"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        grid::FlexGrid *g = w->MSFlexGrid5;
        for (auto [col, tool] : {std::pair<int, QWidget *>{1, w->Command36}, std::pair<int, QWidget *>{0, w->Picture7}}) {
            testing_support::clickCell(g, 1, col);
            QVERIFY(tool->isVisible());
            QTest::keyClick(g, Qt::Key_Down);
            QCOMPARE(g->Row(), 2);
            QVERIFY(tool->isHidden());
        }
        // So do the panels the name cell's buttons open, while nothing is typed in them.
        for (auto [button, panel] : {std::pair<QPushButton *, QWidget *>{w->Command4, w->Picture8},
                                     std::pair<QPushButton *, QWidget *>{w->Command37, w->Picture9}}) {
            testing_support::clickCell(g, 1, 2);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(panel->isVisible());
            testing_support::clickCell(g, 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QVERIFY(panel->isHidden());
        }
        // A panel that holds what was typed stays, and its 确定 writes into the row it was opened for.
        testing_support::clickCell(g, 1, 2);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        testing_support::retype(w->Text4[1], QStringLiteral("建设银行东湖支行"));
        testing_support::clickCell(g, 1, 1);
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QVERIFY(w->Picture8->isVisible());
        QVERIFY(testing_support::clickThroughWindow(w->Command21));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("建设银行东湖支行"));
        QVERIFY(g->TextMatrix(2, 4).isEmpty());
    }

    // The contract's last party deleted stays deleted: back in the form no party row is made from
    // its counterparty (对方单位), and 确定 stores none.
    void aDeletedPartyStaysDeleted()
    {
        Fixture f;
        const int id = f.contract(QStringLiteral("HT-1"), {{QStringLiteral("对方单位"), QStringLiteral("甲公司")},
                                                           {QStringLiteral("是否含税"), 1},
                                                           {QStringLiteral("约定税率"), 6}});
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        grid::FlexGrid *g = w->MSFlexGrid5;
        testing_support::clickCell(g, 1, 0);
        QVERIFY(w->Picture7->isVisible());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Picture7, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);
        f.activate(f.otherChild());
        f.activate(w);
        QCOMPARE(g->Rows(), 2); // the entry row alone
        QVERIFY(g->TextMatrix(1, 1).isEmpty() && g->TextMatrix(1, 2).isEmpty());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);
    }

    // Nothing typed or chosen is thrown away: a number typed for a new contract stays when its box
    // is entered again (only the placeholder is cleared), and 确定 of the picker takes the supplier
    // clicked, also below one whose name begins with its name; typing into the picker's box still
    // goes to the first name that begins with the text.
    void whatWasTypedOrChosenStays()
    {
        Fixture f;
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("新增"), QString());
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QLineEdit *number = w->Text1.edit(1);
        QCOMPARE(number->text(), QStringLiteral("<请输入合同编号>"));
        QTest::mouseClick(number, Qt::LeftButton);
        QVERIFY(number->text().isEmpty());
        testing_support::typeInto(number, QStringLiteral("FW-手工-01"));
        QTest::keyClick(number, Qt::Key_Tab);
        QVERIFY(!number->hasFocus());
        QTest::mouseClick(number, Qt::LeftButton);
        QVERIFY(number->hasFocus());
        QCOMPARE(number->text(), QStringLiteral("FW-手工-01"));

        grid::FlexGrid *s = w->MSFlexGrid3;
        grid::FlexGrid *parties = w->MSFlexGrid5;
        testing_support::clickCell(parties, 1, 2);
        QTest::mouseClick(w->Command37, Qt::LeftButton);
        QCOMPARE(s->TextMatrix(2, 2), QStringLiteral("明达维修第二分公司")); // by number: S002 above S003
        QCOMPARE(s->TextMatrix(3, 2), QStringLiteral("明达维修"));
        testing_support::clickCell(s, 3, 2);
        QCOMPARE(w->Text2->text(), QStringLiteral("明达维修"));
        QTest::mouseClick(w->Command24, Qt::LeftButton);
        QCOMPARE(parties->TextMatrix(1, 2) + QLatin1Char('|') + parties->TextMatrix(1, 3) + QLatin1Char('|')
                     + parties->TextMatrix(1, 4),
                 QStringLiteral("明达维修|S003|农业银行"));
        testing_support::retype(w->Text2, QStringLiteral("明达"));
        QCOMPARE(w->Text2->text(), QStringLiteral("明达维修第二分公司"));
        QCOMPARE(s->Row(), 2);
    }

    void opensThroughTheShellWithItsOwnWindow()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("合同信息生效处理"));
        QCOMPARE(w->objectName(), QStringLiteral("Frm合同信息生效处理"));
        QVERIFY(!Frm合同信息::exists());
        for (int i : {18, 19, 20})
            QVERIFY(w->Text1[i]->isHidden());
        QVERIFY(w->Command43->isHidden());
        QVERIFY(w->Command10->isHidden());
        QCOMPARE(w->Text1.text(0), QStringLiteral("合同HT-1"));
    }

    // The state a load in "修改" leaves, by status and route (the stored dates decide signing or
    // effect).
    void stateTable_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QStringList>("expected");
        const QString nul;
        QTest::newRow("not submitted")
            << Fields{{QStringLiteral("合同状态"), QStringLiteral("未提交")}}
            << QStringList{"Command9.text=提交", "Command9.enabled=1", "Frame1.enabled=0", "Command18.enabled=0",
                           "Command2.enabled=1", "Command5.enabled=1", "Command11.enabled=1", "MSFlexGrid5.enabled=1",
                           "Command3.visible=1", "Command10.visible=1", "Command10.enabled=0"};
        QTest::newRow("route running")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("审批中")}, {QStringLiteral("流转结束日期"), QVariant()}})
            << QStringList{"Command9.text=流转情况", "Command9.enabled=1", "Frame1.enabled=0", "Command18.enabled=0",
                           "Command2.enabled=0", "Command11.enabled=1", "MSFlexGrid5.enabled=0"};
        QTest::newRow("rejected")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("审批未通过")}, {QStringLiteral("流转通过"), 0}})
            << QStringList{"Command9.text=流转情况", "Frame1.enabled=0", "Command18.enabled=0"};
        QTest::newRow("approved, not signed")
            << approved()
            // Not signed yet: it may be deleted or voided.
            << QStringList{"Command9.text=流转情况", "Frame1.enabled=1", "Command18.text=合同签订", "Command18.enabled=1",
                           "Command3.enabled=1", "Command10.enabled=1", "Check2.checked=1", "Check2.visible=0",
                           "Command19.visible=1", "Command15.visible=1", "Command26.visible=1", "Command2.enabled=0"};
        QTest::newRow("approved, signed before")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("签约中")},
                         {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")}})
            << QStringList{"Frame1.enabled=1", "Command18.text=合同生效", "Command18.enabled=1", "Command19.visible=0",
                           "Command15.visible=0", "Command26.visible=1"};
        QTest::newRow("running")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                         {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")},
                         {QStringLiteral("合同生效日期"), QStringLiteral("2025-03-10")}})
            << QStringList{"Frame1.enabled=1", "Command18.enabled=0", "Command19.enabled=1", "Command19.visible=1",
                           "Command20.enabled=1", "Command31.enabled=1", "Command12.visible=1", "Command34.enabled=0",
                           "Label1_18.text=履行中", "Label2.text=履行中", "Command26.visible=0", "Command15.visible=0"};
        QTest::newRow("running, due")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                         {QStringLiteral("合同终止日期"), QDate::currentDate().toString(Qt::ISODate)}})
            << QStringList{"Label1_18.text=履行中(已到期)", "Label2.text=履行中(已到期)"};
        QTest::newRow("suspended")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("已中止")}})
            << QStringList{"Frame1.enabled=1", "Command20.enabled=1", "Command19.enabled=0", "Command9.text=流转情况"};
        QTest::newRow("voided")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("已作废")}})
            << QStringList{"Frame1.enabled=0", "Command9.text=流转情况", "Command20.enabled=0"};
        QTest::newRow("open contract")
            << approved({{QStringLiteral("开口合同"), 1}}) << QStringList{"Command7.enabled=0", "Check9.enabled=0"};
    }
    void stateTable()
    {
        QFETCH(Fields, fields);
        QFETCH(QStringList, expected);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), fields);
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QStringList got;
        for (const QString &e : expected)
            got << actual(w, e);
        QCOMPARE(got, expected);
    }

    // 添加资料 and 删除资料 in "修改" whatever the contract's state: a file (the signed copy) is
    // attached to the contract shown and deleted again. A view changes no attachment.
    void attachmentsInEveryState_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("changes");
        const Fields signedOn{{QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")}};
        QTest::newRow("in approval") << approved({{QStringLiteral("合同状态"), QStringLiteral("审批中")},
                                                  {QStringLiteral("流转结束日期"), QVariant()}})
                                     << "修改" << true;
        QTest::newRow("approved") << approved() << "修改" << true;
        QTest::newRow("in signing") << approved(signedOn + Fields{{QStringLiteral("合同状态"), QStringLiteral("签约中")}}) << "修改"
                                    << true;
        QTest::newRow("in force") << approved(signedOn + Fields{{QStringLiteral("合同状态"), QStringLiteral("履行中")}}) << "修改"
                                  << true;
        QTest::newRow("voided") << approved({{QStringLiteral("合同状态"), QStringLiteral("已作废")}}) << "修改" << true;
        QTest::newRow("approved, view") << approved() << "查看" << false;
        QTest::newRow("in force, view") << approved(signedOn + Fields{{QStringLiteral("合同状态"), QStringLiteral("履行中")}})
                                        << "查看" << false;
    }
    void attachmentsInEveryState()
    {
        QFETCH(Fields, fields);
        QFETCH(QString, mode);
        QFETCH(bool, changes);
        Fixture f;
        f.contract(QStringLiteral("HT-0"), fields); // another contract of the same state, shown before
        const int id = f.contract(QStringLiteral("HT-1"), fields);
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id},
                                                     {QStringLiteral("名称"), QStringLiteral("审批单.pdf")},
                                                     {QStringLiteral("类别"), QStringLiteral("文件")}});
        f.openEffect(mode, QStringLiteral("HT-0"));
        Frm合同信息生效处理 *w = f.openEffect(mode, QStringLiteral("HT-1"));
        QCOMPARE(w->Text1.text(0), QStringLiteral("合同HT-1"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("签字扫描件.pdf"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(3000, 's'));
        }
        const auto attached = [&] {
            return TestDb::rows(QStringLiteral("SELECT 名称 FROM 合同信息附件 WHERE 合同ID = ? ORDER BY ID"), {id});
        };
        platform::ScopedDialogHandler choose(chooseFile(file));
        grid::FlexGrid *g = w->MSFlexGrid2;
        QCOMPARE(w->Command11->isEnabled(), changes);
        testing_support::clickCell(g, 1, 1);
        QCOMPARE(w->Command8->isEnabled(), changes);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        if (!changes) {
            QVERIFY(f.prompts.texts().isEmpty());
            QCOMPARE(attached(), QStringLiteral("审批单.pdf"));
            QCOMPARE(g->Rows(), 2);
            return;
        }
        // Added to the contract shown (no notice in this form), then the row clicked deleted.
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确认要删除 签字扫描件.pdf 这个文件？")});
        QCOMPARE(attached(), QStringLiteral("审批单.pdf"));
        QCOMPARE(g->Rows(), 2);
        QTest::mouseClick(w->Command11, Qt::LeftButton);
        QCOMPARE(attached(), QStringLiteral("审批单.pdf 签字扫描件.pdf"));
        testing_support::clickCell(g, 1, 1);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确认要删除 审批单.pdf 这个文件？")});
        QCOMPARE(attached(), QStringLiteral("签字扫描件.pdf"));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("签字扫描件.pdf"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件")).toInt(), 1);
    }

    // 名称检索 without a hit lists the one line "无记录", whose click only closes the list; the flow
    // panel shows the answers' dates in the workstation's general date-and-time form, a midnight as
    // the date alone.
    void nameSearchWithoutHitAndFlowDates()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-0"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-0"));
        testing_support::clickCell(w->MSFlexGrid5, 1, 2);
        QVERIFY(w->Text8->isVisible());
        testing_support::typeInto(w->Text8, QStringLiteral("没有这个单位"));
        QTest::mouseClick(w->Command38, Qt::LeftButton);
        QVERIFY(w->List3->isVisible());
        QCOMPARE(w->List3->count(), 1);
        QCOMPARE(w->List3->item(0)->text(), QStringLiteral("无记录"));
        QTest::mouseClick(w->List3->viewport(), Qt::LeftButton, {}, w->List3->visualItemRect(w->List3->item(0)).center());
        QVERIFY(w->List3->isHidden());
        QCOMPARE(w->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("没有这个单位"));

        f.contract(QStringLiteral("HT-1"), approved());
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2025-03-05 10:00:00"));
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2026-12-16"));
        w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->Command9->text(), QStringLiteral("流转情况"));
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible());
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("2025/3/5 10:00:00"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("2026/12/16"));
    }

    // 删除资料 answered by Enter (是): the file goes and the focus is back on the attachment grid,
    // not on a status action that the next Enter would press; answered 否 alike.
    void attachmentDeleteGivesTheFocusBackToTheGrid_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::newRow("waiting for its signing") << approved({{QStringLiteral("合同状态"), QStringLiteral("签约中")}});
        QTest::newRow("in force") << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                               {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-10")}});
    }
    void attachmentDeleteGivesTheFocusBackToTheGrid()
    {
        QFETCH(Fields, fields);
        Fixture f;
        const int id = f.contract(QStringLiteral("HT-1"), fields);
        for (const QString &name : {QStringLiteral("审批单.pdf"), QStringLiteral("签字扫描件.pdf")})
            TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), name}});
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        for (const Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
            testing_support::clickCell(w->MSFlexGrid2, 1, 1);
            QVERIFY(w->Command8->isEnabled());
            {
                testing_support::PromptsAnsweredByKey boxes(answer);
                QVERIFY(testing_support::clickThroughWindow(w->Command8));
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("确认要删除 审批单.pdf 这个文件？")});
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->MSFlexGrid2));
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 名称 FROM 合同信息附件")), QStringLiteral("签字扫描件.pdf"));
    }

    // A calendar button opens the calendar for its own box on its first click, however the
    // calendar shown before for the other status date went (or stayed): the calendar has the keys
    // once opened, Escape closes it from the calendar and from its box, and a day clicked goes
    // into the box whose button opened it.
    void calendarButtonsOpenOnTheFirstClick_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("fromSigning");
        for (const bool fromSigning : {true, false})
            for (const char *before : {"escape", "escape from its box", "day", "its button", "tab", "left open"})
                QTest::addRow("%s, %s", fromSigning ? "签订日期 then 生效日期" : "生效日期 then 签订日期", before)
                    << QString::fromLatin1(before) << fromSigning;
    }
    void calendarButtonsOpenOnTheFirstClick()
    {
        QFETCH(QString, before);
        QFETCH(bool, fromSigning);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCalendarWidget *calendar = w->MonthView1;
        const int first = fromSigning ? 10 : 11, second = fromSigning ? 11 : 10;
        QToolButton *firstButton = fromSigning ? w->Command15 : w->Command26;
        QToolButton *secondButton = fromSigning ? w->Command26 : w->Command15;
        QVERIFY(!firstButton->isHidden() && !secondButton->isHidden());
        const QString firstDate = w->Text1.text(first);

        const auto calendarHasTheKeys = [calendar] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == calendar || calendar->isAncestorOf(focus));
        };
        QVERIFY(testing_support::clickThroughWindow(firstButton));
        QVERIFY(calendar->isVisible());
        QVERIFY(calendarHasTheKeys());
        if (before == QLatin1String("escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (before == QLatin1String("escape from its box")) {
            QVERIFY(testing_support::clickThroughWindow(w->Text1.edit(first), QPoint(4, w->Text1.edit(first)->height() / 2)));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Text1.edit(first)));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (before == QLatin1String("day")) {
            QVERIFY(testing_support::clickDay(calendar, QDate(2025, 2, 10)));
        } else if (before == QLatin1String("its button")) {
            QVERIFY(testing_support::clickThroughWindow(firstButton));
        } else if (before == QLatin1String("tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(calendar->isHidden(), before != QLatin1String("left open"));
        if (before.startsWith(QLatin1String("escape")))
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Text1.edit(first)));

        QVERIFY(testing_support::clickThroughWindow(secondButton));
        QVERIFY(calendar->isVisible());
        QVERIFY(calendarHasTheKeys());
        // The status dates open their calendar above the box.
        QLineEdit *box = w->Text1.edit(second);
        QCOMPARE(calendar->mapTo(w, QPoint(0, calendar->height())).y(), box->mapTo(w, QPoint(0, 0)).y());
        QVERIFY(testing_support::clickDay(calendar, QDate(2025, 3, 20)));
        QVERIFY(calendar->isHidden());
        QCOMPARE(w->Text1.text(second), QStringLiteral("2025-03-20"));
        QCOMPARE(w->Text1.text(first), before == QLatin1String("day") ? QStringLiteral("2025-02-10") : firstDate);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
    }

    // The proposal: the OA file's last step's latest reply, else the own route's latest date;
    // the effective date is the start date while none is stored. Replies the approving systems
    // wrote in forms of their own ("2025/3/1", '' for none) are read as dates.
    void proposedDates_data()
    {
        QTest::addColumn<bool>("viaOaFile");
        QTest::addColumn<bool>("otherForms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own route") << false << false << QStringLiteral("2025-03-04");
        QTest::newRow("OA file") << true << false << QStringLiteral("2025-03-02");
        QTest::newRow("own route, other forms") << false << true << QStringLiteral("2025-03-04");
        QTest::newRow("OA file, other forms") << true << true << QStringLiteral("2025-03-02");
    }
    void proposedDates()
    {
        QFETCH(bool, viaOaFile);
        QFETCH(bool, otherForms);
        QFETCH(QString, expected);
        Fixture f;
        // A contract loaded before leaves nothing the proposal reads.
        f.contract(QStringLiteral("HT-0"), approved({{QStringLiteral("行政审批编号"), QStringLiteral("XZ-OTHER")}}));
        f.contract(QStringLiteral("HT-1"), approved(viaOaFile ? Fields{{QStringLiteral("行政审批编号"), QStringLiteral("XZ-7")}} : Fields{}));
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2025-03-03 08:00:00"));
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2025-03-04 08:00:00"));
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("XZ-7")}});
        const int file = TestDb::value(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = 'XZ-7'")).toInt();
        for (const auto &[order, date] : {std::pair{1, QStringLiteral("2025-03-09")}, std::pair{2, QStringLiteral("2025-03-01")},
                                          std::pair{2, QStringLiteral("2025-03-02")}})
            TestDb::insert(QStringLiteral("XZ文件流转情况"), {{QStringLiteral("文件ID"), file},
                                                         {QStringLiteral("部门"), QStringLiteral("D01")},
                                                         {QStringLiteral("岗位"), QStringLiteral("P01")},
                                                         {QStringLiteral("顺序"), order},
                                                         {QStringLiteral("回复日期"), date}});
        if (otherForms) {
            routeReply(QStringLiteral("HT-1"), QStringLiteral("2025/3/1 9:00:00"));
            routeReply(QStringLiteral("HT-1"), QString(""));
            for (const QString &date : {QStringLiteral("2025/2/28"), QString("")})
                TestDb::insert(QStringLiteral("XZ文件流转情况"), {{QStringLiteral("文件ID"), file},
                                                             {QStringLiteral("部门"), QStringLiteral("D01")},
                                                             {QStringLiteral("岗位"), QStringLiteral("P01")},
                                                             {QStringLiteral("顺序"), 2},
                                                             {QStringLiteral("回复日期"), date}});
        }
        f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-0"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->Text1.text(10), expected);
        QCOMPARE(w->Text1.text(11), QStringLiteral("2025-01-01"));
        w->FillSigningDateFromApproval();
        QCOMPARE(w->Text1.text(10), expected);
    }

    // Signing writes both dates, both signers and "履行中" in one statement; the next load shows
    // the contract running with suspension and renewal offered.
    void signsAndTakesEffect()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved({{QStringLiteral("对方签约人"), QStringLiteral("O'Brien")}}));
        f.plannedInFull(QStringLiteral("HT-1"));
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2025-03-04 08:00:00"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        w->Text1.setText(9, QStringLiteral("李 四"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        const QStringList texts = f.prompts.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("您确定要签订生效当前的合同吗？"));
        QCOMPARE(texts[1], QStringLiteral("请核对：\r\n\r\n对方签字人（代表）为 O'Brien\r\n本方签字人（代表）为 李 四\r\n\r\n 是否继续？"));
        QCOMPARE(texts[2], QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-04"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), QStringLiteral("HT-1")), QStringLiteral("2025-01-01"));
        QCOMPARE(stored(QStringLiteral("对方签约人"), QStringLiteral("HT-1")), QStringLiteral("O'Brien"));
        QCOMPARE(stored(QStringLiteral("签约人"), QStringLiteral("HT-1")), QStringLiteral("李 四"));
        QVERIFY(!w->Command18->isEnabled());
        QCOMPARE(w->Label2->text(), QStringLiteral("履行中"));
        QCOMPARE(w->Text1.text(11), QStringLiteral("2025-01-01"));

        w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->Label1[18]->text(), QStringLiteral("履行中"));
        QVERIFY(w->Command19->isEnabled() && !w->Command19->isHidden());
        QVERIFY(w->Command20->isEnabled());
        QVERIFY(w->Command31->isEnabled());
        QVERIFY(!w->Command18->isEnabled());
    }

    // A keyboard user signs a contract: Tab from box to box to 签订日期, the date typed over the
    // proposal; Tab to 生效日期, a date typed and moved on a day in its calendar (Alt+Down, Right,
    // Enter); Tab on to the signing button and Enter. The stored row has both dates as chosen and
    // the contract is in force.
    void signsByTheKeysAlone()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        f.plannedInFull(QStringLiteral("HT-1"));
        routeReply(QStringLiteral("HT-1"), QStringLiteral("2025-03-04 08:00:00"));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(w->Text1.text(10), QStringLiteral("2025-03-04"));
        const auto tabTo = [](QWidget *target) {
            for (int press = 0; press < 60 && QApplication::focusWidget() != target; ++press)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == target;
        };
        QVERIFY(tabTo(w->Text1[10]));
        testing_support::typeInto(w->Text1[10], QStringLiteral("2025-03-08"));
        QVERIFY(tabTo(w->Text1[11]));
        testing_support::typeInto(w->Text1[11], QStringLiteral("2025-03-10"));
        QTest::keyClick(w->Text1[11], Qt::Key_Down, Qt::AltModifier);
        QVERIFY(w->MonthView1->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!w->MonthView1->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Text1[11]);
        QVERIFY(tabTo(w->Command18));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::keyClick(w->Command18, Qt::Key_Return);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-08"));
        QCOMPARE(stored(QStringLiteral("合同生效日期"), QStringLiteral("HT-1")), QStringLiteral("2025-03-11"));
        QCOMPARE(w->Label2->text(), QStringLiteral("履行中"));
    }

    // The checks in their order, a date missing or none told alone, before the questions; nothing
    // is written.
    void signingChecks_data()
    {
        QTest::addColumn<QString>("signing");
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QStringList>("answers"); // "y"/"n" per question
        QTest::addColumn<QString>("message");
        QTest::newRow("no to the first question") << "2025-03-04" << "2025-03-04" << QStringList{"n"} << QString();
        QTest::newRow("both empty") << "" << "" << QStringList{"y"} << QStringLiteral("请输入合同签订日期！");
        QTest::newRow("effective empty") << "2025-02-30" << "" << QStringList{"y"} << QStringLiteral("请输入合同生效日期！");
        QTest::newRow("signing invalid") << "2024-02-30" << "2024-02-30" << QStringList{"y"} << QStringLiteral("请输入正确的合同签订日期！");
        QTest::newRow("effective invalid") << "2024-02-28" << "2024-13-01" << QStringList{"y"} << QStringLiteral("请输入正确的合同生效日期！");
        QTest::newRow("no to the review") << "2025-03-04" << "2025-03-04" << QStringList{"y", "n"} << QString();
    }
    void signingChecks()
    {
        QFETCH(QString, signing);
        QFETCH(QString, effective);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        f.plannedInFull(QStringLiteral("HT-1")); // nothing the stored rows refuse before the question
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        w->Text1.setText(10, signing);
        w->Text1.setText(11, effective);
        f.prompts.clear();
        for (const QString &a : answers)
            f.prompts.script({a == QLatin1String("y") ? PromptAnswer::Yes : PromptAnswer::No});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        if (!message.isEmpty())
            QCOMPARE(f.prompts.texts(), QStringList{message});
        else
            QCOMPARE(f.prompts.texts().size(), answers.size());
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("审批通过"));
        QVERIFY(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")).isEmpty());
    }

    // A contract whose state changed since the load is not signed: the user is told and the form
    // shows it as stored.
    void signingWritesOnlyAnApprovedContract()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        w->Text1.setText(10, QStringLiteral("2025-03-04"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'HT-1'"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("已作废"));
        QVERIFY(stored(QStringLiteral("合同签订日期"), QStringLiteral("HT-1")).isEmpty());
        QVERIFY(f.prompts.texts().last().contains(QStringLiteral("没有写入任何内容")));
        QCOMPARE(w->Label2->text(), QStringLiteral("已作废"));
    }

    void viewOffersNoWrite()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved());
        int reloads = 0, listReloads = 0;
        shell::setEffectivenessListRefresher([&] { ++reloads; });
        shell::setContractListRefresher([&] { ++listReloads; });
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("查看"), QStringLiteral("HT-1"));
        for (QWidget *b : std::initializer_list<QWidget *>{w->Command2, w->Command3, w->Command18, w->Command19, w->Command20,
                                                          w->Command11, w->Command5, w->Frame1, w->MSFlexGrid5})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QCOMPARE(w->Text1.text(11), QStringLiteral("2025-01-01"));
        // An attachment can be opened, not deleted.
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), w->Text1.tag(1).toInt()},
                                                     {QStringLiteral("名称"), QStringLiteral("报价单.pdf")},
                                                     {QStringLiteral("类别"), QStringLiteral("文件")}});
        w->附件列表(w->Text1.tag(1).toInt());
        testing_support::clickCell(w->MSFlexGrid2, 1, 1);
        QCOMPARE(w->MSFlexGrid2->Row(), 1);
        QVERIFY(!w->Command8->isEnabled());
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(reloads, 0);
        w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        QCOMPARE(reloads, 1);
        // The contract list follows too: a signed contract shows there in force.
        QCOMPARE(listReloads, 1);
        shell::setEffectivenessListRefresher({});
        shell::setContractListRefresher({});
    }

    // A new contract is numbered by department and month; the save writes neither the stamp duty
    // nor the open flag, and a cleared tax box stores no rate.
    void newContractGetsADepartmentNumber()
    {
        Fixture f;
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        f.contract(QStringLiteral("A-1"), {{QStringLiteral("流水号"), 41}});
        f.contract(QStringLiteral("(工程部)") + month + QStringLiteral("-0042"), {{QStringLiteral("对应部门"), QStringLiteral("D01")}});
        f.contract(QStringLiteral("B-1"), {{QStringLiteral("流水号"), 99}, {QStringLiteral("对应部门"), QStringLiteral("D01")}});
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("新增"), QString());
        QVERIFY(w);
        fillAndSaveANewContract(f, w);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("合同金额被设置为不含税金额，请确定是否为不含税金额？"),
                                                 QStringLiteral("新增合同已保存！")}));
        const QString number = QStringLiteral("(工程部)") + month + QStringLiteral("-0043");
        QCOMPARE(w->Text1.text(1), number);
        QCOMPARE(w->Tag, QStringLiteral("修改"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 流水号 FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt(), 43);
        QVERIFY(TestDb::value(QStringLiteral("SELECT 约定税率 FROM 合同信息 WHERE 合同编号 = ?"), {number}).isNull());
        QVERIFY(TestDb::value(QStringLiteral("SELECT 印花税率 FROM 合同信息 WHERE 合同编号 = ?"), {number}).isNull());
    }

    // A save in "修改" keeps the stored stamp duty and open flag; the tax question is asked of an
    // open contract too, and a ticked box needs a rate, told before the question.
    void saveKeepsStampDutyAndOpenFlag()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("印花税率"), 0.03},
                                            {QStringLiteral("合同价"), 500},
                                            {QStringLiteral("开口合同"), 1},
                                            {QStringLiteral("是否含税"), 1}});
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(w->Command2->isEnabled());
        w->Text1.setText(15, QString());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同金额为含税金额，约定税率为必填项！")});
        w->Text1.setText(0, QStringLiteral("改名"));
        w->Text1.setText(15, QStringLiteral("13"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(stored(QStringLiteral("合同名称"), QStringLiteral("HT-1")), QStringLiteral("改名"));
        QCOMPARE(stored(QStringLiteral("约定税率"), QStringLiteral("HT-1")), QStringLiteral("13"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 印花税率 FROM 合同信息 WHERE 合同编号 = 'HT-1'")).toDouble(), 0.03);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同价 FROM 合同信息 WHERE 合同编号 = 'HT-1'")).toDouble(), 500.0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 开口合同 FROM 合同信息 WHERE 合同编号 = 'HT-1'")).toInt(), 1);
    }

    // The number is composed from the department's name: one 合同编号 cannot hold (a name of 93
    // characters gives 106) is told before anything is written, never cut.
    void aDepartmentNumberPastItsColumnIsTold()
    {
        Fixture f;
        const QString name = QString(92, QChar(0x7532)) + QStringLiteral("部");
        shell::ContractFormRequest r;
        r.variant = shell::ContractFormVariant::Effectiveness;
        r.mode = QStringLiteral("新增");
        r.deptCode = QStringLiteral("D03");
        r.deptName = name;
        QVERIFY(shell::openContractForm(r));
        Frm合同信息生效处理 *w = Frm合同信息生效处理::instance();
        fillAndSaveANewContract(f, w);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("【自动生成的合同编号】最多100个字符（汉字算一个字符，个别生僻字和表情符号算两个），"
                                                          "输入的内容有106个字符，没有写入任何内容，请修改！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        QCOMPARE(w->Tag, QStringLiteral("新增"));
    }

    void departmentNumbers_data()
    {
        QTest::addColumn<QString>("deptText");
        QTest::addColumn<int>("maxSerial");
        QTest::addColumn<QString>("expected"); // after the month
        QTest::newRow("first of the department") << QStringLiteral("D10 东湖管理处") << 0 << QStringLiteral("(东湖管理处)%1-0001");
        QTest::newRow("no blank: all between the brackets") << QStringLiteral("东湖") << 7 << QStringLiteral("(东湖)%1-0008");
        QTest::newRow("five digits") << QStringLiteral("D10 东湖管理处") << 9999 << QStringLiteral("(东湖管理处)%1-10000");
    }
    void departmentNumbers()
    {
        QFETCH(QString, deptText);
        QFETCH(int, maxSerial);
        QFETCH(QString, expected);
        Fixture f;
        if (maxSerial > 0)
            f.contract(QStringLiteral("X-1"), {{QStringLiteral("流水号"), maxSerial}, {QStringLiteral("对应部门"), QStringLiteral("D10")}});
        const contract::InsertUnderNumber insert = [](const QString &number, const QVariant &serial) {
            return db::insertRow(QStringLiteral("合同信息"), {QStringLiteral("合同编号"), QStringLiteral("流水号")}, {number, serial}).toInt();
        };
        contract::NumberingInput in;
        in.deptCode = QStringLiteral("D10");
        in.deptText = deptText;
        const contract::NumberedRow row = contract::ContractNumberByDepartment(in, insert);
        QCOMPARE(row.number, expected.arg(QDate::currentDate().toString(QStringLiteral("yyyyMM"))));
    }

    // The suspension's own texts; a bad date is told before the question and writes nothing.
    void suspension()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")}}));
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(w->Command19->isEnabled());
        for (const QString &date : {QStringLiteral("2024-02-30"), QString()}) {
            w->Text1.setText(12, date);
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w->Command19, Qt::LeftButton);
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您输入了非法的中止日期")});
            QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("履行中"));
        }
        w->Text1.setText(12, QStringLiteral("2025-06-30"));
        w->Text1.setText(13, QStringLiteral("对方'违约"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command19, Qt::LeftButton);
        QCOMPARE(f.prompts.messages().first().icon, platform::PromptIcon::None);
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("HT-1")), QStringLiteral("已中止"));
        QCOMPARE(stored(QStringLiteral("中止原因"), QStringLiteral("HT-1")), QStringLiteral("对方'违约"));
    }

    // The plan opens read-only in "查看", and otherwise by the contract's life as stored (whatever
    // the label shows): frozen in approval, in signing and in force, and once valid money stands
    // on the plan until the contract is suspended or ended (its paid lines keep their own
    // protection in the plan dialog). An approved contract in signing whose plan does not add up to its amount (none,
    // or 600 at 1000) is planned there until it does.
    void planReadOnly_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("planned"); // the amount of a plan line stored; empty: none
        QTest::newRow("unsubmitted") << "未提交" << false << "修改" << false << false << "";
        QTest::newRow("approved") << "审批通过" << true << "修改" << false << false << "";
        QTest::newRow("signing, planned in full") << "签约中" << true << "修改" << true << false << "1000";
        QTest::newRow("signing, a plan of 600") << "签约中" << true << "修改" << false << false << "600";
        QTest::newRow("signing, no plan") << "签约中" << true << "修改" << false << false << "";
        QTest::newRow("signing, no plan, view") << "签约中" << true << "查看" << true << false << "";
        QTest::newRow("running and due") << "履行中" << true << "修改" << true << false << "1000";
        // Taken into force without a plan by an earlier build: planned there until it adds up.
        QTest::newRow("running, no plan") << "履行中" << true << "修改" << false << false << "";
        QTest::newRow("in review") << "审批中" << true << "修改" << true << false << "";
        QTest::newRow("refused") << "审批未通过" << true << "修改" << false << false << "";
        QTest::newRow("suspended") << "已中止" << true << "修改" << false << false << "";
        QTest::newRow("suspended after a payment") << "已中止" << true << "修改" << false << true << "";
        QTest::newRow("approved after a payment") << "审批通过" << true << "修改" << true << true << "";
        QTest::newRow("view") << "未提交" << false << "查看" << true << false << "";
    }
    void planReadOnly()
    {
        QFETCH(QString, status);
        QFETCH(bool, submitted);
        QFETCH(QString, mode);
        QFETCH(bool, locked);
        QFETCH(bool, paid);
        QFETCH(QString, planned);
        Fixture f;
        QList<shell::PlanDialogRequest> plans;
        shell::setPlanDialogOpener([&plans](const shell::PlanDialogRequest &r) { plans << r; });
        Fields fields{{QStringLiteral("合同状态"), status}, {QStringLiteral("合同终止日期"), QStringLiteral("2024-01-01")}};
        if (!submitted)
            fields += Fields{{QStringLiteral("提交日期"), QVariant()}, {QStringLiteral("流转结束日期"), QVariant()},
                             {QStringLiteral("流转通过"), QVariant()}};
        else if (status == QStringLiteral("审批中")) // its route running: no outcome recorded
            fields += Fields{{QStringLiteral("流转结束日期"), QVariant()}, {QStringLiteral("流转通过"), QVariant()}};
        f.contract(QStringLiteral("HT-1"), approved(fields));
        if (!planned.isEmpty())
            db::insertRow(QStringLiteral("合同付款计划表"),
                          {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"), QStringLiteral("余额"),
                           QStringLiteral("作废")},
                          {QStringLiteral("HT-1"), QStringLiteral("2025-03-01"), planned, planned, 0});
        if (paid) {
            const QVariant line = db::insertRow(QStringLiteral("合同付款计划表"),
                                                {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                                 QStringLiteral("余额"), QStringLiteral("作废")},
                                                {QStringLiteral("HT-1"), QStringLiteral("2025-03-01"), 500, 400, 0});
            TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line},
                                                         {QStringLiteral("付款金额"), 100}, {QStringLiteral("作废"), 0}});
        }
        Frm合同信息生效处理 *w = f.openEffect(mode, QStringLiteral("HT-1"));
        w->Label2->setText(QStringLiteral("未提交")); // a label decides nothing
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        shell::setPlanDialogOpener({});
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans.first().editingLocked, locked);
    }

    void newContractDefaults()
    {
        Fixture f;
        Frm合同信息生效处理 *w = f.openEffect(QStringLiteral("新增"), QString());
        QVERIFY(w);
        QVERIFY(!w->Check1->isChecked());
        QVERIFY(!w->Check8->isChecked());
        QCOMPARE(w->Text1.text(0), QStringLiteral("<请输入合同名称>"));
        QVERIFY(!w->Text1.locked(1));
        QVERIFY(w->Text1.locked(15));
        QCOMPARE(w->Label2->text(), QStringLiteral("新合同"));
        QVERIFY(!w->Frame1->isEnabled() && w->Command2->isEnabled());
        // The user starts in the name, its prompt selected (not in the read-only 部门 box).
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(QApplication::focusWidget(), w->Text1[0]);
        QCOMPARE(w->Text1.edit(0)->selectedText(), QStringLiteral("<请输入合同名称>"));
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("东湖绿化"));
        QCOMPARE(w->Text1.text(0), QStringLiteral("东湖绿化"));
    }
};

REGISTER_TEST(EffectFormTest);
#include "tst_effectform.moc"
