// The OA file viewer shows a file's 发送日期 in one form whichever way the record form opens it:
// 关联文件查看 on the number typed into 关联文件编号, or 关联文件检索 and 查看 on the file's row of
// the search.
#include "app/windows.h"
#include "openwindows.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/frm行政文件浏览.h"
#include "shell/contractform.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString kFile = QStringLiteral("HTSP202502-0003"); // drafted by 1001: the search lists it

// The search's row of the file; 0 when it does not list it.
int rowOfFile(grid::FlexGrid *g)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == kFile)
            return r;
    return 0;
}

} // namespace

class OaFileRoadsTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }

    void sendDateAlikeOnBothRoads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as SQLite keeps it") << QStringLiteral("2025-02-20 14:10:00") << QStringLiteral("2025/2/20 14:10:00");
        QTest::newRow("a date-time's text on SQL Server") << QStringLiteral("2025-02-20T14:10:00.000") << QStringLiteral("2025/2/20 14:10:00");
        QTest::newRow("midnight") << QStringLiteral("2025-02-20 00:00:00") << QStringLiteral("2025/2/20");
    }
    void sendDateAlikeOnBothRoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        db::execute(QStringLiteral("UPDATE XZ文件记录 SET 发送日期 = ? WHERE 编号 = ?"), {stored, kFile});
        QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"), QStringLiteral("D01"),
                                                           QStringLiteral("合同管理部"))));
        app_test::settle();
        QWidget *form = app_test::activeChild();
        QVERIFY(form);

        QStringList viewed; // 发送日期 as each viewer opened showed it
        int listedAt = -1;  // the search's row of the file
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            if (auto *viewer = dynamic_cast<oa_files::frm行政文件浏览 *>(&d)) {
                viewed << viewer->Picture12->Text[2]->text();
            } else if (auto *search = dynamic_cast<oa_files::frm合同关联文件检索 *>(&d)) {
                d.show();
                if (QTest::qWaitForWindowExposed(&d)) {
                    listedAt = rowOfFile(search->MSFlexGrid1);
                    if (listedAt > 0)
                        testing_support::clickCell(search->MSFlexGrid1, listedAt, 6); // 查看
                }
                d.hide();
            }
            return int(QDialog::Rejected);
        });
        testing_support::retype(form->findChild<QLineEdit *>(QStringLiteral("Text1_2")), kFile);
        app_test::click(form, QStringLiteral("Command39")); // 关联文件查看
        app_test::click(form, QStringLiteral("Command1"));  // 关联文件检索
        QVERIFY(listedAt > 0);
        QCOMPARE(viewed, QStringList({shown, shown}));
        app_test::DemoMainWindow::closeWalked();
    }
};

REGISTER_TEST(OaFileRoadsTest);
#include "tst_oafileroads.moc"
