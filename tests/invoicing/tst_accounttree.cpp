// The account tree of the invoicing items' settings reads each account's superior (上级科目代号) as
// every reader of the accounts reads it (the subject browser, the subject pickers' statements):
// blanks at either end are no part of a code, anything else is.
#include "invoicing/taxitems.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QTest>
#include <QTreeWidget>

using testing_support::TestDb;

class AccountTreeTest : public QObject {
    Q_OBJECT
private slots:
    void aSuperiorIsReadAsEveryReaderReadsIt_data()
    {
        QTest::addColumn<QString>("superior");
        QTest::addColumn<bool>("underIt"); // under 1001, or at the top level as an account whose superior is unknown
        QTest::newRow("as written") << QStringLiteral("1001") << true;
        QTest::newRow("a blank before") << QStringLiteral(" 1001") << true;
        QTest::newRow("blanks after") << QStringLiteral("1001  ") << true;
        QTest::newRow("a tab after") << QStringLiteral("1001\t") << false;
        QTest::newRow("a full-width space after") << QStringLiteral("1001\u3000") << false;
        QTest::newRow("a line end after") << QStringLiteral("1001\r\n") << false;
    }
    void aSuperiorIsReadAsEveryReaderReadsIt()
    {
        QFETCH(QString, superior);
        QFETCH(bool, underIt);
        TestDb db;
        TestDb::insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), QStringLiteral("1001")}, {QStringLiteral("科目名称"), QStringLiteral("现金")}});
        TestDb::insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), QStringLiteral("100101")},
                                                    {QStringLiteral("科目名称"), QStringLiteral("人民币")},
                                                    {QStringLiteral("上级科目代号"), superior}});
        QTreeWidget tree;
        invoicing::fillAccountTree(&tree, invoicing::loadAccounts());
        QStringList top;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            top << tree.topLevelItem(i)->text(0);
        QCOMPARE(top, underIt ? QStringList{QStringLiteral("1001 现金")} : QStringList({QStringLiteral("1001 现金"), QStringLiteral("100101 人民币")}));
        QCOMPARE(tree.topLevelItem(0)->childCount(), underIt ? 1 : 0);
    }
};
REGISTER_TEST(AccountTreeTest);

#include "tst_accounttree.moc"
