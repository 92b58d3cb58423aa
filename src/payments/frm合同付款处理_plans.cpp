// The payment window's plan grid: loading the plan with its paid sums, ticking lines, the amount
// editor, the distribution of the amount, the invoice tax and the current total.
#include "payments/frm合同付款处理.h"

#include "common/errors.h"
#include "common/money.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "ledger/amounts.h"
#include "platform/showprogress.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using payments::DecimalText;

namespace {

QPixmap tickPicture()
{
    QPixmap p(12, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2));
    painter.drawLine(QPointF(1.5, 7.5), QPointF(4.5, 11));
    painter.drawLine(QPointF(4.5, 11), QPointF(10.5, 2.5));
    return p;
}

DecimalText cell(const grid::FlexGrid &g, int row, int col) { return common::readLeadingNumber(g.TextMatrix(row, col)); }

} // namespace

bool frm合同付款处理::isPicked(int row) const { return MSFlexGrid1->cellPictureFlag(row, 选) == PickedFlag; }

void frm合同付款处理::setPicked(int row, bool picked)
{
    static const QPixmap tick = tickPicture();
    MSFlexGrid1->setCellPictureAt(row, 选, picked ? tick : QPixmap(), picked ? PickedFlag : 0);
}

void frm合同付款处理::sumPlanAmounts()
{
    DecimalText total;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        total = common::add(total, cell(*MSFlexGrid1, r, 本次));
    Text1->setText(ledger::money(total));
    nextPaymentChosen();
}

void frm合同付款处理::nextPaymentChosen()
{
    if (!AwaitingNextPayment)
        return;
    AwaitingNextPayment = false;
    // A closed contract paid in full takes no payment: 确定 stays as its load left it.
    if (Label5->text() == QStringLiteral("闭口合同") && common::readLeadingNumber(Text3[4]->text()).isZero())
        return;
    Command1->setEnabled(true);
}

void frm合同付款处理::widenColumns(grid::FlexGrid &grid, int row, int from, int to)
{
    const QFontMetrics fm(font());
    for (int c = from; c <= to; ++c) {
        const int twips = fm.horizontalAdvance(grid.TextMatrix(row, c)) * 15 + 90;
        if (twips > grid.ColWidth(c))
            grid.setColWidth(c, twips);
    }
}

void frm合同付款处理::LoadPaymentPlans(bool tellCompleted)
{
    PlanEditor->close();
    for (QWidget *f : {Frame1, Frame2, Frame3})
        f->hide();
    const payments::PlanLoad load = payments::loadPaymentPlans(Text3[0]->text());
    if (!load.header.found) {
        // No plan of the contract shown before (read again after a refusal) stays, nor its picks.
        showNoPlans();
        inform(QStringLiteral("无合同【") + Text3[0]->text() + QLatin1Char(' ') + Text3[1]->text() + QStringLiteral("】的信息！"));
        Command1->setEnabled(false);
        Command3->setEnabled(false);
        return;
    }
    const payments::PlanHeader &h = load.header;
    Label4->setText(h.includesTax ? QStringLiteral("含税金额") : QStringLiteral("不含税金额"));
    Text3[6]->setText(h.agreedRate);
    Label1_39->setText(!h.agreedRate.isEmpty() && !common::readLeadingNumber(h.agreedRate).negative
                           ? QStringLiteral("% (合同约定税率)")
                           : QStringLiteral("% "));
    Label5->setText(h.openContract ? QStringLiteral("开口合同") : QStringLiteral("闭口合同"));
    Text19->clear();
    Text1->setText(QStringLiteral("0"));
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setRedraw(false);
    g.setRows(1);
    g.setColWidth(计划ID, 0);
    DecimalText picked;
    bool anyPicked = false;
    const QDate today = QDate::currentDate();
    LineBalances.clear();
    LineRefusals.clear();
    LineContracts.clear();
    LineOffer = load.offers;
    for (const payments::PlanLine &l : load.lines) {
        // A line that comes in several rows is proposed once, on its first row.
        const bool proposed = LineBalances.count(l.id) == 0 && payments::dueForPayment(l, today);
        LineBalances[l.id] = l.balance;
        LineContracts[l.id] = l.contract;
        if (!l.refusal.isEmpty())
            LineRefusals[l.id] = l.refusal;
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 序, QString::number(r));
        g.setTextMatrix(r, 日期, l.date.toString(QStringLiteral("yyyy-MM-dd")));
        g.setTextMatrix(r, 计划金额, ledger::money(l.amount));
        g.setTextMatrix(r, 已付, ledger::money(l.paid));
        g.setTextMatrix(r, 余额, ledger::money(l.balance));
        g.setTextMatrix(r, 科目, l.subject);
        g.setTextMatrix(r, 税金科目, l.taxSubject);
        g.setTextMatrix(r, 计划ID, QString::number(l.id));
        // Proposed for what it offers: its balance, within what its contract's share leaves once
        // the lines proposed above take theirs.
        if (const DecimalText offered = proposed ? lineLeft(r) : DecimalText{}; !offered.isZero()) {
            setPicked(r, true);
            g.setTextMatrix(r, 本次, ledger::money(offered));
            picked = common::add(picked, offered);
            anyPicked = true;
        }
        widenColumns(*MSFlexGrid1, r, 日期, 税金科目);
    }
    grid::fitRowNumbers(g, 序);
    if (anyPicked)
        Text1->setText(ledger::money(picked));
    // 总额, 已付 and 余额 over the contracts whose lines the grid shows, as the claim command counts them.
    Text3[2]->setText(ledger::money(h.total));
    Text3[3]->setText(ledger::money(h.paid));
    Text3[4]->setText(ledger::money(h.remainder));
    g.setRedraw(true);
    platform::showProgress();
    Text3[2]->setReadOnly(true);
    Text3[4]->setReadOnly(true);
    for (QWidget *f : {Frame1, Frame2, Frame3})
        f->show();
    if (h.openContract) {
        Command4->setEnabled(false);
        return;
    }
    if (common::readLeadingNumber(Text3[4]->text()).isZero()) {
        if (tellCompleted) {
            Label2->setText(QStringLiteral("状态：本次合同付款已完成！"));
            inform(QStringLiteral("本次合同付款已完成！"));
        }
        Command1->setEnabled(false);
    }
    Command4->setEnabled(true);
    g.setEnabled(true);
}

bool frm合同付款处理::toldOpenContract()
{
    if (Label5->text() != QStringLiteral("开口合同"))
        return false;
    inform(QStringLiteral("开口合同无付款计划，请直接付款！"));
    Text1->setFocus();
    return true;
}

void frm合同付款处理::MSFlexGrid1_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    PlanEditor->close();
    if (toldOpenContract())
        return;
    const int r = g.Row();
    if (r < 1 || cell(g, r, 余额).isZero())
        return;
    if (g.Col() == 选) {
        if (isPicked(r)) {
            setPicked(r, false);
            g.setTextMatrix(r, 本次, {});
        } else if (const QString refusal = lineRefusal(r); !refusal.isEmpty()) {
            inform(refusal);
            return;
        } else {
            // The line's other rows may take its whole balance already, or its contract's other
            // lines the contract's whole share: nothing is left to tick.
            const DecimalText left = lineLeft(r);
            if (ledger::compare(left, {}) == 0) {
                if (const QString bound = shareBound(r); !bound.isEmpty())
                    inform(bound);
                return;
            }
            setPicked(r, true);
            g.setTextMatrix(r, 本次, ledger::money(left));
        }
        sumPlanAmounts();
        return;
    }
    g.setCol(选);
    if (!isPicked(r))
        return;
    PlanEditor->open(r, 本次, g.TextMatrix(r, 本次));
}

void frm合同付款处理::Text2_Commit() { PlanEditor->enter(); }

bool frm合同付款处理::commitPlanAmount(int r, const QString &text)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (r < 1 || r >= g.Rows())
        return false;
    const QString typed = text.trimmed();
    DecimalText value;
    // A line below zero (of a supplement that lowers the contract) takes an amount below zero.
    const bool lowering = lowersPayment(r);
    if (!typed.isEmpty()) {
        const std::optional<DecimalText> v = payments::readAmount(typed);
        if (!v || (lowering ? !v->negative && !v->isZero() : v->negative)) {
            inform(lowering ? QStringLiteral("输入的付款金额无效，该付款计划的金额小于零，请输入小于零的数字！")
                            : QStringLiteral("输入的付款金额无效，请输入大于零的数字！"));
            return false;
        }
        value = *v;
        switch (amountFit(r, value)) {
        case AmountFit::Fits:
            break;
        case AmountFit::BeyondBalance:
            inform(lowering ? QStringLiteral("输入的付款金额小于余额，请核对！") : QStringLiteral("输入的付款金额大于余额，请核对！"));
            return false;
        case AmountFit::BeyondShare:
            inform(shareBound(r));
            return false;
        }
    }
    g.setTextMatrix(r, 本次, typed.isEmpty() ? QString() : ledger::money(value));
    setPicked(r, ledger::compare(ledger::cents(value), {}) != 0);
    sumPlanAmounts();
    return true;
}

void frm合同付款处理::Text19_LostFocus()
{
    const DecimalText percent = common::readLeadingNumber(Text19->text());
    if (percent.isZero())
        return;
    // The tax the claim command computes too: the rate as typed, unrounded (1.5 % taxes at 1.5 %).
    Text13->setText(ledger::money(ledger::invoiceTax(common::readLeadingNumber(Text12->text()), percent)));
}

void frm合同付款处理::Command4_Click()
{
    const std::optional<DecimalText> typed = payments::readAmount(Text1->text());
    if (!typed) {
        inform(QStringLiteral("付款金额【") + Text1->text() + QStringLiteral("】不是有效的金额，请检查！"));
        Text1->setFocus();
        return;
    }
    DecimalText left = ledger::cents(*typed);
    if (ledger::compare(common::readLeadingNumber(Text3[4]->text()), left) < 0) {
        inform(QStringLiteral("付款金额超出合同支付余额，请检查！"));
        Text1->setFocus();
        return;
    }
    grid::FlexGrid &g = *MSFlexGrid1;
    if (ledger::compare(left, {}) > 0) {
        for (int r = 1; r < g.Rows();) {
            if (!g.TextMatrix(r, 计划ID).isEmpty()) {
                ++r;
            } else if (g.Rows() == 2) {
                g.setRows(1);
                break;
            } else {
                g.RemoveItem(r);
            }
        }
        if (g.Rows() <= 1)
            return;
        for (int r = 1; r < g.Rows(); ++r) {
            setPicked(r, false);
            g.setTextMatrix(r, 本次, QStringLiteral("0.00"));
        }
        // The due lines below zero first: each lowers the payment by its balance, so that the
        // other lines take that much more.
        const QDate today = QDate::currentDate();
        for (int r = 1; r < g.Rows(); ++r) {
            const DecimalText balance = lineLeft(r);
            const QDate date = QDate::fromString(g.TextMatrix(r, 日期), QStringLiteral("yyyy-MM-dd"));
            if (!lowersPayment(r) || !lineRefusal(r).isEmpty() || ledger::compare(balance, {}) >= 0
                || !payments::dueBy(date, today))
                continue;
            g.setTextMatrix(r, 本次, ledger::money(balance));
            left = ledger::minus(left, balance);
            setPicked(r, true);
        }
        for (int r = 1; r < g.Rows() && ledger::compare(left, {}) > 0; ++r) {
            const DecimalText balance = lineLeft(r);
            // Lines paid beyond their amount take nothing, nor those whose contract takes no payment.
            if (ledger::compare(balance, {}) <= 0 || !lineRefusal(r).isEmpty())
                continue;
            if (ledger::compare(balance, left) < 0) {
                g.setTextMatrix(r, 本次, ledger::money(balance));
                left = ledger::minus(left, balance);
            } else {
                g.setTextMatrix(r, 本次, ledger::money(left));
                left = {};
            }
            setPicked(r, true);
        }
        // More than the lines the window offers can take (the others' contracts take no payment
        // now, or the post does not handle them): said now, not at 确定.
        if (ledger::compare(left, {}) > 0)
            inform(QStringLiteral("付款金额超出计划余额，有 %1 元未能分摊！").arg(ledger::money(left)));
    }
    AwaitingNextPayment = false;
    Command1->setEnabled(true);
}

QString frm合同付款处理::lineRefusal(int row) const
{
    const QString id = MSFlexGrid1->TextMatrix(row, 计划ID);
    const auto found = LineRefusals.find(id.toInt());
    return id.isEmpty() || found == LineRefusals.end() ? QString() : found->second;
}

bool frm合同付款处理::lowersPayment(int row) const { return ledger::compare(cell(*MSFlexGrid1, row, 计划金额), {}) < 0; }

frm合同付款处理::AmountFit frm合同付款处理::amountFit(int row, const DecimalText &amount) const
{
    // A line below zero takes an amount down to what it leaves, any other one up to it.
    const bool lowering = lowersPayment(row);
    const auto beyond = [&](const DecimalText &left) {
        return lowering ? ledger::compare(left, amount) > 0 : ledger::compare(left, amount) < 0;
    };
    if (beyond(lineOwnLeft(row)))
        return AmountFit::BeyondBalance;
    if (beyond(lineLeft(row)))
        return AmountFit::BeyondShare;
    return AmountFit::Fits;
}

DecimalText frm合同付款处理::lineLeft(int row) const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    const DecimalText own = lineOwnLeft(row);
    const QString id = g.TextMatrix(row, 计划ID);
    const auto owner = LineContracts.find(id.toInt());
    if (id.isEmpty() || owner == LineContracts.end())
        return own;
    // What the contract's other lines take in this payment.
    DecimalText elsewhere;
    for (int r = 1; r < g.Rows(); ++r) {
        const QString other = g.TextMatrix(r, 计划ID);
        if (r == row || other == id || other.isEmpty() || !isPicked(r))
            continue;
        if (const auto o = LineContracts.find(other.toInt()); o != LineContracts.end() && o->second == owner->second)
            elsewhere = common::add(elsewhere, cell(g, r, 本次));
    }
    return LineOffer.offer(owner->second, own, elsewhere);
}

QString frm合同付款处理::shareBound(int row) const
{
    const DecimalText left = lineLeft(row);
    if (ledger::compare(left, lineOwnLeft(row)) == 0)
        return {};
    return LineOffer.shareBound(LineContracts.at(MSFlexGrid1->TextMatrix(row, 计划ID).toInt()),
                                QStringLiteral("付款计划【%1】").arg(MSFlexGrid1->TextMatrix(row, 日期)), left);
}

DecimalText frm合同付款处理::lineOwnLeft(int row) const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    const QString id = g.TextMatrix(row, 计划ID);
    const auto found = LineBalances.find(id.toInt());
    if (id.isEmpty() || found == LineBalances.end())
        return cell(g, row, 余额); // the row an open contract's payment appends
    DecimalText left = found->second;
    for (int r = 1; r < g.Rows(); ++r)
        if (r != row && isPicked(r) && g.TextMatrix(r, 计划ID) == id)
            left = ledger::minus(left, cell(g, r, 本次));
    return left;
}

DecimalText frm合同付款处理::合计()
{
    DecimalText total;
    grid::FlexGrid &g = *MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r)
        if (isPicked(r))
            total = common::add(total, cell(g, r, 本次));
    return total;
}

bool frm合同付款处理::填写预算情况数据(int row)
{
    // Fills budget figures into a row of the attachment grid when it carries a subject (column 1)
    // and an amount (column 4).
    try {
        grid::FlexGrid &g = *MSFlexGrid4;
        if (g.Cols() < 9)
            g.setCols(9);
        const QDate today = QDate::currentDate();
        const QString dept = Text8->property("Tag").toString();
        const QString subject = g.TextMatrix(row, 1);
        const auto line = ledger::findBudgetLine(dept, today.year(), subject);
        const DecimalText budget = ledger::预算金额(line ? line->planNumber : QString(), today.month(), subject, dept);
        const DecimalText used = ledger::已用预算金额(subject, dept);
        g.setTextMatrix(row, 5, ledger::money(budget));
        g.setTextMatrix(row, 6, ledger::money(used));
        const DecimalText spent = common::add(used, common::readLeadingNumber(g.TextMatrix(row, 4)));
        g.setTextMatrix(row, 7, ledger::money(spent));
        g.setTextMatrix(row, 8, ledger::money(ledger::minus(budget, spent)));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
