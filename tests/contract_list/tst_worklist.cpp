#include "listfixture.h"

#include "common/departmenttree.h"
#include "contract/effect_form.h"
#include "contract_list/contractgrid.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同生效处理.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

void approved(const QString &number, const QString &dept, const QString &type, const QString &status,
              const QString &ended, const Fields &more = {})
{
    Fields f{{"流转结束日期", ended + QStringLiteral(" 10:00:00")}, {"流转通过", 1}, {"提交日期", "2024-01-01 09:00:00"}};
    f << more;
    ListFixture::contract(number, dept, type, status, f);
}

struct Worklist {
    ListFixture f;
    QList<shell::ContractFormRequest> effectiveness;
    Worklist()
    {
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness,
                                     [this](const shell::ContractFormRequest &r) { effectiveness << r; });
    }
    ~Worklist()
    {
        if (frm合同生效处理::exists())
            delete frm合同生效处理::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
    }
    frm合同生效处理 *open()
    {
        shell::ChildWindows::show(frm合同生效处理::instance());
        return frm合同生效处理::instance();
    }
    QStringList numbers() const
    {
        QStringList out;
        const grid::FlexGrid *g = frm合同生效处理::instance()->MSFlexGrid1;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 1);
        return out;
    }
    // The post drafts D01's T1 and only views D02's contracts; one approved contract of each,
    // every department listed.
    frm合同生效处理 *openDraftingInD01Only()
    {
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, false, true, {D02}, {"T1", "T2"});
        approved("D01-1", D01, "T1", "审批通过", "2024-03-05");
        approved("D02-1", D02, "T1", "审批通过", "2024-03-05");
        frm合同生效处理 *w = open();
        testing_support::clickButton(w->Check1);
        return w;
    }
    // Every department listed by the special right; an approved contract in D01 and one in D02;
    // the window open and brought to the front.
    frm合同生效处理 *openOnTwoDepartments()
    {
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A-1", D01, "T1", "审批通过", "2024-01-05");
        approved("B-1", D02, "T1", "审批通过", "2024-03-05");
        frm合同生效处理 *w = open();
        w->window()->activateWindow();
        return w;
    }
    // Takes a department in the opened tree by the keys: Home, Down to it, Enter.
    static void takeByTheKeys(QTreeWidget *tree, const QString &code)
    {
        QTest::keyClick(tree, Qt::Key_Home);
        for (int i = 0; i < 10 && !tree->currentItem()->text(0).startsWith(code); ++i)
            QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
    }
    void click(int row)
    {
        ListFixture::clickRow(frm合同生效处理::instance()->MSFlexGrid1, row);
    }
};

} // namespace

class WorklistTest : public QObject {
    Q_OBJECT
private slots:
    void listsApprovedContractsWaiting()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A-old", D01, "T1", "审批通过", "2024-01-05");
        approved("A-new", D01, "T1", "签约中", "2024-03-05");
        approved("B-1", D02, "T1", "审批通过", "2024-04-05");
        approved("in-force", D01, "T1", "履行中", "2024-02-05");
        approved("refused", D01, "T1", "审批通过", "2024-02-05", {{"流转通过", 0}});
        approved("rent", D01, "L1", "签约中", "2024-02-05");
        // Approved by its flag in 签约中, its end date lost (another program's row): waiting as
        // well, as the life table reads it; last, without an end date to order it by (with the
        // renewal below, whose '' is no date either, in the order they were stored).
        ListFixture::contract("no-end", D01, "T1", "签约中", {{"流转通过", 1}});
        ListFixture::contract("no-outcome", D01, "T1", "审批通过", {{"提交日期", "2024-01-02"}});
        // The renewal the termination dialog made, its route dates left '' by another program:
        // never submitted, as the life table reads it.
        ListFixture::contract("renewal", D01, "T1", "签约中", {{"提交日期", ""}, {"流转结束日期", ""}, {"对应续约合同编号", "A-old"}});
        // Not waiting, as the life table reads them: signed after a refusal recorded (流转通过 0 with
        // its end date), which outweighs the state; never submitted in 签约中, the renewal it names
        // blanks (a draft).
        approved("signed-refused", D01, "T1", "签约完成", "2024-02-06", {{"流转通过", 0}, {"合同签订日期", "2024-02-07"}});
        ListFixture::contract("blank-renewal", D01, "T1", "签约中", {{"对应续约合同编号", "   "}});
        // Another writer's states with blanks around them: waiting as the table reads them.
        approved("blanks-after", D01, "T1", "审批通过  ", "2024-02-01");
        approved("blanks-before", D01, "T1", "  签约中 ", "2024-02-02");
        frm合同生效处理 *w = t.open();
        QCOMPARE(t.numbers(), (QStringList{"A-new", "blanks-before", "blanks-after", "A-old", "no-end", "renewal"}));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【6】份合同"));
        QVERIFY(!w->Command2->isEnabled()); // waits for a row
        testing_support::clickButton(w->Check1);
        QCOMPARE(t.numbers(), (QStringList{"A-new", "blanks-before", "blanks-after", "A-old", "no-end", "renewal", "B-1"}));
        QVERIFY(!w->Command3->isEnabled());
    }

    // The approving system's end dates in forms of its own: the latest approval first, as dates.
    void approvalsEndedInOtherFormsListLatestFirst()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A-march", D01, "T1", "审批通过", "2024/3/1");
        approved("A-may", D01, "T1", "审批通过", "2024-05-02");
        approved("A-april", D01, "T1", "签约中", "2024-04-03", {{"流转结束日期", "2024-04-03 08:00:00.000"}});
        t.open();
        QCOMPARE(t.numbers(), (QStringList{"A-may", "A-april", "A-march"}));
    }

    // Handler rights admit exactly their granted pairs, whichever state the box is in.
    void grantedPairsOnly()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, true, true, {D02}, {"T2"});
        approved("D01-T1", D01, "T1", "审批通过", "2024-01-05");
        approved("D01-T2", D01, "T2", "审批通过", "2024-01-05");
        approved("D02-T1", D02, "T1", "审批通过", "2024-01-05");
        approved("D02-T2", D02, "T2", "审批通过", "2024-01-05");
        frm合同生效处理 *w = t.open();
        QCOMPARE(t.numbers(), QStringList{"D01-T1"});
        testing_support::clickButton(w->Check1);
        QCOMPARE(t.numbers(), (QStringList{"D01-T1", "D02-T2"}));
    }

    // A draw-up right granted by another workstation while the worklist is open: after the next
    // reading of the list, the row of that pair opens to draw up and its money buttons are offered.
    void aRightGrantedMeanwhileHoldsFromTheNextReading()
    {
        Worklist t;
        frm合同生效处理 *w = t.openDraftingInD01Only();
        QCOMPARE(t.numbers(), (QStringList{"D01-1", "D02-1"}));
        ListFixture::handler(D01, P01, true, true, {D02}, {"T1"});
        shell::refreshEffectivenessList();
        t.click(2);
        QVERIFY(w->Command7->isEnabled());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(t.effectiveness.size(), 1);
        QCOMPARE(t.effectiveness[0].contractNumber, QStringLiteral("D02-1"));
        QCOMPARE(t.effectiveness[0].mode, QStringLiteral("修改"));
    }

    void effectivenessTakesTheModeOfTheRowAtThePress()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, false, true, {D01}, {"T2"});
        approved("draft", D01, "T1", "签约中", "2024-03-05", {{"行政审批编号", "XZ-9"}});
        approved("view", D01, "T2", "审批通过", "2024-01-05");
        frm合同生效处理 *w = t.open();
        QCOMPARE(t.numbers(), (QStringList{"draft", "view"}));
        t.click(2);
        QVERIFY(!w->Command2->isEnabled());
        t.click(1);
        QCOMPARE(t.f.prompts.texts().last(),
                 QStringLiteral("合同编号【draft XZ-9】审批通过！\r\n\r\n你可以去做合同生效处理！"));
        QVERIFY(w->Command2->isEnabled());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        t.click(2); // leaves 生效处理 enabled
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(t.effectiveness.size(), 2);
        QCOMPARE(t.effectiveness[0].mode, QStringLiteral("修改"));
        QCOMPARE(t.effectiveness[0].contractNumber, QStringLiteral("draft"));
        QCOMPARE(t.effectiveness[0].variant, shell::ContractFormVariant::Effectiveness);
        QCOMPARE(t.effectiveness[1].mode, QStringLiteral("查看"));
        QCOMPARE(t.effectiveness[1].deptCode, D01);

        // The closing form's reload reselects the remembered contract, while it still waits.
        QCOMPARE(w->Command1Tag, QStringLiteral("view"));
        w->MSFlexGrid1->setRow(1);
        shell::refreshEffectivenessList();
        QCOMPARE(w->MSFlexGrid1->Row(), 2);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = ?"),
                    {QStringLiteral("履行中"), QStringLiteral("view")});
        shell::refreshEffectivenessList();
        QCOMPARE(t.numbers(), QStringList{"draft"});
    }

    // The row is the one current at the press, whatever moved it: clicked on D01 (may draw up),
    // moved with the keys to D02 (may only view), 生效处理 opens D02's contract in "查看" for D02 with
    // D02's types, and the termination is refused for it.
    // A contract that took effect on another workstation meanwhile can be terminated from its row;
    // on leaving the dialog the worklist is read again, and the contract is no longer in it.
    void aTerminationReadsTheWorklistAgain()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        approved("D01-1", D01, "T1", "审批通过", "2024-03-05");
        approved("D01-2", D01, "T1", "审批通过", "2024-03-06");
        frm合同生效处理 *w = t.open();
        testing_support::clickButton(w->Check1);
        QCOMPARE(t.numbers().size(), 2);
        t.click(int(t.numbers().indexOf(QStringLiteral("D01-2"))) + 1);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中' WHERE 合同编号 = 'D01-2'"));
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                d.Combo1->setCurrentIndex(0); // 合同到期
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                t.f.prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'D01-2'")).toString(), QStringLiteral("履行完成"));
        QCOMPARE(t.numbers(), QStringList{"D01-1"});
    }

    // A contract signed and never taking effect is ended from its worklist row as it stands: the
    // dialog opens without a word and 确定 stores the termination, which its row shows at once;
    // on leaving, the worklist is read again and the contract has left it.
    void aSignedContractIsEndedFromItsRow()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        approved("D01-1", D01, "T1", "审批通过", "2024-03-05");
        approved("D01-2", D01, "T1", "签约中", "2024-03-06", {{"合同签订日期", "2024-03-10"}});
        frm合同生效处理 *w = t.open();
        testing_support::clickButton(w->Check1);
        const int row = int(t.numbers().indexOf(QStringLiteral("D01-2"))) + 1;
        t.click(row);
        QVERIFY(w->Command9->isEnabled());
        QStringList opening;
        bool confirmEnabled = false;
        bool chosen = false;
        QStringList rowWhileOpen; // its 合同中止日期 and 合同状态 after 确定, the dialog still open
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                opening = t.f.prompts.texts();
                confirmEnabled = d.Command1->isEnabled();
                chosen = testing_support::chooseItem(d.Combo1, 1); // 合同无法履行
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                t.f.prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(d.Command1, Qt::LeftButton);
                for (const int c : {int(contract_list::col::合同中止日期), int(contract_list::col::合同状态)})
                    rowWhileOpen << w->MSFlexGrid1->TextMatrix(row, c);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            t.f.prompts.clear();
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QVERIFY(chosen);
        QCOMPARE(rowWhileOpen, (QStringList{"2024-06-30", "中止"}));
        QVERIFY2(opening.isEmpty(), qPrintable(opening.join('|')));
        QVERIFY(confirmEnabled);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'D01-2'")).toString(), QStringLiteral("中止"));
        QCOMPARE(t.numbers(), QStringList{"D01-1"});
    }

    void pressTakesTheCurrentRowAfterKeyboardMoves()
    {
        Worklist t;
        frm合同生效处理 *w = t.openDraftingInD01Only();
        QCOMPARE(t.numbers(), (QStringList{"D01-1", "D02-1"}));
        t.click(1);
        QVERIFY(w->Command2->isEnabled());
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(w->MSFlexGrid1->Row(), 2);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(t.effectiveness.size(), 1);
        QCOMPARE(t.effectiveness[0].contractNumber, QStringLiteral("D02-1"));
        QCOMPARE(t.effectiveness[0].mode, QStringLiteral("查看"));
        QCOMPARE(t.effectiveness[0].deptCode, D02);
        QCOMPARE(t.effectiveness[0].permittedTypes, (QStringList{"T1", "T2"}));
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));

        t.f.prompts.clear();
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(t.f.prompts.texts(), QStringList{QStringLiteral("您没有该合同的起草权限，不能进行合同到期/中止处理！")});

        // Moved back by the program: the press follows it too.
        w->MSFlexGrid1->setRow(1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(t.effectiveness.size(), 2);
        QCOMPARE(t.effectiveness[1].contractNumber, QStringLiteral("D01-1"));
        QCOMPARE(t.effectiveness[1].mode, QStringLiteral("修改"));
        QCOMPARE(t.effectiveness[1].deptCode, D01);
    }

    // A header click sorts the rows under the current row: the buttons and the department follow
    // the contract now current, as they do for a click and the keys.
    // A list that shows no row chosen (just read) chooses none by a sort.
    void buttonsFollowTheRowAfterASort()
    {
        Worklist t;
        frm合同生效处理 *w = t.openDraftingInD01Only();
        grid::FlexGrid *g = w->MSFlexGrid1;
        testing_support::clickCell(g, 0, 1);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{});
        QVERIFY(!w->Command2->isEnabled() && !w->Command9->isEnabled());
        testing_support::clickCell(g, 0, 1);
        const int rowOfD01 = t.numbers().indexOf(QStringLiteral("D01-1")) + 1;
        t.click(rowOfD01);
        QVERIFY(w->Command7->isEnabled() && w->Command9->isEnabled());
        for (int i = 0; i < 2 && g->TextMatrix(rowOfD01, 1) == QStringLiteral("D01-1"); ++i)
            testing_support::clickCell(g, 0, 1);
        QCOMPARE(g->TextMatrix(g->Row(), 1), QStringLiteral("D02-1"));
        QVERIFY(!w->Command7->isEnabled() && !w->Command9->isEnabled());
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
        testing_support::clickCell(g, 0, 1);
        QCOMPARE(g->TextMatrix(g->Row(), 1), QStringLiteral("D01-1"));
        QVERIFY(w->Command7->isEnabled() && w->Command9->isEnabled());
    }

    // A sort by any column, either way, with a row other than the first current: the header's press
    // chooses no row, so the current row stays, and the buttons, the department and 生效处理 follow
    // the contract the sort put there; the keys move on from it as from a clicked row.
    void everyColumnsSortLeavesTheButtonsOnTheCurrentRow()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        ListFixture::handler(D01, P01, false, true, {D02}, {"T1", "T2"});
        approved("D01-1", D01, "T1", "审批通过", "2024-03-05", {{"合同金额", 500}, {"合同名称", "b"}});
        approved("D02-1", D02, "T1", "签约中", "2024-03-07", {{"合同金额", 100}, {"合同名称", "c"}, {"行政审批编号", "XZ-1"}});
        approved("D01-2", D01, "T1", "签约中", "2024-03-06",
                 {{"合同金额", 300}, {"合同名称", "a"}, {"行政审批编号", "XZ-2"}, {"合同签订日期", "2024-03-09"}});
        frm合同生效处理 *w = t.open();
        testing_support::clickButton(w->Check1);
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        grid::FlexGrid *g = w->MSFlexGrid1;
        const auto followsTheCurrentRow = [&](const char *where, int column) {
            const QString number = g->TextMatrix(g->Row(), 1);
            const bool drafts = number.startsWith(D01);
            const QString at = QStringLiteral("%1, column %2, on %3").arg(QLatin1String(where)).arg(column).arg(number);
            QVERIFY2(w->Command2->isEnabled(), qPrintable(at));
            QVERIFY2(w->Command7->isEnabled() == drafts && w->Command9->isEnabled() == drafts, qPrintable(at));
            QVERIFY2(w->Text1->text().startsWith(number.left(3)), qPrintable(at));
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QVERIFY2(t.effectiveness.last().contractNumber == number, qPrintable(at));
            QVERIFY2(t.effectiveness.last().mode == (drafts ? QStringLiteral("修改") : QStringLiteral("查看")), qPrintable(at));
        };
        for (int column = contract_list::col::合同编号; column <= contract_list::col::LastShown; ++column)
            for (int twice = 0; twice < 2; ++twice) {
                t.click(2);
                if (g->cellRect(0, column).right() > g->viewport()->width())
                    g->setLeftCol(column);
                testing_support::clickCell(g, 0, column);
                QCOMPARE(g->Row(), 2);
                followsTheCurrentRow("clicked", column);
                QTest::keyClick(g, Qt::Key_Down);
                QCOMPARE(g->Row(), 3);
                followsTheCurrentRow("moved down", column);
                g->setLeftCol(1);
            }
    }

    // By the keyboard alone: the grid reached by Tab, an arrow, Space or Enter makes a row current
    // for the buttons, as a click does (生效处理 no longer stays grey).
    void keysMakeARowCurrent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("Up") << int(Qt::Key_Up) << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << 2;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 2;
    }
    void keysMakeARowCurrent()
    {
        QFETCH(int, key);
        QFETCH(int, row);
        Worklist t;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A-1", D01, "T1", "审批通过", "2024-01-05");
        approved("A-2", D01, "T1", "审批通过", "2024-03-05");
        frm合同生效处理 *w = t.open();
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(t.numbers().size(), 2);
        QVERIFY(!w->Command2->isEnabled());
        w->MSFlexGrid1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(w->MSFlexGrid1->Row(), row);
        QVERIFY(w->Command2->isEnabled());
        QTest::keyClick(w->Command2, Qt::Key_Return);
        QCOMPARE(t.effectiveness.size(), 1);
        QCOMPARE(t.effectiveness[0].contractNumber, t.numbers().at(row - 1));
        // 履行情况检查 opens the performance plan on the same row.
        QTest::keyClick(w->Command8, Qt::Key_Return);
        QCOMPARE(t.f.performanceRequests.size(), 1);
        QCOMPARE(t.f.performanceRequests[0].contractNumber, t.numbers().at(row - 1));
        QCOMPARE(t.f.performanceRequests[0].contractId, testing_support::TestDb::contractId(t.numbers().at(row - 1)));
    }

    // A department chosen while another workstation holds the database: told, and the list shows
    // nothing of the department shown before under the one now named; once free, it lists again.
    void aDepartmentNotReadShowsNoOtherRows()
    {
        Worklist t;
        frm合同生效处理 *w = t.openOnTwoDepartments();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(t.numbers(), QStringList{"A-1"});
        const auto chooseD02 = [w] {
            QTest::mouseClick(w->Command12, Qt::LeftButton);
            Worklist::takeByTheKeys(w->TreeView1, D02);
        };
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            t.f.prompts.clear();
            chooseD02();
            QCOMPARE(t.f.prompts.texts().size(), 1);
            QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
            QCOMPARE(t.numbers(), QStringList{});
        }
        chooseD02();
        QCOMPARE(t.numbers(), QStringList{"B-1"});
    }

    // A department the post does not cover, chosen in the tree: refused, and the count line says
    // the grid holds nothing, as the list of 合同管理 says it.
    void aRefusedDepartmentEmptiesTheGridAndItsCount()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::handler(D01, P01, true, true, {D01}, {"T1"});
        approved("D01-1", D01, "T1", "审批通过", "2024-03-05");
        approved("D01-2", D01, "T1", "签约中", "2024-03-06");
        frm合同生效处理 *w = t.open();
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【2】份合同"));
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(testing_support::clickItem(w->TreeView1, common::findDepartmentNode(w->TreeView1, D02)));
        QCOMPARE(t.f.prompts.texts(), QStringList{QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息")});
        QCOMPARE(t.numbers(), QStringList{});
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("共有【0】份合同"));
    }

    // The department tree by the keyboard: opened, it has the focus; the arrows and Enter take a
    // department and list its contracts; Escape closes the tree and the focus goes back to its button.
    void departmentTreeByTheKeys()
    {
        Worklist t;
        frm合同生效处理 *w = t.openOnTwoDepartments();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(w->TreeView1->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->TreeView1);
        Worklist::takeByTheKeys(w->TreeView1, D02);
        QVERIFY(!w->TreeView1->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
        QCOMPARE(t.numbers(), QStringList{"B-1"});
        QCOMPARE(QApplication::focusWidget(), w->Command12);

        QTest::mouseClick(w->Command12, Qt::LeftButton);
        QVERIFY(w->TreeView1->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->TreeView1->isVisible());
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->Command12);
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
    }

    // The effectiveness form's reload opens the worklist again when it was closed meanwhile.
    void reloadOpensAClosedWorklist()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A", D01, "T1", "审批通过", "2024-01-05");
        shell::WindowRegistry::add(QStringLiteral("frm合同生效处理"),
                                   [] { shell::ChildWindows::show(frm合同生效处理::instance()); });
        t.open();
        delete frm合同生效处理::instance();
        QVERIFY(!frm合同生效处理::exists());
        shell::refreshEffectivenessList();
        shell::WindowRegistry::remove(QStringLiteral("frm合同生效处理"));
        QVERIFY(frm合同生效处理::exists());
        QVERIFY(frm合同生效处理::instance()->isVisible());
        QCOMPARE(t.numbers(), QStringList{"A"});
    }

    // A contract approved and not yet signed leaves by the effectiveness form: the list's 删除 keeps
    // to contracts never submitted (not offered on it; a row clicked while a draft and approved
    // elsewhere since is refused), while 生效处理 opens it in the effectiveness form, whose 删除
    // deletes it, and 退出 brings the worklist back without it.
    void anApprovedContractLeavesThroughTheEffectivenessForm()
    {
        Worklist t;
        Frm合同信息生效处理::registerOpener(); // the form itself, not the recorder
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("A", D01, T1, "未提交");
        approved("B", D01, T1, "审批通过", "2024-03-05");

        frm合同管理 *list = t.f.open();
        QTest::mouseClick(list->Command6, Qt::LeftButton);
        testing_support::clickButton(list->Option6[8]); // 全部合同
        QTest::mouseClick(list->Command18, Qt::LeftButton);
        QCOMPARE(t.f.numbers(), (QStringList{"A", "B"}));
        t.f.clickRow(t.f.numbers().indexOf("B") + 1);
        QVERIFY(!list->Command5->isEnabled());
        t.f.clickRow(t.f.numbers().indexOf("A") + 1);
        QVERIFY(list->Command5->isEnabled());
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过', 提交日期 = '2024-03-01 09:00:00',"
                                   " 流转结束日期 = '2024-03-06 10:00:00', 流转通过 = 1 WHERE 合同编号 = 'A'"));
        t.f.prompts.clear();
        t.f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(list->Command5, Qt::LeftButton);
        QCOMPARE(t.f.prompts.texts().last(), QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);

        frm合同生效处理 *w = t.open();
        QCOMPARE(t.numbers(), (QStringList{"A", "B"}));
        t.click(t.numbers().indexOf("B") + 1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(Frm合同信息生效处理::exists());
        Frm合同信息生效处理 *form = Frm合同信息生效处理::instance();
        QCOMPARE(form->Text1.text(1), QStringLiteral("B"));
        QVERIFY(form->Command3->isVisible() && form->Command3->isEnabled());
        t.f.prompts.clear();
        t.f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(t.f.prompts.texts(), (QStringList{QStringLiteral("确定要删除合同编号为 B 的合同信息吗？"), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 合同编号 = 'B'")).toInt(), 0);
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        QCOMPARE(t.numbers(), QStringList{"A"});
        QCOMPARE(t.f.numbers(), QStringList{"A"}); // the list follows too
        if (Frm合同信息生效处理::exists())
            delete Frm合同信息生效处理::instance();
    }

    // The worklist beside the effectiveness form: a contract ready to take effect is told so at the
    // first click on its row only, not again at a click that comes back to the list over the form
    // of another contract; the row chosen again when the form closes has the buttons for it, and
    // a row shown as chosen never has 生效处理 grey (a contract that left the list leaves none
    // chosen, and the button grey).
    void aReturnFromTheFormKeepsTheRowAndItsButton()
    {
        Worklist t;
        Frm合同信息生效处理::registerOpener();
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("X", D01, T1, "签约中", "2024-03-05", {{"合同签订日期", "2024-03-10"}, {"行政审批编号", "OA-1"}});
        approved("Y", D01, T1, "签约中", "2024-03-06", {{"合同签订日期", "2024-03-10"}, {"行政审批编号", "OA-2"}});
        frm合同生效处理 *w = t.open();
        grid::FlexGrid *g = w->MSFlexGrid1;
        const auto rowShownChosen = [g] { return g->ColSel() != g->Col() || g->RowSel() != g->Row(); };
        const auto told = [](const QString &number, const QString &oa) {
            return QStringLiteral("合同编号【%1 %2】审批通过！\r\n\r\n你可以去做合同生效处理！").arg(number, oa);
        };
        const auto clickAndOpen = [&](const QString &number) {
            t.click(int(t.numbers().indexOf(number)) + 1);
            QVERIFY(w->Command2->isEnabled());
            QTest::mouseClick(w->Command2, Qt::LeftButton);
            QVERIFY(Frm合同信息生效处理::exists());
            QCOMPARE(Frm合同信息生效处理::instance()->Text1.text(1), number);
        };
        clickAndOpen(QStringLiteral("X"));
        QCOMPARE(t.f.prompts.texts(), QStringList{told("X", "OA-1")});
        t.f.prompts.clear();
        clickAndOpen(QStringLiteral("Y")); // back to the list over X's form
        QCOMPARE(t.f.prompts.texts(), QStringList{told("Y", "OA-2")});
        t.f.prompts.clear();
        clickAndOpen(QStringLiteral("X")); // over Y's form: told once already
        QVERIFY2(t.f.prompts.texts().isEmpty(), qPrintable(t.f.prompts.texts().join('|')));

        // 退出 of the form: the list read again, X chosen again, 生效处理 offered for it.
        QTest::mouseClick(Frm合同信息生效处理::instance()->Command6, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(g->TextMatrix(g->Row(), 1), QStringLiteral("X"));
        QVERIFY(rowShownChosen());
        QVERIFY(w->Command2->isEnabled());
        QVERIFY(w->Command9->isEnabled());
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(Frm合同信息生效处理::instance()->Text1.text(1), QStringLiteral("X"));
        QVERIFY(t.f.prompts.texts().isEmpty());

        // X taken into force meanwhile: it leaves the list, no row shows as chosen, 生效处理 is grey.
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 合同生效日期 = '2024-03-12' WHERE 合同编号 = 'X'"));
        QTest::mouseClick(Frm合同信息生效处理::instance()->Command6, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(t.numbers(), QStringList{"Y"});
        QVERIFY(!rowShownChosen());
        QVERIFY(!w->Command2->isEnabled());
        if (Frm合同信息生效处理::exists())
            delete Frm合同信息生效处理::instance();
    }

    void effectivenessFormNotThereYet()
    {
        Worklist t;
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        approved("A", D01, "T1", "审批通过", "2024-01-05");
        QCOMPARE(frm合同生效处理::instance()->Label1[2]->text(), QStringLiteral("共有【0】份合同")); // before any list
        frm合同生效处理 *w = t.open();
        t.click(1);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(t.f.prompts.texts().last(), shell::WindowRegistry::notAvailableText(shell::contractFormCaption(
                                                 shell::ContractFormVariant::Effectiveness)));
    }

    void locateOnAnEmptyWorklistDoesNothing()
    {
        Worklist t;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        frm合同生效处理 *w = t.open();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(!w->Picture3->isVisible());
        QVERIFY(w->MSFlexGrid1->isEnabled());
    }
};
REGISTER_TEST(WorklistTest);

#include "tst_worklist.moc"
