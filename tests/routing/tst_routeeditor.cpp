// The route editor: its department tree with the chains of superiors, the posts, and the steps of
// a submitted route added, deleted and moved, with flowed steps protected.
#include <QToolButton>
#include "db/query.h"
#include "ledger/rowversions.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "routing/frm合同流转路径修改.h"
#include "routing/routeeditor.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <QTreeWidget>

using namespace routing;
using testing_support::TestDb;

namespace {

void department(const QString &code, int flagged, const QVariant &ended = {})
{
    TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("职能部门名称"), QStringLiteral("部门") + code},
                                                 {QStringLiteral("发票领用"), flagged}, {QStringLiteral("终止日期"), ended}});
}

void link(const QString &code, const QVariant &superior, const QVariant &ended = {})
{
    TestDb::insert(QStringLiteral("上级部门new"), {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("上级部门编号"), superior},
                                                 {QStringLiteral("终止日期"), ended}});
}

QString tree()
{
    QStringList out;
    for (const EditorDepartment &d : editorDepartments())
        out << d.code + QLatin1Char('<') + d.parentCode;
    return out.join(QLatin1Char(' '));
}

// HT-1, in approval: the contract whose route the editor changes.
void inApproval()
{
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("合同状态"), QStringLiteral("审批中")},
                                               {QStringLiteral("提交日期"), QStringLiteral("2025-01-01")}});
}

// A serial route of four steps (or a parallel one) for HT-1, with the posts it names.
void route(bool parallel)
{
    inApproval();
    department(QStringLiteral("D1"), 1);
    for (int i = 1; i <= 5; ++i)
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P%1").arg(i)},
                                                     {QStringLiteral("岗位名称"), QStringLiteral("岗位%1").arg(i)},
                                                     {QStringLiteral("职能部门代号"), QStringLiteral("D1")}});
    for (int i = 1; i <= 4; ++i) {
        TestDb::insert(QStringLiteral("合同实际流转路径设置"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("部门编号"), QStringLiteral("D1")},
                                                           {QStringLiteral("岗位编号"), i == 4 ? QStringLiteral("P9") : QStringLiteral("P%1").arg(i)},
                                                           {QStringLiteral("决策权"), 1}, {QStringLiteral("环节序号"), parallel ? 0 : i},
                                                           {QStringLiteral("单级流转"), parallel ? 1 : 0}});
        TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("部门编号"), QStringLiteral("D1")},
                                                     {QStringLiteral("岗位编号"), i == 4 ? QStringLiteral("P9") : QStringLiteral("P%1").arg(i)},
                                                     {QStringLiteral("环节序号"), parallel ? 0 : i},
                                                     {QStringLiteral("日期"), i == 1 ? QVariant(QStringLiteral("2025-01-01 10:00:00")) : QVariant()}});
    }
}

// A route step of HT-1 and, when `due` is not empty, its circulation row ("answered" or "pending").
void step(const QString &post, int n, bool parallel, const QString &due = {})
{
    TestDb::insert(QStringLiteral("合同实际流转路径设置"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("部门编号"), QStringLiteral("D1")},
                                                       {QStringLiteral("岗位编号"), post}, {QStringLiteral("决策权"), 1},
                                                       {QStringLiteral("环节序号"), n}, {QStringLiteral("单级流转"), parallel ? 1 : 0}});
    if (!due.isEmpty())
        TestDb::insert(QStringLiteral("合同流转信息表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("部门编号"), QStringLiteral("D1")},
                                                     {QStringLiteral("岗位编号"), post}, {QStringLiteral("环节序号"), n},
                                                     {QStringLiteral("日期"), due == QStringLiteral("answered") ? QVariant(QStringLiteral("2025-01-01 10:00:00")) : QVariant()}});
}

void posts()
{
    inApproval();
    department(QStringLiteral("D1"), 1);
    for (int i = 1; i <= 5; ++i)
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P%1").arg(i)},
                                                     {QStringLiteral("岗位名称"), QStringLiteral("岗位%1").arg(i)},
                                                     {QStringLiteral("职能部门代号"), QStringLiteral("D1")}});
}

// The circulation rows: post/number/answered (1) or pending (0).
QString circulation()
{
    return TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号, CASE WHEN 日期 IS NULL THEN 0 ELSE 1 END FROM 合同流转信息表 ORDER BY ID"));
}

QString steps()
{
    return TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同实际流转路径设置 ORDER BY 环节序号, ID"));
}

QString column(const grid::FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out.join(QLatin1Char(' '));
}

// The editor opened on HT-1's route (serial or parallel) with the flowed-step count given.
struct OpenedEditor {
    OpenedEditor(bool parallel, const QString &flowed)
    {
        route(parallel);
        editor = std::make_unique<Frm合同流转路径修改>();
        editor->openFor(QStringLiteral("HT-1"), flowed);
    }
    TestDb db;
    platform::PromptRecorder prompts;
    std::unique_ptr<Frm合同流转路径修改> editor;
};

} // namespace

class TestRouteEditor : public QObject {
    Q_OBJECT

private slots:
    void departmentTree()
    {
        TestDb db;
        department(QStringLiteral("A"), 0);      // superior of C, not flagged
        department(QStringLiteral("B"), 1);      // no link at all: top level
        department(QStringLiteral("C"), 1);
        department(QStringLiteral("D"), 1);      // all links ended: left out
        department(QStringLiteral("E"), 1);      // under two superiors: once, under the first
        department(QStringLiteral("F"), 1);      // a cycle F -> G -> F
        department(QStringLiteral("G"), 0);
        department(QStringLiteral("H"), 1);      // superior unknown: top level
        department(QStringLiteral("I"), 1, QStringLiteral("2020-01-01")); // ended department
        department(QStringLiteral("0"), 1);      // sorts before its superior C
        link(QStringLiteral("C"), QStringLiteral("A"));
        link(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("2020-01-01"));
        link(QStringLiteral("E"), QStringLiteral("C"));
        link(QStringLiteral("E"), QStringLiteral("B"));
        link(QStringLiteral("F"), QStringLiteral("G"));
        link(QStringLiteral("G"), QStringLiteral("F"));
        link(QStringLiteral("H"), QStringLiteral("X"));
        link(QStringLiteral("0"), QStringLiteral("C"));
        link(QStringLiteral("B"), QString()); // an empty superior
        QCOMPARE(tree(), QStringLiteral("A< C<A 0<C B< E<B F<G G<F H<").replace(QStringLiteral("F<G G<F"), QStringLiteral("G< F<G")));
        // A department and a link whose ends the organisation system left '' are current.
        department(QStringLiteral("J"), 1, QString(""));
        link(QStringLiteral("J"), QStringLiteral("A"), QString(""));
        QVERIFY2(tree().split(QLatin1Char(' ')).contains(QStringLiteral("J<A")), qPrintable(tree()));
    }

    // A department's link as the organisation system may store its codes, the department's or its
    // superior's: with blanks around a code it is that code, and the department stands under its
    // superior, as in every department tree; with a tab or a full-width space after it, or in
    // another case or width, another (the link is another department's, or names a superior that
    // is none, and the department stands at the top).
    void aLinkIsReadByItsDepartmentAsEveryTreeReadsIt_data()
    {
        testing_support::addStoredCodeRows({{"上级部门new", "职能部门编号", "C1"}, {"上级部门new", "上级部门编号", "A1"}});
    }
    void aLinkIsReadByItsDepartmentAsEveryTreeReadsIt()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        department(QStringLiteral("A1"), 0);
        department(QStringLiteral("C1"), 1);
        const bool ofDepartment = column == QStringLiteral("职能部门编号");
        link(ofDepartment ? stored : QStringLiteral("C1"), ofDepartment ? QStringLiteral("A1") : stored);
        QCOMPARE(tree(), itsCode ? QStringLiteral("A1< C1<A1") : QStringLiteral("C1<"));
    }

    // A step's post as another program may store it is the post added again (with blanks around
    // it) or another post (a tab or a full-width space after it, another case or width).
    void aPostAddedAgainIsReadAsEveryReaderReadsIt_data()
    {
        testing_support::addStoredCodeRows({{"", "", "P5"}});
    }
    void aPostAddedAgainIsReadAsEveryReaderReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        route(false);
        step(stored, 5, false);
        const auto added = ledger::addRouteStep(QStringLiteral("HT-1"), ledger::storedRoute(QStringLiteral("HT-1")), QStringLiteral("D1"),
                                                QStringLiteral("P5"), true);
        QCOMPARE(added.message(), itsCode ? QStringLiteral("此岗位信息已存在！") : QString());
    }

    void windowTreeAndPosts()
    {
        TestDb db;
        route(false);
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P0")}, {QStringLiteral("职能部门代号"), QStringLiteral("D1")},
                                                     {QStringLiteral("终止日期"), QStringLiteral("2020-01-01")}});
        // A post whose end the organisation system left '' is offered.
        TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P6")}, {QStringLiteral("岗位名称"), QStringLiteral("岗位6")},
                                                     {QStringLiteral("职能部门代号"), QStringLiteral("D1")}, {QStringLiteral("终止日期"), QString("")}});
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        QCOMPARE(w.TreeView1->topLevelItemCount(), 1);
        QCOMPARE(w.TreeView1->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("BD1"));
        QVERIFY(w.TreeView1->isHidden());
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        QVERIFY(w.TreeView1->isVisible());
        // A right double click chooses no department.
        testing_support::doubleClick(w.TreeView1->viewport(), w.TreeView1->visualItemRect(w.TreeView1->topLevelItem(0)).center(),
                                     Qt::RightButton);
        QVERIFY(w.TreeView1->isVisible());
        QVERIFY(w.Text13->text().isEmpty());
        testing_support::doubleClick(w.TreeView1->viewport(), w.TreeView1->visualItemRect(w.TreeView1->topLevelItem(0)).center());
        QVERIFY(w.TreeView1->isHidden());
        QCOMPARE(w.Text13->text(), QStringLiteral("D1 部门D1"));
        QCOMPARE(w.Combo5->count(), 6); // the ended post is not offered
        QCOMPARE(w.Combo5->itemText(5), QStringLiteral("P6 岗位6"));
        QCOMPARE(w.Combo5->itemText(0), QStringLiteral("P1 岗位1"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // The posts of a department and the names of the route's posts and departments as the
    // organisation system may store their codes: a code with blanks around it is the same to the
    // editor as to every reader, one with a tab or a full-width space after it, or in another case
    // or width, another.
    void postsAndNamesAreReadAsEveryReaderDoes_data()
    {
        testing_support::addStoredCodeRows({{"", "", "D1"}});
    }
    void postsAndNamesAreReadAsEveryReaderDoes()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        route(false);
        // P2's department and the route's step of P3 as stored elsewhere.
        db::execute(QStringLiteral("UPDATE 岗位信息new SET 职能部门代号 = ? WHERE 岗位代号 = 'P2'"), {stored});
        db::execute(QStringLiteral("UPDATE 合同实际流转路径设置 SET 部门编号 = ?, 岗位编号 = ? WHERE 岗位编号 = 'P3'"),
                    {stored, QString(stored).replace(QStringLiteral("D1"), QStringLiteral("P3"))});
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        QStringList offered;
        for (int i = 0; i < w.Combo5->count(); ++i)
            offered << w.Combo5->itemText(i);
        QCOMPARE(offered.contains(QStringLiteral("P2 岗位2")), itsCode);
        QCOMPARE(w.MSFlexGrid1->TextMatrix(3, 2).endsWith(QStringLiteral(" 部门D1")), itsCode);
        QCOMPARE(w.MSFlexGrid1->TextMatrix(3, 3).endsWith(QStringLiteral(" 岗位3")), itsCode);
        QVERIFY(prompts.texts().isEmpty());
    }

    // The department tree keeps the keys as every pop-up does: the focus goes in, Tab and Shift+Tab
    // stay in it, Esc closes it back to the button that opened it.
    void treeKeepsTheKeys()
    {
        TestDb db;
        route(false);
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        QTRY_VERIFY(w.TreeView1->hasFocus());
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QVERIFY2(w.TreeView1->hasFocus(), qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(w.TreeView1->isHidden());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Command3));
    }

    // The department tree opens with its first department framed and none chosen: Enter takes
    // none, as a double click with none chosen does; the post list, filled with none chosen, opens
    // with none framed and Enter closes it choosing none, so 添加 asks for a post.
    void enterTakesOnlyTheChosenDepartmentAndPost()
    {
        TestDb db;
        route(false);
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.Command3, Qt::LeftButton);
        QTRY_VERIFY(w.TreeView1->hasFocus());
        QCOMPARE(w.TreeView1->currentItem(), w.TreeView1->topLevelItem(0));
        QVERIFY(w.TreeView1->selectedItems().isEmpty());
        QTest::keyClick(w.TreeView1, Qt::Key_Return);
        QVERIFY(w.TreeView1->isVisible());
        QVERIFY(w.Text13->text().isEmpty());
        QTest::keyClick(w.TreeView1, Qt::Key_Space); // the framed department chosen
        QTest::keyClick(w.TreeView1, Qt::Key_Return);
        QTRY_VERIFY(w.TreeView1->isHidden());
        QCOMPARE(w.Text13->text(), QStringLiteral("D1 部门D1"));

        QVERIFY(w.Combo5->count() > 0);
        QCOMPARE(w.Combo5->currentIndex(), -1);
        w.Combo5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.Combo5, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(w.Combo5->view()->isVisible());
        QTest::keyClick(w.Combo5->view(), Qt::Key_Return);
        QTRY_VERIFY(!w.Combo5->view()->isVisible());
        QCOMPARE(w.Combo5->currentIndex(), -1);
        QVERIFY(w.Combo5->currentText().isEmpty());
        const QString before = steps();
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请选择岗位！")});
        QCOMPARE(steps(), before);
    }

    // Steps the approving system has not answered, their 日期 left '': not flowed, so they move
    // as any step waiting does, and their requests follow them.
    void stepsWithoutAnAnswerDateAreNotFlowed()
    {
        TestDb db;
        route(false);
        db::execute(QStringLiteral("UPDATE 合同流转信息表 SET 日期 = '' WHERE 日期 IS NULL"));
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        grid::FlexGrid *g = w.MSFlexGrid1;
        QCOMPARE(g->cellBackColor(1, 0), QColor(200, 190, 250));
        QVERIFY(g->cellBackColor(3, 0) != QColor(200, 190, 250));
        testing_support::clickCell(g, 3, 3);
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同流转信息表 ORDER BY ID")),
                 QStringLiteral("P1/1 P2/3 P3/2 P9/4"));
    }

    // The step a click, a key (Shift with it choosing no more rows) or a drag makes current is
    // shown chosen across the whole row, and 删除 removes that step.
    void theRowShownChosenIsTheOneActedOn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("left"); // the steps after 删除
        QTest::newRow("click") << "click" << 3 << "P1/1 P2/2 P9/3";
        QTest::newRow("Up") << "Up" << 2 << "P1/1 P3/2 P9/3";
        QTest::newRow("Down") << "Down" << 4 << "P1/1 P2/2 P3/3";
        QTest::newRow("Ctrl+End") << "Ctrl+End" << 4 << "P1/1 P2/2 P3/3";
        QTest::newRow("Left") << "Left" << 3 << "P1/1 P2/2 P9/3";
        QTest::newRow("Shift+Up") << "Shift+Up" << 2 << "P1/1 P3/2 P9/3";
        QTest::newRow("drag down") << "drag" << 3 << "P1/1 P2/2 P9/3";
    }
    void theRowShownChosenIsTheOneActedOn()
    {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QString, left);
        OpenedEditor o(false, QStringLiteral("0"));
        Frm合同流转路径修改 &w = *o.editor;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::FlexGrid *g = w.MSFlexGrid1;
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{4}); // the last step, as loaded
        if (how == QLatin1String("drag")) {
            testing_support::drag(g->viewport(), testing_support::cellCentre(g, 3, 3), testing_support::cellCentre(g, 4, 4));
        } else {
            testing_support::clickCell(g, 3, 3);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(g));
            const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
                {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
                {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
                {QStringLiteral("Ctrl+End"), {Qt::Key_End, Qt::ControlModifier}},
                {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier}},
                {QStringLiteral("Shift+Up"), {Qt::Key_Up, Qt::ShiftModifier}}};
            if (keys.contains(how))
                QTest::keyClick(QApplication::focusWidget(), keys[how].first, keys[how].second);
        }
        QCOMPARE(g->Row(), row);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{row});
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QVERIFY2(o.prompts.texts().isEmpty(), qPrintable(o.prompts.texts().join('|')));
        QCOMPARE(steps(), left);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{std::min(row, g->Rows() - 1)});
    }

    void serialRoute()
    {
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        platform::PromptRecorder &prompts = o.prompts;
        grid::FlexGrid *g = w.MSFlexGrid1;
        QVERIFY(!w.Check1->isChecked());
        QVERIFY(w.Command32[0]->isEnabled());
        QCOMPARE(column(g, 3), QStringLiteral("P1 岗位1 P2 岗位2 P3 岗位3 P9 P9")); // a removed post keeps its step
        QCOMPARE(g->cellBackColor(1, 0), QColor(200, 190, 250));
        QVERIFY(g->cellBackColor(2, 0) != QColor(200, 190, 250));

        // A flowed step is neither moved nor deleted.
        g->setRow(1);
        QTest::mouseClick(w.Command32[1], Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("已经流转不能改变环节序号！"));
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("已经流转不能删除！"));

        // ↑ on the first unflowed step changes nothing; ↑ on row 3 swaps steps 2 and 3.
        g->setRow(2);
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P2/2 P3/3 P9/4"));
        QCOMPARE(g->Row(), 2);
        g->setRow(3);
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4"));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("P3 岗位3"));
        g->setRow(4);
        QTest::mouseClick(w.Command32[1], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4"));

        // Deleting step 3 moves step 4 up; the requests stay as they were.
        const QString requests = circulation();
        g->setRow(3);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P9/3"));
        QCOMPARE(column(g, 5), QStringLiteral("1 2 3"));
        QCOMPARE(circulation(), requests);

        // Adding: checks first, then the next number.
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("请选择岗位！"));
        w.Combo5->setCurrentIndex(0);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("此岗位信息已存在！"));
        w.Combo5->setCurrentIndex(4);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P9/3 P5/4"));
        QCOMPARE(g->TextMatrix(4, 5), QStringLiteral("4"));
        QCOMPARE(circulation(), requests);
    }

    // A post typed into the post box that its column cannot hold is told naming the field, and
    // no step is written.
    void typedPostLongerThanItsColumn()
    {
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        const QString before = steps();
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->lineEdit()->setFocus();
        QTest::keyClicks(w.Combo5->lineEdit(), QString(25, QLatin1Char('P')));
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QVERIFY2(o.prompts.texts().last().startsWith(QStringLiteral("【岗位】最多20个字符")), qPrintable(o.prompts.texts().last()));
        QCOMPARE(steps(), before);
    }

    void parallelRoute()
    {
        OpenedEditor o(true, QStringLiteral("0"));
        Frm合同流转路径修改 &w = *o.editor;
        platform::PromptRecorder &prompts = o.prompts;
        grid::FlexGrid *g = w.MSFlexGrid1;
        QVERIFY(w.Check1->isChecked());
        QVERIFY(!w.Command32[0]->isEnabled());
        // Deleting a step takes every request of its post, the answered one as the pending one.
        g->setRow(1);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(circulation(), QStringLiteral("P2/0/0 P3/0/0 P9/0/0"));
        g->setRow(1);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P3/0 P9/0"));
        QCOMPARE(circulation(), QStringLiteral("P3/0/0 P9/0/0"));
        w.Text13->setText(QStringLiteral("D1"));
        w.Combo5->setCurrentIndex(4);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(3, 5) + g->TextMatrix(3, 6), QStringLiteral("0单级流转"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 岗位编号, 环节序号 FROM 合同流转信息表 WHERE 岗位编号 = 'P5'")), QStringLiteral("P5/0"));
        // The only step left: the grid keeps its heading row alone.
        for (int i = 0; i < 3; ++i) {
            g->setRow(1);
            QTest::mouseClick(w.Command8, Qt::LeftButton);
        }
        QCOMPARE(g->Rows(), 1);
        QVERIFY(prompts.texts().isEmpty());
    }

    // Another workstation makes the route shown one of the other kind (all at once, or step by
    // step): 添加 is refused as changed and the route read again, and 单级流转 and the moves then
    // stand as the stored route gives them, as at the window's activation; a second 添加 adds a
    // step of the stored kind.
    void theRouteTypeAsStoredAfterARefusal_data()
    {
        QTest::addColumn<bool>("parallel"); // the route as the editor showed it
        QTest::newRow("made all at once") << false;
        QTest::newRow("made step by step") << true;
    }
    void theRouteTypeAsStoredAfterARefusal()
    {
        QFETCH(bool, parallel);
        OpenedEditor o(parallel, QStringLiteral("0"));
        Frm合同流转路径修改 &w = *o.editor;
        QCOMPARE(w.Check1->isChecked(), parallel);
        QCOMPARE(w.Command32[0]->isEnabled(), !parallel);
        QCOMPARE(TestDb::runElsewhere(o.db.file(),
                                      parallel ? QStringLiteral("UPDATE 合同实际流转路径设置 SET 单级流转 = 0, 环节序号 ="
                                                                " (SELECT COUNT(*) FROM 合同实际流转路径设置 b WHERE b.ID <= 合同实际流转路径设置.ID)")
                                               : QStringLiteral("UPDATE 合同实际流转路径设置 SET 单级流转 = 1, 环节序号 = 0")),
                 QString());
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(4); // P5
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(o.prompts.texts(), QStringList{QStringLiteral("该环节已被他人修改，流转路径没有修改！\n已重新读取，请核对后再修改。")});
        QCOMPARE(w.Check1->isChecked(), !parallel);
        for (QPushButton *move : w.Command32)
            QCOMPARE(move->isEnabled(), parallel);
        o.prompts.clear();
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QVERIFY2(o.prompts.texts().isEmpty(), qPrintable(o.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 单级流转, 环节序号 FROM 合同实际流转路径设置 WHERE 岗位编号 = 'P5'")),
                 parallel ? QStringLiteral("0/5") : QStringLiteral("1/0"));
    }

    void flowedCountNotANumber()
    {
        OpenedEditor o(false, QStringLiteral("x"));
        Frm合同流转路径修改 &w = *o.editor;
        platform::PromptRecorder &prompts = o.prompts;
        QCOMPARE(prompts.texts().size(), 1);
        QCOMPARE(w.MSFlexGrid1->cellBackColor(4, 0), QColor(200, 190, 250));
        w.MSFlexGrid1->setRow(4);
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QCOMPARE(prompts.texts().size(), 2);
        QCOMPARE(steps(), QStringLiteral("P1/1 P2/2 P3/3 P9/4"));
    }

    // The tree, the flow and a renumbering run a fixed number of statements, whatever the rows.
    void boundedStatements()
    {
        TestDb db;
        inApproval();
        for (int i = 0; i < 60; ++i) {
            const QString code = QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
            department(code, 1);
            if (i > 0)
                link(code, QStringLiteral("D%1").arg(i / 2, 2, 10, QLatin1Char('0')));
            TestDb::insert(QStringLiteral("合同实际流转路径设置"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")}, {QStringLiteral("部门编号"), code},
                                                               {QStringLiteral("岗位编号"), code}, {QStringLiteral("环节序号"), i + 1}});
        }
        db::StatementCounter counter;
        QCOMPARE(int(editorDepartments().size()), 60);
        QCOMPARE(int(editorSteps(QStringLiteral("HT-1")).size()), 60);
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 合同实际流转路径设置 WHERE 环节序号 = 2")).toInt();
        const ledger::ShownRoute shown = shownRoute(editorSteps(QStringLiteral("HT-1")));
        const int reads = counter.count();
        QVERIFY(ledger::deleteRouteStep(QStringLiteral("HT-1"), shown, id).ok());
        // The lock, the post's menu right, the contract and the route compared, the step deleted,
        // the later steps renumbered, the checks at the commit (the contract's row: the write
        // changes no plan line).
        QCOMPARE(counter.count() - reads, 8);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT MAX(环节序号), COUNT(*) FROM 合同实际流转路径设置")), QStringLiteral("59/59"));
    }

    // Deleting a step of a serial route leaves the requests as they were: a post standing twice
    // (a department head who returns later) keeps the request due now at its first step when its
    // later step goes, and the step due now, deleted, keeps its request, so that its approver is
    // still asked and the approval goes on.
    void serialDeleteLeavesTheRequests()
    {
        TestDb db;
        posts();
        step(QStringLiteral("P1"), 1, false, QStringLiteral("pending")); // due now
        step(QStringLiteral("P2"), 2, false);
        step(QStringLiteral("P1"), 3, false);
        step(QStringLiteral("P3"), 4, false);
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("0"));
        w.MSFlexGrid1->setRow(3);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/1 P2/2 P3/3"));
        QCOMPARE(circulation(), QStringLiteral("P1/1/0"));
        // The step due now.
        w.MSFlexGrid1->setRow(1);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P2/1 P3/2"));
        QCOMPARE(circulation(), QStringLiteral("P1/1/0"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // The parallel delete writes only when the route row it loaded is still
    // there, and leaves one request for a post that still stands in the route.
    void parallelDeleteChecksWhatItChanged()
    {
        TestDb db;
        posts();
        step(QStringLiteral("P1"), 0, true, QStringLiteral("pending"));
        step(QStringLiteral("P2"), 0, true, QStringLiteral("pending"));
        step(QStringLiteral("P1"), 0, true, QStringLiteral("pending"));
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("0"));
        const int first = w.MSFlexGrid1->TextMatrix(1, 7).toInt();
        w.MSFlexGrid1->setRow(1);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P2/0 P1/0"));
        QCOMPARE(circulation(), QStringLiteral("P2/0/0 P1/0/0"));
        // A step someone else deleted meanwhile: nothing is written.
        ledger::ShownRoute stale = ledger::storedRoute(QStringLiteral("HT-1"));
        stale.steps.insert(stale.steps.begin(), {first, 0, QStringLiteral("P1"), false});
        const auto gone = ledger::deleteRouteStep(QStringLiteral("HT-1"), stale, first);
        QVERIFY(!gone);
        QCOMPARE(gone.refusal().kind, ledger::Refusal::Kind::Changed);
        QCOMPARE(circulation(), QStringLiteral("P2/0/0 P1/0/0"));
        // The window on a stale grid says so and reloads.
        const int p2 = TestDb::value(QStringLiteral("SELECT ID FROM 合同实际流转路径设置 WHERE 岗位编号 = 'P2'")).toInt();
        db::execute(QStringLiteral("DELETE FROM 合同实际流转路径设置 WHERE ID = ?"), {p2});
        w.MSFlexGrid1->setRow(1);
        QString shownAtTheRefusal;
        prompts.onAsk = [&] { shownAtTheRefusal = column(w.MSFlexGrid1, 3); };
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        prompts.onAsk = nullptr;
        // Told in the words of a delete: the editor has read the route again, and the refusal
        // stands over it.
        QCOMPARE(prompts.texts().last(), ledger::rowChangedBeforeRemovalText(QStringLiteral("合同【HT-1】的流转路径"), QStringLiteral("删除")));
        QCOMPARE(circulation(), QStringLiteral("P2/0/0 P1/0/0"));
        QCOMPARE(column(w.MSFlexGrid1, 3), QStringLiteral("P1 岗位1"));
        QCOMPARE(shownAtTheRefusal, QStringLiteral("P1 岗位1"));
    }

    // The own road numbers the department head's step 0. After a delete the grid
    // shows the stored numbers, and the next move and the next addition work on them.
    void editorWorksOnStoredNumbersFromZero()
    {
        TestDb db;
        posts();
        step(QStringLiteral("P1"), 0, false, QStringLiteral("answered"));
        step(QStringLiteral("P2"), 1, false, QStringLiteral("pending"));
        step(QStringLiteral("P3"), 2, false);
        step(QStringLiteral("P4"), 3, false);
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        grid::FlexGrid *g = w.MSFlexGrid1;
        QCOMPARE(column(g, 5), QStringLiteral("0 1 2 3"));
        g->setRow(3);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/0 P2/1 P4/2"));
        QCOMPARE(column(g, 0), QStringLiteral("1 2 3"));
        QCOMPARE(column(g, 5), QStringLiteral("0 1 2"));
        // ↑ on the last row swaps it with the step due now, whose request follows it.
        g->setRow(3);
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/0 P4/1 P2/2"));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(circulation(), QStringLiteral("P1/0/1 P2/2/0"));
        // ↑ on the first step not yet passed stays; ↓ on the last stays.
        QTest::mouseClick(w.Command32[0], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/0 P4/1 P2/2"));
        g->setRow(3);
        QTest::mouseClick(w.Command32[1], Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/0 P4/1 P2/2"));
        // A new step follows the highest stored number.
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(4);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(steps(), QStringLiteral("P1/0 P4/1 P2/2 P5/3"));
        QCOMPARE(column(g, 5), QStringLiteral("0 1 2 3"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // Another approver answers the step due now after the editor showed the route (the flow
    // moving on to the next step). Moving the next step above it, or deleting it, would leave a
    // pending request at step 1 beside the answered one: the change is refused with a message, the
    // editor shows the stored route before it (the message says it was read again: nothing to
    // reopen), and a second press is refused by the answered step itself. Where that reading
    // fails, it is told, and the refusal says nothing of it.
    void stepAnsweredMeanwhile_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button"); // "up" or "delete"
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("moved above it") << 2 << "up" << "岗位【P1】的环节已在其他工作站审批，流转路径没有修改！\n已重新读取，请核对后再修改。"
                                        << "已经流转不能改变环节序号！";
        QTest::newRow("deleted") << 1 << "delete" << "岗位【P1】的环节已在其他工作站审批，没有删除！\n已重新读取，请核对后再删除。"
                                 << "已经流转不能删除！";
        QTest::newRow("moved above it, not read again") << 2 << "up" << "岗位【P1】的环节已在其他工作站审批，流转路径没有修改！" << "";
        QTest::newRow("deleted, not read again") << 1 << "delete" << "岗位【P1】的环节已在其他工作站审批，没有删除！" << "";
    }
    void stepAnsweredMeanwhile()
    {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const bool readingFails = second.isEmpty();
        TestDb db;
        posts();
        step(QStringLiteral("P1"), 1, false, QStringLiteral("pending"));
        step(QStringLiteral("P2"), 2, false);
        step(QStringLiteral("P3"), 3, false);
        platform::PromptRecorder prompts;
        Frm合同流转路径修改 w;
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("0"));
        grid::FlexGrid *g = w.MSFlexGrid1;
        // Another workstation: P1 answers, and P2's request is put.
        db::execute(QStringLiteral("UPDATE 合同流转信息表 SET 日期 = '2025-01-02 09:00:00' WHERE 岗位编号 = 'P1'"));
        db::execute(QStringLiteral("INSERT INTO 合同流转信息表 (合同编号, 部门编号, 岗位编号, 环节序号) VALUES ('HT-1', 'D1', 'P2', 2)"));
        const QString before = steps() + QLatin1Char('|') + circulation();

        QPushButton *b = button == QStringLiteral("up") ? w.Command32[0] : w.Command8;
        testing_support::clickCell(g, row, 2);
        QCOMPARE(g->Row(), row);
        QStringList shownAtTheRefusal;
        prompts.onAsk = [&] {
            if (prompts.messages().constLast().text == first)
                shownAtTheRefusal = {column(g, 3)};
        };
        if (readingFails) {
            // The database gives way once the refused change has rolled back.
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY(failing.failing());
            failing.stop();
            QCOMPARE(prompts.texts().size(), 2); // the failed reading, then the refusal
            QCOMPARE(prompts.texts().last(), first);
            prompts.onAsk = nullptr;
            QCOMPARE(steps() + QLatin1Char('|') + circulation(), before);
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts(), QStringList{first});
        QCOMPARE(steps() + QLatin1Char('|') + circulation(), before);
        QCOMPARE(column(g, 3), QStringLiteral("P1 岗位1 P2 岗位2 P3 岗位3")); // the stored route, shown again
        QCOMPARE(shownAtTheRefusal, QStringList{column(g, 3)});             // before the refusal

        g->setRow(row);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), second);
        QCOMPARE(steps() + QLatin1Char('|') + circulation(), before);
    }

    // The route is changed only while the contract is in approval, as stored now: an editor left
    // open after the approval ended (or the contract was voided) changes nothing.
    void onlyWhileInApproval()
    {
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过', 流转结束日期 = '2025-01-03' WHERE 合同编号 = 'HT-1'"));
        const QString before = steps() + QLatin1Char('|') + circulation();
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(4);
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        w.MSFlexGrid1->setRow(3);
        QTest::mouseClick(w.Command8, Qt::LeftButton);
        QTest::mouseClick(w.Command32[1], Qt::LeftButton);
        const QString refusal = QStringLiteral("合同【HT-1】当前状态为【审批通过】，不能修改流转路径！");
        QCOMPARE(o.prompts.texts(), QStringList({refusal, refusal, refusal}));
        QCOMPARE(steps() + QLatin1Char('|') + circulation(), before);
    }

    // A change written whose route cannot be read again: told as stored, and the route shown
    // before it (which the next change would be compared with, and refused as changed elsewhere
    // for this window's own change) is not left standing: no step is shown and the changes wait.
    // Opened again, the editor shows the stored route and the next change goes through.
    void aChangeNotReadAgainLeavesNoRouteShown_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        QTest::newRow("添加") << "add" << "流转环节已添加。" << "P1/1 P2/2 P3/3 P9/4 P5/5";
        QTest::newRow("删除") << "delete" << "流转环节已删除。" << "P1/1 P2/2 P9/3";
        QTest::newRow("↓") << "down" << "环节序号已调整。" << "P1/1 P2/2 P9/3 P3/4";
    }
    void aChangeNotReadAgainLeavesNoRouteShown()
    {
        QFETCH(QString, change);
        QFETCH(QString, stored);
        QFETCH(QString, after);
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        grid::FlexGrid *g = w.MSFlexGrid1;
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(4); // P5
        testing_support::clickCell(g, 3, 2);
        QPushButton *button = change == QStringLiteral("add") ? w.Command6 : change == QStringLiteral("delete") ? w.Command8 : w.Command32[1];
        {
            testing_support::FailingAfterWrite failing;
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        QCOMPARE(steps(), after);
        QCOMPARE(o.prompts.texts().size(), 1);
        QVERIFY2(o.prompts.texts().constFirst().startsWith(common::storedNotReadText(stored, QStringLiteral("流转路径"))),
                 qPrintable(o.prompts.texts().constFirst()));
        QCOMPARE(g->Rows(), 1);
        for (QPushButton *b : {w.Command6, w.Command8, w.Command32[0], w.Command32[1]})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        o.prompts.clear();
        w.openFor(QStringLiteral("HT-1"), QStringLiteral("1"));
        QCOMPARE(g->Rows() - 1, int(after.split(QLatin1Char(' ')).size()));
        QVERIFY(w.Command6->isEnabled());
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(3); // P4
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QVERIFY2(o.prompts.texts().isEmpty(), qPrintable(o.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(steps(), after + QStringLiteral(" P4/%1").arg(after.count(QLatin1Char('/')) + 1));
    }

    // Opened on another contract while the database is held: the busy words, and nothing of the
    // contract shown before stands under the new one.
    void anotherContractNotReadShowsNoneOfTheFirst()
    {
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        QCOMPARE(w.MSFlexGrid1->Rows(), 5);
        {
            testing_support::HeldDatabase held(o.db.file());
            w.openFor(QStringLiteral("HT-2"), QStringLiteral("0"));
        }
        QCOMPARE(o.prompts.texts(), QStringList{testing_support::busyText()});
        QCOMPARE(w.MSFlexGrid1->Rows(), 1);
        QVERIFY(!w.Command6->isEnabled() && !w.Command8->isEnabled());
    }

    void staleMovesWriteNothing()
    {
        TestDb db;
        route(false);
        const int a = TestDb::value(QStringLiteral("SELECT ID FROM 合同实际流转路径设置 WHERE 岗位编号 = 'P2'")).toInt();
        const int b = TestDb::value(QStringLiteral("SELECT ID FROM 合同实际流转路径设置 WHERE 岗位编号 = 'P3'")).toInt();
        ledger::ShownRoute stale = ledger::storedRoute(QStringLiteral("HT-1"));
        stale.steps[2].order = 5; // b as a window showed it before someone renumbered it
        QVERIFY(!ledger::swapRouteSteps(QStringLiteral("HT-1"), stale, a, b));
        QCOMPARE(steps(), QStringLiteral("P1/1 P2/2 P3/3 P9/4"));
        stale = ledger::storedRoute(QStringLiteral("HT-1"));
        stale.steps[1].order = 3;
        QVERIFY(!ledger::deleteRouteStep(QStringLiteral("HT-1"), stale, a));
        QCOMPARE(TestDb::count(QStringLiteral("合同实际流转路径设置")), 4);
    }

    // 添加, 删除, ↑ and ↓ while another workstation holds the database: the busy words, nothing
    // written, the grid as it was; once the database is free each works. One written whose route
    // cannot be read again says that it was stored.
    void changesWhileTheDatabaseIsHeld()
    {
        OpenedEditor o(false, QStringLiteral("1"));
        Frm合同流转路径修改 &w = *o.editor;
        grid::FlexGrid *g = w.MSFlexGrid1;
        w.Text13->setText(QStringLiteral("D1 部门D1"));
        w.Combo5->setCurrentIndex(4); // P5, not in the route yet
        const QString before = steps();
        const QString shown = column(g, 3);
        const auto press = [&](QAbstractButton *button, int row) {
            g->setRow(row);
            o.prompts.clear();
            QTest::mouseClick(button, Qt::LeftButton);
        };
        const std::vector<std::pair<QAbstractButton *, int>> presses{{w.Command6, 2}, {w.Command8, 3}, {w.Command32[0], 3}, {w.Command32[1], 2}};
        {
            testing_support::HeldDatabase held(o.db.file());
            for (const auto &[button, row] : presses) {
                press(button, row);
                QCOMPARE(o.prompts.texts(), QStringList{testing_support::busyText()});
                QCOMPARE(column(g, 3), shown);
            }
        }
        QCOMPARE(steps(), before);
        press(w.Command32[1], 2); // ↓: steps 2 and 3 swapped
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4"));
        press(w.Command6, 2);
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4 P5/5"));
        QVERIFY(o.prompts.texts().isEmpty());
        {
            testing_support::FailingAfterWrite failing;
            press(w.Command8, 5);
            QCOMPARE(o.prompts.texts().size(), 1);
            QVERIFY2(o.prompts.texts().constFirst().startsWith(common::storedNotReadText(QStringLiteral("流转环节已删除。"), QStringLiteral("流转路径"))),
                     qPrintable(o.prompts.texts().constFirst()));
        }
        QCOMPARE(steps(), QStringLiteral("P1/1 P3/2 P2/3 P9/4"));
    }
};

REGISTER_TEST(TestRouteEditor);
#include "tst_routeeditor.moc"
