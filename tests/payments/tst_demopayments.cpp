// The demo's payments, through the payment data work as the payment window uses it: a taxed
// payment of a contract in force of each payable type, in each department that has one, is stored
// with its tax subject; every subject the budget picker offers for payment has a budget; every
// counterparty of a payable contract has a registered payee account, which the payee panel finds.
#include "common/money.h"
#include "common/numbertext.h"
#include "grid/flexgrid.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "payments/frm合同付款处理.h"
#include "payments/frm财务科目浏览.h"
#include "payments/paymentdata.h"
#include "payments/subjectdata.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

using namespace payments;
using testing_support::TestDb;

namespace {

const QDate kDay(2026, 12, 15);

bool offers(const std::vector<SubjectRow> &rows, const QString &code)
{
    return std::any_of(rows.begin(), rows.end(), [&](const SubjectRow &r) { return r.code == code; });
}

QString taxSubjectOf(const QString &category)
{
    for (const Category &c : loadCategories())
        if (c.name == category)
            return c.taxSubject;
    return {};
}

// The payment window as the contract list opens it for the repairs contract WX-00000070, with
// 1001 signed in to 合同管理部.
// The payment window as the contract list opens it for the contract, the user signed in with
// `signIn` (user, name, department, its name, post, its name).
frm合同付款处理 *openPayment(const QStringList &signIn, const QString &number, const QString &name, const QString &amount,
                             const QString &deptText, const QString &subject)
{
    shell::Session::signIn().setValues(signIn);
    const int id = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    frm合同付款处理 *w = frm合同付款处理::instance();
    w->setRequest({number, id, name, amount, deptText, subject, {}});
    w->show();
    return w;
}

frm合同付款处理 *openRepairsPayment()
{
    return openPayment({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"), QStringLiteral("合同管理部"),
                        QStringLiteral("P01"), QStringLiteral("合同管理员")},
                       QStringLiteral("WX-00000070"), QStringLiteral("合同管理部办公室空调维修合同"), QStringLiteral("24000"),
                       QStringLiteral("D01 合同管理部"), QStringLiteral("5401"));
}

} // namespace

class DemoPaymentsTest : public QObject {
    Q_OBJECT
private slots:
    void taxedPaymentOfEachType_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("subject"); // the type's subject, as the window is opened with it
        QTest::addColumn<int>("rate");
        QTest::newRow("工程维修, 合同管理部") << "WX-00000070" << "D01" << "5401" << 9;
        QTest::newRow("服务外包, 合同管理部") << "FW-00000101" << "D01" << "6601" << 6;
        QTest::newRow("物资采购, 工程部") << "CG-00000105" << "D03" << "1403" << 13;
        QTest::newRow("服务外包, 工程部") << "FW-00000106" << "D03" << "6601" << 6;
        QTest::newRow("工程维修, 东湖管理处") << "WX-00000103" << "D10" << "5401" << 9;
        QTest::newRow("物资采购, 西岸管理处") << "CG-00000104" << "D11" << "1403" << 13;
    }
    void taxedPaymentOfEachType()
    {
        QFETCH(QString, number);
        QFETCH(QString, dept);
        QFETCH(QString, subject);
        QFETCH(int, rate);
        TestDb demo(true);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT K.对应科目 FROM 合同信息 C INNER JOIN 合同类型 K ON C.合同类型 = K.合同类型编号"
                                              " WHERE C.合同编号 = ?"),
                               {number})
                     .toString(),
                 subject);

        // The category follows the subject; its tax subject is offered by the picker beside it.
        const std::optional<Subject> s = findSubject(subject);
        QVERIFY(s);
        const QString category = s->category;
        const QString taxSubject = taxSubjectOf(category);
        QCOMPARE(taxSubject, QStringLiteral("222101"));
        const std::vector<SubjectRow> offered = loadBudgetSubjects(QStringLiteral("预算"), QStringLiteral("预算"), category, dept);
        QVERIFY(offers(offered, subject));
        QVERIFY(offers(offered, taxSubject));

        // The first line with money still to pay, paid against a taxed invoice: the whole invoice on
        // a contract whose amounts include tax, the invoice less its tax on the others.
        const PlanLoad plan = loadPaymentPlans(number);
        auto line = std::find_if(plan.lines.begin(), plan.lines.end(), [](const PlanLine &l) { return ledger::compare(l.balance, {}) > 0; });
        QVERIFY(line != plan.lines.end());
        const DecimalText percent = common::readLeadingNumber(QString::number(rate));
        DecimalText invoice = line->balance;
        if (!plan.header.includesTax)
            invoice = ledger::cents(common::multiply(line->balance, common::readLeadingNumber(QString::number(1.0 + rate / 100.0))));
        const DecimalText tax = ledger::invoiceTax(invoice, percent);
        const DecimalText amount = plan.header.includesTax ? invoice : ledger::minus(invoice, tax);
        QVERIFY(ledger::compare(amount, line->balance) <= 0);

        const std::optional<ledger::BudgetLine> budget = ledger::findBudgetLine(dept, kDay.year(), subject);
        QVERIFY(budget && !budget->formula && !budget->extraction);
        QVERIFY(ledger::GetBudgetBalance(subject, amount, kDay, dept).fits);

        ledger::ClaimInput in;
        in.contractNumber = number;
        in.payDate = kDay;
        in.deptCode = dept;
        in.handlingDept = QStringLiteral("D02");
        in.category = category;
        in.nature = QStringLiteral("预算");
        in.method = QStringLiteral("现金");
        in.handlerId = QStringLiteral("1001");
        in.summary = QStringLiteral("合同付款");
        in.subject = subject;
        in.taxSubject = taxSubject;
        in.invoiceNumber = QStringLiteral("No.20261215");
        in.invoiceAmountText = ledger::money(invoice);
        in.invoiceTaxText = ledger::money(tax);
        in.taxRateText = QString::number(rate);
        in.amountText = ledger::money(amount);
        in.lines = {{line->id, ledger::money(amount)}};
        in.userId = QStringLiteral("1001");
        in.budgetDate = kDay;
        in.now = QDateTime(kDay, QTime(10, 0));
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        QVERIFY2(r.ok(), qPrintable(r.message()));

        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 科目代号, 税金科目 FROM 合同付款记录 WHERE 凭证编号 = ?"), {r->claimNumber}),
                 subject + QStringLiteral("/222101"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 应税科目 FROM 报销单明细 WHERE 报销单ID = ?"), {r->claimId}), QStringLiteral("222101"));
        QCOMPARE(ledger::compare(common::decimalOf(TestDb::value(QStringLiteral("SELECT 税额 FROM 报销单明细 WHERE 报销单ID = ?"), {r->claimId})), tax),
                 0);
        QVERIFY(common::decimalOf(TestDb::value(QStringLiteral("SELECT 余额 FROM 合同付款计划表 WHERE ID = ?"), {line->id})).isZero());
    }

    // From the payment window, as 1001 signed in to 合同管理部 uses it: the repairs contract's due
    // lines paid against a taxed invoice, the tax subject picked with the tax subject button.
    void taxedPaymentThroughTheWindow()
    {
        TestDb demo(true);
        platform::PromptRecorder prompts;
        frm合同付款处理 *w = openRepairsPayment();
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("管理费用"));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("预算"));
        QCOMPARE(ledger::compare(common::readLeadingNumber(w->Text1->text()), common::readLeadingNumber(QStringLiteral("24000"))),
                 0); // both lines are due
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("现金"))));
        w->Text17->setText(QStringLiteral("空调维修费"));
        w->Text4->setText(QStringLiteral("No.88001"));
        w->Text12->setText(QStringLiteral("24000"));
        w->Text13->setText(QStringLiteral("1981.65"));
        w->Text19->setText(QStringLiteral("9"));
        {
            platform::ScopedDialogHandler picker([](QDialog &d) {
                auto &p = static_cast<frm财务科目浏览 &>(d);
                p.show();
                const QList<QTreeWidgetItem *> found =
                    p.TreeView1->findItems(QStringLiteral("222101 "), Qt::MatchStartsWith | Qt::MatchRecursive);
                if (!found.isEmpty()) {
                    testing_support::clickItem(p.TreeView1, found.first());
                    QTest::mouseClick(p.Command1, Qt::LeftButton);
                }
                return 0;
            });
            QTest::mouseClick(w->Command14, Qt::LeftButton);
        }
        QCOMPARE(w->Text16->text(), QStringLiteral("222101"));
        prompts.script({platform::PromptAnswer::Yes}); // in January: the previous year's budget is taken
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(prompts.contains(QStringLiteral("合同付款提交审批成功！")), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        const QString paid = QStringLiteral(" FROM 合同付款记录 R INNER JOIN 合同付款计划表 L ON R.合同付款计划ID = L.ID"
                                            " WHERE L.合同编号 = 'WX-00000070'");
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT DISTINCT R.税金科目") + paid), QStringLiteral("222101"));
        QCOMPARE(ledger::compare(common::decimalOf(TestDb::value(QStringLiteral("SELECT SUM(R.付款金额)") + paid)),
                         common::readLeadingNumber(QStringLiteral("24000"))),
                 0);
        delete w;
        shell::Session::signIn().clear();
    }

    // Every counterparty of the demo's payable contracts, whatever their state, has a registered
    // payee account, and each payable contract in force names it on its counterparty row, so that
    // a bank transfer pays each contract's own counterparty.
    void everyPayableCounterpartyHasAnAccount()
    {
        TestDb demo(true);
        db::Query q = db::exec(QStringLiteral("SELECT C.合同编号, C.对方单位, C.合同状态, C.ID FROM 合同信息 C"
                                              " INNER JOIN 合同类型 K ON C.合同类型 = K.合同类型编号 WHERE K.合同类别 = '付款合同'"
                                              " ORDER BY C.合同编号"));
        QList<QStringList> contracts;
        while (q.next())
            contracts << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        int inForce = 0;
        for (const QStringList &c : std::as_const(contracts)) {
            const QString number = c.at(0), counterparty = c.at(1);
            const std::vector<BankAccount> found = searchAccounts(counterparty);
            auto own = std::find_if(found.begin(), found.end(), [&](const BankAccount &a) { return a.holder == counterparty; });
            QVERIFY2(own != found.end(), qPrintable(number + QLatin1Char(' ') + counterparty));
            if (c.at(2) != QStringLiteral("履行中"))
                continue;
            ++inForce;
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开户行, 银行账号 FROM 合同相关方设置 WHERE 合同id = ? AND 单位名称 = ?"),
                                  {c.at(3).toInt(), counterparty}),
                     own->bank + QLatin1Char('/') + own->number);
        }
        QCOMPARE(inForce, 6);
    }

    // The payee panel of a bank transfer on WX-00000070: the counterparty's account is found by a
    // search pasted into 模糊查找 (Ctrl+V, Shift+Insert) as by one typed or put in by an input
    // tool, taken with 确定, and the claim names it.
    void pastedSearchFindsTheCounterpartysAccount_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("typed") << "typed";
        QTest::newRow("Ctrl+V") << "ctrl+v";
        QTest::newRow("Shift+Insert") << "shift+insert";
        QTest::newRow("input tool") << "set";
    }
    void pastedSearchFindsTheCounterpartysAccount()
    {
        QFETCH(QString, way);
        TestDb demo(true);
        platform::PromptRecorder prompts;
        frm合同付款处理 *w = openRepairsPayment();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("银行-网上银行"))));
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible());
        QVERIFY(w->List2->count() > 1);
        w->Text26->setFocus();
        const QString search = QStringLiteral("凉风机电");
        if (way == QLatin1String("typed")) {
            for (const QChar c : search)
                QTest::sendKeyEvent(QTest::Click, w->Text26, Qt::Key_unknown, QString(c), Qt::NoModifier);
        } else if (way == QLatin1String("set")) {
            w->Text26->setText(search);
        } else {
            QApplication::clipboard()->setText(search);
            if (way == QLatin1String("ctrl+v"))
                QTest::keyClick(w->Text26, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(w->Text26, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(w->Text26->text(), search);
        QCOMPARE(w->List2->count(), 1);
        QVERIFY(w->List2->item(0)->text().startsWith(QStringLiteral("凉风机电工程有限公司★建设银行天河支行★")));
        QTest::mouseClick(w->Command28, Qt::LeftButton);
        QCOMPARE(w->Text5->text(), QStringLiteral("凉风机电工程有限公司"));
        QCOMPARE(w->Text6->text(), QStringLiteral("建设银行天河支行"));
        QCOMPARE(w->Text7->property("Tag").toString(), QStringLiteral("4400150066778899001"));
        QVERIFY(prompts.texts().isEmpty());
        delete w;
        shell::Session::signIn().clear();
    }

    // As 财务主管, 合同付款处理 on CG-00000105, opened as the contract list opens it: the payee is the
    // contract's counterparty with its registered account; the 收款账户 panel opens on that account,
    // never another company's, and 刷新列表 chooses it again; 确定 keeps it, and the claim names it.
    // The account removed on another workstation after the window read it: the claim is refused,
    // each press, nothing stored.
    void theContractsOwnPayee_data()
    {
        QTest::addColumn<bool>("removedElsewhere");
        QTest::newRow("the registered account") << false;
        QTest::newRow("the account removed after the window read it") << true;
    }
    void theContractsOwnPayee()
    {
        QFETCH(bool, removedElsewhere);
        TestDb demo(true);
        platform::PromptRecorder prompts;
        frm合同付款处理 *w = openPayment({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"), QStringLiteral("财务部"),
                                          QStringLiteral("P05"), QStringLiteral("财务主管")},
                                         QStringLiteral("CG-00000105"), QStringLiteral("工程部维修工具及耗材采购合同"),
                                         QStringLiteral("31200"), QStringLiteral("D03 工程部"), QStringLiteral("1403"));
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QString holder = QStringLiteral("华联办公用品有限公司"), bank = QStringLiteral("工商银行天河支行"),
                      number = QStringLiteral("3602000109876543210");
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("银行-网上银行"));
        QCOMPARE(w->Text5->text(), holder);
        QCOMPARE(w->Text6->text(), bank);
        QCOMPARE(w->Text7->text(), maskedAccount(number));

        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QVERIFY(w->Picture10->isVisible());
        QVERIFY(w->List2->count() > 1);
        QVERIFY(w->List2->currentItem());
        const QString ownEntry = holder + QStringLiteral("★") + bank + QStringLiteral("★");
        QVERIFY2(w->List2->currentItem()->text().startsWith(ownEntry), qPrintable(w->List2->currentItem()->text()));
        // Another company's account clicked, then 刷新列表: the list comes back on the payee's own.
        const int own = w->List2->currentRow();
        const int other = own == 0 ? 1 : 0;
        QTest::mouseClick(w->List2->viewport(), Qt::LeftButton, {}, w->List2->visualItemRect(w->List2->item(other)).center());
        QCOMPARE(w->List2->currentRow(), other);
        QTest::mouseClick(w->Command30, Qt::LeftButton);
        QVERIFY(w->List2->currentItem());
        QVERIFY2(w->List2->currentItem()->text().startsWith(ownEntry), qPrintable(w->List2->currentItem()->text()));
        QTest::mouseClick(w->Command28, Qt::LeftButton);
        QVERIFY(!w->Picture10->isVisible());
        QCOMPARE(w->Text5->text(), holder);
        QCOMPARE(w->Text6->text(), bank);
        QCOMPARE(w->Text7->property("Tag").toString(), number);

        // The claim: the due line of 15600 against an untaxed invoice, typed as a user does.
        const auto typeInto = [](QLineEdit *e, const QString &text) {
            e->setFocus();
            e->selectAll();
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
        };
        typeInto(w->Text17, QStringLiteral("工具款"));
        typeInto(w->Text4, QStringLiteral("No.105"));
        typeInto(w->Text12, w->Text1->text());
        typeInto(w->Text13, QStringLiteral("0"));
        typeInto(w->Text19, QStringLiteral("0"));
        if (removedElsewhere)
            db::execute(QStringLiteral("DELETE FROM 报销银行账户表 WHERE 开户人名称 = ?"), {holder});
        const int claimsBefore = TestDb::count(QStringLiteral("报销单表"));
        for (int press = 0; press < (removedElsewhere ? 2 : 1); ++press) {
            prompts.clear();
            prompts.script({platform::PromptAnswer::Yes, platform::PromptAnswer::Yes, platform::PromptAnswer::Yes});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            if (removedElsewhere) {
                // Refused, and the payee boxes show the account as stored: none, which the second
                // press names before anything else.
                QVERIFY2(prompts.contains(press == 0 ? QStringLiteral("收款账户【华联办公用品有限公司】已从报销银行账户表中删除，请重新选择对方单位！")
                                                     : QStringLiteral("收款账户信息不完整，请重新选择对方单位")),
                         qPrintable(prompts.texts().join(QLatin1Char('|'))));
                QCOMPARE(TestDb::count(QStringLiteral("报销单表")), claimsBefore);
            }
        }
        if (!removedElsewhere) {
            QVERIFY2(prompts.contains(QStringLiteral("合同付款提交审批成功！")), qPrintable(prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 对方单位名称, 对方银行, 对方帐号 FROM 报销单表 WHERE 合同编号 = 'CG-00000105'"
                                                 " AND 对方帐号 IS NOT NULL")),
                     holder + QLatin1Char('/') + bank + QLatin1Char('/') + number);
        }
        delete w;
        shell::Session::signIn().clear();
    }

    // A merged supplement's window offers the lines the signed-in post may pay. 1004 (东湖管理处主任)
    // handles 东湖管理处's 工程维修合同, not its 服务外包合同: in his window of the repairs supplement
    // WX-00000902, merged into the service contract FW-00000901, the main contract's line due this
    // month is listed but not ticked, a click on its tick says why, 分摊 passes over it and 计划金额
    // counts the supplement's own line alone, which pays through 确定. 1001 as 财务主管 (every
    // department) is offered and pays both. 总额 and 余额 stay what the contracts have.
    void aSupplementsWindowOffersWhatThePostMayPay_data()
    {
        QTest::addColumn<bool>("office"); // 1004, else 1001 as 财务主管
        QTest::newRow("1004 东湖管理处主任") << true;
        QTest::newRow("1001 财务主管") << false;
    }
    void aSupplementsWindowOffersWhatThePostMayPay()
    {
        QFETCH(bool, office);
        TestDb demo(true);
        platform::PromptRecorder prompts;
        const QDate today = QDate::currentDate();
        const QString mainDay = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
        const QString ownDay = QDate(today.year(), today.month(), 2).toString(QStringLiteral("yyyy-MM-dd"));
        int lines[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString number = i == 0 ? QStringLiteral("FW-00000901") : QStringLiteral("WX-00000902");
            TestDb::insert(QStringLiteral("合同信息"), {{"合同编号", number}, {"合同名称", number}, {"合同类型", i == 0 ? "FK03" : "FK01"},
                                                        {"对应部门", "D10"}, {"合同状态", "履行中"}, {"对方单位", "明达建筑维修工程有限公司"},
                                                        {"合同金额", i == 0 ? 800 : 300}, {"开口合同", 0}, {"是否含税", 1}, {"补充", i},
                                                        {"主合同编号", i == 0 ? QString() : QStringLiteral("FW-00000901")},
                                                        {"收付款计划合并", i}});
            lines[i] = db::insertRow(QStringLiteral("合同付款计划表"), {QStringLiteral("合同编号"), QStringLiteral("付款日期"),
                                                                     QStringLiteral("付款金额"), QStringLiteral("余额")},
                                     {number, i == 0 ? mainDay : ownDay, i == 0 ? 800 : 300, i == 0 ? 800 : 300})
                           .toInt();
        }
        const QStringList signIn = office ? QStringList{QStringLiteral("1004"), QStringLiteral("赵强"), QStringLiteral("D10"),
                                                        QStringLiteral("东湖管理处"), QStringLiteral("P10"), QStringLiteral("东湖管理处主任")}
                                          : QStringList{QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"),
                                                        QStringLiteral("财务部"), QStringLiteral("P05"), QStringLiteral("财务主管")};
        testing_support::HeldPost as(signIn[2], signIn[4]);
        frm合同付款处理 *w = openPayment(signIn, QStringLiteral("WX-00000902"), QStringLiteral("泵房维修补充协议"), QStringLiteral("300"),
                                         QStringLiteral("D10 东湖管理处"), QStringLiteral("5401"));
        const auto closing = qScopeGuard([w] {
            delete w;
            shell::Session::signIn().clear();
        });
        grid::FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, frm合同付款处理::计划ID).toInt(), lines[0]);
        QCOMPARE(w->Text3[2]->text(), QStringLiteral("1100.00")); // 总额
        QCOMPARE(w->Text3[4]->text(), QStringLiteral("1100.00")); // 余额
        QCOMPARE(w->isPicked(1), !office);
        QVERIFY(w->isPicked(2));
        const QString offered = office ? QStringLiteral("300.00") : QStringLiteral("1100.00");
        QCOMPARE(w->Text1->text(), offered); // 计划金额
        const QString refusal = QStringLiteral("付款计划【%1】属于合同【FW-00000901】，您所在的岗位【东湖管理处主任】"
                                               "没有处理合同【FW-00000901】的权限，不能付款！")
                                    .arg(mainDay);
        if (office) {
            testing_support::clickCell(g, 1, frm合同付款处理::选);
            QCOMPARE(prompts.texts().last(), refusal);
            QVERIFY(!w->isPicked(1));
            QVERIFY(g->TextMatrix(1, frm合同付款处理::本次).isEmpty());
            QCOMPARE(w->Text1->text(), offered);
        }
        // 分摊 of 余额 puts what the lines the post may pay take on them, and says what is left over;
        // 分摊 of what the window offers puts it on those lines. (The amount box takes digits only:
        // its text is selected with Home and Shift+End.)
        const auto typeAmount = [w](const QString &text) {
            QTest::mouseClick(w->Text1, Qt::LeftButton);
            QTest::keyClick(w->Text1, Qt::Key_Home);
            QTest::keyClick(w->Text1, Qt::Key_End, Qt::ShiftModifier);
            testing_support::typeInto(w->Text1, text);
        };
        typeAmount(QStringLiteral("1100"));
        QCOMPARE(w->Text1->text(), QStringLiteral("1100"));
        prompts.clear();
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(w->isPicked(1), !office);
        QCOMPARE(prompts.texts(), office ? QStringList{QStringLiteral("付款金额超出计划余额，有 800.00 元未能分摊！")} : QStringList{});
        typeAmount(offered);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QCOMPARE(w->isPicked(1), !office);
        QCOMPARE(g->TextMatrix(2, frm合同付款处理::本次), QStringLiteral("300.00"));
        QCOMPARE(ledger::money(w->合计()), offered);

        QVERIFY(testing_support::chooseItem(w->Combo1, w->Combo1->findText(QStringLiteral("现金"))));
        testing_support::retype(w->Text17, QStringLiteral("泵房维修款"));
        testing_support::retype(w->Text4, QStringLiteral("No.902"));
        testing_support::retype(w->Text12, offered);
        testing_support::retype(w->Text13, QStringLiteral("0"));
        testing_support::retype(w->Text19, QStringLiteral("0"));
        prompts.clear();
        QTest::mouseClick(w->Command1, Qt::LeftButton); // every question answered Yes
        QVERIFY2(prompts.contains(QStringLiteral("合同付款提交审批成功！")), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        const auto paidOn = [](int line) {
            return ledger::money(common::decimalOf(TestDb::value(
                QStringLiteral("SELECT COALESCE(SUM(付款金额), 0) FROM 合同付款记录 WHERE 合同付款计划ID = ? AND 作废 = 0"), {line})));
        };
        QCOMPARE(paidOn(lines[0]), office ? QStringLiteral("0.00") : QStringLiteral("800.00"));
        QCOMPARE(paidOn(lines[1]), QStringLiteral("300.00"));
    }

    // What the budget picker offers a payment (its leaves, the category's tax subject aside) has a
    // budget line in the department's plan.
    void everyOfferedSubjectHasABudget_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("category");
        for (const char *dept : {"D01", "D03", "D10", "D11"})
            for (const char *category : {"管理费用", "物资费用"})
                QTest::addRow("%s %s", dept, category) << QString::fromUtf8(dept) << QString::fromUtf8(category);
    }
    void everyOfferedSubjectHasABudget()
    {
        QFETCH(QString, dept);
        QFETCH(QString, category);
        TestDb demo(true);
        const std::vector<SubjectRow> offered = loadBudgetSubjects(QStringLiteral("预算"), QStringLiteral("预算"), category, dept);
        const QString taxSubject = taxSubjectOf(category);
        int leaves = 0;
        for (const SubjectRow &row : offered) {
            const bool parent = std::any_of(offered.begin(), offered.end(), [&](const SubjectRow &r) { return r.parent == row.code; });
            if (parent || row.code == taxSubject)
                continue;
            ++leaves;
            QVERIFY2(ledger::findBudgetLine(dept, kDay.year(), row.code), qPrintable(row.code));
        }
        QVERIFY(leaves > 0);
    }
};

REGISTER_TEST(DemoPaymentsTest);
#include "tst_demopayments.moc"
