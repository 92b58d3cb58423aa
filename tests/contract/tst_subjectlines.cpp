// The subject-line panel of the record form: default lines of the type, the in-place editor with
// its decimal arithmetic, add and cancel, delete, and the save in one transaction.
#include "common/errors.h"
#include "support/helddatabase.h"
#include "contract/contract_actions.h"
#include "contractfixture.h"
#include "contract/contract_record.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/rowversions.h"
#include "common/money.h"
#include "db/query.h"
#include "routing/countersignsheet.h"
#include "support/promptkeys.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

void templateLine(const QString &name, QVariant quantity, QVariant price, QVariant amount)
{
    TestDb::insert(QStringLiteral("合同类型对应标的模板"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("标的名称"), name},
                                                        {QStringLiteral("计量单位"), QStringLiteral("项")},
                                                        {QStringLiteral("标的数量"), quantity},
                                                        {QStringLiteral("标的单价"), price},
                                                        {QStringLiteral("标的金额"), amount}});
}

void storedLine(const QString &number, const QString &name, double amount)
{
    TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), number},
                                               {QStringLiteral("标的名称"), name},
                                               {QStringLiteral("金额"), amount}});
}

// The draft C-1 with the line 甲 (数量, 单价, 金额 as given) and the line 乙 of 100, in its form made
// the active window, the subject panel open; null when the form did not become active.
Frm合同信息 *openLines(ContractFixture &f, const QVariant &quantity, const QVariant &price, const QVariant &amount)
{
    f.contract(QStringLiteral("C-1"));
    TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("C-1")},
                                               {QStringLiteral("标的名称"), QStringLiteral("甲")},
                                               {QStringLiteral("数量"), quantity},
                                               {QStringLiteral("单价"), price},
                                               {QStringLiteral("金额"), amount}});
    storedLine(QStringLiteral("C-1"), QStringLiteral("乙"), 100);
    Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    QTest::mouseClick(form->Command32, Qt::LeftButton);
    return form;
}

// Types a value into a cell through the editor and presses Enter.
void enter(Frm合同信息 *form, int row, int col, const QString &text)
{
    testing_support::clickCell(form->MSFlexGrid4, row, col);
    QVERIFY(form->Text6->isVisible());
    form->Text6->setText(text);
    QTest::keyClick(form->Text6, Qt::Key_Return);
}

// Contract C-1 open in the record form, its subject panel adding a line named 钢材.
Frm合同信息 *addingSteel(ContractFixture &f)
{
    f.contract(QStringLiteral("C-1"));
    Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
    QTest::mouseClick(form->Command32, Qt::LeftButton);
    QTest::mouseClick(form->Command34, Qt::LeftButton);
    enter(form, 1, 1, QStringLiteral("钢材"));
    return form;
}

} // namespace

class SubjectLinesTest : public QObject {
    Q_OBJECT

private slots:
    // A type's template lines as the settings program may store its code: with blanks around it the
    // type's, as every reader reads a type; with a tab or a full-width space after it, or in another
    // case or width, another type's.
    void templateLinesAreTheTypesAsEveryReaderReadsIt_data() { testing_support::addStoredCodeRows({{"合同类型对应标的模板", "合同类型编号", "FK01"}}); }
    void templateLinesAreTheTypesAsEveryReaderReadsIt()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        templateLine(QStringLiteral("保洁"), 1, 100, 100);
        db::execute(QStringLiteral("UPDATE 合同类型对应标的模板 SET 合同类型编号 = ?"), {stored});
        QCOMPARE(contract::templateSubjectLines(QStringLiteral("FK01")).size(), size_t(itsCode ? 1 : 0));
    }

    void typeDefaultsAreShownAndSaved()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        templateLine(QStringLiteral("防水"), 2, 150, 300);
        templateLine(QStringLiteral("清理"), 1, 80.5, 80.5);
        templateLine(QStringLiteral("   "), 1, 5, 5); // no name: passes the checks, not written
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(2, 4), QStringLiteral("80.50"));
        QCOMPARE(g->TextMatrix(1, 7), QString());
        QCOMPARE(form->Text7->text(), QStringLiteral("385.50"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 2);
        QCOMPARE(g->Rows(), 3);
        QVERIFY(!g->TextMatrix(1, 7).isEmpty());

        // No type: the panel does not open.
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(!form->Frame2->isVisible());
        form->Text1.setText(3, QString());
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请先选择合同类型！"));
        QVERIFY(!form->Frame2->isVisible());
    }

    void theEditorComputesFromTheShownFigures()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(form->Command34->text(), QStringLiteral("取消添加"));
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 2);
        enter(form, 1, 1, QStringLiteral("钢材"));
        enter(form, 1, 3, QStringLiteral("3"));
        enter(form, 1, 4, QStringLiteral("0.335"));
        // 0.335 shows 0.34 (half away from zero), and 3 × 0.34 = 1.02.
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("0.34"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("1.02"));
        QCOMPARE(form->Text7->text(), QStringLiteral("1.02"));
        enter(form, 1, 5, QStringLiteral("10"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("3.33"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 合同标的表")).toDouble(), 10.0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单价 FROM 合同标的表")).toDouble(), 3.33);
        QCOMPARE(form->Command34->text(), QStringLiteral("添加标的"));

        // An added line dropped again leaves the total.
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        enter(form, 2, 5, QStringLiteral("500"));
        QCOMPARE(form->Text7->text(), QStringLiteral("510.00"));
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("正在添加标的状态，不能删除标的！"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(form->Text7->text(), QStringLiteral("10.00"));
    }

    // Every figure is worked out from the cells as they show, and the save stores what shows, as
    // the approval sheet reads it: 单价 typed 2.555 shows 2.56, so 数量 3 gives 金额 7.68; 金额 typed
    // 7.665 shows 7.67; with 数量 2 it gives 单价 3.84 (7.67 ÷ 2 = 3.835, half away from zero on
    // the decimal figure); two lines of 7.67 total 15.34 in the panel and on the sheet alike.
    void figuresAreTheShownOnes()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        // Types into the open editor over the current cell (replacing its text) and presses Enter.
        auto type = [&](const QString &text) {
            QCOMPARE(QApplication::focusWidget(), form->Text6);
            QTest::keyClick(form->Text6, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(form->Text6, text);
            QTest::keyClick(form->Text6, Qt::Key_Return);
        };
        auto addLine = [&](const QString &name, const QString &quantity) {
            QTest::mouseClick(form->Command34, Qt::LeftButton);
            type(name);
            type(QString());
            type(quantity);
        };

        addLine(QStringLiteral("钢材"), QStringLiteral("3"));
        type(QStringLiteral("2.555"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("2.56"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("7.68"));
        QCOMPARE(form->Text7->text(), QStringLiteral("7.68"));
        type(QStringLiteral("7.665"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("7.67"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("2.56")); // 7.67 ÷ 3
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));

        addLine(QStringLiteral("水泥"), QStringLiteral("2"));
        type(QString()); // no unit price: 金额 0.00
        type(QStringLiteral("7.665"));
        QCOMPARE(g->TextMatrix(2, 5), QStringLiteral("7.67"));
        QCOMPARE(g->TextMatrix(2, 4), QStringLiteral("3.84"));
        QCOMPARE(form->Text7->text(), QStringLiteral("15.34"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));

        QStringList stored;
        db::Query q = db::exec(QStringLiteral("SELECT 数量, 单价, 金额 FROM 合同标的表 ORDER BY 标的ID"));
        while (q.next())
            stored << QStringList{common::decimalOf(q.value(0)).toString(), common::decimalOf(q.value(1)).toString(),
                                  common::decimalOf(q.value(2)).toString()}
                          .join(QLatin1Char('/'));
        QCOMPARE(stored, (QStringList{"3/2.56/7.67", "2/3.84/7.67"}));
        QCOMPARE(g->TextMatrix(2, 4), QStringLiteral("3.84"));
        QCOMPARE(g->TextMatrix(2, 5), QStringLiteral("7.67"));
        routing::SheetStyle plain;
        plain.plain = true;
        for (const routing::SheetStyle &style : {routing::SheetStyle{}, plain}) {
            const QString sheet = routing::fillSubjectSection(
                QStringLiteral("<TABLE><TBODY><TR id=标的><TD>《单价》/《金额》</TD></TR></TBODY></TABLE>"),
                routing::subjectRows(QStringLiteral("C-1")), style);
            QVERIFY2(sheet.contains(QStringLiteral("2.56/7.67<")) && sheet.contains(QStringLiteral("3.84/7.67<"))
                         && sheet.contains(QStringLiteral(">15.34<")),
                     qPrintable(sheet));
        }
    }

    // A quantity, unit price or amount typed as a text that is not a number stays as typed (an
    // empty one stays empty) and counts 0 in the line's figures and the total; a number shows in
    // two decimals. The save judges the line as before: an amount that is no number is none.
    void aTextThatIsNoNumberStaysAsTyped_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("line");  // 数量|单价|金额 after Enter
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("saved"); // what 保存 then says (empty: not pressed)
        QTest::newRow("单价 abc") << 4 << "abc" << "abc" << "2.00|abc|0.00" << "100.00" << "";
        QTest::newRow("单价 empty") << 4 << "" << "" << "2.00||0.00" << "100.00" << "";
        QTest::newRow("数量 abc") << 3 << "abc" << "abc" << "abc|5.00|10.00" << "110.00" << "";
        QTest::newRow("金额 abc") << 5 << "abc" << "abc" << "2.00|0.00|abc" << "100.00"
                                 << QStringLiteral("合同标的不能为零！");
        QTest::newRow("单价 a number") << 4 << " 1,234.5" << "1234.50" << "2.00|1234.50|2469.00" << "2569.00"
                                     << QStringLiteral("合同标的保存成功！");
    }
    void aTextThatIsNoNumberStaysAsTyped()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, line);
        QFETCH(QString, total);
        QFETCH(QString, saved);
        ContractFixture f;
        Frm合同信息 *form = openLines(f, 2, 5, 10);
        QVERIFY(form);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(form->Text7->text(), QStringLiteral("110.00"));
        testing_support::clickCell(g, 1, col);
        QCOMPARE(QApplication::focusWidget(), form->Text6);
        QTest::keyClick(form->Text6, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->Text6, Qt::Key_Delete);
        testing_support::typeInto(form->Text6, typed);
        QCOMPARE(g->TextMatrix(1, col), shown);
        QTest::keyClick(form->Text6, Qt::Key_Return);
        QCOMPARE(QStringList({g->TextMatrix(1, 3), g->TextMatrix(1, 4), g->TextMatrix(1, 5)}).join(QLatin1Char('|')), line);
        QCOMPARE(form->Text7->text(), total);
        if (saved.isEmpty())
            return;
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), saved);
    }

    // Leaving the editor (Tab, a click on another cell, 保存, 关闭) works out the total alone: the
    // line's 数量, 单价 and 金额 stay as they show, and 保存 stores them so. Only Enter works out 金额
    // or 单价 (金额 typed 10 over 数量 3 gave 单价 3.33, and a click on 数量 must not turn 金额 into
    // 9.99; 单价 "abc" with Enter gives 金额 0.00, and leaving 金额 must not turn 单价 into 0.00).
    void leavingTheEditorWorksOutTheTotalOnly_data()
    {
        QTest::addColumn<QString>("stored"); // 数量|单价|金额 of the first line (a second holds 100)
        QTest::addColumn<int>("col");        // the cell clicked
        QTest::addColumn<QString>("typed");  // typed over its text (empty: nothing typed)
        QTest::addColumn<bool>("enter");     // Enter after typing
        QTest::addColumn<QString>("leave");  // "备注", "Tab", "保存" or "关闭"
        QTest::addColumn<QString>("line");   // 数量|单价|金额 afterwards (after a save: as stored)
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("saved"); // 数量/单价/金额 stored by 保存 (empty: not pressed)
        for (const char *leave : {"备注", "Tab", "保存", "关闭"})
            QTest::addRow("数量 opened, %s", leave) << "3|3.33|10" << 3 << "" << false << leave << "3.00|3.33|10.00"
                                                << "110.00" << (qstrcmp(leave, "保存") == 0 ? "3/3.33/10" : "");
        QTest::newRow("单价 abc, Enter, Tab") << "3|3.33|10" << 4 << "abc" << true << "Tab" << "3.00|abc|0.00" << "100.00" << "";
        QTest::newRow("单价 abc, Enter, 保存") << "3|3.33|10" << 4 << "abc" << true << "保存" << "3.00|abc|0.00" << "100.00"
                                           << "合同标的不能为零！";
        // (The save refuses "abc", which is no number, on its cell; nothing is stored.)
        QTest::newRow("单价 abc, 保存") << "3|2000|6000" << 4 << "abc" << false << "保存" << "3.00|abc|6000.00" << "6100.00"
                                     << "第1行标的的单价【abc】不是有效的数字，请修改！";
        QTest::newRow("单价 typed, Tab") << "3|3.33|10" << 4 << "5" << false << "Tab" << "3.00|5.00|10.00" << "110.00" << "";
        QTest::newRow("金额 typed, Tab") << "3|3.33|10" << 5 << "20" << false << "Tab" << "3.00|3.33|20.00" << "120.00" << "";
        QTest::newRow("金额 typed, 备注") << "3|3.33|10" << 5 << "20" << false << "备注" << "3.00|3.33|20.00" << "120.00" << "";
        QTest::newRow("数量 typed, 保存") << "3|3.33|10" << 3 << "4" << false << "保存" << "4.00|3.33|10.00" << "110.00"
                                       << "4/3.33/10";
    }
    void leavingTheEditorWorksOutTheTotalOnly()
    {
        QFETCH(QString, stored);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, leave);
        QFETCH(QString, saved);
        ContractFixture f;
        const QStringList figures = stored.split(QLatin1Char('|'));
        Frm合同信息 *form = openLines(f, figures[0], figures[1], figures[2]);
        QVERIFY(form);
        grid::FlexGrid *g = form->MSFlexGrid4;
        testing_support::clickCell(g, 1, col);
        QCOMPARE(QApplication::focusWidget(), form->Text6);
        if (!typed.isEmpty()) {
            QTest::keyClick(form->Text6, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(form->Text6, typed);
        }
        if (enter)
            QTest::keyClick(form->Text6, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->Text6);
        f.prompts.clear();
        if (leave == QStringLiteral("备注")) {
            testing_support::clickCell(g, 1, 6);
        } else if (leave == QLatin1String("Tab")) {
            QTest::keyClick(form->Text6, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != form->Text6);
        } else {
            QTest::mouseClick(leave == QStringLiteral("保存") ? form->Command35 : form->Command42, Qt::LeftButton);
        }
        const auto line = [g] {
            return QStringList({g->TextMatrix(1, 3), g->TextMatrix(1, 4), g->TextMatrix(1, 5)}).join(QLatin1Char('|'));
        };
        QTEST(line(), "line");
        QTEST(form->Text7->text(), "total");
        QCOMPARE(form->Frame2->isVisible(), leave != QStringLiteral("关闭"));
        if (leave == QStringLiteral("Tab"))
            QVERIFY(form->Text6->isVisible()); // left where it is, over its cell
        QString stores;
        db::Query q = db::exec(QStringLiteral("SELECT 数量, 单价, 金额 FROM 合同标的表 WHERE 标的名称 = '甲'"));
        QVERIFY(q.next());
        for (int c = 0; c < 3; ++c)
            stores += (c ? QStringLiteral("/") : QString()) + common::decimalOf(q.value(c)).toString();
        if (saved.isEmpty()) {
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(stores, QString(stored).replace(QLatin1Char('|'), QLatin1Char('/')));
        } else if (saved.contains(QLatin1Char('/'))) {
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同标的保存成功！")});
            QCOMPARE(stores, saved);
        } else {
            QCOMPARE(f.prompts.texts(), QStringList{saved});
            QCOMPARE(stores, QString(stored).replace(QLatin1Char('|'), QLatin1Char('/')));
        }
    }

    // The editor belongs to the cell it was opened on: another row made current closes it and
    // what is typed afterwards reaches no line; leaving it for another cell keeps what was typed
    // in its own cell.
    void theEditorBelongsToItsCell()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        storedLine(QStringLiteral("C-1"), QStringLiteral("乙"), 200);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 3);
        testing_support::clickCell(g, 1, 1);
        QVERIFY(form->Text6->isVisible());
        g->setRow(2);
        QVERIFY(form->Text6->isHidden());
        testing_support::typeInto(form->Text6, QStringLiteral("丙"));
        QTest::keyClick(form->Text6, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("甲"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("乙"));

        testing_support::clickCell(g, 1, 3);
        QVERIFY(form->Text6->isVisible());
        form->Text6->selectAll();
        testing_support::typeInto(form->Text6, QStringLiteral("4"));
        testing_support::clickCell(g, 2, 6);
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("4.00"));
        QCOMPARE(g->TextMatrix(2, 3), QString());
        QVERIFY(form->Text6->isVisible()); // now over line 2's 备注
        QCOMPARE(form->Text6->geometry().center().y(), g->cellRect(2, 6).translated(g->pos()).center().y());
    }

    void saveChecksNamesAndAmounts()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        form->Text6->hide();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请输入标的名称！"));
        QCOMPARE(form->MSFlexGrid4->Col(), 1);
        enter(form, 2, 1, QStringLiteral("乙"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的不能为零！"));
        QCOMPARE(form->MSFlexGrid4->Row(), 2);
        QCOMPARE(form->MSFlexGrid4->Col(), 5);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    // A quantity or an amount typed as no number (a full-width "１３" as an input method types it,
    // "12abc") is told on its cell at 保存, never stored as 0 or as the number it begins with;
    // nothing is written.
    void aFigureThatIsNoNumberIsTold_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::newRow("数量 in full-width digits") << 3 << QStringLiteral("１３");
        QTest::newRow("金额 with letters after it") << 5 << QStringLiteral("12abc");
    }
    void aFigureThatIsNoNumberIsTold()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        ContractFixture f;
        Frm合同信息 *form = addingSteel(f);
        enter(form, 1, 5, QStringLiteral("100"));
        testing_support::clickCell(form->MSFlexGrid4, 1, col);
        QVERIFY(form->Text6->isVisible());
        QTest::keyClick(form->Text6, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(form->Text6, typed);
        QTest::keyClick(form->Text6, Qt::Key_Return);
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        const QString name = col == 3 ? QStringLiteral("数量") : QStringLiteral("金额");
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("第1行标的的%1【%2】不是有效的数字，请修改！").arg(name, typed)});
        QCOMPARE(form->MSFlexGrid4->Row(), 1);
        QCOMPARE(form->MSFlexGrid4->Col(), col);
        QVERIFY(form->Text6->isVisible());
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
    }

    // 金额 = 数量 × 单价 and 单价 = 金额 ÷ 数量 are worked out by the panel: one its column cannot
    // hold (money: 15 integer digits; 单价 decimal(19,6): 13) is told at 保存, naming the line and the
    // field, and nothing is written; one that fills its column is stored.
    void aWorkedOutFigureAgainstItsColumn_data()
    {
        QTest::addColumn<int>("typedCol"); // 4: 单价 typed, 金额 worked out; 5: 金额 typed, 单价 worked out
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("金额 fills money") << 4 << "1000" << "999999999999" << "";
        QTest::newRow("金额 one digit over") << 4 << "1000" << "9999999999999" << "【标的“钢材”的金额】最多15位整数、4位小数，没有写入任何内容，请修改！";
        QTest::newRow("单价 past its column") << 5 << "0.01" << "999999999999999" << "【标的“钢材”的单价】最多13位整数、6位小数，没有写入任何内容，请修改！";
    }
    void aWorkedOutFigureAgainstItsColumn()
    {
        QFETCH(int, typedCol);
        QFETCH(QString, quantity);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        ContractFixture f;
        Frm合同信息 *form = addingSteel(f);
        enter(form, 1, 3, quantity);
        enter(form, 1, typedCol, typed);
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 金额 FROM 合同标的表")).left(15), QStringLiteral("999999999999000"));
            return;
        }
        QCOMPARE(f.prompts.texts().last(), refusal);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
    }

    // The line being added is the one the save asks a name for, whatever row is current when 保存
    // is pressed: it is never skipped while the panel says the lines were saved.
    void theLineAddedIsNeverDroppedBySave_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on line 1
        QTest::addColumn<int>("modifiers");
        QTest::newRow("click") << 0 << int(Qt::NoModifier);
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
    }
    void theLineAddedIsNeverDroppedBySave()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ContractFixture f;
        Frm合同信息 *form = openLines(f, 1, 50, 50);
        QVERIFY(form);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(g->Rows(), 4);
        enter(form, 3, 5, QStringLiteral("500"));
        if (key == 0) {
            testing_support::clickCell(g, 1, 1);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the editor closes: the grid has the keys
            QCOMPARE(QApplication::focusWidget(), g);
            QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QVERIFY(g->Row() < 3);
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请输入标的名称！")});
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 2);
        QCOMPARE(g->Row(), 3);
        QCOMPARE(g->Col(), 1);
        QVERIFY(form->Text6->isVisible());
        QCOMPARE(form->Command34->text(), QStringLiteral("取消添加"));
        testing_support::typeInto(form->Text6, QStringLiteral("丙"));
        QTest::keyClick(form->Text6, Qt::Key_Return);
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 标的名称, 金额 FROM 合同标的表 ORDER BY 标的ID")),
                 QStringLiteral("甲/50 乙/100 丙/500"));
    }

    void deletingLines()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        for (const auto &[name, amount] : {std::pair{QStringLiteral("甲"), 100.0}, std::pair{QStringLiteral("乙"), 20.5},
                                           std::pair{QStringLiteral("丙"), 3.0}})
            storedLine(QStringLiteral("C-1"), name, amount);
        storedLine(QStringLiteral("C-2"), QStringLiteral("别的合同"), 9);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        g->setRow(1);
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【甲】合同标的吗？"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 4);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 3);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("乙"));
        QCOMPARE(form->Text7->text(), QStringLiteral("23.50"));
        g->setRow(1);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        g->setRow(1);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(form->Text7->text(), QStringLiteral("0.00"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    void aSaveThatFindsTheContractOrALineGoneWritesNothing_data()
    {
        QTest::addColumn<bool>("deleteContract");
        QTest::newRow("contract deleted meanwhile") << true;
        QTest::newRow("stored line deleted meanwhile") << false;
    }
    void aSaveThatFindsTheContractOrALineGoneWritesNothing()
    {
        QFETCH(bool, deleteContract);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("旧"), 5);
        templateLine(QStringLiteral("防水"), 2, 150, 300);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 2);
        QTest::mouseClick(form->Command34, Qt::LeftButton); // a new line besides the stored one
        enter(form, 2, 1, QStringLiteral("新行"));
        enter(form, 2, 5, QStringLiteral("10"));
        if (deleteContract)
            db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        db::execute(QStringLiteral("DELETE FROM 合同标的表"));
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QVERIFY2(!f.prompts.contains(QStringLiteral("合同标的保存成功！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        // Told once that nothing was written: a contract deleted, in the words that say it is gone.
        const QStringList told = testing_support::toldTexts(f.prompts);
        QCOMPARE(told.size(), 1);
        if (deleteContract)
            QCOMPARE(told.first(), ledger::shownContractGoneText(QStringLiteral("C-1")));
        else
            QCOMPARE(told.first(), ledger::rowGoneElsewhereText(QStringLiteral("合同标的【旧】")));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
    }

    // A draft submitted or voided on another workstation after the form loaded it: saving or
    // deleting its subject lines and deleting its parties write nothing, the user is told, the form
    // shows the contract as stored, and a second press writes nothing either.
    void linesAndPartiesOfADraftChangedElsewhere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("action");
        for (const char *action : {"save line", "delete line", "delete party"}) {
            QTest::addRow("submitted, %s", action)
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'") << QString::fromUtf8(action);
            QTest::addRow("voided, %s", action) << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'") << QString::fromUtf8(action);
        }
    }
    void linesAndPartiesOfADraftChangedElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QString, action);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("防水"), 5);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        QPushButton *press = nullptr;
        QAbstractButton *partyMark = form->Picture7;
        if (action == QLatin1String("save line")) {
            enter(form, 1, 5, QStringLiteral("99"));
            press = form->Command35;
        } else if (action == QLatin1String("delete line")) {
            form->MSFlexGrid4->setRow(1);
            press = form->Command33;
        } else {
            testing_support::clickCell(form->MSFlexGrid5, 1, 0);
            QVERIFY(!form->Picture7->isHidden());
        }
        db::execute(change); // another workstation
        f.prompts.clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            f.prompts.script({PromptAnswer::Yes});
            if (press)
                QTest::mouseClick(press, Qt::LeftButton);
            else if (!partyMark->isHidden())
                QTest::mouseClick(partyMark, Qt::LeftButton);
        }
        QVERIFY2(!f.prompts.contains(QStringLiteral("合同标的保存成功！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        // A save in the save's words, a delete in the words of a removal, naming what moved.
        const QString words = action == QLatin1String("save line")
                                  ? QStringLiteral("已在其他工作站被修改")
                                  : ledger::rowChangedBeforeRemovalText(
                                        change.contains(QStringLiteral("提交日期")) ? QStringLiteral("合同【C-1】的合同状态、提交日期")
                                                                                    : QStringLiteral("合同【C-1】的合同状态"),
                                        QStringLiteral("删除"));
        bool told = false;
        for (const QString &t : f.prompts.texts())
            told = told || t.contains(words);
        QVERIFY2(told, qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) || '|' || MAX(金额) FROM 合同标的表")).toString(), QStringLiteral("1|5"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);
        QVERIFY(!form->Command33->isEnabled() && !form->Command35->isEnabled()); // the stored state allows no edit
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("甲公司"));
    }

    void aStoredLineOfAnotherContractIsNotUpdated()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-2"), QStringLiteral("别的合同"), 9);
        const QString foreignId = TestDb::value(QStringLiteral("SELECT 标的ID FROM 合同标的表")).toString();
        const ledger::Result<int> saved = ledger::saveSubjectLines(QStringLiteral("C-1"), contract::loadContract(QStringLiteral("C-1"))->version,
                                                                   {{foreignId, QStringLiteral("改"), {}, {}, {}, QStringLiteral("1"), {}}});
        QVERIFY(!saved && saved.refusal().kind == ledger::Refusal::Kind::Changed);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 标的名称 FROM 合同标的表")).toString(), QStringLiteral("别的合同"));
    }

    // The command stores a line's figures as the grid shows them: two decimals, halves away from
    // zero on the decimal digits (3.835 is 3.84, not the double's 3.83); a figure that is no number
    // is refused, naming the line, and no line is written.
    void theCommandStoresTheShownFigures()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        const QString version = contract::loadContract(QStringLiteral("C-1"))->version;
        const ledger::Result<int> refused = ledger::saveSubjectLines(
            QStringLiteral("C-1"), version,
            {{{}, QStringLiteral("钢材"), {}, QStringLiteral("2.005"), QStringLiteral("3.835"), QStringLiteral("-7.665"), {}},
             {{}, QStringLiteral("水泥"), {}, {}, QStringLiteral(" "), QStringLiteral("7.5abc"), {}}});
        QVERIFY(!refused);
        QCOMPARE(refused.refusal().text, QStringLiteral("标的“水泥”的金额【7.5abc】不是有效的数字，没有保存任何标的，请修改！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
        const ledger::Result<int> saved = ledger::saveSubjectLines(
            QStringLiteral("C-1"), version,
            {{{}, QStringLiteral("钢材"), {}, QStringLiteral("2.005"), QStringLiteral("3.835"), QStringLiteral("-7.665"), {}},
             {{}, QStringLiteral("水泥"), {}, {}, QStringLiteral(" "), QStringLiteral("7.5"), {}}});
        QVERIFY(saved && *saved == 2);
        QStringList stored;
        db::Query q = db::exec(QStringLiteral("SELECT 数量, 单价, 金额 FROM 合同标的表 ORDER BY 标的ID"));
        while (q.next())
            for (int c = 0; c < 3; ++c)
                stored << (q.value(c).isNull() ? QStringLiteral("Null") : common::decimalOf(q.value(c)).toString());
        QCOMPARE(stored, (QStringList{"2.01", "3.84", "-7.67", "Null", "Null", "7.5"}));
    }

    // Whether a line is being added is the form's own state; Command34's caption only shows it.
    void theAddStateIsNotTheCaption()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        storedLine(QStringLiteral("C-1"), QStringLiteral("乙"), 20);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        grid::FlexGrid *g = form->MSFlexGrid4;

        // No line is being added, whatever the caption reads: a line can be deleted, and the
        // button starts an addition.
        form->Command34->setText(QStringLiteral("取消添加"));
        g->setRow(2);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【乙】合同标的吗？"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(form->Command34->text(), QStringLiteral("取消添加"));

        // A line is being added, whatever the caption reads: no delete, and the button cancels.
        form->Command34->setText(QStringLiteral("添加标的"));
        const int told = int(f.prompts.texts().size());
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("正在添加标的状态，不能删除标的！"));
        QCOMPARE(int(f.prompts.texts().size()), told + 1);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您添加的标的没有保存，要放弃保存吗？"));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(form->Command34->text(), QStringLiteral("添加标的"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    // Saved and the lines then not read again: told that they were saved, and not offered for a
    // second save that would store them twice, nor for a delete that would take the line saved,
    // shown without its ID, off the grid alone; back in the form, they are read again.
    void savedThenNotReadAgain()
    {
        ContractFixture f;
        Frm合同信息 *form = addingSteel(f);
        enter(form, 1, 3, QStringLiteral("3"));
        enter(form, 1, 4, QStringLiteral("10"));
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            QTest::mouseClick(form->Command35, Qt::LeftButton);
            QVERIFY(failing.failing());
            QVERIFY2(f.prompts.texts().last().startsWith(common::storedNotShownText(QStringLiteral("合同标的保存成功！"))),
                     qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QVERIFY(!form->Command35->isEnabled());
            QVERIFY(!form->Command33->isEnabled() && !form->Command34->isEnabled());
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
        f.activate(f.otherChild());
        f.activate(form);
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(!form->MSFlexGrid4->TextMatrix(1, 7).isEmpty()); // the stored line, with its ID
    }
};

REGISTER_TEST(SubjectLinesTest);
#include "tst_subjectlines.moc"
