// The subject pickers and the conversion table: the budget picker's subjects under their
// ancestors with the validity of budget systems, its write-back into the payment window, its
// statement bound; the account tree with a looping parent chain; the conversion window's rows.
#include "payments/frm会计科目浏览.h"
#include "payments/frm会计科目转换.h"
#include "payments/frm财务科目浏览.h"
#include "platform/dialogrunner.h"
#include "db/connection.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using platform::PromptAnswer;

namespace {

QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(code + " ", Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constFirst();
}

QString codeOfShown(const frm会计科目转换 *c)
{
    const QListWidgetItem *entry = c->selectedEntry();
    return entry ? frm会计科目转换::codeOf(entry) : QStringLiteral("(none)");
}

int nodeCount(QTreeWidget *tree)
{
    return int(tree->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive).size());
}

void subject(const QString &code, const QString &name, const QVariant &parent)
{
    TestDb::insert("财务科目", {{"科目代号", code}, {"科目名称", name}, {"上级科目代号", parent}});
}

int budgetSystem(const QString &number, const QVariant &from, const QVariant &to, const QStringList &subjects)
{
    const int id = db::insertRow("预算体系索引", {"体系编号", "起始日期", "终止日期"}, {number, from, to}).toInt();
    for (const QString &s : subjects)
        TestDb::insert("预算体系明细表", {{"体系ID", id}, {"明细科目代号", s}});
    return id;
}

// The chart: 66 > 6601 > 660102, 660103; 5401 under a missing 54; the category 管理费用 holds
// 660102, 660103, 6601, 5401 and X1, X2, X3. The department's plans (two years) use TX1 (from 2020),
// TX2 (from today: X3) and TX3 (ended today: X1).
struct PickerFixture : WindowFixture {
    PickerFixture()
    {
        subject("66", "期间费用", QVariant());
        db::execute("UPDATE 财务科目 SET 上级科目代号 = '66' WHERE 科目代号 = '6601'");
        subject("660102", "办公费", "6601");
        subject("660103", "差旅 费用", "6601");
        subject("5401", "维修费", "54");
        subject("X1", "旧科目", QVariant());
        subject("X2", "非预算科目", QVariant());
        subject("X3", "新科目", QVariant());
        for (const char *s : {"660102", "660103", "6601", "5401", "X1", "X2", "X3"})
            TestDb::insert("科目类别对应科目", {{"类别", "管理费用"}, {"科目代号", QString::fromUtf8(s)}});
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        budgetSystem("TX1", "2020-01-01", QVariant(), {"660102", "660103", "5401"});
        budgetSystem("TX2", today, QVariant(), {"X3"});
        budgetSystem("TX3", "2020-01-01", today, {"X1"});
        budgetPlan("YS-LAST", year() - 1, 100, "支出预算");
        db::execute("UPDATE 预算计划 SET 预算体系编号 = 'TX1'");
        TestDb::insert("预算计划", {{"计划编号", "YS-2"}, {"部门代号", "D01"}, {"年度", "2020"}, {"预算体系编号", "TX2"}});
        TestDb::insert("预算计划", {{"计划编号", "YS-3"}, {"部门代号", "D01"}, {"年度", "2019"}, {"预算体系编号", "TX3"}});
    }
    ~PickerFixture()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{frm财务科目浏览::exists() ? frm财务科目浏览::instance() : nullptr,
                                                          frm会计科目浏览::exists() ? frm会计科目浏览::instance() : nullptr,
                                                          frm会计科目转换::exists() ? frm会计科目转换::instance() : nullptr})
            delete w;
    }
    static frm财务科目浏览 *picker(const QString &nature, const QString &category)
    {
        frm财务科目浏览 *p = frm财务科目浏览::instance();
        p->Tag = "D01";
        p->Command1Tag = "合同付款";
        p->Command2Tag = nature;
        p->Text1Tag = {nature, category};
        p->show();
        return p;
    }
};

// Entries 01 物业服务费 (on the account given) and 02 停车费 of 票据科目转换, and the conversion
// window shown on them.
frm会计科目转换 *showTwoConversions(const char *account, const char *accountName)
{
    TestDb::insert("票据科目转换", {{"发票科目代号", "01"}, {"发票科目名称", "物业服务费"}, {"会计科目代号", account},
                                    {"会计科目名称", accountName}, {"备注", "月度"}});
    TestDb::insert("票据科目转换", {{"发票科目代号", "02"}, {"发票科目名称", "停车费"}, {"会计科目代号", "66"},
                                    {"会计科目名称", "期间费用"}, {"备注", "临时"}});
    frm会计科目转换 *c = frm会计科目转换::instance();
    c->show();
    return c;
}

} // namespace

class TestSubjectPickers : public QObject {
    Q_OBJECT

private slots:
    // Budget claims: the subjects of the valid systems under their ancestors, each once; the subject
    // below a missing code is left out with a message; other natures offer the whole category.
    void budgetTree_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("budget") << "预算" << QStringList{"66", "6601", "660102", "660103", "X3"} << QStringList{"5401", "X1", "X2"};
        QTest::newRow("non-budget") << "非预算" << QStringList{"66", "6601", "660102", "X1", "X2"} << QStringList{"5401"};
        QTest::newRow("other") << "其他" << QStringList{"X1", "X2"} << QStringList{"5401"};
    }
    void budgetTree()
    {
        QFETCH(QString, nature);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        PickerFixture f;
        frm财务科目浏览 *p = PickerFixture::picker(nature, "管理费用");
        for (const QString &c : shown)
            QVERIFY2(node(p->TreeView1, c), qPrintable(c));
        for (const QString &c : absent)
            QVERIFY2(!node(p->TreeView1, c), qPrintable(c));
        QCOMPARE(node(p->TreeView1, "660102")->parent(), node(p->TreeView1, "6601"));
        QCOMPARE(node(p->TreeView1, "6601")->parent(), node(p->TreeView1, "66"));
        QCOMPARE(p->TreeView1->findItems("6601 ", Qt::MatchStartsWith | Qt::MatchRecursive).size(), 1);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(f.prompts.texts().constFirst().contains("5401"));
        // A message box closing over the picker builds nothing again.
        const int nodes = nodeCount(p->TreeView1);
        p->hide();
        p->show();
        QCOMPARE(nodeCount(p->TreeView1), nodes);
        QCOMPARE(f.prompts.texts().size(), 1);
    }

    // The codes the budget picker goes by as the finance and budget programs may store them (the
    // plan's department, its budget system, the system's and the category's subjects): a code with
    // blanks around it names the same as to the budget check, one with a tab or a full-width space
    // after it, or in another case or width, another.
    void budgetTreeReadsItsCodesAsTheBudgetDoes_data()
    {
        testing_support::addStoredCodeRows({{"预算计划", "部门代号", "D01"},
                                            {"预算计划", "预算体系编号", "TX1"},
                                            {"预算体系索引", "体系编号", "TX1"},
                                            {"预算体系明细表", "明细科目代号", "660102"},
                                            {"科目类别对应科目", "科目代号", "660102"}});
    }
    void budgetTreeReadsItsCodesAsTheBudgetDoes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        PickerFixture f;
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {stored, code});
        frm财务科目浏览 *p = PickerFixture::picker("预算", "管理费用");
        QCOMPARE(node(p->TreeView1, "660102") != nullptr, itsCode);
    }

    // The budget systems as the budget program dates them: a start "2026/1/1" has begun, an end
    // left '' is none.
    void budgetSystemsDatedElsewhere()
    {
        PickerFixture f;
        db::execute("UPDATE 预算体系索引 SET 起始日期 = ? WHERE 体系编号 = 'TX1'",
                    {QDate(PickerFixture::year(), 1, 1).toString("yyyy/M/d")});
        db::execute("UPDATE 预算体系索引 SET 终止日期 = '' WHERE 体系编号 = 'TX2'");
        frm财务科目浏览 *p = PickerFixture::picker("预算", "管理费用");
        for (const char *c : {"660102", "660103", "X3"})
            QVERIFY2(node(p->TreeView1, c), c);
        QVERIFY(!node(p->TreeView1, "X1"));
    }

    void nothingToOffer_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("category");
        QTest::newRow("quote in the category") << "预算" << "管理'费用";
        QTest::newRow("unknown category") << "非预算" << "人事费用";
        QTest::newRow("unknown nature") << "借款" << "管理费用";
    }
    void nothingToOffer()
    {
        QFETCH(QString, nature);
        QFETCH(QString, category);
        PickerFixture f;
        frm财务科目浏览 *p = PickerFixture::picker(nature, category);
        QCOMPARE(p->TreeView1->topLevelItemCount(), 0);
        QCOMPARE(f.prompts.texts(), QStringList{"无费用类别【" + category + "】对应的预算科目！\n请重新选择类别！"});
        QTest::mouseClick(p->Command1, Qt::LeftButton); // nothing selected: nothing happens
        QVERIFY(p->isVisible());
    }

    // The subjects cannot be read (another workstation holds the database): the picker says so in
    // the busy words, not that the category has no subject, and offers nothing; opened again once
    // the database is free, it shows the subjects.
    void aFailedReadIsToldAsSuch()
    {
        PickerFixture f;
        frm合同付款处理 *w = f.open();
        w->Combo2->setCurrentIndex(w->Combo2->findText("预算"));
        int shown = -1;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            shown = nodeCount(p.TreeView1);
            QTest::mouseClick(p.Command2, Qt::LeftButton);
            return 0;
        });
        {
            testing_support::HeldDatabase held(f.database.file());
            QTest::mouseClick(w->Command5, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts(), QStringList{testing_support::busyText()});
        QCOMPARE(shown, 0);
        QTRY_VERIFY(!frm财务科目浏览::exists()); // closed by 退出
        f.prompts.clear();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(shown > 0);
        QCOMPARE(f.prompts.texts().size(), 1); // the subject below a missing code, as ever
        QVERIFY(f.prompts.texts().constFirst().contains("5401"));
    }

    // From the payment window: the checks, the preselection, and the choice written back.
    void choiceWrittenBack()
    {
        PickerFixture f;
        frm合同付款处理 *w = f.open();
        w->Combo2->setCurrentIndex(-1);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请选择报销费用性质！"));
        w->Combo2->setCurrentIndex(w->Combo2->findText("预算"));
        w->Text10->setText("660102");
        QString preselected;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            preselected = p.TreeView1->currentItem() ? p.TreeView1->currentItem()->text(0) : QString();
            p.grab().save(QDir::temp().filePath("frm财务科目浏览.png"));
            testing_support::clickItem(p.TreeView1, node(p.TreeView1, "660103"));
            QTest::mouseClick(p.Command1, Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(preselected, QStringLiteral("660102 办公费"));
        QCOMPARE(w->Text10->text(), QStringLiteral("660103"));
        QCOMPARE(w->Text9->text(), QStringLiteral("差旅 费用")); // a name with a blank stays whole
        platform::ScopedDialogHandler parentChoice([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            testing_support::clickItem(p.TreeView1, node(p.TreeView1, "6601"));
            QTest::mouseClick(p.Command1, Qt::LeftButton);
            return 0;
        });
        QTest::mouseClick(w->Command14, Qt::LeftButton);
        QVERIFY(w->Text16->text().isEmpty() && w->Text15->text().isEmpty());
        QCOMPARE(w->Text10->text(), QStringLiteral("660103"));
    }

    // The payment window's title bar × pressed behind its subject button waits until the picker
    // has handed its choice back: the window is there while the picker opens and takes the
    // subject, and closes afterwards.
    void aCloseBehindThePickerWaits()
    {
        PickerFixture f;
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QPointer<frm合同付款处理> alive = w;
        w->Combo2->setCurrentIndex(w->Combo2->findText("预算"));
        bool shownWhileOpened = false;
        QString written;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            shownWhileOpened = alive && alive->isVisible();
            testing_support::clickItem(p.TreeView1, node(p.TreeView1, "660103"));
            QTest::mouseClick(p.Command1, Qt::LeftButton);
            written = alive ? alive->Text10->text() : QString();
            return 0;
        });
        testing_support::queueClick(w->Command5);
        testing_support::queueWindowClose(w);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QVERIFY(shownWhileOpened);
        QCOMPARE(written, QStringLiteral("660103"));
    }

    // By the keys: Down makes the next subject current and shows it, Enter chooses it as 选择
    // does (Enter reaches no button of the picker).
    void chosenByKeys()
    {
        PickerFixture f;
        frm合同付款处理 *w = f.open();
        w->Combo2->setCurrentIndex(w->Combo2->findText("预算"));
        w->Text10->setText("660102");
        QString shown;
        bool closed = false;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            p.activateWindow();
            if (!QTest::qWaitForWindowActive(&p))
                qWarning("the picker did not become active");
            p.TreeView1->setFocus();
            QTest::keyClick(p.TreeView1, Qt::Key_Down);
            shown = p.Text1[0]->text();
            QTest::keyClick(p.TreeView1, Qt::Key_Return);
            closed = !p.isVisible();
            return 0;
        });
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("660103"));
        QVERIFY(closed);
        QCOMPARE(w->Text10->text(), QStringLiteral("660103"));
        QCOMPARE(w->Text9->text(), QStringLiteral("差旅 费用"));
    }

    // The picker's boxes keep what the payment window gave until the user clicks a node: neither the
    // preselected node nor the one the tree makes current when it takes the focus changes them, and
    // 选择 then writes the opener's values back. A clicked node gives its code and its whole name.
    void openerValuesKeptUntilClicked_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("code"); // the payment window's subject
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("click"); // empty: nothing clicked
        QTest::addColumn<QString>("chosenCode");
        QTest::addColumn<QString>("chosenName");
        QTest::newRow("not in the tree, nothing clicked") << "非预算" << "5401" << "维修费" << "" << "5401" << "维修费";
        QTest::newRow("preselected, nothing clicked") << "预算" << "660103" << "差旅 费用" << "" << "660103" << "差旅 费用";
        QTest::newRow("preselected under another name") << "预算" << "660102" << "办公 费用" << "" << "660102" << "办公 费用";
        QTest::newRow("a subject clicked") << "非预算" << "5401" << "维修费" << "660103" << "660103" << "差旅 费用";
        QTest::newRow("the preselected node clicked") << "预算" << "660102" << "办公 费用" << "660102" << "660102" << "办公费";
    }
    void openerValuesKeptUntilClicked()
    {
        QFETCH(QString, nature);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, click);
        QFETCH(QString, chosenCode);
        QFETCH(QString, chosenName);
        PickerFixture f;
        frm合同付款处理 *w = f.open();
        w->Combo2->setCurrentIndex(w->Combo2->findText(nature));
        w->Text10->setText(code);
        w->Text9->setText(name);
        QStringList boxes;
        bool hadCurrent = false, closed = false;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            p.activateWindow();
            if (!QTest::qWaitForWindowActive(&p))
                qWarning("the picker did not become active");
            p.TreeView1->setFocus();
            hadCurrent = p.TreeView1->currentItem() != nullptr;
            boxes = QStringList{p.Text1[0]->text(), p.Text1[1]->text()};
            if (!click.isEmpty())
                testing_support::clickItem(p.TreeView1, node(p.TreeView1, click));
            QTest::mouseClick(p.Command1, Qt::LeftButton);
            closed = !p.isVisible();
            return 0;
        });
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(hadCurrent); // the focus or the preselection made a node current
        QCOMPARE(boxes, (QStringList{code, name}));
        QVERIFY(closed);
        QCOMPARE(w->Text10->text(), chosenCode);
        QCOMPARE(w->Text9->text(), chosenName);
    }

    // Ancestors come from one read of the chart's parents, whatever the number of subjects.
    void budgetTreeIsBounded()
    {
        PickerFixture f;
        {
            db::Transaction t;
            for (int i = 0; i < 300; ++i) {
                const QString parent = QString("P%1").arg(i, 3, 10, QChar('0'));
                subject(parent, "上级", "66");
                subject(parent + "01", "明细", parent);
                TestDb::insert("科目类别对应科目", {{"类别", "管理费用"}, {"科目代号", parent + "01"}});
            }
            t.commit();
        }
        db::StatementCounter counter;
        frm财务科目浏览 *p = PickerFixture::picker("非预算", "管理费用");
        QVERIFY2(counter.count() <= 2, qPrintable(counter.statements().join('\n')));
        QCOMPARE(node(p->TreeView1, "P29901")->parent(), node(p->TreeView1, "P299"));
    }

    // A parent's code written with blanks around it names that parent all the same.
    void budgetTreeParentWithBlanks()
    {
        PickerFixture f;
        db::execute("UPDATE 财务科目 SET 上级科目代号 = ' 66 ' WHERE 科目代号 = '6601'");
        frm财务科目浏览 *p = PickerFixture::picker("预算", "管理费用");
        QVERIFY(node(p->TreeView1, "66"));
        QCOMPARE(node(p->TreeView1, "6601")->parent(), node(p->TreeView1, "66"));
    }

    // The account tree: parents found after their children; a loop or a missing parent is reported,
    // and no node is chosen then.
    void accountTree_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("sound") << "";
        QTest::newRow("loop") << "loop";
        QTest::newRow("missing parent") << "missing";
    }
    void accountTree()
    {
        QFETCH(QString, fault);
        PickerFixture f;
        db::execute("DELETE FROM 财务科目 WHERE 科目代号 IN ('5401', 'X1', 'X2', 'X3')");
        subject("1", "资产", "6601"); // sorts before its parent
        if (fault == "loop") {
            subject("A1", "甲", "B1");
            subject("B1", "乙", "A1");
        } else if (fault == "missing") {
            subject("C1", "丙", "C0");
        }
        frm会计科目浏览 *p = frm会计科目浏览::instance();
        p->Tag = "合同付款";
        p->show();
        if (!fault.isEmpty()) {
            QCOMPARE(f.prompts.texts().size(), 1);
            QCOMPARE(f.prompts.messages().constFirst().title, QStringLiteral("系统提示"));
            // No node chosen: the first, framed as the tree takes the focus by the keys, is none;
            // Enter (选择) writes nothing and leaves the picker open.
            frm合同付款处理 *w = f.open();
            const QString before = w->Text10->text();
            p->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(p));
            for (int i = 0; i < 6 && QApplication::focusWidget() != p->TreeView1; ++i)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), p->TreeView1);
            QVERIFY(p->TreeView1->currentItem() && !p->TreeView1->currentItem()->isSelected());
            QVERIFY(p->Text1[0]->text().isEmpty());
            QTest::keyClick(p->TreeView1, Qt::Key_Return);
            QVERIFY(p->isVisible());
            QCOMPARE(w->Text10->text(), before);
            return;
        }
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(node(p->TreeView1, "1")->parent(), node(p->TreeView1, "6601"));
        QCOMPARE(p->TreeView1->topLevelItemCount(), 1); // 66
        QCOMPARE(p->Text1[0]->text(), p->TreeView1->topLevelItem(0)->text(0).section(' ', 0, 0));
        frm合同付款处理 *w = f.open();
        QVERIFY(testing_support::clickItem(p->TreeView1, node(p->TreeView1, "6601")));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QCOMPARE(w->Text10->text(), QStringLiteral("6601"));
        // A name with a blank is taken whole, as the budget subject picker takes it.
        QVERIFY(testing_support::clickItem(p->TreeView1, node(p->TreeView1, "660103")));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QCOMPARE(w->Text10->text(), QStringLiteral("660103"));
        QCOMPARE(w->Text9->text(), QStringLiteral("差旅 费用"));
    }

    // The conversion table: add with a subject from the picker, refuse a code that exists, change and
    // delete exactly the selected code's rows, show empty values for NULL.
    void conversionTable()
    {
        PickerFixture f;
        TestDb::insert("票据科目转换", {{"发票科目代号", "01 A"}, {"发票科目名称", QVariant()}, {"会计科目代号", "6601"},
                                        {"会计科目名称", "管理费用-服务费"}, {"备注", QVariant()}});
        TestDb::insert("票据科目转换", {{"发票科目代号", "01"}, {"发票科目名称", "物业服务费"}, {"会计科目代号", "6601"},
                                        {"会计科目名称", "管理费用-服务费"}});
        TestDb::insert("票据科目转换", {{"发票科目代号", "100"}, {"发票科目名称", "维修"}, {"会计科目代号", "66"}, {"会计科目名称", "期间费用"}});
        frm会计科目转换 *c = frm会计科目转换::instance();
        c->show();
        QCOMPARE(c->List1->count(), 3);
        QCOMPARE(c->List1->item(0)->text(), QStringLiteral("01 物业服务费")); // shortest first
        QCOMPARE(c->Text2->text(), QStringLiteral("物业服务费"));
        c->List1->setCurrentRow(2);
        QCOMPARE(c->Text1->text(), QStringLiteral("01 A"));
        QCOMPARE(c->Text2->text(), QString());
        QVERIFY(f.prompts.texts().isEmpty());

        // New: the picker fills the accounting subject; an existing code is refused.
        QTest::mouseClick(c->Command1, Qt::LeftButton);
        QCOMPARE(c->Command1->text(), QStringLiteral("取消"));
        c->Text1->setText(" 200 ");
        c->Text2->setText("保洁");
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("会计科目不能为空!"));
        QTest::mouseClick(c->Command5, Qt::LeftButton);
        frm会计科目浏览 *p = frm会计科目浏览::instance();
        QVERIFY(testing_support::clickItem(p->TreeView1, node(p->TreeView1, "660102")));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QCOMPARE(c->Text3->text(), QStringLiteral("660102 办公费"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::value("SELECT 会计科目名称 FROM 票据科目转换 WHERE 发票科目代号 = '200'").toString(), QStringLiteral("办公费"));
        QCOMPARE(TestDb::value("SELECT CzyDH FROM 票据科目转换 WHERE 发票科目代号 = '200'").toString(), QStringLiteral("1001"));
        QCOMPARE(c->Command1->text(), QStringLiteral("取消"));
        c->Text1->setText("01");
        c->Text2->setText("重复");
        c->Text3->setText("6601 管理费用-服务费");
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY(f.prompts.texts().last().contains("已经存在"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据科目转换 WHERE 发票科目代号 = '01'").toInt(), 1);

        // A subject text without a blank is refused.
        c->Text1->setText("300");
        c->Text3->setText("6601");
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY(f.prompts.texts().last().contains("会计科目"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据科目转换 WHERE 发票科目代号 = '300'").toInt(), 0);

        // Change and delete act on the selected code only, blanks included.
        QTest::mouseClick(c->Command1, Qt::LeftButton);
        c->List1->setCurrentItem(c->List1->findItems("01 A", Qt::MatchStartsWith).constFirst());
        QCOMPARE(c->Text1->text(), QStringLiteral("01 A"));
        QCOMPARE(c->Command1->text(), QStringLiteral("新增"));
        c->Text2->setText("改名");
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::value("SELECT 发票科目名称 FROM 票据科目转换 WHERE 发票科目代号 = '01 A'").toString(), QStringLiteral("改名"));
        QCOMPARE(TestDb::value("SELECT 发票科目名称 FROM 票据科目转换 WHERE 发票科目代号 = '01'").toString(), QStringLiteral("物业服务费"));
        const QList<QListWidgetItem *> items = c->List1->findItems("01 A 改名", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        c->List1->setCurrentItem(items.constFirst());
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(c->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("删除成功!"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据科目转换 WHERE 发票科目代号 = '01 A'").toInt(), 0);
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 票据科目转换 WHERE 发票科目代号 = '01'").toInt(), 1);
        QVERIFY(c->grab().save(QDir::temp().filePath("frm会计科目转换.png")));
    }

    // The entry chosen, by a click on it or by the arrow keys, is the entry the four boxes show and
    // the one 确定 overwrites; a code typed as blanks only is stored as the empty text and its row
    // is then chosen, changed and deleted like any other.
    void conversionEntryChosen_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("by mouse") << true;
        QTest::newRow("by keys") << false;
    }
    void conversionEntryChosen()
    {
        QFETCH(bool, mouse);
        PickerFixture f;
        frm会计科目转换 *c = showTwoConversions("6601", "管理费用-服务费");
        QVERIFY(QTest::qWaitForWindowExposed(c));
        const auto choose = [&](int row) {
            QListWidget *list = c->List1;
            if (mouse) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
                return;
            }
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
        };
        const auto shown = [c] {
            return QStringList{c->Text1->text(), c->Text2->text(), c->Text3->text(), c->Text4->toPlainText()}.join('|');
        };
        const auto stored = [](const QString &code) {
            return TestDb::rows("SELECT 发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注 FROM 票据科目转换 WHERE 发票科目代号 = ?",
                                {code});
        };
        QCOMPARE(shown(), QStringLiteral("01|物业服务费|6601 管理费用-服务费|月度"));

        choose(1);
        QCOMPARE(shown(), QStringLiteral("02|停车费|66 期间费用|临时"));
        QVERIFY(c->Text1->isReadOnly());
        testing_support::retype(c->Text2, QStringLiteral("停车服务费"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(stored("02"), QStringLiteral("02/停车服务费/66/期间费用/临时"));
        QCOMPARE(stored("01"), QStringLiteral("01/物业服务费/6601/管理费用-服务费/月度"));
        choose(0);
        QCOMPARE(shown(), QStringLiteral("01|物业服务费|6601 管理费用-服务费|月度"));

        // A code of blanks: stored as the empty text, listed first.
        QTest::mouseClick(c->Command1, Qt::LeftButton);
        testing_support::typeInto(c->Text1, QStringLiteral("   "));
        c->Text2->setFocus();
        testing_support::typeInto(c->Text2, QStringLiteral("空白"));
        QTest::mouseClick(c->Command5, Qt::LeftButton);
        frm会计科目浏览 *p = frm会计科目浏览::instance();
        QVERIFY(testing_support::clickItem(p->TreeView1, node(p->TreeView1, "660102")));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        f.prompts.clear(); // the picker's word on the fixture's subject under a missing parent
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(stored(QStringLiteral("")), QStringLiteral("/空白/660102/办公费/"));
        QCOMPARE(c->List1->item(0)->text(), QStringLiteral(" 空白"));

        QTest::mouseClick(c->Command1, Qt::LeftButton); // 取消
        choose(1);
        QCOMPARE(shown(), QStringLiteral("01|物业服务费|6601 管理费用-服务费|月度"));
        choose(0);
        QCOMPARE(shown(), QStringLiteral("|空白|660102 办公费|"));
        testing_support::retype(c->Text2, QStringLiteral("未分类"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(stored(QStringLiteral("")), QStringLiteral("/未分类/660102/办公费/"));

        choose(2);
        choose(0);
        QCOMPARE(shown(), QStringLiteral("|未分类|660102 办公费|"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(c->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("是否要删除  发票科目为=  未分类的信息？"), QStringLiteral("删除成功!")}));
        QCOMPARE(TestDb::count("票据科目转换"), 2);
        QCOMPARE(stored("02"), QStringLiteral("02/停车服务费/66/期间费用/临时"));
    }

    // What is typed into the boxes for the entry they show, or for a new one, is never refilled
    // without a word: a click or a key choosing another entry asks first, and Enter (否, the
    // default) keeps the list on the entry the boxes show (none for a new one) and what was typed,
    // which 确定 then stores there.
    void typedEntryIsAskedAboutBeforeAnother_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<bool>("adding");
        QTest::newRow("a click, the entry changed") << true << false;
        QTest::newRow("Down, the entry changed") << false << false;
        QTest::newRow("a click, a new entry") << true << true;
        QTest::newRow("Down, a new entry") << false << true;
    }
    void typedEntryIsAskedAboutBeforeAnother()
    {
        QFETCH(bool, mouse);
        QFETCH(bool, adding);
        PickerFixture f;
        frm会计科目转换 *c = showTwoConversions("6601", "管理费用-服务费");
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        QListWidget *list = c->List1;
        if (adding) {
            QTest::mouseClick(c->Command1, Qt::LeftButton); // 新增
            testing_support::typeInto(c->Text1, QStringLiteral("03"));
            c->Text3->setText(QStringLiteral("66 期间费用")); // as the picker writes it
        }
        testing_support::retype(c->Text2, QStringLiteral("物业管理费"));
        if (mouse) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        } else {
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_Down);
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("输入的内容还没有确定，是否放弃？")});
        QCoreApplication::processEvents(); // the list waits for the user again
        QCOMPARE(codeOfShown(c), adding ? QStringLiteral("(none)") : QStringLiteral("01"));
        QCOMPARE(c->Text2->text(), QStringLiteral("物业管理费"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::rows("SELECT 发票科目代号, 发票科目名称 FROM 票据科目转换 ORDER BY 发票科目代号"),
                 adding ? QStringLiteral("01/物业服务费 02/停车费 03/物业管理费") : QStringLiteral("01/物业管理费 02/停车费"));
        // Stored, nothing is typed any more: the next entry chosen is shown without a question.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(codeOfShown(c), QStringLiteral("02"));
        QCOMPARE(c->Text2->text(), QStringLiteral("停车费"));
        QCOMPARE(prompts.texts().size(), 1);
    }

    // An entry clicked while another workstation holds the database: told, and the list goes back
    // to the entry the boxes show, which 确定 and 删除 act on; once free, the click shows it.
    void conversionNotReadWhileHeld()
    {
        PickerFixture f;
        frm会计科目转换 *c = showTwoConversions("6601", "管理费用-服务费");
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QListWidget *list = c->List1;
        const auto clickRow = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        QCOMPARE(c->Text1->text(), QStringLiteral("01"));
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            // Put back before the failure is told: the message stands over the entry shown.
            int chosenAtTheMessage = -1;
            f.prompts.onAsk = [&] { chosenAtTheMessage = list->currentRow(); };
            clickRow(1);
            f.prompts.onAsk = nullptr;
            QCOMPARE(chosenAtTheMessage, 0);
            QCOMPARE(f.prompts.texts().size(), 1);
            QCOMPARE(list->currentRow(), 0);
            QVERIFY(list->item(0)->isSelected() && !list->item(1)->isSelected());
            QCOMPARE(c->Text1->text(), QStringLiteral("01"));
        }
        clickRow(1);
        QCOMPARE(c->Text2->text(), QStringLiteral("停车费"));
    }

    // 修改 or 删除 stored, and the database failing as the list is read again: told as stored, in
    // the words of a write the window could not read again, never in words saying nothing was
    // written. The list before the write is not left standing (the entry's version it read would
    // have the next 确定 refused as changed elsewhere for this change): no entry is shown; opened
    // again, the window shows the stored entries and the next change goes through.
    void conversionStoredThenNotReadAgain_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored"); // entry 01 afterwards ("" gone)
        QTest::newRow("修改") << false << "发票科目已修改！" << "01/改名/6001/主营业务收入/月度";
        QTest::newRow("删除") << true << "删除成功!" << "";
    }
    void conversionStoredThenNotReadAgain()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        PickerFixture f;
        TestDb::insert("票据科目转换", {{"发票科目代号", "01"}, {"发票科目名称", "物业服务费"}, {"会计科目代号", "6001"},
                                        {"会计科目名称", "主营业务收入"}, {"备注", "月度"}});
        frm会计科目转换 *c = frm会计科目转换::instance();
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QListWidget *list = c->List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        if (!deleting)
            testing_support::retype(c->Text2, QStringLiteral("改名"));
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            if (deleting)
                f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(deleting ? c->Command3 : c->Command2, Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = f.prompts.texts();
            QVERIFY2(!texts.isEmpty() && texts.last().startsWith(common::storedNotReadText(told, QStringLiteral("发票科目明细")))
                         && texts.count(texts.last()) == 1,
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
        QCOMPARE(TestDb::rows("SELECT 发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注 FROM 票据科目转换"), stored);
        QCOMPARE(list->count(), 0);
        QCOMPARE(QStringList({c->Text1->text(), c->Text2->text(), c->Text3->text(), c->Text4->toPlainText()}).join(QString()), QString());
        if (deleting)
            return;
        c->close();
        QTRY_VERIFY(!frm会计科目转换::exists());
        c = frm会计科目转换::instance();
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        list = c->List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(c->Text2->text(), QStringLiteral("改名"));
        testing_support::retype(c->Text2, QStringLiteral("再改"));
        f.prompts.clear();
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::value("SELECT 发票科目名称 FROM 票据科目转换 WHERE 发票科目代号 = '01'").toString(), QStringLiteral("再改"));
    }

    // Another workstation changes or deletes entry 01 while the window shows it: a press writes
    // only what was typed here, and never over the other change. An entry nobody typed in is not
    // written; one typed in is refused, naming it, and the window shows the stored entry with what
    // was typed put back, so that the next 确定 stores both; a delete of an entry deleted elsewhere
    // says so. A delete is refused before its question.
    void conversionChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere"); // the other workstation's statement on entry 01
        QTest::addColumn<QString>("remark");    // typed into 备注 here ("" types nothing)
        QTest::addColumn<bool>("deleting");     // 删除 (Yes) in place of 确定
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored"); // entry 01 afterwards ("" gone)
        const QString account = "UPDATE 票据科目转换 SET 会计科目代号 = '6051', 会计科目名称 = '其他业务收入' WHERE 发票科目代号 = '01'";
        const QString gone = "DELETE FROM 票据科目转换 WHERE 发票科目代号 = '01'";
        QTest::newRow("account changed, remark typed")
            << account << "按月开票" << false << "发票科目代号【01】已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。"
            << "01/物业服务费/6051/其他业务收入/月度";
        QTest::newRow("account changed, nothing typed") << account << "" << false << "" << "01/物业服务费/6051/其他业务收入/月度";
        QTest::newRow("account changed, deleted here")
            << account << "" << true << "发票科目代号【01】已在其他工作站被修改，没有删除！\n已重新读取，请核对后再删除。"
            << "01/物业服务费/6051/其他业务收入/月度";
        QTest::newRow("deleted, remark typed") << gone << "按月开票" << false << "发票科目代号【01】已在其他工作站被删除，本次修改没有保存！" << "";
        QTest::newRow("deleted, deleted here") << gone << "" << true << "发票科目代号【01】已在其他工作站被删除！" << "";
        // The list cannot be read again once the refused change has rolled back: told first, and
        // the refusal says nothing of a reading (marked "!" here).
        QTest::newRow("account changed, remark typed, not read again")
            << account << "按月开票" << false << "!发票科目代号【01】已在其他工作站被修改，本次修改没有保存！"
            << "01/物业服务费/6051/其他业务收入/月度";
    }
    void conversionChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, remark);
        QFETCH(bool, deleting);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        const bool readingFails = told.startsWith(QLatin1Char('!'));
        if (readingFails)
            told.remove(0, 1);
        PickerFixture f;
        frm会计科目转换 *c = showTwoConversions("6001", "主营业务收入");
        QVERIFY(QTest::qWaitForWindowExposed(c));
        QListWidget *list = c->List1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(c->Text3->text(), QStringLiteral("6001 主营业务收入"));
        if (!remark.isEmpty()) {
            QTest::mouseClick(c->Text4->viewport(), Qt::LeftButton);
            QTest::keyClick(c->Text4, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(c->Text4, remark);
        }
        db::execute(elsewhere);
        const auto row = [](const QString &code) {
            return TestDb::rows("SELECT 发票科目代号, 发票科目名称, 会计科目代号, 会计科目名称, 备注 FROM 票据科目转换 WHERE 发票科目代号 = ?",
                                {code});
        };
        if (deleting)
            f.prompts.script({PromptAnswer::Yes});
        // The refusal, which says the entry was read again, stands over the entry as stored now.
        QString accountAtTheRefusal;
        f.prompts.onAsk = [&] { accountAtTheRefusal = c->Text3->text(); };
        if (readingFails) {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(deleting ? c->Command3 : c->Command2, Qt::LeftButton);
            QVERIFY(failing.failing());
            failing.stop();
            f.prompts.onAsk = nullptr;
            QCOMPARE(f.prompts.texts().size(), 2); // the failed reading, then the refusal
            QCOMPARE(f.prompts.texts().last(), told);
            QCOMPARE(row("01"), stored);
            return;
        }
        QTest::mouseClick(deleting ? c->Command3 : c->Command2, Qt::LeftButton);
        f.prompts.onAsk = nullptr;
        QCOMPARE(f.prompts.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        if (!told.isEmpty() && !stored.isEmpty())
            QCOMPARE(accountAtTheRefusal, QStringLiteral("6051 其他业务收入"));
        QCOMPARE(row("01"), stored);
        QCOMPARE(row("02"), QStringLiteral("02/停车费/66/期间费用/临时"));
        if (stored.isEmpty() || told.isEmpty())
            return;
        // The stored entry is shown, what was typed put back: the next 确定 stores both.
        QCOMPARE(codeOfShown(c), QStringLiteral("01"));
        QCOMPARE(c->Text3->text(), QStringLiteral("6051 其他业务收入"));
        QCOMPARE(c->Text4->toPlainText(), remark.isEmpty() ? QStringLiteral("月度") : remark);
        if (deleting) {
            // A second 删除, of the entry as now read, deletes it.
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(c->Command3, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().mid(1), QStringList{QStringLiteral("删除成功!")});
            QCOMPARE(row("01"), QString());
            return;
        }
        if (remark.isEmpty())
            return;
        f.prompts.clear();
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(row("01"), QStringLiteral("01/物业服务费/6051/其他业务收入/") + remark);
    }

    // A remark as another program stored it stays byte for byte through a 确定 that changed the
    // entry's name; a line typed after it, Enter making its line break, is stored with CR LF.
    void aRemarkKeepsItsLineBreaksUntilChanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("changed"); // after Enter and 季度结算 typed at its end
        QTest::newRow("CR LF") << QStringLiteral("按月开票\r\n次月五日前") << QStringLiteral("按月开票\r\n次月五日前\r\n季度结算");
        QTest::newRow("line feeds alone, one ending them") << QStringLiteral("按月开票\n次月五日前\n")
                                                           << QStringLiteral("按月开票\r\n次月五日前\r\n\r\n季度结算");
    }
    void aRemarkKeepsItsLineBreaksUntilChanged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, changed);
        PickerFixture f;
        TestDb::insert("票据科目转换", {{"发票科目代号", "01"}, {"发票科目名称", "物业服务费"}, {"会计科目代号", "6601"},
                                        {"会计科目名称", "管理费用-服务费"}, {"备注", stored}});
        frm会计科目转换 *c = frm会计科目转换::instance();
        c->show();
        QVERIFY(QTest::qWaitForWindowActive(c));
        QCOMPARE(c->Text4->document()->blockCount(), stored.endsWith(QLatin1Char('\n')) ? 3 : 2);
        const auto remark = [] { return TestDb::value("SELECT 备注 FROM 票据科目转换 WHERE 发票科目代号 = '01'").toString(); };
        testing_support::retype(c->Text2, QStringLiteral("物业管理费"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::value("SELECT 发票科目名称 FROM 票据科目转换").toString(), QStringLiteral("物业管理费"));
        QCOMPARE(remark(), stored);

        testing_support::typeLineAtEnd(c->Text4, QStringLiteral("季度结算"));
        QTest::mouseClick(c->Command2, Qt::LeftButton);
        QCOMPARE(remark(), changed);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(" | ")));
    }

    // The conversion window's status bar, left to right: 部门, the department, 岗位, the post, the
    // date and the time.
    void conversionStatusBar()
    {
        PickerFixture f;
        shell::Session::signIn().CurrentPostName = QStringLiteral("合同管理员");
        frm会计科目转换 *c = frm会计科目转换::instance();
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        const QList<QLabel *> labels = c->findChildren<QLabel *>();
        const auto dept = std::find_if(labels.cbegin(), labels.cend(), [](QLabel *l) { return l->text() == QStringLiteral("部门"); });
        QVERIFY(dept != labels.cend());
        QList<QLabel *> bar;
        for (QLabel *l : labels)
            if (l->isVisible() && l->mapTo(c, QPoint()).y() == (*dept)->mapTo(c, QPoint()).y())
                bar << l;
        std::sort(bar.begin(), bar.end(), [c](QLabel *a, QLabel *b) { return a->mapTo(c, QPoint()).x() < b->mapTo(c, QPoint()).x(); });
        QStringList shown;
        for (QLabel *l : bar)
            shown << l->text();
        const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        QCOMPARE(shown.mid(0, 5), (QStringList{QStringLiteral("部门"), QStringLiteral(" 合同管理部"), QStringLiteral("岗位"),
                                               QStringLiteral(" 合同管理员"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}));
        QCOMPARE(shown.size(), 6);
        QVERIFY2(shown.last() == before || shown.last() == after, qPrintable(shown.join(QLatin1Char('|'))));
    }
};

REGISTER_TEST(TestSubjectPickers);
#include "tst_subjectpickers.moc"
