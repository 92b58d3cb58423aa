// The README's table of demo sign-ins, walked as a newcomer walks it: one fresh demo database, the
// rows in the table's order and in each row its columns from left to right, each sign-in through
// the windows the README names (the contract list, the effectiveness worklist, the record form and
// its effectiveness variant, the main window's menu) and, for money, the commands those windows
// call (the payment's claim by bank transfer to a registered account, the receipt without
// printing). What the table promises succeeds; what it says a sign-in cannot do is refused.
#include "app/windows.h"
#include "listrows.h"
#include "common/contractrights.h"
#include "common/money.h"
#include "common/receiptbooks.h"
#include "contract/contract_record.h"
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract/view_form.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/frm合同查询.h"
#include "contract_list/locatepanel.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/budget.h"
#include "ledger/contractlife.h"
#include "ledger/contractwrite.h"
#include "ledger/planmoney.h"
#include "ledger/receipts.h"
#include "ledger/signedinpost.h"
#include "payments/frm合同付款处理.h"
#include "payments/paymentdata.h"
#include "plans/frm合同收付款计划设置.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "receipts/chargeitems.h"
#include "receipts/frm合同收款.h"
#include "receipts/receiptlists.h"
#include "receipts/receiptplans.h"
#include "reports/reportqueries.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/menurights.h"
#include "shell/paymentsopener.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

using platform::PromptAnswer;
using app_test::clickRow;
using app_test::rowOf;
using testing_support::TestDb;

namespace {

struct SignIn {
    QString name;
    QStringList values; // user, name, department, its name, post, its name
};

const SignIn kAdministrator{QStringLiteral("1001 合同管理员"),
                            {QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"), QStringLiteral("合同管理部"),
                             QStringLiteral("P01"), QStringLiteral("合同管理员")}};
const SignIn kFinance{QStringLiteral("1001 财务主管"),
                      {QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D02"), QStringLiteral("财务部"),
                       QStringLiteral("P05"), QStringLiteral("财务主管")}};
const SignIn kEngineer{QStringLiteral("1002 工程部经理"),
                       {QStringLiteral("1002"), QStringLiteral("李华"), QStringLiteral("D03"), QStringLiteral("工程部"),
                        QStringLiteral("P03"), QStringLiteral("工程部经理")}};
const SignIn kOffice{QStringLiteral("1004 东湖管理处主任"),
                     {QStringLiteral("1004"), QStringLiteral("赵强"), QStringLiteral("D10"), QStringLiteral("东湖管理处"),
                      QStringLiteral("P10"), QStringLiteral("东湖管理处主任")}};

QString stored(const QString &column, const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM 合同信息 WHERE 合同编号 = ?"), {number}).toString();
}

QString what(const SignIn &s, const QString &action, const QString &contract)
{
    return s.name + QStringLiteral(", ") + action + QStringLiteral(" ") + contract;
}

} // namespace

class DemoRoadTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    platform::PromptRecorder *m_prompts = nullptr;
    QList<shell::PaymentWindowRequest> m_payments;
    QList<shell::ReceiptWindowRequest> m_receipts;
    QString m_demoFile; // the demo database of a test that changes it from another workstation

    void signIn(const SignIn &s)
    {
        closeChildren();
        shell::Session::signIn().setValues(s.values);
        // The ledger's commands run as the post signed in, as after the login window.
        ledger::holdSignedInPost({s.values[2], s.values[4]});
    }

    // Closes the open windows as their close buttons do.
    void closeChildren()
    {
        m_area->closeAllSubWindows();
        QApplication::processEvents();
    }

    // The contract list of the signed-in post, showing the contract as a user brings it up: the
    // list of every state ("全部合同", through 合同筛选), then the all-departments box.
    frm合同管理 *listShowing(const QString &number)
    {
        shell::ChildWindows::show(frm合同管理::instance());
        frm合同管理 *w = frm合同管理::instance();
        if (rowOf(w->MSFlexGrid1, number) < 0) {
            QTest::mouseClick(w->Command6, Qt::LeftButton);
            testing_support::clickButton(w->Option6[8]);
            QTest::mouseClick(w->Command18, Qt::LeftButton);
        }
        if (rowOf(w->MSFlexGrid1, number) < 0 && w->Check1->isEnabled() && !w->Check1->isChecked())
            testing_support::clickButton(w->Check1);
        const int row = rowOf(w->MSFlexGrid1, number);
        if (row > 0)
            clickRow(w->MSFlexGrid1, row);
        return w;
    }

    // The renewal the termination dialog of the list makes (合同续签 ticked, 续签合同, today's
    // termination date), as the post: its number, read back by its link to the old contract.
    QString renewedAtTermination(const SignIn &s, const QString &number)
    {
        signIn(s);
        frm合同管理 *w = listShowing(number);
        if (!w->Command9->isEnabled())
            return QStringLiteral("termination not offered");
        const QDate today = QDate::currentDate();
        {
            platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                d.show();
                if (!QTest::qWaitForWindowExposed(&d))
                    return int(QDialog::Rejected);
                // The termination date typed into its box, section by section.
                QTest::mouseClick(d.DTPicker1, Qt::LeftButton, {}, QPoint(6, d.DTPicker1->height() / 2));
                QTest::keyClick(d.DTPicker1, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(d.DTPicker1, today.toString(Qt::ISODate));
                QTest::keyClick(d.DTPicker1, Qt::Key_Tab);
                testing_support::clickButton(d.Check2);
                m_prompts->clear();
                m_prompts->script({PromptAnswer::Yes});
                QTest::mouseClick(d.Command3, Qt::LeftButton);
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        if (m_prompts->texts().value(m_prompts->texts().size() - 1)
            != QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"))
            return m_prompts->texts().join(QLatin1Char('|'));
        return TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 对应续约合同编号 = ?"), {number}).toString();
    }

    // ---- the columns of the table

    // The record form's save of a new contract of the type in the department, as the post: its
    // number, or empty when the save refused.
    QString draft(const SignIn &s, const QString &dept, const QString &type)
    {
        signIn(s);
        contract::SaveRequest r;
        r.addNew = true;
        r.autoNumber = true;
        const std::optional<contract::ContractType> kind = contract::contractType(type);
        r.numbering.prefix = kind ? contract::numberPrefix(kind->name) : QString();
        r.numbering.deptCode = dept;
        r.deptCode = dept;
        r.fields.name = QStringLiteral("演示起草合同");
        r.fields.typeCode = type;
        r.fields.amount = QStringLiteral("1000");
        r.fields.startDate = QStringLiteral("2027-01-01");
        r.fields.endDate = QStringLiteral("2027-12-31");
        r.userId = s.values[0];
        const ledger::Result<contract::SaveResult> saved = contract::saveContract(r);
        return !saved || saved->id <= 0 ? QString() : saved->number;
    }

    // 修改/查看 in the list, then 提交 in the record form, answering yes: the contract's state
    // afterwards, or what stopped the user.
    QString submit(const SignIn &s, const QString &number)
    {
        signIn(s);
        frm合同管理 *w = listShowing(number);
        if (rowOf(w->MSFlexGrid1, number) < 0 || !w->Command2->isEnabled())
            return QStringLiteral("not listed");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        if (!Frm合同信息::exists() || !Frm合同信息::instance()->isVisible())
            return QStringLiteral("no form");
        Frm合同信息 *form = Frm合同信息::instance();
        if (!form->Command9->isEnabled() || form->Command9->isHidden())
            return QStringLiteral("submit not offered");
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        return stored(QStringLiteral("合同状态"), number);
    }

    // 生效处理 in the effectiveness worklist (when the menu offers it) on the contract, as the post:
    // empty when it opened the effectiveness form on it (Frm合同信息生效处理::instance()), else what
    // stopped the user.
    QString toTheEffectivenessForm(const SignIn &s, const QString &number)
    {
        signIn(s);
        // The menu item as the main window sets it from the post's rights.
        QList<shell::MenuItemState> menu{{QStringLiteral("合同生效处理"), QStringLiteral("合同生效处理"), true}};
        shell::MenuRights::apply(menu, shell::MenuRights::pairsForPost(s.values[4]));
        if (!menu[0].enabled)
            return QStringLiteral("not in the menu");
        shell::ChildWindows::show(frm合同生效处理::instance());
        frm合同生效处理 *w = frm合同生效处理::instance();
        int row = rowOf(w->MSFlexGrid1, number);
        if (row < 0 && w->Check1->isEnabled() && !w->Check1->isChecked()) {
            testing_support::clickButton(w->Check1);
            row = rowOf(w->MSFlexGrid1, number);
        }
        if (row < 0)
            return QStringLiteral("not listed");
        clickRow(w->MSFlexGrid1, row);
        if (!w->Command2->isEnabled())
            return QStringLiteral("生效处理 not offered");
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        if (!Frm合同信息生效处理::exists())
            return QStringLiteral("no form");
        return {};
    }

    // The signing button of a record form (合同签订 or 合同生效), answering yes: the dates the form
    // does not propose (no approval reply to take them from) typed first. The state stored afterwards.
    QString pressTheSigningButton(contract::ContractRecordForm *form)
    {
        for (int field : {10, 11})
            if (form->Text1.text(field).isEmpty())
                testing_support::retype(form->Text1.edit(field), QStringLiteral("2026-12-15"));
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command18, Qt::LeftButton);
        return stored(QStringLiteral("合同状态"), form->Text1.text(1));
    }

    // 生效处理 in the effectiveness worklist, then the signing button of the effectiveness form.
    QString sign(const SignIn &s, const QString &number)
    {
        if (const QString stopped = toTheEffectivenessForm(s, number); !stopped.isEmpty())
            return stopped;
        Frm合同信息生效处理 *form = Frm合同信息生效处理::instance();
        QString state;
        for (int i = 0; i < 2 && form->Command18->isEnabled(); ++i) { // 合同签订, then 合同生效 when it follows
            if ((state = pressTheSigningButton(form)) == QStringLiteral("履行中"))
                break;
        }
        return stored(QStringLiteral("合同状态"), number);
    }

    // The list's payment or receipt button (its caption) on the contract, as the post: empty when
    // it opened the window for the contract, else what stopped it.
    QString openMoneyWindow(const SignIn &s, const QString &number, const QString &caption)
    {
        signIn(s);
        frm合同管理 *w = listShowing(number);
        if (rowOf(w->MSFlexGrid1, number) < 0)
            return QStringLiteral("not listed");
        m_payments.clear();
        m_receipts.clear();
        if (!w->Command7->isEnabled() || w->Command7->text() != caption)
            return caption + QStringLiteral(" not offered");
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        const QString opened = m_payments.size() == 1 ? m_payments[0].contractNumber
                               : m_receipts.size() == 1 ? m_receipts[0].contractNumber : QString();
        return opened == number ? QString() : QStringLiteral("the window was not opened");
    }

    // 合同付款处理 in the list, then the claim by bank transfer to the counterparty's registered
    // account for the first line still open. Empty when paid, else what stopped it.
    QString pay(const SignIn &s, const QString &number)
    {
        if (const QString refusal = openMoneyWindow(s, number, QStringLiteral("合同付款处理")); !refusal.isEmpty())
            return refusal;

        const QString counterparty = stored(QStringLiteral("对方单位"), number);
        const std::vector<payments::BankAccount> accounts = payments::searchAccounts(counterparty);
        auto account = std::find_if(accounts.begin(), accounts.end(), [&](const payments::BankAccount &a) { return a.holder == counterparty; });
        if (account == accounts.end())
            return QStringLiteral("no registered account of ") + counterparty;
        const payments::PlanLoad plan = payments::loadPaymentPlans(number);
        auto line = std::find_if(plan.lines.begin(), plan.lines.end(), [](const payments::PlanLine &l) { return ledger::compare(l.balance, {}) > 0; });
        if (line == plan.lines.end())
            return QStringLiteral("本次合同付款已完成!");
        const QString subject = m_payments[0].subjectCode;
        const std::optional<payments::Subject> sub = payments::findSubject(subject);
        if (!sub)
            return QStringLiteral("no subject");
        const QString dept = stored(QStringLiteral("对应部门"), number);
        const QDate day(2026, 12, 15);
        ledger::ClaimInput in;
        in.contractNumber = number;
        in.payDate = day;
        in.deptCode = dept;
        in.handlingDept = s.values[2];
        in.category = sub->category;
        in.nature = QStringLiteral("预算");
        in.method = QStringLiteral("银行-网上银行");
        in.payee = account->holder;
        in.payeeAccount = account->number;
        in.payeeBank = account->bank;
        in.payeeAccountId = account->id;
        in.handlerId = s.values[0];
        in.summary = QStringLiteral("合同付款");
        in.subject = subject;
        in.invoiceNumber = QStringLiteral("No.") + number;
        const QString amount = ledger::money(line->balance);
        in.invoiceAmountText = amount;
        in.amountText = amount;
        in.taxRateText = QStringLiteral("0"); // an invoice without tax: the payment is the invoice either way
        in.invoiceTaxText = QStringLiteral("0");
        in.lines = {{line->id, amount}};
        in.userId = s.values[0];
        in.budgetDate = day;
        in.now = QDateTime(day, QTime(10, 0));
        const ledger::Result<ledger::SavedClaim> r = ledger::SaveExpenseClaim(in);
        if (!r)
            return r.message();
        if (TestDb::value(QStringLiteral("SELECT 对方帐号 FROM 报销单表 WHERE 报销单ID = ?"), {r->claimId}).toString() != account->number)
            return QStringLiteral("the claim names another account");
        return {};
    }

    // 合同收款处理 in the list, then the receipt without printing on a blank receipt of the
    // contract's department: the first open plan line of a closed contract, 500 on an open one.
    QString receive(const SignIn &s, const QString &number)
    {
        if (const QString refusal = openMoneyWindow(s, number, QStringLiteral("合同收款处理")); !refusal.isEmpty())
            return refusal;

        const QString dept = stored(QStringLiteral("对应部门"), number);
        const std::vector<common::ReceiptBook> books = common::openReceiptBooks(dept, QStringLiteral("01"));
        if (books.empty())
            return QStringLiteral("no receipt book for ") + dept;
        const std::vector<common::ReceiptNumber> blanks = common::blankReceiptNumbers(books.front().bookNumber);
        const std::vector<QString> offices = receipts::loadManagementOffices(dept);
        if (blanks.empty() || offices.empty())
            return QStringLiteral("no blank receipt or no office");
        ledger::ReceiptInput in;
        in.contractNumber = number;
        in.officeCode = receipts::firstWord(offices.front());
        in.bookNumber = books.front().bookNumber;
        in.number = blanks.front();
        QString amount = QStringLiteral("500.00");
        if (stored(QStringLiteral("开口合同"), number).toInt() == 0) {
            const std::vector<receipts::PlanRow> plan = receipts::loadReceiptPlans(number).rows;
            auto open = std::find_if(plan.begin(), plan.end(), [](const receipts::PlanRow &p) {
                return ledger::compare(common::readLeadingNumber(p.balance), {}) > 0;
            });
            if (open == plan.end())
                return QStringLiteral("no open plan line");
            amount = open->balance;
            in.plans = {{open->id, amount}};
        }
        // The first item the office has set (a 税控 code), as the window works it out from it.
        receipts::ChargeItemCache items;
        items.load(in.officeCode);
        auto set = std::find_if(items.items().begin(), items.items().end(),
                                [](const ledger::ChargeItemSetting &i) { return !i.SKDH.isEmpty(); });
        if (set == items.items().end())
            return QStringLiteral("no charge item set for ") + in.officeCode;
        const ledger::ChargeItemSetting *item = &*set;
        ledger::InvoiceLine l;
        l.item = item->XM;
        l.itemCode = item->DH;
        l.subject = item->对应科目;
        l.quantity = QStringLiteral("1");
        l.unitPrice = l.amount = amount;
        l.rate = ledger::rateFraction(item->税率).rounded(4);
        const ledger::LineVat vat = ledger::vatOnPick(l.unitPrice, l.amount, l.rate);
        l.tax = vat.tax;
        l.netUnitPrice = vat.netUnitPrice;
        l.netAmount = vat.netAmount;
        in.lines = {l};
        in.totalText = amount;
        in.invoiceDate = in.receiptDate = QDate(2026, 12, 15);
        in.buyerName = stored(QStringLiteral("对方单位"), number);
        in.issuer = in.payee = s.values[1];
        in.paymentMethod = QStringLiteral("银行转账");
        in.userId = s.values[0];
        const auto r = ledger::recordReceiptWithoutPrinting(in);
        return r ? QString() : r.message();
    }

    // What a money window's plan grid shows of each line against the database: empty when every
    // row's 余额 (balance column `balanceCol`, the plan ID by `idOf`) is the line's amount less its
    // valid records, else the first row that differs.
    static QString gridAgrees(const grid::FlexGrid &g, int balanceCol, const std::function<int(int)> &idOf, bool receipt)
    {
        const QString sql = receipt ? QStringLiteral("SELECT L.收款金额 - COALESCE((SELECT SUM(R.收款金额) FROM 合同收款记录 R"
                                                     " WHERE R.合同收款计划ID = L.ID AND R.作废 = 0), 0) FROM 合同收款计划表 L WHERE L.ID = ?")
                                    : QStringLiteral("SELECT L.付款金额 - COALESCE((SELECT SUM(R.付款金额) FROM 合同付款记录 R"
                                                     " WHERE R.合同付款计划ID = L.ID AND R.作废 = 0), 0) FROM 合同付款计划表 L WHERE L.ID = ?");
        for (int r = 1; r < g.Rows(); ++r) {
            const QString stored = ledger::money(common::decimalOf(TestDb::value(sql, {idOf(r)})));
            if (g.TextMatrix(r, balanceCol) != stored)
                return QStringLiteral("row %1 shows %2, the database %3").arg(r).arg(g.TextMatrix(r, balanceCol), stored);
        }
        return {};
    }

    // 合同付款处理 of the list on the contract, as the signed-in post, the window played as its user
    // plays it: `pick` ticks lines where the due ones proposed are not what is paid, then the claim
    // in cash against an invoice of what is picked, answering yes, and 关闭. What 余额 showed on
    // opening and what the claim paid (the fall of the contract's remainder), when the window's 余额
    // and its grid agree with the database afterwards; else "not paid: " and what stopped it. The
    // window's 总额, 已付 and 余额 after the claim go to `figuresAfter` when given.
    std::pair<QString, QString> payInTheWindow(const QString &number, const std::function<void(frm合同付款处理 &)> &pick = {},
                                               QStringList *figuresAfter = nullptr)
    {
        frm合同付款处理::registerOpener();
        const auto remainder = [&] { return ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, number)); };
        frm合同管理 *list = listShowing(number);
        QString shownBefore, shownAfter, paid, grid = QStringLiteral("the window was not opened");
        bool cash = false;
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &p = dynamic_cast<frm合同付款处理 &>(dialog);
                p.show();
                if (!QTest::qWaitForWindowExposed(&p))
                    return 0;
                shownBefore = p.Text3[4]->text();
                if (pick)
                    pick(p);
                const QString amount = p.Text1->text();
                cash = testing_support::chooseItem(p.Combo1, p.Combo1->findText(QStringLiteral("现金")));
                testing_support::retype(p.Text17, QStringLiteral("合同款"));
                testing_support::retype(p.Text4, QStringLiteral("No.") + amount);
                testing_support::retype(p.Text12, amount);
                testing_support::retype(p.Text13, QStringLiteral("0"));
                testing_support::retype(p.Text19, QStringLiteral("0"));
                m_prompts->clear();
                m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes});
                const QString before = remainder();
                QTest::mouseClick(p.Command1, Qt::LeftButton);
                paid = ledger::money(ledger::minus(common::readLeadingNumber(before), common::readLeadingNumber(remainder())));
                shownAfter = p.Text3[4]->text(); // reloaded after the claim
                if (figuresAfter)
                    *figuresAfter = {p.Text3[2]->text(), p.Text3[3]->text(), shownAfter};
                grid = gridAgrees(*p.MSFlexGrid1, frm合同付款处理::余额,
                                  [&](int r) { return p.MSFlexGrid1->TextMatrix(r, frm合同付款处理::计划ID).toInt(); }, false);
                QTest::mouseClick(p.Command2, Qt::LeftButton);
                // 关闭 closes the window, which deletes itself on close: the modal loop this handler
                // stands in for deletes it as it returns, so the next click opens a new one.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return 0;
            });
            m_prompts->clear();
            if (list->Command7->text() == QStringLiteral("合同付款处理"))
                QTest::mouseClick(list->Command7, Qt::LeftButton);
        }
        if (!cash || !m_prompts->contains(QStringLiteral("合同付款提交审批成功！")) || shownAfter != remainder() || !grid.isEmpty())
            return {shownBefore, QStringLiteral("not paid: ") + shownAfter + QLatin1Char(' ') + grid + QLatin1Char(' ')
                                     + m_prompts->texts().join(QLatin1Char('|'))};
        return {shownBefore, paid};
    }

    // 合同收款处理 of the list on the contract, as the signed-in post, the window played as its user
    // plays it: the plan lines on the given dates ticked (each takes its balance), 收款处理, the first
    // charge item the office has set, 无需打印票据 on the first book and payment method, 收款确定
    // answering yes, and 关闭. What the receipt took (the fall of what the records leave open), when
    // the grid agrees with the database afterwards; else "not received: " and what stopped it.
    QString receiveInTheWindow(const QString &number, const QStringList &dates)
    {
        frm合同收款::registerOpener();
        const auto open = [&] { return ledger::money(ledger::contractRemainder(ledger::PlanKind::Receipt, number)); };
        frm合同管理 *list = listShowing(number);
        QString received, grid = QStringLiteral("the window was not opened"), stopped;
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &w = dynamic_cast<frm合同收款 &>(dialog);
                w.show();
                if (!QTest::qWaitForWindowExposed(&w))
                    return 0;
                grid::FlexGrid &g = *w.MSFlexGrid1;
                for (const QString &date : dates)
                    for (int r = 1; r < g.Rows(); ++r)
                        if (g.TextMatrix(r, 2) == date)
                            testing_support::clickCell(&g, r, 1);
                m_prompts->clear();
                QTest::mouseClick(w.Command5, Qt::LeftButton);
                // The first item the office has set (a 税控 code), from the window's tree.
                receipts::ChargeItemCache items;
                items.load(receipts::firstWord(w.Combo3->currentText()));
                QTreeWidgetItem *node = nullptr;
                for (const ledger::ChargeItemSetting &i : items.items())
                    for (QTreeWidgetItemIterator it(w.TreeView3); *it && !node && !i.SKDH.isEmpty(); ++it)
                        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("X") + i.DH)
                            node = *it;
                if (!node || !testing_support::clickItem(w.TreeView3, node)) {
                    stopped = QStringLiteral("no charge item set");
                } else {
                    if (!w.Check6->isChecked())
                        testing_support::clickButton(w.Check6);
                    testing_support::chooseItem(w.Combo5, 0);
                    testing_support::chooseItem(w.Combo1, 0);
                    m_prompts->script({PromptAnswer::Yes});
                    const QString before = open();
                    QTest::mouseClick(w.Command1, Qt::LeftButton);
                    received = ledger::money(ledger::minus(common::readLeadingNumber(before), common::readLeadingNumber(open())));
                    grid = gridAgrees(g, 5, [&](int r) { return int(g.RowData(r)); }, true);
                }
                QTest::mouseClick(w.Command4, Qt::LeftButton);
                return 0;
            });
            m_prompts->clear();
            if (list->Command7->text() == QStringLiteral("合同收款处理"))
                QTest::mouseClick(list->Command7, Qt::LeftButton);
        }
        if (!stopped.isEmpty() || !m_prompts->contains(QStringLiteral("合同不打印票据收款处理成功！")) || !grid.isEmpty())
            return QStringLiteral("not received: ") + stopped + QLatin1Char(' ') + grid + QLatin1Char(' ')
                   + m_prompts->texts().join(QLatin1Char('|'));
        return received;
    }

    // The plan dialog of the record form's plan button, played by `play` once it shows when it offers
    // its editing: what the dialog said meanwhile, else that it offered none.
    QString inThePlanDialog(contract::ContractRecordForm *form, const std::function<void(frm合同收付款计划设置 &)> &play)
    {
        bool editable = false;
        m_prompts->clear();
        {
            platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
                auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
                d.show();
                if (!QTest::qWaitForWindowExposed(&d))
                    return 0;
                editable = d.Command1->isEnabled() && d.Command8->isEnabled();
                if (editable)
                    play(d);
                return 0;
            });
            QTest::mouseClick(form->Command7, Qt::LeftButton);
        }
        return editable ? m_prompts->texts().join(QLatin1Char('|')) : QStringLiteral("the plan dialog offered no editing");
    }

    // The record form's plan button, then one plan line of each amount added (新增计划 first where
    // the dialog shows lines), due today, with its condition, and 计划保存: empty when the dialog said
    // it saved, else what it said.
    QString planLines(contract::ContractRecordForm *form, const QStringList &amounts, const QString &condition)
    {
        const QString said = inThePlanDialog(form, [&](frm合同收付款计划设置 &d) {
            if (d.Command2->text() == QStringLiteral("新增计划"))
                QTest::mouseClick(d.Command2, Qt::LeftButton);
            for (const QString &amount : amounts) {
                testing_support::retype(d.Text1, amount);
                if (d.Text3->toPlainText() != condition) { // the condition box as a user replaces what it holds
                    QTest::mouseClick(d.Text3->viewport(), Qt::LeftButton);
                    QTest::keyClick(d.Text3, Qt::Key_A, Qt::ControlModifier);
                    testing_support::typeInto(d.Text3, condition);
                }
                QTest::mouseClick(d.Command1, Qt::LeftButton);
            }
            m_prompts->clear();
            QTest::mouseClick(d.Command8, Qt::LeftButton);
        });
        return said.endsWith(QStringLiteral("计划保存成功！")) ? QString() : said;
    }
    QString planOneLine(contract::ContractRecordForm *form, const QString &amount, const QString &condition)
    {
        return planLines(form, {amount}, condition);
    }

    // 确定 of the record form, answering yes, the price retyped to the amount where the form keeps
    // the stamp duty; the agreed rate typed and 确定 again when the form asks it. True when the form
    // said it saved.
    bool saveInTheForm(contract::ContractRecordForm *form, const QString &amount)
    {
        if (form->Text1.edit(20)->isVisible())
            testing_support::retype(form->Text1.edit(20), amount);
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        if (m_prompts->contains(QStringLiteral("合同金额为不含税金额，约定税率为必填项！"))) {
            testing_support::retype(form->Text1.edit(15), QStringLiteral("6"));
            m_prompts->clear();
            m_prompts->script({PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
        }
        return m_prompts->contains(QStringLiteral("修改合同已保存！"));
    }

    // 提交 in the record form, answering yes: the state stored afterwards.
    QString submitInTheForm(contract::ContractRecordForm *form)
    {
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command9, Qt::LeftButton);
        return stored(QStringLiteral("合同状态"), form->Text1.text(1));
    }

    // The plan dialog of the form's plan button, its first line picked, its amount retyped,
    // 计划确定, 计划保存 answering yes: what the dialog said.
    QString replanTheFirstLine(contract::ContractRecordForm *form, const QString &amount)
    {
        QString said;
        platform::ScopedDialogHandler dialogs([&](QDialog &dialog) {
            auto &d = dynamic_cast<frm合同收付款计划设置 &>(dialog);
            d.show();
            if (!QTest::qWaitForWindowExposed(&d))
                return 0;
            testing_support::clickCell(d.MSFlexGrid1, 1, 3);
            testing_support::retype(d.Text1, amount);
            QTest::mouseClick(d.Command1, Qt::LeftButton);
            m_prompts->clear();
            m_prompts->script({PromptAnswer::Yes});
            QTest::mouseClick(d.Command8, Qt::LeftButton);
            said = m_prompts->texts().join('|');
            return 0;
        });
        QTest::mouseClick(form->Command7, Qt::LeftButton);
        return said;
    }

    // The record form of the contract, opened by 修改/查看 of the list; nullptr when it did not open.
    Frm合同信息 *recordFormOf(const QString &number)
    {
        frm合同管理 *w = listShowing(number);
        if (rowOf(w->MSFlexGrid1, number) < 0 || !w->Command2->isEnabled())
            return nullptr;
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        return Frm合同信息::exists() && Frm合同信息::instance()->Text1.text(1) == number ? Frm合同信息::instance() : nullptr;
    }

    // A contract type picked as a user picks it: the button opens the form's list of types, a click
    // on the entry of the code takes it. False when the list did not open or has no such entry.
    static bool pickType(QAbstractButton *button, QListWidget *types, const QString &code)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        const QList<QListWidgetItem *> entry = types->findItems(code + QLatin1Char(' '), Qt::MatchStartsWith);
        if (!types->isVisible() || entry.size() != 1)
            return false;
        types->scrollToItem(entry[0]);
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(entry[0]).center());
        return !types->isVisible();
    }

    // 补充 in the form showing a contract in force, the panel filled as its user fills it: the
    // name, the amount, the type picked from the panel's list (it offers every type), the plans
    // merged or not; 确定, answering yes. The supplement's number (the form shows it now), or empty.
    QString supplementInThePanel(contract::ContractRecordForm *form, const QString &amount, const QString &typeCode, bool merged)
    {
        const QString main = form->Text1.text(1);
        if (!form->Command31->isEnabled())
            return {};
        QTest::mouseClick(form->Command31, Qt::LeftButton);
        testing_support::retype(form->Text5[0], QStringLiteral("补充协议") + amount);
        testing_support::retype(form->Text5[4], amount);
        if (!pickType(form->Command23[0], form->List2, typeCode))
            return {};
        if (form->Check4->isChecked() != merged)
            testing_support::clickButton(form->Check4);
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command28, Qt::LeftButton);
        const QString supplement = form->Text1.text(1);
        return supplement != main && stored(QStringLiteral("主合同编号"), supplement) == main ? supplement : QString();
    }

    // A supplement of the contract taken the whole way by 1001 合同管理员: made in the panel of the
    // list's record form (merged), its one line of the whole amount planned in the plan dialog,
    // submitted (its route approves at once), signed and put into force from the effectiveness
    // worklist. Its number.
    QString supplementInForce(const QString &main, const QString &amount, const QString &typeCode, bool openEnded = false)
    {
        signIn(kAdministrator);
        Frm合同信息 *form = recordFormOf(main);
        if (!form)
            return QStringLiteral("no record form");
        const QString supplement = supplementInThePanel(form, amount, typeCode, true);
        if (supplement.isEmpty())
            return QStringLiteral("no supplement: ") + m_prompts->texts().join(QLatin1Char('|'));
        if (const QString planned = planOneLine(form, amount, QStringLiteral("补充协议款项")); !planned.isEmpty())
            return QStringLiteral("not planned: ") + planned;
        form->close();
        // An open-ended supplement with a plan: no form makes one (an open contract has no plan
        // button), another program makes the planned draft 开口合同, its amount not fixed (0).
        if (openEnded)
            if (const QString failed = TestDb::runElsewhere(
                    m_demoFile, QStringLiteral("UPDATE 合同信息 SET 开口合同 = 1, 合同金额 = 0 WHERE 合同编号 = '%1'").arg(supplement));
                !failed.isEmpty())
                return QStringLiteral("not open-ended: ") + failed;
        if (const QString state = submit(kAdministrator, supplement); state != QStringLiteral("审批通过"))
            return QStringLiteral("submitted: ") + state + QLatin1Char(' ') + m_prompts->texts().join(QLatin1Char('|'));
        if (const QString state = sign(kAdministrator, supplement); state != QStringLiteral("履行中"))
            return QStringLiteral("signed: ") + state + QLatin1Char(' ') + m_prompts->texts().join(QLatin1Char('|'));
        return supplement;
    }

    // 合同中止 in the list's record form of the contract in force, as its user suspends it: today
    // picked in the calendar of 中止日期, a reason typed, the button, answering yes. The state
    // stored afterwards.
    QString suspendInTheRecordForm(const QString &number)
    {
        Frm合同信息 *form = recordFormOf(number);
        if (!form || !form->Command19->isEnabled() || !form->Command12->isVisible())
            return QStringLiteral("合同中止 not offered");
        QTest::mouseClick(form->Command12, Qt::LeftButton);
        if (!form->MonthView1->isVisible() || !testing_support::clickDay(form->MonthView1, QDate::currentDate()))
            return QStringLiteral("no calendar");
        testing_support::retype(form->Text1.edit(13), QStringLiteral("服务暂停"));
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command19, Qt::LeftButton);
        form->close();
        return stored(QStringLiteral("合同状态"), number);
    }

    // The payment window played by a user who pays all he can: every line with a balance that is
    // not proposed is ticked. The contract of each line listed, and of each the window left unticked.
    static void tickEveryLine(frm合同付款处理 &p, QStringList &listed, QStringList &unticked)
    {
        grid::FlexGrid &g = *p.MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString owner = TestDb::value(QStringLiteral("SELECT 合同编号 FROM 合同付款计划表 WHERE ID = ?"),
                                                {g.TextMatrix(r, frm合同付款处理::计划ID)})
                                      .toString();
            listed << owner;
            if (p.isPicked(r) || common::readLeadingNumber(g.TextMatrix(r, frm合同付款处理::余额)).isZero())
                continue;
            testing_support::clickCell(&g, r, frm合同付款处理::选);
            if (!p.isPicked(r))
                unticked << owner;
        }
        listed.sort();
    }

    // Valid records on the plan lines of the contract, summed from the rows (payments or receipts).
    static QString recordedOn(const QString &number, bool receipt = false)
    {
        const QString sql = receipt ? QStringLiteral("SELECT COALESCE(SUM(R.收款金额), 0) FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                                                     " ON R.合同收款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?")
                                    : QStringLiteral("SELECT COALESCE(SUM(R.付款金额), 0) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                                     " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?");
        return ledger::money(common::decimalOf(TestDb::value(sql, {number})));
    }

private slots:
    void init()
    {
        m_area = new QMdiArea;
        m_area->resize(1366, 640);
        m_area->show();
        shell::ChildWindows::setArea(m_area);
        app::registerWindows();
        // The money windows are opened by the list through their openers: recorded here, the
        // money itself goes through the windows' commands.
        shell::setPaymentWindowOpener([this](const shell::PaymentWindowRequest &r) { m_payments << r; });
        shell::setReceiptWindowOpener([this](const shell::ReceiptWindowRequest &r) { m_receipts << r; });
        m_prompts = new platform::PromptRecorder;
    }
    void cleanup()
    {
        closeChildren();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_area && !w->parentWidget())
                w->hide();
        shell::ChildWindows::setArea(nullptr);
        delete m_area;
        m_area = nullptr;
        delete m_prompts;
        m_prompts = nullptr;
        shell::Session::signIn().clear();
    }

    void walkTheReadmeTable()
    {
        TestDb demo(true);
        platform::ScopedDialogHandler dialogs([](QDialog &) { return 0; }); // no modal dialog stays open

        // 1001 合同管理员
        for (const auto &[dept, type] : {std::pair{"D01", "FK03"}, std::pair{"D10", "FK01"}, std::pair{"D11", "SK02"}})
            QVERIFY2(!draft(kAdministrator, QString::fromUtf8(dept), QString::fromUtf8(type)).isEmpty(), dept);
        QVERIFY(draft(kAdministrator, QStringLiteral("D03"), QStringLiteral("FK01")).isEmpty()); // not his department
        QCOMPARE(submit(kAdministrator, QStringLiteral("FW-00000202")), QStringLiteral("审批通过"));
        QCOMPARE(submit(kAdministrator, QStringLiteral("WX-00000204")), QStringLiteral("审批中"));
        QVERIFY(stored(QStringLiteral("行政审批编号"), QStringLiteral("WX-00000204")).startsWith(QStringLiteral("HTSP")));
        for (const char *n : {"FW-00000003", "FW-00000021", "FW-00000202"}) {
            const QString state = sign(kAdministrator, QString::fromUtf8(n));
            QVERIFY2(state == QStringLiteral("履行中"), qPrintable(what(kAdministrator, QStringLiteral("sign"), QString::fromUtf8(n))
                                                                + QStringLiteral(": ") + state + QLatin1Char(' ')
                                                                + m_prompts->texts().join(QLatin1Char('|'))));
        }
        for (const char *n : {"FW-00000101", "WX-00000070", "CG-00000104"}) {
            const QString refusal = pay(kAdministrator, QString::fromUtf8(n));
            QVERIFY2(refusal.isEmpty(), qPrintable(what(kAdministrator, QStringLiteral("pay"), QString::fromUtf8(n)) + QStringLiteral(": ") + refusal));
        }
        for (const char *n : {"GG-00000102", "GG-00000107"}) {
            const QString refusal = receive(kAdministrator, QString::fromUtf8(n));
            QVERIFY2(refusal.isEmpty(), qPrintable(what(kAdministrator, QStringLiteral("receive"), QString::fromUtf8(n)) + QStringLiteral(": ") + refusal));
        }

        // 1001 财务主管
        QString financeDraftOfEngineering;
        for (const char *dept : {"D01", "D02", "D03", "D10", "D11"}) {
            const QString number = draft(kFinance, QString::fromUtf8(dept), QStringLiteral("FK02"));
            QVERIFY2(!number.isEmpty(), dept);
            if (QString::fromUtf8(dept) == QStringLiteral("D03"))
                financeDraftOfEngineering = number;
        }
        QCOMPARE(submit(kFinance, QStringLiteral("CG-00000201")), QStringLiteral("审批通过"));
        QCOMPARE(submit(kFinance, QStringLiteral("WX-00000001")), QStringLiteral("审批中"));
        QCOMPARE(sign(kFinance, QStringLiteral("CG-00000201")), QStringLiteral("not in the menu"));
        for (const char *n : {"CG-00000105", "FW-00000106"}) {
            const QString refusal = pay(kFinance, QString::fromUtf8(n));
            QVERIFY2(refusal.isEmpty(), qPrintable(what(kFinance, QStringLiteral("pay"), QString::fromUtf8(n)) + QStringLiteral(": ") + refusal));
        }
        const QString financeReceipt = receive(kFinance, QStringLiteral("GG-00000004"));
        QVERIFY2(financeReceipt.isEmpty(), qPrintable(financeReceipt));

        // 1002 工程部经理: views the engineering and purchase contracts of 工程部, does nothing else.
        QVERIFY(draft(kEngineer, QStringLiteral("D03"), QStringLiteral("FK01")).isEmpty());
        QVERIFY(draft(kEngineer, QStringLiteral("D03"), QStringLiteral("FK02")).isEmpty());
        QCOMPARE(submit(kEngineer, financeDraftOfEngineering), QStringLiteral("submit not offered")); // waiting, in his view
        QCOMPARE(sign(kEngineer, QStringLiteral("CG-00000201")), QStringLiteral("not in the menu"));
        QCOMPARE(pay(kEngineer, QStringLiteral("CG-00000105")), QStringLiteral("合同付款处理 not offered"));
        QCOMPARE(receive(kEngineer, QStringLiteral("GG-00000004")), QStringLiteral("not listed"));

        // 1004 东湖管理处主任
        QVERIFY(!draft(kOffice, QStringLiteral("D10"), QStringLiteral("FK01")).isEmpty());
        QVERIFY(!draft(kOffice, QStringLiteral("D10"), QStringLiteral("SK02")).isEmpty());
        QVERIFY(draft(kOffice, QStringLiteral("D10"), QStringLiteral("FK02")).isEmpty()); // not his type
        QCOMPARE(submit(kOffice, QStringLiteral("TC-00000203")), QStringLiteral("审批通过"));
        QCOMPARE(sign(kOffice, QStringLiteral("TC-00000203")), QStringLiteral("履行中"));
        const QString officePayment = pay(kOffice, QStringLiteral("WX-00000103"));
        QVERIFY2(officePayment.isEmpty(), qPrintable(officePayment));
        const QString officeReceipt = receive(kOffice, QStringLiteral("TC-00000203"));
        QVERIFY2(officeReceipt.isEmpty(), qPrintable(officeReceipt));
    }
    // The renewal the termination dialog makes of WX-00000070, walked by 1001 合同管理员 from the
    // dialog to 履行中: the list's 签约中合同 finds it and says what to do, the effectiveness
    // worklist lists it, and the record form opened by 修改/查看 offers 合同生效, which asks for a
    // plan of its amount first, then puts it into force with the signers the user confirmed.
    void renewalMadeAtTerminationTakesEffect()
    {
        TestDb demo(true);
        const QString renewal = renewedAtTermination(kAdministrator, QStringLiteral("WX-00000070"));
        QCOMPARE(renewal, QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral("-0000001"));
        QCOMPARE(stored(QStringLiteral("合同签订日期"), renewal).left(10), QDate::currentDate().toString(Qt::ISODate));
        frm合同管理 *w = frm合同管理::instance();

        // The list's 签约中合同.
        QTest::mouseClick(w->Command6, Qt::LeftButton);
        testing_support::clickButton(w->Option6[1]);
        QCOMPARE(w->Option6[1]->text(), QStringLiteral("签约中合同"));
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        const int row = rowOf(w->MSFlexGrid1, renewal);
        QVERIFY(row > 0);
        const QStringList waiting{QStringLiteral("合同编号【") + renewal
                                  + QStringLiteral(" 】是到期/中止处理生成的续签合同，处于签约中状态！\r\n\r\n你可以去做合同生效处理！")};
        m_prompts->clear();
        clickRow(w->MSFlexGrid1, row);
        QCOMPARE(m_prompts->texts(), waiting);

        // The worklist the message names lists it, with its own words.
        shell::ChildWindows::show(frm合同生效处理::instance());
        frm合同生效处理 *worklist = frm合同生效处理::instance();
        const int listed = rowOf(worklist->MSFlexGrid1, renewal);
        QVERIFY(listed > 0);
        m_prompts->clear();
        clickRow(worklist->MSFlexGrid1, listed);
        QCOMPARE(m_prompts->texts(), waiting);
        QVERIFY(worklist->Command2->isEnabled());
        worklist->close();

        // 修改/查看 of the list: the record form offers 合同生效.
        shell::ChildWindows::show(w);
        clickRow(w->MSFlexGrid1, rowOf(w->MSFlexGrid1, renewal));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(Frm合同信息::exists());
        Frm合同信息 *form = Frm合同信息::instance();
        QCOMPARE(form->Text1.text(1), renewal);
        QCOMPARE(form->Label2->text(), QStringLiteral("签约中"));
        QVERIFY(form->Command18->isVisible());
        QVERIFY(form->Command18->isEnabled());
        QCOMPARE(form->Command18->text(), QStringLiteral("合同生效"));
        // The signers typed, then the button, answering yes.
        const auto takeEffect = [&] {
            for (const auto &[field, signer] : {std::pair{8, QStringLiteral("王经理")}, std::pair{9, QStringLiteral("张明")}})
                testing_support::retype(form->Text1.edit(field), signer);
            m_prompts->clear();
            m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command18, Qt::LeftButton);
        };
        // Its plan not built yet: refused in the submission's words for a plan missing, naming it,
        // nothing written.
        const QString asStored = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {renewal});
        takeEffect();
        QCOMPARE(m_prompts->texts().last(), QStringLiteral("合同【%1 %2】\n的付款计划没有建立，不能生效！\n请去建立合同付款计划表！")
                                                .arg(renewal, stored(QStringLiteral("合同名称"), renewal)));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {renewal}), asStored);
        // Planned in the dialog the form's plan button opens, one line of the whole amount: in force.
        const QString amount = ledger::money(common::decimalOf(stored(QStringLiteral("合同金额"), renewal)));
        QCOMPARE(planOneLine(form, amount, QStringLiteral("续签后一次结清")), QString());
        takeEffect();
        QVERIFY2(m_prompts->texts().first().contains(QStringLiteral("对方签字人（代表）为 王经理")), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同状态"), renewal), QStringLiteral("履行中"));
        QCOMPARE(stored(QStringLiteral("对方签约人"), renewal), QStringLiteral("王经理"));
        QCOMPARE(stored(QStringLiteral("签约人"), renewal), QStringLiteral("张明"));
        QVERIFY(form->Label2->text().startsWith(QStringLiteral("履行中"))); // without an end date: "(已到期)" too
        QVERIFY(!form->Command18->isVisible() || !form->Command18->isEnabled());
    }

    // The renewal made at termination moves money: while it waits in 签约中 its plan is built in
    // the plan dialog opened by the record form's plan button, then the form's 合同生效 puts it
    // into force, and the list's money window, played as its user plays it, books on the plan line:
    // paid in 合同付款处理 (the repairs contract WX-00000070), received in 合同收款处理 (the
    // advertising contract GG-00000107), the window's figures and the records agreeing with the rows.
    void renewalMadeAtTerminationMovesMoney_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<bool>("receipt");
        QTest::newRow("payment") << "WX-00000070" << false;
        QTest::newRow("receipt") << "GG-00000107" << true;
    }
    void renewalMadeAtTerminationMovesMoney()
    {
        QFETCH(QString, old);
        QFETCH(bool, receipt);
        TestDb demo(true);
        const QString renewal = renewedAtTermination(kAdministrator, old);
        QVERIFY2(renewal.contains(QLatin1Char('-')), qPrintable(renewal));
        QCOMPARE(stored(QStringLiteral("合同状态"), renewal), QStringLiteral("签约中"));
        const QString amount = ledger::money(common::decimalOf(stored(QStringLiteral("合同金额"), renewal)));
        QCOMPARE(amount, ledger::money(common::decimalOf(stored(QStringLiteral("合同金额"), old))));
        const QString table = receipt ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
        const auto lines = [&] {
            return TestDb::value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 合同编号 = ?").arg(table), {renewal}).toInt();
        };
        QCOMPARE(lines(), 0);

        // 修改/查看 of the list, then the plan button: one line of the whole amount, due today.
        frm合同管理 *w = listShowing(renewal);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(Frm合同信息::exists());
        Frm合同信息 *form = Frm合同信息::instance();
        QCOMPARE(form->Text1.text(1), renewal);
        QVERIFY(form->Command7->isEnabled());
        const QString planned = planOneLine(form, amount, QStringLiteral("续签后一次结清"));
        QVERIFY2(planned.isEmpty(), qPrintable(planned));
        QCOMPARE(lines(), 1);
        QCOMPARE(stored(QStringLiteral("合同状态"), renewal), QStringLiteral("签约中"));

        // 合同生效 in the same form, the signers typed.
        QVERIFY(form->Command18->isEnabled());
        for (const auto &[field, signer] : {std::pair{8, QStringLiteral("王经理")}, std::pair{9, QStringLiteral("张明")}})
            testing_support::retype(form->Text1.edit(field), signer);
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command18, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("合同状态"), renewal), QStringLiteral("履行中"));

        // The money, from the list's window of the renewal, on its plan line: proposed as due in
        // the payment window, ticked in the receipt window.
        form->close();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QString moved;
        if (receipt) {
            moved = receiveInTheWindow(renewal, {today});
        } else {
            QString shown;
            std::tie(shown, moved) = payInTheWindow(renewal);
            QCOMPARE(shown, amount);
        }
        QCOMPARE(moved, amount);
        QCOMPARE(ledger::money(ledger::contractRemainder(receipt ? ledger::PlanKind::Receipt : ledger::PlanKind::Payment, renewal)),
                 QStringLiteral("0.00"));
        const QString recorded = receipt ? QStringLiteral("SELECT SUM(R.收款金额) FROM 合同收款记录 R INNER JOIN 合同收款计划表 L"
                                                          " ON R.合同收款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?")
                                         : QStringLiteral("SELECT SUM(R.付款金额) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                                          " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?");
        QCOMPARE(ledger::money(common::decimalOf(TestDb::value(recorded, {renewal}))), amount);
    }

    // The renewal made at termination goes the drafting road too, walked by 1001 合同管理员 on the
    // advertising contract GG-00000107: its record form (修改/查看 of the list) takes its name
    // without "(续)", its start date and 确定; its plan is built there; 提交 approves it (its route
    // has no steps); the worklist's 生效处理 puts it into force; and it is received in 合同收款处理.
    void renewalMadeAtTerminationIsDraftedAndSubmitted()
    {
        TestDb demo(true);
        const QString renewal = renewedAtTermination(kAdministrator, QStringLiteral("GG-00000107"));
        QVERIFY2(renewal.contains(QLatin1Char('-')), qPrintable(renewal));
        QVERIFY(stored(QStringLiteral("合同名称"), renewal).contains(QStringLiteral("(续)")));
        Frm合同信息 *form = recordFormOf(renewal);
        QVERIFY(form);
        QCOMPARE(form->Label2->text(), QStringLiteral("签约中"));
        for (QPushButton *b : {form->Command2, form->Command9, form->Command11})
            QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
        QCOMPARE(form->Command9->text(), QStringLiteral("提交"));
        QVERIFY(form->MSFlexGrid5->isEnabled());

        testing_support::retype(form->Text1.edit(0), QStringLiteral("广告位经营续签合同"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        testing_support::retype(form->Text1.edit(5), today);
        const QString amount = ledger::money(common::decimalOf(stored(QStringLiteral("合同金额"), renewal)));
        QVERIFY2(saveInTheForm(form, amount), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同名称"), renewal), QStringLiteral("广告位经营续签合同"));
        QCOMPARE(stored(QStringLiteral("合同起始日期"), renewal).left(10), today);

        const QString planned = planOneLine(form, amount, QStringLiteral("续签后一次结清"));
        QVERIFY2(planned.isEmpty(), qPrintable(planned));
        const QString submitted = submitInTheForm(form);
        QVERIFY2(submitted == QStringLiteral("审批通过"), qPrintable(submitted + QLatin1Char(' ') + m_prompts->texts().join('|')));
        form->close();

        const QString signedState = sign(kAdministrator, renewal);
        QVERIFY2(signedState == QStringLiteral("履行中"), qPrintable(signedState + QLatin1Char(' ') + m_prompts->texts().join('|')));
        Frm合同信息生效处理::instance()->close();
        QCOMPARE(receiveInTheWindow(renewal, {today}), amount);
        QCOMPARE(ledger::money(ledger::contractRemainder(ledger::PlanKind::Receipt, renewal)), QStringLiteral("0.00"));
    }

    // A supplement of -300 that lowers the cleaning contract FW-00000101, merged into its plan, walked
    // by 1001 合同管理员: made in the record form's 续签/补充 panel, its line of -300 planned in the
    // plan dialog, submitted, approved, signed and put into force; then the main contract paid to
    // its end from 合同付款处理: 96000 less 300, with what the window shows, the records and 余额
    // agreeing at every step. A supplement below zero that is not merged changes nothing there.
    void aSupplementBelowZeroLowersItsMainContract_data()
    {
        QTest::addColumn<bool>("merged");
        QTest::newRow("merged") << true;
        QTest::newRow("not merged") << false;
    }
    void aSupplementBelowZeroLowersItsMainContract()
    {
        QFETCH(bool, merged);
        TestDb demo(true);
        signIn(kAdministrator);
        const QString main = QStringLiteral("FW-00000101");
        const auto remainder = [&] { return ledger::money(ledger::contractRemainder(ledger::PlanKind::Payment, main)); };
        const QString paidSql = QStringLiteral("SELECT SUM(R.付款金额) FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                               " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 IN (?, ?)");
        QCOMPARE(remainder(), QStringLiteral("64000.00"));

        // 补充 in the record form of the main contract: the panel, -300 of its type, plans merged or not.
        Frm合同信息 *form = recordFormOf(main);
        QVERIFY(form);
        const QString supplement = supplementInThePanel(form, QStringLiteral("-300"), stored(QStringLiteral("合同类型"), main), merged);
        QVERIFY2(!supplement.isEmpty(), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同金额"), supplement).toDouble(), -300.0);
        QCOMPARE(stored(QStringLiteral("收付款计划合并"), supplement).toInt(), merged ? 1 : 0);
        QCOMPARE(stored(QStringLiteral("合同状态"), supplement), QStringLiteral("未提交"));
        QCOMPARE(remainder(), QStringLiteral("64000.00")); // a draft counts nowhere

        // Its plan: one line of -300, due this month.
        const QString planned = planOneLine(form, QStringLiteral("-300"), QStringLiteral("服务面积减少"));
        QVERIFY2(planned.isEmpty(), qPrintable(planned));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 付款金额 FROM 合同付款计划表 WHERE 合同编号 = ?"), {supplement}), QStringLiteral("-300"));

        // Submitted (its route approves at once), then signed and put into force.
        const QString submitted = submit(kAdministrator, supplement);
        QVERIFY2(submitted == QStringLiteral("审批通过"), qPrintable(submitted + QLatin1Char(' ') + m_prompts->texts().join('|')));
        QCOMPARE(remainder(), QStringLiteral("64000.00"));
        const QString signedState = sign(kAdministrator, supplement);
        QVERIFY2(signedState == QStringLiteral("履行中"), qPrintable(signedState + QLatin1Char(' ') + m_prompts->texts().join('|')));
        QCOMPARE(remainder(), merged ? QStringLiteral("63700.00") : QStringLiteral("64000.00"));
        if (!merged)
            return;

        // 合同付款处理 of the list, the window as the list opens it: the due lines proposed, the
        // supplement's -300 among them; paid in cash against an invoice of what is picked. The
        // window closed, the next payment opens it again from the same list.
        const QString onSupplement = QStringLiteral("SELECT R.付款金额 FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                                    " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?");
        // This month: the line of 2026-12-31 (32000) and the supplement's (-300), as proposed.
        QString proposed;
        auto [shown, paid] = payInTheWindow(main, [&](frm合同付款处理 &p) { proposed = p.Text1->text(); });
        QCOMPARE(shown, QStringLiteral("63700.00"));
        QCOMPARE(proposed, QStringLiteral("31700.00"));
        QCOMPARE(paid, QStringLiteral("31700.00"));
        QCOMPARE(TestDb::rows(onSupplement, {supplement}), QStringLiteral("-300"));
        QCOMPARE(remainder(), QStringLiteral("32000.00"));
        QCOMPARE(ledger::money(common::decimalOf(TestDb::value(paidSql, {main, supplement}))), QStringLiteral("63700.00"));

        // The last line, of next year, ticked by the user.
        std::tie(shown, paid) = payInTheWindow(main, [&](frm合同付款处理 &p) {
            QCOMPARE(p.Text1->text(), QStringLiteral("0"));
            int last = -1;
            for (int r = 1; r < p.MSFlexGrid1->Rows(); ++r)
                if (p.MSFlexGrid1->TextMatrix(r, frm合同付款处理::余额) == QStringLiteral("32000.00"))
                    last = r;
            QVERIFY(last > 0);
            testing_support::clickCell(p.MSFlexGrid1, last, frm合同付款处理::选);
            proposed = p.Text1->text();
        });
        QVERIFY2(shown == QStringLiteral("32000.00"), qPrintable(shown + QLatin1Char(' ') + paid));
        QCOMPARE(proposed, QStringLiteral("32000.00"));
        QCOMPARE(paid, QStringLiteral("32000.00"));
        QCOMPARE(remainder(), QStringLiteral("0.00"));
        QCOMPARE(TestDb::rows(onSupplement, {supplement}), QStringLiteral("-300"));
        QCOMPARE(ledger::money(common::decimalOf(TestDb::value(paidSql, {main, supplement}))), QStringLiteral("95700.00"));
    }

    // What a merged supplement adds to FW-00000101, read one way by the list's 合同付款处理, walked by
    // 1001 合同管理员: each supplement taken the whole way (the panel, its one line planned,
    // submitted, signed), suspended in its record form where the row says so, before any money
    // moved; then the main contract paid in the window, every line the user may tick ticked. A
    // supplement that takes no money (suspended, or of the receipt category, which keeps its own
    // windows) leaves 余额 at what the main contract's own lines can take, and they are paid in
    // full; the lines of the supplements in force are paid with them, and 总额 ends equal to 已付.
    // The receipt supplement's line is received in its own window. An open-ended supplement's plan
    // (another program made the planned draft open-ended) counts in what can still be taken, and one
    // claim pays it with the main contract's lines.
    void aSupplementCountsInItsMainContractByWhatItCanTake_data()
    {
        QTest::addColumn<QStringList>("amounts"); // one supplement each
        QTest::addColumn<QString>("type");        // of each
        QTest::addColumn<bool>("suspended");      // each, once in force
        QTest::addColumn<QString>("remainder");   // 余额 on opening, all of it paid
        QTest::addColumn<QString>("total");       // 总额 and 已付 once paid
        QTest::addColumn<bool>("openEnded");      // each, 开口合同 with its plan
        QTest::newRow("-300 suspended") << QStringList{"-300"} << "FK03" << true << "64000.00" << "96000.00" << false;
        QTest::newRow("+5000 suspended") << QStringList{"5000"} << "FK03" << true << "64000.00" << "96000.00" << false;
        QTest::newRow("+5000 广告位经营合同") << QStringList{"5000"} << "SK01" << false << "64000.00" << "96000.00" << false;
        QTest::newRow("-300 and +1000 in force") << QStringList{"-300", "1000"} << "FK03" << false << "64700.00" << "96700.00" << false;
        QTest::newRow("+8000 开口合同 in force") << QStringList{"8000"} << "FK03" << false << "72000.00" << "104000.00" << true;
    }
    void aSupplementCountsInItsMainContractByWhatItCanTake()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, type);
        QFETCH(bool, suspended);
        QFETCH(QString, remainder);
        QFETCH(QString, total);
        QFETCH(bool, openEnded);
        TestDb demo(true);
        m_demoFile = demo.file();
        const QString main = QStringLiteral("FW-00000101");
        const bool receives = type == QStringLiteral("SK01");
        QStringList supplements;
        for (const QString &amount : amounts) {
            const QString supplement = supplementInForce(main, amount, type, openEnded);
            QVERIFY2(stored(QStringLiteral("主合同编号"), supplement) == main, qPrintable(supplement));
            QCOMPARE(stored(QStringLiteral("开口合同"), supplement).toInt() != 0, openEnded);
            if (suspended)
                QCOMPARE(suspendInTheRecordForm(supplement), QStringLiteral("已中止"));
            supplements << supplement;
        }

        QStringList listed, unticked, after;
        const auto [shown, paid] = payInTheWindow(main, [&](frm合同付款处理 &p) { tickEveryLine(p, listed, unticked); }, &after);
        QCOMPARE(shown, remainder);
        QCOMPARE(paid, remainder);
        QStringList lines{main, main, main};
        if (!receives)
            lines += supplements;
        lines.sort();
        QCOMPARE(listed, lines);
        QCOMPARE(unticked, suspended ? supplements : QStringList());
        QCOMPARE(after, (QStringList{total, total, QStringLiteral("0.00")}));
        QCOMPARE(recordedOn(main), QStringLiteral("96000.00"));
        for (qsizetype i = 0; i < supplements.size(); ++i)
            QCOMPARE(recordedOn(supplements[i]),
                     suspended || receives ? QStringLiteral("0.00") : ledger::money(common::readLeadingNumber(amounts[i])));
        if (receives) {
            QCOMPARE(receiveInTheWindow(supplements[0], {QDate::currentDate().toString(Qt::ISODate)}), QStringLiteral("5000.00"));
            QCOMPARE(recordedOn(supplements[0], true), QStringLiteral("5000.00"));
        }
    }

    // A plan line follows its contract as saved since. A supplement merged into a main contract in
    // force is made in the panel of the form that shows the main contract, its one payment line
    // planned, then saved again in that form with its amount on the other side of zero or a type of
    // the receipt category: the list's record form on FW-00000101, the effectiveness form on
    // FW-00000202 signed in it from the worklist. Its line of -300 is no plan of a supplement of
    // 300: the submission says the plan is missing, and the line re-planned in the plan dialog is
    // paid. The payment line of a supplement now of the receipt category is no line of the main
    // contract's payment window, which pays the main contract's own lines in full; the receipt
    // plan is received in the supplement's own window.
    void aPlanLineFollowsItsContractAsSaved_data()
    {
        QTest::addColumn<bool>("effectivenessForm");
        QTest::addColumn<bool>("category"); // the type changes, else the sign of the amount
        QTest::newRow("record form, -300 saved as 300") << false << false;
        QTest::newRow("record form, 服务外包合同 saved as 广告位经营合同") << false << true;
        QTest::newRow("effectiveness form, -300 saved as 300") << true << false;
        QTest::newRow("effectiveness form, 服务外包合同 saved as 广告位经营合同") << true << true;
    }
    void aPlanLineFollowsItsContractAsSaved()
    {
        QFETCH(bool, effectivenessForm);
        QFETCH(bool, category);
        TestDb demo(true);
        contract::ContractRecordForm *form = nullptr;
        const QString main = effectivenessForm ? QStringLiteral("FW-00000202") : QStringLiteral("FW-00000101");
        if (effectivenessForm) {
            QCOMPARE(submit(kAdministrator, main), QStringLiteral("审批通过"));
            QCOMPARE(sign(kAdministrator, main), QStringLiteral("履行中"));
            form = Frm合同信息生效处理::instance(); // the effectiveness form, the contract in force
        } else {
            signIn(kAdministrator);
            form = recordFormOf(main);
        }
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), main);
        // What the main contract's own lines can still take, from the rows.
        const QString own = ledger::money(common::decimalOf(TestDb::value(
            QStringLiteral("SELECT SUM(L.付款金额) - COALESCE((SELECT SUM(R.付款金额) FROM 合同付款记录 R INNER JOIN 合同付款计划表 P"
                           " ON R.合同付款计划ID = P.ID WHERE R.作废 = 0 AND P.合同编号 = ?), 0) FROM 合同付款计划表 L WHERE L.合同编号 = ?"),
            {main, main})));

        const QString planned = category ? QStringLiteral("5000") : QStringLiteral("-300");
        const QString supplement = supplementInThePanel(form, planned, QStringLiteral("FK03"), true);
        QVERIFY2(!supplement.isEmpty(), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(planOneLine(form, planned, QStringLiteral("补充协议款项")), QString());
        const QString paymentLines = QStringLiteral("SELECT 付款金额 FROM 合同付款计划表 WHERE 合同编号 = ?");
        QCOMPARE(TestDb::rows(paymentLines, {supplement}), planned);

        // Saved again in the same form: 300, or 广告位经营合同 picked from the form's list of types;
        // the price too where the form keeps the stamp duty.
        if (category) {
            QVERIFY(pickType(form->Command5, form->List1, QStringLiteral("SK01")));
            QVERIFY(form->Text1.text(3).startsWith(QStringLiteral("SK01 ")));
        } else {
            testing_support::retype(form->Text1.edit(4), QStringLiteral("300"));
        }
        QVERIFY2(saveInTheForm(form, category ? QStringLiteral("5000") : QStringLiteral("300")), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同类型"), supplement), category ? QStringLiteral("SK01") : QStringLiteral("FK03"));
        QCOMPARE(stored(QStringLiteral("合同金额"), supplement).toDouble(), category ? 5000.0 : 300.0);
        QCOMPARE(TestDb::rows(paymentLines, {supplement}), planned); // the line as it was planned

        if (category) {
            // Its receipt plan, in the plan dialog the form opens for a 收款合同.
            QCOMPARE(planOneLine(form, QStringLiteral("5000"), QStringLiteral("广告位使用费")), QString());
            QVERIFY(m_prompts->contains(QStringLiteral("收款计划保存成功！")));
        } else {
            // The -300 line is no plan of a contract of 300: the submission names it.
            QCOMPARE(submitInTheForm(form), QStringLiteral("未提交"));
            const QString line = TestDb::value(QStringLiteral("SELECT ID FROM 合同付款计划表 WHERE 合同编号 = ?"), {supplement}).toString();
            QCOMPARE(m_prompts->texts().last(),
                     QStringLiteral("合同【%1 %2】\n的付款计划都已不属于该合同，不能提交合同！\n合同【%1】的付款计划【%3，ID %4】"
                                    "已不属于该合同（合同金额不低于零的合同不能有低于零的计划），不能再记付款。\n请去重新建立合同付款计划表！")
                         .arg(supplement, stored(QStringLiteral("合同名称"), supplement), QDate::currentDate().toString(Qt::ISODate), line));
            // Re-planned: the line picked in the plan dialog, its amount 300, 计划确定, 计划保存.
            const QString replanned = replanTheFirstLine(form, QStringLiteral("300"));
            QVERIFY2(replanned.endsWith(QStringLiteral("付款计划保存成功！")), qPrintable(replanned));
            QCOMPARE(TestDb::rows(paymentLines, {supplement}), QStringLiteral("300"));
        }
        QVERIFY2(submitInTheForm(form) == QStringLiteral("审批通过"), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(sign(kAdministrator, supplement), QStringLiteral("履行中"));

        // The main contract's window, every line ticked: its own lines in full, and the supplement's
        // only while it pays.
        const QString takes = category ? own : ledger::money(common::add(common::readLeadingNumber(own), common::readLeadingNumber(QStringLiteral("300"))));
        QStringList listed, unticked;
        const auto [shown, paid] = payInTheWindow(main, [&](frm合同付款处理 &p) { tickEveryLine(p, listed, unticked); });
        QCOMPARE(shown, takes);
        QCOMPARE(paid, takes);
        QCOMPARE(listed.contains(supplement), !category);
        QCOMPARE(unticked, QStringList());
        QCOMPARE(recordedOn(supplement), category ? QStringLiteral("0.00") : QStringLiteral("300.00"));
        if (category) {
            QCOMPARE(receiveInTheWindow(supplement, {QDate::currentDate().toString(Qt::ISODate)}), QStringLiteral("5000.00"));
            QCOMPARE(recordedOn(supplement, true), QStringLiteral("5000.00"));
        }
    }

    // A closed contract goes forward only with a plan that adds up to its amount. A supplement of
    // FW-00000101, merged, made in the panel of the list's record form with its one line planned,
    // is saved again in that form with another amount on the same side of zero: 提交 says, in the
    // plan dialog's words, that the plan does not add up, naming the supplement, and writes
    // nothing; its line re-planned to the new amount in the plan dialog, it is submitted.
    void aPlanThatNoLongerAddsUpIsNotSubmitted_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QString>("saved");
        QTest::newRow("-300 planned, saved as -500") << "-300" << "-500";
        QTest::newRow("+300 planned, saved as 500") << "300" << "500";
    }
    void aPlanThatNoLongerAddsUpIsNotSubmitted()
    {
        QFETCH(QString, planned);
        QFETCH(QString, saved);
        TestDb demo(true);
        signIn(kAdministrator);
        Frm合同信息 *form = recordFormOf(QStringLiteral("FW-00000101"));
        QVERIFY(form);
        const QString supplement = supplementInThePanel(form, planned, QStringLiteral("FK03"), true);
        QVERIFY2(!supplement.isEmpty(), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(planOneLine(form, planned, QStringLiteral("补充协议款项")), QString());
        testing_support::retype(form->Text1.edit(4), saved);
        QVERIFY2(saveInTheForm(form, saved), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(stored(QStringLiteral("合同金额"), supplement).toDouble(), saved.toDouble());

        const QString row = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {supplement});
        const auto routeRows = [&] {
            return TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同实际流转路径设置 WHERE 合同编号 = ?"), {supplement}).toInt();
        };
        for (int press = 0; press < 2; ++press) {
            QCOMPARE(submitInTheForm(form), QStringLiteral("未提交"));
            QCOMPARE(m_prompts->texts().last(), QStringLiteral("合同【%1 %2】\n付款计划表的合计金额不等于合同金额，请检查计划表！")
                                                    .arg(supplement, stored(QStringLiteral("合同名称"), supplement)));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {supplement}), row);
            QCOMPARE(routeRows(), 0);
        }

        const QString replanned = replanTheFirstLine(form, saved);
        QVERIFY2(replanned.endsWith(QStringLiteral("付款计划保存成功！")), qPrintable(replanned));
        QVERIFY2(submitInTheForm(form) == QStringLiteral("审批通过"), qPrintable(m_prompts->texts().join('|')));
    }

    // A closed contract goes into force only with a plan that adds up to its amount, whichever road
    // takes it there, though its plan dialog stays open after the approval. A supplement of +300 of
    // FW-00000101, merged, made in the panel of the list's record form, planned 200 + 100 there and
    // submitted (its route approves at once); or the renewal the termination of WX-00000070 makes,
    // planned in 签约中 in the list's record form. Its plan cut by 计划删除 of a line or by 清空计划
    // in the plan dialog: of the form whose signing button then takes it into force (the renewal's
    // record form; the effectiveness form the worklist's 生效处理 opens), or of the list's record
    // form before the worklist's 生效处理 and the effectiveness form's signing button. A supplement
    // signed without its effect (签约完成, as the record form's 合同签订 step leaves it, by its
    // command): its plan is cut in the list's record form and the effectiveness form's command is
    // asked. Refused twice, in the plan dialog's
    // words naming the contract, with nothing written; planned again to its amount in the dialog
    // that cut it, it goes into force.
    void aPlanCutAfterItsApprovalKeepsTheContractOutOfForce_data()
    {
        QTest::addColumn<QString>("road"); // what takes it into force
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("state"); // when the plan is cut
        for (const char *cut : {"计划删除", "清空计划"}) {
            QTest::addRow("record form, renewal in 签约中, %s", cut) << "record form" << cut << "签约中";
            QTest::addRow("effectiveness form, 审批通过, %s", cut) << "effectiveness form" << cut << "审批通过";
            QTest::addRow("worklist, 审批通过, %s", cut) << "worklist" << cut << "审批通过";
            QTest::addRow("the effectiveness form's command, 签约完成, %s", cut) << "command" << cut << "签约完成";
        }
    }
    void aPlanCutAfterItsApprovalKeepsTheContractOutOfForce()
    {
        QFETCH(QString, road);
        QFETCH(QString, cut);
        QFETCH(QString, state);
        TestDb demo(true);
        const QString condition = QStringLiteral("分期付款");
        QString number;
        QStringList planned;
        contract::ContractRecordForm *form = nullptr; // the form whose plan dialog cuts the plan
        if (road == QStringLiteral("record form")) {
            number = renewedAtTermination(kAdministrator, QStringLiteral("WX-00000070"));
            form = recordFormOf(number);
            QVERIFY(form);
            const common::DecimalText amount = common::decimalOf(stored(QStringLiteral("合同金额"), number));
            planned = QStringList{ledger::money(ledger::minus(amount, *ledger::moneyOf(QStringLiteral("100")))), QStringLiteral("100")};
            QCOMPARE(planLines(form, planned, condition), QString());
        } else {
            signIn(kAdministrator);
            Frm合同信息 *main = recordFormOf(QStringLiteral("FW-00000101"));
            QVERIFY(main);
            number = supplementInThePanel(main, QStringLiteral("300"), QStringLiteral("FK03"), true);
            QVERIFY2(!number.isEmpty(), qPrintable(m_prompts->texts().join('|')));
            planned = QStringList{QStringLiteral("200"), QStringLiteral("100")};
            QCOMPARE(planLines(main, planned, condition), QString());
            QCOMPARE(submitInTheForm(main), QStringLiteral("审批通过"));
            if (state == QStringLiteral("签约完成"))
                QVERIFY(ledger::signContract(number, TestDb::contractId(number), QStringLiteral("审批通过"), QDate::currentDate(), QStringLiteral("王经理"),
                                             QStringLiteral("张明")));
            form = main;
            if (road == QStringLiteral("effectiveness form")) {
                QCOMPARE(toTheEffectivenessForm(kAdministrator, number), QString());
                form = Frm合同信息生效处理::instance();
            }
        }
        QCOMPARE(form->Text1.text(1), number);
        QCOMPARE(stored(QStringLiteral("合同状态"), number), state);

        // The cut, in the plan dialog.
        const QString said = inThePlanDialog(form, [&](frm合同收付款计划设置 &d) {
            m_prompts->script({PromptAnswer::Yes});
            if (cut == QStringLiteral("清空计划")) {
                QTest::mouseClick(d.Command9, Qt::LeftButton);
                return;
            }
            for (int r = 1; r < d.MSFlexGrid1->Rows(); ++r)
                if (d.MSFlexGrid1->TextMatrix(r, 3) == QStringLiteral("100.00"))
                    testing_support::clickCell(d.MSFlexGrid1, r, 2);
            QTest::mouseClick(d.Command3, Qt::LeftButton);
        });
        QVERIFY2(said.endsWith(cut == QStringLiteral("清空计划") ? QStringLiteral("计划表删除成功！") : QStringLiteral("计划已删除！")),
                 qPrintable(said));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toInt(),
                 cut == QStringLiteral("清空计划") ? 0 : 1);

        // Into force, on the road: the state stored afterwards and what the user was told.
        const auto takeEffect = [&]() -> std::pair<QString, QString> {
            if (road == QStringLiteral("command")) {
                const ledger::Done done = ledger::signAndTakeEffect(number, TestDb::contractId(number), state, QDate::currentDate(), QDate::currentDate(),
                                                                    QStringLiteral("王经理"), QStringLiteral("张明"));
                return {stored(QStringLiteral("合同状态"), number), done.message()};
            }
            const QString after = road == QStringLiteral("worklist") ? sign(kAdministrator, number) : pressTheSigningButton(form);
            return {after, m_prompts->texts().value(m_prompts->texts().size() - 1)};
        };
        const auto asStored = [&] {
            return TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number}) + QLatin1Char('\n')
                   + TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
        };
        const QString before = asStored();
        const QString named = QStringLiteral("合同【%1 %2】\n").arg(number, stored(QStringLiteral("合同名称"), number));
        const QString verb = state == QStringLiteral("审批通过") ? QStringLiteral("签订") : QStringLiteral("生效");
        const QString refusal = cut == QStringLiteral("清空计划")
                                    ? named + QStringLiteral("的付款计划没有建立，不能%1！\n请去建立合同付款计划表！").arg(verb)
                                    : named + QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！");
        for (int press = 0; press < 2; ++press) {
            QCOMPARE(takeEffect(), std::make_pair(state, refusal));
            QCOMPARE(asStored(), before);
        }

        // Planned again to its amount, in the dialog that cut it.
        if (road == QStringLiteral("worklist")) {
            signIn(kAdministrator);
            form = recordFormOf(number);
            QVERIFY(form);
        }
        QCOMPARE(planLines(form, cut == QStringLiteral("清空计划") ? planned : planned.mid(1), condition), QString());
        QCOMPARE(takeEffect().first, QStringLiteral("履行中"));
    }

    // An older program left FW-00000021 (24000, approved, 签约中) with a plan that does not add up
    // to its amount: two of its four lines of 6000 gone, or none at all. In the effectiveness form
    // the worklist's 生效处理 opens, 合同签订 is refused in the plan dialog's words, nothing written;
    // the form's plan button opens the dialog editable, the missing amount is planned there and
    // saved, the dialog is then frozen, and 合同签订 takes the contract into force. With its plan
    // adding up (the demo's), the dialog offers no editing and the ledger refuses a change.
    void aContractInSigningWithAPlanShortOfItsAmountIsPlannedAndTakesEffect_data()
    {
        QTest::addColumn<int>("linesLeft"); // of the demo's four
        QTest::newRow("a plan of 12000") << 2;
        QTest::newRow("no plan") << 0;
        QTest::newRow("a plan adding up") << 4;
    }
    void aContractInSigningWithAPlanShortOfItsAmountIsPlannedAndTakesEffect()
    {
        QFETCH(int, linesLeft);
        TestDb demo(true);
        const QString number = QStringLiteral("FW-00000021");
        // The lines due after the last one left go (the demo's fall due quarterly from 2025-12-31).
        const QDate lastLeft = QDate(2025, 12, 31).addMonths(3 * (linesLeft - 1));
        db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ? AND 付款日期 > ?"),
                    {number, linesLeft == 0 ? QStringLiteral("2000-01-01") : lastLeft.toString(QStringLiteral("yyyy-MM-dd 23:59:59"))});
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toInt(), linesLeft);
        QCOMPARE(stored(QStringLiteral("合同状态"), number), QStringLiteral("签约中"));
        QCOMPARE(toTheEffectivenessForm(kAdministrator, number), QString());
        Frm合同信息生效处理 *form = Frm合同信息生效处理::instance();
        QCOMPARE(form->Text1.text(1), number);
        const auto planStored = [&] {
            return TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表 WHERE 合同编号 = ? ORDER BY ID"), {number});
        };
        if (linesLeft == 4) {
            const QString before = planStored();
            QCOMPARE(inThePlanDialog(form, [](frm合同收付款计划设置 &) {}), QStringLiteral("the plan dialog offered no editing"));
            const qint64 line = TestDb::value(QStringLiteral("SELECT MIN(ID) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toLongLong();
            QCOMPARE(ledger::deletePlanRow({number, TestDb::contractId(number)}, TestDb::planLineAsRead(number, line)).message(),
                     QStringLiteral("合同【FW-00000021】已被提交（当前状态【签约中】），不能修改计划！"));
            QCOMPARE(planStored(), before);
            QCOMPARE(pressTheSigningButton(form), QStringLiteral("履行中"));
            return;
        }
        const QString named = QStringLiteral("合同【%1 %2】\n").arg(number, stored(QStringLiteral("合同名称"), number));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number});
        QCOMPARE(pressTheSigningButton(form), QStringLiteral("签约中"));
        QCOMPARE(m_prompts->texts().last(), linesLeft == 0 ? named + QStringLiteral("的付款计划没有建立，不能签订！\n请去建立合同付款计划表！")
                                                           : named + QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number}), before);

        QCOMPARE(planLines(form, linesLeft == 0 ? QStringList{QStringLiteral("12000"), QStringLiteral("12000")} : QStringList{QStringLiteral("12000")},
                           QStringLiteral("巡检完成后")),
                 QString());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(付款金额) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toDouble(), 24000.0);
        QCOMPARE(inThePlanDialog(form, [](frm合同收付款计划设置 &) {}), QStringLiteral("the plan dialog offered no editing"));
        QCOMPARE(pressTheSigningButton(form), QStringLiteral("履行中"));
        QCOMPARE(m_prompts->texts().last(), QStringLiteral("当前合同已签订生效！"));
    }

    // A closed contract in force whose plan does not add up to its amount is planned from its record
    // form until it does, and is then paid or received. FW-00000003 as an earlier build left it: its
    // 合同生效处理 signed it into force (2025-09-01, 吴经理 and 张明) without a plan, and kept no record
    // of its force; GG-00000107 as a database from before any plan rule may hold it: its third line
    // gone, 24000 planned of 36000 with 5000 received. The payment window shows a contract without
    // lines as the contract's amount, 36000 to pay, not paid in full, and 确定 asks for plan lines;
    // the record form's plan button opens the plan dialog for its editing, the plan is made up to the
    // amount and then frozen, and the money window books on the new lines.
    void aContractInForceWithoutAPlanIsPlannedThenPaid_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("lines");   // planned in the dialog, due today
        QTest::addColumn<QString>("booked");      // what the money window then books on them
        QTest::newRow("payment, no plan") << "FW-00000003" << QStringList{"18000", "18000"} << "36000.00";
        QTest::newRow("receipt, a plan short of its amount") << "GG-00000107" << QStringList{"12000"} << "12000.00";
    }
    void aContractInForceWithoutAPlanIsPlannedThenPaid()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, lines);
        QFETCH(QString, booked);
        TestDb demo(true);
        const bool receipt = number.startsWith(QStringLiteral("GG"));
        if (receipt) {
            db::execute(QStringLiteral("DELETE FROM 合同收款计划表 WHERE 合同编号 = ? AND 收款日期 > '2026-07-01'"), {number});
        } else {
            db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
            db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 合同签订日期 = '2025-09-01', 合同生效日期 = '2025-09-01',"
                                       " 对方签约人 = '吴经理', 签约人 = '张明' WHERE 合同编号 = ?"),
                        {number});
            db::execute(QStringLiteral("DELETE FROM 合同生效记录"));
        }
        signIn(kAdministrator);
        if (!receipt) {
            frm合同付款处理::registerOpener();
            QStringList shown;
            {
                platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                    auto &p = dynamic_cast<frm合同付款处理 &>(dialog);
                    p.show();
                    if (!QTest::qWaitForWindowExposed(&p))
                        return 0;
                    shown << p.Text3[2]->text() << p.Text3[3]->text() << p.Text3[4]->text() << p.Label2->text()
                          << (p.Command1->isEnabled() ? QStringLiteral("确定 offered") : QStringLiteral("确定 greyed"));
                    m_prompts->clear();
                    QTest::mouseClick(p.Command1, Qt::LeftButton);
                    shown << m_prompts->texts();
                    QTest::mouseClick(p.Command2, Qt::LeftButton);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return 0;
                });
                frm合同管理 *list = listShowing(number);
                m_prompts->clear();
                QTest::mouseClick(list->Command7, Qt::LeftButton);
            }
            QCOMPARE(shown, (QStringList{QStringLiteral("36000.00"), QStringLiteral("0.00"), QStringLiteral("36000.00"), QString(),
                                         QStringLiteral("确定 offered"), QStringLiteral("您没有选择合同付款计划，请先选择！")}));
            closeChildren();
        }

        Frm合同信息 *form = recordFormOf(number);
        QVERIFY(form);
        QCOMPARE(planLines(form, lines, QStringLiteral("补足合同金额")), QString());
        const QString table = receipt ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
        QCOMPARE(TestDb::value(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE 合同编号 = ?")
                                   .arg(receipt ? QStringLiteral("收款金额") : QStringLiteral("付款金额"), table),
                               {number})
                     .toDouble(),
                 36000.0);
        // Once it adds up the plan is frozen, as every plan of a contract in force.
        QCOMPARE(inThePlanDialog(form, [](frm合同收付款计划设置 &) {}), QStringLiteral("the plan dialog offered no editing"));
        closeChildren();
        if (receipt)
            QCOMPARE(receiveInTheWindow(number, {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}), booked);
        else
            QCOMPARE(payInTheWindow(number).second, booked);
    }

    // The plan dialog's save and 提交 add up the same lines. A supplement of FW-00000101 of 1200,
    // merged, made in the panel of the list's record form, planned 1000 + 200 in the plan dialog;
    // then the cashier's program voids its line of 200 (合同付款计划表 keeps a 作废 flag that no
    // window here writes). A voided line adds nothing: at 1200, 计划保存 of the plan as the dialog
    // loads it and 提交 are both refused in the dialog's words, saying that the voided line does
    // not count, and nothing is written; saved at 1000 in the form, the dialog saves and 提交
    // submits.
    void theDialogAndTheSubmissionAddUpTheSameLines_data()
    {
        QTest::addColumn<QString>("amount"); // saved in the form once the line was voided
        QTest::addColumn<QString>("refusal"); // of both; empty: both accept
        QTest::newRow("the voided line counted") << "1200"
                                                  << QStringLiteral("付款计划表的合计金额不等于合同金额，请检查计划表！\n"
                                                                    "已作废的付款计划1条（合计200.00）不计入合计金额。");
        QTest::newRow("without the voided line") << "1000" << QString();
    }
    void theDialogAndTheSubmissionAddUpTheSameLines()
    {
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        TestDb demo(true);
        m_demoFile = demo.file();
        signIn(kAdministrator);
        Frm合同信息 *form = recordFormOf(QStringLiteral("FW-00000101"));
        QVERIFY(form);
        const QString supplement = supplementInThePanel(form, QStringLiteral("1200"), QStringLiteral("FK03"), true);
        QVERIFY2(!supplement.isEmpty(), qPrintable(m_prompts->texts().join('|')));
        QCOMPARE(planLines(form, {QStringLiteral("1000"), QStringLiteral("200")}, QStringLiteral("补充协议款项")), QString());
        const QString failed = TestDb::runElsewhere(
            m_demoFile, QStringLiteral("UPDATE 合同付款计划表 SET 作废 = 1 WHERE 合同编号 = '%1' AND 付款金额 = 200").arg(supplement));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        if (amount != QStringLiteral("1200")) {
            testing_support::retype(form->Text1.edit(4), amount);
            QVERIFY2(saveInTheForm(form, amount), qPrintable(m_prompts->texts().join('|')));
        }
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表 WHERE 合同编号 = ?"), {supplement});

        // 计划保存 of the plan as the dialog loads it.
        const QString said = inThePlanDialog(form, [&](frm合同收付款计划设置 &d) {
            QCOMPARE(d.MSFlexGrid1->Rows(), 4); // both lines and the total
            m_prompts->script({PromptAnswer::Yes});
            QTest::mouseClick(d.Command8, Qt::LeftButton);
        });
        QCOMPARE(said.section('|', -1), refusal.isEmpty() ? QStringLiteral("付款计划保存成功！") : refusal);
        if (!refusal.isEmpty())
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同付款计划表 WHERE 合同编号 = ?"), {supplement}), before);

        // 提交 in the same form.
        const QString row = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {supplement});
        if (refusal.isEmpty()) {
            QVERIFY2(submitInTheForm(form) == QStringLiteral("审批通过"), qPrintable(m_prompts->texts().join('|')));
            return;
        }
        QCOMPARE(submitInTheForm(form), QStringLiteral("未提交"));
        QCOMPARE(m_prompts->texts().last(),
                 QStringLiteral("合同【%1 %2】\n").arg(supplement, stored(QStringLiteral("合同名称"), supplement)) + refusal);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {supplement}), row);
    }

    // A save that would leave valid money on plan lines its contract could no longer have is
    // refused with the ledger's text naming them, and nothing is written. No window moves money on
    // a contract that can still be saved (a draft), so the payment stands on the draft FW-00000202
    // as an older program's rows may hold it; the list's record form saves it as 广告位经营合同.
    void aSaveLeavesNoMoneyOnLinesTheContractCannotHave()
    {
        TestDb demo(true);
        signIn(kAdministrator);
        const QString number = QStringLiteral("FW-00000202");
        const QVariant line = TestDb::value(QStringLiteral("SELECT MIN(ID) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number});
        db::execute(QStringLiteral("INSERT INTO 合同付款记录 (合同付款计划ID, 付款日期, 付款金额, 凭证编号, 作废) VALUES (?, '2026-06-30', 9000, 'BX-OLD', 0)"),
                    {line});
        const QString row = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number});
        Frm合同信息 *form = recordFormOf(number);
        QVERIFY(form);
        QVERIFY(form->Command2->isEnabled());
        QVERIFY(pickType(form->Command5, form->List1, QStringLiteral("SK01")));
        m_prompts->clear();
        m_prompts->script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(m_prompts->texts().last(),
                 QStringLiteral("合同【FW-00000202】的付款计划【2026-06-30，ID %1】上已有有效付款记录，而收款合同不能有付款计划，"
                                "这些付款不能留在不属于该合同的计划上。请先作废这些付款记录。本次修改没有保存！")
                     .arg(line.toString()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息 WHERE 合同编号 = ?"), {number}), row);
    }

    // The query's 合同查看 offers no status action on a renewal made at termination, which the
    // record forms put into force: 1001 in each of his posts on WX-00000070's, 1002 on the one the
    // finance head made of 工程部's CG-00000105. The contract is found by the fuzzy search over
    // every department the post may see.
    void viewFormOffersNoStatusActionOnARenewal()
    {
        TestDb demo(true);
        const QString office = renewedAtTermination(kAdministrator, QStringLiteral("WX-00000070"));
        QVERIFY2(office.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-"))), qPrintable(office));
        const QString engineering = renewedAtTermination(kFinance, QStringLiteral("CG-00000105"));
        QVERIFY2(engineering.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-"))), qPrintable(engineering));
        for (const auto &[who, renewal] : {std::pair{kAdministrator, office}, std::pair{kFinance, office},
                                           std::pair{kEngineer, engineering}}) {
            signIn(who);
            shell::ChildWindows::show(frm合同查询::instance());
            frm合同查询 *query = frm合同查询::instance();
            if (query->Check2->isEnabled() && !query->Check2->isChecked())
                testing_support::clickButton(query->Check2);
            QTest::mouseClick(query->Command9, Qt::LeftButton);
            testing_support::typeInto(query->Picture6->Text4, renewal);
            QTest::keyClick(query->Picture6->Text4, Qt::Key_Return);
            const int row = rowOf(query->MSFlexGrid1, renewal);
            QVERIFY2(row > 0, qPrintable(who.name + QStringLiteral(": ") + m_prompts->texts().join('|')));
            clickRow(query->MSFlexGrid1, row);
            QTest::mouseClick(query->Command5, Qt::LeftButton);
            QVERIFY(Frm合同信息查看::exists());
            Frm合同信息查看 *view = Frm合同信息查看::instance();
            QCOMPARE(view->Text1.text(1), renewal);
            QCOMPARE(view->Label2->text(), QStringLiteral("签约中"));
            for (QPushButton *b : {view->Command2, view->Command3, view->Command10, view->Command18, view->Command19,
                                   view->Command20, view->Command31})
                QVERIFY2(!b->isVisible() && !b->isEnabled(), qPrintable(who.name + QStringLiteral(": ") + b->text()));
            QCOMPARE(view->Command9->text(), QStringLiteral("流转情况"));
        }
    }

    // One Enter, one press: the record form opened from the list and closed by Enter on 退出
    // gives the focus back to the list's grid, on the row it showed, and nothing else is pressed
    // (no window is shown meanwhile).
    void recordFormGivesTheFocusBackToItsRow()
    {
        TestDb demo(true);
        signIn(kAdministrator);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        frm合同管理 *w = listShowing(QStringLiteral("FW-00000101"));
        const int row = rowOf(w->MSFlexGrid1, QStringLiteral("FW-00000101"));
        QCOMPARE(w->MSFlexGrid1->Row(), row);
        QStringList shown; // the windows shown meanwhile, by name
        struct Shows : QObject {
            QStringList *names;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                    *names << o->objectName();
                return false;
            }
        } shows;
        shows.names = &shown;
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(Frm合同信息::exists());
        QPointer<Frm合同信息> form = Frm合同信息::instance(); // deleted as its frame closes
        QCOMPARE(form->Text1.text(1), QStringLiteral("FW-00000101"));
        qApp->installEventFilter(&shows);
        form->Command6->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_area->windowHandle(), Qt::Key_Return); // as the key reaches the window
        QApplication::processEvents();
        qApp->removeEventFilter(&shows);
        QVERIFY(!form || !form->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->MSFlexGrid1);
        QCOMPARE(w->MSFlexGrid1->Row(), row);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char(' '))));
    }

    // The forms the effectiveness worklist opens start in 合同名称, not in the read-only 部门 box:
    // 生效处理 on a contract waiting for its effect (the effectiveness form), and 新增 (the record
    // form) with the name's prompt selected.
    void worklistFormsStartInTheName()
    {
        TestDb demo(true);
        signIn(kAdministrator);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        shell::ChildWindows::show(frm合同生效处理::instance());
        frm合同生效处理 *worklist = frm合同生效处理::instance();
        clickRow(worklist->MSFlexGrid1, rowOf(worklist->MSFlexGrid1, QStringLiteral("FW-00000021")));
        QTest::mouseClick(worklist->Command2, Qt::LeftButton);
        QVERIFY(Frm合同信息生效处理::exists());
        QCOMPARE(Frm合同信息生效处理::instance()->Text1.text(1), QStringLiteral("FW-00000021"));
        QCOMPARE(QApplication::focusWidget(), Frm合同信息生效处理::instance()->Text1[0]);

        shell::ChildWindows::show(worklist);
        QTest::mouseClick(worklist->Command3, Qt::LeftButton);
        QVERIFY(Frm合同信息::exists());
        Frm合同信息 *form = Frm合同信息::instance();
        QCOMPARE(QApplication::focusWidget(), form->Text1[0]);
        QCOMPARE(form->Text1.edit(0)->selectedText(), QStringLiteral("<请输入合同名称>"));
    }

    // The lists open as the README says: the finance head's on 财务部 with no contract, every
    // department's once 所有部门的合同 is ticked; the administrator's on 合同管理部, his offices'
    // contracts once 所有授权部门的合同 is ticked. Both open on the contracts in force.
    void listsOpenAsTheReadmeSays()
    {
        TestDb demo(true);
        signIn(kFinance);
        shell::ChildWindows::show(frm合同管理::instance());
        frm合同管理 *w = frm合同管理::instance();
        QCOMPARE(w->Text1->text(), QStringLiteral("D02 财务部"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QVERIFY(w->Label1[2]->text().startsWith(QStringLiteral("共有【0】份")));
        QCOMPARE(w->Check1->text(), QStringLiteral("所有部门的合同"));
        testing_support::clickButton(w->Check1);
        for (const char *n : {"FW-00000101", "GG-00000004", "CG-00000104", "CG-00000105", "WX-00000103"})
            QVERIFY2(rowOf(w->MSFlexGrid1, QString::fromUtf8(n)) > 0, n);

        signIn(kAdministrator);
        shell::ChildWindows::show(frm合同管理::instance());
        w = frm合同管理::instance();
        QCOMPARE(w->Text1->text(), QStringLiteral("D01 合同管理部"));
        QVERIFY(rowOf(w->MSFlexGrid1, QStringLiteral("FW-00000101")) > 0);
        QCOMPARE(rowOf(w->MSFlexGrid1, QStringLiteral("CG-00000104")), -1);
        QCOMPARE(w->Check1->text(), QStringLiteral("所有授权部门的合同"));
        testing_support::clickButton(w->Check1);
        QVERIFY(rowOf(w->MSFlexGrid1, QStringLiteral("CG-00000104")) > 0); // 西岸管理处
        QCOMPARE(rowOf(w->MSFlexGrid1, QStringLiteral("CG-00000105")), -1); // 工程部: not his
        QVERIFY(m_prompts->texts().isEmpty());
    }

    // A contract whose department the list's tree leaves out (ended by the organisation program,
    // or 非日常 for a post without that right) is listed with 所有授权部门的合同 and paid as any
    // other: 合同付款处理 names the department as its row does, and the claim is stored.
    void aContractOfADepartmentOutOfTheTreeIsPaid_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("ended") << "UPDATE 职能部门new SET 终止日期 = '2026-01-01' WHERE 职能部门编号 = 'D11'";
        QTest::newRow("非日常") << "UPDATE 职能部门new SET 非日常 = 1 WHERE 职能部门编号 = 'D11'";
    }
    void aContractOfADepartmentOutOfTheTreeIsPaid()
    {
        QFETCH(QString, change);
        TestDb demo(true);
        db::execute(change);
        signIn(kAdministrator);
        const QString number = QStringLiteral("CG-00000104");
        frm合同管理 *list = listShowing(number);
        QVERIFY(list->Check1->isChecked());
        QVERIFY(rowOf(list->MSFlexGrid1, number) > 0);
        QVERIFY(list->显示部门(QStringLiteral("D11")).isEmpty());
        QString dept;
        const auto [shown, paid] = payInTheWindow(number, [&](frm合同付款处理 &p) {
            dept = p.Text3[5]->text();
            if (p.Text1->text() == QStringLiteral("0"))
                testing_support::clickCell(p.MSFlexGrid1, 1, frm合同付款处理::选);
        });
        QCOMPARE(dept, QStringLiteral("D11 西岸管理处"));
        QCOMPARE(shown, QStringLiteral("23800.00"));
        QCOMPARE(paid, QStringLiteral("23800.00"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT R.付款金额 FROM 合同付款记录 R INNER JOIN 合同付款计划表 L"
                                             " ON R.合同付款计划ID = L.ID WHERE R.作废 = 0 AND L.合同编号 = ?"),
                              {number}),
                 QStringLiteral("23800"));
    }

    // The open-ended GG-00000102: the list shows what was received (its voided receipt not
    // counted), the summary statistics the contract amount as stored, as the README says.
    void openEndedContractAsTheReadmeSays()
    {
        TestDb demo(true);
        signIn(kAdministrator);
        grid::FlexGrid *g = listShowing(QStringLiteral("GG-00000102"))->MSFlexGrid1;
        const int row = rowOf(g, QStringLiteral("GG-00000102"));
        QVERIFY(row > 0);
        QCOMPARE(g->TextMatrix(row, 7), QStringLiteral("24150.50"));
        reports::SummaryFilter f;
        f.departments = {QStringLiteral("D01")};
        f.types = {QStringLiteral("SK01")};
        f.states = {QStringLiteral("履行中")};
        const std::vector<reports::SummaryDetailRow> detail = reports::summaryDetail(f, QStringLiteral("收款合同"), QStringLiteral("D01"));
        auto open = std::find_if(detail.begin(), detail.end(), [](const reports::SummaryDetailRow &r) { return r.number == QStringLiteral("GG-00000102"); });
        QVERIFY(open != detail.end());
        QCOMPARE(open->amount, QStringLiteral("0.00"));
        QCOMPARE(reports::summaryGroups(f, QStringLiteral("收款合同")).front().amount, QStringLiteral("36000.00")); // GG-00000107 alone
    }

    // A demo database an earlier build made and a person worked in gets today's schema at its next
    // start, and no demo rows: the demo files that build never ran stay unrun. As the build before
    // the approved contracts' plans left it (no 合同生效记录 yet, FW-00000003 and FW-00000021 waiting
    // without a plan), and one before the demo road too (a registered account the road adds is not
    // there): opened, the table is made and every row stays as it was.
    void anEarlierDemoDatabaseGetsTheSchemaAndNoDemoRows_data()
    {
        QTest::addColumn<QStringList>("neverRun"); // the demo files the earlier build did not have
        QTest::newRow("before the plans of the approved contracts") << QStringList{"84_plans_of_approved.sql"};
        QTest::newRow("before the demo road too") << QStringList{"83_demo_road.sql", "84_plans_of_approved.sql"};
    }
    void anEarlierDemoDatabaseGetsTheSchemaAndNoDemoRows()
    {
        QFETCH(QStringList, neverRun);
        TestDb demo(true);
        const QString file = demo.file();
        db::execute(QStringLiteral("DROP TABLE 合同生效记录"));
        db::execute(QStringLiteral("DELETE FROM 合同付款计划表 WHERE 合同编号 IN ('FW-00000003', 'FW-00000021')"));
        if (neverRun.contains(QStringLiteral("83_demo_road.sql")))
            db::execute(QStringLiteral("DELETE FROM 报销银行账户表 WHERE 开户人名称 = '恒声视听系统工程有限公司'"));
        for (const QString &f : neverRun)
            db::execute(QStringLiteral("DELETE FROM _demo_data WHERE name = ?"), {f});
        const auto snapshot = [] {
            QStringList rows;
            for (const char *table : {"合同信息", "合同付款计划表", "合同收款计划表", "报销银行账户表", "合同相关方设置", "GroupPrivilege", "_demo_data"})
                rows << TestDb::rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(table)));
            return rows;
        };
        const QStringList before = snapshot();
        db::DbConnection::close();
        db::DbConnection::openEmbedded(file, true);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '合同生效记录'")).toInt(), 1);
        QCOMPARE(snapshot(), before);
    }
};

REGISTER_TEST(DemoRoadTest);
#include "tst_demoroad.moc"
