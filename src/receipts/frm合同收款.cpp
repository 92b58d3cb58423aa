// Opening the receipt window, its plans and choices.
#include "receipts/frm合同收款.h"
#include "shell/invoicingopener.h"

#include "common/boxbounds.h"
#include "common/datetext.h"
#include "common/departmentstaff.h"
#include "common/errors.h"
#include "common/money.h"
#include "common/statusclock.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "grid/tickkeys.h"
#include "grid/windowhelpers.h"
#include "platform/dialogrunner.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/textentry.h"
#include "platform/windowkeys.h"
#include "ledger/receipts.h"
#include "receipts/receiptplans.h"
#include "shell/childwindows.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPalette>
#include <optional>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

using common::DecimalText;

namespace {
const QString Tick = QStringLiteral("√");
const QString money2 = QStringLiteral("0.00");
} // namespace

frm合同收款::frm合同收款(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    connectHandlers();
    Entered = platform::TypedWork({Text3[2], Picture4}, [this] {
        QStringList entered;
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            entered << QString::number(MSFlexGrid1->RowData(r)) + QLatin1Char('|') + MSFlexGrid1->TextMatrix(r, 1) + QLatin1Char('|')
                           + MSFlexGrid1->TextMatrix(r, 6);
        for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < MSFlexGrid2->Cols(); ++c)
                entered << MSFlexGrid2->TextMatrix(r, c);
        return entered;
    });
    Form_Load();
    // A print window hands its result back to the receipt window.
    shell::setPrintResultHandBack([this](const shell::PrintResult &printed) { Command16Tag = printed; });
}

frm合同收款::~frm合同收款() { shell::setPrintResultHandBack({}); }

void frm合同收款::inform(const QString &text, const QString &title)
{
    platform::Prompt::show(text, title, platform::PromptIcon::Information);
}

void frm合同收款::setContract(const QString &contractNumber, const QString &contractName, const QString &deptText,
                          const QDate &start, const QDate &end)
{
    Text3_0Tag = contractNumber;
    Text3[0]->setText(contractName);
    Text3[1]->setText(deptText);
    if (start.isValid())
        DTPicker5->setDate(start);
    if (end.isValid())
        DTPicker6->setDate(end);
}

void frm合同收款::registerOpener()
{
    shell::setReceiptWindowOpener([](const shell::ReceiptWindowRequest &r) {
        // Centred over the main window when there is one.
        QMdiArea *area = shell::ChildWindows::area();
        frm合同收款 w(area ? area->window() : nullptr);
        w.setContract(r.contractNumber, r.contractName, r.deptText, r.startDate, r.endDate);
        platform::DialogRunner::exec(w);
    });
}

void frm合同收款::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!ActivatedOnce) {
        try {
            Form_Activate();
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
        }
    }
}

QString frm合同收款::deptCode() const
{
    return receipts::firstWord(Text3[1]->text());
}

void frm合同收款::readBillHeader(ledger::BillHeader &header) const
{
    header.buyerName = Text5[0]->text();
    header.taxNumber = Text5[1]->text();
    header.address = Text5[2]->text();
    header.account = Text5[3]->text();
    header.remark = Text5[4]->text();
    header.issuer = Combo6->currentText();
    header.payee = Combo7->currentText();
    header.paymentMethod = Combo1->currentText();
}

QString frm合同收款::officeCode() const
{
    return Combo3->currentIndex() < 0 ? QString() : receipts::firstWord(Combo3->currentText());
}

bool frm合同收款::closedContract() const
{
    return Label4->text() == QStringLiteral("闭口合同");
}

int frm合同收款::ReceiptTypeKind() const
{
    const int i = Combo2->currentIndex();
    return i < 0 || i >= int(ReceiptTypes.size()) ? 0 : ReceiptTypes[size_t(i)].kind;
}

void frm合同收款::Form_Load()
{
    if (parentWidget())
        grid::CenterInMDI(this);
    ActivatedOnce = false;
    const shell::SignInContext &s = shell::Session::signIn();
    Panels[1]->setText(s.CurrentUserName);
    Panels[3]->setText(s.CurrentDeptName);
    Panels[5]->setText(s.CurrentPostName);
    common::keepStatusClock(Panels[7], Panels[8]);
    const QDate today = QDate::currentDate();
    DTPicker1->setDate(today);
    DTPicker2->setDate(today);
    DTPicker5->setDate(QDate(today.year(), today.month(), 1));
    DTPicker6->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    Option5->setChecked(true);
    Picture13->hide();
    Combo11->addItems({QStringLiteral("单位"), QStringLiteral("个人")});
    Combo11->setCurrentIndex(0);
    for (grid::FlexGrid *g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
        g->setRows(1);
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, 4);
    }
    MSFlexGrid3->setColWidth(7, 0);
    MSFlexGrid2->setColWidth(8, 45);
    for (int c = 10; c <= 16; ++c)
        MSFlexGrid2->setColWidth(c, 0);
    MSFlexGrid2->setRow(0);
    MSFlexGrid2->setCol(8);
    MSFlexGrid2->setCellBackColor(QColor(255, 0, 0));
    MSFlexGrid1->setColWidth(7, 0);
    try {
        InitReceiptLists();
        获取电子发票接口设置();
        获取扫码支付接口设置();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同收款::InitReceiptLists()
{
    std::optional<QScopedValueRollback<bool>> choosing(std::in_place, m_choosing, true);
    Combo1->clear();
    for (const receipts::PaymentMethod &m : receipts::loadPaymentMethods())
        Combo1->addItem(m.text, m.id);
    Combo1->setCurrentIndex(-1);
    const shell::SignInContext &s = shell::Session::signIn();
    Combo6->clear();
    Combo7->clear();
    for (const common::StaffMember &m : common::departmentStaff(s.CurrentDeptCode)) {
        Combo6->addItem(m.name);
        Combo7->addItem(m.name);
    }
    int me = -1;
    for (int i = 0; i < Combo6->count() && me < 0; ++i)
        if (Combo6->itemText(i).trimmed() == s.CurrentUserName.trimmed())
            me = i;
    Combo6->setCurrentIndex(me);
    Combo7->setCurrentIndex(me);
    Combo2->clear();
    ReceiptTypes = receipts::loadReceiptTypes(s.CurrentDeptCode);
    for (const receipts::ReceiptType &t : ReceiptTypes)
        Combo2->addItem(t.text, t.kind);
    Combo2->setCurrentIndex(-1);
    choosing.reset();
    int chosen = ReceiptTypes.empty() ? -1 : 0;
    if (const std::optional<QString> kept = receipts::keptReceiptType()) {
        chosen = -1;
        for (int i = 0; i < Combo2->count() && chosen < 0; ++i)
            if (Combo2->itemText(i) == *kept)
                chosen = i;
    }
    if (chosen >= 0) {
        Combo2->setCurrentIndex(chosen);
        Combo2_Click();
    }
}

void frm合同收款::获取扫码支付接口设置()
{
    if (const std::optional<QString> v = receipts::setting(QStringLiteral("扫码支付接口URL")))
        ScanPayUrl = *v;
}

void frm合同收款::获取电子发票接口设置()
{
    if (const std::optional<QString> v = receipts::setting(QStringLiteral("电子发票接口URL"))) {
        EInvoiceUrl = *v;
        Option2[0]->setEnabled(true);
        Option2[1]->setEnabled(true);
    }
}

void frm合同收款::Form_Activate()
{
    if (ActivatedOnce)
        return;
    LoadManagementOffice();
    LoadChargeItemTree();
    const receipts::ContractHeader h = receipts::loadContractHeader(Text3_0Tag);
    if (h.found) {
        Text5[0]->setText(h.buyerName);
        Text5[1]->setText(h.taxNumber);
        Text5[3]->setText(h.account);
    }
    Text3[2]->clear();
    Label4->setText(h.openContract ? QStringLiteral("开口合同") : QStringLiteral("闭口合同"));
    // A closed contract's total is the sum of the plan amounts: the box takes no typing and says so
    // by its look; an open contract's total is typed.
    const bool closed = closedContract();
    Text3[2]->setReadOnly(closed);
    Text3[2]->setFocusPolicy(closed ? Qt::NoFocus : Qt::StrongFocus);
    QPalette look = Text3[2]->palette();
    look.setColor(QPalette::Base, palette().color(closed ? QPalette::Window : QPalette::Base));
    Text3[2]->setPalette(look);
    LoadReceiptPlans();
    showPendingRetry();
    ActivatedOnce = true;
    Entered.markSaved();
}

void frm合同收款::keyPressEvent(QKeyEvent *event)
{
    if (platform::escapeKeepsTypedWork(event, Entered))
        return;
    QDialog::keyPressEvent(event);
}

// ---- Plans ----

void frm合同收款::LoadReceiptPlans()
{
    const receipts::PlanLoad load = receipts::loadReceiptPlans(Text3_0Tag);
    const std::vector<receipts::PlanRow> &rows = load.rows;
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setRedraw(false);
    g.setRows(1);
    g.setRows(int(rows.size()) + 1);
    LineRefusals.clear();
    LineContracts.clear();
    LineOffer = load.offers;
    for (int r = 1; r <= int(rows.size()); ++r) {
        const receipts::PlanRow &p = rows[size_t(r - 1)];
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 2, p.date);
        g.setTextMatrix(r, 3, p.planned);
        g.setTextMatrix(r, 4, p.received);
        g.setTextMatrix(r, 5, p.balance);
        g.setRowData(r, p.id);
        LineContracts[p.id] = p.contract;
        if (!p.refusal.isEmpty())
            LineRefusals[p.id] = p.refusal;
    }
    grid::fitRowNumbers(g);
    g.setRedraw(true);
}

bool frm合同收款::showPlansAsStored(const QString &stored)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const qint64 chosen = g.Row() >= 1 && g.Row() < g.Rows() ? g.RowData(g.Row()) : -1;
    try {
        LoadReceiptPlans();
    } catch (const std::exception &e) {
        clearPlans();
        common::StoredNotReadMessage(stored, QStringLiteral("收款计划"), e);
        return false;
    }
    // The line chosen stays chosen while it is listed (an open contract's new line is a plan line
    // now: none).
    for (int r = 1; r < g.Rows() && chosen > 0; ++r)
        if (g.RowData(r) == chosen)
            g.setRow(r);
    Text3[2]->setText(planReceiptTotal()); // nothing ticked in the plans read again
    return true;
}

void frm合同收款::clearPlans()
{
    PlanEditor->close();
    MSFlexGrid1->setRows(1);
    LineRefusals.clear();
    LineContracts.clear();
    LineOffer = ledger::LineOffers{ledger::ContractAction::Receive};
    Text3[2]->clear();
}

void frm合同收款::reloadReceiptPlans()
{
    if (const QStringList left = rereadReceiptPlans(); !left.isEmpty())
        inform(QStringLiteral("收款计划已在其他地方改变，以下已勾选的收款计划不再勾选，本次收款金额随之改变：\n\n") + left.join(QLatin1Char('\n')));
}

QStringList frm合同收款::rereadReceiptPlans()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    struct Ticked {
        QString date, amount;
    };
    std::map<int, Ticked> ticked; // by the line's ID
    std::optional<QString> newLine;
    for (int r = 1; r < g.Rows(); ++r) {
        if (!isTicked(r))
            continue;
        if (g.RowData(r) == 0)
            newLine = g.TextMatrix(r, 6);
        else
            ticked[int(g.RowData(r))] = {g.TextMatrix(r, 2), g.TextMatrix(r, 6)};
    }
    const int chosen = g.Row() >= 1 && g.Row() < g.Rows() ? int(g.RowData(g.Row())) : -1;
    const bool anyTicked = newLine || !ticked.empty();
    LoadReceiptPlans();
    QStringList left;
    int chosenRow = -1;
    // In the grid's order: a line's contract share is taken by the lines above it first.
    for (int r = 1; r < g.Rows(); ++r) {
        const int id = int(g.RowData(r));
        if (id == chosen)
            chosenRow = r;
        const auto kept = ticked.find(id);
        if (kept == ticked.end())
            continue;
        const QString amount = kept->second.amount;
        ticked.erase(kept);
        if (const QString refusal = lineRefusal(r); !refusal.isEmpty()) {
            left << refusal;
            continue;
        }
        const QString line = QStringLiteral("收款计划【%1】").arg(g.TextMatrix(r, 2));
        switch (amountFit(r, common::readLeadingNumber(amount))) {
        case AmountFit::Fits:
            setTicked(r, true);
            g.setTextMatrix(r, 6, amount);
            break;
        case AmountFit::BeyondShare:
            left << shareBound(r);
            break;
        case AmountFit::NotBelowZero:
        case AmountFit::BeyondBalance:
            left << QStringLiteral("%1的计划余额现为【%2】，不够本次收款【%3】。").arg(line, g.TextMatrix(r, 5), amount);
            break;
        }
    }
    for (const auto &[id, line] : ticked)
        left << QStringLiteral("收款计划【%1】已不在合同的收款计划中。").arg(line.date);
    if (newLine) {
        addNewLine(*newLine);
        if (chosen == 0)
            chosenRow = g.Rows() - 1;
    }
    if (chosenRow > 0)
        g.setRow(chosenRow);
    // An open contract's total with nothing ticked is the amount typed for 分摊, and stays.
    if (closedContract() || anyTicked)
        Text3[2]->setText(planReceiptTotal());
    return left;
}

namespace {
// The settings the cache holds of each invoice line's item, one text a line ("" for an item it
// does not hold).
QStringList lineItemSettings(const receipts::ChargeItemCache &cache, const grid::FlexGrid &lines)
{
    QStringList out;
    for (int r = 1; r < lines.Rows(); ++r) {
        const ledger::ChargeItemSetting *s = cache.find(lines.TextMatrix(r, 10));
        out << (s ? QStringList{s->税率.toString(), s->对应科目, s->应税科目, s->SKDH, s->SKXM, s->增值税特殊管理,
                               s->特定约束类型代码, s->零税率标识}
                        .join(QChar(0x1f))
                  : QString());
    }
    return out;
}
} // namespace

void frm合同收款::refusedOnStoredRows(const ledger::Refusal &refusal)
{
    PlanEditor->close();
    QStringList left, notRead;
    std::exception_ptr failure;
    try {
        left = rereadReceiptPlans();
    } catch (const std::exception &) {
        // Never the plans the refusal says have moved, with their ticks: none until read again.
        clearPlans();
        notRead << QStringLiteral("收款计划");
        failure = std::current_exception();
    }
    try {
        // The lines are worked out again only where their items' settings moved: a line as the
        // user left it stays as it is.
        const QStringList before = lineItemSettings(ChargeItemCache, *MSFlexGrid2);
        fillChargeItemTree();
        if (lineItemSettings(ChargeItemCache, *MSFlexGrid2) != before)
            recomputeLinesBySettings();
    } catch (const std::exception &) {
        // The lines stay as they are: confirming them judges them by the settings as stored.
        notRead << QStringLiteral("收费项目");
        if (!failure)
            failure = std::current_exception();
    }
    QString text = refusal.text;
    if (!left.isEmpty())
        text += QStringLiteral("\n\n收款计划已重新读取，以下已勾选的收款计划不再勾选，本次收款金额随之改变：\n\n") + left.join(QLatin1Char('\n'));
    if (!failure) {
        inform(text, refusal.title);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(common::storedNotReadText(text, notRead.join(QStringLiteral("和"))), e);
    }
}

bool frm合同收款::isTicked(int row) const
{
    return MSFlexGrid1->TextMatrix(row, 1) == Tick;
}

void frm合同收款::setTicked(int row, bool ticked)
{
    MSFlexGrid1->setTextMatrix(row, 1, ticked ? Tick : QString());
}

QString frm合同收款::lineRefusal(int row) const
{
    const auto found = LineRefusals.find(int(MSFlexGrid1->RowData(row)));
    return found == LineRefusals.end() ? QString() : found->second;
}

DecimalText frm合同收款::lineLeft(int row) const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    const DecimalText balance = common::readLeadingNumber(g.TextMatrix(row, 5));
    const auto owner = LineContracts.find(int(g.RowData(row)));
    if (owner == LineContracts.end())
        return balance; // the new line an open contract's 分摊 shows
    // What the contract's other lines take in this receipt.
    DecimalText elsewhere;
    for (int r = 1; r < g.Rows(); ++r) {
        if (r == row || !isTicked(r))
            continue;
        if (const auto o = LineContracts.find(int(g.RowData(r))); o != LineContracts.end() && o->second == owner->second)
            elsewhere = common::add(elsewhere, common::readLeadingNumber(g.TextMatrix(r, 6)));
    }
    return LineOffer.offer(owner->second, balance, elsewhere);
}

QString frm合同收款::shareBound(int row) const
{
    const DecimalText left = lineLeft(row);
    if (ledger::compareAmounts(left, common::readLeadingNumber(MSFlexGrid1->TextMatrix(row, 5))) == 0)
        return {};
    return LineOffer.shareBound(LineContracts.at(int(MSFlexGrid1->RowData(row))),
                                QStringLiteral("收款计划【%1】").arg(MSFlexGrid1->TextMatrix(row, 2)), left);
}

QString frm合同收款::planReceiptTotal() const
{
    std::vector<QString> amounts;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        amounts.push_back(MSFlexGrid1->TextMatrix(r, 6));
    return receipts::sumTexts(amounts);
}

void frm合同收款::updateReceiptTotal()
{
    const QString total = planReceiptTotal();
    Text3[2]->setText(total);
    Text1[1]->setText(total);
}

void frm合同收款::MSFlexGrid1_Click()
{
    PlanEditor->close();
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int r = g.Row();
    bool openEditor = false;
    if (g.Col() == 1) {
        if (isTicked(r)) {
            setTicked(r, false);
            g.setTextMatrix(r, 6, QString());
        } else if (const QString refusal = lineRefusal(r); !refusal.isEmpty()) {
            inform(refusal);
            return;
        } else if (!lineLeft(r).isZero()) {
            // A receipt on a ticked line makes no new line of an open contract.
            dropNewLine();
            setTicked(r, true);
            g.setCol(6);
            openEditor = true;
        } else if (const QString bound = shareBound(r); !bound.isEmpty()) {
            // The line's contract has taken its share, or its other ticked lines take it.
            inform(bound);
            return;
        }
    } else if (g.Col() == 6) {
        g.setCol(1);
        if (isTicked(r)) {
            g.setCol(6);
            openEditor = true;
        }
    }
    if (openEditor && !common::readLeadingNumber(g.TextMatrix(r, 5)).isZero()) {
        // A line ticked now offers what it still takes in this receipt.
        const bool zero = common::readLeadingNumber(g.TextMatrix(r, 6)).isZero();
        const QString amount = zero ? common::formatNumber(lineLeft(r), money2) : g.TextMatrix(r, 6);
        g.setTextMatrix(r, 6, amount);
        PlanEditor->open(r, 6, amount);
    }
    updateReceiptTotal();
}

void frm合同收款::Text2_Enter() { PlanEditor->enter(); }

bool frm合同收款::commitPlanAmount(int row, const QString &typed)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (row < 1 || row >= g.Rows())
        return false;
    DecimalText amount;
    // Only a number is taken: a typed text that is not one is refused and the cell keeps its amount.
    if (!ledger::readAmount(typed, amount)) {
        inform(QStringLiteral("请输入有效的收款金额！"));
        return false;
    }
    switch (amountFit(row, amount)) {
    case AmountFit::Fits:
        break;
    case AmountFit::NotBelowZero:
        inform(QStringLiteral("该收款计划的余额小于零，本次收款金额必须小于零，请重新输入！"));
        return false;
    case AmountFit::BeyondBalance:
        inform(QStringLiteral("本次收款金额超出计划余额，请重新输入金额！"));
        return false;
    case AmountFit::BeyondShare:
        inform(shareBound(row));
        return false;
    }
    g.setTextMatrix(row, 6, common::formatNumber(amount, money2));
    updateReceiptTotal();
    return true;
}

frm合同收款::AmountFit frm合同收款::amountFit(int row, const DecimalText &amount) const
{
    // No plan line takes more than its open balance, an open contract's no more than a closed one's;
    // a line whose balance is below zero takes a share below zero, down to that balance.
    const DecimalText rest = common::readLeadingNumber(MSFlexGrid1->TextMatrix(row, 5));
    DecimalText negated = amount;
    negated.negative = !negated.negative;
    const DecimalText left = common::add(rest, negated);
    const bool lowering = rest.negative && !rest.isZero();
    if (lowering && (!amount.negative || amount.isZero()))
        return AmountFit::NotBelowZero;
    if (lowering ? !left.negative && !left.isZero() : left.negative && !left.isZero())
        return AmountFit::BeyondBalance;
    // Nor more than its contract's share leaves once its other ticked lines take theirs.
    if (const DecimalText offered = lineLeft(row); lowering ? ledger::compareAmounts(amount, offered) < 0
                                                            : ledger::compareAmounts(amount, offered) > 0)
        return AmountFit::BeyondShare;
    return AmountFit::Fits;
}

void frm合同收款::Command2_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    PlanEditor->close();
    DecimalText amount;
    if (!ledger::readAmount(Text3[2]->text(), amount)) {
        // A closed contract's 合计收款 takes no typing: it is what its ticked lines take, and empty
        // while none is ticked.
        inform(closedContract() && tickedPlans().empty() ? QStringLiteral("请选择收款计划！") : QStringLiteral("请输入有效的收款金额！"));
        return;
    }
    if (!closedContract()) {
        showOpenContractLine(amount);
        return;
    }
    std::vector<QString> balances, contracts;
    // A line whose contract takes no receipt gets no share.
    for (int r = 1; r < g.Rows(); ++r) {
        balances.push_back(lineRefusal(r).isEmpty() ? g.TextMatrix(r, 5) : money2);
        const auto owner = LineContracts.find(int(g.RowData(r)));
        contracts.push_back(owner == LineContracts.end() ? QString() : owner->second);
    }
    const receipts::Apportioning a = receipts::apportion(balances, contracts, LineOffer, amount);
    for (int r = 1; r < g.Rows(); ++r) {
        const receipts::Share &s = a.shares[size_t(r - 1)];
        setTicked(r, s.ticked);
        // A row that gets no share keeps no amount.
        g.setTextMatrix(r, 6, s.ticked ? s.amount : QString());
    }
    if (!a.unplaced.isZero())
        inform(QStringLiteral("收款金额超出计划余额，有 %1 元未能分摊！").arg(common::formatNumber(a.unplaced, money2)));
}

void frm合同收款::dropNewLine()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() > 1 && g.RowData(g.Rows() - 1) == 0)
        g.setRows(g.Rows() - 1);
}

void frm合同收款::showOpenContractLine(const DecimalText &amount)
{
    // 分摊 of an open contract ticks no plan line: the receipt is booked as one new plan line of the
    // whole amount, which is what the grid shows, below the plans, and nothing else is ticked.
    grid::FlexGrid &g = *MSFlexGrid1;
    dropNewLine();
    for (int r = 1; r < g.Rows(); ++r) {
        setTicked(r, false);
        g.setTextMatrix(r, 6, QString());
    }
    if (ledger::compareAmounts(amount, DecimalText{}) <= 0) {
        inform(QStringLiteral("收款金额必须大于零，请重新输入！"));
        return;
    }
    addNewLine(common::formatNumber(amount, money2));
}

void frm合同收款::addNewLine(const QString &amountText)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const int r = g.Rows();
    g.setRows(r + 1);
    g.setTextMatrix(r, 0, QString::number(r));
    grid::fitRowNumbers(g);
    g.setTextMatrix(r, 2, common::dateText(QDate::currentDate()));
    g.setTextMatrix(r, 3, amountText);
    g.setTextMatrix(r, 6, amountText);
    g.setRowData(r, 0);
    setTicked(r, true);
}

void frm合同收款::Command5_Click()
{
    DecimalText amount;
    const bool numeric = ledger::readAmount(Text3[2]->text(), amount);
    if (!numeric || amount.isZero()) {
        if (closedContract()) {
            inform(QStringLiteral("请选择收款金额！"));
        } else {
            inform(QStringLiteral("请输入收款金额！"));
            Text3[2]->setFocus();
        }
        return;
    }
    Text2->hide();
    // A closed contract's receipt, and an open one's with plan lines ticked, goes on the lines
    // ticked; an open contract's with none on a new line of the amount.
    const std::vector<receipts::PlanAmount> ticked = tickedPlans();
    if (closedContract() || !ticked.empty()) {
        if (MSFlexGrid1->Rows() <= 1)
            return;
        const QString problem = receipts::checkClosedReceipt(ticked, amount);
        if (!problem.isEmpty()) {
            inform(ticked.empty() ? QStringLiteral("收款金额超出收款计划金额，请重新输入金额！") : problem);
            return;
        }
    }
    // The next receipt: one still waiting for its invoice keeps its retry, with the buyer its bill
    // stores.
    PendingReceiptShown = false;
    showPendingRetry();
    Picture4->show();
    Picture4->raise();
    grid::FlexGrid &l = *MSFlexGrid2;
    l.setRows(1);
    l.setRows(2);
    LineRates.assign(2, DecimalText{});
    l.setRow(1);
    l.setTextMatrix(1, 3, QStringLiteral("1"));
    const QString a = common::formatNumber(amount, money2);
    l.setTextMatrix(1, 4, a);
    l.setTextMatrix(1, 5, a);
    updateInvoiceTotals(); // 价税合计 the amount, 收入合计 and 税额合计 from the one line
    l.setCol(0);
    Command8->move(l.x() + platform::twipsToPixelsX(l.CellLeft() + l.CellWidth()) - Command8->width(),
                  l.y() + platform::twipsToPixelsY(l.CellTop()));
    Command8->show();
    Command8->raise();
}

// ---- Choices ----

void frm合同收款::Check6_Click()
{
    const bool on = Check6->isChecked();
    Command16->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(Combo5), static_cast<QWidget *>(Combo8), static_cast<QWidget *>(DTPicker1),
                       static_cast<QWidget *>(DTPicker2)})
        w->setEnabled(on);
    if (!on || Combo2->currentIndex() < 0)
        return;
    const int kind = ReceiptTypeKind();
    if (kind == 2) {
        Combo5->clear();
        Combo8->clear();
    } else {
        票据簿列表();
    }
}

void frm合同收款::Combo1_Click()
{
    const QString m = Combo1->currentText();
    const bool scan = (m.contains(QStringLiteral("支付宝")) || m.contains(QStringLiteral("微信"))) && !ScanPayUrl.isEmpty();
    Command26->setEnabled(scan);
    Command1->setEnabled(!scan);
    if (!scan)
        Picture7->hide();
}

void frm合同收款::Combo2_Click()
{
    if (m_choosing || Combo2->currentIndex() < 0)
        return;
    Text4->hide();
    Command16->setEnabled(false);
    Command1->setEnabled(true);
    Combo1->setCurrentIndex(-1);
    Combo1_Click(); // no payment method: no scan payment either
    if (Combo2->currentText().contains(QStringLiteral("全电发票"))) {
        Option2[0]->setChecked(true);
        Option5->setChecked(true);
        const QScopedValueRollback<bool> typeChosen(m_typeChoice, true);
        Option2_Click(0);
    } else {
        Option2[1]->setChecked(true);
        Option2_Click(1);
    }
    Check6->setEnabled(true);
    static const QString notes[] = {QString(), QString(), QStringLiteral("部门自定义票据格式，将采用打印票据模式处理。"),
                                    QStringLiteral("自定义票据格式，将采用打印票据模式处理。"),
                                    QStringLiteral("【注】采用打印文件导出方式打印票据。")};
    const int kind = ReceiptTypeKind();
    Panels[6]->setText(notes[kind]);
    if (kind >= 2 && Check6->isChecked()) {
        Check6->setChecked(false);
        Check6_Click();
    }
    if (Check6->isChecked()) {
        Command16->setEnabled(false);
        Combo5->setEnabled(true);
        Combo8->setEnabled(true);
        if (kind == 2) {
            Combo5->clear();
            Combo8->clear();
        } else {
            票据簿列表();
        }
    } else {
        Combo5->setEnabled(false);
        Combo8->setEnabled(false);
    }
}

void frm合同收款::Combo3_Click()
{
    if (!m_choosing && Combo3->currentIndex() >= 0)
        LoadChargeItemTree();
}

void frm合同收款::Combo5_Click()
{
    if (!m_choosing)
        ListBlankReceiptNumbers();
}

void frm合同收款::Option2_Click(int index)
{
    if (index == 0) {
        for (int i = 0; i < Combo2->count(); ++i) {
            if (Combo2->itemText(i).contains(QStringLiteral("全电发票"))) {
                // The option chooses the type as a choice in the list does, the type it holds
                // already included; the type's own choice of the option goes no further.
                if (Combo2->currentIndex() != i || !m_typeChoice) {
                    Combo2->setCurrentIndex(i);
                    Combo2_Click();
                }
                break;
            }
        }
        Picture11->setEnabled(true);
        Option5->setChecked(true);
        Check6->setChecked(false);
        Check6->setEnabled(false);
        Check6_Click();
    } else {
        Picture13->hide();
        Check2->setEnabled(true);
        Check6->setEnabled(true);
    }
}

void frm合同收款::connectHandlers()
{
    auto guard = [this](auto f) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                common::ErrorNumberMessage(e);
            }
        };
    };
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, guard(&frm合同收款::MSFlexGrid1_Click));
    // Space on a plan line ticks or unticks it by the click's own road.
    grid::tickBySpace(MSFlexGrid1, 1, guard(&frm合同收款::MSFlexGrid1_Click));
    PlanEditor = new grid::CellEditor(MSFlexGrid1, Text2, [this](int row, int, const QString &typed) {
        try {
            return commitPlanAmount(row, typed);
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return false;
        }
    });
    connect(Command2, &QPushButton::clicked, this, guard(&frm合同收款::Command2_Click));
    connect(Command5, &QPushButton::clicked, this, guard(&frm合同收款::Command5_Click));
    connect(Check6, &QCheckBox::clicked, this, guard(&frm合同收款::Check6_Click));
    connect(Combo1, &QComboBox::activated, this, guard(&frm合同收款::Combo1_Click));
    connect(Combo2, &QComboBox::activated, this, guard(&frm合同收款::Combo2_Click));
    connect(Combo3, &QComboBox::activated, this, guard(&frm合同收款::Combo3_Click));
    connect(Combo5, &QComboBox::activated, this, guard(&frm合同收款::Combo5_Click));
    connect(Option2[0], &QRadioButton::clicked, this, [this] { Option2_Click(0); });
    connect(Option2[1], &QRadioButton::clicked, this, [this] { Option2_Click(1); });
    connect(Command8, &QPushButton::clicked, this, guard(&frm合同收款::Command8_Click));
    connect(Command22, &QPushButton::clicked, this, guard(&frm合同收款::Command22_Click));
    connect(TreeView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { TreeView3_NodeClick(n); });
    // Enter picks the chosen item as a click does (one merely framed is none); Escape closes the
    // tree, not the window or the panel under it; Tab and Shift+Tab stay in the tree while it is open.
    platform::installPopupKeys(TreeView3, {.opener = [this]() -> QWidget * { return Command8->isVisible() ? static_cast<QWidget *>(Command8) : MSFlexGrid2; },
                                           .choose = [this] { TreeView3_NodeClick(platform::chosenItem(TreeView3)); },
                                           .keepsTab = true});
    connect(MSFlexGrid2, &grid::FlexGrid::Click, this, guard(&frm合同收款::MSFlexGrid2_Click));
    LineEditor = new grid::CellEditor(MSFlexGrid2, Text4, [this](int row, int col, const QString &typed) {
        return commitLineText(row, col, typed);
    });
    // Return in 摘要 leads on to 单位 of the same line; in 单位 to 数量, without the editor.
    // A line's cells take what their columns of 票据开票数据 hold; the plan amount what a receipt holds.
    const QStringList lineColumns{QStringLiteral("项目"), QStringLiteral("摘要"), QStringLiteral("单位"),
                                  QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")};
    for (int c = 0; c < lineColumns.size(); ++c)
        LineEditor->setBound(c, common::columnBound(QStringLiteral("票据开票数据"), lineColumns[c]));
    PlanEditor->setBound(6, common::columnBound(QStringLiteral("合同收款记录"), QStringLiteral("收款金额")));
    LineEditor->setNext([this](int row, int col) {
        MSFlexGrid2->setRow(row);
        MSFlexGrid2->setCol(col + 1);
        if (col == 1)
            LineEditor->open(row, 2, MSFlexGrid2->TextMatrix(row, 2));
    });
    connect(Text10, &QLineEdit::returnPressed, this, guard(&frm合同收款::Text10_Enter));
    // The locate box selects its whole number as it is entered, by a click as by Tab: a number
    // typed next replaces it.
    platform::selectWholeTextOnEntry(Text10);
    connect(Command1, &QPushButton::clicked, this, guard(&frm合同收款::Command1_Click));
    connect(Command11, &QPushButton::clicked, this, guard(&frm合同收款::Command11_Click));
    connect(Command12, &QPushButton::clicked, this, guard(&frm合同收款::Command12_Click));
    connect(Command3, &QPushButton::clicked, this, guard(&frm合同收款::Command3_Click));
    connect(Command38, &QPushButton::clicked, this, guard(&frm合同收款::Command38_Click));
    connect(Command26, &QPushButton::clicked, this, guard(&frm合同收款::Command26_Click));
    connect(Command19, &QPushButton::clicked, this, guard(&frm合同收款::Command19_Click));
    connect(Command16, &QPushButton::clicked, this, guard(&frm合同收款::Command16_Click));
    connect(Command4, &QPushButton::clicked, this, guard(&frm合同收款::Command4_Click));
    connect(MSFlexGrid3, &grid::FlexGrid::Click, this, guard(&frm合同收款::MSFlexGrid3_Click));
    connect(MSFlexGrid3, &grid::FlexGrid::DblClick, this, guard(&frm合同收款::MSFlexGrid3_DblClick));
    // The bill query it opens is the whole contract's, whichever row: the heading opens it too.
    connect(MSFlexGrid3, &grid::FlexGrid::HeadingDblClick, this, guard(&frm合同收款::MSFlexGrid3_DblClick));
    connect(Command6, &QPushButton::clicked, this, guard(&frm合同收款::Command6_Click));
    connect(Command7, &QPushButton::clicked, this, guard(&frm合同收款::Command7_Click));
    connect(Command9, &QPushButton::clicked, this, guard(&frm合同收款::Command9_Click));
    connect(Command10, &QPushButton::clicked, this, guard(&frm合同收款::Command10_Click));
    connect(Text6, &QLineEdit::returnPressed, this, guard(&frm合同收款::Text6_Enter));
    // The keyword box follows the chosen entry, whether a click or a key chose it.
    connect(List1, &QListWidget::itemSelectionChanged, this, guard(&frm合同收款::List1_Click));
    connect(List1, &QListWidget::itemDoubleClicked, this, guard(&frm合同收款::Command9_Click));
    connect(Image4, &QPushButton::clicked, Picture4, &QWidget::hide);
    // The panels keep Tab among their own controls, never out to the window behind them; Escape
    // closes the one it is pressed in (as its close button does, what was typed staying in it) and
    // the focus goes back to the button that opened it.
    platform::installPopupKeys(Picture4, {.opener = [this] { return static_cast<QWidget *>(Command5); }, .keepsTab = true});
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(Command11); }, .keepsTab = true});
    platform::installPopupKeys(Picture1, {.opener = [this] { return static_cast<QWidget *>(Command6); },
                                          .close = [this] { Command10_Click(); }, .keepsTab = true});
    platform::installPopupKeys(Picture7, {.opener = [this] { return static_cast<QWidget *>(Command26); },
                                          .close = [this] { Command19_Click(); }, .keepsTab = true});
}
