// The record form opened from 合同管理 on a contract that another workstation deletes while the form
// shows it, saving another contract, 别人的合同, under the number it freed. A press that writes for
// the contract shown (保存, the 续签/补充 panel's 确定) writes nothing, says so in one message box,
// the words that name the cause (the contract shown is no longer stored), and the form stays the
// window in front once the box has closed, as a desktop makes the main window active again then.
#include "app/windows.h"
#include "contract/frm合同信息.h"
#include "contract_list/frm合同管理.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "listrows.h"
#include "openwindows.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using testing_support::TestDb;

class ReplacedContractTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

    // 合同管理 from its menu item, the contract's row clicked, then 修改/查看: the record form.
    Frm合同信息 *openFromTheList(const QString &number)
    {
        shell::MDIForm1 *main = shell::MDIForm1::instance();
        if (!testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("合同信息"))))
            return nullptr;
        app_test::settle();
        frm合同管理 *list = frm合同管理::instance();
        grid::FlexGrid *g = list->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        if (app_test::rowOf(g, number) < 0) { // 全部合同
            QTest::mouseClick(list->Command6, Qt::LeftButton);
            testing_support::clickButton(list->Option6[8]);
            QTest::mouseClick(list->Command18, Qt::LeftButton);
        }
        const int row = app_test::rowOf(g, number);
        if (row < 0)
            return nullptr;
        app_test::clickRow(g, row);
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        app_test::settle();
        return app_test::activeChild() == Frm合同信息::instance() ? Frm合同信息::instance() : nullptr;
    }

private slots:
    void init() { m_demo.start(); }
    void cleanup() { m_demo.stop(); }

    void oneMessageAndTheFormStaysInFront_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("press"); // 保存, 续签 or 补充 (the panel's 确定)
        QTest::newRow("保存 of a draft") << QStringLiteral("FW-00000202") << QStringLiteral("保存");
        QTest::newRow("续签's 确定") << QStringLiteral("FW-00000101") << QStringLiteral("续签");
        QTest::newRow("补充's 确定") << QStringLiteral("FW-00000101") << QStringLiteral("补充");
    }
    void oneMessageAndTheFormStaysInFront()
    {
        QFETCH(QString, number);
        QFETCH(QString, press);
        Frm合同信息 *form = openFromTheList(number);
        QVERIFY2(form, qPrintable(m_demo.prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(form->Text1.text(1), number);
        QPushButton *button = form->Command2;
        if (press != QStringLiteral("保存")) {
            QTest::mouseClick(press == QStringLiteral("续签") ? form->Command20 : form->Command31, Qt::LeftButton);
            QVERIFY(form->Picture6->isVisible());
            testing_support::retype(form->Text5[0], press + QStringLiteral("的合同"));
            testing_support::retype(form->Text5[4], QStringLiteral("500"));
            if (press == QStringLiteral("补充")) {
                QTest::mouseClick(form->Command23[0], Qt::LeftButton);
                QVERIFY(form->List2->isVisible() && form->List2->count() > 0);
                QTest::mouseClick(form->List2->viewport(), Qt::LeftButton, {},
                                  form->List2->visualItemRect(form->List2->item(0)).center());
                QVERIFY(!form->Text5[5]->text().isEmpty());
            }
            button = form->Command28;
        }
        QVERIFY(button->isVisible() && button->isEnabled());

        const QString failed = TestDb::runElsewhere(
            m_demo.db->file(), QStringLiteral("CREATE TEMP TABLE 另一份 AS SELECT * FROM 合同信息 WHERE 合同编号 = '%1';"
                                              "DELETE FROM 合同信息 WHERE 合同编号 = '%1';"
                                              "UPDATE 另一份 SET ID = NULL, 合同名称 = '别人的合同';"
                                              "INSERT INTO 合同信息 SELECT * FROM 另一份")
                                   .arg(number));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 ORDER BY ID"));
        QStringList told; // what the press told, its questions (answered 是) aside
        {
            testing_support::PromptsAnsweredByKey boxes(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
            QTest::mouseClick(button, Qt::LeftButton);
            told = testing_support::toldTexts(boxes);
        }
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(shell::MDIForm1::instance()));
        app_test::settle();
        QCOMPARE(app_test::activeChild(), static_cast<QWidget *>(form));
        // The panel's typing is written nowhere; 保存 with nothing typed loses nothing.
        QCOMPARE(told, QStringList{press == QStringLiteral("保存") ? ledger::shownContractGoneNotice(number)
                                                                   : ledger::shownContractGoneText(number)});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 ORDER BY ID")), before);
        QCOMPARE(form->Text1.text(0), QStringLiteral("别人的合同")); // what the number bears now
        QVERIFY(!form->Picture6->isVisible());
    }
};
REGISTER_TEST(ReplacedContractTest);

#include "tst_replacedcontract.moc"
