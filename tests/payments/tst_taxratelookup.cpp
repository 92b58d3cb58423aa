// The look-up of the rate a management office set for a tax subject.
#include "payments/frm合同付款处理.h"
#include "payments/taxrate.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestTaxRateLookup : public QObject {
    Q_OBJECT
private slots:
    // The office serving the contract's department gives the rate of the subject; nothing is
    // changed when it has no office or no such setting.
    void lookupTaxRate_data()
    {
        QTest::addColumn<QString>("department"); // Text3(5)
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("rate");       // Text19 after, "kept" when unchanged
        QTest::addColumn<QString>("label");
        QTest::newRow("set") << "D01 合同管理部" << "6601" << "13" << "% (设置税率)";
        QTest::newRow("decimals as stored") << "D01 合同管理部" << "222101" << "1.5" << "% (设置税率)";
        QTest::newRow("code without a name") << "D01" << "6601" << "13" << "% (设置税率)";
        QTest::newRow("another office's subject") << "D01 合同管理部" << "6602" << "kept" << "before";
        QTest::newRow("department without office") << "D09 其他部门" << "6601" << "kept" << "before";
    }
    void lookupTaxRate()
    {
        QFETCH(QString, department);
        QFETCH(QString, subject);
        QFETCH(QString, rate);
        QFETCH(QString, label);
        WindowFixture f;
        TestDb::insert("设置管理处", {{"GYD_DH", "01"}, {"GYD_Name", "东区"}, {"对应部门代号", "D01"}});
        TestDb::insert("设置管理处", {{"GYD_DH", "02"}, {"GYD_Name", "西区"}, {"对应部门代号", "D02"}});
        TestDb::insert("税控盘收费项目设置", {{"管理处", "01"}, {"DH", "001"}, {"应税科目", "6601"}, {"税率", 13}});
        TestDb::insert("税控盘收费项目设置", {{"管理处", "01"}, {"DH", "002"}, {"应税科目", "222101"}, {"税率", "1.5"}});
        TestDb::insert("税控盘收费项目设置", {{"管理处", "02"}, {"DH", "001"}, {"应税科目", "6602"}, {"税率", 6}});
        frm合同付款处理 *w = f.open();
        w->Text3[5]->setText(department);
        w->Text19->setText("kept");
        w->Label1_39->setText("before");
        w->LookupTaxRate(subject);
        QCOMPARE(w->Text19->text(), rate);
        QCOMPARE(w->Label1_39->text(), label);
    }

    // The office's department and the setting's subject as the settings programs may store them:
    // with blanks around the code the same, as to the department trees and the item settings; with
    // a tab or a full-width space after it, or in another case or width, another.
    void theCodesAreReadAsEveryReaderReadsThem_data()
    {
        testing_support::addStoredCodeRows({{"设置管理处", "对应部门代号", "D01"}, {"税控盘收费项目设置", "应税科目", "6601"}});
    }
    void theCodesAreReadAsEveryReaderReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        TestDb db;
        TestDb::insert("设置管理处", {{"GYD_DH", "01"}, {"GYD_Name", "东区"}, {"对应部门代号", "D01"}});
        TestDb::insert("税控盘收费项目设置", {{"管理处", "01"}, {"DH", "001"}, {"应税科目", "6601"}, {"税率", 13}});
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        QCOMPARE(payments::officeTaxRate("D01", "6601"), itsCode ? std::optional<QString>("13") : std::nullopt);
    }
};

REGISTER_TEST(TestTaxRateLookup);
#include "tst_taxratelookup.moc"
