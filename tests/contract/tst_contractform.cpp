// The record form driven as a user drives it, offscreen: opening, showing a contract in its
// states, the type choice, the save with its checks, the party editors and the pickers.
#include "contractfixture.h"
#include "common/money.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/screenunits.h"
#include "support/promptkeys.h"
#include "db/connection.h"
#include "support/helddatabase.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

const QString kTaxQuestion = QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？");

void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

void type(QLineEdit *box, const QString &text)
{
    box->clear();
    testing_support::typeInto(box, text);
}

// A click into a box: it takes the focus as it does under the user's mouse.
void clickInto(QLineEdit *box)
{
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->hasFocus());
}

// Tab out of the box that has the focus.
void tabOut(QLineEdit *box)
{
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
}

// A new contract whose header passes every check: type FK01, amount, period, agreed tax rate and
// a price with its duty.
// WX-1: a closed draft of 2000 with a plan of 2000.
void draftOf2000WithItsPlan()
{
    ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("合同金额"), 2000}, {QStringLiteral("开口合同"), 0},
                                                      {QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6},
                                                      {QStringLiteral("印花税率"), 0.03}, {QStringLiteral("合同价"), 2000},
                                                      {QStringLiteral("印花税额"), 0.6}});
    TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                 {QStringLiteral("付款日期"), QStringLiteral("2025-06-30")},
                                                 {QStringLiteral("付款金额"), 2000}});
}

void fillValidHeader(Frm合同信息 *f)
{
    type(f->Text1.edit(0), QStringLiteral("办公楼屋面防水维修"));
    QTest::mouseClick(f->Command5, Qt::LeftButton);
    clickItem(f->List1, QStringLiteral("FK01 工程维修合同"));
    type(f->Text1.edit(4), QStringLiteral("128000"));
    type(f->Text1.edit(5), QStringLiteral("2025-06-01"));
    type(f->Text1.edit(6), QStringLiteral("2025-08-31"));
    type(f->Text1.edit(15), QStringLiteral("9"));
    clickInto(f->Text1.edit(20));
    type(f->Text1.edit(20), QStringLiteral("128000"));
    tabOut(f->Text1.edit(20)); // the duty follows the price
}

// Contract C-1 (a draft) with its parties 乙方 甲公司 and 丙方 乙公司, open in the record form.
// One notch of the mouse wheel, down, over the middle of the grid.
void wheelDown(grid::FlexGrid *g)
{
    const QPoint at = g->viewport()->rect().center();
    QWheelEvent wheel(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &wheel);
}

Frm合同信息 *withTwoParties(ContractFixture &f)
{
    const int id = ContractFixture::contract(QStringLiteral("C-1"));
    ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
    ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("乙公司"));
    return f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
}

} // namespace

class ContractFormTest : public QObject {
    Q_OBJECT
private slots:
    // Another type chosen while another workstation holds the database: told, and the form stays
    // on the type it shows with that type's stamp-duty rate and route, which the save takes.
    void typeNotReadWhileHeld()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        const QString type = form->Text1.text(3), rate = form->Text1.text(18), route = contract::tagOf(form->Command41);
        QCOMPARE(type, QStringLiteral("FK01 工程维修合同"));
        const QString other = form->List1->item(form->List1->item(0)->text() == type ? 1 : 0)->text();
        {
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            QTest::mouseClick(form->Command5, Qt::LeftButton);
            clickItem(form->List1, other);
            QCOMPARE(f.prompts.texts().size(), 1);
            QCOMPARE(form->Text1.text(3), type);
            QCOMPARE(form->Text1.text(18), rate);
            QCOMPARE(contract::tagOf(form->Command41), route);
        }
        if (!form->List1->isVisible())
            QTest::mouseClick(form->Command5, Qt::LeftButton);
        clickItem(form->List1, other);
        QCOMPARE(form->Text1.text(3), other);
    }

    void newContractSetUpRunsOnOpeningOnly()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("<请输入合同名称>"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("<保存时自动生成编号>"));
        QVERIFY(form->Text1.locked(1));
        QCOMPARE(form->Label2->text(), QStringLiteral("新合同"));
        QVERIFY(form->Check1->isChecked() && form->Check8->isChecked() && !form->Check9->isChecked());
        QVERIFY(form->Command2->isEnabled() && form->Command5->isEnabled());
        QVERIFY(!form->Frame1->isEnabled() && !form->Frame3->isEnabled() && !form->Command7->isEnabled());
        QVERIFY(!form->Text1.locked(15));
        QCOMPARE(form->Text3->text(), QStringLiteral("D03 工程部"));
        QCOMPARE(form->List1->count(), 2);
        QCOMPARE(form->ContractTypeCategories, (QStringList{QStringLiteral("付款合同"), QStringLiteral("收款合同")}));
        // After start-up the party grid holds one entry row with the first role.
        QCOMPARE(form->MSFlexGrid5->Rows(), 2);
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 1), QStringLiteral("乙方"));

        // Boxes take no more than their columns hold; the type box holds code and name.
        form->Text1.setText(0, QString(300, QLatin1Char('x')));
        QCOMPARE(form->Text1.text(0).size(), 200);
        QCOMPARE(form->Text8->maxLength(), 200);
        QVERIFY(form->Text1.edit(3)->maxLength() > 100);

        type(form->Text1.edit(0), QStringLiteral("东湖绿化"));
        type(form->Text1.edit(15), QStringLiteral("6"));
        type(form->Text1.edit(20), QStringLiteral("500"));
        ContractFixture::type(QStringLiteral("FK02"), QStringLiteral("物资采购合同"), QStringLiteral("付款合同"), QStringLiteral("CG"), 0.03);

        // Going to another window and coming back rebuilds the type list but keeps what was typed.
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->List1->count(), 3);
        QCOMPARE(form->Text1.text(0), QStringLiteral("东湖绿化"));
        QCOMPARE(form->Text1.text(15), QStringLiteral("6"));
        QCOMPARE(form->Text1.text(20), QStringLiteral("500"));

        // An opener asking for a new contract runs the set-up again.
        f.open(QStringLiteral("新增"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("<请输入合同名称>"));
        QVERIFY(form->Text1.text(20).isEmpty());
    }

    // A new contract starts in its name, the first box the user types in (not the read-only
    // department box): what he types replaces the prompt. Opened again for a new contract, the
    // form goes back there.
    void aNewContractStartsInItsName()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(QApplication::focusWidget(), form->Text1[0]);
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("东湖绿化"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("东湖绿化"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != form->Text1[0]);
        f.open(QStringLiteral("新增"));
        QCOMPARE(QApplication::focusWidget(), form->Text1[0]);
        QCOMPARE(form->Text1.edit(0)->selectedText(), QStringLiteral("<请输入合同名称>"));
    }

    // The type list by the keys: its button opens it with the focus in it, the arrows move without
    // choosing, Enter chooses; Escape closes it alone, the focus back on the button.
    void typeListByTheKeys()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->Command5->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Command5, Qt::Key_Return);
        QVERIFY(form->List1->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->List1);
        QTest::keyClick(form->List1, Qt::Key_Down);
        QVERIFY(form->List1->isVisible());
        QVERIFY(form->Text1.text(3).isEmpty());
        const QString entry = form->List1->currentItem()->text();
        QTest::keyClick(form->List1, Qt::Key_Return);
        QVERIFY(!form->List1->isVisible());
        QCOMPARE(form->Text1.text(3), entry);
        QCOMPARE(QApplication::focusWidget(), form->Command5);
        QTest::keyClick(form->Command5, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->List1);
        QTest::keyClick(form->List1, Qt::Key_Escape);
        QVERIFY(!form->List1->isVisible() && form->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Command5);
        QCOMPARE(form->Text1.text(3), entry);
    }

    // The main road: a new contract is typed, given a type and parties, numbered and saved; saved
    // again; reopened and shown.
    void createSaveReopenEdit()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Text1.text(18), QStringLiteral("0.03"));
        QCOMPARE(form->Text1.text(19), QStringLiteral("38.40"));
        QCOMPARE(form->Command7->text(), QStringLiteral("付款计划"));
        QVERIFY(!form->Command7->isEnabled()); // not before the first save
        QVERIFY(form->List1->isHidden());

        // Row 1: role 乙方 (chosen again), a supplier from the picker.
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 1, 1);
        QVERIFY(!form->Command36->isHidden());
        QTest::mouseClick(form->Command36, Qt::LeftButton);
        QVERIFY(!form->Combo1->isHidden());
        clickItem(form->Combo1, QStringLiteral("乙方"));
        QVERIFY(form->Combo1->isHidden());
        QCOMPARE(g->Rows(), 3); // a role on the last row opens a new entry row
        testing_support::clickCell(g, 1, 2);
        QVERIFY(!form->Text8->isHidden() && !form->Command37->isHidden());
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(!form->Picture9->isHidden());
        testing_support::clickCell(form->MSFlexGrid3, 1, 2); // S001 青禾园林工程有限公司
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("青禾园林工程有限公司"));
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("S001"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("工商银行"));
        // Row 2: role 丙方, a name typed into the cell.
        testing_support::clickCell(g, 2, 1);
        QTest::mouseClick(form->Command36, Qt::LeftButton);
        clickItem(form->Combo1, QStringLiteral("丙方"));
        testing_support::clickCell(g, 2, 2);
        testing_support::typeInto(form->Text8, QStringLiteral("城南建设担保有限公司"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("城南建设担保有限公司"));

        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{kTaxQuestion, QStringLiteral("新增合同已保存！")}));
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-00000001"));
        const int id = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = 'WX-00000001'")).toInt();
        QCOMPARE(form->Text1.tag(1), QString::number(id));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 流水号 FROM 合同信息")).toInt(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 对方单位 || 合格供方代码 || 印花税额 FROM 合同信息")).toString(),
                 QStringLiteral("青禾园林工程有限公司S00138.4"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 2);
        QVERIFY(!g->TextMatrix(1, g->Cols() - 1).isEmpty()); // the grid shows the stored parties
        QVERIFY(form->Command7->isEnabled() && form->Frame3->isEnabled() && form->Command9->isEnabled());

        // Saved again: the same row.
        type(form->Text1.edit(0), QStringLiteral("办公楼屋面防水维修（二期）"));
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 2);

        // Reopened from the list.
        QTest::mouseClick(form->Command6, Qt::LeftButton);
        ContractFixture::processDeletes();
        QVERIFY(!Frm合同信息::exists());
        form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000001"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("办公楼屋面防水维修（二期）"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Text1.text(4), QStringLiteral("128000.00"));
        QCOMPARE(form->Text1.text(15), QStringLiteral("9"));
        QCOMPARE(form->Text1.text(19), QStringLiteral("38.40"));
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("共(92)天"));
        QCOMPARE(form->Label2->text(), QStringLiteral("未提交"));
        QCOMPARE(form->MSFlexGrid5->Rows(), 4); // two parties and the entry row
        QVERIFY(form->Command2->isEnabled() && form->MSFlexGrid5->isEnabled());
    }

    // A new contract saved with its starting party row left empty: 对方单位 is that row's name cell
    // as it stands, the empty text; the row's other columns are Null (as for an empty cell) and
    // 是否是合格供方 0.
    void anEmptyStartingPartyRowStoresTheEmptyName()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        QCOMPARE(form->MSFlexGrid5->Rows(), 2); // the heading and the empty entry row
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{kTaxQuestion, QStringLiteral("新增合同已保存！")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT quote(对方单位), quote(合格供方代码), quote(对方开户行), quote(对方帐号),"
                                             " quote(对方税号), 是否是合格供方 FROM 合同信息")),
                 QStringLiteral("''/NULL/NULL/NULL/NULL/0"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);
    }

    // The duty is worked out from the price and the type's rate: one 印花税额 cannot hold (money:
    // 15 integer digits) is told at 确定, naming it; nothing is written.
    void aDutyPastItsColumnIsTold()
    {
        ContractFixture f;
        db::execute(QStringLiteral("UPDATE 合同类型 SET 印花税率 = 1000 WHERE 合同类型编号 = 'FK01'"));
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        clickInto(form->Text1.edit(20));
        type(form->Text1.edit(20), QStringLiteral("999999999999999"));
        tabOut(form->Text1.edit(20));
        QCOMPARE(form->Text1.text(19), QStringLiteral("9999999999999990.00"));
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("【印花税额】最多15位整数、4位小数，没有写入任何内容，请修改！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        QCOMPARE(form->Tag, QStringLiteral("新增"));
    }

    void numberTypedByHand()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("HT-手工-01"));
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        form->Check1->setChecked(false);
        QCOMPARE(form->Text1.text(1), QStringLiteral("<请输入合同编号>"));
        QVERIFY(!form->Text1.locked(1));
        clickInto(form->Text1.edit(1)); // entering the box clears the placeholder
        QVERIFY(form->Text1.text(1).isEmpty());
        testing_support::typeInto(form->Text1.edit(1), QStringLiteral("HT-手工-01"));
        tabOut(form->Text1.edit(1));
        clickInto(form->Text1.edit(1)); // a typed number stays
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-手工-01"));
        fillValidHeader(form);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("【HT-手工-01】编号的合同已经存在，请重新输入合同编号！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
        QCOMPARE(form->Tag, QStringLiteral("新增"));

        type(form->Text1.edit(1), QStringLiteral("HT-手工-02"));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("新增合同已保存！"));
        QVERIFY(TestDb::value(QStringLiteral("SELECT 流水号 FROM 合同信息 WHERE 合同编号 = 'HT-手工-02'")).isNull());
    }

    void saveOverAContractChangedElsewhereWritesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("editable"); // the row as stored may still be edited: what was typed stays
        QTest::newRow("submitted") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '流转中', 提交日期 = '2025-02-01 09:00:00'")
                                   << QStringLiteral("流转中") << false;
        QTest::newRow("voided") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'") << QStringLiteral("已作废") << false;
        // Only the signing of an approved contract writes 签约完成: never a draft again.
        QTest::newRow("signed") << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '签约完成'") << QStringLiteral("签约完成") << false;
        QTest::newRow("another state of a draft")
            << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '中止'") << QStringLiteral("中止") << true;
        QTest::newRow("submitted again, same status")
            << QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2025-02-01 09:00:00'") << QStringLiteral("未提交") << false;
    }
    void saveOverAContractChangedElsewhereWritesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, status);
        QFETCH(bool, editable);
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("新增合同已保存！"));
        db::execute(change);
        type(form->Text1.edit(0), QStringLiteral("别处修改后的名称"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QVERIFY2(!f.prompts.contains(QStringLiteral("修改合同已保存！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QVERIFY(f.prompts.texts().last().contains(QStringLiteral("本次修改没有保存")));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息")).toString(), QStringLiteral("办公楼屋面防水维修"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息")).toString(), status);
        QCOMPARE(form->Label2->text(), status); // reloaded
        QCOMPARE(form->Command2->isEnabled(), editable);
        QCOMPARE(form->Text1.text(0), editable ? QStringLiteral("别处修改后的名称") : QStringLiteral("办公楼屋面防水维修"));
    }

    // A draft of 2000 with a plan of 2000 is not saved at 1000: the save says why, writes nothing
    // and keeps what was typed; a second press is refused the same; corrected, it is saved.
    void amountBelowThePlanIsRefused()
    {
        ContractFixture f;
        draftOf2000WithItsPlan();
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-1"));
        type(form->Text1.edit(4), QStringLiteral("1000"));
        const QString refusal =
            QStringLiteral("合同【WX-1】的付款计划合计2000.00，闭口合同的金额【1000.00】不能小于计划合计，本次修改没有保存！");
        for (int press = 0; press < 2; ++press) {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), refusal);
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同金额 FROM 合同信息")).toInt(), 2000);
            QCOMPARE(form->Text1.text(4), QStringLiteral("1000"));
            QVERIFY(form->Command2->isEnabled());
        }
        type(form->Text1.edit(4), QStringLiteral("2000"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
    }

    // 确定 pressed with the mouse and its box answered by Enter: the focus is back on 确定 (saved,
    // or refused by the ledger or by a check that names no field), or in the field a check names;
    // never on the next button, which the next Enter would press.
    void saveBoxGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("focusField"); // -1: 确定
        QTest::newRow("saved") << QStringLiteral("2000") << QStringLiteral("2025-12-31") << QStringLiteral("修改合同已保存！") << -1;
        QTest::newRow("refused by the ledger")
            << QStringLiteral("1000") << QStringLiteral("2025-12-31")
            << QStringLiteral("合同【WX-1】的付款计划合计2000.00，闭口合同的金额【1000.00】不能小于计划合计，本次修改没有保存！") << -1;
        QTest::newRow("no valid dates") << QStringLiteral("2000") << QStringLiteral("2025-13-45")
                                        << QStringLiteral("请输入正确合同的起止日期！") << -1;
        QTest::newRow("a field named") << QStringLiteral("2000") << QStringLiteral("2024-12-31")
                                       << QStringLiteral("合同终止日期不能小于合同开始日期！") << 6;
    }
    void saveBoxGivesTheFocusBack()
    {
        QFETCH(QString, amount);
        QFETCH(QString, endDate);
        QFETCH(QString, told);
        QFETCH(int, focusField);
        ContractFixture f;
        draftOf2000WithItsPlan();
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-1"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        type(form->Text1.edit(4), amount);
        type(form->Text1.edit(6), endDate);
        for (int press = 0; press < 2; ++press) {
            {
                testing_support::PromptsAnsweredByKey boxes(Qt::Key_Return);
                QVERIFY(testing_support::clickThroughWindow(form->Command2));
                QCOMPARE(testing_support::toldTexts(boxes).value(0), told);
            }
            QWidget *expected = focusField < 0 ? static_cast<QWidget *>(form->Command2) : form->Text1[focusField];
            QCOMPARE(QApplication::focusWidget(), expected);
            QVERIFY(form->Command2->isEnabled());
        }
    }

    // A supplement that lowers its main contract, with -100 moved on its line of -300 (an older
    // program's rows on a draft), is saved as it stands: its amount holds what moved by its size.
    void aSupplementBelowZeroWithMoneyMovedSavesUnchanged()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")}});
        ContractFixture::contract(QStringLiteral("WX-1-1"), {{QStringLiteral("合同金额"), -300}, {QStringLiteral("开口合同"), 0},
                                                            {QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6},
                                                            {QStringLiteral("补充"), 1}, {QStringLiteral("主合同编号"), QStringLiteral("WX-1")},
                                                            {QStringLiteral("收付款计划合并"), 1}});
        const QVariant line = db::insertRow(QStringLiteral("合同付款计划表"),
                                            {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                             QStringLiteral("余额"), QStringLiteral("作废")},
                                            {QStringLiteral("WX-1-1"), QStringLiteral("2025-06-30"), -300, -200, 0});
        TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line}, {QStringLiteral("付款金额"), -100},
                                                    {QStringLiteral("作废"), 0}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-1-1"));
        const QString before = TestDb::value(QStringLiteral("SELECT updatedate FROM 合同信息 WHERE 合同编号 = 'WX-1-1'")).toString();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'WX-1-1'")).toInt(), -300);
        QVERIFY(TestDb::value(QStringLiteral("SELECT updatedate FROM 合同信息 WHERE 合同编号 = 'WX-1-1'")).toString() != before);
    }

    // What the save would refuse as the rows stand is told alone, before the questions (the stamp
    // duty of a type without its rate, the amount's tax setting), and nothing is written: a typed
    // number another contract bears, a closed contract's amount below its plan, a type the post
    // may not draw up.
    void aRefusalTheRowsGiveComesBeforeTheQuestions_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("told");
        QTest::newRow("a typed number another contract bears") << "number" << "【HT-1】编号的合同已经存在，请重新输入合同编号！";
        QTest::newRow("an amount below the plan") << "amount"
                                                  << "合同【HT-1】的付款计划合计1000.00，闭口合同的金额【500.00】不能小于计划合计，本次修改没有保存！";
        QTest::newRow("a type the post may not draw up")
            << "type" << "您所在的岗位没有起草该部门【FK09 无税率合同】类合同的权限，本次保存没有写入任何内容！";
    }
    void aRefusalTheRowsGiveComesBeforeTheQuestions()
    {
        QFETCH(QString, road);
        QFETCH(QString, told);
        ContractFixture f;
        ContractFixture::type(QStringLiteral("FK09"), QStringLiteral("无税率合同"), QStringLiteral("付款合同"), QStringLiteral("WS"), QVariant());
        f.contract(QStringLiteral("HT-1"), {{QStringLiteral("约定税率"), 9}, {QStringLiteral("是否含税"), 1}});
        TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("HT-1")},
                                                      {QStringLiteral("付款日期"), QStringLiteral("2025-03-01")},
                                                      {QStringLiteral("付款金额"), 1000}, {QStringLiteral("作废"), 0}});
        const QString stored = QStringLiteral("SELECT 合同编号, 合同类型, 合同金额 FROM 合同信息 ORDER BY ID");
        const QString before = TestDb::rows(stored);
        Frm合同信息 *form = nullptr;
        if (road == QStringLiteral("number")) {
            form = f.open(QStringLiteral("新增"));
            testing_support::clickButton(form->Check1);
            clickInto(form->Text1.edit(1));
            fillValidHeader(form);
            type(form->Text1.edit(1), QStringLiteral("HT-1"));
        } else {
            form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
            if (road == QStringLiteral("amount")) {
                testing_support::retype(form->Text1.edit(4), QStringLiteral("500"));
            } else {
                QTest::mouseClick(form->Command5, Qt::LeftButton);
                clickItem(form->List1, QStringLiteral("FK09 无税率合同"));
            }
        }
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{told});
        QCOMPARE(TestDb::rows(stored), before);
    }

    void typedNumberIsTrimmedAndNotBlank()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        form->Check1->setChecked(false);
        clickInto(form->Text1.edit(1));
        fillValidHeader(form);
        type(form->Text1.edit(1), QStringLiteral("   "));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请输入合同编号！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        type(form->Text1.edit(1), QStringLiteral(" HT-7 "));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("新增合同已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息")).toString(), QStringLiteral("HT-7"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-7"));
    }

    // Every check of the save gives its message alone and writes nothing: a refusal comes before
    // the questions (the stamp duty of a type without its rate, the amount's tax setting).
    void saveChecks_data()
    {
        QTest::addColumn<QVariantMap>("fields"); // index of Text1 -> text; "check8", "check1", "type"
        QTest::addColumn<QList<int>>("answers");   // 1 Yes, 0 No, in order
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus");
        const QString sys = QStringLiteral("系统提示");
        QTest::newRow("name placeholder") << QVariantMap{{"0", QStringLiteral("<请输入合同名称>")}} << QList<int>{}
                                          << QStringLiteral("合同名称不能为空，请填写合同名称！") << sys << 0;
        QTest::newRow("no number") << QVariantMap{{"check1", false}, {"1", QString()}} << QList<int>{}
                                   << QStringLiteral("请输入合同编号！") << sys << 1;
        QTest::newRow("no type") << QVariantMap{{"3", QString()}} << QList<int>{} << QStringLiteral("请选择合同类型！") << sys << 3;
        QTest::newRow("no stamp-duty rate, answer No")
            << QVariantMap{{"type", QStringLiteral("FK09 无税率合同")}} << QList<int>{0}
            << QStringLiteral("合同类型【FK09 无税率合同】的印花税率没有设置！\r\n\r\n您确定该合同无需缴纳印花税吗？") << sys << 3;
        QTest::newRow("no price") << QVariantMap{{"20", QString()}} << QList<int>{} << QStringLiteral("合同价必须输入！") << sys << 20;
        QTest::newRow("duty rounds to zero") << QVariantMap{{"20", QStringLiteral("0.01")}} << QList<int>{}
                                             << QStringLiteral("印花税金额不能为零！") << sys << 20;
        QTest::newRow("no such day") << QVariantMap{{"6", QStringLiteral("2025-02-30")}} << QList<int>{}
                                     << QStringLiteral("请输入正确合同的起止日期！") << QStringLiteral("系统日期") << -1;
        QTest::newRow("empty start") << QVariantMap{{"5", QString()}} << QList<int>{}
                                     << QStringLiteral("请输入正确合同的起止日期！") << QStringLiteral("系统日期") << -1;
        QTest::newRow("end before start") << QVariantMap{{"6", QStringLiteral("2025-05-31")}} << QList<int>{}
                                          << QStringLiteral("合同终止日期不能小于合同开始日期！") << sys << 6;
        QTest::newRow("tax question answered No") << QVariantMap{} << QList<int>{0} << kTaxQuestion << sys << -1;
        QTest::newRow("tax included without rate") << QVariantMap{{"15", QStringLiteral(" ")}} << QList<int>{}
                                                   << QStringLiteral("合同金额为含税金额，约定税率为必填项！") << sys << 15;
        QTest::newRow("tax excluded without rate") << QVariantMap{{"check8", false}} << QList<int>{}
                                                   << QStringLiteral("合同金额为不含税金额，约定税率为必填项！") << sys << 15;
        QTest::newRow("no amount") << QVariantMap{{"4", QStringLiteral("abc")}} << QList<int>{}
                                   << QStringLiteral("请输入合同金额！") << sys << 4;
        QTest::newRow("negative amount") << QVariantMap{{"4", QStringLiteral("-5")}} << QList<int>{}
                                         << QStringLiteral("合同金额不能是负数！") << sys << 4;
        QTest::newRow("amount that is not a number") << QVariantMap{{"4", QStringLiteral("12'%abc")}} << QList<int>{}
                                                     << QStringLiteral("请输入正确的合同金额！") << sys << 4;
    }
    void saveChecks()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QList<int>, answers);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ContractFixture f;
        ContractFixture::type(QStringLiteral("FK09"), QStringLiteral("无税率合同"), QStringLiteral("付款合同"), QStringLiteral("WS"), QVariant());
        ContractFixture::handler(true, {QStringLiteral("D01"), QStringLiteral("D03"), QStringLiteral("D10")}, {QStringLiteral("FK09")});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        if (fields.contains(QStringLiteral("check1")))
            form->Check1->setChecked(fields.value(QStringLiteral("check1")).toBool());
        if (fields.contains(QStringLiteral("check8")))
            form->Check8->setChecked(fields.value(QStringLiteral("check8")).toBool());
        if (fields.contains(QStringLiteral("type"))) {
            QTest::mouseClick(form->Command5, Qt::LeftButton);
            clickItem(form->List1, fields.value(QStringLiteral("type")).toString());
        }
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            bool isIndex = false;
            const int index = it.key().toInt(&isIndex);
            if (isIndex)
                form->Text1.setText(index, it.value().toString());
        }
        f.prompts.clear();
        for (int a : answers)
            f.prompts.script({a ? PromptAnswer::Yes : PromptAnswer::No});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(f.prompts.messages().last().title, title);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        QCOMPARE(form->Tag, QStringLiteral("新增"));
        QVERIFY(form->Command2->isEnabled());
    }

    // A figure typed into the agreed rate or the price of a draft is stored as typed, or refused in
    // the form's words with the focus in its box and nothing written: never read as another number
    // (a full-width "１３", as an input method types it, was stored as 0 and told saved; "5,000" as
    // 5). A price holds no more digits than both databases keep exactly: the sixteenth is not
    // taken, and what the box holds comes back as typed.
    void typedFiguresStoredAsTypedOrRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<QString>("stored");  // the column afterwards
        QTest::addColumn<QString>("shown");   // the box after the save
        QTest::newRow("rate in full-width digits") << 15 << QStringLiteral("１３") << QStringLiteral("请输入正确的约定税率！")
                                                   << QStringLiteral("9") << QString();
        QTest::newRow("rate with letters") << 15 << QStringLiteral("1a") << QStringLiteral("请输入正确的约定税率！")
                                           << QStringLiteral("9") << QString();
        QTest::newRow("rate with a percent sign") << 15 << QStringLiteral("6%") << QString() << QStringLiteral("6")
                                                  << QStringLiteral("6");
        QTest::newRow("price in full-width digits") << 20 << QStringLiteral("５０００") << QStringLiteral("请输入正确的合同价！")
                                                    << QStringLiteral("1000") << QString();
        QTest::newRow("price with a thousands separator") << 20 << QStringLiteral("5,000") << QStringLiteral("请输入正确的合同价！")
                                                          << QStringLiteral("1000") << QString();
        QTest::newRow("price of sixteen digits") << 20 << QStringLiteral("99999999999999.99") << QString()
                                                 << QStringLiteral("99999999999999.9") << QStringLiteral("99999999999999.90");
        QTest::newRow("price of fifteen digits") << 20 << QStringLiteral("9999999999999.99") << QString()
                                                 << QStringLiteral("9999999999999.99") << QStringLiteral("9999999999999.99");
    }
    void typedFiguresStoredAsTypedOrRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 9},
                                                          {QStringLiteral("合同价"), 1000}, {QStringLiteral("印花税率"), 0.03},
                                                          {QStringLiteral("印花税额"), 0.3}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QLineEdit *edit = form->Text1.edit(box);
        clickInto(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(edit, typed);
        const QString column = box == 15 ? QStringLiteral("约定税率") : QStringLiteral("合同价");
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QVERIFY(!f.prompts.texts().isEmpty());
        QCOMPARE(f.prompts.texts().last(), refusal.isEmpty() ? QStringLiteral("修改合同已保存！") : refusal);
        QCOMPARE(common::decimalOf(TestDb::value(QStringLiteral("SELECT %1 FROM 合同信息").arg(column))).toString(), stored);
        if (refusal.isEmpty()) {
            QCOMPARE(form->Text1.text(box), shown);
        } else {
            QCOMPARE(form->Text1.text(box), typed);
            QCOMPARE(QApplication::focusWidget(), edit);
        }
    }

    // The rate box shows whole percents: a rate another program stored as 6.5 shows "7" and, while
    // the box shows it so, a save of the draft keeps 6.5; typed over, the typed rate is stored.
    void aStoredRateShownRoundedIsKept()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6.5},
                                                          {QStringLiteral("合同价"), 1000}, {QStringLiteral("印花税率"), 0.03},
                                                          {QStringLiteral("印花税额"), 0.3}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(form->Text1.text(15), QStringLiteral("7"));
        const auto save = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            return f.prompts.texts().value(f.prompts.texts().size() - 1) + QLatin1Char('|')
                   + common::decimalOf(TestDb::value(QStringLiteral("SELECT 约定税率 FROM 合同信息"))).toString();
        };
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
        QCOMPARE(save(), QStringLiteral("修改合同已保存！|6.5"));
        testing_support::retype(form->Text1.edit(15), QStringLiteral("9"));
        QCOMPARE(save(), QStringLiteral("修改合同已保存！|9"));
    }

    // A draft whose 合同起始日期 another program recorded in words the form cannot read: 确定 after
    // a change of its name refuses, as for a start date left out, and the date stays as it was
    // recorded (the box shows none; nothing is written over it unless a date is typed).
    void aStartDateThatCannotBeReadIsNeverSavedOver()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("合同起始日期"), QStringLiteral("1/1/2025 9:30:00 AM")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(form->Command2->isEnabled());
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.messages().last().text, QStringLiteral("请输入正确合同的起止日期！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同起始日期 || '|' || 合同名称 FROM 合同信息")).toString(),
                 QStringLiteral("1/1/2025 9:30:00 AM|合同C-1"));
    }

    // ShowContract: the state of the contract decides the actions.
    void showContractStates_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("expected");
        const QString submitted = QStringLiteral("2025-01-02 09:00:00");
        const QString ended = QStringLiteral("2025-01-05 10:00:00");
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        auto approved = [&](QVariantMap extra) {
            QVariantMap row{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                            {QStringLiteral("提交日期"), submitted},
                            {QStringLiteral("流转结束日期"), ended},
                            {QStringLiteral("流转通过"), 1}};
            row.insert(extra);
            return row;
        };
        QTest::newRow("not submitted") << QStringLiteral("修改") << QVariantMap{}
                                       << QStringList{"Label1_18.text=未提交", "Label1_17.text=共(365)天", "Command9.text=提交",
                                                      "Command9.enabled=1", "Command2.enabled=1", "Command3.visible=1",
                                                      "Command3.enabled=1", "Command10.visible=1", "Command10.enabled=0",
                                                      "MSFlexGrid5.enabled=1", "Frame1.enabled=0", "Check9.enabled=0",
                                                      "Command7.enabled=1", "Command5.enabled=1"};
        QTest::newRow("submitted, flow running")
            << QStringLiteral("修改")
            << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批中")}, {QStringLiteral("提交日期"), submitted},
                           {QStringLiteral("行政审批编号"), QStringLiteral("HTSP-9")}}
            << QStringList{"Command9.text=流转情况", "Command9.enabled=1", "Command2.enabled=0", "MSFlexGrid5.enabled=0",
                           "Frame1.enabled=0", "Command5.enabled=0", "Command10.visible=0"};
        QTest::newRow("approved, not signed")
            << QStringLiteral("修改") << approved({})
            << QStringList{"Command18.text=合同签订", "Command18.visible=0", "Command18.enabled=1", "Command15.visible=1",
                           "Command3.enabled=1", "Command10.enabled=1", "Frame1.enabled=1", "Command9.text=流转情况"};
        QTest::newRow("approved, signed")
            << QStringLiteral("修改") << approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-01-06")}})
            << QStringList{"Command18.text=合同生效", "Command26.visible=1", "Command18.enabled=1", "Command18.visible=0",
                           "Command15.visible=0"};
        QTest::newRow("approved, signed, effective")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-01-06")},
                         {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-07")}})
            // Effective and not suspended: 合同中止 beside the suspension date, though not in force.
            << QStringList{"Command18.enabled=0", "Command12.visible=1", "Command19.enabled=1", "Command26.visible=0"};
        QTest::newRow("approved, signed, effective, suspended")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-01-06")},
                         {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-07")},
                         {QStringLiteral("合同中止日期"), QStringLiteral("2025-03-01")}})
            << QStringList{"Command18.enabled=0", "Command18.visible=0", "Command12.visible=0", "Command19.enabled=0"};
        // '' in a date another program left is no date, as the life table reads it: the effect
        // is offered with its calendar, 合同中止 with the suspension date's.
        QTest::newRow("approved, signed, effective date ''")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-01-06")}, {QStringLiteral("合同生效日期"), QString("")}})
            << QStringList{"Command18.text=合同生效", "Command26.visible=1", "Command12.visible=0", "Command19.enabled=0"};
        QTest::newRow("approved, signed, effective, suspension date ''")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同签订日期"), QStringLiteral("2025-01-06")},
                         {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-07")},
                         {QStringLiteral("合同中止日期"), QString("")}})
            << QStringList{"Command18.enabled=0", "Command12.visible=1", "Command19.enabled=1", "Command26.visible=0"};
        QTest::newRow("refused") << QStringLiteral("修改")
                                 << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批未通过")},
                                                {QStringLiteral("提交日期"), submitted},
                                                {QStringLiteral("流转结束日期"), ended},
                                                {QStringLiteral("流转通过"), 0}}
                                 << QStringList{"Command9.text=流转情况", "Command9.enabled=1", "Frame1.enabled=0",
                                                "Command18.visible=1", "Command2.enabled=0"};
        QTest::newRow("flow ended without outcome")
            << QStringLiteral("修改")
            << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批中")}, {QStringLiteral("提交日期"), submitted},
                           {QStringLiteral("流转结束日期"), ended}}
            << QStringList{"Command9.text=流转情况", "Frame1.enabled=0", "Command15.visible=0"};
        QTest::newRow("in performance, due tomorrow")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {QStringLiteral("合同终止日期"), tomorrow}})
            << QStringList{"Label1_18.text=履行中", "Label2.text=履行中", "Command20.enabled=1", "Command31.enabled=1",
                           "Command19.enabled=1", "Command12.visible=1", "Frame1.enabled=1", "Command9.text=流转情况",
                           "MSFlexGrid4.enabled=0"};
        QTest::newRow("in performance, due today")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {QStringLiteral("合同终止日期"), today}})
            << QStringList{"Label1_18.text=履行中(已到期)", "Label2.text=履行中(已到期)"};
        QTest::newRow("in performance, no end date")
            << QStringLiteral("修改")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {QStringLiteral("合同终止日期"), QVariant()}})
            << QStringList{"Label1_18.text=履行中(已到期)", "Label1_17.text=天"};
        QTest::newRow("in performance, viewed")
            << QStringLiteral("查看")
            << approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")}, {QStringLiteral("合同终止日期"), today}})
            << QStringList{"Label1_18.text=履行中", "Command9.text=提交", "Command9.enabled=0", "Command2.enabled=0",
                           "Command3.enabled=0", "Command20.enabled=0", "Frame1.enabled=0", "Check9.enabled=1",
                           "Command7.enabled=1"};
        QTest::newRow("suspended") << QStringLiteral("修改") << approved({{QStringLiteral("合同状态"), QStringLiteral("已中止")}})
                                   << QStringList{"Command20.enabled=1", "Command31.enabled=0", "Frame1.enabled=1",
                                                  "Command9.text=流转情况"};
        QTest::newRow("void") << QStringLiteral("修改") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("已作废")}}
                              << QStringList{"Command9.text=流转情况", "Command9.enabled=1", "Frame1.enabled=0",
                                             "Command2.enabled=0"};
        QTest::newRow("no status") << QStringLiteral("修改") << QVariantMap{{QStringLiteral("合同状态"), QVariant()}}
                                   << QStringList{"Label1_18.text=", "Command9.text=流转情况", "Command2.enabled=0"};
        // 审批通过 without a submission date: its state shows it submitted, so it is never drafted
        // again (no outcome recorded: not signed either).
        QTest::newRow("approved status but no submission date")
            << QStringLiteral("修改") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批通过")}}
            << QStringList{"Command9.text=流转情况", "Command2.enabled=0", "Command3.enabled=0", "Command10.enabled=0"};
        QTest::newRow("open contract") << QStringLiteral("修改") << QVariantMap{{QStringLiteral("开口合同"), 1}}
                                       << QStringList{"Check9.checked=1", "Command7.enabled=0", "Command2.enabled=1"};
        QTest::newRow("not submitted, viewed")
            << QStringLiteral("查看") << QVariantMap{}
            << QStringList{"Command9.text=提交", "Command9.enabled=0", "Command2.enabled=0", "Command3.enabled=0",
                           "MSFlexGrid5.enabled=0"};
        QTest::newRow("one-day contract") << QStringLiteral("修改")
                                          << QVariantMap{{QStringLiteral("合同起始日期"), QStringLiteral("2025-03-01")},
                                                         {QStringLiteral("合同终止日期"), QStringLiteral("2025-03-01")}}
                                          << QStringList{"Label1_17.text=共(1)天"};
    }
    void showContractStates()
    {
        QFETCH(QString, mode);
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, expected);
        ContractFixture f;
        QList<QPair<QString, QVariant>> fields;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            fields << qMakePair(it.key(), it.value());
        ContractFixture::contract(QStringLiteral("C-1"), fields);
        Frm合同信息 *form = f.open(mode, QStringLiteral("C-1"));
        QStringList got;
        for (const QString &e : expected)
            got << actual(form, e);
        QCOMPARE(got, expected);
    }

    void showContractFieldsAndEdgeCases()
    {
        ContractFixture f;
        ContractFixture::type(QStringLiteral("FK99"), QStringLiteral("他部门专用合同"), QStringLiteral("收款合同"), QStringLiteral("TB"), 0.1, 0);
        ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("合同金额"), QVariant()},
                                                          {QStringLiteral("约定税率"), 13},
                                                          {QStringLiteral("是否含税"), 0},
                                                          {QStringLiteral("印花税率"), QVariant()},
                                                          {QStringLiteral("对方单位"), QStringLiteral("手工单位")},
                                                          {QStringLiteral("合格供方代码"), QStringLiteral("否")},
                                                          {QStringLiteral("对方开户行"), QStringLiteral("建设银行")},
                                                          {QStringLiteral("对方帐号"), QStringLiteral("6217")},
                                                          {QStringLiteral("对方税号"), QStringLiteral("9144X")}});
        ContractFixture::contract(QStringLiteral("C-2"), {{QStringLiteral("合同类型"), QStringLiteral("FK99")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(form->Text1.text(4), QStringLiteral("0.00"));
        QCOMPARE(form->Text1.text(15), QStringLiteral("13"));
        QVERIFY(form->Text1.locked(15));
        QVERIFY(form->Text1.text(18).isEmpty()); // the stored rate, not the type's
        // The counterparty without party rows shows as 甲方, with its stored bank data.
        grid::FlexGrid *g = form->MSFlexGrid5;
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("甲方"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("手工单位"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("建设银行"));
        QVERIFY(g->TextMatrix(1, g->Cols() - 1).isEmpty());
        // Saving keeps them, and stores the row as a party.
        form->Text1.setText(4, QStringLiteral("1000"));
        form->Text1.setText(20, QStringLiteral("1000"));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 对方开户行 || 对方帐号 || 对方税号 || 合格供方代码 FROM 合同信息 WHERE 合同编号 = 'C-1'"))
                     .toString(),
                 QStringLiteral("建设银行62179144X否"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);

        // A type the user may not choose still shows as the contract's own.
        f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK99 他部门专用合同"));
        QCOMPARE(form->Command7->text(), QStringLiteral("收款计划"));

        // A number that no longer exists: the previous contract goes, and the user is told.
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        f.prompts.clear();
        f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有找到编号为【C-1】的合同，该合同可能已被删除！")});
        QVERIFY(form->Text1.text(0).isEmpty());
        QVERIFY(form->Text1.text(3).isEmpty());
        QVERIFY(form->Text1.tag(1).isEmpty());
        QCOMPARE(form->MSFlexGrid5->Rows(), 1);
        QVERIFY(!form->Command2->isEnabled() && !form->Command9->isEnabled());
    }

    void typeChoiceAndFieldAids()
    {
        ContractFixture f;
        ContractFixture::type(QStringLiteral("FK05"), QStringLiteral("小额合同"), QStringLiteral("付款合同"), QStringLiteral("XE"), 0.005);
        TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R01")},
                                                        {QStringLiteral("合同类型编号"), QStringLiteral("SK01")},
                                                        {QStringLiteral("印章名称"), QStringLiteral("合同专用章")}});
        TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R01")},
                                                            {QStringLiteral("部门编号"), QStringLiteral("D03")}});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        QVERIFY(!form->List1->isHidden());
        clickItem(form->List1, QStringLiteral("SK01 广告位经营合同"));
        QCOMPARE(form->Command7->text(), QStringLiteral("收款计划"));
        QCOMPARE(contract::tagOf(form->Command41), QStringLiteral("R01"));
        QCOMPARE(contract::tagOf(form->Command5), QStringLiteral("合同专用章"));

        // The duty follows the price and the full-precision rate.
        clickInto(form->Text1.edit(20));
        type(form->Text1.edit(20), QStringLiteral("10000"));
        tabOut(form->Text1.edit(20));
        QCOMPARE(form->Text1.text(19), QStringLiteral("10.00"));
        QTest::mouseClick(form->Command5, Qt::LeftButton);
        clickItem(form->List1, QStringLiteral("FK05 小额合同"));
        QCOMPARE(contract::tagOf(form->Command41), QString());
        QCOMPARE(form->Text1.text(19), QStringLiteral("0.50")); // at once with the new type

        // A negative amount is refused when the box is left.
        clickInto(form->Text1.edit(4));
        type(form->Text1.edit(4), QStringLiteral("-1"));
        tabOut(form->Text1.edit(4));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同金额不能是负数！"));
        QCoreApplication::processEvents();
        QVERIFY(form->Text1.edit(4)->hasFocus()); // back in the box

        // The calendar writes the picked day into its box.
        clickInto(form->Text1.edit(5));
        QVERIFY(!form->Command13->isHidden() && form->Command14->isHidden());
        QTest::mouseClick(form->Command13, Qt::LeftButton);
        QVERIFY(!form->MonthView1->isHidden());
        ContractFixture::clickDay(form->MonthView1, QDate(2024, 1, 1));
        QCOMPARE(form->Text1.text(5), QStringLiteral("2024-01-01"));
        QVERIFY(form->MonthView1->isHidden());
        QTest::mouseClick(form->Command14, Qt::LeftButton);
        QTest::mouseClick(form->Command14, Qt::LeftButton); // a second click hides it again
        QVERIFY(form->MonthView1->isHidden());
        form->Text1.setText(6, QStringLiteral("2024-12-31"));
        QTest::mouseClick(form->Text1.edit(6), Qt::LeftButton);
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("共(366)天"));
        form->Text1.setText(6, QStringLiteral("2024-13-01"));
        QTest::mouseClick(form->Text1.edit(5), Qt::LeftButton);
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("共(366)天")); // not a date: unchanged

        // The open-contract box: a new contract's amount becomes 0.
        form->Text1.setText(4, QStringLiteral("500"));
        form->Check9->setChecked(true);
        QCOMPARE(form->Text1.text(4), QStringLiteral("0"));
        QVERIFY(form->Text1.locked(4) && form->Text1.text(19).isEmpty() && !form->Command7->isEnabled());
    }

    void openContractBoxKeepsTheLoadedAmount()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("合同金额"), 12000}});
        Frm合同信息 *form = f.open(QStringLiteral("查看"), QStringLiteral("C-1"));
        form->Text1.setText(4, QStringLiteral("99"));
        form->Check9->setChecked(true);
        QCOMPARE(form->Text1.text(4), QStringLiteral("12000.00"));
        QVERIFY(form->Text1.locked(4));
        // With the save button off, the tax box only locks the rate.
        form->Check8->setChecked(true);
        QVERIFY(form->Text1.locked(15));
    }

    void partyEditors()
    {
        ContractFixture f;
        const int other = ContractFixture::contract(QStringLiteral("C-9"));
        ContractFixture::party(other, QStringLiteral("乙方"), QStringLiteral("100%达标公司"));
        TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), other},
                                                     {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                     {QStringLiteral("单位名称"), QStringLiteral("100元公司")},
                                                     {QStringLiteral("开户行"), QStringLiteral("交通银行")},
                                                     {QStringLiteral("合格供方编号"), QStringLiteral("S777")}});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 1, 0);
        QVERIFY(form->Picture7->isHidden()); // no delete mark on a row without a name
        testing_support::clickCell(g, 1, 2);
        testing_support::typeInto(form->Text8, QStringLiteral("100"));
        QTest::mouseClick(form->Command38, Qt::LeftButton);
        QCOMPARE(form->List3->count(), 2);
        QVERIFY(form->List3->isVisible());
        {
            // Searched again while another workstation holds the database: told, and no unit of
            // the search before stays offered.
            testing_support::HeldDatabase held(db::DbConnection::database().databaseName());
            f.prompts.clear();
            QTest::mouseClick(form->Command38, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY(form->List3->isHidden());
        }
        testing_support::typeInto(form->Text8, QStringLiteral("%"));
        QTest::mouseClick(form->Command38, Qt::LeftButton);
        QCOMPARE(form->List3->count(), 1);
        form->Text8->setText(QStringLiteral("100元"));
        QTest::mouseClick(form->Command38, Qt::LeftButton);
        clickItem(form->List3, QStringLiteral("100元公司"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("100元公司"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("交通银行"));
        QVERIFY(g->TextMatrix(1, 3).isEmpty()); // the supplier number is not taken over
        QVERIFY(form->List3->isHidden());
        form->Text8->setText(QStringLiteral("不存在'"));
        QTest::mouseClick(form->Command38, Qt::LeftButton);
        QCOMPARE(form->List3->item(0)->text(), QStringLiteral("无合同相关方设置"));
        clickItem(form->List3, QStringLiteral("无合同相关方设置"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("不存在'"));

        // Data completed by hand.
        QTest::mouseClick(form->Command4, Qt::LeftButton);
        QVERIFY(!form->Picture8->isHidden());
        QCOMPARE(form->Text4[0]->text(), QStringLiteral("不存在'"));
        form->Text4[0]->setText(QStringLiteral("手工单位"));
        form->Text4[1]->setText(QStringLiteral("工行"));
        QTest::mouseClick(form->Command21, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("手工单位"));
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("否"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("工行"));
        QVERIFY(form->Picture8->isHidden());

        // Deleting a row of a contract not saved yet removes only the row.
        QCOMPARE(g->Rows(), 2);
        g->setRows(3);
        testing_support::clickCell(g, 1, 0);
        QVERIFY(!form->Picture7->isHidden());
        f.prompts.script({PromptAnswer::No});
        testing_support::clickButton(form->Picture7);
        QCOMPARE(g->Rows(), 3);
        testing_support::clickButton(form->Picture7);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【乙方 手工单位】这个合同相关方吗？"));
        QCOMPARE(g->Rows(), 2);
        QVERIFY(g->TextMatrix(1, 2).isEmpty()); // the entry row stays
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 2);
    }

    void deletingAStoredParty()
    {
        ContractFixture f;
        Frm合同信息 *form = withTwoParties(f);
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 2, 2);
        form->Text8->setText(QStringLiteral("未保存的改名"));
        testing_support::clickCell(g, 1, 0);
        testing_support::clickButton(form->Picture7);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);
        QCOMPARE(g->Rows(), 3); // the other party, unsaved change kept, and the entry row
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("未保存的改名"));
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QVERIFY(form->Picture7->isHidden());
        // A row added but not saved survives the delete of a stored one.
        testing_support::clickCell(g, 2, 1);
        QTest::mouseClick(form->Command36, Qt::LeftButton);
        clickItem(form->Combo1, QStringLiteral("丙方"));
        testing_support::clickCell(g, 2, 2);
        testing_support::typeInto(form->Text8, QStringLiteral("新加单位"));
        testing_support::clickCell(g, 1, 0);
        testing_support::clickButton(form->Picture7);
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 0);
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("新加单位"));
    }

    // A name stored or typed that looks like markup shows as it was written: in the form's labels (the
    // signed-in user's name in the status bar) and in the question before a party's row goes, as the
    // program's message box shows it (Escape: 否, the party stays).
    void aNameLikeMarkupShowsAsWritten()
    {
        ContractFixture f;
        const QString name = QStringLiteral("O'Neil & Co <b>");
        shell::Session::signIn().setValues({QStringLiteral("1001"), name, QStringLiteral("D01"), QStringLiteral("合同管理部"),
                                            QStringLiteral("P01"), QStringLiteral("合同管理员")});
        ContractFixture::party(ContractFixture::contract(QStringLiteral("C-1")), QStringLiteral("乙方"), name);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->StatusPanels[2]->text(), name);
        for (const QLabel *label : form->findChildren<QLabel *>())
            QVERIFY2(!label->isVisible() || !testing_support::showsRichText(label), qPrintable(label->objectName()));

        QStringList shown;
        {
            testing_support::PromptsAnsweredByKey escape(Qt::Key_Escape);
            escape.whileUp = [&shown](QMessageBox &box) {
                const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label && label->isVisible());
                shown << (testing_support::showsRichText(label) ? QStringLiteral("rich: ") : QString()) + label->text();
            };
            testing_support::clickCell(form->MSFlexGrid5, 1, 0);
            testing_support::clickButton(form->Picture7);
        }
        QCOMPARE(shown, QStringList{QStringLiteral("确认要删除【乙方 O'Neil & Co <b>】这个合同相关方吗？")});
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);
    }

    // The role button and the delete mark act on the row they stand over: a key that makes another
    // row current takes them away; the role list dropped by the keys serves the row now current.
    void partyToolsLeaveWithTheCurrentRow()
    {
        ContractFixture f;
        Frm合同信息 *form = withTwoParties(f);
        grid::FlexGrid *g = form->MSFlexGrid5;
        QCOMPARE(g->Rows(), 4);
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> moves{
            {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_End, Qt::ControlModifier}};
        for (const auto &[key, modifiers] : moves) {
            testing_support::clickCell(g, 1, 1);
            QVERIFY(form->Command36->isVisible());
            QTest::keyClick(g, key, modifiers);
            QVERIFY(g->Row() > 1);
            QVERIFY2(form->Command36->isHidden(), qPrintable(QKeySequence(key).toString()));
            testing_support::clickCell(g, 1, 0);
            QVERIFY(form->Picture7->isVisible());
            QTest::keyClick(g, key, modifiers);
            QVERIFY2(form->Picture7->isHidden(), qPrintable(QKeySequence(key).toString()));
        }
        // A move within the row keeps the mark.
        testing_support::clickCell(g, 1, 0);
        QTest::keyClick(g, Qt::Key_Right);
        QVERIFY(form->Picture7->isVisible());
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QVERIFY(form->Picture7->isHidden());

        // Alt+Down on row 2's role cell drops the list for row 2, and the role chosen goes there.
        QCOMPARE(g->Col(), 1);
        QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(form->Combo1->isVisible());
        QCOMPARE(form->Combo1->currentItem()->text(), QStringLiteral("丙方"));
        clickItem(form->Combo1, QStringLiteral("乙方"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("乙方"));
        // The mark placed over row 2 by a click deletes row 2.
        testing_support::clickCell(g, 2, 0);
        QVERIFY(testing_support::clickThroughWindow(form->Picture7));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【乙方 乙公司】这个合同相关方吗？"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置")).toString(), QStringLiteral("甲公司"));
    }

    // 资料补充 and 合格供方 hold what was typed or chosen for the row they were opened for: a scroll,
    // a key or a click that makes another row current leaves them open with it (the focus stays
    // where it was typed), and their 确定 writes into that row whichever row is current; the
    // form's 确定 stores it there, every other party as it was.
    void partyPanelsKeepTheirWorkForTheirRow_data()
    {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("move");
        for (const bool supplier : {false, true})
            for (const QString &move : {QStringLiteral("wheel"), QStringLiteral("Down"), QStringLiteral("Ctrl+End"),
                                        QStringLiteral("click")})
                QTest::newRow(qPrintable((supplier ? QStringLiteral("合格供方, ") : QStringLiteral("资料补充, ")) + move))
                    << supplier << move;
    }
    void partyPanelsKeepTheirWorkForTheirRow()
    {
        QFETCH(bool, supplier);
        QFETCH(QString, move);
        ContractFixture f;
        const int id = ContractFixture::contract(QStringLiteral("C-1"), {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}});
        for (int i = 1; i <= 8; ++i)
            ContractFixture::party(id, i == 1 ? QStringLiteral("乙方") : QStringLiteral("丙方"), QStringLiteral("单位%1").arg(i));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 1, 2);
        QWidget *panel = supplier ? form->Picture9 : form->Picture8;
        QPushButton *ok = supplier ? form->Command24 : form->Command21;
        if (supplier) {
            QTest::mouseClick(form->Command37, Qt::LeftButton);
            testing_support::clickCell(form->MSFlexGrid3, 1, 2); // S001 青禾园林工程有限公司
        } else {
            QTest::mouseClick(form->Command4, Qt::LeftButton);
            testing_support::retype(form->Text4[1], QStringLiteral("建设银行东湖支行"));
        }
        QWidget *typedIn = QApplication::focusWidget();
        if (move == QStringLiteral("wheel")) {
            QVERIFY(!g->RowIsVisible(g->Rows() - 1));
            wheelDown(g);
            QVERIFY(g->TopRow() > 1);
            QCOMPARE(g->Row(), 1);
            QCOMPARE(QApplication::focusWidget(), typedIn); // the keys go on where they were typed
            QVERIFY(form->Text8->isHidden() && form->Command4->isHidden());
        } else if (move == QStringLiteral("click")) {
            testing_support::clickCell(g, 2, 1);
        } else {
            testing_support::clickCell(g, 1, 1);
            QTest::keyClick(g, move == QStringLiteral("Down") ? Qt::Key_Down : Qt::Key_End,
                            move == QStringLiteral("Down") ? Qt::NoModifier : Qt::ControlModifier);
        }
        QVERIFY(panel->isVisible());
        QVERIFY(testing_support::clickThroughWindow(ok));
        const QString name = supplier ? QStringLiteral("青禾园林工程有限公司") : QStringLiteral("单位1");
        QCOMPARE(g->TextMatrix(1, 2), name);
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("单位2"));
        QVERIFY(g->TextMatrix(2, 4).isEmpty());
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息")).toString(), QStringLiteral("合同C-1"));
        const QString stored = QStringLiteral("SELECT 单位名称 || '/' || COALESCE(合格供方编号, '') || '/' || COALESCE(开户行, '')"
                                              " FROM 合同相关方设置 WHERE 单位名称 IN (?, '单位2') ORDER BY ID");
        QCOMPARE(TestDb::rows(stored, {name}), supplier ? QStringLiteral("青禾园林工程有限公司/S001/工商银行 单位2//")
                                                        : QStringLiteral("单位1/否/建设银行东湖支行 单位2//"));
    }

    // A panel that holds nothing typed or chosen goes with its row; opening another aid, or the
    // form's 确定, over what was typed into 资料补充 asks first (No keeps it, and the focus goes back
    // into it).
    void partyPanelsGoOnlyWithNothingTyped()
    {
        ContractFixture f;
        Frm合同信息 *form = withTwoParties(f);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        for (QPushButton *opener : {form->Command4, form->Command37}) {
            testing_support::clickCell(g, 1, 2);
            QTest::mouseClick(opener, Qt::LeftButton);
            QWidget *panel = opener == form->Command4 ? form->Picture8 : form->Picture9;
            QVERIFY(panel->isVisible());
            testing_support::clickCell(g, 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QVERIFY2(panel->isHidden(), qPrintable(opener->text()));
            QCOMPARE(QApplication::focusWidget(), g);
        }
        testing_support::clickCell(g, 1, 2);
        QTest::mouseClick(form->Command4, Qt::LeftButton);
        testing_support::retype(form->Text4[2], QStringLiteral("6217000011112222"));
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("【资料补充】中输入的内容还没有确定，是否放弃？"));
        QVERIFY(form->Picture8->isVisible() && form->Picture9->isHidden());
        QCOMPARE(form->Text4[2]->text(), QStringLiteral("6217000011112222"));
        QCOMPARE(QApplication::focusWidget(), form->Text4[0]);
        // The form's 确定 would reload the parties without it: asked too, No saves nothing.
        f.prompts.clear();
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("【资料补充】中输入的内容还没有确定，是否放弃？")});
        QVERIFY(form->Picture8->isVisible());
        QCOMPARE(form->Text4[2]->text(), QStringLiteral("6217000011112222"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(form->Picture8->isHidden() && form->Picture9->isVisible());
        QVERIFY(g->TextMatrix(1, 5).isEmpty());
    }

    // On a low window the page scrolls: a party aid opened by its button comes into view whole,
    // its buttons with it, without the user scrolling to them.
    void partyPanelsOpenInView()
    {
        ContractFixture f;
        Frm合同信息 *form = withTwoParties(f);
        form->window()->resize(1100, 520);
        auto *area = form->findChild<QScrollArea *>(QStringLiteral("Picture2_scroll"));
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        grid::FlexGrid *g = form->MSFlexGrid5;
        for (QPushButton *opener : {form->Command4, form->Command37}) {
            area->verticalScrollBar()->setValue(0);
            testing_support::clickCell(g, 1, 2);
            QTest::mouseClick(opener, Qt::LeftButton);
            QWidget *panel = opener == form->Command4 ? form->Picture8 : form->Picture9;
            QVERIFY(panel->isVisible());
            const QRect shown(panel->mapTo(area->viewport(), QPoint(0, 0)), panel->size());
            QVERIFY2(area->viewport()->rect().contains(shown),
                     qPrintable(opener->text() + QStringLiteral(": %1,%2 %3x%4 in a view of %5x%6")
                                                     .arg(shown.x())
                                                     .arg(shown.y())
                                                     .arg(shown.width())
                                                     .arg(shown.height())
                                                     .arg(area->viewport()->width())
                                                     .arg(area->viewport()->height())));
            testing_support::clickCell(g, 1, 1);
            QTest::keyClick(g, Qt::Key_Down);
            QVERIFY(panel->isHidden());
        }
    }

    // What was typed into 资料补充 is given up only by the user's word, on every road that would
    // take the panel away with the contract or close the window: 退出, the window's own close
    // (Ctrl+F4), another contract opened into the form as the list opens it, a return to the form
    // (which shows its contract again as stored). No keeps the window, its contract and the panel
    // with what was typed; Yes goes the road.
    void partyPanelWorkIsGivenUpOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("退出") << QStringLiteral("退出");
        QTest::newRow("close") << QStringLiteral("close");
        QTest::newRow("another contract") << QStringLiteral("another contract");
        QTest::newRow("return") << QStringLiteral("return");
    }
    void partyPanelWorkIsGivenUpOnlyWhenAsked()
    {
        QFETCH(QString, road);
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-2"));
        Frm合同信息 *form = withTwoParties(f);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        QTest::mouseClick(form->Command4, Qt::LeftButton);
        testing_support::retype(form->Text4[2], QStringLiteral("6217000011112222"));
        const auto go = [&] {
            if (road == QStringLiteral("退出")) {
                QTest::mouseClick(form->Command6, Qt::LeftButton);
            } else if (road == QStringLiteral("close")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            } else {
                f.activate(f.otherChild());
                if (road == QStringLiteral("return"))
                    f.activate(form);
                else
                    f.open(QStringLiteral("修改"), QStringLiteral("C-2"));
            }
            ContractFixture::processDeletes();
        };
        const QStringList asked{QStringLiteral("【资料补充】中输入的内容还没有确定，是否放弃？")};
        f.prompts.script({PromptAnswer::No});
        go();
        QCOMPARE(f.prompts.texts().join('|'), asked.join('|'));
        QVERIFY(Frm合同信息::exists());
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1"));
        QVERIFY(form->Picture8->isVisible());
        QCOMPARE(form->Text4[2]->text(), QStringLiteral("6217000011112222"));
        QCOMPARE(QApplication::focusWidget(), form->Text4[0]);

        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        go();
        QCOMPARE(f.prompts.texts(), asked);
        if (road == QStringLiteral("退出") || road == QStringLiteral("close")) {
            QVERIFY(!Frm合同信息::exists());
            return;
        }
        QCOMPARE(form->Text1.text(1), road == QStringLiteral("return") ? QStringLiteral("C-1") : QStringLiteral("C-2"));
        QVERIFY(form->Picture8->isHidden());
        // Nothing typed is left in it: a return asks no more.
        f.prompts.clear();
        f.activate(f.otherChild());
        f.activate(form);
        QVERIFY(f.prompts.texts().isEmpty());
    }

    // A press refused because another workstation changed the contract shows it again as stored:
    // what was typed into 资料补充 goes with that reload only by the user's word. The refusal, told
    // first and naming what moved, says nothing of a reading the answer has still to allow. No
    // keeps the panel with what was typed, the contract as the window showed it (a second press is
    // refused again); Yes shows the contract as stored, and the press after that does what it was
    // meant to.
    void partyPanelWorkOutlivesARefusalOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("删除") << false;
        QTest::newRow("确定") << true;
    }
    void partyPanelWorkOutlivesARefusalOnlyWhenAsked()
    {
        QFETCH(bool, save);
        ContractFixture f;
        Frm合同信息 *form = withTwoParties(f);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        QTest::mouseClick(form->Command4, Qt::LeftButton);
        testing_support::retype(form->Text4[2], QStringLiteral("6217000011112222"));
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处改的名称' WHERE 合同编号 = 'C-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QPushButton *button = save ? form->Command2 : form->Command3;
        const QStringList refusedThenAsked{
            save ? QStringLiteral("合同【C-1】的合同名称已在其他工作站被修改，本次修改没有保存！")
                 : QStringLiteral("合同【C-1】的合同名称已在其他工作站被修改，没有删除！"),
            QStringLiteral("【资料补充】中输入的内容还没有确定，是否放弃？")};
        const QString shownName = form->Text1.text(0);
        for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::No, PromptAnswer::Yes}) {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Ok, answer});
            QString nameAtTheRefusal;
            f.prompts.onAsk = [&] {
                if (f.prompts.messages().constLast().text == refusedThenAsked[0])
                    nameAtTheRefusal = form->Text1.text(0);
            };
            QTest::mouseClick(button, Qt::LeftButton);
            f.prompts.onAsk = nullptr;
            QCOMPARE(f.prompts.texts(), refusedThenAsked);
            QCOMPARE(nameAtTheRefusal, shownName); // as the refusal says: not read again yet
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称 FROM 合同信息")), QStringLiteral("别处改的名称"));
            QVERIFY(button->isEnabled());
            if (answer == PromptAnswer::No) {
                QVERIFY(form->Picture8->isVisible());
                QCOMPARE(form->Text4[2]->text(), QStringLiteral("6217000011112222"));
                QCOMPARE(QApplication::focusWidget(), form->Text4[0]);
                QVERIFY(form->Text1.text(0) != QStringLiteral("别处改的名称"));
            }
        }
        QVERIFY(form->Picture8->isHidden());
        QCOMPARE(form->Text1.text(0), QStringLiteral("别处改的名称"));
        if (save)
            return;
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{QStringLiteral("确定要删除合同编号为 C-1 的合同信息吗？"), QStringLiteral("删除操作完成！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
    }

    // A tool of a grid's row that goes with a scroll while it has the focus (the party grid's name
    // editor and role list, the subject lines' cell editor) hands it to the grid: keys typed next
    // change no box of the form. The names found stay, and one taken then leaves the focus in the
    // grid.
    void aScrollLeavesTheFocusInItsGrid_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("名称") << QStringLiteral("Text8");
        QTest::newRow("对方称谓") << QStringLiteral("Combo1");
        QTest::newRow("名称检索") << QStringLiteral("List3");
        QTest::newRow("合同标的") << QStringLiteral("Text6");
    }
    void aScrollLeavesTheFocusInItsGrid()
    {
        QFETCH(QString, tool);
        ContractFixture f;
        const int id = ContractFixture::contract(QStringLiteral("C-1"));
        for (int i = 1; i <= 12; ++i) {
            ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("单位%1").arg(i));
            TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("C-1")},
                                                       {QStringLiteral("标的名称"), QStringLiteral("标的%1").arg(i)},
                                                       {QStringLiteral("金额"), 10}});
        }
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = tool == QStringLiteral("Text6") ? form->MSFlexGrid4 : form->MSFlexGrid5;
        if (tool == QStringLiteral("Text6")) {
            QTest::mouseClick(form->Command32, Qt::LeftButton);
            testing_support::clickCell(g, 1, 1);
            QCOMPARE(QApplication::focusWidget(), form->Text6);
        } else if (tool == QStringLiteral("Combo1")) {
            testing_support::clickCell(g, 1, 1);
            QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), form->Combo1);
        } else {
            testing_support::clickCell(g, 1, 2);
            QCOMPARE(QApplication::focusWidget(), form->Text8);
            if (tool == QStringLiteral("List3")) {
                testing_support::typeInto(form->Text8, QStringLiteral("单位"));
                QTest::mouseClick(form->Command38, Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), form->List3);
            }
        }
        wheelDown(g);
        QVERIFY(g->TopRow() > 1);
        if (tool == QStringLiteral("List3")) {
            QVERIFY(form->List3->isVisible());
            form->List3->setCurrentRow(form->List3->count() - 1);
            QTest::keyClick(form->List3, Qt::Key_Return);
            QVERIFY(form->List3->isHidden());
            QCOMPARE(g->TextMatrix(1, 2), form->List3->item(form->List3->count() - 1)->text());
        }
        QCOMPARE(QApplication::focusWidget(), g);
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("123"));
        for (int i = 0; i < contract::FieldArray::Count; ++i)
            QVERIFY2(!form->Text1.text(i).contains(QStringLiteral("123")), qPrintable(QString::number(i)));
        QVERIFY(form->Text8->isHidden() && form->Combo1->isHidden() && form->Text6->isHidden());
    }

    void aNewNameDropsTheFormerSuppliersData()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        grid::FlexGrid *g = form->MSFlexGrid5;
        testing_support::clickCell(g, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(form->MSFlexGrid3, 1, 2); // S001 青禾园林工程有限公司
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("S001"));
        QVERIFY(!g->TextMatrix(1, 4).isEmpty());
        testing_support::clickCell(g, 1, 2);
        QCOMPARE(form->Text8->text(), QStringLiteral("青禾园林工程有限公司")); // showing the name changes nothing
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("S001"));
        testing_support::typeInto(form->Text8, QStringLiteral("另一家"));
        for (int col = 3; col <= 6; ++col)
            QVERIFY2(g->TextMatrix(1, col).isEmpty(), qPrintable(g->TextMatrix(1, col)));
        // Picking the supplier again brings its data back.
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(form->MSFlexGrid3, 1, 2);
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("S001"));
    }

    // Only another name drops a party's supplier number, bank, account and tax number: the name
    // typed back to the one they belong to (a character added and taken back, or the same name
    // typed over it) has them again, and 确定 keeps them stored, in the party row and in the
    // contract's counterparty columns.
    void aNameTypedBackKeepsItsData_data()
    {
        QTest::addColumn<QString>("typing");
        QTest::newRow("End, X, Backspace") << QStringLiteral("end x backspace");
        QTest::newRow("the same name over the selection") << QStringLiteral("over");
        QTest::newRow("another name, then the same again") << QStringLiteral("another then over");
        QTest::newRow("another name, a refused save, the same again") << QStringLiteral("another refused then over");
    }
    void aNameTypedBackKeepsItsData()
    {
        QFETCH(QString, typing);
        ContractFixture f;
        const int id = ContractFixture::contract(QStringLiteral("FW-00000202"),
                                                 {{QStringLiteral("开口合同"), 1},
                                                  {QStringLiteral("对方单位"), QStringLiteral("明达维修")},
                                                  {QStringLiteral("对方开户行"), QStringLiteral("农业银行")},
                                                  {QStringLiteral("对方帐号"), QStringLiteral("6228")},
                                                  {QStringLiteral("对方税号"), QStringLiteral("9144C")}});
        TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), id},
                                                     {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                     {QStringLiteral("单位名称"), QStringLiteral("明达维修")},
                                                     {QStringLiteral("合格供方编号"), QStringLiteral("S003")},
                                                     {QStringLiteral("开户行"), QStringLiteral("农业银行")},
                                                     {QStringLiteral("银行账号"), QStringLiteral("6228")},
                                                     {QStringLiteral("税号"), QStringLiteral("9144C")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-00000202"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        const QString data = QStringLiteral("S003/农业银行/6228/9144C");
        const auto rowData = [g] {
            return QStringList{g->TextMatrix(1, 3), g->TextMatrix(1, 4), g->TextMatrix(1, 5), g->TextMatrix(1, 6)}.join('/');
        };
        testing_support::clickCell(g, 1, 2);
        QCOMPARE(QApplication::focusWidget(), form->Text8);
        if (typing == QStringLiteral("end x backspace")) {
            QTest::keyClick(form->Text8, Qt::Key_End);
            testing_support::typeInto(form->Text8, QStringLiteral("X"));
            QCOMPARE(rowData(), QStringLiteral("///")); // another name
            QTest::keyClick(form->Text8, Qt::Key_Backspace);
        } else {
            if (typing.startsWith(QStringLiteral("another"))) {
                testing_support::typeInto(form->Text8, QStringLiteral("青禾"));
                QCOMPARE(rowData(), QStringLiteral("///"));
                if (typing.contains(QStringLiteral("refused"))) {
                    // Another workstation stores the contract meanwhile: 确定 is refused, the form
                    // reads it again and puts the typed name back over the stored row.
                    const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET 对方电话 = '027-88886666'"));
                    QVERIFY2(failed.isEmpty(), qPrintable(failed));
                    f.prompts.clear();
                    QTest::mouseClick(form->Command2, Qt::LeftButton);
                    QVERIFY(!f.prompts.contains(QStringLiteral("修改合同已保存！")));
                    QCOMPARE(form->Text1.text(16), QStringLiteral("027-88886666"));
                    QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("青禾"));
                    QCOMPARE(rowData(), QStringLiteral("///"));
                }
                testing_support::clickCell(g, 1, 2); // the name clicked again, its text selected
            }
            testing_support::typeInto(form->Text8, QStringLiteral("明达维修"));
        }
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("明达维修"));
        QCOMPARE(rowData(), data);
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 单位名称, 合格供方编号, 开户行, 银行账号, 税号 FROM 合同相关方设置")),
                 QStringLiteral("明达维修/") + data);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 对方单位, 对方开户行, 对方帐号, 对方税号 FROM 合同信息")),
                 QStringLiteral("明达维修/农业银行/6228/9144C"));
    }

    // A party added but not stored yet keeps its supplier's data for its name through a refused
    // save too: the name typed back after the reread has them again.
    void aNewPartysNameTypedBackAfterARefusal()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("FW-00000202"), {{QStringLiteral("开口合同"), 1}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("FW-00000202"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *g = form->MSFlexGrid5;
        const int row = g->Rows() - 1; // the empty row for the next party
        testing_support::clickCell(g, row, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(form->MSFlexGrid3, 1, 2); // S001 青禾园林工程有限公司
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(row, 3), QStringLiteral("S001"));
        const QString data = QStringList{g->TextMatrix(row, 3), g->TextMatrix(row, 4), g->TextMatrix(row, 5), g->TextMatrix(row, 6)}.join('/');
        testing_support::clickCell(g, row, 2);
        testing_support::typeInto(form->Text8, QStringLiteral("另一家"));
        QVERIFY(g->TextMatrix(row, 3).isEmpty());
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET 对方电话 = '027-88886666'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QVERIFY(!f.prompts.contains(QStringLiteral("修改合同已保存！")));
        QCOMPARE(form->Text1.text(16), QStringLiteral("027-88886666"));
        int at = -1;
        for (int r = 1; r < g->Rows() && at < 0; ++r)
            if (g->TextMatrix(r, 2) == QStringLiteral("另一家"))
                at = r;
        QVERIFY(at > 0);
        testing_support::clickCell(g, at, 2);
        testing_support::typeInto(form->Text8, QStringLiteral("青禾园林工程有限公司"));
        QCOMPARE(QStringList({g->TextMatrix(at, 3), g->TextMatrix(at, 4), g->TextMatrix(at, 5), g->TextMatrix(at, 6)}).join('/'), data);
    }

    // The picker panel is as wide as its table: every column, 税号 included, shows without scrolling.
    void supplierPickerShowsTheWholeTable()
    {
        ContractFixture f;
        ContractFixture::supplier(QStringLiteral("S009"), QStringLiteral("滨江城市综合物业服务集团有限公司"),
                                  QStringLiteral("中国工商银行股份有限公司滨江支行营业部"), QStringLiteral("6222021234567890123"),
                                  QStringLiteral("91330100MA2AXXXX9X"));
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(form->Picture9->isVisible());
        grid::FlexGrid *g = form->MSFlexGrid3;
        int columns = 0;
        for (int c = 0; c < g->Cols(); ++c)
            columns += platform::twipsToPixelsX(g->ColWidth(c));
        QVERIFY2(columns > 680, "the table is wider than the panel's least width");
        QVERIFY2(columns <= g->viewport()->width(), qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(g->viewport()->width())));
        QVERIFY(form->Picture9->geometry().right() < form->Picture9->parentWidget()->width());
    }

    // The clicked supplier is the choice, also when a supplier above it has a name that begins
    // with its name.
    void supplierPicker()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        grid::FlexGrid *s = form->MSFlexGrid3;
        QCOMPARE(s->TextMatrix(2, 2), QStringLiteral("明达维修第二分公司")); // by number: S002 above S003
        QCOMPARE(s->TextMatrix(3, 2), QStringLiteral("明达维修"));
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(s, 3, 2);
        QCOMPARE(form->Text2->text(), QStringLiteral("明达维修"));
        QCOMPARE(form->ChosenSupplier.number, QStringLiteral("S003"));
        QCOMPARE(s->Row(), 3);
        testing_support::clickButton(form->Option1[1]); // by name
        QCOMPARE(s->TextMatrix(1, 2), QStringLiteral("明达维修"));
        QCOMPARE(form->Text2->text(), QStringLiteral("明达维修"));
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("明达维修"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 3), QStringLiteral("S003"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 5), QStringLiteral("6228"));
        QVERIFY(form->Picture9->isHidden());
        // Closing the picker changes nothing.
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(s, 2, 2);
        QTest::mouseClick(form->Command25, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 3), QStringLiteral("S003"));
    }

    // A supplier reached by the keys in the picker's list is chosen as a click chooses it: the box
    // names it and 确定 takes its own number and bank data.
    void theSupplierTakenIsTheOneShown()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        grid::FlexGrid *s = form->MSFlexGrid3;
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        testing_support::clickCell(s, 1, 2);
        QTest::keyClick(s, Qt::Key_Down);
        QCOMPARE(s->Row(), 2);
        QCOMPARE(form->Text2->text(), s->TextMatrix(2, 2));
        QTest::mouseClick(form->Command24, Qt::LeftButton);
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), s->TextMatrix(2, 2));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 3), s->TextMatrix(2, 1));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 4), s->TextMatrix(2, 3));
    }

    // The record form's picker: the name box is locked (its text is selected and copied, not
    // typed); a click chooses, a sort keeps the box and the choice, and 确定 takes the supplier
    // clicked, with its own number and bank data, also when another current supplier bears its
    // name, and closes the picker.
    void recordFormPickerTakesTheSupplierClicked()
    {
        ContractFixture f;
        ContractFixture::supplier(QStringLiteral("S004"), QStringLiteral("明达维修"), QStringLiteral("建设银行"),
                                  QStringLiteral("6217"), QStringLiteral("9144D"));
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *parties = form->MSFlexGrid5;
        grid::FlexGrid *s = form->MSFlexGrid3;
        const auto partyCells = [parties] {
            QStringList cells;
            for (int c = 2; c <= 6; ++c)
                cells << parties->TextMatrix(1, c);
            return cells.join(QLatin1Char('|'));
        };
        testing_support::clickCell(parties, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(form->Picture9->isVisible());
        QCOMPARE(s->TextMatrix(4, 1), QStringLiteral("S004")); // by number
        // Typing into the box changes nothing, before a click and after it.
        QTest::mouseClick(form->Text2, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form->Text2);
        testing_support::typeInto(form->Text2, QStringLiteral("青禾"));
        QCOMPARE(form->Text2->text(), QString());
        testing_support::clickCell(s, 4, 2);
        QCOMPARE(form->Text2->text(), QStringLiteral("明达维修"));
        QTest::mouseClick(form->Text2, Qt::LeftButton);
        QTest::keyClick(form->Text2, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form->Text2->selectedText(), QStringLiteral("明达维修"));
        QTest::keyClick(form->Text2, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("明达维修"));
        testing_support::typeInto(form->Text2, QStringLiteral("青"));
        QTest::keyClick(form->Text2, Qt::Key_Backspace);
        QCOMPARE(form->Text2->text(), QStringLiteral("明达维修"));

        testing_support::clickButton(form->Option1[1]); // by name: S003 and S004 side by side
        QCOMPARE(s->TextMatrix(1, 2), QStringLiteral("明达维修"));
        QCOMPARE(s->TextMatrix(2, 2), QStringLiteral("明达维修"));
        QCOMPARE(form->Text2->text(), QStringLiteral("明达维修"));
        QCOMPARE(s->TextMatrix(s->Row(), 1), QStringLiteral("S004")); // the list stands on the choice
        testing_support::clickButton(form->Command24);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(partyCells(), QStringLiteral("明达维修|S004|建设银行|6217|9144D"));
        QCOMPARE(form->Text8->text(), QStringLiteral("明达维修"));
        QVERIFY(form->Picture9->isHidden());

        // The same name's other supplier, clicked in the new order, is taken with its own data.
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        const int s003 = s->TextMatrix(1, 1) == QStringLiteral("S003") ? 1 : 2;
        testing_support::clickCell(s, s003, 2);
        testing_support::clickButton(form->Option1[0]);
        QCOMPARE(s->TextMatrix(s->Row(), 1), QStringLiteral("S003"));
        testing_support::clickButton(form->Command24);
        QCOMPARE(partyCells(), QStringLiteral("明达维修|S003|农业银行|6228|9144C"));
    }

    // The effectiveness form's picker: its name box, typed into key by key, moves the list to the
    // first supplier whose name begins with the text and completes the name. 确定 (or Enter in the
    // box) takes the supplier the box names, with its own number and bank data (not those of the
    // supplier clicked before): the one the list stands on when it bears the name, else the first;
    // a name none bears takes nothing. The picker stays open. On the demo's suppliers, with a
    // second supplier named as S001.
    void effectivenessPickerTakesTheSupplierNamed()
    {
        EffectFormFixture f;
        TestDb demo(true); // the demo database replaces the fixture's own
        ContractFixture::supplier(QStringLiteral("S099"), QStringLiteral("青禾园林工程有限公司"), QStringLiteral("建设银行"),
                                  QStringLiteral("6217"), QStringLiteral("9144D"));
        contract::ContractRecordForm *form = f.openEffect(QStringLiteral("新增"), QString());
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        grid::FlexGrid *parties = form->MSFlexGrid5;
        grid::FlexGrid *suppliers = form->MSFlexGrid3;
        // A click into the box, Ctrl+A, and the text typed key by key into the focused box.
        const auto typeOver = [form](const QString &text) {
            QTest::mouseClick(form->Text2, Qt::LeftButton);
            if (QApplication::focusWidget() != form->Text2)
                return false;
            QTest::keyClick(form->Text2, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(QApplication::focusWidget(), text);
            return true;
        };
        const auto partyCells = [parties] {
            QStringList cells;
            for (int c = 2; c <= 6; ++c)
                cells << parties->TextMatrix(1, c);
            return cells.join(QLatin1Char('|'));
        };
        const auto currentSupplier = [suppliers] { return suppliers->TextMatrix(suppliers->Row(), 1); };
        const auto rowOf = [suppliers](const QString &number) {
            for (int r = suppliers->FixedRows(); r < suppliers->Rows(); ++r)
                if (suppliers->TextMatrix(r, 1) == number)
                    return r;
            return -1;
        };
        testing_support::clickCell(parties, 1, 2);
        QTest::mouseClick(form->Command37, Qt::LeftButton);
        QVERIFY(form->Picture9->isVisible());
        QVERIFY(rowOf(QStringLiteral("S002")) > 0);
        testing_support::clickCell(suppliers, rowOf(QStringLiteral("S002")), 2);
        QCOMPARE(form->Text2->text(), QStringLiteral("恒升电梯服务有限公司"));

        QVERIFY(typeOver(QStringLiteral("明达")));
        QCOMPARE(form->Text2->text(), QStringLiteral("明达建筑维修工程有限公司"));
        QCOMPARE(form->Text2->selectedText(), QStringLiteral("建筑维修工程有限公司"));
        QCOMPARE(currentSupplier(), QStringLiteral("S003"));
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("建筑维修工程有限公司第"));
        QCOMPARE(form->Text2->text(), QStringLiteral("明达建筑维修工程有限公司第二分公司"));
        QCOMPARE(form->Text2->selectedText(), QStringLiteral("二分公司"));
        QCOMPARE(currentSupplier(), QStringLiteral("S006"));
        QVERIFY(typeOver(QStringLiteral("青禾")));
        QCOMPARE(form->Text2->text(), QStringLiteral("青禾园林工程有限公司"));
        QCOMPARE(form->Text2->selectedText(), QStringLiteral("园林工程有限公司"));
        QCOMPARE(currentSupplier(), QStringLiteral("S001"));
        testing_support::clickButton(form->Command24);
        QVERIFY(f.prompts.texts().isEmpty());
        const QString qinghe = QStringLiteral("青禾园林工程有限公司|S001|工商银行东湖支行|6222020200112233445|91440101MA5CQ1X21A");
        QCOMPARE(partyCells(), qinghe);
        QCOMPARE(form->Text8->text(), QStringLiteral("青禾园林工程有限公司"));
        QVERIFY(form->Picture9->isVisible());

        // The other supplier of that name, clicked: its own data.
        testing_support::clickCell(suppliers, rowOf(QStringLiteral("S099")), 2);
        testing_support::clickButton(form->Command24);
        QCOMPARE(partyCells(), QStringLiteral("青禾园林工程有限公司|S099|建设银行|6217|9144D"));
        QVERIFY(form->Picture9->isVisible());

        // Enter in the box takes the supplier it names, as 确定 does.
        QVERIFY(typeOver(QStringLiteral("青禾")));
        QCOMPARE(currentSupplier(), QStringLiteral("S001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(partyCells(), qinghe);
        QVERIFY(form->Picture9->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Text2);

        // A name no supplier bears: nothing is taken, by the button or by Enter.
        QVERIFY(typeOver(QStringLiteral("无此单位")));
        QCOMPARE(form->Text2->text(), QStringLiteral("无此单位"));
        testing_support::clickButton(form->Command24);
        const QString notFound = QStringLiteral("未找到您所选择的供方单位，请核对输入或选择的供方单位名称是否正确");
        QCOMPARE(f.prompts.texts(), QStringList{notFound});
        QTest::mouseClick(form->Text2, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(f.prompts.texts(), (QStringList{notFound, notFound}));
        QVERIFY(form->Picture9->isVisible());
        QCOMPARE(partyCells(), qinghe);
        // Refused by Enter, the name stays selected whole in its box: the next one typed replaces it.
        QCOMPARE(QApplication::focusWidget(), form->Text2);
        QCOMPARE(form->Text2->selectedText(), QStringLiteral("无此单位"));
        testing_support::typeInto(form->Text2, QStringLiteral("青禾"));
        QCOMPARE(form->Text2->text(), QStringLiteral("青禾园林工程有限公司"));
    }

    // A failed save leaves the database, the mode and the number as they were.
    void failedSaveChangesNothing()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        testing_support::clickCell(form->MSFlexGrid5, 1, 2);
        form->Text8->setText(QStringLiteral("某公司"));
        db::execute(QStringLiteral("DROP TABLE 合同相关方设置"));
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QVERIFY(f.prompts.texts().last().startsWith(QStringLiteral("错误代码：")));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 0);
        QCOMPARE(form->Tag, QStringLiteral("新增"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("<保存时自动生成编号>"));
        QVERIFY(form->Text1.tag(1).isEmpty());
        QVERIFY(form->Command2->isEnabled() && form->Picture13->isHidden());
    }

    // A second press while a save runs starts no second save.
    void oneSaveAtATime()
    {
        ContractFixture f;
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        fillValidHeader(form);
        struct Pressing : platform::PromptBackend {
            Frm合同信息 *form = nullptr;
            QStringList asked;
            PromptAnswer ask(const platform::PromptMessage &m) override
            {
                asked << m.text;
                if (asked.size() == 1)
                    QTest::mouseClick(form->Command2, Qt::LeftButton); // pressed again while the first save asks
                return PromptAnswer::Yes;
            }
        } pressing;
        pressing.form = form;
        platform::Prompt::setBackend(&pressing);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        platform::Prompt::setBackend(&f.prompts);
        QCOMPARE(pressing.asked, (QStringList{kTaxQuestion, QStringLiteral("新增合同已保存！")}));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 1);
    }

    // A rejected contract rebuilt as a new one gets its own number and copies of the parties.
    // The contract shown is deleted on another workstation: the first return to the form from
    // another window shows it no more and says so once, in the words the presses use (that what
    // was typed is written nowhere only when something was typed, after the return asked whether it
    // may go); later returns reload without a word. A contract that is still stored comes back
    // without a word.
    void returnsTellADeletedContractOnce_data()
    {
        QTest::addColumn<QString>("typed"); // typed into 合同名称 before leaving the form; empty: nothing
        QTest::addColumn<QString>("told");
        QTest::newRow("nothing typed") << QString() << QStringLiteral("您打开的合同【GG-7】已不存在（可能已在其他工作站被删除）！");
        QTest::newRow("a name typed") << QStringLiteral("新的名称") << ledger::shownContractGoneText(QStringLiteral("GG-7"));
    }
    void returnsTellADeletedContractOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("GG-7"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("GG-7"));
        QWidget *other = f.otherChild();
        f.activate(other);
        f.activate(form);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同GG-7"));
        if (!typed.isEmpty())
            testing_support::retype(form->Text1.edit(0), typed);

        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'GG-7'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.script({PromptAnswer::Yes});
        for (int i = 0; i < 3; ++i) {
            f.activate(other);
            f.activate(form);
        }
        const QStringList asked{QStringLiteral("【合同名称】中输入的内容尚未保存，是否放弃并重新显示合同的当前内容？")};
        QCOMPARE(f.prompts.texts(), (typed.isEmpty() ? QStringList{} : asked) + QStringList{told});
        QVERIFY(form->Text1.text(0).isEmpty());
        QVERIFY(!form->Command2->isEnabled() && !form->Command9->isEnabled());
    }

    void rebuiltContractIsANewContract()
    {
        ContractFixture f;
        const int old = ContractFixture::contract(QStringLiteral("WX-00000007"),
                                                  {{QStringLiteral("流水号"), 7},
                                                   {QStringLiteral("合同状态"), QStringLiteral("审批未通过")},
                                                   {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 09:00:00")},
                                                   {QStringLiteral("流转结束日期"), QStringLiteral("2025-01-03 09:00:00")},
                                                   {QStringLiteral("流转通过"), 0},
                                                   {QStringLiteral("约定税率"), 9},
                                                   {QStringLiteral("是否含税"), 1},
                                                   {QStringLiteral("印花税率"), 0.03},
                                                   {QStringLiteral("合同价"), 1000}});
        ContractFixture::party(old, QStringLiteral("乙方"), QStringLiteral("原乙方"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("WX-00000007"));
        // The rebuild action turns the form into a new, unsaved contract.
        form->Tag = QStringLiteral("重建合同");
        form->Text1.setTag(1, QString());
        form->Text1.setText(1, QStringLiteral("<保存时自动生成编号>"));
        form->Command2->setEnabled(true);
        form->Text1.setText(0, QStringLiteral("重建的合同"));
        // Coming back from another window keeps the rebuilt contract as typed.
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->Text1.text(0), QStringLiteral("重建的合同"));
        QVERIFY(f.prompts.texts().isEmpty());
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(form->Text1.text(1), QStringLiteral("WX-00000008"));
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        const int rebuilt = form->Text1.tag(1).toInt();
        QVERIFY(rebuilt != old);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 || 合同名称 FROM 合同信息 WHERE ID = ?"), {rebuilt}).toString(),
                 QStringLiteral("未提交重建的合同"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 || 合同名称 FROM 合同信息 WHERE ID = ?"), {old}).toString(),
                 QStringLiteral("审批未通过合同WX-00000007"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE 合同id = ?"), {rebuilt}).toInt(), 1);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同相关方设置 WHERE 合同id = ?"), {old}).toInt(), 1);
        // The form shows the rebuilt contract as stored, a draft: its parties are followed by an
        // empty row for the next one.
        QCOMPARE(form->Label2->text(), QStringLiteral("未提交"));
        QCOMPARE(form->MSFlexGrid5->Rows(), 3);
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("原乙方"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(2, 2), QString());
        // Saving again updates the rebuilt contract.
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
    }

    void closingAsksTheListToReload()
    {
        ContractFixture f;
        int reloads = 0;
        shell::setContractListRefresher([&] { ++reloads; });
        ContractFixture::contract(QStringLiteral("C-1"));
        QTest::mouseClick(f.open(QStringLiteral("查看"), QStringLiteral("C-1"))->Command6, Qt::LeftButton);
        ContractFixture::processDeletes();
        QCOMPARE(reloads, 0);
        QVERIFY(!Frm合同信息::exists());
        QTest::mouseClick(f.open(QStringLiteral("修改"), QStringLiteral("C-1"))->Command6, Qt::LeftButton);
        ContractFixture::processDeletes();
        QCOMPARE(reloads, 1);
        QTest::mouseClick(f.open(QStringLiteral("新增"))->Command6, Qt::LeftButton);
        QCOMPARE(reloads, 2);

        // Without a registered form the opener says so.
        shell::setContractFormOpener({});
        f.prompts.clear();
        QVERIFY(!shell::openContractForm({}));
        QCOMPARE(f.prompts.texts().size(), 1);
        QCOMPARE(f.prompts.texts().first(), QStringLiteral("“合同信息”窗口在本版本中尚未提供。"));
    }

    void companionWindowsAreNamedByTheirCaptions()
    {
        ContractFixture f;
        ContractFixture::contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        // A companion window that is not there is named by its caption, never its class name.
        form->Command16->setEnabled(true);
        QTest::mouseClick(form->Command16, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("“合同履行计划”窗口在本版本中尚未提供。"));
        QVERIFY(!f.prompts.texts().last().contains(QStringLiteral("frm")));
    }
};
REGISTER_TEST(ContractFormTest);

#include "tst_contractform.moc"
