// The payment window's submission: the checks of the inputs, the budget year, the budget check,
// the approval route and the claim, written in one transaction.
#include "payments/frm合同付款处理.h"

#include "common/dataservices.h"
#include "common/errors.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "ledger/budget.h"
#include "platform/focushandover.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"
#include "shell/signin.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using payments::DecimalText;

namespace {

bool blank(const QLineEdit *b) { return b->text().trimmed().isEmpty(); }

} // namespace

void frm合同付款处理::setBusy(bool busy)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Frame1, Frame2, Frame3, Command1, Command2, Command3})
        w->setEnabled(!busy);
    if (busy) {
        Picture9->adjustSize();
        Picture9->move((width() - Picture9->width()) / 2, (height() - Picture9->height()) / 2);
        Picture9->show();
        Picture9->raise();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        platform::showProgress();
    } else {
        Picture9->hide();
        QApplication::restoreOverrideCursor();
    }
}

void frm合同付款处理::removeAppendedRow()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 2)
        g.setRows(1);
    else
        g.RemoveItem(g.Rows() - 1);
}

void frm合同付款处理::showNoPlans()
{
    PlanEditor->close();
    MSFlexGrid1->setRows(1);
    LineBalances.clear();
    LineRefusals.clear();
    LineContracts.clear();
    Text1->setText(QStringLiteral("0"));
    for (int i : {2, 3, 4})
        Text3[i]->clear();
}

void frm合同付款处理::Command1_Click()
{
    // A check that stops the submission does not leave the status line saying it is still checking.
    const QString checking = QStringLiteral("状态：正在审核信息完整性...");
    const auto statusAfterCheck = qScopeGuard([this, checking] {
        if (Label2->text() == checking)
            Label2->setText(QStringLiteral("状态：信息审核未通过！"));
    });
    grid::FlexGrid &g = *MSFlexGrid1;
    const bool closed = Label5->text() == QStringLiteral("闭口合同");
    // A stop on a field's fault names it in the status line till the field is mended (`holds`).
    auto stop = [this](const QString &text, QWidget *focus = nullptr, const QString &status = {},
                       std::function<bool()> holds = {}) {
        if (!status.isEmpty()) {
            Label2->setText(status);
            ShownFault = {status, std::move(holds)};
        }
        inform(text);
        if (focus)
            focus->setFocus();
    };
    if (closed) {
        bool any = false;
        for (int r = 1; r < g.Rows() && !any; ++r)
            any = isPicked(r);
        if (!any)
            return stop(QStringLiteral("您没有选择合同付款计划，请先选择！"));
    }
    const std::optional<DecimalText> amount = payments::readAmount(Text1->text());
    if (!amount)
        return stop(QStringLiteral("付款金额【") + Text1->text() + QStringLiteral("】不是有效的金额，请检查！"), Text1);
    if (ledger::cents(*amount).isZero())
        return stop(QStringLiteral("付款金额不能为零！"), Text1);
    if (amount->negative)
        return stop(QStringLiteral("付款金额不能为负数！"), Text1);
    if (blank(Text17))
        return stop(QStringLiteral("报销单摘要为必填项！"), Text17);
    if (blank(Text10))
        return stop(QStringLiteral("请选择报销对应科目！"), Text10);
    if (Combo1->currentIndex() < 0)
        return stop(QStringLiteral("请选择付款方式！"), Combo1);
    if (Combo2->currentIndex() < 0)
        return stop(QStringLiteral("请选择报销费用性质！"), Combo2);
    if (Combo3->currentIndex() < 0)
        return stop(QStringLiteral("请选择报销费用类别！"), Combo3);
    Label2->setText(checking);
    platform::showProgress();
    if (Combo4->currentIndex() < 0)
        return stop(QStringLiteral("请选择经办人！"), Combo4);
    if (Text3[5]->text().trimmed().isEmpty() || !Text3[5]->text().contains(QLatin1Char(' ')))
        return stop(QStringLiteral("合同的对应部门【") + Text3[5]->text() + QStringLiteral("】不是“代号 名称”的形式，不能付款！"));
    try {
        if (!db::DbConnection::isOpen())
            db::DbConnection::reopen();
        if (!payments::findSubject(Text10->text()))
            return stop(QStringLiteral("科目【") + Text10->text() + QStringLiteral("】不在财务科目中，请重新选择！"), Text10);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (Combo1->currentText() != QStringLiteral("银行-网上银行")) {
        Text6->clear();
        Text7->clear();
        Text7->setProperty("Tag", QString());
    } else if (Text5->text().isEmpty() || Text6->text().isEmpty() || Text7->text().isEmpty()
               || Text7->property("Tag").toString().isEmpty()) {
        return stop(QStringLiteral("收款账户信息不完整，请重新选择对方单位"), Text5);
    }
    if (invoiceNumberMissing())
        return stop(QStringLiteral("你未输入发票编号，请核对！"), Text4, QStringLiteral("状态：发票号码没有输入！"),
                    [this] { return invoiceNumberMissing(); });
    const std::optional<DecimalText> invoice = payments::readAmount(Text12->text());
    if (!invoice && !blank(Text12))
        return stop(QStringLiteral("发票金额【") + Text12->text() + QStringLiteral("】不是有效的金额，请检查！"), Text12);
    if (invoiceAmountMissing())
        return stop(QStringLiteral("请填写发票金额(含税)！"), Text12, QStringLiteral("状态：报销金额没有输入！"),
                    [this] { return invoiceAmountMissing(); });
    if (invoice->negative)
        return stop(QStringLiteral("发票金额不能为负数！"), Text12);
    const std::optional<DecimalText> tax = blank(Text13) ? std::optional<DecimalText>(DecimalText{}) : payments::readAmount(Text13->text());
    if (!tax || tax->negative)
        return stop(QStringLiteral("发票税额【") + Text13->text() + QStringLiteral("】不是有效的金额，请检查！"), Text13);
    // The contract as stored now (gone, no longer taking a payment, its setting or department
    // changed) is told before the checks of the tax.
    try {
        if (const ledger::Done judged = ledger::judgeClaimContract(claimInput()); !judged) {
            refusedOnStoredRows(judged.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage({}, e);
        return;
    }
    const std::optional<DecimalText> rate = payments::readAmount(Text19->text());
    if (!blank(Text19) && !rate)
        return stop(QStringLiteral("税率【") + Text19->text() + QStringLiteral("】不是有效的数字，请检查！"), Text19);
    const auto rateMissing = [this] { return taxRateMissing(); };
    if (!ledger::cents(*tax).isZero()) {
        if (taxSubjectMissing())
            return stop(QStringLiteral("没有设置【") + Combo3->currentText()
                            + QStringLiteral("】对应的应税科目！\n\n请在【系统设置】中的“会计科目类别设置”模块中\n设置对应的应税科目！"),
                        nullptr, QStringLiteral("状态：会计科目类别的应税科目没有设置！"), [this] { return taxSubjectMissing(); });
        if (taxRateMissing())
            return stop(QStringLiteral("有税金，税率为必填项，请输入计算税金的税率！"), Text19,
                        QStringLiteral("状态：发票税金的税率没有输入！"), rateMissing);
    } else if (taxRateMissing()) {
        return stop(QStringLiteral("发票税率为必填项，税率可以填零！"), Text19, QStringLiteral("状态：发票税金的税率没有输入！"),
                    rateMissing);
    }
    // Everything the claim command would refuse as the rows stand, told before the questions (the
    // tax of zero, the open contract's payment, the previous year's budget): the invoice as the
    // command reads it (its tax against its amount and rate) and the payment against it, gross or
    // net by the contract's stored 是否含税; then the handler, the payee account, the picked lines
    // (one paid, voided or deleted elsewhere meanwhile), the approval route and the post's right;
    // and a budget whose year no question picks. The command judges all again when it writes.
    try {
        const ledger::ClaimInput payment = claimInput();
        if (const ledger::Done judged = ledger::judgeClaimAgainstInvoice(payment); !judged)
            return stop(judged.message(), Text12);
        if (const ledger::Done judged = ledger::judgeClaim(payment); !judged) {
            if (judged.refusal().kind == ledger::Refusal::Kind::NoRoute)
                Label2->setText(QStringLiteral("状态：获取合同审批路径失败！"));
            refusedOnStoredRows(judged.refusal());
            return;
        }
        if (Combo2->currentText() == QStringLiteral("预算")) {
            const ledger::Result<int> cutOff = budgetCutOff();
            if (!cutOff)
                return stop(cutOff.message());
            if (QDate::currentDate().month() > *cutOff)
                if (const ledger::Done fits = judgeBudget(QDate::currentDate()); !fits)
                    return stop(fits.message());
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage({}, e);
        return;
    }
    if (ledger::cents(*tax).isZero()
        && !ask(QStringLiteral("是否允许发票税额为零？\n\n当发票税额为零时，税率填零！"))) {
        Text13->setFocus();
        return;
    }
    const bool open = Label5->text() == QStringLiteral("开口合同");
    if (open) {
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 序, QString::number(r));
        grid::fitRowNumbers(g, 序);
        setPicked(r, true);
        g.setTextMatrix(r, 日期, DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
        const QString text = ledger::money(*amount);
        g.setTextMatrix(r, 计划金额, text);
        g.setTextMatrix(r, 余额, text);
        g.setTextMatrix(r, 本次, text);
        g.setTextMatrix(r, 科目, Text10->text());
        g.setTextMatrix(r, 税金科目, Text16->text());
        g.setRow(r);
        if (!ask(QStringLiteral("您确定要为开口合同支付本次合同款项吗？"))) {
            removeAppendedRow();
            return;
        }
    }
    bool saved = false;
    bool shown = true;
    {
        // The controls are disabled while the claim is written and the plans read again: the focus
        // waits on the window meanwhile and is back on 确定 after a refusal; once saved, 确定 stays
        // disabled until the next payment is chosen (nextPaymentChosen), which starts at the plan
        // lines. The invoice boxes keep what was typed: the rate stays beside the tax it gave.
        const platform::FocusParked parked({Frame1, Frame2, Frame3, Command1, Command2, Command3}, this, {MSFlexGrid1});
        setBusy(true);
        saved = CheckBudgetAndSubmit();
        setBusy(false);
        if (saved) {
            const QString rate = Text19->text();
            try {
                LoadPaymentPlans();
            } catch (const std::exception &e) {
                // Saved all the same. The plans before it, the payment's lines still ticked and
                // their balances before it, are not left standing (分摊 on them would offer it again,
                // or have the next refused as paid elsewhere): none are shown, 确定 stays off, and
                // the window reads the plans when opened again.
                showNoPlans();
                common::StoredNotReadMessage(QStringLiteral("合同付款提交审批成功！"), QStringLiteral("付款计划"), e);
                shown = false;
            }
            Text19->setText(rate);
            Command1->setEnabled(false);
            // The next payment is chosen on the plans as read again; a grid not read again still
            // holds the payment just stored, so 确定 waits for the window to be opened again.
            AwaitingNextPayment = shown;
        }
    }
    if (saved) {
        Entered.markSaved();
        if (shown)
            inform(QStringLiteral("合同付款提交审批成功！"));
    } else if (open) {
        // The driver has told the user why, once; the row it was to pay goes again.
        removeAppendedRow();
    }
    if (std::optional<ledger::Refusal> refused = std::exchange(RefusedClaim, std::nullopt))
        refusedOnStoredRows(*refused);
}

QStringList frm合同付款处理::rereadPaymentPlans()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    PlanEditor->close();
    // The rows picked, by their line's ID: a line shown in several rows keeps each row's amount in
    // the order of its rows.
    struct Picks {
        QString date;
        std::vector<QString> amounts;
    };
    std::map<int, Picks> picked;
    for (int r = 1; r < g.Rows(); ++r)
        if (const QString id = g.TextMatrix(r, 计划ID); isPicked(r) && !id.isEmpty()) {
            Picks &p = picked[id.toInt()];
            p.date = g.TextMatrix(r, 日期);
            p.amounts.push_back(g.TextMatrix(r, 本次));
        }
    const QString chosen = g.Row() >= 1 && g.Row() < g.Rows() ? g.TextMatrix(g.Row(), 计划ID) : QString();
    const QString rate = Text19->text();
    const QString total = Text1->text();
    LoadPaymentPlans(false);
    Text19->setText(rate);
    // The loading proposes the lines due: what is picked is the user's, as far as it still fits.
    for (int r = 1; r < g.Rows(); ++r) {
        setPicked(r, false);
        g.setTextMatrix(r, 本次, QString());
    }
    QStringList left;
    std::map<int, size_t> seen;
    int chosenRow = -1;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString id = g.TextMatrix(r, 计划ID);
        if (!chosen.isEmpty() && id == chosen && chosenRow < 0)
            chosenRow = r;
        const auto kept = picked.find(id.toInt());
        if (id.isEmpty() || kept == picked.end())
            continue;
        const size_t k = seen[id.toInt()]++;
        if (k >= kept->second.amounts.size())
            continue;
        const QString amount = kept->second.amounts[k];
        if (k + 1 == kept->second.amounts.size())
            picked.erase(kept);
        if (const QString refusal = lineRefusal(r); !refusal.isEmpty()) {
            if (k == 0)
                left << refusal;
            continue;
        }
        switch (amountFit(r, common::readLeadingNumber(amount))) {
        case AmountFit::Fits:
            setPicked(r, true);
            g.setTextMatrix(r, 本次, amount);
            break;
        case AmountFit::BeyondBalance:
            left << QStringLiteral("付款计划【%1】的余额现为【%2】，不够本次付款【%3】。")
                        .arg(g.TextMatrix(r, 日期), ledger::money(lineOwnLeft(r)), amount);
            break;
        case AmountFit::BeyondShare:
            left << shareBound(r);
            break;
        }
    }
    for (const auto &[id, line] : picked)
        left << QStringLiteral("付款计划【%1】已不在合同的付款计划中。").arg(line.date);
    if (chosenRow > 0)
        g.setRow(chosenRow);
    // An open contract's payment is the amount typed; a closed one's what its picked rows take.
    if (Label5->text() == QStringLiteral("开口合同"))
        Text1->setText(total);
    else
        sumPlanAmounts();
    return left;
}

void frm合同付款处理::refusedOnStoredRows(const ledger::Refusal &refusal)
{
    QStringList left;
    try {
        left = rereadPaymentPlans();
        // The account taken, by its ID, as stored now: changed, its details; gone, none.
        if (Combo1->currentText() == QStringLiteral("银行-网上银行") && PayeeAccountId > 0) {
            if (const std::optional<payments::BankAccount> a = payments::accountById(PayeeAccountId)) {
                showPayeeAccount(*a);
            } else {
                for (QLineEdit *b : {Text5, Text6, Text7})
                    b->clear();
                Text5->setProperty("Tag", QString());
                Text7->setProperty("Tag", QString());
                PayeeAccountId = 0;
            }
        }
    } catch (const std::exception &e) {
        // Never the plans the refusal judged otherwise, with their picks: none until read again.
        showNoPlans();
        common::ErrorCodeMessage(common::storedNotReadText(refusal.text, QStringLiteral("付款计划")), e);
        return;
    }
    QString text = refusal.text;
    if (!left.isEmpty())
        text += QStringLiteral("\n\n付款计划已重新读取，以下已选择的付款计划不再选择，本次付款金额随之改变：\n\n") + left.join(QLatin1Char('\n'));
    platform::Prompt::show(text, refusal.title, platform::PromptIcon::Information);
}

bool frm合同付款处理::invoiceNumberMissing() const { return Text4->text().isEmpty(); }

bool frm合同付款处理::invoiceAmountMissing() const
{
    const std::optional<DecimalText> invoice = payments::readAmount(Text12->text());
    return !invoice || ledger::cents(*invoice).isZero();
}

bool frm合同付款处理::invoiceTaxed() const
{
    const std::optional<DecimalText> tax = blank(Text13) ? std::optional<DecimalText>(DecimalText{}) : payments::readAmount(Text13->text());
    return tax && !ledger::cents(*tax).isZero();
}

bool frm合同付款处理::taxSubjectMissing() const { return invoiceTaxed() && Text16->text().isEmpty(); }

// A taxed invoice needs a rate other than zero; an untaxed one a rate, which may be zero.
bool frm合同付款处理::taxRateMissing() const
{
    if (!invoiceTaxed())
        return blank(Text19);
    const std::optional<DecimalText> rate = payments::readAmount(Text19->text());
    return !rate || rate->isZero();
}

void frm合同付款处理::followStatusFault()
{
    if (!ShownFault.holds || Label2->text() != ShownFault.text || ShownFault.holds())
        return;
    Label2->clear();
    ShownFault = {};
}

ledger::ClaimInput frm合同付款处理::claimInput() const
{
    ledger::ClaimInput in;
    in.contractNumber = Text3[0]->text();
    in.openContract = Label5->text() == QStringLiteral("开口合同");
    in.payDate = DTPicker1->date();
    in.deptCode = deptCode();
    in.handlingDept = Text8->property("Tag").toString();
    in.category = Combo3->currentText();
    in.nature = Combo2->currentText();
    in.method = Combo1->currentText();
    in.payee = Text5->text();
    in.payeeAccount = Text7->property("Tag").toString();
    in.payeeBank = Text6->text();
    in.payeeAccountId = PayeeAccountId;
    in.handlerId = Combo4->currentData().toString();
    in.remark = Text20->text();
    in.summary = Text17->text();
    in.subject = Text10->text();
    in.taxSubject = Text16->text();
    in.invoiceNumber = Text4->text();
    in.amountText = Text1->text();
    in.invoiceAmountText = Text12->text();
    in.invoiceTaxText = Text13->text();
    in.taxRateText = Text19->text();
    if (!in.openContract) {
        const grid::FlexGrid &g = *MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r) {
            if (!isPicked(r) || g.TextMatrix(r, 本次).isEmpty())
                continue;
            in.lines.push_back({g.TextMatrix(r, 计划ID).toInt(), g.TextMatrix(r, 本次)});
        }
    }
    for (int r = 1; r < MSFlexGrid4->Rows(); ++r) {
        const bool picture = MSFlexGrid4->TextMatrix(r, 1) == QStringLiteral("图片");
        in.attachments.push_back({picture, MSFlexGrid4->TextMatrix(r, 2), picture ? MSFlexGrid4->TextMatrix(r, 3) : QString()});
    }
    in.userId = shell::Session::signIn().CurrentUserId;
    in.budgetDate = QDate::currentDate();
    in.now = QDateTime::currentDateTime();
    return in;
}

ledger::Result<int> frm合同付款处理::budgetCutOff() const
{
    const QVariant setting = db::scalar(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = ?"), {QStringLiteral("上年度预算截止月份")});
    bool ok = false;
    const int cutOff = setting.toString().trimmed().toInt(&ok);
    if (!setting.isValid() || !ok)
        return ledger::Refusal{QStringLiteral("系统设置【上年度预算截止月份】没有设置或不是整数，暂时无法处理支付！")};
    return cutOff;
}

ledger::Done frm合同付款处理::judgeBudget(const QDate &budgetDate)
{
    const QString dept = deptCode();
    // No plan, or a plan without the subject's line: the message names which.
    if (const ledger::Done line = ledger::checkBudgetLine(dept, Text3[5]->text(), budgetDate.year(), Text10->text()); !line)
        return line;
    // The budget pays what the claim books: the invoice amount less its tax.
    const DecimalText booked = ledger::minus(payments::readAmount(Text12->text()).value_or(DecimalText{}),
                                               payments::readAmount(Text13->text()).value_or(DecimalText{}));
    const ledger::BudgetCheck check = ledger::GetBudgetBalance(Text10->text(), booked, budgetDate, dept);
    txtMoney->setText(check.balanceText);
    if (!check.fits)
        return ledger::Refusal{ledger::overBudgetText(check, Text10->text(), dept)};
    return {};
}

bool frm合同付款处理::CheckBudgetAndSubmit()
{
    // A refusal is shown once, in its own words and under its own title, and ends the submission.
    auto fail = [](const ledger::Refusal &refusal) {
        platform::Prompt::show(refusal.text, refusal.title, platform::PromptIcon::Information);
        return false;
    };
    const bool budget = Combo2->currentText() == QStringLiteral("预算");
    QDate budgetDate = QDate::currentDate();
    bool previousYear = false;
    try {
        if (budget) {
            const ledger::Result<int> cutOff = budgetCutOff();
            if (!cutOff)
                return fail(cutOff.refusal());
            const QDate today = QDate::currentDate();
            if (today.month() <= *cutOff) {
                const QString last = QString::number(today.year() - 1);
                if (ask(QStringLiteral("【") + last + QStringLiteral("】预算年度尚未结束，允许使用该年度预算！\n\n您是否使用同意使用【") + last
                        + QStringLiteral("】年度预算？"))) {
                    DTPicker1->setDate(QDate(today.year() - 1, 12, 31));
                    budgetDate = DTPicker1->date();
                    previousYear = true;
                } else if (DTPicker1->date().year() != today.year()) {
                    DTPicker1->setDate(today);
                }
            }
            // The budget of the year the answer chose (told before the questions where none was
            // asked); the command checks it again under the budget's lock.
            if (const ledger::Done fits = judgeBudget(budgetDate); !fits)
                return fail(fits.refusal());
        }
        ledger::ClaimInput in = claimInput();
        in.previousYear = previousYear;
        in.budgetDate = budgetDate;

        Label2->setText(QStringLiteral("状态：正在处理报销凭证..."));
        platform::showProgress();
        const ledger::Result<ledger::SavedClaim> result = ledger::SaveExpenseClaim(in);
        if (!result) {
            // A claim with no approval route says so; any other refusal is a failed save.
            Label2->setText(result.refusal().kind == ledger::Refusal::Kind::NoRoute ? QStringLiteral("状态：获取合同审批路径失败！")
                                                                                     : QStringLiteral("状态：报销单保存失败！"));
            RefusedClaim = result.refusal();
            return false;
        }
        LastClaimId = result->claimId;
        // The stored claim holds the attachments now.
        attachmentsStored();
        Label2->setText(QStringLiteral("状态：报销单保存完成！"));
        return true;
    } catch (const std::exception &e) {
        Label2->setText(QStringLiteral("状态：报销单保存处理失败！"));
        common::ErrorCodeMessage({}, e);
        return false;
    }
}
