// The demo's roads through the record form: every department and type of the demo has a route
// whose approval file is numbered, and a waiting contract of each department that holds contracts
// is submitted by a post that may draw it up.
#include "contractfixture.h"
#include "db/query.h"
#include "ledger/routerows.h"
#include "routing/routes.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

class DemoRoadsTest : public QObject {
    Q_OBJECT
private slots:
    // Each department with each type it may use (public, or set for the department).
    void everyDepartmentAndTypeHasANumberedRoute()
    {
        TestDb demo(true);
        db::Query q = db::exec(QStringLiteral(
            "SELECT D.职能部门编号, K.合同类型编号 FROM 职能部门new D CROSS JOIN 合同类型 K"
            " WHERE K.公用 = 1 OR EXISTS (SELECT U.部门 FROM 合同使用部门设置 U WHERE U.部门 = D.职能部门编号"
            " AND U.合同类型编号 = K.合同类型编号) ORDER BY D.职能部门编号, K.合同类型编号"));
        QList<QPair<QString, QString>> pairs;
        while (q.next())
            pairs.append({q.value(0).toString(), q.value(1).toString()});
        for (const auto &[dept, type] : std::as_const(pairs)) {
            const ledger::RouteInForce route = ledger::routeInForce(type, dept);
            QVERIFY2(route.found, qPrintable(dept + QLatin1Char(' ') + type));
            const routing::FileNumberRule rule = routing::fileNumberRule(route.routeNumber);
            QVERIFY2(rule.found && !rule.head.trimmed().isEmpty(), qPrintable(route.routeNumber));
        }
        QCOMPARE(pairs.size(), 5 * 4 + 2); // five departments with the four public types, two offices with parking
    }

    void waitingContractOfEachDepartment_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("signIn"); // user, name, department, its name, post, its name
        QTest::addColumn<int>("yesAnswers");
        QTest::addColumn<QString>("status");
        const QStringList administrator{QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                        QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")};
        const QStringList finance{QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"),
                                  QStringLiteral("财务部"), QStringLiteral("P05"), QStringLiteral("财务主管")};
        const QStringList office{QStringLiteral("1004"), QStringLiteral("赵强"), QStringLiteral("D10"),
                                 QStringLiteral("东湖管理处"), QStringLiteral("P10"), QStringLiteral("东湖管理处主任")};
        // A route without steps: submit, then approve at once.
        QTest::newRow("合同管理部, service outsourcing") << "FW-00000202" << "D01" << administrator << 2 << "审批通过";
        QTest::newRow("东湖管理处, parking") << "TC-00000203" << "D10" << office << 2 << "审批通过";
        QTest::newRow("工程部, purchase") << "CG-00000201" << "D03" << finance << 2 << "审批通过";
        // Route R01: an OA approval file to the department head, finance and the contract office.
        QTest::newRow("西岸管理处, repairs") << "WX-00000204" << "D11" << administrator << 1 << "审批中";
    }
    void waitingContractOfEachDepartment()
    {
        QFETCH(QString, number);
        QFETCH(QString, dept);
        QFETCH(QStringList, signIn);
        QFETCH(int, yesAnswers);
        QFETCH(QString, status);
        ContractFixture f;
        TestDb demo(true); // the demo database replaces the fixture's own
        shell::Session::signIn().setValues(signIn);
        for (int i = 0; i < yesAnswers; ++i)
            f.prompts.script({PromptAnswer::Yes});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), number, dept);
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        const QStringList said = f.prompts.texts();
        QVERIFY2(!said.join(QLatin1Char('|')).contains(QStringLiteral("文头不能为空")), qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {number}).toString(), status);
        QVERIFY(!TestDb::value(QStringLiteral("SELECT 提交日期 FROM 合同信息 WHERE 合同编号 = ?"), {number}).isNull());
        if (status == QStringLiteral("审批中")) {
            QCOMPARE(said.last(), QStringLiteral("合同提交成功！"));
            const QString file = TestDb::value(QStringLiteral("SELECT 行政审批编号 FROM 合同信息 WHERE 合同编号 = ?"), {number}).toString();
            QVERIFY2(file.startsWith(QStringLiteral("HTSP")), qPrintable(file));
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 对应合同编号 FROM XZ文件记录 WHERE 编号 = ?"), {file}).toString(), number);
        }
    }
};

REGISTER_TEST(DemoRoadsTest);
#include "tst_demoroads.moc"
