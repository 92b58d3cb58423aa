// The payment window over the ledger: the refusals of the claim command reach the user, the
// remainder is the ledger's, the invoice tax follows amount and rate.
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "windowfixture.h"
#include "support/helddatabase.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using platform::PromptAnswer;

class TestPaymentWindowLedger : public QObject {
    Q_OBJECT

    // The submission was refused: the reason was the last message (with, after it, the plan lines
    // whose picks the plans read again no longer take) and the only one with its text, under the
    // refusal's title, and no claim was written.
    static void refusedOnce(const PaymentFixture &f, const QString &reason)
    {
        const QStringList texts = f.prompts.texts();
        QVERIFY2(!texts.isEmpty() && (texts.last() == reason || texts.last().startsWith(reason + QStringLiteral("\n\n付款计划已重新读取，"))),
                 qPrintable(texts.join(" | ")));
        QVERIFY2(texts.filter(reason).size() == 1, qPrintable(texts.join(" | ")));
        QCOMPARE(f.prompts.messages().last().title, QStringLiteral("系统提示"));
        QCOMPARE(TestDb::count("报销单表"), 0);
    }

private slots:
    // Rule 7: retyping the invoice amount after the rate recomputes the tax, and that tax is stored.
    void taxFollowsInvoiceAndRate()
    {
        WindowFixture f;
        db::execute("UPDATE 合同付款计划表 SET 付款金额 = 33920, 余额 = 33920 WHERE ID = ?", {f.planA});
        db::execute("UPDATE 合同信息 SET 合同金额 = 34420 WHERE 合同编号 = 'C1'");
        db::execute("UPDATE 预算详细 SET 一月 = 1000000");
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "");
        w->Text12->clear();
        w->Text19->clear();
        QTest::keyClicks(w->Text12, "32000");
        QTest::keyClicks(w->Text19, "6");
        QCOMPARE(w->Text13->text(), QStringLiteral("1811.32"));
        w->Text12->selectAll();
        QTest::keyClicks(w->Text12, "33920");
        QCOMPARE(w->Text13->text(), QStringLiteral("1920.00"));
        w->Text19->selectAll();
        QTest::keyClicks(w->Text19, "13");
        QCOMPARE(w->Text13->text(), QStringLiteral("3902.30"));
        w->Text19->selectAll();
        QTest::keyClicks(w->Text19, "6");
        QCOMPARE(w->Text1->text(), QStringLiteral("33920.00"));
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::value("SELECT 税额 FROM 报销单明细").toDouble(), 1920.0);
        QCOMPARE(TestDb::value("SELECT 金额 FROM 报销单明细").toDouble(), 32000.0);
    }

    // One refusal, one message: a submission the driver or the claim command refuses shows the
    // refusal once, in its own words and under its own title, as the last message, and writes
    // nothing: a payment over the contract's remainder (a paid line of 10 leaves 1490 of 1500,
    // which both open lines ticked take; the amount lowered to 1490 since), a contract voided since
    // the window loaded, a budget plan without the subject's line, a budget that cannot take the
    // payment.
    void aRefusalIsShownOnce_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("reason");
        QTest::newRow("over the remainder") << "remainder" << QStringLiteral("付款金额超出合同支付余额【1480.00】，请检查！");
        QTest::newRow("voided meanwhile") << "voided" << QStringLiteral("合同【C1】当前状态为【已作废】，不能付款！");
        QTest::newRow("no budget line")
            << "no line"
            << QStringLiteral("部门【D01 合同管理部】的【%1】年度预算计划中没有科目【6601】的预算，暂时无法处理支付！")
                   .arg(QDate::currentDate().year());
        QTest::newRow("over the budget") << "budget"
                                         << QStringLiteral("支付金额超预算,预算余额是【0.00】，请调整部门预算！\n\n您暂时无法做支付处理！");
    }
    void aRefusalIsShownOnce()
    {
        QFETCH(QString, road);
        QFETCH(QString, reason);
        WindowFixture f(road == "remainder" ? 1 : 0);
        if (road == "no line")
            db::execute("DELETE FROM 预算详细");
        if (road == "budget")
            db::execute("UPDATE 预算详细 SET 一月 = 0, 二月 = 0, 三月 = 0, 四月 = 0, 五月 = 0, 六月 = 0, 七月 = 0, 八月 = 0,"
                        " 九月 = 0, 十月 = 0, 十一月 = 0, 十二月 = 0");
        frm合同付款处理 *w = f.open();
        QString invoice = "1000";
        if (road == "remainder") {
            const grid::FlexGrid &g = *w->MSFlexGrid1;
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, frm合同付款处理::计划ID).toInt() == f.planB)
                    testing_support::clickCell(w->MSFlexGrid1, r, frm合同付款处理::选);
            QCOMPARE(w->Text1->text(), QStringLiteral("1490.00"));
            invoice = "1490";
        }
        f.fillClaim(w, invoice);
        if (road == "voided")
            db::execute("UPDATE 合同信息 SET 合同状态 = '已作废' WHERE 合同编号 = 'C1'");
        if (road == "remainder")
            db::execute("UPDATE 合同信息 SET 合同金额 = 1490 WHERE 合同编号 = 'C1'");
        const int recorded = TestDb::count("合同付款记录");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        refusedOnce(f, reason);
        QCOMPARE(TestDb::count("合同付款记录"), recorded);
    }

    // A contract in force whose dates another program left '' (submission, route end, signing,
    // effect): 确定 pressed while another workstation holds the database is told in the busy words,
    // nothing stored, 确定 still offered; once the database is free the same press pays.
    void heldThenFree()
    {
        WindowFixture f;
        db::execute("UPDATE 合同信息 SET 提交日期 = '', 流转结束日期 = ' ', 合同签订日期 = '', 合同生效日期 = '' WHERE 合同编号 = 'C1'");
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        {
            testing_support::HeldDatabase held(f.database.file());
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().join(" | ").contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(" | ")));
            QVERIFY(w->Command1->isEnabled());
        }
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(!f.prompts.texts().isEmpty() && f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"),
                 qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 1);
    }

    // Gross or net follows the stored 是否含税, not the caption the window loaded: the contract was
    // made net on another workstation after the window showed "含税金额", so a payment of the whole
    // invoice is refused in the command's words and nothing is stored.
    void grossOrNetFromTheStoredFlag()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Label4->text(), QStringLiteral("含税金额"));
        f.fillClaim(w, "1000");
        w->Text19->setText("6");
        w->Text13->setText("56.60");
        w->Text16->setText("222101");
        db::execute("UPDATE 合同信息 SET 是否含税 = 0 WHERE 合同编号 = 'C1'");
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        const QString reason = QStringLiteral("合同为不含税合同！\n\n本次计划金额与发票不含税金额(价)不一致，请检查！\n发票不含税金额为【943.40】");
        refusedOnce(f, reason);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
    }

    // An open, tax-included contract paid 1000 against an invoice of 5.00 whose tax was typed over
    // as 4.99: the command computes the tax from amount and rate and refuses; the budget books
    // nothing.
    void aTypedTaxThatTheRateDoesNotGiveIsRefused()
    {
        WindowFixture f;
        PaymentFixture::contract("O1", 100, true);
        f.request = {"O1", 0, "广告合同", "100", "D01 合同管理部", "6601", {}};
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "");
        w->Text1->setText("1000");
        w->Text12->clear();
        w->Text19->clear();
        QTest::keyClicks(w->Text12, "5.00");
        QTest::keyClicks(w->Text19, "13");
        QCOMPARE(w->Text13->text(), QStringLiteral("0.58"));
        w->Text13->selectAll();
        QTest::keyClicks(w->Text13, "4.99");
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        const QString reason = QStringLiteral("发票税额【4.99】与发票金额【5.00】按税率【13%】计算的税额【0.58】不一致，请检查！");
        QVERIFY2(f.prompts.texts().contains(reason), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 0);
        QCOMPARE(TestDb::count("合同付款记录"), 0);
        QCOMPARE(TestDb::value("SELECT 合同金额 FROM 合同信息 WHERE 合同编号 = 'O1'").toDouble(), 100.0);
        // With the tax the rate gives, the payment must still be the invoice: 1000 against 5.00 is refused.
        w->Text13->selectAll();
        QTest::keyClicks(w->Text13, "0.58");
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().contains(QStringLiteral("合同为含税合同！\n\n本次计划金额与发票金额不一致，请检查！")),
                 qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 0);
    }

    // The tax typed from the invoice stands when it is within 1.27 of the rate's tax on the total
    // (200.00 at 13 %: 23.01, which leaving 税率 proposes) and is booked as typed; beyond that the
    // claim is refused once, nothing written, and the next press with the tax put right is taken.
    void aTypedTaxWithinTheInvoiceRounding_data()
    {
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("booked"); // the detail's 金额/税额
        QTest::newRow("the lines' 11.50 + 11.50") << "23.00" << QString() << "177/23";
        QTest::newRow("1.27 above") << "24.28" << QString() << "175.72/24.28";
        QTest::newRow("1.27 below") << "21.74" << QString() << "178.26/21.74";
        const QString off = QStringLiteral("发票税额【%1】与发票金额【200.00】按税率【13%】计算的税额【23.01】不一致，请检查！");
        QTest::newRow("1.28 above") << "24.29" << off.arg("24.29") << "177/23";
        QTest::newRow("1.28 below") << "21.73" << off.arg("21.73") << "177/23";
    }
    void aTypedTaxWithinTheInvoiceRounding()
    {
        QFETCH(QString, tax);
        QFETCH(QString, refusal);
        QFETCH(QString, booked);
        WindowFixture f;
        db::execute("UPDATE 合同付款计划表 SET 付款金额 = 200, 余额 = 200 WHERE ID = ?", {f.planA});
        db::execute("UPDATE 合同信息 SET 合同金额 = 700 WHERE 合同编号 = 'C1'");
        frm合同付款处理 *w = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->Text1->text(), QStringLiteral("200.00"));
        f.fillClaim(w, "");
        testing_support::retype(w->Text12, "200.00");
        QTest::keyClick(w->Text12, Qt::Key_Return);
        testing_support::retype(w->Text19, "13");
        QTest::keyClick(w->Text19, Qt::Key_Return);
        QCOMPARE(w->Text13->text(), QStringLiteral("23.01"));
        testing_support::retype(w->Text13, tax);
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (!refusal.isEmpty()) {
            refusedOnce(f, refusal);
            QCOMPARE(TestDb::count("合同付款记录"), 0);
            testing_support::retype(w->Text13, "23.00");
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::rows("SELECT 金额, 税额 FROM 报销单明细"), booked);
        QCOMPARE(TestDb::value("SELECT 付款金额 FROM 合同付款记录").toDouble(), 200.0);
    }

    // Rule 3: the remainder over the main contract and its merged supplement.
    void remainderOverMergedSupplements()
    {
        WindowFixture f;
        PaymentFixture::contract("S1", 300, false, {{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}});
        PaymentFixture::plan("S1", PaymentFixture::thisMonth(), 300);
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("1800.00"));
        w->Text1->setText("1800");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY(!f.prompts.texts().contains(QStringLiteral("付款金额超出合同支付余额，请检查！")));
    }

    // A merged supplement counts in its main contract's window and claim only once it has taken
    // effect: a supplement of 300 or -300 with its line due now, in each state. The window lists the lines of the contracts that count, its 余额 is their amounts less
    // their payments as the rows hold them, and paying that whole 余额 is what the claim stores.
    void aMergedSupplementCountsOnceInEffect_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("counts");
        const char *notYet[] = {"未提交", "审批中", "审批未通过", "审批通过", "签约中", "签约完成", "已作废"};
        for (int amount : {300, -300}) {
            for (const char *state : notYet)
                QTest::addRow("%d, %s", amount, state) << QString::fromUtf8(state) << amount << false;
            QTest::addRow("%d, 履行中", amount) << QStringLiteral("履行中") << amount << true;
        }
    }
    void aMergedSupplementCountsOnceInEffect()
    {
        QFETCH(QString, state);
        QFETCH(int, amount);
        QFETCH(bool, counts);
        WindowFixture f;
        PaymentFixture::contract("S1", amount, false, {{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}});
        db::execute("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'S1'", {state});
        PaymentFixture::plan("S1", PaymentFixture::thisMonth(), amount);
        const QString counted = counts ? "'C1', 'S1'" : "'C1'";
        const double remainder =
            TestDb::value(QStringLiteral("SELECT SUM(合同金额) FROM 合同信息 WHERE 合同编号 IN (%1)").arg(counted)).toDouble();
        QCOMPARE(remainder, counts ? 1500.0 + amount : 1500.0);
        frm合同付款处理 *w = f.open();
        QCOMPARE(w->MSFlexGrid1->Rows() - 1,
                 TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 IN (%1)").arg(counted)).toInt());
        QCOMPARE(w->Text3[4]->text(), ledger::money(common::decimalOf(remainder)));
        // One cent above 余额 is refused by the window; 余额 itself is paid, across the lines shown.
        w->Text1->setText(QString::number(remainder + 0.01, 'f', 2));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("付款金额超出合同支付余额，请检查！"));
        w->Text1->setText(QString::number(remainder, 'f', 2));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        f.fillClaim(w, QString::number(remainder, 'f', 2));
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0").toDouble(), remainder);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                              " ON R.合同付款计划ID = L.ID WHERE L.合同编号 = 'S1'"))
                     .toInt(),
                 counts ? 1 : 0);
    }

    // A merged supplement that took effect and can no longer be paid (suspended, terminated or
    // fulfilled since) adds nothing to 余额, and its line due this month is shown with the main
    // contract's, but not proposed: a click on its tick says why in the claim command's words, and
    // 分摊 passes over it. The claim of what the window picks is stored. One in force is proposed.
    void aMergedSupplementThatTakesNoPaymentIsNotOffered_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("takes");
        for (const char *state : {"已中止", "中止", "履行完成"})
            QTest::newRow(state) << QString::fromUtf8(state) << false;
        QTest::newRow("履行中") << QStringLiteral("履行中") << true;
    }
    void aMergedSupplementThatTakesNoPaymentIsNotOffered()
    {
        QFETCH(QString, state);
        QFETCH(bool, takes);
        WindowFixture f;
        PaymentFixture::contract("S1", 300, false, {{"补充", 1}, {"主合同编号", "C1"}, {"收付款计划合并", 1}});
        db::execute("UPDATE 合同信息 SET 合同状态 = ? WHERE 合同编号 = 'S1'", {state});
        const int line = PaymentFixture::plan("S1", PaymentFixture::thisMonth(2), 300);
        frm合同付款处理 *w = f.open();
        grid::FlexGrid &g = *w->MSFlexGrid1;
        int row = -1;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, frm合同付款处理::计划ID).toInt() == line)
                row = r;
        QVERIFY(row > 0);
        // 余额 counts what the supplement can still take only while it takes payments.
        QCOMPARE(w->Text3[4]->text(), takes ? QStringLiteral("1800.00") : QStringLiteral("1500.00"));
        QCOMPARE(w->isPicked(row), takes);
        QCOMPARE(w->Text1->text(), takes ? QStringLiteral("1300.00") : QStringLiteral("1000.00"));
        if (!takes) {
            testing_support::clickCell(&g, row, frm合同付款处理::选);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("付款计划【%1】属于合同【S1】，该合同当前状态为【%2】，不能付款！")
                                                   .arg(PaymentFixture::thisMonth(2), state));
            QVERIFY(!w->isPicked(row));
            QCOMPARE(w->Text1->text(), QStringLiteral("1000.00"));
        }
        // 分摊 of 1500 over the lines by date.
        w->Text1->setText("1500");
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(w->isPicked(row), takes);
        QCOMPARE(g.TextMatrix(row + 1, frm合同付款处理::本次), takes ? QStringLiteral("200.00") : QStringLiteral("500.00"));
        f.fillClaim(w, "1500");
        w->Text16->setText("222101");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::value("SELECT COALESCE(SUM(付款金额), 0) FROM 合同付款记录 WHERE 作废 = 0 AND 合同付款计划ID = ?", {line}).toDouble(),
                 takes ? 300.0 : 0.0);
        QCOMPARE(TestDb::value("SELECT SUM(付款金额) FROM 合同付款记录 WHERE 作废 = 0").toDouble(), 1500.0);
    }
};

REGISTER_TEST(TestPaymentWindowLedger);
#include "tst_ledgerwindow.moc"
