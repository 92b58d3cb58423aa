// The custom route dialog driven offscreen: the proposal from the contract type, editing the
// steps, serial and parallel numbering, and the submission.
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "routing/frm合同会签提交处理.h"
#include "shell/signin.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>
#include <QTreeWidget>

using namespace routing;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

void organisation()
{
    shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"), QStringLiteral("合同管理部"),
                                        QStringLiteral("P01"), QStringLiteral("合同管理员")});
    for (const auto &[code, name] : {std::pair{"D01", "合同管理部"}, std::pair{"D03", "工程部"}, std::pair{"D05", "财务部"}})
        TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), QString::fromUtf8(code)},
                                                     {QStringLiteral("职能部门名称"), QString::fromUtf8(name)}});
    struct Post {
        const char *code, *name, *dept, *holder;
        int head;
        const char *ended;
    };
    for (const Post &p : {Post{"P01", "合同管理员", "D01", "1001", 0, ""}, Post{"P02", "部门经理", "D01", "1002", 1, ""},
                          Post{"P31", "工程主办", "D03", "", 0, ""}, Post{"P32", "工程经理", "D03", "1003", 0, "2020-01-01"},
                          Post{"P51", "会计", "D05", "1004", 0, ""}})
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QString::fromUtf8(p.code)},
                                                     {QStringLiteral("岗位名称"), QString::fromUtf8(p.name)},
                                                     {QStringLiteral("职能部门代号"), QString::fromUtf8(p.dept)},
                                                     {QStringLiteral("工号"), *p.holder ? QVariant(QString::fromUtf8(p.holder)) : QVariant()},
                                                     {QStringLiteral("部门主管"), p.head},
                                                     {QStringLiteral("终止日期"), *p.ended ? QVariant(QString::fromUtf8(p.ended)) : QVariant()}});
    for (const auto &[id, name] : {std::pair{"1001", "张明"}, std::pair{"1002", "周经理"}, std::pair{"1003", "吴工"}, std::pair{"1004", "钱会计"}})
        TestDb::insert(QStringLiteral("员工档案"), {{QStringLiteral("工号"), QString::fromUtf8(id)}, {QStringLiteral("姓名"), QString::fromUtf8(name)}});
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("合同状态"), QStringLiteral("未提交")}});
}

void type(bool singleLevel, bool head)
{
    TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")}, {QStringLiteral("合同类型"), QStringLiteral("工程维修合同")},
                                             {QStringLiteral("单级流转"), singleLevel ? 1 : 0}, {QStringLiteral("部门主管审批"), head ? 1 : 0}});
    int order = 0;
    for (const auto &[dept, post, decides] : {std::tuple{"D05", "P51", 1}, std::tuple{"D03", "P31", 0}, std::tuple{"D09", "P99", 1}})
        TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")}, {QStringLiteral("路径编号"), QStringLiteral("X")},
                                                           {QStringLiteral("部门编号"), QString::fromUtf8(dept)}, {QStringLiteral("岗位编号"), QString::fromUtf8(post)},
                                                           {QStringLiteral("决策权"), decides}, {QStringLiteral("环节序号"), ++order}});
}

QString routeGrid(const Frm合同会签提交处理 &d)
{
    QStringList rows;
    for (int r = 1; r < d.MSFlexGrid1->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << d.MSFlexGrid1->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}


// A database with the organisation and, when withType, the type FK01 with its steps and the
// department-head flag; the dialog opened for HT-1 of that type (or of an unknown type).
struct Opened {
    // `before`: a statement run on the rows before the dialog opens.
    explicit Opened(bool withType, const QString &before = {})
    {
        organisation();
        if (withType)
            type(false, true);
        if (!before.isEmpty())
            db::execute(before);
        dialog = std::make_unique<Frm合同会签提交处理>();
        dialog->setContract(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QStringLiteral("维修"),
                            withType ? QStringLiteral("FK01 工程维修合同") : QStringLiteral("ZZ 未知类型"));
        dialog->show();
    }
    // Brought to the front, as the user's click on it does.
    bool active()
    {
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog.get());
    }
    TestDb db;
    platform::PromptRecorder prompts;
    std::unique_ptr<Frm合同会签提交处理> dialog;
};

void clickRow(Frm合同会签提交处理 &d, int row) { testing_support::clickCell(d.MSFlexGrid1, row, 1); }

// The posts the dialog lists for the department chosen.
QStringList posts(const Frm合同会签提交处理 &d)
{
    QStringList listed;
    for (int i = 0; i < d.Combo1->count(); ++i)
        listed << d.Combo1->itemText(i);
    return listed;
}

// Step 3 (D03 工程部, P31 工程主办) clicked and P32 工程经理 chosen for it, not yet taken by 修改确定.
bool chooseAnotherPostForStep3(Frm合同会签提交处理 &d)
{
    clickRow(d, 3);
    return testing_support::chooseItem(d.Combo1, d.Combo1->findText(QStringLiteral("P32 工程经理 [吴工]")));
}

void clickDepartment(Frm合同会签提交处理 &d, const QString &code)
{
    const QList<QTreeWidgetItem *> found = d.TreeView1->findItems(code, Qt::MatchStartsWith | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    QVERIFY(d.TreeView1->isVisible());
    d.TreeView1->scrollToItem(found.first());
    QTest::mouseClick(d.TreeView1->viewport(), Qt::LeftButton, {}, d.TreeView1->visualItemRect(found.first()).center());
}

} // namespace

class TestCustomRoute : public QObject {
    Q_OBJECT

private slots:
    void proposal()
    {
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        platform::PromptRecorder &prompts = o.prompts;
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(routeGrid(d), QStringLiteral("1|D01 合同管理部|P02 部门经理|周经理[主管]|有\n"
                                         "2|D05 财务部|P51 会计|钱会计|有\n"
                                         "3|D03 工程部|P31 工程主办||"));
        QVERIFY(!d.Check2->isChecked());
        d.Check2->setChecked(true);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(3, 0), QStringLiteral("0"));
        QVERIFY(!d.Command5[0]->isEnabled());
        d.Check2->setChecked(false);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(3, 0), QStringLiteral("3"));
    }

    // The type and its steps as the settings program may store their codes and name: a code or name
    // with blanks around it is the same to the proposal as to every reader (the step proposed with
    // the code read so), one with a tab or a full-width space after it, or in another case or
    // width, another.
    void proposalReadsTheStepsCodesAsEveryReaderDoes_data()
    {
        testing_support::addStoredCodeRows({{"合同类型流转路径设置", "合同类型编号", "FK01"},
                                            {"合同类型流转路径设置", "岗位编号", "P51"},
                                            {"合同类型流转路径设置", "部门编号", "D05"},
                                            {"合同类型", "合同类型编号", "FK01"},
                                            {"合同类型", "合同类型", "工程维修合同"}});
    }
    void proposalReadsTheStepsCodesAsEveryReaderDoes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        Opened o(true, QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE %2 = '%4'").arg(table, column, stored, code));
        QCOMPARE(routeGrid(*o.dialog).contains(QStringLiteral("2|D05 财务部|P51 会计|钱会计|有")), itsCode);
    }

    // Posts whose 终止日期 the organisation system left '' are current: the head is proposed.
    void postsWhoseEndWasLeftEmptyAreCurrent()
    {
        Opened o(true, QStringLiteral("UPDATE 岗位信息new SET 终止日期 = '' WHERE 终止日期 IS NULL"));
        QCOMPARE(routeGrid(*o.dialog), QStringLiteral("1|D01 合同管理部|P02 部门经理|周经理[主管]|有\n"
                                                 "2|D05 财务部|P51 会计|钱会计|有\n"
                                                 "3|D03 工程部|P31 工程主办||"));
    }

    // The proposal read in part (the department head's step, then the type's steps failing): told,
    // and none of it stands as the route to submit; the grid shows no step, 提交 is off until a step
    // is added, as for a type without steps.
    void aProposalReadInPartProposesNothing()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        organisation();
        type(false, true);
        Frm合同会签提交处理 d;
        d.setContract(QStringLiteral("HT-1"), TestDb::contractId(QStringLiteral("HT-1")), QStringLiteral("维修"), QStringLiteral("FK01 工程维修合同"));
        {
            testing_support::FailingRead failing(QStringLiteral("INNER JOIN 合同类型流转路径设置 S ON"), 0);
            d.show();
            QVERIFY(failing.failed());
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("9 interrupted")});
        QCOMPARE(d.MSFlexGrid1->Rows(), 1);
        QVERIFY(d.MSFlexGrid1->isVisible());
        QVERIFY(!d.Command3->isEnabled());
    }

    void noSteps()
    {
        Opened o(false);
        Frm合同会签提交处理 &d = *o.dialog;
        platform::PromptRecorder &prompts = o.prompts;
        QVERIFY(d.Check2->isChecked());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("没有设置ZZ 未知类型的会签环节路径，您可以手动添加会签环节（至少一个）")});
        QVERIFY(!d.Command3->isEnabled());
        QCOMPARE(d.MSFlexGrid1->Rows(), 1);

        // Adding: a post is asked for first, then a department.
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("请选择岗位"));
        clickDepartment(d, QStringLiteral("D03"));
        QCOMPARE(d.Combo1->count(), 2); // the ended post is listed too
        QCOMPARE(d.Combo1->itemText(0), QStringLiteral("P31 工程主办 []"));
        QCOMPARE(d.Combo1->currentIndex(), -1);
        d.Combo1->setCurrentIndex(1);
        d.Check1->setChecked(true);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(routeGrid(d), QStringLiteral("0|D03 工程部|P32 工程经理 [吴工]||有"));
        QVERIFY(d.Command3->isEnabled());
    }

    void editing()
    {
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        platform::PromptRecorder &prompts = o.prompts;

        // The head step can be neither changed nor deleted.
        clickRow(d, 1);
        QCOMPARE(d.Command1->text(), QStringLiteral("修改确定"));
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P02 部门经理 [周经理]"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("主管流程不能修改，如需更改，请在合同类型设置中取消部门主管审核设置！"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("主管流程不能删除，如需删除，请在合同类型设置中取消部门主管审核设置！"));

        // Changing a step: the holder from the post text; an unticked box keeps "有".
        clickRow(d, 2);
        QVERIFY(d.Check1->isChecked());
        d.Check1->setChecked(false);
        d.Combo1->setCurrentIndex(0);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 2), QStringLiteral("P51 会计 [钱会计]"));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("钱会计"));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 4), QStringLiteral("有"));

        // Moving: ↓ on the head step; numbers stay in place.
        clickRow(d, 1);
        QTest::mouseClick(d.Command5[1], Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->Row(), 2);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("周经理[主管]"));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("1"));
        QTest::mouseClick(d.Command5[0], Qt::LeftButton);
        QTest::mouseClick(d.Command5[0], Qt::LeftButton); // row 1: nothing moves
        QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("周经理[主管]"));

        // Deleting the middle step renumbers; No keeps it.
        clickRow(d, 2);
        prompts.script({PromptAnswer::No});
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("确认要删除D05 财务部会签环节?"));
        QCOMPARE(d.MSFlexGrid1->Rows(), 4);
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(routeGrid(d), QStringLiteral("1|D01 合同管理部|P02 部门经理|周经理[主管]|有\n2|D03 工程部|P31 工程主办||"));

        // A department click turns the change back into an addition.
        clickDepartment(d, QStringLiteral("D05"));
        QCOMPARE(d.Command1->text(), QStringLiteral("添加"));
    }

    // A right click or a right double click on another department chooses none: the tree, the
    // posts listed and the post chosen stay the first department's, and 添加 adds that post.
    void aRightPressChoosesNoDepartment()
    {
        Opened o(false);
        Frm合同会签提交处理 &d = *o.dialog;
        clickDepartment(d, QStringLiteral("D03"));
        d.Combo1->setCurrentIndex(0);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        const QStringList listed = posts(d);
        QTreeWidgetItem *other = d.TreeView1->findItems(QStringLiteral("D05"), Qt::MatchStartsWith | Qt::MatchRecursive).first();
        d.TreeView1->scrollToItem(other);
        const QPoint at = d.TreeView1->visualItemRect(other).center();
        QTest::mouseClick(d.TreeView1->viewport(), Qt::RightButton, {}, at);
        testing_support::doubleClick(d.TreeView1->viewport(), at, Qt::RightButton);
        QVERIFY(d.TreeView1->currentItem()->text(0).startsWith(QStringLiteral("D03")));
        QCOMPARE(d.TreeView1->selectedItems(), QList<QTreeWidgetItem *>{d.TreeView1->currentItem()});
        QCOMPARE(posts(d), listed);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QVERIFY(d.MSFlexGrid1->TextMatrix(1, 1).startsWith(QStringLiteral("D03")));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("P31 工程主办 []"));
    }

    // A department chosen by the keys lists its own posts, none chosen, as a click does: the post
    // of the department left is never added under the one chosen.
    void departmentChosenByKeysListsItsPosts()
    {
        Opened o(false);
        Frm合同会签提交处理 &d = *o.dialog;
        clickDepartment(d, QStringLiteral("D03"));
        d.Combo1->setCurrentIndex(0);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) {
            QTest::keyClick(d.TreeView1, Qt::Key(key));
            const QString chosen = d.TreeView1->currentItem()->text(0);
            QVERIFY2(!chosen.startsWith(QStringLiteral("D03")), qPrintable(chosen));
            const QStringList expected = chosen.startsWith(QStringLiteral("D05")) ? QStringList{"P51 会计 [钱会计]"}
                                                                                   : QStringList{"P01 合同管理员 [张明]", "P02 部门经理 [周经理]"};
            QCOMPARE(posts(d), expected);
            QCOMPARE(d.Combo1->currentIndex(), -1);
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            QCOMPARE(o.prompts.texts().last(), QStringLiteral("请选择岗位"));
            QCOMPARE(d.MSFlexGrid1->Rows(), 1);
            clickDepartment(d, QStringLiteral("D03"));
            d.Combo1->setCurrentIndex(0);
        }
        // A post of the department chosen by the keys goes under it.
        QTest::keyClick(d.TreeView1, Qt::Key_End);
        d.Combo1->setCurrentIndex(0);
        const QString post = d.Combo1->currentText();
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 1), d.TreeView1->currentItem()->text(0));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(1, 2), post);
    }

    // ↑ and ↓ move the chosen step: disabled when the window opens, usable in serial mode once a
    // step was clicked, disabled again in parallel mode and when the grid is emptied.
    void movesWaitForAChosenStep()
    {
        // ↑ and ↓ enabled together, or disabled together.
        auto movesEnabled = [](const Frm合同会签提交处理 &d) {
            return d.Command5[0]->isEnabled() && d.Command5[1]->isEnabled();
        };
        auto movesDisabled = [](const Frm合同会签提交处理 &d) {
            return !d.Command5[0]->isEnabled() && !d.Command5[1]->isEnabled();
        };
        {
            Opened o(true); // serial, three steps proposed
            Frm合同会签提交处理 &d = *o.dialog;
            QVERIFY(!d.Check2->isChecked());
            QVERIFY(movesDisabled(d));
            testing_support::clickButton(d.Check2);
            testing_support::clickButton(d.Check2);
            QVERIFY(!d.Check2->isChecked());
            QVERIFY(movesDisabled(d));
            clickRow(d, 2);
            QVERIFY(movesEnabled(d));
            testing_support::clickButton(d.Check2);
            QVERIFY(movesDisabled(d));
            testing_support::clickButton(d.Check2);
            QVERIFY(movesEnabled(d));
        }
        Opened o(false); // parallel, no step
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(movesDisabled(d));
        testing_support::clickButton(d.Check2);
        QVERIFY(!d.Check2->isChecked());
        QVERIFY(movesDisabled(d));
        clickDepartment(d, QStringLiteral("D05"));
        d.Combo1->setCurrentIndex(0);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QVERIFY(movesDisabled(d));
        clickRow(d, 1);
        QVERIFY(movesEnabled(d));
        o.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->Rows(), 1);
        QVERIFY(movesDisabled(d));
    }

    // The step changed is the one the grid shows current: a key that moves the current row brings
    // that step's department and post into the post list, and 修改确定 then gives it a post of its
    // own department; a step deleted hands the post list to the step now current.
    void theStepChangedIsTheCurrentOne_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier);
    }
    void theStepChangedIsTheCurrentOne()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        clickRow(d, 2); // D05 财务部, P51 会计
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P51 会计 [钱会计]"));
        QTest::keyClick(d.MSFlexGrid1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d.MSFlexGrid1->Row(), 3);
        QCOMPARE(d.Command1->text(), QStringLiteral("修改确定"));
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        QVERIFY(d.TreeView1->currentItem() && d.TreeView1->currentItem()->text(0).startsWith(QStringLiteral("D03")));
        QVERIFY(!d.Check1->isChecked());
        const int other = d.Combo1->findText(QStringLiteral("P32 工程经理 [吴工]"));
        QVERIFY(other >= 0);
        QVERIFY(testing_support::chooseItem(d.Combo1, other));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(routeGrid(d), QStringLiteral("1|D01 合同管理部|P02 部门经理|周经理[主管]|有\n"
                                         "2|D05 财务部|P51 会计|钱会计|有\n"
                                         "3|D03 工程部|P32 工程经理 [吴工]|吴工|"));
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        QVERIFY(d.submitted());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 部门编号, 岗位编号 FROM 合同实际流转路径设置 ORDER BY ID")),
                 QStringLiteral("D01/P02 D05/P51 D03/P32"));
    }

    // A post chosen for the step being changed stays with that step until 修改确定 takes it: a key
    // or a press that would show another step asks first, and Enter (否, the default) keeps the step
    // current with the post chosen; ↑ moves the step with it. 修改确定 then gives that step the post.
    void postChosenForAStepIsAskedAboutBeforeAnother_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("row"); // where the step changed stands at 修改确定
        QTest::newRow("Up") << "Up" << 3;
        QTest::newRow("Ctrl+Home") << "Ctrl+Home" << 3;
        QTest::newRow("a click on another step") << "click" << 3;
        QTest::newRow("↑") << "↑" << 2;
    }
    void postChosenForAStepIsAskedAboutBeforeAnother()
    {
        QFETCH(QString, input);
        QFETCH(int, row);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(o.active());
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        QVERIFY(chooseAnotherPostForStep3(d));
        if (input == QStringLiteral("click")) {
            clickRow(d, 1);
        } else if (input == QStringLiteral("↑")) {
            QTest::mouseClick(d.Command5[0], Qt::LeftButton);
        } else {
            clickRow(d, 3); // the grid in use again: a press on the step shown keeps the post chosen
            QTest::keyClick(d.MSFlexGrid1, input == QStringLiteral("Up") ? Qt::Key_Up : Qt::Key_Home,
                            input == QStringLiteral("Up") ? Qt::NoModifier : Qt::ControlModifier);
        }
        QCOMPARE(prompts.texts(), input == QStringLiteral("↑") ? QStringList{}
                                  : QStringList{QStringLiteral("【岗位】和【决策权】的选择还没有确定，是否放弃？")});
        QCOMPARE(d.MSFlexGrid1->Row(), row);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P32 工程经理 [吴工]"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(row, 1), QStringLiteral("D03 工程部"));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(row, 2), QStringLiteral("P32 工程经理 [吴工]"));
        QCOMPARE(d.MSFlexGrid1->TextMatrix(5 - row, 2), QStringLiteral("P51 会计"));
    }

    // 提交确定 with a post chosen for a step and not taken by 修改确定 asks first: 否 (Enter, the
    // default) submits nothing and keeps the post chosen; 是 submits the route as the grid shows it.
    void submitAsksAboutAPostNotTaken_data()
    {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("否") << false;
        QTest::newRow("是") << true;
    }
    void submitAsksAboutAPostNotTaken()
    {
        QFETCH(bool, givenUp);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(o.active());
        QVERIFY(chooseAnotherPostForStep3(d));
        const QStringList question{QStringLiteral("【岗位】和【决策权】的选择还没有确定，是否放弃？")};
        if (givenUp) {
            QTest::mouseClick(d.Command3, Qt::LeftButton);
            QCOMPARE(o.prompts.texts(), question);
            QVERIFY(d.submitted());
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 部门编号, 岗位编号 FROM 合同实际流转路径设置 ORDER BY ID")),
                     QStringLiteral("D01/P02 D05/P51 D03/P31"));
            return;
        }
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            QTest::mouseClick(d.Command3, Qt::LeftButton);
            QCOMPARE(enter.texts(), question);
        }
        QVERIFY(!d.submitted());
        QVERIFY(d.isVisible());
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P32 工程经理 [吴工]"));
        QCOMPARE(d.MSFlexGrid1->Row(), 3);
    }

    // A department clicked, or reached by the keys, lists its posts anew: a post chosen for a step
    // and not taken by 修改确定 is asked about first. 否 (Enter, the default) keeps the post chosen,
    // the step's department chosen in the tree and 修改确定, which then gives the step the post;
    // 是 lists the department's posts, to add a step.
    void aDepartmentAsksAboutAPostNotTaken_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("a click, 否") << "click" << false;
        QTest::newRow("Down, 否") << "Down" << false;
        QTest::newRow("a click, 是") << "click" << true;
    }
    void aDepartmentAsksAboutAPostNotTaken()
    {
        QFETCH(QString, input);
        QFETCH(bool, givenUp);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(o.active());
        QVERIFY(chooseAnotherPostForStep3(d));
        const QStringList question{QStringLiteral("【岗位】和【决策权】的选择还没有确定，是否放弃？")};
        const auto act = [&] {
            if (input == QStringLiteral("click")) {
                clickDepartment(d, QStringLiteral("D05"));
            } else {
                d.TreeView1->setFocus();
                QTest::keyClick(d.TreeView1, Qt::Key_Down);
            }
        };
        if (givenUp) {
            act();
            QCOMPARE(o.prompts.texts(), question);
            QCOMPARE(d.Command1->text(), QStringLiteral("添加"));
            QVERIFY(d.TreeView1->currentItem()->text(0).startsWith(QStringLiteral("D05")));
            QCOMPARE(d.Combo1->currentIndex(), -1);
            return;
        }
        {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            act();
            QCOMPARE(enter.texts(), question);
        }
        QVERIFY(d.TreeView1->currentItem()->text(0).startsWith(QStringLiteral("D03")));
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P32 工程经理 [吴工]"));
        QCOMPARE(d.Command1->text(), QStringLiteral("修改确定"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(3, 2), QStringLiteral("P32 工程经理 [吴工]"));
    }

    // Escape closes the dialog at once while the route is the one proposed and nothing chosen waits
    // for 添加 or 修改确定; a post chosen, a step added or 平行会签 changed is asked about first: 否
    // (Enter, the default) keeps the dialog and the work, 是 closes it, writing nothing.
    void escapeAsksBeforeTheRouteBuiltIsLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a step clicked") << "clicked" << false;
        QTest::newRow("a post chosen for a step") << "post" << true;
        QTest::newRow("a step added") << "added" << true;
        QTest::newRow("平行会签 ticked") << "parallel" << true;
    }
    void escapeAsksBeforeTheRouteBuiltIsLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(o.active());
        if (entry == QStringLiteral("post"))
            QVERIFY(chooseAnotherPostForStep3(d));
        else if (entry == QStringLiteral("clicked") || entry == QStringLiteral("added"))
            clickRow(d, 3);
        if (entry == QStringLiteral("added")) {
            clickDepartment(d, QStringLiteral("D05"));
            QVERIFY(testing_support::chooseItem(d.Combo1, 0));
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            QCOMPARE(d.MSFlexGrid1->Rows(), 5);
        }
        if (entry == QStringLiteral("parallel"))
            testing_support::clickButton(d.Check2);
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        o.prompts.clear();
        if (asks) {
            QCOMPARE(testing_support::escapeAnsweredBy(Qt::Key_Return), QStringList{question});
            QVERIFY(d.isVisible());
            escape();
            QCOMPARE(o.prompts.texts(), QStringList{question});
        } else {
            escape();
            QVERIFY2(o.prompts.texts().isEmpty(), qPrintable(o.prompts.texts().join('|')));
        }
        QVERIFY(d.isHidden());
        QVERIFY(!d.submitted());
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 0);
    }

    // A department clicked and a post chosen for a step to add: 是 to the question a press on a
    // step raises gives that post up, also where the desktop hands the press's release to the
    // dialog the box blocked. The post list shows the step pressed, to be changed, a later click
    // asks nothing, and 修改确定 adds no step.
    void yesToAPressGivesThePostForANewStepUp()
    {
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        QVERIFY(o.active());
        clickDepartment(d, QStringLiteral("D05"));
        QCOMPARE(d.Command1->text(), QStringLiteral("添加"));
        QVERIFY(testing_support::chooseItem(d.Combo1, 0));
        o.prompts.clear();
        {
            testing_support::PromptsAnsweredYes yes;
            testing_support::queueClick(d.MSFlexGrid1->viewport(), testing_support::cellCentre(d.MSFlexGrid1, 3, 1));
            QTRY_COMPARE(yes.texts(), QStringList{QStringLiteral("【岗位】和【决策权】的选择还没有确定，是否放弃？")});
        }
        QTRY_COMPARE(d.Command1->text(), QStringLiteral("修改确定"));
        QCOMPARE(d.MSFlexGrid1->Row(), 3);
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        clickRow(d, 2);
        QVERIFY2(o.prompts.texts().isEmpty(), qPrintable(o.prompts.texts().join('|')));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->Rows(), 4);
    }

    void aDeletedStepHandsThePostListOn()
    {
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        clickRow(d, 2);
        o.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->Row(), 2);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 1), QStringLiteral("D03 工程部"));
        QCOMPARE(d.Combo1->currentText(), QStringLiteral("P31 工程主办 []"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(d.MSFlexGrid1->TextMatrix(2, 2), QStringLiteral("P31 工程主办 []"));
    }

    void deleteTheOnlyStep()
    {
        Opened o(false);
        Frm合同会签提交处理 &d = *o.dialog;
        platform::PromptRecorder &prompts = o.prompts;
        clickDepartment(d, QStringLiteral("D05"));
        d.Combo1->setCurrentIndex(0);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        clickRow(d, 1);
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("如果要提交会签，必须设置一个以上会签环节"));
        QCOMPARE(d.MSFlexGrid1->Rows(), 1);
        QVERIFY(!d.Command3->isEnabled());
    }

    void submit_data()
    {
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("circulating");
        QTest::newRow("serial") << false << "P02/1/1/0 P51/2/1/0 P31/3/0/0" << "P02/1";
        QTest::newRow("parallel") << true << "P02/0/1/1 P51/0/1/1 P31/0/0/1" << "P02/0 P51/0 P31/0";
    }
    void submit()
    {
        QFETCH(bool, parallel);
        Opened o(true);
        Frm合同会签提交处理 &d = *o.dialog;
        platform::PromptRecorder &prompts = o.prompts;
        d.Check2->setChecked(parallel);
        QTest::mouseClick(d.Command3, Qt::LeftButton);
        QVERIFY(d.submitted());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, 决策权, 单级流转 FROM 合同实际流转路径设置 ORDER BY ID")), "actual");
        QTEST(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同流转信息表 ORDER BY ID")), "circulating");
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同状态 FROM 合同信息")), QStringLiteral("审批中"));
    }
};

REGISTER_TEST(TestCustomRoute);
#include "tst_customroute.moc"
