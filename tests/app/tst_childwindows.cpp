// The main window's children as a user moves between them: a child closed with its own button gives
// way to the child that was active before it, whatever order the children were opened in.
#include "app/windows.h"
#include "listrows.h"
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "reports/frm合同收付款统计.h"
#include "shell/childwindows.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

using testing_support::TestDb;

namespace {

void press(QPushButton *button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

class ChildWindowsTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    std::unique_ptr<platform::PromptRecorder> m_prompts;
    std::unique_ptr<platform::ScopedDialogHandler> m_dialogs;

    QString activeChild() const
    {
        QMdiSubWindow *sub = m_area->activeSubWindow();
        return sub && sub->widget() ? sub->widget()->objectName() : QStringLiteral("none");
    }

private slots:
    void init()
    {
        m_area = new QMdiArea;
        m_area->resize(1366, 640);
        m_area->show();
        shell::ChildWindows::setArea(m_area);
        app::registerWindows();
        m_prompts = std::make_unique<platform::PromptRecorder>();
        m_dialogs = std::make_unique<platform::ScopedDialogHandler>([](QDialog &) { return 0; });
    }
    void cleanup()
    {
        m_area->closeAllSubWindows();
        QApplication::processEvents();
        shell::ChildWindows::setArea(nullptr);
        delete m_area;
        m_area = nullptr;
        m_dialogs.reset();
        m_prompts.reset();
        shell::Session::signIn().clear();
    }

    // The record form opened from the list, and the effectiveness form from the worklist, closed
    // with 退出: the window they were opened from comes back; 关闭 then closes that window, and
    // the one active before it comes back in turn.
    void closedChildGivesWayToTheOneBefore()
    {
        TestDb demo(true);
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});

        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同收付款统计")));
        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同管理")));
        frm合同管理 *list = frm合同管理::instance();
        const int row = app_test::rowOf(list->MSFlexGrid1, QStringLiteral("FW-00000101"));
        QVERIFY(row > 0);
        app_test::clickRow(list->MSFlexGrid1, row);
        press(list->Command2); // 修改/查看
        QVERIFY(Frm合同信息::exists());
        QCOMPARE(activeChild(), Frm合同信息::instance()->objectName());
        press(Frm合同信息::instance()->Command6); // 退出
        QTRY_VERIFY(!Frm合同信息::exists());
        QCOMPARE(activeChild(), list->objectName());

        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同生效处理")));
        frm合同生效处理 *worklist = frm合同生效处理::instance();
        if (worklist->Check1->isEnabled() && !worklist->Check1->isChecked())
            QTest::mouseClick(worklist->Check1, Qt::LeftButton);
        QVERIFY(worklist->MSFlexGrid1->Rows() > 1);
        app_test::clickRow(worklist->MSFlexGrid1, 1);
        press(worklist->Command2); // 生效处理
        QVERIFY(Frm合同信息生效处理::exists());
        QCOMPARE(activeChild(), Frm合同信息生效处理::instance()->objectName());
        press(Frm合同信息生效处理::instance()->Command6); // 退出
        QCOMPARE(activeChild(), worklist->objectName());

        // 关闭 closes the worklist, not the list; the list comes back, and after it the statistics.
        press(worklist->Command4); // 关闭
        QTRY_VERIFY(!frm合同生效处理::exists());
        QVERIFY(frm合同管理::exists());
        QCOMPARE(activeChild(), list->objectName());
        press(list->Command4); // 关闭
        QTRY_VERIFY(!frm合同管理::exists());
        QCOMPARE(activeChild(), frm合同收付款统计::instance()->objectName());
    }
};
REGISTER_TEST(ChildWindowsTest);

#include "tst_childwindows.moc"
