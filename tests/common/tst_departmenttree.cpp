#include "common/departmentstaff.h"
#include "common/departmenttree.h"
#include "db/query.h"
#include "support/testdb.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QTest>
#include <QTreeWidget>

using testing_support::TestDb;

namespace {

struct Dept {
    QString code;
    QString name;
    int position;
    bool nonRoutine = false;
    QString ended;
};

void department(const Dept &d)
{
    TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), d.code},
                                                 {QStringLiteral("职能部门名称"), d.name},
                                                 {QStringLiteral("显示协调位置"), d.position},
                                                 {QStringLiteral("非日常"), d.nonRoutine ? 1 : 0},
                                                 {QStringLiteral("终止日期"), d.ended.isEmpty() ? QVariant() : QVariant(d.ended)}});
}

void link(const QString &code, const QString &parent, const QString &from, const QString &ended = {})
{
    TestDb::insert(QStringLiteral("上级部门new"), {{QStringLiteral("职能部门编号"), code},
                                                {QStringLiteral("上级部门编号"), parent},
                                                {QStringLiteral("起始日期"), from},
                                                {QStringLiteral("终止日期"), ended.isEmpty() ? QVariant() : QVariant(ended)}});
}

// The tree as lines: depth in blanks, then the node text, key and image, in pre-order.
QStringList outline(const QTreeWidget &tree)
{
    QStringList lines;
    for (QTreeWidgetItem *node : common::departmentNodes(&tree)) {
        int depth = 0;
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + node->text(0) + QLatin1Char('|')
                     + node->data(0, common::DepartmentKeyRole).toString() + QLatin1Char('|')
                     + node->data(0, common::DepartmentImageRole).toString();
    }
    return lines;
}

} // namespace

class DepartmentTreeTest : public QObject {
    Q_OBJECT
private slots:
    // Current departments under their current parents, depth first, in display order (position,
    // code length, code); a newer parent link wins even when it has ended; a parent that is no
    // current department takes its subtree with it.
    void shapeAndOrder()
    {
        TestDb tdb;
        department({QStringLiteral("10"), QStringLiteral("东湖管理处"), 5});
        department({QStringLiteral("2"), QStringLiteral("财务部"), 5});
        department({QStringLiteral("11"), QStringLiteral("西岸管理处"), 5});
        department({QStringLiteral("A1"), QStringLiteral("东湖一组"), 1});
        department({QStringLiteral("A2"), QStringLiteral("东湖二组"), 2});
        department({QStringLiteral("X"), QStringLiteral("旧部门"), 1, false, QStringLiteral("2020-01-01")});
        department({QStringLiteral("Y"), QStringLiteral("旧部门下属"), 1});
        department({QStringLiteral("Z"), QStringLiteral("无效上级"), 1});
        link(QStringLiteral("A2"), QStringLiteral("10"), QStringLiteral("2021-01-01"));
        link(QStringLiteral("A1"), QStringLiteral("11"), QStringLiteral("2019-01-01"));
        link(QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("2022-01-01"), QStringLiteral("2022-06-30"));
        link(QStringLiteral("Y"), QStringLiteral("X"), QStringLiteral("2015-01-01"));
        link(QStringLiteral("Z"), QStringLiteral("NOPE"), QStringLiteral("2015-01-01"));

        QTreeWidget tree;
        const auto entries = common::LoadDepartmentTree(&tree, QStringLiteral("1001"));
        QCOMPARE(entries.size(), size_t(7)); // the ended department is not read
        QCOMPARE(outline(tree), (QStringList{QStringLiteral("2 财务部|$2|1"), QStringLiteral("10 东湖管理处|$10|1"),
                                             QStringLiteral("  A1 东湖一组|$A1|2"), QStringLiteral("  A2 东湖二组|$A2|2"),
                                             QStringLiteral("11 西岸管理处|$11|1")}));
        QCOMPARE(common::departmentText(&tree, QStringLiteral("A2")), QStringLiteral("A2 东湖二组"));
        QCOMPARE(common::departmentText(&tree, QStringLiteral("A")), QString());
        QCOMPARE(common::departmentCodeOf(common::findDepartmentNode(&tree, QStringLiteral("11"))), QStringLiteral("11"));
        QVERIFY(!common::findDepartmentNode(&tree, QStringLiteral("Y")));
    }

    // Two parent links with the same latest start date: one node, under the smaller parent code.
    void tiedParentLinks()
    {
        TestDb tdb;
        department({QStringLiteral("P2"), QStringLiteral("乙"), 1});
        department({QStringLiteral("P1"), QStringLiteral("甲"), 2});
        department({QStringLiteral("C"), QStringLiteral("丙"), 3});
        link(QStringLiteral("C"), QStringLiteral("P2"), QStringLiteral("2024-01-01"));
        link(QStringLiteral("C"), QStringLiteral("P1"), QStringLiteral("2024-01-01"));
        QTreeWidget tree;
        common::LoadDepartmentTree(&tree, QStringLiteral("1001"));
        QCOMPARE(outline(tree), (QStringList{QStringLiteral("P2 乙|$P2|1"), QStringLiteral("P1 甲|$P1|1"),
                                             QStringLiteral("  C 丙|$C|2")}));
    }

    // Dates the organisation system wrote in forms of its own: the latest link by date (not by
    // its text), and an end date left '' is none.
    void linksDatedElsewhere()
    {
        TestDb tdb;
        department({QStringLiteral("P1"), QStringLiteral("甲"), 1});
        department({QStringLiteral("P2"), QStringLiteral("乙"), 2});
        department({QStringLiteral("C"), QStringLiteral("丙"), 3});
        department({QStringLiteral("D"), QStringLiteral("丁"), 4});
        link(QStringLiteral("C"), QStringLiteral("P1"), QStringLiteral("2019/1/1"));
        link(QStringLiteral("C"), QStringLiteral("P2"), QStringLiteral("2022-01-01 00:00:00.000"));
        db::execute(QStringLiteral("UPDATE 职能部门new SET 终止日期 = '' WHERE 职能部门编号 = 'D'"));
        QTreeWidget tree;
        common::LoadDepartmentTree(&tree, QStringLiteral("1001"));
        QCOMPARE(outline(tree), (QStringList{QStringLiteral("P1 甲|$P1|1"), QStringLiteral("P2 乙|$P2|1"),
                                             QStringLiteral("  C 丙|$C|2"), QStringLiteral("D 丁|$D|1")}));
    }

    // A non-routine department and its whole subtree show only with a current right of 1.
    void nonRoutine_data()
    {
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<QString>("rightEnded");
        QTest::addColumn<int>("nodes");
        QTest::newRow("no right") << QVariant() << QString() << 1;
        QTest::newRow("right 1") << QVariant(1) << QString() << 3;
        QTest::newRow("right 0") << QVariant(0) << QString() << 1;
        QTest::newRow("ended right") << QVariant(1) << QStringLiteral("2023-01-01") << 1;
        QTest::newRow("right whose end was left ''") << QVariant(1) << QStringLiteral("''") << 3;
    }
    void nonRoutine()
    {
        QFETCH(QVariant, right);
        QFETCH(QString, rightEnded);
        TestDb tdb;
        department({QStringLiteral("R"), QStringLiteral("日常"), 1});
        department({QStringLiteral("N"), QStringLiteral("非日常"), 2, true});
        department({QStringLiteral("NR"), QStringLiteral("非日常下属"), 3});
        link(QStringLiteral("NR"), QStringLiteral("N"), QStringLiteral("2020-01-01"));
        if (right.isValid())
            TestDb::insert(QStringLiteral("非日常部门权限"), {{QStringLiteral("工号"), QStringLiteral("1001")},
                                                        {QStringLiteral("权限"), right},
                                                        {QStringLiteral("终止日期"), rightEnded.isEmpty() ? QVariant()
                                                                                   : rightEnded == QLatin1String("''") ? QVariant(QString(""))
                                                                                                                  : QVariant(rightEnded)}});
        QTreeWidget tree;
        common::LoadDepartmentTree(&tree, QStringLiteral("1001"));
        QTEST(int(common::departmentNodes(&tree).size()), "nodes");
    }
};
REGISTER_TEST(DepartmentTreeTest);

// The staff of a department (the payment and receipt windows' handler and payee lists) by the
// department of their posts as the personnel program may store it: a code with blanks around it is
// the department's, as to the department's other post lists; one with a tab or a full-width space
// after it, or in another case or width, another's.
class DepartmentStaffTest : public QObject {
    Q_OBJECT
private slots:
    void staffByTheirPostsDepartment_data()
    {
        testing_support::addStoredCodeRows({{"", "", "D01"}});
    }
    void staffByTheirPostsDepartment()
    {
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb tdb;
        for (const auto &[id, name, post, dept] : {std::tuple{"1001", "张三", "P01", QStringLiteral("D01")}, std::tuple{"1002", "李四", "P02", stored}}) {
            TestDb::employee(QString::fromUtf8(id), QString::fromUtf8(name), QStringLiteral("x"));
            TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QString::fromUtf8(post)},
                                                         {QStringLiteral("职能部门代号"), dept},
                                                         {QStringLiteral("工号"), QString::fromUtf8(id)}});
        }
        QStringList ids;
        for (const common::StaffMember &m : common::departmentStaff(QStringLiteral("D01")))
            ids << m.id;
        QCOMPARE(ids, (itsCode ? QStringList{QStringLiteral("1001"), QStringLiteral("1002")} : QStringList{QStringLiteral("1001")}));
    }
};
REGISTER_TEST(DepartmentStaffTest);

#include "tst_departmenttree.moc"
