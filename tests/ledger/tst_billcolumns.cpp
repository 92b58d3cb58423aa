// The one writer of a bill's header: the columns a path states and no others, in one order, for
// the claim of a number, a new bill row and the update of a printed bill alike.
#include "ledger/billcolumns.h"
#include "ledger/contractwrite.h"
#include "receiptrows.h"
#include "support/testmain.h"

#include <QtTest>

using namespace ledger_rows;

class BillColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheStatedColumns()
    {
        ledger::BillColumns h;
        h.开票部门编号 = QStringLiteral("D01");
        h.金额 = QStringLiteral("100");
        h.收款日期 = QVariant(); // stated as Null: written as Null
        h.more = {{QStringLiteral("PDFURL"), QStringLiteral("单位")}};
        QStringList names;
        QVariantList values;
        h.columns(names, values);
        QCOMPARE(names, (QStringList{"开票部门编号", "金额", "收款日期", "PDFURL"}));
        QCOMPARE(values.size(), 4);
        QVERIFY(values[2].isNull());
        QVariantList bound{QStringLiteral("first")};
        QCOMPARE(h.assignments(bound), QStringLiteral("开票部门编号 = ?, 金额 = ?, 收款日期 = ?, PDFURL = ?"));
        QCOMPARE(bound.size(), 5);
    }

    void aNewBillRow()
    {
        TestDb db;
        ledger::BillColumns h;
        h.开票部门编号 = QStringLiteral("D01");
        h.合同编号 = QStringLiteral("A");
        h.金额 = QStringLiteral("12.50");
        h.预开 = 1;
        ledger::ContractWrite w(QStringLiteral("A"));
        const int id = ledger::insertBill(QStringLiteral("PC小票"), QStringLiteral("T1"), h);
        w.commit();
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 入库单编号, 票据编号, 开票部门编号, 合同编号, 金额, 预开, 收款日期 FROM 票据 WHERE ID = ?"), {id}),
                 QStringLiteral("PC小票/T1/D01/A/12.5/1/"));
    }
};

REGISTER_TEST(BillColumnsTest);
#include "tst_billcolumns.moc"
