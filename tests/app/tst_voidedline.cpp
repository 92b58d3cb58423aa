// A voided payment line takes nothing and hides nothing, in every reader of the demo: what moved on
// it counts as moved, and it adds nothing to what can still be taken. Another program voided a line
// of FW-00000101 (5000, nothing paid on it), and a line of the open-ended WX-00000198 after 400 of
// its 500 were paid (1000 paid on its valid line). The payment window (总额, 已付, 余额),
// 合同到期/中止处理 (余款, 已付), the contract list (合同金额 of an open-ended contract: what was
// paid), 合同收付款统计 (each line of March 2026: 计划, 已付, 余额) and the list of payments due
// (应付到期合同, due by today) read them alike.
#include "contract_list/contractgrid.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同管理.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "listrows.h"
#include "openwindows.h"
#include "reports/frm合同收付款统计.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using app_test::rowOf;
using testing_support::TestDb;

class VoidedLineTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_main;

    // The rows another program left: FW-00000101's voided line; WX-00000198, open-ended, with its
    // two lines and what was paid on them.
    static void voidedElsewhere()
    {
        db::execute("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                    " VALUES ('FW-00000101', '2026-03-15 00:00:00', 5000, 5000, '加急保洁', 1)");
        db::execute("INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 对方单位, 合同金额, 开口合同, 是否含税,"
                    " 合同起始日期, 合同终止日期, 合同生效日期)"
                    " VALUES ('WX-00000198', '合同管理部零星维修合同', 'FK01', 'D01', '履行中', '明达建筑维修工程有限公司', 1400, 1, 1,"
                    " '2026-01-01', '2027-12-31', '2026-01-01')");
        const int valid = db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额", "余额", "作废"},
                                        {"WX-00000198", "2026-03-10 00:00:00", 1000, 0, 0})
                              .toInt();
        const int voided = db::insertRow("合同付款计划表", {"合同编号", "付款日期", "付款金额", "余额", "作废"},
                                         {"WX-00000198", "2026-03-20 00:00:00", 500, 100, 1})
                               .toInt();
        for (const auto &[line, amount] : {std::pair{valid, 1000}, std::pair{voided, 400}})
            TestDb::insert("合同付款记录", {{"合同付款计划ID", line}, {"付款日期", "2026-03-08"}, {"付款金额", amount},
                                            {"凭证编号", "BX-OLD"}, {"科目代号", "5401"}, {"作废", 0}});
    }

private slots:
    void init() { m_main.start(); }
    void cleanup() { m_main.stop(); }

    void everyReaderReadsItAlike_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("window");      // 总额, 已付, 余额
        QTest::addColumn<QStringList>("termination"); // 余款, 已付
        QTest::addColumn<QString>("listAmount");      // 合同金额 in the list
        QTest::addColumn<QStringList>("statistics");  // date/计划/已付/余额 of each line of March 2026
        QTest::addColumn<bool>("due");                // listed among the payments due by today
        QTest::newRow("FW-00000101, a voided line of 5000")
            << "FW-00000101" << QStringList{"96000.00", "32000.00", "64000.00"} << QStringList{"64000.00", "32000.00"}
            << "96000.00" << QStringList{} << (QDate::currentDate() >= QDate(2026, 12, 31));
        QTest::newRow("WX-00000198, open-ended, 400 on a voided line")
            << "WX-00000198" << QStringList{"1400.00", "1400.00", "0.00"} << QStringList{"0.00", "1400.00"} << "1400.00"
            << QStringList{"2026-03-10/1000.00/1000.00/0.00", "2026-03-20/400.00/400.00/0.00"} << false;
    }
    void everyReaderReadsItAlike()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, window);
        QFETCH(QStringList, termination);
        QFETCH(QString, listAmount);
        QFETCH(QStringList, statistics);
        QFETCH(bool, due);
        voidedElsewhere();

        {
            frm合同付款处理 *w = frm合同付款处理::instance();
            shell::PaymentWindowRequest r = app_test::demoPaymentRequest();
            r.contractNumber = number;
            r.contractId = TestDb::value("SELECT ID FROM 合同信息 WHERE 合同编号 = ?", {number}).toInt();
            w->setRequest(r);
            w->show();
            QCOMPARE((QStringList{w->Text3[2]->text(), w->Text3[3]->text(), w->Text3[4]->text()}), window);
            delete w;
        }
        {
            frm合同到期处理 d;
            d.load(number, testing_support::TestDb::contractId(number), QString());
            QCOMPARE((QStringList{d.Text1[4]->text(), d.Text1[5]->text()}), termination);
        }

        shell::ChildWindows::show(frm合同管理::instance());
        frm合同管理 *list = frm合同管理::instance();
        testing_support::clickButton(list->Command6);
        testing_support::clickButton(list->Option6[8]); // 全部合同
        testing_support::clickButton(list->Command18);
        const int row = rowOf(list->MSFlexGrid1, number);
        QVERIFY(row > 0);
        QCOMPARE(list->MSFlexGrid1->TextMatrix(row, contract_list::col::合同金额), listAmount);
        testing_support::clickButton(list->findChild<QRadioButton *>("Option3_1")); // 应付到期合同
        list->Picture2->show();
        testing_support::retype(list->Text2, "0");
        testing_support::clickButton(list->Command1);
        QCOMPARE(rowOf(list->MSFlexGrid1, number) > 0, due);

        QVERIFY(shell::WindowRegistry::open("frm合同收付款统计"));
        frm合同收付款统计 *s = frm合同收付款统计::instance();
        s->DTPicker1->setDate(QDate(2026, 3, 1));
        s->DTPicker2->setDate(QDate(2026, 3, 31));
        QTabBar *tabs = s->SSTab1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); // 付款
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        QCOMPARE(m_main.prompts->texts().last(), QStringLiteral("统计完成！"));
        QStringList shown;
        for (int r = 1; r < s->MSFlexGrid2->Rows(); ++r)
            if (s->MSFlexGrid2->TextMatrix(r, 1) == number)
                shown << QStringList{s->MSFlexGrid2->TextMatrix(r, 8), s->MSFlexGrid2->TextMatrix(r, 9),
                                     s->MSFlexGrid2->TextMatrix(r, 10), s->MSFlexGrid2->TextMatrix(r, 11)}
                             .join('/');
        QCOMPARE(shown, statistics);
    }
};

REGISTER_TEST(VoidedLineTest);
#include "tst_voidedline.moc"
